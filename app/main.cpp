// vexmsim: the Simulator window (and, later, the Editor beside it).
//
//     vexmsim [OBJECT.vxm]
// With an object file (or VEXMSIM_PROGRAM naming one) the window starts with that program loaded, as when
// the Editor hands a freshly assembled program over.
#include <QApplication>
#include <QFileInfo>

#include "app/program_values.h"
#include "app/prompts.h"
#include "sim/window/editor_link.h"
#include "sim/window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexmsim"));

    QString program = qEnvironmentVariable("VEXMSIM_PROGRAM");
    if (argc > 1) program = QFile::decodeName(argv[1]);
    if (!program.isEmpty()) {
        auto& values = vexm::app::program_values();
        values.editor_load_request = 1;
        values.editor_object_path = QFile::encodeName(QFileInfo(program).absoluteFilePath()).toStdString();
    }

    vexm::simwin::NoEditor editor;
    vexm::app::QtPrompts prompts;
    vexm::simwin::Form1 form1(editor, prompts);
    form1.load_window();
    if (!editor.editor_visible()) form1.show();
    return QApplication::exec();
}
