// The transport causals: a slot table whose entries name a warehouse
// causal, a search type and an invoicing flag, with an edit dialog of its
// own and a picker that fills the caller's input fields.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "TabelleSlotIO.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace orv::tables {
namespace {

constexpr int kEntries = 100, kStride = 39, kBase = 4;
constexpr int kNumero = 1328, kDescrizione = 1603, kCausaleMag = 1064, kDescrCausaleMag = 1640, kCerca = 1672,
              kFlag = 1398, kCliente = 1394, kFornitore = 1396, kTutti = 1390, kTesto = 1402;

size_t Entry(int pos) { return static_cast<size_t>(kBase + pos * kStride); }
// A text of an entry, up to its first zero byte.
std::string TestoVoce(const void* field, int width) {
  return orv::ui::ColText(static_cast<const unsigned char*>(field), 0, width);
}

class CEditCausaleDiTrasporto : public win::CDialog {
 public:
  int m_nModo = 0;
  int m_bModificato = 0;
  int m_nSlot = 0;
  int* m_pSlotSalvato = nullptr;
  std::function<int(unsigned char*)> m_Leggi, m_Scrivi;  // the table's read and write

  CEditCausaleDiTrasporto() : m_Table(tag_TabCATR::kSize, 0), m_Loaded(tag_TabCATR::kSize, 0) {
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    orv::ui::CRighe righe(this, grid);
    righe.Riga("Numero").Campo(kNumero, "Integer", 2);
    righe.Riga("Descrizione").Campo(kDescrizione, "Alpha", 24);
    righe.Riga("Causale di Magazzino").Campo(kCausaleMag, "Alpha", 12).Vista(kDescrCausaleMag, "Alpha", 32);
    righe.Cerca(kCerca, "Cerca", {kCausaleMag});
    auto* flag = new QCheckBox("Flag Fatturazione", this);
    SetDlgItem(kFlag, flag);
    grid->addWidget(flag, 3, 1);
    grid->addWidget(new QLabel("Tipo ricerca", this), 4, 0);
    int col = 1;
    for (auto [id, text] :
         {std::pair{kCliente, "&Cliente"}, std::pair{kFornitore, "&Fornitore"}, std::pair{kTutti, "&Tutti"}}) {
      auto* r = new QRadioButton(QString::fromUtf8(text), this);
      SetDlgItem(id, r);
      grid->addWidget(r, 4, col++);
      connect(r, &QRadioButton::clicked, this, [this] { ControllaModifiche(); });
    }
    outer->addLayout(grid);
    auto* row = new QHBoxLayout();
    auto* testo = new QLabel("", this);
    SetDlgItem(kTesto, testo);
    row->addWidget(testo, 1);
    auto* ok = new QPushButton("&OK", this);
    ok->setEnabled(false);
    SetDlgItem(win::IDOK, ok);
    row->addWidget(ok);
    auto* esci = new QPushButton("Esci", this);
    SetDlgItem(win::IDCANCEL, esci);
    row->addWidget(esci);
    outer->addLayout(row);
    connect(flag, &QCheckBox::clicked, this, [this] { ControllaModifiche(); });
    OnEvent(kNumero, win::kEventLostFocus, [this] {
      ControllaNumero();
      ControllaModifiche();
    });
    OnEvent(kDescrizione, win::kEventLostFocus, [this] { ControllaModifiche(); });
    OnEvent(kCausaleMag, win::kEventLostFocus, [this] { ControllaModifiche(); });
    OnCommandId(kCerca, [this] { CercaCausaleMagazzino(); });
  }

  bool OnInitDialog() override {
    std::string caption = "Scheda Causale di Trasporto - ";
    AppendEditModeText(caption, m_nModo);
    setWindowTitle(QString::fromStdString(caption));
    m_bLetto = m_Leggi(m_Table.data());
    if (!m_bLetto) return true;
    m_Loaded = m_Table;
    if (m_nModo == EDIT_CANCELLAZIONE) {
      SetDlgItemText(kTesto, "Cancella la Causale di Trasporto");
      GetDlgItem(win::IDOK)->setEnabled(true);
      for (int id : {kNumero, kDescrizione, kCausaleMag, kDescrCausaleMag})
        CZEFInput::FromItem(this, id).SetReadOnly(true);
    }
    if (m_nModo != EDIT_INSERIMENTO) {
      const unsigned char* e = m_Table.data() + Entry(m_nSlot);
      CZEFInput::FromItem(this, kNumero).SetEditValueLong(m_nSlot + 1);
      CZEFInput::FromItem(this, kDescrizione).SetEditText(TestoVoce(e, 24), 24);
      ShowCausaleMagazzino(e + 24);
      const int tipo = orv::ui::GetI16(e, 36);
      CheckDlgButton(kCliente, tipo == 0);
      CheckDlgButton(kFornitore, tipo == 1);
      CheckDlgButton(kTutti, tipo == 2);
      CheckDlgButton(kFlag, e[38] == 'S');
    }
    m_nNumeroScritto = -1;
    return true;
  }

  int Numero() const { return static_cast<int>(CZEFInput::FromItem(this, kNumero).GetEditValue()); }

  void ControllaNumero() {
    const int x = Numero();
    if (x >= 1 && x <= kEntries && (m_nModo == EDIT_INSERIMENTO || x != m_nSlot + 1) &&
        !IsBlankField(reinterpret_cast<const char*>(m_Loaded.data() + Entry(x - 1)), 24)) {
      ShowWarning("Il numero della causale è occupato"_cp);
      CZEFInput::FromItem(this, kNumero).SetEditValueLong(m_nModo == EDIT_INSERIMENTO ? 0 : m_nSlot + 1);
    }
  }

  void ControllaModifiche() {
    const int p = Numero() - 1;
    // A number left behind gets its entry back as it was read.
    if (m_nNumeroScritto >= 0 && m_nNumeroScritto != p)
      std::memcpy(m_Table.data() + Entry(m_nNumeroScritto), m_Loaded.data() + Entry(m_nNumeroScritto), kStride);
    m_nNumeroScritto = -1;
    if (p >= 0 && p < kEntries && m_nModo != EDIT_CANCELLAZIONE) {
      unsigned char* e = m_Table.data() + Entry(p);
      const std::string d = CZEFInput::FromItem(this, kDescrizione).GetEditText();
      const std::string c = CZEFInput::FromItem(this, kCausaleMag).GetEditText();
      CopyStrToField(reinterpret_cast<char*>(e), d, 24);
      CopyStrToField(reinterpret_cast<char*>(e + 24), c, 12);
      e[38] = IsDlgButtonChecked(kFlag) ? 'S' : 'N';
      orv::ui::SetI16(e, 36,
                      static_cast<int16_t>(IsDlgButtonChecked(kFornitore) ? 1
                                           : IsDlgButtonChecked(kTutti)   ? 2
                                                                          : 0));
      m_nNumeroScritto = p;
    }
    m_bModificato =
        p >= 0 && p < kEntries && m_Table != m_Loaded && !IsNullField(m_Table.data() + Entry(p), 24) ? 1 : 0;
    GetDlgItem(win::IDOK)->setEnabled(m_nModo == EDIT_CANCELLAZIONE || m_bModificato == 1);
  }

  void OnOK() override {
    if (!m_bLetto) {
      EndDialog(win::IDCANCEL);
      return;
    }
    if (m_nModo == EDIT_CANCELLAZIONE) {
      if (AskConfirmDelete() != win::IDYES) {
        EndDialog(win::IDCANCEL);
        return;
      }
      std::memset(m_Table.data() + Entry(m_nSlot), 0, kStride);
      if (m_Scrivi(m_Table.data()) && m_pSlotSalvato) *m_pSlotSalvato = m_nSlot;
      EndDialog(win::IDOK);
      return;
    }
    ControllaNumero();
    ControllaModifiche();
    if (m_bModificato != 1) return;
    if (m_Scrivi(m_Table.data()) && m_pSlotSalvato) *m_pSlotSalvato = Numero() - 1;
    EndDialog(win::IDOK);
  }

  void OnCancel() override {
    if (m_nModo != EDIT_CANCELLAZIONE) {
      ControllaNumero();
      ControllaModifiche();
    }
    if (m_nModo == EDIT_CANCELLAZIONE || m_bModificato != 1) {
      EndDialog(win::IDCANCEL);
      return;
    }
    switch (AskSaveChanges()) {
      case win::IDYES:
        OnOK();
        break;
      case win::IDNO:
        EndDialog(win::IDCANCEL);
        break;
      default:
        break;
    }
  }

 private:
  void ShowCausaleMagazzino(const unsigned char* code) {
    const std::string codice = TestoVoce(code, 12);
    CZEFInput codeField = CZEFInput::FromItem(this, kCausaleMag),
              descrField = CZEFInput::FromItem(this, kDescrCausaleMag);
    // A code without its causal still shows as stored, so that reopening
    // the entry does not change it.
    if (!CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), &codeField, &descrField))
      codeField.SetEditText(codice, 12);
  }
  // Not CCommonTabelle::SelectCausaleMagazzino: the list starts from the
  // code as typed, also a partial one, without reading it first.
  void CercaCausaleMagazzino() {
    tag_CMA rec;
    rec.SetCodice(CZEFInput::FromItem(this, kCausaleMag).GetEditText());
    CZEFInput codeField = CZEFInput::FromItem(this, kCausaleMag);
    CZEFInput descrField = CZEFInput::FromItem(this, kDescrCausaleMag);
    SelectionRequest r;
    r.parent = this;
    r.record = rec.bytes;
    r.fields[0] = &codeField;
    r.fields[1] = &descrField;
    RunSelectionDialog("CCausaliDiMagazzino", r);
    ControllaModifiche();
  }

  std::vector<unsigned char> m_Table, m_Loaded;
  bool m_bLetto = false;
  int m_nNumeroScritto = -1;
};

}  // namespace

orv::ui::SlotDecl SlotCausaliDiTrasporto() {
  orv::ui::SlotDecl d;
  d.className = "CCausaliDiTrasporto";
  d.caption = "Causali di Trasporto";
  SuRecord(d, &CCommonRecord::GetRecordCausaliDiTrasporto, &CCommonRecord::PutRecordCausaliDiTrasporto);
  d.entries = kEntries;
  d.fields = {{kDescrizione, "Descrizione", "Alpha", 24, orv::ui::Kind::Text, kBase, kStride, 24}};
  auto text = [](int off, int w) {
    return [=](const unsigned char* t, int p) { return orv::ui::ColText(t, static_cast<int>(Entry(p)) + off, w); };
  };
  d.columns = {{"Num.", LVCFMT_CENTER, 45, [](const unsigned char*, int p) { return std::to_string(p + 1); }},
               {"Causale di Trasporto", LVCFMT_LEFT, 180, text(0, 24)},
               {"Cau. Mag.", LVCFMT_LEFT, 100, text(24, 12)},
               {"Tipo Ricerca", LVCFMT_CENTER, 80,
                [](const unsigned char* t, int p) {
                  const int k = orv::ui::GetI16(t, static_cast<int>(Entry(p)) + 36);
                  return std::string(k == 0 ? "Cliente  " : k == 1 ? "Fornitore" : k == 2 ? "Tutti    " : "");
                }},
               {"Fat.", LVCFMT_CENTER, 45, [](const unsigned char* t, int p) {
                  const char c = static_cast<char>(t[Entry(p) + 38]);
                  return c ? std::string(1, c) : std::string();
                }}};
  d.start = orv::ui::SlotStart::Number;
  // The entry from the list's own table; an entry without a warehouse
  // causal leaves the caller's causal fields as they are, where
  // CCommonMaschere::ShowCausaleTrasporto would empty them.
  d.choose = [](const unsigned char* t, int pos, SelectionRequest& r) {
    const unsigned char* e = t + Entry(pos);
    if (r.record) std::memcpy(r.record, e, kStride);
    if (r.fields[0]) r.fields[0]->SetEditValueLong(pos + 1);
    if (r.fields[1]) r.fields[1]->SetEditText(TestoVoce(e, 24), 24);
    if ((r.fields[2] || r.fields[3]) && !IsNullField(e + 24, 12)) {
      tag_CMA cma;
      std::memcpy(cma.bytes, e + 24, 12);
      if (!gCommonRecord.GetRecordCausaleMagazzino(&cma)) cma.Clear();
      if (r.fields[2]) r.fields[2]->SetEditText(TestoVoce(cma.CodicePtr(), cma.kCodiceWidth), 12);
      if (r.fields[3]) r.fields[3]->SetEditText(TestoVoce(cma.DescrizionePtr(), cma.kDescrizioneWidth), 32);
    }
  };
  d.edit = [read = d.read, write = d.write](int mode, int slot, int* saved) -> std::unique_ptr<win::CDialog> {
    auto e = std::make_unique<CEditCausaleDiTrasporto>();
    e->m_Leggi = read;
    e->m_Scrivi = write;
    e->m_nModo = mode;
    e->m_nSlot = mode == EDIT_INSERIMENTO ? 0 : slot;
    e->m_pSlotSalvato = saved;
    return e;
  };
  return d;
}

}  // namespace orv::tables
