// Postings of sales invoices and invoice payments to accounting, and the
// check of the posted payments.
#include "Contabilizzazioni.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <tuple>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "LetturaFattura.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RegistrazioniContabili.h"
#include "ScadenzePresentate.h"
#include "SpreadsheetXml.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using win::Format;

namespace orv::accounting {
namespace contabilizzazioni {
namespace {

// Compares at most 12 characters and stops at a NUL, so padding counts: a code filled with spaces
// and the same code ended by a NUL are different here.
bool StessoCodice(const char* a, const char* b) { return std::strncmp(a, b, 12) == 0; }
bool CodiceVuoto(const char* p, size_t n) { return win::TrimmedFieldText(p, n).empty(); }

// "n/SS del dd/mm/yyyy" of an invoice.
std::string NomeFattura(double data, int32_t codificato) {
  return TestoNumeroSerie(codificato) + " del " + gUtil.Format10D(data);
}

// The fixed widths keep the progress text from jumping while a run goes on: the stored number is
// split into series and number first, and the customer closes the line.
std::string TestoAvanz(double data, int32_t codificato, int32_t cliente) {
  int32_t numero = 0;
  char serie[3] = {};
  CCommonDocumenti().DecodificaNumSerie(codificato, &numero, serie);
  return Format("%10.10s %2.2s %7ld - %5ld", gUtil.Format10D(data).c_str(), serie, static_cast<long>(numero),
                static_cast<long>(cliente));
}

// Callers may pass no progress object at all: the run then goes on to its end and Mostra does
// nothing. Where a false answer stops a posting run, it becomes status -3 and undoes the run.
bool Continua(IAvanzamentoTotali* a) { return a == nullptr || a->Continua(); }
void Mostra(IAvanzamentoTotali* a, long n, const std::string& t) {
  if (a) a->Record(n, t);
}

// A parameter account that must be set and of its kind.
void ContoRichiesto(std::vector<std::string>& out, int32_t numero, int16_t tipo, const char* nome) {
  if (numero == 0) return;  // reported by the caller's own message
  if (!orv::accounting::ContoDelTipo(numero, tipo))
    out.push_back(Format("Il conto %d indicato come \"%s\" nei parametri operativi\n"
                         "non esiste o non è del tipo richiesto."_cp,
                         numero, nome));
}

// A causal of the parameters: it exists and has the register kind wanted.
bool LeggiCausale(std::vector<std::string>& out, const char* codice, tag_CCO* causale, int tipo,
                  const std::string& mancante, const char* nome) {
  *causale = tag_CCO();
  // The code is the search key and the record is filled by the check that follows, so the record
  // is emptied first and a causal read earlier leaves nothing behind.
  causale->SetCodice(win::FieldText(codice, 12));
  // A blank code is not looked up, and it gets the same message as a code with no record. The
  // callers ignore the returned flag: what counts for them is whether out has grown.
  if (CodiceVuoto(codice, 12) || !gCommonRecord.CheckRecordCausaleContabile(causale)) {
    out.push_back(mancante);
    return false;
  }
  CCommonContabilita cc;
  // The kind is worked out from the causal record just read, so this test has to come after the
  // lookup. The invoice causal must be MCO_FATTURA_EMESSA and the effects, payment and unpaid
  // causals must give 0, because their movements are posted with RegistroIva::Nessuno.
  if (cc.GetTipoMovimento(causale) != tipo) {
    out.push_back(Format(
        "La causale \"%s\" (%s) dei parametri operativi\n%s."_cp, win::TrimmedText(win::FieldText(codice, 12)).c_str(),
        nome,
        tipo == MCO_FATTURA_EMESSA ? "deve essere del registro IVA vendite" : "non deve essere di alcun registro IVA"));
    return false;
  }
  return true;
}

// Existing bank-receipt movements: (invoice date, invoice number, due-date
// description) -> the movements, each by its first row: the effects account
// charged, the customer credited, the amount.
using ChiaveRiBa = std::tuple<double, int32_t, std::string>;
struct MovimentoRiBa {
  int32_t numero = 0;
  int32_t conto = 0;
  int32_t cliente = 0;
  double importo = 0;
};
using IndiceRiBa = std::map<ChiaveRiBa, std::vector<MovimentoRiBa>>;

// Reads the movements file once from its lowest key, so that ScriviRiBa can find an invoice's
// movements in memory instead of scanning the file for each invoice. Reaching the end of the file
// is the good outcome and is turned into 0; another status goes back to the caller and keeps the
// run from starting.
int LeggiIndiceRiBa(const char* causaleEffetti, IndiceRiBa& indice) {
  orv::RecordKey k;
  k.I32(INT32_MIN).I16(INT16_MIN);
  tag_MCO m;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 0, "MCO");
  while (status == 0) {
    const tag_MovCon r = m.MovCon();
    // One row stands for the whole movement. ScriviRiBa builds the Dare row first, so on row 1 the
    // account is the effects account, the contra account is the customer and the amount is in
    // ImportoDare.
    if (r.Riga() == 1 && RigaRiBa(r, causaleEffetti))
      indice[{r.DataFattura(), r.NumeroFattura(), win::FieldText(r.DescrizionePtr(), r.kDescrizioneWidth)}].push_back(
          {r.Numero(), r.Conto(), r.Contropartita(), r.ImportoDare()});
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, "MCO");
  }
  return status == B_END_OF_FILE ? 0 : status;
}

// The invoice's contra lines: one per (sales account, VAT causal).
int LineeFattura(const FatturaLetta& letta, const tag_RecAna& cliente, CCParArray& linee, DestinoAvvisi& avvisi) {
  const tag_FDV& f = letta.testata;
  const bool pa = orv::scadenze::ScissionePagamenti(f, cliente.Flags());
  for (const tag_DFV& d : letta.righe) {
    // A row with no quantity or no price moves no money: it is left out before its sales account
    // is asked for, so such a row may lack one. An invoice made only of these rows gives an empty
    // list, which Fattura treats as a case of its own.
    if (d.Quantita() != 0.0 && d.Prezzo() != 0.0) {
      if (d.ContoVendite() == 0) {
        avvisi.Errore(Format("Nella fattura %s del %10.10s, manca il conto vendite in un dettaglio!",
                             TestoNumeroSerie(f.Numero()).c_str(), gUtil.Format10D(f.Data()).c_str()));
        return -2;
      }
      tag_CIV civ;
      if (!gCommonRecord.GetRecordCausaleIVA(&civ, d.CausaleIVAPtr())) return -2;
      const double importo = gMath.AdjustDouble(d.Importo());
      auto it = std::find_if(linee.begin(), linee.end(), [&](const tag_CPar& l) {
        return l.Conto() == d.ContoVendite() && StessoCodice(l.CodiceCausaleIVAPtr(), d.CausaleIVAPtr());
      });
      if (it != linee.end()) {
        it->SetCausaleIVA(civ);
        if (pa) it->SetSplitPayment(1);
        // The VAT is worked out again on the summed taxable amount, not added row by row, so row
        // roundings do not pile up. With rounding to cents, two rows of 10.03 at 22% give 4.41 on
        // 20.06, while 2.21 twice would give 4.42. Totale is not brought up to date here: Fattura
        // sets it on every line before the summary is made.
        it->SetImponibile(gMath.AdjustDouble(it->Imponibile() + importo));
        it->SetImportoIVA(orv::accounting::CalcolaIVA(it->Imponibile(), civ.Aliquota()));
      } else {
        tag_CPar l;
        l.SetConto(d.ContoVendite());
        l.SetCausaleIVA(civ);
        if (pa) l.SetSplitPayment(1);
        l.SetImponibile(importo);
        l.SetImportoIVA(orv::accounting::CalcolaIVA(importo, civ.Aliquota()));
        l.SetTotale(gMath.AdjustDouble(l.Imponibile() + l.ImportoIVA()));
        linee.push_back(l);
      }
    }
  }
  // Checked only after the rows that were read have been used: a reading broken off halfway
  // returns its status, and Fattura then drops the lines instead of posting part of an invoice.
  return letta.statoRighe;
}

// "Manca il "Conto Spese Incasso"" for an invoice with collection fees.
std::string SenzaContoSpese(const tag_FDV& f) {
  return Format("La fattura %s ha spese d'incasso:\nmanca il \"Conto Spese Incasso\" nei parametri operativi.",
                NomeFattura(f.Data(), f.Numero()).c_str());
}

// The state one run carries from invoice to invoice. The context and the outcome are references
// and must outlive it, and riba has to follow every movement the run writes or deletes.
// ContabilizzaFatture fills the members by position, so moving or adding a field here means
// changing that initializer too.
struct CorsaFatture {
  const ContestoFatture& ctx;
  int forzato;
  IndiceRiBa riba;
  EsitoFatture& esito;
  CCommonContabilita cc;

  // The bank-receipt movements of one invoice, one per bank-receipt due
  // date that asks an amount. A movement that no longer agrees with its due
  // date (amount, effects account, customer), or whose due date is gone,
  // is replaced; the forced update replaces them all. A due date presented
  // to the bank keeps its movement: one that disagrees stops the run.
  int ScriviRiBa(const FatturaLetta& letta, const tag_MovCon& modelloFattura) {
    const tag_FDV& f = letta.testata;
    // The account the invoice itself names for its effects comes before the one in the parameters.
    // A movement written earlier to another account therefore no longer agrees once either of them
    // has been changed.
    const int32_t contoRiBa = f.BancaEffetti() != 0 ? f.BancaEffetti() : ctx.parametri.ContoEffettiAttivi();
    std::vector<tag_SCL> scadenze;
    std::vector<bool> daPostare;
    int status = ScadenzeFattura(letta, scadenze, daPostare);
    if (status != 0) return status;
    // Runs in step with scadenze and daPostare, one element for each due date. It marks those
    // whose movement stays, so that the writing loop below does not post them twice.
    std::vector<bool> coperta(scadenze.size(), false);
    auto it = riba.lower_bound({f.Data(), f.Numero(), std::string()});
    // The index is ordered by date, number and description, so the movements of one invoice lie
    // next to each other and the walk ends when the date or the number changes. The loop body
    // moves the iterator itself: forward for a movement kept, to the element after the erased one
    // otherwise.
    while (it != riba.end() && std::get<0>(it->first) == f.Data() && std::get<1>(it->first) == f.Numero()) {
      const std::vector<MovimentoRiBa>& movimenti = it->second;
      // Its due date: by the description, one to post first.
      size_t i = scadenze.size();
      // Due dates falling on the same day share a description. The first match is taken, and a
      // later one replaces it only if it is to be posted: with matches not to post, to post, not
      // to post, the second is chosen.
      for (size_t j = 0; j < scadenze.size(); ++j)
        if (Descrizione(scadenze[j]) == std::get<2>(it->first) && (i == scadenze.size() || daPostare[j])) i = j;
      const tag_SCL* s = i < scadenze.size() ? &scadenze[i] : nullptr;
      const double chiede = s && daPostare[i] ? orv::scadenze::DaPagareScadenza(*s) : 0;
      // Exactly one movement must stand under the description, with the same effects account,
      // customer and amount. The half-cent tolerance absorbs binary rounding: 100.00 against
      // 100.004 agrees, against 100.01 it does not. A due date that is not to be posted asks 0 and
      // never agrees.
      const bool giusto = s && daPostare[i] && movimenti.size() == 1 && movimenti[0].conto == contoRiBa &&
                          movimenti[0].cliente == f.Cliente() && std::fabs(movimenti[0].importo - chiede) < 0.005;
      const bool presentata = s && ScadenzaPresentata(*s);
      // Stops before anything of this movement is deleted. The -2 travels up to InTransazione,
      // which undoes the invoices already posted by this run as well. The reason given is the
      // first that applies: more than one movement, then the amount, then the accounts.
      if (presentata && !giusto) {
        const MovimentoRiBa& m = movimenti.front();
        std::string motivo;
        if (movimenti.size() > 1)
          motivo = Format("La scadenza ha %zu movimenti Ri.Ba.", movimenti.size());
        else if (std::fabs(m.importo - chiede) >= 0.005)
          motivo = Format("Il suo movimento Ri.Ba. muove %s, la scadenza chiede %s", TestoImporto(m.importo).c_str(),
                          TestoImporto(chiede).c_str());
        else
          motivo = Format("Il suo movimento Ri.Ba. va dal cliente %d al conto %d, la scadenza dal cliente %d al "
                          "conto %d",
                          m.cliente, m.conto, f.Cliente(), contoRiBa);
        esito.avvisi.Errore(
            Format("Fattura %s:\n%s\n%s:\nsistemare la scadenza o il movimento prima di contabilizzare.",
                   NomeFattura(f.Data(), f.Numero()).c_str(), PresentazioneScadenza(*s).c_str(), motivo.c_str()));
        return -2;
      }
      // A movement that agrees stays, except in a forced update, where it stays only if its due
      // date was presented. The two counters keep these cases apart: the presented ones are
      // counted on their own only when forced, because otherwise every agreeing movement stays.
      if (giusto && (presentata || !forzato)) {
        coperta[i] = true;
        ++(presentata && forzato ? esito.riBaPresentateTenute : esito.riBaPresenti);
        ++it;
        continue;
      }
      // Everything under this description goes, also when only one of several movements is wrong;
      // the loop further down writes anew what is still asked. The deletion works inside the run's
      // transaction and leaves the posted mark alone, since these movements are only being
      // replaced.
      for (const MovimentoRiBa& m : movimenti) {
        tag_MovCon r;
        r.SetNumero(m.numero);
        if (!cc.DelMovimentoContabile(&r, Transazione::DelChiamante, MarcaOrigine::Lascia)) return -1;
        ++(forzato ? esito.riBaSostituiti : esito.riBaCorretti);
      }
      // The index must lose the entry along with the file, or a later look at it would find
      // movements that no longer exist. erase gives the next element, so the iterator stays valid.
      it = riba.erase(it);
    }
    // Comes after the walk on purpose: an invoice that no longer asks for any bank receipt must
    // still have its old movements taken out.
    if (std::find(daPostare.begin(), daPostare.end(), true) == daPostare.end()) return 0;
    // Starting from the invoice's row carries over its dates, document and invoice number, which
    // LeggiIndiceRiBa needs to find the movement again. The causal and the type are then replaced
    // by those of the effects.
    tag_MovCon t = modelloFattura;
    t.SetTipoMovimento(static_cast<int16_t>(cc.GetTipoMovimento(&ctx.causaleEffetti)));
    t.SetCausale(win::FieldText(ctx.causaleEffetti.CodicePtr(), ctx.causaleEffetti.kCodiceWidth));
    std::memcpy(t.FlagsCausalePtr(), ctx.causaleEffetti.FlagsCausalePtr(), ctx.causaleEffetti.kFlagsCausaleWidth);
    t = orv::vat::SenzaDatiIVA(t);
    t.SetNumero(0);
    t.SetRiga(0);
    // The rows are posted with RiferimentiIva::Mantieni, which keeps the references they bear, so
    // the register references of the invoice must be cleared here or they would end up on a
    // movement outside the VAT registers.
    t.SetRiferimentoVendite(0);
    t.SetRiferimentoAcquisti(0);
    t.SetFlags(0);
    t.SetDataRiferimento(0);
    for (size_t i = 0; i < scadenze.size(); ++i) {
      if (coperta[i] || !daPostare[i]) continue;
      const tag_SCL& s = scadenze[i];
      const std::string descrizione = Descrizione(s);
      const double importo = orv::scadenze::DaPagareScadenza(s);
      t.SetDescrizione(descrizione);
      t.SetImponibile(0);
      t.SetImportoIVA(0);
      // Two mirrored rows: a due date of 150.00 charges the effects account with the customer as
      // contra account, and credits the customer with the effects account as contra account. Both
      // rows carry 150.00 in both amount fields, and the D or A letter says which side applies.
      CMovConArray righe(2, t);
      righe[0].SetDareAvere('D');
      righe[0].SetConto(contoRiBa);
      righe[0].SetContropartita(f.Cliente());
      righe[1].SetDareAvere('A');
      righe[1].SetConto(f.Cliente());
      righe[1].SetContropartita(contoRiBa);
      for (auto& r : righe) {
        r.SetImportoDare(importo);
        r.SetImportoAvere(importo);
      }
      if (!cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                    NumeroMovimento::Nuovo))
        return -1;
      // Added after the posting because the number is read back from the rows
      // PutMovimentoContabile was given. Two due dates on the same day end up as two movements
      // under one key.
      riba[{f.Data(), f.Numero(), descrizione}].push_back({righe[0].Numero(), contoRiBa, f.Cliente(), importo});
      ++esito.movimentiRiBa;
    }
    return 0;
  }

  // This text is the only link between a due date and its movement: it is stored as the row's
  // description and read back as part of the index key. If its form changes, movements already
  // stored match no due date, and ScriviRiBa deletes and rewrites them.
  static std::string Descrizione(const tag_SCL& s) { return "Scad." + gUtil.Format10D(s.DataScadenza()); }

  // The invoice's due dates, and which of them ask the bank to collect:
  // those of kind bank receipt with an amount above zero, of an invoice
  // whose payment type is a bank receipt.
  static int ScadenzeFattura(const FatturaLetta& letta, std::vector<tag_SCL>& out, std::vector<bool>& daPostare) {
    const tag_FDV& f = letta.testata;
    bool riba = false;
    // With a blank or unknown payment code riba stays false: the due dates are still returned, but
    // none of them is to be posted.
    if (!CodiceVuoto(f.PagamentoPtr(), f.kPagamentoWidth)) {
      tag_PGM pgm;
      pgm.SetCodice(win::FieldText(f.PagamentoPtr(), f.kPagamentoWidth));
      riba = gCommonRecord.CheckRecordTipoPagamento(&pgm) && pgm.Tipo() == PGM_RICEVUTA_BANCARIA;
    }
    // The invoice's customer's own: the due dates of its key.
    for (const tag_SCL& s : letta.scadenze) {
      if (s.Cliente() != f.Cliente()) continue;
      out.push_back(s);
      // Due dates that ask nothing of the bank are kept in the list with a false mark rather than
      // dropped. ScriviRiBa can then still tie an old movement to its due date and see whether
      // that was presented before deleting the movement.
      daPostare.push_back(riba && s.TipoPagamento() == PGM_RICEVUTA_BANCARIA && orv::scadenze::DaPagareScadenza(s) > 0);
    }
    return letta.statoScadenze;
  }

  // Handles one invoice and returns 0 to go on; another value ends the run and undoes it. A normal
  // run writes the invoice movement, then the bank-receipt movements, then the posted mark. A
  // forced run deals with invoices already posted, so it only redoes the bank-receipt movements.
  // The record passed in is replaced by the one read again.
  int Fattura(tag_FDV& f) {
    if (!forzato) {
      // On a server another workstation's run may have posted it since the
      // scan read it: read again, as last stored, once this run has the
      // accounts' turn (that run has ended).
      if (gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") != 0) return -1;
      tag_FDV ora;
      if (!gCommonRecord.GetRecordFatturaDiVendita(&ora, f.Data(), f.Numero(), BloccoRecord::FinoAFineTransazione))
        return -1;
      // Posted in the meantime: the invoice is counted and passed over, and the run goes on.
      // Posting it again would give it a second movement and a second register reference.
      if (ora.Flags() & FDV_CONTABILIZZATA) {
        ++esito.giaContabilizzate;
        return 0;
      }
      f = ora;
    }
    tag_RecAna cliente;
    if (!gCommonRecord.GetRecordAnagrafica(&cliente, 0, f.Cliente())) return -1;
    const FatturaLetta letta = LeggiFattura(f, {"DFV", "SCA"});
    // Only tells the error and does not stop here: the status of the rows comes back through
    // LineeFattura and that of the due dates through ScadenzeFattura, each where its data is
    // needed.
    if (!letta.Letta()) esito.avvisi.Di(letta.errore);
    CCParArray linee;
    int status = LineeFattura(letta, cliente, linee, esito.avvisi);
    if (status != 0) return status;

    tag_MovCon t;
    t.SetConto(f.Cliente());
    t.SetTipoMovimento(MCO_FATTURA_EMESSA);
    t.SetDataRegistrazione(f.Data());
    t.SetDataDocumento(f.Data());
    // The reference the invoice already has, if any. On a normal run it is overwritten further
    // down with the one the new movement gets.
    t.SetRiferimento(f.RiferimentoContabile());
    t.SetCausale(win::FieldText(ctx.causaleFatture.CodicePtr(), ctx.causaleFatture.kCodiceWidth));
    std::memcpy(t.FlagsCausalePtr(), ctx.causaleFatture.FlagsCausalePtr(), ctx.causaleFatture.kFlagsCausaleWidth);
    char rif[32] = {};
    CCommonDocumenti doc;
    doc.InoltraA(esito.avvisi);
    doc.GetRifDocumento(f.Numero(), rif, sizeof rif);
    t.SetDocumento(rif);
    t.SetDataFattura(f.Data());
    t.SetNumeroFattura(f.Numero());

    // Nothing to post. On a normal run the invoice is marked all the same, so that the next run
    // does not come across it again; passing 0 leaves its register reference as it was. The return
    // comes before ScriviRiBa, so its bank-receipt movements are not looked at.
    if (linee.empty()) {
      if (!forzato) ++esito.senzaRighe;
      return forzato ? 0 : Segna(f, 0);
    }
    if (!forzato) {
      // LineeFattura sets the split mark for the whole invoice, so one marked line is enough to
      // tell. Without the account for that VAT the movement cannot be built, and the run ends with
      // the invoice named.
      const bool pa = std::any_of(linee.begin(), linee.end(), [](const tag_CPar& l) { return l.SplitPayment() != 0; });
      if (pa && ctx.parametri.ContoIVAVenditePA() == 0) {
        esito.avvisi.Errore(Format("La fattura %s è di un cliente P.A. o Split Payment:\nmanca il \"Conto IVA "
                                   "Vendite P.A.\" nei parametri operativi."_cp,
                                   NomeFattura(f.Data(), f.Numero()).c_str()));
        return -2;
      }
      // Needed for the merged lines in particular, whose total still dates from their first row.
      // It has to happen before the summary and the movement rows are made from these lines.
      for (auto& l : linee) {
        l.SetDocumento(rif);
        l.SetTotale(gMath.AdjustDouble(l.Imponibile() + l.ImportoIVA()));
      }
      const double spese = orv::vat::SpeseIncassoFattura(f);
      if (spese != 0.0 && ctx.parametri.ContoSpeseIncasso() == 0) {
        esito.avvisi.Errore(SenzaContoSpese(f));
        return -2;
      }
      tag_TotFat totali;
      totali.SetCliFor(f.Cliente());
      CTipIVAArray riepilogo;
      cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
      if (spese != 0.0)
        cc.AggiungiSpeseIncasso(spese, ctx.parametri.ContoSpeseIncasso(), rif, linee, riepilogo, &totali);
      CMovConArray righe;
      // The returned value needs no check: it is 0 only without contra lines, and an empty list
      // has already left this method. The posting takes a new sales register reference without
      // reporting the change.
      cc.GeneraRigheFattura(&t, &ctx.parametri, linee, riepilogo, righe, &totali);
      if (!cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio,
                                    Transazione::DelChiamante, NumeroMovimento::Nuovo))
        return -1;
      // PutMovimentoContabile writes the assigned reference into the rows. It is picked up here
      // because Segna stores it on the invoice.
      t.SetRiferimento(righe[0].Riferimento());
      ++esito.contabilizzate;
    }
    // Runs in both modes. The invoice is marked only after this has succeeded, so a mark means
    // that both its own movement and its bank-receipt movements were dealt with.
    status = ScriviRiBa(letta, t);
    if (status != 0) return status;
    return forzato ? 0 : Segna(f, t.Riferimento());
  }

  // The invoice marked posted with the register reference its movement got.
  static int Segna(tag_FDV& letta, int16_t riferimento) {
    // Read again so that only the reference and the flag change and the rest of the record is
    // written back as stored. A failure gives 1, which is not the end-of-file status and therefore
    // undoes the run.
    tag_FDV f;
    if (!gCommonRecord.GetRecordFatturaDiVendita(&f, letta.Data(), letta.Numero())) return 1;
    if (riferimento != 0) f.SetRiferimentoContabile(riferimento);
    f.SetFlags(f.Flags() | FDV_CONTABILIZZATA);
    return gCommonRecord.UpdateRecordFatturaDiVendita(&f) ? 0 : 1;
  }
};

// Invoices of the range in key-0 order; fn returns the status (0 goes on).
template <typename Fn>
int ScorriFatture(const IntervalloFatture& r, Fn fn) {
  // The lower limit is a date alone and takes in every number of that day; the upper one is a date
  // and a coded number. With an upper limit of 31 March and number 120, number 121 of that day
  // ends the scan.
  orv::RecordKey k;
  k.F64(r.daData).I32(INT32_MIN);
  tag_FDV f;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_FDV], &f, k.b, 0, "FDV");
  while (status == 0) {
    // Key order makes the first invoice past the limit the end of the range. It is reported as end
    // of file, so callers have a single value for a scan that went all the way, and whatever fn
    // returns other than 0 is handed back as it is.
    if (f.Data() > r.aData || (f.Data() == r.aData && f.Numero() > r.aNumero)) return B_END_OF_FILE;
    status = fn(f);
    if (status != 0) return status;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &f, k.b, 0, "FDV");
  }
  return status == B_END_OF_FILE ? B_END_OF_FILE : status;
}

// Only a scan that reached its end is committed. Every other status undoes the transaction and is
// returned unchanged, including a stop asked by the user (-3) and a plain 0. A commit that fails
// gives -1, or kCommitIncerto when its outcome is not known.
int InTransazione(CTransazione& tran, int& status) {
  if (status == B_END_OF_FILE) return tran.Conferma() ? B_END_OF_FILE : tran.Incerto() ? kCommitIncerto : -1;
  tran.Annulla();
  return status;
}

}  // namespace
}  // namespace contabilizzazioni

std::vector<std::string> PreparaFatture(ContestoFatture& ctx) {
  std::vector<std::string> out;
  // Everything below depends on the parameters, so a failed reading returns at once with that
  // message alone. Otherwise the checks go on after a problem, so that the user sees them all
  // together; an empty list means the run may start.
  if (!gCommonRecord.GetParametriContabilita(&ctx.parametri)) {
    out.push_back("Impossibile leggere i parametri operativi."_cp);
    return out;
  }
  const tag_TabC1& p = ctx.parametri;
  // The split-payment VAT account and the collection-fees account are not asked for here, because
  // only some invoices need them: ControllaIntervalloFatture looks for such invoices in the chosen
  // range. Below, these two are checked for their kind if they are set.
  if (p.MastroIVAVendite() == 0 || p.ContoIVAVendite() == 0 || p.MastroIVAAcquisti() == 0 ||
      p.ContoIVAAcquisti() == 0 || p.ContoEffettiAttivi() == 0)
    out.push_back("Mancano i dati dei mastri o dei conti IVA nei\nparametri operativi.");
  contabilizzazioni::ContoRichiesto(out, p.MastroIVAVendite(), ANA_MASTRO, "Mastro IVA Vendite");
  contabilizzazioni::ContoRichiesto(out, p.ContoIVAVendite(), ANA_CONTO, "Conto IVA Vendite");
  contabilizzazioni::ContoRichiesto(out, p.MastroIVAAcquisti(), ANA_MASTRO, "Mastro IVA Acquisti");
  contabilizzazioni::ContoRichiesto(out, p.ContoIVAAcquisti(), ANA_CONTO, "Conto IVA Acquisti");
  contabilizzazioni::ContoRichiesto(out, p.ContoEffettiAttivi(), ANA_CONTO, "Conto Effetti Attivi");
  contabilizzazioni::ContoRichiesto(out, p.ContoIVAVenditePA(), ANA_CONTO, "Conto IVA Vendite P.A.");
  contabilizzazioni::ContoRichiesto(out, p.ContoSpeseIncasso(), ANA_CONTO, "Conto Spese Incasso");
  contabilizzazioni::LeggiCausale(out, p.CausaleFattureEmessePtr(), &ctx.causaleFatture, MCO_FATTURA_EMESSA,
                                  "Manca la causale per le fatture emesse nei\nparametri operativi.",
                                  "Causale Fatture Emesse");
  contabilizzazioni::LeggiCausale(out, p.CausaleEffettiPtr(), &ctx.causaleEffetti, 0,
                                  "Manca la causale per gli effetti attivi\nnei parametri operativi.",
                                  "Causale Effetti Attivi");
  return out;
}

std::vector<std::string> ControllaIntervalloFatture(const ContestoFatture& ctx, const IntervalloFatture& r,
                                                    int forzato) {
  std::vector<std::string> out;
  if (!orv::accounting::DataNellEsercizio(r.daData) || !orv::accounting::DataNellEsercizio(r.aData)) {
    out.push_back(Format("Le date dell'intervallo devono essere nell'esercizio %d.", gEsercizio));
    return out;
  }
  if (r.daData > r.aData) {
    out.push_back("La data iniziale è successiva alla data finale."_cp);
    return out;
  }
  const bool senzaPA = ctx.parametri.ContoIVAVenditePA() == 0;
  // A forced update writes no invoice movement and so no fee line, which is why the fees account
  // may be missing there.
  const bool senzaSpese = ctx.parametri.ContoSpeseIncasso() == 0 && !forzato;
  // The invoices are read only if one of the two accounts is missing; with both set there is
  // nothing they could reveal.
  if (!senzaPA && !senzaSpese) return out;
  // Keeps each customer's flags for the length of the scan, so a customer with many invoices is
  // read once. One that cannot be found is remembered with flags 0.
  std::map<int32_t, int32_t> flagsCliente;
  const int status = contabilizzazioni::ScorriFatture(r, [&](const tag_FDV& f) {
    // Passes over delivery notes and the invoices this mode will not touch. With forzato 0 a
    // posted invoice gives true != false and is left out; with forzato 1 it gives true != true and
    // is looked at.
    if ((f.Flags() & FDV_BUONO_CONSEGNA) || ((f.Flags() & FDV_CONTABILIZZATA) != 0) != (forzato != 0)) return 0;
    if (senzaSpese && orv::vat::SpeseIncassoFattura(f) != 0.0) out.push_back(contabilizzazioni::SenzaContoSpese(f));
    if (!senzaPA) return 0;
    auto it = flagsCliente.find(f.Cliente());
    if (it == flagsCliente.end()) {
      tag_RecAna c;
      c.SetNumero(f.Cliente());
      it = flagsCliente.emplace(f.Cliente(), gCommonRecord.CheckRecordAnagrafica(&c, 0) ? c.Flags() : 0).first;
    }
    if (orv::scadenze::ScissionePagamenti(f, it->second) && !forzato)
      out.push_back(Format("La fattura %s è di un cliente P.A. o Split Payment:\nmanca il \"Conto IVA Vendite "
                           "P.A.\" nei parametri operativi."_cp,
                           contabilizzazioni::NomeFattura(f.Data(), f.Numero()).c_str()));
    return 0;
  });
  // The lambda returns 0 each time, so the scan can end well only at the end of the range. Another
  // status is a reading error, and the list above may then be incomplete.
  if (status != B_END_OF_FILE) out.push_back("Errore nella lettura delle fatture.");
  return out;
}

// Proposes the range still to post, within the year of the last invoice on file. True with a
// zeroed result means that there is nothing to propose; false means that the reading failed.
bool CercaPrimaFattura(ProssimeFatture& out, DestinoAvvisi& avvisi) {
  out = ProssimeFatture();
  orv::RecordKey k;
  // A key beyond the real dates, so that the first read backwards lands on the last invoice.
  k.F64(999999999999.0).I32(INT32_MAX);
  tag_FDV f;
  int status = gBtFile.GetLessThanRec(&gPB[PB_FDV], &f, k.b, 0, "FDV", BtSilenzio::Tace);
  if (status == B_END_OF_FILE || status == B_KEY_VALUE_NOT_FOUND) return true;
  if (status != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_LESS_THAN, status, "FDV", ""));
    return false;
  }
  const int anno = gUtil.YearFromDate(f.Data());
  while (status == 0 && gUtil.YearFromDate(f.Data()) == anno) {
    // The walk goes backwards: the first unposted invoice met is the upper end and is set once,
    // while the lower end is overwritten by each further one. With 12, 15 and 18 unposted, the
    // upper end is 18 and the lower end goes from 18 to 15 to 12.
    if ((f.Flags() & (FDV_CONTABILIZZATA | FDV_BUONO_CONSEGNA)) == 0) {
      if (out.aData == 0) {
        out.aData = f.Data();
        out.aNumero = f.Numero();
      }
      out.daData = f.Data();
      out.daNumero = f.Numero();
    }
    status = gBtFile.GetLessThanRec(&gPB[PB_FDV], &f, k.b, 0, "FDV", BtSilenzio::Tace);
  }
  // Status 0 means that the walk stopped at an invoice of an earlier year, which is as good an
  // ending as the start of the file.
  return status == 0 || status == B_END_OF_FILE || status == B_KEY_VALUE_NOT_FOUND;
}

// Posts the whole range in one transaction, so either every invoice of it is written or none. The
// order matters: note what is to be posted, take the accounts' turn, read the index, then scan and
// post.
EsitoFatture ContabilizzaFatture(const ContestoFatture& ctx, const IntervalloFatture& r, int forzato,
                                 IAvanzamentoTotali* avanzamento) {
  EsitoFatture esito;
  CTransazione tran;
  if (!tran.Inizia()) {
    esito.status = -1;
    return esito;
  }
  contabilizzazioni::CorsaFatture corsa{ctx, forzato, {}, esito, {}};
  corsa.cc.InoltraA(esito.avvisi);  // a year closed, named
  // The invoices still to post as this run finds them, before it waits for
  // another workstation's run (the accounts' turn): those that run posts
  // meanwhile are counted, whether the scan below finds them posted or
  // only the invoice read again under the turn does.
  std::set<std::pair<double, int32_t>> daContabilizzare;
  int status = 0;
  if (!forzato)
    status = contabilizzazioni::ScorriFatture(r, [&](const tag_FDV& f) {
      if (!(f.Flags() & (FDV_BUONO_CONSEGNA | FDV_CONTABILIZZATA))) daContabilizzare.emplace(f.Data(), f.Numero());
      return 0;
    });
  // The first scan ends well with end of file, while a forced run skips it and still has 0; both
  // may go on. Success here brings the status back to 0 for the steps that follow.
  if (status == 0 || status == B_END_OF_FILE) status = gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica");
  // Read under the turn, so that the bank-receipt movements of a run that has just ended elsewhere
  // are in the index and are not written a second time.
  if (status == 0) status = contabilizzazioni::LeggiIndiceRiBa(ctx.causaleEffetti.CodicePtr(), corsa.riba);
  long letti = 0;
  if (status == 0)
    status = contabilizzazioni::ScorriFatture(r, [&](tag_FDV& f) {
      contabilizzazioni::Mostra(avanzamento, ++letti, contabilizzazioni::TestoAvanz(f.Data(), f.Numero(), f.Cliente()));
      const bool postata = (f.Flags() & FDV_CONTABILIZZATA) != 0;
      int s = 0;
      // Counts an invoice that was unposted in the first scan and is posted now. One that still
      // looks unposted here goes to Fattura, which counts it if the second reading finds it
      // posted, so no invoice is counted twice.
      if (!forzato && postata && !(f.Flags() & FDV_BUONO_CONSEGNA) && daContabilizzare.count({f.Data(), f.Numero()}))
        ++esito.giaContabilizzate;
      if (!(f.Flags() & FDV_BUONO_CONSEGNA) && postata == (forzato != 0)) s = corsa.Fattura(f);
      // A stop is honoured between invoices, after the current one has been dealt with, and an
      // error of that invoice keeps its own status. The -3 undoes all that was posted before it
      // too.
      if (s == 0 && !contabilizzazioni::Continua(avanzamento)) s = -3;
      return s;
    });
  const int finale = contabilizzazioni::InTransazione(tran, status);
  // The run stops at its first message: the order needs no merging.
  for (Avviso& a : corsa.cc.PrendiAvvisi()) esito.avvisi.Di(std::move(a));
  // The transaction was not confirmed, so the counters speak of work that does not stand and are
  // reset. The notices are moved aside first, since they tell why the run ended.
  if (finale != B_END_OF_FILE) {
    DestinoAvvisi avvisi = std::move(esito.avvisi);
    esito = EsitoFatture();
    esito.avvisi = std::move(avvisi);
  }
  esito.status = finale;
  return esito;
}

std::string MessaggioFinale(const EsitoFatture& e, int forzato) {
  // Has to come before the next test: an uncertain commit is also different from end of file and
  // would otherwise be reported as a run that posted nothing.
  if (e.status == kCommitIncerto) return "";
  if (e.status != B_END_OF_FILE)
    return forzato ? "Aggiornamento interrotto: nessuna scadenza Ri.Ba. è stata modificata."_cp
                   : "Aggiornamento interrotto: nessuna fattura è stata contabilizzata."_cp;
  std::string s = "Aggiornamento terminato.\n";
  if (forzato) {
    s += Format("Movimenti Ri.Ba. scritti: %d (in sostituzione di %d).", e.movimentiRiBa, e.riBaSostituiti);
    if (e.riBaPresentateTenute)
      s += Format("\nMovimenti Ri.Ba. lasciati per scadenze presentate alla banca: %d", e.riBaPresentateTenute);
    return s;
  }
  s += Format("Fatture contabilizzate: %d\nFatture senza righe da contabilizzare: %d\nMovimenti Ri.Ba. scritti: %d",
              e.contabilizzate, e.senzaRighe, e.movimentiRiBa);
  if (e.riBaPresenti) s += Format("\nScadenze Ri.Ba. già contabilizzate: %d"_cp, e.riBaPresenti);
  if (e.riBaCorretti)
    s += Format("\nMovimenti Ri.Ba. tolti perché non corrispondevano più alle scadenze: %d"_cp, e.riBaCorretti);
  if (e.giaContabilizzate)
    s += Format("\nFatture già contabilizzate da un'altra postazione: %d"_cp, e.giaContabilizzate);
  return s;
}

// ---- Payments ----

std::vector<std::string> PreparaPagamenti(ContestoPagamenti& ctx) {
  std::vector<std::string> out;
  if (!gCommonRecord.GetParametriContabilita(&ctx.parametri)) {
    out.push_back("Impossibile leggere i parametri operativi."_cp);
    return out;
  }
  contabilizzazioni::LeggiCausale(out, ctx.parametri.CausalePagamentiClientiPtr(), &ctx.causalePagamenti, 0,
                                  "Manca la causale per i pagamenti\nnei parametri operativi.",
                                  "Causale pagamenti da cli.");
  contabilizzazioni::LeggiCausale(out, ctx.parametri.CausaleInsolutiPtr(), &ctx.causaleInsoluti, 0,
                                  "Manca la causale per gli insoluti\nnei parametri operativi.", "Causale insoluti");
  return out;
}

std::vector<std::string> ControllaIntervalloPagamenti(const IntervalloPagamenti& r) {
  std::vector<std::string> out;
  if (r.aData == 0.0 || r.daData > r.aData) out.push_back("L'intervallo di date non è valido."_cp);
  // A single registration date is checked once, here. When each payment uses its own date,
  // ContabilizzaPagamenti checks it payment by payment and discards those outside the year.
  if (!r.usaDataPagamento && !orv::accounting::DataNellEsercizio(r.dataRegistrazione))
    out.push_back(Format("La data di registrazione deve essere nell'esercizio %d.", gEsercizio));
  return out;
}

// Key 2 starts with the payment date, so the first payment found without the posted flag is also
// the earliest. True with a date of 0 means that none is left to post, and false that the reading
// failed.
bool CercaPrimoPagamento(double* data) {
  *data = 0;
  orv::RecordKey k;
  k.F64(-DBL_MAX).I16(INT16_MIN).F64(-DBL_MAX).I32(INT32_MIN).I32(INT32_MIN);
  tag_PFV p;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PFV], &p, k.b, 2, "PFV [A]");
  while (status == 0) {
    if (!(p.FlagPagamento() & PAG_CONTABILIZZATO)) {
      *data = p.DataPagamento();
      return true;
    }
    status = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 2, "PFV [A]");
  }
  return status == B_END_OF_FILE;
}

// Posts the payments of a date range in one transaction. A payment that cannot be posted for a
// reason of its own is listed or counted and the run goes on; a failed reading or writing ends the
// run and undoes it.
EsitoPagamenti ContabilizzaPagamenti(const ContestoPagamenti& ctx, const IntervalloPagamenti& r,
                                     IAvanzamentoTotali* avanzamento) {
  EsitoPagamenti esito;
  CTransazione tran;
  if (!tran.Inizia()) {
    esito.status = -1;
    return esito;
  }
  CCommonContabilita cc;
  cc.InoltraA(esito.avvisi);  // a year closed, named
  orv::RecordKey k;
  k.F64(r.daData).I16(INT16_MIN).F64(-DBL_MAX).I32(INT32_MIN).I32(INT32_MIN);
  tag_PFV p;
  long letti = 0;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PFV], &p, k.b, 2, "PFV");
  while (status == 0) {
    // Payments come in date order, so the first one past the range ends the run; 9 is Btrieve's
    // end-of-file status, the one InTransazione commits on.
    if (p.DataPagamento() > r.aData) {
      status = 9;
      break;
    }
    contabilizzazioni::Mostra(avanzamento, ++letti,
                              contabilizzazioni::TestoAvanz(p.DataFattura(), p.NumeroFattura(), p.Chiave()));
    const std::string nome = Format("Fattura %s, pagamento del %s (%d)",
                                    contabilizzazioni::NomeFattura(p.DataFattura(), p.NumeroFattura()).c_str(),
                                    gUtil.Format10D(p.DataPagamento()).c_str(), p.Progressivo());
    // A discarded payment keeps its flag unset, so a later run over the same dates meets it again
    // once its data has been corrected.
    auto scarta = [&](const char* motivo) { esito.scartati.push_back(nome + ": " + motivo); };
    const double importo = gMath.AdjustDouble(p.Importo());
    const double registrazione = r.usaDataPagamento ? p.DataPagamento() : r.dataRegistrazione;
    tag_FDV f;
    tag_PGM pgm;
    // Becomes 0 for a payment and 1 for an unpaid receipt. The tests below go from the cheapest to
    // those that read other files, and the posted flag comes first so that a posted payment is
    // neither counted nor listed.
    int tipo = -1;  // -1: not to post
    if (p.FlagPagamento() & PAG_CONTABILIZZATO) {
      // posted: nothing to read
    } else if (p.Conto() == 0) {
      ++esito.senzaConto;
    } else if (importo == 0.0) {
      scarta("importo zero");
    } else if (!orv::accounting::DataNellEsercizio(registrazione)) {
      scarta("data di registrazione fuori esercizio");
    } else if (!gCommonRecord.CheckRecordFatturaDiVendita(&f, p.DataFattura(), p.NumeroFattura())) {
      scarta("fattura inesistente");
    } else {
      int16_t genere = PGM_RIMESSA_DIRETTA;  // a blank code: not a bank receipt
      if (!contabilizzazioni::CodiceVuoto(f.PagamentoPtr(), f.kPagamentoWidth)) {
        pgm.SetCodice(win::FieldText(f.PagamentoPtr(), f.kPagamentoWidth));
        // Unlike a missing invoice, a payment code that cannot be read ends the whole run: without
        // it a returned receipt cannot be told from an ordinary negative payment, and the two are
        // posted on opposite sides.
        if (!gCommonRecord.GetRecordTipoPagamento(&pgm)) {
          status = 1;
          break;
        }
        genere = pgm.Tipo();
      }
      // A negative payment of an invoice paid by bank receipts is a receipt
      // the bank gave back; a credit note (or an invoice asking nothing) has
      // no receipt, and its negative payment settles its credit.
      const bool insoluto = genere == PGM_RICEVUTA_BANCARIA && importo < 0 &&
                            orv::scadenze::RicevutaBancariaPossibile(f, orv::scadenze::DaPagareFattura(f));
      tipo = insoluto ? 1 : 0;
    }
    if (tipo >= 0) {
      const tag_CCO& causale = tipo == 1 ? ctx.causaleInsoluti : ctx.causalePagamenti;
      tag_MovCon t;
      t.SetDataRegistrazione(registrazione);
      t.SetDataDocumento(p.DataPagamento());
      t.SetDescrizioneLunga(win::FieldText(p.DescrizionePtr(), p.kDescrizioneWidth));
      t.SetCausale(win::FieldText(causale.CodicePtr(), causale.kCodiceWidth));
      std::memcpy(t.FlagsCausalePtr(), causale.FlagsCausalePtr(), causale.kFlagsCausaleWidth);
      char rif[32] = {};
      CCommonDocumenti().GetRifDocumento(p.NumeroFattura(), rif, sizeof rif);
      t.SetDocumento(rif);
      // These two fields, with the document date and the payment's progressive, are what
      // ControllaPagamenti later compares to pair a movement with its payment. All four must go on
      // being copied from the payment unchanged.
      t.SetDataFattura(p.DataFattura());
      t.SetNumeroFattura(p.NumeroFattura());
      t.SetProgressivoPagamento(p.Progressivo());
      // A payment of 100 charges the collection account and credits the customer with 100. A
      // returned receipt of -100 is turned into 100 with the accounts swapped. The negative
      // payment of a credit note, say -50, is of kind 0: it keeps its sign and the accounts of a
      // normal payment.
      const double valore = tipo == 1 ? gMath.AdjustDouble(-importo) : importo;
      const int32_t dare = tipo == 1 ? p.Chiave() : p.Conto();
      const int32_t avere = tipo == 1 ? p.Conto() : p.Chiave();
      CMovConArray righe(2, t);
      righe[0].SetDareAvere('D');
      righe[0].SetConto(dare);
      righe[0].SetContropartita(avere);
      righe[1].SetDareAvere('A');
      righe[1].SetConto(avere);
      righe[1].SetContropartita(dare);
      for (auto& riga : righe) {
        riga.SetImportoDare(valore);
        riga.SetImportoAvere(valore);
      }
      if (!cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                    NumeroMovimento::Nuovo)) {
        status = -1;
        break;
      }
      // The payment is read again into a copy and only its flag is changed, while p is left alone
      // for the scan. Movement and flag belong to the same transaction, so one is never confirmed
      // without the other.
      tag_PFV aggiornato = p;
      if (!gCommonRecord.GetRecordPagamentoFattura(&aggiornato)) {
        status = 1;
        break;
      }
      aggiornato.SetFlagPagamento(aggiornato.FlagPagamento() | PAG_CONTABILIZZATO);
      if (!gCommonRecord.UpdateRecordPagamentoFattura(&aggiornato)) {
        status = 1;
        break;
      }
      ++esito.contabilizzati;
      if (tipo == 1) ++esito.insoluti;
    }
    if (!contabilizzazioni::Continua(avanzamento)) {
      status = -3;
      break;
    }
    status = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 2, "PFV");
  }
  if (status == B_END_OF_FILE) status = 9;
  const int finale = contabilizzazioni::InTransazione(tran, status);
  if (finale != B_END_OF_FILE) {
    DestinoAvvisi avvisi = std::move(esito.avvisi);
    esito = EsitoPagamenti();
    esito.avvisi = std::move(avvisi);
  }
  esito.status = finale;
  return esito;
}

std::string MessaggioFinale(const EsitoPagamenti& e) {
  if (e.status == kCommitIncerto) return "";
  if (e.status != B_END_OF_FILE) return "Aggiornamento interrotto: nessun pagamento è stato contabilizzato."_cp;
  std::string s = Format("Aggiornamento terminato.\nPagamenti contabilizzati: %d (di cui insoluti: %d)",
                         e.contabilizzati, e.insoluti);
  if (e.senzaConto) s += Format("\nPagamenti senza sottoconto di incasso: %d", e.senzaConto);
  if (!e.scartati.empty()) {
    s += Format("\nPagamenti non contabilizzati: %zu", e.scartati.size());
    for (const auto& x : e.scartati) s += "\n" + x;
  }
  return s;
}

// ---- Check of posted payments ----

EsitoControllo ControllaPagamenti(const tag_TabC1& parametri, double daData, double aData,
                                  IAvanzamentoTotali* avanzamento) {
  // Compares the payments of the range with the payment movements on file and keeps what does not
  // pair. Both lists are gathered in full first, then sorted, then matched; nothing is written.
  EsitoControllo e;
  bool fermato = false;
  long letti = 0;
  {
    orv::RecordKey k;
    k.F64(daData).I16(INT16_MIN).F64(-DBL_MAX).I32(INT32_MIN).I32(INT32_MIN);
    tag_PFV p;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PFV], &p, k.b, 2, "PFV");
    while (status == 0 && p.DataPagamento() <= aData) {
      RigaControlloPagamento r;
      r.dataFattura = p.DataFattura();
      r.numeroFattura = p.NumeroFattura();
      r.progressivo = p.Progressivo();
      r.dataPagamento = p.DataPagamento();
      r.contabilizzato = (p.FlagPagamento() & PAG_CONTABILIZZATO) ? 1 : 0;
      e.pagamenti.push_back(r);
      contabilizzazioni::Mostra(avanzamento, ++letti,
                                contabilizzazioni::TestoAvanz(p.DataFattura(), p.NumeroFattura(), p.Chiave()));
      if (!contabilizzazioni::Continua(avanzamento)) {
        fermato = true;
        break;
      }
      status = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 2, "PFV");
    }
  }
  if (!fermato) {
    orv::RecordKey k;
    k.I32(INT32_MIN).I16(INT16_MIN);
    tag_MCO m;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 0, "MCO");
    while (status == 0) {
      const tag_MovCon riga = m.MovCon();
      // Only the second row is taken, so that each movement enters the list once.
      if (riga.Riga() == 2 && RigaPagamento(riga, parametri)) {
        RigaControlloMovimento r;
        r.dataFattura = riga.DataFattura();
        r.numeroFattura = riga.NumeroFattura();
        // Without an invoice number on the row, the digits of the document text are used: "12/A"
        // gives 12, and a text without digits gives 0.
        if (r.numeroFattura == 0) {
          std::string cifre;
          for (char c : win::FieldText(riga.DocumentoPtr(), riga.kDocumentoWidth))
            if (std::isdigit(static_cast<unsigned char>(c))) cifre += c;
          r.numeroFattura = cifre.empty() ? 0 : static_cast<int32_t>(std::strtol(cifre.c_str(), nullptr, 10));
        }
        r.dataPagamento = riga.DataDocumento();
        r.progressivo = riga.ProgressivoPagamento();
        r.movimento = riga.Numero();
        e.movimenti.push_back(r);
      }
      contabilizzazioni::Mostra(avanzamento, ++letti, Format("%5d/%-d", riga.Numero(), riga.Riga()));
      if (!contabilizzazioni::Continua(avanzamento)) {
        fermato = true;
        break;
      }
      status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, "MCO");
    }
  }
  // A stop leaves completo false, and the pairing still runs on the rows gathered until then;
  // leftovers of a stopped check may only be rows whose partner was not reached.
  e.completo = !fermato;
  // The stable sort keeps the reading order inside one invoice number: payments by payment date,
  // movements by movement number.
  std::stable_sort(e.pagamenti.begin(), e.pagamenti.end(),
                   [](const auto& a, const auto& b) { return a.numeroFattura < b.numeroFattura; });
  std::stable_sort(e.movimenti.begin(), e.movimenti.end(),
                   [](const auto& a, const auto& b) { return a.numeroFattura < b.numeroFattura; });
  // A movement can answer for one payment only. If two movements match the same payment, the first
  // is used up and the second stays among those without a payment. Dates are compared exactly,
  // which works because the posting copies them rather than calculating them.
  std::vector<bool> usato(e.movimenti.size(), false);
  std::vector<RigaControlloPagamento> restano;
  for (auto p : e.pagamenti) {
    size_t i = 0;
    for (; i < e.movimenti.size(); ++i) {
      const auto& m = e.movimenti[i];
      if (!usato[i] && m.dataFattura == p.dataFattura && m.numeroFattura == p.numeroFattura &&
          m.dataPagamento == p.dataPagamento && m.progressivo == p.progressivo)
        break;
    }
    const bool trovato = i < e.movimenti.size();
    if (trovato) usato[i] = true;  // the movement is accounted for either way
    // Four outcomes: flag and movement agree and the payment is dropped; movement without flag is
    // kept with the movement's number, which RiparaPagamenti needs; flag without movement is kept
    // with no number; neither of the two is an unposted payment and is dropped.
    if (trovato && !p.contabilizzato) {
      p.movimento = e.movimenti[i].movimento;
      restano.push_back(p);
    } else if (!trovato && p.contabilizzato) {
      restano.push_back(p);
    }
  }
  std::vector<RigaControlloMovimento> orfani;
  for (size_t i = 0; i < e.movimenti.size(); ++i)
    if (!usato[i]) orfani.push_back(e.movimenti[i]);
  e.pagamenti = std::move(restano);
  e.movimenti = std::move(orfani);
  return e;
}

const char* DescrizioneControllo(const RigaControlloPagamento& r) {
  // The number is tested first because ControllaPagamenti sets it only on payments without the
  // flag. Rows with neither flag nor movement do not come out of that check, so the last text is
  // for rows from elsewhere.
  if (r.movimento != 0) return "Senza flag ma con il movimento";
  if (r.contabilizzato) return "Con flag ma senza movimento";
  return "Senza flag e senza movimento";
}

// Sets the missing posted flag on the payments for which the check found a movement, and returns
// how many it marked. Rows with a flag but no movement are left as they are. It opens no
// transaction of its own.
int RiparaPagamenti(const std::vector<RigaControlloPagamento>& righe, IAvanzamentoTotali* avanzamento) {
  int segnati = 0;
  long letti = 0;
  for (const auto& r : righe) {
    if (r.dataFattura == 0.0 || r.movimento == 0) continue;
    orv::RecordKey k;
    k.F64(r.dataFattura).I32(r.numeroFattura).I32(INT32_MIN).F64(-DBL_MAX).I16(INT16_MIN);
    tag_PFV p;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PFV], &p, k.b, 0, "PFV[Rep-0]");
    // Key 0 groups the payments by invoice date and number, so the walk covers one invoice and
    // ends when either changes. Within it, the progressive and the payment date pick out the
    // payment.
    while (status == 0 && p.DataFattura() == r.dataFattura && p.NumeroFattura() == r.numeroFattura) {
      contabilizzazioni::Mostra(avanzamento, ++letti,
                                contabilizzazioni::TestoAvanz(p.DataFattura(), p.NumeroFattura(), p.Chiave()));
      if (avanzamento) avanzamento->Continua();
      if (p.Progressivo() == r.progressivo && p.DataPagamento() == r.dataPagamento) {
        // Looked at again on the record as it is now: a payment marked since the check is neither
        // rewritten nor counted. Only updates that succeed are counted.
        if (!(p.FlagPagamento() & PAG_CONTABILIZZATO)) {
          p.SetFlagPagamento(p.FlagPagamento() | PAG_CONTABILIZZATO);
          if (gBtFile.UpdateRec(&gPB[PB_PFV], &p, "UPD PFV[Rep-0]") == 0) ++segnati;
        }
        break;
      }
      status = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 0, "PFV[Rep-0]");
    }
  }
  return segnati;
}

// Writes both lists of the check into one sheet. Each step runs only if st is still 0, so the
// first failure skips the rest and its status lasts to the end.
int EsportaControllo(const EsitoControllo& e, const std::string& path, DestinoAvvisi& avvisi) {
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  if (st == 0) st = x.AddStyleSimple("s21", 0, 0, nullptr, nullptr, nullptr, nullptr, "Short Date");
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  // Six columns, matching the six headings and the six cells of every row below; a change to one
  // of them must be made in all.
  for (double w : {100, 100, 100, 100, 100, 300})
    if (st == 0) st = x.AddColumn(w);
  if (st == 0) st = x.BeginRow();
  for (const char* t : {"Data Fat.", "Num.Fat.", "Data Pag.", "Det.Pag.", "Num.MCO", "Descrizione"})
    if (st == 0) st = x.AddCellString(t);
  if (st == 0) st = x.EndRow();
  for (const RigaControlloPagamento& r : e.pagamenti) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellProgramDate(r.dataFattura, "s21");
    if (st == 0) st = x.AddCellDocumentNumber(r.numeroFattura);
    if (st == 0) st = x.AddCellProgramDate(r.dataPagamento, "s21");
    if (st == 0) st = x.AddCellInt(r.progressivo);
    // A payment without a movement still gets a cell here, so that its description stays in the
    // sixth column.
    if (st == 0) st = r.movimento != 0 ? x.AddCellLong(r.movimento) : x.AddCellString("");
    if (st == 0) st = x.AddCellString(DescrizioneControllo(r));
    if (st == 0) st = x.EndRow();
  }
  for (const RigaControlloMovimento& r : e.movimenti) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellProgramDate(r.dataFattura, "s21");
    if (st == 0) st = x.AddCellDocumentNumber(r.numeroFattura);
    if (st == 0) st = x.AddCellProgramDate(r.dataPagamento, "s21");
    if (st == 0) st = x.AddCellInt(r.progressivo);
    if (st == 0) st = x.AddCellLong(r.movimento);
    if (st == 0) st = x.AddCellString(kMovimentoSenzaPagamento);
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Called after a failure too, so the file is closed in any case. Its own status counts as well:
  // the answer is 1 only if both the writing and the closing went well.
  const int chiusura = x.Close();
  if ((st != 0 || chiusura != 0) && !x.ErrorText().empty()) avvisi.Attenzione(x.ErrorText());
  return st == 0 && chiusura == 0 ? 1 : 0;
}

}  // namespace orv::accounting
