// The rows are the framework's lines of the text.
#include "linelistmodel.h"

#include "../textlines.h"

namespace fw {

LineListModel::LineListModel(QString text, QObject* parent)
    : QAbstractListModel(parent), m_text(std::move(text)), m_starts(LineStarts(View())),
      m_longestRow(static_cast<int>(LongestLine(View(), m_starts))) {}

std::u16string_view LineListModel::View() const {
  return {reinterpret_cast<const char16_t*>(m_text.utf16()),
          static_cast<std::size_t>(m_text.size())};
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_starts.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
    return {};
  const std::u16string_view line = LineOf(View(), m_starts, static_cast<std::size_t>(index.row()));
  return QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
}

} // namespace fw
