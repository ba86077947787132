// The periodic VAT settlement: the months of a period (a month, a quarter
// of a quarterly firm, or the year), the sales, purchases and receipts VAT
// the progressives give for it, the credit carried into it, the debit,
// and the closing that carries a credit into the following month.
#pragma once

#include <string>
#include <vector>

#include "RecordsTabelle.h"

struct PeriodoIVA {
  int periodo = 0;  // month 1..12, quarter 1..4, or 13 for the year
  bool trimestrale = false;
  int primo = 0, ultimo = 0;  // months 1..12
  bool Annuale() const { return periodo == 13; }
};

// 13, or a quarter 1..4 of a quarterly firm, or a month 1..12.
bool PeriodoIVAValido(int periodo, bool trimestrale);
PeriodoIVA MesiPeriodoIVA(int periodo, bool trimestrale);

struct LiquidazioneIVA {
  double vendite = 0, acquisti = 0, corrispettivi = 0;
  double credito = 0;  // carried into the period
  double debito = 0;   // negative: a credit
};

// sales − purchases + receipts − credit.
double DebitoIVA(double vendite, double acquisti, double corrispettivi, double credito);

// From the progressives: a month or quarter takes the slot of its last
// month, the year every slot. The credit is the one the previous closing
// carried into the period's first month (January for the year).
LiquidazioneIVA CalcolaLiquidazioneIVA(const PeriodoIVA& p, const tag_TabCIVA& crediti);

// The registers whose rows of the period are not all in the progressives
// (printed but not updated, or changed since the update): one line per
// register and month slot, naming both, when any stored progressive of the
// slot differs from the register's (a rate whose rows were all deleted
// included); empty when they agree. A register that cannot be read is a
// line too.
std::vector<std::string> ProgressiviNonAggiornati(const PeriodoIVA& p);

// Stores the closing of a period ending before December: the credit
// carried into the next month becomes |debit| for a negative debit, else
// 0. One transaction that reads the record again and sets only that month.
// 1 when stored or nothing to store, 0 when nothing was stored.
int ChiudiPeriodoIVA(const PeriodoIVA& p, double debito);
