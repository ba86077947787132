// A routine with a transaction of its own never asks while it is open:
// run through DomandePrima, a question it asks inside its transaction is
// answered with what the clerk said before; one not asked yet keeps the
// transaction from committing (it rolls back), is asked once the
// transaction ended, after what the routine said before it (once: the next
// run does not say it again), and the routine runs again from the start
// with the answer. Anything else it says inside its transaction is said
// after the end, in order.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Avvisi.h"
#include "ZEFBtFile.h"

namespace domande_prima {
inline thread_local bool tInCorso = false;
}  // namespace domande_prima

// Whether a DomandePrima runs on this thread: a routine that calls itself
// through it (its first line) runs as it is inside.
inline bool DomandePrimaInCorso() { return domande_prima::tInCorso; }

// Runs routine() (its own transaction; what it said on avvisi) and answers
// what the last run answered. Inside a transaction already open (the
// caller's), or inside another DomandePrima, it runs once, as it is.
template <typename Routine>
int DomandePrima(DestinoAvvisi& avvisi, Routine routine) {
  if (gBtFile.TransazioneAperta() || domande_prima::tInCorso) return routine();
  struct InCorso {
    InCorso() { domande_prima::tInCorso = true; }
    ~InCorso() { domande_prima::tInCorso = false; }
  } inCorso;
  const Interlocutore fuori = avvisi.Ascoltatore();
  // Says a notice where the caller wanted it.
  auto di = [&](const Avviso& a) {
    DestinoAvvisi::Ascolto ascolto(avvisi, fuori);
    return avvisi.Di(a);
  };
  std::map<std::string, bool> risposte;
  // What an earlier run said before its question (shown with it, as what
  // explains it): not said again by the next run.
  std::multiset<std::string> giaDetti;
  // Each run asks one question more; a routine that keeps asking new ones
  // (its texts change from run to run) is given No from the twentieth.
  for (int giro = 0;; ++giro) {
    std::optional<Avviso> sospesa;
    std::vector<Avviso> detti;
    std::multiset<std::string> daSaltare = giaDetti;
    auto dire = [&](const Avviso& a) {
      if (const auto s = daSaltare.find(a.testo); s != daSaltare.end()) {
        daSaltare.erase(s);
        return false;
      }
      return di(a);
    };
    int esito = 0;
    {
      DestinoAvvisi::Ascolto ascolto(avvisi, [&](const Avviso& a) {
        if (sospesa) return false;  // this run is to be done again: nothing more it says counts
        const bool dentro = gBtFile.TransazioneAperta();
        if (a.Chiede()) {
          if (const auto r = risposte.find(a.testo); r != risposte.end()) return r->second;
          if (!dentro) {
            for (const Avviso& d : std::exchange(detti, {})) dire(d);
            return risposte[a.testo] = di(a);
          }
          if (giro >= 20) return false;
          sospesa = a;
          gBtFile.NonConfermare();
          return false;
        }
        if (dentro) {
          detti.push_back(a);
          return false;
        }
        for (const Avviso& d : std::exchange(detti, {})) dire(d);
        return dire(a);
      });
      esito = routine();
    }
    if (!sospesa) {
      for (const Avviso& d : detti) dire(d);
      return esito;
    }
    // What explains the question is said before it, once.
    for (const Avviso& d : detti) {
      if (const auto s = daSaltare.find(d.testo); s != daSaltare.end()) {
        daSaltare.erase(s);
        continue;
      }
      di(d);
      giaDetti.insert(d.testo);
    }
    risposte[sospesa->testo] = di(*sospesa);
  }
}
