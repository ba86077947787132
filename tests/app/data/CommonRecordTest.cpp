// The record families over real files: insert, read by each key, rewrite
// with an old record (a merge onto the record as stored), delete, the 1/0
// answers and the own messages; the records created on first read; the
// payment progressive; the searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "CampiProva.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

// The class adds nothing to DataFixture, which supplies the data files and the scripted box_. It
// only gives these tests a suite name of their own.
class CommonRecordTest : public DataFixture {};

// One family driven through its whole life: the record made for a seed,
// a change of a field outside the key, and the family's members.
struct Family {
  // The name labels failures and is also the key for finding the family's data file, so it must
  // match an entry of the map used by the loop.
  const char* name;
  // Binds the record type and its members inside a closure, so families with unrelated types can
  // stand in one vector.
  std::function<void()> run;
};

// The data file of the family under test (its keys).
int gFileFamiglia = -1;

using campi_prova::CampiFuoriChiave;
using campi_prova::Scrivi;

// A name its pages belong to: they are written only while it stands.
void Nome(int32_t numero) {
  tag_RecAna r;
  r.SetNumero(numero);
  // Makes the helper repeatable: a second call with the same number finds the name and leaves it
  // as it is.
  if (gCommonRecord.CheckRecordAnagrafica(&r, 0)) return;
  // The check worked on this same buffer, so the number is set again before the record is filled
  // for the insert.
  r.SetNumero(numero);
  r.SetTipo(ANA_CLIENTE);
  r.SetCodice("C" + std::to_string(numero));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1);
}

// Between a window's read and its save another writer changes one field:
// the window's change to another field and the other's both stay; the
// window's change to the same field is refused with the record layer's
// text and nothing is lost; the same value written by both is no clash.
template <typename R>
void Unione(win::ScriptedMessageBox& box, const std::function<void(R&)>& fill, const std::function<int(R*, R*)>& put,
            const std::function<int(R*)>& get) {
  // The fields are chosen through gFileFamiglia, which must already name the file of R. Key fields
  // are left out because changing one would move the record instead of testing a merge.
  const std::vector<orv::CampoRecord> campi = CampiFuoriChiave<R>(gFileFamiglia);
  // With a single unit, front and back would be the same field, and the merge of two different
  // fields could not be tested.
  ASSERT_GE(campi.size(), 2u);
  const orv::CampoRecord a = campi.front(), b = campi.back();
  R letto;
  fill(letto);
  // This image is the common starting point of all the writers below. It is never refreshed, so
  // after the first save it plays the part of a stale window.
  ASSERT_EQ(get(&letto), 1);
  // The other writer.
  R altro = letto, baseAltro = letto;
  // The last argument selects the value to write. Field a gets value 0 from the other writer and
  // value 2 from the refused window, so those two really differ.
  Scrivi(altro.bytes, a, 0);
  ASSERT_EQ(put(&altro, &baseAltro), 1);
  // The window, on its copy read before.
  R mio = letto, base = letto;
  Scrivi(mio.bytes, b, 1);
  // The base still shows field a as it was before the other writer. The save must work out that
  // only b was changed here and keep the stored a.
  ASSERT_EQ(put(&mio, &base), 1);
  R atteso = letto;
  Scrivi(atteso.bytes, a, 0);
  Scrivi(atteso.bytes, b, 1);
  R salvato;
  fill(salvato);
  ASSERT_EQ(get(&salvato), 1);
  // The whole record is compared, so a merge that disturbed a third field would fail too.
  EXPECT_EQ(std::memcmp(salvato.bytes, atteso.bytes, R::kSize), 0) << "campi " << a.offset << ", " << b.offset;
  // The caller's buffer must also hold the merged record, including the field changed by the other
  // writer, so that a window can go on from what is stored.
  EXPECT_EQ(std::memcmp(mio.bytes, atteso.bytes, R::kSize), 0);
  // The same field: refused, the stored record as it was.
  R stesso = letto, baseStesso = letto;
  // Three values of field a now meet: the original one in the base, value 0 in the file and value
  // 2 here. No merge can keep both changes, so the save must be refused.
  Scrivi(stesso.bytes, a, 2);
  box.Answer(IDOK);
  EXPECT_EQ(put(&stesso, &baseStesso), 0);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  // Removes the refusal, so that the last check of this function speaks only of the step after it.
  box.Clear();
  fill(salvato);
  ASSERT_EQ(get(&salvato), 1);
  EXPECT_EQ(std::memcmp(salvato.bytes, atteso.bytes, R::kSize), 0);
  // The same value on both sides.
  R uguale = letto, baseUguale = letto;
  // The base is stale for field a here too, but the value to write equals the stored one, so there
  // is nothing to refuse and no box may appear.
  Scrivi(uguale.bytes, a, 0);
  EXPECT_EQ(put(&uguale, &baseUguale), 1);
  EXPECT_TRUE(box.shown.empty());
}

// Takes one record through insert, duplicate insert, rewrite, merge, delete and reads of the
// missing record, in that order, since each step relies on what the previous one stored. The
// caller's fill must set the whole key to the same values every time, and change must stay outside
// the key. The key must not be in the file at the start.
template <typename R>
void Lifecycle(win::ScriptedMessageBox& box, const std::function<void(R&)>& fill, const std::function<void(R&)>& change,
               const std::function<int(R*, R*)>& put, const std::function<int(R*)>& get,
               const std::function<int(R*)>& del, const std::function<int(R*)>& check) {
  R rec;
  fill(rec);
  // A null old record asks for an insert, while passing one asks for a rewrite of that record.
  ASSERT_EQ(put(&rec, nullptr), 1);
  R read;
  fill(read);
  ASSERT_EQ(get(&read), 1);
  EXPECT_EQ(std::memcmp(read.bytes, rec.bytes, R::kSize), 0);
  // A second insert of the same key is refused with the library's report.
  box.Answer(IDOK);
  // Put must answer 0 and show exactly one box. A family that accepts a duplicate by altering its
  // key cannot pass here.
  EXPECT_EQ(put(&rec, nullptr), 0);
  EXPECT_EQ(box.shown.size(), 1u);
  box.Clear();

  R changed = rec;
  change(changed);
  // The old record equals the stored one at this point, so this is a plain rewrite without any
  // merging.
  R old = rec;
  ASSERT_EQ(put(&changed, &old), 1);
  fill(read);
  ASSERT_EQ(get(&read), 1);
  EXPECT_EQ(std::memcmp(read.bytes, changed.bytes, R::kSize), 0);
  // The merge steps start from the changed record and leave other values in the file, so neither
  // rec nor changed matches it afterwards.
  Unione<R>(box, fill, put, get);
  // Families without a check member pass an empty function, which tests false, and both check
  // steps are skipped for them.
  if (check) {
    R probe;
    fill(probe);
    EXPECT_EQ(check(&probe), 1);
  }
  // A delete takes the record as read.
  R victim;
  fill(victim);
  // Reads the record again because the merge steps changed it, and the delete needs the record as
  // it is now.
  ASSERT_EQ(get(&victim), 1);
  ASSERT_EQ(del(&victim), 1);
  if (check) {
    R probe;
    fill(probe);
    // The same check that answered 1 before the delete now answers 0. Unlike the read below, it
    // must not open a box.
    EXPECT_EQ(check(&probe), 0);  // silent on a missing record
    EXPECT_TRUE(box.shown.empty());
  }
  fill(read);
  box.Answer(IDOK);
  EXPECT_EQ(get(&read), 0);
  // A read of a missing record answers 0 and reports it once.
  EXPECT_EQ(box.shown.size(), 1u);
  box.Clear();
  // A Put whose old record has gone writes nothing.
  box.Answer(IDOK);
  R gone = rec;
  // Both records carry the key just deleted. Put must not turn the rewrite into an insert when the
  // old record is missing.
  EXPECT_EQ(put(&changed, &gone), 0);
  box.Clear();
}

#define CR gCommonRecord
#define FAMILY(T, Fill, Change, Put, Get, Del, Check) \
  {                                                   \
#T, [this] { \
     Lifecycle<T>(box_, [](T& r) { Fill; }, [](T& r) { Change; }, \
                  [](T* r, T* o) { return CR.Put(r, o); }, [](T* r) { return CR.Get; }, \
                  [](T* r) { return CR.Del(r); }, Check); \
   }                                        \
  }
// Expands to an empty function over T, so it works only where an alias named T is in scope. Each
// closure of the table declares one for its record type.
#define NOCHECK std::function<int(T*)>()

TEST_F(CommonRecordTest, EveryFamilyInsertsReadsRewritesAndDeletes) {
  // One fixed moment serves as the date in the keys, so repeated fills of a record always give the
  // same key. It is a double, so the lambdas that use it have to capture it.
  const double kDate = 1700000000.0;
  // The closures are only stored here and run later in the loop. Each names the key fields in its
  // first lambda, a field outside the key in its second, and then the Put, Get, Del and Check
  // members to drive.
  std::vector<Family> families = {
      {"CMN",
       [this] {
         using T = tag_CMN;
         // The record is found by the name of the town alone. There is no check member to pass, so
         // the two check steps are left out.
         Lifecycle<T>(
             box_, [](T& r) { r.SetComune("Milano"); }, [](T& r) { r.SetCAP("20100"); },
             [](T* r, T* o) { return CR.PutRecordComune(r, o); }, [](T* r) { return CR.GetRecordComune(r); },
             [](T* r) { return CR.DelRecordComune(r); }, NOCHECK);
       }},
      {"BAN",
       [this] {
         using T = tag_BAN;
         // Mode 0 reads by number. ABI and CAB are filled as well because the bank can also be
         // read by that pair, as ArticlesLinksAndBanksByEveryKey does with mode 1.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumero(12);
               r.SetABI("03069");
               r.SetCAB("01600");
             },
             [](T& r) { r.SetAgenzia("Centro"); }, [](T* r, T* o) { return CR.PutRecordBanca(r, o); },
             [](T* r) { return CR.GetRecordBanca(r, 0); }, [](T* r) { return CR.DelRecordBanca(r); },
             [](T* r) { return CR.CheckRecordBanca(r); });
       }},
      {"PGM",
       [this] {
         using T = tag_PGM;
         // The changed field is one element of a repeated group, so the rewrite also passes
         // through an indexed setter.
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("RB30"); }, [](T& r) { r.SetGiorni(0, 30); },
             [](T* r, T* o) { return CR.PutRecordTipoPagamento(r, o); },
             [](T* r) { return CR.GetRecordTipoPagamento(r); }, [](T* r) { return CR.DelRecordTipoPagamento(r); },
             [](T* r) { return CR.CheckRecordTipoPagamento(r); });
       }},
      {"CIV",
       [this] {
         using T = tag_CIV;
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("22"); }, [](T& r) { r.SetAliquota(22); },
             [](T* r, T* o) { return CR.PutRecordCausaleIVA(r, o); }, [](T* r) { return CR.GetRecordCausaleIVA(r); },
             [](T* r) { return CR.DelRecordCausaleIVA(r); }, [](T* r) { return CR.CheckRecordCausaleIVA(r); });
       }},
      {"CTG",
       [this] {
         using T = tag_CTG;
         Lifecycle<T>(
             box_, [](T& r) { r.SetNumero(4); }, [](T& r) { r.SetDescrizione("Viti"); },
             [](T* r, T* o) { return CR.PutRecordCategoria(r, o); }, [](T* r) { return CR.GetRecordCategoria(r); },
             [](T* r) { return CR.DelRecordCategoria(r); }, [](T* r) { return CR.CheckRecordCategoria(r); });
       }},
      {"CMA",
       [this] {
         using T = tag_CMA;
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("VEN"); }, [](T& r) { r.SetSegnoScarichi('+'); },
             [](T* r, T* o) { return CR.PutRecordCausaleMagazzino(r, o); },
             [](T* r) { return CR.GetRecordCausaleMagazzino(r); }, [](T* r) { return CR.DelRecordCausaleMagazzino(r); },
             [](T* r) { return CR.CheckRecordCausaleMagazzino(r); });
       }},
      {"CCO",
       [this] {
         using T = tag_CCO;
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("FE"); }, [](T& r) { r.SetGiornaleContabile('S'); },
             [](T* r, T* o) { return CR.PutRecordCausaleContabile(r, o); },
             [](T* r) { return CR.GetRecordCausaleContabile(r); }, [](T* r) { return CR.DelRecordCausaleContabile(r); },
             [](T* r) { return CR.CheckRecordCausaleContabile(r); });
       }},
      {"MAC",
       [this] {
         using T = tag_MAC;
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("M1"); }, [](T& r) { r.SetDescrizione("Tornio"); },
             [](T* r, T* o) { return CR.PutRecordMacchina(r, o); }, [](T* r) { return CR.GetRecordMacchina(r); },
             [](T* r) { return CR.DelRecordMacchina(r); }, NOCHECK);
       }},
      {"MAG",
       [this] {
         using T = RecArt_T;
         // Number, code and barcode each have a read key of their own, so all three are filled.
         // The read and the check here both go through key 0, the number.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumero(100);
               r.SetCodice("A-100");
               r.SetBarCode("800");
             },
             [](T& r) { r.SetDescrizione("Bullone"); }, [](T* r, T* o) { return CR.PutRecordArticolo(r, o); },
             [](T* r) { return CR.GetRecordArticolo(r, 0); }, [](T* r) { return CR.DelRecordArticolo(r); },
             [](T* r) { return CR.CheckRecordArticolo(r, 0); });
       }},
      {"ARC",
       [this] {
         using T = tag_ARC;
         // A link is identified by article and customer together. The read passes key 0 and takes
         // both values from the record.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetArticolo(100);
               r.SetCliente(5);
             },
             [](T& r) { r.SetCodiceArticolo("X"); }, [](T* r, T* o) { return CR.PutRecordArticoloCliente(r, o); },
             [](T* r) { return CR.GetRecordArticoloCliente(r, 0); },
             [](T* r) { return CR.DelRecordArticoloCliente(r); }, NOCHECK);
       }},
      {"CAC",
       [this] {
         using T = tag_CAC;
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetArticolo(100);
               r.SetCliente(5);
             },
             [](T& r) { r.SetPrezzo(9.5); }, [](T* r, T* o) { return CR.PutRecordCodificaArticoloCliente(r, o); },
             [](T* r) { return CR.GetRecordCodificaArticoloCliente(r); },
             [](T* r) { return CR.DelRecordCodificaArticoloCliente(r); }, NOCHECK);
       }},
      {"DIB",
       [this] {
         using T = tag_DIB;
         // Four values identify a component line: parent, customer, component and order. The
         // customer is deliberately given as 0, so zero must work as an ordinary part of this key.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetPadre(1);
               r.SetCliente(0);
               r.SetComponente(2);
               r.SetOrdine(1);
             },
             [](T& r) { r.SetQuantita(3); }, [](T* r, T* o) { return CR.PutRecordDistintaBase(r, o); },
             [](T* r) { return CR.GetRecordDistintaBase(r); }, [](T* r) { return CR.DelRecordDistintaBase(r); },
             NOCHECK);
       }},
      {"PDC",
       [this] {
         using T = tag_RecAna;
         // The fields behind read keys 0, 1, 6 and 9 are all filled. The amount 10.25 is exact in
         // binary and has only two decimals, so the rounding applied by the read leaves its bytes
         // as they were, which the byte comparison needs.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumero(1001);
               r.SetMastro(10);
               r.SetTipo(2);
               r.SetCodice("C1001");
               r.SetPartitaIVA("00743110157");
               r.SetRagioneSociale("Rossi");
             },
             [](T& r) { r.SetDare(2, 10.25); }, [](T* r, T* o) { return CR.PutRecordAnagrafica(r, o); },
             [](T* r) { return CR.GetRecordAnagrafica(r, 0); }, [](T* r) { return CR.DelRecordAnagrafica(r); },
             [](T* r) { return CR.CheckRecordAnagrafica(r, 0); });
       }},
      {"FIL",
       [this] {
         using T = tag_FIL;
         // A branch page needs a stored name. Number 1101 is used because the family before this
         // one deletes its own name, 1001, at the end of its run.
         Nome(1101);
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumeroAnagrafica(1101);
               r.SetNumeroFiliale(2);
             },
             [](T& r) { r.SetFatturaSuDestinazione('S'); }, [](T* r, T* o) { return CR.PutRecordFiliale(r, o); },
             [](T* r) { return CR.GetRecordFiliale(r); }, [](T* r) { return CR.DelRecordFiliale(r); },
             [](T* r) { return CR.CheckRecordFiliale(r); });
       }},
      {"STO",
       [this, kDate] {
         using T = tag_STO;
         // The name made for the previous family is still stored, so this call finds it and
         // returns. It is kept so that the family does not depend on the order of the table.
         Nome(1101);
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               // A historical page is identified by its name and the date up to which it was
               // valid, so one name can have several.
               r.SetNumeroAnagrafica(1101);
               r.SetValidoFino(kDate);
             },
             [](T& r) { r.SetCitta("Roma"); }, [](T* r, T* o) { return CR.PutRecordStorico(r, o); },
             [](T* r) { return CR.GetRecordStorico(r); }, [](T* r) { return CR.DelRecordStorico(r); },
             [](T* r) { return CR.CheckRecordStorico(r); });
       }},
      {"OFO",
       [this, kDate] {
         using T = tag_OFO;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               // Document heads are identified by date and number together. The line families
               // further down add the row to the same pair.
               r.SetData(kDate);
               r.SetNumero(3);
             },
             [](T& r) { r.SetTotale(12.5); }, [](T* r, T* o) { return CR.PutRecordOrdineFornitore(r, o); },
             [](T* r) { return CR.GetRecordOrdineFornitore(r); }, [](T* r) { return CR.DelRecordOrdineFornitore(r); },
             [](T* r) { return CR.CheckRecordOrdineFornitore(r); });
       }},
      {"OCL",
       [this, kDate] {
         using T = tag_OCL;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
             },
             [](T& r) { r.SetTotale(12.5); }, [](T* r, T* o) { return CR.PutRecordOrdineCliente(r, o); },
             [](T* r) { return CR.GetRecordOrdineCliente(r); }, [](T* r) { return CR.DelRecordOrdineCliente(r); },
             [](T* r) { return CR.CheckRecordOrdineCliente(r); });
       }},
      {"BDV",
       [this, kDate] {
         using T = tag_BDV;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
             },
             [](T& r) { r.SetTotale(12.5); }, [](T* r, T* o) { return CR.PutRecordBollaDiVendita(r, o); },
             [](T* r) { return CR.GetRecordBollaDiVendita(r); }, [](T* r) { return CR.DelRecordBollaDiVendita(r); },
             [](T* r) { return CR.CheckRecordBollaDiVendita(r); });
       }},
      {"BDA",
       [this, kDate] {
         using T = tag_BDA;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
             },
             [](T& r) { r.SetTotale(12.5); }, [](T* r, T* o) { return CR.PutRecordBollaDiAcquisto(r, o); },
             [](T* r) { return CR.GetRecordBollaDiAcquisto(r); }, [](T* r) { return CR.DelRecordBollaDiAcquisto(r); },
             [](T* r) { return CR.CheckRecordBollaDiAcquisto(r); });
       }},
      {"FDV",
       [this, kDate] {
         using T = tag_FDV;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
             },
             [](T& r) { r.SetTotale(12.5); }, [](T* r, T* o) { return CR.PutRecordFatturaDiVendita(r, o); },
             [](T* r) { return CR.GetRecordFatturaDiVendita(r); }, [](T* r) { return CR.DelRecordFatturaDiVendita(r); },
             [](T* r) { return CR.CheckRecordFatturaDiVendita(r); });
       }},
      {"SCL",
       [this, kDate] {
         using T = tag_SCL;
         // Date, customer and invoice number together identify a due date, so the same invoice can
         // fall due on several days.
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetDataScadenza(kDate);
               r.SetCliente(1001);
               r.SetNumeroFattura(3);
             },
             [](T& r) { r.SetImponibile(12.5); }, [](T* r, T* o) { return CR.PutRecordScadenzaCliente(r, o); },
             [](T* r) { return CR.GetRecordScadenzaCliente(r); }, [](T* r) { return CR.DelRecordScadenzaCliente(r); },
             [](T* r) { return CR.CheckRecordScadenzaCliente(r); });
       }},
      {"SFO",
       [this, kDate] {
         using T = tag_SFO;
         // The party goes through SetCliente here as well, although the members called are those
         // of the supplier schedule.
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetDataScadenza(kDate);
               r.SetCliente(2001);
               r.SetNumeroFattura(3);
             },
             [](T& r) { r.SetImponibile(12.5); }, [](T* r, T* o) { return CR.PutRecordScadenzaFornitore(r, o); },
             [](T* r) { return CR.GetRecordScadenzaFornitore(r); },
             [](T* r) { return CR.DelRecordScadenzaFornitore(r); },
             [](T* r) { return CR.CheckRecordScadenzaFornitore(r); });
       }},
      {"TXT",
       [this] {
         using T = tag_TXT;
         Lifecycle<T>(
             box_, [](T& r) { r.SetCodice("NOTA"); }, [](T& r) { r.SetTesto("Grazie"); },
             [](T* r, T* o) { return CR.PutRecordTesto(r, o); }, [](T* r) { return CR.GetRecordTesto(r); },
             [](T* r) { return CR.DelRecordTesto(r); }, [](T* r) { return CR.CheckRecordTesto(r); });
       }},
      {"DBA",
       [this, kDate] {
         using T = tag_DBA;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               // Date and number repeat the key of a document head, but no head is stored for this
               // line: these members write and read a line on its own.
               r.SetData(kDate);
               r.SetNumero(3);
               r.SetRiga(1);
             },
             [](T& r) { r.SetQuantita(2); }, [](T* r, T* o) { return CR.PutRecordDettaglioBollaDiAcquisto(r, o); },
             [](T* r) { return CR.GetRecordDettaglioBollaDiAcquisto(r); },
             [](T* r) { return CR.DelRecordDettaglioBollaDiAcquisto(r); },
             [](T* r) { return CR.CheckRecordDettaglioBollaDiAcquisto(r); });
       }},
      {"DBV",
       [this, kDate] {
         using T = tag_DBV;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
               r.SetRiga(1);
             },
             [](T& r) { r.SetQuantita(2); }, [](T* r, T* o) { return CR.PutRecordDettaglioBollaDiVendita(r, o); },
             [](T* r) { return CR.GetRecordDettaglioBollaDiVendita(r); },
             [](T* r) { return CR.DelRecordDettaglioBollaDiVendita(r); },
             [](T* r) { return CR.CheckRecordDettaglioBollaDiVendita(r); });
       }},
      {"DFV",
       [this, kDate] {
         using T = tag_DFV;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
               r.SetRiga(1);
             },
             [](T& r) { r.SetQuantita(2); }, [](T* r, T* o) { return CR.PutRecordDettaglioFatturaDiVendita(r, o); },
             [](T* r) { return CR.GetRecordDettaglioFatturaDiVendita(r); },
             [](T* r) { return CR.DelRecordDettaglioFatturaDiVendita(r); },
             [](T* r) { return CR.CheckRecordDettaglioFatturaDiVendita(r); });
       }},
      {"DOC",
       [this, kDate] {
         using T = tag_DOC;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
               r.SetRiga(1);
             },
             [](T& r) { r.SetQuantita(2); }, [](T* r, T* o) { return CR.PutRecordDettaglioOrdineCliente(r, o); },
             [](T* r) { return CR.GetRecordDettaglioOrdineCliente(r); },
             [](T* r) { return CR.DelRecordDettaglioOrdineCliente(r); },
             [](T* r) { return CR.CheckRecordDettaglioOrdineCliente(r); });
       }},
      {"DOF",
       [this, kDate] {
         using T = tag_DOF;
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetData(kDate);
               r.SetNumero(3);
               r.SetRiga(1);
             },
             [](T& r) { r.SetQuantita(2); }, [](T* r, T* o) { return CR.PutRecordDettaglioOrdineFornitore(r, o); },
             [](T* r) { return CR.GetRecordDettaglioOrdineFornitore(r); },
             [](T* r) { return CR.DelRecordDettaglioOrdineFornitore(r); },
             [](T* r) { return CR.CheckRecordDettaglioOrdineFornitore(r); });
       }},
      {"MCO",
       [this] {
         using T = tag_MCO;
         // The read passes only the record, leaving the key and the reporting to the defaults. The
         // read of the deleted row must show a box, so reporting has to be on by default.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumero(9);
               r.SetRiga(1);
             },
             [](T& r) { r.SetImportoDare(5); }, [](T* r, T* o) { return CR.PutRecordMovimentoContabile(r, o); },
             [](T* r) { return CR.GetRecordMovimentoContabile(r); },
             [](T* r) { return CR.DelRecordMovimentoContabile(r); }, NOCHECK);
       }},
      {"MMA",
       [this] {
         using T = tag_MMA;
         // The article is filled along with number and row, although the report of a missing
         // movement is not checked here.
         Lifecycle<T>(
             box_,
             [](T& r) {
               r.SetNumero(9);
               r.SetRiga(1);
               r.SetArticolo(100);
             },
             [](T& r) { r.SetQuantita(5); }, [](T* r, T* o) { return CR.PutRecordMovimentoDiMagazzino(r, o); },
             [](T* r) { return CR.GetRecordMovimentoDiMagazzino(r); },
             [](T* r) { return CR.DelRecordMovimentoDiMagazzino(r); },
             [](T* r) { return CR.CheckRecordMovimentoDiMagazzino(r); });
       }},
      {"PFV",
       [this, kDate] {
         using T = tag_PFV;
         // The loop passes over this family: Lifecycle expects the second insert to be refused,
         // while this Put raises the progressive and answers 1.
         // PaymentProgressiveIsRaisedOnDuplicates checks that behaviour.
         Lifecycle<T>(
             box_,
             [kDate](T& r) {
               r.SetDataFattura(kDate);
               r.SetNumeroFattura(3);
               r.SetDataPagamento(kDate);
               r.SetProgressivo(1);
             },
             [](T& r) { r.SetImporto(5); }, [](T* r, T* o) { return CR.PutRecordPagamentoFattura(r, o); },
             [](T* r) { return CR.GetRecordPagamentoFattura(r); }, [](T* r) { return CR.DelRecordPagamentoFattura(r); },
             [](T* r) { return CR.CheckRecordPagamentoFattura(r); });
       }},
  };
  // Links each family's name to the data file whose keys decide which fields the merge steps may
  // change. Names without a family in the table do no harm, but a family that runs must have its
  // entry.
  const std::map<std::string, int> file = {
      {"CMN", PB_CMN}, {"BAN", PB_BAN}, {"PGM", PB_PGM}, {"CIV", PB_CIV}, {"CTG", PB_CTG}, {"CMA", PB_CMA},
      {"CCO", PB_CCO}, {"MAC", PB_MAC}, {"MAG", PB_MAG}, {"ARC", PB_ARC}, {"CAC", PB_CAC}, {"DIB", PB_DIB},
      {"PDC", PB_PDC}, {"FIL", PB_FIL}, {"STO", PB_STO}, {"OFO", PB_OFO}, {"OCL", PB_OCL}, {"BDV", PB_BDV},
      {"BDA", PB_BDA}, {"FDV", PB_FDV}, {"SCL", PB_SCL}, {"SFO", PB_SFO}, {"TXT", PB_TXT}, {"DBA", PB_DBA},
      {"DBV", PB_DBV}, {"DFV", PB_DFV}, {"DOC", PB_DOC}, {"DOF", PB_DOF}, {"MCO", PB_MCO}, {"MMA", PB_MMA},
      {"PFV", PB_PFV}, {"NPC", PB_NPC}, {"DFC", PB_DFC}, {"LIF", PB_LIF}};
  for (const auto& f : families) {
    SCOPED_TRACE(f.name);
    // The payment Put makes a duplicate unique instead of refusing it.
    if (std::string(f.name) == "PFV") continue;
    ASSERT_TRUE(file.count(f.name)) << f.name;
    // This must come before run, because the merge steps read the global to learn the keys of the
    // family. A value left from the previous family would give the wrong fields.
    gFileFamiglia = file.at(f.name);
    f.run();
    // Drops texts and answers left by this family, so the box counts of the next one start from
    // zero.
    box_.Clear();
  }
}

TEST_F(CommonRecordTest, NamesByEveryKeyWithTheirOwnMessages) {
  tag_RecAna a;
  a.SetNumero(1001);
  a.SetMastro(10);
  a.SetTipo(ANA_CLIENTE);
  a.SetCodice("ROSSI");
  a.SetPartitaIVA("00743110157");
  // In binary the sum is 0.30000000000000004, not 0.3, so the exact comparison after each read
  // shows that the amount was rounded.
  a.SetDare(0, 0.1 + 0.2);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1);
  // The fields of all four keys are filled in each round, so the same record must be found
  // whichever key is used.
  for (int key : {0, 1, 6, 9}) {
    SCOPED_TRACE(key);
    tag_RecAna r;
    r.SetNumero(1001);
    r.SetMastro(10);
    r.SetTipo(ANA_CLIENTE);
    r.SetCodice("ROSSI");
    r.SetPartitaIVA("00743110157");
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, key), 1);
    EXPECT_EQ(r.Numero(), 1001);
    EXPECT_EQ(r.Dare(0), 0.3);  // cleaned after the read
  }
  tag_RecAna missing;
  missing.SetNumero(5);
  missing.SetMastro(10);
  missing.SetTipo(3);
  missing.SetCodice("NESSUNO");
  missing.SetPartitaIVA("01234560124");
  // One answer for each of the four failing reads below.
  for (int i = 0; i < 4; ++i) box_.Answer(IDOK);
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&missing, 0), 0);
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&missing, 1), 0);
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&missing, 6), 0);
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&missing, 9), 0);
  // Takes the text after the last line break. Without a break, rfind gives npos, and adding 1
  // wraps to 0, so the whole text comes back.
  auto lastLine = [](const std::string& t) { return t.substr(t.rfind('\n') + 1); };
  ASSERT_EQ(box_.shown.size(), 4u);
  // The closing line names the values of the key that was used: the number for key 0, the code for
  // 1, Mastro and number for 6, type and VAT number for 9.
  EXPECT_EQ(lastLine(box_.shown[0].text), "Anagrafica: Num. 5");
  EXPECT_EQ(lastLine(box_.shown[1].text), "Anagrafica: Cod. NESSUNO");
  EXPECT_EQ(lastLine(box_.shown[2].text), "Anagrafica: Mastro 10 Num. 5");
  EXPECT_EQ(lastLine(box_.shown[3].text), "Anagrafica: Tipo 3. P.IVA. 01234560124");
  // Explicit number.
  tag_RecAna byNumber;
  // The record is blank and the number comes as an argument, so the call itself has to put it into
  // the key.
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&byNumber, 0, 1001), 1);
  EXPECT_EQ(byNumber.Codice(), "ROSSI");
}

TEST_F(CommonRecordTest, ArticlesLinksAndBanksByEveryKey) {
  RecArt_T art;
  art.SetNumero(100);
  art.SetCodice("A-100");
  art.SetBarCode("8001234567890");
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
  for (int key : {0, 1, 2}) {
    SCOPED_TRACE(key);
    RecArt_T r;
    // Only the field of the key under test is filled. A read that used another key would search
    // for a blank value and fail.
    if (key == 0) r.SetNumero(100);
    if (key == 1) r.SetCodice("A-100");
    if (key == 2) r.SetBarCode("8001234567890");
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&r, key), 1);
    EXPECT_EQ(r.Numero(), 100);
    // The check gets a new record because the read above filled r with every key field, which
    // would hide a check using the wrong one.
    RecArt_T c;
    if (key == 0) c.SetNumero(100);
    if (key == 1) c.SetCodice("A-100");
    if (key == 2) c.SetBarCode("8001234567890");
    EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&c, key), 1);
  }
  tag_ARC link;
  link.SetArticolo(100);
  link.SetCliente(5);
  link.SetCodiceArticolo("X");
  ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&link), 1);
  tag_ARC byCustomer;
  // The record is blank, so article 100 and customer 5 reach key 1 only through the arguments.
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&byCustomer, 1, 100, 5), 1);
  EXPECT_EQ(byCustomer.CodiceArticolo(), "X");

  tag_BAN bank;
  bank.SetNumero(3);
  bank.SetABI("03069");
  bank.SetCAB("01600");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&bank), 1);
  tag_BAN byAbi;
  byAbi.SetABI("03069");
  byAbi.SetCAB("01600");
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&byAbi, 1), 1);
  EXPECT_EQ(byAbi.Numero(), 3);
  // The record still holds the bank just read, yet the answer must be 0. The last line of the test
  // shows that this happens without a box.
  EXPECT_EQ(gCommonRecord.GetRecordBanca(&byAbi, 2), 0);  // no such mode: nothing read
  tag_BAN byNumber;
  EXPECT_EQ(gCommonRecord.GetRecordBanca(&byNumber, 0, 3), 1);

  tag_TabCONAI conai;
  conai.SetNumero(2);
  conai.SetDescrizione("Acciaio");
  // This table is filled directly through the file layer, where success is status 0, not the 1
  // that the record members answer.
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_TabCONAI], conai.bytes), 0);
  tag_TabCONAI read;
  ASSERT_EQ(gCommonRecord.GetRecordTabCONAI(&read, 2), 1);
  EXPECT_EQ(read.Descrizione(), "Acciaio");
  // The engine positions on the inserted record: a Put with the old record
  // of a customer article code rewrites it.
  tag_CAC cac;
  cac.SetArticolo(100);
  cac.SetCliente(5);
  ASSERT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&cac), 1);
  tag_CAC changed = cac;
  changed.SetDescrizione("Vite");
  tag_CAC old = cac;
  // No read comes between the insert and this rewrite.
  EXPECT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&changed, &old), 1);
  tag_CAC found;
  EXPECT_EQ(gCommonRecord.SearchRecordCodificaArticoloCliente(&found, 100, 5), 1);
  EXPECT_EQ(found.Descrizione(), "Vite");
  // Covers the whole test, including the read with the mode that does not exist.
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(CommonRecordTest, UpdateActsOnTheRecordOfTheLastRead) {
  tag_RecAna a;
  a.SetNumero(1001);
  a.SetCodice("A");
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1);
  tag_RecAna b;
  b.SetNumero(1002);
  b.SetCodice("B");
  // The second insert makes 1002 the record last worked on, so the read of 1001 below really has
  // to move the position back.
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&b), 1);
  tag_RecAna r;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, 1001), 1);
  r.SetCitta("Torino");
  // The update is given no old record and no key. It goes to 1001 because that was the record of
  // the last read.
  ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&r), 1);
  tag_RecAna check;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&check, 0, 1001), 1);
  EXPECT_EQ(check.Citta(), "Torino");
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&check, 0, 1002), 1);
  // Had the update gone to the last inserted record, Torino would appear here.
  EXPECT_EQ(check.Citta(), "");
  // After a failed read there is no record to update.
  tag_RecAna none;
  box_.Answer(IDOK);
  box_.Answer(IDOK);
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&none, 0, 5), 0);
  // The buffer still holds a complete and valid 1001, but that does not help: the failed read
  // before it left no current record, and the update depends on the position, not on the number in
  // the buffer.
  EXPECT_EQ(gCommonRecord.UpdateRecordAnagrafica(&r), 0);
  ASSERT_EQ(box_.shown.size(), 2u);
  // The first box is the report of the failed read, so the update's error is looked for in the
  // second. It must give the status and name the archive.
  EXPECT_NE(box_.shown[1].text.find("Errore 8"), std::string::npos);
  EXPECT_NE(box_.shown[1].text.find("Anagrafica"), std::string::npos);
}

TEST_F(CommonRecordTest, RecordsCreatedOnFirstRead) {
  // Invoicing data and notes are created only for stored names, so both names used below must
  // exist first.
  Nome(1001);
  Nome(1002);
  // Invoicing data of a name without any: a blank record with the number.
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(1001);
  // This value is never saved. It shows that the read replaces the buffer with the blank record,
  // since the discount must be 0 afterwards.
  dfc.SetSconto1(5);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.NumeroAnagrafica(), 1001);
  EXPECT_EQ(dfc.Sconto1(), 0);
  tag_DFC probe;
  probe.SetNumeroAnagrafica(1001);
  // The check does not create anything, so an answer of 1 proves that the read stored the blank
  // record and did not just fill the buffer.
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&probe), 1);
  tag_DFC zero;
  box_.Answer(IDOK);
  // Number 0 is refused with a box, unlike the unknown number 1999 below, which is refused
  // silently. That is why the box count stays at 1 to the end of the test.
  EXPECT_EQ(gCommonRecord.GetRecordAnaFat(&zero), 0);
  EXPECT_EQ(box_.shown.size(), 1u);
  // Of a name that is not stored, nothing is made (and nothing said).
  tag_DFC nessuno;
  nessuno.SetNumeroAnagrafica(1999);
  EXPECT_EQ(gCommonRecord.GetRecordAnaFat(&nessuno), 0);
  tag_NPC nessunaNota;
  nessunaNota.SetNumeroAnagrafica(1999);
  EXPECT_EQ(gCommonRecord.GetRecordNoteAnagrafica(&nessunaNota), 0);
  // Confirms that the two refused reads left no record behind for 1999.
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&nessuno), 0);
  EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&nessunaNota), 0);
  EXPECT_EQ(box_.shown.size(), 1u);
  // Put without an old record updates an existing one, inserts a new one.
  dfc.SetSconto1(7);
  // Unlike the families driven by Lifecycle, this Put without an old record does not refuse an
  // existing key. It overwrites 1001 and, a few lines below, inserts 1002.
  EXPECT_EQ(gCommonRecord.PutRecordAnaFat(&dfc), 1);
  tag_DFC other;
  other.SetNumeroAnagrafica(1002);
  other.SetZona(3);
  EXPECT_EQ(gCommonRecord.PutRecordAnaFat(&other), 1);
  tag_DFC read;
  read.SetNumeroAnagrafica(1001);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&read), 1);
  EXPECT_EQ(read.Sconto1(), 7);

  // LIFO: ten empty layers.
  tag_LIF lif;
  // Article 100 is not inserted in this test, yet the read answers 1 and gives back a record with
  // that number.
  ASSERT_EQ(gCommonRecord.GetRecordLifo(&lif, 100), 1);
  EXPECT_EQ(lif.Articolo(), 100);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lif.Anno(i), 0);

  // Deleting a name without notes: the notes record is created by the read
  // and the delete by key removes that very record.
  tag_NPC notes;
  notes.SetNumeroAnagrafica(1001);
  // The first argument selects the delete that works by key, so the caller passes only the number
  // and needs no record read before.
  ASSERT_EQ(gCommonRecord.DelRecordNoteAnagrafica(orv::PerChiave{}, &notes), 1);
  tag_NPC after;
  after.SetNumeroAnagrafica(1001);
  // The record created on the way must be gone as well, or deleting a name would leave a blank
  // page behind.
  EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&after), 0);
  EXPECT_EQ(box_.shown.size(), 1u);
}

TEST_F(CommonRecordTest, PaymentProgressiveIsRaisedOnDuplicates) {
  tag_PFV p;
  p.SetDataFattura(1700000000.0);
  p.SetNumeroFattura(3);
  p.SetDataPagamento(1700000000.0);
  p.SetProgressivo(1);
  ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  // The copy has exactly the same key as p, including progressive 1, which is now taken.
  tag_PFV q = p;
  ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&q), 1);
  // The new progressive is written back into the caller's record, so the caller knows the key
  // under which the payment was saved.
  EXPECT_EQ(q.Progressivo(), 2);
  tag_PFV r = p;
  ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&r), 1);
  // Starts again from 1: 1 and 2 are taken, so the third payment gets 3.
  EXPECT_EQ(r.Progressivo(), 3);
  // Rewriting the second one onto the first one's key moves it on.
  tag_PFV moved = q;
  moved.SetProgressivo(1);
  moved.SetImporto(10);
  tag_PFV old = q;
  ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&moved, &old), 1);
  // Progressive 1 belongs to p, so the search goes on to 2. That is the place of the record being
  // rewritten, which counts as free; otherwise 3 would be taken too and the answer would be 4.
  EXPECT_EQ(moved.Progressivo(), 2);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(CommonRecordTest, SearchesAndOwnMessages) {
  // Two customers for one article, so a search by article alone has to choose between them.
  for (int32_t c : {5, 7}) {
    tag_ARC link;
    link.SetArticolo(100);
    link.SetCliente(c);
    ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&link), 1);
  }
  tag_ARC found;
  // A zero leaves that side open. With article 100 and no customer, the first link is that of
  // customer 5; with customer 7 alone, the link found gives article 100.
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(&found, 100, 0), 1);
  EXPECT_EQ(found.Cliente(), 5);
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(&found, 0, 7), 1);
  EXPECT_EQ(found.Articolo(), 100);
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(&found, 200, 0), 0);
  // Article 100 has links, but none with customer 9, so giving both values must ask for that exact
  // pair.
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(&found, 100, 9), 0);
  // With both values at zero there is nothing to search for, and the answer is 0 even without a
  // record to fill.
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(nullptr, 0, 0), 0);
  tag_CAC code;
  EXPECT_EQ(gCommonRecord.SearchRecordCodificaArticoloCliente(&code, 100, 0), 0);
  EXPECT_TRUE(box_.shown.empty());

  // An empty payment code reads nothing and answers 1.
  tag_PGM pgm;
  pgm.SetDescrizione("resta");
  EXPECT_EQ(gCommonRecord.GetRecordTipoPagamento(&pgm), 1);
  // The description set before the call is still there, so the buffer was not blanked either.
  EXPECT_EQ(pgm.Descrizione(), "resta");

  auto lastLine = [](const std::string& t) { return t.substr(t.rfind('\n') + 1); };
  // Six answers for five boxes: the accounting read with reporting off uses none, and one answer
  // is left over.
  for (int i = 0; i < 6; ++i) box_.Answer(IDOK);
  tag_CIV civ;
  civ.SetCodice("99");
  EXPECT_EQ(gCommonRecord.GetRecordCausaleIVA(&civ), 0);
  RecArt_T art;
  art.SetCodice("NOPE");
  EXPECT_EQ(gCommonRecord.GetRecordArticolo(&art, 1), 0);
  tag_FDV fdv;
  // Date and number come as arguments and also appear in the report, formatted as 05/03/2024 and
  // 12.
  EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&fdv, gUtil.SecondsFromYMD(2024, 3, 5), 12), 0);
  tag_MCO mco;
  // The third argument decides whether a missing row is reported. The next call differs only in
  // that argument and does open a box.
  EXPECT_EQ(gCommonRecord.GetRecordMovimentoContabile(&mco, 0, 0, 9, 1), 0);  // no report
  EXPECT_EQ(gCommonRecord.GetRecordMovimentoContabile(&mco, 0, 1, 9, 1), 0);
  tag_DOC doc;
  doc.SetData(gUtil.SecondsFromYMD(2024, 3, 5));
  doc.SetNumero(40);
  doc.SetRiga(2);
  EXPECT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&doc), 0);
  // The texts are checked by position below, so the number of boxes must be right first.
  ASSERT_EQ(box_.shown.size(), 5u);
  EXPECT_NE(box_.shown[0].text.find("GetRecordCausaleIVA\nCodice:[99]"), std::string::npos);
  EXPECT_NE(box_.shown[1].text.find("Articolo Non trovato.\n Codice: = NOPE"), std::string::npos);
  EXPECT_EQ(lastLine(box_.shown[2].text), "Fattura di Vendita Numero 12 del 05/03/2024");
  EXPECT_EQ(lastLine(box_.shown[3].text), "Movimento contabile (N. 9/1)");
  EXPECT_NE(box_.shown[4].text.find("\nDettaglio Ordine Cliente Key 0)\nOrdine 40 del 05/03/2024 - Det. 2"),
            std::string::npos);
  box_.Clear();
  // An invoice of a series is named series first, never by its stored number.
  box_.Answer(IDOK);
  EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&fdv, gUtil.SecondsFromYMD(2024, 3, 5), 160100012), 0);
  ASSERT_EQ(box_.shown.size(), 1u);
  // The stored number 160100012 must appear as PA 12, in the same form the shared warnings use.
  EXPECT_EQ(lastLine(box_.shown[0].text), "Fattura di Vendita Numero PA 12 del 05/03/2024");
  box_.Clear();
}

}  // namespace

#undef CR
#undef FAMILY
#undef NOCHECK

namespace {
// The units of a record cover every byte once, in order.
template <typename R>
void CopreOgniByte(const char* nome) {
  // Each unit must start where the previous one ended, so a gap and an overlap both fail. A unit
  // at offset 54 with width 40, for example, must be followed by one at offset 94. The last end
  // must be the size of the record.
  SCOPED_TRACE(nome);
  uint32_t fine = 0;
  for (const orv::CampoRecord& c : orv::CampiDelRecord<R>()) {
    EXPECT_EQ(c.offset, fine);
    EXPECT_GT(c.width, 0u);
    fine = c.offset + c.width;
  }
  EXPECT_EQ(fine, R::kSize);
}
// Looks for an exact unit: offset, width and the bit mark must all match, so a field that was
// split or joined with its neighbour is not found.
bool HaUnita(const orv::CampiRecord& campi, uint32_t offset, uint32_t width, bool bit = false) {
  for (const orv::CampoRecord& c : campi)
    if (c.offset == offset && c.width == width && c.bit == bit) return true;
  return false;
}
}  // namespace

// The fields of each record come from its declarations: embedded blocks
// field by field, overlapping declarations as one unit, words of flags bit
// by bit, the bytes no field names as units of their own.
TEST(CampiDelRecord, FromTheDeclarations) {
  CopreOgniByte<tag_RecAna>("PDC");
  CopreOgniByte<tag_FDV>("FDV");
  CopreOgniByte<tag_BDV>("BDV");
  CopreOgniByte<tag_MCO>("MCO");
  CopreOgniByte<RecArt_T>("MAG");
  CopreOgniByte<tag_SCL>("SCL");
  CopreOgniByte<tag_TabF1>("F1");
  const orv::CampiRecord& banca = orv::CampiDelRecord<tag_BAN>();
  EXPECT_TRUE(HaUnita(banca, 54, 40));  // Agenzia
  const orv::CampiRecord& fattura = orv::CampiDelRecord<tag_FDV>();
  // The four bytes form one unit marked as bits, so changes to single flags can be told apart
  // within the word.
  EXPECT_TRUE(HaUnita(fattura, 80, 4, true));  // Flags
  // The transport block of a note, field by field.
  const orv::CampiRecord& bolla = orv::CampiDelRecord<tag_BDV>();
  // The offsets below are counted from the start of the embedded block, so they stay right if the
  // block moves within the note.
  const uint32_t trasporto = tag_BDV::kTrasportoOffset;
  EXPECT_TRUE(HaUnita(bolla, trasporto, 4));        // Colli
  EXPECT_TRUE(HaUnita(bolla, trasporto + 12, 20));  // Aspetto
  // A month of a name's totals is a unit of its own.
  const orv::CampiRecord& nome = orv::CampiDelRecord<tag_RecAna>();
  // This gives offset 323 with width 8, one double. Since it is a unit of its own, amounts of
  // different months count as different fields in a merge.
  EXPECT_TRUE(HaUnita(nome, 291 + 16 * 2, 8));  // Dare of March
}

namespace {

// A window that moves a record to another key while another writer changed
// it cannot be merged: refused, the stored record as the other left it; with
// nothing changed meanwhile the move is saved.
TEST_F(CommonRecordTest, AKeyChangedWhileTheRecordChangedIsRefused) {
  tag_BAN b;
  b.SetNumero(12);
  b.SetABI("03069");
  b.SetCAB("01600");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
  // Both writers start from this copy, so each has the same base, as two windows opened on the
  // same bank would.
  const tag_BAN letta = b;
  tag_BAN altra = letta, baseAltra = letta;
  altra.SetAgenzia(win::Utf8ToCp1252("Città"));
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&altra, &baseAltra), 1);
  tag_BAN mia = letta, base = letta;
  // The window changes only the number, and the other writer changed only the agency. Two fields
  // outside the key would be merged, but here the change moves the record to another key, so the
  // save must be refused.
  mia.SetNumero(13);
  box_.Answer(IDOK);
  EXPECT_EQ(gCommonRecord.PutRecordBanca(&mia, &base), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  box_.Clear();
  tag_BAN ora;
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&ora, 0, 12), 1);
  // The record under 12 must still be exactly what the other writer saved.
  EXPECT_EQ(std::memcmp(ora.bytes, altra.bytes, tag_BAN::kSize), 0);
  // Starting again from the stored record is the way out of the refusal: the base now matches the
  // file, so the same move to 13 goes through.
  mia = ora;
  base = ora;
  mia.SetNumero(13);
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&mia, &base), 1);
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&ora, 0, 13), 1);
  // The agency written by the other writer must travel with the record to its new number.
  EXPECT_EQ(win::Cp1252ToUtf8(ora.Agenzia()), "Città");
  EXPECT_TRUE(box_.shown.empty());
}

}  // namespace
