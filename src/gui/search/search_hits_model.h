#pragma once

#include "core/search/search_all.h"

#include <QAbstractTableModel>
#include <QList>

namespace vandrel {

// The rows of the Search All Directories window: one a hit, as the search
// ordered them (directory, picture, the line of its description). The rows
// change all at once, so that a search with thousands of hits costs the
// list one update, not one an item.
class SearchHitsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SearchHitsModel(QObject* parent = nullptr);

  const QList<SearchHit>& hits() const { return hits_; }
  void clear() { show({}); }
  // The rows become `hits`: the list is reset once (cheaper for the view
  // than removing and inserting thousands of rows), the texts shared.
  void show(QList<SearchHit> hits);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QList<SearchHit> hits_;
};

}  // namespace vandrel
