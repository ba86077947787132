// Invoices from delivery notes: the periods of the grouping kinds, the
// prospect in the working file, the generation in one transaction and the
// invoices of the report.
#include "GenerazioneFatture.h"

#include <cstring>
#include <string>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTmpFile.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "LetturaDocumenti.h"
#include "LongOperation.h"
#include "RecordKey.h"
#include "ScadenzePresentate.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace generazione_fatture {
namespace {

// Every access to the working file goes through this slot, so the file has to be created with the
// same one before rows are written or read.
constexpr int kSlot = 0;
// Dates are counted in seconds, so days are added to them or taken away as multiples of this.
constexpr double kGiorno = 86400.0;
const char* const kTransazione = "Le fatture non sono state generate:\nè già aperta una transazione."_cp;
const char* const kAnnullata =
    "Attenzione!\nLa generazione delle fatture non è stata completata:\nnessuna fattura è stata registrata, "
    "bolle, movimenti e contatori sono rimasti invariati."_cp;

tag_BTRVFilePrm* Tmp() { return &gPBTmp[kSlot]; }

double Giorno(int anno, int mese, int giorno) { return gUtil.SecondsFromYMD(anno, mese, giorno); }

// The last number of a counter of the tables file, read without creating it.
int32_t UltimoNumero(const char* codice) {
  tag_TabNum n;
  orv::RecordKey key;
  key.Add(codice, 4);
  uint32_t len = tag_TabNum::kSize;
  // The read is silent, and any failure, a missing counter included, gives 0: the prospect then
  // numbers its invoices from 1.
  return gBtFile.GetEqualTabRec(&gPB[PB_TAB], n.bytes, &len, key.b, 0, nullptr, BtSilenzio::Tace) == 0 ? n.Numero() : 0;
}

// The fields must follow the order and widths of key 1 of the working file, since CambiaStatoRiga
// looks a row up by an exact match. Invoice date and number come first, which keeps the rows of
// one invoice together when they are read by this key.
orv::RecordKey Chiave1(const tag_GenFatDaBol& r) {
  orv::RecordKey k;
  k.F64(r.DataFattura()).I32(r.NumeroFattura()).I16(r.NotaCredito()).I16(r.TipoRaggruppamento());
  k.I16(r.NumeroRaggruppamento()).I32(r.Cliente()).I32(r.Filiale()).F64(r.DataBolla()).I32(r.NumeroBolla());
  k.Add(r.PagamentoPtr(), r.kPagamentoWidth);
  return k;
}

// segno is 1 to count a row and -1 to take it back; each sum is rounded at once, so adding and
// removing a row many times does not pile up small differences.
void Somma(TotaliGenFat* t, const tag_GenFatDaBol& r, int segno) {
  t->Imponibile = gMath.AdjustDouble(t->Imponibile + segno * r.Imponibile());
  t->IVA = gMath.AdjustDouble(t->IVA + segno * r.IVA());
  t->Totale = gMath.AdjustDouble(t->Totale + segno * r.Totale());
}

// A line of the invoice holding only a text.
tag_DFV RigaTesto(const std::string& testo) {
  tag_DFV d;
  d.SetDescrizione(testo);
  return d;
}

}  // namespace
}  // namespace generazione_fatture

// What is carried from one note to the next while an invoice is put together. The generation and
// the report both fill it through AggiungiBolla and empty it when the invoice is closed; riga is
// the row the following ones are compared with.
struct CCommonGenFat::InCorso {
  bool aperta = false;
  tag_GenFatDaBol riga;  // the first row of the invoice
  tag_FDV testata;
  std::vector<tag_DFV> righe;
  bool ordine = false;  // the last customer order shown
  double ordineData = 0;
  int32_t ordineNumero = 0;
  std::vector<tag_DBV> righeBolla;  // the lines of the note being read

  // Ready for the next invoice; the lines' room is kept for it.
  void Svuota() {
    // The lines of the last note read are not touched here, because AggiungiBolla empties them
    // before each reading.
    aperta = false;
    riga = tag_GenFatDaBol{};
    testata = tag_FDV{};
    righe.clear();
    ordine = false;
    ordineData = 0;
    ordineNumero = 0;
  }
};

// ---- Periods ----

void CCommonGenFat::CalcolaPeriodi(tag_SelGenFat* s) {
  // Each period is stored as its first and last day. For each grouping kind the reference date
  // decides between the period it falls in and the one before it.
  const double r = gUtil.MakeDate(s->DataRiferimento);
  const int d = gUtil.DayFromDate(r), m = gUtil.MonthFromDate(r), y = gUtil.YearFromDate(r);
  const int fine = gUtil.MaxDayOfMonthYear(m, y);
  // In January the previous month is December of the year before.
  const int mp = m == 1 ? 12 : m - 1, yp = m == 1 ? y - 1 : y;
  const int finePrec = gUtil.MaxDayOfMonthYear(mp, yp);

  // The current month is taken when at most five days of it are left: in a month of 31 days the
  // 26th takes that month, while the 25th still takes the previous one.
  if (fine - d > 5) {
    s->Mensili[0] = generazione_fatture::Giorno(yp, mp, 1);
    s->Mensili[1] = generazione_fatture::Giorno(yp, mp, finePrec);
  } else {
    s->Mensili[0] = generazione_fatture::Giorno(y, m, 1);
    s->Mensili[1] = generazione_fatture::Giorno(y, m, fine);
  }

  // From the 26th on the second half of the month is taken, from the 10th to the 25th the first
  // half, and before the 10th the second half of the previous month.
  if (d > 25) {
    s->Quindicinali[0] = generazione_fatture::Giorno(y, m, 15);
    s->Quindicinali[1] = generazione_fatture::Giorno(y, m, fine);
  } else if (d >= 10) {
    s->Quindicinali[0] = generazione_fatture::Giorno(y, m, 1);
    s->Quindicinali[1] = generazione_fatture::Giorno(y, m, 15);
  } else {
    s->Quindicinali[0] = generazione_fatture::Giorno(yp, mp, 15);
    s->Quindicinali[1] = generazione_fatture::Giorno(yp, mp, finePrec);
  }

  // Day 25 closes the second decade, like the days before it.
  if (d >= 5 && d <= 14) {
    // Days 5 to 14 take the first decade, so the 12th of March gives the 1st to the 10th of March.
    s->Decadali[0] = generazione_fatture::Giorno(y, m, 1);
    s->Decadali[1] = generazione_fatture::Giorno(y, m, 10);
  } else if (d >= 15 && d <= 25) {
    s->Decadali[0] = generazione_fatture::Giorno(y, m, 10);
    s->Decadali[1] = generazione_fatture::Giorno(y, m, 20);
  } else if (d >= 26) {
    s->Decadali[0] = generazione_fatture::Giorno(y, m, 20);
    s->Decadali[1] = generazione_fatture::Giorno(y, m, fine);
  } else {
    // Before the 5th the last decade of the previous month is taken: the 3rd of March gives the
    // 20th to the last day of February, the 28th or the 29th.
    s->Decadali[0] = generazione_fatture::Giorno(yp, mp, 20);
    s->Decadali[1] = generazione_fatture::Giorno(yp, mp, finePrec);
  }

  const int w = gUtil.DayWeekFromDate(r);
  // From weekday 4 on the current week is taken, otherwise the one before, seven days in both
  // cases. Weekday 5 gives from 4 days before the date to 2 days after it; weekday 2 gives from 8
  // days before to 2 days before.
  if (w >= 4) {
    s->Settimanali[0] = gUtil.MakeDate(r - (w - 1) * generazione_fatture::kGiorno);
    s->Settimanali[1] = gUtil.MakeDate(r + (7 - w) * generazione_fatture::kGiorno);
  } else {
    s->Settimanali[0] = gUtil.MakeDate(r - (w + 6) * generazione_fatture::kGiorno);
    s->Settimanali[1] = gUtil.MakeDate(r - w * generazione_fatture::kGiorno);
  }
}

bool CCommonGenFat::StessaFattura(const tag_GenFatDaBol& a, const tag_GenFatDaBol& b) {
  // The grouping fields are compared as the first kChiaveGruppo bytes of the record, so their
  // place in its layout matters. Date and number are compared too: notes of kind 0, each numbered
  // on its own by the prospect, are therefore never joined.
  return a.DataFattura() == b.DataFattura() && a.NumeroFattura() == b.NumeroFattura() &&
         std::memcmp(a.bytes, b.bytes, kChiaveGruppo) == 0 && a.PubblicaAmm() == b.PubblicaAmm();
}

// ---- Prospect ----

int CCommonGenFat::GeneraProspetto(const tag_SelGenFat& sel, double oggi, TotaliGenFat* totali,
                                   const AvanzamentoGenFat& avanzamento) {
  BusyScope busy;
  *totali = TotaliGenFat{};
  CCommonTmpFile tmp;
  if (!tmp.CreateGenFatDaBol(generazione_fatture::kSlot)) return 0;
  // The rows are committed once, not one by one.
  CTransazione tran;
  if (!tran.Inizia(generazione_fatture::kTransazione)) return 0;
  // The totals are valid only when 1 is returned: a failure undoes the rows, while the sums may
  // already hold some of them.
  const int ok = Prospetto(sel, oggi, totali, avanzamento);
  return tran.Chiudi(ok);
}

// Works in two passes over the same rows: the first writes one row for each note admitted, the
// second reads them back in grouping order and gives them their invoice numbers. The numbering
// needs that order, because it compares each row only with the one before it.
int CCommonGenFat::Prospetto(const tag_SelGenFat& sel, double oggi, TotaliGenFat* totali,
                             const AvanzamentoGenFat& avanzamento) {
  // Reading: the notes not invoiced, by key 2, up to the reference date.
  const double inizio = gUtil.MonthFromDate(oggi) <= 2 ? generazione_fatture::Giorno(gEsercizio - 1, 10, 1)
                                                       : generazione_fatture::Giorno(gEsercizio, 1, 1);
  orv::RecordKey k;
  // Key 2 starts with the invoice date and number, so two zeros lead to the notes not yet
  // invoiced, and the third field sets the first note date. In January and February, by the month
  // of oggi, that is 1 October of the year before gEsercizio; later it is 1 January of gEsercizio.
  k.F64(0).I32(0).F64(inizio).I32(0);
  tag_BDV b;
  tag_RecAna ana;
  int32_t ultimoCliente = -1;
  long lette = 0;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_BDV], b.bytes, k.b, 2, "BDV - GFdB", BtSilenzio::Tace);
  for (; st == 0; st = gBtFile.GetGreaterRec(&gPB[PB_BDV], b.bytes, k.b, 2, "BDV - GFdB", BtSilenzio::Tace)) {
    // Notes not invoiced come first and by date, so the first one invoiced, or dated after the
    // reference date, ends the reading. The status is set to end of file so that the check after
    // the loop takes this as a regular end.
    if (b.DataFattura() != 0 || b.NumeroFattura() != 0 || b.Data() > sel.DataRiferimento) {
      st = B_END_OF_FILE;
      break;
    }
    // The total is passed as 0 because the number of notes to read is not known beforehand.
    if (avanzamento) avanzamento(++lette, 0);
    const char flag = b.FlagFatturazione();
    // Only two flags lead to an invoice: 'S', and 'C', which makes a credit note of it.
    if (flag != 'S' && flag != 'C') continue;
    const int16_t tipo = b.TipoRaggruppamento();
    const double data = b.Data();
    bool ammessa = true;
    switch (tipo) {
      case 0:
        ammessa = sel.BolleNormali == 'S';
        break;
      case 1:
        // Range answers 0 for a date inside the period, hence the comparison with zero here and in
        // the next cases.
        ammessa = gMath.Range(data, sel.Settimanali[0], sel.Settimanali[1]) == 0;
        break;
      case 2:
        ammessa = gMath.Range(data, sel.Decadali[0], sel.Decadali[1]) == 0;
        break;
      case 3:
        ammessa = gMath.Range(data, sel.Quindicinali[0], sel.Quindicinali[1]) == 0;
        break;
      case 4:
        ammessa = gMath.Range(data, sel.Mensili[0], sel.Mensili[1]) == 0;
        break;
      case 5:
        ammessa = sel.BolleTotale == 'S';
        break;
      // A kind outside 0 to 5 is admitted whatever its date within the reading, as no period
      // belongs to it.
      default:
        break;
    }
    if (!ammessa) continue;
    if (sel.Cliente != 0 && b.Cliente() != sel.Cliente) continue;
    // The customer is read again only when it changes from one note to the next; the record is
    // kept because its P.A. flag goes into each row.
    if (b.Cliente() != ultimoCliente) {
      if (!gCommonRecord.GetRecordAnagrafica(&ana, 0, b.Cliente())) return 0;
      ultimoCliente = b.Cliente();
    }
    int32_t filiale = 0;
    if (b.Filiale() != 0) {
      tag_FIL fil;
      fil.SetNumeroAnagrafica(b.Cliente());
      fil.SetNumeroFiliale(b.Filiale());
      if (!gCommonRecord.GetRecordFiliale(&fil)) {
        // A branch that cannot be read only raises a warning: the note stays in the prospect and
        // keeps its branch number.
        Attenzione(FormatStr("Attenzione!\nErrore nella filiale nella bolla %s del %8.8s",
                             GetNumSerie(b.Numero()).c_str(), gUtil.Format8D(b.Data()).c_str()));
        filiale = b.Filiale();
      } else if (fil.FatturaSuDestinazione() == 'S') {
        // The branch enters the grouping only when it is invoiced at its destination. Otherwise it
        // stays 0, and notes delivered to different branches of a customer can end up on one
        // invoice.
        filiale = b.Filiale();
      }
    }
    tag_GenFatDaBol r;
    r.SetNotaCredito(flag == 'C' ? 1 : 0);
    r.SetTipoRaggruppamento(tipo);
    r.SetNumeroRaggruppamento(b.NumeroRaggruppamento());
    r.SetCliente(b.Cliente());
    r.SetFiliale(filiale);
    std::memcpy(r.PagamentoPtr(), b.PagamentoPtr(), b.kPagamentoWidth);
    r.SetDataBolla(b.Data());
    r.SetNumeroBolla(b.Numero());
    r.SetImponibile(b.Imponibile());
    r.SetIVA(b.IVA());
    r.SetTotale(b.Totale());
    r.SetPubblicaAmm((ana.Flags() & ANA_CLIENTE_PA) ? 1 : 0);
    generazione_fatture::Somma(totali, r, 1);
    if (gBtFile.InsertRec(generazione_fatture::Tmp(), r.bytes, "RecTmp", BtSilenzio::Segnala) != 0) return 0;
  }
  if (st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "BDV - GFdB", ""));
    return 0;
  }

  // Grouping: a new prospective invoice on a new grouping key, and for
  // every note of kind 0; numbers from the plain and the "PA" counters.
  int32_t piano = generazione_fatture::UltimoNumero("NFDV"), pa = generazione_fatture::UltimoNumero("FNPA");
  orv::RecordKey z;
  tag_GenFatDaBol r, prec;
  bool primo = true;
  st = gBtFile.GetGreaterEqualRec(generazione_fatture::Tmp(), r.bytes, z.b, 0, "Ragg.Tmp", BtSilenzio::Tace);
  for (; st == 0;
       st = gBtFile.GetGreaterRec(generazione_fatture::Tmp(), r.bytes, z.b, 0, "Ragg.Tmp", BtSilenzio::Tace)) {
    // With the plain counter at 120, two notes of kind 0 get 121 and 122, and two following notes
    // of the same group of kind 4 share 123. A change of the P.A. flag also starts a new invoice,
    // since the two number from different counters.
    const bool nuova = primo || std::memcmp(prec.bytes, r.bytes, kChiaveGruppo) != 0 ||
                       prec.TipoRaggruppamento() == 0 || prec.PubblicaAmm() != r.PubblicaAmm();
    if (nuova) (r.PubblicaAmm() ? pa : piano)++;
    // The number is provisional: it keeps the rows of an invoice together and is what the report
    // shows, while ScriviFattura takes the final one from the counters of the series.
    r.SetNumeroFattura(r.PubblicaAmm() ? pa : piano);
    r.SetDataFattura(sel.DataFatture);
    r.SetDisattivata(0);
    if (gBtFile.UpdateRec(generazione_fatture::Tmp(), r.bytes, "RecTmp", BtSilenzio::Segnala) != 0) return 0;
    prec = r;
    primo = false;
  }
  if (st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "Ragg.Tmp", ""));
    return 0;
  }
  return 1;
}

// Deactivated rows are counted too, which suits the progress of GeneraFatture, since it also
// advances on them.
long CCommonGenFat::NumeroRighe() { return gBtFile.GetRecordCount(generazione_fatture::Tmp(), 0); }

int CCommonGenFat::CambiaStatoRiga(tag_GenFatDaBol* riga, TotaliGenFat* totali) {
  // The caller's row serves only to find the stored one: the state that is switched is the stored
  // state, and the row is handed back as rewritten.
  orv::RecordKey k = generazione_fatture::Chiave1(*riga);
  tag_GenFatDaBol r;
  if (gBtFile.GetEqualRec(generazione_fatture::Tmp(), r.bytes, k.b, 1, "RecTmp", BtSilenzio::Segnala) != 0) return 0;
  r.SetDisattivata(r.Disattivata() ? 0 : 1);
  if (gBtFile.UpdateRec(generazione_fatture::Tmp(), r.bytes, "RecTmp", BtSilenzio::Segnala) != 0) return 0;
  // The sign follows the new state: a row just turned off leaves the totals, one turned on again
  // returns to them. The totals change only once the file has accepted the update.
  generazione_fatture::Somma(totali, r, r.Disattivata() ? -1 : 1);
  *riga = r;
  return 1;
}

int CCommonGenFat::ImpostaStatoTutte(int attiva, TotaliGenFat* totali) {
  // StatoTutte changes the totals row by row, so they are saved here and put back when the
  // transaction does not close well; otherwise they would no longer match the rows.
  const TotaliGenFat prima = *totali;
  CTransazione tran;
  if (!tran.Inizia(generazione_fatture::kTransazione)) return 0;
  const int ok = StatoTutte(attiva, totali);
  if (tran.Chiudi(ok)) return 1;
  *totali = prima;
  return 0;
}

int CCommonGenFat::StatoTutte(int attiva, TotaliGenFat* totali) {
  const int16_t stato = attiva ? 0 : 1;
  orv::RecordKey z;
  tag_GenFatDaBol r;
  int st = gBtFile.GetGreaterEqualRec(generazione_fatture::Tmp(), r.bytes, z.b, 0, "Upd Stat.Tmp", BtSilenzio::Tace);
  for (; st == 0;
       st = gBtFile.GetGreaterRec(generazione_fatture::Tmp(), r.bytes, z.b, 0, "Upd Stat.Tmp", BtSilenzio::Tace)) {
    // A row already in the wanted state is skipped, as counting it again would add or remove its
    // amounts twice.
    if (r.Disattivata() == stato) continue;
    r.SetDisattivata(stato);
    if (gBtFile.UpdateRec(generazione_fatture::Tmp(), r.bytes, "Upd Stat.Tmp", BtSilenzio::Segnala) != 0) return 0;
    generazione_fatture::Somma(totali, r, attiva ? 1 : -1);
  }
  if (st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "Upd Stat.Tmp", ""));
    return 0;
  }
  return 1;
}

// ---- Building an invoice ----

// Adds one note to the invoice being built: its reference rows and lines.
// A note without lines adds nothing and stays uninvoiced; one invoiced
// since the prospect is left out.
int CCommonGenFat::AggiungiBolla(const tag_GenFatDaBol& riga, InCorso* f, int report) {
  tag_BDV b;
  // The report takes the note as it is, without asking whether it has been invoiced meanwhile; the
  // generation has to ask.
  if (report) {
    if (!gCommonRecord.GetRecordBollaDiVendita(&b, riga.DataBolla(), riga.NumeroBolla())) return 0;
  } else {
    // Decided on the note as stored, held until the generation ends: one
    // invoiced by another workstation meanwhile is left out, and none is
    // invoiced twice.
    orv::RecordKey k;
    k.F64(riga.DataBolla()).I32(riga.NumeroBolla());
    if (gBtFile.GetEqualLockRec(FileOf(PB_BDV), b.bytes, nullptr, k.b, 0, "Bolla di Vendita", BtSilenzio::Segnala) != 0)
      return 0;
    // This is no failure: 1 is returned and the invoice goes on with its other notes.
    if (b.NumeroFattura() != 0 || b.DataFattura() != 0) return 1;
  }
  std::vector<tag_DBV>& righe = f->righeBolla;
  righe.clear();
  const int st =
      LeggiRigheDocumento(PB_DBV, b.Data(), b.Numero(), &righe, "DBV (1)", BtSilenzio::Tace, DallaRiga::Zero);
  if (st != 0) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "DBV (1)", ""));
    return 0;
  }
  if (righe.empty()) return 1;

  const bool credito = riga.NotaCredito() != 0;
  const bool raggruppata = riga.TipoRaggruppamento() != 0;
  const std::string numero = GetNumSerie(b.Numero());
  tag_FDV& t = f->testata;
  // The header is written anew for each note with lines, so on a grouped invoice the customer data
  // copied from the note are those of the last one added. The lines, instead, pile up from note to
  // note.
  t.Clear();
  // A note invoiced alone is named in the header, with its order; grouped notes are named by text
  // rows among the lines. A credit note does not get the P.A. flag, even for a customer that has
  // it.
  int32_t flags = raggruppata ? 0 : FDV_DA_BOLLE;
  if (credito)
    flags |= FDV_NOTA_CREDITO;
  else if (riga.PubblicaAmm())
    flags |= FDV_PA;
  t.SetFlags(flags);

  if (raggruppata) {
    if (report) {
      f->righe.push_back(generazione_fatture::RigaTesto(
          FormatStr("* Doc.di Tr. N. %s del %10.10s *", numero.c_str(), gUtil.Format10D(b.Data()).c_str())));
      if (b.DataOrdineCliente() != 0)
        f->righe.push_back(
            generazione_fatture::RigaTesto(FormatStr("* Vs.Ordine N. %-.12s del %10.10s *", b.RifOrdineClientePtr(),
                                                     gUtil.Format10D(b.DataOrdineCliente()).c_str())));
    } else {
      if (!credito) {
        f->righe.push_back(generazione_fatture::RigaTesto(
            FormatStr("* Doc.di Tr. %s del %8.8s *", numero.c_str(), gUtil.Format8D(b.Data()).c_str())));
        // The new note has its own heading, so the order last shown is forgotten: if the first
        // line comes from the same order, its reference is written again under this note.
        f->ordine = false;
      }
      if (b.DataOrdineCliente() != 0)
        f->righe.push_back(generazione_fatture::RigaTesto(
            FormatStr(credito ? "* Vs. D.d.t. %-.12s del %8.8s *" : "* Vs.Ordine %-.12s del %8.8s *",
                      b.RifOrdineClientePtr(), gUtil.Format8D(b.DataOrdineCliente()).c_str())));
    }
  } else {
    t.SetDataBolla(b.Data());
    t.SetNumeroBolla(b.Numero());
    t.SetDataOrdine(b.DataOrdine());
    t.SetNumeroOrdine(b.NumeroOrdine());
  }
  t.SetData(riga.DataFattura());
  // In the generation the number is given by ScriviFattura, when the invoice is written.
  if (report) t.SetNumero(riga.NumeroFattura());
  t.SetCliente(b.Cliente());
  t.SetFiliale(riga.Filiale());
  t.SetAnaFat(b.AnaFat());

  for (const tag_DBV& r : righe) {
    // A line with a quantity or a price needs a VAT causal, while a line of text alone may go
    // without. The check stops the generation but not the report.
    if (!report && (r.Quantita() != 0 || r.Prezzo() != 0) && IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth)) {
      Errore(FormatStr("Data %8.8s - %s - Riga %d: Manca causale IVA", gUtil.Format8D(b.Data()).c_str(), numero.c_str(),
                       r.Riga()));
      return 0;
    }
    bool letto = true;
    // Line orders matter only when the note names none itself. In the generation a reference row
    // is written when the order changes: lines from orders 7, 7 and 9 give two rows, not three.
    if (b.NumeroOrdine() == 0 && (r.DataOrdine() != 0 || r.NumeroOrdine() != 0)) {
      tag_OCL o;
      letto = gCommonRecord.GetRecordOrdineCliente(&o, r.DataOrdine(), r.NumeroOrdine());
      if (letto && (report || !f->ordine || f->ordineData != o.Data() || f->ordineNumero != o.Numero())) {
        // An order with neither a reference nor a date of the customer's is quoted by the firm's
        // own number and date.
        const bool nostro =
            IsBlankField(o.RifOrdineClientePtr(), o.kRifOrdineClienteWidth) && o.DataOrdineCliente() == 0;
        if (report)
          f->righe.push_back(generazione_fatture::RigaTesto(
              nostro ? FormatStr("* Ns.Ordine N. %ld del %10.10s *", static_cast<long>(o.Numero()),
                                 gUtil.Format10D(o.Data()).c_str())
                     : FormatStr("* Vs.Ordine N. %-.12s del %10.10s *", o.RifOrdineClientePtr(),
                                 gUtil.Format10D(o.DataOrdineCliente()).c_str())));
        else
          f->righe.push_back(generazione_fatture::RigaTesto(
              nostro ? FormatStr("* Ns.Ordine %ld del %8.8s *", static_cast<long>(o.Numero()),
                                 gUtil.Format8D(o.Data()).c_str())
                     : FormatStr("* Vs.Ordine %-.12s del %8.8s *", o.RifOrdineClientePtr(),
                                 gUtil.Format8D(o.DataOrdineCliente()).c_str())));
        f->ordine = true;
        f->ordineData = o.Data();
        f->ordineNumero = o.Numero();
      }
    }
    tag_DFV d;
    // The note's key on the line is what ScriviFattura later uses to find the note and mark it as
    // invoiced; the text rows leave it at zero and are passed over there.
    d.SetDataBolla(r.Data());
    d.SetNumeroBolla(r.Numero());
    d.SetRigaBolla(r.Riga());
    d.SetArticolo(r.Articolo());
    std::memcpy(d.CodiceArticoloPtr(), r.CodiceArticoloPtr(), r.kCodiceArticoloWidth);
    std::memcpy(d.BarCodePtr(), r.BarCodePtr(), r.kBarCodeWidth);
    std::memcpy(d.DescrizionePtr(), r.DescrizionePtr(), r.kDescrizioneWidth);
    if (!report) std::memcpy(d.DesAggPtr(), r.DesAggPtr(), r.kDesAggWidth);
    std::memcpy(d.UMPtr(), r.UMPtr(), r.kUMWidth);
    d.SetQuantita(r.Quantita());
    d.SetPrezzo(r.Prezzo());
    std::memcpy(d.CausaleIVAPtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth);
    d.SetAliquotaIVA(r.AliquotaIVA());
    d.SetEsenzione(r.Esenzione());
    d.SetSconto1(r.Sconto1());
    d.SetSconto2(r.Sconto2());
    d.SetAumento(r.Aumento());
    d.SetPercProvvigione(r.PercProvvigione());
    d.SetProvvigione(r.Provvigione());
    d.SetImporto(r.Importo());
    if (!report) d.SetImportoScontato(r.ImportoScontato());
    d.SetContoVendite(r.ContoVendite());
    if (!report) d.SetAgente(r.Agente());
    // The line keeps the movements of the note, so ScriviFattura can write the invoice on them
    // without creating new ones.
    d.SetNumeroMMA(r.NumeroMMA());
    d.SetRigaMMA(r.RigaMMA());
    d.SetNumeroMMA2(r.NumeroMMA2());
    d.SetRigaMMA2(r.RigaMMA2());
    d.SetFlagsBolla(flags);
    // A credit note counts its goods negative, as one entered by hand.
    if (credito && d.Quantita() > 0) {
      // Quantity, amounts and commission change sign together: 3 pieces for 30 become -3 for -30.
      // A line whose quantity is already negative is left as it is.
      d.SetQuantita(gMath.AdjustDouble(-d.Quantita()));
      d.SetImporto(gMath.AdjustDouble(-d.Importo()));
      d.SetImportoScontato(gMath.AdjustDouble(-d.ImportoScontato()));
      d.SetProvvigione(gMath.AdjustDouble(-d.Provvigione()));
    }
    f->righe.push_back(d);
    // The line is added before the failure is returned, because the report closes the invoice even
    // then and shows what was gathered so far.
    if (!letto) return 0;
  }
  return 1;
}

int CCommonGenFat::AccumulaCONAI(const tag_DFV* riga, int32_t cliente, std::vector<Conai>* conai) {
  orv::RecordKey k;
  // Looks for the last composition row of the article not above this customer. Landing on the
  // customer itself means it has rows of its own; landing on a lower customer of the same article
  // means it has none.
  k.I32(riga->Articolo()).I32(cliente).I16(29999);
  tag_DisCONAI r;
  int st = gBtFile.GetLessEqualRec(&gPB[PB_DisCONAI], r.bytes, k.b, 0, "DisCONAI", BtSilenzio::Tace);
  if (st == B_END_OF_FILE || st == B_KEY_VALUE_NOT_FOUND) return 1;
  if (st != 0) {
    Di(Avviso::Archivio(B_GET_LT_OR_EQ, st, "DisCONAI", ""));
    return 0;
  }
  if (r.Articolo() != riga->Articolo()) return 1;
  // Rows of the customer's own replace the general ones, kept under customer 0; the two sets are
  // never added together. Landing on customer 5 while looking for 9 also leads to customer 0.
  const int32_t scelto = r.Cliente() == cliente ? cliente : 0;
  orv::RecordKey k2;
  // The lowest possible last field makes the second reading start from the first row of the chosen
  // set.
  k2.I32(riga->Articolo()).I32(scelto).I16(INT16_MIN);
  st = gBtFile.GetGreaterEqualRec(&gPB[PB_DisCONAI], r.bytes, k2.b, 0, "DisCONAI", BtSilenzio::Tace);
  for (; st == 0 && r.Articolo() == riga->Articolo() && r.Cliente() == scelto;
       st = gBtFile.GetGreaterRec(&gPB[PB_DisCONAI], r.bytes, k2.b, 0, "DisCONAI", BtSilenzio::Tace)) {
    // A unit of 0 counts as 1, so that the division below is always possible.
    const double unita = r.Unita() == 0 ? 1 : r.Unita();
    // The weight per piece is rounded to thousandths before it is multiplied: 0.5 for 4 pieces is
    // 0.125 each, and 100 pieces give 12.5.
    const double peso = gMath.Arrotondamento(r.Quantita() / unita, 0.001, 0);
    const double q = gMath.AdjustDouble(peso * riga->Quantita());
    Conai* c = nullptr;
    // Quantities are added up by material and VAT causal, so one material sold under two causals
    // gives two lines. The rate is that of the first line met with that pair.
    for (Conai& e : *conai)
      if (e.Materiale == r.NumeroCONAI() && std::memcmp(e.Causale, riga->CausaleIVAPtr(), riga->kCausaleIVAWidth) == 0)
        c = &e;
    if (!c) {
      conai->push_back(Conai{});
      c = &conai->back();
      c->Materiale = r.NumeroCONAI();
      std::memcpy(c->Causale, riga->CausaleIVAPtr(), riga->kCausaleIVAWidth);
      c->Aliquota = riga->AliquotaIVA();
    }
    c->Quantita = gMath.AdjustDouble(c->Quantita + q);
  }
  if (st != 0 && st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "DisCONAI", ""));
    return 0;
  }
  return 1;
}

// Numbers the invoice in its series, writes header and lines, links the
// notes and their movements to it, adds the CONAI lines and computes
// totals and due dates. Runs inside the generation's transaction.
int CCommonGenFat::ScriviFattura(const tag_TabF1* f1, InCorso* f) {
  tag_FDV& t = f->testata;
  // The credit-note series comes before the P.A. one; an invoice that is neither uses the plain
  // series, kept in serie_ under the empty name.
  const char* serie = f->riga.NotaCredito() ? "NC" : f->riga.PubblicaAmm() ? "PA" : nullptr;
  Serie& s = serie_[serie ? serie : ""];
  // The counter of a series is read once in a run and then advances in memory; GeneraFatture
  // writes it back at the end. The date is set again only when it differs from the last one used
  // in the series.
  if (!s.datata || s.data != t.Data()) {
    if (!SetDataFDV(t.Data(), serie)) return 0;
    if (!s.datata && GetNumFDV(&s.contatore, serie) != 0) return 0;
    s.datata = true;
    s.data = t.Data();
  }
  int32_t n = 0;
  if (!NextNumFDV(&s.contatore, &n)) return 0;
  const int32_t numero = serie ? CodificaNumSerie(n, serie) : n;
  // Zero is not accepted as an invoice number, since on notes and invoices it stands for no
  // number.
  if (numero == 0) return 0;
  t.SetNumero(numero);
  if (!gCommonRecord.PutRecordFatturaDiVendita(&t)) return 0;

  const bool conaiAttivo = f1->ContributoCONAI() != 0;
  std::vector<Conai> conai;
  int16_t riga = 0;
  double bollaData = 0;
  int32_t bollaNumero = 0;
  auto scrivi = [&](tag_DFV* d) {
    d->SetData(t.Data());
    d->SetNumero(t.Numero());
    d->SetRiga(++riga);
    return gCommonRecord.PutRecordDettaglioFatturaDiVendita(d);
  };
  for (tag_DFV& d : f->righe) {
    // The lines of a note stand together, so comparing them with the last note linked is enough to
    // mark each note once, at its first line.
    if ((d.DataBolla() != 0 || d.NumeroBolla() != 0) &&
        (d.DataBolla() != bollaData || d.NumeroBolla() != bollaNumero)) {
      tag_BDV b;
      if (!gCommonRecord.CheckRecordBollaDiVendita(&b, d.DataBolla(), d.NumeroBolla())) {
        Errore(
            FormatStr("Data %8.8s - %s", gUtil.Format8D(d.DataBolla()).c_str(), GetNumSerie(d.NumeroBolla()).c_str()));
        return 0;
      }
      // The check left the file on the note: rewritten there.
      if (b.DataFattura() != t.Data() || b.NumeroFattura() != t.Numero()) {
        b.SetDataFattura(t.Data());
        b.SetNumeroFattura(t.Numero());
        if (!gCommonRecord.UpdateRecordBollaDiVendita(&b)) return 0;
      }
      bollaData = d.DataBolla();
      bollaNumero = d.NumeroBolla();
    }
    // This is the number scrivi is about to give the line. Movements are updated before the line
    // is written, so nothing may be written in between, or they would point to another line.
    const int16_t rigaFattura = static_cast<int16_t>(riga + 1);
    if (d.Articolo() != 0 && d.NumeroMMA() != 0 && d.RigaMMA() != 0) {
      tag_MMA m;
      m.SetNumero(d.NumeroMMA());
      m.SetRiga(d.RigaMMA());
      if (gCommonRecord.CheckRecordMovimentoDiMagazzino(&m)) {
        m.SetDataFattura(t.Data());
        m.SetNumeroFattura(t.Numero());
        m.SetRigaFattura(rigaFattura);
        if (!gCommonRecord.UpdateRecordMovimentoDiMagazzino(&m)) return 0;
      } else {
        // A missing movement does not stop the run: the warning names the line, and the invoice is
        // written without the link.
        Attenzione(FormatStr("Attenzione!\nManca il movimento di magazzino %ld/%d per l'articolo %ld\n della bolla %s "
                             "del %8.8s nella riga di dettaglio %d",
                             static_cast<long>(d.NumeroMMA()), d.RigaMMA(), static_cast<long>(d.Articolo()),
                             GetNumSerie(d.NumeroBolla()).c_str(), gUtil.Format8D(d.DataBolla()).c_str(),
                             d.RigaBolla()));
        // The line names no movement rather than a missing one.
        d.SetNumeroMMA(0);
        d.SetRigaMMA(0);
      }
    }
    // The note line's excess row is invoiced by the same line.
    if (d.Articolo() != 0 && d.NumeroMMA2() != 0) {
      tag_MMA e;
      e.SetNumero(d.NumeroMMA2());
      e.SetRiga(d.RigaMMA2());
      if (gCommonRecord.CheckRecordMovimentoDiMagazzino(&e)) {
        e.SetDataFattura(t.Data());
        e.SetNumeroFattura(t.Numero());
        e.SetRigaFattura(rigaFattura);
        if (!gCommonRecord.UpdateRecordMovimentoDiMagazzino(&e)) return 0;
      } else {
        // For a missing excess movement the link is dropped without a warning.
        d.SetNumeroMMA2(0);
        d.SetRigaMMA2(0);
      }
    }
    // The line is stored after its movement references are settled, so what is written already
    // holds the cleared ones.
    if (!scrivi(&d)) return 0;
    if (conaiAttivo && d.Articolo() != 0 && !AccumulaCONAI(&d, t.Cliente(), &conai)) return 0;
  }
  if (!conai.empty()) {
    // A row of dashes parts the goods from the contributions, and is written only when at least
    // one contribution follows.
    tag_DFV sep = generazione_fatture::RigaTesto(std::string(30, '-'));
    if (!scrivi(&sep)) return 0;
    for (const Conai& c : conai) {
      tag_TabCONAI tab;
      if (!gCommonRecord.GetRecordTabCONAI(&tab, c.Materiale)) return 0;
      tag_DFV d = generazione_fatture::RigaTesto(FormatStr("Contr. CONAI per %-.22s", tab.DescrizionePtr()));
      d.SetQuantita(c.Quantita);
      d.SetPrezzo(tab.ContributoUnitario());
      std::memcpy(d.UMPtr(), tab.UMPtr(), tab.kUMWidth);
      std::memcpy(d.CausaleIVAPtr(), c.Causale, d.kCausaleIVAWidth);
      d.SetAliquotaIVA(c.Aliquota);
      d.SetContoVendite(f1->GetI32(182));
      // The amount has to be computed after quantity and price are set and before the line is
      // written, as the totals need it.
      CalcImportoRigaFDV(&t, &d);
      if (!scrivi(&d)) return 0;
    }
  }
  // Due dates need the payment type: a missing one stops the run naming
  // the customer and the note, not only the record layer's status.
  // A code found once is not looked up again in the same run.
  const std::string pagamento(t.PagamentoPtr(), t.kPagamentoWidth);
  tag_PGM pgm;
  if (!(t.Flags() & FDV_NO_SCADENZE) && pagamenti_.count(pagamento) == 0 &&
      (IsBlankField(t.PagamentoPtr(), t.kPagamentoWidth) ||
       !gCommonRecord.CheckRecordTipoPagamento(&pgm, t.PagamentoPtr()))) {
    tag_RecAna cliente;
    const std::string nome =
        gCommonRecord.CheckRecordAnagrafica(&cliente, 0, t.Cliente()) ? cliente.RagioneSociale() : std::string();
    const std::string codice = t.Pagamento(), bolla = GetNumSerie(bollaNumero), data = gUtil.Format10D(bollaData);
    const long numero = static_cast<long>(t.Cliente());
    Errore(codice.find_first_not_of(' ') == std::string::npos
               ? FormatStr("Generazione interrotta: manca il tipo di pagamento del cliente %ld %s (bolla %s del %s).",
                           numero, nome.c_str(), bolla.c_str(), data.c_str())
               : FormatStr("Generazione interrotta: il tipo di pagamento \"%s\" del cliente %ld %s (bolla %s del "
                           "%s) non esiste.",
                           codice.c_str(), numero, nome.c_str(), bolla.c_str(), data.c_str()));
    return 0;
  }
  pagamenti_.insert(pagamento);
  // Totals and due dates come last, once the goods and the contribution lines are all stored.
  return AggImpRecFDV(&t, nullptr, 0);
}

// ---- Generation ----

int CCommonGenFat::GeneraFatture(const tag_TabF1* f1, int* fatture, const AvanzamentoGenFat& avanzamento) {
  // The count is cleared at once and filled only after the commit, so a failed run reports 0
  // invoices.
  if (fatture) *fatture = 0;
  BusyScope busy;
  const long totale = NumeroRighe();
  // Payment codes and counters hold for one run only: a counter kept from an earlier run could
  // miss numbers taken since.
  pagamenti_.clear();
  serie_.clear();
  CTransazione tran;
  if (!tran.Inizia(generazione_fatture::kTransazione)) return 0;
  // The due dates' turn first (the invoices' due dates are written under
  // it), then the invoices' date and number counters, as every invoice save
  // takes them: another generation waits here, before either holds a note.
  tag_TabDat dataFatture;
  tag_TabNum numeroFatture;
  int ok = TurnoScadenze() == 0 && GetDatFDV(&dataFatture, nullptr) == 0 && GetNumFDV(&numeroFatture, nullptr) == 0;
  int scritte = 0;
  long fatte = 0;
  InCorso f;
  auto chiudi = [&]() {
    // When all the notes of an invoice were left out, or had no lines, nothing is written and no
    // number is used up; the run goes on.
    if (f.aperta && !f.righe.empty()) {
      if (!ScriviFattura(f1, &f)) return 0;
      ++scritte;
    }
    f.Svuota();
    return 1;
  };
  orv::RecordKey z;
  tag_GenFatDaBol r;
  // Key 1 follows the provisional date and number, so the rows of one invoice arrive one after the
  // other and a change of invoice is seen by comparing neighbours.
  int st = gBtFile.GetGreaterEqualRec(generazione_fatture::Tmp(), r.bytes, z.b, 1, "Gen.Tmp.(1)", BtSilenzio::Tace);
  for (; st == 0 && ok;
       st = gBtFile.GetGreaterRec(generazione_fatture::Tmp(), r.bytes, z.b, 1, "Gen.Tmp.(1)", BtSilenzio::Tace)) {
    if (avanzamento) avanzamento(++fatte, totale);
    if (r.Disattivata()) continue;
    // The invoice in progress must be written before the row is looked at further, because the
    // same storage then serves the next one.
    if (f.aperta && !StessaFattura(f.riga, r)) ok = chiudi();
    if (!ok) break;
    if (!f.aperta) {
      f.aperta = true;
      f.riga = r;
    }
    ok = AggiungiBolla(r, &f, 0);
  }
  if (ok && st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "Gen.Tmp.(1)", ""));
    ok = 0;
  }
  // The last invoice has no following row to close it, so it is closed here.
  if (ok) ok = chiudi();
  // The counters taken, written once.
  for (auto& [codice, s] : serie_)
    if (ok && PutNumFDV(&s.contatore) != 0) ok = 0;
  const int esito = tran.Chiudi(ok);
  if (!esito) {
    // After a commit of unknown outcome the engine's words stand alone.
    if (!tran.Incerto()) Errore(generazione_fatture::kAnnullata);
    return 0;
  }
  if (fatture) *fatture = scritte;
  return 1;
}

// ---- Report ----

int CCommonGenFat::CostruisciFatture(std::vector<FatturaGenerata>* fatture) {
  // Follows the same path as GeneraFatture, but the invoices end up in the vector and not in the
  // archives: numbers are the provisional ones and no contribution lines or due dates are made.
  fatture->clear();
  InCorso f;
  auto chiudi = [&]() {
    if (f.aperta && !f.righe.empty()) {
      FatturaGenerata g;
      g.Testata = f.testata;
      g.Righe = f.righe;
      // The header totals are those of the VAT summary, built line by line; if a line cannot be
      // added the invoice is not handed over and the report fails.
      for (const tag_DFV& d : g.Righe)
        if (AddRiepilogoIVA(&g.Riepilogo, d.Importo(), d.ImportoScontato(), d.AliquotaIVA(), d.Esenzione()) != 0)
          return 0;
      g.Testata.SetImponibile(g.Riepilogo.dImponibile);
      g.Testata.SetIVA(g.Riepilogo.dIVA);
      g.Testata.SetTotale(g.Riepilogo.dTotale);
      fatture->push_back(std::move(g));
    }
    f = InCorso{};
    return 1;
  };
  orv::RecordKey z;
  tag_GenFatDaBol r;
  int st = gBtFile.GetGreaterEqualRec(generazione_fatture::Tmp(), r.bytes, z.b, 1, "Tmp GFDB(2)", BtSilenzio::Tace);
  for (; st == 0;
       st = gBtFile.GetGreaterRec(generazione_fatture::Tmp(), r.bytes, z.b, 1, "Tmp GFDB(2)", BtSilenzio::Tace)) {
    if (r.Disattivata()) continue;
    if (f.aperta && !StessaFattura(f.riga, r) && !chiudi()) return 0;
    if (!f.aperta) {
      f.aperta = true;
      f.riga = r;
    }
    if (!AggiungiBolla(r, &f, 1)) {
      // The invoice in progress is still handed over with the lines gathered before the failure,
      // although 0 is returned; the result is then incomplete.
      chiudi();
      return 0;
    }
  }
  if (st != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_GREATER, st, "Tmp GFDB(2)", ""));
    chiudi();
    return 0;
  }
  return chiudi();
}
