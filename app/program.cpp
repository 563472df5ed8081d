#include "app/program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>

#include "common/program_values.h"

namespace vexm::app {

bool names_object_file(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".vxm";
}

Program::Program(common::Prompts& prompts)
    : prompts_(prompts), editor_(std::make_unique<editorwin::Editor>(prompts, *this)) {}

Program::~Program() {
    form1_.reset();
    editor_.reset();
}

void Program::create_simulator(simwin::Form1::Creation creation) {
    form1_ = std::make_unique<simwin::Form1>(*editor_, prompts_, creation);
}

void Program::start(const std::string& argument) {
    auto& values = common::program_values();
    const bool object = !argument.empty() && names_object_file(argument);
    if (!argument.empty()) {
        // Made absolute, with the platform's separators as every path the windows show.
        const std::string absolute =
            QFile::encodeName(
                QDir::toNativeSeparators(QFileInfo(QFile::decodeName(argument.c_str())).absoluteFilePath()))
                .toStdString();
        if (object) {
            values.editor_load_request = 1;
            values.editor_object_path = absolute;
        } else {
            // The Editor opens it when its window opens, as a source handed over by the Simulator.
            values.simulator_open_request = 1;
            values.simulator_source_path = absolute;
        }
    }
    create_simulator(simwin::Form1::Creation::First);
    form1_->load_window();  // shows the Editor, which opens its window
    if (object) {
        editor_->hide();
        form1_->show();
        form1_->raise();
        form1_->activateWindow();
    }
}

void Program::open_simulator_afresh() {
    // The fresh window comes where the student left the old one (and as large), not wherever the window
    // manager would put a new window.
    QByteArray place;
    if (form1_) {
        if (form1_->has_been_shown()) place = form1_->saveGeometry();
        // Its shut-down runs now; the object itself goes once nothing of it is on the stack any more (a
        // Run, a Hardware Run or a Download of that window may be waiting in a loop that let this through).
        simwin::Form1* old = form1_.release();
        old->close();
        old->unload_later();
    }
    create_simulator(simwin::Form1::Creation::Again);
    if (!place.isEmpty()) form1_->restoreGeometry(place);
    form1_->load_window();
    form1_->show();
    form1_->raise();
    form1_->activateWindow();
}

}  // namespace vexm::app
