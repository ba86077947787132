// What the report dialogs of invoicing and delivery notes share: a labelled
// input field and a button laid out in a grid, the texts of amounts, dates
// and record fields in the lists and prints, the choice of the file of a
// spreadsheet export, and a date cell of that export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Dialog.h"
#include "ZEFInput.h"

class QGridLayout;
class QPushButton;
class CSpreadsheetXml;

namespace riepiloghi {

// A label (UTF-8, may be empty) and an input field (item id) in a grid.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label,
                const char* editType, int width, int span = 1);
// A push button as item id with its tooltip (UTF-8); never the default.
QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip);
inline CZEFInput F(const win::CDialog* dlg, int id) { return CZEFInput::FromItem(dlg, id); }

// A record text up to its first zero byte.
std::string Testo(const char* p, size_t n);
// An amount in 15 characters (blank for 0), leading blanks kept or removed.
std::string Importo(double v, int decimali, int larghezza = 15);
std::string ImportoStampa(double v, int decimali, int larghezza = 15);
// "%-10.10s %-2.2s %ld": date, series and number of a packed number.
std::string DataNumero(double data, int32_t numero);

// The spreadsheet export's file (ChooseSpreadsheetFile) and a date cell
// (CSpreadsheetXml::AddCellProgramDate), kept under their old names.
bool ChiediFileXml(QWidget* owner, const char* nomePredefinito, std::string* path);
int CellaData(CSpreadsheetXml& x, double data, const char* style = nullptr);

}  // namespace riepiloghi
