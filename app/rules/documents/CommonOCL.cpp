// Customer orders: numbers, totals and fully-delivered flag, the
// committed-quantity movements of the lines.
#include "CommonOCL.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheOrdine.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace common_ocl {
namespace {
constexpr int kMaxRinumerazioni = 100;  // new numbers taken by other workstations meanwhile

// Residuals summed as they come, noise below 0.00001 dropped; delivered in
// full below 0.000001.
struct Totali {
  using Testata = tag_OCL;
  using Riga = tag_DOC;
  // The accumulator starts at 0 with each Totali object, and AggImpRecOCL makes a new one per
  // call, so no residual carries over from another order.
  static constexpr int kPb = PB_DOC;
  static constexpr bool kPulisci = false;
  static int Leggi(tag_OCL* h, const tag_OCL& chiave) {
    return gCommonRecord.GetRecordOrdineCliente(h, chiave.Data(), chiave.Numero());
  }
  static int AggiornaRiga(tag_DOC* r) { return gCommonRecord.UpdateRecordDettaglioOrdineCliente(r); }
  static int Aggiorna(tag_OCL* h) { return gCommonRecord.UpdateRecordOrdineCliente(h); }
  double residuo = 0;
  void Somma(const tag_DOC& r) {
    residuo += r.Residuo();
    // Cleaning after each addition stops binary noise from keeping an order open: 0.1 + 0.2 - 0.3
    // leaves about 5.6e-17, which becomes 0 here.
    if (std::fabs(residuo) < 0.00001) residuo = 0;
  }
  // Somma leaves either 0 or at least 0.00001 in size, so this test passes just when the sum was
  // cleaned to 0. An order without lines passes too.
  void Riepilogo(tag_OCL* h, const tag_RiepIVA& riep) const { RiepilogoOrdine(h, riep, std::fabs(residuo) < 0.000001); }
};

}  // namespace
}  // namespace common_ocl

int CCommonOCL::Get_Next_OCLI(int32_t* numero, tag_OCL* t) {
  return NumeroOrdineNellAnno(*this, PB_OCL, numero, t, "Get_Next_OCLI");
}

// Returns the next line number, or -1 on failure. With salva other than 1 the header is neither
// checked nor stored.
int CCommonOCL::GetNextRigaOCL(tag_OCL* t, int salva) {
  // An order the card already stored must still stand as that record; one
  // the card made new (no identity yet) is numbered and stored.
  if (salva == 1 && t->identita != 0 && !TestataDellaScheda(PB_OCL, *t, "Ordine Cliente")) return -1;
  if (salva == 1 && t->identita == 0) {
    // A number another workstation stored meanwhile: the next one, read
    // again after it (a bounded number of times).
    for (int tentativo = 0;; ++tentativo) {
      int32_t n = 0;
      // Asked again on each round, because the number is not reserved until the insert succeeds.
      // It may also move the header's date, so the insert and the line numbering below must read
      // the date after it.
      if (!Get_Next_OCLI(&n, t)) return -1;
      t->SetNumero(n);
      const int st = gCommonRecord.InsertRecordOrdineClienteNuovo(t);
      if (st == 0) break;
      // Only a duplicate key is retried. With a limit of 100, tentativo runs from 0 to 100, so at
      // most 101 inserts are tried before the message.
      if (st == B_DUPLICATE_KEY_VALUE && tentativo < common_ocl::kMaxRinumerazioni) continue;
      if (st == B_DUPLICATE_KEY_VALUE) gBtFile.MessageSalvataggioConcorrente();
      return -1;
    }
  }
  return NextRigaDocumento<tag_DOC>(*this, PB_DOC, t->Data(), t->Numero(), "GetNextRigaOCL");
}

int CCommonOCL::CheckPresenzaDettagliInRecOCL(const tag_OCL* t) {
  return PresenzaRigheDocumento<tag_DOC>(PB_DOC, t->Data(), t->Numero());
}

int CCommonOCL::AggImpRecOCL(tag_OCL* t) {
  common_ocl::Totali lato;
  return TotaliDocumento(*this, lato, t, "AggImpRecOCL");
}

// Writes one movement row for the line's article, then one for each component, walking the bill of
// materials level by level through a queue. If article 5 contains 7 and 8, and 7 contains 9, the
// rows come out as 5, 7, 8, 9. A 0 can come after some rows are already written, so the caller has
// to roll back.
int CCommonOCL::InsMMADetOCL(const tag_TabF1* f1, const tag_OCL* t, tag_DOC* riga, int riusa) {
  if (riga->Articolo() <= 0) return 1;
  tag_MMA mov;
  // The same mov serves every row: the order key, customer and causal set here carry over to the
  // components, and the loop replaces only what differs.
  if (!CausaleDelMovimento(*this, f1->CausaleCaricoOrdineCliente(), &mov)) return 0;
  mov.SetDataRegistrazione(t->Data());
  mov.SetDataOrdine(t->Data());
  mov.SetNumeroOrdine(t->Numero());
  mov.SetRigaOrdine(riga->Riga());
  mov.SetCliente(t->Cliente());
  mov.SetValore(riga->Prezzo());
  mov.SetPrezzo(riga->Prezzo());
  // The number is free to take again because UpdMMADetOCL has deleted the old movement first.
  if (riusa) {
    mov.SetNumero(riga->NumeroMMA());
    mov.SetRiga(riga->RigaMMA());
  }
  // Each element knows the articles above it, so a bill that contains
  // itself stops at once instead of growing level after level.
  struct Elemento {
    int32_t articolo;
    double quantita;
    int livello;
    std::vector<int32_t> sopra;
  };
  std::deque<Elemento> lista{{riga->Articolo(), riga->Quantita(), 0, {}}};
  bool primo = true;
  while (!lista.empty()) {
    const Elemento e = lista.front();
    lista.pop_front();
    // A second stop beside the ancestor check below: it bounds the depth of bills that are very
    // deep without repeating an article.
    if (e.livello > kMaxLivelliDiBa) {
      Errore(TestoLoopDatiDiBa(riga->Articolo()));
      return 0;
    }
    RecArt_T art;
    art.SetNumero(e.articolo);
    if (!gCommonRecord.GetRecordArticolo(&art)) return 0;
    // Components of zero quantity are not queued, so this concerns the line's own article: no row
    // is written and the call succeeds.
    if (e.quantita == 0) continue;
    tag_ARC arc;
    // An article linked to the order's customer marks its row with that customer and, further
    // down, is exploded with the customer's own bill instead of the general one (customer 0).
    const bool link = gCommonRecord.SearchRecordArticoloCliente(&arc, e.articolo, t->Cliente()) != 0;
    mov.SetArticolo(e.articolo);
    mov.SetQuantita(e.quantita);
    mov.SetClienteCollegato(link ? t->Cliente() : 0);
    // Mode 2 goes with the number and row set above, mode 1 with a first row that has none, and
    // mode 0 with the components, for which mov still holds the number of the first row.
    if (!InsMMA(&mov, primo ? (riusa ? 2 : 1) : 0)) return 0;
    if (primo) {
      // The line remembers just the first row, the one of its own article; SrcMMADetOCL later
      // compares that row with the line.
      riga->SetNumeroMMA(mov.Numero());
      riga->SetRigaMMA(mov.Riga());
      primo = false;
      mov.SetPrezzo(0);  // the components' rows carry no price of their own
    }
    const int32_t clienteDiBa = link ? t->Cliente() : 0;
    orv::RecordKey k;
    // The zero in the last part places the key before the components of this article and customer,
    // and each read moves the key on to the record found.
    k.I32(e.articolo).I32(clienteDiBa).I32(0);
    tag_DIB dib;
    int st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &dib, k.b, 0, "DIB (InsMMA (a-)", BtSilenzio::Tace);
    for (; st == 0 && dib.Padre() == e.articolo && dib.Cliente() == clienteDiBa;
         st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &dib, k.b, 0, "DIB (InsMMA (a-)", BtSilenzio::Tace)) {
      const double q = CalcQtaComponente(&dib, e.quantita);
      if (q == 0) continue;
      // The list holds the ancestors of this branch, not every article met. With 5 containing 7
      // and 7 containing 5, the second 5 is refused; a 9 used under both 7 and 8 is accepted and
      // gets two rows.
      if (dib.Componente() == e.articolo ||
          std::find(e.sopra.begin(), e.sopra.end(), dib.Componente()) != e.sopra.end()) {
        Errore(TestoLoopDatiDiBa(dib.Componente()));
        return 0;
      }
      std::vector<int32_t> sopra = e.sopra;
      sopra.push_back(e.articolo);
      lista.push_back({dib.Componente(), q, e.livello + 1, std::move(sopra)});
    }
    // Running out of records is a normal end of the bill. Any other status is reported here, since
    // the reads themselves were told to keep quiet.
    if (st != 0 && st != B_END_OF_FILE) {
      Di(Avviso::Archivio(B_GET_GREATER, st, "DIB (InsMMA (a-)", ""));
      return 0;
    }
  }
  return 1;
}

int CCommonOCL::CheckMMADetOCL(const tag_OCL* t, const tag_DOC* r, const tag_MMA* m) {
  if (m->Cliente() != t->Cliente() || m->NumeroOrdine() != t->Numero() || m->DataOrdine() != t->Data() ||
      m->RigaOrdine() != r->Riga() || m->Articolo() != r->Articolo())
    return 0;
  if (std::fabs(m->Quantita() - r->Quantita()) > 0.00001) return 0;
  // The movement may hold the line's price or its net amount per unit. For quantity 4, price 10
  // and amount 36, both 10 and 9 match; a zero quantity leaves only the price, which avoids the
  // division.
  if (std::fabs(m->Valore() - r->Prezzo()) <= 0.00001) return 1;
  return r->Quantita() != 0 && std::fabs(m->Valore() - r->Importo() / r->Quantita()) <= 0.00001;
}

int CCommonOCL::SrcMMADetOCL(const tag_OCL* t, const tag_DOC* r, tag_MMA* mov, int* trovato) {
  return CercaMovimentoRigaOrdine(
      *this, t, r, mov, trovato, "Src MMA from DetOCL",
      [this](const tag_OCL* tt, const tag_DOC* rr, const tag_MMA* m) { return CheckMMADetOCL(tt, rr, m); });
}

// t must be the header the movement was written under, since the match compares its customer, date
// and number. If the user goes on without the movement, the line just loses its reference.
int CCommonOCL::DelMMADetOCL(const tag_OCL* t, tag_DOC* r) {
  if (r->NumeroMMA() != 0) {
    tag_MMA mov;
    int trovato = 0;
    if (!SrcMMADetOCL(t, r, &mov, &trovato)) return 0;
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  r->SetNumeroMMA(0);
  r->SetRigaMMA(0);
  return 1;
}

// Replaces the movement by deleting and rewriting it, because a new article or quantity changes
// the component rows as well. The old line is matched against salvata, the new one is written
// under t.
int CCommonOCL::UpdMMADetOCL(const tag_TabF1* f1, const tag_OCL* salvata, const tag_OCL* t, tag_DOC* vecchia,
                             tag_DOC* nuova) {
  // With an article on one side only there is nothing to replace: the old movement is deleted, or
  // a new one is inserted under a new number.
  if (vecchia->Articolo() <= 0 || nuova->Articolo() <= 0) {
    if (vecchia->Articolo() > 0 && !DelMMADetOCL(salvata, vecchia)) return 0;
    if (nuova->Articolo() <= 0) {
      nuova->SetNumeroMMA(0);
      nuova->SetRigaMMA(0);
      return 1;
    }
    return InsMMADetOCL(f1, t, nuova, 0);
  }
  tag_MMA mov;
  int trovato = 0;
  if (vecchia->NumeroMMA() != 0) {
    if (!SrcMMADetOCL(salvata, vecchia, &mov, &trovato)) return 0;
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  // Tested after the deletion, so a line brought down to zero loses its old movement and keeps no
  // reference to it.
  if (nuova->Quantita() == 0) {
    nuova->SetNumeroMMA(0);
    nuova->SetRigaMMA(0);
    return 1;
  }
  // The line keeps its movement number when it still had one.
  const int riusa = trovato && mov.Numero() > 0;
  if (riusa) {
    nuova->SetNumeroMMA(mov.Numero());
    nuova->SetRigaMMA(mov.Riga());
  }
  return InsMMADetOCL(f1, t, nuova, riusa);
}
