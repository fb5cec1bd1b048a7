// LineListModel: the lines of a long text as list rows, cut out only when a row is shown.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <string_view>
#include <vector>

namespace fw {

class LineListModel : public QAbstractListModel {
  Q_OBJECT

public:
  explicit LineListModel(QString text, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The row with the most characters, to measure the width of the view by.
  int longestRow() const { return m_longestRow; }

private:
  std::u16string_view View() const;

  QString m_text;
  std::vector<std::size_t> m_starts;
  int m_longestRow = 0;
};

} // namespace fw
