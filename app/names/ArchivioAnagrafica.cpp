// The names archive: its declaration, the dialog's own parts and the
// choice of a new name's kind.
#include "ArchivioAnagrafica.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "AnagraficaRules.h"
#include "Beep.h"
#include "Btrieve.h"
#include "Cerca.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "EditCliente.h"
#include "EditMastro.h"
#include "EditSottoconto.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "PianoDeiContiEsempio.h"
#include "RecordKey.h"
#include "SelectionDialogs.h"
#include "Settings.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

// The eight column widths and the sort order KeyCNT are all kept under this one key.
constexpr const char* kProfiloAnagrafica = "SOFTWARE\\ZEF\\OrviaBtrv\\CNT";

// The index is the column number in ListAnagrafica: the same index reads a width there and writes
// it in SalvaLarghezzeColonne. A column that is moved or added needs its name at the same position
// here.
const char* const kLarghezzeAnagrafica[8] = {
    "Width Col LC Ana Numero",      "Width Col LC Ana Tipo",   "Width Col LC Ana Codice", "Width Col LC Ana Mastro",
    "Width Col LC Ana Descrizione", "Width Col LC Ana DesAgg", "Width Col LC Ana Citta",  "Width Col LC Ana Tipologia"};

// Gives def both when the key cannot be opened and when the value is not in it, so a profile never
// written still yields usable widths and a sort order.
int ProfiloAnagrafica(const char* name, int def) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfiloAnagrafica));
  uint32_t v = 0;
  if (key && key->GetDword(name, &v)) return static_cast<int>(v);
  return def;
}
// A key that cannot be opened leaves the value unwritten and tells nobody; the profile holds only
// view settings.
void ScriviProfiloAnagrafica(const char* name, int value) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfiloAnagrafica));
  if (key) key->SetDword(name, static_cast<uint32_t>(value));
}

// The numbers are those of the record's kind field. A kind outside 0 to 4 gives an empty cell.
// Agents (4) have no button in the "Selezione" group, so they show up only in the full list or in
// that of a ledger.
const char* ParolaTipo(int16_t tipo) {
  switch (tipo) {
    case 0:
      return "Mas";
    case 1:
      return "Sot";
    case 2:
      return "Cli";
    case 3:
      return "For";
    case 4:
      return "Age";
    default:
      return "";
  }
}

CZEFInput InAnagrafica(const win::CDialog* d, int id) { return CZEFInput::FromItem(d, id); }

// The edit of a kind in a mode on the list's record buffer.
template <typename Edit>
int EseguiEditAnagrafica(QWidget* parent, int mode, int32_t numero, unsigned char* record) {
  Edit dlg(parent);
  dlg.m_nModo = mode;
  dlg.SetNumero(numero);
  // The edit gets the address of the list's buffer, not a copy, and gets it before DoModal,
  // because the whole edit runs inside that call.
  dlg.m_pRecord = record;
  return dlg.DoModal();
}

// Returns a copy of the bytes: a change made through its setters reaches the buffer only when it
// is copied back, as d.start does.
tag_RecAna AnagraficaDi(const void* p) { return orv::RecordFrom<tag_RecAna>(p); }

}  // namespace

// ---- Kind of a new name ----

CEditAnaSelType::CEditAnaSelType(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("Seleziona il Tipo");
  auto* l = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
    int tipo;
  } kinds[] = {{kMastro, "&Mastro", ANA_MASTRO},
               {kSottoconto, "&Sottoconto", ANA_CONTO},
               {kCliente, "&Cliente", ANA_CLIENTE},
               {kFornitore, "&Fornitore", ANA_FORNITORE}};
  for (const auto& k : kinds) {
    auto* b = new QPushButton(QString::fromUtf8(k.text), this);
    // In a Qt dialog an auto-default button answers Enter. With this off, Enter does not pick a
    // kind by itself.
    b->setAutoDefault(false);
    SetDlgItem(k.id, b);
    l->addWidget(b);
    // The kind is captured by value, since k is gone by the time the button is pressed.
    OnCommandId(k.id, [this, tipo = k.tipo] { Scegli(tipo); });
  }
  auto* annulla = new QPushButton("&Annulla", this);
  annulla->setAutoDefault(false);
  SetDlgItem(win::IDCANCEL, annulla);
  l->addWidget(annulla);
}

// The kind is stored before EndDialog because the caller reads it as soon as DoModal returns.
// RunEditDialog takes it through m_pTipo; a caller that sets no pointer can still read m_nTipo.
void CEditAnaSelType::Scegli(int tipo) {
  m_nTipo = tipo;
  if (m_pTipo) *m_pTipo = static_cast<int16_t>(tipo);
  EndDialog(win::IDOK);
}

// While a caller waits for a kind, OK does nothing and the dialog stays open until a kind or
// "Annulla" is pressed. IDOK comes from Scegli alone, so it always means that a kind was chosen.
void CEditAnaSelType::OnOK() {
  if (m_pTipo == nullptr) EndDialog(win::IDCANCEL);
}

// ---- The declaration ----

namespace orv::names {

// Built anew for each dialog. The column widths are read from the profile at this moment, while
// firstKey and the other callbacks run later, so they may capture no reference to a local of this
// function.
orv::ui::ListDecl ListAnagrafica() {
  orv::ui::ListDecl d;
  d.className = "CArchivioAnagrafica";
  d.caption = "Anagrafica";
  d.file = PB_PDC;
  d.recordLength = tag_RecAna::kSize;
  auto w = [](int c, int def) { return ProfiloAnagrafica(kLarghezzeAnagrafica[c], def); };
  // Turns a text accessor of the record into a cell function. The member pointer is captured by
  // value because the cell function outlives this call.
  auto text = [](std::string (tag_RecAna::*campo)() const) {
    return [campo](const unsigned char* r) { return (AnagraficaDi(r).*campo)(); };
  };
  // The same for numeric accessors; the cast to long is what "%ld" requires on platforms where
  // int32_t is not a long.
  auto numero = [](int32_t (tag_RecAna::*campo)() const) {
    return
        [campo](const unsigned char* r) { return win::Format("%ld", static_cast<long>((AnagraficaDi(r).*campo)())); };
  };
  d.columns = {{"Num.", LVCFMT_CENTER, w(0, 50), numero(&tag_RecAna::Numero)},
               {"Tipo", LVCFMT_CENTER, w(1, 40),
                [](const unsigned char* r) { return std::string(ParolaTipo(AnagraficaDi(r).Tipo())); }},
               {"Codice", LVCFMT_LEFT, w(2, 110), text(&tag_RecAna::Codice)},
               {"Mastro", LVCFMT_CENTER, w(3, 50), numero(&tag_RecAna::Mastro)},
               {"Descrizione", LVCFMT_LEFT, w(4, 250), text(&tag_RecAna::RagioneSociale)},
               {"Des. Agg.", LVCFMT_LEFT, w(5, 250), text(&tag_RecAna::DesAgg)},
               {"Città"_cp, LVCFMT_LEFT, w(6, 250), text(&tag_RecAna::Citta)},
               {"Tipologia", LVCFMT_LEFT, w(7, 120), [](const unsigned char* r) {
                  const int16_t tipologia = AnagraficaDi(r).Tipologia();
                  // Zero means no type, so the cell stays empty without a table lookup.
                  if (tipologia == 0) return std::string();
                  char nome[21] = {};
                  // The lookup's result is not tested: nome starts zeroed, with one byte more than
                  // 20 characters, so it holds no stray bytes whatever the lookup does.
                  CCommonTabelle().CheckTipologiaCliente(tipologia, nome, nullptr);
                  return win::FieldText(nome, tag_TabTCL1::kNomeWidth);
                }}};
  d.search = {{CArchivioAnagrafica::kNumero, "Numero", "Integer", 7, orv::ui::Kind::Int32, 0, 4},
              {CArchivioAnagrafica::kCodice, "Codice", "Alpha uppercase", 15, orv::ui::Kind::Text, 13, 15},
              {CArchivioAnagrafica::kDescrizione, "Descrizione", "Alpha", 40, orv::ui::Kind::Text, 55, 40}};
  // The position in this list is the sort order m_nChiave: 0 number, 1 code, 2 description.
  // ScriviChiave switches on the same numbers and kOrdine is indexed by them, so the three must
  // change together.
  d.keys = {{"&1 Numero", CArchivioAnagrafica::kOrdine[0], {CArchivioAnagrafica::kNumero}},
            {"&2 Codice", CArchivioAnagrafica::kOrdine[1], {CArchivioAnagrafica::kCodice}},
            {"&3 Descrizione", CArchivioAnagrafica::kOrdine[2], {CArchivioAnagrafica::kDescrizione}}};
  d.keysCaption = " Ordine ";
  // KeyCNT is written by ApplicaChiave; without it the list opens by number.
  d.firstKey = [] { return ProfiloAnagrafica("KeyCNT", 0); };
  // Only three kinds get a colour; ledgers and agents keep the list's own.
  d.decorateRow = [](CTableListDlg& dlg, int, const unsigned char* r) {
    switch (AnagraficaDi(r).Tipo()) {
      case ANA_CONTO:
        dlg.m_pList->SetRowTextColor(QColor(100, 100, 100));
        break;
      case ANA_CLIENTE:
        dlg.m_pList->SetRowTextColor(QColor(0, 100, 0));
        break;
      case ANA_FORNITORE:
        dlg.m_pList->SetRowTextColor(QColor(0, 0, 150));
        break;
      default:
        break;
    }
  };
  d.start = [](const SelectionRequest& r, unsigned char* s) {
    // The caller's record, else the caller's fields.
    tag_RecAna cerca = AnagraficaDi(s);
    if (r.record) {
      const tag_RecAna a = AnagraficaDi(r.record);
      cerca.SetNumero(a.Numero());
      std::memcpy(cerca.CodicePtr(), a.CodicePtr(), a.kCodiceWidth);
      std::memcpy(cerca.RagioneSocialePtr(), a.RagioneSocialePtr(), a.kRagioneSocialeWidth);
    } else {
      // Each field of the request may be null; the value already in the start record then stays.
      if (r.fields[0]) cerca.SetNumero(static_cast<int32_t>(r.fields[0]->GetEditValue()));
      if (r.fields[1]) cerca.SetCodice(r.fields[1]->GetEditText());
      if (r.fields[2]) cerca.SetRagioneSociale(r.fields[2]->GetEditText());
    }
    // cerca began as a copy of s, so everything but number, code and description goes back as it
    // came.
    std::memcpy(s, cerca.bytes, tag_RecAna::kSize);
  };
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    // Only the row's number is handed on, with no code; the request's fields and record are the
    // places to fill.
    CCommonMaschere().ShowAnagrafica(AnagraficaDi(row).Numero(), nullptr, r.fields[0], r.fields[1], r.fields[2],
                                     static_cast<tag_RecAna*>(r.record));
    return true;
  };
  d.textSearch = [](CTableListDlg& list, unsigned char* found) {
    static constexpr int kTipi[5] = {CCerca::kTutti, CCerca::kMastri, CCerca::kSottoconti, CCerca::kClienti,
                                     CCerca::kFornitori};
    int tipo = 0;
    // kTipi follows the order of kSelezione: with "Clienti" checked, i is 3 and the search is
    // limited to kClienti. With no button checked, it covers all kinds.
    for (int i = 0; i < 5; ++i)
      if (list.IsDlgButtonChecked(CArchivioAnagrafica::kSelezione[i])) tipo = i;
    int numero = 0;
    CCerca cerca(&list);
    cerca.m_nTipoRicerca = kTipi[tipo];
    cerca.m_pNumeroSel = &numero;
    if (cerca.DoModal() != win::IDOK || numero == 0) return false;
    tag_RecAna r;
    // The search gives back only a number, so the whole record is read here. If that read fails,
    // found is left untouched.
    if (!gCommonRecord.GetRecordAnagrafica(&r, 0, numero)) return false;
    std::memcpy(found, r.bytes, tag_RecAna::kSize);
    return true;
  };
  d.listWidth = 760;
  d.listHeightRows = 16;
  d.ownScrollBar = true;
  return d;
}

// Registers a factory, not a dialog, so each call of it builds a fresh archive with the widths
// then in the profile.
void RegisterSelection() {
  RegisterTableSelection("CArchivioAnagrafica",
                         [](QWidget* parent) { return std::make_unique<CArchivioAnagrafica>(parent); });
}

}  // namespace orv::names

// ---- The archive ----

CArchivioAnagrafica::CArchivioAnagrafica(QWidget* parent) : CTableListDlg(orv::names::ListAnagrafica(), parent) {
  // The archive's own texts of the shared buttons.
  if (auto* invio = Item<QPushButton>(kInvio)) {
    invio->setText("Invio");
    invio->setAutoDefault(false);
  }
  if (auto* cerca = Item<QPushButton>(kCerca)) {
    cerca->setText("Cerca");
    cerca->setToolTip("Cerca");
  }
  if (auto* esci = Item<QPushButton>(win::IDCANCEL)) esci->setToolTip("Annulla l'operazione");

  m_pCheckMastro = new QCheckBox("&4 Mastro", this);
  SetDlgItem(kCheckMastro, m_pCheckMastro);
  SearchGrid()->addWidget(m_pCheckMastro, 2, 0);
  CZEFInput mastro = CZEFInput::CreateTyped(this, kMastro, "Integer", 2);
  orv::ui::FitWidth(mastro.Control(), 2);
  SearchGrid()->addWidget(mastro.Control(), 2, 1);
  CZEFInput des = CZEFInput::CreateTyped(this, kDesMastro, "Alpha", 35);
  orv::ui::FitWidth(des.Control(), 30);
  // Not typed by the user: MostraMastro fills it from the ledger's record.
  des.SetNoEdit(true);
  SearchGrid()->addWidget(des.Control(), 2, 2, 1, 2);
  // Qt emits clicked for the user's action but not for setChecked, so ApplicaChiave can clear this
  // box without being called again.
  connect(m_pCheckMastro, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });

  auto* selezione = new QGroupBox("Selezione", this);
  auto* sl = new QVBoxLayout(selezione);
  const char* const selezioni[5] = {"&5 Tutti", "&6 Mastri", "&7 Sottoconti", "&8 Clienti", "&9 Fornitori"};
  for (int i = 0; i < 5; ++i) {
    // The common parent makes the five buttons exclude one another while leaving the sort order
    // buttons alone.
    auto* r = new QRadioButton(selezioni[i], selezione);
    SetDlgItem(kSelezione[i], r);
    sl->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this] { ApplicaChiave(); });
  }
  BottomRow()->insertWidget(2, selezione);

  OnCommandId(kNuovo, [this] { EditAnagrafica(EDIT_INSERIMENTO); });
  OnCommandId(kModifica, [this] { EditAnagrafica(EDIT_MODIFICA); });
  OnCommandId(kElimina, [this] { EditAnagrafica(EDIT_CANCELLAZIONE); });
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    // With the plain keys (0 to 2) this steps the sort order round, 0 to 1 to 2 and back to 0.
    // With kind or ledger keys the order stays and the list is only reloaded.
    if (m_pList->m_nKeyNumber <= 2) CheckDlgButton(kOrdine[(m_nChiave + 1) % 3], true);
    ApplicaChiave();
    return 1;
  });
  OnMessage(WM_LIST_ROWCHANGED, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    // With no current row the search fields keep what was typed.
    if (m_pList->GetCurRow() >= 0) {
      SetSearchFields(m_pList->GetRowRecord(-1));
      MostraMastro(m_pList->GetRowRecord(-1));
    }
    return 1;
  });
}

bool CArchivioAnagrafica::OnInitDialog() {
  if (!m_bSelezione)
    m_nTipoSel = 99;
  else if (m_pRequest)
    m_nTipoSel = m_pRequest->kind >= 0 && m_pRequest->kind <= 3 ? m_pRequest->kind : 99;
  // Button 0 is "Tutti", so a kind sits one place further on: request kind 2 (customers) checks
  // kSelezione[3]. A kind outside 0 to 3 has become 99 and checks button 0.
  CheckDlgButton(kSelezione[m_nTipoSel == 99 ? 0 : m_nTipoSel + 1], true);
  InAnagrafica(this, kDesMastro).SetEditText("", 40);
  InAnagrafica(this, kMastro).SetEditValueLong(m_pRecordSel ? AnagraficaDi(m_pRecordSel).Mastro() : 0);
  // Comes after the kind button and the ledger number are set, so that whatever the base loads
  // already finds them.
  CTableListDlg::OnInitDialog();
  return true;
}

void CArchivioAnagrafica::EnableField(int id, bool on) {
  InAnagrafica(this, id).SetReadOnly(!on);
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

// Read from the field at each call, so the key bounds and CheckRange follow the ledger the field
// holds at that moment.
int32_t CArchivioAnagrafica::Mastro() const { return static_cast<int32_t>(InAnagrafica(this, kMastro).GetEditValue()); }

void CArchivioAnagrafica::ApplicaChiave() {
  const int oldChiave = m_nChiave, oldBase = m_nBaseChiave, oldSel = m_nSelezioneTipo;
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(kSelezione[i])) m_nSelezioneTipo = i;
  // A kind takes the place of the ledger box.
  if (m_nSelezioneTipo != 0) m_pCheckMastro->setChecked(false);
  m_pCheckMastro->setEnabled(m_nSelezioneTipo == 0);
  const bool perMastro = m_pCheckMastro->isChecked();
  // Kind and ledger exclude each other, since a key carries only one prefix. The kind wins, and
  // the ledger box was cleared above.
  m_nBaseChiave = m_nSelezioneTipo != 0 ? 3 : perMastro ? 6 : 0;
  EnableField(kMastro, perMastro);
  if (perMastro) {
    // Enabled directly rather than through EnableField, which would also lift its read-only state.
    if (QWidget* w = GetDlgItem(kDesMastro)) w->setEnabled(true);
  } else {
    EnableField(kDesMastro, false);
  }
  CTableListDlg::ApplicaChiave();  // the sort order and its field; reloads
  if (m_nChiave != oldChiave || m_nBaseChiave != oldBase || m_nSelezioneTipo != oldSel)
    ScriviProfiloAnagrafica("KeyCNT", m_nChiave);
  // Base plus sort order gives the file's key number: "Clienti" (3) by description (2) is key 5,
  // and one ledger (6) by code (1) is key 7.
  m_pList->m_nKeyNumber = static_cast<int8_t>(m_nBaseChiave + m_nChiave);
  WriteFirstLastKeys();
}

// Writes the prefix of the base, if there is one, then the part for the sort order. For "Clienti"
// by code that is the 16-bit kind 2 followed by the code at its full width. Only the bytes of the
// key are copied; the rest of k stays as it was.
void CArchivioAnagrafica::ScriviChiave(unsigned char* k, int32_t numero, const std::string& codice,
                                       const std::string& descrizione, int32_t dopoDescrizione) {
  orv::RecordKey chiave;
  if (m_nBaseChiave == 3)
    chiave.I16(KindValue());
  else if (m_nBaseChiave == 6)
    chiave.I32(Mastro());
  switch (m_nChiave) {
    case 0:
      chiave.I32(numero);
      break;
    case 1:
      chiave.Text(codice, tag_RecAna::kCodiceWidth);
      break;
    default:
      chiave.Text(descrizione, tag_RecAna::kRagioneSocialeWidth).I32(dopoDescrizione);
      break;
  }
  std::memcpy(k, chiave.b, chiave.len);
}

void CArchivioAnagrafica::WriteFirstLastKeys() {
  // Cleared in full because ScriviChiave writes only as many bytes as the current key has.
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  ScriviChiave(m_pList->m_FirstKey, 0, "", "", 0);
  // Both bounds carry the same kind or ledger, so they enclose just that group: "Fornitori" by
  // number runs from 3, 0 to 3, 999999. In text, 0x7F sorts after the ASCII letters and digits.
  ScriviChiave(m_pList->m_LastKey, 999999, std::string(15, '\x7F'), std::string(40, '\x7F'), 999999);
}

void CArchivioAnagrafica::BuildKey(unsigned char* k) {
  // All three fields are passed, but ScriviChiave uses only the one of the current sort order. The
  // 0 after a description stands before any positive number with the same description.
  const int32_t numero = static_cast<int32_t>(InAnagrafica(this, kNumero).GetEditValue());
  CZEFInput c = InAnagrafica(this, kCodice), d = InAnagrafica(this, kDescrizione);
  // After the description the number counts only within one kind.
  ScriviChiave(k, numero, orv::FieldGetText(&c), orv::FieldGetText(&d), m_nBaseChiave == 3 ? numero : 0);
}

int CArchivioAnagrafica::CheckRange(const unsigned char* rec) {
  const int key = m_pList->m_nKeyNumber;
  if (m_nSelezioneTipo != 0 && key >= 3 && key <= 5 && AnagraficaDi(rec).Tipo() != KindValue()) return B_END_OF_FILE;
  if (m_nBaseChiave != 0 && key >= 6 && AnagraficaDi(rec).Mastro() != Mastro()) return B_END_OF_FILE;
  return 0;
}

void CArchivioAnagrafica::MostraMastro(const unsigned char* rec) {
  const int32_t mastro = AnagraficaDi(rec).Mastro();
  // Rows of the same ledger in a row cost no second lookup. The start value -1 lets the first
  // record through even when its ledger is 0.
  if (mastro == m_nPrevMastro) return;
  CZEFInput dm = InAnagrafica(this, kDesMastro);
  tag_RecAna ledger;
  if (mastro != 0 && gCommonRecord.CheckRecordAnagrafica(&ledger, 0, mastro)) {
    orv::FieldSetChars(&dm, ledger.RagioneSocialePtr(), ledger.kRagioneSocialeWidth);
  } else {
    dm.SetEditText("", 35);
  }
  InAnagrafica(this, kMastro).SetEditValueLong(mastro);
  m_nPrevMastro = mastro;
}

void CArchivioAnagrafica::AfterEdit(const unsigned char* record) {
  CTableListDlg::AfterEdit(record);
  // The edit may have moved the name to another ledger.
  MostraMastro(record);
}

bool CArchivioAnagrafica::IsSearchField(const QWidget* w) const {
  QWidget* f = GetDlgItem(kMastro);
  // The ledger field counts too, so Enter and F12 work in it. The focus may sit on an inner widget
  // of the control, hence isAncestorOf.
  return (f && (f == w || f->isAncestorOf(w))) || CTableListDlg::IsSearchField(w);
}

void CArchivioAnagrafica::CaricaFileEsempio() {
  PianoCaricato caricato;
  // A failed load leaves before the list is reloaded and the counts are shown.
  if (!CaricaPianoDeiContiEsempio(PercorsoPianoDeiContiEsempio(), &caricato)) return;
  ApplicaChiave();  // reloads the list
  win::AfxMessageBox(
      win::Format("Piano dei conti di esempio caricato:\n%d mastri e %d sottoconti.", caricato.mastri, caricato.conti),
      win::MB_OK | win::MB_ICONINFORMATION);
}

bool CArchivioAnagrafica::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    // In a key field: the sample chart of accounts; consumed everywhere.
    if (IsSearchField(target)) CaricaFileEsempio();
    return true;
  }
  // Qt reports the main Enter key and the one on the keypad as different keys.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && IsSearchField(target)) {
    ApplicaChiave();
    m_pList->FocusList();
    return true;
  }
  return CTableListDlg::PreTranslateMessage(target, event);
}

void CArchivioAnagrafica::EditAnagrafica(int modo) {
  const unsigned message = modo == EDIT_INSERIMENTO ? WM_LIST_NEW
                           : modo == EDIT_MODIFICA  ? WM_LIST_MODIFY
                                                    : WM_LIST_DELETE;
  // A new name needs no row; changing or deleting on an empty list only beeps.
  if (modo != EDIT_INSERIMENTO && m_pList->GetCurRow() < 0) {
    win::MessageBeep();
    m_pList->FocusList();
    return;
  }
  OnEditRequest(message, 1);
}

int CArchivioAnagrafica::RunEditDialog(int mode, unsigned char* record) {
  tag_RecAna* r = reinterpret_cast<tag_RecAna*>(record);
  if (mode == EDIT_INSERIMENTO) {
    std::memset(record, 0, tag_RecAna::kSize);
    int16_t tipo = 0;
    CEditAnaSelType sel(this);
    sel.m_pTipo = &tipo;
    // Cancelling the kind cancels the insertion; the buffer has been zeroed by then.
    if (sel.DoModal() != win::IDOK) return win::IDCANCEL;
    r->SetTipo(tipo);
  } else {
    // r points into record, so the number must be saved before Clear wipes it. The record is then
    // read again, so that the edit starts from the file and not from the list's copy.
    const int32_t numero = r->Numero();
    r->Clear();
    if (!gCommonRecord.GetRecordAnagrafica(r, 0, numero)) return win::IDCANCEL;
  }
  const int32_t numero = mode == EDIT_INSERIMENTO ? 0 : r->Numero();
  switch (r->Tipo()) {
    case ANA_MASTRO:
      return EseguiEditAnagrafica<CEditMastro>(this, mode, numero, record);
    case ANA_CONTO:
      return EseguiEditAnagrafica<CEditSottoconto>(this, mode, numero, record);
    case ANA_CLIENTE:
      return EseguiEditAnagrafica<CEditCliente>(this, mode, numero, record);
    // Agents share the edit of the suppliers.
    case ANA_FORNITORE:
    case ANA_AGENTE:
      return EseguiEditAnagrafica<CEditFornitore>(this, mode, numero, record);
    default:
      return win::IDCANCEL;
  }
}

bool CArchivioAnagrafica::ChooseSelected() {
  // The widths are saved only once the base has accepted the choice.
  if (!CTableListDlg::ChooseSelected()) return false;
  SalvaLarghezzeColonne();
  return true;
}

void CArchivioAnagrafica::OnOK() {
  // In selection mode the widths are left to ChooseSelected.
  if (!m_bSelezione) SalvaLarghezzeColonne();
  CTableListDlg::OnOK();
}

void CArchivioAnagrafica::OnCancel() {
  // The widths are kept even on cancel, since they belong to the view and not to the choice.
  SalvaLarghezzeColonne();
  EndDialog(win::IDCANCEL);
}

void CArchivioAnagrafica::SalvaLarghezzeColonne() {
  // The 8 must match both the declared columns and the names in kLarghezzeAnagrafica.
  for (int c = 0; c < 8; ++c) ScriviProfiloAnagrafica(kLarghezzeAnagrafica[c], m_pList->List().columnWidth(c));
}
