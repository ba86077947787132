// The line runner of delivery notes, purchase and sales alike: insert,
// change and delete a line, each in one transaction rolled back on the
// first failure. The side (Lato) names the records and routines of its
// note kind and says where the two differ. The transaction frame of a
// line operation, which the invoice runner shares; the counter records of
// a note kind and the next line of a note.
#pragma once

#include "DomandePrima.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "RigheDocumento.h"

// Runs passi() (false: failed) in a transaction of its own; occupata is
// said when one is already open. After a failure t and r are as they were
// when the transaction began.
template <typename Testata, typename Riga, typename Passi>
int RigaInTransazione(const char* occupata, Testata* t, Riga* r, Passi passi) {
  CTransazione tran;
  if (!tran.Inizia(occupata)) return 0;
  const Testata testataPrima = *t;
  const Riga rigaPrima = *r;
  const int ok = passi() ? 1 : 0;
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

// The counter records of a note kind in the tables file, its last number
// and last date, created zeroed on first use; the number becomes -1 (the
// date -1.0) after an error. Each answers the engine status.
struct ContatoriBolla {
  const char* numero;    // record code of the number
  const char* data;      // record code of the date
  const char* whereNum;  // where the number is read and written
  const char* nuovoNum;  // where a missing number record is inserted
  const char* whereDat;
  const char* esaurita;  // said of a number beyond 99,999

  int GetNum(tag_TabNum* rec) const { return LeggiContatore(rec, numero, whereNum, nuovoNum); }
  int PutNum(tag_TabNum* rec) const { return ScriviContatore(rec, whereNum); }
  int GetDat(tag_TabDat* rec) const { return LeggiContatore(rec, data, whereDat, whereDat); }
  int PutDat(tag_TabDat* rec) const { return ScriviContatore(rec, whereDat); }
  // The next number, taken and written; 1 done.
  int Nuovo(DestinoAvvisi& avvisi, int32_t* n) const {
    return NuovoNumero(
        avvisi, n, [this](tag_TabNum* r) { return GetNum(r); }, [this](tag_TabNum* r) { return PutNum(r); }, esaurita);
  }
};

// Last line + 1 of the note (lines in file pb, headers in pbTestata), -1
// after a failure. With salva 1 a note its card made new (no identity yet)
// is first numbered and stored: a number with a series stays when serie
// says it is the user's own, any other takes the counter's next (nuovo)
// and the counter the note's date (data); then scrivi stores it. A note
// the card already stored must still stand as that record
// (TestataDellaScheda), or nothing is stored.
template <typename Riga, typename Testata, typename Nuovo, typename Data, typename Scrivi>
int NextRigaBolla(CCommonDocumenti& doc, int pb, int pbTestata, Testata* t, int salva, const char* where, bool serie,
                  Nuovo nuovo, Data data, Scrivi scrivi) {
  if (salva == 1 && t->identita != 0 && !TestataDellaScheda(pbTestata, *t, where)) return -1;
  if (salva == 1 && t->identita == 0) {
    if (!serie || !doc.DecodificaNumSerie(t->Numero())) {
      int32_t n = 0;
      if (!nuovo(&n)) return -1;
      t->SetNumero(n);
      if (!data(t->Data())) return -1;
    }
    if (!scrivi(t)) return -1;
  }
  return NextRigaDocumento<Riga>(doc, pb, t->Data(), t->Numero(), where);
}

inline const char* TransazioneRigaBolla() {
  return "La riga della bolla non è stata registrata:\nè già aperta una transazione."_cp;
}

// Writes onto the stored line what changed in r since scritta (the line as
// this transaction last wrote it): the movements it took.
template <typename Lato>
int RiscriviRigaBolla(Lato& lato, typename Lato::Riga* r, const typename Lato::Riga& scritta) {
  typename Lato::Riga vecchia = scritta;
  return lato.Put(r, &vecchia);
}

// A new line: numbered (a new note is stored with it), without movements
// or excess, its amounts, the delivered quantities of the order, its
// movements, what the side does after them, and the note's totals.
template <typename Lato>
int InsRigaBolla(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(lato.doc, [&] { return InsRigaBolla(lato, f1, t, r); });
  return RigaInTransazione(TransazioneRigaBolla(), t, r, [&] {
    const int n = lato.NextRiga(t);
    if (n < 1) return false;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    lato.PreparaNuova(t, r);
    if (!BloccaRighe<typename Lato::Riga>(lato.doc, {r})) return false;
    r->SetNumeroMMA(0);
    r->SetRigaMMA(0);
    r->SetNumeroMMA2(0);
    r->SetRigaMMA2(0);
    r->SetQuantitaExtra(0);
    lato.CalcImporto(t, r);
    if (!ControllaIVARiga(lato.doc, *r, "della bolla") || !lato.Put(r)) return false;
    const typename Lato::Riga inserita = *r;
    return lato.Consegnato(nullptr, r, 0, f1) && lato.InsMovimento(f1, t, r) && lato.DopoMovimento(t, r) &&
           RiscriviRigaBolla(lato, r, inserita) && lato.Totali(t);
  });
}

// A changed line keeps its key and movements; the excess of the changed
// line is known only once the order has been spread again, so the
// movements follow the delivered quantities.
template <typename Lato>
int UpdRigaBolla(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, const typename Lato::Riga* salvata,
                 typename Lato::Riga* nuova) {
  if (!DomandePrimaInCorso()) return DomandePrima(lato.doc, [&] { return UpdRigaBolla(lato, f1, t, salvata, nuova); });
  using Riga = typename Lato::Riga;
  // The caller's old line stays as it was stored.
  Riga copia = *salvata;
  Riga* vecchia = &copia;
  return RigaInTransazione(TransazioneRigaBolla(), t, nuova, [&] {
    if (!BloccaRighe<Riga>(lato.doc, {vecchia, nuova})) return false;
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetNumeroMMA(vecchia->NumeroMMA());
    nuova->SetRigaMMA(vecchia->RigaMMA());
    nuova->SetNumeroMMA2(vecchia->NumeroMMA2());
    nuova->SetRigaMMA2(vecchia->RigaMMA2());
    lato.CalcImporto(t, nuova);
    if (!ControllaIVARiga(lato.doc, *nuova, "della bolla")) return false;
    Riga scritta = *vecchia;
    if (!lato.Put(nuova, &scritta)) return false;
    const Riga riscritta = *nuova;
    return lato.Consegnato(vecchia, nuova, 1, f1) && lato.UpdMovimento(f1, t, vecchia, nuova) &&
           lato.DopoMovimento(t, nuova) && RiscriviRigaBolla(lato, nuova, riscritta) && lato.Totali(t);
  });
}

// A deleted line takes its movements with it and leaves the order's group.
// r is the line as the card read it: deleted only while it is stored so
// (the record layer's delete of a copy), before anything else is asked or
// written; its movements are then its own.
template <typename Lato>
int DelRigaBolla(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(lato.doc, [&] { return DelRigaBolla(lato, f1, t, r); });
  return RigaInTransazione(TransazioneRigaBolla(), t, r, [&] {
    if (!BloccaRighe<typename Lato::Riga>(lato.doc, {r})) return false;
    typename Lato::Riga cancella = *r;
    if (!lato.Del(&cancella)) return false;
    return lato.DelMovimento(t, r) && lato.Consegnato(nullptr, r, 2, f1) && lato.Totali(t);
  });
}
