// The stock edits' saves: the record layer's writes and the postings of
// the movements, in one transaction each.
#include "RegistrazioniMagazzino.h"

#include <cstring>
#include <vector>

#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonMessaggi.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"

namespace {

// A document reference is complete when date, number and line are set.
bool Completo(double data, int32_t numero, int16_t riga) { return data != 0 && numero != 0 && riga != 0; }

// Clears the movement reference of one document line that must name the
// movement's number and row and its article: read, check, update.
template <typename Riga, typename Read, typename Update, typename MsgRiga, typename MsgNum>
bool SganciaRiga(const tag_MMA& m, double data, int32_t numero, int16_t numRiga, Read read, Update update,
                 MsgRiga msgRiga, MsgNum msgNum, bool doppia = false) {
  Riga r;
  r.SetData(data);
  r.SetNumero(numero);
  r.SetRiga(numRiga);
  if (!read(&r)) return false;
  bool prima = r.NumeroMMA() == m.Numero() && r.RigaMMA() == m.Riga();
  bool seconda = false;
  if constexpr (requires { r.NumeroMMA2(); }) {
    // A sales-note line names its movement in either reference.
    seconda = doppia && !prima && r.NumeroMMA2() == m.Numero() && r.RigaMMA2() == m.Riga();
  }
  if (!prima && !seconda) {
    msgRiga(&m, &r);
    return false;
  }
  if (r.Articolo() != m.Articolo()) {
    msgNum(&m, &r);
    return false;
  }
  if (prima) {
    r.SetNumeroMMA(0);
    r.SetRigaMMA(0);
  } else if constexpr (requires { r.NumeroMMA2(); }) {
    r.SetNumeroMMA2(0);
    r.SetRigaMMA2(0);
  }
  return update(&r) != 0;
}

// Clears the movement reference of the document lines of one row; false
// when a line names another movement or article (with the warning), or
// cannot be written.
bool SganciaDocumenti(const tag_MMA& m, DestinoAvvisi& avvisi) {
  if (m.Cliente() == 0) return true;
  tag_RecAna cf;
  if (!gCommonRecord.GetRecordAnagrafica(&cf, 0, m.Cliente())) return false;
  CCommonMessaggi msg;
  CCommonRecord& rec = gCommonRecord;
  bool ok = true;
  if (cf.Tipo() == ANA_CLIENTE) {
    if (ok && Completo(m.DataOrdine(), m.NumeroOrdine(), m.RigaOrdine()))
      ok = SganciaRiga<tag_DOC>(
          m, m.DataOrdine(), m.NumeroOrdine(), m.RigaOrdine(),
          [&](tag_DOC* r) { return rec.GetRecordDettaglioOrdineCliente(r); },
          [&](tag_DOC* r) { return rec.UpdateRecordDettaglioOrdineCliente(r); },
          [&](const tag_MMA* a, const tag_DOC* b) { msg.MsgRigaMMAErrataOCL(a, b); },
          [&](const tag_MMA* a, const tag_DOC* b) { msg.MsgNumMMAErratoOCL(a, b); });
    if (ok && Completo(m.DataBolla(), m.NumeroBolla(), m.RigaBolla()))
      ok = SganciaRiga<tag_DBV>(
          m, m.DataBolla(), m.NumeroBolla(), m.RigaBolla(),
          [&](tag_DBV* r) { return rec.GetRecordDettaglioBollaDiVendita(r); },
          [&](tag_DBV* r) { return rec.UpdateRecordDettaglioBollaDiVendita(r); },
          [&](const tag_MMA* a, const tag_DBV* b) { msg.MsgRigaMMAErrataBDV(a, b); },
          [&](const tag_MMA* a, const tag_DBV* b) { msg.MsgNumMMAErratoBDV(a, b); }, true);
    if (ok && Completo(m.DataFattura(), m.NumeroFattura(), m.RigaFattura()))
      ok = SganciaRiga<tag_DFV>(
          m, m.DataFattura(), m.NumeroFattura(), m.RigaFattura(),
          [&](tag_DFV* r) { return rec.GetRecordDettaglioFatturaDiVendita(r); },
          [&](tag_DFV* r) { return rec.UpdateRecordDettaglioFatturaDiVendita(r); },
          [&](const tag_MMA* a, const tag_DFV* b) { msg.MsgRigaMMAErrataFDV(a, b); },
          [&](const tag_MMA* a, const tag_DFV* b) { msg.MsgNumMMAErratoFDV(a, b); });
  } else if (cf.Tipo() == ANA_FORNITORE) {
    if (ok && Completo(m.DataOrdine(), m.NumeroOrdine(), m.RigaOrdine()))
      ok = SganciaRiga<tag_DOF>(
          m, m.DataOrdine(), m.NumeroOrdine(), m.RigaOrdine(),
          [&](tag_DOF* r) { return rec.GetRecordDettaglioOrdineFornitore(r); },
          [&](tag_DOF* r) { return rec.UpdateRecordDettaglioOrdineFornitore(r); },
          [&](const tag_MMA* a, const tag_DOF* b) { msg.MsgRigaMMAErrataOFO(a, b); },
          [&](const tag_MMA* a, const tag_DOF* b) { msg.MsgNumMMAErratoOFO(a, b); });
    if (ok && Completo(m.DataBolla(), m.NumeroBolla(), m.RigaBolla()))
      ok = SganciaRiga<tag_DBA>(
          m, m.DataBolla(), m.NumeroBolla(), m.RigaBolla(),
          [&](tag_DBA* r) { return rec.GetRecordDettaglioBollaDiAcquisto(r); },
          [&](tag_DBA* r) { return rec.UpdateRecordDettaglioBollaDiAcquisto(r); },
          [&](const tag_MMA* a, const tag_DBA* b) { msg.MsgRigaMMAErrataBDA(a, b); },
          [&](const tag_MMA* a, const tag_DBA* b) { msg.MsgNumMMAErratoBDA(a, b); });
  }
  if (!msg.Text().empty()) avvisi.Attenzione(msg.Text());
  return ok;
}

}  // namespace

bool MemorizzaDistintaBase(tag_DIB* riga, tag_DIB* vecchio) {
  return InTransazione([&] { return gCommonRecord.PutRecordDistintaBase(riga, vecchio); });
}

bool CancellaDistintaBase(tag_DIB* riga) {
  return InTransazione([&] { return gCommonRecord.DelRecordDistintaBase(riga); });
}

bool InserisciMovimentoMagazzino(tag_MMA* m, bool componenti, bool ordini, DestinoAvvisi& avvisi) {
  return InTransazione([&] {
    CCommonMagazzino mag;
    mag.InoltraA(avvisi);
    int ok = BloccaArticoli(avvisi, {m->Articolo()});
    if (ok) ok = mag.InsMMA(m, 1);
    if (ok && componenti) ok = mag.InsMMADiBa(m, ordini ? 1 : 0);
    return ok;
  });
}

bool ModificaMovimentoMagazzino(tag_MMA* vecchio, tag_MMA* nuovo, DestinoAvvisi& avvisi) {
  return InTransazione([&] {
    CCommonMagazzino mag;
    mag.InoltraA(avvisi);
    return BloccaArticoli(avvisi, {vecchio->Articolo(), nuovo->Articolo()}) && mag.UpdMMA(vecchio, nuovo);
  });
}

bool MemorizzaArticolo(bool inserimento, bool articoloVariato, RecArt_T* art, const RecArt_T& caricato, tag_ARC* link,
                       const tag_ARC& linkCaricato, tag_LIF* lifo, const tag_LIF& lifoCaricato, bool lifoEsiste) {
  CTransazione tran;
  if (!tran.Inizia()) return false;
  int ok = 1;
  const bool linkVariato = std::memcmp(link->bytes, linkCaricato.bytes, tag_ARC::kSize) != 0;
  const bool lifoVariato = std::memcmp(lifo->bytes, lifoCaricato.bytes, tag_LIF::kSize) != 0;
  if (inserimento) {
    if (articoloVariato) ok = gCommonRecord.PutRecordArticolo(art, nullptr);
    if (ok && linkVariato) {
      tag_ARC nuovo = *link;
      nuovo.SetArticolo(art->Numero());
      ok = gCommonRecord.PutRecordArticoloCliente(&nuovo, nullptr);
    }
    if (ok && lifoVariato) {
      tag_LIF nuovo = *lifo;
      nuovo.SetArticolo(art->Numero());
      ok = gCommonRecord.PutRecordLifo(&nuovo, nullptr);
    }
  } else {
    // The LIFO page carries the number the card read: saved while its
    // article is still under it (after the article's lock), then moved with
    // the article's other records when the card renumbered it.
    if (lifoVariato) {
      RecArt_T bloccato;
      orv::RecordKey k;
      k.I32(caricato.Numero());
      const int st = gBtFile.GetEqualLockRec(FileOf(PB_MAG), bloccato.bytes, nullptr, k.b, 0, "Articolo",
                                             BtSilenzio::TaceMancante);
      // A missing article is said by the page's save below.
      if (st != 0 && st != B_KEY_VALUE_NOT_FOUND) ok = 0;
      tag_LIF vecchio = lifoCaricato;
      if (ok) ok = gCommonRecord.PutRecordLifo(lifo, lifoEsiste ? &vecchio : nullptr);
    }
    RecArt_T vecchioArticolo = caricato;
    if (ok && articoloVariato) ok = gCommonRecord.PutRecordArticolo(art, &vecchioArticolo);
    if (ok && linkVariato) {
      tag_ARC vecchio = linkCaricato;
      ok = gCommonRecord.PutRecordArticoloCliente(link, &vecchio);
    }
    vecchioArticolo = caricato;
    if (ok && art->Numero() != vecchioArticolo.Numero() && vecchioArticolo.Numero() != 0)
      ok = CCommonMagazzino().Var_Art(art, &vecchioArticolo);
  }
  return tran.Chiudi(ok);
}

namespace {
// The block of values of letto (an article or a customer link) as shown,
// through put: the record layer's merge onto the record as stored.
template <typename R, typename Put>
bool MemorizzaBlocco(const R& letto, unsigned char* blocco, Put put) {
  R mio = letto, vecchio = letto;
  std::memcpy(mio.QtaPtr(), blocco, kBloccoValori);
  const bool ok = InTransazione([&] { return (gCommonRecord.*put)(&mio, &vecchio) != 0; });
  if (ok) std::memcpy(blocco, mio.QtaPtr(), kBloccoValori);
  return ok;
}
}  // namespace

bool MemorizzaBloccoArticolo(const RecArt_T& letto, unsigned char* blocco) {
  return MemorizzaBlocco(letto, blocco, &CCommonRecord::PutRecordArticolo);
}

bool MemorizzaBloccoArticolo(const tag_ARC& letto, unsigned char* blocco) {
  return MemorizzaBlocco(letto, blocco, &CCommonRecord::PutRecordArticoloCliente);
}

bool CancellaMovimentoMagazzino(tag_MMA* m, bool tutte, DestinoAvvisi& avvisi) {
  CTransazione tran;
  if (!tran.Inizia()) return false;
  // Every row to be deleted lets go of its document lines first.
  bool ok = true;
  orv::RecordKey key;
  const int32_t numero = m->Numero();
  const int16_t da = tutte ? static_cast<int16_t>(-32768) : m->Riga();
  key.I32(numero);
  key.I16(da);
  tag_MMA riga;
  std::vector<tag_MMA> righe;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MMA], riga.bytes, key.b, 0, "MMA");
  for (; st == 0 && riga.Numero() == numero && (tutte || riga.Riga() == m->Riga());
       st = gBtFile.GetGreaterRec(&gPB[PB_MMA], riga.bytes, key.b, 0, "MMA"))
    righe.push_back(riga);
  if (st != B_NO_ERROR && st != B_END_OF_FILE) ok = false;
  // The rows' articles first, in one order.
  std::vector<int32_t> articoli = {m->Articolo()};
  for (const tag_MMA& r : righe) articoli.push_back(r.Articolo());
  ok = ok && BloccaArticoli(avvisi, std::move(articoli));
  CCommonMagazzino mag;
  mag.InoltraA(avvisi);
  // The row m itself first, through the record layer: only while it is the
  // record the window read, stored as it read it.
  tag_MMA propria = *m;
  ok = ok && gCommonRecord.DelRecordMovimentoDiMagazzino(&propria) && SganciaDocumenti(propria, avvisi) &&
       mag.AggProgressiviMMA(&propria, -1);
  for (const tag_MMA& r : righe)
    if (r.Riga() != m->Riga()) ok = ok && SganciaDocumenti(r, avvisi);
  // The movement's other rows as stored.
  if (ok && tutte) ok = mag.DelMMA(m, 1) != 0;
  return tran.Chiudi(ok);
}
