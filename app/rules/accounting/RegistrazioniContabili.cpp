// The rules of the accounting entry pages and their saves.
#include "RegistrazioniContabili.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "LetturaMovimenti.h"
#include "RecordKey.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::accounting {

namespace {

// Amounts are compared after rounding, so the residue of floating-point sums doesn't count as an
// amount.
bool Zero(double v) { return gMath.AdjustDouble(v) == 0.0; }

// The supplier due dates' parameter block of a purchase movement: what the
// supplier asks, the VAT the firm self-assesses left out.
tag_FDV BloccoScadenze(int32_t fornitore, double data, int32_t numero, const tag_TotFat* totali = nullptr,
                       const CTipIVAArray* riepilogo = nullptr) {
  // Without totali the block carries only supplier, date and number, enough to name the due dates
  // to delete; the amounts are needed only to generate new ones.
  tag_FDV f;
  f.SetData(data);
  f.SetNumero(numero);
  f.SetCliente(fornitore);
  if (totali) {
    const double autoliquidata = riepilogo ? orv::scadenze::IvaAutoliquidata(*riepilogo) : 0.0;
    f.SetImponibile(totali->Imponibile());
    // Self-assessed VAT is taken out of the VAT because the supplier isn't paid it. With VAT of 22
    // of which 22 is self-assessed, the block carries 0.
    f.SetIVA(gMath.AdjustDouble(totali->ImportoIVA() - autoliquidata));
    f.SetTotale(riepilogo ? orv::scadenze::DaPagareAcquisto(totali->Totale(), *riepilogo) : totali->Totale());
  }
  return f;
}

// The supplier row of a stored purchase movement ('A', type 2, an account).
const tag_MCO* RigaFornitore(const std::vector<tag_MCO>& righe) {
  // The pointer refers into the caller's vector, which must stay alive and unchanged for as long
  // as the result is used.
  for (const tag_MCO& r : righe)
    if (r.TipoMovimento() == MCO_FATTURA_RICEVUTA && r.DareAvere() == 'A' && r.Conto() != 0) return &r;
  return nullptr;
}

}  // namespace

int ContoDelTipo(int32_t numero, int16_t tipo) {
  // Account 0 means "not set" and passes; a caller that requires an account must test for 0
  // itself.
  if (numero == 0) return 1;
  tag_RecAna a;
  a.SetNumero(numero);
  if (!gCommonRecord.CheckRecordAnagrafica(&a, 0)) return 0;
  return a.Tipo() == tipo ? 1 : 0;
}

bool DataNellEsercizio(double data) { return data != 0.0 && gUtil.YearFromDate(data) == gEsercizio; }

// Account and amount go together on each side: a side has both or neither, and at least one side
// is filled. Debit account with 100 and an empty credit side is accepted, since another pair may
// balance it; a credit amount without its account is refused.
bool CoppiaCoerente(const tag_MCon& p) {
  if (p.ContoDare() == 0 && p.ContoAvere() == 0) return false;
  if (p.ContoDare() != 0 && Zero(p.ImportoDare())) return false;
  if (p.ContoAvere() != 0 && Zero(p.ImportoAvere())) return false;
  if (p.ContoDare() == 0 && !Zero(p.ImportoDare())) return false;
  if (p.ContoAvere() == 0 && !Zero(p.ImportoAvere())) return false;
  return true;
}

TotaliCoppie CalcTotaliCoppie(const CMConArray& coppie) {
  TotaliCoppie t;
  for (const tag_MCon& p : coppie) {
    t.dare += p.ImportoDare();
    t.avere += p.ImportoAvere();
  }
  t.dare = gMath.AdjustDouble(t.dare);
  t.avere = gMath.AdjustDouble(t.avere);
  // The difference is rounded once more, so callers may compare it with exactly 0.0.
  t.differenza = gMath.AdjustDouble(t.dare - t.avere);
  return t;
}

// Rebuilds the pairs of the entry page from stored rows, which must come as a 'D' row followed by
// its 'A' row. On false the movement doesn't have this shape, and coppie may already hold the
// pairs converted before the mismatch.
bool CoppieDaRighe(const std::vector<tag_MCO>& righe, CMConArray& coppie) {
  coppie.clear();
  if (righe.size() % 2 != 0) return false;
  for (size_t i = 0; i < righe.size(); i += 2) {
    const tag_MCO& d = righe[i];
    const tag_MCO& a = righe[i + 1];
    if (d.DareAvere() != 'D' || a.DareAvere() != 'A') return false;
    // Each row must name the other's account as its counterpart. Debit row 100 against 200 matches
    // credit row 200 against 100; a one-sided pair matches too, with 0 standing for the missing
    // account.
    if (d.Conto() != a.Contropartita() || a.Conto() != d.Contropartita()) return false;
    // Both rows of a pair carry both amounts, so they must be identical; this is also why the
    // amounts can be taken from the 'D' row alone further down.
    if (d.ImportoDare() != a.ImportoDare() || d.ImportoAvere() != a.ImportoAvere()) return false;
    if (d.Conto() == 0 && a.Conto() == 0) return false;
    tag_MCon p;
    auto conto = [](int32_t numero, char* codice, char* descrizione) {
      if (numero == 0) return;
      tag_RecAna r;
      r.SetNumero(numero);
      // An account that can't be read keeps its number in the pair, with code and description left
      // blank; the conversion still succeeds.
      if (gCommonRecord.CheckRecordAnagrafica(&r, 0)) {
        std::memcpy(codice, r.CodicePtr(), r.kCodiceWidth);
        std::memcpy(descrizione, r.RagioneSocialePtr(), r.kRagioneSocialeWidth);
      }
    };
    p.SetContoDare(d.Conto());
    conto(d.Conto(), p.CodiceDarePtr(), p.DescrizioneDarePtr());
    p.SetContoAvere(a.Conto());
    conto(a.Conto(), p.CodiceAverePtr(), p.DescrizioneAverePtr());
    std::memcpy(p.DocumentoPtr(), d.DocumentoPtr(), d.kDocumentoWidth);
    std::memcpy(p.DescrizionePtr(), d.DescrizionePtr(), d.kDescrizioneWidth);
    p.SetImportoDare(d.ImportoDare());
    p.SetImportoAvere(d.ImportoAvere());
    coppie.push_back(p);
  }
  return true;
}

// The VAT is rounded to the firm's amount rounding. 200 at 22 gives 44; a zero rate returns 0
// before any calculation.
double CalcolaIVA(double imponibile, double aliquota) {
  if (aliquota == 0.0) return 0.0;
  return gMath.ArrotondaEuro(gMath.Percento(imponibile, aliquota), gArrotondamentoImporti, 0);
}

// Splits a gross amount into taxable and VAT. Only the taxable is rounded by the rule and the VAT
// is the remainder, so the two always add up to the gross: with rounding to the cent, 100 at 22
// gives 81.97 and 18.03.
void Scorpora(double lordo, double aliquota, double* imponibile, double* iva) {
  if (aliquota == 0.0) {
    *imponibile = gMath.AdjustDouble(lordo);
    *iva = 0.0;
    return;
  }
  *imponibile = gMath.ArrotondaEuro(gMath.Scorporo(lordo, aliquota), gArrotondamentoImporti, 0);
  *iva = gMath.AdjustDouble(lordo - *imponibile);
}

// Tells whether another movement already holds this VAT reference within the same activity. Only
// issued and received invoices with a nonzero reference are checked; each kind has its own key and
// its own reference field in the row.
bool RiferimentoUsatoAltrove(const tag_MovCon& t) {
  const int16_t tipo = t.TipoMovimento();
  if ((tipo != MCO_FATTURA_EMESSA && tipo != MCO_FATTURA_RICEVUTA) || t.Riferimento() == 0) return false;
  const int chiave = tipo == MCO_FATTURA_EMESSA ? 3 : 4;
  // The offset must belong to the same reference as the key chosen above: the loop reads the field
  // straight from the record to see whether it is still on the same value.
  const size_t offRif = tipo == MCO_FATTURA_EMESSA ? 33 : 35;
  orv::RecordKey k;
  const int16_t att = t.Attivita(), rif = t.Riferimento();
  k.I16(att);
  k.I16(rif);
  tag_MCO m;
  int status =
      gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, static_cast<int8_t>(chiave), nullptr, BtSilenzio::Tace);
  while (status == 0 && m.Attivita() == att && m.GetI16(offRif) == rif) {
    // The movement's own rows carry the same reference and are stepped over; only a different
    // movement number is a clash.
    if (m.Numero() != t.Numero()) return true;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, static_cast<int8_t>(chiave), nullptr, BtSilenzio::Tace);
  }
  return false;
}

// Saves a movement made of debit and credit pairs, which touches no VAT register. The rows are
// generated and the totals checked before the transaction opens, so a refused entry never reaches
// the files.
Esito SalvaMovimentoNormale(int modo, tag_MovCon* testata, const CMConArray& coppie, CMovConArray& righe) {
  if (!DataNellEsercizio(testata->DataRegistrazione())) return Esito::DataFuoriEsercizio;
  CCommonContabilita cc;
  cc.GeneraRigheNormale(testata, coppie, righe);
  if (righe.empty()) return Esito::Vuoto;
  const TotaliCoppie t = CalcTotaliCoppie(coppie);
  if (t.differenza != 0.0) return Esito::Sbilanciato;
  // A balanced movement whose two sides are both zero counts as empty, not as valid.
  if (t.dare == 0.0) return Esito::Vuoto;
  int ok;
  if (modo == kInserimento) {
    ok = InTransazione([&] {
      return cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                      NumeroMovimento::Nuovo);
    });
  } else {
    // A change is a delete followed by a new write under the same number. Both run in one
    // transaction, and && keeps the write from starting when the delete fails.
    for (auto& r : righe) r.SetNumero(testata->Numero());
    ok = InTransazione([&] {
      return cc.DelMovimentoContabile(testata, Transazione::DelChiamante, MarcaOrigine::Lascia) &&
             cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                      NumeroMovimento::Mantieni);
    });
  }
  // A closed year gets its own result so that the caller can explain it; taking the notices out of
  // cc here avoids saying the same thing twice.
  if (!ok && cc.ChiusuraTrovata()) {
    cc.PrendiAvvisi();  // said by the caller from Esito::AnnoChiuso
    return Esito::AnnoChiuso;
  }
  return ok ? Esito::Ok : Esito::Errore;
}

// Saves a sales or purchase invoice, with the supplier's due dates when the parameters ask for
// them. The order is: VAT summary and totals, checks, rows, the stored data needed later, then one
// transaction that writes everything.
Esito SalvaFattura(int modo, tag_MovCon* testata, int tipo, const tag_TabC1& parametri, const CCParArray& linee,
                   const tag_MovCon* memorizzata, CMovConArray& righe, tag_TotFat* totali, DestinoAvvisi& avvisi,
                   const CTipIVAArray* riepilogoCorretto) {
  if (!DataNellEsercizio(testata->DataRegistrazione())) return Esito::DataFuoriEsercizio;
  CCommonContabilita cc;
  cc.InoltraA(avvisi);
  testata->SetTipoMovimento(static_cast<int16_t>(tipo));
  CTipIVAArray riepilogo;
  cc.CalcRiepilogoFattura(tipo == MCO_FATTURA_EMESSA, linee, riepilogo, totali);
  // A summary corrected by hand replaces the calculated one only when it has the same number of
  // elements; otherwise it is ignored. The totals are then summed again from it, so that rows,
  // totals and due dates agree with the corrected VAT.
  if (riepilogoCorretto && riepilogoCorretto->size() == riepilogo.size()) {
    riepilogo = *riepilogoCorretto;
    double imp = 0, iva = 0;
    for (const auto& e : riepilogo) {
      imp = gMath.AdjustDouble(imp + e.Imponibile());
      iva = gMath.AdjustDouble(iva + e.ImportoIVA());
    }
    totali->SetImponibile(imp);
    totali->SetImportoIVA(iva);
    totali->SetTotale(gMath.AdjustDouble(imp + iva));
  }
  bool conConto = false;
  for (const tag_CPar& l : linee) conConto = conConto || l.Conto() != 0;
  // At least one line with an account, a customer or supplier and a nonzero total are needed
  // before there is anything to post.
  if (!conConto || totali->CliFor() == 0 || Zero(totali->Totale())) return Esito::Vuoto;
  // VAT rows on account 0 fall out of every ledger.
  const bool vendite = tipo == MCO_FATTURA_EMESSA;
  if (!riepilogo.empty() && (vendite ? parametri.ContoIVAVendite() : parametri.ContoIVAAcquisti()) == 0)
    return Esito::ContoIVAMancante;
  // The summary test above says nothing about lines that need a further VAT account: split payment
  // on sales uses the P.A. account, and the special purchase cases need the purchases account even
  // when the summary is empty.
  for (const tag_CPar& l : linee) {
    if (l.Conto() == 0) continue;
    if (vendite && l.SplitPayment() && parametri.ContoIVAVenditePA() == 0) return Esito::ContoIVAMancante;
    if (!vendite && parametri.ContoIVAAcquisti() == 0 &&
        (l.Indetraibile() != 0.0 || l.Intracomunitari() || l.Rottamazione() || l.PrestazioniIntra() ||
         l.ReverseCharge()))
      return Esito::ContoIVAMancante;
  }
  // A new invoice is given new references when written; a changed one keeps its own, so only then
  // can it collide with another movement.
  if (modo != kInserimento && RiferimentoUsatoAltrove(*testata)) return Esito::RiferimentoUsato;
  cc.GeneraRigheFattura(testata, &parametri, linee, riepilogo, righe, totali);
  if (righe.empty()) return Esito::Vuoto;

  const bool scadenze = tipo == MCO_FATTURA_RICEVUTA && parametri.GeneraScadenzeFornitore() != 0;
  const RegistroIva registro = vendite ? RegistroIva::Vendite : RegistroIva::Acquisti;
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  // The supplier's invoicing data: read (or created blank) before the
  // transaction, so a failed save leaves no new record behind.
  tag_DFC dfc;
  if (scadenze) {
    dfc.SetNumeroAnagrafica(totali->CliFor());
    if (!gCommonRecord.CheckRecordAnaFat(&dfc)) {
      dfc.Clear();
      dfc.SetNumeroAnagrafica(totali->CliFor());
    }
  }
  // vecchio points into memorizzate, so the vector is declared outside the transaction and must
  // not be reloaded or resized before the old due dates are deleted.
  std::vector<tag_MCO> memorizzate;
  const tag_MCO* vecchio = nullptr;
  if (modo != kInserimento && !vendite) {
    // The stored rows are read before the transaction because the delete inside it removes them,
    // and both the old due dates and the sales reference come from them.
    if (!LeggiMovimento(memorizzata ? memorizzata->Numero() : testata->Numero(), memorizzate)) return Esito::Errore;
    if (scadenze && memorizzata) vecchio = RigaFornitore(memorizzate);
  }
  // The rows are built from the header: each VAT element that enters the
  // sales register too takes the sales reference the stored movement had,
  // whatever row the header was.
  if (!vendite && modo != kInserimento) {
    // The first nonzero sales reference among the stored purchase VAT rows is given to all the new
    // ones. When none had one, 0 is written.
    int16_t secondo = 0;
    for (const tag_MCO& r : memorizzate)
      if (secondo == 0 && r.TipoMovimento() == MCO_IVA_ACQUISTI && r.RiferimentoVendite() != 0)
        secondo = r.RiferimentoVendite();
    for (tag_MovCon& r : righe)
      if (r.TipoMovimento() == MCO_IVA_ACQUISTI) r.SetRiferimentoVendite(secondo);
  }
  // A 0 from any step leaves the lambda at once, so no later step runs on a movement that was only
  // partly replaced.
  const int ok = InTransazione([&] {
    if (modo == kInserimento) {
      if (!cc.PutMovimentoContabile(righe, registro, RiferimentiIva::Nuovi, Transazione::DelChiamante,
                                    NumeroMovimento::Nuovo))
        return 0;
    } else {
      // The generated rows take the stored number before the write, which is told to keep it
      // (NumeroMovimento::Mantieni).
      for (auto& r : righe) r.SetNumero(testata->Numero());
      if (!cc.DelMovimentoContabile(testata, Transazione::DelChiamante, MarcaOrigine::Lascia)) return 0;
      if (!cc.PutMovimentoContabile(righe, registro, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                    NumeroMovimento::Mantieni))
        return 0;
    }
    if (!scadenze) return 1;
    // The old due dates go before the new ones are generated. vecchio is null for a new invoice,
    // when no stored header was passed, or when the stored movement had no supplier row.
    if (vecchio) {
      // The old due dates are those of the stored movement: its supplier,
      // document date and reference, whatever the header says now.
      tag_FDV v = BloccoScadenze(vecchio->Conto(), vecchio->DataDocumento(), vecchio->Riferimento());
      if (!fdv.DelScadenzeFornitore(&v)) return 0;
    }
    // The block is built after the rows are written because a new invoice asks for its reference
    // during that write. The document date, not the registration date, identifies the due dates,
    // as in the deletion above.
    tag_FDV n = BloccoScadenze(totali->CliFor(), testata->DataDocumento(), righe[0].Riferimento(), totali, &riepilogo);
    n.SetAnaFat(dfc);
    return fdv.GeneraScadenzeFornitore(&n);
  });
  return ok ? Esito::Ok : Esito::Errore;
}

// Saves the daily takings. It works on a copy of the lines, because the sales VAT account of the
// parameters is put on each of them and the caller's array must not change.
Esito SalvaCorrispettivi(int modo, tag_MovCon* testata, const tag_TabC1& parametri, const CMCorArray& corrispettivi,
                         CMovConArray& righe) {
  if (!DataNellEsercizio(testata->DataRegistrazione())) return Esito::DataFuoriEsercizio;
  CCommonContabilita cc;
  CMCorArray linee = corrispettivi;
  bool conRiga = false;
  for (tag_MCor& l : linee) {
    // A line without both accounts is passed over: it doesn't make the entry count as filled and
    // gets no VAT account.
    if (l.ContoDare() == 0 || l.ContoAvere() == 0) continue;
    if (!Zero(l.Totale())) conRiga = true;
    l.SetContoIVA(parametri.ContoIVAVendite());
  }
  // An entry with nothing to post is reported as empty before the missing VAT account is, so a
  // blank page never complains about the parameters.
  if (!conRiga) return Esito::Vuoto;
  if (parametri.ContoIVAVendite() == 0) return Esito::ContoIVAMancante;
  cc.GeneraRigheCorrispettivi(testata, linee, righe);
  if (righe.empty()) return Esito::Vuoto;
  int ok;
  if (modo == kInserimento) {
    ok = InTransazione([&] {
      return cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                      NumeroMovimento::Nuovo);
    });
  } else {
    for (auto& r : righe) r.SetNumero(testata->Numero());
    ok = InTransazione([&] {
      return cc.DelMovimentoContabile(testata, Transazione::DelChiamante, MarcaOrigine::Lascia) &&
             cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                      NumeroMovimento::Mantieni);
    });
  }
  if (!ok && cc.ChiusuraTrovata()) {
    cc.PrendiAvvisi();  // said by the caller from Esito::AnnoChiuso
    return Esito::AnnoChiuso;
  }
  return ok ? Esito::Ok : Esito::Errore;
}

// Looks up the closing of the current year and words it for the user. The text is empty when the
// lookup fails or finds no closing; the "::" picks the global function that takes number and date,
// not this one.
std::string TestoAnnoChiuso() {
  tag_MCO ultima;
  int32_t chiusura = 0;
  if (ChiusuraDellAnno(&gPB[PB_MCO], &ultima, &chiusura) != 0 || chiusura == 0) return "";
  return ::TestoAnnoChiuso(chiusura, ultima.DataRegistrazione());
}

int CancellaMovimento(const tag_MovCon* testata, DestinoAvvisi& avvisi) {
  std::vector<tag_MCO> righe;
  // The rows are read first because supplier, document date and reference are needed to find the
  // due dates, and they can't be read once the movement is deleted.
  if (!LeggiMovimento(testata->Numero(), righe)) return 0;
  const tag_MCO* fornitore = RigaFornitore(righe);
  CCommonContabilita cc;
  cc.InoltraA(avvisi);
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  const int ok = InTransazione([&] {
    // Unlike a change, which leaves the origin's mark alone, a real deletion releases it
    // (MarcaOrigine::Rilascia).
    if (!cc.DelMovimentoContabile(testata, Transazione::DelChiamante, MarcaOrigine::Rilascia)) return 0;
    // Only a received invoice has a supplier row; for other movements the job ends here with
    // success.
    if (!fornitore) return 1;
    tag_FDV v = BloccoScadenze(fornitore->Conto(), fornitore->DataDocumento(), fornitore->Riferimento());
    return fdv.DelScadenzeFornitore(&v);
  });
  return ok;
}

namespace {

// Gives every row of a movement the VAT causal `codice`; the VAT rows'
// counters leave the old causal and reach the new one.
int ApplicaCausaleIVAMovimento(const std::vector<tag_MCO>& righe, const char* codice) {
  tag_CIV causale;
  if (!gCommonRecord.GetRecordCausaleIVA(&causale, codice)) return 0;
  CCommonContabilita cc;
  for (const tag_MCO& vecchia : righe) {
    tag_MCO nuova = vecchia;
    tag_MovCon r = nuova.MovCon();
    cc.SetCausaleIVARiga(&r, &causale);
    nuova.SetMovCon(r);
    // Rows that already have the causal are skipped, counters included, so repeating the repair
    // doesn't move the same amounts twice.
    if (std::memcmp(nuova.bytes, vecchia.bytes, sizeof nuova.bytes) == 0) continue;
    // The row as it was read goes along with the new one in a separate copy, so vecchia stays
    // intact for the counters below.
    tag_MCO letta = vecchia;
    if (!gCommonRecord.PutRecordMovimentoContabile(&nuova, &letta)) return 0;
    const int16_t tipo = vecchia.TipoMovimento();
    if (tipo == MCO_IVA_VENDITE || tipo == MCO_IVA_ACQUISTI) {
      const tag_MovCon prima = vecchia.MovCon();
      // The counters need both versions of the row: the old one is taken off under its old causal,
      // then the new one is added. Only VAT rows feed them.
      if (!cc.AggProgressiviMovimento(&prima, Transazione::DelChiamante, VersoProgressivi::Togli) ||
          !cc.AggProgressiviMovimento(&r, Transazione::DelChiamante, VersoProgressivi::Aggiungi))
        return 0;
    }
  }
  return 1;
}

// The first row that touches account 7104 or 7105, on either side, decides for the whole movement:
// 7104 gives causal "70", 7105 gives "63". When one row has both, "70" is applied first and "63"
// is what remains.
int RiparaIVAMovimento(int32_t numero) {
  std::vector<tag_MCO> righe;
  if (!LeggiMovimento(numero, righe, "MCO (AggIVA MCO B)")) return 0;
  for (const tag_MCO& r : righe) {
    const bool c7104 = r.Conto() == 7104 || r.Contropartita() == 7104;
    const bool c7105 = r.Conto() == 7105 || r.Contropartita() == 7105;
    if (c7104 && !ApplicaCausaleIVAMovimento(righe, "70")) return 0;
    if (c7105) {
      // The rows as they are after "70".
      if (c7104 && !LeggiMovimento(numero, righe, "MCO (AggIVA MCO B)")) return 0;
      if (!ApplicaCausaleIVAMovimento(righe, "63")) return 0;
    }
    // Leaving the loop is required, not just quicker: righe may have been reloaded above, and the
    // iteration over its old contents can't go on.
    if (c7104 || c7105) break;
  }
  return 1;
}

}  // namespace

// Goes through every movement and repairs those that have an issued-invoice row. The whole scan is
// one transaction: a single failed movement or a read error ends it with 0.
int RiparaIVAMovimenti() {
  return InTransazione([] {
    CScorriMovimenti scorri(0, 2147483647, "MCO (AggIVA MCO)");
    std::vector<tag_MCO> righe;
    while (scorri.Avanti(righe)) {
      bool vendita = false;
      for (const tag_MCO& r : righe) vendita = vendita || r.TipoMovimento() == MCO_FATTURA_EMESSA;
      if (vendita && !RiparaIVAMovimento(righe.front().Numero())) return 0;
    }
    // Avanti returns false for a read error as well as for the end, so the two are told apart here
    // before success is reported.
    return scorri.Errore() ? 0 : 1;
  });
}

std::string DettagliRiga(const tag_MCO& m) {
  auto data = [](double d) { return d == 0 ? std::string("-") : gUtil.Format10D(d); };
  auto testo = [](const std::string& t) { return t.empty() ? std::string("-") : t; };
  auto importo = [](double v) {
    std::string t = FormatNumberStr(v, 15, 2, FN_COMPATTO);
    // The padding of the fixed width is removed. An amount formatted as blanks only becomes empty,
    // and is then shown as "0,00".
    t.erase(0, t.find_first_not_of(' '));
    return t.empty() ? std::string("0,00") : t;
  };
  const std::string tipo = CCommonContabilita().GetDesTipoMovimento(m.TipoMovimento(), 1);
  std::string s = win::Format("Movimento %ld riga %d\n", static_cast<long>(m.Numero()), m.Riga());
  s += win::Format("Tipo: %d%s%s  D/A: %c\n", m.TipoMovimento(), tipo.empty() ? "" : " ", tipo.c_str(),
                   m.DareAvere() ? m.DareAvere() : ' ');
  s += win::Format("Conto: %ld  Contropartita: %ld\n", static_cast<long>(m.Conto()),
                   static_cast<long>(m.Contropartita()));
  s += "Data reg.: " + data(m.DataRegistrazione()) + "  Data doc.: " + data(m.DataDocumento()) + "\n";
  s += "Causale: " + testo(m.Causale()) + "  Causale IVA: " + testo(m.CausaleIVA()) + "\n";
  s += "Documento: " + testo(m.Documento()) + "  Descrizione: " + testo(m.Descrizione()) + "\n";
  s += "Dare: " + importo(m.ImportoDare()) + "  Avere: " + importo(m.ImportoAvere()) + "\n";
  s += "Imponibile: " + importo(m.Imponibile()) + "  IVA: " + importo(m.ImportoIVA()) + "\n";
  s += win::Format("Attività: %d  Riferimento: %d  Rif. emessi: %d  Rif. ricevuti: %d"_cp, m.Attivita(),
                   m.Riferimento(), m.RiferimentoVendite(), m.RiferimentoAcquisti());
  // Invoice and payment are added only when the row carries them, each with its own leading line
  // break, so other rows end without blank lines.
  if (m.NumeroFattura() != 0)
    s += "\nFattura: " + TestoNumeroSerie(m.NumeroFattura()) + " del " + data(m.DataFattura());
  if (m.ProgressivoPagamento() != 0) s += win::Format("\nPagamento: %d", m.ProgressivoPagamento());
  return s;
}

bool MemorizzaParametriContabilita(tag_TabC1* record, const tag_TabC1& letto) {
  using C = tag_TabC1;
  // These setters name the fields to be stored; a parameter of the record that isn't listed here
  // isn't passed on for saving.
  const orv::CampiRecord campi = {orv::CampoDi(&C::SetMastriDa),
                                  orv::CampoDi(&C::SetMastriA),
                                  orv::CampoDi(&C::SetContiDa),
                                  orv::CampoDi(&C::SetContiA),
                                  orv::CampoDi(&C::SetClientiDa),
                                  orv::CampoDi(&C::SetClientiA),
                                  orv::CampoDi(&C::SetFornitoriDa),
                                  orv::CampoDi(&C::SetFornitoriA),
                                  orv::CampoDi(&C::SetMastroIVAVendite),
                                  orv::CampoDi(&C::SetContoIVAVendite),
                                  orv::CampoDi(&C::SetMastroIVAAcquisti),
                                  orv::CampoDi(&C::SetContoIVAAcquisti),
                                  orv::CampoDi(&C::SetIVATrimestrale),
                                  orv::CampoDi(&C::SetCausaleFattureEmesse),
                                  orv::CampoDi(&C::SetProgressivoDare),
                                  orv::CampoDi(&C::SetProgressivoAvere),
                                  orv::CampoDi(&C::SetUltimaRigaGiornale),
                                  orv::CampoDi(&C::SetContoEffettiAttivi),
                                  orv::CampoDi(&C::SetCausaleEffetti),
                                  orv::CampoDi(&C::SetGeneraScadenzeFornitore),
                                  orv::CampoDi(&C::SetCausalePagamentiClienti),
                                  orv::CampoDi(&C::SetCausaleInsoluti),
                                  orv::CampoDi(&C::SetGiornaleDueRighe),
                                  orv::CampoDi(&C::SetContoIVAVenditePA),
                                  orv::CampoDi(&C::SetContoSpeseIncasso)};
  // The save works on a copy, and record takes it over only after success, so on a failure the
  // caller still has the values as entered.
  tag_TabC1 salvato = *record;
  if (!InTransazione([&] { return gCommonRecord.PutTabellaCampi(&salvato, letto, letto, campi) == 1; })) return false;
  *record = salvato;
  return true;
}

}  // namespace orv::accounting
