/*
 * Implements the list model: data() reads each row's text from the memory view when asked, picking
 * the disassembly or the byte line by which_, and gives marked rows the mark colour as their
 * background. rebuilt() and lines_changed() are called after the view has changed and only turn
 * that change into row inserts, removals and dataChanged signals. set_marked_lines() replaces the
 * flags in marked_ and repaints just the rows that changed.
 */
#include "sim/window/memory_list_model.h"

namespace vexm::simwin {

QVariant MemoryListModel::data(const QModelIndex& index, int role) const {
    // Rows at or past rows_ are refused even if the view already has more lines; the list only
    // knows the count taken at the last rebuilt().
    if (!index.isValid() || index.row() >= rows_) return {};
    if (role == Qt::BackgroundRole) return is_marked(index.row()) ? QVariant(mark_colour_) : QVariant();
    if (role != Qt::DisplayRole) return {};
    const std::string_view line =
        which_ == Which::Disassembly ? view_.mem_line(index.row()) : view_.memhex_line(index.row());
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

void MemoryListModel::rebuilt() {
    const int n = view_.line_count();
    // Example: going from 10 lines to 14 inserts rows 10..13, and going from 14 to 10 removes rows
    // 10..13; in both cases every row left is then reported as changed.
    if (n > rows_) {
        beginInsertRows({}, rows_, n - 1);
        rows_ = n;
        endInsertRows();
    } else if (n < rows_) {
        beginRemoveRows({}, n, rows_ - 1);
        rows_ = n;
        endRemoveRows();
    }
    if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
}

void MemoryListModel::lines_changed(int first, int last) {
    // A reversed range, or one that reaches outside the current rows, is ignored without a signal.
    if (first < 0 || first > last || last >= rows_) return;
    emit dataChanged(index(first), index(last), {Qt::DisplayRole});
}

void MemoryListModel::set_marked_lines(std::vector<int> lines, const QColor& colour) {
    // Lines outside 0..rows_-1 are dropped, and a line that appears twice is marked once.
    std::vector<bool> marked(static_cast<std::size_t>(rows_), false);
    for (const int line : lines) {
        if (line >= 0 && line < rows_) marked[static_cast<std::size_t>(line)] = true;
    }
    // Nothing at all is emitted when neither the set of lines nor the colour changed.
    if (marked == marked_ && colour == mark_colour_) return;
    std::vector<int> changed;
    for (int i = 0; i < rows_; ++i) {
        const bool was = is_marked(i), now = marked[static_cast<std::size_t>(i)];
        // A line that stays marked is repainted when the colour changes; an unmarked line is not.
        if (was != now || (now && colour != mark_colour_)) changed.push_back(i);
    }
    marked_ = std::move(marked);
    mark_colour_ = colour;
    // Only the lines whose mark changed are painted again.
    for (const int i : changed)
        emit dataChanged(index(i), index(i), {Qt::BackgroundRole});
}

// marked_ can be shorter than rows_ after a rebuild added rows; lines beyond it count as unmarked.
bool MemoryListModel::is_marked(int line) const {
    return line >= 0 && static_cast<std::size_t>(line) < marked_.size() &&
           marked_[static_cast<std::size_t>(line)];
}

}  // namespace vexm::simwin
