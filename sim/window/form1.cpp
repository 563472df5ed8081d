/*
 * Runs the Simulator's main window. Its memory lists, register boxes, flag boxes, variables grid,
 * buttons and menus pass each user command to the simulator object `sim_`. Because the constructor
 * registers the window with set_display, `sim_` calls back into its display methods
 * (atualiza_regs, atualiza_mem, atualiza_end, show_variables, show_step_count). A Command object
 * wraps each command that changes the machine: it snapshots the state first and, on leaving scope,
 * colours whatever differs. Commands that let events through hold a Busy guard, so an unload asked
 * for meanwhile waits for the outermost one. The Editor is reached only through `editor_`, and
 * dialogs only through `prompts_`.
 */
#include "sim/window/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "board/board_files.h"
#include "board/board_programs.h"
#include "board/process/board_start.h"
#include "board/process/hard_mem_wait.h"
#include "common/file_ops.h"
#include "common/fonts.h"
#include "common/guarded.h"
#include "common/marked_lines.h"
#include "common/menu_shortcuts.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/program_icon.h"
#include "common/program_values.h"
#include "common/qt_text.h"
#include "common/settings_file.h"
#include "common/twips.h"
#include "sim/window/form2.h"
#include "sim/window/memory_list_model.h"

namespace vexm::simwin {
using common::from_path;
using common::menu_text;
using common::px;
using common::to_path;

namespace {

// Every control is placed here in twips, each of the four values converted with px, so the layout
// is fixed rather than managed by a Qt layout.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// What the last command changed, and the lines that hold a breakpoint: colours only, no text changes.
const QColor kChangedColour(255, 232, 128);
// mem_l's breakpoint lines use this colour (show_breakpoints); kChangedColour is used for
// memhex_l's changed lines and for changed register and flag boxes (show_changes).
const QColor kBreakpointColour(240, 150, 150);

}  // namespace

namespace {

// A push button whose caption wraps onto a second line when it is wider than the button ("Hardware
// Reset" on a 65-pixel button), as the designed captions expect.
class WrapButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    // The frame is drawn with an empty caption, so the style draws no text. The caption is then
    // drawn by hand in a rectangle 2 pixels narrower on each side and 1 shorter at top and bottom,
    // with word wrap. TextShowMnemonic turns an "&" into an underline instead of printing it. The
    // pen takes the Disabled palette group when the button is disabled, so the caption still looks
    // greyed.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                   text());
    }
};

}  // namespace

// Used by report_unreadable for both a failed load and a failed reload.
QString Form1::unreadable_file_message(const QString& path) {
    return QStringLiteral("Não foi possível abrir o arquivo:\n%1").arg(path);
}

// end_program_ defaults to leaving the Qt event loop with status 0. The body's order matters:
// build_menus watches the boxes and lists that build_controls creates and adds actions to them,
// and the palette loop reads those boxes too.
Form1::Form1(common::EditorLink& editor, common::Prompts& prompts, Creation creation, QWidget* parent)
    : QMainWindow(parent),
      editor_(editor),
      prompts_(prompts),
      end_program_([] { QCoreApplication::exit(0); }),
      run_pump_(common::RunPacer{}),
      hardware_pause_(board::pause_between_polls) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromStdString(common::simulator_title({})));
    setWindowIcon(common::program_icon());
    sim_.set_display(this);
    build_controls();
    build_menus();
    add_keyboard_access();
    show_registers(sim_.state);  // "00" in every box from the start, as after a reset
    // A changed box shows the colour inside; a flag also around its box, which shows it more plainly.
    for (std::size_t i = 0; i < plain_palettes_.size(); ++i) {
        // Indices 0 to 5 are the register boxes (AC, PC, RS, MAR, MDR, IR) and 6 to 9 the flag
        // boxes (C, N, Z, V), the same order as the changed[] array in show_changes.
        QWidget* w = i < 6 ? static_cast<QWidget*>(reg_boxes_[i]) : flag_boxes_[i - 6];
        // The plain palette is copied before any colour is set, so show_changes can restore the
        // box's original look.
        plain_palettes_[i] = changed_palettes_[i] = w->palette();
        changed_palettes_[i].setColor(QPalette::Base, kChangedColour);
        // A check box's background role shows only while autoFillBackground is on, which
        // show_changes switches together with the palette.
        if (i >= 6) changed_palettes_[i].setColor(w->backgroundRole(), kChangedColour);
    }
    // Only the first window reads the settings file; a later window leaves the Editor's marks and
    // the program values as they are.
    if (creation == Creation::First) read_settings();
}

// Clearing the display first stops the simulator from calling back into a window that is half
// gone. The filter is removed before the viewport is deleted with the central widget.
Form1::~Form1() {
    sim_.set_display(nullptr);
    memhex_viewport_->removeEventFilter(this);
    memhex_viewport_ = nullptr;
    // The lists read their text from the simulator's view: take them down while it still exists.
    delete takeCentralWidget();
    // The models are deleted here rather than left to their QObject parent, because the parent
    // deletes its children only after members such as sim_ have been destroyed.
    delete mem_model_;
    delete memhex_model_;
}

// The client widget is fixed at 9060×5880 twips with an 8-point font, and every control is a child
// of it, placed absolutely.
void Form1::build_controls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(px(9060), px(5880));
    QFont form_font = client->font();
    form_font.setPointSizeF(8);
    client->setFont(form_font);
    setCentralWidget(client);

    auto frame = [](QWidget* parent, const char* name, const QString& title) {
        auto* f = new QGroupBox(title, parent);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // Memory.
    auto* frame3 = frame(client, "Frame3", QStringLiteral("Memória"));
    place(frame3, 240, 240, 3855, 4395);
    const QFont list_font = common::fixed_font(8);
    // Each list is a view over a MemoryListModel that reads sim_.view(); `which` chooses
    // disassembly or byte text, and the new model is written back through `model`. Per-item
    // scrolling makes a scroll bar's value a row number, so copying values between the two bars
    // keeps the lists aligned row for row. The delegate draws the coloured marks that
    // set_marked_lines gives.
    auto make_list = [&](const char* name, MemoryListModel::Which which, MemoryListModel*& model) {
        auto* list = new QListView(frame3);
        list->setObjectName(QLatin1String(name));
        model = new MemoryListModel(sim_.view(), which, this);
        list->setModel(model);
        list->setUniformItemSizes(true);
        list->setFont(list_font);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list->setTextElideMode(Qt::ElideNone);
        list->setItemDelegate(new common::MarkedLineDelegate(list));
        return list;
    };
    mem_l_ = make_list("mem_l", MemoryListModel::Which::Disassembly, mem_model_);
    place(mem_l_, 300, 420, 1995, 3630);
    memhex_l_ = make_list("memhex_l", MemoryListModel::Which::Bytes, memhex_model_);
    place(memhex_l_, 2400, 420, 1155, 3630);
    // A double-click lands on the viewport, not on the list itself, so the viewport is what
    // eventFilter watches to open edit_memory.
    memhex_viewport_ = memhex_l_->viewport();
    memhex_viewport_->installEventFilter(this);

    // The two lists keep the same line selected and the same first visible line.
    auto follow = [this](QListView* other, MemoryListModel* model) {
        // The other list is moved only when its row differs. Its own currentChanged then finds
        // equal rows and stops, so the two connections cannot bounce back and forth. An invalid
        // index, as after atualiza_mem clears the selection, is not copied.
        return [this, other, model](const QModelIndex& current) {
            if (current.isValid() && other->currentIndex().row() != current.row()) {
                other->setCurrentIndex(model->index(current.row()));
            }
        };
    };
    connect(mem_l_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            follow(memhex_l_, memhex_model_));
    connect(memhex_l_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            follow(mem_l_, mem_model_));
    // QScrollBar::setValue emits valueChanged only when the value changes, so the mutual
    // connection ends after one round.
    connect(mem_l_->verticalScrollBar(), &QScrollBar::valueChanged, memhex_l_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(memhex_l_->verticalScrollBar(), &QScrollBar::valueChanged, mem_l_->verticalScrollBar(),
            &QScrollBar::setValue);

    // Registers.
    auto* frame1 = frame(client, "Frame1", QStringLiteral("Registradores"));
    place(frame1, 4620, 120, 1755, 3015);
    struct RegisterPlace {
        const char* box;
        const char* caption;
        int label_left;
        sim::Register reg;
    };
    // Box tops follow 300 + 420·i twips, so AC sits at 300 and IR at 2400. Two-letter captions
    // start at 420 and three-letter ones at 240.
    constexpr RegisterPlace registers[] = {
        {"ac_t", "AC", 420, sim::Register::AC},    {"pc_t", "PC", 420, sim::Register::PC},
        {"rs_t", "RS", 420, sim::Register::RS},    {"mar_t", "MAR", 240, sim::Register::MAR},
        {"mdr_t", "MDR", 240, sim::Register::MDR}, {"ir_t", "IR", 420, sim::Register::IR},
    };
    for (std::size_t i = 0; i < std::size(registers); ++i) {
        const RegisterPlace& r = registers[i];
        const int top = 300 + 420 * static_cast<int>(i);
        auto* l = label(frame1, "", QLatin1String(r.caption));
        l->setObjectName(QStringLiteral("label_") + QLatin1String(r.box));
        place(l, r.label_left, top + 60, 375, 255);
        auto* box = new QLineEdit(frame1);
        box->setObjectName(QLatin1String(r.box));
        place(box, 840, top, 675, 285);
        const sim::Register reg = r.reg;
        // Each edit sends the box's whole text, as Latin-1, to set_register_text for that
        // register, inside common::guarded like every user command here.
        connect(box, &QLineEdit::textChanged, this, [this, reg](const QString& text) {
            // The window's own writes show the register's value, so they leave it as it is.
            if (writing_boxes_) return;
            common::guarded([&] {
                const QByteArray bytes = text.toLatin1();
                sim_.set_register_text(reg, std::string_view(bytes.constData(), bytes.size()));
            });
        });
        reg_boxes_[i] = box;
    }

    // Flags.
    auto* frame2 = frame(client, "Frame2", QStringLiteral("Flags"));
    place(frame2, 4620, 3180, 1575, 1455);
    struct FlagPlace {
        const char* box;
        const char* caption;
        int top;
        sim::Flag flag;
    };
    constexpr FlagPlace flags[] = {{"c_t", "C", 255, sim::Flag::C},
                                   {"n_t", "N", 570, sim::Flag::N},
                                   {"z_t", "Z", 870, sim::Flag::Z},
                                   {"v_t", "V", 1155, sim::Flag::V}};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        auto* box = new QCheckBox(QLatin1String(flags[i].caption), frame2);
        box->setObjectName(QLatin1String(flags[i].box));
        place(box, 540, flags[i].top, 495, 255);
        const sim::Flag flag = flags[i].flag;
        // clicked, unlike toggled, is not emitted by setChecked, so show_registers' updates are
        // never written back as user changes.
        connect(box, &QCheckBox::clicked, this,
                [this, flag](bool on) { common::guarded([&] { sim_.set_flag(flag, on); }); });
        flag_boxes_[i] = box;
    }

    // Variables: the grid's fixed first row is the header.
    auto* frame4 = frame(client, "Frame4", QStringLiteral("Variáveis"));
    place(frame4, 6480, 240, 2535, 4455);
    // The grid starts with one row and blank header labels; load_window sets the labels, and
    // show_variables keeps at least one row.
    g_vars_ = new QTableWidget(1, 3, frame4);
    g_vars_->setObjectName(QStringLiteral("g_vars"));
    place(g_vars_, 105, 225, 2295, 3975);
    g_vars_->verticalHeader()->hide();
    g_vars_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are 16 pixels and the header 18, both fixed, so the grid's height does not depend on
    // the style.
    g_vars_->verticalHeader()->setDefaultSectionSize(16);
    g_vars_->horizontalHeader()->setMinimumSectionSize(0);
    g_vars_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g_vars_->horizontalHeader()->setFixedHeight(18);
    g_vars_->horizontalHeader()->setHighlightSections(false);
    // The designed columns are narrow ("Val" in 20 pixels): headers without padding keep their text whole.
    g_vars_->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 0px; }"));
    g_vars_->setHorizontalHeaderLabels({QString(), QString(), QString()});
    g_vars_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_vars_->setSelectionMode(QAbstractItemView::NoSelection);
    g_vars_->setTextElideMode(Qt::ElideNone);
    g_vars_->setWordWrap(false);
    // In twips: the name column is 1300, and value and address are 300 each.
    constexpr int kColumnTwips[] = {1300, 300, 300};
    for (int c = 0; c < 3; ++c)
        g_vars_->setColumnWidth(c, px(kColumnTwips[c]));

    // Buttons and the run speed.
    struct ButtonPlace {
        const char* name;
        const char* caption;
        int left, top, width, height;
        void (Form1::*command)();
    };
    const ButtonPlace buttons[] = {
        {"b_step", "Step", 1020, 4800, 1035, 435, &Form1::step},
        {"b_run", "Run", 2220, 4800, 1035, 435, &Form1::run},
        {"b_stop", "Stop", 3420, 4800, 975, 435, &Form1::stop},
        {"b_reset", "Reseta", 4560, 4800, 975, 435, &Form1::reset},
        {"b_hrun", "Hardware Run", 5640, 4800, 975, 435, &Form1::hardware_run},
        {"b_hreset", "Hardware Reset", 6720, 4800, 975, 435, &Form1::hardware_reset},
        {"b_run2", "Run MAX", 5520, 5460, 855, 255, &Form1::run_max},
        // Beyond the designed window: in the free space left of "Step".
        {"b_volta", "Volta", 120, 4800, 855, 435, &Form1::volta},
    };
    // Each button runs its member command through common::guarded when clicked. WrapButton lets
    // the longer captions, such as "Hardware Reset", take two lines.
    for (const ButtonPlace& b : buttons) {
        auto* button = new WrapButton(QLatin1String(b.caption), client);
        button->setObjectName(QLatin1String(b.name));
        place(button, b.left, b.top, b.width, b.height);
        if (b.command) {
            const auto command = b.command;
            connect(button, &QPushButton::clicked, this,
                    [this, command] { common::guarded([&] { (this->*command)(); }); });
        }
    }
    auto* label7 = label(client, "Label7", QStringLiteral("Run Speed:"));
    place(label7, 2460, 5280, 975, 195);
    hscroll_ = new QScrollBar(Qt::Horizontal, client);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    place(hscroll_, 960, 5520, 3855, 255);
    // The bar covers exactly the simulator's run-speed range, starts at its minimum, and writes
    // every new value straight into sim_.run_speed.
    hscroll_->setRange(sim::Simulator::kMinRunSpeed, sim::Simulator::kMaxRunSpeed);
    hscroll_->setSingleStep(10);
    hscroll_->setPageStep(150);
    hscroll_->setValue(sim::Simulator::kMinRunSpeed);
    connect(hscroll_, &QScrollBar::valueChanged, this, [this](int p) { sim_.run_speed = p; });

    // The step counter, in the free space right of "Run MAX".
    l_passos_ = label(client, "l_passos", QString());
    place(l_passos_, 6480, 5490, 2400, 210);
    // Shows the simulator's current count before the first command.
    show_step_count(sim_.step_count());
}

void Form1::build_menus() {
    // The helper adds an item, names it, sets a shortcut only when one is given, and connects the
    // command through guarded. Items made with nullptr are connected by the caller.
    auto action = [this](QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                         void (Form1::*command)()) {
        auto* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty()) a->setShortcut(shortcut);
        if (command)
            connect(a, &QAction::triggered, this,
                    [this, command] { common::guarded([&] { (this->*command)(); }); });
        return a;
    };

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("m_arquivo"));
    action(arquivo, "m_editor", QStringLiteral("&Editor"), QKeySequence(Qt::Key_F4),
           &Form1::switch_to_editor);
    arquivo->addSeparator();
    action(arquivo, "m_abrir", QStringLiteral("&Abrir cod. objeto"), QKeySequence(Qt::CTRL | Qt::Key_A),
           &Form1::abrir);
    arquivo->addSeparator();
    // One item per recent-file slot, named m_cache1 upward; each opens its own slot. Their
    // captions are filled only after the loop, because show_recent_files writes into every
    // m_cache_ entry.
    for (int k = 0; k < common::RecentFiles::kCount; ++k) {
        const std::string name = "m_cache" + std::to_string(k + 1);
        QAction* a = action(arquivo, name.c_str(), QString(), {}, nullptr);
        connect(a, &QAction::triggered, this, [this, k] { common::guarded([&] { open_recent(k); }); });
        m_cache_[static_cast<std::size_t>(k)] = a;
    }
    show_recent_files();
    arquivo->addSeparator();
    action(arquivo, "m_sair", QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_S), &Form1::sair);

    // The menus' shortcuts work wherever the focus is: Ctrl+A in a register box is "&Abrir cod. objeto",
    // not "select all".
    auto* shortcuts = new common::MenuShortcutsFirst(this);
    for (QLineEdit* box : reg_boxes_)
        shortcuts->watch(box);
    for (QWidget* w : std::initializer_list<QWidget*>{mem_l_, memhex_l_, g_vars_})
        shortcuts->watch(w);

    QMenu* sta = menuBar()->addMenu(QStringLiteral("&STA"));
    sta->setObjectName(QStringLiteral("m_sta"));
    // The two checkable items act as one choice. Triggering either sets the simulator's mode, and
    // sta_update_all_changed then marks one and unmarks the other, so clicking the item already
    // checked leaves it checked.
    m_attudo_ = action(sta, "m_attudo", QStringLiteral("&Atualiza Tudo"), {}, nullptr);
    m_atsoend_ = action(sta, "m_atsoend", QStringLiteral("&Só o endereço"), {}, nullptr);
    m_attudo_->setCheckable(true);
    m_atsoend_->setCheckable(true);
    connect(m_attudo_, &QAction::triggered, this, [this] { set_sta_update_all(true); });
    connect(m_atsoend_, &QAction::triggered, this, [this] { set_sta_update_all(false); });
    // The marks start from the simulator's current mode.
    sta_update_all_changed(sim_.sta_update_all);

    // Going back and breakpoints. Function keys: no shortcut of either window uses them and no control of
    // this window takes them for itself.
    QMenu* depurar = menuBar()->addMenu(QStringLiteral("&Depurar"));
    depurar->setObjectName(QStringLiteral("m_depurar"));
    action(depurar, "m_volta", QStringLiteral("&Volta um passo"), QKeySequence(Qt::Key_F7), &Form1::volta);
    action(depurar, "m_voltaparada", QStringLiteral("Volta até o &ponto de parada"),
           QKeySequence(Qt::SHIFT | Qt::Key_F7), &Form1::volta_parada);
    action(depurar, "m_ponto", QStringLiteral("P&onto de parada"), QKeySequence(Qt::Key_F9), &Form1::ponto);
    action(depurar, "m_removepontos", QStringLiteral("&Remove todos os pontos de parada"),
           QKeySequence(Qt::SHIFT | Qt::Key_F9), &Form1::remove_pontos);
    action(depurar, "m_ultimaescrita", QStringLiteral("Última &escrita"), QKeySequence(Qt::Key_F8),
           &Form1::ultima_escrita);
    // Also where the student looks at a line: a right click on either list selects it and offers them.
    for (QListView* list : {mem_l_, memhex_l_}) {
        // The context menu shows the list's own actions, the same QAction objects as the Depurar
        // menu, so commands and shortcuts are shared.
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions(depurar->actions());
    }

    QMenu* ajuda = menuBar()->addMenu(QStringLiteral("A&juda"));
    ajuda->setObjectName(QStringLiteral("m_ajuda"));
    action(ajuda, "m_geral", QStringLiteral("&Geral"), QKeySequence(Qt::Key_F1), &Form1::show_help);
}

// --- Start-up and shut-down ---

void Form1::read_settings() {
    // A settings file that is missing or cannot be read changes nothing. Reading is bounded to
    // kMaxSettingsFileBytes.
    const auto text = common::read_file_bounded(common::program_file(common::kSettingsFileName),
                                                common::kMaxSettingsFileBytes);
    if (!text) return;
    const common::Settings s = common::parse_settings(*text);
    // An option is only ever checked, never unchecked: a value that is absent or false leaves the
    // Editor's mark alone.
    if (s.hex.value_or(false)) editor_.check_listing_option(common::ListingOption::Hex);
    if (s.vhdl.value_or(false)) editor_.check_listing_option(common::ListingOption::Vhdl);
    if (s.normal.value_or(false)) editor_.check_listing_option(common::ListingOption::Normal);
    auto& values = common::program_values();
    // Each path replaces the program value only when the file names it.
    if (s.xsload_path) values.XsloadPath = *s.xsload_path;
    if (s.bit_path) values.BitPath = *s.bit_path;
}

void Form1::load_window() {
    common::guarded([&] {
        // The machine is cleared before anything may load: store mark, all four section bounds set
        // to zero, stop and quiet flags, and memory.
        sim_.store_mark = {};
        sim_.bounds = sim::SectionBounds{0, 0, 0, 0};

        recent_.load(common::program_file(common::kSimulatorRecentFileName));
        show_recent_files();

        sim_.stop_requested = false;
        sim_.quiet_run = false;
        sim_.state.memory = {};
        sim_.restart_history();  // from the cleared machine, when no program comes

        auto& values = common::program_values();
        // A value of 1 means the Editor handed over an object file. abrir reads this same value to
        // skip its dialog, so the request must still be set when abrir runs.
        if (values.editor_load_request == 1) {
            sim_.object_file_name = values.editor_object_path;
            abrir();
            if (editor_.run_directly()) run();
        }
        g_vars_->setHorizontalHeaderLabels(
            {QStringLiteral("Símbolo"), QStringLiteral("Val"), QStringLiteral("End")});
        // Cleared in every case, including when no hand-over came (load clears it as well).
        values.editor_load_request = 0;
        show_breakpoints();  // the source list shows this window's breakpoints, none of an earlier one's
        editor_.show_editor();
    });
}

void Form1::write_recent_files() {
    recent_.save(common::program_file(common::kSimulatorRecentFileName));
}

// A Run in progress (runs_ counts them) is asked to stop. The recent files are saved, and the
// source list is hidden unless the Editor has a load request pending. The program ends when the
// Editor is not visible, because this was the last window shown.
void Form1::closeEvent(QCloseEvent* event) {
    common::guarded([&] {
        if (runs_ > 0) sim_.stop();
        write_recent_files();
        if (common::program_values().editor_load_request == 0) editor_.hide_source_list();
        editor_.mark_source_lines({});  // breakpoints go with the window that holds them
        if (!editor_.editor_visible() && end_program_) end_program_();
    });
    event->accept();
    // unloaded_ is read by hardware_reset and by the hard-mem wait, which let events through and
    // must notice that the window closed meanwhile.
    unloaded_ = true;
}

void Form1::showEvent(QShowEvent* event) {
    // Records that the window has been shown at least once.
    has_been_shown_ = true;
    QMainWindow::showEvent(event);
}

void Form1::sair() {
    // Changed source text in the Editor is offered for saving first; cancelling that keeps the program.
    if (!editor_.may_end_program()) return;
    // At once: no closing step runs, so nothing is written.
    if (runs_ > 0) sim_.stop();
    if (end_program_) end_program_();
}

// When an object file is loaded, the Editor is asked to open its source: the path is derived from
// the object file name, and simulator_open_request is set to 1.
void Form1::switch_to_editor() {
    auto& values = common::program_values();
    values.editor_load_request = 0;
    if (!sim_.object_file_name.empty()) {
        values.simulator_open_request = 1;
        values.simulator_source_path = common::source_path_of(sim_.object_file_name);
    }
    editor_.show_editor();
    // The window closes only when the Editor became visible; otherwise closeEvent would end the
    // program and leave the user with no window.
    if (editor_.editor_visible()) close();
}

void Form1::show_help() {
    // The help window is created once, as a child of this one, and is shown and raised again on
    // later calls.
    if (!form2_) form2_ = new Form2(this);
    form2_->show();
    form2_->raise();
}

// --- Programs ---

void Form1::abrir() {
    std::optional<std::string> chosen;
    // During an Editor hand-over no dialog opens and `chosen` stays empty, so load uses the object
    // file name that load_window set. A cancelled dialog also leaves `chosen` empty.
    if (common::program_values().editor_load_request != 1) {
        const auto file = prompts_.open_file(this, QStringLiteral("Abrir"), QLatin1String(kDialogFilter),
                                             from_path(sim_.object_file_name));
        // With the platform's separators, as the title's and the recent files' paths are shown.
        if (file) chosen = to_path(QDir::toNativeSeparators(*file));
    }
    load(std::move(chosen));
}

void Form1::open_recent(int k) {
    // Slots are 0-based; k is the index of the menu item.
    const std::string path = recent_.path(k);
    if (path.empty()) {
        // An empty entry opens the dialog with no name in it.
        sim_.object_file_name.clear();
        abrir();
        return;
    }
    load(path);
}

void Form1::load(std::optional<std::string> chosen) {
    // The path named in an error message: the one chosen, or the current object file name when
    // none was chosen.
    const std::string attempted = chosen ? *chosen : sim_.object_file_name;
    const auto status = sim_.open(std::move(chosen));
    show_changes(sim_.state);  // a fresh start: nothing shown as changed
    show_breakpoints();        // a load clears them
    // Only a successful load updates the recent files and the title. NoFile changes nothing here,
    // and Unreadable shows a message.
    switch (status) {
        case sim::LoadStatus::Loaded:
            recent_.inserecache(sim_.object_file_name);
            show_recent_files();
            setWindowTitle(QString::fromStdString(common::simulator_title(sim_.object_file_name)));
            break;
        case sim::LoadStatus::NoFile:
            break;
        case sim::LoadStatus::Unreadable:
            report_unreadable(attempted);
            break;
    }
    // Cleared whatever the result, so a later abrir opens the dialog again.
    common::program_values().editor_load_request = 0;
}

void Form1::report_unreadable(const std::string& path) {
    prompts_.message_box(this, unreadable_file_message(from_path(path)), QStringLiteral("Simulador"));
}

void Form1::show_recent_files() {
    for (int k = 0; k < common::RecentFiles::kCount; ++k) {
        // Rewrites every slot's caption from recent_, empty slots included.
        m_cache_[static_cast<std::size_t>(k)]->setText(menu_text(recent_.caption(k)));
    }
}

// --- Run control ---

// A command whose changes to registers, flags and memory are shown afterwards, until the next command.
class Form1::Command {
  public:
    // Snapshots the whole machine state and the boxes_shown_ counter when the command starts.
    explicit Command(Form1& f) : f_(f), before_(f.sim_.state), boxes_shown_(f.boxes_shown_) {}
    ~Command() {
        common::guarded([&] {
            // boxes_shown_ rises on every show_registers. If it has not moved, the boxes still
            // show the old values. Comparing the current registers and flags with themselves then
            // marks none of them, while memory is still compared with its old content. Example:
            // the counter is 5 before and 5 after, so only changed bytes are coloured.
            if (f_.boxes_shown_ == boxes_shown_) {
                // The boxes still show the registers and flags of before (Run MAX at its step limit):
                // only memory is shown as changed.
                const sim::Memory memory = before_.memory;
                before_ = f_.sim_.state;
                before_.memory = memory;
            }
            f_.show_changes(before_);
        });
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

  private:
    Form1& f_;
    sim::MachineState before_;
    int boxes_shown_;
};

void Form1::step() {
    // Declared before the step, so its destructor colours the step's changes after the step ends.
    const Command command(*this);
    sim_.step();
}

// While a command that lets events through is on the stack, the window must outlive it: an unload
// asked for meanwhile (the Editor's "&Simulador") takes effect when the outermost such command ends.
class Form1::Busy {
  public:
    // busy_ counts the guards now on the stack. Only the outermost guard's destructor carries out
    // a deferred unload, and deleteLater waits for the event loop, so the callers still on the
    // stack finish first.
    explicit Busy(Form1& f) : f_(f) { ++f_.busy_; }
    ~Busy() {
        if (--f_.busy_ == 0 && f_.delete_when_idle_) f_.deleteLater();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    Form1& f_;
};

void Form1::unload_later() {
    // With no Busy guard active the window can go at the next event-loop turn; otherwise the last
    // Busy destructor schedules it.
    if (busy_ == 0) {
        deleteLater();
    } else {
        delete_when_idle_ = true;
    }
}

void Form1::run() {
    // Locals are destroyed in reverse order, so Done, then Command's colouring, run before Busy
    // may schedule the deletion.
    const Busy busy(*this);
    const Command command(*this);
    ++runs_;
    // runs_ goes back down even when sim_.run throws. closeEvent and sair read it to stop a Run
    // that is still going.
    struct Done {
        int& runs;
        ~Done() { --runs; }
    } done{runs_};
    sim_.run(run_pump_);
}

void Form1::run_max() {
    const Command command(*this);
    // During Run MAX, atualiza_end only notes store lines; they are repainted once here, before
    // Command's destructor colours the changes.
    sim_.run_max();
    flush_quiet_stores();
}

void Form1::stop() {
    sim_.stop();
}

void Form1::reset() {
    // No Command here: show_changes compares the state with itself, so every earlier mark is
    // cleared. An unreadable file is reported under the current object file name.
    const auto status = sim_.reload();
    show_changes(sim_.state);  // a fresh start: nothing shown as changed
    if (status == sim::LoadStatus::Unreadable) report_unreadable(sim_.object_file_name);
}

// --- Going back and breakpoints ---

void Form1::volta() {
    const Command command(*this);
    sim_.step_back();
}

void Form1::volta_parada() {
    const Command command(*this);
    sim_.back_to_breakpoint();
}

int Form1::selected_line() const {
    // mem_l's current row wins; otherwise memhex_l's, which is -1 when neither list has a current
    // index.
    return mem_l_->currentIndex().isValid() ? mem_l_->currentIndex().row() : memhex_l_->currentIndex().row();
}

void Form1::ponto() {
    // A negative address means the selected line has no address, and nothing is toggled.
    const int address = sim_.view().line_address(selected_line());
    if (address < 0) return;
    // The marks are redrawn in both lists' model and in the Editor after every toggle.
    sim_.toggle_breakpoint(static_cast<std::uint8_t>(address));
    show_breakpoints();
}

void Form1::remove_pontos() {
    sim_.clear_breakpoints();
    show_breakpoints();
}

// last_write gives the point before the last write to the selected line's first byte. go_to
// returns the machine there under a Command, so the changes shown are those between now and that
// point.
void Form1::ultima_escrita() {
    // The first byte of the selected line (both lists select the same line).
    const int address = sim_.view().line_address(selected_line());
    if (address < 0) return;
    const auto write = sim_.last_write(static_cast<std::uint8_t>(address));
    if (!write) {
        prompts_.message_box(this, no_write_message(), QStringLiteral("Simulador"));
        return;
    }
    const Command command(*this);
    sim_.go_to(write->before);
}

// mem_l marks every row whose address holds a breakpoint; the scan is skipped when there are none.
// When in_editor is set, line_map's source lines (1-based, 0 for none) are also sent to the Editor
// as 0-based lines. atualiza_mem passes false because only the rows moved.
void Form1::show_breakpoints(bool in_editor) {
    std::vector<int> lines;
    for (int i = 0; sim_.any_breakpoint() && i < sim_.view().line_count(); ++i) {
        if (sim_.breakpoint(static_cast<std::uint8_t>(sim_.view().line_address(i)))) lines.push_back(i);
    }
    mem_model_->set_marked_lines(std::move(lines), kBreakpointColour);
    if (!in_editor) return;
    std::vector<int> source_lines;
    for (int a = 0; a < sim::kMemorySize; ++a) {
        const int line = sim_.line_map[static_cast<std::size_t>(a)];
        if (sim_.breakpoint(static_cast<std::uint8_t>(a)) && line > 0) source_lines.push_back(line - 1);
    }
    editor_.mark_source_lines(source_lines);
}

void Form1::show_changes(const sim::MachineState& before) {
    const sim::MachineState& now = sim_.state;
    const bool changed[] = {before.AC != now.AC,   before.PC != now.PC,   before.RS != now.RS,
                            before.MAR != now.MAR, before.MDR != now.MDR, before.IR != now.IR,
                            before.C != now.C,     before.N != now.N,     before.Z != now.Z,
                            before.V != now.V};
    // Bit i stands for changed[i]. Example: AC was marked (highlighted_ = 0b01) and now only PC
    // changed (bits = 0b10). The XOR is 0b11, so AC goes back to plain and PC is coloured, and
    // every other box keeps its palette.
    unsigned bits = 0;
    for (unsigned i = 0; i < std::size(changed); ++i)
        bits |= changed[i] ? 1u << i : 0u;
    // Palettes only where the mark changes.
    for (unsigned i = 0; i < std::size(changed); ++i) {
        if (((bits ^ highlighted_) >> i & 1u) == 0) continue;
        QWidget* w = i < 6 ? static_cast<QWidget*>(reg_boxes_[i]) : flag_boxes_[i - 6];
        const bool on = (bits >> i & 1u) != 0;
        w->setPalette(on ? changed_palettes_[i] : plain_palettes_[i]);
        // Flags also switch background filling so their coloured background shows.
        if (i >= 6) w->setAutoFillBackground(on);
    }
    highlighted_ = bits;

    std::vector<int> lines;
    // Each address whose byte differs gives the memhex_l line that holds it; the list replaces all
    // earlier change marks.
    for (int a = 0; a < sim::kMemorySize; ++a) {
        const auto at = static_cast<std::size_t>(a);
        if (before.memory[at] != now.memory[at])
            lines.push_back(sim_.view().line_of(static_cast<std::uint8_t>(a)));
    }
    memhex_model_->set_marked_lines(std::move(lines), kChangedColour);
}

void Form1::set_sta_update_all(bool all) {
    // Sets the mode and then both menu marks, as triggering either STA item does.
    sim_.set_sta_update_all(all);
    sta_update_all_changed(all);
}

void Form1::edit_memory() {
    const QString address =
        prompts_.input_box(this, QStringLiteral("Digite o endereço a ser modificado (hex): "),
                           QStringLiteral("Endereço"), QStringLiteral("0"));
    // An empty address, as from a cancelled prompt, ends here. The data text is passed on
    // unchecked, and sim_.edit_memory parses both texts.
    if (address.isEmpty()) return;
    const QString data = prompts_.input_box(this, QStringLiteral("Digite o dado a ser modificado (hex): "),
                                            QStringLiteral("Dado"), QStringLiteral("0"));
    const QByteArray a = address.toLatin1();
    const QByteArray d = data.toLatin1();
    // Wraps only the edit, so the edited byte is shown as changed.
    const Command command(*this);
    sim_.edit_memory(std::string_view(a.constData(), a.size()), std::string_view(d.constData(), d.size()));
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed, so the list does not also act on it.
    if (event->type() == QEvent::MouseButtonDblClick && watched == memhex_viewport_) {
        common::guarded([&] { edit_memory(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- What the simulator shows ---

void Form1::set_box(QLineEdit* box, const char* text) {
    // Reads exactly two characters: callers pass a 2-char array with no terminator. setText runs
    // only when the text differs, which saves needless textChanged signals.
    const QLatin1StringView shown(text, 2);
    if (box->text() != shown) box->setText(shown);
}

void Form1::show_registers(const sim::MachineState& m) {
    // Command reads this counter to tell whether the boxes were refreshed during a command.
    ++boxes_shown_;
    // Set around the setText calls so the boxes' textChanged slot does not write the shown values
    // back to the simulator.
    writing_boxes_ = true;
    const std::pair<QLineEdit*, std::uint8_t> order[] = {
        {reg_boxes_[0], m.AC},  {reg_boxes_[1], m.PC},  {reg_boxes_[2], m.RS},
        {reg_boxes_[4], m.MDR}, {reg_boxes_[3], m.MAR}, {reg_boxes_[5], m.IR},
    };
    for (const auto& [box, value] : order) {
        const sim::HexDigits d = sim::hex_digits(value);
        const char text[2] = {d.high, d.low};
        set_box(box, text);
    }
    writing_boxes_ = false;
    // setChecked does not emit clicked, so the flag slots stay quiet.
    flag_boxes_[0]->setChecked(m.C != 0);
    flag_boxes_[2]->setChecked(m.Z != 0);
    flag_boxes_[1]->setChecked(m.N != 0);
    flag_boxes_[3]->setChecked(m.V != 0);
}

void Form1::atualiza_regs(const sim::MachineState& m) {
    // The simulator's per-step callback; it only redraws the boxes.
    show_registers(m);
}

void Form1::reseta(const sim::MachineState& m) {
    // The simulator's reset callback; it redraws the boxes like a step does.
    show_registers(m);
}

void Form1::atualiza_mem(const sim::MemoryView&) {
    // Like emptying a list box: the selection goes; the step that follows selects PC's line again.
    mem_l_->selectionModel()->clear();
    memhex_l_->selectionModel()->clear();
    // The models rebuild their rows from the simulator's view.
    mem_model_->rebuilt();
    memhex_model_->rebuilt();
    show_breakpoints(false);  // the lines may have moved: the marks follow their addresses
}

void Form1::atualiza_end(const sim::MemoryView&, int line) {
    if (sim_.quiet_run) {
        // Run MAX lets nothing paint until it ends: note the lines and repaint them once afterwards.
        quiet_first_ = quiet_first_ < 0 ? line : std::min(quiet_first_, line);
        quiet_last_ = std::max(quiet_last_, line);
        return;
    }
    // Outside Run MAX, only the stored line is repainted, at once.
    memhex_model_->lines_changed(line, line);
}

void Form1::flush_quiet_stores() {
    // Resets both ends to -1, so the next Run MAX starts with nothing noted.
    if (quiet_first_ >= 0) memhex_model_->lines_changed(quiet_first_, quiet_last_);
    quiet_first_ = quiet_last_ = -1;
}

void Form1::select_mem_line(int line) {
    // Lines outside the list are ignored. memhex_l follows the new row through the currentChanged
    // link.
    if (line < 0 || line >= mem_model_->rowCount()) return;
    mem_l_->setCurrentIndex(mem_model_->index(line));
}

void Form1::select_source_line(int line) {
    editor_.select_source_line(line);
}

void Form1::show_variables(const sim::VariableList& vars, const sim::Memory& memory) {
    const int n = static_cast<int>(vars.size());
    // The grid never drops below one row: with no variables it shows one blank row.
    const int rows = std::max(n, 1);
    if (g_vars_->rowCount() != rows) g_vars_->setRowCount(rows);
    // Cells are created on first use and rewritten only when their text differs, which avoids
    // repainting cells that did not change.
    auto set_cell = [this](int row, int column, const QString& text) {
        QTableWidgetItem* item = g_vars_->item(row, column);
        if (!item) {
            g_vars_->setItem(row, column, new QTableWidgetItem(text));
        } else if (item->text() != text) {
            item->setText(text);
        }
    };
    auto hex = [](std::uint8_t b) {
        const sim::HexDigits d = sim::hex_digits(b);
        const char text[2] = {d.high, d.low};
        return QString::fromLatin1(text, 2);
    };
    for (int i = 0; i < rows; ++i) {
        if (i < n) {
            const sim::Variable& v = vars[static_cast<std::size_t>(i)];
            set_cell(i, 0, QString::fromLatin1(v.name.data(), static_cast<qsizetype>(v.name.size())));
            set_cell(i, 1, hex(sim::variable_value(memory, v)));
            // The address shows as two hex digits of its low 8 bits.
            set_cell(i, 2, hex(static_cast<std::uint8_t>(v.address)));
        } else {
            for (int c = 0; c < 3; ++c)
                set_cell(i, c, QString());
        }
    }
}

void Form1::sta_update_all_changed(bool all) {
    // Keeps exactly one of the two STA items checked.
    m_attudo_->setChecked(all);
    m_atsoend_->setChecked(!all);
}

void Form1::show_step_count(long long steps) {
    // The count is shown in decimal after "Passos: ".
    l_passos_->setText(QStringLiteral("Passos: %1").arg(steps));
}

}  // namespace vexm::simwin

namespace vexm::simwin {

// --- The board ---

std::string Form1::runner_dir() const {
    // The user's program directory first (a runner put there by hand), then the lab's own directory,
    // then the practice board's beside vexmsim.
    const auto dirs = board::runner_dirs(common::program_dir(), common::executable_dir());
    // The first directory that already holds a runner is used. When none does, the last directory
    // is returned.
    for (const std::string& dir : dirs) {
        if (common::file_exists(board::runner_path(dir))) return dir;
    }
    return dirs.back();
}

void Form1::hardware_reset() {
    // The Busy guard keeps the window alive while the Download lets events through.
    const Busy busy(*this);
    // The Editor's Download, with the Editor in front while it runs; then this window again.
    editor_.show_editor();
    editor_.download();
    // The Download lets events through while it assembles: this window may have been unloaded meanwhile
    // (the Editor's "&Simulador"), and then it stays gone.
    if (unloaded_) return;
    // The Download had brought the Editor to the front, so this window is brought back to the
    // front.
    show();
    raise();
    activateWindow();
}

void Form1::hardware_run() {
    if (hardware_running_) return;  // one at a time: a click while it polls is ignored
    const Busy busy(*this);
    // The flag clears on every return, so a later click can start a new run.
    hardware_running_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{hardware_running_};

    const std::string hard_mem = common::program_file(board::kHardMemName);
    // Only what this run writes may be read.
    if (common::file_exists(hard_mem)) common::delete_file(hard_mem);
    // The runner starts from the directory chosen by runner_dir and is given the hard-mem file's
    // path.
    board::start_runner(runner_dir(), hard_mem);

    // Six polls about half a second apart, the windows handling their events meanwhile. A window replaced
    // meanwhile (the Editor's "&Simulador") has shut down and waits no longer.
    const board::HardMemAnswer answer =
        board::wait_for_hard_mem(hard_mem, kHardwarePolls, hardware_pause_, [this] { return unloaded_; });
    // Only a file that was read changes the machine. No answer gets a message, while an unreadable
    // file or a wait abandoned because the window closed ends silently.
    switch (answer.kind) {
        case board::HardMemAnswer::Kind::Read:
            show_hard_mem(answer.values);
            return;
        case board::HardMemAnswer::Kind::NoAnswer:
            prompts_.message_box(
                this, QStringLiteral("Download não realizado, ou vexmira entrou em loop. (feche o zudIZ40i)"),
                QStringLiteral("Simulador"));
            return;
        case board::HardMemAnswer::Kind::Unreadable:
        case board::HardMemAnswer::Kind::Abandoned:
            return;
    }
}

void Form1::show_hard_mem(const board::HardMem& values) {
    // A nonzero bad_line is the line number reported in the message, and the machine is left as it
    // was.
    if (values.bad_line != 0) {
        prompts_.message_box(this, QStringLiteral("HARD.MEM inválido na linha %1.").arg(values.bad_line),
                             QStringLiteral("Simulador"));
        return;
    }
    // The board's numbers are a command of their own: the bytes they changed are the ones shown changed.
    const Command command(*this);
    sim_.write_hardware_values(values.values);
}

}  // namespace vexm::simwin
