#include "editor/window/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>

#include "board/board_files.h"
#include "board/board_programs.h"
#include "board/process/board_start.h"
#include "board/process/download_process.h"
#include "common/file_ops.h"
#include "common/fonts.h"
#include "common/guarded.h"
#include "common/menu_shortcuts.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/preferences_file.h"
#include "common/program_icon.h"
#include "common/program_values.h"
#include "common/qt_text.h"
#include "common/save_file.h"
#include "common/settings_file.h"
#include "common/twips.h"
#include "editor/editor_rules.h"
#include "editor/line_limit.h"
#include "editor/window/assembler_run.h"
#include "editor/window/editor_dialogs.h"
#include "editor/window/source_box.h"
#include "editor/window/source_list.h"
#include "editor/window/syntax_colours.h"
#include "editor/window/toolbar_icons.h"

namespace vexm::editorwin {
using common::from_path;
using common::from_utf8;
using common::menu_text;
using common::px;
using common::to_path;

namespace {

constexpr int kTextLeft = 45, kListLeft = 60, kTextTop = 435;
constexpr int kDesignedFrameWidth = 8, kDesignedFrameHeight = 27;  // pixels: two borders, and a caption

// The text box shows text white on a dark ground: the colour belongs to the box, so typed, pasted and
// opened text is white without colouring each change.
void paint_white_on_dark(QWidget* w) {
    QPalette p = w->palette();
    const QColor ground(22, 27, 34);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, ground);
        p.setColor(group, QPalette::Text, QColor(0xFF, 0xFF, 0xFF));
        p.setColor(group, QPalette::Highlight, QColor(56, 110, 170));
        p.setColor(group, QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    }
    w->setPalette(p);
}

struct ToolButton {
    const char* key;
    const char* tip;
    bool gap_after;
};
constexpr ToolButton kToolButtons[] = {
    {"novo", "Novo", false},         {"abrir", "Abrir", false},       {"salvar", "Salvar", false},
    {"imprimir", "Imprimir", true},  {"procurar", "Procurar", false}, {"subst", "Substituir", true},
    {"recortar", "Recortar", false}, {"copiar", "Copiar", false},     {"colar", "Colar", true},
    {"montar", "Montar", false},     {"rodar", "Rodar", false},       {"download", "Download", false},
};

// X11 reports the lock keys in a key event's state: Lock is Caps Lock, Mod2 is Num Lock.
constexpr quint32 kX11LockMask = 1u << 1;
constexpr quint32 kX11NumLockMask = 1u << 4;

}  // namespace

Editor::Editor(common::Prompts& prompts, common::SimulatorLink& simulator, QWidget* parent)
    : QMainWindow(parent),
      prompts_(prompts),
      simulator_(simulator),
      end_program_([] { QCoreApplication::exit(0); }),
      assembler_path_(from_path(common::companion_program("vexmasm"))) {
    setObjectName(QStringLiteral("Editor"));
    setWindowIcon(common::program_icon());
    build_controls();
    build_menus();
    build_toolbar();
    set_title(from_utf8(editor::kUnsavedName));
    current_path_ = from_utf8(editor::kPatternPath);
    put_template();
    // The designed client area, 6690 x 5460 twips, below the menu bar.
    resize(px(6690), px(5460) + menuBar()->sizeHint().height());
}

Editor::~Editor() {
    // A download still under way when the program ends is given a moment to finish: stopping the tool
    // half-way would leave the board half-loaded.
    board::DownloadProcess::let_finish(this);
}

void Editor::build_controls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    toolbar_ = new QToolBar(client);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setGeometry(0, 0, px(6690), px(420));

    const QFont font = common::fixed_font(9.75);
    tprog_ = new SourceBox(client);
    tprog_->setObjectName(QStringLiteral("tprog"));
    tprog_->setLineWrapMode(QPlainTextEdit::NoWrap);
    tprog_->setWordWrapMode(QTextOption::NoWrap);
    tprog_->setFont(font);
    tprog_->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 8);
    paint_white_on_dark(tprog_);
    tprog_->setGeometry(px(kTextLeft), px(kTextTop), px(6600), px(4770));
    tprog_->installEventFilter(this);
    connect(tprog_, &QPlainTextEdit::textChanged, this, [this] {
        if (!recolouring_) set_status_normal();
    });
    connect(tprog_, &QPlainTextEdit::cursorPositionChanged, this, [this] { show_caret_place(); });

    l_asm_ = new SourceList(client);
    l_asm_->setObjectName(QStringLiteral("l_asm"));
    l_asm_->setFont(font);
    l_asm_->setUniformItemSizes(true);  // thousands of lines fill at once
    l_asm_->setGeometry(px(kListLeft), px(kTextTop), px(6570), px(4545));
    l_asm_->hide();
    connect(l_asm_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { common::guarded([&] { back_to_editing(l_asm_->row(item)); }); });

    stbar_ = new QStatusBar(this);
    stbar_->setObjectName(QStringLiteral("StBar1"));
    stbar_->setSizeGripEnabled(false);
    setStatusBar(stbar_);
    auto panel = [this](QWidget* parent, const char* name, const QString& text, const QString& tip,
                        int stretch) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(QLatin1String(name));
        label->setToolTip(tip);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (parent == stbar_) stbar_->addWidget(label, stretch);
        return label;
    };
    // The caret's place changes at every keystroke: its panel lies in a box that the bar sizes, and takes
    // the box's size as its fixed size, so that a new text repaints the panel and lays out nothing.
    place_box_ = new QWidget(stbar_);
    place_box_->installEventFilter(this);
    stbar_->addWidget(place_box_, 1);
    panel_text_ = panel(place_box_, "panel1", QString(), QString(), 1);
    panel_caps_ = panel(stbar_, "panel2", QStringLiteral("CAPS"), QStringLiteral("Caps Lock"), 0);
    panel_num_ = panel(stbar_, "panel3", QStringLiteral("NUM"), QStringLiteral("Num Lock"), 0);
    panel_ins_ = panel(stbar_, "panel4", QStringLiteral("INS"), QStringLiteral("Insert"), 0);
    // The lock keys' state is known from the first keystroke on; until then both show as off, which
    // Caps Lock nearly always is at the start.
    update_key_panels(0);
    simple_text_ = new QLabel(stbar_);
    simple_text_->setObjectName(QStringLiteral("simple"));
    simple_text_->setContentsMargins(4, 0, 4, 0);
    stbar_->addWidget(simple_text_, 1);
    simple_text_->hide();
}

void Editor::build_menus() {
    auto action = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                         void (Editor::*command)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty()) a->setShortcut(shortcut);
        if (command) {
            connect(a, &QAction::triggered, this,
                    [this, command] { common::guarded([&] { (this->*command)(); }); });
        }
        return a;
    };
    auto add_menu = [this](const char* name, const QString& text) {
        QMenu* m = menuBar()->addMenu(text);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    QMenu* arquivo = add_menu("m_arquivo", QStringLiteral("&Arquivo"));
    action(arquivo, "m_simulador", QStringLiteral("&Simulador"), QKeySequence(Qt::Key_F4),
           &Editor::simulador);
    arquivo->addSeparator();
    action(arquivo, "m_novo", QStringLiteral("&Novo"), QKeySequence(Qt::CTRL | Qt::Key_N), &Editor::novo);
    action(arquivo, "m_abrir", QStringLiteral("&Abrir"), QKeySequence(Qt::CTRL | Qt::Key_A), &Editor::abrir);
    QAction* salvar_action =
        action(arquivo, "m_salvar", QStringLiteral("&Salvar"), QKeySequence(Qt::CTRL | Qt::Key_S), nullptr);
    connect(salvar_action, &QAction::triggered, this, [this] { common::guarded([&] { salvar(); }); });
    QAction* como = action(arquivo, "m_salvarcomo", QStringLiteral("Salvar c&omo..."), {}, nullptr);
    connect(como, &QAction::triggered, this, [this] { common::guarded([&] { salvar_como(); }); });
    arquivo->addSeparator();
    action(arquivo, "m_imprimir", QStringLiteral("&Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_I),
           &Editor::imprimir);
    arquivo->addSeparator();
    for (int k = 0; k < common::RecentFiles::kCount; ++k) {
        const std::string name = "m_cache" + std::to_string(k + 1);
        QAction* a = action(arquivo, name.c_str(), QStringLiteral("&%1.").arg(k + 1), {}, nullptr);
        connect(a, &QAction::triggered, this, [this, k] { common::guarded([&] { open_recent(k); }); });
        m_cache_[static_cast<std::size_t>(k)] = a;
    }
    arquivo->addSeparator();
    action(arquivo, "m_sair", QStringLiteral("S&air"), QKeySequence(Qt::CTRL | Qt::Key_F4), &Editor::sair);

    // The key names in these captions are text only: the keys themselves act on the text box directly.
    QMenu* editar = add_menu("m_editar", QStringLiteral("&Editar"));
    action(editar, "m_recortar", QStringLiteral("&Recortar          Ctrl+X"), {}, &Editor::recortar);
    action(editar, "m_copiar", QStringLiteral("&Copiar              Ctrl+C"), {}, &Editor::copiar);
    action(editar, "m_colar", QStringLiteral("&Colar                Ctrl+V"), {}, &Editor::colar);
    action(editar, "m_deletar", QStringLiteral("&Deletar             Del"), {}, &Editor::deletar);
    editar->addSeparator();
    action(editar, "m_procurar", QStringLiteral("&Procurar"), QKeySequence(Qt::CTRL | Qt::Key_P),
           &Editor::procurar);
    action(editar, "m_subst", QStringLiteral("S&ubstituir"), QKeySequence(Qt::CTRL | Qt::Key_U),
           &Editor::substituir);

    QMenu* opcoes = add_menu("m_opcoes", QStringLiteral("&Opções"));
    action(opcoes, "m_downbit", QStringLiteral("Caminho do .&BIT"), {}, &Editor::choose_bit_path);
    action(opcoes, "m_downpath", QStringLiteral("Caminho do &XSLOAD"), {}, &Editor::choose_xsload_path);

    QMenu* executar = add_menu("m_executar", QStringLiteral("&Executar"));
    QAction* montar_action =
        action(executar, "m_montar", QStringLiteral("&Montar"), QKeySequence(Qt::Key_F5), nullptr);
    connect(montar_action, &QAction::triggered, this, [this] { common::guarded([&] { montar(); }); });
    action(executar, "m_rodar", QStringLiteral("&Rodar"), QKeySequence(Qt::SHIFT | Qt::Key_F5),
           &Editor::rodar);
    executar->addSeparator();
    m_rdireto_ = action(executar, "m_rdireto", QStringLiteral("&Roda Direto"), {}, nullptr);
    m_rsocarrega_ = action(executar, "m_rsocarrega", QStringLiteral("&Só carrega no Simulador"), {}, nullptr);
    executar->addSeparator();
    action(executar, "m_download", QStringLiteral("&Download"), QKeySequence(Qt::CTRL | Qt::Key_D),
           &Editor::download);

    QMenu* listagem = add_menu("m_listagem", QStringLiteral("&Listagem"));
    m_lnormal_ = action(listagem, "m_lnormal", QStringLiteral("&Normal"), {}, nullptr);
    m_lvhdl_ = action(listagem, "m_lvhdl", QStringLiteral("&VHDL"), {}, nullptr);
    listagem->addSeparator();
    m_hex_ = action(listagem, "m_hex", QStringLiteral("&HEX"), {}, nullptr);

    // Beyond the designed menus, how the text is shown. Syntax colours are off unless asked for: the text
    // is drawn in one colour as designed.
    QMenu* exibir = add_menu("m_exibir", QStringLiteral("E&xibir"));
    m_cores_ = action(exibir, "m_cores", QStringLiteral("&Cores na sintaxe"), {}, nullptr);
    m_cores_->setCheckable(true);
    connect(m_cores_, &QAction::triggered, this,
            [this](bool on) { common::guarded([&] { set_syntax_colours(on); }); });

    QMenu* ajuda = add_menu("m_ajuda", QStringLiteral("&Ajuda"));
    action(ajuda, "m_sobre", QStringLiteral("&Sobre..."), QKeySequence(Qt::Key_F1), &Editor::sobre);

    // The marks are set by the commands themselves (a click must not toggle them on its own), so each
    // command decides the resulting marks explicitly.
    for (QAction* a : {m_rdireto_, m_rsocarrega_, m_lnormal_, m_lvhdl_, m_hex_})
        a->setCheckable(true);
    m_rsocarrega_->setChecked(true);
    connect(m_rdireto_, &QAction::triggered, this, [this] { set_run_directly(true); });
    connect(m_rsocarrega_, &QAction::triggered, this, [this] { set_run_directly(false); });
    // A checkable item has already inverted its own mark when `triggered` arrives: undo that first.
    connect(m_lnormal_, &QAction::triggered, this, [this](bool now) {
        m_lnormal_->setChecked(!now);
        listing_normal();
    });
    connect(m_lvhdl_, &QAction::triggered, this, [this](bool now) {
        m_lvhdl_->setChecked(!now);
        listing_vhdl();
    });
    connect(m_hex_, &QAction::triggered, this, [this](bool now) {
        m_hex_->setChecked(!now);
        listing_hex();
    });

    // Every shortcut of the menus works wherever the focus is, also inside the text box and the list.
    auto* shortcuts = new common::MenuShortcutsFirst(this);
    shortcuts->watch(tprog_);
    shortcuts->watch(l_asm_);
}

void Editor::build_toolbar() {
    for (const ToolButton& b : kToolButtons) {
        const QString key = QLatin1String(b.key);
        QAction* a = toolbar_->addAction(toolbar_icon(key), QString());
        a->setObjectName(key);
        a->setToolTip(QLatin1String(b.tip));
        // A button runs the command of the menu item of the same name.
        connect(a, &QAction::triggered, this, [this, key] {
            if (QAction* item = action_named(QStringLiteral("m_") + key)) item->trigger();
        });
        if (b.gap_after) toolbar_->addSeparator();
    }
}

QAction* Editor::action_named(const QString& name) const {
    return findChild<QAction*>(name);
}

// --- Opening and closing ---

void Editor::load_window() {
    loaded_ = true;
    recent_.load(common::program_file(common::kEditorRecentFileName));
    show_recent_files();
    common::Preferences preferences;
    preferences.load(common::program_file(common::kPreferencesFileName));
    show_syntax_colours(preferences.flag(kSyntaxColoursPreference).value_or(false));
    // The board-tool paths start at their built-in defaults in the program-wide values; the settings file,
    // read before this window opens, has already replaced those it gives.
    set_title(from_utf8(editor::kUnsavedName));
    put_template();
    current_path_ = from_utf8(editor::kPatternPath);
    auto& values = common::program_values();
    if (values.simulator_open_request == 1) {
        const QString path = from_path(values.simulator_source_path);
        // A file named on the command line that does not exist yet is a new file of that name: the
        // template, with the name taken, so that Salvar writes there without asking.
        if (!open_path(path) && !QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            adopt_path(path);
        }
    }
    values.simulator_open_request = 0;
    save_cancelled_ = 0;
    l_asm_->hide();
}

void Editor::show_editor() {
    common::guarded([&] {
        auto& values = common::program_values();
        if (!loaded_) {
            load_window();
        } else if (values.simulator_open_request == 1) {
            // The Simulator's "&Editor" hands its program's source over: open it now, as a window that
            // opened afresh would. The file already open is not read again: the switch alone leaves its
            // text, caret, view and undo history as they were, with no question.
            const QString path = from_path(values.simulator_source_path);
            const bool already_open = !editor::is_pattern_path(current_path_.toStdString()) &&
                                      common::names_same_file(path, current_path_);
            if (!already_open && !assembling_ && common::file_exists(values.simulator_source_path) &&
                settle_unsaved())
                open_path(path);
            values.simulator_open_request = 0;
        }
    });
    show();
    raise();
    activateWindow();
}

void Editor::closeEvent(QCloseEvent* event) {
    if (assembling_) {
        // An assembly is under way (this close arrived while it waits): close once it has ended.
        close_when_assembled_ = true;
        event->ignore();
        return;
    }
    bool go = true;
    common::guarded([&] { go = closing_ || settle_unsaved(); });
    if (!go) {
        event->ignore();
        return;
    }
    common::guarded([&] {
        write_recent_files();
        write_settings();
        write_recent_files();
    });
    closing_ = true;
    event->accept();
    if (end_program_) end_program_();
}

void Editor::sair() {
    // As the close box: the unsaved-text question may cancel it, and then the program goes on.
    close();
}

bool Editor::may_end_program() {
    bool go = false;
    common::guarded([&] { go = settle_unsaved(); });
    return go;
}

void Editor::write_recent_files() {
    recent_.save(common::program_file(common::kEditorRecentFileName));
}

void Editor::write_settings() {
    const auto& values = common::program_values();
    common::write_text_file_replacing(
        common::program_file(common::kSettingsFileName),
        common::settings_text(m_hex_->isChecked(), m_lvhdl_->isChecked(), m_lnormal_->isChecked(),
                              values.XsloadPath, values.BitPath));
}

void Editor::show_recent_files() {
    for (int k = 0; k < common::RecentFiles::kCount; ++k) {
        m_cache_[static_cast<std::size_t>(k)]->setText(menu_text(recent_.caption(k)));
    }
}

// --- Source files ---

// The file now edited: named in the title and first among the recent files, with the platform's own
// separators (on Windows a file dialog or the command line may hand over "C:/aulas/soma.asm").
void Editor::adopt_path(const QString& path) {
    current_path_ = QDir::toNativeSeparators(path);
    set_title(current_path_);
    recent_.inserecache(to_path(current_path_));
    show_recent_files();
}

void Editor::set_title(const QString& name) {
    setWindowTitle(QString::fromUtf8(editor::editor_title(name.toStdString())));
}

void Editor::put_template() {
    // The text box keeps lines as blocks: the template's CR LF line ends come back when it is saved.
    QString text = from_utf8(editor::kNewFileTemplate);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tprog_->setPlainText(text);
    format_ = editor::SourceFormat{};
    source_format_changed();
    mixed_file_.reset();
    tprog_->document()->setModified(false);
}

bool Editor::text_changed() const {
    return tprog_->document()->isModified();
}

QString Editor::source_text() const {
    QString text = tprog_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool Editor::settle_unsaved() {
    if (!text_changed()) return true;
    switch (prompts_.ask_save(this, QString::fromUtf8(kSaveQuestion), from_utf8(editor::kTitleBase))) {
        case common::SaveAnswer::Yes:
            return salvar();
        case common::SaveAnswer::No:
            return true;
        case common::SaveAnswer::Cancel:
            return false;
    }
    return false;
}

void Editor::return_to_editing() {
    // While the source list covers the text, a command that acts on the text would act on what the
    // student cannot see (and the list would go on showing a program the Simulator is not running).
    if (!l_asm_->isVisible()) return;
    l_asm_->hide();
    tprog_->setFocus();
}

void Editor::novo() {
    // While Montar waits for the assembler, the commands that change the file the text belongs to are
    // ignored: Rodar and Download go on with the file that was assembled, and an error is shown in it.
    if (assembling_) return;
    return_to_editing();
    if (!settle_unsaved()) return;
    put_template();
    set_title(from_utf8(editor::kUnsavedName));
    // The new text belongs to no file yet: the next Salvar asks for a name rather than writing the
    // template over the file opened last.
    current_path_ = from_utf8(editor::kPatternPath);
}

void Editor::abrir() {
    auto& values = common::program_values();
    if (!assembling_) return_to_editing();
    if (assembling_ || !settle_unsaved()) {
        values.simulator_open_request = 0;
        return;
    }
    QString path;
    if (values.simulator_open_request == 1) {
        path = from_path(values.simulator_source_path);
    } else {
        const auto choice =
            prompts_.choose_file(this, common::FileDialogKind::OpenName, QStringLiteral("Abrir"),
                                 from_utf8(editor::kDialogFilter), current_path_, filter_index_);
        if (!choice) {
            values.simulator_open_request = 0;
            return;
        }
        filter_index_ = choice->filter_index;
        path = choice->path;
    }
    path = QString::fromStdString(editor::open_path_with_extension(path.toStdString(), filter_index_));
    open_path(path);
    values.simulator_open_request = 0;
}

void Editor::open_recent(int k) {
    if (assembling_) return;
    return_to_editing();
    // The question about changed text comes before anything moves: cancelled, it changes nothing.
    if (!settle_unsaved()) return;
    const std::string path = recent_.path(k);
    if (k == 0) {
        // The caret back to the start with nothing selected, as Abrir leaves it.
        QTextCursor c = tprog_->textCursor();
        c.movePosition(QTextCursor::Start);
        tprog_->setTextCursor(c);
    }
    filter_index_ = editor::kRecentFilter;
    if (path.empty()) {
        // An empty entry opens the dialog with no name in it; the window keeps its file until another
        // one has been read.
        const auto choice =
            prompts_.choose_file(this, common::FileDialogKind::OpenName, QStringLiteral("Abrir"),
                                 from_utf8(editor::kDialogFilter), QString(), filter_index_);
        if (!choice) return;
        filter_index_ = choice->filter_index;
        open_path(QString::fromStdString(
            editor::open_path_with_extension(choice->path.toStdString(), filter_index_)));
        return;
    }
    // The entry's path, confirmed at once: what the Open dialog would do with the name filled in.
    open_path(from_path(path));
    common::program_values().simulator_open_request = 0;
}

bool Editor::open_path(const QString& path) {
    const auto bytes = common::read_file_bounded(to_path(path), editor::kMaxSourceBytes + 1);
    if (!bytes || bytes->size() > editor::kMaxSourceBytes) return false;
    const auto file = editor::decode_source(*bytes);
    if (!file) return false;

    adopt_path(path);

    QStringList lines;
    lines.reserve(static_cast<qsizetype>(file->lines.size()));
    for (const auto& line : file->lines)
        lines << from_utf8(line);
    l_asm_->clear();
    l_asm_->addItems(lines);

    tprog_->setPlainText(from_utf8(editor::editor_text(*file)));
    format_ = file->format;
    source_format_changed();
    mixed_file_.reset();
    if (editor::has_mixed_line_ends(*file)) mixed_file_ = std::move(*file);
    tprog_->document()->setModified(false);
    return true;
}

void Editor::fill_source_list(const editor::SourceFile& file, std::string_view bytes) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(file.lines.size()));
    for (const auto& line : file.lines)
        lines << from_utf8(line);
    l_asm_->clear();
    l_asm_->addItems(lines);
    record_lines_ = editor::record_source_lines(bytes);
}

bool Editor::write_source(const QString& path, QString* reason) {
    const QByteArray utf8 = source_text().toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const auto encoded = editor::encode_source(
        text, format_,
        mixed_file_ ? editor::line_ends_by_content(*mixed_file_, text) : std::vector<editor::LineEnd>{});
    const QByteArray bytes(encoded.bytes.data(), static_cast<qsizetype>(encoded.bytes.size()));
    if (!common::save_file_whole(path, bytes, reason)) return false;
    format_ = encoded.format;
    source_format_changed();
    tprog_->document()->setModified(false);
    return true;
}

bool Editor::salvar() {
    // A name that is no file (the dialog's pattern at start, or nothing at all) cannot be written: ask.
    if (!editor::is_pattern_path(current_path_.toStdString()) && write_source(current_path_)) return true;
    return salvar_como();
}

QString Editor::save_dialog_name() const {
    if (editor::is_pattern_path(current_path_.toStdString())) return current_path_;
    const QFileInfo file(current_path_);
    const QFileInfo folder(file.absolutePath());
    if (folder.isDir() && folder.isWritable()) return current_path_;
    // A file from a folder nobody may write to (the installed examples, say), or one that is gone: the
    // dialog offers the student's own folder, under the same name, rather than a folder where every
    // save fails.
    const QString own = from_path(common::student_folder());
    if (!QDir().mkpath(own)) return current_path_;
    return QDir::toNativeSeparators(QDir(own).filePath(file.fileName()));
}

bool Editor::salvar_como() {
    if (assembling_) return false;
    filter_index_ = editor::kAsmFilter;
    const auto choice =
        prompts_.choose_file(this, common::FileDialogKind::Save, QStringLiteral("Salvar como"),
                             from_utf8(editor::kDialogFilter), save_dialog_name(), filter_index_);
    if (!choice) {
        save_cancelled_ = 1;
        return false;
    }
    filter_index_ = choice->filter_index;
    if (choice->path.isEmpty()) return false;
    const QString path = QString::fromStdString(editor::save_path_with_extension(choice->path.toStdString()));
    // The name typed may have gained ".asm": an existing file of that name is only replaced when the
    // student says so (the dialog asks nothing itself).
    if (QFileInfo::exists(path) &&
        !prompts_.ask_yes_no(this,
                             QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?")
                                 .arg(QDir::toNativeSeparators(path)),
                             QStringLiteral("Salvar como"))) {
        save_cancelled_ = 1;
        return false;
    }
    QString reason;
    if (!write_source(path, &reason)) {
        save_cancelled_ = 1;
        // A failed write is no cancelled dialog: without a word the student would take it for a save (and
        // Montar would just not run).
        prompts_.message_box(
            this, QStringLiteral("Não foi possível salvar o arquivo %1.").arg(QDir::toNativeSeparators(path)),
            from_utf8(editor::kTitleBase), reason);
        return false;
    }
    adopt_path(path);
    return true;
}

void Editor::imprimir() {
    // No printer installed: nothing to do, and no dialog to wait for.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return;
    QPrinter printer(info);
    printer.setDocName(windowTitle());
    tprog_->print(&printer);
}

void Editor::recortar() {
    tprog_->cut();
}

void Editor::copiar() {
    tprog_->copy();
}

void Editor::colar() {
    tprog_->paste();
}

void Editor::deletar() {
    // What the Delete key does: the selection, or else the character after the caret.
    QTextCursor c = tprog_->textCursor();
    c.deleteChar();
    tprog_->setTextCursor(c);
}

// --- Assemble and run ---

Editor::Assembly Editor::montar() {
    if (assembling_) return Assembly::NotRun;  // one assembly at a time
    save_cancelled_ = 0;
    if (!salvar()) save_cancelled_ = 1;
    if (save_cancelled_ == 1) return Assembly::Cancelled;

    assembling_ = true;
    std::optional<editor::Outcome> outcome;
    common::guarded([&] { outcome = run_assembler(current_path_); });
    assembling_ = false;

    Assembly result = Assembly::NotRun;
    if (outcome && outcome->success) {
        set_status_simple(from_utf8(editor::kSuccessText));
        result = Assembly::Succeeded;
    } else if (outcome) {
        show_error_line(editor::source_line_of_record(record_lines_, outcome->line),
                        QString::fromStdString(outcome->message));
        result = Assembly::Failed;
    }
    if (close_when_assembled_) {
        close_when_assembled_ = false;
        close();
    }
    return result;
}

std::optional<editor::Outcome> Editor::run_assembler(const QString& source) {
    const std::string outcome_path = common::program_file(editor::kOutcomeFileName);
    // Both listing kinds marked can only come from a settings file written by hand: the instruction
    // listing wins.
    if (m_lnormal_->isChecked() && m_lvhdl_->isChecked()) m_lvhdl_->setChecked(false);
    const editor::ListingKind listing = m_lnormal_->isChecked() ? editor::ListingKind::Normal
                                        : m_lvhdl_->isChecked() ? editor::ListingKind::Vhdl
                                                                : editor::ListingKind::None;
    const std::vector<std::string> arguments =
        editor::assembler_arguments(to_path(source), listing, m_hex_->isChecked(), outcome_path);
    // A source named like one of the files the assembler writes (prog.txt with a listing asked for, say)
    // would be replaced by that file: nothing is assembled.
    if (const auto clash = editor::output_over_source(arguments)) {
        const QString name = from_path(common::file_name_after_separator(*clash));
        prompts_.message_box(this, from_utf8(editor::kOutputOverSourceMessage).arg(name),
                             from_utf8(editor::kTitleBase));
        return std::nullopt;
    }
    // No outcome file from before may pass for this run's.
    if (common::file_exists(outcome_path) && !common::delete_file(outcome_path)) {
        prompts_.message_box(this, from_utf8(editor::kOutcomeNotDeletedMessage),
                             from_utf8(editor::kTitleBase));
        return std::nullopt;
    }
    AssemblerRun run(assembler_path_, arguments);
    run.start();

    // The list shows the source as it was just saved.
    if (const auto bytes = common::read_file_bounded(to_path(source), editor::kMaxSourceBytes + 1)) {
        if (const auto file = editor::decode_source(*bytes)) fill_source_list(*file, *bytes);
    }

    // The windows handle their events while it works.
    const AssemblerRun::Result result = run.wait_for_outcome(outcome_path);
    if (!result.outcome) {
        prompts_.message_box(this, from_utf8(editor::kCommunicationMessage), from_utf8(editor::kTitleBase),
                             result.details);
        return std::nullopt;
    }
    return result.outcome;
}

void Editor::show_error_line(int line, const QString& message) {
    tprog_->setFocus();
    move_caret_to_line(line, true);
    set_status_simple(message);
    // The message stays the assembler's own; why a valid instruction failed is told beside it.
    const QTextBlock block = tprog_->document()->findBlockByNumber(line - 1);
    if (block.isValid() && editor::is_cut_line(record_lines_, line)) {
        const QString text = block.text();
        const std::size_t bytes = editor::saved_line_bytes(
            {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
            format_.encoding);
        simple_text_->setToolTip(QString::fromUtf8(editor::cut_line_tip(line, bytes)));
    }
}

void Editor::move_caret_to_line(int line, bool select_line) {
    // As Ctrl+Home and then Down line - 1 times: past the last line the caret stays on the last one.
    const int block = std::clamp(line - 1, 0, tprog_->document()->blockCount() - 1);
    QTextCursor c(tprog_->document()->findBlockByNumber(block));
    if (select_line) c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    tprog_->setTextCursor(c);
    tprog_->ensureCursorVisible();
}

void Editor::rodar() {
    if (assembling_) return;
    const Assembly result = montar();
    if (save_cancelled_ == 1) {
        save_cancelled_ = 0;
        return;
    }
    // A stale object file is never handed over: only a run that ended in "Sucesso." goes on.
    if (result != Assembly::Succeeded) return;
    auto& values = common::program_values();
    values.editor_load_request = 1;
    values.editor_object_path = editor::derived_path(to_path(current_path_), "vxm");
    simulador();
}

void Editor::back_to_editing(int entry) {
    l_asm_->hide();
    const int top = std::max(0, l_asm_->indexAt(QPoint(0, 0)).row());
    // The list's rows in view, where the window was designed for 18: moving the caret down past the
    // list's top by that many first scrolls the text to about the region the list showed.
    const int row_height = std::max(1, l_asm_->sizeHintForRow(0));
    const int rows_in_view = std::max(1, l_asm_->viewport()->height() / row_height);
    if (top > 0) move_caret_to_line(top + rows_in_view + 1, false);
    move_caret_to_line(entry + 1, false);
    tprog_->setFocus();
}

// --- The board ---

namespace {

constexpr const char* kBitFilter = "Arquivos BIT (*.bit)|*.bit";
#ifdef Q_OS_WIN
constexpr const char* kXsloadFilter = "XSLOAD.EXE|XSLOAD.EXE";
#else
// File names here are case-sensitive, and programs carry no ".exe": the tool's name in its usual spellings.
constexpr const char* kXsloadFilter =
    "XSLOAD.EXE (XSLOAD.EXE xsload.exe Xsload.exe xsload XSLOAD Xsload)|XSLOAD.EXE;xsload.exe;xsload";
#endif

}  // namespace

void Editor::choose_bit_path() {
    auto& values = common::program_values();
    const auto choice = prompts_.choose_file(this, common::FileDialogKind::Open, QStringLiteral("Abrir"),
                                             QLatin1String(kBitFilter), from_path(values.BitPath), 1);
    // Cancelling keeps the setting. Stored as the platform writes paths (a dialog answers with "/").
    if (choice && !choice->path.isEmpty()) values.BitPath = board::native_separators(to_path(choice->path));
}

void Editor::choose_xsload_path() {
    auto& values = common::program_values();
    const auto choice = prompts_.choose_file(this, common::FileDialogKind::Open, QStringLiteral("Abrir"),
                                             QLatin1String(kXsloadFilter), from_path(values.XsloadPath), 1);
    if (!choice || choice->path.isEmpty()) return;
    const std::string path = board::native_separators(to_path(choice->path));
    // Its directory is the tool directory that load.bat sets: only the tool itself will do.
    if (!board::is_xsload_path(path)) {
        prompts_.message_box(this, QStringLiteral("O arquivo escolhido não é o xsload."),
                             from_utf8(editor::kTitleBase));
        return;
    }
    values.XsloadPath = path;
}

QString Editor::practice_xsload_path() const {
    if (!practice_xsload_path_.isEmpty()) return practice_xsload_path_;
    const auto candidates = board::practice_xsload_candidates(common::executable_dir());
    for (const std::string& candidate : candidates) {
        if (common::file_exists(candidate)) return from_path(candidate);
    }
    return from_path(candidates.front());
}

void Editor::download() {
    if (assembling_) return;
    const std::string load_bat = common::program_file(board::kLoadBatName);
    if (common::file_exists(load_bat)) common::delete_file(load_bat);
    m_hex_->setChecked(true);
    // Only this Download's own successful assembly goes on: never a load.bat for a stale HEX file.
    if (montar() != Assembly::Succeeded) return;

    const auto& values = common::program_values();
    const std::string source = to_path(current_path_);
#ifdef Q_OS_WIN
    // The command interpreter reads the batch file in the console's code page, not the program's.
    const std::string bat_bytes = board::load_bat_bytes(values.XsloadPath, values.BitPath, source);
#else
    const std::string bat_bytes = board::load_bat_text(values.XsloadPath, values.BitPath, source);
#endif
    if (!common::write_file_replacing(load_bat, bat_bytes)) {
        prompts_.message_box(this, QStringLiteral("Não foi possível gravar o load.bat."),
                             from_utf8(editor::kTitleBase));
        return;
    }
#ifdef Q_OS_WIN
    // Not waited for and not watched: the batch file's console window, minimised, shows what xsload says.
    board::start_load_bat(load_bat);
#else
    // No command interpreter runs load.bat here: its work is started directly, the tool directory in
    // the tool's environment as the batch file sets it. The default path names no file here: practising
    // without a board, the Download goes to the practice board.
    const std::string xsload =
        board::uses_practice_xsload(values.XsloadPath) ? to_path(practice_xsload_path()) : values.XsloadPath;
    start_xsload(xsload, source);
#endif
}

void Editor::start_xsload(const std::string& xsload_path, const std::string& source) {
    const auto& values = common::program_values();
    // Not waited for: the tool runs on while the user works, and only a failure is told, when it ends.
    auto* xsload = new board::DownloadProcess(this);
    connect(xsload, &board::DownloadProcess::failed, this,
            [this](const QString& details) { tell_download_failure(details); });
    xsload->start_download(xsload_path, values.BitPath, board::hex_path_of(source),
                           board::tool_directory(values.XsloadPath));
}

void Editor::tell_download_failure(const QString& details) {
    // The status bar keeps the assembler's outcome: the assembly did succeed.
    common::guarded([&] {
        prompts_.message_box(this, from_utf8(board::kDownloadFailedMessage), from_utf8(editor::kTitleBase),
                             details);
    });
}

// --- Find, replace, about ---

namespace {

// Shows a dialog that lives while it is open: made afresh when there is none, else brought forward.
template <typename Dialog, typename Make>
void show_dialog(QPointer<Dialog>& dialog, Make make) {
    if (!dialog) dialog = make();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace

void Editor::procurar() {
    return_to_editing();
    show_dialog(form_procurar_, [this] { return new FormProcurar(this, tprog_, prompts_); });
}

void Editor::substituir() {
    return_to_editing();
    show_dialog(form_subst_, [this] { return new FormSubst(this, tprog_, prompts_); });
}

void Editor::sobre() {
    show_dialog(form_sobre_, [this] { return new FormSobre(this); });
}

// --- Simulator and options ---

void Editor::simulador() {
    l_asm_->show();
    l_asm_->raise();
    common::program_values().simulator_open_request = 0;
    simulator_.open_simulator_afresh();
}

void Editor::set_run_directly(bool directly) {
    m_rdireto_->setChecked(directly);
    m_rsocarrega_->setChecked(!directly);
}

void Editor::listing_normal() {
    m_lvhdl_->setChecked(false);
    m_lnormal_->setChecked(!m_lnormal_->isChecked());
}

void Editor::listing_vhdl() {
    m_lnormal_->setChecked(false);
    m_lvhdl_->setChecked(!m_lvhdl_->isChecked());
}

void Editor::listing_hex() {
    m_hex_->setChecked(!m_hex_->isChecked());
}

void Editor::set_syntax_colours(bool on) {
    show_syntax_colours(on);
    // Written at once: the Simulator's "&Sair" ends the program without any window's closing steps.
    common::change_preferences(common::program_file(common::kPreferencesFileName),
                               [on](common::Preferences& p) { p.set_flag(kSyntaxColoursPreference, on); });
}

void Editor::show_syntax_colours(bool on) {
    m_cores_->setChecked(on);
    if (on == (colours_ != nullptr)) return;
    // Colouring the whole text, or taking its colours away, tells the text box that its contents changed,
    // though no letter did: the status bar keeps an assembly's message. At once rather than when the
    // window next handles its events, so that nothing of it comes later.
    recolouring_ = true;
    if (on) {
        colours_ = new SyntaxColours(tprog_->document());
        colours_->rehighlight();
    } else {
        delete colours_;  // the text back in its one colour
        tprog_->viewport()->update();
    }
    recolouring_ = false;
}

bool Editor::syntax_colours() const {
    return colours_ != nullptr;
}

// --- EditorLink ---

void Editor::select_source_line(int line) {
    // `line` counts the assembler's records from 0; a long source line is several records, one entry.
    const int entry = editor::source_line_of_record(record_lines_, line + 1) - 1;
    if (entry >= 0 && entry < l_asm_->count()) l_asm_->setCurrentRow(entry);
}

void Editor::mark_source_lines(const std::vector<int>& lines) {
    // Lines are counted as in select_source_line. A colour only: the entries keep their text.
    const QColor mark(240, 150, 150);
    for (int entry = 0; entry < l_asm_->count(); ++entry) {
        QListWidgetItem* item = l_asm_->item(entry);
        if (item->data(Qt::BackgroundRole).isValid()) item->setData(Qt::BackgroundRole, QVariant());
    }
    for (const int line : lines) {
        const int entry = editor::source_line_of_record(record_lines_, line + 1) - 1;
        if (entry >= 0 && entry < l_asm_->count()) l_asm_->item(entry)->setBackground(mark);
    }
}

void Editor::hide_source_list() {
    l_asm_->hide();
}

void Editor::check_listing_option(common::ListingOption option) {
    switch (option) {
        case common::ListingOption::Hex:
            m_hex_->setChecked(true);
            break;
        case common::ListingOption::Vhdl:
            m_lvhdl_->setChecked(true);
            break;
        case common::ListingOption::Normal:
            m_lnormal_->setChecked(true);
            break;
    }
}

bool Editor::run_directly() const {
    return m_rdireto_->isChecked();
}

bool Editor::editor_visible() const {
    return isVisible();
}

// --- Status bar ---

void Editor::set_status_simple(const QString& text) {
    simple_text_->setText(text);
    simple_text_->setToolTip(QString());
    if (status_simple_) return;
    status_simple_ = true;
    for (QWidget* w : {place_box_, static_cast<QWidget*>(panel_caps_), static_cast<QWidget*>(panel_num_),
                       static_cast<QWidget*>(panel_ins_)})
        w->hide();
    simple_text_->show();
}

void Editor::set_status_normal() {
    if (!status_simple_) return;
    status_simple_ = false;
    simple_text_->hide();
    for (QWidget* w : {place_box_, static_cast<QWidget*>(panel_caps_), static_cast<QWidget*>(panel_num_),
                       static_cast<QWidget*>(panel_ins_)})
        w->show();
}

QString Editor::status_text() const {
    return status_simple_ ? simple_text_->text() : panel_text_->text();
}

void Editor::source_format_changed() {
    static_cast<SourceBox*>(tprog_)->set_saved_encoding(format_.encoding);
    show_caret_place();
}

void Editor::show_caret_place() {
    const QTextCursor caret = tprog_->textCursor();
    const QTextBlock block = caret.block();
    const QString text = block.text();
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const int line = block.blockNumber() + 1;
    const std::size_t bytes = editor::saved_line_bytes(units, format_.encoding);
    const QString place = QString::fromUtf8(
        bytes > editor::kAssemblerLineBytes
            ? editor::long_line_text(line, bytes)
            : editor::caret_place_text(
                  line, editor::caret_column(units, static_cast<std::size_t>(caret.positionInBlock()))));
    if (panel_text_->text() != place) panel_text_->setText(place);
}

void Editor::update_key_panels(quint32 native_modifiers) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    panel_caps_->setEnabled((native_modifiers & kX11LockMask) != 0);
    panel_num_->setEnabled((native_modifiers & kX11NumLockMask) != 0);
}

bool Editor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == place_box_ && event->type() == QEvent::Resize)
        panel_text_->setFixedSize(place_box_->size());
    if (watched == tprog_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        update_key_panels(key->nativeModifiers());
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            tprog_->setOverwriteMode(!tprog_->overwriteMode());
            panel_ins_->setEnabled(!tprog_->overwriteMode());
            return true;
        }
        // Shift+Enter would put a line separator inside a line, which no source file can hold: every
        // Enter starts a new line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            tprog_->textCursor().insertBlock();
            tprog_->ensureCursorVisible();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Layout ---

void Editor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    apply_sizes();
}

void Editor::apply_sizes() {
    if (isMinimized()) return;
    QSize outer = frameGeometry().size();
    // With no window frame at all (a bare X server), count the frame the window was designed with: the
    // rule's constants include its borders and caption.
    if (outer == size()) outer += QSize(kDesignedFrameWidth, kDesignedFrameHeight);
    const editor::EditorSizes s =
        editor::resized(common::twips(outer.width()), common::twips(outer.height()));
    const QWidget* client = centralWidget();
    toolbar_->resize(client->width(), toolbar_->height());
    // The designed heights assume the designed window frame; where the real frame is thinner, the boxes
    // stop above the status bar instead of running under it.
    const int room = std::max(0, client->height() - px(kTextTop));
    tprog_->resize(px(s.tprog_width), std::min(px(s.tprog_height), room));
    l_asm_->resize(px(s.l_asm_width), std::min(px(s.l_asm_height), room));
    align_source_list();
}

void Editor::align_source_list() {
    // At the top of its text the box keeps its document margin above and left of the first line.
    const int margin = qRound(tprog_->document()->documentMargin());
    const QPoint text = tprog_->pos() + QPoint(tprog_->frameWidth() + margin, tprog_->frameWidth() + margin);
    const QPoint list = l_asm_->pos() + QPoint(l_asm_->frameWidth(), l_asm_->frameWidth());
    // The height of a line as the text box lays it out (its layout, its font), which is not always the
    // font's line spacing.
    QTextDocument probe;
    probe.setDocumentLayout(new QPlainTextDocumentLayout(&probe));
    probe.setDefaultFont(tprog_->font());
    probe.setPlainText(QStringLiteral("X\nX"));
    const qreal line = probe.documentLayout()->blockBoundingRect(probe.firstBlock()).height();
    l_asm_->follow_text(tprog_->tabStopDistance(), qRound(line), text - list);
}

}  // namespace vexm::editorwin
