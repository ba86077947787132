// The shared part of the order header edits.
#include "EditTestataOrdine.h"

#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "FieldPort.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

// Keeps access to the lines in step with the state of the header, and looks up the customer or
// supplier when its number or code is left. AggiornaAccesso opens or closes tab 0, and PaginaGiu
// goes by that tab's state. TestataMemorizzata only removes the prompt after a store; reopening
// the tab takes another call of AggiornaAccesso.
CEditTestataOrdine::CEditTestataOrdine(QWidget* parent) : CChangeEditDlg(parent) { m_Anagrafica.Clear(); }

void CEditTestataOrdine::MostraCaption(const char* prefisso) {
  std::string caption = prefisso;
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(QString::fromStdString(caption));
}

void CEditTestataOrdine::MostraChiave(double data, int32_t numero) {
  // The earlier value is put back rather than false, so a call made during a larger fill does not
  // end that fill's protection.
  const bool prima = m_bMostra;
  m_bMostra = true;
  CZEFInput::FromItem(this, kData).SetEditDate(data);
  CZEFInput::FromItem(this, kNumero).SetEditValueLong(numero);
  m_bMostra = prima;
}

void CEditTestataOrdine::AggiornaAccesso(bool senzaNome, bool diversa) {
  // A new order ignores diversa: with a name its lines stay open, as it has no stored header to
  // differ from. Without a name the tab closes in every mode, but the prompt appears only in
  // modify mode.
  if (senzaNome || (m_nModo != EDIT_INSERIMENTO && diversa)) {
    if (m_nModo == EDIT_MODIFICA) {
      m_pStato->setText("Memorizzare le variazioni per accedere ai dettagli");
      m_pMemorizza->setEnabled(true);
      m_pMemorizza->show();
    }
    m_pTab->EnableTab(0, false);
  } else if (m_nModo != EDIT_CANCELLAZIONE) {
    m_pTab->EnableTab(0, true);
  }
}

bool CEditTestataOrdine::NomeCambiato(int numero, int codice, int nome, bool perCodice) {
  CZEFInput n = CZEFInput::FromItem(this, numero), c = CZEFInput::FromItem(this, codice),
            d = CZEFInput::FromItem(this, nome);
  tag_RecAna a;
  int trovato = 0;
  if (perCodice) {
    const std::string testo = orv::FieldGetText(&c);
    if (testo.empty() || std::strncmp(testo.c_str(), m_Anagrafica.CodicePtr(), testo.size()) == 0) return false;
    trovato = CCommonMaschere().ShowAnagrafica(0, testo.c_str(), &n, &c, &d, &a);
  } else {
    const int32_t valore = static_cast<int32_t>(n.GetEditValue());
    // Zero is an empty field and an equal number is no change; neither starts a lookup or replaces
    // the name shown.
    if (valore == 0 || valore == m_Anagrafica.Numero()) return false;
    trovato = CCommonMaschere().ShowAnagrafica(valore, nullptr, &n, &c, &d, &a);
  }
  if (!trovato) return false;
  // Taken over only once found, so an unknown number or code leaves the previous customer or
  // supplier in m_Anagrafica.
  m_Anagrafica = a;
  return true;
}

void CEditTestataOrdine::TestataMemorizzata() {
  m_pStato->clear();
  m_pMemorizza->hide();
  m_pMemorizza->setEnabled(false);
}

bool CEditTestataOrdine::PaginaGiu(CMyListCtrl* lista) {
  if (m_pTab->isEnabled() && m_pTab->IsTabEnabled(0)) {
    m_pTab->SelectTab(0);
    lista->FocusList();
  }
  return true;
}

bool CEditTestataOrdine::Dentro(int id, const QWidget* target) const {
  QWidget* f = GetDlgItem(id);
  return f && (f == target || f->isAncestorOf(target));
}
