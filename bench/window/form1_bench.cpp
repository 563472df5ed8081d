// The Simulator window on the offscreen platform, paint included: every figure waits until the views that
// changed have painted.
//
//   full_refresh   both memory lists rebuilt (the memory edit's refresh)       goal: at most 2.5 ms
//   step           one Step with its refresh                                  goal: under 16 ms
//   run_speed_1    Run at speed position 1 with the program's paced pump      goal: 2000 steps/s or more
//   run_max        Run MAX, 100000 steps of a store-heavy loop                goal: under 50 ms
//   step_back      "Volta" after 100 million steps of history                 goal: at most 5 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <cstdio>

#include "asm/assembler.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "common/window_links.h"
#include "sim/window/form1.h"

namespace {

using vexm::simwin::Form1;

// A loop that never halts: two stores in every five instructions, and variables for the grid.
const char* const kStoreLoop = R"(.code
LACO:   LDA A
        ADD #1
        STA A
        STA B
        JMP LACO
.endcode
.data
A:      DB #0
B:      DB #0
C:      DB #0
.enddata
)";

// The lists' own delegate, counting the lines it draws: a paint that comes before a list has laid out its
// new rows draws none of them, and must not count as the lists shown.
class LineCounter : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int lines = 0;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        ++lines;
        QStyledItemDelegate::paint(p, o, i);
    }
};

struct Window {
    QTemporaryDir dir;
    vexm::common::NoEditor editor;
    vexm::common::ScriptedPrompts prompts;
    std::unique_ptr<Form1> form;
    LineCounter mem_lines, memhex_lines;

    Window() {
        vexm::common::set_program_dir_override(dir.path().toStdString());
        const auto a = vexm::assembler::assemble(kStoreLoop);
        const std::string vxm = dir.filePath("laco.vxm").toStdString();
        vexm::common::write_file_replacing(vxm, vexm::assembler::object_file_bytes(a));
        vexm::common::write_file_replacing(dir.filePath("laco.sym").toStdString(),
                                           vexm::assembler::symbol_file_text(a));
        vexm::common::program_values() = {};
        vexm::common::program_values().editor_load_request = 1;
        vexm::common::program_values().editor_object_path = vxm;
        form = std::make_unique<Form1>(editor, prompts);
        form->set_end_program([] {});
        form->load_window();
        form->show();
        list("mem_l")->setItemDelegate(&mem_lines);
        list("memhex_l")->setItemDelegate(&memhex_lines);
        settle();
    }
    ~Window() {
        form.reset();
        vexm::common::set_program_dir_override({});
    }
    QListView* list(const char* name) { return form->findChild<QListView*>(name); }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(name); }

    void settle() {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    // Handles events until the byte list (and, unless only it changed, the disassembly) has drawn lines
    // again.
    void wait_for_paint(bool disassembly_too = true) {
        const int mem = mem_lines.lines, memhex = memhex_lines.lines;
        auto painted = [&] {
            return memhex_lines.lines != memhex && (!disassembly_too || mem_lines.lines != mem);
        };
        for (int i = 0; i < 1000 && !painted(); ++i)
            QApplication::processEvents();
        if (!painted()) std::fprintf(stderr, "the lists did not paint\n");
    }
};

void full_refresh(benchmark::State& state) {
    Window w;
    // The memory edit rebuilds both lists; alternating the byte at 20h between a one-byte and a two-byte
    // instruction changes the text and the number of lines every time.
    bool two_bytes = false;
    for (auto _ : state) {
        two_bytes = !two_bytes;
        w.prompts.next_answer(QStringLiteral("20"));
        w.prompts.next_answer(two_bytes ? QStringLiteral("40") : QStringLiteral("00"));
        w.form->edit_memory();
        w.wait_for_paint();
    }
}
BENCHMARK(full_refresh)->Unit(benchmark::kMillisecond);

void step(benchmark::State& state) {
    Window w;
    QPushButton* b_step = w.button("b_step");
    for (auto _ : state) {
        b_step->click();
        w.wait_for_paint();
    }
}
BENCHMARK(step)->Unit(benchmark::kMicrosecond);

void run_speed_1(benchmark::State& state) {
    Window w;
    constexpr int kSteps = 2000;
    QPushButton* b_run = w.button("b_run");
    QPushButton* b_stop = w.button("b_stop");
    vexm::common::RunPacer pacer;
    int passes = 0;
    w.form->set_run_pump([&] {
        pacer();
        if (++passes == kSteps * 10 + 1) b_stop->click();  // in the delay after the 2000th step
    });
    for (auto _ : state) {
        passes = 0;
        b_run->click();  // every step's refresh is painted in the pump passes that follow it
    }
    state.counters["steps_per_s"] = benchmark::Counter(
        static_cast<double>(kSteps) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(run_speed_1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void run_max(benchmark::State& state) {
    Window w;
    QPushButton* b_run2 = w.button("b_run2");
    for (auto _ : state) {
        b_run2->click();
        w.wait_for_paint(false);  // only stores are shown: the byte list repaints
    }
}
BENCHMARK(run_max)->Unit(benchmark::kMillisecond);

void step_back(benchmark::State& state) {
    Window w;
    QPushButton* b_run2 = w.button("b_run2");
    QPushButton* b_step = w.button("b_step");
    QPushButton* b_volta = w.button("b_volta");
    for (int i = 0; i < 1000; ++i)  // 100 million steps
        b_run2->click();
    w.wait_for_paint(false);
    for (auto _ : state) {
        b_volta->click();
        w.wait_for_paint();
        state.PauseTiming();
        b_step->click();  // forward again to the same place
        w.wait_for_paint();
        state.ResumeTiming();
    }
    const vexm::sim::History& h = w.form->simulator().history();
    state.counters["steps_replayed"] =
        static_cast<double>(w.form->simulator().step_count() - 1 - h.marks.back().at.steps);
}
BENCHMARK(step_back)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
