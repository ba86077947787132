// Definitions of the open company's globals.
#include "DataGlobals.h"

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

void LoadCompanyGlobals(const tag_TabD1& d1) {
  gArrotondamentoImporti = d1.ArrotondamentoImporti() == 0 ? 0.01 : d1.ArrotondamentoImporti();
  gArrotondamentoPrezziAcq = d1.ArrotondamentoPrezziAcq();
  gArrotondamentoTotaliAcq = d1.ArrotondamentoTotaliAcq();
  gArrotondamentoPrezziVen = d1.ArrotondamentoPrezziVen();
  gArrotondamentoTotaliVen = d1.ArrotondamentoTotaliVen();
  gDecimaliPrezziVen = d1.DecimaliPrezziVen();
  gDecimaliTotaliVen = d1.DecimaliTotaliVen();
  gNazioneAzienda = d1.Nazione();
}
