// The general tables by class name and menu command: every menu entry
// carries the factory of its list dialog, every list is registered as the
// selection dialog of its class name.
#include "Tabelle.h"

#include "WinTypes.h"

namespace tabelle {

const std::vector<DataTable>& DataTables() {
  static const std::vector<DataTable> tables = {
      {"CBanche", 32786, ListBanche, EditBanca, {}},
      {"CArchivioMacchine", 32860, ListMacchine, EditMacchina, {}},
      {"CCategorie", 32793, ListCategorie, EditCategoria, {}},
      {"CCausaliContabili", 32899, ListCausaliContabili, EditCausaleContabile, {}},
      {"CCausaliDiMagazzino", 32834, ListCausaliMagazzino, EditCausaleMagazzino, {}},
      {"CCausaliIVA", 32787, ListCausaliIVA, EditCausaleIVA, SampleCausaleIVA},
      {"CTipiPagamento", 32829, ListTipiPagamento, EditTipoPagamento, {}},
      {"CComuni", 32783, ListComuni, EditComune, {}},
      {"CTesti", 32998, ListTesti, EditTesto, {}},
  };
  return tables;
}

const std::vector<SlotTable>& SlotTables() {
  static const std::vector<SlotTable> tables = {
      {"CCondizioniDiTrasporto", 32847, SlotCondizioniDiTrasporto},
      {"CTipiSpedizione", 32846, SlotTipiSpedizione},
      {"CZoneGeografiche", 32785, SlotZoneGeografiche},
      {"CEsenzioni", 32781, SlotEsenzioni},
      {"CTipologieClienti", 32985, SlotTipologieClienti},
      {"CSettoriDiProduzione", 32843, SlotSettoriDiProduzione},
      {"CTabellaValute", 32849, SlotValute},
      {"CNazioni", 32782, SlotNazioni},
      {"CProvince", 32784, SlotProvince},
      {"CCausaliDiTrasporto", 32855, SlotCausaliDiTrasporto},
  };
  return tables;
}

std::unique_ptr<CTableListDlg> MakeList(const DataTable& t, QWidget* parent) {
  return std::make_unique<CTableListDlg>(t.list(), parent);
}

std::unique_ptr<CSlotListDlg> MakeSlotList(const SlotTable& t, QWidget* parent) {
  return std::make_unique<CSlotListDlg>(t.decl(), parent);
}

std::unique_ptr<CRecordEditDlg> MakeEdit(const DataTable& t) { return t.list().edit(); }

std::vector<MenuDialog> MenuDialogs() {
  std::vector<MenuDialog> out;
  for (const DataTable& t : DataTables())
    out.push_back({t.command, [&t](QWidget* parent) -> std::unique_ptr<QDialog> { return MakeList(t, parent); }});
  for (const SlotTable& t : SlotTables())
    out.push_back({t.command, [&t](QWidget* parent) -> std::unique_ptr<QDialog> { return MakeSlotList(t, parent); }});
  return out;
}

void RegisterSelectionDialogs() {
  for (const DataTable& t : DataTables())
    RegisterTableSelection(t.className, [&t](QWidget* parent) { return MakeList(t, parent); });
  for (const SlotTable& t : SlotTables())
    RegisterSlotSelection(t.className, [&t](QWidget* parent) { return MakeSlotList(t, parent); });
}

}  // namespace tabelle
