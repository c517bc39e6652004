/*
 * Feeds the views rows from a list owned elsewhere, while rows_ holds the count they were last
 * told. Each reported change moves rows_ between the matching begin and end calls, so the reports
 * must come one per change, in order.
 */
#include "window/qt/list_model.h"

namespace kumo::qt {

void ListModel::Show(const std::vector<std::u16string>* items) {
  beginResetModel();
  items_ = items;
  rows_ = items != nullptr ? static_cast<int>(items->size()) : 0;
  endResetModel();
}

void ListModel::Appended() {
  // With 3 rows told, the new entry is announced as row 3, before rows_ becomes 4.
  beginInsertRows({}, rows_, rows_);
  ++rows_;
  endInsertRows();
}

void ListModel::Inserted(int pos) {
  beginInsertRows({}, pos, pos);
  ++rows_;
  endInsertRows();
}

void ListModel::Removed(int pos) {
  beginRemoveRows({}, pos, pos);
  --rows_;
  endRemoveRows();
}

void ListModel::Replaced(int pos) {
  QModelIndex changed = index(pos);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

QModelIndex ListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || column != 0 || row < 0 || row >= rows_) {
    return {};
  }
  return createIndex(row, column);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) {
    return {};
  }
  // Between a change of the list and its report the views may still ask.
  auto row = static_cast<std::size_t>(index.row());
  // After a removal from 5 entries, rows_ is still 5 until the report: row 4 passes that check,
  // and only the list's own size stops the read past its end.
  if (items_ == nullptr || index.row() < 0 || index.row() >= rows_ || row >= items_->size()) {
    return {};
  }
  const std::u16string& text = (*items_)[row];
  // Passing the size keeps text after an embedded null character.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kumo::qt
