// The rows page, the common part of the entry pages, and the ordinary
// entry page of the accounting-movement edit.
#include "PagineMovimento.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "ColonneCNT.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "LetturaMovimenti.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "XTabCtrl.h"
#include "Beep.h"
#include "WinTypes.h"
#include "TableDecl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace orv::accounting;
using namespace win;

namespace pagine_movimento {
namespace {

// The caller's widget owns the list through Qt's parent link, so it is not deleted by hand.
// Selection works on one whole row, which is what lets the pages treat the current row number as
// the index of the current line.
CReportList* NuovaLista(QWidget* parent) {
  auto* l = new CReportList(parent);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setShowGrid(true);
  return l;
}

// Two decimals unless the caller says otherwise: the pairs list uses the default, while the rows
// page passes gDecimaliTotaliVen.
std::string Importo(double v, int decimali = 2) { return FormatNumberStr(v, 15, decimali, FN_COMPATTO); }

// MostraRighe fills the cells by position in this table, so moving an entry here means renumbering
// its SetItemText calls. The count 17 is repeated where the columns are created and where their
// widths are saved. Some titles occur twice ("N.Con.", "Cod.C."), but the last string is different
// for each column and has to stay so.
const ColonnaCNT kColonneRighe[17] = {
    {"Num.Mov.", LVCFMT_CENTER, 80, "Width Col LC MCE NumMov"},
    {"Data Reg.", LVCFMT_CENTER, 80, "Width Col LC MCE DatReg"},
    {"Data Doc.", LVCFMT_CENTER, 80, "Width Col LC MCE DatDoc"},
    {"Riferim.", LVCFMT_CENTER, 70, "Width Col LC MCE RifMov"},
    {"Documento", LVCFMT_LEFT, 100, "Width Col LC MCE DocMov"},
    {"Descrizione", LVCFMT_LEFT, 100, "Width Col LC MCE DesMov"},
    {"D/A", LVCFMT_CENTER, 30, "Width Col LC MCE DaAv"},
    {"N.Con.", LVCFMT_CENTER, 50, "Width Col LC MCE NumCon"},
    {"Cod.C.", LVCFMT_LEFT, 110, "Width Col LC MCE CodCon"},
    {"Conto", LVCFMT_LEFT, 200, "Width Col LC MCE DesCon"},
    {"Tipo", LVCFMT_CENTER, 50, "Width Col LC MCE Tipo"},
    {"Dare", LVCFMT_RIGHT, 100, "Width Col LC MCE Dare"},
    {"Avere", LVCFMT_RIGHT, 100, "Width Col LC MCE Avere"},
    {"N.Con.", LVCFMT_CENTER, 50, "Width Col LC MCE NumCPa"},
    {"Cod.C.", LVCFMT_LEFT, 110, "Width Col LC MCE CodCPa"},
    {"Contropartita", LVCFMT_LEFT, 250, "Width Col LC MCE DesCPa"},
    {"Causale IVA", LVCFMT_LEFT, 100, "Width Col LC MCE CauIVA"},
};

// Same order as the array testi in CEditMovimentoContabileNormale::OnConferma, which writes the
// cells by index. A column added here needs an entry there, and the literal 10 changed in the
// constructor and in SalvaLarghezzeColonne.
const ColonnaCNT kColonneCoppie[10] = {
    {"Num.", LVCFMT_RIGHT, 50, "Width Col LC MCN NumDare"},
    {"Codice", LVCFMT_LEFT, 110, "Width Col LC MCN CodDare"},
    {"Conto Dare", LVCFMT_LEFT, 220, "Width Col LC MCN DesDare"},
    {"Num.", LVCFMT_RIGHT, 50, "Width Col LC MCN NumAvere"},
    {"Codice", LVCFMT_LEFT, 110, "Width Col LC MCN CodAvere"},
    {"Conto Avere", LVCFMT_LEFT, 220, "Width Col LC MCN DesAvere"},
    {"Documento", LVCFMT_LEFT, 100, "Width Col LC MCN Documento"},
    {"Descrizione", LVCFMT_LEFT, 100, "Width Col LC MCN Descrizione"},
    {"Imp. Dare", LVCFMT_RIGHT, 100, "Width Col LC MCN ImpDare"},
    {"Imp. Avere", LVCFMT_RIGHT, 100, "Width Col LC MCN ImpAvere"},
};

// "Totale Dare", "Totale Avere" and "Differenza" of a movement's rows.
void TotaliMovimento(win::CDialog* d, QBoxLayout* l, int dare, int avere, int differenza) {
  RigaTotali(d, l,
             {{.id = dare, .testo = "Totale Dare", .larghezza = 15},
              {.id = avere, .testo = "Totale Avere", .larghezza = 15},
              {.id = differenza, .testo = "Differenza", .larghezza = 15}},
             false);
}

}  // namespace
}  // namespace pagine_movimento

// ---- Rows page ----------------------------------------------------------

CEditMovimentoContabileListMov::CEditMovimentoContabileListMov(IFrameMovimento* frame, QWidget* parent)
    : win::CDialog(parent), frame_(frame) {
  // Plain widget flags keep the page embedded in its parent instead of opening as a window of its
  // own.
  setWindowFlags(Qt::Widget);
  auto* top = new QVBoxLayout(this);
  lista_ = pagine_movimento::NuovaLista(this);
  SetDlgItem(kLista, lista_);
  CreaColonneCNT(lista_, pagine_movimento::kColonneRighe, 17);
  top->addWidget(lista_, 1);
  auto* tot = new QHBoxLayout();
  top->addLayout(tot);
  tot->addStretch(1);
  pagine_movimento::TotaliMovimento(this, tot, kTotDare, kTotAvere, kDifferenza);
}

// Rebuilds the whole list from the given rows. Only the pointer is kept, so the caller's array has
// to outlive its use here; a null pointer gives an empty list with zero totals.
void CEditMovimentoContabileListMov::MostraRighe(const CMovConArray* righe) {
  righe_ = righe;
  lista_->DeleteAllItems();
  double dare = 0, avere = 0;
  int n = 0;
  CCommonContabilita cc;
  if (righe_) {
    for (const tag_MovCon& r : *righe_) {
      // A row without an account is left out and does not advance n, so list positions can differ
      // from array indexes. With accounts 10, 0, 20 in movement 5 the list shows "5/1" and "5/2",
      // the second being the array's third element.
      if (r.Conto() == 0) continue;
      tag_RecAna conto, contro;
      gCommonRecord.CheckRecordAnagrafica(&conto, 0, r.Conto());
      lista_->InsertItem(n, win::Format("%ld/%d", static_cast<long>(r.Numero()), n + 1));
      lista_->SetItemText(n, 1, gUtil.Format10D(r.DataRegistrazione()));
      lista_->SetItemText(n, 2, gUtil.Format10D(r.DataDocumento()));
      lista_->SetItemText(n, 3, win::Format("%d", r.Riferimento()));
      lista_->SetItemText(n, 4, r.Documento());
      lista_->SetItemText(n, 5, r.Descrizione());
      lista_->SetItemText(n, 6, std::string(1, r.DareAvere()));
      lista_->SetItemText(n, 7, win::Format("%ld", static_cast<long>(r.Conto())));
      lista_->SetItemText(n, 8, conto.Codice());
      lista_->SetItemText(n, 9, conto.RagioneSociale());
      lista_->SetItemText(n, 10, cc.GetDesTipoMovimento(r.TipoMovimento(), 0));
      // Sales VAT rows in Dare and purchase VAT rows in Avere are listed with their amount but
      // kept out of the totals. With a Dare row of 122 and a Dare row of type MCO_IVA_VENDITE of
      // 22, both amounts appear and Totale Dare gets 122.
      const double d = r.DareAvere() == 'D' && r.TipoMovimento() != MCO_IVA_VENDITE ? r.ImportoDare() : 0.0;
      const double a = r.DareAvere() == 'A' && r.TipoMovimento() != MCO_IVA_ACQUISTI ? r.ImportoAvere() : 0.0;
      if (r.DareAvere() == 'D')
        lista_->SetItemText(n, 11, pagine_movimento::Importo(r.ImportoDare(), gDecimaliTotaliVen));
      if (r.DareAvere() == 'A')
        lista_->SetItemText(n, 12, pagine_movimento::Importo(r.ImportoAvere(), gDecimaliTotaliVen));
      // Without a contra account the three columns 13 to 15 stay blank, and no lookup is made for
      // number 0.
      if (r.Contropartita() != 0) {
        gCommonRecord.CheckRecordAnagrafica(&contro, 0, r.Contropartita());
        lista_->SetItemText(n, 13, win::Format("%ld", static_cast<long>(r.Contropartita())));
        lista_->SetItemText(n, 14, contro.Codice());
        lista_->SetItemText(n, 15, contro.RagioneSociale());
      }
      lista_->SetItemText(n, 16, r.CausaleIVA());
      dare += d;
      avere += a;
      ++n;
    }
  }
  CZEFInput::FromItem(this, kTotDare).SetEditValue(gMath.AdjustDouble(dare));
  CZEFInput::FromItem(this, kTotAvere).SetEditValue(gMath.AdjustDouble(avere));
  // The difference is taken from the raw sums and adjusted once, not from the two totals already
  // adjusted above.
  CZEFInput::FromItem(this, kDifferenza).SetEditValue(gMath.AdjustDouble(dare - avere));
}

void CEditMovimentoContabileListMov::SalvaLarghezzeColonne() {
  SalvaColonneCNT(lista_, pagine_movimento::kColonneRighe, 17);
}

// Escape and Page Up lead back to where the movement is entered: the causal when there is no type
// yet, page 1 for invoices, page 2 for takings. For other types nothing moves, but the key is
// still consumed and so does not reach the base dialog, where Escape could close the page.
bool CEditMovimentoContabileListMov::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_PageUp)) {
    switch (frame_->TipoMovimento()) {
      case 0:
        frame_->FocusCausale();
        break;
      case MCO_FATTURA_EMESSA:
      case MCO_FATTURA_RICEVUTA:
        frame_->MostraPagina(1);
        break;
      case MCO_CORRISPETTIVI:
        frame_->MostraPagina(2);
        break;
      default:
        break;
    }
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// ---- Entry pages --------------------------------------------------------

CPaginaEntrata::CPaginaEntrata(IFrameMovimento* frame, QWidget* parent) : win::CDialog(parent), frame_(frame) {
  setWindowFlags(Qt::Widget);
  lista_ = pagine_movimento::NuovaLista(this);
  // Emptying the list reports row -1, which must not become the current line. corrente_ is set
  // before MostraRiga because the derived page reads it to know which line to show. A row that is
  // already current is not shown again, so what is being typed there is kept.
  connect(lista_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row >= 0 && row != corrente_) {
      corrente_ = row;
      MostraRiga();
    }
  });
}

// Makes n the current line and refills the fields from it. A number out of range is ignored, so Up
// on the first line, Down on the last and a call on an empty list do nothing.
void CPaginaEntrata::VaiARiga(int n) {
  if (n < 0 || n >= lista_->rowCount()) return;
  corrente_ = n;
  {
    // With the signals blocked the fields are filled just once, by the call below. That call also
    // covers the case where n equals the old corrente_, for example after a deletion moved another
    // line into the same position; the signal handler would skip it.
    QSignalBlocker b(lista_);
    lista_->SetSelectedRow(n);
  }
  MostraRiga();
}

// Keys shared by the entry pages, caught before the focused field sees them. Up and Down change
// line from whichever field has the focus, and the refill replaces anything typed there and not
// confirmed.
bool CPaginaEntrata::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    switch (event->key()) {
      case Qt::Key_Escape:
      case Qt::Key_PageUp:
        frame_->FocusCausale();
        return true;
      case Qt::Key_Up:
        VaiARiga(corrente_ - 1);
        return true;
      case Qt::Key_Down:
        VaiARiga(corrente_ + 1);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter in the line's last field confirms the line.
        QWidget* ultimo = GetDlgItem(kDescrizione);
        // The keypad's Enter carries KeypadModifier and has to count as Enter; Shift is allowed
        // too, while Ctrl or Alt leave the key to the base dialog. The target may be an editor
        // inside the field rather than the field itself, hence the ancestor test.
        if ((event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) || !ultimo ||
            (target != ultimo && !ultimo->isAncestorOf(target)))
          break;
        ConfermaDaTastiera();
        return true;
      }
      case Qt::Key_F1: {
        int id = GetDlgCtrlID(target);
        // The focus may be on an inner editor that has no id of its own, so the parent is asked as
        // well, one level up. Ricerca answers with a negative number when the field has no search,
        // and F1 then goes to the base dialog.
        if (id < 0 && target->parentWidget()) id = GetDlgCtrlID(target->parentWidget());
        const int which = Ricerca(id);
        if (which >= 0) {
          Cerca(which);
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// Confirms the line from the keyboard with the same effects as the button. A disabled button only
// gives a beep, and the fields are left as they are.
void CPaginaEntrata::ConfermaDaTastiera() {
  auto* conferma = Item<QPushButton>(kConferma);
  if (!conferma || !conferma->isEnabled()) {
    win::MessageBeep();
    return;
  }
  // As a click: the field is left first; a field that keeps the focus confirms nothing.
  conferma->setFocus(Qt::TabFocusReason);
  // Moving the focus runs the lost-focus handler of the field, which may read an account, disable
  // the button or send the focus elsewhere. Both conditions are therefore tested again after the
  // move, not just before it.
  if (QApplication::focusWidget() != conferma || !conferma->isEnabled()) return;
  OnCommand(kConferma);
}

// Hands over an address, not a copy: pass the page's own member array, since a temporary would be
// gone while the rows page still refers to it.
void CPaginaEntrata::ConsegnaRighe(const CMovConArray& righe) { frame_->MostraRighe(&righe); }

// Turns the page into a view of the movement. The flag is set besides disabling the controls
// because handlers and loading code can still call the editing methods, which test it themselves.
void CPaginaEntrata::ImpostaSolaLettura(const char* motivo) {
  solaLettura_ = true;
  for (QWidget* w : findChildren<QWidget*>())
    if (w != lista_ && w != lista_->viewport() && !w->inherits("QLabel")) w->setEnabled(false);
  AfxMessageBox(motivo, MB_OK | MB_ICONEXCLAMATION);
}

// Tells the user why a save did not go through. The passo must have been created before the save
// it refers to, so that it covers that operation.
void CPaginaEntrata::MostraEsito(Esito e, const DettoDalPasso& passo) {
  switch (e) {
    case Esito::Ok:
      break;
    case Esito::Sbilanciato:
      AfxMessageBox("Gli importi DARE e AVERE hanno una differenza.\nIl movimento non può essere memorizzato."_cp,
                    MB_OK | MB_ICONEXCLAMATION);
      break;
    case Esito::Vuoto:
      AfxMessageBox("Non c'è nulla da memorizzare: nessuna riga confermata o totale a zero."_cp,
                    MB_OK | MB_ICONEXCLAMATION);
      break;
    case Esito::ContoIVAMancante:
      AfxMessageBox("Manca il conto IVA nei parametri contabili.\nIl movimento non può essere memorizzato."_cp,
                    MB_OK | MB_ICONSTOP);
      break;
    case Esito::RiferimentoUsato:
      AfxMessageBox(win::Format("Il riferimento %d è già usato da un altro movimento del registro."_cp,
                                frame_->Movimento().Riferimento()),
                    MB_OK | MB_ICONEXCLAMATION);
      break;
    case Esito::DataFuoriEsercizio:
      AfxMessageBox(win::Format("La data di registrazione deve essere\nnell'esercizio %d.", gEsercizio),
                    MB_OK | MB_ICONEXCLAMATION);
      break;
    case Esito::AnnoChiuso:
      AfxMessageBox(orv::accounting::TestoAnnoChiuso(), MB_OK | MB_ICONEXCLAMATION);
      break;
    case Esito::Errore:
      // When the outcome is uncertain the page does not claim that the movement was cancelled.
      if (!passo.EsitoIncerto()) AfxMessageBox(" Movimento annullato ", MB_OK | MB_ICONSTOP);
      break;
  }
}

void CPaginaEntrata::AggiungiCampo(QGridLayout* g, int id, const char* tipo, int larghezza, int r, int c, int span) {
  QWidget* f = CZEFInput::CreateTyped(this, id, tipo, larghezza).Control();
  orv::ui::FitWidth(f, larghezza);  // the whole length shows
  g->addWidget(f, r, c, 1, span);
}

// The number which is bound to the button and passed to the virtual Cerca at the click, so the
// derived page's search runs. It has to be the same number that Ricerca returns for the
// neighbouring fields, or F1 and the button would search different things.
void CPaginaEntrata::AggiungiCerca(QGridLayout* g, int id, int which, int r, int c) {
  auto* b = new QToolButton(this);
  b->setText("...");
  b->setToolTip("Cerca");
  SetDlgItem(id, b);
  g->addWidget(b, r, c);
  connect(b, &QToolButton::clicked, this, [this, which] { Cerca(which); });
}

// Lays out number, code and description in columns 1, 2 and 3 of row r. The description is locked
// because it only mirrors the account read. The search button's column must lie beyond the
// description's span: with a span of 1 the ordinary page puts it in column 4.
void CPaginaEntrata::AggiungiConto(QGridLayout* g, int r, const CampiConto& campi, int cerca, int which,
                                   int spanDescrizione, int colonnaCerca) {
  AggiungiCampo(g, campi.numero, "Integer", 8, r, 1);
  AggiungiCampo(g, campi.codice, "Alpha uppercase", 15, r, 2);
  AggiungiCampo(g, campi.descrizione, "Alpha", 40, r, 3, spanDescrizione);
  CZEFInput::FromItem(this, campi.descrizione).SetNoEdit(true);
  AggiungiCerca(g, cerca, which, r, colonnaCerca);
}

// Takes two grid rows, r and r + 1, so the caller must leave the second one free in columns 3 to
// 5. Only the code can be typed; rate, exemption and description are filled by CaricaCausaleIVA.
void CPaginaEntrata::AggiungiCausaleIVA(QGridLayout* g, int r, const char* etichetta, int which) {
  g->addWidget(new QLabel(etichetta, this), r, 0);
  AggiungiCampo(g, kCausaleIVA, "Alpha uppercase", 12, r, 1);
  g->addWidget(new QLabel("%", this), r, 2);
  AggiungiCampo(g, kAliquota, "Real 2", 6, r, 3);
  CZEFInput::FromItem(this, kAliquota).SetNoEdit(true);
  g->addWidget(new QLabel("Esenzione", this), r, 4);
  AggiungiCampo(g, kEsenzione, "Integer", 4, r, 5);
  CZEFInput::FromItem(this, kEsenzione).SetNoEdit(true);
  AggiungiCerca(g, kCercaCausaleIVA, which, r, 6);
  AggiungiCampo(g, kDesEsenzione, "Alpha", 40, r + 1, 3, 3);
  CZEFInput::FromItem(this, kDesEsenzione).SetNoEdit(true);
}

void CPaginaEntrata::AggiungiBottoni(QBoxLayout* l) {
  const struct {
    int id;
    const char* testo;
  } bottoni[4] = {{kConferma, "&Conferma"},
                  {kMemorizza, "&Memorizza"},
                  {kAnnullaRiga, "Annulla &Riga"},
                  {kAnnullaTutto, "Annulla &Tutto"}};
  for (const auto& x : bottoni) {
    auto* b = new QPushButton(x.testo, this);
    // Otherwise Enter in a field could press one of these buttons through the dialog's
    // auto-default handling, past the keyboard rules of PreTranslateMessage.
    b->setAutoDefault(false);
    SetDlgItem(x.id, b);
    l->addWidget(b);
  }
  // Both start disabled, since an empty page has nothing to confirm or store. Later the check of
  // the current line and the totals decide.
  GetDlgItem(kConferma)->setEnabled(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  OnCommandId(kConferma, [this] { OnConferma(); });
  OnCommandId(kMemorizza, [this] { OnMemorizza(); });
  OnCommandId(kAnnullaRiga, [this] { OnAnnullaRiga(); });
  OnCommandId(kAnnullaTutto, [this] { OnAnnullaTutto(); });
}

// Shows the account with this number and loads it into rec. For number 0 or an account not found
// the three fields are blanked and rec is cleared again, so that a failed lookup leaves nothing
// behind that Lavoro could copy into a line.
void CPaginaEntrata::MostraConto(int32_t numero, const CampiConto& campi, tag_RecAna* rec) {
  rec->Clear();
  CZEFInput num = CZEFInput::FromItem(this, campi.numero), cod = CZEFInput::FromItem(this, campi.codice),
            des = CZEFInput::FromItem(this, campi.descrizione);
  if (numero == 0 || !CCommonMaschere().ShowAnagrafica(numero, nullptr, &num, &cod, &des, rec)) {
    rec->Clear();
    num.SetEditValueLong(0);
    cod.SetEditText("", 15);
    des.SetEditText("", 40);
  }
}

// Reads the account typed by number or by code. The previous number and code are copied first
// because rec is also the output of the lookup and would change under them.
int CPaginaEntrata::LeggiConto(bool perCodice, const CampiConto& campi, tag_RecAna* rec) {
  CZEFInput num = CZEFInput::FromItem(this, campi.numero), cod = CZEFInput::FromItem(this, campi.codice),
            des = CZEFInput::FromItem(this, campi.descrizione);
  CCommonMaschere m;
  const std::string codicePrima = rec->Codice();
  const int32_t prima = rec->Numero();
  const int letto = perCodice ? m.ShowAnagraficaCodice(codicePrima.c_str(), &num, &cod, &des, rec)
                              : m.ShowAnagraficaNumero(prima, &num, &cod, &des, rec);
  // When nothing was read, rec survives only if the number field still shows its account. With
  // account 120 loaded and the field still at 120 it is kept; with 999 typed and not found it is
  // cleared, so the old account cannot be confirmed under a new number.
  if (!letto && static_cast<int32_t>(num.GetEditValue()) != prima) rec->Clear();
  return letto;
}

// The lookup works on a temporary record, and the caller's causal is replaced only on success. An
// empty code is not looked up and simply leaves the causal cleared.
void CPaginaEntrata::CaricaCausaleIVA(const std::string& codice, tag_CIV* causale) {
  causale->Clear();
  tag_CIV letta;
  letta.SetCodice(codice);
  if (!codice.empty() && gCommonRecord.CheckRecordCausaleIVA(&letta)) *causale = letta;
  // A causal not found clears rate and exemption.
  const bool c = !IsNullField(causale->CodicePtr(), causale->kCodiceWidth);
  CZEFInput::FromItem(this, kAliquota).SetEditValue(c ? causale->Aliquota() : 0.0);
  CZEFInput::FromItem(this, kEsenzione).SetEditValueLong(c ? causale->Esenzione() : 0);
  // The description belongs to the exemption, so it appears only when the causal has one: a causal
  // with rate 22 and exemption 0 shows an empty field.
  CZEFInput::FromItem(this, kDesEsenzione).SetEditText(c && causale->Esenzione() ? causale->Descrizione() : "", 40);
}

// Fills only the empty fields from the header, so a text typed for the line is kept.
void CPaginaEntrata::ProponiTestiTestata() {
  CZEFInput doc = CZEFInput::FromItem(this, kDocumento), des = CZEFInput::FromItem(this, kDescrizione);
  if (doc.GetEditText().empty()) doc.SetEditText(frame_->Movimento().Documento(), 15);
  if (des.GetEditText().empty()) des.SetEditText(frame_->Movimento().Descrizione(), 15);
}

// Call this after the header has changed, passing its earlier texts. A field still equal to the
// old text follows the header, one the user changed does not: if the header goes from "FT 1" to
// "FT 2", a line showing "FT 1" becomes "FT 2", while "NC 3" stays.
void CPaginaEntrata::SeguiTestiTestata(const std::string& documentoPrima, const std::string& descrizionePrima) {
  if (solaLettura_) return;
  CZEFInput doc = CZEFInput::FromItem(this, kDocumento), des = CZEFInput::FromItem(this, kDescrizione);
  const std::string d = doc.GetEditText(), s = des.GetEditText();
  if (d.empty() || d == documentoPrima) doc.SetEditText(frame_->Movimento().Documento(), 15);
  if (s.empty() || s == descrizionePrima) des.SetEditText(frame_->Movimento().Descrizione(), 15);
}

// On insertion the movement takes the last number plus one, for example 42 after 41. Nothing is
// reserved here, so the number is only for display until the save. In the other modes the movement
// keeps the number it has.
void CPaginaEntrata::NumeroProvvisorio() {
  if (frame_->Modo() != kInserimento) return;
  int32_t ultimo = 0;
  CCommonContabilita cc;
  cc.GetLastKeyMovCon(&ultimo, nullptr);
  MostraAvvisi(cc.PrendiAvvisi());
  frame_->Movimento().SetNumero(ultimo + 1);
}

// Removes lines from the top until one list row is left, which remains as the line for new entry.
// The loop relies on OnAnnullaRiga taking away a row at each call, so it must not be started where
// that method refuses, as on a read-only page.
void CPaginaEntrata::TogliTutte() {
  corrente_ = 0;
  while (lista_->rowCount() > 1) OnAnnullaRiga();
}

int CPaginaEntrata::RigheLista() const { return lista_->rowCount(); }

// The line's data should already be in the derived page's array, because VaiARiga shows it at
// once.
void CPaginaEntrata::NuovaRigaLista(int n) {
  lista_->InsertItem(n, "");
  VaiARiga(n);
}

void CPaginaEntrata::TogliRigaLista() {
  lista_->DeleteItem(corrente_);
  // The line that followed takes the place of the deleted one. If the last was deleted, the one
  // before it becomes current: with three rows and corrente_ 2, two remain and min(2, 1) gives 1.
  VaiARiga(std::min(corrente_, lista_->rowCount() - 1));
}

const char* CPaginaEntrata::DocumentoTestata() const { return frame_->Movimento().DocumentoPtr(); }
const char* CPaginaEntrata::DescrizioneTestata() const { return frame_->Movimento().DescrizionePtr(); }

// ---- Ordinary entry page ------------------------------------------------

CEditMovimentoContabileNormale::CEditMovimentoContabileNormale(IFrameMovimento* frame, QWidget* parent)
    : CPaginaEntrata(frame, parent) {
  auto* top = new QVBoxLayout(this);
  SetDlgItem(kLista, lista_);
  CreaColonneCNT(lista_, pagine_movimento::kColonneCoppie, 10);
  top->addWidget(lista_, 1);
  auto* avviso = new QLabel(this);
  SetDlgItem(kAvviso, avviso);
  top->addWidget(avviso);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  grid->addWidget(new QLabel("Dare", this), 0, 0);
  AggiungiConto(grid, 0, Campi(false), kCercaDare, 0, 1, 4);
  grid->addWidget(new QLabel("Importo Dare", this), 0, 5);
  AggiungiCampo(grid, kImpDare, "Real 2", 15, 0, 6);
  grid->addWidget(new QLabel("Avere", this), 1, 0);
  AggiungiConto(grid, 1, Campi(true), kCercaAvere, 1, 1, 4);
  grid->addWidget(new QLabel("Importo Avere", this), 1, 5);
  AggiungiCampo(grid, kImpAvere, "Real 2", 15, 1, 6);
  grid->addWidget(new QLabel("Documento", this), 2, 0);
  AggiungiCampo(grid, kDocumento, "Alpha", 15, 2, 1, 2);
  grid->addWidget(new QLabel("Descrizione", this), 2, 3, Qt::AlignRight);  // beside its field
  AggiungiCampo(grid, kDescrizione, "Alpha", 15, 2, 4, 3);
  auto* bottoni = new QHBoxLayout();
  top->addLayout(bottoni);
  AggiungiBottoni(bottoni);
  pagine_movimento::TotaliMovimento(this, bottoni, kTotDare, kTotAvere, kDifferenza);

  // Accounts need a lookup, so they are read when their field is left, not at each keystroke.
  // Amounts and texts need none and have the pair checked at every change.
  OnEvent(kDare, win::kEventLostFocus, [this] { ContoLasciato(false, false); });
  OnEvent(kCodDare, win::kEventLostFocus, [this] { ContoLasciato(false, true); });
  OnEvent(kAvere, win::kEventLostFocus, [this] { ContoLasciato(true, false); });
  OnEvent(kCodAvere, win::kEventLostFocus, [this] { ContoLasciato(true, true); });
  for (int id : {kImpDare, kImpAvere, kDocumento, kDescrizione})
    OnEvent(id, win::kEventChange, [this] { ControllaCoppia(); });
}

CPaginaEntrata::CampiConto CEditMovimentoContabileNormale::Campi(bool avere) {
  return avere ? CampiConto{kAvere, kCodAvere, kDesAvere} : CampiConto{kDare, kCodDare, kDesDare};
}

void CEditMovimentoContabileNormale::InitRighe() { PrimaLinea(coppie_); }

// Empties lines, fields, totals and the rows page, but leaves the frame's header and the read-only
// flag alone. InitRighe has to stay last: CaricaMovimento counts on coppie_ holding one line when
// this returns.
void CEditMovimentoContabileNormale::AzzeraMovimento() {
  lista_->DeleteAllItems();
  coppie_.clear();
  righe_.clear();
  contoDare_.Clear();
  contoAvere_.Clear();
  for (int id : {kDare, kAvere, kImpDare, kImpAvere}) CZEFInput::FromItem(this, id).SetEditValue(0);
  for (int id : {kCodDare, kDesDare, kCodAvere, kDesAvere, kDocumento, kDescrizione})
    CZEFInput::FromItem(this, id).SetEditText("", 40);
  GetDlgItem(kMemorizza)->setEnabled(false);
  AggiornaTotali();
  ConsegnaRighe(righe_);
  InitRighe();
}

// Overwrites the line's texts with the header's without looking at them, unlike
// ProponiTestiTestata.
void CEditMovimentoContabileNormale::CopiaTestiTestata() {
  CZEFInput::FromItem(this, kDocumento).SetEditText(frame_->Movimento().Documento(), 15);
  CZEFInput::FromItem(this, kDescrizione).SetEditText(frame_->Movimento().Descrizione(), 15);
}

void CEditMovimentoContabileNormale::MostraRiga() { MostraCoppia(corrente_); }

// Reloads the account records along with the fields, since Lavoro takes the accounts from those
// records. An index outside coppie_ is ignored. The final check sets Conferma for the pair now
// shown.
void CEditMovimentoContabileNormale::MostraCoppia(int n) {
  if (n < 0 || n >= static_cast<int>(coppie_.size())) return;
  const tag_MCon p = coppie_[n];
  MostraConto(p.ContoDare(), Campi(false), &contoDare_);
  MostraConto(p.ContoAvere(), Campi(true), &contoAvere_);
  CZEFInput::FromItem(this, kDocumento).SetEditText(p.Documento(), 15);
  CZEFInput::FromItem(this, kDescrizione).SetEditText(p.Descrizione(), 15);
  CZEFInput::FromItem(this, kImpDare).SetEditValue(p.ImportoDare());
  CZEFInput::FromItem(this, kImpAvere).SetEditValue(p.ImportoAvere());
  ControllaCoppia();
}

// The earlier number is saved before the read overwrites the record. The focus jumps to the amount
// only when a different account was read, so that merely passing through the field leaves the
// normal tab order alone.
void CEditMovimentoContabileNormale::ContoLasciato(bool avere, bool perCodice) {
  tag_RecAna& rec = avere ? contoAvere_ : contoDare_;
  const int32_t prima = rec.Numero();
  const int letto = LeggiConto(perCodice, Campi(avere), &rec);
  ControllaCoppia();
  if (letto && rec.Numero() != prima) GotoDlgCtrl(GetDlgItem(avere ? kImpAvere : kImpDare));
}

// Builds the pair from what is on the page: accounts from the records last read, texts and amounts
// from the fields. The copies use the widths of tag_RecAna, so the matching fields of tag_MCon
// must be at least as wide.
tag_MCon CEditMovimentoContabileNormale::Lavoro() const {
  tag_MCon p;
  p.SetContoDare(contoDare_.Numero());
  std::memcpy(p.CodiceDarePtr(), contoDare_.CodicePtr(), contoDare_.kCodiceWidth);
  std::memcpy(p.DescrizioneDarePtr(), contoDare_.RagioneSocialePtr(), contoDare_.kRagioneSocialeWidth);
  p.SetContoAvere(contoAvere_.Numero());
  std::memcpy(p.CodiceAverePtr(), contoAvere_.CodicePtr(), contoAvere_.kCodiceWidth);
  std::memcpy(p.DescrizioneAverePtr(), contoAvere_.RagioneSocialePtr(), contoAvere_.kRagioneSocialeWidth);
  CopyStrToField(p.DocumentoPtr(), CZEFInput::FromItem(this, kDocumento).GetEditText(), p.kDocumentoWidth);
  CopyStrToField(p.DescrizionePtr(), CZEFInput::FromItem(this, kDescrizione).GetEditText(), p.kDescrizioneWidth);
  p.SetImportoDare(gMath.AdjustDouble(CZEFInput::FromItem(this, kImpDare).GetEditValue()));
  p.SetImportoAvere(gMath.AdjustDouble(CZEFInput::FromItem(this, kImpAvere).GetEditValue()));
  return p;
}

void CEditMovimentoContabileNormale::ControllaCoppia() {
  if (solaLettura_) return;
  tag_MCon p = Lavoro();
  // The accounts of the fields, even when not (yet) read.
  p.SetContoDare(static_cast<int32_t>(CZEFInput::FromItem(this, kDare).GetEditValue()));
  p.SetContoAvere(static_cast<int32_t>(CZEFInput::FromItem(this, kAvere).GetEditValue()));
  // Texts are proposed only while both amounts are zero. Once an amount is typed, a text the user
  // has emptied stays empty.
  if (p.ImportoDare() == 0 && p.ImportoAvere() == 0) ProponiTestiTestata();
  // A number typed but not yet looked up differs from the record, and Conferma stays off until the
  // field is left. With account 120 loaded and 130 typed, confirming now would store 120.
  const bool letti = p.ContoDare() == contoDare_.Numero() && p.ContoAvere() == contoAvere_.Numero();
  GetDlgItem(kConferma)->setEnabled(letti && CoppiaCoerente(p));
}

// Derives the accounting rows again from the pairs and the header; call it after changing either,
// so that the rows page does not show old rows.
void CEditMovimentoContabileNormale::Rigenera() {
  CCommonContabilita cc;
  cc.GeneraRigheNormale(&frame_->Movimento(), coppie_, righe_);
  ConsegnaRighe(righe_);
}

void CEditMovimentoContabileNormale::AggiornaTotali() {
  const TotaliCoppie t = CalcTotaliCoppie(coppie_);
  CZEFInput::FromItem(this, kTotDare).SetEditValue(t.dare);
  CZEFInput::FromItem(this, kTotAvere).SetEditValue(t.avere);
  CZEFInput::FromItem(this, kDifferenza).SetEditValue(t.differenza);
  // Balance is judged on the movement's totals. Dare 100 and Avere 100 enable the button, 100 and
  // 80 do not, and neither does a movement still at zero, although its difference is 0.
  GetDlgItem(kMemorizza)->setEnabled(!solaLettura_ && t.differenza == 0 && t.dare != 0);
}

// Stores the fields as the current pair and updates the list. The pair is checked again here
// because the button's state may be older than the fields, and CaricaMovimento calls this method
// directly.
void CEditMovimentoContabileNormale::OnConferma() {
  if (solaLettura_) return;
  const tag_MCon p = Lavoro();
  if (!CoppiaCoerente(p)) {
    GetDlgItem(kConferma)->setEnabled(false);
    return;
  }
  const int n = corrente_;
  if (n >= static_cast<int>(coppie_.size())) coppie_.resize(n + 1);
  coppie_[n] = p;
  const std::string testi[10] = {win::Format("%ld", static_cast<long>(p.ContoDare())),
                                 p.CodiceDare(),
                                 p.DescrizioneDare(),
                                 win::Format("%ld", static_cast<long>(p.ContoAvere())),
                                 p.CodiceAvere(),
                                 p.DescrizioneAvere(),
                                 p.Documento(),
                                 p.Descrizione(),
                                 pagine_movimento::Importo(p.ImportoDare()),
                                 pagine_movimento::Importo(p.ImportoAvere())};
  for (int c = 0; c < 10; ++c) lista_->SetItemText(n, c, testi[c]);
  // Confirming the last pair makes room for the next one. CaricaMovimento depends on this, as it
  // writes each pair it loads into the last element.
  AccodaSeUltima(coppie_, n, p);
  // The number goes first because the rows are generated from the header that carries it.
  NumeroProvvisorio();
  Rigenera();
  AggiornaTotali();
  GotoDlgCtrl(GetDlgItem(kDare));
}

void CEditMovimentoContabileNormale::OnAnnullaRiga() {
  // If no line was taken away, totals and rows are still valid and are left as they are.
  if (!TogliCorrente(coppie_)) return;
  AggiornaTotali();
  Rigenera();
}

void CEditMovimentoContabileNormale::OnAnnullaTutto() {
  if (solaLettura_ || AskConfirmDelete() != win::IDYES) return;
  TogliTutte();
}

// Header texts and header check come before the save, which reads the frame's movement. The page
// is emptied only after success; a refusal, a "no" or a failed save leaves the lines in place for
// correction.
void CEditMovimentoContabileNormale::OnMemorizza() {
  if (solaLettura_) return;
  frame_->CopiaDocumentoDescrizione();
  frame_->ControllaTestata();
  const TotaliCoppie t = CalcTotaliCoppie(coppie_);
  if (t.differenza != 0) {
    // An unbalanced movement breaks every balance: it is not stored.
    AfxMessageBox(win::Format("Attenzione!!!\nGli importi DARE e AVERE hanno una differenza!\n"
                              "Dare = %s  Avere = %s  Differenza = %s\n"
                              "Il movimento non può essere memorizzato."_cp,
                              FormatNumberStr(t.dare, 15, 2, FN_COMPATTO).c_str(),
                              FormatNumberStr(t.avere, 15, 2, FN_COMPATTO).c_str(),
                              FormatNumberStr(t.differenza, 15, 2, FN_COMPATTO).c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (AskConfirmOperation() != win::IDYES) return;
  // Created before the save on purpose: MostraEsito asks it afterwards whether the outcome is
  // uncertain.
  const DettoDalPasso passo;
  const Esito e = SalvaMovimentoNormale(frame_->Modo(), &frame_->Movimento(), coppie_, righe_);
  if (e != Esito::Ok) {
    MostraEsito(e, passo);
    return;
  }
  frame_->DopoMemorizzazione();
  AzzeraMovimento();
  frame_->FocusCausale();
}

// Loads the movement whose number is in the frame's header. If it cannot be read the page stays as
// it was. The pairs are worked out before the page is emptied, so it is already known whether it
// can be edited.
void CEditMovimentoContabileNormale::CaricaMovimento() {
  std::vector<tag_MCO> lette;
  if (!LeggiMovimento(frame_->Movimento().Numero(), lette)) return;
  CMConArray coppie;
  const bool coppieValide = CoppieDaRighe(lette, coppie);
  AzzeraMovimento();
  if (!coppieValide) {
    // Shown as stored, never saved: a save would lose the rows that are
    // not Dare/Avere pairs.
    righe_.clear();
    for (const tag_MCO& m : lette) righe_.push_back(m.MovCon());
    ConsegnaRighe(righe_);
    SetDlgItemText(kAvviso, "Movimento in sola lettura: le righe non sono coppie Dare/Avere.");
    ImpostaSolaLettura("Le righe del movimento non sono coppie Dare/Avere:\nil movimento si può solo consultare."_cp);
    return;
  }
  // Each pair is replayed as if typed: placed in the last element, shown in the fields, then
  // confirmed, because OnConferma reads the fields and not the array. With two pairs the indexes
  // are 0 and 1, and an empty line follows. corrente_ must be set first, as it decides where
  // OnConferma writes.
  for (const tag_MCon& p : coppie) {
    const int n = static_cast<int>(coppie_.size()) - 1;
    corrente_ = n;
    coppie_[n] = p;
    MostraCoppia(n);
    OnConferma();
  }
  // Also serves a movement that gave no pairs, for which the loop above did not run.
  Rigenera();
  AggiornaTotali();
}

// Returns the side that OnFieldSearch expects, 0 for Dare and 1 for Avere, the same numbers given
// to the search buttons. Other fields have no search.
int CEditMovimentoContabileNormale::Ricerca(int id) const {
  if (id == kDare || id == kCodDare) return 0;
  if (id == kAvere || id == kCodAvere) return 1;
  return -1;
}

void CEditMovimentoContabileNormale::SalvaLarghezzeColonne() {
  SalvaColonneCNT(lista_, pagine_movimento::kColonneCoppie, 10);
}

// Opens the account selection starting from what is typed on that side. The code is copied out
// first because the selection may write to the same field.
void CEditMovimentoContabileNormale::OnFieldSearch(int lato) {
  const bool avere = lato == 1;
  tag_RecAna& rec = avere ? contoAvere_ : contoDare_;
  const CampiConto c = Campi(avere);
  CZEFInput num = CZEFInput::FromItem(this, c.numero), cod = CZEFInput::FromItem(this, c.codice),
            des = CZEFInput::FromItem(this, c.descrizione);
  const std::string codice = cod.GetEditText();
  tag_RecAna scelto;
  if (CCommonTabelle().SelectAnagrafica(static_cast<int32_t>(num.GetEditValue()), codice.c_str(), &scelto, &num, &cod,
                                        &des, 99)) {
    // A choice without a number does not replace the account held for the line. Whatever the
    // result, the pair is checked again and the focus goes to that side's amount.
    if (scelto.Numero() != 0) rec = scelto;
  }
  ControllaCoppia();
  GotoDlgCtrl(GetDlgItem(avere ? kImpAvere : kImpDare));
}
