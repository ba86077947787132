// The due-date schedules without widgets: by customer or supplier (one row
// per due date, invoice and name, amounts by payment kind, a total row
// after each month, 85 due dates a page and every month on a page of its
// own) and by month and payment kind (customers positive, suppliers
// negative, one row per day and side, one page per month), each with a
// grand total of what it lists. Months are
// told apart by year and month; a kind outside the ten slots still counts
// in the row's total.
#pragma once

#include <cstdint>
#include <vector>

#include "Avvisi.h"
#include "RiepiloghiVendite.h"

constexpr int kTipiScadenza = 10;

struct tag_TmpSCCF {
  double DataScadenza = 0;  // on a month total row: the month's last day
  int32_t Numero = 0;       // 2147483647 on a month total row
  char Codice[15] = {};
  char Descrizione[40] = {};
  char Tipo = 0;  // 0 customers, 1 suppliers, 'c' month total
  double DataFattura = 0;
  int32_t NumeroFattura = 0;
  double Importi[kTipiScadenza] = {};
  double Totale = 0;
  int32_t Pagina = 0;
};

// The amounts of every due date listed, by kind, and their total.
struct TotaleScadenzario {
  double Importi[kTipiScadenza] = {};
  double Totale = 0;
};

struct EsitoScadenzario {
  bool completo = false;
  int pagine = 0;
  TotaleScadenzario totale;  // the grand total of the rows listed
  DestinoAvvisi avvisi;
};

// By customer (fornitore 0) or supplier (1), of one name or all (0).
constexpr int kRigheScadenzario = 85;
EsitoScadenzario ElaboraScadenzarioCliFor(double dal, double al, int32_t numero, int fornitore,
                                          std::vector<tag_TmpSCCF>* righe);

struct tag_TmpSCAD {
  double DataScadenza = 0;
  int8_t Lato = 0;  // 0 customers, 1 suppliers
  double Importi[kTipiScadenza] = {};
  double Totale = 0;
  int32_t Pagina = 0;
};

EsitoScadenzario ElaboraStampaScadenzario(double dal, double al, bool clienti, bool fornitori,
                                          std::vector<tag_TmpSCAD>* righe);

// Year and month as one number (year × 12 + month − 1).
int MeseAssoluto(double data);
