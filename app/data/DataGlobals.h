// The program-wide state of the open company and fiscal year: its folders,
// codes, versions, rounding steps and the copy of the invoicing
// parameters, set when the data files are opened and the company loaded.
#pragma once

#include <string>

#include "RecordsTabelle.h"

extern std::string gDirDati;        // data root
extern std::string gDirAzienda;     // folder of the open company
extern std::string gDirEsercizio;   // folder of the open fiscal year
extern std::string gCodiceAzienda;  // the company's folder name
extern int gEsercizio;              // the open fiscal year, four digits
extern std::string gDirTemp;        // the user's private temporary folder
extern std::string gDirCommonFiles; // the program's shared files
extern std::string gNazioneAzienda; // the company's three-letter nation

extern int gVersioneProgramma;      // major * 100 + minor
extern int gVersioneDatabase;

// Copy of "F1  ", read after every opening of the data files.
extern tag_TabF1 gParametriFatturazione;

// Rounding steps of the open company ("D  1"); amounts use 0.01 when the
// company leaves the step 0.
extern double gArrotondamentoImporti;
extern double gArrotondamentoPrezziAcq;
extern double gArrotondamentoTotaliAcq;
extern double gArrotondamentoPrezziVen;
extern double gArrotondamentoTotaliVen;
extern int gDecimaliPrezziVen;
extern int gDecimaliTotaliVen;

// Copies the company values of a company record into the globals above.
void LoadCompanyGlobals(const tag_TabD1& d1);
