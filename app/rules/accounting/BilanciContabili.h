// The balances and statements of the chart of accounts and the customer/
// supplier situation, without widgets. The balances and both statements
// read the monthly Dare/Avere totals that the postings keep on every names
// record (an account's totals are also in its ledger); the situation reads
// the movement rows of each customer or supplier again. Every scan calls
// `avanti` after each record (the dialogs pump messages there) and stops
// when `running` is cleared; the result says whether it reached its end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "RecordsAnagrafica.h"

// The statement class of a ledger, one rule for its edit, the chart print
// and both statements: 'P' when the ledger says so, else 'E' (a ledger
// without a class is an income-statement ledger).
char ClasseMastro(const tag_RecAna& mastro);
// True when the ledger carries 'E' or 'P' itself.
bool MastroClassificato(const tag_RecAna& mastro);
// "Economico" or "Patrimoniale".
const char* NomeClasseMastro(const tag_RecAna& mastro);

// The sums of the monthly Dare and Avere totals from month da to month a
// (1..12), each cleaned after every addition.
void SommaMesi(const tag_RecAna& r, int da, int a, double* dare, double* avere);

// ---- Ledger-account balances ----

struct tag_BilMas {
  int32_t Numero = 0;
  char Codice[15] = {};
  char Descrizione[40] = {};
  double Dare = 0, Avere = 0, Saldo = 0;
  bool Intestazione = false;  // the "Conti senza mastro" heading: text only
};

struct SelezioneBilanci {
  int daMese = 1, aMese = 12;
  int32_t mastro = 0;  // 0: all ledgers, then the accounts without a ledger
  bool saldiNulli = false;
};

struct EsitoBilanci {
  std::vector<tag_BilMas> righe;
  double dare = 0, avere = 0, saldo = 0;  // of every record scanned
};

bool ElaboraBilanci(const SelezioneBilanci& sel, std::atomic<int>& running, EsitoBilanci& esito,
                    const std::function<void()>& avanti);

// ---- Income statement ('E') and assets and liabilities statement ('P') ----

enum TipoRigaRendiconto : int32_t {
  RR_MASTRO = 0,        // a ledger of customers or suppliers, with its amounts
  RR_INTESTAZIONE = 1,  // a ledger of sub-accounts, broken down below
  RR_CONTO = 2,         // a sub-account of the ledger above
  RR_TOTALE = 3,        // the total of a broken-down ledger
  RR_SENZA_MASTRO = 4,  // the heading of the accounts without a ledger
};

// One statement row: costi/attività are the Dare sums, ricavi/passività
// the Avere sums.
struct tag_RenEco {
  tag_RecAna Record;  // all zero in a total row and the heading
  double Costi = 0, Ricavi = 0, Saldo = 0;
  int32_t Linea = 0, MostraTesto = 0, MostraImporti = 0, Grassetto = 0;
  int32_t Tipo = RR_MASTRO;
};
using tag_SitPat = tag_RenEco;

struct SelezioneRendiconto {
  char classe = 'E';
  int daMese = 1, aMese = 12;
  bool saldiNulli = false;
};

struct EsitoRendiconto {
  std::vector<tag_RenEco> righe;
  // Of the ledgers of the class; the accounts without a ledger are listed
  // after them with their own total and are not part of the result.
  double costi = 0, ricavi = 0, saldo = 0;
  std::vector<tag_RecAna> nonClassificati;  // ledgers without 'E' or 'P'
};

bool ElaboraRendiconto(const SelezioneRendiconto& sel, std::atomic<int>& running, EsitoRendiconto& esito,
                       const std::function<void()>& avanti);

// ---- Customer/supplier situation ----

struct tag_SitClFo {
  int32_t Numero = 0;
  char Codice[15] = {};
  char Nome[40] = {};
  char PartitaIVA[11] = {};
  char CodiceFiscale[16] = {};
  double Imponibile = 0, IVA = 0, Esente = 0, ImpEse = 0, Totale = 0;
};

struct SelezioneSituazione {
  int tipo = 0;                  // 0 customers, 1 suppliers
  double daData = 0, aData = 0;  // registration dates, both included
};

// Every row registered in the range counts, whatever the year of its
// document date. `riga` gets each name with an amount, in name order.
bool ElaboraSituazione(const SelezioneSituazione& sel, std::atomic<int>& running,
                       const std::function<void(const tag_SitClFo&)>& riga, const std::function<void()>& avanti);

// ---- Chart of accounts ----

// The rows of the chart print: selection 0 every ledger with the
// sub-accounts of the sub-account ledgers, 1 the customer ledgers with
// their customers, 2 the same for suppliers; order 0 number, 1 code,
// 2 description. `avanti` gets the count read and the record. False on a
// read error.
bool LeggiPianoDeiConti(int selezione, int ordine, std::vector<tag_RecAna>& righe,
                        const std::function<void(long, const tag_RecAna&)>& avanti);
