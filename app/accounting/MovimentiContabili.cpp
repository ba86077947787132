// The accounting-movement list.
#include "MovimentiContabili.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "Btrieve.h"
#include "ColonneCNT.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditMovimentoContabile.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaArchivi.h"
#include "LetturaMovimenti.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "RegistrazioniContabili.h"
#include "StampeContabili.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

// Browses the movement file as a keyed list, with narrowing to one value, an account search, the
// movement edit and a detail box. ListMovimentiContabili describes columns, search fields and keys
// to the base list, and the class then works on the key in use, m_nChiave, and on the search
// record. When "Selettivo" is on, ApplicaChiave sets the key bounds, CheckRange ends the list at
// the first row outside them, and SetSearchFields holds the narrowing value still while the user
// moves. All three must agree on which field each key narrows by.
struct Voce {
  const char* heading;
  int align;
  int width;
  const char* entry;
};
// The position in this table is the column number: the text functions in ListMovimentiContabili
// and the saved widths use the same index, so a column added or moved here must be changed there
// too. The profile entry tells apart columns that share a heading, such as the two "N.Con.".
const Voce kVoci[18] = {
    {"Num.Mov.", LVCFMT_CENTER, 80, "Width Col LC MCO NumMov"},
    {"Data Reg.", LVCFMT_CENTER, 80, "Width Col LC MCO DatReg"},
    {"Data Doc.", LVCFMT_CENTER, 80, "Width Col LC MCO DatDoc"},
    {"Causale", LVCFMT_LEFT, 150, "Width Col LC MCO CauCon"},
    {"Riferim.", LVCFMT_LEFT, 70, "Width Col LC MCO RifMov"},
    {"Documento", LVCFMT_LEFT, 100, "Width Col LC MCO DocMov"},
    {"Descrizione", LVCFMT_LEFT, 100, "Width Col LC MCO DesMov"},
    {"Dare", LVCFMT_RIGHT, 100, "Width Col LC MCO Dare"},
    {"Avere", LVCFMT_RIGHT, 100, "Width Col LC MCO Avere"},
    {"D/A", LVCFMT_CENTER, 30, "Width Col LC MCO DaAv"},
    {"N.Con.", LVCFMT_CENTER, 50, "Width Col LC MCO NumCon"},
    {"Cod.C.", LVCFMT_LEFT, 110, "Width Col LC MCO CodCon"},
    {"Conto", LVCFMT_LEFT, 250, "Width Col LC MCO DesCon"},
    {"Tipo", LVCFMT_CENTER, 50, "Width Col LC MCO Tipo"},
    {"N.Con.", LVCFMT_CENTER, 50, "Width Col LC MCO NumCPa"},
    {"Cod.C.", LVCFMT_LEFT, 110, "Width Col LC MCO CodCPa"},
    {"Contropartita", LVCFMT_LEFT, 250, "Width Col LC MCO DesCPa"},
    {"Causale IVA", LVCFMT_LEFT, 200, "Width Col LC MCO CauIVA"},
};

// Copies the raw row into a record so its fields can be read; the buffer must hold at least as
// many bytes as the record.
tag_MCO Riga(const unsigned char* r) {
  tag_MCO m;
  std::memcpy(m.bytes, r, sizeof m.bytes);
  return m;
}
// The segment of the key that "Selettivo" keeps to: the movement, the
// account or the registration date of the search record.
orv::RecordKey Restringe(const tag_MCO& m, int chiave) {
  // Choices 3 and 4 add no segment and leave the key empty. For choice 0 only the movement number
  // goes in, so narrowing to movement 1250 takes in 1250/1, 1250/2 and its other rows.
  orv::RecordKey k;
  if (chiave == 0 || chiave == 5) k.I32(m.Numero());
  if (chiave == 1) k.I32(m.Conto());
  if (chiave == 2) k.F64(m.DataRegistrazione());
  return k;
}

// A zero date stands for no date and is shown blank.
std::string Data(double d) { return d == 0 ? std::string() : gUtil.Format10D(d); }

// The parameter cosa picks the text: 0 the number, 1 the code, 2 the name. Account 0 gives blanks;
// an account that can't be found still shows its number, with code and name left blank.
std::string Nome(int32_t numero, int cosa) {
  if (numero == 0) return {};
  tag_RecAna a;
  if (!gCommonRecord.CheckRecordAnagrafica(&a, 0, numero))
    return cosa == 0 ? win::Format("%ld", static_cast<long>(numero)) : std::string();
  if (cosa == 0) return win::Format("%ld", static_cast<long>(numero));
  return cosa == 1 ? a.Codice() : a.RagioneSociale();
}

// A row without a causal is blank, while a code that isn't in the causal table shows an error
// text. The 12 and 32 are precisions, so they cut long texts and don't pad short ones.
std::string Causale(const tag_MCO& m) {
  if (IsNullField(m.CausalePtr(), m.kCausaleWidth)) return {};
  tag_CCO c;
  c.SetCodice(m.Causale());
  if (!gCommonRecord.CheckRecordCausaleContabile(&c)) return "* Errore *";
  return win::Format("%-.*s %-.*s", 12, c.Codice().c_str(), 32, c.Descrizione().c_str());
}

}  // namespace

namespace orv::accounting {

orv::ui::ListDecl ListMovimentiContabili() {
  orv::ui::ListDecl d;
  d.className = "CMovimentiContabili";
  d.caption = "Movimenti Contabili";
  d.file = PB_MCO;
  d.recordLength = 1024;
  using Fn = std::function<std::string(const unsigned char*)>;
  const Fn testi[18] = {
      [](const unsigned char* r) {
        // Movement and row together identify the line: row 3 of movement 1250 reads "1250/3".
        const tag_MCO m = Riga(r);
        return win::Format("%ld/%-d", static_cast<long>(m.Numero()), m.Riga());
      },
      [](const unsigned char* r) { return Data(Riga(r).DataRegistrazione()); },
      [](const unsigned char* r) { return Data(Riga(r).DataDocumento()); },
      [](const unsigned char* r) { return Causale(Riga(r)); },
      [](const unsigned char* r) { return orv::accounting::TestoRiferimento(Riga(r).MovCon()); },
      [](const unsigned char* r) { return Riga(r).Documento(); },
      [](const unsigned char* r) { return Riga(r).Descrizione(); },
      [](const unsigned char* r) {
        // The amount appears only on the side the row is posted to and only when it has an
        // account. A row marked 'A' leaves this column blank and fills the next one, so at most
        // one of the two shows a figure.
        const tag_MCO m = Riga(r);
        return m.DareAvere() == 'D' && m.Conto() != 0 ? FormatNumberStr(m.ImportoDare(), 15, gDecimaliTotaliVen, 0)
                                                      : std::string();
      },
      [](const unsigned char* r) {
        const tag_MCO m = Riga(r);
        return m.DareAvere() == 'A' && m.Conto() != 0 ? FormatNumberStr(m.ImportoAvere(), 15, gDecimaliTotaliVen, 0)
                                                      : std::string();
      },
      [](const unsigned char* r) { return std::string(1, Riga(r).DareAvere() ? Riga(r).DareAvere() : ' '); },
      [](const unsigned char* r) { return Nome(Riga(r).Conto(), 0); },
      [](const unsigned char* r) { return Nome(Riga(r).Conto(), 1); },
      [](const unsigned char* r) { return Nome(Riga(r).Conto(), 2); },
      [](const unsigned char* r) { return CCommonContabilita().GetDesTipoMovimento(Riga(r).TipoMovimento(), 0); },
      [](const unsigned char* r) { return Nome(Riga(r).Contropartita(), 0); },
      [](const unsigned char* r) { return Nome(Riga(r).Contropartita(), 1); },
      [](const unsigned char* r) { return Nome(Riga(r).Contropartita(), 2); },
      [](const unsigned char* r) { return Riga(r).CausaleIVA(); },
  };
  // Joins each heading to the text function with the same index and takes its width through the
  // profile entry.
  for (int i = 0; i < 18; ++i)
    d.columns.push_back(
        {kVoci[i].heading, kVoci[i].align, LarghezzaColonnaCNT(kVoci[i].entry, kVoci[i].width), testi[i]});
  using K = orv::ui::Kind;
  // The last two numbers are the byte offset and length of the field in the record: the movement
  // takes bytes 0 to 3, the row 4 and 5, the account 7 to 10, the date 13 to 20. They must match
  // the layout of tag_MCO, because the search record is read back through Riga.
  d.search = {{CMovimentiContabili::kNumMov, "Movimento", "Integer", 8, K::Int32, 0, 4},
              {CMovimentiContabili::kRiga, "Riga", "Integer", 4, K::Int16, 4, 2},
              {CMovimentiContabili::kDataReg, "Data Reg.", "Date DD MM YYYY", 10, K::Date, 13, 8},
              {CMovimentiContabili::kAttivita, "N.Attività", "Integer", 3, K::Int16, 29, 2},
              {CMovimentiContabili::kRifEmessi, "Rif.Doc.Emessi", "Integer", 6, K::Int16, 33, 2},
              {CMovimentiContabili::kRifRicevuti, "Rif.Doc.Ricevuti", "Integer", 6, K::Int16, 35, 2},
              {CMovimentiContabili::kConto, "Conto", "Integer", 8, K::Int32, 7, 4}};
  using C = CMovimentiContabili;
  // The position in this list, counted from 0, is the value m_nChiave is compared with throughout
  // the class: 1 is the account, 2 the date, 3 and 4 the document references, 0 and 5 the
  // movement. Reordering the entries would break those tests.
  d.keys = {{"&1 Mov.Tutti", 1720, {C::kNumMov, C::kRiga}},
            {"&2 Conto", 1705, {C::kConto, C::kDataReg, C::kNumMov, C::kRiga}},
            {"&3 Data Reg.", 1708, {C::kDataReg, C::kNumMov, C::kRiga}},
            {"&4 Rif.Fat.Em.", 1700, {C::kAttivita, C::kRifEmessi}},
            {"&5 Rif.Fat.Ri.", 1712, {C::kAttivita, C::kRifRicevuti}},
            {"&6 Movimento", 1725, {C::kNumMov, C::kRiga, C::kConto}}};
  d.reloadFromSaved = false;
  return d;
}

}  // namespace orv::accounting

CMovimentiContabili::CMovimentiContabili(QWidget* parent)
    : CTableListDlg(orv::accounting::ListMovimentiContabili(), parent) {
  setWindowTitle("Movimenti Contabili");
  auto* grid = new QGridLayout();
  CZEFInput cod = CZEFInput::CreateTyped(this, kCodConto, "Alpha uppercase", 15);
  grid->addWidget(cod.Control(), 0, 0);
  CZEFInput des = CZEFInput::CreateTyped(this, kDesConto, "Alpha", 40);
  des.SetNoEdit(true);
  grid->addWidget(des.Control(), 0, 1);
  auto* cerca = new QPushButton("Cerca", this);
  cerca->setAutoDefault(false);
  SetDlgItem(kCercaConto, cerca);
  grid->addWidget(cerca, 0, 2);
  auto* selettivo = new QCheckBox("Selettivo", this);
  SetDlgItem(kSelettivo, selettivo);
  grid->addWidget(selettivo, 0, 3);
  // The cast relies on the base constructor having installed a vertical layout; index 1 places
  // this row just after its first item.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, grid);
  // Switching the box changes the bounds of the list, so the key is applied again at once.
  connect(selettivo, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });
  OnCommandId(kCercaConto, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnSearchConto();
    return 0;
  });
  OnMessage(kMsgDettagliRecord, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnDettagliRecord();
    return 0;
  });
  OnMessage(WM_DIALOG_ACTION, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    RiparaIVA();
    return 0;
  });
}

bool CMovimentiContabili::OnInitDialog() {
  CTableListDlg::OnInitDialog();
  m_pList->AddMenuItem(0x800 /* separator */, "", 0);
  m_pList->AddMenuItem(0, "Dettagli Record", kMsgDettagliRecord);
  if (RiparaIVAOfferta()) {
    m_pList->AddMenuItem(0x800 /* separator */, "", 0);
    m_pList->AddMenuItem(0, "Ripara IVA", WM_DIALOG_ACTION);
  }
  // Button 1725 is the sixth key, number 5, the same key the last record is read by below.
  // Checking a button from code doesn't emit clicked, so the key is applied explicitly. If no last
  // record can be read, the list stays where it opened.
  if (auto* r = Item<QAbstractButton>(1725)) r->setChecked(true);
  ApplicaChiave();
  // Opens on the last page: the newest movements.
  tag_MCO ultimo;
  if (LeggiUltimoRecord(PB_MCO, ultimo.bytes, 5)) PositionOn(ultimo.bytes);
  return true;
}

// The two document-reference keys can't be narrowed, whatever the state of the box.
bool CMovimentiContabili::Selettivo() const {
  return m_nChiave != 3 && m_nChiave != 4 && IsDlgButtonChecked(kSelettivo);
}

void CMovimentiContabili::ApplicaChiave() {
  // Kept to detect a change, since the base call updates m_nChiave from the chosen button.
  const int vecchia = m_nChiave;
  CTableListDlg::ApplicaChiave();
  auto* selettivo = Item<QCheckBox>(kSelettivo);
  if (m_nChiave != vecchia || m_nChiave == 3 || m_nChiave == 4) {
    // The box is cleared as well as disabled, so returning to another key starts without
    // narrowing.
    if (m_nChiave == 3 || m_nChiave == 4) selettivo->setChecked(false);
    selettivo->setEnabled(m_nChiave != 3 && m_nChiave != 4);
  }
  if (Selettivo()) {
    // Brings the typed values into the search record first; the bounds would otherwise be built
    // from the old ones.
    UpdateData(true);
    const orv::RecordKey k = Restringe(Riga(SearchRecord()), m_nChiave);
    // The same leading segment goes into both bounds. With the account key and account 120, first
    // and last both begin with 120 and every date of that account stays in range. Only the
    // segment's bytes are overwritten; the later ones stay as the base call left them.
    std::memcpy(m_pList->m_FirstKey, k.b, k.len);
    std::memcpy(m_pList->m_LastKey, k.b, k.len);
  }
}

// Tells the list whether a row still belongs to it: 0 keeps it, end of file stops the reading
// there. With the reference keys, rows whose reference is below 1 have no document and count as
// outside.
int CMovimentiContabili::CheckRange(const unsigned char* rec) {
  const tag_MCO m = Riga(rec);
  if (m_nChiave == 3 && m.RiferimentoVendite() < 1) return B_END_OF_FILE;
  if (m_nChiave == 4 && m.RiferimentoAcquisti() < 1) return B_END_OF_FILE;
  if (!Selettivo()) return 0;
  // Both records are cut to the same segment before comparing, so later fields don't matter:
  // narrowed to account 120, a row of 120 on any date passes and one of 121 ends the list.
  const orv::RecordKey a = Restringe(m, m_nChiave), b = Restringe(Riga(SearchRecord()), m_nChiave);
  return std::memcmp(a.b, b.b, a.len) != 0 ? B_END_OF_FILE : B_NO_ERROR;
}

void CMovimentiContabili::SetSearchFields(const unsigned char* rec) {
  if (Selettivo()) {
    // The narrowing field keeps its value while the list keeps to it.
    tag_MCO keep = Riga(rec);
    // Copied before the base call below, which sets the search fields anew.
    const tag_MCO s = Riga(SearchRecord());
    if (m_nChiave == 0 || m_nChiave == 5) keep.SetNumero(s.Numero());
    if (m_nChiave == 1) keep.SetConto(s.Conto());
    if (m_nChiave == 2) keep.SetDataRegistrazione(s.DataRegistrazione());
    CTableListDlg::SetSearchFields(keep.bytes);
  } else {
    CTableListDlg::SetSearchFields(rec);
  }
  // The account's code and name aren't fields of the movement, so they are looked up again each
  // time the search record changes.
  MostraConto(Riga(SearchRecord()).Conto());
}

// Zero or an unknown account blanks both fields, so the name of the previous account doesn't
// remain beside a different number.
void CMovimentiContabili::MostraConto(int32_t numero) {
  tag_RecAna a;
  const bool trovato = numero != 0 && gCommonRecord.CheckRecordAnagrafica(&a, 0, numero) != 0;
  CZEFInput::FromItem(this, kCodConto).SetEditText(trovato ? a.Codice() : std::string(), 15);
  CZEFInput::FromItem(this, kDesConto).SetEditText(trovato ? a.RagioneSociale() : std::string(), 40);
}

void CMovimentiContabili::OnSearchConto() {
  // The account leads only in key 1; in the others a chosen account wouldn't move the list.
  if (m_nChiave != 1) return;
  CZEFInput num = CZEFInput::FromItem(this, kConto), cod = CZEFInput::FromItem(this, kCodConto),
            des = CZEFInput::FromItem(this, kDesConto);
  const int32_t prima = static_cast<int32_t>(num.GetEditValue());
  tag_RecAna a;
  const std::string codice = cod.GetEditText();
  // Cancelling, or picking the account already there, leaves the list where it is. For a new one,
  // date and movement are zeroed because they follow the account in the key: the list then starts
  // from the account's earliest rows and not from the old date.
  if (CCommonTabelle().SelectAnagrafica(prima, codice.c_str(), &a, &num, &cod, &des, 99) && a.Numero() != prima) {
    CZEFInput::FromItem(this, kDataReg).SetEditDate(0);
    CZEFInput::FromItem(this, kNumMov).SetEditValueLong(0);
    ApplicaChiave();
  }
}

int CMovimentiContabili::RunEditDialog(int mode, unsigned char* record) {
  CEditMovimentoContabile edit(this);
  edit.m_nModo = mode;
  // An insert ignores the record passed in and leaves the dialog's header as constructed.
  if (mode != orv::accounting::kInserimento) {
    // The movement's first stored row; nothing opens when it is gone.
    if (!LeggiTestataMovimento(Riga(record).Numero(), &edit.m_Movimento)) return win::IDCANCEL;
  }
  const int esito = edit.DoModal();
  // The list moves to the movement just saved.
  tag_MCO m;
  // The test is on the last saved number and not on the dialog's result, so a movement saved
  // before the user cancelled is still found. The read starts at row 0 and can land on a later
  // movement: looking for 1250 it may return 1251/1, which the number check rejects.
  if (edit.m_nUltimoMemorizzato != 0 && LeggiRigaDa(edit.m_nUltimoMemorizzato, 0, &m, "Posiziona MCO") == 0 &&
      m.Numero() == edit.m_nUltimoMemorizzato)
    PositionOn(m.bytes);
  return esito;
}

void CMovimentiContabili::SalvaLarghezzeColonne() {
  // Writes under the same entries the widths are loaded from, so the loop must cover the whole
  // table.
  for (int i = 0; i < 18; ++i) SalvaLarghezzaColonnaCNT(kVoci[i].entry, m_pList->List().columnWidth(i));
}

void CMovimentiContabili::OnOK() {
  // Both ways of closing save the widths, since resizing a column doesn't depend on confirming the
  // dialog.
  SalvaLarghezzeColonne();
  EndDialog(win::IDOK);
}

void CMovimentiContabili::OnCancel() {
  SalvaLarghezzeColonne();
  EndDialog(win::IDCANCEL);
}

// The menu entry depends on a fixed text being found anywhere in the company name; the comparison
// is case sensitive.
bool CMovimentiContabili::RiparaIVAOfferta() { return gRagioneSocialeAzienda.find("Velmorasca") != std::string::npos; }

void CMovimentiContabili::OnDettagliRecord() {
  if (m_pList->GetCurRow() < 0) return;
  // There may be a current row without a record behind it, hence the second check.
  const unsigned char* corrente = m_pList->GetRowRecord(-1);
  if (!corrente) return;
  // The row as stored now.
  const tag_MCO riga = Riga(corrente);
  tag_MCO m;
  if (LeggiRigaDa(riga.Numero(), riga.Riga(), &m, "Dett  MCO") != 0) return;
  // The read can return the next row when the wanted one is gone. If 1250/3 was deleted and 1250/4
  // comes back, nothing is shown, so the details never belong to another row.
  if (m.Numero() != riga.Numero() || m.Riga() != riga.Riga()) return;
  AfxMessageBox(orv::accounting::DettagliRiga(m), MB_OK | MB_ICONINFORMATION);
}

void CMovimentiContabili::RiparaIVA() {
  // Any answer other than yes leaves before the repair is started.
  if (AskConfirmOperation() != win::IDYES) return;
  orv::accounting::RiparaIVAMovimenti();
}
