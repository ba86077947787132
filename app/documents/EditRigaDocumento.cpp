// The shared part of the order and delivery-note line edits.
#include "EditRigaDocumento.h"

#include <QPlainTextEdit>

#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"

namespace {

// Runs the store and delete of a concrete line edit, tells the user when they fail, and offers the
// lookups those edits share. Save and Delete call the virtual Salva and Cancella and turn their
// outcome into the true or false that the exit flow needs.
const char* const kNonMemorizzato = "Attenzione!\nIl dettaglio non è stato memorizzato."_cp;
const char* const kNonCancellato = "Attenzione!\nIl dettaglio non è stato cancellato."_cp;

}  // namespace

CEditRigaDocumento::CEditRigaDocumento(QWidget* parent) : CChangeEditDlg(parent) {
  m_Policy = EditPolicy::DocumentLine();
}

bool CEditRigaDocumento::Save() {
  // Set up before Salva so that it spans the whole step; the general message is handed to it only
  // on failure.
  const DettoDalPasso passo;
  if (Salva()) return true;
  passo.SeNonDetto(kNonMemorizzato);
  return false;
}

bool CEditRigaDocumento::Delete() {
  const DettoDalPasso passo;
  const Esito esito = Cancella();
  // Rifiutato also returns false, but without this message, since its reason was already given.
  if (esito == Esito::Errore) passo.SeNonDetto(kNonCancellato);
  return esito == Esito::Fatto;
}

bool CEditRigaDocumento::InCampo(int id, QWidget* target) const {
  QWidget* f = GetDlgItem(id);
  return f && (f == target || f->isAncestorOf(target));
}

void CEditRigaDocumento::PostaRicerca(QWidget* target, std::initializer_list<TastoRicerca> mappa) {
  // The loop does not stop at a match, so an item listed twice in the map posts two searches.
  for (const TastoRicerca& t : mappa)
    if (InCampo(t.id, target)) PostMessage(WM_FIELD_SEARCH, t.campo, t.modo);
}

bool CEditRigaDocumento::TrovaArticolo(CZEFInput* campo, int modo, const std::string& mostrata) {
  // Read into a local first: a failed lookup leaves the previous m_Articolo in place.
  RecArt_T a;
  if (!CCommonMaschere().LeggiArticoloPerChiave(&a, campo, modo, mostrata)) return false;
  m_Articolo = a;
  return true;
}

bool CEditRigaDocumento::ScegliMovimento(int32_t numero, int16_t riga, int32_t articolo, tag_MMA* scelto) {
  scelto->SetNumero(numero);
  scelto->SetRiga(riga);
  SelectionRequest request;
  request.parent = this;
  request.record = scelto;
  if (RunSelectionDialog("CMovimentiDiMagazzino", request) != win::IDOK) return false;
  // By now scelto holds the chosen movement even if it is refused, so callers must not use it when
  // the result is false.
  if (scelto->Articolo() != articolo) {
    ShowWarning("L'articolo del dettaglio è diverso da quello del movimento.\nControllare!"_cp);
    return false;
  }
  return true;
}

void CEditRigaDocumento::ScegliTesto(int idDescrizione, QPlainTextEdit* desAgg, int modo) {
  tag_TXT t;
  if (!gCommonTabelle.SelectTesto(nullptr, &t)) return;
  // The code is cut at 16 characters and not padded: RESO gives "@RESO", and the longest result is
  // 17 characters.
  const std::string rif = FormatStr("@%-.16s", t.Codice().c_str());
  if (modo == 0)
    CZEFInput::FromItem(this, idDescrizione).SetEditText(rif, 40);
  else
    desAgg->setPlainText(win::Cp1252ToQString(rif.data(), rif.size()));
}
