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

namespace tabelle {

// A table over a data file.
struct DataTable {
  const char* className;
  cmd::Command command;  // menu command
  std::function<tbl::ListDecl()> list;
  std::function<tbl::EditDecl()> edit;
  // A valid record for the tests of the mechanism (number i, 1 up);
  // without it one is made from the declared fields.
  std::function<void(unsigned char* rec, int i)> sample;
};
// A slot table of the tables file.
struct SlotTable {
  const char* className;
  cmd::Command command;
  std::function<tbl::SlotDecl()> decl;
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
tbl::ListDecl ListBanche();
tbl::EditDecl EditBanca();
tbl::ListDecl ListMacchine();
tbl::EditDecl EditMacchina();
tbl::ListDecl ListCategorie();
tbl::EditDecl EditCategoria();
tbl::ListDecl ListCausaliContabili();
tbl::EditDecl EditCausaleContabile();
tbl::ListDecl ListCausaliMagazzino();
tbl::EditDecl EditCausaleMagazzino();
tbl::ListDecl ListCausaliIVA();
tbl::EditDecl EditCausaleIVA();
tbl::ListDecl ListTipiPagamento();
tbl::EditDecl EditTipoPagamento();
tbl::ListDecl ListComuni();
tbl::EditDecl EditComune();
tbl::ListDecl ListTesti();
tbl::EditDecl EditTesto();
void SampleCausaleIVA(unsigned char* rec, int i);

tbl::SlotDecl SlotCondizioniDiTrasporto();
tbl::SlotDecl SlotTipiSpedizione();
tbl::SlotDecl SlotZoneGeografiche();
tbl::SlotDecl SlotEsenzioni();
tbl::SlotDecl SlotTipologieClienti();
tbl::SlotDecl SlotSettoriDiProduzione();
tbl::SlotDecl SlotValute();
tbl::SlotDecl SlotNazioni();
tbl::SlotDecl SlotProvince();
tbl::SlotDecl SlotCausaliDiTrasporto();

}  // namespace tabelle
