// Row starts are found once; the text of a row is made only when the view asks for it.
#include "linelistmodel.h"

namespace fw {

LineListModel::LineListModel(QString text, QObject* parent)
    : QAbstractListModel(parent), m_text(std::move(text)) {
  qsizetype longest = -1;
  qsizetype start = 0;
  while (start < m_text.size()) {
    m_starts.push_back(start);
    qsizetype end = m_text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
      end = m_text.size();
    if (end - start > longest) {
      longest = end - start;
      m_longestRow = static_cast<int>(m_starts.size() - 1);
    }
    start = end + 1;
  }
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_starts.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
    return {};
  const auto row = static_cast<std::size_t>(index.row());
  const qsizetype start = m_starts[row];
  qsizetype end = row + 1 < m_starts.size() ? m_starts[row + 1] - 1 : m_text.size();
  if (end > start && m_text[end - 1] == QLatin1Char('\n'))
    --end;
  return m_text.mid(start, end - start);
}

} // namespace fw
