// The help window `Form2` ("Ajuda"): what each button, store option and the memory double-click do, then
// the keys of the run buttons, of "&Depurar" and of the zoom. "OK" (`Command1`) closes it and brings the
// Simulator window back.
#pragma once

#include <QWidget>

namespace vexm::simwin {

class Form2 : public QWidget {
  public:
    explicit Form2(QWidget* simulator_window);
};

}  // namespace vexm::simwin
