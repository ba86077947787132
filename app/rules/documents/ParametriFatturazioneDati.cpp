// Reading and saving the invoicing parameters with their counters.
#include "ParametriFatturazioneDati.h"

#include <cstring>
#include <string>

#include "CommonRecord.h"
#include "DataGlobals.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "NumeriDocumenti.h"
#include "ZEFBtFile.h"

namespace {
// Loads and saves the invoicing parameters together with the last number and date of each document
// counter. Small dispatchers turn a counter index into a call on the delivery-note or invoice
// classes, using this table for the invoice series, where null means no series. Loading fills one
// ValoriFatturazione; saving compares the edited values with those shown and writes just the
// differences in one transaction. Before any write, a changed number is checked against the
// documents already issued. The table follows the order of the counter constants, so the two must
// change together.
const char* const kSerie[CNT_NUMERO_CONTATORI] = {nullptr, nullptr, nullptr, "AC", "BC", "NC", "PA"};

// The answer is the next number, one above the stored counter; a caller that wants the counter
// itself takes one off.
int LeggiNumero(int c, int32_t* n) {
  if (c == CNT_BOLLE_VENDITA) return CCommonBDV().GetNextNumBDV(n);
  if (c == CNT_BOLLE_ACQUISTO) return CCommonBDA().GetNextNumBDA(n);
  return CCommonFDV().GetNextNumFDV(n, kSerie[c]);
}

double LeggiData(int c) {
  if (c == CNT_BOLLE_VENDITA) return CCommonBDV().GetDataBDV();
  if (c == CNT_BOLLE_ACQUISTO) return CCommonBDA().GetDataBDA();
  return CCommonFDV().GetDataFDV(kSerie[c]);
}

// The objects get the caller's avvisi because setting a number can produce a refusal or a warning,
// as SetNumFDV does.
int ScriviNumero(int c, int32_t n, const Interlocutore& avvisi) {
  CCommonBDV bdv;
  CCommonFDV fdv;
  CCommonBDA bda;
  bdv.SetInterlocutore(avvisi);
  fdv.SetInterlocutore(avvisi);
  bda.SetInterlocutore(avvisi);
  if (c == CNT_BOLLE_VENDITA) return bdv.SetNumBDV(n);
  if (c == CNT_BOLLE_ACQUISTO) return bda.SetNumBDA(n);
  return fdv.SetNumFDV(n, kSerie[c]);
}

int ScriviData(int c, double d) {
  if (c == CNT_BOLLE_VENDITA) return CCommonBDV().SetDataBDV(d);
  if (c == CNT_BOLLE_ACQUISTO) return CCommonBDA().SetDataBDA(d);
  return CCommonFDV().SetDataFDV(d, kSerie[c]);
}
}  // namespace

// The comparison is byte by byte, dates included, so 0.0 and -0.0 would count as different.
bool ValoriFatturazione::operator==(const ValoriFatturazione& o) const {
  return std::memcmp(f1.bytes, o.f1.bytes, tag_TabF1::kSize) == 0 &&
         std::memcmp(numeri, o.numeri, sizeof numeri) == 0 && std::memcmp(date, o.date, sizeof date) == 0;
}

int LeggiValoriFatturazione(ValoriFatturazione* v) {
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    int32_t next = 0;
    // A stored counter of 41 is proposed as 42 and shown as 41. A counter that cannot be read
    // shows as 0.
    v->numeri[c] = LeggiNumero(c, &next) ? next - 1 : 0;
    const double d = LeggiData(c);
    // The -1.0 of a failed read becomes 0, the same as a date never set.
    v->date[c] = d < 0 ? 0 : d;
  }
  // The answer tells only whether the parameter record was read; the counters do not affect it.
  return gCommonRecord.GetParametriFatturazione(&v->f1);
}

const orv::CampiRecord& CampiParametriFatturazione() {
  using F = tag_TabF1;
  // The list is built at the first call and then shared. MemorizzaValoriFatturazione passes it on
  // as the fields of the record that its save deals with.
  static const orv::CampiRecord campi = {orv::CampoDi(&F::SetCausaleScaricoVendita),
                                         orv::CampoDi(&F::SetCausaleResoCliente),
                                         orv::CampoDi(&F::SetCausaleCaricoOrdineCliente),
                                         orv::CampoDi(&F::SetCausaleScaricoVenditaOrdine),
                                         orv::CampoDi(&F::SetCausaleCaricoOrdineFornitore),
                                         orv::CampoDi(&F::SetBollePrestampate),
                                         orv::CampoDi(&F::SetContoVendite),
                                         orv::CampoDi(&F::SetCausaleCaricoAcquistoOrdine),
                                         orv::CampoDi(&F::SetCausaleCaricoAcquisto),
                                         orv::CampoDi(&F::SetContoAcquisti),
                                         orv::CampoDi(&F::SetFatturePrestampate),
                                         orv::CampoDi(&F::SetOrdiniPrestampati),
                                         orv::CampoDi(&F::SetRaggruppamento),
                                         orv::CampoDi(&F::SetCausaleBuonoConsegna),
                                         orv::CampoDi(&F::SetCausaleResoFornitore),
                                         orv::CampoDi(&F::SetPagamentoStandard),
                                         orv::CampoDi(&F::SetCopieBolle),
                                         orv::CampoDi(&F::SetCopieFattureAcc),
                                         orv::CampoDi(&F::SetCopieBuoni),
                                         orv::CampoDi(&F::SetCopieFatture),
                                         orv::CampoDi(&F::SetFatturaNegativa),
                                         orv::CampoDi(&F::SetRiBaNonPagate),
                                         orv::CampoDi(&F::SetNoDescrizioneAgg),
                                         orv::CampoDi(&F::SetEmailAppunti),
                                         orv::CampoDi(&F::SetRigheComponentiBolle)};
  return campi;
}

namespace {
// The highest number of the documents of counter c as stored.
int MassimoUsato(int c, int32_t* usato) {
  // The branches must match those of LeggiNumero, so that a counter is measured against its own
  // documents.
  if (c == CNT_BOLLE_VENDITA) return CCommonBDV().GetMaxNumUsatoBDV(usato);
  if (c == CNT_BOLLE_ACQUISTO) return CCommonBDA().GetMaxNumUsatoBDA(usato);
  return CCommonFDV().GetMaxNumUsatoFDV(usato, kSerie[c]);
}

// A counter the clerk changed that would give again a number already
// issued: the refusal naming the last document ("" when none), decided on
// the counter as stored, read under its lock in the caller's transaction,
// and on the documents as stored.
bool ContatoreSottoEmessi(const ValoriFatturazione& nuovi, const ValoriFatturazione& mostrati, std::string* rifiuto) {
  // false means that a read failed. true with an empty rifiuto means the numbers may be stored,
  // and true with a text means they may not. The first counter refused ends the check.
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    // A counter left as shown is not checked, so one that already lies below its documents does
    // not block the saving of other parameters.
    if (nuovi.numeri[c] == mostrati.numeri[c]) continue;
    int32_t prossimo = 0, usato = 0;
    // prossimo is not used afterwards: the counter is read for the lock it takes, and before the
    // documents are scanned, so that others who lock the same counter wait until this save ends.
    if (!LeggiNumero(c, &prossimo) || !MassimoUsato(c, &usato)) return false;
    // The counter holds the last number given, so equality is allowed. With 57 as the highest
    // issued, 57 passes because the next is 58, while 56 is refused because the next would be 57
    // again.
    if (nuovi.numeri[c] >= usato) continue;
    if (c == CNT_BOLLE_VENDITA || c == CNT_BOLLE_ACQUISTO) {
      *rifiuto = FormatStr("Il contatore non è stato memorizzato: la bolla di %s numero %ld è già stata %s.\n"
                           "Il contatore deve essere almeno %ld, perché le prossime bolle non ne ripetano i numeri."_cp,
                           c == CNT_BOLLE_VENDITA ? "vendita" : "acquisto", static_cast<long>(usato),
                           c == CNT_BOLLE_VENDITA ? "emessa" : "registrata", static_cast<long>(usato));
      return true;
    }
    const std::string fattura = kSerie[c] ? FormatStr("%s %ld", kSerie[c], static_cast<long>(usato))
                                          : FormatStr("%ld", static_cast<long>(usato));
    *rifiuto = FormatStr("Il contatore non è stato memorizzato: la fattura numero %s è già stata emessa.\n"
                         "Il contatore deve essere almeno %ld, perché le prossime fatture non ne ripetano i numeri."_cp,
                         fattura.c_str(), static_cast<long>(usato));
    return true;
  }
  return true;
}
}  // namespace

// mostrati holds the values as the user saw them and decides what counts as changed; letto is
// passed on to the save of the record. After a successful save nuovi.f1 holds the stored record,
// while on failure nuovi is left as it was.
int MemorizzaValoriFatturazione(ValoriFatturazione& nuovi, const ValoriFatturazione& mostrati, const tag_TabF1& letto,
                                const Interlocutore& avvisi) {
  CTransazione tran;
  if (!tran.Inizia()) return 0;
  std::string rifiuto;
  if (!ContatoreSottoEmessi(nuovi, mostrati, &rifiuto)) return 0;
  if (!rifiuto.empty()) {
    // Said once the counters' locks are let go.
    tran.Annulla();
    // avvisi may be empty; the refusal then shows only in the answer 0.
    if (avvisi) avvisi(Avviso::Errore(rifiuto));
    return 0;
  }
  bool ok = true;
  // The save works on a copy, so that a failure does not alter the caller's values.
  tag_TabF1 record = nuovi.f1;
  const bool scritto = std::memcmp(record.bytes, mostrati.f1.bytes, tag_TabF1::kSize) != 0;
  if (scritto) ok = gCommonRecord.PutTabellaCampi(&record, letto, mostrati.f1, CampiParametriFatturazione()) != 0;
  // ok is part of the loop condition, so the first failed write stops this loop and skips the
  // dates. Closing with false then keeps none of the changes, the parameter record included.
  for (int c = 0; ok && c < CNT_NUMERO_CONTATORI; ++c)
    if (nuovi.numeri[c] != mostrati.numeri[c]) ok = ScriviNumero(c, nuovi.numeri[c], avvisi) != 0;
  for (int c = 0; ok && c < CNT_NUMERO_CONTATORI; ++c)
    if (nuovi.date[c] != mostrati.date[c]) ok = ScriviData(c, nuovi.date[c]) != 0;
  // Nothing outside the transaction is touched before the commit, so the caller's values and the
  // program-wide copy cannot run ahead of the file.
  if (!tran.Chiudi(ok)) return 0;
  // The program-wide copy is the record as stored now.
  if (!scritto) gCommonRecord.GetParametriFatturazione(&record);
  nuovi.f1 = record;
  gParametriFatturazione = record;
  return 1;
}
