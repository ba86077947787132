// Posting invariants of the data-file checker: a sales invoice of the open
// year is marked posted exactly when a sales-register movement names it (or
// it has no line to post), and its movement charges the customer the
// invoice's total (which the invoice checks hold equal to its due dates); a
// payment of the open year is marked posted exactly when a movement of the
// payments or unpaid-receipts causal names it; no invoice due date has two
// bank-receipt movements, and each moves its due date's whole amount.
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using win::Format;

namespace posting_checks {
namespace {

// Reads at most n bytes, stops at the first NUL and drops trailing spaces, so a NUL-terminated
// text and a space-padded one compare equal; a field that fills all n bytes needs no terminator.
std::string Campo(const char* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != '\0') ++len;
  std::string s(p, len);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The accounting parameters as stored, read silently.
bool Parametri(tag_TabC1* par) {
  // Without an accounting-parameters file name there is nothing to read, and CheckPostings then
  // ends without reporting anything.
  if (gPB[PB_TAB].FileName[0] == '\0') return false;
  std::vector<unsigned char> buf(65535);
  uint32_t len = static_cast<uint32_t>(buf.size());
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, tag_TabC1::kCodice, 4);
  if (gBtFile.GetEqualTabRec(&gPB[PB_TAB], buf.data(), &len, key, 0, nullptr, BtSilenzio::Tace) != 0) return false;
  // The copy takes the shorter of the record and the structure: a longer record cannot run past
  // par->bytes, and a shorter one leaves the remaining bytes as they were.
  std::memcpy(par->bytes, buf.data(), len < tag_TabC1::kSize ? len : tag_TabC1::kSize);
  return true;
}

// Every record by key 0, from a key of the segments' lowest values.
template <typename R, typename Fn>
void Scorri(int pb, const std::vector<std::pair<size_t, int>>& segmenti, Fn fn) {
  if (gPB[pb].FileName[0] == '\0') return;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  size_t off = 0;
  // Each segment is written right after the one before, so the list must give the lengths and
  // order of key 0. For {8,'F'}, {4,'I'} the double goes to offset 0 and the int32 to offset 8. An
  // integer segment whose length is not 4 is written as two bytes.
  for (const auto& [len, tipo] : segmenti) {
    if (tipo == 'F') {
      // For a double, min() is the smallest positive normal value, so the lowest one has to be
      // -max().
      const double v = -std::numeric_limits<double>::max();
      std::memcpy(key + off, &v, 8);
    } else if (len == 4) {
      const int32_t v = std::numeric_limits<int32_t>::min();
      std::memcpy(key + off, &v, 4);
    } else {
      const int16_t v = std::numeric_limits<int16_t>::min();
      std::memcpy(key + off, &v, 2);
    }
    off += len;
  }
  R rec;
  // The first read accepts an equal key, so a record holding the lowest values is not missed. The
  // later reads ask for strictly greater and rely on the key buffer coming back with the key of
  // the record just found. Any nonzero status ends the walk.
  int status = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    fn(rec);
    status = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  }
}

// Tells whether the invoice has at least one line with both quantity and price nonzero. It starts
// at the invoice's date and number with the lowest possible line number, and stops once a record
// belongs to another invoice.
bool LineaDaPostare(const tag_FDV& f) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const double d = f.Data();
  const int32_t n = f.Numero();
  const int16_t r = std::numeric_limits<int16_t>::min();
  std::memcpy(key, &d, 8);
  std::memcpy(key + 8, &n, 4);
  std::memcpy(key + 12, &r, 2);
  tag_DFV l;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_DFV], &l, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0 && l.Data() == d && l.Numero() == n) {
    if (l.Quantita() != 0.0 && l.Prezzo() != 0.0) return true;
    status = gBtFile.GetGreaterRec(&gPB[PB_DFV], &l, key, 0, nullptr, BtSilenzio::Tace);
  }
  return false;
}

}  // namespace
}  // namespace posting_checks

// Works in two passes: the movements and bank-receipt due dates are first gathered into sets and
// maps, then invoices, payments and receipt movements are looked up in them. The gathering must be
// complete before the comparisons, or a posted document would seem to have no movement.
void CheckPostings(Problems& out) {
  tag_TabC1 par;
  if (!posting_checks::Parametri(&par)) return;
  // A causal left blank in the parameters becomes "". The tests for an empty causale below keep it
  // from matching every movement that has no causal.
  const std::string pagamenti = posting_checks::Campo(par.CausalePagamentiClientiPtr(), 12);
  const std::string insoluti = posting_checks::Campo(par.CausaleInsolutiPtr(), 12);
  const std::string effetti = posting_checks::Campo(par.CausaleEffettiPtr(), 12);

  std::set<std::pair<double, int32_t>> fattureConMovimento;
  std::set<std::tuple<double, int32_t, double, int16_t>> pagamentiConMovimento;
  std::map<std::tuple<double, int32_t, std::string>, std::set<int32_t>> riba;
  // Invoice -> (customer, Dare) of the invoice rows that charge a customer.
  std::map<std::pair<double, int32_t>, std::map<int32_t, double>> addebiti;
  // Bank-receipt movement -> (its due date's key, its amount).
  std::map<int32_t, std::pair<std::tuple<double, int32_t, std::string>, double>> importiRiBa;
  posting_checks::Scorri<tag_MCO>(PB_MCO, {{4, 'I'}, {2, 'I'}}, [&](const tag_MCO& m) {
    // Rows that refer to no invoice have neither date nor number and take no part in these checks.
    if (m.DataFattura() == 0.0 && m.NumeroFattura() == 0) return;
    const std::string causale = posting_checks::Campo(m.CausalePtr(), 12);
    if (m.TipoMovimento() == MCO_FATTURA_EMESSA || m.TipoMovimento() == MCO_IVA_VENDITE) {
      fattureConMovimento.insert({m.DataFattura(), m.NumeroFattura()});
      // Amounts are summed per account, since one invoice may charge the same customer on several
      // rows: 100.00 and 22.00 make 122.00.
      if (m.TipoMovimento() == MCO_FATTURA_EMESSA && m.DareAvere() == 'D' && m.Conto() != 0)
        addebiti[{m.DataFattura(), m.NumeroFattura()}][m.Conto()] += m.ImportoDare();
    } else if (!causale.empty() && (causale == pagamenti || causale == insoluti)) {
      // Document date and progressive tell apart several payments of one invoice; the lookup in
      // the payments walk must build its key in this same order.
      pagamentiConMovimento.insert({m.DataFattura(), m.NumeroFattura(), m.DataDocumento(), m.ProgressivoPagamento()});
    } else if (!causale.empty() && causale == effetti && std::strncmp(m.DescrizionePtr(), "Scad.", 5) == 0) {
      // Fifteen characters hold "Scad." and ten of date, dropping any text after them, so this key
      // can equal the one built from the due dates.
      const std::tuple<double, int32_t, std::string> chiave{m.DataFattura(), m.NumeroFattura(),
                                                            posting_checks::Campo(m.DescrizionePtr(), 15)};
      // A set of movement numbers, so several rows of one movement count once.
      riba[chiave].insert(m.Numero());
      if (m.DareAvere() == 'D') importiRiBa[m.Numero()] = {chiave, m.ImportoDare()};
    }
  });
  // Bank-receipt due dates by (invoice, "Scad." + due date): their amount.
  std::map<std::tuple<double, int32_t, std::string>, double> scadenzeRiBa;
  checker::ForEach<tag_SCL>(PB_SCL, [&](const tag_SCL& s) {
    if (s.TipoPagamento() != PGM_RICEVUTA_BANCARIA) return;
    // Due dates of one invoice that fall on the same day share a key, so their amounts are added
    // together.
    scadenzeRiBa[{s.DataFattura(), s.NumeroFattura(), "Scad." + gUtil.Format10D(s.DataScadenza())}] +=
        s.Imponibile() + s.IVA() + s.SpeseIncasso();
  });

  posting_checks::Scorri<tag_FDV>(PB_FDV, {{8, 'F'}, {4, 'I'}}, [&](const tag_FDV& f) {
    const bool segnata = (f.Flags() & FDV_CONTABILIZZATA) != 0;
    const bool movimento = fattureConMovimento.count({f.Data(), f.Numero()}) != 0;
    const std::string nome = Format("fattura %d del %s", f.Numero(), gUtil.Format10D(f.Data()).c_str());
    if (movimento && !segnata) out.push_back(nome + ": movimento senza segno di contabilizzata");
    // A missing movement is reported only for the open year, while a missing mark is reported for
    // any year. The search for a line comes last because it reads the file, and so runs only for
    // invoices that passed the other tests.
    if (segnata && !movimento && gUtil.YearFromDate(f.Data()) == gEsercizio && !(f.Flags() & FDV_BUONO_CONSEGNA) &&
        posting_checks::LineaDaPostare(f))
      out.push_back(nome + ": contabilizzata senza movimento");
    // The customer is charged the whole total, collection fees included.
    if (const auto a = addebiti.find({f.Data(), f.Numero()}); a != addebiti.end()) {
      for (const auto& [conto, dare] : a->second)
        if (conto != f.Cliente())
          out.push_back(Format("%s: il movimento addebita %.2f al conto %d, non al cliente %d", nome.c_str(), dare,
                               conto, f.Cliente()));
      // With no charge to the customer the amount counts as zero. An invoice of 122.00 charged
      // wholly to another account thus gives two problems: the wrong account, and 0.00 against
      // 122.00.
      const auto c = a->second.find(f.Cliente());
      const double dare = c == a->second.end() ? 0.0 : c->second;
      if (checker::Diverso(dare, f.Totale(), 0.005))
        out.push_back(
            Format("%s: il movimento addebita al cliente %.2f, il totale è %.2f", nome.c_str(), dare, f.Totale()));
    }
  });
  posting_checks::Scorri<tag_PFV>(PB_PFV, {{8, 'F'}, {4, 'I'}, {4, 'I'}, {8, 'F'}, {2, 'I'}}, [&](const tag_PFV& p) {
    const bool segnato = (p.FlagPagamento() & PAG_CONTABILIZZATO) != 0;
    const bool movimento =
        pagamentiConMovimento.count({p.DataFattura(), p.NumeroFattura(), p.DataPagamento(), p.Progressivo()}) != 0;
    const std::string nome = Format("pagamento %d del %s (fattura %d)", p.Progressivo(),
                                    gUtil.Format10D(p.DataPagamento()).c_str(), p.NumeroFattura());
    if (movimento && !segnato) out.push_back(nome + ": movimento senza segno di contabilizzato");
    // The year is that of the payment, not of the invoice, which may belong to an earlier one.
    if (segnato && !movimento && gUtil.YearFromDate(p.DataPagamento()) == gEsercizio)
      out.push_back(nome + ": contabilizzato senza movimento");
  });
  for (const auto& [numero, v] : importiRiBa) {
    const auto& [chiave, importo] = v;
    const std::string nome = Format("movimento Ri.Ba. %d (fattura %d del %s, %s)", numero, std::get<1>(chiave),
                                    gUtil.Format10D(std::get<0>(chiave)).c_str(), std::get<2>(chiave).c_str());
    const auto s = scadenzeRiBa.find(chiave);
    if (s == scadenzeRiBa.end())
      out.push_back(nome + ": la scadenza non esiste");
    else if (checker::Diverso(importo, s->second, 0.005))
      out.push_back(Format("%s: importo %.2f, la scadenza %.2f", nome.c_str(), importo, s->second));
  }
  // Two movements with the right amount for the same due date both pass the loop above; only the
  // count of distinct numbers shows the duplicate.
  for (const auto& [chiave, numeri] : riba)
    if (numeri.size() > 1)
      out.push_back(Format("fattura %d del %s, %s: %zu movimenti Ri.Ba.", std::get<1>(chiave),
                           gUtil.Format10D(std::get<0>(chiave)).c_str(), std::get<2>(chiave).c_str(), numeri.size()));
}
