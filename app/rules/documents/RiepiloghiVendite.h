// The computations behind the sales reports, without widgets: the invoicing
// summary (one row per VAT group of each document, the VAT table over every
// rate and exemption met, the totals per sales account), the commission
// summary (the invoice lines that carry an agent, sorted and paged agent by
// agent) and the delivered-goods report (quantities and values per article
// and transport causal of one customer). The invoicing summary reads
// silently and hands its errors back, so it may run off the UI thread; the
// other two run on the UI thread and pump messages between records.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

// ---- Invoicing summary ----

// One row of "Elenco Fatture": one VAT group of a document; date, number
// and customer only on the document's first row.
struct tag_RiepFat {
  double Data = 0;
  int32_t Numero = 0;  // packed with the series
  int32_t Cliente = 0;
  double Imponibile = 0;
  double Aliquota = 0;  // 0 for an exemption group
  int32_t Esenzione = 0;
  double IVA = 0;
  double Totale = 0;
  char DesEsenzione[20] = {};
  char Codice[15] = {};
  char Descrizione[40] = {};
  char DesAgg[40] = {};
  int32_t SenzaConto = 0;  // 1: a line with an amount has no sales account
  int32_t Flags = 0;       // the header's flags word
  char Citta[38] = {};
  char Provincia[2] = {};
};

// One row of "Elenco conti vendita"; an account of 0 or less collects the
// lines without one.
struct tag_RiepVen {
  int32_t Conto = 0;
  double Importo = 0;
  char Codice[15] = {};
  char Descrizione[40] = {};
  char DesAgg[40] = {};
};

// The VAT summary of the whole run. Unlike a document's, it holds every
// rate and exemption met, however many.
struct RiepilogoIVAGenerale {
  struct Gruppo {
    double aliquota = 0;
    int32_t esenzione = 0;
    double imponibile = 0;
    double iva = 0;
  };
  std::vector<Gruppo> gruppi;  // in the order first met
  double imponibile = 0;       // exempt amounts included
  double iva = 0;
  double esente = 0;  // taxable of the groups at rate 0
  double totale = 0;
  void Aggiungi(const tag_RiepIVA& documento);
};

// Identifier rules of the selection ("Tutti" .. "Senza P.IVA e C.Fis.").
constexpr int REGOLA_TUTTI = 0, REGOLA_SOLO_PIVA = 1, REGOLA_SOLO_CF = 2, REGOLA_PIVA_E_CF = 3,
              REGOLA_SENZA_PIVA_CF = 4;

struct SelezioneRiepilogoFatture {
  double daData = 0, aData = 0;       // 0 = open
  int32_t daNumero = 0, aNumero = 0;  // 0 = open; compared as stored
  int32_t cliente = 0;                // 0 = every customer
  int tipologia = 0;                  // customer type, 0 = every type
  int regola = REGOLA_TUTTI;
  bool fatture = true, buoni = false;
  bool personeFisiche = true, personeNonFisiche = true, escludiErrati = false;
  tag_TabESE1 esenzioni;  // names of the exemption groups
};

// Whether the identifier rule of the selection admits the customer.
bool AmmessoDallaRegola(const tag_RecAna& cliente, const SelezioneRiepilogoFatture& sel);

// What one kept document adds: its rows and the grand totals after it.
struct DocumentoRiepilogo {
  std::vector<tag_RiepFat> righe;
  double imponibile = 0, esente = 0, iva = 0, totale = 0;  // imponibile without the exempt
};

struct EsitoRiepilogoFatture {
  bool completo = false;  // the scan reached its end: the tables hold
  std::vector<tag_RiepFat> righe;
  std::vector<tag_RiepVen> conti;  // by account number
  RiepilogoIVAGenerale iva;
  DestinoAvvisi avvisi;
};

// Scans the invoice headers of the selection while inCorso is 1 (a stop
// request clears it; it is cleared at the end), calling dopoDocumento
// after each kept document. Safe off the UI thread: it shows nothing.
EsitoRiepilogoFatture ElaboraRiepilogoFatture(const SelezioneRiepilogoFatture& sel, std::atomic<int>& inCorso,
                                              const std::function<void(const DocumentoRiepilogo&)>& dopoDocumento);

// ---- Commission summary ----

// The names data a commission row keeps of the agent and the customer.
struct DatiNomeRiepilogo {
  char Codice[15] = {};
  char Descrizione[40] = {};
  char DesAgg[40] = {};
  char PartitaIVA[11] = {};
  char CodiceFiscale[16] = {};
  char Indirizzo[40] = {};
  char CAP[5] = {};
  char Citta[38] = {};
  char Provincia[2] = {};
  char Nazione[3] = {};
  void Da(const tag_RecAna& a);
};

struct tag_RiepPro {
  int32_t Agente = 0;
  int32_t Cliente = 0;
  int32_t Articolo = 0;
  double Data = 0;
  int32_t Numero = 0;  // packed with the series
  int32_t Riga = 0;
  DatiNomeRiepilogo DatiAgente;
  DatiNomeRiepilogo DatiCliente;
  tag_DFV Dettaglio;  // the whole invoice line
  int32_t Pagina = 0;
  uint8_t PrimaDellaPagina = 0;
  uint8_t NuovoCliente = 0;
};

struct SelezioneProvvigioni {
  double daData = 0, aData = 0;
  int32_t daNumero = 0, aNumero = 0;  // at the two ends of the range
  int32_t agente = 0;                 // 0 = every agent
};

struct EsitoRiepilogoProvvigioni {
  bool completo = false;  // the scan reached its end: the rows are sorted
  std::vector<tag_RiepPro> righe;
  DestinoAvvisi avvisi;  // read errors, to show afterwards
};

// Reads the lines with an agent of the documents in the range while
// inCorso is 1 (a stop request clears it). A failed header or line read,
// or an agent that cannot be read, ends it; a customer that cannot be read
// leaves the row's customer blank. Safe off the UI thread: it shows
// nothing.
EsitoRiepilogoProvvigioni ElaboraRiepilogoProvvigioni(const SelezioneProvvigioni& sel, std::atomic<int>& inCorso);
// By agent, customer, article, date and document number.
void OrdinaRigheProvvigioni(std::vector<tag_RiepPro>* righe);
// Marks pages and customer headings (a new agent starts a page, at most
// limite lines a page, headings counted); returns the page count.
int ImpaginaProvvigioni(std::vector<tag_RiepPro>* righe, int limite = 70);

// ---- Delivered goods ----

struct tag_ProVen {
  int32_t Cliente = 0;
  int32_t Causale = 0;  // 0 on rows started by an accompanying invoice
  char DesCausale[24] = {};
  int32_t Articolo = 0;
  char Codice[20] = {};
  char Descrizione[40] = {};
  double Quantita = 0;
  double Valore = 0;
  double PrezzoMedio = 0;  // 0 over a zero quantity
};

struct SelezioneMerceConsegnata {
  double daData = 0, aData = 0;  // a to-date of 0 sets no limit
  int32_t cliente = 0;
  int16_t categoria = 0;  // 0 = every category
};

// The delivery notes, then the accompanying invoices, of the customer in
// the range while inCorso is 1; pump after each line and document.
// true when both scans ended normally. The rows are sorted.
bool ElaboraMerceConsegnata(const SelezioneMerceConsegnata& sel, const std::atomic<int>& inCorso,
                            const std::function<void()>& pump, std::vector<tag_ProVen>* righe);
// Adds one line: to the row of the same customer, article and causal
// (causale < 0: the first row of the customer and article, whatever its
// causal, else a new row with causal 0).
void AggiungiMerceConsegnata(std::vector<tag_ProVen>* righe, int32_t cliente, int causale, const char* desCausale,
                             const RecArt_T& articolo, double quantita, double prezzo);
void OrdinaMerceConsegnata(std::vector<tag_ProVen>* righe);
