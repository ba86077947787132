// Balances, statements, the customer/supplier situation and the rows of the
// chart print.
#include "BilanciContabili.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "ElementoIva.h"
#include "RecordKey.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

namespace {

// Produces balances, statements, the customer and supplier situation and the chart rows from keyed
// scans of the names file. Scorri drives the scans: its callers give a start key and a callback
// that can end the scan at the first record outside the range. Balances and statements load all
// the ledgers first, because LeggiSenzaMastro finds stray accounts by testing against that set,
// and then sum the stored months through SommaMesi. The situation instead recomputes its figures
// from movement rows. ElaboraBilanci and ElaboraRendiconto add to whatever esito already holds.
template <size_t N>
void Copia(char (&campo)[N], const char* testo) {
  std::memcpy(campo, testo, N);
}

// Reads the names file by key from the key given; f gets each record and
// answers whether to go on. The status that ended the scan (9 at the end
// of the file, 0 when f stopped it).
template <typename F>
int Scorri(orv::RecordKey k, int8_t chiave, const char* where, std::atomic<int>& running,
           const std::function<void()>& avanti, F f) {
  tag_RecAna r;
  int status = 0;
  // When running is cleared, before the first read or between two records, status is still 0, the
  // same value as a stop by f. Callers have to test running themselves to tell the two apart.
  while (running.load() == 1) {
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &r, k.b, chiave, where);
    if (status != 0) return status;
    const bool ancora = f(r);
    if (avanti) avanti();
    if (!ancora) return 0;
  }
  return status;
}

// Every ledger, by number: 9 when the scan reached the other kinds or the
// end of the file.
int LeggiMastri(std::vector<tag_RecAna>& mastri, const char* where, std::atomic<int>& running,
                const std::function<void()>& avanti) {
  bool fine = false;
  const int status =
      Scorri(orv::RecordKey().I16(ANA_MASTRO).I32(0), 3, where, running, avanti, [&](const tag_RecAna& r) {
        // Sets fine and returns false in one step: the first record of another kind shows that the
        // ledgers are finished.
        if (r.Tipo() != ANA_MASTRO) return !(fine = true);
        mastri.push_back(r);
        return true;
      });
  // Scorri gives 0 both for that stop and for an interruption; fine separates them, so a read cut
  // short does not come back as 9.
  return fine || status == B_END_OF_FILE ? B_END_OF_FILE : status;
}

// The accounts filed under no ledger: ledger number 0, or a number that
// names no ledger. 9 when the whole file was read.
int LeggiSenzaMastro(const std::vector<tag_RecAna>& mastri, std::vector<tag_RecAna>& conti, const char* where,
                     std::atomic<int>& running, const std::function<void()>& avanti) {
  std::set<int32_t> numeri;
  for (const tag_RecAna& m : mastri) numeri.insert(m.Numero());
  return Scorri(orv::RecordKey().I32(0), 0, where, running, avanti, [&](const tag_RecAna& r) {
    // Ledgers themselves are left out. With ledgers 1 and 2, an account filed under 0 or 7 is
    // collected, one under 2 is not.
    if (r.Tipo() != ANA_MASTRO && numeri.count(r.Mastro()) == 0) conti.push_back(r);
    return true;
  });
}

// Accepts 0 because a callback that stops at the end of its range gives 0. An interruption gives
// it too, hence the running test beside this one where the scan can be stopped.
bool Fine(int status) { return status == 0 || status == B_END_OF_FILE; }

}  // namespace

char ClasseMastro(const tag_RecAna& mastro) { return mastro.ClasseBilancio() == 'P' ? 'P' : 'E'; }

bool MastroClassificato(const tag_RecAna& mastro) {
  return mastro.ClasseBilancio() == 'E' || mastro.ClasseBilancio() == 'P';
}

const char* NomeClasseMastro(const tag_RecAna& mastro) {
  return ClasseMastro(mastro) == 'P' ? "Patrimoniale" : "Economico";
}

void SommaMesi(const tag_RecAna& r, int da, int a, double* dare, double* avere) {
  double d = 0, v = 0;
  // Months outside 1..12 are clamped and month m sits at index m - 1: 0 to 3 sums indexes 0, 1 and
  // 2. When da is after a, both sums are 0.
  for (int m = std::max(da, 1); m <= std::min(a, 12); ++m) {
    d = gMath.AdjustDouble(d + r.Dare(m - 1));
    v = gMath.AdjustDouble(v + r.Avere(m - 1));
  }
  *dare = d;
  *avere = v;
}

// ---- Balances ----

bool ElaboraBilanci(const SelezioneBilanci& sel, std::atomic<int>& running, EsitoBilanci& esito,
                    const std::function<void()>& avanti) {
  auto aggiungi = [&](const tag_RecAna& r) {
    double dare, avere;
    SommaMesi(r, sel.daMese, sel.aMese, &dare, &avere);
    esito.dare = gMath.AdjustDouble(esito.dare + dare);
    esito.avere = gMath.AdjustDouble(esito.avere + avere);
    esito.saldo = gMath.AdjustDouble(esito.dare - esito.avere);
    // The test is on the two sums, not on the balance: Dare 100 and Avere 100 still give a row
    // with balance 0.
    if (dare == 0 && avere == 0 && !sel.saldiNulli) return;
    tag_BilMas b;
    b.Numero = r.Numero();
    Copia(b.Codice, r.CodicePtr());
    Copia(b.Descrizione, r.RagioneSocialePtr());
    b.Dare = dare;
    b.Avere = avere;
    b.Saldo = gMath.AdjustDouble(dare - avere);
    esito.righe.push_back(b);
  };
  // Key 6 groups the records by ledger, so the scan starts at the ledger's first account and ends
  // at the first record of another one.
  if (sel.mastro != 0) {
    const int status = Scorri(orv::RecordKey().I32(sel.mastro).I32(0), 6, "ElaboraBilancioDiUnMastro", running, avanti,
                              [&](const tag_RecAna& r) {
                                if (r.Mastro() != sel.mastro) return false;
                                aggiungi(r);
                                return true;
                              });
    return Fine(status) && running.load() == 1;
  }
  std::vector<tag_RecAna> mastri;
  if (LeggiMastri(mastri, "ElaboraBilancioDeiMastri", running, avanti) != B_END_OF_FILE) return false;
  // Accounts under a ledger are not added here: their amounts are already in the ledger's and
  // would count twice.
  for (const tag_RecAna& m : mastri) aggiungi(m);
  std::vector<tag_RecAna> conti;
  if (LeggiSenzaMastro(mastri, conti, "ElaboraBilancioDeiMastri", running, avanti) != B_END_OF_FILE) return false;
  // Marks where the stray accounts begin, so the heading goes in only when one was listed: after 5
  // ledger rows and 2 accounts it lands at index 5 and the accounts move to 6 and 7.
  const size_t prima = esito.righe.size();
  for (const tag_RecAna& c : conti) aggiungi(c);
  if (esito.righe.size() > prima) {
    tag_BilMas h;
    CopyStrToField(h.Descrizione, "Conti senza mastro", 40);
    h.Intestazione = true;
    esito.righe.insert(esito.righe.begin() + static_cast<std::ptrdiff_t>(prima), h);
  }
  return running.load() == 1;
}

// ---- Statements ----

bool ElaboraRendiconto(const SelezioneRendiconto& sel, std::atomic<int>& running, EsitoRendiconto& esito,
                       const std::function<void()>& avanti) {
  std::vector<tag_RecAna> mastri;
  if (LeggiMastri(mastri, "MAS", running, avanti) != B_END_OF_FILE) return false;
  std::stable_sort(mastri.begin(), mastri.end(), [](const tag_RecAna& a, const tag_RecAna& b) {
    const int c = std::memcmp(a.PosizioneBilancioPtr(), b.PosizioneBilancioPtr(), b.kPosizioneBilancioWidth);
    return c != 0 ? c < 0 : a.Numero() < b.Numero();
  });
  // Covers both classes, whatever sel.classe is. ClasseMastro treats these ledgers as 'E', so they
  // can also appear in that statement.
  for (const tag_RecAna& m : mastri)
    if (!MastroClassificato(m)) esito.nonClassificati.push_back(m);

  auto riga = [](const tag_RecAna* r, double costi, double ricavi, int32_t tipo, int linea, int testo, int importi,
                 int grassetto) {
    tag_RenEco x;
    if (r) x.Record = *r;
    x.Costi = costi;
    x.Ricavi = ricavi;
    x.Saldo = gMath.AdjustDouble(costi - ricavi);
    x.Tipo = tipo;
    x.Linea = linea;
    x.MostraTesto = testo;
    x.MostraImporti = importi;
    x.Grassetto = grassetto;
    return x;
  };
  auto totale = [&](double costi, double ricavi) {
    esito.righe.push_back(riga(nullptr, costi, ricavi, RR_TOTALE, 1, 0, 1, 1));
  };
  // A ledger or account is left out only when both its sums are zero.
  auto vuoto = [&](double costi, double ricavi) { return costi == 0 && ricavi == 0 && !sel.saldiNulli; };
  // The records filed under a ledger of sub-accounts.
  auto dettaglio = [&](int32_t numero) {
    return Scorri(orv::RecordKey().I32(numero).I32(0), 6, "PDC", running, avanti, [&](const tag_RecAna& r) {
      if (r.Mastro() != numero) return false;
      double costi, ricavi;
      SommaMesi(r, sel.daMese, sel.aMese, &costi, &ricavi);
      if (!vuoto(costi, ricavi)) esito.righe.push_back(riga(&r, costi, ricavi, RR_CONTO, 0, 1, 1, 0));
      return true;
    });
  };

  for (const tag_RecAna& m : mastri) {
    if (ClasseMastro(m) != sel.classe) continue;
    double costi, ricavi;
    SommaMesi(m, sel.daMese, sel.aMese, &costi, &ricavi);
    if (vuoto(costi, ricavi)) continue;
    // The result comes from the ledger totals alone; adding the account rows below would count the
    // same amounts twice.
    esito.costi = gMath.AdjustDouble(esito.costi + costi);
    esito.ricavi = gMath.AdjustDouble(esito.ricavi + ricavi);
    esito.saldo = gMath.AdjustDouble(esito.costi - esito.ricavi);
    if (m.TipoMastro() != ANA_CONTO) {
      esito.righe.push_back(riga(&m, costi, ricavi, RR_MASTRO, 1, 1, 1, 1));
      continue;
    }
    // The heading shows no amounts, they come in the total row: a ledger of 500 with accounts of
    // 300 and 200 gives heading, 300, 200, total 500. That total is the ledger's own, not a sum of
    // the rows listed.
    esito.righe.push_back(riga(&m, 0, 0, RR_INTESTAZIONE, 0, 1, 0, 1));
    if (!Fine(dettaglio(m.Numero())) || running.load() != 1) return false;
    totale(costi, ricavi);
  }

  // These accounts have no ledger to give them a class, so they are listed in both statements.
  std::vector<tag_RecAna> conti;
  if (LeggiSenzaMastro(mastri, conti, "PDC", running, avanti) != B_END_OF_FILE) return false;
  double costi = 0, ricavi = 0;
  std::vector<tag_RenEco> senza;
  for (const tag_RecAna& c : conti) {
    double d, a;
    SommaMesi(c, sel.daMese, sel.aMese, &d, &a);
    if (vuoto(d, a)) continue;
    senza.push_back(riga(&c, d, a, RR_CONTO, 0, 1, 1, 0));
    costi = gMath.AdjustDouble(costi + d);
    ricavi = gMath.AdjustDouble(ricavi + a);
  }
  if (!senza.empty()) {
    tag_RenEco h = riga(nullptr, 0, 0, RR_SENZA_MASTRO, 0, 1, 0, 1);
    h.Record.SetRagioneSociale("Conti senza mastro (fuori dal risultato)");
    esito.righe.push_back(h);
    esito.righe.insert(esito.righe.end(), senza.begin(), senza.end());
    totale(costi, ricavi);
  }
  return running.load() == 1;
}

// ---- Situation ----

bool ElaboraSituazione(const SelezioneSituazione& sel, std::atomic<int>& running,
                       const std::function<void(const tag_SitClFo&)>& riga, const std::function<void()>& avanti) {
  const int16_t tipo = sel.tipo == 0 ? ANA_CLIENTE : ANA_FORNITORE;
  CCommonContabilita contabilita;
  int errore = 0;
  auto nome = [&](const tag_RecAna& a) {
    if (a.Tipo() != tipo) return false;
    // The totals are rebuilt on a copy in memory, cleared first; otherwise the movement rows would
    // be added on top of the stored amounts.
    tag_RecAna copia = a;
    // The current- and previous-year blocks take the rows by the year
    // of their document date: both are summed here.
    copia.SetNumeroDocumenti(0);
    copia.SetNumeroDocumentiPrec(0);
    for (size_t off : {485u, 493u, 501u, 509u, 519u, 527u, 535u, 543u, 576u, 584u, 592u, 600u}) copia.SetF64(off, 0.0);
    orv::RecordKey k = orv::RecordKey().I32(a.Numero()).F64(sel.daData);
    tag_MCO m;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 1, "Situazione Clienti/Fornitori (MCO)");
    // The collection fees, excluded from the base, show with the amounts
    // apart from the taxable (the counters keep them outside the scope).
    double escluse = 0;
    // Key 1 orders the rows by account and then date, so the first row of another account or after
    // aData ends this name.
    while (st == 0 && running.load() == 1 && m.Conto() == a.Numero() && m.DataRegistrazione() <= sel.aData) {
      const tag_MovCon r = m.MovCon();
      contabilita.AggProgressiviConto(&copia, nullptr, &r, VersoProgressivi::Aggiungi);
      if (orv::vat::Classe(r) == orv::vat::ClasseImporto::Escluso)
        escluse = gMath.AdjustDouble(escluse + r.Imponibile());
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 1, "Situazione Clienti/Fornitori (MCO)");
    }
    if (st != 0 && st != B_END_OF_FILE) {
      // Returning false stops the outer scan with status 0, just like the normal end of the kind;
      // errore carries the failure to the final test.
      errore = st;
      return false;
    }
    tag_SitClFo s;
    s.Imponibile = gMath.AdjustDouble(copia.Imponibile() + copia.ImponibilePrec());
    s.IVA = gMath.AdjustDouble(copia.ImportoIVA() + copia.ImportoIVAPrec());
    s.Esente = gMath.AdjustDouble(copia.NonImponibile() + copia.Esente() + copia.EsenteArt8() +
                                  copia.NonImponibilePrec() + copia.EsentePrec() + copia.EsenteArt8Prec() + escluse);
    if (s.Imponibile == 0 && s.IVA == 0 && s.Esente == 0) return true;
    s.Numero = a.Numero();
    Copia(s.Codice, a.CodicePtr());
    Copia(s.Nome, a.RagioneSocialePtr());
    Copia(s.PartitaIVA, a.PartitaIVAPtr());
    Copia(s.CodiceFiscale, a.CodiceFiscalePtr());
    // Imponibile 1000, IVA 220 and Esente 50 give ImpEse 1050 and Totale 1270.
    s.ImpEse = gMath.AdjustDouble(s.Imponibile + s.Esente);
    s.Totale = gMath.AdjustDouble(s.Imponibile + s.IVA + s.Esente);
    riga(s);
    return true;
  };
  // Names of the kind in name order (kind, description, number).
  const int status = Scorri(orv::RecordKey().I16(tipo), 5, "Situazione Clienti/Fornitori", running, avanti, nome);
  return errore == 0 && Fine(status) && running.load() == 1;
}

// ---- Chart of accounts ----

bool LeggiPianoDeiConti(int selezione, int ordine, std::vector<tag_RecAna>& righe,
                        const std::function<void(long, const tag_RecAna&)>& avanti) {
  righe.clear();
  // The key number follows the order asked: order 2, by description, reads ledgers by key 5 and
  // accounts by key 8.
  const int8_t chiaveMastri = static_cast<int8_t>(3 + ordine), chiaveConti = static_cast<int8_t>(6 + ordine);
  long letti = 0;
  // Never cleared, so these scans end only by their callback, the end of the file or a read error.
  std::atomic<int> sempre{1};
  std::vector<tag_RecAna> mastri;
  bool fine = false;
  int status = Scorri(orv::RecordKey().I16(ANA_MASTRO), chiaveMastri, "Stampa PDC (Mas)", sempre, nullptr,
                      [&](const tag_RecAna& r) {
                        if (r.Tipo() != ANA_MASTRO) return !(fine = true);
                        if (avanti) avanti(++letti, r);
                        mastri.push_back(r);
                        return true;
                      });
  if (!fine && status != B_END_OF_FILE) return false;
  const int16_t proprio = selezione == 0 ? ANA_CONTO : selezione == 1 ? ANA_CLIENTE : ANA_FORNITORE;
  for (const tag_RecAna& m : mastri) {
    if (selezione != 0 && m.TipoMastro() != proprio) continue;
    righe.push_back(m);
    // Selection 0 keeps every ledger as a row but opens only those of sub-accounts; 1 and 2 have
    // already dropped the ledgers of other kinds.
    if (m.TipoMastro() != proprio) continue;
    status = Scorri(orv::RecordKey().I32(m.Numero()), chiaveConti, "Stampa PDC (Ana)", sempre, nullptr,
                    [&](const tag_RecAna& r) {
                      if (r.Mastro() != m.Numero()) return false;
                      if (avanti) avanti(++letti, r);
                      righe.push_back(r);
                      return true;
                    });
    // Here 0 means a record of another ledger was reached and 9 that the file ended first;
    // anything else is a read error.
    if (!Fine(status)) return false;
  }
  return true;
}
