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

#include "TableListDlg.h"

class CZEFPrnPreViewDlg;

namespace magazzino {

// Menu commands of the warehouse menu.
constexpr int kCmdArchivioArticoli = 32796;
constexpr int kCmdCodificaArticoli = 32883;
constexpr int kCmdArchivioMovimenti = 32880;
constexpr int kCmdElencoMovimenti = 32951;
constexpr int kCmdDistintaBase = 32800;
// The warehouse reports.
constexpr int kCmdValorizzazioneMagazzino = 32972;
constexpr int kCmdValorizzazioneLIFO = 32960;
constexpr int kCmdValorizzazioneCategorie = 32949;
constexpr int kCmdIndiceDiRotazione = 32990;
constexpr int kCmdVenditePerCategorie = 33032;
constexpr int kCmdArticoliPerCausali = 33036;
constexpr int kCmdConfrontoEsercizioPrecedente = 32964;
constexpr int kCmdListinoArticoli = 32948;
constexpr int kCmdListinoArticoliImmagini = 33034;
// The stock utilities.
constexpr int kCmdCambiaCausaleIVA = 33040;
constexpr int kCmdCancellaGruppoMovimenti = 33038;
constexpr int kCmdRiaggiornamentoArticoli = 32965;
constexpr int kCmdStampaIncongruenze = 32957;
constexpr int kCmdRimanenzeIniziali = 33011;

// Menu entries: command and the factory of its dialog.
struct MenuDialog {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<MenuDialog> MenuDialogs();

// Registers the articles archive and the stock-movement archive as the
// selection dialogs of their class names.
void RegisterSelectionDialogs();

// The declared lists and edits (one per archive).
tbl::ListDecl ListArticoli();
tbl::ListDecl ListMovimenti();
tbl::ListDecl ListCodificaArticoli();
tbl::EditDecl EditCodificaArticolo();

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

// A fixed-width cp1252 field as a cp1252 text, up to its first zero byte:
// what input fields and list columns take.
std::string Testo(const char* p, size_t width);
std::string Col(const unsigned char* rec, int offset, int width);

// The company's page header of the warehouse prints, with its title (cp1252).
void Intestazione(CZEFPrnPreViewDlg* dlg, const std::string& titolo);

}  // namespace magazzino
