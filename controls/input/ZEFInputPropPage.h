// The property page of the input field: a dialog that edits a field's
// edit type, width, flags and edges in the order of its template, reading
// the field's properties when it opens and writing them when applied.
#pragma once

#include <QString>

#include "Dialog.h"

namespace zef {

class CZEFInputCtrl;

// Item numbers of the page.
enum PropPageItem : int {
  IDC_AUTOSIZE = 214,
  IDC_WIDTH = 215,
  IDC_WIDTH_LABEL = 222,
  IDC_FORMATTED = 225,
  IDC_FLAGS = 226,
  IDC_NOEDIT = 227,
  IDC_SIGN = 228,
  IDC_ASPECT = 229,
  IDC_BORDER = 230,
  IDC_STATICEDGE = 231,
  IDC_CLIENTEDGE = 232,
  IDC_MODALFRAME = 233,
  IDC_EDITTYPE = 234,
  IDC_ENABLED = 237,
  IDC_TABSTOP = 238,
  IDC_EDITTYPE_GROUP = 213,
  IDC_APPLY = 0x3021,
};

// The page's template: its items, the edit types offered, OK, Annulla
// and Applica below the page.
win::DialogTemplate PropPageTemplate();

class CZEFInputPropPage : public win::CDialog {
  Q_OBJECT

 public:
  explicit CZEFInputPropPage(QWidget* parent = nullptr);

  // The field the page edits; its properties are read now.
  void Attach(CZEFInputCtrl* field);
  // Reads the items and writes the properties to the field.
  void Apply();

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;

  // Members bound to the items.
  bool m_Border = false, m_ClientEdge = false, m_ModalFrame = false, m_StaticEdge = false;
  bool m_Formatted = false, m_Hiphen = false, m_NoEdit = false, m_AutoSize = false;
  bool m_Enabled = true, m_TabStop = true;
  QString m_Width, m_EditType;

 private:
  void OnEnabledClicked();
  CZEFInputCtrl* field_ = nullptr;
};

// Shows the page for a field, modally (the field's Properties verb).
int ShowPropertyPage(CZEFInputCtrl* field);

}  // namespace zef
