// The VAT-causal change in articles, the group deletion of stock
// movements, the article re-update, the stock inconsistencies with their
// correcting movements and the initial stock update.
#include "UtilitaMagazzino.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Avanzamento.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "StatisticheMagazzino.h"
#include "ZEFMath.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

// A code as its 12 stored bytes, zero-padded.
std::string Codice12(const std::string& codice) {
  // The buffer starts as 12 zero bytes, so a shorter code keeps zeros after its text and can be
  // compared bytewise with a stored field.
  std::string c(12, '\0');
  CopyStrToField(c.data(), codice, 12);
  return c;
}

// Compares the raw stored bytes, padding included, so codice12 must come from Codice12; an
// unpadded string would be read past its text.
bool StessoCodice(const RecArt_T& a, const std::string& codice12) {
  return std::memcmp(a.CausaleIVAPtr(), codice12.data(), a.kCausaleIVAWidth) == 0;
}

}  // namespace

// The scan starts after key 0 in number order. The read leaves the record's key in key.b, which is
// how the next call moves on.
int ContaArticoliCausaleIVA(const std::string& codice) {
  const std::string c = Codice12(codice);
  orv::RecordKey key;
  key.I32(0);
  RecArt_T a;
  int n = 0, st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, "ContaArticoliCausaleIVA()")) == 0)
    if (StessoCodice(a, c)) ++n;
  // A partial count is not handed out: a status other than the end of the file gives -1, while 0
  // means a full scan without a match.
  return st == B_END_OF_FILE ? n : -1;
}

// Both codes are padded once before the scan. The scan runs on the article number, which the
// change leaves alone, so rewriting a record does not move it within the order being walked.
int CambiaCausaleIVAArticoli(const std::string& attuale, const std::string& nuova, std::atomic<int>& running) {
  const std::string da = Codice12(attuale), a12 = Codice12(nuova);
  CTransazione tran;
  if (!tran.Inizia()) return -1;
  orv::RecordKey key;
  key.I32(0);
  RecArt_T a;
  int n = 0, st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, "CambiaCodiceIVANegliArticoli()")) == 0) {
    if (StessoCodice(a, da)) {
      std::memcpy(a.CausaleIVAPtr(), a12.data(), a.kCausaleIVAWidth);
      // A failed update leaves its own status in st, which is not the end of file, so the close
      // below rolls back the articles already changed.
      if ((st = gBtFile.UpdateRec(FileOf(PB_MAG), &a, "CambiaCodiceIVANegliArticoli()")) != 0) break;
      ++n;
    }
    PumpMessages();
    // Leaving here keeps st at 0, which also fails the end-of-file test and undoes the whole run.
    if (!running.load()) break;
  }
  const bool ok = st == B_END_OF_FILE && running.load();
  if (!tran.Chiudi(ok)) return -1;
  return n;
}

namespace {

// The first number that is not 0 names the document, in the order invoice, delivery note, order:
// with bolla 12 and ordine 7 the answer is "bolla n. 12". The empty string tells CancellaGruppoMMA
// that the movement may be deleted.
std::string Documento(const tag_MMA& m) {
  if (m.NumeroFattura() != 0) return "fattura n. " + TestoNumeroSerie(m.NumeroFattura());
  if (m.NumeroBolla() != 0) return FormatStr("bolla n. %d", m.NumeroBolla());
  if (m.NumeroOrdine() != 0) return FormatStr("ordine n. %d", m.NumeroOrdine());
  return {};
}

}  // namespace

// Rows are read in movement order and gathered into one entry per number; chiudi keeps the entry
// if one of its rows qualified. After a false answer movimenti may hold a partial list.
bool LeggiGruppoMMA(const SelGruppoMMA& sel, std::vector<MovimentoGruppo>& movimenti, std::atomic<int>& running) {
  movimenti.clear();
  const std::string causale = Codice12(sel.causale);
  const bool perCausale = causale.find_first_not_of('\0') != std::string::npos;
  orv::RecordKey key;
  // The second key part starts at the lowest 16-bit value, so with the greater-or-equal read no
  // row of daNumero is skipped.
  key.I32(sel.daNumero).I16(-32768);
  tag_MMA m;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_MMA), &m, key.b, 0, "CancellaGruppoMovMag()");
  MovimentoGruppo corrente;
  bool qualifica = false;
  // Ends the movement in progress and resets both the entry and the flag, so nothing of one
  // movement leaks into the next. On the first row it finds nothing qualified and adds nothing.
  auto chiudi = [&] {
    if (qualifica) movimenti.push_back(corrente);
    corrente = {};
    qualifica = false;
  };
  for (; st == 0; st = gBtFile.GetGreaterRec(FileOf(PB_MMA), &m, key.b, 0, "CancellaGruppoMovMag()")) {
    if (m.Numero() > sel.aNumero) {
      // Passing the upper number is a normal end, so it is turned into the end-of-file status that
      // the final return expects.
      st = B_END_OF_FILE;
      break;
    }
    // The test on righe opens the first entry even when its number equals the default 0.
    if (m.Numero() != corrente.numero || corrente.righe == 0) {
      chiudi();
      corrente.numero = m.Numero();
    }
    // Rows, articles and document are collected before the selection is tested, because the
    // deletion takes the whole movement, including its rows outside the dates or causal.
    ++corrente.righe;
    if (std::find(corrente.articoli.begin(), corrente.articoli.end(), m.Articolo()) == corrente.articoli.end())
      corrente.articoli.push_back(m.Articolo());
    if (corrente.documento.empty()) corrente.documento = Documento(m);
    const double d = m.DataRegistrazione();
    // Date and causal must match on the same row. A movement with one row in the dates and another
    // with the causal does not qualify.
    if (d >= sel.daData && d <= sel.aData &&
        (!perCausale || std::memcmp(m.CausalePtr(), causale.data(), m.kCausaleWidth) == 0))
      qualifica = true;
    if (!running.load()) return false;
  }
  // No further number follows the last movement, so it has to be closed here.
  chiudi();
  return st == B_END_OF_FILE;
}

bool CancellaGruppoMMA(const std::vector<MovimentoGruppo>& movimenti, int& cancellati, std::atomic<int>& running,
                       DestinoAvvisi& avvisi) {
  cancellati = 0;
  CCommonMagazzino mag;
  mag.InoltraA(avvisi);
  for (const MovimentoGruppo& g : movimenti) {
    // Movements that belong to a document are passed over and not counted in cancellati.
    if (!g.documento.empty()) continue;
    if (!running.load()) return false;
    // With a transaction per movement, those deleted before a failure or an interruption stay
    // deleted, and cancellati tells how many.
    CTransazione tran;
    if (!tran.Inizia()) return false;
    tag_MMA m;
    // The number alone identifies the movement to DelMMA; the other fields keep their initial
    // values.
    m.SetNumero(g.numero);
    const int ok = mag.DelMMA(&m, 1);
    if (!tran.Chiudi(ok)) return false;
    ++cancellati;
    PumpMessages();
  }
  return true;
}

// ---- Article re-update ----

EsitoRiaggiornamento RiaggiornaArticoli(IAvanzamento& avanzamento) {
  // The status tells how the run ended: 9 at the end of the file, 0 when the progress asked to
  // stop, 1 after a failed rebuild, otherwise the read error.
  EsitoRiaggiornamento e;
  CCommonMagazzino mag;
  mag.InoltraA(e.avvisi);
  avanzamento.Inizio(gBtFile.GetRecordCount(FileOf(PB_MAG), 0));
  orv::RecordKey key;
  key.I32(0);
  RecArt_T a;
  bool continua = true;
  while (e.status == 0 && continua) {
    e.status = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, "Riaggiornamento articoli");
    if (e.status != 0) break;
    ++e.letti;
    avanzamento.Record(e.letti, FormatStr("%5ld - %-.40s", static_cast<long>(a.Numero()), a.Descrizione().c_str()));
    // Created before the rebuild and asked after it, so it must stay ahead of RiagArticolo.
    const EsitoDelPasso passo;
    if (mag.RiagArticolo(&a)) {
      ++e.riaggiornati;
    } else {
      e.status = 1;
      // After a commit of unknown outcome the article is not known unchanged.
      if (!passo.Incerto()) {
        e.fallito = a.Numero();
        e.descrizione = a.Descrizione();
      }
    }
    continua = avanzamento.Continua();
  }
  return e;
}

bool AzzeraProgressiviMagazzino() {
  // One transaction spans both passes, so articles and customer links are cleared together or not
  // at all.
  CTransazione tran;
  if (!tran.Inizia()) return false;
  CCommonMagazzino mag;
  const char* where = "AzzeraProgressiviMagazzino()";
  int st;
  {
    orv::RecordKey key;
    key.I32(0);
    RecArt_T a;
    while ((st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, where)) == 0) {
      // The quantities are cleared in a copy, which must be set back into the record before the
      // update.
      tag_QtaArt b = a.Qta();
      mag.AzzeraProgressiviArticolo(&b);
      a.SetQta(b);
      if ((st = gBtFile.UpdateRec(FileOf(PB_MAG), &a, where)) != 0) break;
      PumpMessages();
    }
  }
  // The links are reached only after a full pass over the articles; otherwise st keeps the failing
  // status and the close rolls back.
  if (st == B_END_OF_FILE) {
    orv::RecordKey key;
    key.I32(0).I32(0);
    tag_ARC link;
    while ((st = gBtFile.GetGreaterRec(FileOf(PB_ARC), &link, key.b, 0, where)) == 0) {
      tag_QtaArt b = link.Qta();
      mag.AzzeraProgressiviArticolo(&b);
      link.SetQta(b);
      if ((st = gBtFile.UpdateRec(FileOf(PB_ARC), &link, where)) != 0) break;
      PumpMessages();
    }
  }
  return tran.Chiudi(st == B_END_OF_FILE);
}

// ---- Stock inconsistencies ----

int ScansioneIncongruenze(const SelIncongruenze& sel, const std::function<void(const tag_IncMag&)>& riga,
                          std::atomic<int>& running) {
  CCommonMagazzino mag;
  // Today's date becomes 0, the value that makes the recomputation keep the stored quantities.
  const double data = sel.data == gUtil.MakeDate(gUtil.DatNow()) ? 0 : sel.data;
  orv::RecordKey key;
  RecArt_T a;
  int st = 0;
  while (st == 0 && running.load()) {
    st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 5, "Gt-Mag");
    if (st == 0) {
      st = mag.RiagArticoloAData(&a, data) ? 0 : 1;
      const tag_QtaArt q = a.Qta();
      tag_IncMag r;
      bool segnalato = false;
      if (sel.quantita) {
        // The stock goes through AdjustDouble before the sign test, so the figure judged is the
        // one reported.
        const double g = gMath.AdjustDouble(mag.GetGiacenza(&q));
        if (g < 0) {
          r.giacenza = g;
          segnalato = true;
        }
      }
      // Prices are checked only for articles with loads. A row listed for prices alone keeps
      // giacenza 0, by which GeneraCorrezioni knows it needs no movement.
      if (sel.prezzi && q.Carichi() > 0) {
        r.mancaUltimo = gMath.AdjustDouble(q.UltimoPrezzoAcquisto()) <= 0;
        r.mancaMedio = gMath.AdjustDouble(q.CostoMedioAnnuo()) <= 0;
        segnalato = segnalato || r.mancaUltimo || r.mancaMedio;
      }
      if (segnalato) {
        r.numero = a.Numero();
        r.codice = a.Codice();
        r.barcode = a.BarCode();
        r.descrizione = a.Descrizione();
        riga(r);
      }
    }
    PumpMessages();
  }
  // An interruption answers 0, not the end-of-file status, so the caller can tell it from a full
  // scan.
  return st;
}

// Tries the causal out on local records: a movement of quantity 1 is added to fresh totals and the
// resulting stock is read. A stock of 1 answers true, 0 or -1 false.
bool CausaleCaricaGiacenza(const tag_CMA& causale) {
  tag_MMA m;
  CCommonMagazzino mag;
  mag.SetCausaleMMA(&causale, &m);
  m.SetQuantita(1);
  tag_QtaArt q;
  mag.AggProgressiviArticolo(&q, &m, +1, 0);
  return mag.GetGiacenza(&q) > 0;
}

EsitoCorrezioni GeneraCorrezioni(const std::vector<tag_IncMag>& righe, const tag_CMA& causale, double data) {
  EsitoCorrezioni e;
  CTransazione tran;
  if (!tran.Inizia()) return e;
  CCommonMagazzino mag;
  mag.InoltraA(e.avvisi);
  // The articles first, as every save that moves stock.
  std::vector<int32_t> articoli;
  for (const tag_IncMag& r : righe)
    if (r.giacenza < 0) articoli.push_back(r.numero);
  // All the articles to correct are locked before the first insertion; if the lock fails, the loop
  // ends at once and the transaction is rolled back.
  bool ok = BloccaArticoli(e.avvisi, std::move(articoli)) != 0;
  for (const tag_IncMag& r : righe) {
    if (!ok) break;
    if (r.giacenza >= 0) {
      ++e.soloPrezzi;
      continue;
    }
    tag_MMA m;
    mag.SetCausaleMMA(&causale, &m);
    m.SetDataRegistrazione(data);
    m.SetArticolo(r.numero);
    m.SetDescrizione("Correzione quantit\xE0");
    // A stock of -3 gives a movement of 3. This reaches zero only with a causal that raises the
    // stock, which CausaleCaricaGiacenza can tell.
    m.SetQuantita(r.giacenza * -1.0);
    if (!mag.InsMMA(&m, 1)) {
      ok = false;
      e.fallito = r.numero;
      break;
    }
    ++e.scritti;
  }
  e.ok = tran.Chiudi(ok);
  // The rollback took back the movements already counted; fallito still names the article that
  // stopped the run.
  if (!e.ok) e.scritti = 0;
  return e;
}

// ---- Initial stock from the previous year ----

namespace {

// An initial-stock movement is already among the article's: 1, 0 when
// none, -1 after a read error.
int RimanenzaGiaCaricata(int32_t articolo) {
  // Key 1 begins with the article, so a key with the remaining parts at 0 lands on its first
  // movements and the loop ends when the article changes.
  orv::RecordKey key;
  key.I32(articolo).F64(0).I32(0).I16(0);
  tag_MMA m;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MMA), &m, key.b, 1, "Rimanenze iniziali (MMA)")) == 0 &&
         m.Articolo() == articolo)
    if (m.Descrizione() == "Rimanenze iniziali") return 1;
  // Status 0 means that the read ran into another article, the end of file that this was the last
  // one; both say none was found.
  return st == 0 || st == B_END_OF_FILE ? 0 : -1;
}

}  // namespace

EsitoRimanenze AggiornaRimanenzeIniziali(const tag_CMA& causale, double data,
                                         const std::function<void(const RecArt_T&)>& avanzamento) {
  EsitoRimanenze e;
  if (ApriArticoliEsercizioPrecedente(e.avvisi) != 0) {
    ChiudiArticoliEsercizioPrecedente();
    return e;
  }
  e.aperto = true;
  CCommonMagazzino mag;
  mag.InoltraA(e.avvisi);
  orv::RecordKey key;
  key.I32(0);
  int st = 0;
  while (st == 0) {
    // The transaction opens before the article is read, so read, lock, check and insertion belong
    // together and a failure costs this article only.
    CTransazione tran;
    if (!tran.Inizia()) {
      st = 1;
      break;
    }
    RecArt_T a;
    int nuovi = 0;
    st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, nullptr);
    if (st == 0) {
      avanzamento(a);
      // The article is recorded as failed beforehand and cleared once its transaction has closed
      // well, so that whichever step fails, the right one is named.
      e.fallito = a.Numero();
      e.descrizione = a.Descrizione();
      orv::RecordKey kp;
      kp.I32(a.Numero());
      RecArt_T p;
      // Read silently, because an article absent from the previous year is an expected case that
      // is counted, not an error.
      const int sp = gBtFile.GetEqualRec(FileOf(PB_MAG_PREC), &p, kp.b, 0, nullptr, BtSilenzio::Tace);
      const tag_QtaArt q = p.Qta();
      const double giacenza = gMath.AdjustDouble(mag.GetGiacenza(&q));
      if (sp == B_KEY_VALUE_NOT_FOUND) {
        ++e.assenti;
      } else if (sp != 0) {
        e.avvisi.Di(Avviso::Archivio(B_GET_EQUAL, sp, "Anagrafica articoli esercizio precedente", ""));
        st = sp;
      } else if (std::memcmp(a.CodicePtr(), p.CodicePtr(), p.kCodiceWidth) != 0) {
        e.codiceDiverso.push_back(FormatStr("%d  %s  (%s)", a.Numero(), a.Codice().c_str(), p.Codice().c_str()));
      } else if (giacenza == 0) {
        ++e.senzaGiacenza;
      } else if (!BloccaArticoli(e.avvisi, {a.Numero()})) {
        // Locked before its movement is looked for and written.
        st = 1;
      } else if (const int gia = RimanenzaGiaCaricata(a.Numero()); gia != 0) {
        if (gia < 0)
          st = 1;
        else
          ++e.giaCaricati;
      } else {
        tag_MMA m;
        mag.SetCausaleMMA(&causale, &m);
        m.SetDataRegistrazione(data);
        m.SetArticolo(a.Numero());
        m.SetDescrizione("Rimanenze iniziali");
        m.SetQuantita(giacenza);
        // The first price that is not 0 wins: annual average cost, average cost, last purchase
        // price. With 0, 4.50 and 5.00 the movement takes 4.50.
        m.SetPrezzo(q.CostoMedioAnnuo() != 0 ? q.CostoMedioAnnuo()
                    : q.CostoMedio() != 0    ? q.CostoMedio()
                                             : q.UltimoPrezzoAcquisto());
        if (mag.InsMMA(&m, 1))
          nuovi = 1;
        else
          st = 1;
      }
    }
    // At the end of the file the transaction holds nothing: rolled back.
    if (!tran.Chiudi(st == 0) && st == 0) {
      st = 1;
      // Not known unchanged after a commit of unknown outcome.
      if (tran.Incerto()) e.fallito = 0;
    }
    if (st == 0) {
      // Counted after the commit, so scritti never includes a movement that was rolled back.
      e.scritti += nuovi;
      e.fallito = 0;
      e.descrizione.clear();
    }
    PumpMessages();
  }
  e.completa = st == B_END_OF_FILE;
  ChiudiArticoliEsercizioPrecedente();
  return e;
}
