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
#include "MagKey.h"
#include "MessageBox.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Keeps a customer order's header, its lines and the warehouse movements behind them in agreement.
// The header is numbered after the last order of its year, and its totals are rebuilt from the
// stored lines. A line remembers the number and row of the movement inserted for its own article.
// When a line changes, the old movement is searched with the header it was written under, deleted,
// and replaced by new ones that follow the article's bill of materials.
int CCommonOCL::Get_Next_OCLI(int32_t* numero, tag_OCL* t) {
  const int anno = gUtil.YearFromDate(t->Data());
  MagKey k;
  // This key sorts after the other orders of the year, so the read below it lands on the latest
  // date and, within it, the highest number. For an order of 2024 it is 31 December 2024 with
  // INT32_MAX.
  k.F64(gUtil.SecondsFromYMD(anno, 12, 31)).I32(INT32_MAX);
  tag_OCL ultimo;
  const int st = gBtFile.GetLessThanRec(FileOf(PB_OCL), &ultimo, k.b, 0, "Get_Next_OCLI", 1);
  if (st == B_END_OF_FILE) {
    *numero = 1;
    return 1;
  }
  if (st != 0) {
    gBtFile.BtError(B_GET_LESS_THAN, st, "Get_Next_OCLI");
    return 0;
  }
  // The record found may belong to an earlier year, in which case numbering restarts at 1.
  if (gUtil.YearFromDate(ultimo.Data()) != anno) {
    *numero = 1;
    return 1;
  }
  *numero = ultimo.Numero() + 1;
  // Numbers and dates must rise together, so the caller's date may move forward: after order 57 of
  // 10 March, one dated 5 March becomes 58 of 10 March.
  if (ultimo.Data() > t->Data()) t->SetData(ultimo.Data());
  return 1;
}

// With salva 1 a header not yet on file is numbered and written first, because the lines are keyed
// by its date and number. Returns -1 when either step fails.
int CCommonOCL::GetNextRigaOCL(tag_OCL* t, int salva) {
  if (salva == 1) {
    tag_OCL c = *t;
    if (!gCommonRecord.CheckRecordOrdineCliente(&c, t->Data(), t->Numero())) {
      int32_t n = 0;
      if (!Get_Next_OCLI(&n, t)) return -1;
      t->SetNumero(n);
      if (!gCommonRecord.PutRecordOrdineCliente(t)) return -1;
    }
  }
  return NextRigaDocumento<tag_DOC>(PB_DOC, t->Data(), t->Numero(), "GetNextRigaOCL");
}

int CCommonOCL::CheckPresenzaDettagliInRecOCL(const tag_OCL* t) {
  return PresenzaRigheDocumento<tag_DOC>(PB_DOC, t->Data(), t->Numero());
}

// Only the date and number of t are used to find the order. On success t is replaced by the stored
// header with fresh totals; on failure it is left as it was.
int CCommonOCL::AggImpRecOCL(tag_OCL* t) {
  tag_OCL h;
  if (!gCommonRecord.GetRecordOrdineCliente(&h, t->Data(), t->Numero())) return 0;
  h.SetImponibile(0);
  h.SetIVA(0);
  h.SetTotale(0);
  tag_RiepIVA riep;
  double residuo = 0;
  if (!RiepilogoRighe<tag_DOC>(
          *this, PB_DOC, h.Data(), h.Numero(), "AggImpRecOCL", false, &riep,
          [](tag_DOC* r) { return gCommonRecord.UpdateRecordDettaglioOrdineCliente(r); },
          [&](const tag_DOC& r) {
            residuo += r.Residuo();
            // Drops rounding remnants at each line, so that 0.1 + 0.2 - 0.3 counts as nothing left
            // to deliver.
            if (std::fabs(residuo) < 0.00001) residuo = 0;
            return true;
          }))
    return 0;
  h.SetImponibile(riep.dImponibile);
  h.SetIVA(riep.dIVA);
  h.SetTotale(riep.dTotale);
  int esito = 1;
  // The charges depend on the taxable amount and VAT, so these are set first. The charges then go
  // on top of the total: 100 + 22 with 3 of charges gives 125.
  const double spese =
      CalcSpeseIncasso(h.Imponibile(), h.IVA(), nullptr, h.PagamentoPtr(), h.FlagsAnaFat() & 1, &esito);
  if (!esito) return 0;
  h.SetSpeseIncasso(spese);
  h.SetTotale(gMath.AdjustDouble(h.Totale() + spese));
  int32_t flags = h.Flags();
  SetBitFlag(flags, ORD_EVASO, std::fabs(residuo) < 0.000001);
  h.SetFlags(flags);
  // Re-read to position the file: the lines' causals may have moved it.
  tag_OCL pos;
  if (!gCommonRecord.GetRecordOrdineCliente(&pos, h.Data(), h.Numero())) return 0;
  if (!gCommonRecord.UpdateRecordOrdineCliente(&h)) return 0;
  *t = h;
  return 1;
}

// Writes a movement for the line's article, then walks its bill level by level through a queue and
// writes one for each component with a quantity. With riusa the first movement takes the number
// already held by the line.
int CCommonOCL::InsMMADetOCL(const tag_TabF1* f1, const tag_OCL* t, tag_DOC* riga, int riusa) {
  if (riga->Articolo() <= 0) return 1;
  tag_CMA causale;
  causale.SetCodice(f1->CausaleCaricoOrdineCliente());
  if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) return 0;
  tag_MMA mov;
  SetCausaleMMA(&causale, &mov);
  mov.SetDataRegistrazione(t->Data());
  mov.SetDataOrdine(t->Data());
  mov.SetNumeroOrdine(t->Numero());
  mov.SetRigaOrdine(riga->Riga());
  mov.SetCliente(t->Cliente());
  // CheckMMADetOCL later recognises the movement by comparing this value with the line's price.
  mov.SetValore(riga->Prezzo());
  mov.SetPrezzo(riga->Prezzo());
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
    // Stops a bill that never repeats an article but is nested too deeply.
    if (e.livello > kMaxLivelliDiBa) {
      MsgLoopDatiDiBa(riga->Articolo());
      return 0;
    }
    RecArt_T art;
    art.SetNumero(e.articolo);
    if (!gCommonRecord.GetRecordArticolo(&art)) return 0;
    // The article must exist even at quantity zero, but it gets no movement and its components are
    // not visited.
    if (e.quantita == 0) continue;
    tag_ARC arc;
    const bool link = gCommonRecord.SearchRecordArticoloCliente(&arc, e.articolo, t->Cliente()) != 0;
    mov.SetArticolo(e.articolo);
    mov.SetQuantita(e.quantita);
    mov.SetClienteCollegato(link ? t->Cliente() : 0);
    // Only the first insert chooses the number, 2 keeping the line's and 1 asking for a new one.
    // Components pass 0, with mov still as the first insert left it.
    if (!InsMMA(&mov, primo ? (riusa ? 2 : 1) : 0)) return 0;
    if (primo) {
      riga->SetNumeroMMA(mov.Numero());
      riga->SetRigaMMA(mov.Riga());
      primo = false;
      mov.SetPrezzo(0);  // the components' rows carry no price of their own
    }
    // An article linked to this customer is exploded with the customer's own bill, otherwise with
    // the one stored under customer 0.
    const int32_t clienteDiBa = link ? t->Cliente() : 0;
    MagKey k;
    k.I32(e.articolo).I32(clienteDiBa).I32(0);
    tag_DIB dib;
    int st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &dib, k.b, 0, "DIB (InsMMA (a-)", 1);
    for (; st == 0 && dib.Padre() == e.articolo && dib.Cliente() == clienteDiBa;
         st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &dib, k.b, 0, "DIB (InsMMA (a-)", 1)) {
      const double q = CalcQtaComponente(&dib, e.quantita);
      if (q == 0) continue;
      // If A contains B and B contains A, expanding B finds A among the articles above it. The
      // same component in two separate branches is accepted.
      if (dib.Componente() == e.articolo || std::find(e.sopra.begin(), e.sopra.end(), dib.Componente()) != e.sopra.end()) {
        MsgLoopDatiDiBa(dib.Componente());
        return 0;
      }
      std::vector<int32_t> sopra = e.sopra;
      sopra.push_back(e.articolo);
      lista.push_back({dib.Componente(), q, e.livello + 1, std::move(sopra)});
    }
    if (st != 0 && st != B_END_OF_FILE) {
      gBtFile.BtError(B_GET_GREATER, st, "DIB (InsMMA (a-)");
      return 0;
    }
  }
  return 1;
}

// Tells whether a movement belongs to the line. The value may match the price or the net unit
// amount: with price 10, quantity 4 and amount 36, both 10 and 9 pass.
int CCommonOCL::CheckMMADetOCL(const tag_OCL* t, const tag_DOC* r, const tag_MMA* m) {
  if (m->Cliente() != t->Cliente() || m->NumeroOrdine() != t->Numero() || m->DataOrdine() != t->Data() ||
      m->RigaOrdine() != r->Riga() || m->Articolo() != r->Articolo())
    return 0;
  if (std::fabs(m->Quantita() - r->Quantita()) > 0.00001) return 0;
  if (std::fabs(m->Valore() - r->Prezzo()) <= 0.00001) return 1;
  return r->Quantita() != 0 && std::fabs(m->Valore() - r->Importo() / r->Quantita()) <= 0.00001;
}

// Returns 1 with trovato 1 when mov holds the movement, 1 with trovato 0 when the user chooses to
// go on without it, and 0 on an error or refusal. With trovato 0, mov may hold an unrelated
// record.
int CCommonOCL::SrcMMADetOCL(const tag_OCL* t, const tag_DOC* r, tag_MMA* mov, int* trovato) {
  *trovato = 1;
  mov->SetNumero(r->NumeroMMA());
  mov->SetRiga(r->RigaMMA());
  // The stored number is tried first, but its record must still match the line before it is
  // accepted.
  if (r->NumeroMMA() > 0 && gCommonRecord.CheckRecordMovimentoDiMagazzino(mov) && CheckMMADetOCL(t, r, mov)) return 1;
  MagKey k;
  // Lowest possible values after the article make the scan start from its first movement.
  k.I32(r->Articolo()).F64(-1e300).I32(INT32_MIN).I16(INT16_MIN);
  int st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, "Src MMA from DetOCL", 1);
  for (; st == 0 && mov->Articolo() == r->Articolo();
       st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, "Src MMA from DetOCL", 1))
    if (CheckMMADetOCL(t, r, mov)) return 1;
  if (st != 0 && st != B_END_OF_FILE) {
    gBtFile.BtError(B_GET_GREATER, st, "Src MMA from DetOCL");
    return 0;
  }
  const std::string testo = FormatStr(
      "Ordine N. %ld del %10.10s dettaglio N. %d.\nMovimento di magazzino %ld/%d non trovato.\nProseguo comunque?",
      static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r->Riga(), static_cast<long>(r->NumeroMMA()),
      r->RigaMMA());
  if (AskYesNo(testo) != win::IDYES) return 0;
  *trovato = 0;
  return 1;
}

int CCommonOCL::DelMMADetOCL(const tag_OCL* t, tag_DOC* r) {
  if (r->NumeroMMA() != 0) {
    tag_MMA mov;
    int trovato = 0;
    if (!SrcMMADetOCL(t, r, &mov, &trovato)) return 0;
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  // Cleared in memory only; storing the line is left to the caller.
  r->SetNumeroMMA(0);
  r->SetRigaMMA(0);
  return 1;
}

// The old movement carries the customer, date and number of salvata, so it is searched with that
// header, while the new one is written from t.
int CCommonOCL::UpdMMADetOCL(const tag_TabF1* f1, const tag_OCL* salvata, const tag_OCL* t, tag_DOC* vecchia,
                             tag_DOC* nuova) {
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
  // The old movement is already gone here, and a line without quantity gets no new one, so it must
  // not keep a number.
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
