// Reads of the documents for their lists, prints and pick-lists.
#include "LetturaDocumenti.h"

#include <limits>

// Walks the document files in key order for pick-lists and invoice reads. The readers of several
// records share one pattern: a key is built at the low end of the wanted prefix, the engine steps
// upward from it and writes each key found back into the buffer, and the loop ends at the first
// record whose own fields leave the prefix. The functions at the end pick the customer or supplier
// record type and hand it to the templates. Here the read goes downward instead, so chiave must
// hold the upper limit on entry.
int UltimaTestataAnagrafica(int pb, unsigned char* chiave, void* testata, const char* where) {
  return gBtFile.GetLessEqualRec(FileOf(pb), testata, chiave, 1, where, BtSilenzio::Tace);
}

int LeggiScadenzeFattura(double data, int32_t numero, std::vector<tag_SCL>* scadenze, const char* where,
                         BtSilenzio silent) {
  orv::RecordKey k;
  // The fields after date and number start at their lowest values, so the first greater read lands
  // on the first due date of this invoice whatever its customer or date.
  k.F64(data).I32(numero).I32(INT32_MIN).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  tag_SCL s;
  int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), &s, k.b, 3, where, silent);
  for (; st == 0 && s.DataFattura() == data && s.NumeroFattura() == numero;
       st = gBtFile.GetGreaterRec(FileOf(PB_SCL), &s, k.b, 3, where, silent))
    scadenze->push_back(s);
  // Running off the end of the file is a normal end, as is meeting another invoice, which leaves
  // st at 0.
  return st == B_END_OF_FILE ? 0 : st;
}

namespace {

template <typename Riga>
std::vector<RigaOrdineScelta> RigheScelta(int pb, const char* where, double data, int32_t numero) {
  std::vector<Riga> righe;
  LeggiRigheDocumento(pb, data, numero, &righe, where, BtSilenzio::Segnala);
  std::vector<RigaOrdineScelta> out;
  for (const Riga& r : righe) {
    RigaOrdineScelta s;
    s.data = r.Data();
    s.numero = r.Numero();
    s.riga = r.Riga();
    s.articolo = r.Articolo();
    s.codiceArticolo = r.CodiceArticolo();
    s.descrizione = r.Descrizione();
    s.quantita = r.Quantita();
    s.residuo = r.Residuo();
    s.dataConsegna = r.DataConsegna();
    out.push_back(std::move(s));
  }
  return out;
}

template <typename Testata, typename Anagrafica, typename Ammesso>
std::vector<std::pair<double, int32_t>> Ordini(int pb, int32_t anagrafica, int32_t filiale, Anagrafica di,
                                               Ammesso ammesso) {
  std::vector<std::pair<double, int32_t>> out;
  orv::RecordKey k;
  // Date 0 and number 0 put the start at the counterpart's first order dated 0 or later.
  k.I32(anagrafica).F64(0).I32(0);
  Testata t;
  const char* where = "Help Ordini";
  // The branch is not part of key 1, so orders of other branches lie in between and are skipped,
  // not taken as the end.
  for (int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &t, k.b, 1, where); st == 0 && di(t) == anagrafica;
       st = gBtFile.GetGreaterRec(FileOf(pb), &t, k.b, 1, where))
    if (t.Filiale() == filiale && ammesso(t)) out.emplace_back(t.Data(), t.Numero());
  return out;
}

}  // namespace

std::vector<RigaOrdineScelta> RigheOrdineScelta(bool clienti, double data, int32_t numero) {
  return clienti ? RigheScelta<tag_DOC>(PB_DOC, "Help DOC", data, numero)
                 : RigheScelta<tag_DOF>(PB_DOF, "Help DOF", data, numero);
}

std::vector<std::pair<double, int32_t>> OrdiniScelta(bool clienti, int32_t anagrafica, int32_t filiale) {
  if (clienti)
    return Ordini<tag_OCL>(
        PB_OCL, anagrafica, filiale, [](const tag_OCL& t) { return t.Cliente(); },
        [](const tag_OCL& t) { return (t.Flags() & ORD_EVASO) == 0; });
  return Ordini<tag_OFO>(
      PB_OFO, anagrafica, filiale, [](const tag_OFO& t) { return t.Fornitore(); }, [](const tag_OFO&) { return true; });
}
