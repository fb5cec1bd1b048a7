// The rows are the framework's lines of the text.
#include "linelistmodel.h"

#include "qtext.h"

#include <new>
#include <utility>

namespace fw {

LineListModel::LineListModel(TextLines<char> lines, QObject* parent)
    : QAbstractListModel(parent), m_lines(std::move(lines)) {}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QModelIndex LineListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_lines.size() || column != 0 || parent.isValid())
    return {};
  return createIndex(row, column);
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
    return {};
  // Drawing asks for lines; a line that finds no memory shows empty and is asked for again
  // when next drawn, since a box cannot be opened in the middle of drawing.
  try {
    return FromAnsi(m_lines[static_cast<std::size_t>(index.row())]);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

} // namespace fw
