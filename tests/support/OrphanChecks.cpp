// Orphan invariants of the data-file checker: every document line has its
// header; documents, branches, article links and accounting rows name
// customers, suppliers and accounts that exist; lines, bills of materials,
// LIFO layers and article links name articles that exist (movements are
// checked by the stock area); every invoice payment has its invoice (of
// this year, or of the year before when a new year carried it). Files
// are walked in key-0 order, whatever the key's values.
#include <cstdint>
#include <set>
#include <utility>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

using win::Format;

namespace {

// Every record of an open file by key 0, from the first.
template <typename R, typename Fn>
void ForEachOpen(int pb, Fn fn) {
  // An empty name marks a slot with no file behind it: fn is never called, and a set gathered from
  // this walk stays empty.
  if (gPB[pb].FileName[0] == '\0') return;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  R rec;
  // The length goes both ways: it tells the call how much room rec has and comes back as the size
  // of the record read, so it is set again before each B_GET_NEXT.
  uint32_t len = sizeof(R);
  int16_t status = BTRCALL(B_GET_FIRST, gPB[pb].PosBlock, &rec, &len, key, KEY_BUFFER_SIZE, 0);
  // B_GET_NEXT goes on from the position kept in PosBlock and key, so both must reach it as the
  // previous call left them. Any nonzero status ends the walk, the end of the file included.
  while (status == 0) {
    fn(rec);
    len = sizeof(R);
    status = BTRCALL(B_GET_NEXT, gPB[pb].PosBlock, &rec, &len, key, KEY_BUFFER_SIZE, 0);
  }
}

using Documento = std::pair<double, int32_t>;  // date, number

// Date and number together identify a document: number 12 on two dates makes two entries, and a
// line must match both values exactly to find its header.
template <typename H>
std::set<Documento> Testate(int pb) {
  std::set<Documento> out;
  ForEachOpen<H>(pb, [&](const H& h) { out.insert({h.Data(), h.Numero()}); });
  return out;
}

// Zero means no reference and passes both tests. Negative values differ: Articolo(-3) passes
// without a lookup, while Anagrafica(-3) must be found in the set.
struct Archivi {
  std::set<int32_t> anagrafiche, articoli;
  bool Anagrafica(int32_t n) const { return n == 0 || anagrafiche.count(n) != 0; }
  bool Articolo(int32_t n) const { return n <= 0 || articoli.count(n) != 0; }
};

// The two tests are independent, so a line with neither header nor article adds two problems.
template <typename L>
void Righe(Problems& out, const Archivi& a, int pb, const std::set<Documento>& testate, const char* cosa) {
  ForEachOpen<L>(pb, [&](const L& r) {
    if (!testate.count({r.Data(), r.Numero()}))
      out.push_back(Format("%s %d riga %d: senza testata", cosa, r.Numero(), r.Riga()));
    if (!a.Articolo(r.Articolo()))
      out.push_back(Format("%s %d riga %d: l'articolo %d non esiste", cosa, r.Numero(), r.Riga(), r.Articolo()));
  });
}

// The accessor is passed in because sales headers name a Cliente and purchase headers a Fornitore;
// both are looked up in the same set.
template <typename H>
void Intestatari(Problems& out, const Archivi& a, int pb, const char* cosa, int32_t (H::*chi)() const) {
  ForEachOpen<H>(pb, [&](const H& h) {
    if (!a.Anagrafica((h.*chi)()))
      out.push_back(Format("%s %d: l'anagrafica %d non esiste", cosa, h.Numero(), (h.*chi)()));
  });
}

}  // namespace

void CheckOrphans(Problems& out) {
  Archivi a;
  // Both sets must be full before the first check below, since every later lookup reads them.
  ForEachOpen<tag_RecAna>(PB_PDC, [&](const tag_RecAna& r) { a.anagrafiche.insert(r.Numero()); });
  ForEachOpen<RecArt_T>(PB_MAG, [&](const RecArt_T& r) { a.articoli.insert(r.Numero()); });

  Righe<tag_DOC>(out, a, PB_DOC, Testate<tag_OCL>(PB_OCL), "Ordine cliente");
  Righe<tag_DOF>(out, a, PB_DOF, Testate<tag_OFO>(PB_OFO), "Ordine fornitore");
  Righe<tag_DBV>(out, a, PB_DBV, Testate<tag_BDV>(PB_BDV), "Bolla di vendita");
  Righe<tag_DBA>(out, a, PB_DBA, Testate<tag_BDA>(PB_BDA), "Bolla di acquisto");
  // Kept in a variable because the payments below are matched against the same headers as the
  // invoice lines.
  const std::set<Documento> fatture = Testate<tag_FDV>(PB_FDV);
  Righe<tag_DFV>(out, a, PB_DFV, fatture, "Fattura");

  Intestatari<tag_OCL>(out, a, PB_OCL, "Ordine cliente", &tag_OCL::Cliente);
  Intestatari<tag_OFO>(out, a, PB_OFO, "Ordine fornitore", &tag_OFO::Fornitore);
  Intestatari<tag_BDV>(out, a, PB_BDV, "Bolla di vendita", &tag_BDV::Cliente);
  Intestatari<tag_BDA>(out, a, PB_BDA, "Bolla di acquisto", &tag_BDA::Fornitore);
  Intestatari<tag_FDV>(out, a, PB_FDV, "Fattura", &tag_FDV::Cliente);

  // A payment a new year carries belongs to an invoice of the year before,
  // when the documents were emptied.
  std::set<Documento> precedenti;
  // Last year's invoices are read at most once, at the first payment with no invoice this year.
  // The flag is set before the open, so a failed open is not retried; precedenti then stays empty
  // and each such payment is reported.
  bool letti = false;
  ForEachOpen<tag_PFV>(PB_PFV, [&](const tag_PFV& p) {
    if (fatture.count({p.DataFattura(), p.NumeroFattura()})) return;
    if (!letti) {
      letti = true;
      tag_BTRVFilePrm prm;
      if (checker::ApriFileDellAnno(gEsercizio - 1, "FDV_INT", &prm)) {
        // This walk is written out because ForEachOpen takes an index into gPB, while this file is
        // opened on a local block.
        unsigned char key[KEY_BUFFER_SIZE] = {};
        tag_FDV f;
        uint32_t len = sizeof f;
        int16_t status = BTRCALL(B_GET_FIRST, prm.PosBlock, &f, &len, key, KEY_BUFFER_SIZE, 0);
        while (status == 0) {
          precedenti.insert({f.Data(), f.Numero()});
          len = sizeof f;
          status = BTRCALL(B_GET_NEXT, prm.PosBlock, &f, &len, key, KEY_BUFFER_SIZE, 0);
        }
        gBtFile.CloseFile(&prm, BtSilenzio::Tace);
      }
    }
    if (!precedenti.count({p.DataFattura(), p.NumeroFattura()}))
      out.push_back(Format("Pagamento %d della fattura %d: la fattura non esiste", p.Progressivo(), p.NumeroFattura()));
  });
  ForEachOpen<tag_DIB>(PB_DIB, [&](const tag_DIB& d) {
    // One message covers all three references and prints their values; a customer of 0 passes.
    if (!a.Articolo(d.Padre()) || !a.Articolo(d.Componente()) || !a.Anagrafica(d.Cliente()))
      out.push_back(Format("Distinta %d, componente %d, cliente %d: un riferimento non esiste", d.Padre(),
                           d.Componente(), d.Cliente()));
  });
  // Problems are added per record: three layers of a missing article 50 give three equal messages.
  ForEachOpen<tag_LIF>(PB_LIF, [&](const tag_LIF& l) {
    if (!a.Articolo(l.Articolo())) out.push_back(Format("Strati LIFO: l'articolo %d non esiste", l.Articolo()));
  });
  ForEachOpen<tag_ARC>(PB_ARC, [&](const tag_ARC& c) {
    if (!a.Articolo(c.Articolo()) || !a.Anagrafica(c.Cliente()))
      out.push_back(
          Format("Collegamento articolo %d cliente %d: un riferimento non esiste", c.Articolo(), c.Cliente()));
  });
  ForEachOpen<tag_CAC>(PB_CAC, [&](const tag_CAC& c) {
    if (!a.Articolo(c.Articolo()) || !a.Anagrafica(c.Cliente()))
      out.push_back(Format("Codice articolo %d cliente %d: un riferimento non esiste", c.Articolo(), c.Cliente()));
  });
  ForEachOpen<tag_FIL>(PB_FIL, [&](const tag_FIL& f) {
    // A branch must belong to someone, so 0, which Anagrafica accepts, is refused here separately.
    if (!a.Anagrafica(f.NumeroAnagrafica()) || f.NumeroAnagrafica() == 0)
      out.push_back(Format("Filiale %d: l'anagrafica %d non esiste", f.NumeroFiliale(), f.NumeroAnagrafica()));
  });
  ForEachOpen<tag_STO>(PB_STO, [&](const tag_STO& s) {
    if (!a.Anagrafica(s.NumeroAnagrafica()))
      out.push_back(Format("Storico: l'anagrafica %d non esiste", s.NumeroAnagrafica()));
  });
  ForEachOpen<tag_MCO>(PB_MCO, [&](const tag_MCO& r) {
    // An account or contra account left at 0 passes; if both are missing, the row still gives one
    // message.
    if (!a.Anagrafica(r.Conto()) || !a.Anagrafica(r.Contropartita()))
      out.push_back(Format("Movimento contabile %d riga %d: il conto %d o la contropartita %d non esiste", r.Numero(),
                           r.Riga(), r.Conto(), r.Contropartita()));
  });
}
