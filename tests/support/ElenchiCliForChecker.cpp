// The reader of the customer/supplier lists telematic file.
#include "ElenchiCliForChecker.h"

#include <set>
#include <sstream>

namespace {

// Checks a file of fixed 1800-character records in stages: the framing of each record, the
// sequence of record types, the header against the trailer, the detail elements, and last the
// totals against the sums of the details. Faults gather as lines of text, and an empty text means
// none was found. Bad framing or sequence ends the check at once, because the later stages read by
// fixed position and count on a totals record second to last. kDatiECF is the length of the data
// before the closing "A", CR and LF.
constexpr size_t kDatiECF = 1797;

// pos counts from 1, so PezzoECF(h, 2, 7) reads indexes 1 to 7.
std::string PezzoECF(const std::string& r, size_t pos, size_t len) { return r.substr(pos - 1, len); }
// An empty string does not count as digits, though BiancoECF below accepts it as blank.
bool CifreECF(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }
bool BiancoECF(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
std::string TagliaECF(const std::string& s) {
  const size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}
bool MaiuscoloECF(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E || (c >= 'a' && c <= 'z')) return false;
  return true;
}

// A 16-character amount: blanks, then digits, no sign.
bool ImportoValidoECF(const std::string& v, int64_t* out) {
  // An all-blank amount is refused, not read as zero, and a blank between digits fails too.
  // Sixteen digits at most always fit an int64_t.
  const size_t p = v.find_first_not_of(' ');
  if (p == std::string::npos) return false;
  const std::string d = v.substr(p);
  if (!CifreECF(d)) return false;
  *out = std::stoll(d);
  return true;
}

}  // namespace

// letto may be null. It is filled only when framing and sequence hold, but then even if later
// stages found faults, so a caller should look at the returned text first.
std::string ControllaECF(const std::string& bytes, FileECF* letto) {
  std::ostringstream err;
  FileECF f;
  if (bytes.size() % 1800 != 0 || bytes.empty()) {
    err << "lunghezza " << bytes.size() << " non multipla di 1800\n";
    return err.str();
  }
  std::vector<std::string> rec;
  for (size_t i = 0; i < bytes.size(); i += 1800) {
    const std::string r = bytes.substr(i, 1800);
    if (r.compare(kDatiECF, 3, "A\r\n") != 0) err << "record " << rec.size() << ": fine record errata\n";
    // Stops at the first bad byte, which gives at most one such message per record.
    for (size_t k = 0; k < kDatiECF; ++k) {
      const unsigned char c = static_cast<unsigned char>(r[k]);
      if (c < 0x20 || c > 0x7E) {
        err << "record " << rec.size() << ": byte non stampabile alla posizione " << k + 1 << "\n";
        break;
      }
    }
    rec.push_back(r.substr(0, kDatiECF));
    f.tipiRecord.push_back(r.substr(0, 1));
  }
  // Order: 0, 1*, 2*, 3, 9.
  std::string tipi;
  // One character per record, so a file with two customer records and one supplier record reads
  // "011239". p then walks this string.
  for (const auto& t : f.tipiRecord) tipi += t;
  size_t p = 0;
  if (tipi[p] != '0') err << "il primo record non e' di tipo 0\n";
  ++p;
  while (p < tipi.size() && tipi[p] == '1') ++p;
  while (p < tipi.size() && tipi[p] == '2') ++p;
  if (p >= tipi.size() || tipi[p] != '3') err << "manca il record 3 dopo i dettagli\n";
  ++p;
  // Requiring p + 1 to be the size refuses anything after the 9, a second 9 included.
  if (p >= tipi.size() || tipi[p] != '9' || p + 1 != tipi.size()) err << "il record 9 non e' l'ultimo\n";
  if (!err.str().empty()) return err.str();

  // Header and trailer.
  const std::string& h = rec.front();
  f.testa = h;
  // The trailer repeats the header in everything but the type character.
  if (rec.back().substr(1) != h.substr(1)) err << "testa e coda diverse\n";
  if (PezzoECF(h, 2, 7) != "ECF0038") err << "tipo fornitura errato: " << PezzoECF(h, 2, 7) << "\n";
  if (!MaiuscoloECF(h)) err << "testa non in maiuscolo\n";
  const std::string cf = TagliaECF(PezzoECF(h, 9, 16));
  if (!(cf.size() == 16 || (cf.size() == 11 && CifreECF(cf)))) err << "codice fiscale del contribuente errato\n";
  const std::string piva = PezzoECF(h, 25, 11);
  if (!BiancoECF(piva) && !CifreECF(piva)) err << "partita IVA del contribuente errata\n";
  // Positions 36-137 describe a person and 138-249 a company. Equal flags mean that both parts are
  // filled or neither is, and exactly one must be.
  const bool fisica = !BiancoECF(PezzoECF(h, 36, 102)), giuridica = !BiancoECF(PezzoECF(h, 138, 112));
  if (fisica == giuridica) err << "dati anagrafici del contribuente assenti o doppi\n";
  if (fisica) {
    const std::string s = PezzoECF(h, 87, 1);
    if (s != "M" && s != "F") err << "sesso errato\n";
    if (!CifreECF(PezzoECF(h, 88, 8))) err << "data di nascita errata\n";
    if (BiancoECF(PezzoECF(h, 36, 26))) err << "cognome mancante\n";
  }
  if (giuridica && BiancoECF(PezzoECF(h, 138, 70))) err << "denominazione mancante\n";
  if (!BiancoECF(PezzoECF(h, 250, 16))) err << "filler 250-265 non bianco\n";
  if (!CifreECF(PezzoECF(h, 266, 4))) err << "anno errato\n";
  if (PezzoECF(h, 270, 8) != "00000000") err << "posizioni 270-277 non zero\n";
  if (!CifreECF(PezzoECF(h, 294, 5))) err << "numero CAF errato\n";
  const std::string tf = PezzoECF(h, 299, 1);
  if (tf != "1" && tf != "2") err << "tipo fornitore errato\n";
  const std::string impegno = PezzoECF(h, 300, 8);
  // Type 2 needs both the intermediary's field at 278 and an all-digit date; for type 1 the date
  // may stay blank.
  if (tf == "2" && (!CifreECF(impegno) || BiancoECF(PezzoECF(h, 278, 16)))) err << "dati dell'intermediario mancanti\n";
  if (!BiancoECF(impegno) && !CifreECF(impegno)) err << "data impegno errata\n";
  if (!BiancoECF(PezzoECF(h, 308, 1490))) err << "filler finale della testa non bianco\n";

  // Detail elements.
  const std::set<std::string> codiciC = {"CL001001", "CL002001", "CL003001", "CL004001",
                                         "CL004002", "CL005001", "CL006001"};
  const std::set<std::string> codiciF = {"FR001001", "FR002001", "FR003001", "FR004001",
                                         "FR004002", "FR005001", "FR006001", "FR007001"};
  // These run on across records, so the numbering continues from one detail record to the next,
  // separately for type 1 and type 2.
  long attesoC = 0, attesoF = 0;
  // Leaves out the header and the last two records, totals and trailer.
  for (size_t i = 1; i + 2 < rec.size(); ++i) {
    const std::string& r = rec[i];
    const char tipo = r[0];
    const std::set<std::string>& validi = tipo == '1' ? codiciC : codiciF;
    if (!BiancoECF(PezzoECF(r, 1682, 116))) err << "record " << i << ": filler finale non bianco\n";
    bool fine = false;
    // Seventy elements of 24 characters, 8 of code and 16 of value, fill positions 2 to 1681:
    // element 0 has its code at 2 and its value at 10, element 69 at 1658 and 1666. The filler
    // checked above starts at 1682.
    for (size_t k = 0; k < 70; ++k) {
      const std::string codice = PezzoECF(r, 2 + 24 * k, 8), valore = PezzoECF(r, 10 + 24 * k, 16);
      if (BiancoECF(codice)) {
        if (!BiancoECF(valore)) err << "record " << i << " elemento " << k << ": valore senza codice\n";
        // From the first blank code on, the rest of this record must be blank; the next record
        // starts afresh.
        fine = true;
        continue;
      }
      if (fine) err << "record " << i << " elemento " << k << ": elemento dopo uno vuoto\n";
      if (!validi.count(codice)) {
        err << "record " << i << ": codice di campo " << codice << " non ammesso\n";
        continue;
      }
      // "CL004002" gives "004". Amounts are stored under the whole code, so CL004001 and CL004002
      // stay apart.
      const std::string campo = codice.substr(2, 3);
      if (campo == "001") {
        long& atteso = tipo == '1' ? attesoC : attesoF;
        // Ten blanks and six digits. The increment comes last in the condition, so a malformed
        // value does not advance the count while a merely wrong number does.
        if (!BiancoECF(valore.substr(0, 10)) || !CifreECF(valore.substr(10)) ||
            std::stol(valore.substr(10)) != ++atteso)
          err << "record " << i << ": progressivo errato '" << valore << "'\n";
        NomeECF n;
        n.tipo = tipo;
        n.progressivo = atteso;
        f.nomi.push_back(n);
        continue;
      }
      // Elements belong to the last name opened, which may have begun in the previous record. A
      // name of the other type does not count, so the first supplier element has to be a 001.
      if (f.nomi.empty() || f.nomi.back().tipo != tipo) {
        err << "record " << i << ": elemento " << codice << " prima del progressivo\n";
        continue;
      }
      NomeECF& n = f.nomi.back();
      // A repeat is reported but still processed, and a valid later value replaces the earlier
      // one.
      if (n.importi.count(codice) || (campo == "002" && !n.codiceFiscale.empty()) ||
          (campo == "003" && !n.partitaIVA.empty()))
        err << "record " << i << ": elemento " << codice << " ripetuto\n";
      if (campo == "002") {
        n.codiceFiscale = TagliaECF(valore);
        if (!MaiuscoloECF(valore) || n.codiceFiscale.empty() || n.codiceFiscale.find(' ') != std::string::npos)
          err << "record " << i << ": codice fiscale errato '" << valore << "'\n";
      } else if (campo == "003") {
        n.partitaIVA = TagliaECF(valore);
        if (!CifreECF(valore.substr(0, 11)) || !BiancoECF(valore.substr(11)))
          err << "record " << i << ": partita IVA errata '" << valore << "'\n";
      } else {
        int64_t v = 0;
        if (!ImportoValidoECF(valore, &v))
          err << "record " << i << ": importo errato '" << valore << "'\n";
        else
          n.importi[codice] = v;
      }
    }
  }
  for (const NomeECF& n : f.nomi)
    if (n.partitaIVA.empty()) err << "nome " << n.tipo << "/" << n.progressivo << " senza partita IVA\n";

  // Totals.
  const std::string& t = rec[rec.size() - 2];
  f.totali = t;
  if (!CifreECF(PezzoECF(t, 2, 456))) err << "record 3: campi non numerici\n";
  if (!BiancoECF(PezzoECF(t, 458, 1340))) err << "record 3: filler non bianco\n";
  // The totals are compared only when nothing has failed so far: the conversions need digits, and
  // a refused amount would be missing from the sums.
  if (err.str().empty()) {
    if (std::stol(PezzoECF(t, 2, 8)) != attesoC) err << "record 3: numero clienti errato\n";
    if (std::stol(PezzoECF(t, 10, 8)) != attesoF) err << "record 3: numero fornitori errato\n";
    auto somma = [&](const char* codice) {
      int64_t s = 0;
      for (const NomeECF& n : f.nomi) {
        auto it = n.importi.find(codice);
        if (it != n.importi.end()) s += it->second;
      }
      return s;
    };
    // Start of each 20-digit total and the code it sums. The gaps in the positions, 98-217 and
    // 318-457, are the unused fields that must hold zeros.
    const std::pair<size_t, const char*> campi[] = {{18, "CL004001"},  {38, "CL004002"},  {58, "CL005001"},
                                                    {78, "CL006001"},  {218, "FR004001"}, {238, "FR004002"},
                                                    {258, "FR005001"}, {278, "FR006001"}, {298, "FR007001"}};
    for (auto [pos, codice] : campi)
      if (std::stoll(PezzoECF(t, pos, 20)) != somma(codice)) err << "record 3: totale " << codice << " errato\n";
    if (PezzoECF(t, 98, 120) != std::string(120, '0') || PezzoECF(t, 318, 140) != std::string(140, '0'))
      err << "record 3: campi non usati diversi da zero\n";
  }
  if (letto) *letto = f;
  return err.str();
}
