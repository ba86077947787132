// Shared pieces of the balance and statement dialogs.
#include "BilanciUi.h"

#include <QGridLayout>
#include <QLabel>
#include <cmath>
#include <cstring>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "ReportList.h"
#include "ZEFMath.h"

namespace orv::vat {

// Columns are numbered from 0 in the order given. Titles are converted from UTF-8 to cp1252, and
// each column is inserted centred before it gets its own format.
CReportList* Lista(win::CDialog* dlg, int id, std::initializer_list<Colonna> colonne) {
  auto* l = orv::ui::ListaReport(dlg, id, 760, 250);
  int c = 0;
  for (const Colonna& x : colonne) {
    l->InsertColumn(c, win::Utf8ToCp1252(x.titolo), LVCFMT_CENTER, x.larghezza);
    l->SetColumnFormat(c++, x.formato);
  }
  return l;
}

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, 0); }

// Importo without its leading blanks; a text of blanks alone gives an empty string.
std::string ImportoStampa(double v) {
  std::string s = Importo(v);
  const size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

const char* NomeMese(int mese) {
  static const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
  // Month 0 or 13 gives an empty name, so no index leaves the table.
  return mese >= 1 && mese <= 12 ? kMesi[mese - 1] : "";
}

void CampiMesi::Crea(win::CDialog* dlg, QGridLayout* g) const {
  Campo(dlg, g, 0, 0, idDa, "Da Mese", "Integer", 2);
  auto* nomeDa = new QLabel(dlg);
  dlg->SetDlgItem(idNomeDa, nomeDa);
  g->addWidget(nomeDa, 0, 2);
  Campo(dlg, g, 0, 3, idA, "A Mese", "Integer", 2);
  auto* nomeA = new QLabel(dlg);
  dlg->SetDlgItem(idNomeA, nomeA);
  g->addWidget(nomeA, 0, 5);
}

void CampiMesi::Mostra(win::CDialog* dlg) const {
  F(dlg, idDa).SetEditValueLong(da);
  F(dlg, idA).SetEditValueLong(a);
  dlg->SetDlgItemText(idNomeDa, NomeMese(da));
  dlg->SetDlgItemText(idNomeA, NomeMese(a));
}

// A refused month leaves the member as it was, and Mostra then writes the old value back over the
// bad entry.
void CampiMesi::Esci(win::CDialog* dlg, bool campoDa) {
  const int id = campoDa ? idDa : idA;
  int& mese = campoDa ? da : a;
  const int v = static_cast<int>(std::trunc(F(dlg, id).GetEditValue()));
  if (gMath.Range(v, 1, 12) != 0) {
    win::AfxMessageBox("Valore fuori dai limiti (1 - 12)", win::MB_OK | win::MB_ICONEXCLAMATION);
  } else {
    mese = v;
  }
  // Keeps da <= a: with 3 to 5, entering 8 as the first month gives 8 to 8, and entering 2 as the
  // last gives 3 to 3.
  if (a < da) a = da;
  Mostra(dlg);
}

}  // namespace orv::vat
