// VAT register collector: the rows of the sales, purchases or receipts
// register of a month range read from the accounting movements, with the
// counterpart's data, the VAT summary by causal, rate, exemption,
// non-deductible percentage and split flag, the register totals and the
// progressives the rows give by rate or exemption and month slot. The
// register print, the progressives update and the invoice extraction use
// it; no widgets, no messages of its own beyond the record layer's.
//
// One rule for the non-deductible VAT: orv::vat::Indetraibile, applied
// to each purchase row as the posting applies it to the element, splits the
// row into its deductible part (ordinary block) and its non-deductible
// part (50 % or 60 % block); the settlement counts the ordinary VAT.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Avvisi.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

// Register kinds: they key the progressives records.
constexpr int REGIVA_VENDITE = 0;
constexpr int REGIVA_ACQUISTI = 1;
constexpr int REGIVA_CORRISPETTIVI = 2;

// One month slot of a progressives record: (taxable, VAT) of the five
// blocks.
struct BlocchiIVA {
  double imponibile = 0, iva = 0;            // ordinary, deductible parts of 50 % and 60 % (and exempt taxable)
  double imponibile100 = 0, iva100 = 0;      // 100 % non-deductible
  double imponibile50 = 0, iva50 = 0;        // non-deductible part of 50 % rows
  double imponibile60 = 0, iva60 = 0;        // non-deductible part of 60 % rows
  double imponibileSplit = 0, ivaSplit = 0;  // VAT of sales to public administrations
  bool operator==(const BlocchiIVA&) const = default;
};
BlocchiIVA LeggiBlocchi(const tag_PIV& rec, int mese);  // mese 1..12
void ScriviBlocchi(tag_PIV& rec, int mese, const BlocchiIVA& b);
// True when every amount of every block and month is exactly zero.
bool ProgressivoVuoto(const tag_PIV& rec);
// Every progressives record in key order; a failed read is reported by
// the engine and ends the list.
std::vector<tag_PIV> LeggiProgressiviIva();

// The VAT a month slot of one record brings to the settlement: the
// ordinary VAT, which holds the deductible parts of the 50 % and 60 % rows.
double IvaLiquidazione(const BlocchiIVA& b);

// Percentages of the rules above; a row with another one is refused.
bool PercentualeIndetraibileValida(double percentuale);

// The month slot of the progressives a month's rows go to: the month, or
// for a quarterly firm the last month of its quarter.
int MeseProgressivi(int mese, bool trimestrale);

// Key of a progressives record within its kind: exemption, rate.
using ChiaveProgressivo = std::pair<int16_t, double>;
// Month slot (1..12) -> key -> blocks.
using ProgressiviRegistro = std::map<int, std::map<ChiaveProgressivo, BlocchiIVA>>;

struct TotaliRegistroIVA {
  double imponibile = 0, iva = 0;
  double esente = 0;  // exempt rows and the excluded collection fees
  double imponibile100 = 0, iva100 = 0;
  double imponibile50 = 0, iva50 = 0;  // non-deductible parts
  double imponibile60 = 0, iva60 = 0;
  double imponibileRottamazione = 0, ivaRottamazione = 0;
  double imponibileIntra = 0, ivaIntra = 0;
  double imponibilePrestazioniIntra = 0, ivaPrestazioniIntra = 0;
  double imponibileReverse = 0, ivaReverse = 0;
  double imponibileSplit = 0, ivaSplit = 0;
  double ivaLiquidazione = 0;  // what the settlement counts for the register
};

// Texts of a row's special data, shared by the list and the paper.
std::string NomeEsenzione(const tag_TabESE1& tabella, int esenzione);  // blank outside 1..99

// The amounts a register row shows, on screen and on paper: an amount
// excluded from the VAT base (the collection fees) is in the total only,
// named where the rate stands; the carried totals add these up.
struct ImportiRigaRegistro {
  bool escluso = false;
  double imponibile = 0, iva = 0, totale = 0;
};
ImportiRigaRegistro ImportiRiga(const tag_MovCon& r);

// Where a summary entry of a register shows, on screen and on paper: with
// the exempt amounts, by its name (exempt entries and, in the sales
// register, the excluded collection fees), or with the rates.
bool RiepilogoEsente(int tipo, const tag_TipIVA_T& e);
std::string NomeRiepilogo(const tag_TabESE1& tabella, int tipo, const tag_TipIVA_T& e);

class CRegistroIVA {
 public:
  enum Esito { COMPLETO = 0, INTERROTTO = 1, ERRORE = -1 };

  // Collects register tipo for the months da..a (1..12). The progress
  // callback, when given, sees each row of the period before it is judged
  // and stops the collection by returning false.
  Esito Raccogli(int tipo, int da, int a, bool trimestrale,
                 const std::function<bool(const tag_MovCon&)>& avanzamento = nullptr);

  int tipo = REGIVA_VENDITE;
  int da = 0, a = 0;
  bool trimestrale = false;
  Esito esito = ERRORE;

  std::vector<tag_RegIVA> righe;        // register order
  std::vector<tag_TipIVA_T> riepilogo;  // in the order of first appearance
  TotaliRegistroIVA totali;
  ProgressiviRegistro progressivi;
  // Rows whose non-deductible percentage is none of 0, 50, 60, 100: left
  // out of every total; the progressives may not be updated while any is.
  std::vector<tag_RegIVA> percentualiErrate;

  // The effective rate: the causal's for receipts, the row's own otherwise.
  double Aliquota(const tag_MovCon& r) const;
  // The split-payment flag as the register counts it (sales only).
  bool Split(const tag_MovCon& r) const;

 private:
  bool Tiene(const tag_MovCon& r) const;
  void Accumula(const tag_RegIVA& reg);
  void Riepiloga();
};

// Writes the progressives of the month slot the register collected (its
// month, or the last month of its quarter) in one transaction: each record
// of the kind gets the slot's amounts (zero where the register has none),
// records left without any amount are deleted, missing ones inserted.
// Refused (0, nothing written) for a register that is not complete, spans
// several slots or holds rows with an unknown non-deductible percentage.
// 1 when committed; any error rolls the whole slot back and gives 0 with
// the refusal that nothing was stored said to avvisi.
int AggiornaProgressiviIVA(const CRegistroIVA& registro, DestinoAvvisi& avvisi);
