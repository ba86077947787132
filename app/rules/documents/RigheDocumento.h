// The numbering of documents, one routine for every document kind: the
// counter records of the tables file, the next free line of a document
// and whether it has any line. A detail record begins with the document's
// date and number and its own line number (key 0). The VAT summary of a
// document's lines and the totals made from it, shared by every kind. And
// the delivered quantities of orders, shared by delivery notes and
// invoices: the lines of an (article, order) group, their spreading over
// the order's lines and the part of a line beyond the order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Avvisi.h"
#include "CommonDocumenti.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "LetturaDocumenti.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "RanghiBlocchi.h"
#include "ZEFBtFile.h"
#include "RecordsTabelle.h"
#include "ZEFMath.h"

// Last line + 1 of the document (data, numero), 1 when it has none, -1
// after a read error (said to avvisi with where).
template <typename Riga>
int NextRigaDocumento(DestinoAvvisi& avvisi, int pb, double data, int32_t numero, const char* where) {
  orv::RecordKey k;
  k.F64(data).I32(numero).I16(32767);
  Riga r;
  const int st = gBtFile.GetLessEqualRec(FileOf(pb), &r, k.b, 0, where, BtSilenzio::Tace);
  if (st == B_END_OF_FILE || (st == 0 && (r.Data() != data || r.Numero() != numero))) return 1;
  if (st == 0) return r.Riga() + 1;
  avvisi.Di(Avviso::Archivio(B_GET_LT_OR_EQ, st, where, ""));
  return -1;
}

// The header of a window's copy t (file pb: its bytes and the identity of
// the record it was read from) as stored now, read by its key into *ora,
// under its lock when blocca (inside the caller's transaction). 1 when that
// record stands under its key. 0 when it is gone from its key or another
// document was entered under it (said in the record layer's words: testo,
// with where), the copy carries no identity (a fault of the program, said
// as one) or it cannot be read (said).
template <typename Testata>
int TestataDellaCopia(int pb, const Testata& t, Testata* ora, bool blocca, const char* where,
                      const char* testo = kMsgRecordCancellato) {
  if (t.identita == 0) {
    GuastoIdentita(where);
    return 0;
  }
  orv::RecordKey k;
  k.F64(t.Data()).I32(t.Numero());
  const int st = blocca ? gBtFile.GetEqualLockRec(FileOf(pb), ora, nullptr, k.b, 0, where, BtSilenzio::TaceMancante)
                        : gBtFile.GetEqualRec(FileOf(pb), ora, k.b, 0, where, BtSilenzio::TaceMancante);
  if (st == B_KEY_VALUE_NOT_FOUND || (st == 0 && ora->identita != t.identita)) {
    orv::RecordCancellato(where, testo);
    return 0;
  }
  return st == 0;
}

// A new line goes on the document its card shows: the header *t a card
// already stored is read under its lock (TestataDellaCopia); 1 when that
// record stands under its key, else 0 (said): the line is not stored and
// the card's number stays.
template <typename Testata>
int TestataDellaScheda(int pb, const Testata& t, const char* where) {
  Testata h;
  return TestataDellaCopia(pb, t, &h, true, where);
}

// 1 when the document (data, numero) has a line.
template <typename Riga>
int PresenzaRigheDocumento(int pb, double data, int32_t numero) {
  orv::RecordKey k;
  k.F64(data).I32(numero).I16(0);
  Riga r;
  return gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 0, "", BtSilenzio::Tace) == 0 && r.Data() == data &&
         r.Numero() == numero;
}

// An order: its date and number.
using ChiaveOrdine = std::pair<double, int32_t>;

// Inside the caller's transaction, locks the headers of the orders given
// (file pb: PB_OCL or PB_OFO; number 0 passed over) in key order, before
// the articles (RanghiBlocchi.h): the deliveries and the line edits of one
// order take turns on its header and lines. 1 done; 0 after a read error
// (reported). A missing order is passed over.
inline int BloccaOrdini(int pb, std::vector<ChiaveOrdine> ordini) {
  std::sort(ordini.begin(), ordini.end());
  ordini.erase(std::unique(ordini.begin(), ordini.end()), ordini.end());
  for (const ChiaveOrdine& o : ordini) {
    if (o.second == 0) continue;
    orv::RecordKey k;
    k.F64(o.first).I32(o.second);
    unsigned char testata[tag_OCL::kSize];
    static_assert(tag_OCL::kSize == tag_OFO::kSize);
    uint32_t len = sizeof testata;
    const int st =
        gBtFile.GetEqualLockRec(FileOf(pb), testata, &len, k.b, 0, "Ordine (Blocca)", BtSilenzio::TaceMancante);
    if (st != 0 && st != B_KEY_VALUE_NOT_FOUND) return 0;
  }
  return 1;
}

// The order file of a line and the order it belongs to or delivers: a
// note's or invoice line's order (customer orders for sales, supplier
// orders for purchases), an order line's own.
inline int FileOrdini(const tag_DBV*) { return PB_OCL; }
inline int FileOrdini(const tag_DFV*) { return PB_OCL; }
inline int FileOrdini(const tag_DBA*) { return PB_OFO; }
inline int FileOrdini(const tag_DOC*) { return PB_OCL; }
inline int FileOrdini(const tag_DOF*) { return PB_OFO; }
// The file of a document line and the record layer's name for it.
inline int FileRiga(const tag_DBV*) { return PB_DBV; }
inline int FileRiga(const tag_DFV*) { return PB_DFV; }
inline int FileRiga(const tag_DBA*) { return PB_DBA; }
inline int FileRiga(const tag_DOC*) { return PB_DOC; }
inline int FileRiga(const tag_DOF*) { return PB_DOF; }

// The line a card read, as stored now under its lock (after its
// document's orders and articles): 1; 0 when it is gone from its key
// (deleted, or its document deleted or renumbered, meanwhile), said in the
// record layer's words before anything else is asked or written, or after
// a read error (said by the record layer).
template <typename Riga>
int RigaMemorizzata(const Riga& r) {
  const int pb = FileRiga(static_cast<const Riga*>(nullptr));
  const DataFileInfo* info = FindDataFile(pb);
  const char* where = info && info->where ? info->where : "";
  Riga letta;
  orv::RecordKey k;
  k.F64(r.Data()).I32(r.Numero()).I16(r.Riga());
  const int st = gBtFile.GetEqualLockRec(FileOf(pb), letta.bytes, nullptr, k.b, 0, where, BtSilenzio::TaceMancante);
  if (st == B_KEY_VALUE_NOT_FOUND) orv::RecordCancellato(where);
  return st == 0;
}

template <typename Riga>
ChiaveOrdine OrdineDellaRiga(const Riga& r) {
  return {r.DataOrdine(), r.NumeroOrdine()};
}
inline ChiaveOrdine OrdineDellaRiga(const tag_DOC& r) { return {r.Data(), r.Numero()}; }
inline ChiaveOrdine OrdineDellaRiga(const tag_DOF& r) { return {r.Data(), r.Numero()}; }

// The orders of the lines, then their articles, each in one order (see
// BloccaOrdini, BloccaArticoli): what a save of those lines changes for
// others. Null lines are passed over.
template <typename Riga>
int BloccaRighe(DestinoAvvisi& avvisi, std::initializer_list<const Riga*> righe) {
  std::vector<ChiaveOrdine> ordini;
  std::vector<int32_t> articoli;
  for (const Riga* r : righe) {
    if (!r) continue;
    ordini.push_back(OrdineDellaRiga(*r));
    articoli.push_back(r->Articolo());
  }
  return BloccaOrdini(FileOrdini(static_cast<const Riga*>(nullptr)), std::move(ordini)) &&
         BloccaArticoli(avvisi, std::move(articoli));
}

// The same for a document's lines (see BloccaRighe), with the orders
// altri they are to deliver besides their own.
template <typename Riga>
int BloccaArticoliRighe(DestinoAvvisi& avvisi, const std::vector<Riga>& righe, std::vector<ChiaveOrdine> altri = {}) {
  std::vector<ChiaveOrdine> ordini = std::move(altri);
  std::vector<int32_t> articoli;
  for (const Riga& r : righe) {
    ordini.push_back(OrdineDellaRiga(r));
    articoli.push_back(r.Articolo());
  }
  return BloccaOrdini(FileOrdini(static_cast<const Riga*>(nullptr)), std::move(ordini)) &&
         BloccaArticoli(avvisi, std::move(articoli));
}

// The same for the lines stored under the document (data, numero) of pb:
// a whole document's save locks them before its first line; 0 after a
// read error (said to avvisi with where).
template <typename Riga>
int BloccaArticoliDocumento(DestinoAvvisi& avvisi, int pb, double data, int32_t numero, const char* where,
                            std::vector<ChiaveOrdine> altri = {}) {
  std::vector<Riga> righe;
  const int st = LeggiRigheDocumento(pb, data, numero, &righe, where, BtSilenzio::Tace, DallaRiga::Zero);
  if (st != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
    return 0;
  }
  return BloccaArticoliRighe(avvisi, righe, std::move(altri));
}

// A counter or date record that could not be read or written holds -1.
inline void ContatoreNonValido(tag_TabNum* rec) { rec->SetNumero(-1); }
inline void ContatoreNonValido(tag_TabDat* rec) { rec->SetData(-1.0); }

// Reads the counter or date record codice of the tables file into rec
// through the record layer's counter routine (LeggiContatoreTabelle:
// created zeroed, where text nuovo, when missing; locked until the
// transaction ends); the engine status.
template <typename R>
int LeggiContatore(R* rec, const char* codice, const char* where, const char* nuovo) {
  const int st = LeggiContatoreTabelle(rec->bytes, R::kSize, codice, where, nuovo);
  if (st != 0) ContatoreNonValido(rec);
  return st;
}

// Takes the next number of a counter: leggi(rec) and scrivi(rec) answer
// the engine status; a number beyond 99,999 is refused with esaurito, said
// to avvisi.
template <typename Leggi, typename Scrivi>
int NuovoNumero(DestinoAvvisi& avvisi, int32_t* numero, Leggi leggi, Scrivi scrivi, const char* esaurito) {
  tag_TabNum n;
  if (leggi(&n) != 0) return 0;
  if (!CCommonDocumenti::NumSerieValido(n.Numero() + 1)) {
    avvisi.Errore(esaurito);
    return 0;
  }
  n.SetNumero(n.Numero() + 1);
  if (scrivi(&n) != 0) return 0;
  *numero = n.Numero();
  return 1;
}

// Rewrites a counter or date record read before; the engine status.
template <typename R>
int ScriviContatore(R* rec, const char* where) {
  orv::RecordKey k;
  k.Add(rec->bytes, 4);
  R pos;
  uint32_t len = R::kSize;
  int st = gBtFile.CheckExistTabRec(FileOf(PB_TAB), pos.bytes, &len, k.b, 0, where, BtSilenzio::Segnala);
  if (st == 0) {
    len = R::kSize;
    st = gBtFile.UpdateTabRec(FileOf(PB_TAB), rec->bytes, &len, where, BtSilenzio::Segnala);
  }
  if (st != 0) ContatoreNonValido(rec);
  return st;
}

// Visits every detail line of pb referring to the (article, order) group,
// on key 2 (article, order date, order number, document date, number,
// line); 0 after a read error (said to avvisi with where).
template <typename Riga, typename Visita>
int PerRigheGruppo(DestinoAvvisi& avvisi, int pb, int32_t articolo, double dataOrdine, int32_t numeroOrdine,
                   const char* where, Visita visita) {
  orv::RecordKey k;
  k.I32(articolo).F64(dataOrdine).I32(numeroOrdine).F64(-1e300).I32(INT32_MIN).I16(INT16_MIN);
  Riga r;
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &r, k.b, 2, where, BtSilenzio::Tace);
  for (; st == 0 && r.Articolo() == articolo && r.DataOrdine() == dataOrdine && r.NumeroOrdine() == numeroOrdine;
       st = gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 2, where, BtSilenzio::Tace))
    visita(r);
  if (st == 0 || st == B_END_OF_FILE) return 1;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

// Spreads the delivered quantity of a group over the order lines of pb
// (key 1: article, order date, order number, line) in line order, each
// line taking up to its ordered quantity; a changed line is rewritten
// with scrivi. *ordinato receives the group's ordered quantity.
template <typename RigaOrdine, typename Scrivi>
int SpargiSuOrdine(DestinoAvvisi& avvisi, int pb, int32_t articolo, double dataOrdine, int32_t numeroOrdine,
                   double consegnato, const char* where, Scrivi scrivi, double* ordinato) {
  double resto = std::max(0.0, consegnato), totale = 0;
  orv::RecordKey k;
  k.I32(articolo).F64(dataOrdine).I32(numeroOrdine).I16(INT16_MIN);
  RigaOrdine d;
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &d, k.b, 1, where, BtSilenzio::Tace);
  for (; st == 0 && d.Articolo() == articolo && d.Data() == dataOrdine && d.Numero() == numeroOrdine;
       st = gBtFile.GetGreaterRec(FileOf(pb), &d, k.b, 1, where, BtSilenzio::Tace)) {
    const double q = std::max(0.0, d.Quantita());
    const double dato = gMath.AdjustDouble(std::min(resto, q));
    const double residuo = gMath.AdjustDouble(d.Quantita() - dato);
    resto = std::max(0.0, gMath.AdjustDouble(resto - q));
    totale = gMath.AdjustDouble(totale + q);
    if (dato != d.Consegnato() || residuo != d.Residuo()) {
      d.SetConsegnato(dato);
      d.SetResiduo(residuo);
      if (!scrivi(&d)) return 0;
    }
  }
  if (st != 0 && st != B_END_OF_FILE) {
    avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
    return 0;
  }
  *ordinato = totale;
  return 1;
}

// What the order covered of a stored line: its quantity less its excess.
template <typename Riga>
double CopertoDaOrdine(const Riga& r) {
  return std::max(0.0, r.Quantita() - r.QuantitaExtra());
}

// The part of a line's quantity beyond the order, once the order's
// ordinato has covered coperto of the group's other lines: the same
// whatever the line's place in key order, so a back-dated document leaves
// the others alone.
inline double EccedenzaRiga(double quantita, double ordinato, double coperto) {
  if (quantita <= 0) return 0;
  const double libero = std::max(0.0, gMath.AdjustDouble(ordinato - coperto));
  return gMath.AdjustDouble(quantita - std::min(quantita, libero));
}

// One line of an order's group as the whole group is spread again: its
// quantity, its excess, and whether it keeps it (a line already decided).
struct RigaGruppo {
  double quantita = 0;
  double extra = 0;
  bool fissa = false;
};

// The excess of every line of a group once the order holds ordinato: each
// line keeps what the order covered of it while the order still holds it
// (the last lines in key order give way first); what the order has free
// then covers the lines beyond it, in key order. The lines' coverage then
// adds up to the ordered quantity, or to their quantity when less.
inline void RiassegnaEccedenze(std::vector<RigaGruppo>& righe, double ordinato) {
  std::vector<double> coperto(righe.size());
  double totale = 0;
  for (size_t i = 0; i < righe.size(); ++i) {
    const RigaGruppo& r = righe[i];
    coperto[i] = r.quantita <= 0 ? 0 : std::clamp(gMath.AdjustDouble(r.quantita - r.extra), 0.0, r.quantita);
    totale = gMath.AdjustDouble(totale + coperto[i]);
  }
  for (size_t i = righe.size(); i-- > 0 && totale > ordinato;) {
    if (righe[i].fissa) continue;
    const double giu = std::min(coperto[i], gMath.AdjustDouble(totale - ordinato));
    coperto[i] = gMath.AdjustDouble(coperto[i] - giu);
    totale = gMath.AdjustDouble(totale - giu);
  }
  for (size_t i = 0; i < righe.size() && totale < ordinato; ++i) {
    if (righe[i].fissa || righe[i].quantita <= 0) continue;
    const double su =
        std::min(gMath.AdjustDouble(righe[i].quantita - coperto[i]), gMath.AdjustDouble(ordinato - totale));
    coperto[i] = gMath.AdjustDouble(coperto[i] + su);
    totale = gMath.AdjustDouble(totale + su);
  }
  for (size_t i = 0; i < righe.size(); ++i)
    if (!righe[i].fissa)
      righe[i].extra = righe[i].quantita <= 0 ? 0 : gMath.AdjustDouble(righe[i].quantita - coperto[i]);
}

// Same document line: date, number and line number.
template <typename A, typename B>
bool StessaRiga(const A& a, const B& b) {
  return a.Data() == b.Data() && a.Numero() == b.Numero() && a.Riga() == b.Riga();
}

// The delivered quantities after a line operation (modo 0 insert, 1
// modify, 2 delete): the group the old version left, then the line's own
// group, whose pass gives the line its excess unless suaEccedenza is
// false (the excess then belongs to another document). gruppo(article,
// order date, order number, line receiving its excess or null) spreads
// one group.
template <typename Riga, typename Gruppo>
int AggConsegnatoRiga(const Riga* vecchia, Riga* nuova, int modo, Gruppo gruppo, bool suaEccedenza = true) {
  const auto haOrdine = [](const Riga* r) { return r->Articolo() > 0 && r->NumeroOrdine() != 0; };
  Riga* const nessuna = nullptr;
  if (modo == 2)
    return !haOrdine(nuova) || gruppo(nuova->Articolo(), nuova->DataOrdine(), nuova->NumeroOrdine(), nessuna);
  if (modo == 1 && vecchia && haOrdine(vecchia) &&
      (vecchia->Articolo() != nuova->Articolo() || vecchia->DataOrdine() != nuova->DataOrdine() ||
       vecchia->NumeroOrdine() != nuova->NumeroOrdine()) &&
      !gruppo(vecchia->Articolo(), vecchia->DataOrdine(), vecchia->NumeroOrdine(), nessuna))
    return 0;
  Riga* const riceve = suaEccedenza ? nuova : nessuna;
  if (riceve) riceve->SetQuantitaExtra(0);
  if (!haOrdine(nuova)) return 1;
  return gruppo(nuova->Articolo(), nuova->DataOrdine(), nuova->NumeroOrdine(), riceve);
}

// The VAT summary of a document's lines, read in key order from line 0.
// A line with a quantity (cleaned first when pulisci) and a VAT causal but
// neither rate nor exemption takes them from the causal and is rewritten
// with scrivi; each line is then seen by visita (false fails) and goes into
// riep. 0 after a failure, a summary with no free group (said) or a read
// error (said to doc with where).
template <typename Riga, typename Scrivi, typename Visita>
int RiepilogoRighe(CCommonDocumenti& doc, int pb, double data, int32_t numero, const char* where, bool pulisci,
                   tag_RiepIVA* riep, Scrivi scrivi, Visita visita) {
  orv::RecordKey k;
  k.F64(data).I32(numero).I16(0);
  Riga r;
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &r, k.b, 0, where, BtSilenzio::Tace);
  for (; st == 0 && r.Data() == data && r.Numero() == numero;
       st = gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 0, where, BtSilenzio::Tace)) {
    const double q = pulisci ? gMath.AdjustDouble(r.Quantita()) : r.Quantita();
    if (q != 0 && !IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth) && r.AliquotaIVA() == 0 && r.Esenzione() == 0) {
      tag_CIV civ;
      if (gCommonRecord.GetRecordCausaleIVA(&civ, r.CausaleIVAPtr())) {
        r.SetAliquotaIVA(civ.Aliquota());
        r.SetEsenzione(civ.Esenzione());
        if (!scrivi(&r)) return 0;
      }
    }
    if (!visita(r)) return 0;
    if (doc.AddRiepilogoIVA(riep, r.Importo(), r.ImportoScontato(), r.AliquotaIVA(), r.Esenzione()) != 0) return 0;
  }
  if (st == 0 || st == B_END_OF_FILE) return 1;
  doc.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

// Totals and collection charges of a document from its lines; the stored
// header and the caller's are both updated. The side (Lato) gives the line
// file (kPb, kPulisci for the summary), reads a header by the key of
// another (Leggi), rewrites a line (AggiornaRiga) and the header
// (Aggiorna), takes each line in (Somma) and sets the header's totals from
// the summary and what it took (Riepilogo).
template <typename Lato>
int TotaliDocumento(CCommonDocumenti& doc, Lato& lato, typename Lato::Testata* t, const char* where) {
  using Testata = typename Lato::Testata;
  using Riga = typename Lato::Riga;
  Testata h;
  if (!Lato::Leggi(&h, *t)) return 0;
  h.SetImponibile(0);
  h.SetIVA(0);
  h.SetTotale(0);
  tag_RiepIVA riep;
  if (!RiepilogoRighe<Riga>(
          doc, Lato::kPb, h.Data(), h.Numero(), where, Lato::kPulisci, &riep,
          [](Riga* r) { return Lato::AggiornaRiga(r); },
          [&](const Riga& r) {
            lato.Somma(r);
            return true;
          }))
    return 0;
  lato.Riepilogo(&h, riep);
  int esito = 1;
  const double spese =
      doc.CalcSpeseIncasso(h.Imponibile(), h.IVA(), nullptr, h.PagamentoPtr(), h.FlagsAnaFat() & 1, &esito);
  if (!esito) return 0;
  h.SetSpeseIncasso(spese);
  h.SetTotale(gMath.AdjustDouble(h.Totale() + spese));
  // Re-read to position the file: the lines' causals may have moved it.
  Testata pos;
  if (!Lato::Leggi(&pos, h)) return 0;
  if (!Lato::Aggiorna(&h)) return 0;
  *t = h;
  return 1;
}

// The first order line (file pb, key 1: article, order date and number)
// of the note line's article and order: its line number into the note
// line; 0 when the order has none.
template <typename RigaOrdine, typename Riga>
int RigaOrdineDellaRiga(int pb, Riga* riga, const char* where) {
  orv::RecordKey k;
  k.I32(riga->Articolo()).F64(riga->DataOrdine()).I32(riga->NumeroOrdine()).I16(INT16_MIN);
  RigaOrdine d;
  const int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &d, k.b, 1, where, BtSilenzio::Tace);
  if (st != 0 || d.Articolo() != riga->Articolo() || d.Data() != riga->DataOrdine() ||
      d.Numero() != riga->NumeroOrdine())
    return 0;
  riga->SetRigaOrdine(d.Riga());
  return 1;
}

// The movement takes the stock causal codice; 0 when it is missing.
inline int CausaleDelMovimento(CCommonMagazzino& mag, const std::string& codice, tag_MMA* m) {
  tag_CMA c;
  c.SetCodice(codice);
  if (!gCommonRecord.GetRecordCausaleMagazzino(&c)) return 0;
  mag.SetCausaleMMA(&c, m);
  return 1;
}

// The stock movement of a delivery-note line with the causal causale and
// the quantity, for the customer or supplier cliente (collegato: the
// linked one, or 0); the value is the caller's. 0 when the causal is
// missing.
template <typename Riga>
int RiempiMovimentoBolla(CCommonMagazzino& mag, const Riga* r, const std::string& causale, double quantita,
                         int32_t cliente, int32_t collegato, tag_MMA* m) {
  if (!CausaleDelMovimento(mag, causale, m)) return 0;
  m->SetArticolo(r->Articolo());
  m->SetCliente(cliente);
  m->SetClienteCollegato(collegato);
  m->SetDataRegistrazione(r->Data());
  m->SetDataBolla(r->Data());
  m->SetNumeroBolla(r->Numero());
  m->SetRigaBolla(r->Riga());
  m->SetDataOrdine(r->DataOrdine());
  m->SetNumeroOrdine(r->NumeroOrdine());
  m->SetRigaOrdine(r->RigaOrdine());
  m->SetQuantita(quantita);
  m->SetPrezzo(r->Prezzo());
  return 1;
}

// A line with an amount needs a VAT rate or exemption, its own or its VAT
// causal's; otherwise it would stay out of the summary. 0 after the
// refusal, said to avvisi, naming the document (di: "della bolla",
// "dell'ordine").
template <typename Riga>
int ControllaIVARiga(DestinoAvvisi& avvisi, const Riga& r, const char* di) {
  if (gMath.AdjustDouble(r.Importo()) == 0 || r.AliquotaIVA() != 0 || r.Esenzione() != 0) return 1;
  tag_CIV civ;
  if (!IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth) &&
      gCommonRecord.CheckRecordCausaleIVA(&civ, r.CausaleIVAPtr()) && (civ.Aliquota() != 0 || civ.Esenzione() != 0))
    return 1;
  avvisi.Errore(FormatStr("Dettaglio %s con importo ma senza aliquota IVA né esenzione.\nIndicare l'aliquota o "_cp
                          "l'esenzione.",
                          di));
  return 0;
}
