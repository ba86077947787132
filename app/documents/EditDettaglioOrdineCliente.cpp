// The customer-order line edit.
#include "EditDettaglioOrdineCliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CommonMaschere.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "OrdiniClienti.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "FieldPort.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

const char* const kNonMemorizzato = "Attenzione!\nIl dettaglio non è stato memorizzato."_cp;
const char* const kNonCancellato = "Attenzione!\nIl dettaglio non è stato cancellato."_cp;

}  // namespace

CEditDettaglioOrdineCliente::CEditDettaglioOrdineCliente(QWidget* parent) : win::CDialog(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  auto campo = [&](int id, const char* label, const char* type, int width, int row, int col, int span = 1) {
    if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
    CZEFInput f = CZEFInput::CreateTyped(this, id, type, width);
    grid->addWidget(f.Control(), row, col + 1, 1, span);
  };
  auto bottone = [&](int id, const char* text, const char* tip, int row, int col) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    SetDlgItem(id, b);
    grid->addWidget(b, row, col);
  };
  campo(kArticolo, "Articolo", "Integer", 8, 0, 0);
  campo(kCodice, "", "Alpha", 20, 0, 2);
  bottone(kCercaArticolo, "...", "Ricerca articolo", 0, 4);
  campo(kBarCode, "CodBar", "Alpha", 13, 0, 5);
  campo(kDescrizione, "Descrizione", "Alpha", 40, 1, 0, 3);
  bottone(kCercaTesto, "T", "Cerca testo", 1, 4);
  grid->addWidget(new QLabel("Desc.Agg.", this), 2, 0);
  m_pDesAgg = new QPlainTextEdit(this);
  m_pDesAgg->setFixedHeight(54);
  m_pDesAgg->setTabChangesFocus(true);
  SetDlgItem(kDesAgg, m_pDesAgg);
  grid->addWidget(m_pDesAgg, 2, 1, 1, 3);
  bottone(kCercaTestoAgg, "T", "Cerca testo", 2, 4);
  campo(kUM, "Unità di misura", "Alpha", 2, 3, 0);
  campo(kQuantita, "Quantità", "Real 3", 12, 3, 2);
  campo(kPrezzo, "Prezzo", "Real 3", 14, 3, 5);
  campo(kSconto1, "% Sco.", "Real 2", 6, 4, 0);
  campo(kSconto2, "% Sco.", "Real 2", 6, 4, 2);
  campo(kAumento, "% Aum.", "Real 2", 6, 4, 5);
  campo(kCausaleIVA, "Causale IVA", "Alpha", 12, 5, 0);
  bottone(kCercaCausale, "...", "Ricerca causale IVA", 5, 2);
  campo(kAliquota, "%", "Real 2", 6, 5, 3);
  campo(kEsenzione, "Esenzione", "Integer", 3, 5, 5);
  campo(kDesEsenzione, "", "Alpha", 20, 6, 5);
  campo(kDataConsegna, "Data Consegna", "Date DD MM YYYY", 10, 6, 0);
  campo(kConsegnato, "Quantità consegnata", "Real 3", 12, 6, 2);
  campo(kConto, "Conto Ven.", "Integer", 8, 7, 0);
  campo(kCodiceConto, "", "Alpha", 15, 7, 2);
  campo(kNomeConto, "", "Alpha", 40, 7, 4, 2);
  bottone(kCercaConto, "...", "Ricerca conto vendite", 7, 6);
  campo(kAgente, "Agente", "Integer", 8, 8, 0);
  campo(kCodiceAgente, "", "Alpha", 15, 8, 2);
  campo(kNomeAgente, "", "Alpha", 40, 8, 4, 2);
  bottone(kCercaAgente, "...", "Ricerca agente", 8, 6);
  campo(kProvvigione, "%", "Real 2", 6, 9, 0);
  campo(kNumeroMMA, "MMA", "Integer", 8, 9, 2);
  campo(kRigaMMA, "", "Integer", 4, 9, 4);
  bottone(kCercaMovimento, "...", "Ricerca movimento di magazzino", 9, 6);
  campo(kImponibile, "Imponibile", "Real 2", 14, 10, 0);
  campo(kUnitario, "Pezzo Unitario", "Real 3", 14, 10, 2);
  m_pMargine = new QLabel(this);
  SetDlgItem(kMargine, m_pMargine);
  grid->addWidget(m_pMargine, 10, 5, 1, 2);
  auto* bottom = new QHBoxLayout();
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  bottom->addWidget(m_pStato, 1);
  auto* ok = new QPushButton("OK", this);
  ok->setToolTip("Conferma");
  ok->setEnabled(false);
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Esci dal programma");
  for (QPushButton* b : {ok, esci}) b->setAutoDefault(false);
  SetDlgItem(win::IDOK, ok);
  SetDlgItem(win::IDCANCEL, esci);
  bottom->addWidget(ok);
  bottom->addWidget(esci);
  outer->addLayout(bottom);

  for (int id : {kArticolo, kBarCode, kCodice, kDescrizione, kQuantita, kPrezzo, kSconto1, kSconto2, kAumento,
                 kProvvigione, kCausaleIVA, kAliquota, kDataConsegna, kConsegnato, kConto, kCodiceConto, kAgente,
                 kCodiceAgente})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  connect(m_pDesAgg, &QPlainTextEdit::textChanged, this, [this] { OnModificaDettaglio(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  auto anagrafica = [this](int numero, int codice, int nome, bool perCodice) {
    CZEFInput n = CZEFInput::FromItem(this, numero), c = CZEFInput::FromItem(this, codice),
              d = CZEFInput::FromItem(this, nome);
    CCommonMaschere m;
    if (perCodice) m.ShowAnagraficaCodice(nullptr, &n, &c, &d);
    else m.ShowAnagrafica(static_cast<int32_t>(n.GetEditValue()), nullptr, &n, &c, &d);
  };
  OnEvent(kConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, false); });
  OnEvent(kCodiceConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, true); });
  OnEvent(kAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, false); });
  OnEvent(kCodiceAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, true); });
  OnCommandId(kCercaArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaConto, [this] { PostMessage(WM_FIELD_SEARCH, 4, 0); });
  OnCommandId(kCercaAgente, [this] { PostMessage(WM_FIELD_SEARCH, 5, 0); });
  OnCommandId(kCercaTesto, [this] { PostMessage(WM_FIELD_SEARCH, 6, 0); });
  OnCommandId(kCercaTestoAgg, [this] { PostMessage(WM_FIELD_SEARCH, 6, 1); });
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

bool CEditDettaglioOrdineCliente::OnInitDialog() {
  std::string caption = "Edit Dettaglio Ordine Cliente - ";
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(QString::fromStdString(caption));
  CZEFInput::FromItem(this, kPrezzo).SetEditType(TipoReale(gDecimaliPrezziVen));
  CZEFInput::FromItem(this, kUnitario).SetEditType(TipoReale(gDecimaliPrezziVen));
  CZEFInput::FromItem(this, kImponibile).SetEditType(TipoReale(gDecimaliTotaliVen));
  for (int id : {kImponibile, kUnitario, kNomeConto, kNomeAgente, kDesEsenzione, kNumeroMMA, kRigaMMA, kConsegnato})
    CZEFInput::FromItem(this, id).SetNoEdit(true);
  m_Articolo.Clear();
  if (m_nModo != EDIT_INSERIMENTO) {
    tag_DOC letta = m_Dettaglio;
    if (gCommonRecord.GetRecordDettaglioOrdineCliente(&letta, 0)) {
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
  MostraDettaglio();
  MostraImporti();
  if (m_nModo == EDIT_CANCELLAZIONE) {
    GetDlgItem(win::IDOK)->setEnabled(true);
    m_pStato->setText("Cancellazione Dettaglio");
  }
  return true;
}

void CEditDettaglioOrdineCliente::DoDataExchange(win::CDataExchange* pDX) {
  tag_DOC& r = m_Dettaglio;
  DDX_ZEFInputChars(pDX, kBarCode, r.BarCodePtr(), 13);
  DDX_ZEFInputLong(pDX, kArticolo, r.bytes + 22);
  DDX_ZEFInputChars(pDX, kCodice, r.CodiceArticoloPtr(), 20);
  DDX_ZEFInputChars(pDX, kDescrizione, r.DescrizionePtr(), 40);
  DDX_ZEFInputChars(pDX, kUM, r.UMPtr(), 2);
  DDX_ZEFInputDouble(pDX, kQuantita, r.bytes + 101);
  DDX_ZEFInputDouble(pDX, kPrezzo, r.bytes + 109);
  DDX_ZEFInputDouble(pDX, kSconto1, r.bytes + 139);
  DDX_ZEFInputDouble(pDX, kSconto2, r.bytes + 409);
  DDX_ZEFInputDouble(pDX, kAumento, r.bytes + 147);
  DDX_ZEFInputChars(pDX, kCausaleIVA, r.CausaleIVAPtr(), 12);
  DDX_ZEFInputDouble(pDX, kAliquota, r.bytes + 129);
  DDX_ZEFInputShort(pDX, kEsenzione, r.bytes + 137);
  DDX_ZEFInputDate(pDX, kDataConsegna, r.bytes + 14);
  DDX_ZEFInputLong(pDX, kConto, r.bytes + 417);
  DDX_ZEFInputLong(pDX, kAgente, r.bytes + 421);
  DDX_ZEFInputDouble(pDX, kProvvigione, r.bytes + 155);
  if (pDX->m_bSaveAndValidate) {
    r.SetDesAgg(win::QStringToCp1252(m_pDesAgg->toPlainText()));
  } else {
    QSignalBlocker block(m_pDesAgg);
    m_pDesAgg->setPlainText(win::Cp1252ToQString(r.DesAggPtr(), 180));
    CZEFInput::FromItem(this, kConsegnato).SetEditValue(r.Consegnato());
  }
}

void CEditDettaglioOrdineCliente::MostraDettaglio() {
  m_bMostra = true;
  UpdateData(false);
  CCommonMaschere m;
  for (auto [numero, codice, nome, valore] :
       {std::tuple{kConto, kCodiceConto, kNomeConto, m_Dettaglio.ContoVendite()},
        std::tuple{kAgente, kCodiceAgente, kNomeAgente, m_Dettaglio.Agente()}}) {
    CZEFInput n = CZEFInput::FromItem(this, numero), c = CZEFInput::FromItem(this, codice),
              d = CZEFInput::FromItem(this, nome);
    if (valore > 0) {
      m.ShowAnagrafica(valore, nullptr, &n, &c, &d);
    } else {
      c.SetEditText("", 15);
      d.SetEditText("", 40);
    }
  }
  CZEFInput::FromItem(this, kNumeroMMA).SetEditValueLong(m_Dettaglio.NumeroMMA());
  CZEFInput::FromItem(this, kRigaMMA).SetEditValueLong(m_Dettaglio.RigaMMA());
  m_bMostra = false;
}

void CEditDettaglioOrdineCliente::MostraImporti() {
  const tag_DOC& r = m_Dettaglio;
  CZEFInput::FromItem(this, kImponibile).SetEditValue(r.Importo());
  if (r.Quantita() == 0) {
    CZEFInput::FromItem(this, kUnitario).SetEditValue(0);
    m_pMargine->clear();
    return;
  }
  CZEFInput::FromItem(this, kUnitario).SetEditValue(gMath.AdjustDouble(r.Importo() / r.Quantita()));
  const double costo = m_Articolo.Qta().UltimoPrezzoAcquisto() * r.Quantita();
  const double margine = r.Importo() - costo;
  m_pMargine->setText(QString::fromStdString(
      costo != 0 ? FormatStr("(%.2lf : %.2lf%%)", margine, (r.Importo() / costo - 1) * 100)
                 : FormatStr("(%.2lf : ---%%)", margine)));
}

void CEditDettaglioOrdineCliente::OnModificaDettaglio() {
  if (m_bMostra || !IsInitialized() || m_pTestata == nullptr) return;
  m_Dettaglio.SetData(m_pTestata->Data());
  m_Dettaglio.SetNumero(m_pTestata->Numero());
  if (!UpdateData(true)) return;
  CCommonOCL ocl;
  ocl.CalcImportoRigaOCL(m_pTestata, &m_Dettaglio);
  const double residuo = gMath.AdjustDouble(m_Dettaglio.Quantita() - m_Dettaglio.Consegnato());
  m_Dettaglio.SetResiduo(residuo < 0 ? 0 : residuo);
  MostraImporti();
  m_bModificato = std::memcmp(m_Dettaglio.bytes, m_DettaglioSalvato.bytes, tag_DOC::kSize) != 0;
  if (m_nModo != EDIT_INSERIMENTO && (m_pTestata->Data() == 0 || m_pTestata->Numero() == 0)) m_bModificato = false;
  GetDlgItem(win::IDOK)->setEnabled(m_bModificato || m_nModo == EDIT_CANCELLAZIONE);
}

void CEditDettaglioOrdineCliente::CaricaArticolo() {
  tag_DOC& r = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  r.SetCodiceArticolo(a.Codice());
  r.SetDescrizione(a.Descrizione());
  r.SetDesAgg(a.DesAgg());
  tag_CAC cac;
  const bool codifica = m_pTestata && gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), m_pTestata->Cliente());
  if (codifica) {
    if (!IsBlankField(cac.CodicePtr(), 20)) r.SetCodiceArticolo(cac.Codice());
    if (!IsBlankField(cac.DescrizionePtr(), 40)) r.SetDescrizione(cac.Descrizione());
    if (!IsBlankField(cac.DesAggPtr(), 180)) r.SetDesAgg(cac.DesAgg());
  }
  r.SetArticolo(a.Numero());
  r.SetBarCode(a.BarCode());
  r.SetUM(a.UM());
  // The order's VAT causal before the article's.
  const char* causale = a.CausaleIVAPtr();
  if (m_pTestata && !IsNullField(m_pTestata->bytes + 298, 12)) causale = reinterpret_cast<const char*>(m_pTestata->bytes + 298);
  std::memcpy(r.CausaleIVAPtr(), causale, 12);
  tag_CIV civ;
  if (!IsBlankField(r.CausaleIVAPtr(), 12) && gCommonRecord.GetRecordCausaleIVA(&civ, r.CausaleIVAPtr())) {
    r.SetAliquotaIVA(civ.Aliquota());
    r.SetEsenzione(civ.Esenzione());
  }
  r.SetPrezzo(a.Qta().PrezzoVendita());
  if (codifica) {
    if (cac.Prezzo() != 0) r.SetPrezzo(cac.Prezzo());
    if (cac.Sconto1() != 0) r.SetSconto1(cac.Sconto1());
    if (cac.Sconto2() != 0) r.SetSconto2(cac.Sconto2());
    if (cac.Aumento() != 0) r.SetAumento(cac.Aumento());
  }
  int32_t conto = a.ContoVendite();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.GetRecordCategoria(&ctg, a.Categoria())) conto = ctg.GetI32(27);
  }
  if (conto == 0 && m_pTestata) conto = m_pTestata->GetI32(282);
  if (conto == 0 && m_pParametriFatturazione) conto = m_pParametriFatturazione->ContoVendite();
  r.SetContoVendite(conto);
  m_DettaglioArticolo = r;
  MostraDettaglio();
}

void CEditDettaglioOrdineCliente::OnLostFocusArticolo() {
  CZEFInput campo = CZEFInput::FromItem(this, kArticolo);
  const int32_t numero = static_cast<int32_t>(campo.GetEditValue());
  if (numero == 0) {
    m_Dettaglio.SetArticolo(0);
    m_DettaglioArticolo.SetArticolo(0);
    return;
  }
  if (numero == m_DettaglioArticolo.Articolo()) return;
  RecArt_T a;
  a.SetNumero(numero);
  if (gCommonRecord.GetRecordArticolo(&a)) {
    m_Articolo = a;
    CaricaArticolo();
    OnModificaDettaglio();
  } else {
    campo.SetEditValueLong(m_DettaglioArticolo.Articolo());
  }
  if (QWidget* q = GetDlgItem(kQuantita)) q->setFocus();
}

void CEditDettaglioOrdineCliente::OnLostFocusBarCode() {
  if (IsNullField(m_Dettaglio.BarCodePtr(), 13) ||
      std::memcmp(m_Dettaglio.BarCodePtr(), m_DettaglioArticolo.BarCodePtr(), 13) == 0)
    return;
  RecArt_T a;
  std::memcpy(a.BarCodePtr(), m_Dettaglio.BarCodePtr(), 13);
  if (gCommonRecord.CheckRecordArticolo(&a, 2)) {
    m_Articolo = a;
    CaricaArticolo();
    OnModificaDettaglio();
  }
}

void CEditDettaglioOrdineCliente::OnLostFocusCodiceArticolo() {
  if (IsNullField(m_Dettaglio.CodiceArticoloPtr(), 20) ||
      std::memcmp(m_Dettaglio.CodiceArticoloPtr(), m_DettaglioArticolo.CodiceArticoloPtr(), 20) == 0)
    return;
  RecArt_T a;
  std::memcpy(a.CodicePtr(), m_Dettaglio.CodiceArticoloPtr(), 20);
  if (gCommonRecord.CheckRecordArticolo(&a, 1)) {
    m_Articolo = a;
    CaricaArticolo();
    OnModificaDettaglio();
  }
}

void CEditDettaglioOrdineCliente::OnFieldSearch(int quale, int come) {
  auto f = [this](int id) { return CZEFInput::FromItem(this, id); };
  if (quale == 0) {
    CZEFInput bar = f(kBarCode), num = f(kArticolo), cod = f(kCodice), des = f(kDescrizione);
    std::string codice = come == 1 ? orv::FieldGetText(&cod) : std::string();
    std::string barcode = come == 2 ? orv::FieldGetText(&bar) : std::string();
    RecArt_T a;
    if (gCommonTabelle.SelectArticolo(static_cast<int32_t>(num.GetEditValue()), barcode.empty() ? nullptr : barcode.c_str(),
                                      codice.empty() ? nullptr : codice.c_str(), &a, &bar, &num, &cod, &des)) {
      m_Articolo = a;
      CaricaArticolo();
    }
  } else if (quale == 1) {
    CZEFInput cau = f(kCausaleIVA), ali = f(kAliquota), ese = f(kEsenzione), des = f(kDesEsenzione);
    tag_CIV civ;
    std::memcpy(civ.CodicePtr(), m_Dettaglio.CausaleIVAPtr(), 12);
    gCommonTabelle.SelectCausaleIVA(&civ, &cau, nullptr, &ali, &ese, &des);
  } else if (quale == 4 || quale == 5) {
    const bool conto = quale == 4;
    CZEFInput n = f(conto ? kConto : kAgente), c = f(conto ? kCodiceConto : kCodiceAgente),
              d = f(conto ? kNomeConto : kNomeAgente);
    const std::string codice = come == 1 ? orv::FieldGetText(&c) : std::string();
    tag_RecAna a;
    const int32_t numero = static_cast<int32_t>(n.GetEditValue());
    if (conto) gCommonTabelle.SelectSottoconto(numero, codice.empty() ? nullptr : codice.c_str(), &a, &n, &c, &d);
    else gCommonTabelle.SelectFornitore(numero, codice.empty() ? nullptr : codice.c_str(), &a, &n, &c, &d);
  } else if (quale == 6) {
    tag_TXT t;
    if (gCommonTabelle.SelectTesto(nullptr, &t)) {
      const std::string rif = FormatStr("@%-.16s", t.Codice().c_str());
      if (come == 0) CZEFInput::FromItem(this, kDescrizione).SetEditText(rif, 40);
      else m_pDesAgg->setPlainText(win::Cp1252ToQString(rif.data(), rif.size()));
    }
  }
  OnModificaDettaglio();
}

void CEditDettaglioOrdineCliente::OnSelezionaMovimento() {
  tag_MMA mov;
  mov.SetNumero(m_Dettaglio.NumeroMMA());
  mov.SetRiga(m_Dettaglio.RigaMMA());
  SelectionRequest request;
  request.parent = this;
  request.record = &mov;
  if (RunSelectionDialog("CMovimentiDiMagazzino", request) != win::IDOK) return;
  if (mov.Articolo() != m_Dettaglio.Articolo()) {
    win::AfxMessageBox("L'articolo del dettaglio è diverso da quello del movimento.\nControllare!"_cp,
                       win::MB_OK | win::MB_ICONEXCLAMATION);
    return;
  }
  m_Dettaglio.SetNumeroMMA(mov.Numero());
  m_Dettaglio.SetRigaMMA(mov.Riga());
  CZEFInput::FromItem(this, kNumeroMMA).SetEditValueLong(mov.Numero());
  CZEFInput::FromItem(this, kRigaMMA).SetEditValueLong(mov.Riga());
  OnModificaDettaglio();
}

void CEditDettaglioOrdineCliente::OnOK() {
  OnModificaDettaglio();
  if (!m_bModificato && m_nModo != EDIT_CANCELLAZIONE) return;
  CCommonOCL ocl;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() != win::IDYES) {
      EndDialog(win::IDOK);
      return;
    }
    tag_DOC riga = m_DettaglioSalvato;
    if (!ocl.DelRigaOCL(m_pParametriFatturazione, m_pTestata, &riga)) {
      ShowError(kNonCancellato);
      return;
    }
    if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
    if (m_pRigaCorrente) *m_pRigaCorrente = riga.Riga();
    EndDialog(win::IDOK);
    return;
  }
  const int risposta = AskSaveChanges();
  if (risposta == win::IDCANCEL) return;
  if (risposta == win::IDNO) {
    EndDialog(win::IDOK);
    return;
  }
  const int ok = m_nModo == EDIT_INSERIMENTO
                     ? ocl.InsRigaOCL(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)
                     : ocl.UpdRigaOCL(m_pParametriFatturazione, m_pTestataSalvata, m_pTestata, &m_DettaglioSalvato,
                                      &m_Dettaglio);
  if (!ok) {
    ShowError(kNonMemorizzato);
    return;
  }
  m_DettaglioSalvato = m_Dettaglio;
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  EndDialog(win::IDOK);
}

void CEditDettaglioOrdineCliente::OnCancel() {
  OnModificaDettaglio();
  if (m_bModificato && m_nModo != EDIT_CANCELLAZIONE) {
    OnOK();
    return;
  }
  m_bModificato = false;
  EndDialog(win::IDCANCEL);
}

bool CEditDettaglioOrdineCliente::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_F1) {
    const struct {
      int id, w, l;
    } mappa[] = {{kArticolo, 0, 0},    {kCodice, 0, 1},      {kBarCode, 0, 2}, {kDescrizione, 0, 0},
                 {kCausaleIVA, 1, 0},  {kConto, 4, 0},       {kCodiceConto, 4, 1},
                 {kAgente, 5, 0},      {kCodiceAgente, 5, 1}};
    for (const auto& m : mappa)
      if (in(m.id)) PostMessage(WM_FIELD_SEARCH, m.w, m.l);
  } else if (event->key() == Qt::Key_F2) {
    if (in(kDescrizione)) PostMessage(WM_FIELD_SEARCH, 6, 0);
    if (in(kDesAgg)) PostMessage(WM_FIELD_SEARCH, 6, 1);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
