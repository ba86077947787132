// The text-file imports: each a layout and a merge into the data files
// (ImportTxt.h). Customers first: the other files refer to them.
#pragma once

#include <memory>
#include <string>

#include "Avvisi.h"
#include "ImportTxt.h"

namespace orv::exchange {

// Customers ("C " + code): the eight master fields merged into the names
// record, the sales account into the invoicing data of a "Cliente". What
// the rules have to say goes to avvisi.
std::unique_ptr<Importazione> ImportazioneClienti(DestinoAvvisi avvisi = {});
// Payment types ("%03d" of the number): description, instalment days and
// percentages, end of month, bank receipt.
std::unique_ptr<Importazione> ImportazioneTipiPagamento();
// Sales documents with their lines: new ones written, changed ones
// replaced unless posted, paid or with due dates presented or paid. What
// the invoice rules have to say while writing goes to avvisi (its listener
// says it as it arises).
std::unique_ptr<Importazione> ImportazioneFatture(DestinoAvvisi avvisi = {});
// Customer due dates: those of each document named replaced by the file's.
// What the rules have to say goes to avvisi, as for the documents.
std::unique_ptr<Importazione> ImportazioneScadenze(DestinoAvvisi avvisi = {});
// Payments of sales documents: those of each document named replaced by
// the file's, its paid amount recomputed. A payment within the tolerance
// of what is left to pay becomes exactly that. What the rules have to say
// goes to avvisi.
struct OpzioniPagamenti {
  double tolleranza = 0.03;
};
std::unique_ptr<Importazione> ImportazionePagamenti(std::shared_ptr<OpzioniPagamenti> opzioni = nullptr,
                                                    DestinoAvvisi avvisi = {});
// Articles, layout A (10 columns) or B (6): merged into the stored article
// of the code; a new one may get its initial stock with the causal and
// date given. What the rules have to say goes to avvisi.
struct OpzioniArticoli {
  bool rimanenze = false;
  std::string causale;
  double data = 0;
};
std::unique_ptr<Importazione> ImportazioneArticoli(std::shared_ptr<OpzioniArticoli> opzioni = nullptr,
                                                   DestinoAvvisi avvisi = {});

}  // namespace orv::exchange
