// Opens a list's context menu from the keyboard at its selected line: Shift+F10 and the Menu key, as
// Windows offers them. Where the platform sends no such request (X11 knows no Shift+F10, and puts the Menu
// key's menu under the mouse pointer), the keys alone would open nothing or a menu far from the line.
//
// How to use: `new ContextMenuKeys(list)` for a list whose menu comes from its actions
// (Qt::ActionsContextMenu) or from its contextMenuEvent.
#pragma once

#include <QObject>

class QAbstractItemView;

namespace vexm::common {

class ContextMenuKeys : public QObject {
  public:
    explicit ContextMenuKeys(QAbstractItemView* list);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractItemView* list_;
};

}  // namespace vexm::common
