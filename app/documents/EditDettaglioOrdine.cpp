// The shared part of the order line edits.
#include "EditDettaglioOrdine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <type_traits>

#include "AvvisiDocumentoUi.h"
#include "CampiGriglia.h"
#include "CommonOCL.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonMaschere.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "RecordExchange.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

namespace {

// Customer-order lines are priced and booked as sales, supplier-order
// lines as purchases.
template <class TRiga>
constexpr bool kVenditaDettaglioOrdine = std::is_same_v<TRiga, tag_DOC>;

// What differs between the two sides, by their line and header records.
int32_t ControparteDettaglioOrdine(const tag_OCL& t) { return t.Cliente(); }
int32_t ControparteDettaglioOrdine(const tag_OFO& t) { return t.Fornitore(); }
bool LeggiDettaglioOrdine(tag_DOC* r) { return gCommonRecord.GetRecordDettaglioOrdineCliente(r, 0) != 0; }
bool LeggiDettaglioOrdine(tag_DOF* r) { return gCommonRecord.GetRecordDettaglioOrdineFornitore(r, 0) != 0; }
void CalcolaDettaglioOrdine(const tag_OCL* t, tag_DOC* r) { CCommonOCL().CalcImportoRigaOCL(t, r); }
void CalcolaDettaglioOrdine(const tag_OFO* t, tag_DOF* r) { CCommonOFO().CalcImportoRigaOFO(t, r); }
// Header and line go in as writable pointers, so the runner can change both; that is why Salva
// copies them out after a successful write.
int InserisciDettaglioOrdine(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  return ConAvvisi<CCommonOCL>().InsRigaOCL(f1, t, r);
}
int InserisciDettaglioOrdine(const tag_TabF1* f1, tag_OFO* t, tag_DOF* r) {
  return ConAvvisi<CCommonOFO>().InsRigaOFO(f1, t, r);
}
int AggiornaDettaglioOrdine(const tag_TabF1* f1, const tag_OCL* s, tag_OCL* t, const tag_DOC* prima, tag_DOC* r) {
  return ConAvvisi<CCommonOCL>().UpdRigaOCL(f1, s, t, prima, r);
}
int AggiornaDettaglioOrdine(const tag_TabF1* f1, const tag_OFO* s, tag_OFO* t, const tag_DOF* prima, tag_DOF* r) {
  return ConAvvisi<CCommonOFO>().UpdRigaOFO(f1, s, t, prima, r);
}
int EliminaDettaglioOrdine(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  return ConAvvisi<CCommonOCL>().DelRigaOCL(f1, t, r);
}
int EliminaDettaglioOrdine(const tag_TabF1* f1, tag_OFO* t, tag_DOF* r) {
  return ConAvvisi<CCommonOFO>().DelRigaOFO(f1, t, r);
}

}  // namespace

// Builds no widgets. CreaCampi has to come before CollegaEventi, which connects m_pDesAgg, and
// CreaFondo before OnInitDialog, which writes to m_pStato in delete mode.
template <class TRiga, class TTestata>
CEditDettaglioOrdine<TRiga, TTestata>::CEditDettaglioOrdine(QWidget* parent) : CEditRigaDocumento(parent) {}

// The label takes the given column and the control the next one, widened by span. The description
// at column 0 with span 3 covers columns 1 to 3, which leaves 4 for its button.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::Campo(QGridLayout* grid, int id, const char* label, const char* type,
                                                  int width, int row, int col, int span) {
  if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
  grid->addWidget(CZEFInput::CreateTyped(this, id, type, width).Control(), row, col + 1, 1, span);
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::Bottone(QGridLayout* grid, int id, const char* text, const char* tip,
                                                    int row, int col) {
  QPushButton* b = orv::ui::BottoneCerca(this, id, tip);
  b->setText(QString::fromUtf8(text));
  grid->addWidget(b, row, col);
}

// Uses rows 0 to 6 and returns the grid, so the caller can go on from row 7. The movement, amount
// and unit price fields that MostraDettaglio and MostraImporti fill are not created here.
template <class TRiga, class TTestata>
QGridLayout* CEditDettaglioOrdine<TRiga, TTestata>::CreaCampi(QVBoxLayout* outer, bool bottoniTesto) {
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  Campo(grid, kArticolo, "Articolo", "Integer", 8, 0, 0);
  Campo(grid, kCodice, "", "Alpha uppercase", 20, 0, 2);
  Bottone(grid, kCercaArticolo, "...", "Ricerca articolo", 0, 4);
  Campo(grid, kBarCode, "CodBar", "Alpha", 13, 0, 5);
  Campo(grid, kDescrizione, "Descrizione", "Alpha", 40, 1, 0, 3);
  if (bottoniTesto) Bottone(grid, kCercaTesto, "T", "Cerca testo", 1, 4);
  grid->addWidget(new QLabel("Desc.Agg.", this), 2, 0);
  m_pDesAgg = new QPlainTextEdit(this);
  m_pDesAgg->setFixedHeight(54);
  m_pDesAgg->setTabChangesFocus(true);
  SetDlgItem(kDesAgg, m_pDesAgg);
  grid->addWidget(m_pDesAgg, 2, 1, 1, 3);
  if (bottoniTesto) Bottone(grid, kCercaTestoAgg, "T", "Cerca testo", 2, 4);
  Campo(grid, kUM, "Unità di misura", "Alpha", 2, 3, 0);
  Campo(grid, kQuantita, "Quantità", "Real 3", 12, 3, 2);
  Campo(grid, kPrezzo, "Prezzo", "Real 3", 14, 3, 5);
  Campo(grid, kSconto1, "% Sco.", "Real 2", 6, 4, 0);
  Campo(grid, kSconto2, "% Sco.", "Real 2", 6, 4, 2);
  Campo(grid, kAumento, "% Aum.", "Real 2", 6, 4, 5);
  Campo(grid, kCausaleIVA, "Causale IVA", "Alpha", 12, 5, 0);
  Bottone(grid, kCercaCausale, "...", "Ricerca causale IVA", 5, 2);
  Campo(grid, kAliquota, "%", "Real 2", 6, 5, 3);
  Campo(grid, kEsenzione, "Esenzione", "Integer", 3, 5, 5);
  Campo(grid, kDesEsenzione, "", "Alpha", 20, 6, 5);
  Campo(grid, kDataConsegna, "Data Consegna", "Date DD MM YYYY", 10, 6, 0);
  Campo(grid, kConsegnato, "Quantità consegnata", "Real 3", 12, 6, 2);
  return grid;
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::CreaFondo(QVBoxLayout* outer) {
  auto* bottom = new QHBoxLayout();
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  bottom->addWidget(m_pStato, 1);
  bottom->addLayout(orv::ui::RigaOkEsci(this, "OK", "Esci dal programma"));
  outer->addLayout(bottom);
}

// Edits go to OnModificaDettaglio as they happen, while the article lookups wait until the field
// is left, so a half-typed number or code is not searched.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::CollegaEventi() {
  for (int id : {kArticolo, kBarCode, kCodice, kDescrizione, kQuantita, kPrezzo, kSconto1, kSconto2, kAumento,
                 kCausaleIVA, kAliquota, kDataConsegna, kConsegnato})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  connect(m_pDesAgg, &QPlainTextEdit::textChanged, this, [this] { OnModificaDettaglio(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  OnCommandId(kCercaArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaMovimento, [this] { OnSelezionaMovimento(); });
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    PostMessage(WM_FIELD_SEARCH, 6, 0);
    return 0;
  });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w), static_cast<int>(l));
    return 0;
  });
}

// Reads an existing line afresh, then keeps three copies of it: m_DettaglioSalvato as stored, for
// update and delete; m_DettaglioArticolo for spotting a changed article; m_DettaglioAperto for
// spotting changes by the user. A new line keeps what m_Dettaglio already held.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::OnInitDialog() {
  std::string caption = Titolo();
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(QString::fromStdString(caption));
  PreparaCampi();
  m_Articolo.Clear();
  if (m_nModo != EDIT_INSERIMENTO) {
    // The copy carries the key into the read and takes the result, so m_Dettaglio is replaced on
    // success alone; on failure it is cleared and the card opens on an empty line.
    TRiga letta = m_Dettaglio;
    if (LeggiDettaglioOrdine(&letta)) {
      m_Dettaglio = letta;
      if (m_Dettaglio.Articolo() != 0) {
        m_Articolo.SetNumero(m_Dettaglio.Articolo());
        if (!gCommonRecord.GetRecordArticolo(&m_Articolo)) m_Articolo.Clear();
      }
    } else {
      m_Dettaglio.Clear();
    }
  }
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioArticolo = m_Dettaglio;
  DopoLettura();
  MostraDettaglio();
  MostraImporti();
  // Changes are what the user typed: the refresh of the fields as shown
  // (header date and number, amounts) is the line to compare with.
  m_DettaglioAperto = m_Dettaglio;
  if (m_nModo != EDIT_CANCELLAZIONE) {
    OnModificaDettaglio();
    m_DettaglioAperto = m_Dettaglio;
    // The flag and the OK button go back to the untouched state, since the refresh just above may
    // have counted as an edit.
    m_bModificato = false;
    GetDlgItem(win::IDOK)->setEnabled(false);
  }
  if (m_nModo == EDIT_CANCELLAZIONE) {
    GetDlgItem(win::IDOK)->setEnabled(true);
    m_pStato->setText("Cancellazione Dettaglio");
  }
  return true;
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::DoDataExchange(win::CDataExchange* pDX) {
  {
    orv::ui::RecordExchange<TRiga> x(pDX, m_Dettaglio.bytes);
    TRiga& r = x.rec;
    x.Chars(kBarCode, r.BarCodePtr(), r.kBarCodeWidth);
    x.Whole(kArticolo, &TRiga::Articolo, &TRiga::SetArticolo);
    x.Chars(kCodice, r.CodiceArticoloPtr(), r.kCodiceArticoloWidth);
    x.Chars(kDescrizione, r.DescrizionePtr(), r.kDescrizioneWidth);
    x.Chars(kUM, r.UMPtr(), r.kUMWidth);
    x.Double(kQuantita, &TRiga::Quantita, &TRiga::SetQuantita);
    x.Double(kPrezzo, &TRiga::Prezzo, &TRiga::SetPrezzo);
    x.Double(kSconto1, &TRiga::Sconto1, &TRiga::SetSconto1);
    x.Double(kSconto2, &TRiga::Sconto2, &TRiga::SetSconto2);
    x.Double(kAumento, &TRiga::Aumento, &TRiga::SetAumento);
    x.Chars(kCausaleIVA, r.CausaleIVAPtr(), r.kCausaleIVAWidth);
    x.Double(kAliquota, &TRiga::AliquotaIVA, &TRiga::SetAliquotaIVA);
    x.Whole(kEsenzione, &TRiga::Esenzione, &TRiga::SetEsenzione);
    x.Date(kDataConsegna, &TRiga::DataConsegna, &TRiga::SetDataConsegna);
  }
  TRiga& r = m_Dettaglio;
  if (pDX->m_bSaveAndValidate) {
    // The additional description is a plain Qt editor and not a typed field, so its text is
    // converted to the record's Cp1252 by hand.
    r.SetDesAgg(win::QStringToCp1252(m_pDesAgg->toPlainText()));
  } else {
    // Without the blocker, setting the text would fire textChanged and so call
    // OnModificaDettaglio.
    QSignalBlocker block(m_pDesAgg);
    m_pDesAgg->setPlainText(win::Cp1252ToQString(r.DesAggPtr(), r.kDesAggWidth));
    CZEFInput::FromItem(this, kConsegnato).SetEditValue(r.Consegnato());
  }
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::MostraDettaglio() {
  // While m_bMostra is up, the change events raised by filling the fields stop in
  // OnModificaDettaglio. Without it the filling itself would be treated as an edit by the user.
  m_bMostra = true;
  UpdateData(false);
  MostraAltri();
  CZEFInput::FromItem(this, kNumeroMMA).SetEditValueLong(m_Dettaglio.NumeroMMA());
  CZEFInput::FromItem(this, kRigaMMA).SetEditValueLong(m_Dettaglio.RigaMMA());
  m_bMostra = false;
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::MostraImporti() {
  const TRiga& r = m_Dettaglio;
  CZEFInput::FromItem(this, kImponibile).SetEditValue(r.Importo());
  // The unit price is the amount spread over the quantity, so 27.00 for 3 pieces shows 9.00. A
  // quantity of 0 shows 0 and avoids the division.
  CZEFInput::FromItem(this, kUnitario)
      .SetEditValue(r.Quantita() != 0 ? gMath.AdjustDouble(r.Importo() / r.Quantita()) : 0);
}

// ReadFields takes date and number from m_pTestata, so nothing is processed without a header.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnModificaDettaglio() {
  if (m_bMostra || !IsInitialized() || m_pTestata == nullptr) return;
  ControllaModifiche();
}

// The header's date and number go in before the fields are read, and the amount is computed after,
// since it works on the values just read. A failed exchange stops before any calculation.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::ReadFields() {
  m_Dettaglio.SetData(m_pTestata->Data());
  m_Dettaglio.SetNumero(m_pTestata->Numero());
  if (!UpdateData(true)) return false;
  CalcolaDettaglioOrdine(m_pTestata, &m_Dettaglio);
  // Ordered 10 and delivered 4 leaves 6; delivered 12 would give -2 and is stored as 0, so an
  // over-delivery leaves no negative remainder.
  const double residuo = gMath.AdjustDouble(m_Dettaglio.Quantita() - m_Dettaglio.Consegnato());
  m_Dettaglio.SetResiduo(residuo < 0 ? 0 : residuo);
  MostraImporti();
  return true;
}

// Compares the whole record byte by byte, computed values included. m_DettaglioAperto therefore
// has to be taken after the first refresh, or recomputed amounts alone could count as a change.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::Differs() const {
  return std::memcmp(m_Dettaglio.bytes, m_DettaglioAperto.bytes, TRiga::kSize) != 0;
}

// A new line can be edited before its header has a date and number; an existing one needs both.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::IsComplete() const {
  return m_nModo == EDIT_INSERIMENTO || (m_pTestata->Data() != 0 && m_pTestata->Numero() != 0);
}

// Copies the article in m_Articolo into the line. The order matters: article texts, then the
// counterpart's coding, then number, bar code and unit, which come from the article in either
// case, then VAT, price and account.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::CaricaArticolo() {
  constexpr bool vendita = kVenditaDettaglioOrdine<TRiga>;
  TRiga& r = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  r.SetCodiceArticolo(a.Codice());
  r.SetDescrizione(a.Descrizione());
  if constexpr (vendita) r.SetDesAgg(a.DesAgg());
  tag_CAC cac;
  const bool codifica = m_pTestata && gCommonRecord.SearchRecordCodificaArticoloCliente(
                                          &cac, a.Numero(), ControparteDettaglioOrdine(*m_pTestata));
  if (codifica) ApplicaCodifica(r, cac);
  r.SetArticolo(a.Numero());
  r.SetBarCode(a.BarCode());
  r.SetUM(a.UM());
  const tag_DFC fat = m_pTestata ? m_pTestata->AnaFat() : tag_DFC();
  // The order's VAT causal before the article's.
  CausaleEPrezzo(m_pTestata ? fat.CausaleIVAPtr() : nullptr,
                 vendita ? a.Qta().PrezzoVendita() : a.Qta().UltimoPrezzoAcquisto(), codifica, cac);
  // The first account other than zero is used: article, category, header and, for sales, the
  // billing parameters. With 0 on the article and 320 on its category the line gets 320.
  int32_t conto = vendita ? a.ContoVendite() : a.ContoAcquisti();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.GetRecordCategoria(&ctg, a.Categoria()))
      conto = vendita ? ctg.ContoVendite() : ctg.ContoAcquisti();
  }
  if (conto == 0 && m_pTestata) conto = fat.ContoVendite();
  if (vendita && conto == 0 && m_pParametriFatturazione) conto = m_pParametriFatturazione->ContoVendite();
  // The branch not taken is discarded at compile time, so a line type needs just the account
  // setter of its own side.
  if constexpr (vendita)
    r.SetContoVendite(conto);
  else
    r.SetContoAcquisti(conto);
  m_DettaglioArticolo = r;
  MostraDettaglio();
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::CausaleEPrezzo(const char* causaleTestata, double prezzoArticolo,
                                                           bool codifica, const tag_CAC& cac) {
  TRiga& r = m_Dettaglio;
  const char* causale = m_Articolo.CausaleIVAPtr();
  if (causaleTestata && !IsNullField(causaleTestata, 12)) causale = causaleTestata;
  std::memcpy(r.CausaleIVAPtr(), causale, r.kCausaleIVAWidth);
  tag_CIV civ;
  // Rate and exemption follow from the causal's own record, so they are set when the causal is
  // filled and that record is found.
  if (!IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth) &&
      gCommonRecord.GetRecordCausaleIVA(&civ, r.CausaleIVAPtr())) {
    r.SetAliquotaIVA(civ.Aliquota());
    r.SetEsenzione(civ.Esenzione());
  }
  r.SetPrezzo(prezzoArticolo);
  if (codifica) {
    // A zero in the coding changes nothing: an article price of 10 with a coding price of 8.50
    // gives 8.50, with 0 it stays 10.
    if (cac.Prezzo() != 0) r.SetPrezzo(cac.Prezzo());
    if (cac.Sconto1() != 0) r.SetSconto1(cac.Sconto1());
    if (cac.Sconto2() != 0) r.SetSconto2(cac.Sconto2());
    if (cac.Aumento() != 0) r.SetAumento(cac.Aumento());
  }
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnLostFocusArticolo() {
  CZEFInput campo = CZEFInput::FromItem(this, kArticolo);
  const int32_t numero = static_cast<int32_t>(campo.GetEditValue());
  if (numero == 0) {
    // An empty number makes this a line without article. The snapshot is cleared too, so typing
    // the same number again counts as a new choice.
    m_Dettaglio.SetArticolo(0);
    m_DettaglioArticolo.SetArticolo(0);
    return;
  }
  // Leaving the field with the number unchanged must not reload the article, which would overwrite
  // a price or description edited by hand.
  if (numero == m_DettaglioArticolo.Articolo()) return;
  RecArt_T a;
  // Read into a local, so m_Articolo survives a number that is not found; the field then goes back
  // to the last accepted number.
  if (CCommonMaschere().LeggiArticolo(&a, numero)) {
    m_Articolo = a;
    ArticoloScelto();
    CaricaArticolo();
    OnModificaDettaglio();
  } else {
    campo.SetEditValueLong(m_DettaglioArticolo.Articolo());
  }
  if (m_bFocusQuantita)
    if (QWidget* q = GetDlgItem(kQuantita)) q->setFocus();
}

// Shared by bar code and article code. attuale is the key now in the line, mostrato the one of the
// last loaded article; an empty or equal key needs no lookup. modo is 1 for the code and 2 for the
// bar code, matching come in OnFieldSearch.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::ArticoloPerChiave(int id, const char* attuale, const char* mostrato,
                                                              size_t n, int modo) {
  if (IsNullField(attuale, static_cast<int>(n)) || std::memcmp(attuale, mostrato, n) == 0) return;
  CZEFInput campo = CZEFInput::FromItem(this, id);
  if (!TrovaArticolo(&campo, modo, win::FieldText(mostrato, n))) {
    OnModificaDettaglio();
    return;
  }
  ArticoloScelto();
  CaricaArticolo();
  OnModificaDettaglio();
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnLostFocusBarCode() {
  ArticoloPerChiave(kBarCode, m_Dettaglio.BarCodePtr(), m_DettaglioArticolo.BarCodePtr(), m_Dettaglio.kBarCodeWidth, 2);
}

template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnLostFocusCodiceArticolo() {
  ArticoloPerChiave(kCodice, m_Dettaglio.CodiceArticoloPtr(), m_DettaglioArticolo.CodiceArticoloPtr(),
                    m_Dettaglio.kCodiceArticoloWidth, 1);
}

// quale is 0 for articles, 1 for VAT causals and 6 for texts. For an article, come names the typed
// key to search by, 1 for the code and 2 for the bar code; the one not asked for is passed as
// null.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnFieldSearch(int quale, int come) {
  auto f = [this](int id) { return CZEFInput::FromItem(this, id); };
  if (quale == 0) {
    CZEFInput bar = f(kBarCode), num = f(kArticolo), cod = f(kCodice), des = f(kDescrizione);
    const std::string codice = come == 1 ? orv::FieldGetText(&cod) : std::string();
    const std::string barcode = come == 2 ? orv::FieldGetText(&bar) : std::string();
    RecArt_T a;
    if (gCommonTabelle.SelectArticolo(static_cast<int32_t>(num.GetEditValue()),
                                      barcode.empty() ? nullptr : barcode.c_str(),
                                      codice.empty() ? nullptr : codice.c_str(), &a, &bar, &num, &cod, &des)) {
      m_Articolo = a;
      ArticoloScelto();
      CaricaArticolo();
    }
  } else if (quale == 1) {
    CZEFInput cau = f(kCausaleIVA), ali = f(kAliquota), ese = f(kEsenzione), des = f(kDesEsenzione);
    tag_CIV civ;
    std::memcpy(civ.CodicePtr(), m_Dettaglio.CausaleIVAPtr(), m_Dettaglio.kCausaleIVAWidth);
    gCommonTabelle.SelectCausaleIVA(&civ, &cau, nullptr, &ali, &ese, &des);
  } else if (quale == 6) {
    ScegliTesto(kDescrizione, m_pDesAgg, come);
  }
  // The VAT selection is given fields and not the line itself, so the change is processed here.
  // This point is also reached when nothing was picked.
  OnModificaDettaglio();
}

// DoDataExchange does not carry the movement, so it is written to the record as well as to the
// fields. A cancelled pick changes neither.
template <class TRiga, class TTestata>
void CEditDettaglioOrdine<TRiga, TTestata>::OnSelezionaMovimento() {
  tag_MMA mov;
  if (!ScegliMovimento(m_Dettaglio.NumeroMMA(), m_Dettaglio.RigaMMA(), m_Dettaglio.Articolo(), &mov)) return;
  m_Dettaglio.SetNumeroMMA(mov.Numero());
  m_Dettaglio.SetRigaMMA(mov.Riga());
  CZEFInput::FromItem(this, kNumeroMMA).SetEditValueLong(mov.Numero());
  CZEFInput::FromItem(this, kRigaMMA).SetEditValueLong(mov.Riga());
  OnModificaDettaglio();
}

// An insert needs the new line alone, an update also the header and line as stored. The saved
// copies move forward after success and not before, so a second attempt still starts from what was
// stored.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::Salva() {
  const int ok = m_nModo == EDIT_INSERIMENTO
                     ? InserisciDettaglioOrdine(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)
                     : AggiornaDettaglioOrdine(m_pParametriFatturazione, m_pTestataSalvata, m_pTestata,
                                               &m_DettaglioSalvato, &m_Dettaglio);
  if (!ok) return false;
  m_DettaglioSalvato = m_Dettaglio;
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return true;
}

// Deletes the line as it was read, whatever the display has done to m_Dettaglio. The local copy
// keeps m_DettaglioSalvato untouched, since the runner gets a writable pointer.
template <class TRiga, class TTestata>
CEditRigaDocumento::Esito CEditDettaglioOrdine<TRiga, TTestata>::Cancella() {
  TRiga riga = m_DettaglioSalvato;
  if (!EliminaDettaglioOrdine(m_pParametriFatturazione, m_pTestata, &riga)) return Esito::Errore;
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  if (m_pRigaCorrente) *m_pRigaCorrente = riga.Riga();
  return Esito::Fatto;
}

// F1 and F2 post a search and then still go on to the base handling. The three numbers are field,
// quale and come: F1 in kBarCode posts 0 and 2, an article search by bar code.
template <class TRiga, class TTestata>
bool CEditDettaglioOrdine<TRiga, TTestata>::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  if (event->key() == Qt::Key_F1) {
    PostaRicerca(target,
                 {{kArticolo, 0, 0}, {kCodice, 0, 1}, {kBarCode, 0, 2}, {kDescrizione, 0, 0}, {kCausaleIVA, 1, 0}});
    RicercheF1(target);
  } else if (event->key() == Qt::Key_F2) {
    PostaRicerca(target, {{kDescrizione, 6, 0}, {kDesAgg, 6, 1}});
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The template bodies are in this source file, so both order types are instantiated here for the
// linker. A further type also needs its own overloads in the namespace above.
template class CEditDettaglioOrdine<tag_DOC, tag_OCL>;
template class CEditDettaglioOrdine<tag_DOF, tag_OFO>;
