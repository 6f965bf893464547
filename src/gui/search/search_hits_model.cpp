/*
 * Presents search hits as a flat three-column table of directory, picture and description line.
 * show swaps the entire list inside one model reset, so views refetch everything once. data gives
 * each column's text for the display and edit roles, and it gives the directory column a tooltip
 * with the full path.
 */
#include "gui/search/search_hits_model.h"

namespace vandrel {

namespace {

enum Column { kDirectory, kPicture, kLine, kColumns };

}  // namespace

SearchHitsModel::SearchHitsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SearchHitsModel::show(QList<SearchHit> hits) {
  // Clearing a model that is already empty sends views no reset.
  if (hits_.isEmpty() && hits.isEmpty()) return;
  beginResetModel();
  hits_ = std::move(hits);
  endResetModel();
}

int SearchHitsModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : int(hits_.size());
}

int SearchHitsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SearchHitsModel::data(const QModelIndex& index, int role) const {
  // Rows past the list, such as from a stale index, get an empty value.
  if (!index.isValid() || index.row() >= hits_.size()) return {};
  const SearchHit& hit = hits_[index.row()];
  // A long directory loses its middle on screen: its tooltip holds it whole.
  if (role == Qt::ToolTipRole && index.column() == kDirectory) return hit.directory;
  // Roles other than the tooltip, display and edit ones yield an empty value.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case kDirectory: return hit.directory;
    case kPicture: return hit.picture;
    case kLine: return hit.line;
    default: return {};
  }
}

QVariant SearchHitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kDirectory: return QStringLiteral("Directory");
    case kPicture: return QStringLiteral("Picture");
    case kLine: return QStringLiteral("Description");
    default: return {};
  }
}

}  // namespace vandrel
