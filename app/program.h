// The program: both windows, wired together. The Simulator window is created first (it reads the
// settings file, which may check the Editor's marks); its loading shows the Editor. The Editor's
// "&Simulador" replaces the Simulator window by a fresh one.
//
// How to use:
//     vexm::app::Program program(prompts);
//     program.start(argument);   // "" | a source to open in the Editor | an object file (.vxm) to load
//     QApplication::exec();
#pragma once

#include <memory>
#include <string>

#include "common/prompts.h"
#include "common/window_links.h"
#include "editor/window/editor.h"
#include "sim/window/form1.h"

namespace vexm::app {

class Program : public common::SimulatorLink {
  public:
    explicit Program(common::Prompts& prompts);
    ~Program() override;

    // `argument` is what the command line names: an object file (".vxm", any case) is loaded and the
    // Simulator shown in front, with the Editor loaded and hidden; any other file is opened in the Editor.
    void start(const std::string& argument);

    editorwin::Editor& editor() { return *editor_; }
    simwin::Form1* simulator() { return form1_.get(); }

    // SimulatorLink
    void open_simulator_afresh() override;

  private:
    void create_simulator(simwin::Form1::Creation creation);

    common::Prompts& prompts_;
    std::unique_ptr<editorwin::Editor> editor_;
    std::unique_ptr<simwin::Form1> form1_;
};

// True for an object file's name: it ends in ".vxm", in any case.
bool names_object_file(const std::string& path);

}  // namespace vexm::app
