// Building blocks of the accounting report dialogs.
#include "StampeUi.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cstring>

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

void SelezioneMovimenti(win::CDialog* d, QBoxLayout* outer, int da, int a, std::initializer_list<RigaConto> conti,
                        int causale, int desCausale, int cercaCausale) {
  auto* g = new QGridLayout();
  outer->addLayout(g);
  auto campo = [&](int r, int c, int id, const char* tipo, int larghezza, int span = 1) {
    CZEFInput f = CZEFInput::CreateTyped(d, id, tipo, larghezza);
    g->addWidget(f.Control(), r, c, 1, span);
    return f;
  };
  g->addWidget(new QLabel("Data Inizio", d), 0, 0);
  campo(0, 1, da, "Date DD MM YYYY", 10);
  g->addWidget(new QLabel("Data Fine", d), 0, 2);
  campo(0, 3, a, "Date DD MM YYYY", 10);
  int r = 1;
  for (const RigaConto& c : conti) {
    g->addWidget(new QLabel(c.etichetta, d), r, 0);
    campo(r, 1, c.numero, "Integer", 8);
    campo(r, 2, c.codice, "Alpha uppercase", 15);
    campo(r, 3, c.descrizione, "Alpha", 40, 2).SetNoEdit(true);
    g->addWidget(orv::ui::BottoneCerca(d, c.cerca, c.tip), r++, 5);
  }
  g->addWidget(new QLabel("Filtro causale", d), r, 0);
  campo(r, 1, causale, "Alpha uppercase", 12);
  campo(r, 2, desCausale, "Alpha", 32, 2).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(d, cercaCausale, "Ricerca causale contabile"), r, 5);
}

void Bottoni(win::CDialog* d, QBoxLayout* l, int elabora, const char* tipElabora, bool stampe) {
  RigaBottoni(d, l, {{elabora, "&Elabora", tipElabora}});
  if (stampe)
    RigaBottoni(d, l,
                {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                 {ID_FILE_PRINT, "&Stampa", "Stampa"},
                 {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"}});
  RigaBottoni(d, l, {kSpazioRiga, {win::IDCANCEL, "Esci", "Esci dal programma"}});
}

void DateInOrdine(win::CDialog* d, int idDa, int idA, double* da, double* a) {
  *da = CZEFInput::FromItem(d, idDa).GetEditDate();
  *a = CZEFInput::FromItem(d, idA).GetEditDate();
  if (*a < *da) {
    *a = *da;
    CZEFInput::FromItem(d, idA).SetEditDate(*a);
  }
}

void DateEsercizio(win::CDialog* d, int idDa, int idA, double* da, double* a) {
  *da = gUtil.SecondsFromYMD(gEsercizio, 1, 1);
  *a = gUtil.SecondsFromYMD(gEsercizio, 12, 31);
  CZEFInput::FromItem(d, idDa).SetEditDate(*da);
  CZEFInput::FromItem(d, idA).SetEditDate(*a);
}

void NumeriEntro(win::CDialog* d, int idDa, int idA, int32_t primo, int32_t ultimo) {
  auto entro = [&](int32_t n) { return std::clamp(n, primo, std::max(primo, ultimo)); };
  CZEFInput fDa = CZEFInput::FromItem(d, idDa), fA = CZEFInput::FromItem(d, idA);
  const int32_t da = entro(static_cast<int32_t>(fDa.GetEditValue()));
  const int32_t a = std::max(da, entro(static_cast<int32_t>(fA.GetEditValue())));
  fDa.SetEditValueLong(da);
  fA.SetEditValueLong(a);
}

void CausaleFiltro(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale) {
  CZEFInput c = CZEFInput::FromItem(d, idCodice), des = CZEFInput::FromItem(d, idDescrizione);
  const std::string codice = c.GetEditText();
  if (codice.empty()) {
    causale->Clear();
    des.SetEditText("", 32);
    return;
  }
  char typed[12] = {};
  CopyStrToField(typed, codice, 12);
  if (std::memcmp(typed, causale->CodicePtr(), causale->kCodiceWidth) == 0) return;
  std::memcpy(causale->CodicePtr(), typed, causale->kCodiceWidth);
  CCommonMaschere().ShowCausaleContabile(codice.c_str(), &c, &des, causale);
  std::memcpy(causale->CodicePtr(), typed, causale->kCodiceWidth);
}

bool Invio(const QKeyEvent* event) {
  return event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

void F1Ricerca(CReportFrame* d, QWidget* target, const QKeyEvent* event,
               std::initializer_list<std::pair<int, int>> campi) {
  if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_F1 || d->InElaborazione()) return;
  int id = d->GetDlgCtrlID(target);
  if (id < 0 && target->parentWidget()) id = d->GetDlgCtrlID(target->parentWidget());
  for (const auto& [campo, ricerca] : campi)
    if (campo == id) {
      d->PostMessage(WM_FIELD_SEARCH, ricerca, 0);
      return;
    }
}

void CercaCausale(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale) {
  CZEFInput c = CZEFInput::FromItem(d, idCodice), des = CZEFInput::FromItem(d, idDescrizione);
  const std::string codice = c.GetEditText();
  CCommonTabelle().SelectCausaleContabile(codice.c_str(), causale, &c, &des);
}

}  // namespace orv::accounting
