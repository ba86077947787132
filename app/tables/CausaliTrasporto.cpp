// The transport causals: a slot table whose entries name a warehouse
// causal, a search type and an invoicing flag, with an edit dialog of its
// own and a picker that fills the caller's input fields.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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
tag_CausaleTrasporto Voce(const unsigned char* table, int pos) {
  return orv::RecordFrom<tag_CausaleTrasporto>(table + Entry(pos));
}

// The entry's warehouse causal with its lookup, the invoicing flag and the
// search type, below the number and the description.
class CEditCausaleDiTrasporto : public CSlotEditDlg {
 public:
  explicit CEditCausaleDiTrasporto(const orv::ui::SlotDecl& decl) : CSlotEditDlg(decl) {
    QGridLayout* grid = Grid();
    const int riga = grid->rowCount() - 1;  // the warehouse causal's, as declared
    orv::ui::CRighe(this, grid).Vai(riga, 2).Vista(kDescrCausaleMag, "Alpha", 32).Cerca(kCerca, "Cerca", {kCausaleMag});
    auto* flag = new QCheckBox("Flag Fatturazione", this);
    SetDlgItem(kFlag, flag);
    grid->addWidget(flag, riga + 1, 1);
    grid->addWidget(new QLabel("Tipo ricerca", this), riga + 2, 0);
    int col = 1;
    for (auto [id, text] :
         {std::pair{kCliente, "&Cliente"}, std::pair{kFornitore, "&Fornitore"}, std::pair{kTutti, "&Tutti"}}) {
      auto* r = new QRadioButton(QString::fromUtf8(text), this);
      SetDlgItem(id, r);
      grid->addWidget(r, riga + 2, col++);
      connect(r, &QRadioButton::clicked, this, [this] { ControllaModifiche(); });
    }
    auto* testo = new QLabel("", this);
    SetDlgItem(kTesto, testo);
    grid->addWidget(testo, riga + 3, 0, 1, 4);
    Item<QPushButton>(win::IDOK)->setText("&OK");
    // Tab goes on from the fields above to these, before OK and Esci.
    QWidget* prima = GetDlgItem(kCausaleMag);
    for (int id : {kFlag, kCliente, kFornitore, kTutti}) {
      QWidget::setTabOrder(prima, GetDlgItem(id));
      prima = GetDlgItem(id);
    }
    connect(flag, &QCheckBox::clicked, this, [this] { ControllaModifiche(); });
    OnCommandId(kCerca, [this] { CercaCausaleMagazzino(); });
  }

  bool OnInitDialog() override {
    CSlotEditDlg::OnInitDialog();
    if (m_bLetto && m_nModo == EDIT_CANCELLAZIONE) SetDlgItemText(kTesto, "Cancella la Causale di Trasporto");
    return true;
  }

 protected:
  std::vector<int> FieldIds() const override {
    std::vector<int> ids = CSlotEditDlg::FieldIds();
    ids.push_back(kDescrCausaleMag);
    return ids;
  }
  void ShowEntry(int pos) override {
    CSlotEditDlg::ShowEntry(pos);
    const tag_CausaleTrasporto e = Voce(m_Table.data(), pos);
    ShowCausaleMagazzino(e.CausaleMagazzino());
    const int tipo = e.TipoRicerca();
    CheckDlgButton(kCliente, tipo == 0);
    CheckDlgButton(kFornitore, tipo == 1);
    CheckDlgButton(kTutti, tipo == 2);
    CheckDlgButton(kFlag, e.FlagFatturazione() == 'S');
  }
  void ReadEntry(int pos) override {
    CSlotEditDlg::ReadEntry(pos);
    tag_CausaleTrasporto e = Voce(m_Table.data(), pos);
    e.SetFlagFatturazione(IsDlgButtonChecked(kFlag) ? 'S' : 'N');
    e.SetTipoRicerca(static_cast<int16_t>(IsDlgButtonChecked(kFornitore) ? 1 : IsDlgButtonChecked(kTutti) ? 2 : 0));
    std::memcpy(m_Table.data() + Entry(pos), e.bytes, e.kSize);
  }
  void ClearEntry(int pos) override { std::memset(m_Table.data() + Entry(pos), 0, kStride); }

 private:
  void ShowCausaleMagazzino(const std::string& codice) {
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
};

}  // namespace

orv::ui::SlotDecl SlotCausaliDiTrasporto() {
  orv::ui::SlotDecl d;
  d.className = "CCausaliDiTrasporto";
  d.caption = "Causali di Trasporto";
  SuRecord(d, &CCommonRecord::GetRecordCausaliDiTrasporto, &CCommonRecord::PutRecordCausaliDiTrasporto);
  d.entries = kEntries;
  d.fields = {{kDescrizione, "Descrizione", "Alpha", 24, orv::ui::Kind::Text, kBase, kStride, 24},
              {kCausaleMag, "Causale di Magazzino", "Alpha", 12, orv::ui::Kind::Text, kBase + 24, kStride, 12}};
  d.numberId = kNumero;
  d.editCaption = "Scheda Causale di Trasporto";
  d.takenWarning = "Il numero della causale è occupato"_cp;
  d.columns = {
      {"Num.", LVCFMT_CENTER, 45, [](const unsigned char*, int p) { return std::to_string(p + 1); }},
      {"Causale di Trasporto", LVCFMT_LEFT, 180,
       [](const unsigned char* t, int p) { return Voce(t, p).Descrizione(); }},
      {"Cau. Mag.", LVCFMT_LEFT, 100, [](const unsigned char* t, int p) { return Voce(t, p).CausaleMagazzino(); }},
      {"Tipo Ricerca", LVCFMT_CENTER, 80,
       [](const unsigned char* t, int p) {
         const int k = Voce(t, p).TipoRicerca();
         return std::string(k == 0 ? "Cliente  " : k == 1 ? "Fornitore" : k == 2 ? "Tutti    " : "");
       }},
      {"Fat.", LVCFMT_CENTER, 45, [](const unsigned char* t, int p) {
         const char c = Voce(t, p).FlagFatturazione();
         return c ? std::string(1, c) : std::string();
       }}};
  d.start = orv::ui::SlotStart::Number;
  // The entry from the list's own table; an entry without a warehouse
  // causal leaves the caller's causal fields as they are, where
  // CCommonMaschere::ShowCausaleTrasporto would empty them.
  d.choose = [](const unsigned char* t, int pos, SelectionRequest& r) {
    const tag_CausaleTrasporto e = Voce(t, pos);
    if (r.record) std::memcpy(r.record, e.bytes, e.kSize);
    if (r.fields[0]) r.fields[0]->SetEditValueLong(pos + 1);
    if (r.fields[1]) r.fields[1]->SetEditText(e.Descrizione(), e.kDescrizioneWidth);
    if ((r.fields[2] || r.fields[3]) && !IsNullField(e.CausaleMagazzinoPtr(), e.kCausaleMagazzinoWidth)) {
      tag_CMA cma;
      std::memcpy(cma.CodicePtr(), e.CausaleMagazzinoPtr(), e.kCausaleMagazzinoWidth);
      if (!gCommonRecord.GetRecordCausaleMagazzino(&cma)) cma.Clear();
      if (r.fields[2]) r.fields[2]->SetEditText(cma.Codice(), cma.kCodiceWidth);
      if (r.fields[3]) r.fields[3]->SetEditText(cma.Descrizione(), cma.kDescrizioneWidth);
    }
  };
  d.edit = [](int mode, int slot, int* saved) -> std::unique_ptr<win::CDialog> {
    static const orv::ui::SlotDecl decl = SlotCausaliDiTrasporto();  // the edit keeps a reference
    auto e = std::make_unique<CEditCausaleDiTrasporto>(decl);
    e->m_nModo = mode;
    e->m_nSlot = mode == EDIT_INSERIMENTO ? 0 : slot;
    e->m_pSlotSalvato = saved;
    return e;
  };
  return d;
}

}  // namespace orv::tables
