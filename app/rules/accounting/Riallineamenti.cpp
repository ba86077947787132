// Realignment of the paid amounts and of the VAT causals of the movements,
// and the database upgrade's realignment of what earlier rules stored.
#include "Riallineamenti.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "DataFiles.h"
#include "ElementoIva.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "LetturaMovimenti.h"
#include "RecordKey.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

int RiallineaPagamentiFDV(IAvanzamento& avanzamento, DestinoAvvisi& avvisi) {
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_FDV], 0));
  orv::RecordKey key;
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_FDV t;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, key.b, 0, "CRiallineaPagamentiFDV");
    if (status != 0) break;
    ++letti;
    avanzamento.Record(
        letti, win::Format("%10.10s %s", gUtil.Format10D(t.Data()).c_str(), TestoNumeroSerie(t.Numero()).c_str()));
    if (!fdv.AggPagatoFDV(&t)) status = 1;
    continua = avanzamento.Continua();
  }
  return status;
}

namespace {

// The sales-register reference of a received invoice's VAT row follows its
// own element: an intra-EU or reverse-charge element carries the
// movement's second reference (a new one when the movement has none: then
// *nuovo, the caller takes it), any other none. False when the movement
// cannot be read; *letto when it was read (the file no longer stands on r).
bool RiferimentoVenditeElemento(tag_MCO& r, bool* letto, bool* nuovo) {
  if (r.TipoMovimento() != MCO_IVA_ACQUISTI) return true;
  if (!orv::vat::Integrazione(r.MovCon())) {
    r.SetRiferimentoVendite(0);
    return true;
  }
  if (r.RiferimentoVendite() != 0) return true;
  std::vector<tag_MCO> righe;
  *letto = true;
  if (!LeggiMovimento(r.Numero(), righe, "CRiallineaCauIVAInMovCon (Rif.)")) return false;
  int16_t rif = 0;
  for (const tag_MCO& x : righe)
    if (rif == 0 && x.Riga() != r.Riga() && x.RiferimentoVendite() != 0) rif = x.RiferimentoVendite();
  if (rif == 0) {
    *nuovo = true;
    return true;
  }
  r.SetRiferimentoVendite(rif);
  r.SetDataRiferimento(gUtil.Now());
  return true;
}

}  // namespace

int RiallineaCausaliIVAMovCon(IAvanzamento& avanzamento, DestinoAvvisi& avvisi) {
  CCommonContabilita cc;
  cc.InoltraA(avvisi);
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_MCO], 0));
  orv::RecordKey key;
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_MCO r;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &r, key.b, 0, "CRiallineaCauIVAInMovCon (Azzera PDC)");
    if (status != 0) break;
    const tag_MCO letta = r;
    ++letti;
    avanzamento.Record(letti, win::Format("%ld", letti));
    if (!IsNullField(r.CausaleIVAPtr(), r.kCausaleIVAWidth)) {
      tag_CIV c;
      std::memcpy(c.CodicePtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth);
      if (!gCommonRecord.GetRecordCausaleIVA(&c)) {
        status = -1;
        break;
      }
      // Only the fields of the causal; the split-payment byte is the
      // invoice's own and "Fuori campo IVA" is not carried.
      r.SetAliquotaCausale(c.Aliquota());
      r.SetEsenzione(c.Esenzione());
      r.SetGruppo(c.Gruppo());
      r.SetAllegati(c.Allegati());
      r.SetPlafond(c.Plafond());
      r.SetSospensione(c.Sospensione());
      r.SetIntracomunitari(c.Intracomunitari());
      r.SetVentilazione(c.Ventilazione());
      r.SetIndetraibile(c.Indetraibile());
      r.SetScorporo(c.Scorporo());
      r.SetRottamazione(c.Rottamazione());
      r.SetPrestazioniIntra(c.PrestazioniIntra());
      r.SetNonImponibile(c.NonImponibile());
      r.SetReverseCharge(c.ReverseCharge());
      bool letto = false, nuovo = false;
      if (!RiferimentoVenditeElemento(r, &letto, &nuovo)) {
        status = -1;
        break;
      }
      const auto scrivi = [&r, &letta, letto] {
        tag_MCO vecchio = letta;
        return letto ? gCommonRecord.PutRecordMovimentoContabile(&r, &vecchio)
                     : gCommonRecord.UpdateRecordMovimentoContabile(&r);
      };
      // A new sales reference is read as a save reads it: under the
      // accounts' turn, in the transaction that writes it.
      const bool scritto = !nuovo ? scrivi() != 0 : InTransazione([&] {
        int16_t rif = 0;
        if (gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") != 0) return false;
        const int st = cc.GetNextRifRegistro(r.Attivita(), RegistroIva::Vendite, &rif);
        if (st != 0 && st != B_END_OF_FILE) return false;
        r.SetRiferimentoVendite(rif);
        r.SetDataRiferimento(gUtil.Now());
        return scrivi() != 0;
      });
      if (!scritto) {
        status = -1;
        break;
      }
    }
    continua = avanzamento.Continua();
  }
  return status;
}

namespace {

// Every paid amount by today's rule; *cambiate counts those rewritten.
int PagatoSecondoRegola(long* cambiate, DestinoAvvisi& avvisi) {
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  orv::RecordKey key;
  int status = 0;
  for (;;) {
    tag_FDV t;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, key.b, 0, "Aggiornamento Pagato");
    if (status != 0) break;
    const double prima = gMath.AdjustDouble(t.Pagato());
    if (!fdv.AggPagatoFDV(&t)) return 1;
    if (gMath.AdjustDouble(t.Pagato()) != prima) ++*cambiate;
  }
  return status == B_END_OF_FILE ? 0 : status;
}

// The invoice of an earlier year a carried due date answers to, read from
// that year's folder (*trovata false when there is none); false, said to
// avvisi, when that year's invoices cannot be read.
bool FatturaDellAnno(const tag_SCL& s, tag_FDV* f, bool* trovata, DestinoAvvisi& avvisi) {
  *trovata = false;
  const int anno = gUtil.YearFromDate(s.DataFattura());
  if (anno >= gEsercizio) return true;
  const char* dove = "Fatture di vendita dell'esercizio precedente";
  tag_BTRVFilePrm prm{};
  const std::string path = DataFilePath(win::Format("%s/%d", gDirAzienda.c_str(), anno), "FDV_INT");
  if (path.size() >= sizeof prm.FileName) return true;
  std::memcpy(prm.FileName, path.data(), path.size());
  const int aperto = gBtFile.OpenFile(&prm, 0, dove, BtSilenzio::Tace);
  if (aperto == B_FILE_NOT_FOUND) return true;
  if (aperto != 0) {
    avvisi.Di(Avviso::Archivio(B_OPEN, aperto, dove, TestoErroreApertura(aperto, prm.FileName, dove)));
    return false;
  }
  orv::RecordKey k;
  k.F64(s.DataFattura()).I32(s.NumeroFattura());
  const int letto = gBtFile.GetEqualRec(&prm, f, k.b, 0, nullptr, BtSilenzio::Tace);
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  if (letto != 0 && letto != B_KEY_VALUE_NOT_FOUND) {
    avvisi.Di(Avviso::Archivio(B_GET_EQUAL, letto, dove, ""));
    return false;
  }
  *trovata = letto == 0 && f->Cliente() == s.Cliente();
  return true;
}

// The customer due dates of split-payment invoices without the VAT the
// customer does not pay, those a new year carried too; *cambiate counts
// those rewritten.
int ScadenzeSecondoRegola(long* cambiate, DestinoAvvisi& avvisi) {
  orv::RecordKey key;
  int status = 0;
  for (;;) {
    tag_SCL s;
    status = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, key.b, 0, "Aggiornamento Scadenze");
    if (status != 0) break;
    tag_FDV f;
    int32_t flags = 0;
    bool trovata = false;
    if (!orv::scadenze::LeggiFatturaScadenza(s, &f, &flags, &trovata)) return 1;
    if (!trovata) {
      if (!FatturaDellAnno(s, &f, &trovata, avvisi)) return 1;
      if (trovata && !orv::scadenze::LeggiFlagsCliente(f, &flags)) return 1;
    }
    tag_SCL vecchia = s;
    if (!trovata || !orv::scadenze::ScadenzaSecondoRegola(&s, f, flags)) continue;
    if (!gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia)) return 1;
    ++*cambiate;
  }
  return status == B_END_OF_FILE ? 0 : status;
}

// The collection fees the earlier rule counted with an account's exempt
// operations go with those outside the VAT scope: on each account, and for
// the current and the previous year's documents apart, the exempt counter
// gives back what it holds beyond its exempt rows, up to the fees (a
// counter already realigned, or posted by today's rule, gives nothing);
// *cambiati counts the accounts rewritten.
int SpeseIncassoFuoriCampo(long* cambiati) {
  struct Somme {
    double esenti[2] = {}, spese[2] = {};  // [0] current year, [1] previous
  };
  std::map<int32_t, Somme> conti;
  orv::RecordKey key;
  int status = 0;
  for (;;) {
    tag_MCO r;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &r, key.b, 0, "Aggiornamento Spese Incasso");
    if (status != 0) break;
    const tag_MovCon m = r.MovCon();
    if (m.Conto() == 0 || (m.TipoMovimento() != MCO_IVA_VENDITE && m.TipoMovimento() != MCO_IVA_ACQUISTI)) continue;
    const orv::vat::ClasseImporto c = orv::vat::Classe(m);
    const int anno = gUtil.YearFromDate(m.DataDocumento()) == gEsercizio ? 0 : 1;
    if (c == orv::vat::ClasseImporto::Esente) {
      double& e = conti[m.Conto()].esenti[anno];
      e = gMath.AdjustDouble(e + m.Imponibile());
    } else if (c == orv::vat::ClasseImporto::Escluso) {
      double& e = conti[m.Conto()].spese[anno];
      e = gMath.AdjustDouble(e + m.Imponibile());
    }
  }
  if (status != B_END_OF_FILE) return status;
  for (const auto& [numero, somme] : conti) {
    if (somme.spese[0] == 0 && somme.spese[1] == 0) continue;
    tag_RecAna a;
    if (!gCommonRecord.GetRecordAnagrafica(&a, 0, numero, BloccoRecord::FinoAFineTransazione)) return 1;
    tag_RecAna vecchio = a;
    bool cambiato = false;
    for (int anno = 0; anno < 2; ++anno) {
      const double esente = anno == 0 ? a.Esente() : a.EsentePrec();
      const double spese = somme.spese[anno];
      // Fees and counters of one sign: a credit note's are negative.
      const double oltre = gMath.AdjustDouble(esente - somme.esenti[anno]);
      const double sposta = spese >= 0 ? std::clamp(oltre, 0.0, spese) : std::clamp(oltre, spese, 0.0);
      if (sposta == 0) continue;
      cambiato = true;
      if (anno == 0) {
        a.SetEsente(gMath.AdjustDouble(a.Esente() - sposta));
        a.SetFuoriCampoIVA(gMath.AdjustDouble(a.FuoriCampoIVA() + sposta));
      } else {
        a.SetEsentePrec(gMath.AdjustDouble(a.EsentePrec() - sposta));
        a.SetFuoriCampoIVAPrec(gMath.AdjustDouble(a.FuoriCampoIVAPrec() + sposta));
      }
    }
    if (!cambiato) continue;
    if (!gCommonRecord.PutRecordAnagrafica(&a, &vecchio)) return 1;
    ++*cambiati;
  }
  return 0;
}

}  // namespace

int RiallineaDatiVersione(int versione, std::string* esito, DestinoAvvisi& avvisi) {
  if (versione >= kVersioneRiallineamentoDati) return 0;
  long fatture = 0, scadenze = 0, conti = 0;
  int status = ScadenzeSecondoRegola(&scadenze, avvisi);
  if (status == 0) status = PagatoSecondoRegola(&fatture, avvisi);
  if (status == 0) status = SpeseIncassoFuoriCampo(&conti);
  // Due dates an earlier version stamped with the list that left them out
  // are not realigned: they cannot be told from presented ones suspended
  // by hand afterwards, whose list still holds them.
  if (status != 0) return status;
  *esito = win::Format("Riallineati secondo le regole attuali:\n"
                       "- fatture di vendita con il pagato ricalcolato: %ld\n"
                       "- conti con le spese d'incasso passate dalle operazioni esenti a quelle fuori campo IVA: %ld\n"
                       "- scadenze di fatture in scissione dei pagamenti, senza l'IVA che il cliente non paga: %ld",
                       fatture, conti, scadenze);
  return 0;
}
