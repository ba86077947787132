// The names archive and the choice of a new name's kind.
#include "ArchivioAnagrafica.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "AnagraficaRules.h"
#include "Beep.h"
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
#include "Format.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "Settings.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

constexpr const char* kProfilo = "SOFTWARE\\ZEF\\OrviaBtrv\\CNT";

struct Colonna {
  const char* heading;
  int align;
  int width;
  const char* setting;
};
const Colonna kColonne[8] = {
    {"Num.", LVCFMT_CENTER, 50, "Width Col LC Ana Numero"},
    {"Tipo", LVCFMT_CENTER, 40, "Width Col LC Ana Tipo"},
    {"Codice", LVCFMT_LEFT, 110, "Width Col LC Ana Codice"},
    {"Mastro", LVCFMT_CENTER, 50, "Width Col LC Ana Mastro"},
    {"Descrizione", LVCFMT_LEFT, 250, "Width Col LC Ana Descrizione"},
    {"Des. Agg.", LVCFMT_LEFT, 250, "Width Col LC Ana DesAgg"},
    {"Città"_cp, LVCFMT_LEFT, 250, "Width Col LC Ana Citta"},
    {"Tipologia", LVCFMT_LEFT, 120, "Width Col LC Ana Tipologia"},
};

int GetProfileInt(const char* name, int def) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfilo));
  uint32_t v = 0;
  if (key && key->GetDword(name, &v)) return static_cast<int>(v);
  return def;
}
void WriteProfileInt(const char* name, int value) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfilo));
  if (key) key->SetDword(name, static_cast<uint32_t>(value));
}

const char* ParolaTipo(int16_t tipo) {
  switch (tipo) {
    case 0: return "Mas";
    case 1: return "Sot";
    case 2: return "Cli";
    case 3: return "For";
    case 4: return "Age";
    default: return "";
  }
}

CZEFInput In(const win::CDialog* d, int id) { return CZEFInput::FromItem(d, id); }

// A fixed-width text field of a record, as the list shows it (cp1252).
std::string Testo(const unsigned char* rec, int offset, int width) {
  const char* p = reinterpret_cast<const char*>(rec + offset);
  return std::string(p, strnlen(p, static_cast<size_t>(width)));
}

void PutI32(unsigned char* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutI16(unsigned char* p, int16_t v) { std::memcpy(p, &v, 2); }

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
    b->setAutoDefault(false);
    SetDlgItem(k.id, b);
    l->addWidget(b);
    OnCommandId(k.id, [this, tipo = k.tipo] { Scegli(tipo); });
  }
  auto* annulla = new QPushButton("&Annulla", this);
  annulla->setAutoDefault(false);
  SetDlgItem(win::IDCANCEL, annulla);
  l->addWidget(annulla);
}

void CEditAnaSelType::Scegli(int tipo) {
  m_nTipo = tipo;
  if (m_pTipo) *m_pTipo = static_cast<int16_t>(tipo);
  EndDialog(win::IDOK);
}

void CEditAnaSelType::OnOK() {
  if (m_pTipo == nullptr) EndDialog(win::IDCANCEL);
}

// ---- The archive ----

CArchivioAnagrafica::CArchivioAnagrafica(QWidget* parent) : CRecordListDlg(parent) {
  setWindowTitle("Anagrafica");
  auto* outer = new QVBoxLayout(this);
  m_pList->setMinimumSize(760, 19 * 16 + 30);
  outer->addWidget(m_pList, 1);

  auto* bottom = new QHBoxLayout();
  auto* search = new QGridLayout();
  auto field = [this, search](int row, int col, const char* label, int id, const char* type, int width) {
    if (*label) search->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
    CZEFInput f = CZEFInput::CreateTyped(this, id, type, width);
    tbl::FitWidth(f.Control(), std::min(width, 30));
    search->addWidget(f.Control(), row, col + 1);
  };
  m_pCheckMastro = new QCheckBox("&4 Mastro", this);
  SetDlgItem(kCheckMastro, m_pCheckMastro);
  search->addWidget(m_pCheckMastro, 0, 0);
  field(0, 0, "", kMastro, "Integer", 2);
  field(0, 1, "", kDesMastro, "Alpha", 35);
  In(this, kDesMastro).SetNoEdit(true);
  field(1, 0, "Numero", kNumero, "Integer", 7);
  field(2, 0, "Codice", kCodice, "Alpha uppercase", 15);
  field(3, 0, "Descrizione", kDescrizione, "Alpha", 40);
  auto* invio = new QPushButton("Invio", this);
  invio->setToolTip("Invio");
  invio->setAutoDefault(false);
  SetDlgItem(kInvio, invio);
  search->addWidget(invio, 1, 2);
  auto* cerca = new QPushButton("Cerca", this);
  cerca->setToolTip("Cerca");
  cerca->setAutoDefault(false);
  SetDlgItem(kCerca, cerca);
  search->addWidget(cerca, 3, 2);
  bottom->addLayout(search);

  auto* ordine = new QGroupBox(" Ordine ", this);
  auto* ol = new QVBoxLayout(ordine);
  const char* const ordini[3] = {"&1 Numero", "&2 Codice", "&3 Descrizione"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(ordini[i], ordine);
    SetDlgItem(kOrdine[i], r);
    ol->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this] { ApplicaChiave(); });
  }
  bottom->addWidget(ordine);
  auto* selezione = new QGroupBox("Selezione", this);
  auto* sl = new QVBoxLayout(selezione);
  const char* const selezioni[5] = {"&5 Tutti", "&6 Mastri", "&7 Sottoconti", "&8 Clienti", "&9 Fornitori"};
  for (int i = 0; i < 5; ++i) {
    auto* r = new QRadioButton(selezioni[i], selezione);
    SetDlgItem(kSelezione[i], r);
    sl->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this] { ApplicaChiave(); });
  }
  bottom->addWidget(selezione);
  connect(m_pCheckMastro, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });

  auto* buttons = new QVBoxLayout();
  const struct {
    int id;
    const char* text;
    const char* tip;
  } bs[] = {{kNuovo, "&Nuovo", "Aggiunge un record"},
            {kModifica, "&Modifica", "Modifica un record"},
            {kElimina, "&Elimina", "Cancella un record"},
            {win::IDOK, "&OK", "Conferma"},
            {win::IDCANCEL, "Esci", "Annulla l'operazione"}};
  for (const auto& b : bs) {
    auto* p = new QPushButton(QString::fromUtf8(b.text), this);
    p->setToolTip(QString::fromUtf8(b.tip));
    p->setAutoDefault(false);
    SetDlgItem(b.id, p);
    buttons->addWidget(p);
  }
  bottom->addLayout(buttons);
  outer->addLayout(bottom);

  OnCommandId(kNuovo, [this] { EditAnagrafica(EDIT_INSERIMENTO); });
  OnCommandId(kModifica, [this] { EditAnagrafica(EDIT_MODIFICA); });
  OnCommandId(kElimina, [this] { EditAnagrafica(EDIT_CANCELLAZIONE); });
  OnCommandId(kInvio, [this] { ApplicaChiave(); });
  OnCommandId(kCerca, [this] { CercaTesto(); });
  OnMessage(WM_LIST_F2, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (m_pList->m_nKeyNumber <= 2) CheckDlgButton(kOrdine[(m_nChiave + 1) % 3], true);
    ApplicaChiave();
    return 1;
  });
  OnMessage(WM_LIST_ROWCHANGED, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    if (m_pList->GetCurRow() >= 0) SetSearchFields(m_pList->GetRowRecord(-1));
    return 1;
  });
}

bool CArchivioAnagrafica::OnInitDialog() {
  m_pList->CreateList(1, 0, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (int c = 0; c < 8; ++c) {
    m_pList->InsertColumn(c, kColonne[c].heading, kColonne[c].align, GetProfileInt(kColonne[c].setting, kColonne[c].width));
    m_pList->SetColumnFormat(c, kColonne[c].align);
  }
  m_pList->m_pFile = &gPB[PB_PDC];
  m_nBaseChiave = 0;
  m_nChiave = GetProfileInt("KeyCNT", 0);
  if (m_nChiave < 0 || m_nChiave > 2) m_nChiave = 0;
  m_pList->m_nKeyNumber = static_cast<int8_t>(m_nChiave);
  if (m_bSelezione) {
    m_pList->SetSelModeBkColor();
  } else {
    m_nTipoSel = 99;
  }
  m_nSelezioneTipo = m_nTipoSel >= 0 && m_nTipoSel <= 3 ? m_nTipoSel + 1 : 0;
  CheckDlgButton(kOrdine[m_nChiave], true);
  CheckDlgButton(kSelezione[m_nSelezioneTipo], true);
  if (m_nTipoSel != 99) {
    m_pCheckMastro->setEnabled(false);
    m_pList->m_nKeyNumber = static_cast<int8_t>(m_pList->m_nKeyNumber + 3);
  }
  for (int id : {kMastro, kDesMastro, kNumero, kCodice, kDescrizione}) EnableField(id, false);
  for (int id : {kDesMastro, kCodice, kDescrizione}) In(this, id).SetEditText("", 40);
  In(this, kMastro).SetEditValueLong(0);
  In(this, kNumero).SetEditValueLong(0);
  if (m_pRecordSel) {
    const tag_RecAna* r = reinterpret_cast<const tag_RecAna*>(m_pRecordSel);
    In(this, kNumero).SetEditValueLong(r->Numero());
    CZEFInput c = In(this, kCodice), d = In(this, kDescrizione);
    orv::FieldSetChars(&c, r->CodicePtr(), 15);
    orv::FieldSetChars(&d, r->RagioneSocialePtr(), 40);
    In(this, kMastro).SetEditValueLong(r->Mastro());
  } else {
    if (m_pInputNumero) In(this, kNumero).SetEditValue(m_pInputNumero->GetEditValue());
    if (m_pInputCodice) In(this, kCodice).SetEditText(m_pInputCodice->GetEditText(), 15);
    if (m_pInputDescrizione) In(this, kDescrizione).SetEditText(m_pInputDescrizione->GetEditText(), 40);
  }
  const int chiave = m_nChiave;
  m_nChiave = 99;  // the next step sees a change
  CheckDlgButton(kOrdine[chiave], true);
  ApplicaChiave();
  return true;
}

void CArchivioAnagrafica::EnableField(int id, bool on) {
  In(this, id).SetReadOnly(!on);
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

void CArchivioAnagrafica::ApplicaChiave() {
  const int oldChiave = m_nChiave, oldBase = m_nBaseChiave, oldSel = m_nSelezioneTipo;
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(kOrdine[i])) m_nChiave = i;
  if (m_nChiave < 0 || m_nChiave > 2) m_nChiave = 0;
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(kSelezione[i])) m_nSelezioneTipo = i;
  if (m_pCheckMastro->isChecked()) {
    m_nBaseChiave = 6;
    EnableField(kMastro, true);
    if (QWidget* w = GetDlgItem(kDesMastro)) w->setEnabled(true);
  } else {
    m_nBaseChiave = 0;
    EnableField(kMastro, false);
    EnableField(kDesMastro, false);
  }
  if (m_nSelezioneTipo != 0) {
    m_pCheckMastro->setChecked(false);
    m_pCheckMastro->setEnabled(false);
    EnableField(kMastro, false);
    EnableField(kDesMastro, false);
    m_nBaseChiave = 3;
  } else {
    m_pCheckMastro->setEnabled(true);
  }
  if (m_nChiave != oldChiave || m_nBaseChiave != oldBase || m_nSelezioneTipo != oldSel) {
    EnableField(kNumero, m_nChiave == 0);
    EnableField(kCodice, m_nChiave == 1);
    EnableField(kDescrizione, m_nChiave == 2);
    m_pList->m_nKeyNumber = static_cast<int8_t>(m_nBaseChiave + m_nChiave);
    WriteProfileInt("KeyCNT", m_nChiave);
  }
  WriteFirstLastKeys();
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

void CArchivioAnagrafica::WriteFirstLastKeys() {
  unsigned char* f = m_pList->m_FirstKey;
  unsigned char* l = m_pList->m_LastKey;
  std::memset(f, 0, sizeof m_pList->m_FirstKey);
  std::memset(l, 0, sizeof m_pList->m_LastKey);
  const int32_t mastro = static_cast<int32_t>(In(this, kMastro).GetEditValue());
  const int key = m_pList->m_nKeyNumber;
  int at = 0;
  if (key >= 3 && key <= 5) {
    PutI16(f, KindValue());
    PutI16(l, KindValue());
    at = 2;
  } else if (key >= 6) {
    PutI32(f, mastro);
    PutI32(l, mastro);
    at = 4;
  }
  switch (key % 3) {
    case 0: PutI32(l + at, 999999); break;
    case 1: std::memset(l + at, 0x7F, 15); break;
    default:
      std::memset(l + at, 0x7F, 40);
      PutI32(l + at + 40, 999999);
      break;
  }
}

void CArchivioAnagrafica::BuildKey(unsigned char* k) {
  const int32_t numero = static_cast<int32_t>(In(this, kNumero).GetEditValue());
  const int32_t mastro = static_cast<int32_t>(In(this, kMastro).GetEditValue());
  CZEFInput c = In(this, kCodice), d = In(this, kDescrizione);
  const int key = m_pList->m_nKeyNumber;
  int at = 0;
  if (key >= 3 && key <= 5) {
    PutI16(k, KindValue());
    at = 2;
  } else if (key >= 6) {
    PutI32(k, mastro);
    at = 4;
  }
  switch (key % 3) {
    case 0: PutI32(k + at, numero); break;
    case 1: CopyStrToField(reinterpret_cast<char*>(k + at), orv::FieldGetText(&c), 15); break;
    default:
      CopyStrToField(reinterpret_cast<char*>(k + at), orv::FieldGetText(&d), 40);
      PutI32(k + at + 40, key == 5 ? numero : 0);
      break;
  }
}

void CArchivioAnagrafica::FormatRow(int row, const unsigned char* record) {
  const tag_RecAna* r = reinterpret_cast<const tag_RecAna*>(record);
  m_pList->InsertItem(row, win::Format("%ld", static_cast<long>(r->Numero())));
  m_pList->SetItemText(row, 1, ParolaTipo(r->Tipo()));
  m_pList->SetItemText(row, 2, Testo(record, 13, 15));
  m_pList->SetItemText(row, 3, win::Format("%d", static_cast<int>(r->Mastro())));
  m_pList->SetItemText(row, 4, Testo(record, 55, 40));
  m_pList->SetItemText(row, 5, Testo(record, 95, 40));
  m_pList->SetItemText(row, 6, Testo(record, 180, 38));
  std::string tipologia;
  if (r->Tipologia() != 0) {
    char nome[21] = {};
    CCommonTabelle().CheckTipologiaCliente(r->Tipologia(), nome, 0);
    tipologia.assign(nome, strnlen(nome, 20));
  }
  m_pList->SetItemText(row, 7, tipologia);
  switch (r->Tipo()) {
    case ANA_CONTO: m_pList->SetRowTextColor(QColor(100, 100, 100)); break;
    case ANA_CLIENTE: m_pList->SetRowTextColor(QColor(0, 100, 0)); break;
    case ANA_FORNITORE: m_pList->SetRowTextColor(QColor(0, 0, 150)); break;
    default: break;
  }
}

int CArchivioAnagrafica::CheckRange(const unsigned char* rec) {
  const tag_RecAna* r = reinterpret_cast<const tag_RecAna*>(rec);
  const int key = m_pList->m_nKeyNumber;
  if (m_nSelezioneTipo != 0 && key >= 3 && key <= 5 && r->Tipo() != KindValue()) return 9;
  if (m_nBaseChiave != 0 && key >= 6 && r->Mastro() != static_cast<int32_t>(In(this, kMastro).GetEditValue()))
    return 9;
  return 0;
}

void CArchivioAnagrafica::SetSearchFields(const unsigned char* rec) {
  const tag_RecAna* r = reinterpret_cast<const tag_RecAna*>(rec);
  In(this, kNumero).SetEditValueLong(r->Numero());
  CZEFInput c = In(this, kCodice), d = In(this, kDescrizione);
  orv::FieldSetChars(&c, r->CodicePtr(), 15);
  orv::FieldSetChars(&d, r->RagioneSocialePtr(), 40);
  if (r->Mastro() != m_nPrevMastro) {
    CZEFInput m = In(this, kMastro), dm = In(this, kDesMastro);
    if (r->Mastro() != 0) {
      tag_RecAna ledger;
      if (gCommonRecord.CheckRecordAnagrafica(&ledger, 0, r->Mastro())) {
        orv::FieldSetChars(&dm, ledger.RagioneSocialePtr(), 40);
      } else {
        dm.SetEditText("", 35);
      }
    } else {
      dm.SetEditText("", 35);
    }
    m.SetEditValueLong(r->Mastro());
    m_nPrevMastro = r->Mastro();
  }
}

bool CArchivioAnagrafica::IsSearchField(const QWidget* w) const {
  for (int id : {kMastro, kNumero, kCodice, kDescrizione}) {
    QWidget* f = GetDlgItem(id);
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool CArchivioAnagrafica::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) return true;  // consumed: nothing is loaded
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && IsSearchField(target)) {
    ApplicaChiave();
    m_pList->FocusList();
    return true;
  }
  return CRecordListDlg::PreTranslateMessage(target, event);
}

void CArchivioAnagrafica::EditAnagrafica(int modo) {
  const unsigned message = modo == EDIT_INSERIMENTO ? WM_LIST_NEW : modo == EDIT_MODIFICA ? WM_LIST_MODIFY : WM_LIST_DELETE;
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
    if (sel.DoModal() != win::IDOK) return win::IDCANCEL;
    r->SetTipo(tipo);
  } else {
    const int32_t numero = r->Numero();
    r->Clear();
    if (!gCommonRecord.GetRecordAnagrafica(r, 0, numero)) return win::IDCANCEL;
  }
  const int32_t numero = r->Numero();
  int result = win::IDCANCEL;
  auto run = [&](auto& dlg) {
    dlg.m_nModo = mode;
    dlg.SetNumero(mode == EDIT_INSERIMENTO ? 0 : numero);
    dlg.m_pRecord = record;
    result = dlg.DoModal();
  };
  switch (r->Tipo()) {
    case ANA_MASTRO: {
      CEditMastro dlg(this);
      run(dlg);
      break;
    }
    case ANA_CONTO: {
      CEditSottoconto dlg(this);
      run(dlg);
      break;
    }
    case ANA_CLIENTE: {
      CEditCliente dlg(this);
      run(dlg);
      break;
    }
    case ANA_FORNITORE:
    case ANA_AGENTE: {
      CEditFornitore dlg(this);
      run(dlg);
      break;
    }
    default: break;
  }
  return result;
}

void CArchivioAnagrafica::CercaTesto() {
  static constexpr int kTipi[5] = {CCerca::kTutti, CCerca::kMastri, CCerca::kSottoconti, CCerca::kClienti,
                                   CCerca::kFornitori};
  for (int i = 0; i < 5; ++i)
    if (IsDlgButtonChecked(kSelezione[i])) m_nSelezioneTipo = i;
  int numero = 0;
  CCerca cerca(this);
  cerca.m_nTipoRicerca = kTipi[m_nSelezioneTipo];
  cerca.m_pNumeroSel = &numero;
  if (cerca.DoModal() == win::IDOK && numero != 0) {
    tag_RecAna r;
    if (gCommonRecord.GetRecordAnagrafica(&r, 0, numero)) {
      In(this, kNumero).SetEditValueLong(r.Numero());
      CZEFInput c = In(this, kCodice), d = In(this, kDescrizione);
      orv::FieldSetChars(&c, r.CodicePtr(), 15);
      orv::FieldSetChars(&d, r.RagioneSocialePtr(), 40);
      ApplicaChiave();
    }
  }
  m_pList->FocusList();
}

bool CArchivioAnagrafica::ChooseSelected() {
  if (m_pList->GetCurRow() < 0) {
    win::MessageBeep();  // nothing to choose
    return false;
  }
  const tag_RecAna* row = reinterpret_cast<const tag_RecAna*>(m_pList->GetRowRecord(-1));
  CCommonMaschere().ShowAnagrafica(row->Numero(), nullptr, m_pInputNumero, m_pInputCodice, m_pInputDescrizione,
                                   reinterpret_cast<tag_RecAna*>(m_pRecordSel));
  SalvaLarghezzeColonne();
  EndDialog(win::IDOK);
  return true;
}

void CArchivioAnagrafica::OnOK() {
  if (m_bSelezione) {
    ChooseSelected();
    return;
  }
  SalvaLarghezzeColonne();
  EndDialog(win::IDOK);
}

void CArchivioAnagrafica::OnCancel() {
  SalvaLarghezzeColonne();
  EndDialog(win::IDCANCEL);
}

void CArchivioAnagrafica::SalvaLarghezzeColonne() {
  for (int c = 0; c < 8; ++c) WriteProfileInt(kColonne[c].setting, m_pList->List().columnWidth(c));
}

namespace names {

void RegisterSelection() {
  RegisterSelectionDialog("CArchivioAnagrafica", [](SelectionRequest& request) {
    CArchivioAnagrafica dlg(request.parent);
    dlg.m_bSelezione = true;
    dlg.m_pRecordSel = static_cast<unsigned char*>(request.record);
    dlg.m_nTipoSel = request.kind >= 0 && request.kind <= 3 ? request.kind : 99;
    dlg.m_pInputNumero = request.fields[0];
    dlg.m_pInputCodice = request.fields[1];
    dlg.m_pInputDescrizione = request.fields[2];
    return dlg.DoModal();
  });
}

}  // namespace names
