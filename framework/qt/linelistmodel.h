// LineListModel: the lines of a long Windows-1252 text as list rows, each converted for Qt only
// when it is shown.
#pragma once

#include "../textlines.h"

#include <QAbstractListModel>
#include <QString>

namespace fw {

class LineListModel : public QAbstractListModel {
  Q_OBJECT

public:
  // The text of lines must outlive the model; it is not copied.
  explicit LineListModel(TextLines<char> lines, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  // Without the base's two virtual calls: the view asks for an index per row as it lays out.
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The row with the most characters, to measure the width of the view by.
  int longestRow() const { return static_cast<int>(m_lines.longest()); }

private:
  TextLines<char> m_lines;
};

} // namespace fw
