// Stock movements: numbering and writing rows, changing and deleting them,
// the component rows of a production movement, and the posting of a row to
// the quantity blocks of its article and article/customer link.
#include "CommonMagazzino.h"

#include <algorithm>
#include <set>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

constexpr int16_t kUltimaRiga = 32767;
constexpr int16_t kPrimaRiga = -32768;
constexpr int kMaxRinumerazioni = 100;  // new numbers taken by other workstations meanwhile

// A weighted average cost of the loads, rounded to the purchase price step.
double MediaCarichi(double valore, double carichi) {
  return gMath.ArrotondaEuro(valore / carichi, gArrotondamentoPrezziAcq, 0);
}

void RicalcolaMedie(tag_QtaArt* b, double carichi, double mediaAnnua) {
  b->SetCarichi(carichi);
  if (carichi == 0) {
    b->SetCostoMedioAnnuo(0);
    b->SetCostoMedio(b->CostoIniziale());
    return;
  }
  b->SetCostoMedioAnnuo(mediaAnnua);
  const double ini = b->RimanenzeIniziali();
  b->SetCostoMedio(carichi + ini == 0 ? 0
                                      : MediaCarichi(ini * b->CostoIniziale() + carichi * mediaAnnua, carichi + ini));
}

// Adds or subtracts q from a total by the sign byte of the causal.
double Segno(char segno, double totale, double q) {
  if (segno == '+') return totale + q;
  if (segno == '-') return totale - q;
  return totale;
}

}  // namespace

void CCommonMagazzino::SetCausaleMMA(const tag_CMA* causale, tag_MMA* mov) {
  std::memcpy(mov->CausalePtr(), causale->CodicePtr(), causale->kCodiceWidth);
  for (int i = 0; i < 12; ++i) mov->bytes[76 + i] = causale->bytes[44 + i];
  mov->bytes[92] = causale->bytes[56];
}

tag_QtaArt* CCommonMagazzino::AggProgressiviArticolo(tag_QtaArt* b, const tag_MMA* m, int verso, int prezzi) {
  double q = gMath.AdjustDouble(m->Quantita());
  const double c = gMath.AdjustDouble(m->Prezzo());
  if (verso == -1) q = -q;
  // A reversal takes back quantities only: prices belong to the forward
  // posting that set them.
  const bool avanti = verso != -1;
  const bool aggiornaPrezzi = prezzi && avanti;
  if (q != 0) {
    const char carichi = m->SegnoCarichi();
    if (carichi == '+') {
      const double nuovi = gMath.AdjustDouble(b->Carichi() + q);
      double annua = 0;
      if (nuovi != 0) annua = MediaCarichi((nuovi - q) * b->CostoMedioAnnuo() + q * c, nuovi);
      RicalcolaMedie(b, nuovi, annua);
      if (aggiornaPrezzi) b->SetUltimoPrezzoAcquisto(c);
    } else if (carichi == '-') {
      const double nuovi = gMath.AdjustDouble(b->Carichi() - q);
      double annua = 0;
      if (nuovi != 0) annua = MediaCarichi((nuovi + q) * b->CostoMedioAnnuo() - q * c, nuovi);
      RicalcolaMedie(b, nuovi, annua);
    }
    b->SetScarti(Segno(m->SegnoScarti(), b->Scarti(), q));
    b->SetScarichi(Segno(m->SegnoScarichi(), b->Scarichi(), q));
    b->SetContoDeposito(Segno(m->SegnoDepositi(), b->ContoDeposito(), q));
    b->SetCarichiNonValorizzati(Segno(m->SegnoCarichiNonValorizzati(), b->CarichiNonValorizzati(), q));
    b->SetScarichiNonValorizzati(Segno(m->SegnoScarichiNonValorizzati(), b->ScarichiNonValorizzati(), q));
    const char iniziali = m->SegnoRimanenzeIniziali();
    if (iniziali == '+' || iniziali == '-') {
      b->SetRimanenzeIniziali(Segno(iniziali, b->RimanenzeIniziali(), q));
      if (avanti) b->SetCostoIniziale(c);
    }
    b->SetOrdiniClienti(Segno(m->SegnoOrdiniClienti(), b->OrdiniClienti(), q));
    b->SetOrdiniFornitori(Segno(m->SegnoOrdiniFornitori(), b->OrdiniFornitori(), q));
  }
  if (m->AggPrezzoAcquisto() == 'S' && aggiornaPrezzi) b->SetUltimoPrezzoAcquisto(c);
  if (m->AggPrezzoVendita() == 'S' && aggiornaPrezzi) b->SetPrezzoVendita(c);
  for (size_t off = 0; off < tag_QtaArt::kSize; off += 8) {
    if (off == 64) continue;  // the date of the last load
    b->SetF64(off, gMath.AdjustDouble(b->GetF64(off)));
  }
  return b;
}

int BloccaArticoli(DestinoAvvisi& avvisi, std::vector<int32_t> articoli) {
  std::set<int32_t> tutti;
  while (!articoli.empty()) {
    const int32_t articolo = articoli.back();
    articoli.pop_back();
    // A part met again (shared, or a loop in the data) is followed once.
    if (articolo <= 0 || !tutti.insert(articolo).second) continue;
    orv::RecordKey k;
    k.I32(articolo).I32(0).I32(0);  // the general bill, then the customers'
    tag_DIB dib;
    int st = gBtFile.GetGreaterEqualRec(FileOf(PB_DIB), &dib, k.b, 0, "DIB (Blocca)", BtSilenzio::Tace);
    for (; st == 0 && dib.Padre() == articolo;
         st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &dib, k.b, 0, "", BtSilenzio::Tace))
      articoli.push_back(dib.Componente());
    if (st != 0 && st != B_END_OF_FILE) {
      avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "DIB (Blocca)", ""));
      return 0;
    }
  }
  for (const int32_t articolo : tutti) {
    orv::RecordKey k;
    k.I32(articolo);
    RecArt_T art;
    const int st = gBtFile.GetEqualLockRec(FileOf(PB_MAG), &art, nullptr, k.b, 0, "Articolo", BtSilenzio::TaceMancante);
    if (st != 0 && st != B_KEY_VALUE_NOT_FOUND) return 0;
  }
  return 1;
}

int CCommonMagazzino::AggProgressiviMMA(const tag_MMA* mov, int verso) {
  // The article before its customer's link: every save locks articles first.
  RecArt_T art;
  art.SetNumero(mov->Articolo());
  if (!gCommonRecord.GetRecordArticolo(&art, 0, BloccoRecord::FinoAFineTransazione)) return 0;
  if (mov->ClienteCollegato() != 0) {
    orv::RecordKey key;
    key.I32(mov->Articolo()).I32(mov->ClienteCollegato());
    tag_ARC link;
    int st = gBtFile.GetEqualLockRec(FileOf(PB_ARC), &link, nullptr, key.b, 0, "ArtCli", BtSilenzio::Tace);
    if (st == 0) {
      tag_QtaArt b = link.Qta();
      AggProgressiviArticolo(&b, mov, verso, 1);
      link.SetQta(b);
      if (!gCommonRecord.UpdateRecordArticoloCliente(&link)) return 0;
    } else if (st != B_KEY_VALUE_NOT_FOUND) {
      Di(Avviso::Archivio(B_GET_EQUAL, st, "ArtCli", ""));
      return 0;
    }
  }
  // Movements of a linked customer or supplier leave the article's last
  // sales price alone.
  tag_MMA copia = *mov;
  if (copia.ClienteCollegato() != 0 && copia.AggPrezzoVendita() == 'S') copia.SetAggPrezzoVendita(0);
  tag_QtaArt b = art.Qta();
  AggProgressiviArticolo(&b, &copia, verso, 1);
  art.SetQta(b);
  return gCommonRecord.UpdateRecordArticolo(&art);
}

int CCommonMagazzino::InsMMA(tag_MMA* mov, int modo) {
  // The article before the movement's number (RanghiBlocchi.h): held
  // already after BloccaArticoli, taken here by a caller that has not.
  RecArt_T art;
  art.SetNumero(mov->Articolo());
  if (!gCommonRecord.GetRecordArticolo(&art, 0, BloccoRecord::FinoAFineTransazione)) return 0;
  if (modo == 1) {
    orv::RecordKey key;
    int st = gBtFile.GetLastKey(FileOf(PB_MMA), key.b, 0, "MMA");
    if (st == 0)
      mov->SetNumero(key.I32At(0) + 1);
    else if (st == B_END_OF_FILE)
      mov->SetNumero(1);
    else
      return 0;
    mov->SetRiga(1);
  } else if (modo == 0) {
    orv::RecordKey key;
    key.I32(mov->Numero()).I16(kUltimaRiga);
    // Less or equal, so that a number already at its last row is refused
    // rather than given a row it holds.
    int st = gBtFile.GetLessEqualKey(FileOf(PB_MMA), key.b, 0, "MMA");
    if (st == 0 && key.I32At(0) == mov->Numero()) {
      if (key.I16At(4) >= kUltimaRiga) {
        Errore(FormatStr("Movimento di magazzino N. %d: raggiunto il numero massimo di righe.", mov->Numero()));
        return 0;
      }
      mov->SetRiga(static_cast<int16_t>(key.I16At(4) + 1));
    } else if (st == 0 || st == B_END_OF_FILE) {
      mov->SetRiga(1);
    } else {
      return 0;
    }
  }
  mov->SetRiservato(0);
  const double adesso = gUtil.Now();
  mov->SetDataCreazione(adesso);
  mov->SetDataModifica(adesso);
  if (modo == 1) {
    // A new number stored by another workstation since it was read: the
    // next one, within the caller's transaction (nothing is written yet).
    int st = gBtFile.InsertNewNumberRec(FileOf(PB_MMA), mov, "Movimento di Magazzino");
    for (int volta = 0; st == B_DUPLICATE_KEY_VALUE && volta < kMaxRinumerazioni; ++volta) {
      orv::RecordKey key;
      const int letto = gBtFile.GetLastKey(FileOf(PB_MMA), key.b, 0, "MMA");
      if (letto != 0 && letto != B_END_OF_FILE) return 0;
      mov->SetNumero(std::max(letto == 0 ? key.I32At(0) : 0, mov->Numero()) + 1);
      st = gBtFile.InsertNewNumberRec(FileOf(PB_MMA), mov, "Movimento di Magazzino");
    }
    if (st == B_DUPLICATE_KEY_VALUE) gBtFile.MessageSalvataggioConcorrente();
    if (st != 0) return 0;
  } else if (!gCommonRecord.PutRecordMovimentoDiMagazzino(mov, nullptr)) {
    return 0;
  }
  return AggProgressiviMMA(mov, +1);
}

int CCommonMagazzino::UpdMMA(tag_MMA* vecchio, tag_MMA* nuovo) {
  // vecchio: the movement as the caller read it, the merge's baseline. The
  // movement as stored now, under its lock, takes its progressives back;
  // what the caller changed is merged onto it, whose progressives go on.
  tag_MMA letto = *vecchio;
  orv::RecordKey key;
  key.I32(letto.Numero()).I16(letto.Riga());
  const int st = gBtFile.GetEqualLockRec(FileOf(PB_MMA), vecchio, nullptr, key.b, 0, nullptr, BtSilenzio::Tace);
  if (st == B_KEY_VALUE_NOT_FOUND) {
    // Deleted or moved since it was read: said as the merge says it.
    orv::RecordCancellato("Movimento di Magazzino");
    return 0;
  }
  if (st != 0) {
    // Not readable: the record layer's read says so.
    gCommonRecord.GetRecordMovimentoDiMagazzino(vecchio, 0, 1, letto.Numero(), letto.Riga());
    return 0;
  }
  // A baseline that does not say which movement it was read from is a
  // fault of the program: never merged onto the one just read.
  if (letto.identita == 0) {
    GuastoIdentita("Movimento di Magazzino");
    return 0;
  }
  if (!AggProgressiviMMA(vecchio, -1)) return 0;
  // The time of the change goes on the movement as stored, whatever time
  // another change left there.
  letto.SetDataModifica(vecchio->DataModifica());
  nuovo->SetRiservato(0);
  nuovo->SetDataModifica(gUtil.Now());
  if (!gCommonRecord.PutRecordMovimentoDiMagazzino(nuovo, &letto)) return 0;
  return AggProgressiviMMA(nuovo, +1);
}

int CCommonMagazzino::DelMMA(tag_MMA* mov, int tutteLeRighe) {
  const int32_t numero = mov->Numero();
  const int16_t riga = mov->Riga();
  orv::RecordKey key;
  key.I32(numero).I16(tutteLeRighe ? kPrimaRiga : riga);
  tag_MMA letto;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_MMA), &letto, key.b, 0, "MMA(1)");
  // The scan ends at the end of the file or at another movement or row.
  while (st == 0 && letto.Numero() == numero && (tutteLeRighe || letto.Riga() == riga)) {
    if (!gCommonRecord.DelRecordMovimentoDiMagazzino(&letto)) return 0;
    if (!AggProgressiviMMA(&letto, -1)) return 0;
    st = gBtFile.GetGreaterRec(FileOf(PB_MMA), &letto, key.b, 0, "MMA(1)");
  }
  return st == 0 || st == B_END_OF_FILE ? 1 : 0;
}

int CCommonMagazzino::InsMMADiBa(tag_MMA* p, int ordini) {
  tag_TabM1 m1;
  if (!gCommonRecord.GetParametriMagazzino(&m1)) return 0;
  tag_CMA causale;
  causale.SetCodice(ordini ? m1.CausaleComponentiOrdini() : m1.CausaleComponenti());
  if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) return 0;
  orv::RecordKey key;
  key.I32(p->Articolo()).I32(p->ClienteCollegato()).I32(0);
  tag_DIB r;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &r, key.b, 0, "DIB (a)")) == 0 && r.Padre() == p->Articolo() &&
         r.Cliente() == p->ClienteCollegato()) {
    if (r.Componente() == 0) continue;
    tag_MMA c;
    SetCausaleMMA(&causale, &c);
    c.SetArticolo(r.Componente());
    c.SetCliente(p->Cliente());
    c.SetClienteCollegato(p->ClienteCollegato());
    std::memcpy(c.bytes + 6, p->bytes + 6, 22);  // date, order date and number, order row
    c.SetQuantita(CalcQtaComponente(&r, p->Quantita()));
    c.SetNumero(p->Numero());
    if (!InsMMA(&c, 0)) return 0;
  }
  return st == 0 || st == B_END_OF_FILE ? 1 : 0;
}
