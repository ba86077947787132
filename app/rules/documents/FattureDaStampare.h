// The walk of the sales-invoice print without widgets: the invoice headers
// by date, filtered by dates, numbers and customer; accompanying invoices
// are printed elsewhere and never taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "Avvisi.h"
#include "RecordsDocumenti.h"

struct SelezioneStampaFatture {
  double daData = 0, aData = 0;       // 0 = open
  int32_t daNumero = 0, aNumero = 0;  // 0 = open; compared as stored
  int32_t cliente = 0;                // 0 = every customer
};

// Whether the print of the selection takes the invoice.
bool FatturaDaStampare(const tag_FDV& t, const SelezioneStampaFatture& sel);

// Reads the headers from the first date on while running is 1: letta gets
// every header read, presa each one the selection takes and answers false
// to end the walk. True when the walk reached the end of the file; a read
// that failed is said to avvisi.
bool ScorriFattureDaStampare(const SelezioneStampaFatture& sel, const std::atomic<int>& running,
                             const std::function<void(const tag_FDV&)>& letta,
                             const std::function<bool(const tag_FDV&)>& presa, DestinoAvvisi& avvisi);
