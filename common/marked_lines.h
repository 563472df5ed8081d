// The colour that marks a list line (a breakpoint, a change) without touching its text, kept in view when
// the line is selected: the selection hides a line's own background, so a frame in that colour is drawn
// around a selected marked line.
//
// How to use: `list->setItemDelegate(new MarkedLineDelegate(list));` then give marked lines a
// Qt::BackgroundRole colour.
#pragma once

#include <QStyledItemDelegate>

namespace vexm::common {

// The frame alone, for a list whose own delegate draws its lines: call it after drawing the line.
void draw_selected_mark(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index);

class MarkedLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vexm::common
