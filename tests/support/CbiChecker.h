// An independent reader of a CBI "Ri.Ba." presentation flow, written from
// the banks' published layout: 120-byte records without separators, "IB"
// first and "EF" last, seven records per receipt in the order 14, 20, 30,
// 40, 50, 51, 70 with the same progressive number, numeric fields made of
// digits, the EF counts and total equal to what the receipts hold, receipt
// numbers unique in the flow and no byte outside 0x20-0x7E; the SIA code
// five capitals or digits, not 00000; ABI and CAB five digits, not 00000;
// the debtor's and the creditor's codes valid VAT numbers or fiscal codes
// (check digit, check letter); the debtor's address, postal code (not
// 00000) and town present.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RicevutaCBI {
  int progressivo = 0;
  std::string scadenza;  // GGMMAA
  int64_t centesimi = 0;
  std::string abiDebitore, cabDebitore;
  std::string debitore;  // name, both segments, trailing blanks cut
  std::string codiceDebitore;
  std::string numeroRicevuta;
};

struct FlussoCBI {
  std::string sia, abiRicevente, data, nomeSupporto;
  std::string abiCreditore, cabCreditore, contoCreditore;
  std::vector<RicevutaCBI> ricevute;
  int64_t totale = 0;
};

// Empty when the flow is sound; otherwise one line per fault found.
std::string ControllaCBI(const std::string& bytes, FlussoCBI* letto = nullptr);
