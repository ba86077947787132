// The general tables by class name and menu command: every menu entry
// carries the factory of its list dialog, every list is registered as the
// selection dialog of its class name.
#include "Tabelle.h"

#include "WinTypes.h"

namespace orv::tables {

// Holds two fixed tables, one of record tables and one of slot tables, and derives from them the
// menu's dialog list and the selection dialogs. A row joins a class name and a command to
// functions that are called when a dialog is made. The function-local statics are built on first
// use and last until the program ends. The lambdas given out by MenuDialogs and
// RegisterSelectionDialogs refer to the rows themselves and depend on that lifetime.
const std::vector<DataTable>& DataTables() {
  static const std::vector<DataTable> tables = {
      {"CBanche", cmd::kBanche, ListBanche, EditBanca, {}},
      {"CArchivioMacchine", cmd::kMacchine, ListMacchine, EditMacchina, {}},
      {"CCategorie", cmd::kCategorie, ListCategorie, EditCategoria, {}},
      {"CCausaliContabili", cmd::kCausaliContabili, ListCausaliContabili, EditCausaleContabile, {}},
      {"CCausaliDiMagazzino", cmd::kCausaliMagazzino, ListCausaliMagazzino, EditCausaleMagazzino, {}},
      {"CCausaliIVA", cmd::kCausaliIVA, ListCausaliIVA, EditCausaleIVA, SampleCausaleIVA},
      {"CTipiPagamento", cmd::kTipiPagamento, ListTipiPagamento, EditTipoPagamento, {}},
      {"CComuni", cmd::kComuni, ListComuni, EditComune, {}},
      {"CTesti", cmd::kTesti, ListTesti, EditTesto, {}},
  };
  return tables;
}

const std::vector<SlotTable>& SlotTables() {
  static const std::vector<SlotTable> tables = {
      {"CCondizioniDiTrasporto", cmd::kCondizioniDiTrasporto, SlotCondizioniDiTrasporto},
      {"CTipiSpedizione", cmd::kTipiSpedizione, SlotTipiSpedizione},
      {"CZoneGeografiche", cmd::kZoneGeografiche, SlotZoneGeografiche},
      {"CEsenzioni", cmd::kEsenzioni, SlotEsenzioni},
      {"CTipologieClienti", cmd::kTipologieClienti, SlotTipologieClienti},
      {"CSettoriDiProduzione", cmd::kSettoriDiProduzione, SlotSettoriDiProduzione},
      {"CTabellaValute", cmd::kValute, SlotValute},
      {"CNazioni", cmd::kNazioni, SlotNazioni},
      {"CProvince", cmd::kProvince, SlotProvince},
      {"CCausaliDiTrasporto", cmd::kCausaliTrasporto, SlotCausaliDiTrasporto},
  };
  return tables;
}

std::unique_ptr<CTableListDlg> MakeList(const DataTable& t, QWidget* parent) {
  return std::make_unique<CTableListDlg>(t.list(), parent);
}

std::unique_ptr<CSlotListDlg> MakeSlotList(const SlotTable& t, QWidget* parent) {
  return std::make_unique<CSlotListDlg>(t.decl(), parent);
}

// The dialog comes from the declaration that list() returns, through its own edit(), and not from
// the edit function named in the row.
std::unique_ptr<CRecordEditDlg> MakeEdit(const DataTable& t) { return t.list().edit(); }

std::vector<cmd::MenuDialog> MenuDialogs() {
  std::vector<cmd::MenuDialog> out;
  // The capture refers to the row in the static vector, not to the loop variable, so it stays
  // valid after the loop. The explicit return type converts the pointer to the list dialog into
  // the QDialog pointer the menu expects.
  for (const DataTable& t : DataTables())
    out.push_back({t.command, [&t](QWidget* parent) -> std::unique_ptr<QDialog> { return MakeList(t, parent); }});
  for (const SlotTable& t : SlotTables())
    out.push_back({t.command, [&t](QWidget* parent) -> std::unique_ptr<QDialog> { return MakeSlotList(t, parent); }});
  return out;
}

void RegisterSelectionDialogs() {
  // Same capture rule as in MenuDialogs: the rows must not move or be copied into a local vector
  // first.
  for (const DataTable& t : DataTables())
    RegisterTableSelection(t.className, [&t](QWidget* parent) { return MakeList(t, parent); });
  for (const SlotTable& t : SlotTables())
    RegisterSlotSelection(t.className, [&t](QWidget* parent) { return MakeSlotList(t, parent); });
}

}  // namespace orv::tables
