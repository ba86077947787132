// The program-wide state of the open company and fiscal year: its folders,
// codes, versions, the company header, rounding steps and the copy of the
// invoicing parameters, set when the data files are opened and the
// company loaded. Texts are cp1252, as in the records.
#pragma once

#include <string>

#include "RecordsTabelle.h"

extern std::string gDirDati;         // data root
extern std::string gDirAzienda;      // folder of the open company
extern std::string gDirEsercizio;    // folder of the open fiscal year
extern std::string gCodiceAzienda;   // the company's folder name
extern int gEsercizio;               // the open fiscal year, four digits
extern std::string gDirTemp;         // the user's private temporary folder
extern std::string gDirCommonFiles;  // the program's shared files
extern std::string gNazioneAzienda;  // the company's three-letter nation

extern int gVersioneProgramma;  // major * 100 + minor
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

// Company header, from the company record "D  1".
extern std::string gRagioneSocialeAzienda;  // "*****" before the first company
extern std::string gIndirizzoAzienda;
extern std::string gComuneAzienda;
extern std::string gPartitaIVAAzienda;
extern std::string gProvinciaAzienda;
extern std::string gCapAzienda;
extern std::string gCodiceFiscaleAzienda;
extern std::string gTelefonoAzienda;
extern std::string gEmailAzienda;
extern std::string gRegimeFiscaleAzienda;
extern int gDecimaliPrezziAcq;
extern int gDecimaliTotaliAcq;
extern std::string gFmtPrezziAcq;  // "Real %d" edit types, "Real 2" at start
extern std::string gFmtTotaliAcq;
extern std::string gFmtPrezziVen;
extern std::string gFmtTotaliVen;

// Copies the rounding steps, sales-price decimals and nation of a company
// record into the globals above.
void LoadCompanyGlobals(const tag_TabD1& d1);
// Fills the whole company header from a company record: identity,
// decimals, the four edit types and what LoadCompanyGlobals sets.
void ApplyCompanyRecord(const tag_TabD1& d1);
