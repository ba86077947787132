// The starting tables of a new company (see DatiIniziali.h).
#include "DatiIniziali.h"

#include <cstring>
#include <string>

#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "PianoDeiContiEsempio.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

namespace {

// Fills the tables of a new company from the constant lists below and, for the demonstration
// company, adds sample names, articles and a bank. ImpostaDatiIniziali runs its steps in a chain,
// each returning 1 or 0, and the first 0 stops it. The steps go through gCommonRecord and add what
// is missing, keeping codes and values already stored. The lists refer to each other by code or
// position, so "VEN" must read the same in the warehouse, transport and invoicing data.
// ImpostaDatiDimostrativi builds on those codes and on the sample chart, which it loads first.
// ImpostaAziendaDimostrativa just fills the record it is given and leaves saving to the caller.
struct CausaleMagIniziale {
  const char* codice;
  const char* descrizione;
  char carichi, scarichi, iniziali, ordiniClienti, ordiniFornitori, prezzoAcquisto;
};

// The signs follow the field order of the struct, a blank leaving that total alone. CAROF has '+'
// under carichi and '-' under ordiniFornitori, so receiving ordered goods also lowers the open
// order. A return takes a '-' on the total it reverses: RESCL has it under scarichi instead of a
// '+' under carichi.
const CausaleMagIniziale kCausaliMagIniziali[] = {
    {"CAR", "Carico da fornitore", '+', ' ', ' ', ' ', ' ', 'S'},
    {"CAROF", "Carico da ordine fornitore", '+', ' ', ' ', ' ', '-', 'S'},
    {"VEN", "Scarico per vendita", ' ', '+', ' ', ' ', ' ', ' '},
    {"VENOC", "Scarico vendita da ordine", ' ', '+', ' ', '-', ' ', ' '},
    {"OCL", "Impegno ordine cliente", ' ', ' ', ' ', '+', ' ', ' '},
    {"OFO", "Ordine a fornitore", ' ', ' ', ' ', ' ', '+', ' '},
    {"RESCL", "Reso da cliente", ' ', '-', ' ', ' ', ' ', ' '},
    {"RESFO", "Reso a fornitore", '-', ' ', ' ', ' ', ' ', ' '},
    {"RIM", "Rimanenze iniziali", ' ', ' ', '+', ' ', ' ', ' '},
};

// The transport causals the delivery notes propose: 1 on sales, 50 on
// purchases; number, description, warehouse causal, search type, invoicing.
struct CausaleTrasportoIniziale {
  int numero;
  const char* descrizione;
  const char* causaleMagazzino;
  int16_t tipoRicerca;  // 0 customers, 1 suppliers
  char fatturazione;
};

// The warehouse codes here must exist in kCausaliMagIniziali, since they are stored as plain text
// with no check.
const CausaleTrasportoIniziale kCausaliTrasportoIniziali[] = {
    {1, "Vendita", "VEN", 0, 'S'},
    {50, "Acquisto", "CAR", 1, 'S'},
};

// The order matters: esenzione in kCausaliIvaIniziali counts from 1 into this list, so ES10 with 1
// means the first name and NI9 with 6 the last. Add new names at the end, or the numbers there
// must be changed too.
const char* const kEsenzioniIniziali[] = {
    "Esente art.10", "Non imp. art.8", "Escluso art.15", "Fuori campo IVA", "Non imp. art.41", "Non imp. art.9",
};

struct CausaleIvaIniziale {
  const char* codice;
  const char* descrizione;
  double aliquota;
  // Counts from 1; 0 means no exemption, as in the rows with a rate.
  int16_t esenzione;  // entry of the exemptions table
  const char* natura;
  // Numeric 0 or 1, unlike the character flags 'S' and ' ' of the warehouse causals.
  char nonImponibile, fuoriCampo, intracomunitari;
};

// A row with a rate has esenzione 0 and no natura; a row at rate 0 has both. The demonstration
// articles refer to the code "22".
const CausaleIvaIniziale kCausaliIvaIniziali[] = {
    {"22", "Aliquota 22%", 22, 0, "", 0, 0, 0},
    {"10", "Aliquota 10%", 10, 0, "", 0, 0, 0},
    {"5", "Aliquota 5%", 5, 0, "", 0, 0, 0},
    {"4", "Aliquota 4%", 4, 0, "", 0, 0, 0},
    {"ES10", "Esente art.10 DPR 633/72", 0, 1, "N4", 0, 0, 0},
    {"NI8", "Non imp. art.8 DPR 633/72", 0, 2, "N3.1", 1, 0, 0},
    {"ES15", "Escluso art.15 DPR 633/72", 0, 3, "N1", 0, 0, 0},
    {"FC", "Fuori campo IVA", 0, 4, "N2.2", 0, 1, 0},
    {"NI41", "Non imp. art.41 DL 331/93", 0, 5, "N3.2", 1, 0, 1},
    {"NI9", "Non imp. art.9 DPR 633/72", 0, 6, "N3.4", 1, 0, 0},
};

// Purchases under reverse charge: the buyer charges the VAT to itself.
const CausaleIvaIniziale kCausaleReverseCharge = {"RC22", "Reverse charge art.17 c.6 22%", 22, 0, "N6.9", 0, 0, 0};

// Accounting causals: journal, register (0 none, 1 purchases, 2 sales,
// 3 receipts), the e-invoice document type.
struct CausaleContabileIniziale {
  const char* codice;
  const char* descrizione;
  int registro;
  const char* tipoDocumento;
};

// ParametriContabilitaIniziali stores FE, RIBA, INC and INS as default causals, so renaming one of
// them here means changing it there as well.
const CausaleContabileIniziale kCausaliContabiliIniziali[] = {
    {"FE", "Fattura emessa", 2, "TD01"},
    {"NCE", "Nota di credito emessa", 2, "TD04"},
    {"FR", "Fattura ricevuta", 1, "TD01"},
    {"NCR", "Nota di credito ricevuta", 1, "TD04"},
    {"FRC", "Fattura ricevuta reverse charge", 1, "TD01"},
    {"COR", "Corrispettivi", 3, ""},
    {"INC", "Incasso da cliente", 0, ""},
    {"PAG", "Pagamento a fornitore", 0, ""},
    {"RIBA", "Ricevute bancarie emesse", 0, ""},
    {"INS", "Insoluto", 0, ""},
    {"GIRO", "Giroconto", 0, ""},
    {"CHI", "Chiusura dei conti", 0, ""},
    {"APE", "Apertura dei conti", 0, ""},
};

// Payment types: code, description, kind, days and shares of the
// instalments, end of month, e-invoice method (index 0 = MP01).
struct TipoPagamentoIniziale {
  const char* codice;
  const char* descrizione;
  int16_t tipo;
  int16_t giorni[2];
  // Percentages that add up to 100 in each row; a single instalment is {100, 0}.
  int16_t quote[2];
  bool fineMese;
  // Counts from 0 while the MP codes count from 1: 4 stands for MP05 and 11 for MP12.
  int16_t modalitaXml;
};
// Passed to SetI16 in TipiPagamentoIniziali, so it has to follow the layout of tag_PGM.
constexpr size_t kModalitaXmlPagamento = 124;  // int16 of the payment type

const TipoPagamentoIniziale kTipiPagamentoIniziali[] = {
    {"RD", "Rimessa diretta", PGM_RIMESSA_DIRETTA, {0, 0}, {100, 0}, false, 0},
    {"BB30", "Bonifico bancario 30 gg", PGM_BONIFICO, {30, 0}, {100, 0}, false, 4},
    {"RB30FM", "Ri.Ba. 30 gg fine mese", PGM_RICEVUTA_BANCARIA, {30, 0}, {100, 0}, true, 11},
    {"RB3060FM", "Ri.Ba. 30/60 gg fine mese", PGM_RICEVUTA_BANCARIA, {30, 60}, {50, 50}, true, 11},
};

// These texts go into the record without passing through Cp, so an accented letter must be written
// as its cp1252 byte, as \xE0 is here. A hex escape runs on over any hex digits after it; the
// space following \xE0 ends it.
const char* const kNazioniIniziali[][2] = {
    {"IT", "Italia"},
    {"AT", "Austria"},
    {"BE", "Belgio"},
    {"BG", "Bulgaria"},
    {"CY", "Cipro"},
    {"HR", "Croazia"},
    {"DK", "Danimarca"},
    {"EE", "Estonia"},
    {"FI", "Finlandia"},
    {"FR", "Francia"},
    {"DE", "Germania"},
    {"GR", "Grecia"},
    {"IE", "Irlanda"},
    {"LV", "Lettonia"},
    {"LT", "Lituania"},
    {"LU", "Lussemburgo"},
    {"MT", "Malta"},
    {"NL", "Paesi Bassi"},
    {"PL", "Polonia"},
    {"PT", "Portogallo"},
    {"CZ", "Repubblica Ceca"},
    {"RO", "Romania"},
    {"SK", "Slovacchia"},
    {"SI", "Slovenia"},
    {"ES", "Spagna"},
    {"SE", "Svezia"},
    {"HU", "Ungheria"},
    {"SM", "San Marino"},
    {"VA", "Citt\xE0 del Vaticano"},
    {"CH", "Svizzera"},
    {"LI", "Liechtenstein"},
    {"MC", "Monaco"},
    {"GB", "Regno Unito"},
    {"NO", "Norvegia"},
    {"IS", "Islanda"},
    {"AL", "Albania"},
    {"BA", "Bosnia-Erzegovina"},
    {"ME", "Montenegro"},
    {"MK", "Macedonia del Nord"},
    {"RS", "Serbia"},
    {"TR", "Turchia"},
    {"UA", "Ucraina"},
    {"RU", "Russia"},
    {"US", "Stati Uniti"},
    {"CA", "Canada"},
    {"MX", "Messico"},
    {"BR", "Brasile"},
    {"AR", "Argentina"},
    {"CN", "Cina"},
    {"JP", "Giappone"},
    {"IN", "India"},
    {"KR", "Corea del Sud"},
    {"AU", "Australia"},
    {"NZ", "Nuova Zelanda"},
    {"ZA", "Sudafrica"},
    {"EG", "Egitto"},
    {"MA", "Marocco"},
    {"TN", "Tunisia"},
    {"IL", "Israele"},
    {"AE", "Emirati Arabi Uniti"},
    {"SA", "Arabia Saudita"},
};

// The explicit length 2 makes the zero byte part of the searched set; without it the set would end
// there and hold just the space. Text made of blanks and zero bytes counts as empty, and so does a
// string of length 0.
bool CampoVuotoIniziale(const std::string& s) { return s.find_first_not_of(" \0", 0, 2) == std::string::npos; }

int CausaliMagazzinoIniziali() {
  for (const auto& c : kCausaliMagIniziali) {
    tag_CMA rec;
    rec.SetCodice(c.codice);
    // A causal with this code is kept as it is, even if its signs differ from the list. The lookup
    // uses its own record, so the one written below starts fresh.
    if (gCommonRecord.CheckRecordCausaleMagazzino(&rec)) continue;
    tag_CMA nuova;
    nuova.SetCodice(c.codice);
    nuova.SetDescrizione(c.descrizione);
    nuova.SetSegnoCarichi(c.carichi);
    nuova.SetSegnoScarichi(c.scarichi);
    // The totals the list has no column for are set to a blank explicitly.
    nuova.SetSegnoCarichiNonValorizzati(' ');
    nuova.SetSegnoScarichiNonValorizzati(' ');
    nuova.SetSegnoRimanenzeIniziali(c.iniziali);
    nuova.SetSegnoOrdiniClienti(c.ordiniClienti);
    nuova.SetSegnoOrdiniFornitori(c.ordiniFornitori);
    nuova.SetSegnoDepositi(' ');
    nuova.SetSegnoScarti(' ');
    nuova.SetAggPrezzoAcquisto(c.prezzoAcquisto);
    if (!gCommonRecord.PutRecordCausaleMagazzino(&nuova)) return 0;
  }
  return 1;
}

// Only a table with no causal at all gets the standard ones.
int CausaliTrasportoIniziali() {
  tag_TabCATR catr;
  if (!gCommonRecord.GetRecordCausaliDiTrasporto(&catr)) return 0;
  // One description in any entry is enough to leave the whole table alone, and that counts as
  // success.
  for (int i = 0; i < tag_TabCATR::kEntries; ++i)
    if (!CampoVuotoIniziale(catr.Descrizione(i))) return 1;
  for (const auto& c : kCausaliTrasportoIniziali) {
    // Causal numbers count from 1 and entries from 0: number 1 goes to entry 0 and 50 to entry 49,
    // so the table needs at least 50 entries.
    const int i = c.numero - 1;
    catr.SetDescrizione(i, c.descrizione);
    catr.SetCausaleMagazzino(i, c.causaleMagazzino);
    catr.SetTipoRicerca(i, c.tipoRicerca);
    catr.SetFlagFatturazione(i, c.fatturazione);
  }
  return gCommonRecord.PutRecordCausaliDiTrasporto(&catr);
}

// Reads the stored parameters, fills the gaps and writes them back. Each field is judged by
// itself, so a partly filled record keeps its own values.
int ParametriFatturazioneIniziali() {
  tag_TabF1 f1;
  if (!gCommonRecord.GetParametriFatturazione(&f1)) return 0;
    // Only the causals left empty get the standard ones.
#define ORV_F1_INIZIALE(Campo, codice) \
  if (CampoVuotoIniziale(f1.Campo())) f1.Set##Campo(codice);
  // Each line expands to a test and a setter on f1. The codes must be among those of
  // kCausaliMagIniziali, which ImpostaDatiIniziali stores before this step.
  ORV_F1_INIZIALE(CausaleScaricoVendita, "VEN")
  ORV_F1_INIZIALE(CausaleResoCliente, "RESCL")
  ORV_F1_INIZIALE(CausaleCaricoOrdineCliente, "OCL")
  ORV_F1_INIZIALE(CausaleScaricoVenditaOrdine, "VENOC")
  ORV_F1_INIZIALE(CausaleCaricoOrdineFornitore, "OFO")
  ORV_F1_INIZIALE(CausaleCaricoAcquistoOrdine, "CAROF")
  ORV_F1_INIZIALE(CausaleCaricoAcquisto, "CAR")
  ORV_F1_INIZIALE(CausaleBuonoConsegna, "VEN")
  ORV_F1_INIZIALE(CausaleResoFornitore, "RESFO")
#undef ORV_F1_INIZIALE
  // Revenues and purchases of the sample chart.
  if (f1.ContoVendite() == 0) f1.SetContoVendite(dimostrativa::kVendite);
  // Account 0 means not set; the defaults are account numbers of the sample chart, stored here
  // whether or not that chart is loaded.
  if (f1.ContoAcquisti() == 0) f1.SetContoAcquisti(dimostrativa::kAcquisti);
  if (!gCommonRecord.SetParametriFatturazione(&f1)) return 0;
  // The copy in memory is replaced after the write has succeeded, so on failure it keeps the
  // previous parameters.
  gParametriFatturazione = f1;
  return 1;
}

// A VAT causal unless its code is there.
int CausaleIvaIniziale1(const CausaleIvaIniziale& c, char reverseCharge) {
  tag_CIV prova;
  prova.SetCodice(c.codice);
  // A code already there returns 1, the same as a successful write, so IvaIniziale goes on to the
  // next causal.
  if (gCommonRecord.CheckRecordCausaleIVA(&prova)) return 1;
  tag_CIV nuova;
  nuova.SetCodice(c.codice);
  nuova.SetDescrizione(c.descrizione);
  nuova.SetAliquota(c.aliquota);
  nuova.SetEsenzione(c.esenzione);
  nuova.SetNatura(c.natura);
  nuova.SetNonImponibile(c.nonImponibile);
  nuova.SetFuoriCampoIVA(c.fuoriCampo);
  nuova.SetIntracomunitari(c.intracomunitari);
  nuova.SetReverseCharge(reverseCharge);
  return gCommonRecord.PutRecordCausaleIVA(&nuova);
}

// Stores the exemption names first, then the causals that refer to them by number, and last the
// reverse-charge one, which differs by the flag passed as 1.
int IvaIniziale() {
  tag_TabESE1 ese;
  if (!gCommonRecord.GetRecordEsenzioni(&ese)) return 0;
  bool vuota = true;
  // The loop ends at the first name found, because vuota is also part of its condition.
  for (int i = 0; i < tag_TabESE1::kEntries && vuota; ++i) vuota = CampoVuotoIniziale(ese.Nome(i));
  if (vuota) {
    int i = 0;
    for (const char* nome : kEsenzioniIniziali) ese.SetNome(i++, nome);
    if (!gCommonRecord.PutRecordEsenzioni(&ese)) return 0;
  }
  for (const auto& c : kCausaliIvaIniziali)
    if (!CausaleIvaIniziale1(c, 0)) return 0;
  return CausaleIvaIniziale1(kCausaleReverseCharge, 1);
}

int CausaliContabiliIniziali() {
  for (const auto& c : kCausaliContabiliIniziali) {
    tag_CCO prova;
    prova.SetCodice(c.codice);
    if (gCommonRecord.CheckRecordCausaleContabile(&prova)) continue;
    tag_CCO nuova;
    nuova.SetCodice(c.codice);
    nuova.SetDescrizione(c.descrizione);
    nuova.SetGiornaleContabile(1);
    // The comparisons set at most one of the three registers: FR with 1 goes to purchases, COR
    // with 3 to receipts, and INC with 0 leaves all three at 0.
    nuova.SetRegistroIVAAcquisti(c.registro == 1);
    nuova.SetRegistroIVAVendite(c.registro == 2);
    nuova.SetRegistroCorrispettivi(c.registro == 3);
    nuova.SetTipoDocumento(c.tipoDocumento);
    if (!gCommonRecord.PutRecordCausaleContabile(&nuova)) return 0;
  }
  return 1;
}

int TipiPagamentoIniziali() {
  for (const auto& t : kTipiPagamentoIniziali) {
    tag_PGM prova;
    // Here the code is passed to the lookup as an argument, whereas the causals set it in the
    // record first.
    if (gCommonRecord.CheckRecordTipoPagamento(&prova, t.codice)) continue;
    tag_PGM nuovo;
    nuovo.SetCodice(t.codice);
    nuovo.SetDescrizione(t.descrizione);
    nuovo.SetTipo(t.tipo);
    // Each instalment takes the same share of the taxable amount and of the VAT. RB3060FM gives
    // 50% at 30 days and 50% at 60; BB30 gives 100% at 30 days and leaves the second instalment at
    // 0.
    for (int i = 0; i < 2; ++i) {
      nuovo.SetGiorni(i, t.giorni[i]);
      nuovo.SetPercImponibile(i, t.quote[i]);
      nuovo.SetPercIVA(i, t.quote[i]);
    }
    nuovo.SetFlags(t.fineMese ? 1 : 0);
    nuovo.SetI16(kModalitaXmlPagamento, t.modalitaXml);
    if (!gCommonRecord.PutRecordTipoPagamento(&nuovo)) return 0;
  }
  return 1;
}

// The accounting parameters left empty take the ranges and the accounts
// of the sample chart and the causals above.
int ParametriContabilitaIniziali() {
  using namespace dimostrativa;
  tag_TabC1 c1;
  if (!gCommonRecord.GetParametriContabilita(&c1)) return 0;
  // The copy of what was read is compared byte by byte at the end, so that a record with nothing
  // to fill is not written again.
  const tag_TabC1 letto = c1;
#define ORV_C1_INIZIALE(Campo, valore) \
  if (c1.Campo() == 0) c1.Set##Campo(valore);
  // A range is filled when both its ends are 0; if either is set, the pair stays as it is.
  if (c1.MastriDa() == 0 && c1.MastriA() == 0) {
    c1.SetMastriDa(1);
    c1.SetMastriA(99);
  }
  if (c1.ContiDa() == 0 && c1.ContiA() == 0) {
    c1.SetContiDa(100);
    c1.SetContiA(9999);
  }
  // The four default ranges follow one another without overlap: 1-99, 100-9999, 10000-19999 and
  // 20000-29999. The numbers in namespace dimostrativa rely on this, with master 5, account 501,
  // customer 10001 and supplier 20001 each in its own range.
  if (c1.ClientiDa() == 0 && c1.ClientiA() == 0) {
    c1.SetClientiDa(10000);
    c1.SetClientiA(19999);
  }
  if (c1.FornitoriDa() == 0 && c1.FornitoriA() == 0) {
    c1.SetFornitoriDa(20000);
    c1.SetFornitoriA(29999);
  }
  ORV_C1_INIZIALE(MastroIVAVendite, kMastroIVA)
  ORV_C1_INIZIALE(ContoIVAVendite, kIVAVendite)
  ORV_C1_INIZIALE(MastroIVAAcquisti, kMastroIVA)
  ORV_C1_INIZIALE(ContoIVAAcquisti, kIVAAcquisti)
  ORV_C1_INIZIALE(ContoIVAVenditePA, kIVASplitPayment)
  ORV_C1_INIZIALE(ContoEffettiAttivi, kEffettiAttivi)
  ORV_C1_INIZIALE(ContoSpeseIncasso, kSpeseIncasso)
#undef ORV_C1_INIZIALE
#define ORV_C1_CAUSALE(Campo, codice) \
  if (CampoVuotoIniziale(c1.Campo())) c1.Set##Campo(codice);
  ORV_C1_CAUSALE(CausaleFattureEmesse, "FE")
  ORV_C1_CAUSALE(CausaleEffetti, "RIBA")
  ORV_C1_CAUSALE(CausalePagamentiClienti, "INC")
  ORV_C1_CAUSALE(CausaleInsoluti, "INS")
#undef ORV_C1_CAUSALE
  if (std::memcmp(c1.bytes, letto.bytes, sizeof c1.bytes) == 0) return 1;
  return gCommonRecord.SetParametriContabilita(&c1);
}

int NazioniIniziali() {
  tag_TabNAZI nazi;
  if (!gCommonRecord.GetRecordNazioni(&nazi)) return 0;
  // A single country code already present means the list is in use, and no nation is added.
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i)
    if (!CampoVuotoIniziale(nazi.Sigla(i))) return 1;
  int i = 0;
  // The index is not checked against the table size, so the list must not have more rows than
  // tag_TabNAZI::kEntries.
  for (const auto& n : kNazioniIniziali) {
    nazi.SetSigla(i, n[0]);
    nazi.SetNome(i, n[1]);
    ++i;
  }
  return gCommonRecord.PutRecordNazioni(&nazi);
}

}  // namespace

// Runs the steps from left to right and stops at the first failure. What earlier steps wrote
// stays, and a later call skips it and goes on with the rest. The accounting causals come before
// the parameters that name them.
int ImpostaDatiIniziali() {
  tag_TabPROV prov;  // the first read stores the built-in list
  return CausaliMagazzinoIniziali() && CausaliTrasportoIniziali() && ParametriFatturazioneIniziali() && IvaIniziale() &&
         NazioniIniziali() && CausaliContabiliIniziali() && TipiPagamentoIniziali() && ParametriContabilitaIniziali() &&
         gCommonRecord.GetRecordProvince(&prov);
}

namespace {

using namespace dimostrativa;

constexpr const char* kIBANDimostrativo = "IT25F0503413200000000012345";
// Five capitals or digits, the form SIAValido accepts.
constexpr const char* kSIADimostrativo = "D1234";

// The collection charge of a bank receipt, by its amount (no window edits
// the bands: the demonstration company has them so its receipts show one).
struct FasciaSpese {
  double da, a, spese;
};
// The second band starts one cent above the end of the first, so no amount in whole cents falls
// between them: 1000.00 belongs to the first and 1000.01 to the second.
const FasciaSpese kFasceSpeseDimostrative[] = {{0.01, 1000, 2.50}, {1000.01, 999999999.99, 4.00}};

struct NomeDimostrativo {
  // The number ties together the three records NomeDimostrativo1 writes for a name.
  int32_t numero, mastro;
  int16_t tipo;
  const char* codice;
  const char* nome;
  const char* partitaIVA;
  const char* codiceFiscale;
  const char* indirizzo;
  const char* cap;
  const char* citta;
  const char* provincia;
  // A code from kTipiPagamentoIniziali; for a customer, the prefix "RB" also decides whether a
  // bank and the collection fee are set.
  const char* pagamento;
  const char* codiceDestinatario;
};

// Texts are UTF-8 here and stored in cp1252.
const NomeDimostrativo kNomiDimostrativi[] = {
    {kClienteSocieta, kMastroClienti, ANA_CLIENTE, "ROSSI", "Caffè Rossi S.r.l.", "02879310403", "02879310403",
     "Corso Mazzini 7", "47121", "Forlì", "FC", "RB3060FM", "KRRH6B9"},
    {kClientePrivato, kMastroClienti, ANA_CLIENTE, "BIANCHI", "Bianchi Mario", "", "BNCMRA80A01H501A", "Via Roma 1",
     "00184", "Roma", "RM", "BB30", "0000000"},
    {kFornitore, kMastroFornitori, ANA_FORNITORE, "FORNEMI", "Forniture Emiliane S.p.A.", "03612050371", "03612050371",
     "Via dell'Indipendenza 10", "40121", "Bologna", "BO", "BB30", ""},
};

struct ArticoloDimostrativo {
  int32_t numero;
  const char* codice;
  const char* descrizione;
  const char* um;
  double prezzo;
};

const ArticoloDimostrativo kArticoliDimostrativi[] = {
    {1, "CAF-GRANI", "Caffè in grani 1 kg", "KG", 18.50},
    {2, "CAF-MACIN", "Caffè macinato 250 g", "PZ", 4.20},
    {3, "TAZZINE", "Tazzine in porcellana (6 pz)", "PZ", 12.90},
};
// Shared by the category record and the articles, which must agree on it.
constexpr int16_t kCategoriaDimostrativa = 1;

// Needed for texts with accented letters, which take two bytes in UTF-8 and one in cp1252. Plain
// ASCII values such as codes are the same in both and are set directly.
std::string Cp(const char* utf8) { return win::Utf8ToCp1252(utf8); }

// Works on account kBanca of the sample chart, so the chart has to be loaded before; otherwise the
// read fails and 0 is returned.
int ContoBancaDimostrativo() {
  tag_RecAna banca;
  if (!gCommonRecord.GetRecordAnagrafica(&banca, 0, kBanca)) return 0;
  // Taken before the IBAN is set, because PutRecordAnagrafica receives both the old and the new
  // version.
  tag_RecAna vecchio = banca;
  banca.SetIBAN(kIBANDimostrativo);
  return gCommonRecord.PutRecordAnagrafica(&banca, &vecchio);
}

// The customers' bank in the banks archive of the data root, shared by
// every company: the one with its ABI and CAB, else a new one. Its number.
int32_t BancaDimostrativa() {
  tag_BAN banca;
  banca.SetABI("03069");
  banca.SetCAB("13298");
  // The second argument goes with the key that was filled in: 1 here with ABI and CAB, 0 in the
  // loop below with the number.
  if (gCommonRecord.CheckRecordBanca(&banca, 1)) return banca.Numero();
  int32_t numero = 1;
  // Tries numbers from 1 up and stops at the first one not in use: with 1 and 2 taken, the new
  // bank gets 3.
  for (;; ++numero) {
    tag_BAN prova;
    prova.SetNumero(numero);
    if (!gCommonRecord.CheckRecordBanca(&prova, 0)) break;
  }
  tag_BAN nuova;
  nuova.SetNumero(numero);
  nuova.SetABI("03069");
  nuova.SetCAB("13298");
  nuova.SetDescrizione(Cp("Banca Intesa Sanpaolo"));
  nuova.SetAgenzia(Cp("Filiale di Forlì"));
  nuova.SetIndirizzo(Cp("Piazza Saffi 1"));
  nuova.SetCitta(Cp("Forlì"));
  // 0 can stand for failure because bank numbers start at 1 here.
  return gCommonRecord.PutRecordBanca(&nuova) ? numero : 0;
}

// Writes the name, its invoicing data and its notes, in this order and under the same number. A
// failure stops at that record and leaves those before it in place.
int NomeDimostrativo1(const NomeDimostrativo& n, int32_t banca) {
  tag_RecAna a;
  a.SetNumero(n.numero);
  a.SetMastro(n.mastro);
  a.SetTipo(n.tipo);
  a.SetCodice(n.codice);
  a.SetRagioneSociale(Cp(n.nome));
  a.SetPartitaIVA(n.partitaIVA);
  a.SetCodiceFiscale(n.codiceFiscale);
  a.SetIndirizzo(Cp(n.indirizzo));
  a.SetCAP(n.cap);
  a.SetCitta(Cp(n.citta));
  a.SetProvincia(n.provincia);
  a.SetNazione("IT");
  if (!gCommonRecord.PutRecordAnagrafica(&a)) return 0;
  tag_DFC d;
  d.SetNumeroAnagrafica(n.numero);
  d.SetPagamento(n.pagamento);
  // A supplier gets just the payment type. Each customer also gets the firm's own account kBanca
  // for its receipts, while the customer's bank is set for "RB" payments alone.
  if (n.tipo == ANA_CLIENTE) {
    // A customer paying by bank receipt is charged its collection fee.
    if (std::strncmp(n.pagamento, "RB", 2) == 0) {
      d.SetBanca(banca);
      // Adds the bit to the flags already in the record instead of replacing them.
      d.SetFlags(d.Flags() | DFC_BOLLI);
    }
    d.SetBancaEffetti(kBanca);
  }
  if (!gCommonRecord.PutRecordAnaFat(&d)) return 0;
  tag_NPC note;
  note.SetNumeroAnagrafica(n.numero);
  note.SetCodiceDestinatario(n.codiceDestinatario);
  return gCommonRecord.PutRecordNoteAnagrafica(&note);
}

// Writes the category first, then the articles that carry its number.
int ArticoliDimostrativi() {
  tag_CTG ctg;
  ctg.SetNumero(kCategoriaDimostrativa);
  ctg.SetDescrizione(Cp("Caffè e accessori"));
  if (!gCommonRecord.PutRecordCategoria(&ctg)) return 0;
  for (const auto& d : kArticoliDimostrativi) {
    RecArt_T a;
    a.SetNumero(d.numero);
    a.SetCodice(d.codice);
    a.SetCategoria(kCategoriaDimostrativa);
    a.SetDescrizione(Cp(d.descrizione));
    a.SetUM(d.um);
    a.SetCausaleIVA("22");
    // The quantities are a copy, so the price has no effect on the article until SetQta puts them
    // back.
    tag_QtaArt q = a.Qta();
    q.SetPrezzoVendita(d.prezzo);
    a.SetQta(q);
    a.SetContoVendite(kVendite);
    a.SetContoAcquisti(kAcquisti);
    if (!gCommonRecord.PutRecordArticolo(&a)) return 0;
  }
  return 1;
}

int FasceSpeseDimostrative() {
  tag_TabSRIB srib;
  if (!gCommonRecord.GetRecordScadenzeRiBa(&srib)) return 0;
  // Any figure other than 0 in any band means the company has its own, and the table is left as it
  // is.
  for (int i = 0; i < tag_TabSRIB::kEntries; ++i)
    if (srib.ImportoDa(i) != 0 || srib.ImportoA(i) != 0 || srib.Spese(i) != 0) return 1;  // bands of its own
  int i = 0;
  for (const FasciaSpese& f : kFasceSpeseDimostrative) {
    srib.SetImportoDa(i, f.da);
    srib.SetImportoA(i, f.a);
    srib.SetSpese(i, f.spese);
    ++i;
  }
  return gCommonRecord.PutRecordScadenzeRiBa(&srib);
}

}  // namespace

// The order counts: the chart holds the account that receives the IBAN, and the bank must have its
// number before the customers refer to it. A SIA code already stored is kept.
int ImpostaDatiDimostrativi() {
  if (!CaricaPianoDeiContiEsempio() || !ContoBancaDimostrativo() || !FasceSpeseDimostrative()) return 0;
  tag_TabSIA sia;
  if (!gCommonRecord.GetRecordCodiceSIA(&sia)) return 0;
  if (CampoVuotoIniziale(sia.CodiceSIA())) {
    sia.SetCodiceSIA(kSIADimostrativo);
    if (!gCommonRecord.PutRecordCodiceSIA(&sia)) return 0;
  }
  const int32_t banca = BancaDimostrativa();
  if (banca == 0) return 0;
  for (const auto& n : kNomiDimostrativi)
    if (!NomeDimostrativo1(n, banca)) return 0;
  return ArticoliDimostrativi();
}

void ImpostaAziendaDimostrativa(tag_TabD1& d1) {
  d1.SetIndirizzo(Cp("Via Emilia 120"));
  d1.SetCAP("47121");
  d1.SetCitta(Cp("Forlì"));
  d1.SetProvincia("FC");
  d1.SetDesProvincia(Cp("Forlì-Cesena"));
  d1.SetNazione("IT");
  d1.SetDesNazione("Italia");
  // The eleventh digit is a check digit, as PartitaIVAValida computes it: the first ten give 22,
  // and 10 - 2 = 8. A company uses the same eleven digits as its fiscal code.
  d1.SetPartitaIVA("04152300408");
  d1.SetCodiceFiscale("04152300408");
  d1.SetRegimeFiscale("RF01");
  d1.SetTelefono("0543 123456");
  d1.SetEmail("amministrazione@aziendadimostrativa.it");
}
