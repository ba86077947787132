// The sales-document kinds.
#include "DocumentiVendita.h"

#include "CommonDocumenti.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FormatiImporti.h"
#include "NumeroSerie.h"

namespace orv::invoicing {

// Translates a sales-document kind into captions, series and flag, and stored flags back into a
// kind; it also keeps the column widths of the invoicing lists and the source of the print
// pictures. The flag tests run in sequence and overwrite each other, so a header with both the
// delivery-voucher and credit-note bits reads as DOCVEN_NOTA_ACCREDITO, and one with no tested bit
// as DOCVEN_FATTURA. Widths go through a settings key opened for each call, pictures through a
// function held in a static.
int TipoDaFlags(int32_t flags) {
  int tipo = DOCVEN_FATTURA;
  if (flags & FDV_FLAG_ACCOMPAGNATORIA) tipo = DOCVEN_ACCOMPAGNATORIA;
  if (flags & FDV_FLAG_BUONO) tipo = DOCVEN_BUONO;
  if (flags & FDV_FLAG_NOTA_ACCREDITO) tipo = DOCVEN_NOTA_ACCREDITO;
  return tipo;
}

const char* TitoloLista(int tipo) {
  switch (tipo) {
    case DOCVEN_ACCOMPAGNATORIA:
      return "Fatture Accompagnatorie";
    case DOCVEN_BUONO:
      return "Buoni di Consegna";
    case DOCVEN_NOTA_ACCREDITO:
      return "Note di Accredito";
    case DOCVEN_PUBBLICA_AMM:
      return "Fatture a Pubblica Amm.";
    default:
      return "Fatture di Vendita";
  }
}

// An unknown kind gives an empty prefix here, whereas TitoloLista falls back to the plain invoice
// title.
const char* PrefissoEdit(int tipo) {
  switch (tipo) {
    case DOCVEN_FATTURA:
      return "Scheda Fattura di Vendita - ";
    case DOCVEN_ACCOMPAGNATORIA:
      return "Scheda Fattura Accompagnatoria - ";
    case DOCVEN_BUONO:
      return "Scheda Buono di consegna - ";
    case DOCVEN_NOTA_ACCREDITO:
      return "Scheda Nota di Accredito - ";
    case DOCVEN_PUBBLICA_AMM:
      return "Scheda Fattura a Pubblica Amm. - ";
    default:
      return "";
  }
}

const char* PrefissoEditDettaglio(int tipo) {
  switch (tipo) {
    case DOCVEN_FATTURA:
      return "Scheda Dettaglio Fattura di Vendita - ";
    case DOCVEN_ACCOMPAGNATORIA:
      return "Scheda Dettaglio Fattura Accompagnatoria - ";
    case DOCVEN_BUONO:
      return "Scheda Dettaglio Buono di Consegna - ";
    case DOCVEN_NOTA_ACCREDITO:
      return "Scheda Dettaglio Nota di Accredito - ";
    case DOCVEN_PUBBLICA_AMM:
      return "Scheda Dettaglio Fattura a Pubblica Amm. - ";
    default:
      return "";
  }
}

// Plain and accompanying invoices both get the empty series, so only the flag from FlagNuovo tells
// them apart.
const char* SerieNuovo(int tipo) {
  switch (tipo) {
    case DOCVEN_BUONO:
      return "BC";
    case DOCVEN_NOTA_ACCREDITO:
      return "NC";
    case DOCVEN_PUBBLICA_AMM:
      return "PA";
    default:
      return "";
  }
}

// For a public-administration invoice the way back is not symmetrical: FDV_FLAG_PA alone makes
// TipoDaFlags return DOCVEN_FATTURA.
int32_t FlagNuovo(int tipo) {
  switch (tipo) {
    case DOCVEN_ACCOMPAGNATORIA:
      return FDV_FLAG_ACCOMPAGNATORIA;
    case DOCVEN_BUONO:
      return FDV_FLAG_BUONO;
    case DOCVEN_NOTA_ACCREDITO:
      return FDV_FLAG_NOTA_ACCREDITO;
    case DOCVEN_PUBBLICA_AMM:
      return FDV_FLAG_PA;
    default:
      return 0;
  }
}

std::string NumeroConSerie(int32_t codificato) { return TestoNumeroSerie(codificato); }

std::string FmtTotaliVen() { return orv::payments::FmtTotaliVen(); }
std::string FmtPrezziVen() { return orv::payments::FmtPrezziVen(); }

}  // namespace orv::invoicing

#include <memory>

#include "Settings.h"

namespace orv::invoicing {

namespace {
// The result may be null, so both callers test it before use.
std::unique_ptr<win::SettingsKey> Fat() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}
}  // namespace

int LarghezzaColonna(const std::string& voce, int predefinita) {
  auto key = Fat();
  uint32_t v = 0;
  // Only widths from 1 to 3999 are accepted: a stored 0 or 4000 gives the default, as does a
  // missing entry or key.
  if (key && key->GetDword(voce, &v) && v > 0 && v < 4000) return static_cast<int>(v);
  return predefinita;
}

void SalvaLarghezzaColonna(const std::string& voce, int larghezza) {
  // A width of 0 or less is not written, so a collapsed column keeps its earlier entry.
  if (auto key = Fat(); key && larghezza > 0) key->SetDword(voce, static_cast<uint32_t>(larghezza));
}

}  // namespace orv::invoicing

#include "CommonPrint.h"

namespace orv::invoicing {
namespace {
// The function-local static is constructed on first use, so a source can be set at any point of
// start-up. Returning a reference lets the setter replace what the getter calls.
std::function<LayoutPictures()>& Fonte() {
  static std::function<LayoutPictures()> f;
  return f;
}
}  // namespace
// The source is called again for each request and nothing is cached; with none set, the result is
// an empty LayoutPictures.
LayoutPictures ImmaginiStampa() { return Fonte() ? Fonte()() : LayoutPictures{}; }
void SetImmaginiStampa(std::function<LayoutPictures()> fonte) { Fonte() = std::move(fonte); }
}  // namespace orv::invoicing
