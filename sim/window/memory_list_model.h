// One of the two memory lists (`mem_l` or `memhex_l`) as a list model over the machine core's memory
// view: the view holds the text, the model only tells the list what changed. A rebuild keeps the rows that
// stay and reports their text as changed, which repaints the visible lines without resetting the list.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <vector>

#include "sim/memory_view.h"

namespace vexm::simwin {

class MemoryListModel : public QAbstractListModel {
  public:
    enum class Which { Disassembly, Bytes };

    MemoryListModel(const sim::MemoryView& view, Which which, QObject* parent = nullptr)
        : QAbstractListModel(parent), view_(view), which_(which) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex& index, int role) const override;

    // The view was rebuilt: take its line count and repaint every line.
    void rebuilt();
    // Lines first..last were rewritten.
    void lines_changed(int first, int last);
    // These lines take `colour` as their background (no other line has one); the text stays as it is.
    void set_marked_lines(std::vector<int> lines, const QColor& colour);
    bool is_marked(int line) const;

  private:
    const sim::MemoryView& view_;
    Which which_;
    int rows_ = 0;
    std::vector<bool> marked_;  // by line
    QColor mark_colour_;
};

}  // namespace vexm::simwin
