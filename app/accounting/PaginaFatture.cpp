// The invoice entry page of the accounting-movement edit.
#include "PaginaFatture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "ColonneCNT.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaMovimenti.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PlainText.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

using namespace orv::accounting;
using namespace win;

namespace pagina_fatture {
namespace {

// Enters an invoice as lines (account, taxable, VAT causal) against one customer or supplier.
// Confirmed lines go into linee_; AggiornaTotali derives from them the summary by causal
// riepilogo_, the totals totali_ and the movement rows righe_. A VAT amount of the summary can be
// corrected by hand: corretto_ then keeps the summary from being recalculated until a line
// changes, and the save receives it as corrected. CaricaMovimento rebuilds lines and corrections
// from the stored rows, and Modificata compares the page with the state remembered by
// RicordaCaricata. ImpostaTipoFattura selects issued or received, on which most steps depend.
const ColonnaCNT kColonne[10] = {
    {"Num.", LVCFMT_RIGHT, 50, "Width Col LC MCF Num"},
    {"Codice", LVCFMT_LEFT, 110, "Width Col LC MCF Codice"},
    {"Conto", LVCFMT_LEFT, 250, "Width Col LC MCF Conto"},
    {"Imponibile", LVCFMT_RIGHT, 100, "Width Col LC MCF Imponibile"},
    {"Causale IVA", LVCFMT_LEFT, 70, "Width Col LC MCF CausaleIVA"},
    {"%IVA", LVCFMT_RIGHT, 50, "Width Col LC MCF IVA"},
    {"Importo IVA", LVCFMT_RIGHT, 100, "Width Col LC MCF ImportoIVA"},
    {"Totale", LVCFMT_RIGHT, 100, "Width Col LC MCF Totale"},
    {"Documento", LVCFMT_LEFT, 100, "Width Col LC MCF Documento"},
    {"Descrizione", LVCFMT_LEFT, 100, "Width Col LC MCF Descrizione"},
};

std::string Importo(double v, int flags = 0) { return FormatNumberStr(v, 15, 2, flags); }

// The VAT popup: "Indica l'importo IVA corretto: ".
class CEditImportoIVA : public win::CDialog {
 public:
  explicit CEditImportoIVA(QWidget* parent) : win::CDialog(parent) {
    setWindowTitle("Importo IVA");
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Indica l'importo IVA corretto: ", this), 0, 0);
    g->addWidget(CZEFInput::CreateTyped(this, 1509, "Real 2", 15).Control(), 0, 1);
    auto* ok = new QPushButton("OK", this);
    auto* esci = new QPushButton("Esci", this);
    SetDlgItem(win::IDOK, ok);
    SetDlgItem(win::IDCANCEL, esci);
    g->addWidget(ok, 1, 0);
    g->addWidget(esci, 1, 1);
  }
  // The caller sets m_dImportoIVA before DoModal, and the amount is put in the field here.
  bool OnInitDialog() override {
    orv::ui::F(this, 1509).SetEditValue(m_dImportoIVA);
    return true;
  }
  // Writes the amount back on OK; on "Esci" the member keeps the value it came with, and the
  // caller uses it just for IDOK.
  void OnOK() override {
    m_dImportoIVA = orv::ui::F(this, 1509).GetEditValue();
    EndDialog(win::IDOK);
  }
  double m_dImportoIVA = 0;
};

}  // namespace
}  // namespace pagina_fatture

CEditMovimentoContabileFatture::CEditMovimentoContabileFatture(IFrameMovimento* frame, QWidget* parent)
    : CPaginaEntrata(frame, parent) {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Adatta(50);  // the whole length shows
  righe.Vai(0, 0).Etichetta("CliFor", kEtichettaCliFor);
  AggiungiConto(grid, 0, {kCliFor, kCodCliFor, kDesCliFor}, kCercaCliFor, 0, 3, 6);
  righe.Vai(1, 0).Etichetta("AcqVen", kEtichettaConto);
  AggiungiConto(grid, 1, {kConto, kCodConto, kDesConto}, kCercaConto, 1, 3, 6);
  AggiungiCausaleIVA(grid, 2, "Codice IVA", 2);
  righe.Vai(3, 0).Riga("Imponibile").Campo(kImponibile, "Real 2", 15);
  righe.Etichetta("Importo IVA").Campo(kIVA, "Real 2", 15).Etichetta("Totale").Campo(kTotale, "Real 2", 15);
  righe.Riga("Documento").Campo(kDocumento, "Alpha", 15).Etichetta("Descrizione").Campo(kDescrizione, "Alpha", 15);

  SetDlgItem(kLista, lista_);
  CreaColonneCNT(lista_, pagina_fatture::kColonne, 10);
  top->addWidget(lista_, 1);
  auto* basso = new QHBoxLayout();
  top->addLayout(basso);
  riepilogoLista_ = new CReportList(this);
  riepilogoLista_->setSelectionBehavior(QAbstractItemView::SelectRows);
  riepilogoLista_->setSelectionMode(QAbstractItemView::SingleSelection);
  riepilogoLista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetDlgItem(kRiepilogo, riepilogoLista_);
  riepilogoLista_->InsertColumn(0, "Causale IVA", LVCFMT_LEFT, 70);
  riepilogoLista_->InsertColumn(1, "Imponibile", LVCFMT_RIGHT, 100);
  riepilogoLista_->InsertColumn(2, "Importo IVA", LVCFMT_RIGHT, 100);
  riepilogoLista_->InsertColumn(3, "Totale", LVCFMT_RIGHT, 100);
  auto* colRiep = new QVBoxLayout();
  colRiep->addWidget(riepilogoLista_);
  colRiep->addWidget(new QLabel("( Per modificare un importo IVA fare doppio click sulla riga corrispondente )", this));
  basso->addLayout(colRiep, 1);
  auto* tot = new QGridLayout();
  basso->addLayout(tot);
  const struct {
    int id;
    const char* t;
  } totali[3] = {{kTotImponibile, "Tot. Imponibile"}, {kTotIVA, "Totale IVA"}, {kTotTotale, "Importo Totale"}};
  for (int i = 0; i < 3; ++i) {
    tot->addWidget(new QLabel(totali[i].t, this), i, 0);
    CZEFInput f = CZEFInput::CreateTyped(this, totali[i].id, "Real 2", 15);
    // The totals are results of AggiornaTotali and cannot be typed; a VAT correction goes through
    // the summary list instead.
    f.SetNoEdit(true);
    tot->addWidget(f.Control(), i, 1);
  }
  auto* bottoni = new QVBoxLayout();
  basso->addLayout(bottoni);
  AggiungiBottoni(bottoni);

  OnEvent(kCliFor, win::kEventLostFocus, [this] { CliForLasciato(false); });
  OnEvent(kCodCliFor, win::kEventLostFocus, [this] { CliForLasciato(true); });
  OnEvent(kConto, win::kEventLostFocus, [this] { ContoLasciato(false); });
  OnEvent(kCodConto, win::kEventLostFocus, [this] { ContoLasciato(true); });
  OnEvent(kCausaleIVA, win::kEventLostFocus, [this] { CausaleIVALasciata(); });
  // Leaving the taxable works the VAT out again from the rate, so a VAT typed before it is
  // replaced.
  OnEvent(kImponibile, win::kEventLostFocus, [this] { CalcolaIVA(); });
  // A typed VAT is kept and just the total follows: with a taxable of 100 and a VAT changed from
  // 22 to 22.01 the total becomes 122.01.
  OnEvent(kIVA, win::kEventLostFocus, [this] {
    orv::ui::F(this, kTotale)
        .SetEditValue(
            gMath.AdjustDouble(orv::ui::F(this, kImponibile).GetEditValue() + orv::ui::F(this, kIVA).GetEditValue()));
    ControllaContropartita();
  });
  // A typed total is not carried back to the taxable or the VAT; it is taken as it stands when the
  // line is confirmed.
  OnEvent(kTotale, win::kEventLostFocus, [this] { ControllaContropartita(); });
  connect(riepilogoLista_, &QTableWidget::cellDoubleClicked, this, [this] { OnDblClkRiepilogo(); });
}

// Any value other than MCO_FATTURA_RICEVUTA counts as an issued invoice, so tipo_ holds one of two
// values and the tests elsewhere can check a single one.
void CEditMovimentoContabileFatture::ImpostaTipoFattura(int tipo) {
  tipo_ = tipo == MCO_FATTURA_RICEVUTA ? MCO_FATTURA_RICEVUTA : MCO_FATTURA_EMESSA;
  const bool vendite = tipo_ == MCO_FATTURA_EMESSA;
  SetDlgItemText(kEtichettaCliFor, vendite ? "Cliente" : "Fornitore");
  SetDlgItemText(kEtichettaConto, vendite ? "Conto Vendite" : "Conto Acquisti");
}

// True for an issued invoice whose customer has at least one of the two flags; a received invoice
// gives false whatever the supplier's flags are. Depends on tipo_ and cliFor_, so both must be set
// before the lines take their flag from it.
bool CEditMovimentoContabileFatture::PA() const {
  return tipo_ == MCO_FATTURA_EMESSA && (cliFor_.Flags() & (ANA_CLIENTE_PA | ANA_SPLIT_PAYMENT)) != 0;
}

void CEditMovimentoContabileFatture::InitRighe() { PrimaLinea(linee_); }

// Brings the page back to an empty invoice of the same type: tipo_ is not touched. The reference
// of the movement is set to 0 as well, which is why CaricaMovimento puts it back and OnMemorizza
// asks for a new one after this call.
void CEditMovimentoContabileFatture::AzzeraMovimento() {
  lista_->DeleteAllItems();
  linee_.clear();
  riepilogo_.clear();
  righe_.clear();
  cliFor_.Clear();
  conto_.Clear();
  causaleIVA_.Clear();
  totali_.Clear();
  corretto_ = false;
  for (int id : {kCliFor, kConto, kAliquota, kEsenzione, kImponibile, kIVA, kTotale})
    orv::ui::F(this, id).SetEditValue(0);
  for (int id : {kCodCliFor, kDesCliFor, kCodConto, kDesConto, kDocumento, kDescrizione, kCausaleIVA, kDesEsenzione})
    orv::ui::F(this, id).SetEditText("", 40);
  riepilogoLista_->DeleteAllItems();
  for (int id : {kTotImponibile, kTotIVA, kTotTotale}) orv::ui::F(this, id).SetEditValue(0);
  GetDlgItem(kConferma)->setEnabled(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  frame_->Movimento().SetRiferimento(0);
  ConsegnaRighe(righe_);
  InitRighe();
  // Comes last, so that the empty page with its first line becomes the state to compare with and
  // does not count as modified.
  RicordaCaricata();
}

// Takes the copies that Modificata compares with. The entry fields are not copied, since they are
// compared with the line they stand on.
void CEditMovimentoContabileFatture::RicordaCaricata() {
  lineeCaricate_ = linee_;
  riepilogoCaricato_ = riepilogo_;
  cliForCaricato_ = cliFor_.Numero();
}

bool CEditMovimentoContabileFatture::Modificata() const {
  auto diverse = [](const auto& a, const auto& b) {
    // The sizes are compared first because std::equal takes the length from the first range alone
    // and would read past the end of a shorter second one.
    return a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
             return std::memcmp(x.bytes, y.bytes, sizeof x.bytes) == 0;
           });
  };
  if (cliFor_.Numero() != cliForCaricato_ || diverse(linee_, lineeCaricate_) || diverse(riepilogo_, riepilogoCaricato_))
    return true;
  // The entry row against the line it stands on.
  tag_CPar l;
  // Outside the array l stays blank, so the fields count as modified if something has been typed
  // into them.
  if (corrente_ >= 0 && corrente_ < static_cast<int>(linee_.size())) l = linee_[corrente_];
  // Both sides are rounded before the comparison, and the texts below are stripped, so that
  // neither binary remainders nor padding look like a change.
  auto importo = [this](int id) { return gMath.AdjustDouble(orv::ui::F(this, id).GetEditValue()); };
  auto testo = [this](int id) { return win::StrippedText(orv::ui::F(this, id).GetEditText()); };
  return static_cast<int32_t>(orv::ui::F(this, kConto).GetEditValue()) != l.Conto() ||
         importo(kImponibile) != gMath.AdjustDouble(l.Imponibile()) ||
         importo(kIVA) != gMath.AdjustDouble(l.ImportoIVA()) || importo(kTotale) != gMath.AdjustDouble(l.Totale()) ||
         testo(kDocumento) != win::StrippedText(l.Documento()) ||
         testo(kDescrizione) != win::StrippedText(l.Descrizione()) ||
         testo(kCausaleIVA) != win::StrippedText(l.CodiceCausaleIVA());
}

// Takes a record already read as the customer or supplier of the invoice. A record of the wrong
// kind is refused with a message and the fields go back to the one held before, or to empty if
// there was none.
void CEditMovimentoContabileFatture::AccettaCliFor(const tag_RecAna& letto) {
  const int16_t atteso = tipo_ == MCO_FATTURA_EMESSA ? ANA_CLIENTE : ANA_FORNITORE;
  CZEFInput num = orv::ui::F(this, kCliFor), cod = orv::ui::F(this, kCodCliFor), des = orv::ui::F(this, kDesCliFor);
  if (letto.Tipo() != atteso) {
    AfxMessageBox(win::Format(atteso == ANA_CLIENTE ? "Il numero %ld non è un cliente."_cp
                                                    : "Il numero %ld non è un fornitore."_cp,
                              static_cast<long>(letto.Numero())),
                  MB_OK | MB_ICONEXCLAMATION);
    CCommonMaschere().ShowAnagraficaRecord(&cliFor_, &num, &cod, &des);
    if (cliFor_.Numero() == 0) {
      num.SetEditValueLong(0);
      cod.SetEditText("", 15);
      des.SetEditText("", 40);
    }
    return;
  }
  cliFor_ = letto;
  CCommonMaschere().ShowAnagraficaRecord(&cliFor_, &num, &cod, &des);
  totali_.SetCliFor(cliFor_.Numero());
  // The P.A. byte of every line follows the customer.
  for (auto& l : linee_)
    if (l.Conto() != 0) l.SetSplitPayment(PA() ? 1 : 0);
  // The loaded causal must follow the new customer too, because the next confirmed line copies its
  // flag from there.
  ImpostaPA();
  // The rows depend on the customer and are always generated again, while a summary corrected by
  // hand is kept.
  AggiornaTotali(!corretto_);
  ControllaContropartita();
}

// Looks up what was typed by code or by number and leaves the rest to AccettaCliFor. If nothing is
// found the held customer is cleared and both buttons go off, so the earlier one cannot be stored
// under a number or code that does not match it.
void CEditMovimentoContabileFatture::CliForLasciato(bool perCodice) {
  CZEFInput num = orv::ui::F(this, kCliFor), cod = orv::ui::F(this, kCodCliFor);
  tag_RecAna letto;
  bool trovato;
  if (perCodice) {
    const std::string codice = cod.GetEditText();
    // An emptied code changes nothing; it is the number set to 0 that clears the customer.
    if (codice.empty() || codice == cliFor_.Codice()) return;
    letto.SetCodice(codice);
    trovato = gCommonRecord.CheckRecordAnagrafica(&letto, 1) != 0;
  } else {
    const int32_t numero = static_cast<int32_t>(num.GetEditValue());
    if (numero == cliFor_.Numero()) return;
    if (numero == 0) {
      // The name cleared: nothing can be confirmed or stored.
      cliFor_.Clear();
      totali_.SetCliFor(0);
      cod.SetEditText("", 15);
      orv::ui::F(this, kDesCliFor).SetEditText("", 40);
      GetDlgItem(kConferma)->setEnabled(false);
      GetDlgItem(kMemorizza)->setEnabled(false);
      return;
    }
    trovato = gCommonRecord.CheckRecordAnagrafica(&letto, 0, numero) != 0;
  }
  if (!trovato) {
    cliFor_.Clear();
    totali_.SetCliFor(0);
    orv::ui::F(this, kDesCliFor).SetEditText("", 40);
    GetDlgItem(kConferma)->setEnabled(false);
    GetDlgItem(kMemorizza)->setEnabled(false);
    return;
  }
  AccettaCliFor(letto);
}

void CEditMovimentoContabileFatture::ContoLasciato(bool perCodice) {
  LeggiConto(perCodice, {kConto, kCodConto, kDesConto}, &conto_);
  ControllaContropartita();
}

// Marks the loaded causal for a P.A. or split-payment customer. Loading a causal replaces the
// record, so this has to be repeated after each load; with no causal loaded there is nothing to
// mark.
void CEditMovimentoContabileFatture::ImpostaPA() {
  if (!IsNullField(causaleIVA_.CodicePtr(), causaleIVA_.kCodiceWidth)) causaleIVA_.SetFlagCausale(PA() ? 1 : 0);
}

void CEditMovimentoContabileFatture::LeggiCausaleIVA(const std::string& codice) {
  CaricaCausaleIVA(codice, &causaleIVA_);
  ImpostaPA();
}

// Returning on an unchanged code matters here: CalcolaIVA would overwrite a VAT typed by hand and
// recalculate a corrected summary.
void CEditMovimentoContabileFatture::CausaleIVALasciata() {
  const std::string codice = orv::ui::F(this, kCausaleIVA).GetEditText();
  if (!codice.empty() && codice == causaleIVA_.Codice()) return;
  LeggiCausaleIVA(codice);
  CalcolaIVA();
}

// Derives VAT and total from taxable and rate: 250 at 22% gives 55 and 305. It also recalculates
// the summary from the confirmed lines, which discards a correction made there.
void CEditMovimentoContabileFatture::CalcolaIVA() {
  const double imponibile = orv::ui::F(this, kImponibile).GetEditValue();
  // The qualified name is needed: inside the class the plain one finds this method, which takes no
  // arguments.
  const double iva = orv::accounting::CalcolaIVA(imponibile, orv::ui::F(this, kAliquota).GetEditValue());
  orv::ui::F(this, kIVA).SetEditValue(iva);
  orv::ui::F(this, kTotale).SetEditValue(gMath.AdjustDouble(imponibile + iva));
  ControllaContropartita();
  AggiornaTotali(true);
}

// Enables "Conferma" when customer, account, causal and taxable are present and the VAT agrees
// with the rate. With a rate of 0 an exemption code is required and the VAT must be 0; with any
// other rate the VAT must not be 0.
void CEditMovimentoContabileFatture::ControllaContropartita() {
  if (solaLettura_) return;
  const double imponibile = orv::ui::F(this, kImponibile).GetEditValue(), iva = orv::ui::F(this, kIVA).GetEditValue();
  const double aliquota = orv::ui::F(this, kAliquota).GetEditValue();
  const bool causale = !IsNullField(causaleIVA_.CodicePtr(), causaleIVA_.kCodiceWidth);
  bool ok = cliFor_.Numero() != 0 && conto_.Numero() != 0 && causale && imponibile != 0;
  if (aliquota == 0)
    ok = ok && orv::ui::F(this, kEsenzione).GetEditValue() != 0 && iva == 0;
  else
    ok = ok && iva != 0;
  if (cliFor_.Numero() != 0 && conto_.Numero() == 0) ProponiTestiTestata();
  ImpostaPA();
  GetDlgItem(kConferma)->setEnabled(ok);
}

// The texts follow the order of kColonne. Line n must exist both in linee_ and in the list.
void CEditMovimentoContabileFatture::MostraLinea(int n) {
  const tag_CPar& l = linee_[n];
  const std::string t[10] = {win::Format("%ld", static_cast<long>(l.Conto())),
                             l.Codice(),
                             l.DescrizioneConto(),
                             pagina_fatture::Importo(l.Imponibile()),
                             l.CodiceCausaleIVA(),
                             FormatNumberStr(l.Aliquota(), 2, 0, 0),
                             pagina_fatture::Importo(l.ImportoIVA()),
                             pagina_fatture::Importo(l.Totale()),
                             l.Documento(),
                             l.Descrizione()};
  for (int c = 0; c < 10; ++c) lista_->SetItemText(n, c, t[c]);
}

// Stores the entry fields as line corrente_ if they are complete. If not, no line is written, but
// totals, rows and the "Memorizza" button are still brought up to date.
void CEditMovimentoContabileFatture::OnConferma() {
  if (solaLettura_) return;
  if (conto_.Numero() != 0 && orv::ui::F(this, kImponibile).GetEditValue() != 0 &&
      !IsNullField(causaleIVA_.CodicePtr(), causaleIVA_.kCodiceWidth) && cliFor_.Numero() != 0) {
    tag_CPar l;
    l.SetConto(conto_.Numero());
    l.SetImponibile(gMath.AdjustDouble(orv::ui::F(this, kImponibile).GetEditValue()));
    l.SetImportoIVA(gMath.AdjustDouble(orv::ui::F(this, kIVA).GetEditValue()));
    l.SetTotale(gMath.AdjustDouble(orv::ui::F(this, kTotale).GetEditValue()));
    std::memcpy(l.CodicePtr(), conto_.CodicePtr(), conto_.kCodiceWidth);
    std::memcpy(l.DescrizioneContoPtr(), conto_.RagioneSocialePtr(), conto_.kRagioneSocialeWidth);
    CopyStrToField(l.DocumentoPtr(), orv::ui::F(this, kDocumento).GetEditText(), l.kDocumentoWidth);
    CopyStrToField(l.DescrizionePtr(), orv::ui::F(this, kDescrizione).GetEditText(), l.kDescrizioneWidth);
    // Must come before SetCausaleIVA, so that the copy placed in the line carries the flag of the
    // present customer.
    ImpostaPA();
    l.SetCausaleIVA(causaleIVA_);
    totali_.SetCliFor(cliFor_.Numero());
    const int n = corrente_;
    if (n >= static_cast<int>(linee_.size())) linee_.resize(n + 1);
    linee_[n] = l;
    MostraLinea(n);
    // The line that may be added after this one starts with the document and description of the
    // movement header.
    tag_CPar testi;
    std::memcpy(testi.DocumentoPtr(), frame_->Movimento().DocumentoPtr(), frame_->Movimento().kDocumentoWidth);
    std::memcpy(testi.DescrizionePtr(), frame_->Movimento().DescrizionePtr(), frame_->Movimento().kDescrizioneWidth);
    AccodaSeUltima(linee_, n, testi);
    NumeroProvvisorio();
    // A new or changed line makes the old summary out of date, so a correction made by hand is
    // dropped and the call below recalculates.
    corretto_ = false;
  }
  AggiornaTotali(!corretto_);
  GotoDlgCtrl(GetDlgItem(kConto));
  bool confermate = false;
  // The empty line at the end has account 0 and does not count; one line with an account is
  // enough, together with a customer.
  for (const auto& x : linee_) confermate = confermate || x.Conto() != 0;
  GetDlgItem(kMemorizza)->setEnabled(confermate && cliFor_.Numero() != 0);
}

// Refreshes the summary, the totals and the movement rows. With ricalcola the summary is computed
// from the lines and corrections are lost; without it riepilogo_ and totali_ are shown as they
// are, and must already agree with each other.
void CEditMovimentoContabileFatture::AggiornaTotali(bool ricalcola) {
  if (ricalcola) {
    CCommonContabilita().CalcRiepilogoFattura(tipo_ == MCO_FATTURA_EMESSA, linee_, riepilogo_, &totali_);
    corretto_ = false;
  }
  riepilogoLista_->DeleteAllItems();
  // The collection fees of an issued invoice are excluded from the base:
  // by their name and in the total only, out of the taxable total.
  double escluse = 0;
  for (size_t i = 0; i < riepilogo_.size(); ++i) {
    const tag_TipIVA_T& e = riepilogo_[i];
    const int r = static_cast<int>(i);
    const bool spese = tipo_ == MCO_FATTURA_EMESSA && orv::vat::SpeseIncasso(e);
    if (spese) escluse = gMath.AdjustDouble(escluse + e.Imponibile());
    riepilogoLista_->InsertItem(r, spese ? orv::vat::kDescrizioneSpeseIncasso : e.CausaleIVA());
    if (!spese) {
      riepilogoLista_->SetItemText(r, 1, pagina_fatture::Importo(e.Imponibile(), FN_COMPATTO));
      riepilogoLista_->SetItemText(r, 2, pagina_fatture::Importo(e.ImportoIVA(), FN_COMPATTO));
    }
    riepilogoLista_->SetItemText(
        r, 3, pagina_fatture::Importo(gMath.AdjustDouble(e.Imponibile() + e.ImportoIVA()), FN_COMPATTO));
  }
  // Just the displayed taxable leaves the fees out; totali_ is unchanged. With 1000 of goods at
  // 22% and 5 of fees the fields show 1000, 220 and 1225.
  orv::ui::F(this, kTotImponibile).SetEditValue(gMath.AdjustDouble(totali_.Imponibile() - escluse));
  orv::ui::F(this, kTotIVA).SetEditValue(totali_.ImportoIVA());
  orv::ui::F(this, kTotTotale).SetEditValue(totali_.Totale());
  AggiornaRighe();
}

// Generates the movement rows from lines, summary and totals, so all three must be current. The
// type is written to the movement first because the rows are generated from it.
void CEditMovimentoContabileFatture::AggiornaRighe() {
  frame_->Movimento().SetTipoMovimento(static_cast<int16_t>(tipo_));
  CCommonContabilita().GeneraRigheFattura(&frame_->Movimento(), &frame_->Parametri(), linee_, riepilogo_, righe_,
                                          &totali_);
  ConsegnaRighe(righe_);
}

// Replaces the VAT of summary entry n. An index outside the summary is ignored.
void CEditMovimentoContabileFatture::CorreggiIVA(int n, double iva) {
  if (n < 0 || n >= static_cast<int>(riepilogo_.size())) return;
  // The collection fees carry no VAT.
  if (tipo_ == MCO_FATTURA_EMESSA && orv::vat::SpeseIncasso(riepilogo_[n])) return;
  riepilogo_[n].SetImportoIVA(gMath.AdjustDouble(iva));
  // The totals are added up from the summary and not from the lines, which still carry the VAT
  // from before the correction; AggiornaTotali(false) then shows the result without recalculating
  // it.
  SommaRiepilogo();
  corretto_ = true;
  AggiornaTotali(false);
  GetDlgItem(kMemorizza)->setEnabled(cliFor_.Numero() != 0);
}

// Rounds after each addition so that binary remainders do not build up. Entries of 100 + 22 and 50
// + 5 give a taxable of 150, a VAT of 27 and a total of 177.
void CEditMovimentoContabileFatture::SommaRiepilogo() {
  double imp = 0, iva = 0;
  for (const auto& e : riepilogo_) {
    imp = gMath.AdjustDouble(imp + e.Imponibile());
    iva = gMath.AdjustDouble(iva + e.ImportoIVA());
  }
  totali_.SetImponibile(imp);
  totali_.SetImportoIVA(iva);
  totali_.SetTotale(gMath.AdjustDouble(imp + iva));
}

void CEditMovimentoContabileFatture::OnDblClkRiepilogo() {
  // The selected row serves directly as index into riepilogo_, because AggiornaTotali inserts one
  // row per entry in the same order. It is negative when nothing is selected.
  const int n = riepilogoLista_->GetSelectedRow();
  if (n < 0 || solaLettura_) return;
  pagina_fatture::CEditImportoIVA d(this);
  d.m_dImportoIVA = riepilogo_[n].ImportoIVA();
  if (d.DoModal() == win::IDOK) CorreggiIVA(n, d.m_dImportoIVA);
}

void CEditMovimentoContabileFatture::MostraRiga() {
  if (corrente_ < 0 || corrente_ >= static_cast<int>(linee_.size())) return;
  const tag_CPar l = linee_[corrente_];
  MostraConto(l.Conto(), {kConto, kCodConto, kDesConto}, &conto_);
  orv::ui::F(this, kDocumento).SetEditText(l.Documento(), 15);
  orv::ui::F(this, kDescrizione).SetEditText(l.Descrizione(), 15);
  orv::ui::F(this, kCausaleIVA).SetEditText(l.CodiceCausaleIVA(), 12);
  // LeggiCausaleIVA is used instead of CausaleIVALasciata because the latter would run CalcolaIVA:
  // just moving to a line would then recalculate the summary and lose a correction.
  LeggiCausaleIVA(l.CodiceCausaleIVA());
  orv::ui::F(this, kImponibile).SetEditValue(l.Imponibile());
  orv::ui::F(this, kIVA).SetEditValue(l.ImportoIVA());
  orv::ui::F(this, kTotale).SetEditValue(l.Totale());
}

// Once a line is gone the summary is recalculated from those left, and corrections made by hand go
// with it.
void CEditMovimentoContabileFatture::OnAnnullaRiga() {
  if (TogliCorrente(linee_)) AggiornaTotali(true);
}

void CEditMovimentoContabileFatture::OnAnnullaTutto() {
  if (solaLettura_ || AskConfirmCancel() != win::IDYES) return;
  TogliTutte();
}

// Saves the invoice after a confirmation. On failure it returns before the page is cleared, so
// lines and corrections remain.
void CEditMovimentoContabileFatture::OnMemorizza() {
  if (solaLettura_) return;
  if (AskConfirmOperation() != win::IDYES) return;
  frame_->CopiaDocumentoDescrizione();
  frame_->ControllaTestata();
  DestinoAvvisi avvisi;
  const DettoDalPasso passo;
  // The summary is passed just when it was corrected by hand; a null pointer stands for no
  // correction.
  const Esito e = SalvaFattura(frame_->Modo(), &frame_->Movimento(), tipo_, frame_->Parametri(), linee_,
                               &frame_->Memorizzato(), righe_, &totali_, avvisi, corretto_ ? &riepilogo_ : nullptr);
  // The notices gathered by the save are shown before the result is tested, so they appear after a
  // failure as well.
  MostraAvvisi(avvisi.PrendiAvvisi());
  if (e != Esito::Ok) {
    MostraEsito(e, passo);
    return;
  }
  frame_->DopoMemorizzazione();
  AzzeraMovimento();
  // Has to follow AzzeraMovimento, which sets the reference to 0.
  if (frame_->Modo() == kInserimento) frame_->AggiornaRiferimento();
  frame_->FocusCausale();
}

// Rebuilds the page from the stored rows in three steps: customer or supplier, lines, then VAT
// corrections. A failed read leaves the page as it was. The customer comes first because PA()
// needs it when the causals of the lines are loaded.
void CEditMovimentoContabileFatture::CaricaMovimento() {
  std::vector<tag_MCO> lette;
  if (!LeggiMovimento(frame_->Movimento().Numero(), lette)) return;
  AzzeraMovimento();
  frame_->Movimento().SetRiferimento(frame_->Memorizzato().Riferimento());
  const bool vendite = tipo_ == MCO_FATTURA_EMESSA;
  CTipIVAArray memorizzata;
  // The customer or supplier, then the lines as their rows carry them.
  for (const tag_MCO& r : lette) {
    if ((vendite && r.TipoMovimento() == MCO_FATTURA_EMESSA && r.DareAvere() == 'D' && r.Conto() != 0) ||
        (!vendite && r.TipoMovimento() == MCO_FATTURA_RICEVUTA && r.DareAvere() == 'A' && r.Conto() != 0)) {
      tag_RecAna a;
      if (gCommonRecord.CheckRecordAnagrafica(&a, 0, r.Conto())) {
        cliFor_ = a;
        CZEFInput num = orv::ui::F(this, kCliFor), cod = orv::ui::F(this, kCodCliFor),
                  des = orv::ui::F(this, kDesCliFor);
        CCommonMaschere().ShowAnagraficaRecord(&cliFor_, &num, &cod, &des);
        totali_.SetCliFor(a.Numero());
      }
      break;
    }
  }
  // Invoice rows take the causal of the last VAT row read before them, so the loop relies on the
  // stored order; ordinary rows carry their own code.
  std::string ultimoCodice;
  for (const tag_MCO& r : lette) {
    const int16_t t = r.TipoMovimento();
    if (t == MCO_IVA_VENDITE || t == MCO_IVA_ACQUISTI) {
      ultimoCodice = r.CausaleIVA();
      // Holds for a sales VAT row in 'D' and for a purchase VAT row in 'A'; rows on the opposite
      // side supply just the code.
      if ((t == MCO_IVA_VENDITE) == (r.DareAvere() == 'D')) {
        tag_TipIVA_T e;
        std::memcpy(e.CausaleIVAPtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth);
        e.SetImportoIVA(r.ImportoIVA());
        memorizzata.push_back(e);
      }
      continue;
    }
    // A line is an account row on the revenue side ('A') for sales or on the cost side ('D') for
    // purchases. An ordinary row must also have no counterpart account.
    const bool riga =
        (t == MCO_FATTURA_EMESSA && vendite && r.DareAvere() == 'A' && r.Conto() != 0) ||
        (t == MCO_FATTURA_RICEVUTA && !vendite && r.DareAvere() == 'D' && r.Conto() != 0) ||
        (t == MCO_ORDINARIO && r.Conto() != 0 && r.Contropartita() == 0 && r.DareAvere() == (vendite ? 'A' : 'D'));
    if (!riga) continue;
    const std::string codice = t == MCO_ORDINARIO ? r.CausaleIVA() : ultimoCodice;
    tag_RecAna conto;
    gCommonRecord.CheckRecordAnagrafica(&conto, 0, r.Conto());
    conto_ = conto;
    // Loads the causal before the line is filled, because SetCausaleIVA below copies it together
    // with its P.A. flag.
    LeggiCausaleIVA(codice);
    tag_CPar l;
    l.SetConto(r.Conto());
    std::memcpy(l.CodicePtr(), conto.CodicePtr(), conto.kCodiceWidth);
    std::memcpy(l.DescrizioneContoPtr(), conto.RagioneSocialePtr(), conto.kRagioneSocialeWidth);
    std::memcpy(l.DocumentoPtr(), r.DocumentoPtr(), r.kDocumentoWidth);
    std::memcpy(l.DescrizionePtr(), r.DescrizionePtr(), r.kDescrizioneWidth);
    l.SetImponibile(r.Imponibile());
    l.SetImportoIVA(r.ImportoIVA());
    l.SetTotale(gMath.AdjustDouble(l.Imponibile() + l.ImportoIVA()));
    l.SetCausaleIVA(causaleIVA_);
    // Fills the empty line at the end, which AzzeraMovimento has left for the first pass and the
    // code below adds for the next; array and list grow together.
    const int n = static_cast<int>(linee_.size()) - 1;
    linee_[n] = l;
    MostraLinea(n);
    tag_CPar nuova;
    linee_.push_back(nuova);
    lista_->InsertItem(n + 1, "");
  }
  // A VAT corrected before the save comes back.
  CCommonContabilita().CalcRiepilogoFattura(tipo_ == MCO_FATTURA_EMESSA, linee_, riepilogo_, &totali_);
  // The VAT recalculated from the lines is compared with the stored one by causal. If the lines
  // give 22.00 and the stored row says 22.01, then 22.01 is taken and the summary counts as
  // corrected.
  bool diverso = false;
  for (auto& e : riepilogo_)
    for (const auto& m : memorizzata)
      if (std::memcmp(e.CausaleIVAPtr(), m.CausaleIVAPtr(), m.kCausaleIVAWidth) == 0 &&
          e.ImportoIVA() != m.ImportoIVA()) {
        e.SetImportoIVA(m.ImportoIVA());
        diverso = true;
      }
  // CalcRiepilogoFattura filled the totals with the calculated VAT, so they are added up again
  // once an entry has been changed.
  if (diverso) SommaRiepilogo();
  corretto_ = diverso;
  // Passing false is essential: a recalculation here would wipe out the amounts just restored.
  AggiornaTotali(false);
  VaiARiga(lista_->rowCount() - 1);
  // One element is just the empty line at the end, so it takes two or more for a loaded line to
  // exist.
  bool confermate = linee_.size() > 1;
  GetDlgItem(kMemorizza)->setEnabled(confermate && cliFor_.Numero() != 0 && frame_->Modo() == kModifica);
  // Replaces the empty state remembered by AzzeraMovimento, so that a movement just loaded is
  // compared with its own lines.
  RicordaCaricata();
}

void CEditMovimentoContabileFatture::SalvaLarghezzeColonne() { SalvaColonneCNT(lista_, pagina_fatture::kColonne, 10); }

// Runs the selection for the customer or supplier (0), the account (1) or the VAT causal (2). A
// customer or supplier goes through AccettaCliFor like a typed one, with the same check of its
// kind.
void CEditMovimentoContabileFatture::OnFieldSearch(int which) {
  CCommonTabelle t;
  if (which == 0) {
    CZEFInput num = orv::ui::F(this, kCliFor), cod = orv::ui::F(this, kCodCliFor);
    const std::string codice = cod.GetEditText();
    tag_RecAna scelto;
    const int32_t numero = static_cast<int32_t>(num.GetEditValue());
    const int ok = tipo_ == MCO_FATTURA_EMESSA ? t.SelectCliente(numero, codice.c_str(), &scelto)
                                               : t.SelectFornitore(numero, codice.c_str(), &scelto);
    if (ok && scelto.Numero() != 0) AccettaCliFor(scelto);
  } else if (which == 1) {
    CZEFInput num = orv::ui::F(this, kConto), cod = orv::ui::F(this, kCodConto), des = orv::ui::F(this, kDesConto);
    const std::string codice = cod.GetEditText();
    tag_RecAna scelto;
    if (t.SelectSottoconto(static_cast<int32_t>(num.GetEditValue()), codice.c_str(), &scelto, &num, &cod, &des) &&
        scelto.Numero() != 0)
      conto_ = scelto;
    ControllaContropartita();
  } else if (which == 2) {
    tag_CIV scelta;
    scelta.SetCodice(orv::ui::F(this, kCausaleIVA).GetEditText());
    if (t.SelectCausaleIVA(&scelta)) {
      orv::ui::F(this, kCausaleIVA).SetEditText(scelta.Codice(), 12);
      // The causal is loaded directly, so choosing the code already present still works the VAT
      // out again, unlike leaving the field.
      LeggiCausaleIVA(scelta.Codice());
      CalcolaIVA();
    }
  }
}

// Gives the number that OnFieldSearch expects, the same for the number and the code of an account;
// -1 when the control has no search.
int CEditMovimentoContabileFatture::Ricerca(int id) const {
  if (id == kCliFor || id == kCodCliFor) return 0;
  if (id == kConto || id == kCodConto) return 1;
  if (id == kCausaleIVA) return 2;
  return -1;
}
