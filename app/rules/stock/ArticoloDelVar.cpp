// Deletion and renumbering of an article across every file that names it:
// document lines keep their text and lose the number, what exists only for
// the article is deleted, and a renumbering moves every reference.
#include <functional>
#include <initializer_list>
#include <set>
#include <tuple>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "LongOperation.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"

namespace {

// Reads pb by key from (article, zeros ...) for as long as the article
// field at offset equals articolo, handing each record to act. The first
// read is greater-or-equal so that a record whose other key segments are
// all zero is met too. 1 when the scan ended normally and every act
// answered 1.
template <typename R, typename Act>
int ScanArticolo(int pb, int keyNumber, int32_t articolo, size_t offset, const char* where, Act act) {
  // The key holds the article in its first segment, and every read below writes back into key.b
  // the key of the record it met, so the buffer is also the scan's place in the file.
  orv::RecordKey key;
  key.I32(articolo);
  R rec;
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &rec, key.b, static_cast<int8_t>(keyNumber), where);
  // The keys are sorted by article first, so the first record with another number at offset ends
  // the range. keyNumber and offset must describe the same field: a wrong offset would end the
  // scan at once or hand on records of other articles.
  while (st == 0 && rec.GetI32(offset) == articolo) {
    if (!act(rec)) return 0;
    // Moving on by key value, not by file position, lets act change or delete the record just
    // read. With article 10 renumbered to 25, the rewritten record now sorts under 25 while key.b
    // still holds its old key under 10, so the next read finds the next record of 10.
    st = gBtFile.GetGreaterRec(FileOf(pb), &rec, key.b, static_cast<int8_t>(keyNumber), where);
  }
  // Status 0 here means that a record of another article stopped the loop, and end of file that
  // the range was last or the file empty. Any other status is a failed read and answers 0.
  return st == 0 || st == B_END_OF_FILE ? 1 : 0;
}

// Reads the whole of pb by key 0 and hands every record to act.
template <typename R, typename Act>
int ScanFile(int pb, const char* where, Act act) {
  orv::RecordKey key;
  R rec;
  // The key is left as constructed, so the read starts at the low end of key 0.
  int st = gBtFile.GetGreaterEqualRec(FileOf(pb), &rec, key.b, 0, where);
  while (st == 0) {
    if (!act(rec)) return 0;
    st = gBtFile.GetGreaterRec(FileOf(pb), &rec, key.b, 0, where);
  }
  // Nothing but a status ends this loop normally, so unlike in ScanArticolo only end of file
  // counts as success.
  return st == B_END_OF_FILE ? 1 : 0;
}

// A document line of a deleted article names none of its movements.
template <typename R>
void ClearMovimenti(R& r) {
  // Sales and purchase delivery lines and sales invoice lines hold two movement references, each a
  // number and a row. All four fields go to zero together, since Del_Art_MMA deletes the movements
  // they point to.
  r.SetNumeroMMA(0);
  r.SetRigaMMA(0);
  r.SetNumeroMMA2(0);
  r.SetRigaMMA2(0);
}

// No record is passed: the delete acts on the one the file was last positioned on. An act must
// therefore not read another record of the same file before calling this, or the wrong one would
// go.
int Cancella(int pb, const char* where) { return gBtFile.DeleteRec(FileOf(pb), where) == 0 ? 1 : 0; }
template <typename R>
int Riscrivi(int pb, R& rec, const char* where) {
  // Like the delete, this replaces the record last read from the file, with the bytes of rec.
  return gBtFile.UpdateRec(FileOf(pb), &rec, where) == 0 ? 1 : 0;
}

// Runs the steps in order while each succeeds.
int InOrdine(std::initializer_list<std::function<int()>> steps) {
  for (const auto& step : steps)
    if (!step()) return 0;
  // An empty list also answers 1.
  return 1;
}

}  // namespace

// ---- Deletion ----

int CCommonMagazzino::ContaRiferimentiArticolo(int32_t a, int* movimenti, int* documenti) {
  *movimenti = *documenti = 0;
  // A document is identified by file, date and number, so several lines with the same article
  // count once. Two lines of one customer order and one line of a delivery note give 2, not 3.
  std::set<std::tuple<int, double, int32_t>> visti;
  const auto conta = [&](int pb) {
    // pb is captured by value because it is a parameter of the outer lambda and is gone when the
    // scan calls the inner one; visti outlives all the scans and can be shared by reference. The
    // answer is 1 so that counting does not stop a scan.
    return [&visti, pb](auto& r) {
      visti.insert({pb, r.Data(), r.Numero()});
      return 1;
    };
  };
  // Movements are counted one per record, and the comma expression makes the act answer 1 whatever
  // the count. If a scan fails the answer is 0, *documenti stays 0 and *movimenti may hold a
  // partial count.
  if (!ScanArticolo<tag_MMA>(PB_MMA, 1, a, 56, "MMA(Conta)", [movimenti](tag_MMA&) { return ++*movimenti, 1; }) ||
      !ScanArticolo<tag_DOC>(PB_DOC, 1, a, 22, "DOC(Conta)", conta(PB_DOC)) ||
      !ScanArticolo<tag_DOF>(PB_DOF, 1, a, 22, "DOF(Conta)", conta(PB_DOF)) ||
      !ScanArticolo<tag_DBV>(PB_DBV, 1, a, 28, "DBV(Conta)", conta(PB_DBV)) ||
      !ScanArticolo<tag_DBA>(PB_DBA, 1, a, 28, "DBA(Conta)", conta(PB_DBA)) ||
      !ScanArticolo<tag_DFV>(PB_DFV, 1, a, 28, "DFV(Conta)", conta(PB_DFV)))
    return 0;
  *documenti = static_cast<int>(visti.size());
  return 1;
}

// Setting the article to 0 takes the line out of the range being scanned, and the line itself
// stays in its order. The rewrite goes through gCommonRecord, as for the other document lines, and
// not through Riscrivi.
int CCommonMagazzino::Del_Art_DOC(int32_t a) {
  return ScanArticolo<tag_DOC>(PB_DOC, 1, a, 22, "DOC(Del_Art)", [](tag_DOC& r) {
    r.SetArticolo(0);
    r.SetNumeroMMA(0);  // its movements go with the article
    r.SetRigaMMA(0);
    return gCommonRecord.UpdateRecordDettaglioOrdineCliente(&r);
  });
}
int CCommonMagazzino::Del_Art_DOF(int32_t a) {
  return ScanArticolo<tag_DOF>(PB_DOF, 1, a, 22, "DOF(Del_Art)", [](tag_DOF& r) {
    r.SetArticolo(0);
    r.SetNumeroMMA(0);  // its movements go with the article
    r.SetRigaMMA(0);
    return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(&r);
  });
}
int CCommonMagazzino::Del_Art_DBV(int32_t a) {
  return ScanArticolo<tag_DBV>(PB_DBV, 1, a, 28, "DBV(Del_Art)", [](tag_DBV& r) {
    r.SetArticolo(0);
    ClearMovimenti(r);
    return gCommonRecord.UpdateRecordDettaglioBollaDiVendita(&r);
  });
}
int CCommonMagazzino::Del_Art_DBA(int32_t a) {
  return ScanArticolo<tag_DBA>(PB_DBA, 1, a, 28, "DBA(Del_Art)", [](tag_DBA& r) {
    r.SetArticolo(0);
    ClearMovimenti(r);
    return gCommonRecord.UpdateRecordDettaglioBollaDiAcquisto(&r);
  });
}
int CCommonMagazzino::Del_Art_DFV(int32_t a) {
  return ScanArticolo<tag_DFV>(PB_DFV, 1, a, 28, "DFV(Del_Art)", [](tag_DFV& r) {
    r.SetArticolo(0);
    ClearMovimenti(r);
    return gCommonRecord.UpdateRecordDettaglioFatturaDiVendita(&r);
  });
}
int CCommonMagazzino::Del_Art_MMA(int32_t a) {
  return ScanArticolo<tag_MMA>(PB_MMA, 1, a, 56, "MMA(Del_Art)",
                               [](tag_MMA&) { return Cancella(PB_MMA, "MMA(Del_Art)"); });
}
// An article can appear in a bill on either side, so two passes are needed: key 0 finds the rows
// where it is the parent, key 1 those where it is the component. The second pass runs only if the
// first succeeded.
int CCommonMagazzino::Del_Art_DIB(int32_t a) {
  return ScanArticolo<tag_DIB>(PB_DIB, 0, a, 0, "DB0(Del_Art)",
                               [](tag_DIB&) { return Cancella(PB_DIB, "DB0(Del_Art)"); }) &&
         ScanArticolo<tag_DIB>(PB_DIB, 1, a, 12, "DB1(Del_Art)",
                               [](tag_DIB&) { return Cancella(PB_DIB, "DB1(Del_Art)"); });
}
int CCommonMagazzino::Del_Art_ARC(int32_t a) {
  return ScanArticolo<tag_ARC>(PB_ARC, 0, a, 0, "ARC(Del_Art)",
                               [](tag_ARC&) { return Cancella(PB_ARC, "ARC(Del_Art)"); });
}
int CCommonMagazzino::Del_Art_CAC(int32_t a) {
  return ScanArticolo<tag_CAC>(PB_CAC, 0, a, 0, "CAC(Del_Art)",
                               [](tag_CAC&) { return Cancella(PB_CAC, "CAC(Del_Art)"); });
}
int CCommonMagazzino::Del_Art_Lav(int32_t a) {
  return ScanArticolo<tag_Lav>(PB_Lav, 3, a, 12, "Lav(Del_Art)",
                               [](tag_Lav&) { return Cancella(PB_Lav, "Lav(Del_Art)"); });
}
int CCommonMagazzino::Del_Art_MLa(int32_t a) {
  return ScanArticolo<tag_MLa>(PB_MLa, 3, a, 24, "MLa(Del_Art)",
                               [](tag_MLa&) { return Cancella(PB_MLa, "MLa(Del_Art)"); });
}
// The whole file is read here, with no range by article. A record of another article answers true
// without reaching the delete, which keeps the scan going.
int CCommonMagazzino::Del_Art_MAR(int32_t a) {
  return ScanFile<tag_MAR>(PB_MAR, "MAR(Del_Art)",
                           [a](tag_MAR& r) { return r.Articolo() != a || Cancella(PB_MAR, "MAR(Del_Art)"); });
}
int CCommonMagazzino::Del_Art_LIF(int32_t a) {
  // Read first: in a window's delete the page goes as read.
  tag_LIF lif;
  // An article without a LIFO record is a normal case and counts as done; any other failure of the
  // check stops the deletion.
  if (!gCommonRecord.CheckRecordLifo(&lif, a)) return gCommonRecord.LastCheckNotFound() ? 1 : 0;
  return gCommonRecord.DelRecordLifo(&lif);
}
int CCommonMagazzino::Del_Art_DisCONAI(int32_t a) {
  return ScanArticolo<tag_DisCONAI>(PB_DisCONAI, 0, a, 0, "DisCONAI(Del_Art)",
                                    [](tag_DisCONAI&) { return Cancella(PB_DisCONAI, "DisCONAI(Del_Art)"); });
}

int CCommonMagazzino::Del_Art(RecArt_T* articolo) {
  CTransazione tran;
  // When the transaction cannot be started nothing has been touched yet, and the answer is 0.
  if (!tran.Inizia("La cancellazione dell'articolo non è stata eseguita:\nè già aperta una transazione."_cp)) return 0;
  // The number is taken before the record is handed to the delete, so the steps below do not
  // depend on what that call leaves in it.
  const int32_t a = articolo->Numero();
  int ok = gCommonRecord.DelRecordArticolo(articolo);
  // Document lines without an article hold 0 in that field, so a scan for 0 would work on all of
  // them. Only a positive number goes on to the other files.
  if (ok && a > 0) {
    BusyScope busy;
    ok = InOrdine({[&] { return Del_Art_DOC(a); }, [&] { return Del_Art_DOF(a); }, [&] { return Del_Art_DBV(a); },
                   [&] { return Del_Art_DBA(a); }, [&] { return Del_Art_DFV(a); }, [&] { return Del_Art_MMA(a); },
                   [&] { return Del_Art_DIB(a); }, [&] { return Del_Art_ARC(a); }, [&] { return Del_Art_CAC(a); },
                   [&] { return Del_Art_Lav(a); }, [&] { return Del_Art_MLa(a); }, [&] { return Del_Art_MAR(a); },
                   [&] { return Del_Art_LIF(a); }, [&] { return Del_Art_DisCONAI(a); }});
  }
  // The outcome of all the steps is passed to Chiudi, and the method answers 1 only when Chiudi
  // succeeds as well.
  return tran.Chiudi(ok) ? 1 : 0;
}

// ---- Renumbering ----

int CCommonMagazzino::Var_Art_DOC(int32_t o, int32_t n) {
  return ScanArticolo<tag_DOC>(PB_DOC, 1, o, 22, "DOC(Var_Art)", [n](tag_DOC& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordDettaglioOrdineCliente(&r);
  });
}
int CCommonMagazzino::Var_Art_DOF(int32_t o, int32_t n) {
  return ScanArticolo<tag_DOF>(PB_DOF, 1, o, 22, "DOF(Var_Art)", [n](tag_DOF& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(&r);
  });
}
int CCommonMagazzino::Var_Art_DBV(int32_t o, int32_t n) {
  return ScanArticolo<tag_DBV>(PB_DBV, 1, o, 28, "DBV(Var_Art)", [n](tag_DBV& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordDettaglioBollaDiVendita(&r);
  });
}
int CCommonMagazzino::Var_Art_DBA(int32_t o, int32_t n) {
  return ScanArticolo<tag_DBA>(PB_DBA, 1, o, 28, "DBA(Var_Art)", [n](tag_DBA& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordDettaglioBollaDiAcquisto(&r);
  });
}
int CCommonMagazzino::Var_Art_DFV(int32_t o, int32_t n) {
  return ScanArticolo<tag_DFV>(PB_DFV, 1, o, 28, "DFV(Var_Art)", [n](tag_DFV& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordDettaglioFatturaDiVendita(&r);
  });
}
int CCommonMagazzino::Var_Art_MMA(int32_t o, int32_t n) {
  return ScanArticolo<tag_MMA>(PB_MMA, 1, o, 56, "MMA(Var_Art)", [n](tag_MMA& r) {
    r.SetArticolo(n);
    return gCommonRecord.UpdateRecordMovimentoDiMagazzino(&r);
  });
}
// Each pass changes only the field it searched by: the parent through key 0, then the component
// through key 1. The customer and the quantities of the row stay.
int CCommonMagazzino::Var_Art_DIB(int32_t o, int32_t n) {
  return ScanArticolo<tag_DIB>(PB_DIB, 0, o, 0, "DB0(Var_Art)",
                               [n](tag_DIB& r) {
                                 r.SetPadre(n);
                                 return Riscrivi(PB_DIB, r, "DB0(Var_Art)");
                               }) &&
         ScanArticolo<tag_DIB>(PB_DIB, 1, o, 12, "DB1(Var_Art)", [n](tag_DIB& r) {
           r.SetComponente(n);
           return Riscrivi(PB_DIB, r, "DB1(Var_Art)");
         });
}
int CCommonMagazzino::Var_Art_ARC(int32_t o, const RecArt_T* nuovo) {
  return ScanArticolo<tag_ARC>(PB_ARC, 0, o, 0, "ARC(Var_Art)", [nuovo](tag_ARC& r) {
    r.SetArticolo(nuovo->Numero());
    // These records carry a copy of the article code beside its number, which is why this step
    // takes the whole new article. The code is a fixed-width field and is copied at full width,
    // with no terminator.
    std::memcpy(r.CodiceArticoloPtr(), nuovo->CodicePtr(), nuovo->kCodiceWidth);
    return Riscrivi(PB_ARC, r, "ARC(Var_Art)");
  });
}
int CCommonMagazzino::Var_Art_CAC(int32_t o, int32_t n) {
  return ScanArticolo<tag_CAC>(PB_CAC, 0, o, 0, "CAC(Var_Art)", [n](tag_CAC& r) {
    r.SetArticolo(n);
    return Riscrivi(PB_CAC, r, "CAC(Var_Art)");
  });
}
int CCommonMagazzino::Var_Art_MAR(int32_t o, int32_t n) {
  return ScanFile<tag_MAR>(PB_MAR, "MAR(Var_Art)", [o, n](tag_MAR& r) {
    // A record already rewritten carries n, so meeting it again further along the key does no
    // harm: it is passed over here.
    if (r.Articolo() != o) return 1;
    r.SetArticolo(n);
    return Riscrivi(PB_MAR, r, "MAR(Var_Art)");
  });
}
int CCommonMagazzino::Var_Art_Lav(int32_t o, int32_t n) {
  return ScanArticolo<tag_Lav>(PB_Lav, 3, o, 12, "Lav(Var_Art)", [n](tag_Lav& r) {
    r.SetArticolo(n);
    return Riscrivi(PB_Lav, r, "Lav(Var_Art)");
  });
}
int CCommonMagazzino::Var_Art_MLa(int32_t o, int32_t n) {
  return ScanArticolo<tag_MLa>(PB_MLa, 3, o, 24, "MLa(Var_Art)", [n](tag_MLa& r) {
    r.SetArticolo(n);
    return Riscrivi(PB_MLa, r, "MLa(Var_Art)");
  });
}
// The article keeps exactly one LIFO record: one already written under the
// new number (by the article edit, before the renumbering) is kept and the
// old number's record deleted; otherwise the old record takes the new number.
int CCommonMagazzino::Var_Art_LIF(int32_t o, int32_t n) {
  tag_LIF lif;
  // The new number is checked first and the old one second, because Cancella deletes the record
  // read last. In the reverse order the record under the new number would be lost.
  if (gCommonRecord.CheckRecordLifo(&lif, n)) {
    if (!gCommonRecord.CheckRecordLifo(&lif, o)) return 1;
    return Cancella(PB_LIF, "LIF(Var_Art)");
  }
  // With no record under the new number the old one is required: if it cannot be read, the step
  // answers 0 and the renumbering stops.
  if (!gCommonRecord.GetRecordLifo(&lif, o)) return 0;
  lif.SetArticolo(n);
  return Riscrivi(PB_LIF, lif, "LIF(Var_Art)");
}
int CCommonMagazzino::Var_Art_DisCONAI(int32_t o, int32_t n) {
  return ScanArticolo<tag_DisCONAI>(PB_DisCONAI, 0, o, 0, "DisCONAI(Var_Art)", [n](tag_DisCONAI& r) {
    r.SetArticolo(n);
    return Riscrivi(PB_DisCONAI, r, "DisCONAI(Var_Art)");
  });
}

// Moves the references only; the article's own record is not written here. No transaction is
// opened either, unlike in Del_Art, so the steps done before a failing one are undone only if the
// caller has one open.
int CCommonMagazzino::Var_Art(RecArt_T* nuovo, RecArt_T* vecchio) {
  const int32_t n = nuovo->Numero();
  const int32_t o = vecchio->Numero();
  // Equal numbers must stop here: Var_Art_LIF would find the same record under both and delete it
  // as the old one. A new number of 0 or less gives nothing to move to.
  if (n <= 0 || n == o) return 1;
  BusyScope busy;
  return InOrdine(
      {[&] { return Var_Art_DOC(o, n); }, [&] { return Var_Art_DOF(o, n); }, [&] { return Var_Art_DBV(o, n); },
       [&] { return Var_Art_DBA(o, n); }, [&] { return Var_Art_DFV(o, n); }, [&] { return Var_Art_MMA(o, n); },
       [&] { return Var_Art_DIB(o, n); }, [&] { return Var_Art_ARC(o, nuovo); }, [&] { return Var_Art_CAC(o, n); },
       [&] { return Var_Art_MAR(o, n); }, [&] { return Var_Art_Lav(o, n); }, [&] { return Var_Art_MLa(o, n); },
       [&] { return Var_Art_LIF(o, n); }, [&] { return Var_Art_DisCONAI(o, n); }});
}
