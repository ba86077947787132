// What the report dialogs of invoicing and delivery notes share: a labelled
// input field laid out in a grid, the texts of amounts, dates
// and record fields in the lists and prints, the choice of the file of a
// spreadsheet export, and a date cell of that export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CampiGriglia.h"

class CSpreadsheetXml;

namespace orv::invoicing {

using orv::ui::Campo;
using orv::ui::F;

// An amount in 15 characters (blank for 0), leading blanks kept or removed.
std::string Importo(double v, int decimali, int larghezza = 15);
std::string ImportoStampa(double v, int decimali, int larghezza = 15);
// "%-10.10s %s": the date and the number as TestoNumeroSerie writes it.
std::string DataNumero(double data, int32_t numero);

// The spreadsheet export's file (ChooseSpreadsheetFile) and a date cell
// (CSpreadsheetXml::AddCellProgramDate), kept under their old names.
bool ChiediFileXml(QWidget* owner, const char* nomePredefinito, std::string* path);
int CellaData(CSpreadsheetXml& x, double data, const char* style = nullptr);

}  // namespace orv::invoicing
