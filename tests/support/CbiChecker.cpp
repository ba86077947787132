// The CBI "Ri.Ba." flow reader of the tests.
#include "CbiChecker.h"

#include "FixedRecordCheck.h"

#include <cctype>
#include <set>
#include <utility>
#include <sstream>

namespace {

// Records follow each other without separators, so this length alone cuts the flow, and the column
// reads below rely on each record having it.
constexpr size_t kLen = 120;

// Columns are 1-based and inclusive, as in a printed record layout: At(r, 4, 8) becomes substr(3,
// 5).
std::string At(const std::string& r, int from, int to) {
  return r.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// An empty string is refused and so are signs and blanks, which makes this the guard to pass
// before std::stoll; the widest field converted has 15 digits and fits a long long.
bool Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only trailing blanks go: a code written with a leading blank keeps it and reaches the code check
// that way.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The banks' code checks, from the published rules.
bool CodiceBanca(const std::string& s) { return s.size() == 5 && Digits(s) && s != "00000"; }

bool CodiceFiscaleOPartitaIva(const std::string& s) { return CheckerCodiceFiscale(s); }

}  // namespace

std::string ControllaCBI(const std::string& bytes, FlussoCBI* letto) {
  std::ostringstream err;
  FlussoCBI f;
  // Only the first byte out of range is reported, but the reading goes on. A line break between
  // records is caught here too.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) {
      err << "byte " << i << " fuori da 0x20-0x7E: " << static_cast<int>(c) << "\n";
      break;
    }
  }
  // Nothing can be cut into records past this point, so this is the one early return, and it
  // leaves letto untouched. At least two records are needed for front(), back() and the unsigned
  // rec.size() - 2 below.
  if (bytes.size() % kLen != 0 || bytes.size() < 2 * kLen) {
    err << "lunghezza " << bytes.size() << " non multipla di 120 o senza testa e coda\n";
    return err.str();
  }
  std::vector<std::string> rec;
  for (size_t i = 0; i < bytes.size(); i += kLen) rec.push_back(bytes.substr(i, kLen));
  const std::string& ib = rec.front();
  const std::string& ef = rec.back();
  // Reports under the record's own type, taken from columns 2-3, and does not stop the reading;
  // each later conversion therefore tests Digits again.
  auto numeric = [&](const std::string& r, int from, int to, const char* what) {
    if (!Digits(At(r, from, to))) err << At(r, 2, 3) << " " << what << " non numerico: '" << At(r, from, to) << "'\n";
  };
  if (At(ib, 1, 3) != " IB") err << "primo record non IB\n";
  if (At(ef, 1, 3) != " EF") err << "ultimo record non EF\n";
  // Head and tail share these columns, so one loop checks both.
  for (const std::string* t : {&ib, &ef}) {
    // The sender's SIA code: five letters or digits.
    bool sia = At(*t, 4, 8) != "00000";
    for (char c : At(*t, 4, 8)) sia = sia && (std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z'));
    if (!sia) err << "codice SIA non valido: '" << At(*t, 4, 8) << "'\n";
    numeric(*t, 9, 13, "ricevente");
    numeric(*t, 14, 19, "data");
    if (Blank(At(*t, 20, 39))) err << "nome supporto vuoto\n";
    if (At(*t, 114, 114) != "E") err << "divisa non E\n";
  }
  // One comparison covers the SIA code, the receiver, the date and the support name.
  if (At(ib, 4, 39) != At(ef, 4, 39)) err << "IB ed EF diversi in 4-39\n";
  if (!Blank(At(ib, 105, 111))) err << "IB 105-111 non vuoto\n";
  if (!Blank(At(ef, 115, 120))) err << "EF 115-120 non vuoto\n";
  f.sia = At(ib, 4, 8);
  f.abiRicevente = At(ib, 9, 13);
  f.data = At(ib, 14, 19);
  f.nomeSupporto = Trim(At(ib, 20, 39));

  const char* ordine[7] = {"14", "20", "30", "40", "50", "51", "70"};
  const size_t corpo = rec.size() - 2;
  if (corpo % 7 != 0) err << "record di disposizione non multipli di 7: " << corpo << "\n";
  std::set<std::string> numeri;
  // Only whole groups of seven are read: with 15 body records, g takes 0 and 1 and the fifteenth
  // is left out, already reported above.
  for (size_t g = 0; g * 7 + 7 <= corpo; ++g) {
    RicevutaCBI q;
    // The expected number, counted from 1 by position; what the records carry is only compared
    // with it.
    q.progressivo = static_cast<int>(g + 1);
    char atteso[8];
    std::snprintf(atteso, sizeof atteso, "%07d", q.progressivo);
    for (int k = 0; k < 7; ++k) {
      // The 1 skips the IB record: the second receipt (g = 1) starts at rec[8].
      const std::string& r = rec[1 + g * 7 + static_cast<size_t>(k)];
      // A record of the wrong type is reported yet still read as the expected one, so a single
      // misplaced record can bring several messages.
      if (At(r, 1, 3) != std::string(" ") + ordine[k])
        err << "disposizione " << q.progressivo << ": atteso " << ordine[k] << ", trovato '" << At(r, 1, 3) << "'\n";
      if (At(r, 4, 10) != atteso) err << "disposizione " << q.progressivo << ": progressivo " << At(r, 4, 10) << "\n";
    }
    const std::string& r14 = rec[1 + g * 7];
    numeric(r14, 23, 28, "data scadenza");
    if (At(r14, 29, 33) != "30000") err << "causale non 30000\n";
    numeric(r14, 34, 46, "importo");
    if (At(r14, 47, 47) != "-") err << "segno non '-'\n";
    numeric(r14, 48, 52, "ABI creditore");
    numeric(r14, 53, 57, "CAB creditore");
    if (Blank(At(r14, 58, 69))) err << "conto creditore vuoto\n";
    // Each pair gives the first of five columns. This also catches 00000, which the numeric checks
    // above let through.
    for (auto [from, what] :
         {std::pair{48, "ABI creditore"}, {53, "CAB creditore"}, {70, "ABI debitore"}, {75, "CAB debitore"}})
      if (!CodiceBanca(At(r14, from, from + 4)))
        err << "disposizione " << q.progressivo << ": " << what << " non valido: '" << At(r14, from, from + 4) << "'\n";
    if (At(r14, 92, 96) != f.sia) err << "14: codice SIA diverso da IB\n";
    if (At(r14, 120, 120) != "E") err << "14: divisa non E\n";
    q.scadenza = At(r14, 23, 28);
    // The amount is in cents: "0000000012345" gives 12345, that is 123.45. A field that is not all
    // digits leaves 0, so the test below reports it as well.
    if (Digits(At(r14, 34, 46))) q.centesimi = std::stoll(At(r14, 34, 46));
    if (q.centesimi <= 0) err << "disposizione " << q.progressivo << ": importo non positivo\n";
    q.abiDebitore = At(r14, 70, 74);
    q.cabDebitore = At(r14, 75, 79);
    // Overwritten at each receipt: the flow keeps the creditor's account of the last one, and
    // differences between receipts are not reported.
    f.abiCreditore = At(r14, 48, 52);
    f.cabCreditore = At(r14, 53, 57);
    f.contoCreditore = At(r14, 58, 69);
    const std::string& r20 = rec[2 + g * 7];
    if (Blank(At(r20, 11, 34))) err << "20: creditore vuoto\n";
    if (!CodiceFiscaleOPartitaIva(Trim(At(r20, 83, 106))))
      err << "20: codice fiscale del creditore non valido: '" << Trim(At(r20, 83, 106)) << "'\n";
    const std::string& r30 = rec[3 + g * 7];
    // The two segments are joined before trimming, so a blank that falls at the end of the first
    // one stays between the words.
    q.debitore = Trim(At(r30, 11, 40) + At(r30, 41, 70));
    q.codiceDebitore = Trim(At(r30, 71, 86));
    if (Blank(At(r30, 11, 40))) err << "30: debitore vuoto\n";
    if (q.codiceDebitore.empty())
      err << "30: codice fiscale del debitore vuoto\n";
    else if (!CodiceFiscaleOPartitaIva(q.codiceDebitore))
      err << "30: codice fiscale del debitore non valido: '" << q.codiceDebitore << "'\n";
    const std::string& r40 = rec[4 + g * 7];
    if (Blank(At(r40, 11, 40))) err << "40: indirizzo del debitore vuoto\n";
    if (!Digits(At(r40, 41, 45)) || At(r40, 41, 45) == "00000")
      err << "40: CAP del debitore non valido: '" << At(r40, 41, 45) << "'\n";
    if (Blank(At(r40, 46, 67))) err << "40: comune del debitore vuoto\n";
    if (Blank(At(r40, 71, 120))) err << "40: banca domiciliataria vuota\n";
    const std::string& r50 = rec[5 + g * 7];
    if (!CodiceFiscaleOPartitaIva(Trim(At(r50, 101, 116))))
      err << "50: codice fiscale del creditore non valido: '" << Trim(At(r50, 101, 116)) << "'\n";
    const std::string& r51 = rec[6 + g * 7];
    numeric(r51, 11, 20, "numero ricevuta");
    q.numeroRicevuta = At(r51, 11, 20);
    // insert() gives false for a number already seen. The ten columns are compared as text,
    // leading zeros included.
    if (!numeri.insert(q.numeroRicevuta).second) err << "numero ricevuta ripetuto: " << q.numeroRicevuta << "\n";
    // Faulty receipts are added and kept too, so the EF count and total are compared with all the
    // groups read.
    f.totale += q.centesimi;
    f.ricevute.push_back(q);
  }
  numeric(ef, 46, 52, "numero disposizioni");
  numeric(ef, 53, 67, "totale negativi");
  numeric(ef, 68, 82, "totale positivi");
  numeric(ef, 83, 89, "numero record");
  if (Digits(At(ef, 46, 52)) && std::stoll(At(ef, 46, 52)) != static_cast<long long>(f.ricevute.size()))
    err << "EF: disposizioni " << At(ef, 46, 52) << " invece di " << f.ricevute.size() << "\n";
  // The receipts carry the sign '-', so their sum is expected among the negatives, and the
  // positives must be zero.
  if (Digits(At(ef, 53, 67)) && std::stoll(At(ef, 53, 67)) != f.totale)
    err << "EF: totale " << At(ef, 53, 67) << " invece di " << f.totale << "\n";
  if (Digits(At(ef, 68, 82)) && std::stoll(At(ef, 68, 82)) != 0) err << "EF: importi positivi non zero\n";
  // The record count includes IB and EF: two receipts make 2 * 7 + 2 = 16.
  if (Digits(At(ef, 83, 89)) && std::stoll(At(ef, 83, 89)) != static_cast<long long>(rec.size()))
    err << "EF: record " << At(ef, 83, 89) << " invece di " << rec.size() << "\n";
  // Filled even when faults were found, so a caller must look at the returned text before relying
  // on it.
  if (letto) *letto = f;
  return err.str();
}
