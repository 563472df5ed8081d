// The Editor's source list `l_asm`: it lies over the text box while the Simulator follows a program, so it
// shows each line as the text box does (same font, tab stops, line height and first-line position), and
// the lines do not jump when one replaces the other. A marked line (a breakpoint) keeps its colour in
// view when selected.
#pragma once

#include <QListWidget>

namespace vexm::editorwin {

class SourceList : public QListWidget {
    Q_OBJECT

  public:
    explicit SourceList(QWidget* parent = nullptr);

    // Where the text box draws: its tab stop distance, its line height, and the left edge and top of its
    // first line measured from this list's frame (inside its border). The entries' text starts there.
    void follow_text(qreal tab_stop, int line_height, QPoint first_line);

  private:
    class LineDelegate;
    LineDelegate* delegate_;
};

}  // namespace vexm::editorwin
