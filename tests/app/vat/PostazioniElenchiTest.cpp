// A list file written from a list collected before another clerk, in a
// process of its own on the server data root, changed what it lists: the
// customer/supplier lists after a name's totals changed, the invoice-data
// file after an invoice of its months was posted. The file is refused with
// its reason, nothing is written; collected again, it is written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "Choosers.h"
#include "DatiFatture.h"
#include "EstrazioneFatture.h"
#include "FiscaleFixture.h"
#include "PostazioniServer.h"
#include "StampaAllegatiCliFor.h"
#include "ZEFInput.h"

namespace postazioni_elenchi {
namespace {

using namespace fiscale_test;
using ::testing::PrintToString;

class PostazioniElenchiTest : public FiscaleFixture {
 protected:
  bool AlServer() {
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    why_ = why;
    return !server_.empty();
  }
  // The other clerk's work, in a process of its own.
  void Altrove(const std::function<void()>& lavoro) {
    EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1,
                                            [&](int) {
                                              lavoro();
                                              return HasFailure() ? 1 : 0;
                                            }),
              std::vector<int>{0});
  }
  std::string Percorso(const char* nome) const { return cartella_.path().toStdString() + "/" + nome; }

  QTemporaryDir cartella_;
  std::string why_;
};

TEST_F(PostazioniElenchiTest, TheCustomerListsAreNotWrittenFromTotalsChangedSinceTheCollection) {
  tag_RecAna a = Leggi(kSocieta);
  tag_RecAna prima = a;
  a.SetNumeroDocumenti(2);
  a.SetImponibile(1000);
  a.SetImportoIVA(220);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &prima), 1);
  if (!AlServer()) PGTEST_SKIP(why_);
  CStampaAllegatiCliFor d;
  d.show();
  d.OnElabora();
  ASSERT_TRUE(d.Completa());
  Altrove([] {
    tag_RecAna r;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, kSocieta), 1);
    r.SetNumeroDocumenti(3);
    r.SetImponibile(1500);
    r.SetImportoIVA(330);
    ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&r), 1);
  });
  EXPECT_FALSE(d.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv));
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
  EXPECT_FALSE(std::filesystem::exists(Percorso("elenco.csv")));
  box_.Clear();
  d.OnElabora();
  EXPECT_TRUE(d.Estrai(Percorso("elenco.csv"), CStampaAllegatiCliFor::kCsv));
  EXPECT_TRUE(std::filesystem::exists(Percorso("elenco.csv")));
  box_.Clear();
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

TEST_F(PostazioniElenchiTest, TheInvoiceDataFileIsNotWrittenWithoutAnInvoicePostedSinceTheCollection) {
  Anno();
  if (!AlServer()) PGTEST_SKIP(why_);
  CEstrazioneFatture d;
  d.m_nTipo = orv::vat::kEmesse;
  d.show();
  CZEFInput::FromItem(&d, CEstrazioneFatture::kAMese).SetEditValueLong(4);
  d.OnElabora();
  ASSERT_TRUE(box_.Texts().empty()) << PrintToString(box_.Texts());
  Altrove([&] { Fattura(kSocieta, Data(20, 3, 2024), "7", {Riga(kRicavi22, "22", 400, 88)}); });
  const std::string file = Percorso("Fatture.csv");
  EXPECT_EQ(d.ScriviCSV(file), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{orv::vat::kDatiCambiati});
  EXPECT_FALSE(std::filesystem::exists(file));
  box_.Clear();
  d.OnElabora();
  EXPECT_EQ(d.ScriviCSV(file), 1);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata."});
  box_.Clear();
  d.reject();
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_elenchi
