// The company the server benchmarks of whole operations work on: its
// accounts, parameters, causals and customers, and a file of invoices to
// import (kRighe lines each, dated through the year in number order).
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "../BenchAzienda.h"
#include "CommonRecord.h"
#include "Importazioni.h"

namespace bench {

// Prepares the data that benchmarks of whole operations work on. Anagrafiche writes parameters,
// accounts, causals and customers through gCommonRecord, so the company's files must be open by
// then. FileFatture builds an import text that refers to those same customers, VAT codes and sales
// account, Scrivi saves it and Importa takes it through reading, checking and acquiring. A step
// that goes wrong ends the run through Fail, so no benchmark goes on with half a company.
constexpr int kRighe = 10;
constexpr int kClienti = 200;

// These numbers must stay inside the ranges Anagrafiche sets: ledgers from 1 to 99 and accounts
// from 100 to 999.
inline constexpr int32_t kMastroClienti = 90, kMastroRicavi = 70, kContoVendite = 701;
inline constexpr int32_t kMastroIVA = 80, kIVAVendite = 801, kIVAAcquisti = 802, kIVAVenditePA = 803;
inline constexpr int32_t kMastroCassa = 60, kEffetti = 602;

// A ledger is written with mastro 0 and its own tipoMastro; an account or customer names its
// ledger and passes 0 as tipoMastro.
inline void Conto(int32_t numero, int32_t mastro, int16_t tipo, int16_t tipoMastro, const std::string& codice,
                  const char* nome) {
  tag_RecAna a;
  a.SetNumero(numero);
  a.SetMastro(mastro);
  a.SetTipo(tipo);
  a.SetTipoMastro(tipoMastro);
  a.SetCodice(codice);
  a.SetRagioneSociale(nome);
  if (gCommonRecord.PutRecordAnagrafica(&a) != 1) Fail("account");
}

// Of the causals made here only "FE" passes 'S' for the sales VAT register; the others pass 0.
inline void Causale(const char* codice, const char* des, char vendite) {
  tag_CCO c;
  c.SetCodice(codice);
  c.SetDescrizione(des);
  c.SetGiornaleContabile('S');
  c.SetRegistroIVAVendite(vendite);
  if (gCommonRecord.PutRecordCausaleContabile(&c) != 1) Fail("causal");
}

// The accounts, parameters, causals and customers the imports and the
// posting need.
inline void Anagrafiche() {
  // The record is read before it is changed, so the parameters not set here keep the values the
  // company was created with.
  tag_TabC1 p;
  if (gCommonRecord.GetParametriContabilita(&p) != 1) Fail("parameters");
  p.SetMastriDa(1);
  p.SetMastriA(99);
  p.SetContiDa(100);
  p.SetContiA(999);
  p.SetClientiDa(1000);
  p.SetClientiA(4999);
  p.SetFornitoriDa(5000);
  p.SetFornitoriA(6999);
  p.SetMastroIVAVendite(kMastroIVA);
  p.SetContoIVAVendite(kIVAVendite);
  p.SetMastroIVAAcquisti(kMastroIVA);
  p.SetContoIVAAcquisti(kIVAAcquisti);
  p.SetContoIVAVenditePA(kIVAVenditePA);
  p.SetContoEffettiAttivi(kEffetti);
  p.SetCausaleFattureEmesse("FE");
  p.SetCausaleEffetti("EFF");
  p.SetCausalePagamentiClienti("PAG");
  p.SetCausaleInsoluti("INS");
  if (gCommonRecord.SetParametriContabilita(&p) != 1) Fail("parameters");
  // Each ledger is written before the accounts that name it.
  Conto(kMastroClienti, 0, ANA_MASTRO, ANA_CLIENTE, "M90", "Clienti");
  Conto(kMastroRicavi, 0, ANA_MASTRO, ANA_CONTO, "M70", "Ricavi");
  Conto(kContoVendite, kMastroRicavi, ANA_CONTO, 0, "S701", "Vendite merci");
  Conto(kMastroIVA, 0, ANA_MASTRO, ANA_CONTO, "M80", "Erario IVA");
  Conto(kIVAVendite, kMastroIVA, ANA_CONTO, 0, "S801", "IVA vendite");
  Conto(kIVAAcquisti, kMastroIVA, ANA_CONTO, 0, "S802", "IVA acquisti");
  Conto(kIVAVenditePA, kMastroIVA, ANA_CONTO, 0, "S803", "IVA vendite P.A.");
  Conto(kMastroCassa, 0, ANA_MASTRO, ANA_CONTO, "M60", "Cassa");
  Conto(kEffetti, kMastroCassa, ANA_CONTO, 0, "S602", "Effetti attivi");
  for (int i = 1; i <= kClienti; ++i) {
    char codice[16];
    // Gives "C 001" to "C 200" for accounts 1001 to 1200; the invoice file carries the same three
    // digits without the letter.
    std::snprintf(codice, sizeof codice, "C %03d", i);
    Conto(1000 + i, kMastroClienti, ANA_CLIENTE, 0, codice, "Cliente di prova");
  }
  Causale("FE", "Fatture emesse", 'S');
  Causale("EFF", "Effetti attivi", 0);
  Causale("PAG", "Pagamenti clienti", 0);
  Causale("INS", "Insoluti", 0);
  // The two codes FileFatture puts on its lines.
  for (auto [codice, aliquota] : {std::pair<const char*, double>{"22", 22}, {"10", 10}}) {
    tag_CIV civ;
    civ.SetCodice(codice);
    civ.SetDescrizione(std::string("Iva ") + codice);
    civ.SetAliquota(aliquota);
    if (gCommonRecord.PutRecordCausaleIVA(&civ) != 1) Fail("VAT causal");
  }
  tag_CTG ctg;
  ctg.SetNumero(1);
  // The byte E8 is the cp1252 e with a grave accent; the invoice file writes the same letter as
  // UTF-8.
  ctg.SetDescrizione("Caff\xE8");
  if (gCommonRecord.PutRecordCategoria(&ctg) != 1) Fail("category");
}

inline void Scrivi(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail("import file");
}

// n invoices of kRighe lines, numbered from 1, dated through the year in
// number order.
inline std::string FileFatture(int n) {
  std::string s =
      "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
      "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n";
  char riga[300];
  for (int f = 1; f <= n; ++f) {
    // Spreads the invoices evenly and never goes back in date. With n = 1000, invoice 84 gives 83
    // * 12 = 996, so month 1 and day 1 + 996 * 28 / 1000 = 28; invoice 85 gives 1008, so month 2
    // and day 1. Days stop at 28, which every month has.
    const int mese = 1 + (f - 1) * 12 / n, giorno = 1 + ((f - 1) * 12 % n) * 28 / n;
    for (int r = 1; r <= kRighe; ++r) {
      std::snprintf(riga, sizeof riga,
                    "Fattura\t%d\t%d/%d/2024\t%03d\t0\t0\t0\t0\tA%06d\tCaff\xC3\xA8 riga %d\t%d,%02d\t%d\t%s\t0\t0\t0\t"
                    "Cliente\t701\n",
                    f, giorno, mese, 1 + f % kClienti, 1 + (f * kRighe + r) % 50000, r, 1 + r * 3, f % 100, 1 + r % 4,
                    r % 3 ? "22" : "10");
      s += riga;
    }
  }
  return s;
}

inline orv::exchange::CImportTxt::Esito Importa(orv::exchange::Importazione& imp, const std::string& path) {
  orv::exchange::CImportTxt f(imp);
  // Acquisisci is reached only when both reading and checking succeed; otherwise the refused rows
  // are printed before the run ends.
  if (!f.Leggi(path) || !f.Controlla()) {
    for (const auto& r : f.Rifiuti()) std::fprintf(stderr, "%s\n", r.c_str());
    Fail(("import refused: " + f.Messaggio()).c_str());
  }
  return f.Acquisisci();
}

}  // namespace bench
