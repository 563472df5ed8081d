#include "editor/window/source_list.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>

#include "common/marked_lines.h"

namespace vexm::editorwin {

// Draws an entry's text as the text box draws a line: one text layout with the box's tab stops, at the
// box's left edge, each row one line high.
class SourceList::LineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    qreal tab_stop = 80;
    int line_height = 0;  // 0: the style's row height
    int text_left = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The row itself (ground, selection, focus) as the style draws it, without its text.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        QTextLayout layout(text, opt.font);
        QTextOption text_option;
        text_option.setWrapMode(QTextOption::NoWrap);
        text_option.setTabStopDistance(tab_stop);
        layout.setTextOption(text_option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setPosition(QPointF(0, 0));
        layout.endLayout();
        layout.draw(painter, QPointF(opt.rect.left() + text_left, opt.rect.top()));
        painter->restore();
        // A breakpoint's colour stays in view on the selected line.
        common::draw_selected_mark(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (line_height > 0) size.setHeight(line_height);
        return size;
    }
};

SourceList::SourceList(QWidget* parent) : QListWidget(parent), delegate_(new LineDelegate(this)) {
    setItemDelegate(delegate_);
    // The ground under the first line's margin is the list's own, not the window's.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void SourceList::follow_text(qreal tab_stop, int line_height, QPoint first_line) {
    const int top = std::max(0, first_line.y());
    const int left = std::max(0, first_line.x());
    if (delegate_->tab_stop == tab_stop && delegate_->line_height == line_height &&
        delegate_->text_left == left && viewportMargins().top() == top)
        return;
    delegate_->tab_stop = tab_stop;
    delegate_->line_height = line_height;
    delegate_->text_left = left;
    // The rows start where the text box's first line starts; the margin above them is what the text box
    // keeps above its first line.
    setViewportMargins(0, top, 0, 0);
    doItemsLayout();
    viewport()->update();
}

}  // namespace vexm::editorwin
