// The VAT credits dialog.
#include "CreditiIVA.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"
#include "ZEFInput.h"
#include "ZEFBtFile.h"
#include "ZEFInputCtrl.h"

using namespace win;

namespace crediti_iva {
namespace {

const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

}  // namespace
}  // namespace crediti_iva

CCreditiIVA::CCreditiIVA(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::AskOnOk();
  setWindowTitle(QStringLiteral("Crediti IVA"));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  for (int m = 0; m < 12; ++m) {
    const int riga = m % 6, colonna = 2 * (m / 6);
    g->addWidget(new QLabel(QString::fromUtf8(crediti_iva::kMesi[m]), this), riga, colonna);
    CZEFInput f = CZEFInput::CreateTyped(this, kCrediti[m], "Real 2", 15, true);
    // A minus sign is shown and typed as it is, and refused on saving.
    f.Control()->SetHiphen(true);
    g->addWidget(f.Control(), riga, colonna + 1);
    OnEvent(kCrediti[m], kEventChange, [this] { AggiornaStato(); });
  }
  outer->addWidget(new QLabel(
      QString::fromUtf8("Gli importi sono riferiti al credito residuo del mese o del trimestre precedente."), this));
  outer->addWidget(new QLabel(
      QString::fromUtf8("Ed esempio l'importo indicato nel mese di febbraio, è il credito rimanente dalla chiusura "
                        "IVA di gennaio"),
      this));
  outer->addLayout(orv::ui::RigaOkEsci(this));
}

bool CCreditiIVA::OnInitDialog() {
  m_bLetto = CCommonContabilita().GetRecordCreditiIVA(&m_Record) != 0;
  if (!m_bLetto) {
    // Nothing read (the record layer said why): nothing may be saved over it.
    m_Record.Clear();
    for (int id : kCrediti) CZEFInput::FromItem(this, id).SetNoEdit(true);
    return false;
  }
  m_Letto = m_Record;
  for (int m = 0; m < 12; ++m) CZEFInput::FromItem(this, kCrediti[m]).SetEditValue(m_Record.Credito(m));
  for (int m = 0; m < 12; ++m) m_Mostrati[m] = CZEFInput::FromItem(this, kCrediti[m]).GetEditValue();
  m_Record = m_Letto;
  m_bModificato = false;
  GetDlgItem(IDOK)->setEnabled(false);
  return true;
}

void CCreditiIVA::AggiornaStato() {
  if (!m_bLetto) return;
  ControllaModifiche();
}

bool CCreditiIVA::ReadFields() {
  for (int m = 0; m < 12; ++m) {
    const double v = CZEFInput::FromItem(this, kCrediti[m]).GetEditValue();
    // A field still showing what it showed at opening keeps the stored
    // value (one with more decimals than the field shows is no change).
    m_Record.SetCredito(m, v == m_Mostrati[m] ? m_Letto.Credito(m) : v);
  }
  return true;
}

bool CCreditiIVA::Differs() const { return std::memcmp(m_Record.bytes, m_Letto.bytes, tag_TabCIVA::kSize) != 0; }

bool CCreditiIVA::Save() {
  for (int m = 0; m < 12; ++m) {
    if (m_Record.Credito(m) < 0) {
      AfxMessageBox(Format("Il credito IVA di %s non può essere negativo."_cp, crediti_iva::kMesi[m]),
                    MB_OK | MB_ICONEXCLAMATION);
      GotoDlgCtrl(GetDlgItem(kCrediti[m]));
      return false;
    }
  }
  // Only the months changed here are written, onto the record as stored;
  // refused when another workstation changed one of them since it was
  // read (the record layer shows why).
  orv::CampiRecord campi;
  for (int m = 0; m < 12; ++m) campi.push_back(orv::CampoDi(&tag_TabCIVA::SetCredito, m));
  tag_TabCIVA salvato = m_Record;
  const bool ok = InTransazione([&] { return gCommonRecord.PutTabellaCampi(&salvato, m_Letto, m_Letto, campi) == 1; });
  if (ok) m_Record = m_Letto = salvato;
  return ok;
}
