// vexmsim: the Editor and the Simulator window in one program.
//
//     vexmsim [SOURCE.asm | OBJECT.vxm]
// A source opens in the Editor; an object file is loaded into the Simulator window, which comes to the front.
// VEXMSIM_PROGRAM may name the file instead of the command line.
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "app/program.h"
#include "common/program_icon.h"
#include "common/prompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vexmsim"));
    // The dialogs and message boxes carry the program's icon too, as its two windows do.
    QApplication::setWindowIcon(vexm::common::program_icon());
    // The windows decide when the program ends (closing the Editor, "&Sair", or closing the Simulator
    // while the Editor is hidden), not the last window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every text of the program is Portuguese: the dialogs that come with Qt (open, save, message boxes)
    // speak it too, whatever the system's language: from Qt's installed translations, or (the Windows
    // program, whose Qt is inside it) from the copy built into the program.
    QTranslator qt_texts;
    const QString qt_texts_name = QStringLiteral("qtbase_pt_BR");
    if (qt_texts.load(qt_texts_name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt_texts.load(qt_texts_name, QStringLiteral(":/qt_translations")))
        QApplication::installTranslator(&qt_texts);

    std::string argument = QFile::encodeName(qEnvironmentVariable("VEXMSIM_PROGRAM")).toStdString();
    if (argc > 1) argument = argv[1];

    vexm::common::QtPrompts prompts;
    vexm::app::Program program(prompts);
    program.start(argument);
    // For tests of an installed copy: start, then close the Editor at once, as a user would.
    if (qEnvironmentVariableIsSet("VEXMSIM_QUIT_AFTER_START"))
        QTimer::singleShot(0, &program.editor(), [&program] { program.editor().close(); });
    return QApplication::exec();
}
