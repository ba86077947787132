// Definitions of the open company's globals.
#include "DataGlobals.h"

// Holds one process-wide set of values for the open company, with starting values that stand until
// a company record is applied. ApplyCompanyRecord copies the whole header from a record and calls
// LoadCompanyGlobals for the part that can also be refreshed alone. Neither function touches the
// folders, codes, versions or invoicing parameters.
std::string gDirDati;
std::string gDirAzienda;
std::string gDirEsercizio;
std::string gCodiceAzienda;
int gEsercizio = 0;
std::string gDirTemp;
std::string gDirCommonFiles;
std::string gNazioneAzienda;

int gVersioneProgramma = ORV_VERSIONE_PROGRAMMA;
int gVersioneDatabase = ORV_VERSIONE_DATABASE;

tag_TabF1 gParametriFatturazione;

double gArrotondamentoImporti = 0.01;
double gArrotondamentoPrezziAcq = 0;
double gArrotondamentoTotaliAcq = 0;
double gArrotondamentoPrezziVen = 0;
double gArrotondamentoTotaliVen = 0;
int gDecimaliPrezziVen = 0;
int gDecimaliTotaliVen = 0;

std::string gRagioneSocialeAzienda = "*****";
std::string gIndirizzoAzienda;
std::string gComuneAzienda;
std::string gPartitaIVAAzienda;
std::string gProvinciaAzienda;
std::string gCapAzienda;
std::string gCodiceFiscaleAzienda;
std::string gTelefonoAzienda;
std::string gEmailAzienda;
std::string gRegimeFiscaleAzienda;
int gDecimaliPrezziAcq = 0;
int gDecimaliTotaliAcq = 0;
// These texts start at two decimals although the decimal counts start at 0; the two agree once
// ApplyCompanyRecord has run.
std::string gFmtPrezziAcq = "Real 2";
std::string gFmtTotaliAcq = "Real 2";
std::string gFmtPrezziVen = "Real 2";
std::string gFmtTotaliVen = "Real 2";

void LoadCompanyGlobals(const tag_TabD1& d1) {
  // A step of exactly 0 becomes 0.01, while 0.05 stays 0.05; the other four steps are copied as
  // they are, so their readers can meet 0.
  gArrotondamentoImporti = d1.ArrotondamentoImporti() == 0 ? 0.01 : d1.ArrotondamentoImporti();
  gArrotondamentoPrezziAcq = d1.ArrotondamentoPrezziAcq();
  gArrotondamentoTotaliAcq = d1.ArrotondamentoTotaliAcq();
  gArrotondamentoPrezziVen = d1.ArrotondamentoPrezziVen();
  gArrotondamentoTotaliVen = d1.ArrotondamentoTotaliVen();
  gDecimaliPrezziVen = d1.DecimaliPrezziVen();
  gDecimaliTotaliVen = d1.DecimaliTotaliVen();
  gNazioneAzienda = d1.Nazione();
}

void ApplyCompanyRecord(const tag_TabD1& d1) {
  gRagioneSocialeAzienda = d1.RagioneSociale();
  gIndirizzoAzienda = d1.Indirizzo();
  gComuneAzienda = d1.Citta();
  gPartitaIVAAzienda = d1.PartitaIVA();
  gProvinciaAzienda = d1.Provincia();
  gCapAzienda = d1.CAP();
  gCodiceFiscaleAzienda = d1.CodiceFiscale();
  gTelefonoAzienda = d1.Telefono();
  gEmailAzienda = d1.Email();
  gRegimeFiscaleAzienda = d1.RegimeFiscale();
  gDecimaliPrezziAcq = d1.DecimaliPrezziAcq();
  gDecimaliTotaliAcq = d1.DecimaliTotaliAcq();
  // Must come before the edit types are built: it sets the two sales decimals, which would
  // otherwise still be the previous company's.
  LoadCompanyGlobals(d1);
  // A count of 3 gives "Real 3", and 0 gives "Real 0", not the starting "Real 2".
  gFmtPrezziAcq = "Real " + std::to_string(gDecimaliPrezziAcq);
  gFmtTotaliAcq = "Real " + std::to_string(gDecimaliTotaliAcq);
  gFmtPrezziVen = "Real " + std::to_string(gDecimaliPrezziVen);
  gFmtTotaliVen = "Real " + std::to_string(gDecimaliTotaliVen);
}
