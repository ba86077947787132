// The articles archive: its declaration and the dialog's own parts.
#include "ArchivioArticoli.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "Beep.h"
#include "Btrieve.h"
#include "Cerca.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditArticolo.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "MyListCtrl.h"
#include "SelectionDialogs.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

// Describes the articles list as data and adds the behaviour that data cannot express.
// ListArticoli supplies columns, search fields, keys and callbacks to the general list dialog;
// CArchivioArticoli adds a category filter, a panel of stock and price values, a duplicate command
// and remembered settings. A change of order or filter sets the index number and range, and the
// key building and range check then rely on the same m_nFiltro and on the category in the search
// record. Showing a row's values also stores it in gArticoloCorrente, from which a later opening
// of the list can start.
RecArt_T gArticoloCorrente;

namespace {

constexpr int kNumero = 1143, kCodice = 1147, kCodBar = 1036, kArticolo = 1255, kCategoria = 1204, kDesCategoria = 1211,
              kFiltroCategoria = 1239;
constexpr int kOrdClienti = 1893, kOrdFornitori = 1894, kEsistenza = 1902, kDisponibilita = 1890, kScarti = 1905,
              kPrAcquisto = 1895, kPrListino = 1896, kListinoIva = 1898;
constexpr unsigned kMsgDuplica = 7140;  // the context menu's "Duplica articolo"

// Profile names in column order. ListArticoli reads the widths by these indexes and SalvaLarghezze
// writes them back the same way, so a moved column needs its name moved too.
const char* const kLarghezze[] = {"Width Col Art LC Numero",           "Width Col Art LC Codice",
                                  "Width Col Art LC BarCode",          "Width Col Art LC Categoria",
                                  "Width Col Art LC Descrizione",      "Width Col Art LC Unita di Misura",
                                  "Width Col Art LC Prezzo di Vendita"};

// The category of a row, read once per number while the list lives; a
// missing category gives an empty record and no message.
struct CategoriaCache {
  // Holds the last number asked for, with -1 before the first read. A miss is remembered through
  // trovata, so neighbouring rows with the same missing category cause no new lookup. The pointer
  // from Get refers to rec and its content changes with the next different number.
  int16_t numero = -1;
  bool trovata = false;
  tag_CTG rec;
  const tag_CTG* Get(int16_t n) {
    if (n != numero) {
      numero = n;
      rec.Clear();
      trovata = gCommonRecord.CheckRecordCategoria(&rec, n) != 0;
      if (!trovata) rec.Clear();
    }
    return trovata ? &rec : nullptr;
  }
};

// Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
QColor ColorOf(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Gives a copy of the record, so a change to it reaches the buffer only when the bytes are copied
// back.
RecArt_T ArticoloDi(const void* p) { return orv::RecordFrom<RecArt_T>(p); }

// A null field is skipped, so a caller may ask for just some of the values.
void FillText(CZEFInput* field, const char* p, int width) {
  if (field) field->SetEditText(win::FieldText(p, static_cast<size_t>(width)), static_cast<int16_t>(width));
}

}  // namespace

namespace orv::stock {

orv::ui::ListDecl ListArticoli() {
  // Shared by the category column and decorateRow. The callbacks outlive this function, so they
  // own the cache together, and one read can serve both the text and the colours of a row.
  auto cache = std::make_shared<CategoriaCache>();
  orv::ui::ListDecl d;
  d.className = "CArchivioArticoli";
  d.caption = "Archivio Articoli";
  d.file = PB_MAG;
  d.recordLength = 1024;
  // Turns a getter of RecArt_T into a column callback. The member pointer is captured by value
  // because the callback is used after this call has ended.
  auto text = [](std::string (RecArt_T::*campo)() const) {
    return [campo](const unsigned char* r) { return (ArticoloDi(r).*campo)(); };
  };
  d.columns = {{"Num.", LVCFMT_RIGHT, ProfiloInt(kLarghezze[0], 50),
                [](const unsigned char* r) { return win::Format("%ld", static_cast<long>(ArticoloDi(r).Numero())); }},
               {"Codice", LVCFMT_LEFT, ProfiloInt(kLarghezze[1], 110), text(&RecArt_T::Codice)},
               {"BarCode", LVCFMT_LEFT, ProfiloInt(kLarghezze[2], 70), text(&RecArt_T::BarCode)},
               {"Categoria", LVCFMT_LEFT, ProfiloInt(kLarghezze[3], 150),
                [cache](const unsigned char* r) {
                  const int16_t n = ArticoloDi(r).Categoria();
                  const tag_CTG* c = cache->Get(n);
                  std::string des = c ? c->Descrizione() : std::string();
                  // The description is cut at its first zero byte; without one, find gives npos
                  // and the whole text stays. A missing category still shows its number, as in "
                  // 7 - ".
                  return win::Format("%3d - ", n) + des.substr(0, des.find('\0'));
                }},
               {"Articolo", LVCFMT_LEFT, ProfiloInt(kLarghezze[4], 250), text(&RecArt_T::Descrizione)},
               {"U.M.", LVCFMT_CENTER, ProfiloInt(kLarghezze[5], 40), text(&RecArt_T::UM)},
               {"Pr.Vendita", LVCFMT_RIGHT, ProfiloInt(kLarghezze[6], 100), [](const unsigned char* r) {
                  // Width and precision together give exactly 15 characters, right-aligned and
                  // clipped.
                  return win::Format(
                      "%15.15s",
                      FormatNumberStr(ArticoloDi(r).Qta().PrezzoVendita(), 15, gDecimaliPrezziVen, 0).c_str());
                }}};
  // The last two numbers are the offset and length in the record, and the fields lie end to end:
  // number 0+4, code 4+20, bar code 24+13, category 37+2, description 39+40. They must follow the
  // record layout.
  d.search = {{kNumero, "Numero", "Integer", 7, orv::ui::Kind::Int32, 0, 4},
              {kCodice, "Codice", "Alpha uppercase", 20, orv::ui::Kind::Text, 4, 20},
              {kCodBar, "CodBar", "Alpha Digit", 13, orv::ui::Kind::Text, 24, 13},
              {kArticolo, "Articolo", "Alpha", 40, orv::ui::Kind::Text, 39, 40},
              {kCategoria, "Categoria", "Integer", 3, orv::ui::Kind::Int16, 37, 2}};
  // The position here is the key number: BuildKey treats 3 as the description, and the filtered
  // orders are reached by adding 4. Reordering the entries would select the wrong index.
  d.keys = {{"&1 Numero", 1637, {kNumero}},
            {"&2 Codice", 1641, {kCodice}},
            {"&3 CodBar", 1240, {kCodBar}},
            {"&4 Articolo", 1247, {kArticolo}}};
  d.decorateRow = [cache](CTableListDlg& dlg, int, const unsigned char* r) {
    // The category's colours; none (or no category): the list's own.
    const tag_CTG* c = cache->Get(ArticoloDi(r).Categoria());
    // Two zeros count as no colours set. When just one is non-zero both are used, and the zero one
    // is then real black.
    const int32_t testo = c ? c->ColoreTesto() : 0, sfondo = c ? c->ColoreSfondo() : 0;
    if (testo == 0 && sfondo == 0) {
      dlg.m_pList->SetRowTextColor(dlg.m_pList->GetTextColor());
      dlg.m_pList->SetRowBkColor(dlg.m_pList->GetTextBkColor());
    } else {
      dlg.m_pList->SetRowTextColor(ColorOf(testo));
      dlg.m_pList->SetRowBkColor(ColorOf(sfondo));
    }
  };
  d.edit = [] { return std::unique_ptr<CRecordEditDlg>(new CEditArticolo()); };
  d.reloadFromSaved = true;
  d.enterSearches = {kNumero, kCodice, kCodBar, kArticolo};
  d.start = [](const SelectionRequest& r, unsigned char* s) {
    // The caller's article, or the last one shown when it has none.
    const auto* a = static_cast<const unsigned char*>(r.record);
    if (a == nullptr) return;
    const RecArt_T chiamante = ArticoloDi(a);
    // Number 0 marks a caller without an article; the one shown last then gives the starting
    // point.
    const RecArt_T da = chiamante.Numero() != 0 ? chiamante : gArticoloCorrente;
    RecArt_T cerca = ArticoloDi(s);
    cerca.SetNumero(da.Numero());
    std::memcpy(cerca.CodicePtr(), da.CodicePtr(), da.kCodiceWidth);
    std::memcpy(cerca.BarCodePtr(), da.BarCodePtr(), da.kBarCodeWidth);
    std::memcpy(cerca.DescrizionePtr(), da.DescrizionePtr(), da.kDescrizioneWidth);
    // Taken from the caller even when the other values come from gArticoloCorrente.
    cerca.SetCategoria(chiamante.Categoria());
    std::memcpy(s, cerca.bytes, RecArt_T::kSize);
  };
  // Reads the article again by number, so the caller gets the stored record and not the row's
  // copy; false when it can no longer be read. The return fields are, in order, bar code, number,
  // code and description, and a null one is left out.
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    RecArt_T art;
    art.SetNumero(ArticoloDi(row).Numero());
    if (!gCommonRecord.GetRecordArticolo(&art, 0)) return false;
    if (r.record) std::memcpy(r.record, art.bytes, RecArt_T::kSize);
    if (r.fields[1]) r.fields[1]->SetEditValueLong(art.Numero());
    FillText(r.fields[0], art.BarCodePtr(), art.kBarCodeWidth);
    FillText(r.fields[2], art.CodicePtr(), art.kCodiceWidth);
    FillText(r.fields[3], art.DescrizionePtr(), art.kDescrizioneWidth);
    return true;
  };
  d.textSearch = [](CTableListDlg& list, unsigned char* found) {
    CCerca cerca(&list);
    cerca.m_nTipoRicerca = CCerca::kArticoli;
    int numero = 0;
    cerca.m_pNumeroSel = &numero;
    // numero stays 0 unless the search dialog sets it, so an OK without a chosen article counts as
    // nothing found.
    if (cerca.DoModal() != win::IDOK || numero == 0) return false;
    RecArt_T art;
    art.SetNumero(numero);
    if (!gCommonRecord.GetRecordArticolo(&art, 0)) return false;
    std::memcpy(found, art.bytes, RecArt_T::kSize);
    return true;
  };
  return d;
}

std::unique_ptr<CTableListDlg> MakeArchivioArticoli(QWidget* parent) {
  return std::make_unique<CArchivioArticoli>(parent);
}

}  // namespace orv::stock

CArchivioArticoli::CArchivioArticoli(QWidget* parent) : CTableListDlg(orv::stock::ListArticoli(), parent) {
  auto* grid = new QGridLayout();
  auto* filtro = new QCheckBox("&5 Categoria", this);
  SetDlgItem(kFiltroCategoria, filtro);
  connect(filtro, &QCheckBox::clicked, this, [this] { ApplicaChiave(); });
  grid->addWidget(filtro, 0, 0);
  CZEFInput des = CZEFInput::CreateTyped(this, kDesCategoria, "Alpha", 20);
  des.SetReadOnly(true);
  grid->addWidget(des.Control(), 1, 0);  // under its box: the row fits the screen
  struct Campo {
    int id;
    const char* label;
    std::string type;
  };
  // Read-only values, filled by MostraValori for the current row. Quantities have a fixed format,
  // while the price formats are obtained when the dialog is built.
  const Campo campi[] = {{kOrdClienti, "Ord. Clienti", "Real 3"},
                         {kOrdFornitori, "Ord. Fornitori", "Real 3"},
                         {kEsistenza, "Esistenza", "Real 3"},
                         {kDisponibilita, "Disponibilità", "Real 3"},
                         {kScarti, "Scarti", "Real 3"},
                         {kPrAcquisto, "Pr.Acquisto", orv::stock::FmtPrezziAcq()},
                         {kPrListino, "Pr.Listino", orv::stock::FmtPrezziVen()},
                         {kListinoIva, "Listino+IVA", orv::stock::FmtPrezziVen()}};
  // Column 0 already holds the filter box and the category's description.
  int col = 1;
  for (const Campo& c : campi) {
    grid->addWidget(new QLabel(QString::fromUtf8(c.label), this), 0, col);
    CZEFInput f = CZEFInput::CreateTyped(this, c.id, c.type.c_str(), 15);
    f.SetReadOnly(true);
    f.Control()->SetHiphen(true);  // a stock below zero keeps its sign
    orv::ui::FitWidth(f.Control(), 12);
    grid->addWidget(f.Control(), 1, col++);
  }
  // Relies on the base constructor having installed a QVBoxLayout; index 1 makes the panel its
  // second item.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, grid);
  OnMessage(kMsgDuplica, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    Duplica();
    return 0;
  });
}

bool CArchivioArticoli::OnInitDialog() {
  CTableListDlg::OnInitDialog();
  m_pList->AddMenuItem(0, "Duplica articolo", kMsgDuplica);
  if (QWidget* w = GetDlgItem(kCategoria)) w->setEnabled(false);
  if (QWidget* w = GetDlgItem(kDesCategoria)) w->setEnabled(false);
  // The order chosen last time.
  const int chiave = orv::stock::ProfiloInt("KeyMAG", 0);
  // 0 is the default order and needs no change; a stored value outside the four keys is ignored,
  // which also keeps the index into keys in range.
  if (chiave >= 1 && chiave <= 3) {
    // Sets all four radio buttons, so exactly one is on when the key is applied.
    for (int k = 0; k < 4; ++k) CheckDlgButton(Decl().keys[static_cast<size_t>(k)].radioId, k == chiave);
    ApplicaChiave();
  }
  return true;
}

// Applies the chosen order and the category filter together. Indexes 0 to 3 are the plain orders
// and 4 to 7 the same orders within a category: description with the filter on is 3 + 4 = 7.
void CArchivioArticoli::ApplicaChiave() {
  // Kept because the base call may change m_nChiave; comparing the two saves the order only when
  // it really changed, and a negative old value does not count as a change.
  const int chiave = m_nChiave;
  m_nFiltro = IsDlgButtonChecked(kFiltroCategoria) ? 4 : 0;
  CTableListDlg::ApplicaChiave();
  CZEFInput::FromItem(this, kCategoria).SetReadOnly(m_nFiltro == 0);
  if (QWidget* w = GetDlgItem(kCategoria)) w->setEnabled(m_nFiltro != 0);
  if (QWidget* w = GetDlgItem(kDesCategoria)) w->setEnabled(m_nFiltro != 0);
  if (m_nChiave != chiave && chiave >= 0) orv::stock::ProfiloSetInt("KeyMAG", m_nChiave);
  m_pList->m_nKeyNumber = static_cast<int8_t>(m_nChiave + m_nFiltro);
  if (m_nFiltro != 0) {
    // Both bounds begin with the category.
    UpdateData(true);
    orv::RecordKey categoria;
    categoria.I16(ArticoloDi(SearchRecord()).Categoria());
    m_pList->PrefixRange(categoria);
  }
}

// Lets the base build the plain key in a scratch buffer, then puts the category in front when the
// filter is on. The two category bytes shorten the room for the rest, hence KEY_BUFFER_SIZE -
// k.len. The description key ends with the article number, and 0 there starts the search ahead of
// articles numbered from 1 that share the description.
void CArchivioArticoli::BuildKey(unsigned char* keyBuffer) {
  unsigned char ricerca[sizeof m_pList->m_KeyBuffer] = {};
  CTableListDlg::BuildKey(ricerca);
  orv::RecordKey k;
  if (m_nFiltro) k.I16(ArticoloDi(SearchRecord()).Categoria());
  if (m_nChiave == 3)
    k.Add(ricerca, RecArt_T::kDescrizioneWidth).I32(0);  // description, then number 0
  else
    k.Add(ricerca, KEY_BUFFER_SIZE - k.len);
  CMyListCtrl::SetKeyStart(keyBuffer, k);
}

// The filtered indexes are sorted by category first, so the first record of another category means
// no more matches follow, and it is reported as the end of the file. Without the filter no record
// is refused.
int CArchivioArticoli::CheckRange(const unsigned char* rec) {
  if (m_nFiltro == 0) return 0;
  return ArticoloDi(rec).Categoria() != ArticoloDi(SearchRecord()).Categoria() ? B_END_OF_FILE : B_NO_ERROR;
}

// The base call overwrites the search record with the row. With the filter on, the category saved
// beforehand is put back, because BuildKey and CheckRange read the filter's value from that
// record.
void CArchivioArticoli::SetSearchFields(const unsigned char* rec) {
  // The category of the search stays while the list keeps to it.
  const int16_t categoria = ArticoloDi(SearchRecord()).Categoria();
  CTableListDlg::SetSearchFields(rec);
  if (m_nFiltro != 0) {
    RecArt_T cerca = ArticoloDi(SearchRecord());
    cerca.SetCategoria(categoria);
    std::memcpy(SearchRecord(), cerca.bytes, RecArt_T::kSize);
    UpdateData(false);
  }
  MostraValori(ArticoloDi(rec));
}

// Without a current row it returns at once, leaving both the panel and gArticoloCorrente as they
// were.
void CArchivioArticoli::MostraValori(const RecArt_T& a) {
  if (m_pList->GetCurRow() < 0) return;
  CCommonMagazzino mag;
  const tag_QtaArt q = a.Qta();
  CZEFInput::FromItem(this, kOrdClienti).SetEditValue(q.OrdiniClienti());
  CZEFInput::FromItem(this, kOrdFornitori).SetEditValue(q.OrdiniFornitori());
  CZEFInput::FromItem(this, kScarti).SetEditValue(q.Scarti());
  CZEFInput::FromItem(this, kPrAcquisto).SetEditValue(q.UltimoPrezzoAcquisto());
  CZEFInput::FromItem(this, kPrListino).SetEditValue(q.PrezzoVendita());
  // Stock on hand and availability are worked out from the quantities by CCommonMagazzino; the
  // values above are taken from the record as stored.
  CZEFInput::FromItem(this, kEsistenza).SetEditValue(mag.GetGiacenza(&q));
  CZEFInput::FromItem(this, kDisponibilita).SetEditValue(mag.GetDisponibilita(&q));
  tag_CIV civ;
  if (!IsNullField(a.CausaleIVAPtr(), a.kCausaleIVAWidth)) {
    // The code is a fixed-width field that need not end in a zero, so its length is passed
    // explicitly. A causal that is not found is cleared, so no leftover rate enters the price.
    CopyStrToField(civ.CodicePtr(), std::string(a.CausaleIVAPtr(), a.kCausaleIVAWidth), civ.kCodiceWidth);
    if (!gCommonRecord.CheckRecordCausaleIVA(&civ)) civ.Clear();
  }
  // List price plus tax, rounded as gArrotondamentoImporti says: 10.00 at a rate of 22 gives
  // 12.20.
  const double prezzo = q.PrezzoVendita();
  CZEFInput::FromItem(this, kListinoIva)
      .SetEditValue(gMath.Arrotondamento(prezzo + gMath.Percento(prezzo, civ.Aliquota()), gArrotondamentoImporti, 0));
  gArticoloCorrente = a;
}

// In selection mode the edited record is also copied to the caller, whose buffer must have room
// for RecArt_T::kSize bytes.
void CArchivioArticoli::AfterEdit(const unsigned char* record) {
  CTableListDlg::AfterEdit(record);
  if (m_bSelezione && m_pRecordSel) std::memcpy(m_pRecordSel, record, RecArt_T::kSize);
}

// Opens the editor in insert mode with a record that carries just the number of the current
// article, the rest as a new RecArt_T has it. Without a current row it beeps and still opens, with
// a record of zeros.
void CArchivioArticoli::Duplica() {
  // The same 1024 bytes that ListArticoli declares as the record length.
  std::vector<unsigned char> rec(1024, 0);
  if (m_pList->GetCurRow() >= 0) {
    RecArt_T sorgente;
    sorgente.SetNumero(ArticoloDi(m_pList->GetRowRecord(-1)).Numero());
    std::memcpy(rec.data(), sorgente.bytes, RecArt_T::kSize);
  } else {
    win::MessageBeep();
  }
  if (RunEditDialog(EDIT_INSERIMENTO, rec.data()) == win::IDOK) {
    AfterEdit(rec.data());
    // Posted rather than called, so the new search runs after this command has finished.
    win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
  }
  m_pList->FocusList();
}

// Saves the seven named columns; the second test keeps the loop within the columns the list really
// has.
void CArchivioArticoli::SalvaLarghezze() {
  auto& list = m_pList->List();
  for (int c = 0; c < 7 && c < list.columnCount(); ++c) orv::stock::ProfiloSetInt(kLarghezze[c], list.columnWidth(c));
}

// The widths are stored before the base call, which may close the dialog.
void CArchivioArticoli::OnOK() {
  SalvaLarghezze();
  CTableListDlg::OnOK();
}

// Leaving without a choice keeps the widths as well: they are a display setting, not part of the
// selection being cancelled.
void CArchivioArticoli::OnCancel() {
  SalvaLarghezze();
  CTableListDlg::OnCancel();
}
