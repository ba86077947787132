// The balances page of the names edits.
#include "EditAnaSaldi.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

#include "CampiGriglia.h"
#include "NamesLayout.h"
#include "TableDecl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

// Fills a grid page from a names record and reads it back: twelve months of debit, credit and
// balance, a totals row, and a right group with amounts and document counts for two years.
// ShowSaldi goes from record to screen and GetSaldi from screen to record. Leaving a monthly field
// runs both in that order of need: store first, then recompute balances and totals. m_bShowing
// keeps a redraw from being read back as input, and m_bShown keeps Aggiorna from copying fields
// that were never filled into the record.
const int CEditAnaSaldi::kDare[12] = {1190, 1205, 1200, 1212, 1214, 1217, 1221, 1224, 1228, 1233, 1230, 1248};
const int CEditAnaSaldi::kAvere[12] = {1259, 1262, 1267, 1260, 1273, 1276, 1279, 1282, 1285, 1292, 1296, 1301};
const int CEditAnaSaldi::kSaldo[12] = {1364, 1375, 1370, 1386, 1380, 1395, 1401, 1404, 1421, 1448, 1458, 1467};
// Rows 0 to 5 follow the order of kDestraCampi and row 6 is the document count; kRigheDestra
// labels the same rows, so a row moved in one table has to move in all of them.
const int CEditAnaSaldi::kDestra[7][2] = {{1491, 1502}, {1509, 1512}, {1516, 1522}, {1529, 1537},
                                          {1533, 1541}, {1536, 1546}, {1542, 1549}};

namespace edit_ana_saldi {
namespace {

const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
const char* const kRigheDestra[7] = {"Imponibile",     "Importo IVA",     "Esente",          "Esente art.8 2.comma",
                                     "Non Imponibile", "Fuori campo IVA", "Numero documenti"};
// The right group's amounts and document counts: {current year, previous
// year}, the record's fields.
struct Importo {
  // Both pointers of a pair must name the same record field, because GetSaldi hands the value from
  // get to ReadAmount and stores the answer through set.
  double (tag_RecAna::*get)() const;
  void (tag_RecAna::*set)(double);
};
#define ORV_IMPORTO(Name) \
  Importo { &tag_RecAna::Name, &tag_RecAna::Set##Name }
constexpr Importo kDestraCampi[6][2] = {{ORV_IMPORTO(Imponibile), ORV_IMPORTO(ImponibilePrec)},
                                        {ORV_IMPORTO(ImportoIVA), ORV_IMPORTO(ImportoIVAPrec)},
                                        {ORV_IMPORTO(Esente), ORV_IMPORTO(EsentePrec)},
                                        {ORV_IMPORTO(EsenteArt8), ORV_IMPORTO(EsenteArt8Prec)},
                                        {ORV_IMPORTO(NonImponibile), ORV_IMPORTO(NonImponibilePrec)},
                                        {ORV_IMPORTO(FuoriCampoIVA), ORV_IMPORTO(FuoriCampoIVAPrec)}};
#undef ORV_IMPORTO
struct Documenti {
  int16_t (tag_RecAna::*get)() const;
  void (tag_RecAna::*set)(int16_t);
};
constexpr Documenti kDocumenti[2] = {{&tag_RecAna::NumeroDocumenti, &tag_RecAna::SetNumeroDocumenti},
                                     {&tag_RecAna::NumeroDocumentiPrec, &tag_RecAna::SetNumeroDocumentiPrec}};

// A field shows an amount with two decimals: what it holds is written back
// only when it differs from what the record's value shows as, so a value
// read back unchanged keeps every decimal.
double ReadAmount(const win::CDialog* d, int id, double stored) {
  const double shown = orv::ui::F(d, id).GetEditValue();
  // A stored 10.126 shows as 10.13: its rounded value equals the shown one, so 10.126 is returned.
  // If 10.14 is typed, the difference is 0.01 and 10.14 is returned. The limit of 0.004 is under
  // one cent, so it absorbs binary noise but no real correction.
  return std::fabs(std::round(stored * 100.0) / 100.0 - shown) < 0.004 ? stored : shown;
}

}  // namespace
}  // namespace edit_ana_saldi

CEditAnaSaldi::CEditAnaSaldi(QWidget* parent) : win::CDialog(parent) {
  // Plain widget flags let the dialog lie inside its parent as a page instead of opening as a
  // window of its own.
  setWindowFlags(Qt::Widget);
  auto* g = new QGridLayout(this);
  g->setVerticalSpacing(3);  // fourteen rows: the cards with this page fit an 800-pixel screen
  g->addWidget(new QLabel("Dare", this), 0, 1);
  g->addWidget(new QLabel("Avere", this), 0, 2);
  g->addWidget(new QLabel("Saldo", this), 0, 3);
  auto amount = [this, g](int row, int col, int id, bool noEdit) {
    CZEFInput f = CZEFInput::CreateTyped(this, id, "Real 2", 16, true);
    f.Control()->SetHiphen(true);  // a balance in credit shows its minus
    orv::ui::FitWidth(f.Control(), 14);
    if (noEdit) f.SetNoEdit(true);
    g->addWidget(f.Control(), row, col);
  };
  // Months count from 0 and grid row 0 holds the headings, so January is on row 1, December on row
  // 12 and the totals on row 13.
  for (int m = 0; m < 12; ++m) {
    g->addWidget(new QLabel(edit_ana_saldi::kMesi[m], this), m + 1, 0);
    amount(m + 1, 1, kDare[m], false);
    amount(m + 1, 2, kAvere[m], false);
    amount(m + 1, 3, kSaldo[m], true);
    // Only debits and credits get this handler: the balance is computed from them, and the right
    // group feeds no total, so its corrections wait for the next GetSaldi.
    OnEvent(kDare[m], win::kEventLostFocus, [this] { OnKillFocusMese(); });
    OnEvent(kAvere[m], win::kEventLostFocus, [this] { OnKillFocusMese(); });
  }
  g->addWidget(new QLabel("TOTALI", this), 13, 0);
  amount(13, 1, kTotDare, true);
  amount(13, 2, kTotAvere, true);
  amount(13, 3, kTotSaldo, true);
  g->addWidget(new QLabel("Anno in corso", this), 0, 6);
  g->addWidget(new QLabel("Anno precedente", this), 0, 7);
  g->setColumnMinimumWidth(4, 20);
  for (int r = 0; r < 7; ++r) {
    g->addWidget(new QLabel(edit_ana_saldi::kRigheDestra[r], this), r + 1, 5);
    for (int c = 0; c < 2; ++c) {
      if (r == 6) {
        CZEFInput f = CZEFInput::CreateTyped(this, kDestra[r][c], "Integer", 16, true);
        f.Control()->SetHiphen(true);
        orv::ui::FitWidth(f.Control(), 14);
        g->addWidget(f.Control(), r + 1, 6 + c);
      } else {
        amount(r + 1, 6 + c, kDestra[r][c], false);
      }
    }
  }
  // The empty row and column after the last ones take the spare space, so the fields stay together
  // at the top left.
  g->setRowStretch(14, 1);
  g->setColumnStretch(8, 1);
}

void CEditAnaSaldi::ShowSaldi(const tag_RecAna* rec) {
  if (rec == nullptr) return;
  // While the fields are being filled, OnKillFocusMese and Aggiorna return at once; otherwise a
  // half-filled page could be read into the record.
  m_bShowing = true;
  double totDare = 0, totAvere = 0;
  for (int m = 0; m < 12; ++m) {
    totDare = gMath.AdjustDouble(totDare + rec->Dare(m));
    totAvere = gMath.AdjustDouble(totAvere + rec->Avere(m));
    orv::ui::F(this, kDare[m]).SetEditValue(rec->Dare(m));
    orv::ui::F(this, kAvere[m]).SetEditValue(rec->Avere(m));
    // Debit 100 and credit 130 give -30, a balance in credit.
    orv::ui::F(this, kSaldo[m]).SetEditValue(rec->Dare(m) - rec->Avere(m));
  }
  orv::ui::F(this, kTotDare).SetEditValue(totDare);
  orv::ui::F(this, kTotAvere).SetEditValue(totAvere);
  orv::ui::F(this, kTotSaldo).SetEditValue(totDare - totAvere);
  // Through references, not indexes: GCC 12 at -O2 instruments the indexed
  // form with a rewritten index that UBSan reports out of bounds.
  int r = 0;
  for (const auto& riga : edit_ana_saldi::kDestraCampi) {
    int c = 0;
    for (const edit_ana_saldi::Importo& campo : riga)
      orv::ui::F(this, kDestra[r][c++]).SetEditValue((rec->*campo.get)());
    ++r;
  }
  for (int c = 0; c < 2; ++c)
    orv::ui::F(this, kDestra[6][c]).SetEditValueLong((rec->*edit_ana_saldi::kDocumenti[c].get)());
  m_bShowing = false;
  // Set only after a whole record has been shown; a null record returns before this and leaves it
  // as it was.
  m_bShown = true;
}

void CEditAnaSaldi::GetSaldi(tag_RecAna* rec) {
  if (rec == nullptr) return;
  for (int m = 0; m < 12; ++m) {
    // The record's present value goes in as the stored one, so it has to be read before the setter
    // replaces it.
    rec->SetDare(m, edit_ana_saldi::ReadAmount(this, kDare[m], rec->Dare(m)));
    rec->SetAvere(m, edit_ana_saldi::ReadAmount(this, kAvere[m], rec->Avere(m)));
  }
  int r = 0;  // through references, as in ShowSaldi
  for (const auto& riga : edit_ana_saldi::kDestraCampi) {
    int c = 0;
    for (const edit_ana_saldi::Importo& campo : riga)
      (rec->*campo.set)(edit_ana_saldi::ReadAmount(this, kDestra[r][c++], (rec->*campo.get)()));
    ++r;
  }
  for (int c = 0; c < 2; ++c)
    (rec->*edit_ana_saldi::kDocumenti[c].set)(static_cast<int16_t>(orv::ui::F(this, kDestra[6][c]).GetEditValue()));
}

void CEditAnaSaldi::Aggiorna() {
  if (m_pRecordAnagrafica && m_bShown && !m_bShowing) GetSaldi(m_pRecordAnagrafica);
}

void CEditAnaSaldi::OnKillFocusMese() {
  if (m_pRecordAnagrafica == nullptr || m_bShowing) return;
  // The order matters: showing first would put the old record value over what was just typed. With
  // January's debit changed from 100 to 150, the record takes 150 and the balance and total then
  // follow from it.
  GetSaldi(m_pRecordAnagrafica);
  ShowSaldi(m_pRecordAnagrafica);
}

bool CEditAnaSaldi::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape is consumed here and does not reach the base class, so it acts on the surrounding
    // window's focus and not on the page.
    if (m_nTipoAnagrafica >= 0 && m_nTipoAnagrafica <= 3 && window() != this) window()->setFocus();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
