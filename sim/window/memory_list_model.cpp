#include "sim/window/memory_list_model.h"

namespace vexm::simwin {

QVariant MemoryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return {};
    const std::string_view line =
        which_ == Which::Disassembly ? view_.mem_line(index.row()) : view_.memhex_line(index.row());
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

void MemoryListModel::rebuilt() {
    const int n = view_.line_count();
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
    if (first < 0 || first > last || last >= rows_) return;
    emit dataChanged(index(first), index(last), {Qt::DisplayRole});
}

}  // namespace vexm::simwin
