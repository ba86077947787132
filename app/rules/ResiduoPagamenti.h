// The residual payments of issued invoices by zone, free of widgets: for
// one customer or every customer, the invoices of a date range not yet
// fully paid with the payments received on each, grouped by the customer's
// zone and by customer (by their numbers: customers with equal or empty
// codes stay apart), with customer, zone and grand totals, written as the
// XML report "ResiduoPagamentiPerZona".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pagamenti {

struct RigaResiduo {
  int32_t zona = 0;
  std::string nomeZona;  // cp1252, "* Non Definita *" for zone 0
  int32_t cliente = 0;
  std::string codice, nome;
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  double importoFattura = 0;  // on the invoice's own row, 0 on its payments
  double dataPagamento = 0;   // 0 on the invoice's own row
  std::string descrizione;
  double importoPagamento = 0;
};

struct SelezioneResiduo {
  double daData = 0;
  double aData = 0;     // 0: no upper bound
  int32_t cliente = 0;  // 0: every customer
};

// The rows in report order: customers by zone name and name (one chosen
// customer alone), each open invoice followed by its payments. No
// invoicing-data record is created. `dopoRecord` after every record.
// true at the natural end.
bool ScansioneResiduo(const SelezioneResiduo& sel, std::atomic<int>& running, std::vector<RigaResiduo>* righe,
                      const std::function<void()>& dopoRecord);

// The report into path for this run only; 1 when saved.
int ScriviResiduoXml(const std::vector<RigaResiduo>& righe, const std::string& path);

}  // namespace pagamenti
