// The sales-document kinds and what each one means for the dialogs of
// sales invoicing: the list and edit captions, the series and flag of a new
// document, the kind of a stored document read from its flags, and the
// series-and-number text of the lists.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsDocumenti.h"

enum TipoDocVendita {
  DOCVEN_FATTURA = 0,
  DOCVEN_ACCOMPAGNATORIA = 1,
  DOCVEN_BUONO = 2,
  DOCVEN_NOTA_ACCREDITO = 3,
  DOCVEN_PUBBLICA_AMM = 4,
};

// Flag bits of the invoice header, under the names the dialogs use.
constexpr int32_t FDV_FLAG_ACCOMPAGNATORIA = FDV_ACCOMPAGNATORIA;
constexpr int32_t FDV_FLAG_DA_BOLLE = 0x02;
constexpr int32_t FDV_FLAG_CONTABILIZZATA = FDV_CONTABILIZZATA;
constexpr int32_t FDV_FLAG_BUONO = FDV_BUONO_CONSEGNA;
constexpr int32_t FDV_FLAG_NOTA_ACCREDITO = FDV_NOTA_CREDITO;
constexpr int32_t FDV_FLAG_SCADENZE_FISSE = FDV_NO_SCADENZE;
constexpr int32_t FDV_FLAG_PA = FDV_PA;
constexpr int32_t FDV_FLAG_EMAIL = FDV_EMAIL;
constexpr int32_t FDV_FLAG_ACCONTO = FDV_ACCONTO;
constexpr int32_t FDV_FLAG_AUTOFATTURA = FDV_AUTOFATTURA;

namespace orv::invoicing {

// The kind of a stored document: the later flag wins; FDV_FLAG_PA is not
// read back.
int TipoDaFlags(int32_t flags);
// "Fatture di Vendita" ... (UTF-8).
const char* TitoloLista(int tipo);
// "Scheda Fattura di Vendita - " ...
const char* PrefissoEdit(int tipo);
// "Scheda Dettaglio Fattura di Vendita - " ...
const char* PrefissoEditDettaglio(int tipo);
// The series of a new document: "", "BC", "NC", "PA".
const char* SerieNuovo(int tipo);
// The flag a new document of the kind carries.
int32_t FlagNuovo(int tipo);
// The number as the lists, messages and exports write it ("PA 1", "12"):
// TestoNumeroSerie.
std::string NumeroConSerie(int32_t codificato);
// The edit type of sales totals ("Real n").
std::string FmtTotaliVen();
std::string FmtPrezziVen();

}  // namespace orv::invoicing

namespace orv::invoicing {
// Column widths of the invoicing lists, application profile section "FAT".
int LarghezzaColonna(const std::string& voce, int predefinita);
void SalvaLarghezzaColonna(const std::string& voce, int larghezza);
// Small icons of the list rows, drawn from a letter and a colour.
}  // namespace orv::invoicing

#include <functional>
struct LayoutPictures;
namespace orv::invoicing {
// The company pictures of the document prints, handed over by the shell
// (none until it does).
LayoutPictures ImmaginiStampa();
void SetImmaginiStampa(std::function<LayoutPictures()> fonte);
}  // namespace orv::invoicing
