// MessageBoxWindow: the framework's message box, which scrolls when its text is too tall.
#pragma once

#include "../ansi.h"
#include "../fwtypes.h"

#include <QDialog>

#include <span>
#include <string_view>
#include <vector>

class QAccessibleInterface;
class QLabel;
class QPushButton;

namespace fw {

class LineView;

class MessageBoxWindow : public QDialog {
  Q_OBJECT

public:
  // text is Windows-1252 and must outlive the box, which shows it without a copy of its own;
  // type is a message box type with its icon already decided. foreign are the characters
  // Windows-1252 lacks that stand in the text, for a text short enough to show in a label (a
  // refusal naming what the user typed); the scrolling view of a tall text shows its bytes.
  MessageBoxWindow(QWidget* owner, std::string_view text, const QString& caption, UINT type,
                   std::span<const ForeignCharacter> foreign = {});

  // The whole text, converted when asked for.
  QString text() const;
  UINT type() const { return m_type; }
  // The scrolling view of a tall text, or nullptr when the text shows as a label.
  LineView* lineView() const { return m_lineView; }
  QLabel* textLabel() const { return m_textLabel; }
  QPushButton* okButton() const { return m_okButton; }

  // Hands assistive technology a box as an alert, which screen readers read out as it opens,
  // and a long text as lines to read; install it once per process.
  static QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CopyText() const;

  std::string_view m_text;
  std::vector<ForeignCharacter> m_foreign;
  UINT m_type;
  LineView* m_lineView = nullptr;
  QLabel* m_textLabel = nullptr;
  QPushButton* m_okButton = nullptr;
};

} // namespace fw
