// The receipts entry page of the accounting-movement edit.
#include "PaginaCorrispettivi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "ColonneCNT.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Format.h"
#include "LetturaMovimenti.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

using namespace orv::accounting;
using namespace win;

namespace pagina_corrispettivi {
namespace {

// Enters the receipts of an accounting movement one at a time: the fields below the list edit the
// receipt at corrente_ in righeCor_. Leaving a field reads the account or causal, splits the gross
// amount again where needed and decides whether the receipt can be confirmed. OnConferma writes
// the fields into the array and the list, then Rigenera turns the receipts into the movement rows
// righe_ and hands them on. CaricaMovimento goes the other way and folds stored rows back into
// receipts through the same fields. The columns here stand in the order of the ten texts that
// OnConferma writes.
const ColonnaCNT kColonne[10] = {
    {"Num.", LVCFMT_RIGHT, 50, "Width Col LC MCC Num"},
    {"Codice", LVCFMT_LEFT, 110, "Width Col LC MCC Codice"},
    {"Conto Dare", LVCFMT_LEFT, 250, "Width Col LC MCC Conto"},
    {"Num.", LVCFMT_RIGHT, 100, "Width Col LC MCC Imponibile"},
    {"Codice", LVCFMT_LEFT, 70, "Width Col LC MCC CausaleIVA"},
    {"Conto Avere", LVCFMT_LEFT, 50, "Width Col LC MCC IVA"},
    {"Importo", LVCFMT_RIGHT, 100, "Width Col LC MCC ImportoIVA"},
    {"Imponibile", LVCFMT_RIGHT, 100, "Width Col LC MCC Totale"},
    {"Importo IVA", LVCFMT_RIGHT, 100, "Width Col LC MCC Documento"},
    {"Causale IVA", LVCFMT_LEFT, 100, "Width Col LC MCC Descrizione"},
};

}  // namespace
}  // namespace pagina_corrispettivi

CEditMovimentoContabileCorrispettivi::CEditMovimentoContabileCorrispettivi(IFrameMovimento* frame, QWidget* parent)
    : CPaginaEntrata(frame, parent) {
  auto* top = new QVBoxLayout(this);
  SetDlgItem(kLista, lista_);
  CreaColonneCNT(lista_, pagina_corrispettivi::kColonne, 10);
  top->addWidget(lista_, 1);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  grid->addWidget(new QLabel("Dare", this), 0, 0);
  AggiungiConto(grid, 0, Campi(false), kCercaDare, 0, 3, 6);
  grid->addWidget(new QLabel("Avere", this), 1, 0);
  AggiungiConto(grid, 1, Campi(true), kCercaAvere, 1, 3, 6);
  AggiungiCausaleIVA(grid, 2, "Causale IVA", 2);
  grid->addWidget(new QLabel("Importo", this), 4, 0);
  AggiungiCampo(grid, kImporto, "Real 2", 15, 4, 1);
  grid->addWidget(new QLabel("Imponibile", this), 4, 2);
  AggiungiCampo(grid, kImponibile, "Real 2", 15, 4, 3);
  grid->addWidget(new QLabel("Importo IVA", this), 4, 4);
  AggiungiCampo(grid, kIVA, "Real 2", 15, 4, 5);
  grid->addWidget(new QLabel("Documento", this), 5, 0);
  AggiungiCampo(grid, kDocumento, "Alpha", 15, 5, 1);
  grid->addWidget(new QLabel("Descrizione", this), 5, 2);
  AggiungiCampo(grid, kDescrizione, "Alpha", 15, 5, 3);
  auto* bottoni = new QHBoxLayout();
  top->addLayout(bottoni);
  AggiungiBottoni(bottoni);

  // In these calls the first flag picks the side (false Dare, true Avere) and the second tells
  // whether the account is looked up by its code or by its number.
  OnEvent(kDare, win::kEventLostFocus, [this] { ContoLasciato(false, false); });
  OnEvent(kCodDare, win::kEventLostFocus, [this] { ContoLasciato(false, true); });
  OnEvent(kAvere, win::kEventLostFocus, [this] { ContoLasciato(true, false); });
  OnEvent(kCodAvere, win::kEventLostFocus, [this] { ContoLasciato(true, true); });
  OnEvent(kCausaleIVA, win::kEventLostFocus, [this] { CausaleIVALasciata(); });
  // Taxable and VAT have no handler of their own: they follow the gross, and OnConferma splits it
  // again, so a value typed over them does not reach the receipt.
  OnEvent(kImporto, win::kEventLostFocus, [this] {
    ScorporaIVA();
    ControllaCorrispettivo();
  });
}

CPaginaEntrata::CampiConto CEditMovimentoContabileCorrispettivi::Campi(bool avere) {
  return avere ? CampiConto{kAvere, kCodAvere, kDesAvere} : CampiConto{kDare, kCodDare, kDesDare};
}

// Expects the list and righeCor_ to be already empty, which is why AzzeraMovimento calls it last.
void CEditMovimentoContabileCorrispettivi::InitRighe() { PrimaLinea(righeCor_); }

// Empties the list, the arrays, the records held behind the fields and the fields themselves. The
// records must go with the fields: ControllaCorrispettivo and OnConferma test contoDare_,
// contoAvere_ and causaleIVA_, not the text on screen.
void CEditMovimentoContabileCorrispettivi::AzzeraMovimento() {
  lista_->DeleteAllItems();
  righeCor_.clear();
  righe_.clear();
  contoDare_.Clear();
  contoAvere_.Clear();
  causaleIVA_.Clear();
  for (int id : {kDare, kAvere, kAliquota, kEsenzione, kImporto, kImponibile, kIVA})
    orv::ui::F(this, id).SetEditValue(0);
  for (int id : {kCodDare, kDesDare, kCodAvere, kDesAvere, kDocumento, kDescrizione, kCausaleIVA, kDesEsenzione})
    orv::ui::F(this, id).SetEditText("", 40);
  GetDlgItem(kConferma)->setEnabled(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  // The empty row set is handed over too, so that the rows of the previous movement do not stay
  // with their receiver.
  ConsegnaRighe(righe_);
  InitRighe();
}

void CEditMovimentoContabileCorrispettivi::ContoLasciato(bool avere, bool perCodice) {
  LeggiConto(perCodice, Campi(avere), avere ? &contoAvere_ : &contoDare_);
  ControllaCorrispettivo();
}

// Leaving the field with the code already loaded changes nothing. An empty code is not cut short:
// it goes through the load, the split and the check again.
void CEditMovimentoContabileCorrispettivi::CausaleIVALasciata() {
  const std::string codice = orv::ui::F(this, kCausaleIVA).GetEditText();
  if (!codice.empty() && codice == causaleIVA_.Codice()) return;
  CaricaCausaleIVA(codice, &causaleIVA_);
  // ScorporaIVA takes the rate from the kAliquota field, so it has to run after the causal has
  // been loaded.
  ScorporaIVA();
  ControllaCorrispettivo();
}

// Splits the gross in the amount field by the rate on screen. For example a gross of 122 at 22%
// gives a taxable of 100 and a VAT of 22, and the two always add up to the gross.
void CEditMovimentoContabileCorrispettivi::ScorporaIVA() {
  double imp = 0, iva = 0;
  Scorpora(orv::ui::F(this, kImporto).GetEditValue(), orv::ui::F(this, kAliquota).GetEditValue(), &imp, &iva);
  orv::ui::F(this, kImponibile).SetEditValue(imp);
  orv::ui::F(this, kIVA).SetEditValue(iva);
}

// Enables "Conferma" when both accounts, a causal and a gross other than zero are present. With a
// rate of 0 the causal must also carry an exemption code, so a causal with neither rate nor
// exemption keeps the button off.
void CEditMovimentoContabileCorrispettivi::ControllaCorrispettivo() {
  if (solaLettura_) return;
  const bool causale = !IsNullField(causaleIVA_.CodicePtr(), causaleIVA_.kCodiceWidth);
  const double lordo = orv::ui::F(this, kImporto).GetEditValue();
  bool ok = contoDare_.Numero() != 0 && contoAvere_.Numero() != 0 && causale && lordo != 0;
  if (causale && causaleIVA_.Aliquota() == 0) ok = ok && causaleIVA_.Esenzione() != 0;
  // The header texts are proposed while the Dare account is known and the Avere one is still
  // missing, that is, before the receipt is complete.
  if (contoDare_.Numero() != 0 && contoAvere_.Numero() == 0) ProponiTestiTestata();
  GetDlgItem(kConferma)->setEnabled(ok);
}

// Builds the receipt from the fields and the records behind them and puts it at corrente_, either
// over an existing receipt or in the last line. The conditions are tested again because
// CaricaMovimento calls this directly, without going through the button.
void CEditMovimentoContabileCorrispettivi::OnConferma() {
  if (solaLettura_) return;
  const double lordo = gMath.AdjustDouble(orv::ui::F(this, kImporto).GetEditValue());
  if (contoDare_.Numero() == 0 || contoAvere_.Numero() == 0 || lordo == 0 ||
      IsNullField(causaleIVA_.CodicePtr(), causaleIVA_.kCodiceWidth)) {
    GetDlgItem(kMemorizza)->setEnabled(false);
    return;
  }
  // The split is taken again from the gross: VAT = gross - taxable.
  ScorporaIVA();
  tag_MCor r;
  r.SetContoIVA(frame_->Parametri().ContoIVAVendite());
  r.SetContoDare(contoDare_.Numero());
  // The fixed-width fields are copied whole, with the width of the source; the fields of the
  // receipt must be at least as wide.
  std::memcpy(r.CodiceDarePtr(), contoDare_.CodicePtr(), contoDare_.kCodiceWidth);
  std::memcpy(r.DescrizioneDarePtr(), contoDare_.RagioneSocialePtr(), contoDare_.kRagioneSocialeWidth);
  r.SetContoAvere(contoAvere_.Numero());
  std::memcpy(r.CodiceAverePtr(), contoAvere_.CodicePtr(), contoAvere_.kCodiceWidth);
  std::memcpy(r.DescrizioneAverePtr(), contoAvere_.RagioneSocialePtr(), contoAvere_.kRagioneSocialeWidth);
  CopyStrToField(r.DocumentoPtr(), orv::ui::F(this, kDocumento).GetEditText(), r.kDocumentoWidth);
  CopyStrToField(r.DescrizionePtr(), orv::ui::F(this, kDescrizione).GetEditText(), r.kDescrizioneWidth);
  r.SetTotale(lordo);
  r.SetImponibile(orv::ui::F(this, kImponibile).GetEditValue());
  r.SetImportoIVA(orv::ui::F(this, kIVA).GetEditValue());
  r.SetCausaleIVA(causaleIVA_);
  const int n = corrente_;
  if (n >= static_cast<int>(righeCor_.size())) righeCor_.resize(n + 1);
  righeCor_[n] = r;
  const std::string t[10] = {win::Format("%ld", static_cast<long>(r.ContoDare())),
                             r.CodiceDare(),
                             r.DescrizioneDare(),
                             win::Format("%ld", static_cast<long>(r.ContoAvere())),
                             r.CodiceAvere(),
                             r.DescrizioneAvere(),
                             FormatNumberStr(r.Totale(), 15, 2, FN_COMPATTO),
                             FormatNumberStr(r.Imponibile(), 15, 2, FN_COMPATTO),
                             FormatNumberStr(r.ImportoIVA(), 15, 2, FN_COMPATTO),
                             r.CodiceCausaleIVA()};
  for (int c = 0; c < 10; ++c) lista_->SetItemText(n, c, t[c]);
  // The order counts: the line that follows is added once receipt n is in place, and Rigenera
  // works on the array after both steps.
  AccodaSeUltima(righeCor_, n, r);
  NumeroProvvisorio();
  Rigenera();
  GotoDlgCtrl(GetDlgItem(kDare));
  GetDlgItem(kMemorizza)->setEnabled(true);
}

// Rebuilds righe_ from the whole of righeCor_ rather than adjusting single rows, so it has to run
// after each change to the receipts.
void CEditMovimentoContabileCorrispettivi::Rigenera() {
  CCommonContabilita().GeneraRigheCorrispettivi(&frame_->Movimento(), righeCor_, righe_);
  ConsegnaRighe(righe_);
}

void CEditMovimentoContabileCorrispettivi::MostraRiga() {
  if (corrente_ < 0 || corrente_ >= static_cast<int>(righeCor_.size())) return;
  const tag_MCor r = righeCor_[corrente_];
  MostraConto(r.ContoDare(), Campi(false), &contoDare_);
  MostraConto(r.ContoAvere(), Campi(true), &contoAvere_);
  orv::ui::F(this, kDocumento).SetEditText(r.Documento(), 15);
  orv::ui::F(this, kDescrizione).SetEditText(r.Descrizione(), 15);
  // On an empty line the causal is left as it is, so the next receipt starts with the one used
  // last.
  if (r.ContoDare() != 0) {
    orv::ui::F(this, kCausaleIVA).SetEditText(r.CodiceCausaleIVA(), 12);
    // Clearing the record first defeats the early return of CausaleIVALasciata; otherwise an
    // unchanged code would not be read again.
    causaleIVA_.Clear();
    CausaleIVALasciata();
  }
  // These amounts are set after the causal because CausaleIVALasciata splits whatever gross was
  // still in the field, which belongs to the receipt shown before.
  orv::ui::F(this, kImporto).SetEditValue(r.Totale());
  orv::ui::F(this, kImponibile).SetEditValue(r.Imponibile());
  orv::ui::F(this, kIVA).SetEditValue(r.ImportoIVA());
  ControllaCorrispettivo();
}

void CEditMovimentoContabileCorrispettivi::OnAnnullaRiga() {
  if (TogliCorrente(righeCor_)) Rigenera();
}

void CEditMovimentoContabileCorrispettivi::OnAnnullaTutto() {
  if (solaLettura_ || AskConfirmCancel() != win::IDYES) return;
  TogliTutte();
}

// Saves after a confirmation, with the header texts copied and the header checked first. On
// failure it returns before AzzeraMovimento, so the receipts stay on the page and can be stored
// again.
void CEditMovimentoContabileCorrispettivi::OnMemorizza() {
  if (solaLettura_) return;
  if (AskConfirmOperation() != win::IDYES) return;
  frame_->CopiaDocumentoDescrizione();
  frame_->ControllaTestata();
  // Created before the save because MostraEsito receives it together with the result.
  const DettoDalPasso passo;
  const Esito e = SalvaCorrispettivi(frame_->Modo(), &frame_->Movimento(), frame_->Parametri(), righeCor_, righe_);
  if (e != Esito::Ok) {
    MostraEsito(e, passo);
    return;
  }
  frame_->DopoMemorizzazione();
  AzzeraMovimento();
  frame_->FocusCausale();
}

// The page is cleared after the read has succeeded; a failed read leaves it as it was. The rows
// must come in stored order, since r gathers one receipt across several of them.
void CEditMovimentoContabileCorrispettivi::CaricaMovimento() {
  std::vector<tag_MCO> lette;
  if (!LeggiMovimento(frame_->Movimento().Numero(), lette)) return;
  AzzeraMovimento();
  // Six rows per receipt: the Dare row (type 5) opens it, the revenue row
  // (type 6, 'A') and the VAT row (type 7) complete it.
  tag_MCor r;
  for (const tag_MCO& m : lette) {
    if (m.Conto() == 0) continue;
    if (m.TipoMovimento() == MCO_CORRISPETTIVI && m.DareAvere() == 'D') {
      r.Clear();
      r.SetContoDare(m.Conto());
      r.SetTotale(m.ImportoDare());
      r.SetImponibile(m.Imponibile());
      r.SetImportoIVA(m.ImportoIVA());
      std::memcpy(r.DocumentoPtr(), m.DocumentoPtr(), m.kDocumentoWidth);
      std::memcpy(r.DescrizionePtr(), m.DescrizionePtr(), m.kDescrizioneWidth);
      std::memcpy(r.CodiceCausaleIVAPtr(), m.CausaleIVAPtr(), m.kCausaleIVAWidth);
    } else if (m.TipoMovimento() == MCO_ORDINARIO && m.DareAvere() == 'A') {
      r.SetContoAvere(m.Conto());
    } else if (m.TipoMovimento() == MCO_IVA_CORRISPETTIVI && m.DareAvere() == 'A') {
      // The receipt goes into the last element of righeCor_, so the array must already hold an
      // empty line; with no element n would be -1.
      const int n = static_cast<int>(righeCor_.size()) - 1;
      righeCor_[n] = r;
      corrente_ = n;
      // MostraRiga fills the fields and the records, and OnConferma then builds the receipt from
      // those; in the opposite order it would store what the fields held before.
      MostraRiga();
      OnConferma();
    }
  }
  VaiARiga(lista_->rowCount() - 1);
  // OnConferma switched the button on while the receipts were being rebuilt; after a load it
  // starts off.
  GetDlgItem(kMemorizza)->setEnabled(false);
}

// A choice replaces the held account if the selection succeeds with a number other than zero;
// otherwise the earlier record stays.
void CEditMovimentoContabileCorrispettivi::OnFieldSearch(int which) {
  CCommonTabelle t;
  if (which == 0 || which == 1) {
    const bool avere = which == 1;
    const CampiConto c = Campi(avere);
    CZEFInput num = orv::ui::F(this, c.numero), cod = orv::ui::F(this, c.codice), des = orv::ui::F(this, c.descrizione);
    const std::string codice = cod.GetEditText();
    tag_RecAna scelto;
    if (t.SelectSottoconto(static_cast<int32_t>(num.GetEditValue()), codice.c_str(), &scelto, &num, &cod, &des) &&
        scelto.Numero() != 0)
      (avere ? contoAvere_ : contoDare_) = scelto;
    ControllaCorrispettivo();
  } else if (which == 2) {
    tag_CIV scelta;
    scelta.SetCodice(orv::ui::F(this, kCausaleIVA).GetEditText());
    if (t.SelectCausaleIVA(&scelta)) {
      orv::ui::F(this, kCausaleIVA).SetEditText(scelta.Codice(), 12);
      CausaleIVALasciata();
    }
  }
}

// The results are the numbers that OnFieldSearch tests; -1 marks a control with no search.
int CEditMovimentoContabileCorrispettivi::Ricerca(int id) const {
  if (id == kDare || id == kCodDare) return 0;
  if (id == kAvere || id == kCodAvere) return 1;
  if (id == kCausaleIVA) return 2;
  return -1;
}
