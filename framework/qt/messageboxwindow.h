// MessageBoxWindow: the framework's message box, which scrolls when its text is too tall.
#pragma once

#include "../fwtypes.h"

#include <QDialog>

class QAbstractItemView;
class QLabel;
class QPushButton;

namespace fw {

class MessageBoxWindow : public QDialog {
  Q_OBJECT

public:
  // type is a message box type with its icon already decided.
  MessageBoxWindow(QWidget* owner, QString text, const QString& caption, UINT type);

  const QString& text() const { return m_text; }
  UINT type() const { return m_type; }
  // The scrolling view of a tall text, or nullptr when the text shows as a label.
  QAbstractItemView* lineView() const { return m_lineView; }
  QLabel* textLabel() const { return m_textLabel; }
  QPushButton* okButton() const { return m_okButton; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CopyText() const;

  QString m_text;
  UINT m_type;
  QAbstractItemView* m_lineView = nullptr;
  QLabel* m_textLabel = nullptr;
  QPushButton* m_okButton = nullptr;
};

} // namespace fw
