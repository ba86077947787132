// The stock utilities that rewrite the data files: the VAT causal replaced
// in every article, and a group of stock movements deleted with their
// postings taken off the article quantities. Widget-free; all the writes
// of a run are in one transaction (a movement per transaction for the
// group deletion), so a failure or an interruption leaves the files as
// they were before the transaction in progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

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
// interrupted.
bool CancellaGruppoMMA(const std::vector<MovimentoGruppo>& movimenti, int& cancellati, std::atomic<int>& running);
