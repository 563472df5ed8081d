#include "common/menu_shortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace vexm::common {

MenuShortcutsFirst::MenuShortcutsFirst(QWidget* window) : QObject(window), window_(window) {}

void MenuShortcutsFirst::watch(QWidget* control) {
    control->installEventFilter(this);
}

bool MenuShortcutsFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    // Qt asks the focused control first whether it wants the key itself; a control that accepts this
    // question keeps the key from the window's shortcuts. For a menu shortcut the control is not asked.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    const auto actions = window_->findChildren<QAction*>();
    for (const QAction* a : actions) {
        if (!a->isEnabled()) continue;
        for (const QKeySequence& s : a->shortcuts()) {
            if (s == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vexm::common
