// The Simulator window driven through its named controls on the offscreen platform. Programs are
// assembled with the assembler core into a scratch program directory; dialogs are answered by
// ScriptedPrompts; the Editor is a recording stand-in.
#include "sim/window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#include "asm/assembler.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "common/window_links.h"
#include "test_programs.h"
#include "window_test_util.h"

using vexm::common::ScriptedPrompts;
using vexm::simwin::Form1;

using vexm::testing::kMultiplica;
using vexm::testing::kSoma;
using vexm::testing::platform_lines;

namespace {

// Stands in for the Editor and records every request the Simulator sends to it. Each selected
// source line is appended. Breakpoint marks are replaced by the latest list. Hides and shows are
// counted. init() assigns a fresh RecordingEditor before each test, so nothing recorded by one
// test reaches the next.
class RecordingEditor : public vexm::common::NoEditor {
  public:
    // Every line passed to select_source_line, in call order. Tests read back() for the latest
    // selection, or clear the vector first to see only the selections made after that point.
    std::vector<int> selected;
    // Only the most recent list passed to mark_source_lines. An empty vector therefore means the
    // last call cleared every mark, not that no call was made.
    std::vector<int> marked;
    // Counts of hide_source_list and show_editor calls. The close and start-up tests expect
    // exactly one of each.
    int hides = 0, shows = 0;
    void select_source_line(int line) override { selected.push_back(line); }
    void mark_source_lines(const std::vector<int>& lines) override { marked = lines; }
    void hide_source_list() override { ++hides; }
    void show_editor() override { ++shows; }
};

// An assembly source whose code jumps back to its own label and never reaches a halt. It is used
// where only an outside Stop or Esc can end a Run.
const char* const kForever = ".code\nL: STA 40H\nJMP L\n.endcode\n";

// Reads column 0 of every model row as display text, so tests compare the lists' lines exactly as
// shown, with their leading spaces and any "*" marker.
QStringList rows(QListView* list) {
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data().toString();
    return out;
}

// Row 0 of the grid is its fixed header row.
QString cell(QTableWidget* grid, int row, int column) {
    // Data rows are shifted down by one so that grid row 1 is the table's first item row. For
    // example, cell(grid, 4, 0) reads table row 3, column 0.
    if (row == 0) return grid->horizontalHeaderItem(column)->text();
    const QTableWidgetItem* item = grid->item(row - 1, column);
    // A cell with no item reads as an empty string, so a blank variables row compares equal to "".
    return item ? item->text() : QString();
}

}  // namespace

// Drives one Form1 per test slot. init() builds a fresh scratch directory, recorder, scripted
// prompts and window, and cleanup() tears them down. Each slot ending in _data feeds rows to the
// slot of the same name without the suffix.
class Form1Test : public QObject {
    Q_OBJECT

  private:
    // Scratch directory, made anew for each test. It also serves as the program directory, so
    // settings and recent-file lists land there.
    std::unique_ptr<QTemporaryDir> dir_;
    RecordingEditor editor_;
    ScriptedPrompts prompts_;
    // Owned by the fixture, so tests can reset it or replace it with make_form() to simulate a
    // restart within one test.
    std::unique_ptr<Form1> form_;
    // Incremented by the end-program callback that make_form installs. It tells how many times the
    // window asked the program to end.
    int program_ends_ = 0;

    // As the windows show paths: with the platform's separators.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }

    // Assembles `source` into NAME.vxm and NAME.sym in the scratch directory.
    QString assemble(const QString& name, const char* source) {
        // Assembles the source in memory. Any error aborts the whole test binary with the
        // assembler's message, so no test goes on to open a file that was never written.
        const auto a = vexm::assembler::assemble(source);
        if (a.error) qFatal("test program does not assemble: %s", a.error->message.c_str());
        const QString vxm = path(name + ".vxm");
        // Writes the object bytes as NAME.vxm, replacing any earlier file of that name.
        // Reassembling under one name within a test therefore overwrites it.
        vexm::common::write_file_replacing(vxm.toStdString(), vexm::assembler::object_file_bytes(a));
        vexm::common::write_file_replacing(path(name + ".sym").toStdString(),
                                           vexm::assembler::symbol_file_text(a));
        // Returns the path with native separators, the form the window's title and recent-file
        // menu items are compared against.
        return vxm;
    }
    // Raw bytes as an object file without a symbol file.
    QString raw_program(const QString& name, std::initializer_list<int> bytes) {
        // Each int is narrowed to one char, so values 0..255 become one byte each. No .sym file is
        // written, so the loaded program has no variables. The "nada" case shows this leaves one
        // blank grid row.
        std::string b;
        for (const int v : bytes)
            b.push_back(static_cast<char>(v));
        const QString vxm = path(name + ".vxm");
        vexm::common::write_file_replacing(vxm.toStdString(), b);
        return vxm;
    }

    // Installs both callbacks before load_window() because loading can already run a program: the
    // hand-over test expects "Roda Direto" to reach the HLT during make_form.
    std::unique_ptr<Form1> make_form() {
        auto form = std::make_unique<Form1>(editor_, prompts_);
        form->set_end_program([this] { ++program_ends_; });
        // A pump that does nothing, so the delays of a Run take no wall time and handle no events.
        // Tests that need clicks between steps install their own pump.
        form->set_run_pump([] {});
        form->load_window();
        form->show();
        return form;
    }

    // Finds the named child of the given type anywhere under the window. A missing or renamed
    // control aborts the run with its name instead of failing later on a null pointer.
    template <typename T>
    T* get(const char* name) {
        T* w = form_->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    // The disassembly list. Each row is an address, two spaces and the instruction, such as "00
    // LDA #00H".
    QListView* mem_l() { return get<QListView>("mem_l"); }
    // The hex list, parallel to mem_l row for row. It shows each instruction's bytes, with "*"
    // before a byte that was stored.
    QListView* memhex_l() { return get<QListView>("memhex_l"); }
    QString box(const char* name) { return get<QLineEdit>(name)->text(); }
    void click(const char* name) { get<QPushButton>(name)->click(); }
    void trigger(const char* name) { get<QAction>(name)->trigger(); }
    void open(const QString& file) {
        // Queues the answer for the next dialog, then triggers Abrir. The path is given with
        // forward slashes because the file dialog returns that form, while the window shows native
        // separators.
        prompts_.next_answer(QDir::fromNativeSeparators(file));  // as Qt's file dialog answers
        trigger("m_abrir");
    }
    // Index of the mem_l row that starts with the given two hex digits followed by two spaces, or
    // -1 if there is none. QStringList::indexOf with a regular expression needs a whole-line
    // match.
    int line_of_address(const QString& hex_address) {
        return rows(mem_l()).indexOf(
            QRegularExpression(hex_address + "  .*"));  // an exact match of the whole line
    }
    // The simulator's live machine state. Reading it directly shows what an edit stored even where
    // the boxes are not refreshed.
    const vexm::sim::MachineState& machine() { return form_->simulator().state; }

  private slots:
    // The order matters. The program directory is pointed at the fresh scratch directory and the
    // shared program values are cleared before the form is built, since the form reads settings
    // and recent files while it is made.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        // program_values() is shared process-wide state used for requests between windows.
        // Clearing it keeps a request left by one test from being acted on in the next.
        vexm::common::program_values() = {};
        editor_ = RecordingEditor{};
        prompts_ = ScriptedPrompts{};
        program_ends_ = 0;
        form_ = make_form();
    }
    // The form is destroyed while the override still points at the scratch directory. Only then is
    // the override dropped, so later code falls back to the normal directory rules.
    void cleanup() {
        form_.reset();
        vexm::common::set_program_dir_override({});
    }

    // One row per control: its object name, expected caption and geometry relative to its parent.
    // The caption is empty for widgets without one; the check never compares those.
    void controls_have_their_names_captions_and_places_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::newRow("Frame3") << "Frame3"
                                << "Memória" << QRect(16, 16, 257, 293);
        QTest::newRow("mem_l") << "mem_l"
                               << "" << QRect(20, 28, 133, 242);
        QTest::newRow("memhex_l") << "memhex_l"
                                  << "" << QRect(160, 28, 77, 242);
        QTest::newRow("Frame1") << "Frame1"
                                << "Registradores" << QRect(308, 8, 117, 201);
        QTest::newRow("mar_t") << "mar_t"
                               << "" << QRect(56, 104, 45, 19);
        QTest::newRow("Frame2") << "Frame2"
                                << "Flags" << QRect(308, 212, 105, 97);
        QTest::newRow("v_t") << "v_t"
                             << "V" << QRect(36, 77, 33, 17);
        QTest::newRow("Frame4") << "Frame4"
                                << "Variáveis" << QRect(432, 16, 169, 297);
        QTest::newRow("g_vars") << "g_vars"
                                << "" << QRect(7, 15, 153, 265);
        QTest::newRow("b_step") << "b_step"
                                << "Step" << QRect(68, 320, 69, 29);
        QTest::newRow("b_stop") << "b_stop"
                                << "Stop" << QRect(228, 320, 65, 29);
        QTest::newRow("b_hreset") << "b_hreset"
                                  << "Hardware Reset" << QRect(448, 320, 65, 29);
        QTest::newRow("b_run2") << "b_run2"
                                << "Run MAX" << QRect(368, 364, 57, 17);
        QTest::newRow("Label7") << "Label7"
                                << "Run Speed:" << QRect(164, 352, 65, 13);
        QTest::newRow("HScroll1") << "HScroll1"
                                  << "" << QRect(64, 368, 257, 17);
        // Beyond the designed window, in its free space.
        QTest::newRow("b_volta") << "b_volta"
                                 << "Volta" << QRect(8, 320, 57, 29);
        QTest::newRow("l_passos") << "l_passos"
                                  << "Passos: 0" << QRect(432, 366, 160, 14);
    }
    // Geometry is checked for every row. The caption is checked only for buttons (check boxes such
    // as v_t included), group boxes and labels, so list views, line edits, the grid and the scroll
    // bar have only their place compared.
    void controls_have_their_names_captions_and_places() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        auto* w = form_->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->geometry(), place);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), caption);
        if (auto* g = qobject_cast<QGroupBox*>(w)) QCOMPARE(g->title(), caption);
        if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), caption);
    }

    // Checks the window before any program is loaded: title, central size, where the register
    // boxes sit, the speed bar's range, the full menu structure, the grid headers and the lists'
    // font.
    void window_menus_and_start_state() {
        QCOMPARE(form_->windowTitle(), QString("Simulador"));
        QCOMPARE(form_->centralWidget()->size(), QSize(604, 392));
        QStringList registers;
        // Each register box is recorded as "parent:y". This checks that all six sit in Frame1 in
        // this order, 28 pixels apart, starting at y = 20.
        for (const char* r : {"ac_t", "pc_t", "rs_t", "mar_t", "mdr_t", "ir_t"}) {
            registers << get<QLineEdit>(r)->parentWidget()->objectName() + ":" +
                             QString::number(get<QLineEdit>(r)->y());
        }
        QCOMPARE(registers, QStringList({"Frame1:20", "Frame1:48", "Frame1:76", "Frame1:104", "Frame1:132",
                                         "Frame1:160"}));

        // The run speed bar. Its range is 1..2000 and it starts at 1. The run tests show it sets
        // the pump passes per step: 10 at value 1 and 20000 at 2000.
        auto* bar = get<QScrollBar>("HScroll1");
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(
            QList<int>({bar->minimum(), bar->maximum(), bar->singleStep(), bar->pageStep(), bar->value()}),
            QList<int>({1, 2000, 10, 150, 1}));

        // Menus in order, "-" for a separator, shortcuts after a tab.
        QStringList menus;
        // Each top-level menu is flattened to "title[name=text\tshortcut|...]", with "-" for
        // separators, so one comparison covers the order, names, texts and shortcuts together.
        for (QAction* top : form_->menuBar()->actions()) {
            QStringList items;
            for (QAction* a : top->menu()->actions()) {
                items << (a->isSeparator()
                              ? QString("-")
                              : a->objectName() + "=" + a->text() +
                                    (a->shortcut().isEmpty() ? "" : "\t" + a->shortcut().toString()));
            }
            menus << top->text() + "[" + items.join("|") + "]";
        }
        QCOMPARE(
            menus,
            QStringList(
                {"&Arquivo[m_editor=&Editor\tF4|-|m_abrir=&Abrir cod. objeto\tCtrl+A|-|"
                 "m_cache1=1.|m_cache2=2.|m_cache3=3.|m_cache4=4.|-|m_sair=&Sair\tCtrl+S]",
                 "&STA[m_attudo=&Atualiza Tudo|m_atsoend=&Só o endereço]",
                 "&Depurar[m_volta=&Volta um passo\tF7|"
                 "m_voltaparada=Volta até o &ponto de parada\tShift+F7|"
                 "m_ponto=P&onto de parada\tF9|m_removepontos=&Remove todos os pontos de parada\tShift+F9|"
                 "m_ultimaescrita=Última &escrita\tF8]",
                 "A&juda[m_geral=&Geral\tF1]"}));
        // The two STA display options behave as a pair: at start "Só o endereço" is checked and
        // "Atualiza Tudo" is not.
        QVERIFY(get<QAction>("m_atsoend")->isChecked());
        QVERIFY(!get<QAction>("m_attudo")->isChecked());

        auto* grid = get<QTableWidget>("g_vars");
        QCOMPARE(QStringList({cell(grid, 0, 0), cell(grid, 0, 1), cell(grid, 0, 2)}),
                 QStringList({"Símbolo", "Val", "End"}));
        QCOMPARE(QList<int>({grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)}),
                 QList<int>({87, 20, 20}));
        // Both lists must share one font family.
        QCOMPARE(mem_l()->font().family(), memhex_l()->font().family());
        const QFontMetrics metrics(mem_l()->font());
        // "iiii" and "WWWW" have the same advance only in a fixed-pitch font, which keeps the
        // address and byte columns aligned from row to row.
        QCOMPARE(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"));
    }

    // Loads the multiplication program and checks every view a load refreshes: title, both lists,
    // the selection on row 0, the source line, PC, recent files and the variables grid.
    void load_shows_program_grid_title_and_selections() {
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        // The only prompt is the open-file dialog, and its text is the filter string.
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].text, QString("Vexmira bin files (*.vxm)|*.vxm"));
        QCOMPARE(form_->windowTitle(), QString("Simulador - muitos.vxm"));
        QCOMPARE(rows(mem_l()).mid(0, 3), QStringList({"00  LDA #00H", "02  STA 1BH", "04  LDA 1AH"}));
        QCOMPARE(rows(memhex_l()).mid(0, 2), QStringList({" 40  00 ", " 24  1B "}));
        QCOMPARE(rows(mem_l()).size(), rows(memhex_l()).size());
        QCOMPARE(rows(mem_l()).last(), QString("FF  NOT"));
        QCOMPARE(mem_l()->currentIndex().row(), 0);
        QCOMPARE(memhex_l()->currentIndex().row(), 0);
        QCOMPARE(editor_.selected, std::vector<int>{1});  // "INICIO: LDA #0" is source line 2
        QCOMPARE(box("pc_t"), QString("00"));
        // The opened file becomes recent entry 1, shown as "1." followed by the native path.
        QCOMPARE(get<QAction>("m_cache1")->text(), "1." + path("muitos.vxm"));

        auto* grid = get<QTableWidget>("g_vars");
        // Seven variables in seven item rows. cell row 4 is item row 3, X, with value 06 at
        // address 19h.
        QCOMPARE(grid->rowCount(), 7);
        QCOMPARE(QStringList({cell(grid, 4, 0), cell(grid, 4, 1), cell(grid, 4, 2)}),
                 QStringList({"X", "06", "19"}));
        QCOMPARE(QStringList({cell(grid, 7, 0), cell(grid, 7, 1), cell(grid, 7, 2)}),
                 QStringList({"CONT", "00", "1C"}));

        // A program with fewer variables leaves none of the old rows; one with none keeps an empty row.
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(cell(grid, 1, 0), QString("A"));
        // A single byte with no .sym file: no variables, and the grid keeps exactly one blank row.
        raw_program("nada", {0xF0});
        open(path("nada.vxm"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(QStringList({cell(grid, 1, 0), cell(grid, 1, 1), cell(grid, 1, 2)}),
                 QStringList({"", "", ""}));
        QCOMPARE(form_->windowTitle(), QString("Simulador - nada.vxm"));
    }

    // Covers a dismissed open dialog, an unreadable file and a dismissal after a program is
    // loaded, checking what each leaves behind.
    void dismissed_and_unreadable_opens() {
        // First open dismissed: memory cleared, views, title and recent files untouched, no message.
        trigger("m_abrir");
        QCOMPARE(form_->windowTitle(), QString("Simulador"));
        QCOMPARE(get<QAction>("m_cache1")->text(), QString("1."));

        assemble("soma", kSoma);
        open(path("soma.vxm"));
        // One step moves PC to 02, so the later checks can show that a failed open leaves the
        // machine as it was.
        click("b_step");
        // A file that cannot be read: one message, and the loaded program stays as it was.
        prompts_.asked.clear();
        open(path("sumiu.vxm"));
        // Two prompts: the open dialog, then one message box whose exact text is built by
        // Form1::unreadable_file_message from the same native path.
        QCOMPARE(prompts_.asked.size(), size_t(2));
        QCOMPARE(prompts_.asked[1].kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(prompts_.asked[1].text, Form1::unreadable_file_message(path("sumiu.vxm")));
        QCOMPARE(form_->windowTitle(), QString("Simulador - soma.vxm"));
        QCOMPARE(form_->simulator().object_file_name, path("soma.vxm").toStdString());
        QCOMPARE(box("pc_t"), QString("02"));
        QCOMPARE(rows(mem_l()).first(), QString("00  LDA 07H"));
        // Recent entry 2 stays empty, so the unreadable file was not added to the recent list.
        QCOMPARE(get<QAction>("m_cache2")->text(), QString("2."));

        // Dismissed after a load: the same file again, machine cleared.
        trigger("m_abrir");
        // PC returns to 00 while the listing still shows the loaded program: a dismissal clears
        // the machine, not the program.
        QCOMPARE(box("pc_t"), QString("00"));
        QCOMPARE(rows(mem_l()).first(), QString("00  LDA 07H"));
    }

    // Walks through Step, Run to the HLT, Reseta, and a Stop pressed while idle, on the addition
    // program.
    void step_run_stop_and_reseta() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        click("b_step");
        // After the first instruction, LDA 07H: MAR holds the address 07, MDR and AC hold the byte
        // read from it (0C), PC has moved 2 bytes to 02, and IR holds the instruction byte.
        QCOMPARE(QStringList({box("ac_t"), box("pc_t"), box("mar_t"), box("mdr_t"), box("ir_t")}),
                 QStringList({"0C", "02", "07", "0C", "44"}));
        QCOMPARE(mem_l()->currentIndex().row(), 1);
        QCOMPARE(memhex_l()->currentIndex().row(), 1);
        // The latest source line selected in the Editor follows PC.
        QCOMPARE(editor_.selected.back(), 2);

        click("b_run");  // to the HLT, in full view
        QCOMPARE(box("pc_t"), QString("06"));
        QCOMPARE(box("ac_t"), QString("2A"));
        QVERIFY(form_->simulator().halted);
        QCOMPARE(rows(mem_l())[mem_l()->currentIndex().row()], QString("06  HLT"));
        // item(2, 1) is the value column of the third variable, C, using the table's own indexing
        // and not cell()'s shifted rows. It shows the sum 2A after the run.
        QCOMPARE(get<QTableWidget>("g_vars")->item(2, 1)->text(), QString("2A"));

        // Reseta zeroes the registers and clears the halt.
        click("b_reset");
        QCOMPARE(box("pc_t"), QString("00"));
        QCOMPARE(box("ac_t"), QString("00"));
        QVERIFY(!form_->simulator().halted);
        QCOMPARE(machine().memory[9], std::uint8_t(0));
        QVERIFY(!rows(memhex_l()).join("").contains('*'));
        QCOMPARE(mem_l()->currentIndex().row(), 0);

        // "Stop" while idle ends the next Run before its first step.
        click("b_stop");
        click("b_run");
        // PC stays at 00: the pending Stop was consumed before the first step.
        QCOMPARE(box("pc_t"), QString("00"));
    }

    // Runs a program of NOT bytes, so PC equals the number of steps, with pumps that click at
    // chosen passes.
    void run_handles_clicks_between_steps() {
        raw_program("zeros", {0x00});  // NOT everywhere: PC counts the steps
        open(path("zeros.vxm"));
        // Ten pump passes per step at speed 1: a Step clicked in the second delay adds one step, a Stop in
        // the fourth ends the Run before its fourth step.
        int passes = 0;
        // At speed 1 a Run waits ten passes before each step. Pass 15 falls in the second delay
        // and adds one Step. Pass 35 falls in the fourth delay and ends the Run before its fourth
        // step. That gives 3 run steps plus 1 clicked step, so PC 04 after 40 passes.
        form_->set_run_pump([&] {
            ++passes;
            if (passes == 15) click("b_step");
            if (passes == 35) click("b_stop");
        });
        click("b_run");
        QCOMPARE(passes, 40);
        QCOMPARE(box("pc_t"), QString("04"));
        // The Stop flag is cleared once it has ended a Run, so it does not cut the next Run short.
        QVERIFY(!form_->simulator().stop_requested);

        // The program's own pump: a click queued before the Run is handled in its first delay.
        form_->set_run_pump(vexm::common::RunPacer{});
        QTimer::singleShot(0, get<QPushButton>("b_stop"), &QPushButton::click);
        click("b_run");
        QCOMPARE(box("pc_t"), QString("04"));

        // The speed bar is read every round: 2000 gives 20000 passes per step.
        get<QScrollBar>("HScroll1")->setValue(2000);
        passes = 0;
        form_->set_run_pump([&] {
            if (++passes == 20001) click("b_stop");
        });
        click("b_run");
        QCOMPARE(box("pc_t"), QString("05"));
    }

    // Run MAX runs the multiplication to its HLT, switches the display back to address-only, and
    // refreshes the flags from the machine.
    void run_max_stops_at_hlt_and_picks_the_cheap_store_display() {
        assemble("mult", kMultiplica);
        open(path("mult.vxm"));
        // Switches to full display and sets the carry through its check box, so the checks after
        // Run MAX show the mode reverted and the carry cleared.
        trigger("m_attudo");
        QVERIFY(get<QAction>("m_attudo")->isChecked());
        get<QCheckBox>("c_t")->click();
        QCOMPARE(machine().C, std::uint8_t(1));
        click("b_run2");
        QCOMPARE(box("pc_t"), QString("18"));
        QCOMPARE(get<QTableWidget>("g_vars")->item(5, 1)->text(), QString("2A"));  // P = 6 * 7
        QVERIFY(get<QAction>("m_atsoend")->isChecked());
        QVERIFY(!get<QAction>("m_attudo")->isChecked());
        QVERIFY(
            !get<QCheckBox>("c_t")->isChecked());  // ADD #-1 cleared the carry... and the refresh shows it
        // The last byte stored into P at 1Bh is shown in the hex list with the "*" store marker.
        QCOMPARE(rows(memhex_l())[line_of_address("1B")], QString("*2A"));

        // A program that never halts: 100000 steps, the register boxes keep the state before the run.
        raw_program("laco", {0x84, 0x00});
        // A two-byte program given as raw bytes. The comment above says it never halts, so Run MAX
        // ends at its step limit.
        open(path("laco.vxm"));
        click("b_step");
        QCOMPARE(box("ir_t"), QString("84"));
        // AC is typed in before Run MAX. After the limit, the boxes keep their pre-run text while
        // the machine's AC reads 5A.
        get<QLineEdit>("ac_t")->setText("5A");
        click("b_run2");
        QCOMPARE(box("pc_t"), QString("00"));
        QCOMPARE(box("mar_t"), QString("01"));
        QCOMPARE(machine().AC, std::uint8_t(0x5A));
    }

    // One row per STA display mode. Address-only updates just the hex line of the stored byte.
    // Full update also rewrites that row's disassembly, here from STA 10H to STA 07H, and the hex
    // text differs by its trailing space.
    void each_sta_option_shows_a_store_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("hex_line");
        QTest::addColumn<QString>("mem_line");
        QTest::newRow("so o endereco") << false << " 24 *07"
                                       << "10  STA 10H";
        QTest::newRow("atualiza tudo") << true << " 24 *07 "
                                       << "10  STA 07H";
    }
    void each_sta_option_shows_a_store() {
        QFETCH(bool, all);
        QFETCH(QString, hex_line);
        QFETCH(QString, mem_line);
        // LDA #07, STA 11h (the operand byte of STA 10h at 10h), HLT.
        raw_program("sta", {0x40, 0x07, 0x24, 0x11, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x24, 0x10});
        open(path("sta.vxm"));
        trigger(all ? "m_attudo" : "m_atsoend");
        const int line = line_of_address("10");
        // Before any step the row holds the instruction's two bytes with no marker.
        QCOMPARE(rows(memhex_l())[line], QString(" 24  10 "));
        click("b_step");
        click("b_step");
        QCOMPARE(rows(memhex_l())[line], hex_line);
        QCOMPARE(rows(mem_l())[line], mem_line);
        QCOMPARE(box("mdr_t"), QString("07"));
        // After the two steps, PC's row is the third line, the HLT.
        QCOMPARE(mem_l()->currentIndex().row(), 2);  // the HLT at 04h
    }

    // How typed register text is read: hex digits in either case, stopping at the first non-hex
    // character ("7G" gives 07), reduced modulo 256 ("1FF" gives FF), and 0 when the text starts
    // with a non-hex character ("x1").
    void register_and_flag_editing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("digit then letter") << "1F" << 0x1F;
        QTest::newRow("stops at a non-hex character") << "7G" << 0x07;
        QTest::newRow("reduced modulo 256") << "1FF" << 0xFF;
        QTest::newRow("lower case") << "ab" << 0xAB;
        QTest::newRow("not hex") << "x1" << 0;
    }
    // keyClicks types one character at a time, so AC is read again after each key. Only the final
    // value is compared, then clearing the box sets AC to 0.
    void register_and_flag_editing() {
        QFETCH(QString, typed);
        QFETCH(int, value);
        auto* ac = get<QLineEdit>("ac_t");
        ac->selectAll();
        QTest::keyClicks(ac, typed);
        QCOMPARE(int(machine().AC), value);
        ac->clear();
        QCOMPARE(int(machine().AC), 0);

        // Each click on a flag's check box sets or clears that flag in the machine: once on, once
        // off.
        get<QCheckBox>("z_t")->click();
        QCOMPARE(machine().Z, std::uint8_t(1));
        get<QCheckBox>("z_t")->click();
        QCOMPARE(machine().Z, std::uint8_t(0));
    }

    // Typing into PC moves the selection in both lists and in the Editor's source to the
    // instruction at that address.
    void editing_pc_selects_its_lines() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        editor_.selected.clear();
        auto* pc = get<QLineEdit>("pc_t");
        pc->selectAll();
        QTest::keyClicks(pc, "4");
        QCOMPARE(mem_l()->currentIndex().row(), 2);
        QCOMPARE(memhex_l()->currentIndex().row(), 2);
        QCOMPARE(editor_.selected, std::vector<int>{3});  // "STA C"
        pc->setText("08");  // the data byte B, no source line of its own... but a DB line
        QCOMPARE(rows(mem_l())[mem_l()->currentIndex().row()], QString("08  DADOS"));
        // Setting the whole text at once also moves the selection and stores PC as 8.
        QCOMPARE(machine().PC, std::uint8_t(8));
    }

    // A double-click on the hex list asks for an address, then for data, then stores the byte,
    // refreshing both lists.
    void memory_edit_by_double_click() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        prompts_.asked.clear();
        // The centre of the first hex row, the target of every double-click below. The address
        // dialog's preset is "0".
        const QPoint first_line = memhex_l()->visualRect(memhex_l()->model()->index(0, 0)).center();

        // Two answers queued in order: the address "1FF", reduced to FF, then the data "f0" in
        // lower case, stored as F0.
        prompts_.next_answer(QString("1FF"));
        prompts_.next_answer(QString("f0"));
        QTest::mouseDClick(memhex_l()->viewport(), Qt::LeftButton, {}, first_line);
        QCOMPARE(prompts_.asked.size(), size_t(2));
        QCOMPARE(prompts_.asked[0].text, QString("Digite o endereço a ser modificado (hex): "));
        QCOMPARE(prompts_.asked[0].title, QString("Endereço"));
        QCOMPARE(prompts_.asked[0].preset, QString("0"));
        QCOMPARE(prompts_.asked[1].text, QString("Digite o dado a ser modificado (hex): "));
        QCOMPARE(prompts_.asked[1].title, QString("Dado"));
        QCOMPARE(machine().memory[0xFF], std::uint8_t(0xF0));
        QCOMPARE(rows(mem_l()).last(), QString("FF  HLT"));
        QCOMPARE(rows(memhex_l()).last(), QString(" F0 "));  // an edit is not a store: no marker

        // An empty address changes nothing and asks nothing more; a cancelled data box stores 00h.
        prompts_.next_answer(QString());
        QTest::mouseDClick(memhex_l()->viewport(), Qt::LeftButton, {}, first_line);
        QCOMPARE(prompts_.asked.size(), size_t(3));
        prompts_.next_answer(QString("0"));
        // Address 0 with the data dialog cancelled stores 00h there, which the listing now shows
        // as NOT.
        prompts_.next_answer(std::nullopt);
        QTest::mouseDClick(memhex_l()->viewport(), Qt::LeftButton, {}, first_line);
        QCOMPARE(machine().memory[0], std::uint8_t(0));
        QCOMPARE(rows(mem_l()).first(), QString("00  NOT"));
    }

    // A click or a scroll in either list is mirrored in the other, in both directions.
    void the_two_lists_move_together() {
        assemble("mult", kMultiplica);
        open(path("mult.vxm"));
        QTest::mouseClick(mem_l()->viewport(), Qt::LeftButton, {},
                          mem_l()->visualRect(mem_l()->model()->index(3, 0)).center());
        QCOMPARE(memhex_l()->currentIndex().row(), 3);
        QTest::mouseClick(memhex_l()->viewport(), Qt::LeftButton, {},
                          memhex_l()->visualRect(memhex_l()->model()->index(5, 0)).center());
        QCOMPARE(mem_l()->currentIndex().row(), 5);
        mem_l()->verticalScrollBar()->setValue(40);
        QCOMPARE(memhex_l()->verticalScrollBar()->value(), 40);
        memhex_l()->verticalScrollBar()->setValue(100);
        QCOMPARE(mem_l()->verticalScrollBar()->value(), 100);
    }

    // Opens a, b, a and closes. Checks what fcache.dat holds, that a new window reads it back,
    // that Sair writes nothing, and what a short file gives.
    void recent_files_across_a_restart_and_sair() {
        const QString a = assemble("a", kSoma);
        const QString b = assemble("b", kMultiplica);
        open(a);
        open(b);
        open(a);
        // Closing with no Editor visible ends the program once and hides the source list once.
        form_->close();
        QCOMPARE(program_ends_, 1);  // no Editor is visible: closing ends the program
        QCOMPARE(editor_.hides, 1);
        // Reads the saved recent list, bounded at 10000 bytes, with the platform's line endings
        // applied to the expected text.
        const auto saved = vexm::common::read_file_bounded(path("fcache.dat").toStdString(), 10000);
        QVERIFY(saved);
        QCOMPARE(QByteArray::fromStdString(*saved),
                 platform_lines(QString("1." + a + "\n2." + b + "\n3." + a + "\n4.\n").toUtf8()));

        // A fresh window reads fcache.dat. Recent entry 2 opens its file directly and moves it to
        // entry 1, with a now in entry 4.
        form_ = make_form();
        QCOMPARE(get<QAction>("m_cache2")->text(), "2." + b);
        trigger("m_cache2");  // straight to the load, no dialog
        QCOMPARE(form_->windowTitle(), QString("Simulador - b.vxm"));
        QCOMPARE(get<QAction>("m_cache1")->text(), "1." + b);
        QCOMPARE(get<QAction>("m_cache4")->text(), "4." + a);

        // "&Sair" ends the program without writing anything.
        QVERIFY(vexm::common::delete_file(path("fcache.dat").toStdString()));
        trigger("m_sair");
        QCOMPARE(program_ends_, 2);
        QVERIFY(!vexm::common::file_exists(path("fcache.dat").toStdString()));

        // A short fcache.dat gives four empty entries; an empty entry opens the dialog with no name, and
        // dismissing it leaves no current file.
        vexm::common::write_file_replacing(path("fcache.dat").toStdString(), "1./x.vxm\n2.\n");
        // With the short file every menu entry is empty, as the comment above says.
        form_ = make_form();
        QCOMPARE(get<QAction>("m_cache1")->text(), QString("1."));
        prompts_.asked.clear();
        // Triggering the empty entry opens the dialog with an empty preset. No answer is queued,
        // so it is dismissed, and after Reseta no object file name remains.
        trigger("m_cache1");
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].preset, QString());
        click("b_reset");
        QCOMPARE(form_->simulator().object_file_name, std::string());
    }

    // Ctrl+A reaches the Abrir action even from a line edit, where it would otherwise select all,
    // and also from a list.
    void menu_shortcuts_work_wherever_the_focus_is() {
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* ac = get<QLineEdit>("ac_t");
        ac->setFocus();
        QTest::keyClick(ac, Qt::Key_A, Qt::ControlModifier);  // not "select all"
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
        mem_l()->setFocus();
        QTest::keyClick(mem_l(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(prompts_.asked.size(), size_t(2));
        // Other keys still reach the box.
        QTest::keyClicks(ac, QStringLiteral("7"));
        // Plain keys still type into the box, so only the shortcut was taken over.
        QVERIFY(ac->text().contains(QLatin1Char('7')));
    }

    // A Run clicked inside another Run's delay, then one Stop.
    void one_stop_ends_a_run_started_inside_a_run() {
        raw_program("zeros", {0x00});  // NOT everywhere: PC counts the steps
        open(path("zeros.vxm"));
        int passes = 0;
        form_->set_run_pump([&] {
            ++passes;
            if (passes == 15) click("b_run");   // a second Run, inside the first one's delay
            if (passes == 35) click("b_stop");  // one Stop
        });
        click("b_run");
        // The pass count bounds the loop, so a Stop that failed to end both Runs shows as a
        // failure instead of a hang.
        QVERIFY2(passes < 100, qPrintable(QString::number(passes)));
        QVERIFY(!form_->simulator().stop_requested);  // the next Run is not cut short
        // The runs end with PC 02 and the Stop flag cleared.
        QCOMPARE(box("pc_t"), QString("02"));
    }

    // After Run, C reads 2A in the grid. Reseta shows it as memory holds it again: 00.
    void reseta_shows_the_variables_as_memory_holds_them() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        click("b_run");
        auto* grid = get<QTableWidget>("g_vars");
        QCOMPARE(cell(grid, 3, 0), QString("C"));
        QCOMPARE(cell(grid, 3, 1), QString("2A"));
        click("b_reset");
        QCOMPARE(cell(grid, 3, 1), QString("00"));
    }

    // Editing a byte far from PC (FFh) leaves both lists' selection on PC's row, row 1, instead of
    // moving it to the edited address.
    void a_memory_edit_keeps_pc_selected() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        click("b_step");  // PC = 02, the second line
        prompts_.next_answer(QString("FF"));
        prompts_.next_answer(QString("F0"));
        form_->edit_memory();
        QCOMPARE(mem_l()->currentIndex().row(), 1);
        QCOMPARE(memhex_l()->currentIndex().row(), 1);
    }

    // --- Going back and breakpoints ---

    // What a Step shows: the register boxes, the flags, the selected lines of both lists and of l_asm,
    // the variables and the counter.
    QStringList shown() {
        QStringList out;
        for (const char* r : {"ac_t", "pc_t", "rs_t", "mar_t", "mdr_t", "ir_t"})
            out << box(r);
        for (const char* f : {"c_t", "n_t", "z_t", "v_t"})
            out << (get<QCheckBox>(f)->isChecked() ? "1" : "0");
        out << QString::number(mem_l()->currentIndex().row())
            << QString::number(memhex_l()->currentIndex().row());
        out << (editor_.selected.empty() ? QString("-") : QString::number(editor_.selected.back()));
        auto* grid = get<QTableWidget>("g_vars");
        for (int row = 1; row <= grid->rowCount(); ++row)
            out << cell(grid, row, 1);
        out << rows(memhex_l()).join("|");
        out << get<QLabel>("l_passos")->text();
        return out;
    }
    // The simulator's own step count, unlike the "Passos" label.
    long long steps() { return form_->simulator().step_count(); }
    // A row counts as marked when its model supplies any background colour for it, which is how
    // breakpoints and the last command's store are shown.
    bool marked(QListView* list, int row) {
        return list->model()->index(row, 0).data(Qt::BackgroundRole).isValid();
    }
    void select_row(QListView* list, int row) { list->setCurrentIndex(list->model()->index(row, 0)); }

    // Takes 12 steps, keeping a snapshot after each. Going back one step at a time, cycling
    // through the button, the menu action and F7, must reproduce each earlier snapshot exactly.
    void volta_shows_the_state_before_the_last_step_as_the_step_showed_it() {
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        std::vector<QStringList> seen{shown()};
        for (int i = 0; i < 12; ++i) {
            click("b_step");
            seen.push_back(shown());
        }
        QCOMPARE(seen.back().last(), QString("Passos: 12"));
        // Back by the button, the menu and its shortcut alike.
        for (int i = 11; i >= 0; --i) {
            if (i % 3 == 0) click("b_volta");
            if (i % 3 == 1) trigger("m_volta");
            if (i % 3 == 2) QTest::keyClick(form_.get(), Qt::Key_F7);
            QCOMPARE(shown(), seen[static_cast<std::size_t>(i)]);
        }
        // A Volta at the start changes nothing, and a Step from there gives the same state as the
        // first Step did.
        click("b_volta");  // nothing before the load
        QCOMPARE(shown(), seen[0]);
        // Stepping on from there goes the same way again.
        click("b_step");
        QCOMPARE(shown(), seen[1]);
    }

    // Sets a breakpoint on LACO's STA CONT, then checks how Run, Run MAX, going back to
    // breakpoints, Reseta, removal, reloading and closing treat it.
    void breakpoints_stop_run_and_run_max_and_are_marked_in_both_lists() {
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        const int sta_cont = line_of_address("0E");  // LACO's STA CONT, source line 9
        select_row(mem_l(), sta_cont);
        trigger("m_ponto");
        QVERIFY(marked(mem_l(), sta_cont));
        QVERIFY(!marked(mem_l(), sta_cont - 1));
        QCOMPARE(rows(mem_l())[sta_cont], QString("0E  STA 1CH"));  // the text stays
        QCOMPARE(editor_.marked, std::vector<int>({8}));

        // Run stops on reaching the breakpoint after 7 steps. Each further Run leaves it and stops
        // on the next pass, 8 steps later: 15, then Run MAX at 23.
        click("b_run");
        QCOMPARE(box("pc_t"), QString("0E"));
        QCOMPARE(mem_l()->currentIndex().row(), sta_cont);
        QCOMPARE(get<QLabel>("l_passos")->text(), QString("Passos: 7"));
        click("b_run");  // from the breakpoint it moves on, once round the loop
        QCOMPARE(box("pc_t"), QString("0E"));
        QCOMPARE(steps(), 15);
        click("b_run2");
        QCOMPARE(box("pc_t"), QString("0E"));
        QCOMPARE(mem_l()->currentIndex().row(), sta_cont);
        QCOMPARE(editor_.selected.back(), 8);
        QCOMPARE(get<QLabel>("l_passos")->text(), QString("Passos: 23"));

        // Volta até o ponto de parada: the pass before, then the one before that.
        trigger("m_voltaparada");
        QCOMPARE(steps(), 15);
        QCOMPARE(box("pc_t"), QString("0E"));
        trigger("m_voltaparada");
        QCOMPARE(steps(), 7);
        trigger("m_voltaparada");  // no earlier one: the start
        QCOMPARE(steps(), 0);
        QCOMPARE(box("pc_t"), QString("00"));

        click("b_reset");  // breakpoints stay
        QVERIFY(marked(mem_l(), sta_cont));
        trigger("m_removepontos");
        QVERIFY(!marked(mem_l(), sta_cont));
        QVERIFY(editor_.marked.empty());
        select_row(mem_l(), sta_cont);
        trigger("m_ponto");
        open(path("muitos.vxm"));  // a load clears them
        QVERIFY(!marked(mem_l(), sta_cont));
        QVERIFY(editor_.marked.empty());
        click("b_run");
        QCOMPARE(box("pc_t"), QString("18"));  // to the HLT

        // The source list's marks go with the window that holds the breakpoints.
        select_row(mem_l(), sta_cont);
        trigger("m_ponto");
        QCOMPARE(editor_.marked, std::vector<int>({8}));
        // Closing the window clears the Editor's marks. A new window sends its own empty list,
        // overwriting what was left.
        form_->close();
        QVERIFY(editor_.marked.empty());
        editor_.marked = {8};  // whatever an earlier window left, a fresh one shows its own (none)
        form_ = make_form();
        QVERIFY(editor_.marked.empty());
    }

    // Ultima escrita goes back to just before the last write to the selected address, or shows a
    // message if nothing wrote it.
    void ultima_escrita_goes_to_just_before_the_write_or_says_there_was_none() {
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        click("b_run");  // to the HLT: P = 42 was stored last by STA P at 14h
        const int p_line = line_of_address("1B");
        select_row(memhex_l(), p_line);
        QCOMPARE(mem_l()->currentIndex().row(), p_line);
        // P at 1Bh was last written by STA P at 14h. Going back lands on that instruction with P
        // still 24 (36). One Step stores 2A again.
        trigger("m_ultimaescrita");
        QCOMPARE(box("pc_t"), QString("14"));
        QCOMPARE(mem_l()->currentIndex().row(), line_of_address("14"));
        auto* grid = get<QTableWidget>("g_vars");
        int p_row = 1;
        while (p_row < grid->rowCount() && cell(grid, p_row, 0) != "P")
            ++p_row;
        QCOMPARE(cell(grid, p_row, 0), QString("P"));
        QCOMPARE(cell(grid, p_row, 1), QString("24"));  // 36, before the last addition lands
        click("b_step");
        QCOMPARE(cell(grid, p_row, 1), QString("2A"));

        // A memory edit is a write too; an address nothing wrote says so and nothing moves.
        prompts_.next_answer(QString("1B"));
        prompts_.next_answer(QString("07"));
        form_->edit_memory();
        click("b_step");
        select_row(memhex_l(), line_of_address("1B"));
        trigger("m_ultimaescrita");
        QCOMPARE(cell(grid, p_row, 1), QString("2A"));  // just before the edit
        // Nothing ever wrote 30h. The command shows one message titled "Simulador", and the
        // snapshot before and after is identical.
        select_row(memhex_l(), line_of_address("30"));
        const QStringList before = shown();
        prompts_.asked.clear();
        trigger("m_ultimaescrita");
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(prompts_.asked[0].text, Form1::no_write_message());
        QCOMPARE(prompts_.asked[0].title, QString("Simulador"));
        QCOMPARE(shown(), before);
    }

    // After each command only what it changed is highlighted. The highlight is cleared by the next
    // command and restored by going back.
    void the_last_command_s_changes_are_highlighted_until_the_next() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        // A box shows a change by its background only.
        auto lit = [&](const char* name) {
            // A box counts as lit when its Base colour differs from the application's default for
            // that widget.
            auto* w = get<QWidget>(name);
            return w->palette().color(QPalette::Base) != QApplication::palette(w).color(QPalette::Base);
        };
        const int c_line = line_of_address("09");  // C
        click("b_step");
        click("b_step");  // ADD B: AC, PC, MAR, MDR and IR change; C, N, Z, V do not
        QVERIFY(lit("ac_t") && lit("pc_t") && lit("ir_t") && !lit("rs_t") && !lit("c_t") && !lit("z_t"));
        const QString ac = box("ac_t");
        click("b_step");  // STA C: the byte of C, and AC unchanged
        QVERIFY(marked(memhex_l(), c_line));
        QVERIFY(!lit("ac_t"));
        QCOMPARE(box("ac_t"), ac);  // no text changes
        QCOMPARE(rows(memhex_l())[c_line], QString("*2A"));
        // The HLT changes no memory, so C's store marker goes.
        click("b_step");  // HLT: the store is no longer this command's
        QVERIFY(!marked(memhex_l(), c_line));
        // The first Volta undoes the HLT, the second undoes the STA, which brings back C's mark
        // and the restored byte " 00 ", shown as that step's change.
        click("b_volta");  // and back over the store brings it back, shown as what it restored
        click("b_volta");
        QVERIFY(marked(memhex_l(), c_line));
        QVERIFY(lit("pc_t"));
        QCOMPARE(rows(memhex_l())[c_line], QString(" 00 "));

        // Run MAX to its step limit leaves the boxes as they were: only memory is shown as changed.
        raw_program("laco", {0x44, 0x20, 0x50, 0x01, 0x24, 0x20, 0x84, 0x00});  // forever, storing into 20h
        open(path("laco.vxm"));
        // Run MAX stops at its step limit. The boxes are not highlighted, but the stored byte at
        // 20h is marked.
        click("b_run2");
        QCOMPARE(box("pc_t"), QString("00"));
        QVERIFY(!lit("pc_t") && !lit("ac_t"));
        QVERIFY(marked(memhex_l(), line_of_address("20")));
    }

    // Every Depurar shortcut must work with focus on each of these widgets.
    void depurar_shortcuts_work_wherever_the_focus_is() {
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        for (const char* name : {"ac_t", "pc_t", "rs_t", "mar_t", "mdr_t", "ir_t", "c_t", "n_t", "z_t", "v_t",
                                 "mem_l", "memhex_l", "g_vars", "b_step", "b_volta", "b_run2", "HScroll1"}) {
            auto* w = get<QWidget>(name);
            w->setFocus();
            QVERIFY2(w->hasFocus(), name);
            // Two steps, F7 back to 1 step, F9 marks PC's row and Shift+F9 clears all marks, then
            // Shift+F7 finds no breakpoint and returns to step 0.
            click("b_step");
            click("b_step");
            QTest::keyClick(w, Qt::Key_F7);
            QCOMPARE(steps(), 1);
            QTest::keyClick(w, Qt::Key_F9);  // on the selected line: PC's
            QVERIFY2(marked(mem_l(), mem_l()->currentIndex().row()), name);
            QTest::keyClick(w, Qt::Key_F9, Qt::ShiftModifier);
            QVERIFY2(!marked(mem_l(), mem_l()->currentIndex().row()), name);
            QTest::keyClick(w, Qt::Key_F7, Qt::ShiftModifier);
            QCOMPARE(steps(), 0);
            prompts_.asked.clear();
            select_row(mem_l(), line_of_address("30"));
            w->setFocus();
            // F8 on row 30h, an address never written, gives exactly one message.
            QTest::keyClick(w, Qt::Key_F8);
            QCOMPARE(prompts_.asked.size(), size_t(1));
        }
    }

    // Both lists carry the same five Depurar actions, in menu order, as their right-click menu.
    void both_lists_offer_the_commands_on_a_right_click() {
        for (QListView* list : {mem_l(), memhex_l()}) {
            QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
            QStringList names;
            for (QAction* a : list->actions())
                names << a->objectName();
            QCOMPARE(names, QStringList({"m_volta", "m_voltaparada", "m_ponto", "m_removepontos",
                                         "m_ultimaescrita"}));
        }
    }

    void register_boxes_show_zero_before_any_program() {
        for (const char* name : {"ac_t", "pc_t", "rs_t", "mar_t", "mdr_t", "ir_t"})
            QCOMPARE(box(name), QString("00"));
    }

    // Each explanation label is named after its heading's text. It must sit on the heading's line,
    // and the column gap may exceed the widest heading by at most 24 pixels.
    void help_explanations_stand_beside_their_headings() {
        trigger("m_geral");
        auto* help = form_->findChild<QWidget*>("Form2");
        QVERIFY(help);
        QCoreApplication::processEvents();
        int widest_heading = 0, column_gap = 0;
        for (const char* heading :
             {"STEP", "RUN MAX", "STA- Atualiza só o endereço", "Double Click em cima da memória:"}) {
            QLabel* text = help->findChild<QLabel*>(QString::fromUtf8(heading));
            QVERIFY2(text, heading);
            QLabel* head = nullptr;
            for (auto* l : help->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(heading)) head = l;
            QVERIFY(head);
            QCOMPARE(text->y(), head->y());
            widest_heading = std::max(widest_heading, head->sizeHint().width());
            column_gap = text->x() - head->x();
        }
        // The heading column is as wide as its longest heading, and no wider.
        QVERIFY2(column_gap <= widest_heading + 24, qPrintable(QString::number(column_gap)));
    }

    // A settings file and a pending load request are prepared before the window is built, so
    // start-up reads the settings and loads the handed-over program.
    void start_up_reads_settings_and_performs_the_hand_over() {
        form_.reset();
        vexm::common::write_file_replacing(path("vexmsim.ini").toStdString(),
                                           "0\n1\n0\nD:\\xs\\xsload.exe\nD:\\b\\viredu40.bit\n");
        const QString mult = assemble("mult", kMultiplica);
        auto& values = vexm::common::program_values();
        // A load request with an object path makes the window open that file without a dialog. The
        // request is reset to 0 once it has been handled.
        values.editor_load_request = 1;
        values.editor_object_path = mult.toStdString();
        editor_ = RecordingEditor{};
        editor_.roda_direto = true;
        form_ = make_form();
        QVERIFY(editor_.vhdl);
        QVERIFY(!editor_.hex && !editor_.normal);
        QCOMPARE(values.XsloadPath, std::string("D:\\xs\\xsload.exe"));
        QCOMPARE(values.BitPath, std::string("D:\\b\\viredu40.bit"));
        QCOMPARE(values.editor_load_request, 0);
        QCOMPARE(prompts_.asked.size(), size_t(0));  // no dialog for a hand-over
        QCOMPARE(form_->windowTitle(), QString("Simulador - mult.vxm"));
        QCOMPARE(box("pc_t"), QString("18"));  // "Roda Direto" ran it to the HLT
        QCOMPARE(editor_.shows, 1);
    }

    // Editor with nothing loaded sends no request. After a load it requests the .asm beside the
    // open .vxm, and the window stays open with no program end.
    void editor_command_hands_the_source_over() {
        auto& values = vexm::common::program_values();
        trigger("m_editor");
        QCOMPARE(values.simulator_open_request, 0);
        const QString soma = assemble("soma", kSoma);
        open(soma);
        trigger("m_editor");
        QCOMPARE(values.simulator_open_request, 1);
        QCOMPARE(QString::fromStdString(values.simulator_source_path), path("soma.asm"));
        QVERIFY(form_->isVisible());  // without an Editor the Simulator stays
        QCOMPARE(program_ends_, 0);
    }

    // Checks where the program's own files live in each case: the override, VEXMSIM_HOME, an
    // installed copy, and a portable copy.
    void program_directory_rules() {
        // The override (tests) first, then VEXMSIM_HOME, then the executable's own directory.
        // (The program's own files are named as Qt names them, "/" everywhere.)
        QCOMPARE(QString::fromStdString(vexm::common::program_file("fcache.dat")),
                 dir_->filePath("fcache.dat"));
        vexm::common::set_program_dir_override({});
        qputenv("VEXMSIM_HOME", dir_->path().toUtf8());
        QCOMPARE(QString::fromStdString(vexm::common::program_dir()), dir_->path());
        qunsetenv("VEXMSIM_HOME");
        // An installed copy (no marker beside it): the user's data directory, made on first use.
        const QString exe_dir = QCoreApplication::applicationDirPath();
        const QString marker = exe_dir + "/vexmsim.portable";
        QFile::remove(marker);
#ifdef Q_OS_WIN
        // There a copy is installed when it lies in Program Files (any of its spellings); any other copy
        // is portable.
        QCOMPARE(QString::fromStdString(vexm::common::program_dir()), exe_dir);
        const QByteArray program_files = qgetenv("ProgramFiles");
        // ProgramFiles is pointed at the executable's parent directory in upper case, so the copy
        // counts as installed whatever the spelling. ProgramFiles is restored immediately after.
        qputenv("ProgramFiles", QDir::toNativeSeparators(QFileInfo(exe_dir).path()).toUpper().toUtf8());
        qputenv("APPDATA", QDir::toNativeSeparators(path("data")).toUtf8());
        const QString data = QString::fromStdString(vexm::common::program_dir());
        qputenv("ProgramFiles", program_files);
        QCOMPARE(data, dir_->filePath("data/vexmsim"));
#else
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        QCOMPARE(QString::fromStdString(vexm::common::program_dir()), path("data/vexmsim"));
#endif
        // The data directory exists after the first query, made on use.
        QVERIFY(QFileInfo(path("data/vexmsim")).isDir());
        // A portable or build copy: beside the executable.
        QFile(marker).open(QIODevice::WriteOnly);
        QCOMPARE(QString::fromStdString(vexm::common::program_dir()), exe_dir);
        QFile::remove(marker);
        qunsetenv("XDG_DATA_HOME");
    }

    // A portable copy whose folder becomes unwritable falls back to the user's data directory,
    // seeded once from the settings left beside it.
    void portable_copy_in_a_folder_it_cannot_write() {
        // A portable copy keeps its files beside itself until no file can be made there (a read-only
        // share, a locked stick): then in the user's data directory, as an installed copy does.
        const QString copy = path("pen drive");
        QVERIFY(QDir().mkpath(copy));
        QFile(copy + "/vexmsim.portable").open(QIODevice::WriteOnly);
        const auto write = [](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
        const auto read = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(write(copy + "/vexmsim.ini", "[Opcoes]\nXsloadPath=D:\\xs\\xsload.exe\n"));
        const auto of_copy = [&] {
            return QString::fromStdString(vexm::common::program_dir_of_copy(copy.toStdString()));
        };
        QCOMPARE(of_copy(), copy);
#ifdef Q_OS_WIN
        QSKIP("a folder is made read-only from the Linux side only");
#else
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        // Undoes both locks: it removes the immutable attribute and restores owner permissions.
        // The scope guard runs it even when a check fails, so the scratch directory can be removed
        // afterwards.
        const auto unlock = [&] {
            QProcess::execute("chattr", {"-i", copy});
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        auto at_the_end = qScopeGuard([&] {
            unlock();
            qunsetenv("XDG_DATA_HOME");
        });
        // The settings beside the copy are made read-only.
        QFile::setPermissions(copy + "/vexmsim.ini", QFile::ReadOwner | QFile::ReadOther);
        // Permissions do not hold back root: there the folder is made immutable.
        if (geteuid() == 0) {
            if (QProcess::execute("chattr", {"+i", copy}) != 0) QSKIP("chattr cannot lock a folder here");
        } else {
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
        }
        // After the lock no file can be made beside the copy, so the user's data directory is
        // used.
        QVERIFY(!vexm::common::can_make_files_in(copy.toStdString()));
        QCOMPARE(of_copy(), path("data/vexmsim"));
        // The settings left beside the copy (a teacher's, read-only) are the user's to start from, once;
        // the user's own changes are kept afterwards.
        const QString settings = path("data/vexmsim/vexmsim.ini");
        QCOMPARE(read(settings), QByteArray("[Opcoes]\nXsloadPath=D:\\xs\\xsload.exe\n"));
        QVERIFY(QFileInfo(settings).permissions() & QFile::WriteOwner);  // root would write it anyway
        // Writes the user's own settings. A second query must not copy the teacher's file over
        // them.
        QVERIFY(write(settings, "[Opcoes]\n"));
        QCOMPARE(of_copy(), path("data/vexmsim"));
        QCOMPARE(read(settings), QByteArray("[Opcoes]\n"));
        qunsetenv("XDG_DATA_HOME");
        unlock();
        QVERIFY(vexm::common::can_make_files_in(copy.toStdString()));
        // Once unlocked, only the two files placed there remain, so the write probe removes its
        // test file.
        QCOMPARE(QDir(copy).entryList(QDir::Files),
                 QStringList({"vexmsim.ini", "vexmsim.portable"}));  // no probe left
#endif
    }

    // Opens the help window, checks its title and texts, and closes it with Command1.
    void help_window() {
        trigger("m_geral");
        auto* help = form_->findChild<QWidget*>("Form2");
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->windowTitle(), QString("Ajuda"));
        QStringList texts;
        for (auto* l : help->findChildren<QLabel*>())
            texts << l->text();
        for (const char* t :
             {"STA- Atualiza só o endereço", "Double Click em cima da memória:",
              "RUN- Roda o programa até encontrar um HLT.", "STOP- Pára a execução do programa."}) {
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        }
        QVERIFY(texts.join("").contains("Atenção! Se a tela do editor nao estiver"));
        QPointer<QWidget> alive(help);
        QTest::mouseClick(help->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        // QPointer goes null only when the window is deleted, so QTRY_VERIFY waits until the
        // window is unloaded, not just hidden.
        QTRY_VERIFY(alive.isNull());  // unloaded
        QVERIFY(form_->isVisible());
    }

    // --- The window from the keyboard ---

    void run_keys_press_their_buttons_wherever_the_focus_is_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        QTest::newRow("F10 Step") << int(Qt::Key_F10) << int(Qt::NoModifier) << "b_step"
                                  << "Step (F10)";
        QTest::newRow("F11 Run") << int(Qt::Key_F11) << int(Qt::NoModifier) << "b_run"
                                 << "Run (F11)";
        QTest::newRow("Ctrl+F11 Run MAX") << int(Qt::Key_F11) << int(Qt::ControlModifier) << "b_run2"
                                          << "Run MAX (Ctrl+F11)";
        QTest::newRow("Esc Stop") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "b_stop"
                                  << "Stop (Esc)";
        QTest::newRow("Ctrl+R Reseta") << int(Qt::Key_R) << int(Qt::ControlModifier) << "b_reset"
                                       << "Reseta (Ctrl+R)";
    }
    // The key must click its button from every widget listed. A signal spy counts the clicks, one
    // more for each widget.
    void run_keys_press_their_buttons_wherever_the_focus_is() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, button);
        QFETCH(QString, tip);
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* b = get<QPushButton>(button.toLatin1().constData());
        QCOMPARE(b->toolTip(), tip);
        QVERIFY(!b->text().contains(QLatin1Char('(')));  // the caption as designed
        QSignalSpy pressed(b, &QPushButton::clicked);
        int expected = 0;
        for (const char* name :
             {"mem_l", "memhex_l", "ac_t", "ir_t", "z_t", "b_volta", "b_hreset", "HScroll1", "g_vars"}) {
            // Called before each key press, so every press starts from the same state.
            form_->reset();
            auto* w = get<QWidget>(name);
            w->setFocus();
            QVERIFY2(w->hasFocus(), name);
            QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QVERIFY2(pressed.count() == ++expected, name);
        }
        // And the command ran: Step moves on one instruction, Run and Run MAX to the HLT.
        if (button == "b_step") QCOMPARE(steps(), 1);
        // Only the final press's effect is checked, on the state after it.
        if (button == "b_run" || button == "b_run2") QCOMPARE(box("ir_t"), QString("F0"));
    }

    // Esc pressed during a never-ending Run, sent to whichever widget has focus at pass 20, must
    // end the Run within 100 passes.
    void esc_stops_a_run_from_the_keyboard() {
        assemble("sempre", kForever);
        open(path("sempre.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* ac = get<QLineEdit>("ac_t");
        ac->setFocus();
        int passes = 0;
        form_->set_run_pump([&] {
            if (++passes == 20) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(ac, Qt::Key_F11);
        QVERIFY2(passes < 100, qPrintable(QString::number(passes)));
        QVERIFY(steps() > 0);
    }

    // Tab goes through the window in the order it is read, leaves the variables grid, and comes round.
    void tab_goes_through_every_control_in_order() {
        assemble("soma", kSoma);
        open(path("soma.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        const QStringList order{"mem_l",    "memhex_l", "ac_t",     "pc_t",   "rs_t",    "mar_t",
                                "mdr_t",    "ir_t",     "c_t",      "n_t",    "z_t",     "v_t",
                                "b_volta",  "b_step",   "b_run",    "b_stop", "b_reset", "b_hrun",
                                "b_hreset", "b_run2",   "HScroll1", "g_vars", "mem_l"};
        // Starts from the focused widget and presses Tab one time fewer than the list's length.
        // Forward, the walk must follow the list and end back on mem_l. With Shift it must follow
        // the list backwards.
        const auto walk = [&](Qt::KeyboardModifiers modifiers) {
            QStringList seen{QApplication::focusWidget()->objectName()};
            for (int i = 1; i < order.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
                seen << QApplication::focusWidget()->objectName();
            }
            return seen;
        };
        mem_l()->setFocus();
        QCOMPARE(walk(Qt::NoModifier), order);
        QStringList backwards = order;
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(walk(Qt::ShiftModifier), backwards);
        // Every button of the window is on the way.
        for (QPushButton* b : form_->findChildren<QPushButton*>())
            QVERIFY2(order.contains(b->objectName()), qPrintable(b->objectName()));
        // The arrows still move inside the grid.
        auto* grid = get<QTableWidget>("g_vars");
        grid->setFocus();
        // Arrow keys still move between cells, even though Tab leaves the grid.
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentColumn(), 1);
    }

    // Shift+F10 and the Menu key open the lists' "&Depurar" menu at the selected line, as a right click
    // opens it where the mouse is.
    void context_menu_keys_open_the_menu_at_the_selected_line_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* list : {"mem_l", "memhex_l"}) {
            QTest::addRow("%s Shift+F10", list) << list << int(Qt::Key_F10) << int(Qt::ShiftModifier);
            QTest::addRow("%s Menu", list) << list << int(Qt::Key_Menu) << int(Qt::NoModifier);
        }
    }
    // The zero-time timer fires inside the popup's own event loop. It records the menu's position
    // and actions, then closes the menu so that keyClick returns.
    void context_menu_keys_open_the_menu_at_the_selected_line() {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        assemble("muitos", kMultiplica);
        open(path("muitos.vxm"));
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* view = get<QListView>(list.toLatin1().constData());
        for (const int row : {2, 7}) {
            select_row(view, row);
            view->setFocus();
            QPoint at;
            QStringList items;
            QTimer::singleShot(0, this, [&] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    at = menu->pos();
                    for (QAction* a : menu->actions())
                        items << a->objectName();
                    menu->close();
                }
            });
            const long long before = steps();
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(items, QStringList({"m_volta", "m_voltaparada", "m_ponto", "m_removepontos",
                                         "m_ultimaescrita"}));
            QCOMPARE(at,
                     view->viewport()->mapToGlobal(view->visualRect(view->model()->index(row, 0)).center()));
            QCOMPARE(steps(), before);  // Shift+F10 is not F10's Step
        }
    }

    // The key list sits below the warning and above the close button, and the grouped texts below
    // it name every shortcut.
    void help_lists_the_keys_after_its_texts() {
        trigger("m_geral");
        auto* help = form_->findChild<QWidget*>("Form2");
        QVERIFY(help);
        // Resizing to its own size and processing events settles the layout before label positions
        // are read.
        help->resize(help->size());
        QCoreApplication::processEvents();
        auto* keys = help->findChild<QLabel*>("teclas");
        QVERIFY(keys);
        QVERIFY(keys->y() > help->findChild<QLabel*>("warning")->geometry().bottom());
        QVERIFY(help->findChild<QPushButton*>("Command1")->y() > keys->y());
        QStringList texts;
        for (const char* heading : {"Botões", "Depurar", "Memória", "Exibir", "Tab"}) {
            auto* text = help->findChild<QLabel*>(QString::fromUtf8(heading));
            QVERIFY2(text && text->y() > keys->y(), heading);
            texts << text->text();
        }
        const QString all = texts.join(QLatin1Char(' '));
        // Every key of the run buttons, of "&Depurar" and of the zoom, by the name its shortcut shows.
        QStringList shortcuts;
        for (const char* name : {"m_volta", "m_voltaparada", "m_ponto", "m_removepontos", "m_ultimaescrita"})
            shortcuts << get<QAction>(name)->shortcut().toString();
        for (const char* name : {"b_step", "b_run", "b_run2", "b_stop", "b_reset"}) {
            const QString tip = get<QPushButton>(name)->toolTip();
            // Takes the text inside the tooltip's parentheses, so "Step (F10)" gives "F10".
            shortcuts << tip.mid(tip.indexOf('(') + 1).chopped(1);
        }
        shortcuts << "Ctrl++"
                  << "Ctrl+-"
                  << "Ctrl+0"
                  << "Shift+F10";
        // Each name must be followed by a space, so a name that only begins a longer one is not
        // counted. For example "F1" alone would not be found inside "F11".
        for (const QString& s : shortcuts)
            QVERIFY2(all.contains(s + QLatin1Char(' ')), qPrintable(s));
    }
};

// Creates the application that the widgets, focus and shortcuts need, and runs every test slot in
// order.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
