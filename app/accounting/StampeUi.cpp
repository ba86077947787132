// Building blocks of the accounting report dialogs.
#include "StampeUi.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "RecordsContabilita.h"

#include "ReportFrame.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFPrnPreViewDlg.h"
#include "ZEFUtil.h"

namespace orv::accounting {

// The dialog is the Qt parent and so owns the list. The caller still has to place it in a layout
// and add its columns.
CReportList* Lista(win::CDialog* d, int id) {
  auto* l = new CReportList(d);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setShowGrid(true);
  l->setMinimumSize(800, 240);
  d->SetDlgItem(id, l);
  return l;
}

// Each account row holds label, number, code, name and search button, in the order of the calls;
// the causal row comes last.
void SelezioneMovimenti(win::CDialog* d, QBoxLayout* outer, int da, int a, std::initializer_list<RigaConto> conti,
                        int causale, int desCausale, int cercaCausale) {
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(d, g);
  righe.Riga("Data Inizio").Campo(da, "Date DD MM YYYY", 10).Etichetta("Data Fine").Campo(a, "Date DD MM YYYY", 10);
  for (const RigaConto& c : conti) {
    righe.Riga(c.etichetta).Campo(c.numero, "Integer", 8).Campo(c.codice, "Alpha uppercase", 15);
    righe.Vista(c.descrizione, "Alpha", 40, 2).Cerca(c.cerca, c.tip);
  }
  righe.Riga("Filtro causale").Campo(causale, "Alpha uppercase", 12).Vista(desCausale, "Alpha", 32, 2);
  // The causal row has one field fewer than an account row, so the column is set by number to
  // bring its button under the others.
  righe.Colonna(5).Cerca(cercaCausale, "Ricerca causale contabile");
}

// "Elabora" has to stay the first button added: the movement print inserts its own button at
// position 1, counting on it.
void Bottoni(win::CDialog* d, QBoxLayout* l, int elabora, const char* tipElabora, bool stampe) {
  RigaBottoni(d, l, {{elabora, "&Elabora", tipElabora}});
  if (stampe)
    RigaBottoni(d, l,
                {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                 {ID_FILE_PRINT, "&Stampa", "Stampa"},
                 {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"}});
  RigaBottoni(d, l, {kSpazioRiga, {win::IDCANCEL, "Esci", "Esci dal programma"}});
}

// Both results are written on every call, so the caller's dates follow the fields even when
// nothing needs correcting.
void DateInOrdine(win::CDialog* d, int idDa, int idA, double* da, double* a) {
  *da = CZEFInput::FromItem(d, idDa).GetEditDate();
  *a = CZEFInput::FromItem(d, idA).GetEditDate();
  // The start date wins: 10 March to 1 March becomes 10 March to 10 March. Equal dates are left as
  // a range of one day.
  if (*a < *da) {
    *a = *da;
    CZEFInput::FromItem(d, idA).SetEditDate(*a);
  }
}

// Sets the caller's dates and the fields together, so a later DateInOrdine reads back the same
// range.
void DateEsercizio(win::CDialog* d, int idDa, int idA, double* da, double* a) {
  *da = gUtil.SecondsFromYMD(gEsercizio, 1, 1);
  *a = gUtil.SecondsFromYMD(gEsercizio, 12, 31);
  CZEFInput::FromItem(d, idDa).SetEditDate(*da);
  CZEFInput::FromItem(d, idA).SetEditDate(*a);
}

// Clamps each number first and orders them afterwards. In a file of 1 to 500, 40 and 9 become 40
// and 40, while 600 and 700 become 500 and 500.
void NumeriEntro(win::CDialog* d, int idDa, int idA, int32_t primo, int32_t ultimo) {
  // std::clamp needs an upper limit not below the lower one; the inner max ensures it when ultimo
  // is less than primo.
  auto entro = [&](int32_t n) { return std::clamp(n, primo, std::max(primo, ultimo)); };
  CZEFInput fDa = CZEFInput::FromItem(d, idDa), fA = CZEFInput::FromItem(d, idA);
  const int32_t da = entro(static_cast<int32_t>(fDa.GetEditValue()));
  const int32_t a = std::max(da, entro(static_cast<int32_t>(fA.GetEditValue())));
  fDa.SetEditValueLong(da);
  fA.SetEditValueLong(a);
}

// The code held in causale is both the filter and the memory of the last lookup, which is why it
// is kept exactly as typed.
void CausaleFiltro(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale) {
  CZEFInput c = CZEFInput::FromItem(d, idCodice), des = CZEFInput::FromItem(d, idDescrizione);
  const std::string codice = c.GetEditText();
  if (codice.empty()) {
    causale->Clear();
    des.SetEditText("", 32);
    return;
  }
  // The code is compared and copied as a fixed-width field, not as a C string. Both memcpy calls
  // read kCodiceWidth bytes from typed, so the buffer must be at least that long.
  char typed[12] = {};
  CopyStrToField(typed, codice, 12);
  // The same code as before needs no new lookup, so merely passing through the field changes
  // nothing.
  if (std::memcmp(typed, causale->CodicePtr(), causale->kCodiceWidth) == 0) return;
  std::memcpy(causale->CodicePtr(), typed, causale->kCodiceWidth);
  CCommonMaschere().ShowCausaleContabile(codice.c_str(), &c, &des, causale);
  // The lookup is handed the whole record and may change its code, so the typed one is put back
  // after it.
  std::memcpy(causale->CodicePtr(), typed, causale->kCodiceWidth);
}

// Takes the main Enter key and the keypad one, on the press and not on the release.
bool Invio(const QKeyEvent* event) {
  return event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

void F1Ricerca(CReportFrame* d, QWidget* target, const QKeyEvent* event,
               std::initializer_list<std::pair<int, int>> campi) {
  if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_F1 || d->InElaborazione()) return;
  int id = d->GetDlgCtrlID(target);
  // The key can reach an inner widget of the field that has no item id of its own; the id of its
  // direct parent is tried then, one level up and no further.
  if (id < 0 && target->parentWidget()) id = d->GetDlgCtrlID(target->parentWidget());
  for (const auto& [campo, ricerca] : campi)
    if (campo == id) {
      // Posted, not called, so the search starts after this key event has been dealt with.
      d->PostMessage(WM_FIELD_SEARCH, ricerca, 0);
      return;
    }
}

// Starts from the code now in the field. An empty code is passed on as it is and does not clear
// the filter here, as it does in CausaleFiltro.
void CercaCausale(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale) {
  CZEFInput c = CZEFInput::FromItem(d, idCodice), des = CZEFInput::FromItem(d, idDescrizione);
  const std::string codice = c.GetEditText();
  CCommonTabelle().SelectCausaleContabile(codice.c_str(), causale, &c, &des);
}

}  // namespace orv::accounting
