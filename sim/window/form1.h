// The Simulator window `Form1`: the memory lists, registers, flags, variables grid, run buttons and the
// menus "&Arquivo", "&STA", "&Depurar" (going back, breakpoints) and "A&juda". The machine core does the
// work; this window wires its controls to the core's commands and shows what the core reports through
// `sim::Display`.
//
// How to use:
//     vexm::simwin::Form1 w(editor_link, prompts);   // creation: reads vexmsim.ini
//     w.load_window();                               // window load: recent files, hand-over load and run
//     w.show();
// Every control carries its name as objectName ("b_step", "mem_l", "m_abrir" ...). Closing the window
// writes fcache.dat and, when the Editor is not visible, ends the program through `set_end_program`.
#pragma once

#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "common/prompts.h"
#include "common/recent_files.h"
#include "common/window_links.h"
#include "sim/display.h"
#include "sim/simulator.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollBar;
class QTableWidget;

namespace vexm::board {
struct HardMem;
}

namespace vexm::simwin {

class Form2;
class MemoryListModel;

class Form1 : public QMainWindow, private sim::Display {
  public:
    // The message shown when an object file cannot be read.
    static QString unreadable_file_message(const QString& path);
    static constexpr const char* kDialogFilter = "Vexmira bin files (*.vxm)|*.vxm";

    // The settings file is read when the program creates its first Simulator window; a window created
    // again (the Editor's "&Simulador") comes with `Creation::Again` and leaves the Editor's marks alone.
    enum class Creation { First, Again };
    Form1(common::EditorLink& editor, common::Prompts& prompts, Creation creation = Creation::First,
          QWidget* parent = nullptr);
    ~Form1() override;

    // The window's load: clears the machine, reads the recent files, performs a pending hand-over load
    // (and Run, with "Roda Direto") and writes the grid headers.
    void load_window();

    // How the program ends ("&Sair", or the window closing while the Editor is hidden).
    void set_end_program(std::function<void()> end) { end_program_ = std::move(end); }
    // What Run calls between steps to let the window handle events (normally a paced event pump).
    void set_run_pump(std::function<void()> pump) { run_pump_ = std::move(pump); }

    const sim::Simulator& simulator() const { return sim_; }
    const common::RecentFiles& recent_files() const { return recent_; }

    // --- The commands, as the controls and menus invoke them ---
    void step();
    void run();
    void run_max();
    void stop();
    void reset();
    void abrir();
    void open_recent(int k);
    void switch_to_editor();
    void sair();
    void show_help();
    void edit_memory();
    void set_sta_update_all(bool all);
    void hardware_run();
    void hardware_reset();
    // "&Depurar"
    void volta();
    void volta_parada();
    void ponto();
    void remove_pontos();
    void ultima_escrita();
    static QString no_write_message() {
        return QStringLiteral("Nenhuma escrita neste endereço desde o início.");
    }
    // Deletes the window once no command of it that lets events through is still running (at once when
    // none is): for replacing an unloaded window by a fresh one.
    void unload_later();
    // Whether the window has been on the screen: a fresh window replacing it takes its place then.
    bool has_been_shown() const { return has_been_shown_; }

    static constexpr int kHardwarePolls = 6;
    // The directory of the board runner this window starts (the first of the places it is looked for
    // that holds one).
    std::string runner_dir() const;
    // One pause between two polls for HARD.MEM (about half a second, events handled).
    void set_hardware_pause(std::function<void()> pause) { hardware_pause_ = std::move(pause); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // sim::Display
    void atualiza_regs(const sim::MachineState& m) override;
    void reseta(const sim::MachineState& m) override;
    void atualiza_mem(const sim::MemoryView& view) override;
    void atualiza_end(const sim::MemoryView& view, int line) override;
    void select_mem_line(int line) override;
    void select_source_line(int line) override;
    void show_variables(const sim::VariableList& vars, const sim::Memory& memory) override;
    void sta_update_all_changed(bool all) override;
    void show_step_count(long long steps) override;

    void build_controls();
    void build_menus();
    // Keys for the run buttons, the Tab order and the lists' menu from the keyboard (form1_keyboard.cpp).
    void add_keyboard_access();
    void read_settings();
    void write_recent_files();
    void show_recent_files();
    void load(std::optional<std::string> chosen);
    void show_registers(const sim::MachineState& m);
    void set_box(QLineEdit* box, const char* text);
    void flush_quiet_stores();
    void report_unreadable(const std::string& path);
    // The board's answer: its values into the data section, or the line of the first bad one told.
    void show_hard_mem(const board::HardMem& values);
    class Command;
    void begin_command();
    void end_command();
    void show_changes(const sim::MachineState& before);
    void show_breakpoints(bool in_editor = true);
    int selected_line() const;

    common::EditorLink& editor_;
    common::Prompts& prompts_;
    sim::Simulator sim_;
    common::RecentFiles recent_;
    std::function<void()> end_program_;
    std::function<void()> run_pump_;
    std::function<void()> hardware_pause_;
    bool hardware_running_ = false;
    bool has_been_shown_ = false;
    bool unloaded_ = false;  // the window has shut down (its object may live on until the event ends)
    class Busy;
    int busy_ = 0;                   // commands on the stack that let events through
    bool delete_when_idle_ = false;  // unload_later() came while busy

    QListView* mem_l_ = nullptr;
    QListView* memhex_l_ = nullptr;
    QObject* memhex_viewport_ = nullptr;  // where a double click edits memory
    MemoryListModel* mem_model_ = nullptr;
    MemoryListModel* memhex_model_ = nullptr;
    std::array<QLineEdit*, 6> reg_boxes_{};   // AC, PC, RS, MAR, MDR, IR
    std::array<QCheckBox*, 4> flag_boxes_{};  // C, N, Z, V
    QTableWidget* g_vars_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    QAction* m_attudo_ = nullptr;
    QAction* m_atsoend_ = nullptr;
    QLabel* l_passos_ = nullptr;
    std::array<QAction*, common::RecentFiles::kCount> m_cache_{};
    QPointer<Form2> form2_;

    bool writing_boxes_ = false;              // the window itself is writing the register boxes
    int runs_ = 0;                            // Runs in progress (a Run can start another from its delay)
    int quiet_first_ = -1, quiet_last_ = -1;  // byte-list lines stored to during Run MAX
    int boxes_shown_ = 0;                     // times the register and flag boxes were written
    unsigned highlighted_ = 0;  // register (bits 0-5) and flag (bits 6-9) boxes shown as changed
    std::array<QPalette, 10> plain_palettes_, changed_palettes_;  // made once: a Step flips several
};

}  // namespace vexm::simwin
