// The general tables: banks, machines, stock categories, accounting,
// warehouse and VAT causals, payment types, towns, standard texts (one data
// file each) and the slot tables of the tables file. Each is known by its
// class name and its menu command; the shell registers the menu entries,
// the pickers find the lists through the selection registry.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuCommands.h"
#include "SlotTableDlg.h"
#include "TableEditDlg.h"
#include "TableListDlg.h"

namespace orv::tables {

// A table over a data file.
struct DataTable {
  const char* className;
  cmd::Command command;  // menu command
  std::function<orv::ui::ListDecl()> list;
  std::function<orv::ui::EditDecl()> edit;
  // A valid record for the tests of the mechanism (number i, 1 up);
  // without it one is made from the declared fields.
  std::function<void(unsigned char* rec, int i)> sample;
};
// A slot table of the tables file.
struct SlotTable {
  const char* className;
  cmd::Command command;
  std::function<orv::ui::SlotDecl()> decl;
};

const std::vector<DataTable>& DataTables();
const std::vector<SlotTable>& SlotTables();

// The list dialog of a table, ready to run in normal mode.
std::unique_ptr<CTableListDlg> MakeList(const DataTable& t, QWidget* parent = nullptr);
std::unique_ptr<CSlotListDlg> MakeSlotList(const SlotTable& t, QWidget* parent = nullptr);
// The edit dialog of a table over a data file.
std::unique_ptr<CRecordEditDlg> MakeEdit(const DataTable& t);

// Menu entries: every table's list.
std::vector<cmd::MenuDialog> MenuDialogs();

// Registers every table's list as the selection dialog of its class name.
void RegisterSelectionDialogs();

// Declarations, one function per table (TabelleArchivi.cpp, TabelleSlot.cpp).
orv::ui::ListDecl ListBanche();
orv::ui::EditDecl EditBanca();
orv::ui::ListDecl ListMacchine();
orv::ui::EditDecl EditMacchina();
orv::ui::ListDecl ListCategorie();
orv::ui::EditDecl EditCategoria();
orv::ui::ListDecl ListCausaliContabili();
orv::ui::EditDecl EditCausaleContabile();
orv::ui::ListDecl ListCausaliMagazzino();
orv::ui::EditDecl EditCausaleMagazzino();
orv::ui::ListDecl ListCausaliIVA();
orv::ui::EditDecl EditCausaleIVA();
orv::ui::ListDecl ListTipiPagamento();
orv::ui::EditDecl EditTipoPagamento();
orv::ui::ListDecl ListComuni();
orv::ui::EditDecl EditComune();
orv::ui::ListDecl ListTesti();
orv::ui::EditDecl EditTesto();
void SampleCausaleIVA(unsigned char* rec, int i);

orv::ui::SlotDecl SlotCondizioniDiTrasporto();
orv::ui::SlotDecl SlotTipiSpedizione();
orv::ui::SlotDecl SlotZoneGeografiche();
orv::ui::SlotDecl SlotEsenzioni();
orv::ui::SlotDecl SlotTipologieClienti();
orv::ui::SlotDecl SlotSettoriDiProduzione();
orv::ui::SlotDecl SlotValute();
orv::ui::SlotDecl SlotNazioni();
orv::ui::SlotDecl SlotProvince();
orv::ui::SlotDecl SlotCausaliDiTrasporto();

}  // namespace orv::tables
