// What is still owed against the ledger, for the data-file checker. Per
// customer: what its invoices ask (the total less the VAT a public
// administration or a split-payment customer does not pay) less what they
// have been paid (the payment summary's figure) equals the balance of its
// account, when every invoice (with lines, of this year: an earlier year's
// is in that year's ledger) and payment of it is posted and every row of
// its account comes from them. A bank-receipt invoice is paid by its
// receipts (its bank-receipt due dates that ask something: a credit
// note's are settled directly) and its payments and returns on top, as the
// ledger moves them (the stored paid amount says the same unless a payment
// came before a return). Per supplier with due dates: what its due
// dates ask less what was paid to it outside its purchase movements equals
// its balance, when every purchase movement of it has due dates.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using win::Format;

namespace balance_checks {
namespace {

using Fattura = std::pair<double, int32_t>;  // date, number

struct Cliente {
  double chiesto = 0, pagato = 0, saldo = 0;
  bool confrontabile = true;
  std::set<Fattura> fatture;
};

struct Fornitore {
  double chiesto = 0, saldo = 0;
  bool confrontabile = true;
};

// Every movement row by key 0.
std::vector<tag_MCO> Righe() {
  std::vector<tag_MCO> out;
  if (gPB[PB_MCO].FileName[0] == '\0') return out;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t n = std::numeric_limits<int32_t>::min();
  const int16_t r = std::numeric_limits<int16_t>::min();
  std::memcpy(key, &n, 4);
  std::memcpy(key + 4, &r, 2);
  tag_MCO m;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    out.push_back(m);
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
  }
  return out;
}

// What a row posts on its account, Dare positive, by the rules of the totals.
double Posta(const tag_MCO& m) {
  if (m.DareAvere() == 'D' && m.TipoMovimento() != MCO_IVA_VENDITE) return m.ImportoDare();
  if (m.DareAvere() == 'A' && m.TipoMovimento() != MCO_IVA_ACQUISTI) return -m.ImportoAvere();
  return 0;
}

std::map<int32_t, tag_RecAna> Nomi() {
  std::map<int32_t, tag_RecAna> out;
  checker::ForEach<tag_RecAna>(PB_PDC, [&](const tag_RecAna& a) { out[a.Numero()] = a; });
  return out;
}

}  // namespace
}  // namespace balance_checks

void CheckResidui(Problems& out) {
  using namespace balance_checks;
  if (gPB[PB_FDV].FileName[0] == '\0' || gPB[PB_MCO].FileName[0] == '\0' || gPB[PB_PDC].FileName[0] == '\0') return;
  const std::map<int32_t, tag_RecAna> nomi = Nomi();
  const std::vector<tag_MCO> righe = Righe();

  // Customers. A bank receipt counted unpaid until collected has left the
  // account at the posting: nothing to compare then.
  std::map<int32_t, Cliente> clienti;
  if (!gParametriFatturazione.RiBaNonPagate()) {
    std::set<Fattura> conRighe;
    checker::ForEach<tag_DFV>(PB_DFV, [&](const tag_DFV& r) { conRighe.insert({r.Data(), r.Numero()}); });
    std::map<Fattura, double> pagamenti;
    checker::ForEach<tag_PFV>(PB_PFV, [&](const tag_PFV& p) {
      pagamenti[{p.DataFattura(), p.NumeroFattura()}] += p.Importo();
    });
    // What the bank collects: the bank-receipt due dates that ask something
    // (a credit note's instalments are settled directly).
    std::map<Fattura, double> ricevute;
    checker::ForEach<tag_SCL>(PB_SCL, [&](const tag_SCL& s) {
      const double chiede = s.Imponibile() + s.IVA() + s.SpeseIncasso();
      if (s.TipoPagamento() == PGM_RICEVUTA_BANCARIA && chiede > 0.005)
        ricevute[{s.DataFattura(), s.NumeroFattura()}] += chiede;
    });
    checker::ForEach<tag_FDV>(PB_FDV, [&](const tag_FDV& f) {
      if (f.Flags() & FDV_BUONO_CONSEGNA) return;
      Cliente& c = clienti[f.Cliente()];
      if (!(f.Flags() & FDV_CONTABILIZZATA) || gUtil.YearFromDate(f.Data()) != gEsercizio ||
          !conRighe.count({f.Data(), f.Numero()}))
        c.confrontabile = false;
      auto a = nomi.find(f.Cliente());
      const double chiesto = checker::Chiesto(f, a == nomi.end() ? 0 : a->second.Flags());
      c.chiesto += chiesto;
      tag_PGM pgm;
      unsigned char key[KEY_BUFFER_SIZE] = {};
      std::memcpy(key, f.PagamentoPtr(), 16);
      // A credit note's instalments are no bank receipts: what it counts as
      // paid must be what was paid.
      const bool riba = gBtFile.GetEqualRec(&gPB[PB_PGM], &pgm, key, 0, nullptr, BtSilenzio::Tace) == 0 &&
                        pgm.Tipo() == PGM_RICEVUTA_BANCARIA && !(f.Flags() & FDV_NOTA_CREDITO) && chiesto > 0.005;
      c.pagato += riba ? ricevute[{f.Data(), f.Numero()}] + pagamenti[{f.Data(), f.Numero()}] : f.Pagato();
      c.fatture.insert({f.Data(), f.Numero()});
    });
    std::map<Fattura, int32_t> clienteDi;
    for (const auto& [n, c] : clienti)
      for (const Fattura& f : c.fatture) clienteDi[f] = n;
    checker::ForEach<tag_PFV>(PB_PFV, [&](const tag_PFV& p) {
      auto it = clienteDi.find({p.DataFattura(), p.NumeroFattura()});
      if (it != clienteDi.end() && !(p.FlagPagamento() & PAG_CONTABILIZZATO)) clienti[it->second].confrontabile = false;
    });
    for (const tag_MCO& m : righe) {
      auto it = clienti.find(m.Conto());
      if (it == clienti.end()) continue;
      it->second.saldo += Posta(m);
      if (!it->second.fatture.count({m.DataFattura(), m.NumeroFattura()})) it->second.confrontabile = false;
    }
    for (const auto& [n, c] : clienti) {
      auto a = nomi.find(n);
      if (!c.confrontabile || a == nomi.end() || a->second.Tipo() != ANA_CLIENTE) continue;
      if (checker::Diverso(c.chiesto - c.pagato, c.saldo, 0.005))
        out.push_back(Format("cliente %d: le fatture chiedono %.2f, pagati %.2f, resta %.2f; il conto dice %.2f", n,
                             c.chiesto, c.pagato, c.chiesto - c.pagato, c.saldo));
    }
  }

  // Suppliers: the movements of their purchase invoices.
  std::map<int32_t, int32_t> fornitoreDi;                            // purchase movement -> supplier
  std::map<std::tuple<int32_t, double, int32_t>, int32_t> acquisti;  // (supplier, date, reference) -> movement
  for (const tag_MCO& m : righe)
    if (m.TipoMovimento() == MCO_FATTURA_RICEVUTA && m.DareAvere() == 'A' && m.Conto() != 0) {
      fornitoreDi[m.Numero()] = m.Conto();
      acquisti[{m.Conto(), m.DataDocumento(), m.Riferimento()}] = m.Numero();
    }
  std::map<int32_t, Fornitore> fornitori;
  std::set<int32_t> conScadenze;  // movements
  checker::ForEach<tag_SCL>(PB_SFO, [&](const tag_SCL& s) {
    Fornitore& f = fornitori[s.Cliente()];
    f.chiesto += s.Imponibile() + s.IVA() + s.SpeseIncasso();
    auto it = acquisti.find({s.Cliente(), s.DataFattura(), s.NumeroFattura()});
    if (it == acquisti.end())
      f.confrontabile = false;  // said by the due-date check
    else
      conScadenze.insert(it->second);
  });
  std::map<int32_t, double> pagati;
  for (const tag_MCO& m : righe) {
    auto it = fornitori.find(m.Conto());
    if (it == fornitori.end()) continue;
    it->second.saldo -= Posta(m);
    const auto acq = fornitoreDi.find(m.Numero());
    if (acq != fornitoreDi.end() && acq->second == m.Conto()) {
      if (!conScadenze.count(m.Numero())) it->second.confrontabile = false;
    } else {
      pagati[m.Conto()] += Posta(m);
    }
  }
  for (const auto& [n, f] : fornitori) {
    if (!f.confrontabile) continue;
    const double resta = f.chiesto - pagati[n];
    if (checker::Diverso(resta, f.saldo, 0.005))
      out.push_back(Format("fornitore %d: le scadenze chiedono %.2f, pagati %.2f, resta %.2f; il conto dice %.2f", n,
                           f.chiesto, pagati[n], resta, f.saldo));
  }
}
