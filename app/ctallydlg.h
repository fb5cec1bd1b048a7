// CTallyDlg: the Velmora dialog. Its field holds the typed exit order; its OK command, the
// "Statistik" button, hands the text to the tally engine and shows the engine's answer in a
// message box, leaving the dialog open for the next order.
#pragma once

#include "framework.h"
#include "resource.h"

class CTallyDlg : public CDialog {
public:
  explicit CTallyDlg(CWnd* pParent = nullptr);

  static constexpr UINT IDD = IDD_TALLY_DIALOG;

  // The text of the order field.
  CString m_strOrder;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The statistics command.
  void OnOK() override;

  HICON m_hIcon;

  DECLARE_MESSAGE_MAP()
};
