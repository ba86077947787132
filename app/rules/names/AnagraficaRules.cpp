// Multi-file saves and deletes of customers, suppliers, ledgers and
// sub-accounts, each in its own transaction, and their checks.
#include "AnagraficaRules.h"

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "Btrieve.h"
#include "CommonAnagrafica.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "Cp1252.h"
#include "Format.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "RanghiBlocchi.h"
#include "RecordKey.h"
#include "RecordsTabelle.h"
#include "ZEFMath.h"
#include "ZEFBtFile.h"

namespace orv::names {

namespace {

// A field of record R that holds a name's number: its getter and setter.
template <typename R>
using Campo = std::pair<int32_t (R::*)() const, void (R::*)(int32_t)>;
template <typename R>
using Campi = std::initializer_list<Campo<R>>;

// Runs body in a transaction: commits when it answers 1, else rolls back.
// 0 when the transaction could not begin (nothing was written).
int InTransaction(const std::function<int()>& body) {
  CTransazione tran;
  if (!tran.Inizia()) return 0;
  const int ok = body();
  return tran.Chiudi(ok) ? 1 : 0;
}

// Every record of a file in key 0 order, from the lowest key. fn answers
// 1 to go on, 0 to stop with failure. 1 when the file was read to its end.
int Scan(int pb, int length, const orv::RecordKey& lowest, const char* where,
         const std::function<int(std::vector<unsigned char>&)>& fn, DestinoAvvisi& avvisi) {
  orv::RecordKey k = lowest;
  std::vector<unsigned char> rec(static_cast<size_t>(length));
  int status = gBtFile.GetGreaterEqualRec(&gPB[pb], rec.data(), k.b, 0, where, BtSilenzio::Tace);
  while (status == 0) {
    if (!fn(rec)) return 0;
    status = gBtFile.GetGreaterRec(&gPB[pb], rec.data(), k.b, 0, where, BtSilenzio::Tace);
  }
  if (status == B_END_OF_FILE || status == B_KEY_VALUE_NOT_FOUND) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_NEXT, status, where, ""));
  return 0;
}

orv::RecordKey Lowest32() {
  orv::RecordKey k;
  k.I32(INT32_MIN);
  return k;
}
orv::RecordKey LowestMCO() {
  orv::RecordKey k;
  k.I32(INT32_MIN).I16(INT16_MIN);
  return k;
}
orv::RecordKey Lowest16() {
  orv::RecordKey k;
  k.I16(INT16_MIN);
  return k;
}

// Whether any record of the file holds n in one of the fields; a read
// failure counts as present, so nothing is deleted on a doubt.
template <typename R>
bool Riferito(int pb, const orv::RecordKey& lowest, Campi<R> campi, int32_t n, DestinoAvvisi& avvisi) {
  bool found = false;
  const int ok = Scan(
      pb, R::kSize, lowest, "Check Conto",
      [&](std::vector<unsigned char>& rec) {
        const R r = orv::RecordFrom<R>(rec.data());
        for (const Campo<R>& c : campi)
          if ((r.*c.first)() == n) {
            found = true;
            return 0;
          }
        return 1;
      },
      avvisi);
  return found || !ok;
}

// Rewrites `nuovo` into every field of r that holds `vecchio`; true when
// any did.
template <typename R>
bool RinumeraCampi(R& r, Campi<R> campi, int32_t nuovo, int32_t vecchio) {
  bool changed = false;
  for (const Campo<R>& c : campi)
    if ((r.*c.first)() == vecchio) {
      (r.*c.second)(nuovo);
      changed = true;
    }
  return changed;
}

// RinumeraCampi over every record of the file (each record written once).
template <typename R>
int Rinumera(int pb, const orv::RecordKey& lowest, Campi<R> campi, int32_t nuovo, int32_t vecchio, const char* where,
             DestinoAvvisi& avvisi) {
  return Scan(
      pb, R::kSize, lowest, where,
      [&](std::vector<unsigned char>& rec) {
        R r = orv::RecordFrom<R>(rec.data());
        if (!RinumeraCampi(r, campi, nuovo, vecchio)) return 1;
        std::memcpy(rec.data(), r.bytes, R::kSize);
        return gBtFile.UpdateRec(&gPB[pb], rec.data(), where) == 0 ? 1 : 0;
      },
      avvisi);
}

// Presence by a key that begins with the number (key-only read).
bool Presente(int pb, int8_t key, int32_t numero, const char* where) {
  orv::RecordKey k;
  k.I32(numero);
  const int status = gBtFile.GetGraterKey(&gPB[pb], k.b, key, where, BtSilenzio::Tace);
  if (status == B_END_OF_FILE) return false;
  if (status != 0) return true;
  return k.I32At(0) == numero;
}

// Stock movements of a customer or supplier (no key holds it).
bool InMovimentiMagazzino(int32_t numero, DestinoAvvisi& avvisi) {
  return Riferito<tag_MMA>(PB_MMA, LowestMCO(), {{&tag_MMA::Cliente, &tag_MMA::SetCliente}}, numero, avvisi);
}

// The fields of a sub-account number in the records that refer to it.
const Campi<tag_MCO> kContiMCO = {{&tag_MCO::Conto, &tag_MCO::SetConto},
                                  {&tag_MCO::Contropartita, &tag_MCO::SetContropartita}};
const Campi<tag_CTG> kContiCTG = {{&tag_CTG::ContoVendite, &tag_CTG::SetContoVendite},
                                  {&tag_CTG::ContoAcquisti, &tag_CTG::SetContoAcquisti}};
const Campi<RecArt_T> kContiMAG = {{&RecArt_T::ContoVendite, &RecArt_T::SetContoVendite},
                                   {&RecArt_T::ContoAcquisti, &RecArt_T::SetContoAcquisti}};
const Campi<tag_DFC> kContiDFC = {{&tag_DFC::ContoVendite, &tag_DFC::SetContoVendite},
                                  {&tag_DFC::BancaEffetti, &tag_DFC::SetBancaEffetti},
                                  {&tag_DFC::ContoEffetti, &tag_DFC::SetContoEffetti}};

}  // namespace

// ---- Customer and supplier ----

int SalvaCliFor(tag_RecAna* rec, const tag_RecAna* old, tag_DFC* dfc, const tag_DFC* dfcOld, tag_NPC* note,
                const tag_NPC* noteOld) {
  if (old == nullptr) {
    dfc->SetNumeroAnagrafica(rec->Numero());
    note->SetNumeroAnagrafica(rec->Numero());
    return InTransaction([&] {
      // The name before its pages: they are written only while it stands.
      if (!gCommonRecord.PutRecordAnagrafica(rec)) return 0;
      tag_DFC d;
      d.SetNumeroAnagrafica(rec->Numero());
      if (gCommonRecord.CheckRecordAnaFat(&d) && !gCommonRecord.DelRecordAnaFat(&d)) return 0;
      tag_NPC n;
      n.SetNumeroAnagrafica(rec->Numero());
      if (gCommonRecord.CheckRecordNoteAnagrafica(&n) && !gCommonRecord.DelRecordNoteAnagrafica(&n)) return 0;
      if (!gCommonRecord.PutRecordAnaFat(dfc)) return 0;
      return gCommonRecord.PutRecordNoteAnagrafica(note);
    });
  }
  const bool dfcChanged = std::memcmp(dfc->bytes, dfcOld->bytes, tag_DFC::kSize) != 0;
  const bool noteChanged = std::memcmp(note->bytes, noteOld->bytes, tag_NPC::kSize) != 0;
  const bool recChanged = std::memcmp(rec->bytes, old->bytes, tag_RecAna::kSize) != 0;
  if (!dfcChanged && !noteChanged && !recChanged) return 1;
  return InTransaction([&] {
    // The name before its pages, as its delete takes them.
    if (!BloccaNome(old->Numero(), "Anagrafica")) return 0;
    if (dfcChanged) {
      tag_DFC o = *dfcOld;
      if (!gCommonRecord.PutRecordAnaFat(dfc, &o)) return 0;
    }
    if (noteChanged) {
      tag_NPC o = *noteOld;
      if (!gCommonRecord.PutRecordNoteAnagrafica(note, &o)) return 0;
    }
    // Unchanged, the name is still read again: its pages are refused when
    // it was deleted (and perhaps entered again) since the card read it.
    tag_RecAna o = *old, nuovo = *old;
    return gCommonRecord.PutRecordAnagrafica(recChanged ? rec : &nuovo, &o);
  });
}

int CancellaCliFor(tag_RecAna* rec) {
  CCommonAnagrafica ana;
  return InTransaction([&] { return ana.DelAnagraficaCompleta(rec); });
}

namespace {
int CheckCancella(int32_t numero, bool cliente, DestinoAvvisi& avvisi) {
  CCommonAnagrafica ana;
  // The archives of the rule first, in its order; its message is built
  // here so that one message lists everything.
  std::string archivi;
  if (cliente) {
    if (ana.CheckOCLPerCliente(numero)) archivi += "Archivio Ordini Clienti\n";
    if (ana.CheckBDVPerCliente(numero)) archivi += "Archivio Bolle di Vendita\n";
    if (ana.CheckFDVPerCliente(numero)) archivi += "Archivio Fatture di Vendita\n";
  } else {
    if (ana.CheckOFOPerFornitore(numero)) archivi += "Archivio Ordini Fornitori\n";
    if (ana.CheckBDAPerFornitore(numero)) archivi += "Archivio Bolle di Acquisto\n";
    if (ana.CheckBDVPerCliente(numero)) archivi += "Archivio D.D.T. \n";
  }
  if (ana.CheckMCOPerConto(numero)) archivi += "Archivio Movimenti Contabili\n";
  if (cliente) {
    if (Presente(PB_SCL, 2, numero, "CheckSCLPerCliente")) archivi += "Archivio Scadenze Clienti\n";
    if (Presente(PB_PFV, 1, numero, "CheckPFVPerCliente")) archivi += "Archivio Pagamenti Fatture\n";
  } else if (Presente(PB_SFO, 2, numero, "CheckSFOPerFornitore")) {
    archivi += "Archivio Scadenze Fornitori\n";
  }
  if (InMovimentiMagazzino(numero, avvisi)) archivi += "Archivio Movimenti di Magazzino\n";
  if (archivi.empty()) return 1;
  avvisi.Messaggio(std::string(cliente ? "Cliente" : "Fornitore") + " non cancellabile in quanto presente in\n" +
                   archivi);
  return 0;
}
}  // namespace

int CheckCancellaCliente(int32_t numero, DestinoAvvisi& avvisi) { return CheckCancella(numero, true, avvisi); }
int CheckCancellaFornitore(int32_t numero, DestinoAvvisi& avvisi) { return CheckCancella(numero, false, avvisi); }

int32_t ProponiNumero(int32_t n, int32_t da, DestinoAvvisi& avvisi) {
  if (n < 1) n = da > 0 ? da : 1;  // number 0 is no name
  for (;;) {
    orv::RecordKey k;
    k.I32(n);
    const int status = gBtFile.GetEqualKey(&gPB[PB_PDC], k.b, 0, nullptr, BtSilenzio::Tace);
    if (status == 0) {
      ++n;
      continue;
    }
    if (status == B_KEY_VALUE_NOT_FOUND) return n;
    avvisi.Di(Avviso::Archivio(B_GET_EQUAL + B_GET_KEY, status, "Search NUM", ""));
    return -1;
  }
}

int32_t CercaMastro(int16_t tipoConto, int32_t limite, tag_RecAna* ledger, DestinoAvvisi& avvisi) {
  orv::RecordKey k;
  for (;;) {
    tag_RecAna r;
    const int status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &r, k.b, 0, "Src Mas Cli", BtSilenzio::Tace);
    if (status != 0) {
      if (status != B_END_OF_FILE) avvisi.Di(Avviso::Archivio(B_GET_GREATER, status, "Src Mas Cli", ""));
      return 0;
    }
    if (r.Tipo() == ANA_MASTRO && r.TipoMastro() == tipoConto) {
      if (ledger) *ledger = r;
      return r.Numero();
    }
    if (r.Numero() > limite) return 0;
  }
}

std::string ProponiCodice(int32_t mastro, int32_t numero) {
  std::string c = win::Format("%02ld%06ld", static_cast<long>(mastro), static_cast<long>(numero));
  for (int s = 1;; ++s) {
    tag_RecAna r;
    CopyStrToField(r.CodicePtr(), c, r.kCodiceWidth);
    if (!gCommonRecord.CheckRecordAnagrafica(&r, 1)) return c;
    c = win::Format("%02ld%06ld-%02d", static_cast<long>(mastro), static_cast<long>(numero), s).substr(0, 15);
    if (s > 999) return c;
  }
}

// ---- Ledger ----

namespace {
// Every account of ledger `vecchio` moves to the ledger's new number and
// takes its account kind (agents stay agents under a suppliers' ledger).
int RiarchiviaConti(int32_t vecchio, int32_t nuovo, int16_t tipoConto) {
  orv::RecordKey k;
  k.I32(vecchio).I32(INT32_MIN);
  for (;;) {
    tag_RecAna r;
    const int status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &r, k.b, 6, "Variazione Mastro nei conti");
    if (status == B_END_OF_FILE) return 1;
    if (status != 0) return 0;
    if (r.Mastro() != vecchio) return 1;
    r.SetMastro(nuovo);
    if (!(r.Tipo() == ANA_AGENTE && tipoConto == ANA_FORNITORE)) r.SetTipo(tipoConto);
    if (gBtFile.UpdateRec(&gPB[PB_PDC], &r, "Variazione Mastro nei conti") != 0) return 0;
  }
}

// The VAT ledgers of the accounting parameters follow a renumbered ledger.
int RinumeraMastroNeiParametri(int32_t nuovo, int32_t vecchio) {
  tag_TabC1 p;
  if (!gCommonRecord.GetParametriContabilita(&p)) return 0;
  bool cambiato = false;
  if (p.MastroIVAVendite() == vecchio) p.SetMastroIVAVendite(nuovo), cambiato = true;
  if (p.MastroIVAAcquisti() == vecchio) p.SetMastroIVAAcquisti(nuovo), cambiato = true;
  return !cambiato || gCommonRecord.SetParametriContabilita(&p);
}
}  // namespace

int SalvaMastro(tag_RecAna* rec, const tag_RecAna* old) {
  if (old == nullptr) return InTransaction([&] { return gCommonRecord.PutRecordAnagrafica(rec); });
  if (std::memcmp(rec->bytes, old->bytes, tag_RecAna::kSize) == 0) return 1;
  return InTransaction([&] {
    tag_RecAna o = *old;
    if (!gCommonRecord.PutRecordAnagrafica(rec, &o)) return 0;
    if ((rec->Numero() != old->Numero() || rec->TipoMastro() != old->TipoMastro()) &&
        !RiarchiviaConti(old->Numero(), rec->Numero(), rec->TipoMastro()))
      return 0;
    return rec->Numero() == old->Numero() ? 1 : RinumeraMastroNeiParametri(rec->Numero(), old->Numero());
  });
}

int CancellaMastro(tag_RecAna* rec) {
  return InTransaction([&] { return gCommonRecord.DelRecordAnagrafica(rec); });
}

int CheckDeleteMastro(int32_t numero, DestinoAvvisi& avvisi) {
  // From the lowest number of the ledger: an account numbered 0 or 1 blocks too.
  orv::RecordKey k;
  k.I32(numero).I32(INT32_MIN);
  tag_RecAna r;
  const int status =
      gBtFile.GetGreaterEqualRec(&gPB[PB_PDC], &r, k.b, 6, "CEditMastro::CheckDeleteMastro", BtSilenzio::Tace);
  if (status == B_END_OF_FILE || status == B_KEY_VALUE_NOT_FOUND) return 1;
  if (status != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_GT_OR_EQ, status, "CEditMastro::CheckDeleteMastro", ""));
    return 0;
  }
  return r.Mastro() != numero ? 1 : 0;
}

// ---- Sub-account ----

// The sub-accounts the parameters name: the VAT, bills and collection-fee
// accounts of the accounting parameters, the sales and purchase accounts of
// the invoicing parameters.
const Campi<tag_TabC1> kContiC1 = {{&tag_TabC1::ContoIVAVendite, &tag_TabC1::SetContoIVAVendite},
                                   {&tag_TabC1::ContoIVAAcquisti, &tag_TabC1::SetContoIVAAcquisti},
                                   {&tag_TabC1::ContoEffettiAttivi, &tag_TabC1::SetContoEffettiAttivi},
                                   {&tag_TabC1::ContoIVAVenditePA, &tag_TabC1::SetContoIVAVenditePA},
                                   {&tag_TabC1::ContoSpeseIncasso, &tag_TabC1::SetContoSpeseIncasso}};
const Campi<tag_TabF1> kContiF1 = {{&tag_TabF1::ContoVendite, &tag_TabF1::SetContoVendite},
                                   {&tag_TabF1::ContoAcquisti, &tag_TabF1::SetContoAcquisti}};

// 1 when a parameter record names the account, or cannot be read.
bool NeiParametri(int32_t numero, bool* c1, bool* f1) {
  tag_TabC1 p;
  tag_TabF1 f;
  *c1 = !gCommonRecord.GetParametriContabilita(&p);
  *f1 = !gCommonRecord.GetParametriFatturazione(&f);
  for (const Campo<tag_TabC1>& c : kContiC1) *c1 = *c1 || (p.*c.first)() == numero;
  for (const Campo<tag_TabF1>& c : kContiF1) *f1 = *f1 || (f.*c.first)() == numero;
  return *c1 || *f1;
}

// The parameters follow a renumbered account.
int RinumeraParametri(int32_t nuovo, int32_t vecchio) {
  tag_TabC1 p;
  if (!gCommonRecord.GetParametriContabilita(&p)) return 0;
  if (RinumeraCampi(p, kContiC1, nuovo, vecchio) && !gCommonRecord.SetParametriContabilita(&p)) return 0;
  tag_TabF1 f;
  if (!gCommonRecord.GetParametriFatturazione(&f)) return 0;
  return !RinumeraCampi(f, kContiF1, nuovo, vecchio) || gCommonRecord.SetParametriFatturazione(&f);
}

// A sub-account moved to another ledger takes its totals (the thirteen
// Dare/Avere slots) from the old ledger to the new one.
int SpostaTotaliMastro(const tag_RecAna& conto, int32_t da, int32_t a) {
  for (const auto& [mastro, segno] : {std::pair{da, -1.0}, std::pair{a, 1.0}}) {
    if (mastro == 0 || mastro == conto.Numero()) continue;
    tag_RecAna m;
    if (!gCommonRecord.GetRecordAnagrafica(&m, 0, mastro)) return 0;
    tag_RecAna vecchio = m;
    const double s = segno;
    auto Somma = [&](double (tag_RecAna::*get)() const, void (tag_RecAna::*set)(double)) {
      (m.*set)(gMath.AdjustDouble((m.*get)() + s * (conto.*get)()));
    };
    Somma(&tag_RecAna::DareIniziale, &tag_RecAna::SetDareIniziale);
    Somma(&tag_RecAna::AvereIniziale, &tag_RecAna::SetAvereIniziale);
    for (int i = 0; i < tag_RecAna::kMesi; ++i) {
      m.SetDare(i, gMath.AdjustDouble(m.Dare(i) + s * conto.Dare(i)));
      m.SetAvere(i, gMath.AdjustDouble(m.Avere(i) + s * conto.Avere(i)));
    }
    if (!gCommonRecord.PutRecordAnagrafica(&m, &vecchio)) return 0;
  }
  return 1;
}

int AggiornaRiferimentiConto(int32_t nuovo, int32_t vecchio, DestinoAvvisi& avvisi) {
  if (!Rinumera(PB_MCO, LowestMCO(), kContiMCO, nuovo, vecchio, "Update MCO", avvisi)) return 0;
  if (!Rinumera(PB_CTG, Lowest16(), kContiCTG, nuovo, vecchio, "Update CTG", avvisi)) return 0;
  if (!Rinumera(PB_MAG, Lowest32(), kContiMAG, nuovo, vecchio, "Update MAG", avvisi)) return 0;
  if (!Rinumera(PB_DFC, Lowest32(), kContiDFC, nuovo, vecchio, "Update DFC", avvisi)) return 0;
  return RinumeraParametri(nuovo, vecchio);
}

int SalvaSottoconto(tag_RecAna* rec, const tag_RecAna* old, DestinoAvvisi& avvisi) {
  if (old == nullptr) return InTransaction([&] { return gCommonRecord.PutRecordAnagrafica(rec); });
  if (std::memcmp(rec->bytes, old->bytes, tag_RecAna::kSize) == 0) return 1;
  return InTransaction([&] {
    // A new number: the records that name the account first (articles
    // before accounts, RanghiBlocchi.h), then the account.
    if (rec->Numero() != old->Numero() && !AggiornaRiferimentiConto(rec->Numero(), old->Numero(), avvisi)) return 0;
    tag_RecAna o = *old;
    if (!gCommonRecord.PutRecordAnagrafica(rec, &o)) return 0;
    if (rec->Mastro() != old->Mastro() && !SpostaTotaliMastro(*old, old->Mastro(), rec->Mastro())) return 0;
    return 1;
  });
}

int CancellaSottoconto(tag_RecAna* rec) {
  return InTransaction([&] { return gCommonRecord.DelRecordAnagrafica(rec); });
}

int CheckCancellaSottoconto(int32_t numero, DestinoAvvisi& avvisi) {
  std::string archivi;
  if (Riferito(PB_MCO, LowestMCO(), kContiMCO, numero, avvisi)) archivi += "Archivio Movimenti Contabili\n";
  if (Riferito(PB_CTG, Lowest16(), kContiCTG, numero, avvisi)) archivi += "Archivio Categorie\n";
  if (Riferito(PB_MAG, Lowest32(), kContiMAG, numero, avvisi)) archivi += "Archivio Articoli\n";
  if (Riferito(PB_DFC, Lowest32(), kContiDFC, numero, avvisi)) archivi += "Archivio Dati Fatturazione\n";
  bool c1 = false, f1 = false;
  NeiParametri(numero, &c1, &f1);
  if (c1) archivi += "Parametri Contabilità\n"_cp;
  if (f1) archivi += "Parametri Fatturazione\n";
  if (archivi.empty()) return 1;
  avvisi.Messaggio("Sottoconto non cancellabile in quanto presente in\n" + archivi);
  return 0;
}

bool MemorizzaDatiFatturazione(int32_t numero, const std::function<void(tag_DFC&)>& varia) {
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(numero);
  CTransazione tran;
  if (!tran.Inizia()) return false;
  // The name before its page, as its card and its delete take them.
  if ((numero != 0 && !BloccaNome(numero, "Anagrafica")) || !gCommonRecord.GetRecordAnaFat(&dfc)) return false;
  tag_DFC old = dfc;
  varia(dfc);
  if (std::memcmp(dfc.bytes, old.bytes, tag_DFC::kSize) == 0) return false;  // nothing to write
  return tran.Chiudi(gCommonRecord.PutRecordAnaFat(&dfc, &old));
}

}  // namespace orv::names
