// Two clerks with the invoicing parameters open at once on the server data
// root, each a process of its own: each save writes the options it changed
// onto the record as stored, so one clerk's change to another option is
// never lost; a change to the same option meets the refusal of the record
// layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "MostraAvvisi.h"
#include "ParametriFatturazioneDati.h"
#include "PostazioniServer.h"
#include "CommonFDV.h"
#include "ZEFUtil.h"

namespace postazioni_parametri {
namespace {

using postazioni_test::Aspetta;
using postazioni_test::Esiste;
using postazioni_test::Segna;

class PostazioniParametriTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    root_ = postazioni_test::SulServer(Root(), "2024", why);
    if (root_.empty()) PGTEST_SKIP(why);
  }

  // Each clerk reads the parameters, waits until the other has read them
  // too, changes them with cambia and saves (clerk 1 after clerk 0's save
  // when inOrdine). Exit 0 saved, 50 refused with the record layer's text.
  std::vector<int> DueImpiegati(const std::string& giro, bool inOrdine,
                                const std::function<void(int, ValoriFatturazione&)>& cambia, int impiegati = 2) {
    const postazioni_test::Segni cartella("parametri_" + giro);
    const std::string segni = cartella.Prefisso();
    const DataSource source{"", root_, "ALFA", "2024"};
    return postazioni_test::TuttiInsieme(source, box_, impiegati, [&](int p) -> int {
      ValoriFatturazione letti;
      if (LeggiValoriFatturazione(&letti) != 1) return 10;
      Segna(segni + "letto" + std::to_string(p));
      for (int altro = 0; altro < impiegati; ++altro)
        if (!Aspetta(segni + "letto" + std::to_string(altro))) return 11;
      if (inOrdine && p == 1 && !Aspetta(segni + "salvato0")) return 12;
      ValoriFatturazione nuovi = letti;
      cambia(p, nuovi);
      const int esito = MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso);
      Segna(segni + "salvato" + std::to_string(p));
      if (esito == 1) return 0;
      const bool rifiutato = box_.Texts() == std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)};
      box_.Clear();
      return rifiutato ? 50 : 20;
    });
  }
  // The record as the clerks left it, the files opened again.
  tag_TabF1 Salvato() {
    ChiudiTuttiIFile();
    EXPECT_EQ(ApriTuttiIFile({"", root_, "ALFA", "2024"}, 1), 1);
    tag_TabF1 f;
    EXPECT_EQ(gCommonRecord.GetParametriFatturazione(&f), 1);
    return f;
  }

  std::string root_;
};

// Different options, one save after the other and both at once: each
// clerk's option is stored.
TEST_F(PostazioniParametriTest, AnotherClerksOptionIsNeverLost) {
  for (bool inOrdine : {true, false}) {
    SCOPED_TRACE(inOrdine ? "one after the other" : "at once");
    const std::vector<int> esiti =
        DueImpiegati(inOrdine ? "ordine" : "insieme", inOrdine, [&](int p, ValoriFatturazione& v) {
          if (p == 0) {
            v.f1.SetCopieFatture(static_cast<char>(inOrdine ? 3 : 4));
            v.f1.SetCausaleResoCliente(win::Utf8ToCp1252(inOrdine ? "RESO Città" : "RESO Caffè"));
          } else {
            v.f1.SetFatturaNegativa(inOrdine ? 1 : 0);
            v.f1.SetPagamentoStandard(inOrdine ? "RB60" : "BB30");
          }
        });
    EXPECT_EQ(esiti, std::vector<int>({0, 0}));
    const tag_TabF1 f = Salvato();
    EXPECT_EQ(f.CopieFatture(), inOrdine ? 3 : 4);
    EXPECT_EQ(f.CausaleResoCliente(), win::Utf8ToCp1252(inOrdine ? "RESO Città" : "RESO Caffè"));
    EXPECT_EQ(f.FatturaNegativa(), inOrdine ? 1 : 0);
    EXPECT_EQ(f.PagamentoStandard(), inOrdine ? "RB60" : "BB30");
  }
  // Five clerks at once, each with an option of its own.
  const std::vector<int> cinque = DueImpiegati(
      "cinque", false,
      [](int p, ValoriFatturazione& v) {
        if (p == 0) v.f1.SetCopieBolle(7);
        if (p == 1) v.f1.SetRaggruppamento(4);
        if (p == 2) v.f1.SetCausaleBuonoConsegna(win::Utf8ToCp1252("BUONO €"));
        if (p == 3) v.f1.SetContoVendite(4101);
        if (p == 4) v.f1.SetEmailAppunti(1);
      },
      5);
  EXPECT_EQ(cinque, std::vector<int>(5, 0));
  const tag_TabF1 f = Salvato();
  EXPECT_EQ(f.CopieBolle(), 7);
  EXPECT_EQ(f.Raggruppamento(), 4);
  EXPECT_EQ(f.CausaleBuonoConsegna(), win::Utf8ToCp1252("BUONO €"));
  EXPECT_EQ(f.ContoVendite(), 4101);
  EXPECT_EQ(f.EmailAppunti(), 1);
  EXPECT_EQ(f.CopieFatture(), 4);  // the round before
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The same option changed by both: the second save is refused whole and
// the first clerk's value stays.
TEST_F(PostazioniParametriTest, TheSameOptionChangedByBothRefusesTheSecond) {
  const std::vector<int> esiti = DueImpiegati("stessa", true, [](int p, ValoriFatturazione& v) {
    v.f1.SetCopieFatture(static_cast<char>(p == 0 ? 2 : 5));
    if (p == 1) v.f1.SetEmailAppunti(1);
  });
  EXPECT_EQ(esiti, std::vector<int>({0, 50}));
  const tag_TabF1 f = Salvato();
  EXPECT_EQ(f.CopieFatture(), 2);
  EXPECT_EQ(f.EmailAppunti(), 0);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A counter typed in a window opened before another clerk issued invoices:
// at or below the last invoice issued it is refused before anything is
// written, naming that invoice; above it, stored.
class ContatoriFatturazioneTest : public DataFixture {};

TEST_F(ContatoriFatturazioneTest, ACounterBelowTheLastInvoiceIssuedIsRefused) {
  ValoriFatturazione letti;
  ASSERT_EQ(LeggiValoriFatturazione(&letti), 1);
  // Meanwhile invoice 26 is issued.
  ASSERT_EQ(CCommonFDV().SetNumFDV(26), 1);
  tag_FDV f;
  f.SetData(gUtil.SecondsFromYMD(2024, 3, 5));
  f.SetNumero(26);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  ValoriFatturazione nuovi = letti;
  nuovi.numeri[CNT_FATTURE] = 21;
  nuovi.f1.SetCopieFatture(3);
  EXPECT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 0);
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "Il contatore non è stato memorizzato: la fattura numero 26 è già stata emessa.\n"
                "Il contatore deve essere almeno 26, perché le prossime fatture non ne ripetano i numeri."});
  box_.Clear();
  ValoriFatturazione ora;
  ASSERT_EQ(LeggiValoriFatturazione(&ora), 1);
  EXPECT_EQ(ora.numeri[CNT_FATTURE], 26);
  EXPECT_EQ(ora.f1.CopieFatture(), letti.f1.CopieFatture());  // nothing written
  nuovi = letti;
  nuovi.numeri[CNT_FATTURE] = 30;
  EXPECT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 1);
  ASSERT_EQ(LeggiValoriFatturazione(&ora), 1);
  EXPECT_EQ(ora.numeri[CNT_FATTURE], 30);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_TRUE(CheckDataFiles().empty());
}

// The delivery-note counters likewise: counter 20 with note 26 stored is
// refused naming the note, nothing written; at the note's number, stored.
TEST_F(ContatoriFatturazioneTest, ADeliveryNoteCounterBelowTheLastNoteIsRefused) {
  struct Caso {
    int contatore;
    const char* testo;
  };
  for (const Caso& caso :
       {Caso{CNT_BOLLE_VENDITA,
             "Il contatore non è stato memorizzato: la bolla di vendita numero 26 è già stata emessa.\n"
             "Il contatore deve essere almeno 26, perché le prossime bolle non ne ripetano i numeri."},
        Caso{CNT_BOLLE_ACQUISTO,
             "Il contatore non è stato memorizzato: la bolla di acquisto numero 26 è già stata registrata.\n"
             "Il contatore deve essere almeno 26, perché le prossime bolle non ne ripetano i numeri."}}) {
    SCOPED_TRACE(caso.contatore);
    ValoriFatturazione letti;
    ASSERT_EQ(LeggiValoriFatturazione(&letti), 1);
    // Meanwhile note 26 is stored, a later date than note 20 would take.
    const double data = gUtil.SecondsFromYMD(2024, 3, 5);
    if (caso.contatore == CNT_BOLLE_VENDITA) {
      tag_BDV b;
      b.SetData(data);
      b.SetNumero(26);
      ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&b), 1);
    } else {
      tag_BDA b;
      b.SetData(data);
      b.SetNumero(26);
      ASSERT_EQ(gCommonRecord.PutRecordBollaDiAcquisto(&b), 1);
    }
    ValoriFatturazione nuovi = letti;
    nuovi.numeri[caso.contatore] = 20;
    nuovi.f1.SetCopieBolle(4);
    EXPECT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{caso.testo});
    box_.Clear();
    ValoriFatturazione ora;
    ASSERT_EQ(LeggiValoriFatturazione(&ora), 1);
    EXPECT_TRUE(ora == letti);  // nothing written
    nuovi = letti;
    nuovi.numeri[caso.contatore] = 26;
    EXPECT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 1);
    ASSERT_EQ(LeggiValoriFatturazione(&ora), 1);
    EXPECT_EQ(ora.numeri[caso.contatore], 26);
    EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  }
  EXPECT_TRUE(CheckDataFiles().empty());
}

}  // namespace
}  // namespace postazioni_parametri
