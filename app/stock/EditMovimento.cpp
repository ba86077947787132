// The stock-movement edit and its three pages.
#include "EditMovimento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "FieldText.h"
#include "LetturaMagazzino.h"
#include "MessaggiStandard.h"
#include "TastoF1.h"
#include "CommonCombo.h"
#include "CommonDocumenti.h"
#include "CommonMagazzino.h"
#include "CommonMaschere.h"
#include "CommonMessaggi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "RecordExchange.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RegistrazioniMagazzino.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace edit_movimento {
namespace {

// Page "Documenti": date, number, line and quantity of each document.
constexpr int kOrdData = 1607, kOrdNum = 1557, kOrdRiga = 1550, kOrdQta = 1457;
constexpr int kBolData = 1547, kBolNum = 1577, kBolRiga = 1579, kBolQta = 1584;
// The invoice's number and series are two fields on the page but one coded number in the record;
// DoDataExchange joins and splits them.
constexpr int kFatData = 1618, kFatNum = 1623, kFatSerie = 1332, kFatRiga = 1626, kFatQta = 1629;
// Page "Produzione" and "Lavorazione".
constexpr int kDataRap = 1365, kTurno = 1613, kCapoturno = 1369, kMacchina = 1060, kDesMacchina = 1653,
              kLavorazione = 1107;

// BuildLayout hooks the change event of these nine fields and OnRecordLoaded locks them together.
// The quantities and the invoice series are not in the list, so a change in them does not trigger
// a re-read.
constexpr int kDocumentFields[] = {kOrdData, kOrdNum,  kOrdRiga, kBolData, kBolNum,
                                   kBolRiga, kFatData, kFatNum,  kFatRiga};

}  // namespace
}  // namespace edit_movimento

std::unique_ptr<CRecordEditDlg> MakeEditMovimento() { return std::make_unique<CEditMovimentoDiMagazzino>(); }

CEditMovimentoDiMagazzino::CEditMovimentoDiMagazzino(QWidget* parent)
    : CRecordEditDlg("Scheda Movimento di Magazzino - ", &gPB[PB_MMA], tag_MMA::kSize, 0, parent) {
  // OK asks before it saves, and No there ends as after OK; No at Esci leaves.
  m_Policy = EditPolicy::AskOnOk().With(NoAtSave::EndOkAtOk);
  BuildLayout();
}

// The wrapper of a control is made on first use and kept in m_Campi. The pointer handed out stays
// valid while others are added, because a std::map does not move its elements.
CZEFInput* CEditMovimentoDiMagazzino::F(int id) {
  auto it = m_Campi.find(id);
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

// Returns a copy of the working record. A change made to it counts only once its bytes are copied
// back into m_Record, as LeggiCampi and Inserisci do.
tag_MMA CEditMovimentoDiMagazzino::Movimento() const { return orv::RecordFrom<tag_MMA>(m_Record.data()); }

void CEditMovimentoDiMagazzino::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Adatta(40);
  righe.Riga("Data Reg.").Campo(kDataReg, "Date DD MM YYYY", 10);
  righe.Etichetta("Movimento/Riga").Vista(kNumRiga, "Alpha Digit", 15);
  righe.Riga("Causale").Campo(kCausale, "Alpha", 12).Cerca(kBtnCausale, "Cerca causale di magazzino");
  righe.Vista(kDesCausale, "Alpha", 32, 3);
  righe.Riga("Articolo").Campo(kNumArt, "Integer", 7).Cerca(kBtnArticolo, "Cerca articolo");
  righe.Campo(kCodArt, "Alpha uppercase", 20).Vista(kDesArt, "Alpha", 40, 2);
  righe.Riga("Cliente");
  m_pCliente = new QComboBox(this);
  righe.Metti(m_pCliente, kCliente, 5);
  righe.Riga("Cli./For.").Campo(kNumCF, "Integer", 7).Colonna(3).Campo(kCodCF, "Alpha uppercase", 15);
  righe.Vista(kDesCF, "Alpha", 40, 2);
  righe.Riga("Descrizione").Campo(kDescrizione, "Alpha", 40, 5);
  righe.Riga("Quantità").Campo(kQuantita, "Real 3", 15);
  righe.Etichetta("Prezzo").Campo(kPrezzo, orv::stock::FmtPrezziAcq(), 15);

  m_pTab = new CXTabCtrl(this);
  SetDlgItem(1619, m_pTab);
  outer->addWidget(m_pTab);
  auto page = [&](const char* title) {
    auto* w = new QWidget(m_pTab);
    auto* g = new QGridLayout(w);
    m_pTab->AddTab(w, QString::fromUtf8(title));
    return g;
  };
  // Row 0 holds the column headings and starts at column 1, which leaves column 0 to the labels
  // "Ordine:", "Bolla:" and "Fattura:".
  orv::ui::CRighe doc(this, page("Documenti"));
  doc.Adatta(40).Vai(0, 1).Etichetta("Data").Etichetta("Numero").Etichetta("Dettaglio").Etichetta("Q.tà in Doc.");
  struct RigaDoc {
    const char* label;
    int data, numero, riga, qta;
  };
  const RigaDoc documenti[] = {
      {"Ordine:", edit_movimento::kOrdData, edit_movimento::kOrdNum, edit_movimento::kOrdRiga, edit_movimento::kOrdQta},
      {"Bolla:", edit_movimento::kBolData, edit_movimento::kBolNum, edit_movimento::kBolRiga, edit_movimento::kBolQta},
      {"Fattura:", edit_movimento::kFatData, edit_movimento::kFatNum, edit_movimento::kFatRiga,
       edit_movimento::kFatQta}};
  for (const RigaDoc& d : documenti) {
    doc.Riga(d.label).Campo(d.data, "Date DD MM YYYY", 10).Campo(d.numero, "Integer", 10).Campo(d.riga, "Integer", 10);
    doc.Vista(d.qta, "Real 3", 15);
  }
  // With the headings in row 0, row 3 is the invoice's; its label, date, number, line and quantity
  // take columns 0 to 4, so the series goes in column 5.
  doc.Vai(3, 5).Vista(edit_movimento::kFatSerie, "Alpha A...Z /", 2);
  orv::ui::CRighe pro(this, page("Produzione"));
  pro.Adatta(40).Riga("Data Rapp.").Campo(edit_movimento::kDataRap, "Date DD MM YYYY", 10);
  pro.Riga("Numero Turno").Campo(edit_movimento::kTurno, "Integer", 1);
  pro.Riga("Capoturno").Campo(edit_movimento::kCapoturno, "Alpha", 20);
  pro.Riga("Macchina").Campo(edit_movimento::kMacchina, "Alpha", 12).Vista(edit_movimento::kDesMacchina, "Alpha", 32);
  orv::ui::CRighe lav(this, page("Lavorazione"));
  lav.Adatta(40).Riga("N.Lavorazione").Campo(edit_movimento::kLavorazione, "Integer", 5);
  m_pTab->FitToPages();

  outer->addLayout(orv::ui::RigaOkEsci(this));

  // A change in one of these fields re-reads the whole dialog. For the causal this does not yet
  // bring in its effects: LeggiCampi takes them from m_Causale, which is replaced on leaving the
  // field or by the search.
  for (int id :
       {kDataReg, kCausale, kNumArt, kCodArt, kNumCF, kDescrizione, kQuantita, kPrezzo, edit_movimento::kDataRap,
        edit_movimento::kTurno, edit_movimento::kCapoturno, edit_movimento::kMacchina})
    OnEvent(id, win::kEventChange, [this] { LeggiCampi(); });
  for (int id : edit_movimento::kDocumentFields) OnEvent(id, win::kEventChange, [this] { LeggiCampi(); });
  // The lookups run when the field is left, since a half-typed code would fail and be replaced by
  // the stored one.
  OnEvent(kCausale, win::kEventLostFocus, [this] { LasciaCausale(); });
  OnEvent(kNumArt, win::kEventLostFocus, [this] { LasciaArticolo(false); });
  OnEvent(kCodArt, win::kEventLostFocus, [this] { LasciaArticolo(true); });
  // The buttons post the same message as F1, so both ways end in the handler below: first
  // parameter 0 searches the article, 1 the causal. The second parameter matters for the article
  // alone, where 1 starts the search from the typed code.
  OnCommandId(kBtnArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kBtnCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    if (w == 0)
      CercaArticolo(static_cast<int>(l));
    else if (w == 1)
      CercaCausale();
    return 0;
  });
  // QComboBox emits activated when the user picks an entry, not when code fills the list or sets
  // the index. Loading a movement therefore does not replace its stored price with the proposed
  // one.
  connect(m_pCliente, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ProponiPrezzo(); });
}

// Number first, then line, so the rows of one movement sort together and in line order. The
// widths, 32 and 16 bits, are part of the key and must stay as they are.
orv::RecordKey CEditMovimentoDiMagazzino::BuildKey(const unsigned char* record) const {
  const tag_MMA m = orv::RecordFrom<tag_MMA>(record);
  orv::RecordKey k;
  k.I32(m.Numero()).I16(m.Riga());
  return k;
}

// The raw buffer is copied into a typed record for the lookup and copied back only when the row is
// found, so a failure leaves the buffer untouched. The identity travels apart from the record's
// bytes, and Modifica needs it later.
bool CEditMovimentoDiMagazzino::ReadRecord(unsigned char* record, int64_t* identita) {
  tag_MMA m;
  std::memcpy(m.bytes, record, tag_MMA::kSize);
  if (!gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1)) return false;
  std::memcpy(record, m.bytes, tag_MMA::kSize);
  *identita = m.identita;
  return true;
}

// A zero number means no reference, so one non-zero number among order, delivery note and invoice
// is enough.
bool CEditMovimentoDiMagazzino::DaDocumento(const tag_MMA& m) {
  return m.NumeroOrdine() != 0 || m.NumeroBolla() != 0 || m.NumeroFattura() != 0;
}

// The causal, the article and the customer list are emptied before the base class initialises;
// doing it afterwards would wipe what loading a record puts there. Entry 0 of the list carries the
// value 0 and stands for no linked customer.
bool CEditMovimentoDiMagazzino::OnInitDialog() {
  m_Causale.Clear();
  m_Articolo.Clear();
  m_pCliente->clear();
  m_pCliente->addItem(QString(), 0);
  m_pCliente->setCurrentIndex(0);
  m_pCliente->setEnabled(false);
  if (m_nModo == EDIT_INSERIMENTO) {
    // A new movement starts today.
    unsigned char* r = m_pRecord ? m_pRecord : m_Record.data();
    // The date goes into the caller's record if one was given, otherwise into the working record,
    // and is written before the base initialisation so that it is there when that runs.
    tag_MMA m = orv::RecordFrom<tag_MMA>(r);
    m.SetDataRegistrazione(gUtil.DatNow());
    std::memcpy(r, m.bytes, tag_MMA::kSize);
  }
  CRecordEditDlg::OnInitDialog();
  LeggiCampi();
  return true;
}

// The exchange fills the plain fields; this adds what must be looked up: descriptions, the linked
// customer and the document quantities. An insertion returns at once, having no stored row to look
// up from.
void CEditMovimentoDiMagazzino::OnRecordLoaded() {
  if (m_nModo == EDIT_INSERIMENTO) return;
  const tag_MMA m = Movimento();
  F(kNumRiga)->SetEditText(win::Format("%d/%d", m.Numero(), m.Riga()), 15);
  MostraCausale(m.CausalePtr());
  // The article must be shown before the customer list is filled, because RiempiClienti reads its
  // number from m_Articolo.
  MostraArticolo(m.Articolo(), nullptr);
  // The stored customer is chosen again, so a save keeps it.
  RiempiClienti(m.ClienteCollegato());
  if (m.Cliente() != 0) CCommonMaschere().ShowAnagrafica(m.Cliente(), nullptr, F(kNumCF), F(kCodCF), F(kDesCF));
  tag_MAC mac;
  if (!IsNullField(m.MacchinaPtr(), m.kMacchinaWidth))
    CCommonMaschere().ShowMacchina(m.MacchinaPtr(), F(edit_movimento::kMacchina), F(edit_movimento::kDesMacchina),
                                   &mac);
  MostraQuantitaDocumenti();
  // A movement made by a document keeps its article and references.
  if (DaDocumento(m) && m_nModo == EDIT_MODIFICA) {
    for (int id : {kNumArt, kCodArt}) F(id)->SetReadOnly(true);
    for (int id : edit_movimento::kDocumentFields) F(id)->SetReadOnly(true);
    if (QWidget* b = GetDlgItem(kBtnArticolo)) b->setEnabled(false);
  }
}

// Empty on purpose of the override: the fields that a document-made row must keep are locked in
// OnRecordLoaded instead.
void CEditMovimentoDiMagazzino::SetFieldsReadOnly() {}

// One list of fields serves both directions: m_bSaveAndValidate true reads the dialog into the
// record, false shows the record. The causal and the linked customer are absent because LeggiCampi
// sets them from m_Causale and from the list.
void CEditMovimentoDiMagazzino::DoDataExchange(win::CDataExchange* pDX) {
  orv::ui::RecordExchange<tag_MMA> x(pDX, m_Record.data());
  tag_MMA& m = x.rec;
  x.Date(kDataReg, &tag_MMA::DataRegistrazione, &tag_MMA::SetDataRegistrazione);
  x.Whole(kNumArt, &tag_MMA::Articolo, &tag_MMA::SetArticolo);
  x.Whole(kNumCF, &tag_MMA::Cliente, &tag_MMA::SetCliente);
  x.Chars(kDescrizione, m.DescrizionePtr(), m.kDescrizioneWidth);
  x.Double(kQuantita, &tag_MMA::Quantita, &tag_MMA::SetQuantita);
  x.Double(kPrezzo, &tag_MMA::Prezzo, &tag_MMA::SetPrezzo);
  x.Date(edit_movimento::kDataRap, &tag_MMA::DataRapporto, &tag_MMA::SetDataRapporto);
  x.Whole(edit_movimento::kTurno, &tag_MMA::Turno, &tag_MMA::SetTurno);
  x.Chars(edit_movimento::kCapoturno, m.CapoturnoPtr(), m.kCapoturnoWidth);
  x.Chars(edit_movimento::kMacchina, m.MacchinaPtr(), m.kMacchinaWidth);
  x.Date(edit_movimento::kOrdData, &tag_MMA::DataOrdine, &tag_MMA::SetDataOrdine);
  x.Whole(edit_movimento::kOrdNum, &tag_MMA::NumeroOrdine, &tag_MMA::SetNumeroOrdine);
  x.Whole(edit_movimento::kOrdRiga, &tag_MMA::RigaOrdine, &tag_MMA::SetRigaOrdine);
  x.Date(edit_movimento::kBolData, &tag_MMA::DataBolla, &tag_MMA::SetDataBolla);
  x.Whole(edit_movimento::kBolNum, &tag_MMA::NumeroBolla, &tag_MMA::SetNumeroBolla);
  x.Whole(edit_movimento::kBolRiga, &tag_MMA::RigaBolla, &tag_MMA::SetRigaBolla);
  x.Date(edit_movimento::kFatData, &tag_MMA::DataFattura, &tag_MMA::SetDataFattura);
  x.Whole(edit_movimento::kFatRiga, &tag_MMA::RigaFattura, &tag_MMA::SetRigaFattura);
  CCommonDocumenti doc;
  if (pDX->m_bSaveAndValidate) {
    int32_t numero = 0;
    DDX_ZEFInputLong(pDX, edit_movimento::kFatNum, numero);
    const std::string serie = F(edit_movimento::kFatSerie)->GetEditText();
    // The series is brought to two characters, padded with blanks: "A" becomes "A " and an empty
    // field two blanks.
    char s[3] = {' ', ' ', 0};
    for (size_t i = 0; i < 2 && i < serie.size(); ++i) s[i] = serie[i];
    // Number 0 is stored as plain 0 whatever the series, because DaDocumento and
    // MostraQuantitaDocumenti take a non-zero value as a reference to an invoice.
    m.SetNumeroFattura(numero == 0 ? 0 : doc.CodificaNumSerie(numero, s));
    // Adjust the amounts; the reserved areas are always clear.
    m.SetQuantita(gMath.AdjustDouble(m.Quantita()));
    m.SetPrezzo(gMath.AdjustDouble(m.Prezzo()));
    std::memset(m.Riserva1Ptr(), 0, m.kRiserva1Width);
    std::memset(m.Riserva2Ptr(), 0, m.kRiserva2Width);
  } else {
    int32_t numero = 0;
    char serie[3] = {};
    doc.DecodificaNumSerie(m.NumeroFattura(), &numero, serie);
    DDX_ZEFInputLong(pDX, edit_movimento::kFatNum, numero);
    F(edit_movimento::kFatSerie)->SetEditText(win::FieldText(serie, 2), 2);
  }
}

// The one place where the dialog becomes the working record: fields first, then the causal's
// effects and the linked customer, then the comparison with the record as loaded. Code that sets a
// field or m_Causale must call it afterwards, or the record and OK's state stay behind what is
// shown.
void CEditMovimentoDiMagazzino::LeggiCampi() {
  // A deletion has nothing to type, so it counts as changed and OK is enabled without reading the
  // fields.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_bModificato = true;
    if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(true);
    return;
  }
  UpdateData(true);
  tag_MMA m = Movimento();
  CCommonMagazzino mag;
  mag.SetCausaleMMA(&m_Causale, &m);
  const int index = m_pCliente->currentIndex();
  // Index 0, the empty entry, and -1, no selection, both give customer 0.
  m.SetClienteCollegato(index > 0 ? m_pCliente->itemData(index).toInt() : 0);
  tag_MMA caricato;
  std::memcpy(caricato.bytes, m_Loaded.data(), tag_MMA::kSize);
  // This must come before the comparison below, which is byte by byte: a price or quantity
  // differing only in its last binary digits would otherwise count as a change.
  mag.EqualizzaRecMMA(&m, &caricato, 0.000001);
  std::memcpy(m_Record.data(), m.bytes, tag_MMA::kSize);
  m_bModificato = m_Record != m_Loaded;
  // A changed movement still leaves OK disabled without causal, date or article. Quantity 0 is
  // accepted only when the causal updates a price: with AggPrezzoAcquisto 'S' a row of quantity 0
  // can be saved, with neither flag 'S' it cannot.
  if (IsBlankField(m.CausalePtr(), m.kCausaleWidth) || m.DataRegistrazione() == 0 || m.Articolo() == 0 ||
      (m.Quantita() == 0 && m.AggPrezzoAcquisto() != 'S' && m.AggPrezzoVendita() != 'S'))
    m_bModificato = false;
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(m_bModificato);
}

// m_Causale ends up either found or empty, never half filled, because LeggiCampi copies its
// effects into the movement. The code passed must not point into m_Causale itself, which is
// cleared before the lookup; CercaCausale passes a copy.
void CEditMovimentoDiMagazzino::MostraCausale(const char* codice) {
  m_Causale.Clear();
  if (!CCommonMaschere().ShowCausaleMagazzino(codice, F(kCausale), F(kDesCausale), &m_Causale)) m_Causale.Clear();
}

// A non-zero number decides and the code is then ignored; with number 0 the search goes by code.
// m_Articolo and the fields change only when the article is found, so after a false return the
// previous article is still there and the caller can try another.
bool CEditMovimentoDiMagazzino::MostraArticolo(int32_t numero, const char* codice) {
  RecArt_T a;
  int found;
  if (numero != 0) {
    a.SetNumero(numero);
    found = gCommonRecord.CheckRecordArticolo(&a, 0);
  } else {
    CopyStrToField(a.CodicePtr(), codice ? codice : "", a.kCodiceWidth);
    found = gCommonRecord.CheckRecordArticolo(&a, 1);
  }
  if (!found) return false;
  m_Articolo = a;
  CCommonMaschere().ShowArticoloRecord(&a, F(kNumArt), F(kCodArt), nullptr, F(kDesArt));
  return true;
}

// The list belongs to the article in m_Articolo, so it has to be filled again whenever that
// changes. The second number is the customer to select, 0 for none.
void CEditMovimentoDiMagazzino::RiempiClienti(int32_t cliente) {
  CCommonCombo().FillComboArtCli(m_pCliente, m_Articolo.Numero(), cliente);
}

void CEditMovimentoDiMagazzino::LasciaCausale() {
  const std::string codice = F(kCausale)->GetEditText();
  // An emptied field is left alone: neither m_Causale nor the description changes here.
  if (codice.empty() || IsBlankField(codice.c_str(), static_cast<int>(codice.size()))) return;
  char campo[12] = {};
  CopyStrToField(campo, codice, 12);
  // The typed code is first brought to the record's fixed-width form, so that this compares like
  // with like. An unchanged code needs no lookup.
  if (std::memcmp(campo, m_Causale.CodicePtr(), m_Causale.kCodiceWidth) == 0) return;
  tag_CMA c;
  std::memcpy(c.CodicePtr(), campo, c.kCodiceWidth);
  if (gCommonRecord.CheckRecordCausaleMagazzino(&c)) {
    MostraCausale(campo);
  } else {
    // Back to the causal of the stored movement, or none.
    tag_CMA old;
    std::memcpy(old.CodicePtr(), orv::RecordFrom<tag_MMA>(m_Loaded.data()).CausalePtr(), old.kCodiceWidth);
    if (!IsNullField(old.CodicePtr(), old.kCodiceWidth) && gCommonRecord.CheckRecordCausaleMagazzino(&old)) {
      MostraCausale(old.CodicePtr());
    } else {
      m_Causale.Clear();
      F(kCausale)->SetEditText("", 12);
      F(kDesCausale)->SetEditText("", 32);
    }
  }
  // Brings the effects of the causal now in m_Causale into the movement and sets OK again.
  LeggiCampi();
}

// Runs on leaving the number (false) or the code (true). An unknown article falls back to the one
// of the loaded movement. When the article is the one already shown it returns early, which keeps
// the chosen customer and a price typed by hand.
void CEditMovimentoDiMagazzino::LasciaArticolo(bool perCodice) {
  UpdateData(true);
  if (perCodice) {
    const std::string codice = F(kCodArt)->GetEditText();
    char campo[20] = {};
    CopyStrToField(campo, codice, 20);
    if (codice.empty() || std::memcmp(campo, m_Articolo.CodicePtr(), m_Articolo.kCodiceWidth) == 0) return;
    if (!MostraArticolo(0, codice.c_str()))
      MostraArticolo(orv::RecordFrom<tag_MMA>(m_Loaded.data()).Articolo(), nullptr);
  } else {
    const int32_t numero = Movimento().Articolo();
    if (numero == 0 || numero == m_Articolo.Numero()) return;
    if (!MostraArticolo(numero, nullptr) &&
        !MostraArticolo(orv::RecordFrom<tag_MMA>(m_Loaded.data()).Articolo(), nullptr)) {
      // Neither the typed nor the stored article exists, so the number is zeroed as well;
      // LeggiCampi, reached through ProponiPrezzo, then disables OK.
      m_Articolo.Clear();
      F(kNumArt)->SetEditValueLong(0);
    }
  }
  // The customer chosen before was linked to the previous article, so the choice goes back to none
  // before the price is proposed.
  RiempiClienti(0);
  ProponiPrezzo();
}

// The search starts from the code only when asked to and when one is typed, otherwise from the
// number. A choice resets the customer and proposes a price; a cancelled search shows the article
// of the working number again and leaves both alone.
void CEditMovimentoDiMagazzino::CercaArticolo(int perCodice) {
  UpdateData(true);
  const std::string codice = F(kCodArt)->GetEditText();
  const bool daCodice = perCodice && !codice.empty();
  m_Articolo.Clear();
  RecArt_T scelto;
  if (CCommonTabelle().SelectArticolo(daCodice ? 0 : Movimento().Articolo(), nullptr,
                                      daCodice ? codice.c_str() : nullptr, &scelto, nullptr, F(kNumArt), F(kCodArt),
                                      F(kDesArt))) {
    m_Articolo = scelto;
    RiempiClienti(0);
    ProponiPrezzo();
  } else {
    MostraArticolo(Movimento().Articolo(), nullptr);
  }
}

// The search starts from the typed code. LeggiCampi runs at the end in both cases, so the movement
// follows the causal that is finally shown.
void CEditMovimentoDiMagazzino::CercaCausale() {
  const std::string codice = F(kCausale)->GetEditText();
  tag_CMA scelta;
  if (CCommonTabelle().SelectCausaleMagazzino(codice.c_str(), &scelta, F(kCausale), F(kDesCausale))) {
    MostraCausale(scelta.CodicePtr());
  } else {
    // Cancelled: the causal shown so far stays.
    if (!IsNullField(m_Causale.CodicePtr(), m_Causale.kCodiceWidth))
      MostraCausale(std::string(m_Causale.CodicePtr(), m_Causale.kCodiceWidth).c_str());
  }
  LeggiCampi();
}

// The first LeggiCampi brings in the causal, whose AggPrezzoVendita decides which price to take;
// the second puts the proposed price into the record and sets OK. The price field is overwritten,
// whatever it held.
void CEditMovimentoDiMagazzino::ProponiPrezzo() {
  LeggiCampi();
  const tag_MMA m = Movimento();
  const int index = m_pCliente->currentIndex();
  const int32_t cliente = index > 0 ? m_pCliente->itemData(index).toInt() : 0;
  tag_QtaArt blocco = m_Articolo.Qta();
  tag_ARC link;
  // The link's block replaces the article's only when a customer is chosen and the link is found;
  // otherwise the article's own prices serve.
  if (cliente != 0 && gCommonRecord.SearchRecordArticoloCliente(&link, m_Articolo.Numero(), cliente))
    blocco = link.Qta();
  // A causal that updates the sale price gets the sale price, any other the last purchase price.
  F(kPrezzo)->SetEditValue(m.AggPrezzoVendita() == 'S' ? blocco.PrezzoVendita() : blocco.UltimoPrezzoAcquisto());
  LeggiCampi();
}

// Looks up each document line the movement names and shows its quantity. A line that is not found
// leaves its field as it was, and nothing is written to the record.
void CEditMovimentoDiMagazzino::MostraQuantitaDocumenti() {
  const tag_MMA m = Movimento();
  tag_RecAna cf;
  // The counterpart's type chooses the customer or the supplier tables for orders and delivery
  // notes. With no counterpart, or one not found, the supplier tables are used.
  const bool cliente =
      m.Cliente() != 0 && gCommonRecord.CheckRecordAnagrafica(&cf, 0, m.Cliente()) && cf.Tipo() == ANA_CLIENTE;
  if (m.NumeroOrdine() != 0) {
    if (cliente) {
      tag_DOC r;
      r.SetData(m.DataOrdine());
      r.SetNumero(m.NumeroOrdine());
      r.SetRiga(m.RigaOrdine());
      if (gCommonRecord.CheckRecordDettaglioOrdineCliente(&r)) F(edit_movimento::kOrdQta)->SetEditValue(r.Quantita());
    } else {
      tag_DOF r;
      r.SetData(m.DataOrdine());
      r.SetNumero(m.NumeroOrdine());
      r.SetRiga(m.RigaOrdine());
      if (gCommonRecord.CheckRecordDettaglioOrdineFornitore(&r)) F(edit_movimento::kOrdQta)->SetEditValue(r.Quantita());
    }
  }
  if (m.NumeroBolla() != 0) {
    if (cliente) {
      tag_DBV r;
      r.SetData(m.DataBolla());
      r.SetNumero(m.NumeroBolla());
      r.SetRiga(m.RigaBolla());
      if (gCommonRecord.CheckRecordDettaglioBollaDiVendita(&r)) {
        // A sales delivery line can name two movements, one for its quantity and one for its extra
        // quantity. The one bearing this movement's number says which to show; if neither does,
        // the field stays as it was.
        if (r.NumeroMMA() == m.Numero())
          F(edit_movimento::kBolQta)->SetEditValue(r.Quantita());
        else if (r.NumeroMMA2() == m.Numero())
          F(edit_movimento::kBolQta)->SetEditValue(r.QuantitaExtra());
      }
    } else {
      tag_DBA r;
      r.SetData(m.DataBolla());
      r.SetNumero(m.NumeroBolla());
      r.SetRiga(m.RigaBolla());
      if (gCommonRecord.CheckRecordDettaglioBollaDiAcquisto(&r)) F(edit_movimento::kBolQta)->SetEditValue(r.Quantita());
    }
  }
  // Invoices are looked up among the sales invoices whatever the counterpart. The number is passed
  // in its coded form, series included, as the movement stores it.
  if (m.NumeroFattura() != 0) {
    tag_DFV r;
    r.SetData(m.DataFattura());
    r.SetNumero(m.NumeroFattura());
    r.SetRiga(m.RigaFattura());
    if (gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r)) F(edit_movimento::kFatQta)->SetEditValue(r.Quantita());
  }
}

int CEditMovimentoDiMagazzino::ContaRighe() const { return ContaRigheMovimento(Movimento().Numero()); }

// The second question depends on the first: orders can be discharged only together with the
// components, so a No to the first leaves both false.
bool CEditMovimentoDiMagazzino::Inserisci() {
  tag_MMA m = Movimento();
  bool componenti = false, ordini = false;
  if (m.GestioneDistintaBase() == 'S' && win::AfxMessageBox("Scarico i componenti della distinta base ?",
                                                            win::MB_YESNO | win::MB_ICONEXCLAMATION) == win::IDYES) {
    componenti = true;
    ordini = win::AfxMessageBox("Scarico gli ordini dei componenti ?", win::MB_YESNO | win::MB_ICONEXCLAMATION) ==
             win::IDYES;
  }
  DestinoAvvisi rifiuto;
  if (!InserisciMovimentoMagazzino(&m, componenti, ordini, rifiuto)) {
    MostraAvvisi(rifiuto.PrendiAvvisi());
    return false;
  }
  // The record comes back with what the stock rules filled in, such as its number. It is copied
  // only on success, so after a refusal the working record is still what was typed.
  std::memcpy(m_Record.data(), m.bytes, tag_MMA::kSize);
  return true;
}

// The stock rules get both the row as loaded and the new one. The identity is not among the loaded
// bytes and has to be set by hand. Notices are shown whatever the outcome, since a change that
// succeeded may also carry some.
bool CEditMovimentoDiMagazzino::Modifica() {
  tag_MMA vecchio = orv::RecordFrom<tag_MMA>(m_Loaded.data()), nuovo = Movimento();
  vecchio.identita = m_nIdentita;
  DestinoAvvisi avvisi;
  const bool ok = ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  return ok;
}

// Saves the movement; a failure (the record layer has said why) keeps the
// dialog open with what was typed.
bool CEditMovimentoDiMagazzino::Save() { return m_nModo == EDIT_INSERIMENTO ? Inserisci() : Modifica(); }

// Decides both whether to delete and how much. With several rows, Yes to the first question needs
// a second Yes before m_bTutte is set; a No to the first falls back to the usual question for the
// shown row alone.
bool CEditMovimentoDiMagazzino::ConfirmDelete() {
  // Cleared at each attempt, so that a choice from an earlier one does not carry over to Delete.
  m_bTutte = false;
  const int righe = ContaRighe();
  if (righe > 1) {
    if (win::AfxMessageBox("Il movimento ha più di una riga.\nLe vuoi cancellare tutte?"_cp,
                           win::MB_YESNO | win::MB_ICONEXCLAMATION) == win::IDYES) {
      if (win::AfxMessageBox("Confermi la cancellazione di tutte\nle righe del movimento?",
                             win::MB_YESNO | win::MB_ICONEXCLAMATION) != win::IDYES)
        return false;
      m_bTutte = true;
      return true;
    }
    return AskConfirmDelete() == win::IDYES;
  }
  // No row left (deleted meanwhile): the delete says so.
  return righe <= 1 && AskConfirmDelete() == win::IDYES;
}

// The row shown (as read, with its identity) goes only while it is stored
// so. A refusal is said; the dialog closes all the same and the list is
// read again.
bool CEditMovimentoDiMagazzino::Delete() {
  tag_MMA m = Letto<tag_MMA>();
  DestinoAvvisi rifiuto;
  CancellaMovimentoMagazzino(&m, m_bTutte, rifiuto);
  MostraAvvisi(rifiuto.PrendiAvvisi());
  return true;
}

bool CEditMovimentoDiMagazzino::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // Each entry gives a field and the two parameters of the message posted on F1. Number and
  // description search the article by number (0, 0), the code field by code (0, 1), the causal
  // field the causal (1, 0).
  PostF1Lookup(this, target, event, {{kNumArt, 0, 0}, {kDesArt, 0, 0}, {kCodArt, 0, 1}, {kCausale, 1, 0}});
  return CRecordEditDlg::PreTranslateMessage(target, event);
}
