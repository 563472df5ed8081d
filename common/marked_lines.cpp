/*
 * Draws a 3-pixel frame, darker than the line's background colour, around a selected line that has
 * Qt::BackgroundRole data. The delegate paints the line as usual and then adds the frame.
 */
#include "common/marked_lines.h"

#include <QPainter>

namespace vexm::common {

void draw_selected_mark(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant mark = index.data(Qt::BackgroundRole);
    if (!mark.isValid() || !(option.state & QStyle::State_Selected)) return;
    p->save();
    const QColor colour =
        mark.typeId() == QMetaType::QColor ? mark.value<QColor>() : mark.value<QBrush>().color();
    p->setPen(QPen(colour.darker(140), 3));
    // The frame is inset by half the pen width so that all of it stays inside the line's rect.
    p->drawRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5));
    p->restore();
}

void MarkedLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(p, option, index);
    draw_selected_mark(p, option, index);
}

}  // namespace vexm::common
