#include "editor/window/editor_dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <algorithm>

#include "common/guarded.h"
#include "common/program_icon.h"
#include "common/twips.h"
#include "editor/editor_rules.h"
#include "editor/window/text_search.h"

namespace vexm::editorwin {
namespace {

using common::px;

template <typename W>
W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(px(left), px(top), px(width), px(height));
    return w;
}

// Where the search dialogs open on the screen.
constexpr QPoint kDialogPlace(300, 200);

// The designed places were measured for a narrower 8-point font than most systems have: a label or check
// box whose text needs more room grows to the right, up to `right` (where the next control starts).
void widen_to_fit(QWidget* w, int right) {
    const int wanted = w->sizeHint().width();
    if (wanted > w->width()) w->resize(std::min(wanted, right - w->x()), w->height());
}

// Places the window `w` (not shown yet) centred over `over`, on the screen that `over` is on: not wherever
// the window manager would put a new window. Its frame is taken to be as thick as `over`'s own.
void place_over(QWidget* w, const QWidget* over) {
    const QRect outer = over->frameGeometry();
    const QSize frame = outer.size() - over->geometry().size();
    const QSize size = w->size() + frame;
    QRect target(outer.center() - QPoint(size.width() / 2, size.height() / 2), size);
    if (const QScreen* screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        target.moveRight(std::min(target.right(), room.right()));
        target.moveBottom(std::min(target.bottom(), room.bottom()));
        target.moveLeft(std::max(target.left(), room.left()));
        target.moveTop(std::max(target.top(), room.top()));
    }
    w->move(target.topLeft());
}

// The dialogs' font: the system's, at the designed 8 points.
void use_designed_font(QWidget* w) {
    QFont f = w->font();
    f.setPointSizeF(8);
    w->setFont(f);
}

}  // namespace

// --- Both search dialogs ---

SearchDialog::SearchDialog(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts, const char* name,
                           const QString& caption, QSize client)
    : QWidget(editor, Qt::Tool), editor_(editor), text_(text), prompts_(prompts) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    use_designed_font(this);
    setFixedSize(client);
    move(kDialogPlace);
    // A new dialog searches from the top of the text, whatever the caret was.
    QTextCursor top(text_->document());
    text_->setTextCursor(top);
}

int SearchDialog::search() {
    return find_next_word(text_, text1_->text(), check1_->isChecked());
}

void SearchDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SearchDialog::cancel() {
    close();
    show_editor();
}

void SearchDialog::show_editor() {
    // The occurrence is selected there; the dialog stays above it and keeps the keyboard, so the next
    // Enter searches again.
    editor_->show();
    editor_->raise();
    if (isVisible()) raise();
}

void SearchDialog::tell(const QString& text, const QString& title) {
    prompts_.message_box(this, text, title);
    if (!isVisible()) return;
    raise();
    activateWindow();
    text1_->setFocus();
}

// --- form_procurar ---

FormProcurar::FormProcurar(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts)
    : SearchDialog(editor, text, prompts, "form_procurar", QStringLiteral("Procurar"),
                   QSize(px(5040), px(1200))) {
    place(new QLabel(QStringLiteral("Procurar:"), this), "Label1", 120, 225, 765, 255);
    text1_ = place(new QLineEdit(this), "Text1", 990, 195, 2580, 315);
    auto* next = place(new QPushButton(QStringLiteral("Próximo"), this), "Command1", 3825, 210, 1005, 330);
    auto* cancela = place(new QPushButton(QStringLiteral("Cancela"), this), "Command2", 3825, 630, 990, 330);
    check1_ = place(new QCheckBox(QStringLiteral("Coincidir Maiúsculo/Minúsculo"), this), "Check1", 180, 765,
                    2535, 285);
    widen_to_fit(findChild<QLabel*>(QStringLiteral("Label1")), text1_->x() - 2);
    widen_to_fit(check1_, cancela->x() - 4);
    setTabOrder(text1_, next);
    setTabOrder(next, cancela);
    setTabOrder(cancela, check1_);
    connect(next, &QPushButton::clicked, this, [this] { common::guarded([&] { proximo(); }); });
    connect(cancela, &QPushButton::clicked, this, [this] { cancel(); });
    // Enter in the text box is Próximo.
    connect(text1_, &QLineEdit::returnPressed, this, [this] { common::guarded([&] { proximo(); }); });
    text1_->setFocus();
}

void FormProcurar::proximo() {
    if (search() == -1) {
        tell(QStringLiteral("Palavra não encontrada."), QStringLiteral("Localizar"));
        return;
    }
    show_editor();
}

// --- form_subst ---

FormSubst::FormSubst(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts)
    : SearchDialog(editor, text, prompts, "form_subst", QStringLiteral("Substituir"),
                   QSize(px(4950), px(1695))) {
    auto* label1 = place(new QLabel(QStringLiteral("Procurar:"), this), "Label1", 120, 180, 765, 255);
    text1_ = place(new QLineEdit(this), "Text1", 990, 150, 2580, 315);
    auto* label2 =
        place(new QLabel(QStringLiteral("Substituir       por:"), this), "Label2", 90, 600, 765, 435);
    label2->setWordWrap(true);
    text2_ = place(new QLineEdit(this), "Text2", 990, 675, 2580, 315);
    auto* one = place(new QPushButton(QStringLiteral("Substituir"), this), "Command1", 3825, 165, 1005, 330);
    auto* all =
        place(new QPushButton(QStringLiteral("Substituir todas"), this), "Command3", 3810, 615, 1005, 480);
    auto* cancela = place(new QPushButton(QStringLiteral("Cancela"), this), "Command2", 3825, 1290, 990, 330);
    check1_ = place(new QCheckBox(QStringLiteral("Coincidir Maiúsculo/Minúsculo"), this), "Check1", 180, 1305,
                    2535, 285);
    widen_to_fit(label1, text1_->x() - 2);
    label2->resize(std::max(label2->width(), text2_->x() - 2 - label2->x()), label2->height());
    widen_to_fit(check1_, cancela->x() - 4);
    // "Substituir todas" is wider than its button at this font: it may wrap onto two lines, as designed.
    if (all->fontMetrics().horizontalAdvance(all->text()) > all->width() - 6)
        all->setText(QStringLiteral("Substituir\ntodas"));
    setTabOrder(text1_, text2_);
    setTabOrder(text2_, one);
    setTabOrder(one, all);
    setTabOrder(all, cancela);
    setTabOrder(cancela, check1_);
    setTabOrder(check1_, label1);
    setTabOrder(label1, label2);
    connect(one, &QPushButton::clicked, this, [this] { common::guarded([&] { substituir(); }); });
    connect(all, &QPushButton::clicked, this, [this] { common::guarded([&] { substituir_todas(); }); });
    connect(cancela, &QPushButton::clicked, this, [this] { cancel(); });
    text1_->setFocus();
}

void FormSubst::substituir() {
    if (search() == -1) {
        tell(QStringLiteral("Substituição terminada."), QStringLiteral("Substituição"));
        return;
    }
    show_editor();
    // Straight into the selection: "+", "^", "%", "~", braces and parentheses arrive as typed.
    replace_selection(text_, text2_->text());
}

void FormSubst::substituir_todas() {
    const int n = replace_all_words(text_, text1_->text(), text2_->text(), check1_->isChecked());
    show_editor();
    tell(QStringLiteral("Substituição terminada (%1).").arg(n), QStringLiteral("Substituição"));
}

// --- form_sobre ---

namespace {

// The about box's picture: the program's icon.
class ChipIcon : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        common::paint_program_icon(p, QRectF(rect()));
    }
};

}  // namespace

FormSobre::FormSobre(QWidget* editor) : QWidget(editor, Qt::Tool), editor_(editor) {
    setObjectName(QStringLiteral("form_sobre"));
    use_designed_font(this);
    setWindowTitle(QStringLiteral("Sobre Editor ASM..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(5670), px(2970));
    place(new ChipIcon(this), "picIcon", 240, 240, 540, 540);
    auto* title = place(new QLabel(QStringLiteral("Editor ASM"), this), "lblTitle", 1050, 240, 3885, 480);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    place(new QLabel(
              QString::fromUtf8(editor::kTitleBase.data(), static_cast<qsizetype>(editor::kTitleBase.size())),
              this),
          "lblVersion", 1050, 855, 3885, 225);
    auto* description =
        place(new QLabel(QStringLiteral("Depois de rodar o programa, feche o simulador para editá-lo "
                                        "novamente, ou de um duplo clique sobre o programa, edite-o e "
                                        "clique em rodar outra vez."),
                         this),
              "lblDescription", 1050, 1275, 3885, 720);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* line = place(new QFrame(this), "Line1", 225, 2130, 5310, 30);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* ok = place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 1950, 2325, 1605, 525);
    ok->setDefault(true);
    // The text takes the lines it needs at this font; what lies below moves down with it.
    const int needed =
        description->fontMetrics()
            .boundingRect(QRect(0, 0, description->width(), 10000), Qt::TextWordWrap, description->text())
            .height() +
        2;
    const int overflow = description->y() + needed - (line->y() - 4);
    if (overflow > 0) {
        description->resize(description->width(), needed);
        line->move(line->x(), line->y() + overflow);
        ok->move(ok->x(), ok->y() + overflow);
        setFixedSize(width(), height() + overflow);
    }
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    ok->setFocus();
    place_over(this, editor);
}

void FormSobre::ok() {
    close();
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void FormSobre::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ok();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vexm::editorwin
