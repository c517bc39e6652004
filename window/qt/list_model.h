// The entries of cmb1 as the combo's model, read straight from the document's
// own list: no copy of any text, and nothing kept per item.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace kumo::qt {

class ListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Shows items from now on; the caller keeps them alive and reports each
  // change it makes to them through the calls below, right after making it.
  void Show(const std::vector<std::u16string>* items);
  void Appended();
  void Inserted(int pos);
  void Removed(int pos);
  void Replaced(int pos);

  // Without the checks through virtual calls of the base: views ask for every row.
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<std::u16string>* items_ = nullptr;
  int rows_ = 0;  // what the views were last told; the list may run ahead until then
};

}  // namespace kumo::qt
