// Article totals rebuilt from the movements (written, in a transaction of
// its own) or recomputed in memory as of a date; stock on hand and
// availability; the article filter of the reports; the evening out of
// rounding noise between two copies of a movement.
#include <algorithm>
#include <cctype>
#include <string>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "LongOperation.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

// Starts the wait bar of a recomputation and stops and resets it after.
class WaitRun {
 public:
  explicit WaitRun(IWaitBar* w) : w_(w) {
    if (w_) w_->Start();
  }
  ~WaitRun() {
    if (w_) {
      w_->Stop();
      w_->Reset();
    }
  }
  WaitRun(const WaitRun&) = delete;
  WaitRun& operator=(const WaitRun&) = delete;

 private:
  IWaitBar* w_;
};

// What a visit of ScanMovimenti answers.
enum class Passo { Avanti, Fine, Errore };

// Scans the movements of an article by key 1 from a date and hands each to
// visit until the end of the file, another article, or visit answering
// Fine: 1 at such a normal end; 0 after a read error or Errore.
template <typename Visit>
int ScanMovimenti(int32_t articolo, double daData, const char* where, Visit visit) {
  orv::RecordKey key;
  key.I32(articolo).F64(daData).I32(0).I16(0);
  tag_MMA m;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MMA), &m, key.b, 1, where)) == 0 && m.Articolo() == articolo) {
    PumpMessages();
    Passo p = visit(m);
    if (p == Passo::Fine) return 1;
    if (p == Passo::Errore) return 0;
  }
  return st == 0 || st == B_END_OF_FILE ? 1 : 0;
}

std::string Maiuscolo(const char* p, size_t n) {
  std::string s(p, n);
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

void CCommonMagazzino::AzzeraProgressiviArticolo(tag_QtaArt* b) {
  for (size_t off : {16, 24, 40, 64, 72, 80, 88, 96, 104, 120, 128, 136}) b->SetF64(off, 0);
}

int CCommonMagazzino::AzzeraArtCli(const RecArt_T* articolo) {
  const int32_t a = articolo->Numero();
  orv::RecordKey key;
  key.I32(a).I32(0);
  tag_ARC link;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_ARC), &link, key.b, 0, "ArtCli(AzzeraArtCli)")) == 0 &&
         link.Articolo() == a) {
    tag_QtaArt b = link.Qta();
    AzzeraProgressiviArticolo(&b);
    link.SetQta(b);
    if (gBtFile.UpdateRec(FileOf(PB_ARC), &link, "UpdARC(AzzeraArtCli)") != 0) return 1;
    PumpMessages();
  }
  return st == 0 || st == B_END_OF_FILE ? 0 : 1;
}

int CCommonMagazzino::RiagArticolo(RecArt_T* articolo) {
  CTransazione tran;
  if (!tran.Inizia("Il riaggiornamento dell'articolo non è stato eseguito:\nè già aperta una transazione."_cp))
    return 0;
  BusyScope busy;
  RecArt_T art = *articolo;
  bool ok = gCommonRecord.GetRecordArticolo(&art, 0) != 0;
  tag_QtaArt b = art.Qta();
  if (ok) {
    AzzeraProgressiviArticolo(&b);
    art.SetQta(b);
    ok = gBtFile.UpdateRec(FileOf(PB_MAG), &art, "Upd-Riag(0)") == 0 && AzzeraArtCli(&art) == 0;
  }
  if (ok) {
    ok = ScanMovimenti(art.Numero(), 0, "Mov-Riag(0)", [&](const tag_MMA& m) -> Passo {
      int prezzi = 1;
      if (m.ClienteCollegato() != 0) {
        orv::RecordKey lk;
        lk.I32(m.Articolo()).I32(m.ClienteCollegato());
        tag_ARC link;
        int st = gBtFile.GetEqualRec(FileOf(PB_ARC), &link, lk.b, 0, nullptr, BtSilenzio::Tace);
        if (st == 0) {
          tag_QtaArt lb = link.Qta();
          AggProgressiviArticolo(&lb, &m, +1, 1);
          link.SetQta(lb);
          if (gBtFile.UpdateRec(FileOf(PB_ARC), &link, "Riag-Upd-Arc") != 0) return Passo::Errore;
          prezzi = 0;
        } else if (st != B_KEY_VALUE_NOT_FOUND) {
          Di(Avviso::Archivio(B_GET_EQUAL, st, "ArtCli", ""));
          return Passo::Errore;
        }
      }
      AggProgressiviArticolo(&b, &m, +1, prezzi);
      return Passo::Avanti;
    });
  }
  if (ok) {
    // Read the article again: the scan moved nothing in its file, but the
    // rewrite acts on the record of the last read.
    RecArt_T stored = art;
    ok = gCommonRecord.GetRecordArticolo(&stored, 0) != 0;
    if (ok) {
      art.SetQta(b);
      ok = gBtFile.UpdateRec(FileOf(PB_MAG), &art, "Riag-Art") == 0;
    }
  }
  if (!tran.Chiudi(ok)) return 0;
  *articolo = art;
  return 1;
}

int CCommonMagazzino::RiagArticoloAData(RecArt_T* articolo, double data, IWaitBar* wait) {
  tag_QtaArt b = articolo->Qta();
  if (data != 0) {
    WaitRun run(wait);
    // The initial stock typed on the card (what no movement brought) counts
    // as at the first day of the year.
    const double digitate = b.RimanenzeIniziali();
    tag_QtaArt tutti = b;
    AzzeraProgressiviArticolo(&b);
    AzzeraProgressiviArticolo(&tutti);
    int ok = ScanMovimenti(articolo->Numero(), 0, "Mov(Riag-1)", [&](const tag_MMA& m) {
      AggProgressiviArticolo(&tutti, &m, +1, 1);
      if (m.DataRegistrazione() <= data) AggProgressiviArticolo(&b, &m, +1, 1);
      return Passo::Avanti;
    });
    if (data >= gUtil.SecondsFromYMD(gEsercizio, 1, 1))
      b.SetRimanenzeIniziali(gMath.AdjustDouble(b.RimanenzeIniziali() + digitate - tutti.RimanenzeIniziali()));
    articolo->SetQta(b);
    return ok;
  }
  // The cost at date: the stock held through the links at the links' last
  // purchase price, the rest at the article's.
  const double s = GetGiacenza(&b);
  double e = s;
  double t = 0;
  orv::RecordKey key;
  key.I32(articolo->Numero()).I32(0);
  tag_ARC link;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_ARC), &link, key.b, 0, nullptr, BtSilenzio::Tace)) == 0 &&
         link.Articolo() == articolo->Numero()) {
    tag_QtaArt lb = link.Qta();
    const double g = GetGiacenza(&lb);
    e -= g;
    t += g * lb.UltimoPrezzoAcquisto();
  }
  double v = b.UltimoPrezzoAcquisto();
  if (s != 0) v = gMath.ArrotondaEuro((b.UltimoPrezzoAcquisto() * e + t) / s, gArrotondamentoTotaliAcq, 0);
  b.SetCostoMedioAnnuo(v);
  articolo->SetQta(b);
  return st == 0 || st == B_END_OF_FILE ? 1 : 0;
}

int CCommonMagazzino::RiagArticoloTraDate(RecArt_T* articolo, double daData, double aData) {
  tag_QtaArt b = articolo->Qta();
  AzzeraProgressiviArticolo(&b);
  int ok = ScanMovimenti(articolo->Numero(), daData, "Mov(Riag-2)", [&](const tag_MMA& m) {
    if (m.DataRegistrazione() > aData) return Passo::Fine;
    AggProgressiviArticolo(&b, &m, +1, 1);
    return Passo::Avanti;
  });
  articolo->SetQta(b);
  return ok;
}

int CCommonMagazzino::RiagArtCliAData(tag_ARC* link, double data, IWaitBar* wait) {
  if (data == 0) return 1;  // no date: as stored
  WaitRun run(wait);
  tag_QtaArt b = link->Qta();
  AzzeraProgressiviArticolo(&b);
  int ok = ScanMovimenti(link->Articolo(), 0, "Mov(Riag-3)", [&](const tag_MMA& m) {
    if (m.DataRegistrazione() > data) return Passo::Fine;
    if (m.ClienteCollegato() == link->Cliente()) AggProgressiviArticolo(&b, &m, +1, 1);
    return Passo::Avanti;
  });
  link->SetQta(b);
  return ok;
}

double CCommonMagazzino::GetGiacenza(const tag_QtaArt* b) {
  return b->Carichi() - b->Scarichi() + b->CarichiNonValorizzati() - b->ScarichiNonValorizzati() +
         b->RimanenzeIniziali();
}

double CCommonMagazzino::GetDisponibilita(const tag_QtaArt* b) {
  return GetGiacenza(b) - b->OrdiniClienti() + b->OrdiniFornitori();
}

int CheckMascheraArticolo(const char* campo, const char* da, const char* a, int width) {
  if (IsBlankField(da, width)) return 1;
  if (da[0] == '*') {
    // The text after the asterisk, within the mask's own width.
    size_t n = 0;
    while (static_cast<int>(n) + 1 < width && da[n + 1] != '\0') ++n;
    size_t lc = 0;
    while (static_cast<int>(lc) < width && campo[lc] != '\0') ++lc;
    std::string cercato = Maiuscolo(da + 1, n);
    return Maiuscolo(campo, lc).find(cercato) != std::string::npos ? 1 : 0;
  }
  for (int i = 0; i < width; ++i) {
    const signed char d = static_cast<signed char>(da[i]);
    if (d == '?' || d <= 32) continue;
    const signed char c = static_cast<signed char>(campo[i]);
    if (c < d || c > static_cast<signed char>(a[i])) return 0;
  }
  return 1;
}

namespace {
template <typename Filtro>
int FiltroArticolo(const RecArt_T* art, const Filtro* f) {
  if (f->ANumero() != 0 && gMath.Range(static_cast<long>(art->Numero()), static_cast<long>(f->DaNumero()),
                                       static_cast<long>(f->ANumero())) != 0)
    return 0;
  if (f->ACategoria() != 0 && gMath.Range(static_cast<int>(art->Categoria()), static_cast<int>(f->DaCategoria()),
                                          static_cast<int>(f->ACategoria())) != 0)
    return 0;
  return CheckMascheraArticolo(art->CodicePtr(), f->DaCodicePtr(), f->ACodicePtr(), f->kACodiceWidth) &&
         CheckMascheraArticolo(art->BarCodePtr(), f->DaBarCodePtr(), f->ABarCodePtr(), f->kABarCodeWidth) &&
         CheckMascheraArticolo(art->DescrizionePtr(), f->DaDescrizionePtr(), f->ADescrizionePtr(),
                               f->kADescrizioneWidth);
}
}  // namespace

int CCommonMagazzino::CheckFiltroArticolo(const RecArt_T* art, const tag_FiltroArticolo* f) {
  return FiltroArticolo(art, f);
}
int CCommonMagazzino::CheckFiltroArticolo(const RecArt_T* art, const tag_SelArt* f) { return FiltroArticolo(art, f); }

void CCommonMagazzino::EqualizzaRecMMA(tag_MMA* editato, const tag_MMA* salvato, double tolleranza) {
  for (size_t off : {289, 165, 157, 215}) {
    double a = editato->GetF64(off);
    double b = salvato->GetF64(off);
    if (gMath.Equalizza(&a, &b, tolleranza)) editato->SetF64(off, a);
  }
}
