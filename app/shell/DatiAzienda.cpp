// The company data dialog.
#include "DatiAzienda.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "CodiceFiscale.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ShellGlobals.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {
struct Field {
  int id;
  const char* label;
  const char* editType;
  int width;   // characters shown
  int offset;  // in the company record
  int size;    // bytes of the field; 0 = the 16-bit fiscal year
};
const Field kFields[] = {
    {1005, "Ragione Sociale", "Alpha", 34, 4, 40},
    {1006, "Indirizzo", "Alpha", 34, 44, 40},
    {1745, "C.A.P.", "Alpha Digit", 5, 321, 5},
    {1008, "Città", "Alpha", 34, 84, 40},
    {1747, "Provincia", "Alpha uppercase", 2, 294, 2},
    {1741, "", "Alpha", 25, 296, 25},
    {1749, "Nazione", "Alpha uppercase", 3, 266, 3},
    {1743, "", "Alpha", 25, 269, 25},
    {1009, "Partita IVA", "Alpha uppercase", 11, 124, 11},
    {1011, "Codice Fiscale", "Alpha uppercase", 16, 326, 16},
    {1013, "Numero REA", "Alpha uppercase", 16, 183, 32},
    {1014, "Numero CCIAA", "Alpha uppercase", 16, 215, 32},
    {1012, "Esercizio", "Integer padded", 4, 264, 0},
    {1015, "Telefono", "Alpha Digit", 12, 342, 12},
    {1016, "e-mail", "Alpha", 256, 354, 256},
    {1017, "Regime Fiscale", "Alpha uppercase", 4, 610, 4},
};
}  // namespace

CDatiAzienda::CDatiAzienda(CMainFrame* frame, QWidget* parent) : win::CDialog(parent), frame_(frame) {
  setWindowTitle("Dati Azienda");
  auto* grid = new QGridLayout(this);
  int row = 0;
  for (const Field& f : kFields) {
    CZEFInput field = CZEFInput::CreateTyped(this, f.id, f.editType, f.width);
    const bool beside = f.label[0] == '\0';
    if (!beside) grid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
    grid->addWidget(field.Control(), beside ? row - 1 : row, beside ? 2 : 1);
    if (!beside) ++row;
    OnEvent(f.id, win::kEventChange, [this] { RileggiCampi(); });
  }
  OnEvent(1009, win::kEventLostFocus, [this] { CheckPartitaIVA(); });
  OnEvent(1011, win::kEventLostFocus, [this] { CheckCodiceFiscale(); });
  auto* ok = new QPushButton("OK", this);
  ok->setToolTip("Conferma");
  ok->setEnabled(false);
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Annulla l'operazione");
  grid->addWidget(ok, row, 1);
  grid->addWidget(esci, row, 2);
  SetDlgItem(win::IDOK, ok);
  SetDlgItem(win::IDCANCEL, esci);
}

bool CDatiAzienda::OnInitDialog() {
  m_bModificato = 0;
  if (!DataServices().ReadCompanyRecord(m_Record)) return true;
  std::memcpy(m_RecordOld, m_Record, sizeof m_Record);
  for (const Field& f : kFields) {
    CZEFInput field = CZEFInput::FromItem(this, f.id);
    if (f.size == 0) {
      int16_t year;
      std::memcpy(&year, m_Record + f.offset, 2);
      field.SetEditValueLong(year);
    } else {
      field.SetEditText(orvshell::FieldText(m_Record + f.offset, static_cast<size_t>(f.size)),
                        static_cast<int16_t>(f.size));
    }
  }
  loaded_ = true;
  RileggiCampi();
  return true;
}

void CDatiAzienda::RileggiCampi() {
  if (!loaded_) return;
  for (const Field& f : kFields) {
    CZEFInput field = CZEFInput::FromItem(this, f.id);
    if (f.size == 0) {
      int16_t year = static_cast<int16_t>(field.GetEditValue());
      std::memcpy(m_Record + f.offset, &year, 2);
    } else {
      orvshell::SetFieldText(m_Record + f.offset, static_cast<size_t>(f.size), field.GetEditText());
    }
  }
  m_bModificato = std::memcmp(m_Record, m_RecordOld, sizeof m_Record) != 0;
  GetDlgItem(win::IDOK)->setEnabled(m_bModificato != 0);
}

void CDatiAzienda::CheckPartitaIVA() {
  std::string text = CZEFInput::FromItem(this, 1009).GetEditText();
  if (!text.empty() && !IsValidPartitaIVA(text.c_str()))
    win::AfxMessageBox("Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n"_cp, win::MB_ICONEXCLAMATION);
}

void CDatiAzienda::CheckCodiceFiscale() {
  std::string text = CZEFInput::FromItem(this, 1011).GetEditText();
  if (text.empty()) return;
  if (isalpha(static_cast<unsigned char>(text[0]))) {
    if (!IsValidCodiceFiscale(text.c_str()))
      win::AfxMessageBox("Attenzione!\nIl codice fiscale inserito non è corretto\nControllare.\n"_cp,
                         win::MB_ICONEXCLAMATION);
  } else if (!IsValidPartitaIVA(text.c_str())) {
    win::AfxMessageBox("Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n"_cp, win::MB_ICONEXCLAMATION);
  }
}

void CDatiAzienda::OnOK() {
  RileggiCampi();
  if (m_bModificato) {
    DataServices().WriteCompanyRecord(m_Record);
    frame_->CaricaDatiAzienda();
  }
  EndDialog(win::IDOK);
}

void CDatiAzienda::OnCancel() {
  RileggiCampi();
  if (!m_bModificato) {
    EndDialog(win::IDCANCEL);
    return;
  }
  switch (AskSaveChanges()) {
    case win::IDYES: OnOK(); break;
    case win::IDNO: EndDialog(win::IDCANCEL); break;
    default: break;
  }
}
