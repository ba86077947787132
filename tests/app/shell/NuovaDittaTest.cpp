// A company just created works at once: its first customer-order line is
// saved with the standard causals; a causal that is missing is said in
// Italian with the menu entry where it is set.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "AvvisiDocumentoUi.h"
#include "CommonBDA.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataServices.h"
#include "FixtureRecords.h"
#include "MessageBox.h"
#include "ShellGlobals.h"
#include "ZEFUtil.h"

namespace {

// Creates a company in a temporary root, opens its 2026 files and adds one party and one article,
// so that the tables it starts with are the only other data. The tests then save an order line and
// a purchase line, read the article's totals back, and take a causal away to see the refusal. They
// work through the program's global records and parameters, which is why SetUp initialises those
// before creating the company and opening its files, and TearDown closes the files. An empty box_
// is part of the success: a line saved with a warning would fail.
class NuovaDittaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (tmp_.path() + "/dati").toStdString();
    std::filesystem::create_directories(root_);
    orv::shell::InitProgramGlobals();
    ASSERT_TRUE(DataServices().CreateCompany(root_, "NUOVA", "Caff\xE8 Citt\xE0", "2026"));
    ASSERT_EQ(ApriTuttiIFile(DataSource{"", root_, "NUOVA", "2026"}, 1), 1) << ::testing::PrintToString(box_.Texts());
    AggiungiAnagrafiche({7});
    AggiungiArticoli({3});
  }
  void TearDown() override { ChiudiTuttiIFile(); }

  // Saves a line of 2 pieces of article 3 for customer 7 and returns the insert's result: 1 when
  // saved, 0 when refused. The line sets no warehouse causal, so the one in gParametriFatturazione
  // decides, and the last test relies on that.
  int PrimaRiga() {
    tag_OCL t;
    t.SetData(gUtil.SecondsFromYMD(2026, 3, 10));
    t.SetCliente(7);
    tag_DOC r;
    r.SetArticolo(3);
    // Data strings are single-byte Windows-1252, hence the escapes: \xE8 is è, \x80 the euro sign,
    // \xE0 à.
    r.SetDescrizione("Caff\xE8 \x80 Citt\xE0");
    r.SetQuantita(2);
    r.SetPrezzo(10);
    r.SetAliquotaIVA(22);
    CCommonOCL ocl = ConAvvisi<CCommonOCL>();
    return ocl.InsRigaOCL(&gParametriFatturazione, &t, &r);
  }

  QTemporaryDir tmp_;
  std::string root_;
  win::ScopedScriptedMessageBox box_;
};

TEST_F(NuovaDittaTest, TheFirstOrderLineIsSavedWithTheStandardTables) {
  ASSERT_EQ(PrimaRiga(), 1) << ::testing::PrintToString(box_.Texts());
  RecArt_T a;
  a.SetNumero(3);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a), 1);
  // The article starts with no orders, so the total equals the 2 pieces of the line.
  EXPECT_EQ(a.Qta().OrdiniClienti(), 2);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());

  // Each document causal of the invoicing parameters exists.
  const tag_TabF1& f1 = gParametriFatturazione;
  for (const std::string& codice :
       {f1.CausaleScaricoVendita(), f1.CausaleResoCliente(), f1.CausaleCaricoOrdineCliente(),
        f1.CausaleScaricoVenditaOrdine(), f1.CausaleCaricoOrdineFornitore(), f1.CausaleCaricoAcquistoOrdine(),
        f1.CausaleCaricoAcquisto(), f1.CausaleBuonoConsegna(), f1.CausaleResoFornitore()}) {
    tag_CMA c;
    c.SetCodice(codice);
    EXPECT_EQ(gCommonRecord.CheckRecordCausaleMagazzino(&c), 1) << codice;
  }
  tag_CMA rim;
  rim.SetCodice("RIM");
  ASSERT_EQ(gCommonRecord.CheckRecordCausaleMagazzino(&rim), 1);
  EXPECT_EQ(rim.SegnoRimanenzeIniziali(), '+');

  // Provinces in force, nations by two letters, VAT rates and exemptions.
  tag_TabPROV prov;
  ASSERT_EQ(gCommonRecord.GetRecordProvince(&prov), 1);
  std::map<std::string, std::string> province;
  // Indexing the map with an absent code yields an empty name, so a missing province fails its
  // check below without stopping the test.
  for (int i = 0; i < tag_TabPROV::kEntries; ++i) province[prov.Sigla(i)] = prov.Nome(i);
  EXPECT_EQ(province["FC"], "Forl\xEC-Cesena");
  for (const char* s : {"MB", "BT", "FM", "SU"}) EXPECT_FALSE(province[s].empty()) << s;
  tag_TabNAZI nazi;
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&nazi), 1);
  std::map<std::string, std::string> nazioni;
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i) nazioni[nazi.Sigla(i)] = nazi.Nome(i);
  EXPECT_EQ(nazioni["IT"], "Italia");
  EXPECT_EQ(nazioni["DE"], "Germania");
  EXPECT_EQ(nazioni["VA"], "Citt\xE0 del Vaticano");
  for (const auto& [codice, aliquota] : std::map<std::string, double>{{"22", 22}, {"10", 10}, {"5", 5}, {"4", 4}}) {
    tag_CIV c;
    ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&c, codice.c_str()), 1) << codice;
    EXPECT_EQ(c.Aliquota(), aliquota);
  }
  tag_CIV es;
  ASSERT_EQ(gCommonRecord.GetRecordCausaleIVA(&es, "ES10"), 1);
  EXPECT_EQ(es.Natura(), "N4");
  tag_TabESE1 ese;
  ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
  // Esenzione counts from 1 and the table's entries from 0, hence the minus one.
  EXPECT_EQ(ese.Nome(es.Esenzione() - 1), "Esente art.10");
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The transport causals the notes propose (1 on sales, 50 on purchases)
// exist with their warehouse causals, so a purchase line that takes causal
// 50's loads the stock (a new company had none: no line moved the stock).
TEST_F(NuovaDittaTest, TheProposedTransportCausalsMoveTheStock) {
  tag_TabCATR catr;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  // Entries count from 0: causal 1 is entry 0 and causal 50 is entry 49.
  EXPECT_EQ(catr.Descrizione(0), "Vendita");
  EXPECT_EQ(catr.CausaleMagazzino(0), "VEN");
  EXPECT_EQ(catr.TipoRicerca(0), 0);
  EXPECT_EQ(catr.Descrizione(49), "Acquisto");
  EXPECT_EQ(catr.TipoRicerca(49), 1);
  EXPECT_EQ(catr.FlagFatturazione(49), 'S');
  tag_BDA t;
  t.SetData(gUtil.SecondsFromYMD(2026, 3, 10));
  t.SetFornitore(7);
  t.SetCausaleTrasporto(50);
  t.SetEntryCausaleTrasporto(catr.Entry(49));
  tag_DBA r;
  r.SetArticolo(3);
  r.SetDescrizione("Caff\xE8 in grani 1kg");
  r.SetQuantita(30);
  r.SetPrezzo(18.5);
  r.SetAliquotaIVA(22);
  // The line takes its warehouse causal from the header's copy of entry 49; this is the link that
  // makes the 30 pieces appear among the loads.
  r.SetCausaleMagazzino(t.EntryCausaleTrasporto().CausaleMagazzino());
  ASSERT_EQ(CCommonBDA().InsRigaBDA(&gParametriFatturazione, &t, &r), 1) << ::testing::PrintToString(box_.Texts());
  RecArt_T a;
  a.SetNumero(3);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&a), 1);
  EXPECT_EQ(a.Qta().Carichi(), 30);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(NuovaDittaTest, AMissingCausalNamesWhereItIsSet) {
  tag_CMA c;
  // OCL is the code the parameters name for customer orders, so deleting its record leaves them
  // pointing at nothing.
  c.SetCodice("OCL");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
  ASSERT_EQ(gCommonRecord.DelRecordCausaleMagazzino(&c), 1);
  box_.Answer(win::IDOK);
  EXPECT_EQ(PrimaRiga(), 0);
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown[0].text,
            "La causale di magazzino \"OCL\" non esiste.\nSi crea in Magazzino > Tabelle > Causali; le causali dei "
            "documenti si scelgono in Vendite > Servizi e Tabelle > Parametri.");
  // Cleared so that shown[0] below is the second refusal's message.
  box_.Clear();

  // The OCL record is still deleted here, yet the message changes: an empty code is reported as
  // not set, not as a causal that does not exist.
  gParametriFatturazione.SetCausaleCaricoOrdineCliente("");
  box_.Answer(win::IDOK);
  EXPECT_EQ(PrimaRiga(), 0);
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown[0].text,
            "Causale di magazzino non impostata.\nLe causali dei documenti si scelgono in Vendite > Servizi e Tabelle "
            "> Parametri.");
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
