// The stock utilities that rewrite the data files: the VAT causal replaced
// in every article, a group of stock movements deleted with their postings
// taken off the article quantities, every article rebuilt from its
// movements, the stock inconsistencies found and corrected by movements,
// and the initial stock taken from the previous year's closing.
// Widget-free; the writes of a run are in one transaction, or one per
// movement or article where so said, so a failure or an interruption
// leaves the files as they were before the transaction in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"

class IAvanzamento;
struct RecArt_T;
struct tag_CMA;

// Articles whose VAT causal code is codice (cp1252, compared over 12
// bytes); -1 when the scan failed.
int ContaArticoliCausaleIVA(const std::string& codice);

// Replaces the VAT causal attuale by nuova in every article, in one
// transaction; an interruption (running cleared) rolls it back. Answers
// the articles changed, or -1 when nothing was written.
int CambiaCausaleIVAArticoli(const std::string& attuale, const std::string& nuova, std::atomic<int>& running);

// The selection of the group deletion.
struct SelGruppoMMA {
  int32_t daNumero = 0, aNumero = 0;
  double daData = 0, aData = 0;
  std::string causale;  // empty: any causal
};

// One movement of the group: its number, rows and articles; documento names
// the document a document-made movement belongs to ("" otherwise).
struct MovimentoGruppo {
  int32_t numero = 0;
  int righe = 0;
  std::vector<int32_t> articoli;
  std::string documento;
};

// The movements the selection reaches (a movement qualifies through any
// of its rows); false when the scan failed or was interrupted.
bool LeggiGruppoMMA(const SelGruppoMMA& sel, std::vector<MovimentoGruppo>& movimenti, std::atomic<int>& running);

// Deletes the movements made by no document, one transaction each, taking
// them off the article quantities. cancellati counts those deleted; false
// when a deletion failed (that movement rolled back) or the run was
// interrupted. What the rules have to say goes to avvisi.
bool CancellaGruppoMMA(const std::vector<MovimentoGruppo>& movimenti, int& cancellati, std::atomic<int>& running,
                       DestinoAvvisi& avvisi);

// ---- Article re-update ----

struct EsitoRiaggiornamento {
  int status = 0;  // 9: the end of the articles file was reached
  long letti = 0;
  int riaggiornati = 0;     // articles rebuilt and committed
  int32_t fallito = 0;      // the article whose rebuild failed (rolled back)
  std::string descrizione;  // its description (cp1252)
  DestinoAvvisi avvisi;     // what the rules had to say
};

// Rebuilds every article from its movements in number order, each in a
// transaction of its own; stops at the first failure or when the
// progress says not to go on.
EsitoRiaggiornamento RiaggiornaArticoli(IAvanzamento& avanzamento);

// Clears the movement totals of every article and article/customer link,
// as the re-update does for an article without movements (a new year whose
// stock movements were emptied), all in one transaction. false when it
// failed: the record layer has said why and nothing is changed.
bool AzzeraProgressiviMagazzino();

// ---- Stock inconsistencies ----

// One listed article: a negative stock, a missing purchase price or both.
struct tag_IncMag {
  int32_t numero = 0;
  std::string codice, barcode, descrizione;  // cp1252, as stored
  double giacenza = 0;                       // the negative stock, else 0
  bool mancaUltimo = false, mancaMedio = false;
};

struct SelIncongruenze {
  double data = 0;  // reference date; today keeps the stored quantities
  bool quantita = true, prezzi = true;
};

// Walks the articles by category and code and hands over each one found
// inconsistent as of the date. 9 when the end of the file was reached.
int ScansioneIncongruenze(const SelIncongruenze& sel, const std::function<void(const tag_IncMag&)>& riga,
                          std::atomic<int>& running);

// True when a movement of this causal raises the stock on hand.
bool CausaleCaricaGiacenza(const tag_CMA& causale);

struct EsitoCorrezioni {
  bool ok = false;
  int scritti = 0;       // correcting movements written
  int soloPrezzi = 0;    // rows without a negative stock: no movement
  int32_t fallito = 0;   // the article whose movement failed
  DestinoAvvisi avvisi;  // what the rules had to say
};

// One correcting movement ("Correzione quantità") per row with a
// negative stock, bringing it back to zero, all in one transaction:
// a failed insertion rolls every one back.
EsitoCorrezioni GeneraCorrezioni(const std::vector<tag_IncMag>& righe, const tag_CMA& causale, double data);

// ---- Initial stock from the previous year ----

struct EsitoRimanenze {
  bool aperto = false;                     // the previous year's articles file was there
  bool completa = false;                   // the end of the articles file was reached
  int scritti = 0;                         // initial-stock movements written
  int senzaGiacenza = 0;                   // closing stock 0 in the previous year
  int assenti = 0;                         // not among the previous year's articles
  int giaCaricati = 0;                     // an initial-stock movement is there already
  std::vector<std::string> codiceDiverso;  // "number  code  (previous code)", not written
  int32_t fallito = 0;                     // the article in progress when the run failed
  std::string descrizione;                 // its description (cp1252)
  DestinoAvvisi avvisi;                    // what the rules had to say
};

// For every current article with the same number and code in the previous
// year, one movement "Rimanenze iniziali" of its closing stock, each
// article in a transaction of its own. An article that already has a
// movement "Rimanenze iniziali" is skipped, whatever its causal, so a
// second run writes nothing. avanzamento gets each article read.
EsitoRimanenze AggiornaRimanenzeIniziali(const tag_CMA& causale, double data,
                                         const std::function<void(const RecArt_T&)>& avanzamento);
