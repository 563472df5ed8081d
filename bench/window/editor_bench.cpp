// The Editor window on the offscreen platform, paint included: every figure waits until the text box has
// painted again.
//
//   open_7000_lines   Abrir of a 7000-line source, to the text shown (l_asm filled too)   goal: under 50 ms
//   type_one_key      one typed character in that text, to the text shown               goal: under 5 ms
//   ..._coloured      the same two with the syntax colours on                           goals: the same
//   montar            F5 on a typical program, to "Sucesso." shown                      goal: under 60 ms
//   rodar             Shift+F5, to the Simulator showing the first instruction          goal: under 150 ms
//   replace_all_1000  Substituir todas of 1000 hits in a 7000-line source, to the text shown
//                                                                                       goal: under 100 ms
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <cstdio>

#include "app/program.h"
#include "common/file_ops.h"
#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "common/window_links.h"
#include "editor/window/editor.h"
#include "editor/window/text_search.h"
#include "sim/window/form1.h"
#include "test_programs.h"

namespace {

using vexm::editorwin::Editor;

// A do-nothing link, so that the Editor can be measured alone, without a Simulator window.
class NoSimulator : public vexm::common::SimulatorLink {
  public:
    void open_simulator_afresh() override {}
};

// Counts the paint events of the object it filters; returning false lets each paint still happen.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// 7000 lines of a plausible program, comments with accents included.
std::string long_source() {
    std::string text;
    for (int i = 0; i < 7000; ++i) {
        // Lines end in CR LF and contain accented characters, so opening the file also has to
        // handle both.
        text += "ROT" + std::to_string(i) + ":  LDA VALOR        ; soma número " + std::to_string(i) + "\r\n";
    }
    return text;
}

// Members are destroyed in reverse order, so the temporary directory outlives the editor; the
// destructor also resets the editor explicitly before clearing the directory override.
struct Window {
    QTemporaryDir dir;
    NoSimulator simulator;
    vexm::common::ScriptedPrompts prompts;
    std::unique_ptr<Editor> editor;
    PaintCounter paints;
    QString source;

    explicit Window(bool colours = false) {
        // Program values and files go to the temporary directory, and the values start out empty
        // on every construction.
        vexm::common::set_program_dir_override(dir.path().toStdString());
        vexm::common::program_values() = {};
        source = dir.filePath(QStringLiteral("longo.asm"));
        vexm::common::write_file_replacing(source.toStdString(), long_source());
        editor = std::make_unique<Editor>(prompts, simulator);
        editor->set_end_program([] {});
        editor->show_editor();
        if (colours) editor->set_syntax_colours(true);
        // The text paints in the viewport, not in the QPlainTextEdit itself, so the filter goes
        // there.
        tprog()->viewport()->installEventFilter(&paints);
        settle();
    }
    ~Window() {
        editor.reset();
        vexm::common::set_program_dir_override({});
    }
    QPlainTextEdit* tprog() { return editor->findChild<QPlainTextEdit*>(QStringLiteral("tprog")); }
    void open() {
        // The scripted answer must be queued before abrir asks for a file.
        prompts.next_file(source, 1);
        editor->abrir();
    }
    // Runs a fixed 20 rounds of event processing so that pending layout and painting finish before
    // anything is measured.
    void settle() {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    // Waits up to 1000 rounds of event processing for a new paint; on timeout it only prints a
    // message, and that iteration's time then includes all 1000 rounds.
    void wait_for_paint() {
        const int before = paints.paints;
        for (int i = 0; i < 1000 && paints.paints == before; ++i)
            QApplication::processEvents();
        if (paints.paints == before) std::fprintf(stderr, "the text did not paint\n");
    }
};

void open_lines(benchmark::State& state, bool colours) {
    Window w(colours);
    for (auto _ : state) {
        w.open();
        w.wait_for_paint();
    }
    // Each of the 7000 source lines ends in a newline, so the text shown must contain exactly 7000
    // of them.
    if (w.editor->source_text().count(QLatin1Char('\n')) != 7000) state.SkipWithError("not all lines shown");
    // The document's last block is the empty one after the final newline, so previous() is the
    // last source line; its format ranges are empty when colours are off and present when they are
    // on.
    const QTextBlock last = w.tprog()->document()->lastBlock().previous();
    if (last.layout()->formats().isEmpty() == colours) state.SkipWithError("colours not as asked");
}
void open_7000_lines(benchmark::State& state) {
    open_lines(state, false);
}
BENCHMARK(open_7000_lines)->Unit(benchmark::kMillisecond);
void open_7000_lines_coloured(benchmark::State& state) {
    open_lines(state, true);
}
BENCHMARK(open_7000_lines_coloured)->Unit(benchmark::kMillisecond);

void type_key(benchmark::State& state, bool colours) {
    Window w(colours);
    w.open();
    w.settle();
    QPlainTextEdit* text = w.tprog();
    text->setFocus();
    QTextCursor c = text->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 3500);  // in the middle
    text->setTextCursor(c);
    w.settle();
    for (auto _ : state) {
        // sendEvent delivers synchronously; each press inserts one x, so the line grows by one
        // character per iteration.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(text, &press);
        QApplication::sendEvent(text, &release);
        w.wait_for_paint();
    }
}
void type_one_key(benchmark::State& state) {
    type_key(state, false);
}
BENCHMARK(type_one_key)->Unit(benchmark::kMicrosecond);
void type_one_key_coloured(benchmark::State& state) {
    type_key(state, true);
}
BENCHMARK(type_one_key_coloured)->Unit(benchmark::kMicrosecond);

void replace_all_1000(benchmark::State& state) {
    Window w;
    // 7000 lines, one in seven with the word VALOR on it: 1000 hits.
    QString text;
    // i % 7 == 0 holds for i = 0, 7, …, 6993: 1000 lines out of 7000.
    for (int i = 0; i < 7000; ++i) {
        text += i % 7 == 0 ? QStringLiteral("        LDA VALOR      ; linha %1\n").arg(i)
                           : QStringLiteral("        ADD OUTRO      ; linha %1\n").arg(i);
    }
    QPlainTextEdit* tprog = w.tprog();
    for (auto _ : state) {
        // Resetting the text and letting it settle is left out of the time, so only the
        // replacement and its repaint are measured.
        state.PauseTiming();
        tprog->setPlainText(text);
        w.settle();
        state.ResumeTiming();
        const int n =
            vexm::editorwin::replace_all_words(tprog, QStringLiteral("VALOR"), QStringLiteral("NOVO"), false);
        w.wait_for_paint();
        if (n != 1000) state.SkipWithError("not 1000 hits");
    }
}
BENCHMARK(replace_all_1000)->Unit(benchmark::kMillisecond);


// Both windows as vexmsim wires them, with the example open in the Editor.
struct WholeProgram {
    QTemporaryDir dir;
    vexm::common::ScriptedPrompts prompts;
    std::unique_ptr<vexm::app::Program> program;
    PaintCounter status_paints;

    WholeProgram() {
        vexm::common::set_program_dir_override(dir.path().toStdString());
        vexm::common::program_values() = {};
        const QString source = dir.filePath(QStringLiteral("multiplica.asm"));
        vexm::common::write_file_replacing(source.toStdString(), vexm::testing::kMultiplica);
        program = std::make_unique<vexm::app::Program>(prompts);
        program->editor().set_end_program([] {});
        program->editor().set_assembler_path(QStringLiteral(VEXMASM_PATH));
        program->start(source.toStdString());
        // The status bar is watched because the outcome of the assembly is shown there.
        program->editor()
            .findChild<QStatusBar*>(QStringLiteral("StBar1"))
            ->installEventFilter(&status_paints);
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    ~WholeProgram() {
        program.reset();
        vexm::common::set_program_dir_override({});
    }
};

// Like wait_for_paint, for any counter and starting count.
void wait_for(PaintCounter& counter, int before) {
    for (int i = 0; i < 1000 && counter.paints == before; ++i)
        QApplication::processEvents();
    if (counter.paints == before) std::fprintf(stderr, "no paint\n");
}

void montar(benchmark::State& state) {
    WholeProgram w;
    Editor& e = w.program->editor();
    for (auto _ : state) {
        // The status is reset, and five event rounds let that change paint, before the count is
        // taken, so the paint awaited is the one that follows montar.
        e.set_status_normal();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const int before = w.status_paints.paints;
        if (e.montar() != Editor::Assembly::Succeeded) state.SkipWithError("no success");
        wait_for(w.status_paints, before);
    }
}
BENCHMARK(montar)->Unit(benchmark::kMillisecond);

void rodar(benchmark::State& state) {
    WholeProgram w;
    Editor& e = w.program->editor();
    for (auto _ : state) {
        e.rodar();
        auto* form = w.program->simulator();
        // A fresh counter each iteration, so waiting from zero means the first paint after rodar;
        // its filter is removed before it goes out of scope.
        PaintCounter paints;
        QListView* mem_l = form->findChild<QListView*>(QStringLiteral("mem_l"));
        mem_l->viewport()->installEventFilter(&paints);
        wait_for(paints, 0);
        // The first instruction is shown when row 0 of the memory list is current.
        if (mem_l->currentIndex().row() != 0) state.SkipWithError("first instruction not shown");
        mem_l->viewport()->removeEventFilter(&paints);
    }
}
BENCHMARK(rodar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is chosen unless the environment names another; it must be set before
    // QApplication is constructed, which is when the platform is picked.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
