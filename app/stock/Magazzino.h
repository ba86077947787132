// The warehouse archives: articles, stock movements, bills of materials and
// the article codes of customers and suppliers. Each is known by its class
// name and its menu command; the shell registers the menu entries, the
// pickers find the lists through the selection registry under the class
// names "CArchivioArticoli" (request.record: a RecArt_T, fields: barcode,
// number, code, description) and "CMovimentiDiMagazzino" (request.record:
// a tag_MMA whose number and row give the start, the chosen row on IDOK).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuCommands.h"
#include "TableListDlg.h"

class CZEFPrnPreViewDlg;

namespace orv::stock {

// The warehouse menu's archives, reports and utilities.
std::vector<cmd::MenuDialog> MenuDialogs();

// Registers the articles archive and the stock-movement archive as the
// selection dialogs of their class names.
void RegisterSelectionDialogs();

// The declared lists and edits (one per archive).
orv::ui::ListDecl ListArticoli();
orv::ui::ListDecl ListMovimenti();
orv::ui::ListDecl ListCodificaArticoli();
orv::ui::EditDecl EditCodificaArticolo();

// The dialogs, ready to run in normal mode.
std::unique_ptr<CTableListDlg> MakeArchivioArticoli(QWidget* parent = nullptr);
std::unique_ptr<CTableListDlg> MakeMovimenti(QWidget* parent = nullptr);
std::unique_ptr<CTableListDlg> MakeCodificaArticoli(QWidget* parent = nullptr);

// The profile section "MAG" of the program.
int ProfiloInt(const char* name, int def);
void ProfiloSetInt(const char* name, int value);

// Decimals of purchase prices, from the company's rounding step.
int DecimaliPrezziAcq();
// The edit type of purchase and sale prices ("Real n").
std::string FmtPrezziAcq();
std::string FmtPrezziVen();

// The company's page header of the warehouse prints, with its title (cp1252).
void Intestazione(CZEFPrnPreViewDlg* dlg, const std::string& titolo);

}  // namespace orv::stock
