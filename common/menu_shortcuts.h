// Makes a window's menu shortcuts win over the keys that a text box keeps for itself: Ctrl+A is the
// window's "&Abrir" even while a text box has the focus, where the box would otherwise take it as
// "select all".
//
// How to use: `auto* f = new MenuShortcutsFirst(window); f->watch(text_box);` for every control that may
// hold the focus and handles keys of its own. Keys that are no menu shortcut reach the control as before.
#pragma once

#include <QObject>

class QWidget;

namespace vexm::common {

class MenuShortcutsFirst : public QObject {
  public:
    explicit MenuShortcutsFirst(QWidget* window);
    void watch(QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};

}  // namespace vexm::common
