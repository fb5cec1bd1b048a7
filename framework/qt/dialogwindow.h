// DialogWindow: a QDialog built from a dialog template, the Qt side of a CDialog.
#pragma once

#include "../dialogtemplate.h"
#include "../platform.h"

#include <QDialog>

#include <QRect>
#include <QSize>

#include <map>
#include <utility>
#include <vector>

class QLabel;

namespace fw {

class Placement;

class DialogWindow : public QDialog, public DialogPeer {
  Q_OBJECT

public:
  DialogWindow(DialogHost& host, const DialogTemplate& dialogTemplate, QWidget* owner);

  CString GetItemText(int id) const override;
  void SetItemText(int id, std::string_view text) override;
  void SetIcon(HICON icon, bool big) override;
  int RunModal() override;
  void End(int result) override;

  // The widget of the control with this id, or nullptr.
  QWidget* Control(int id) const;
  // The pixels of the template's dialog units in this window's font.
  BaseUnits baseUnits() const { return m_baseUnits; }

  void accept() override;
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Creates the control of item, to be placed once the dialog units are known.
  QWidget* CreateControl(const DialogItem& item);
  void PlaceWindow();

  DialogHost& m_host;
  const DialogTemplate& m_template;
  QWidget* m_owner;
  BaseUnits m_baseUnits;
  std::map<int, QWidget*> m_controls;
  // Each control with its place in a window of the template's size, and that size: a window
  // given more room (a maximised one on Wayland) shows them centred in it.
  std::vector<std::pair<QWidget*, QRect>> m_places;
  QSize m_contentSize;
  // The static texts, by their index in the template.
  std::map<std::size_t, QLabel*> m_labels;
  QWidget* m_firstTabStop = nullptr;
  Placement* m_placement = nullptr;
  bool m_ended = false;
  int m_result = 0;
};

} // namespace fw
