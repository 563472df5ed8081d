#include "common/context_menu_keys.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace vexm::common {

ContextMenuKeys::ContextMenuKeys(QAbstractItemView* list) : QObject(list), list_(list) {
    list->installEventFilter(this);
}

bool ContextMenuKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menu_key = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shift_f10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menu_key && !shift_f10) return QObject::eventFilter(watched, event);
    // At the middle of the selected line (scrolled into view first), where Qt itself puts a menu asked
    // for from the keyboard; at the list's corner when no line is selected. A request the platform sends
    // as well arrives while this menu is open, and goes to the menu.
    QPoint at;
    const QModelIndex current = list_->currentIndex();
    if (current.isValid()) {
        list_->scrollTo(current);
        at = list_->visualRect(current).center();
    }
    const QPoint global = list_->viewport()->mapToGlobal(at);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, list_->mapFromGlobal(global), global,
                              key->modifiers());
    QCoreApplication::sendEvent(list_, &request);
    return true;
}

}  // namespace vexm::common
