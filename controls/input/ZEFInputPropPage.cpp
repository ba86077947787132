// The property page of the input field.
#include "ZEFInputPropPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "WinTypes.h"
#include "ZEFInputCtrl.h"

namespace zef {

using namespace win;

// Builds a dialog that shows a field's properties and writes them back. Values travel in two hops:
// Attach copies the field's properties into the members, and DoDataExchange moves members to items
// or items to members, by the direction UpdateData was given. Apply goes the other way, from items
// to members and then to the field through SetProperty. The page writes to the field only there;
// clicks on Enabled and TabStop just refresh the members.
win::DialogTemplate PropPageTemplate() {
  const unsigned check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  const unsigned group = WS_VISIBLE | BS_GROUPBOX;
  DialogTemplate t;
  t.caption = "General";
  t.cx = 254;
  // The groups end at 108 (Aspect, 71 + 37) and the buttons at 128 (114 + 14), which leaves 5
  // units of margin.
  t.cy = 133;  // the page, and a row of buttons below it
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  t.items = {
      {-1, "STATIC", "", 4, 5, 110, 64, WS_VISIBLE | SS_BITMAP | SS_CENTER, {}, {}},
      {IDC_TABSTOP, "BUTTON", "TabStop", 13, 69, 43, 10, check, {}, {}},
      {IDC_EDITTYPE_GROUP, "BUTTON", "Edit Type", 5, 79, 116, 28, group, {}, {}},
      {IDC_EDITTYPE,
       "COMBOBOX",
       "",
       11,
       90,
       103,
       98,
       WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT,
       {},
       {"Alpha", "Alpha uppercase", "Alpha A...Z /", "Alpha Digit", "Alpha Postel", "Date DD MM YY", "Date DD MM YYYY",
        "Date DD MM", "Date MM YY", "Time HH MM", "Time HH MM SS", "Integer", "Integer padded", "Real 1", "Real 2",
        "Real 3", "Real 4", "Real 5", "Real 6"}},
      {-1, "BUTTON", "Dimensions", 123, 5, 125, 28, group, {}, {}},
      {IDC_WIDTH_LABEL, "STATIC", "Width", 131, 19, 20, 8, WS_VISIBLE, {}, {}},
      {IDC_WIDTH, "EDIT", "", 152, 17, 21, 12, WS_VISIBLE | WS_TABSTOP | ES_RIGHT, {}, {}},
      {IDC_AUTOSIZE, "BUTTON", "Auto-size", 195, 18, 42, 11, check, {}, {}},
      {IDC_FLAGS, "BUTTON", "Flags", 123, 33, 125, 33, group, {}, {}},
      {IDC_ENABLED, "BUTTON", "Enabled", 131, 43, 42, 10, check, {}, {}},
      {IDC_FORMATTED, "BUTTON", "Formatted", 195, 43, 44, 8, check, {}, {}},
      {IDC_NOEDIT, "BUTTON", "NoEdit", 147, 54, 34, 8, check, {}, {}},
      {IDC_SIGN, "BUTTON", "Sign", 195, 54, 26, 8, check, {}, {}},
      {IDC_ASPECT, "BUTTON", "Aspect", 124, 71, 125, 37, group, {}, {}},
      {IDC_BORDER, "BUTTON", "Border", 132, 82, 35, 8, check, {}, {}},
      {IDC_STATICEDGE, "BUTTON", "Static edge", 196, 84, 52, 8, check, {}, {}},
      {IDC_CLIENTEDGE, "BUTTON", "Client edge", 132, 95, 49, 8, check, {}, {}},
      {IDC_MODALFRAME, "BUTTON", "Modal frame", 196, 95, 53, 8, check, {}, {}},
      {IDOK, "BUTTON", "OK", 88, 114, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {}, {}},
      {IDCANCEL, "BUTTON", "Annulla", 143, 114, 50, 14, WS_VISIBLE | WS_TABSTOP, {}, {}},
      {IDC_APPLY, "BUTTON", "Applica", 198, 114, 50, 14, WS_VISIBLE | WS_TABSTOP, {}, {}},
  };
  return t;
}

CZEFInputPropPage::CZEFInputPropPage(QWidget* parent) : CDialog(parent) {
  CreateFromTemplate(PropPageTemplate());
  // QLineEdit applies the limit to setText too, so a width of "12345" would show as "1234".
  Item<QLineEdit>(IDC_WIDTH)->setMaxLength(4);
  OnCommandId(IDC_ENABLED, [this] { OnEnabledClicked(); });
  OnCommandId(IDC_TABSTOP, [this] { UpdateData(true); });
  OnCommandId(IDC_APPLY, [this] { Apply(); });
}

// With null the members keep their values and Apply writes nothing.
void CZEFInputPropPage::Attach(CZEFInputCtrl* field) {
  field_ = field;
  if (!field_) return;
  m_Border = field_->Border();
  m_ClientEdge = field_->ClientEdge();
  m_ModalFrame = field_->ModalFrame();
  m_StaticEdge = field_->StaticEdge();
  m_Formatted = field_->Formatted();
  m_Hiphen = field_->Hiphen();
  m_NoEdit = field_->NoEdit();
  m_Width = field_->Width();
  m_EditType = field_->EditType();
  m_AutoSize = field_->AutoSize();
  m_Enabled = field_->Enabled();
  // A page already set up must be refilled here; otherwise OnInitDialog does it when the page
  // opens.
  if (IsInitialized()) OnInitDialog();
}

bool CZEFInputPropPage::OnInitDialog() {
  UpdateData(false);
  // Disabling the box leaves its check mark alone, so m_NoEdit is still read and written.
  GetDlgItem(IDC_NOEDIT)->setEnabled(m_Enabled);
  return true;
}

void CZEFInputPropPage::DoDataExchange(CDataExchange* pDX) {
  auto check = [&](int id, bool& member) {
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
      member = IsDlgButtonChecked(id);
    else
      CheckDlgButton(id, member);
  };
  check(IDC_BORDER, m_Border);
  check(IDC_CLIENTEDGE, m_ClientEdge);
  check(IDC_MODALFRAME, m_ModalFrame);
  check(IDC_STATICEDGE, m_StaticEdge);
  check(IDC_FORMATTED, m_Formatted);
  check(IDC_SIGN, m_Hiphen);
  check(IDC_NOEDIT, m_NoEdit);
  auto* width = Item<QLineEdit>(IDC_WIDTH);
  if (pDX->m_bSaveAndValidate)
    m_Width = width->text();
  else
    width->setText(m_Width);
  // The list is sorted, so the type is matched by text, not by position. A type not in it, such as
  // "Password", gives index -1 and no selection; reading back then yields an empty m_EditType,
  // which Apply skips.
  auto* type = Item<QComboBox>(IDC_EDITTYPE);
  if (pDX->m_bSaveAndValidate)
    m_EditType = type->currentText();
  else
    type->setCurrentIndex(type->findText(m_EditType, Qt::MatchExactly));
  check(IDC_AUTOSIZE, m_AutoSize);
  check(IDC_ENABLED, m_Enabled);
  check(IDC_TABSTOP, m_TabStop);
}

void CZEFInputPropPage::OnEnabledClicked() {
  // Must come first: m_Enabled holds the state before the click until the items are read.
  UpdateData(true);
  GetDlgItem(IDC_NOEDIT)->setEnabled(m_Enabled);
}

void CZEFInputPropPage::Apply() {
  // The items are read before field_ is tested, so the members are refreshed even with no field
  // attached.
  if (!UpdateData(true) || !field_) return;
  field_->SetProperty(DISPID_BORDER, m_Border);
  field_->SetProperty(DISPID_CLIENTEDGE, m_ClientEdge);
  field_->SetProperty(DISPID_MODALFRAME, m_ModalFrame);
  field_->SetProperty(DISPID_STATICEDGE, m_StaticEdge);
  field_->SetProperty(DISPID_FORMATTED, m_Formatted);
  // Written only on a change, unlike the other flags.
  if (field_->Hiphen() != m_Hiphen) field_->SetProperty(DISPID_HIPHEN, m_Hiphen);
  field_->SetProperty(DISPID_NOEDIT, m_NoEdit);
  field_->SetProperty(DISPID_WIDTH, m_Width);
  // A type the list does not offer (Password, Date MM YYYY) stays.
  if (!m_EditType.isEmpty() && m_EditType != field_->EditType()) field_->SetProperty(DISPID_EDITTYPE, m_EditType);
  field_->SetProperty(DISPID_AUTOSIZE, m_AutoSize);
  field_->SetProperty(DISPID_ENABLED, m_Enabled);
  // The field keeps no TabStop property: its tab stop follows NoEdit and Enabled.
}

void CZEFInputPropPage::OnOK() {
  Apply();
  EndDialog(IDOK);
}

// The page keeps a bare pointer, so the field must outlive DoModal. Attach comes first so that the
// members hold the field's values when the items are filled.
int ShowPropertyPage(CZEFInputCtrl* field) {
  CZEFInputPropPage page(field ? field->window() : nullptr);
  page.Attach(field);
  return page.DoModal();
}

}  // namespace zef
