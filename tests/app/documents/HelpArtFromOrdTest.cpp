// The pick-lists of order lines through the selection registry: which
// orders are offered (open ones of the customer and branch, every supplier
// order), the separator rows, the chosen line and header handed back, and
// the picks that hand back nothing (separator, no row, a vanished line).
#include <gtest/gtest.h>

#include "CommonRoutines.h"
#include <QHeaderView>

#include "HelpArtFromOrd.h"
#include "OrdiniFixture.h"
#include "ReportList.h"
#include "SelectionDialogs.h"

namespace {

class HelpArtFromOrdTest : public OrdiniFixture {
 protected:
  void SetUp() override {
    OrdiniFixture::SetUp();
    RegisterHelpArtFromOrd();
  }
  // Runs the customer pick; the script sees the list and picks row `riga`
  // (-1: none) before OK.
  int Scegli(const SelArtFromOrdCli& sel, int riga, std::vector<std::string>* righe = nullptr) {
    runner.Expect([&](QDialog& q) {
      auto& d = static_cast<CHelpArtFromOrd&>(q);
      EXPECT_EQ(q.windowTitle().toStdString(), "Articoli da Ordini Clienti");
      for (int i = 0; righe && i < d.Lista()->GetItemCount(); ++i)
        righe->push_back(d.Lista()->GetItemText(i, 0) + "|" + d.Lista()->GetItemText(i, 1) + "|" +
                         d.Lista()->GetItemText(i, 4));
      d.Lista()->SetSelectedRow(riga);
      Premi(q, win::IDOK);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    SelectionRequest req;
    req.record = &riga_;
    req.record2 = &testata_;
    req.selection = &sel;
    return RunSelectionDialog("CHelpArtFromOrdCli", req);
  }
  tag_DOC riga_;
  tag_OCL testata_;
};

TEST_F(HelpArtFromOrdTest, OffersTheOpenOrdersOfTheBranchAndHandsBackLineAndHeader) {
  const tag_OCL a = Ordine(D(5, 3, 2024), {{1, 2}, {3, 5}});
  Ordine(D(6, 3, 2024), {{3, 1}}, 7);  // another branch
  const tag_OCL c = Ordine(D(7, 3, 2024), {{2, 4}});
  tag_OCL evaso = Ordine(D(8, 3, 2024), {{3, 1}});
  tag_OCL vecchio = evaso;
  evaso.SetFlags(ORD_EVASO);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&evaso, &vecchio), 1);

  SelArtFromOrdCli sel;
  sel.cliente = kCliente;
  std::vector<std::string> righe;
  ASSERT_EQ(Scegli(sel, 3, &righe), win::IDOK);
  EXPECT_EQ(::testing::PrintToString(righe),
            ::testing::PrintToString(std::vector<std::string>{
                std::string("05/03/2024|1|") + "Caffè riga"_cp, std::string("05/03/2024|1|") + "Caffè riga"_cp,
                "----------|---------|", std::string("07/03/2024|3|") + "Caffè riga"_cp}));
  EXPECT_EQ(riga_.Numero(), c.Numero());
  EXPECT_EQ(riga_.Articolo(), 2);
  EXPECT_EQ(testata_.Numero(), c.Numero());
  EXPECT_EQ(testata_.Cliente(), kCliente);

  // One given order is listed whatever its branch or state.
  sel.dataOrdine = evaso.Data();
  sel.numeroOrdine = evaso.Numero();
  righe.clear();
  ASSERT_EQ(Scegli(sel, 0, &righe), win::IDOK);
  EXPECT_EQ(righe.size(), 1u);
  EXPECT_EQ(riga_.Numero(), evaso.Numero());
  (void)a;
}

// Every line of an order is offered, one delivered in full too (a
// replacement, a delivery beyond the order), and a given order is listed
// with all its lines when nothing is left to deliver.
TEST_F(HelpArtFromOrdTest, EveryLineOfTheOrderIsOfferedDeliveredInFullToo) {
  const tag_OCL a = Ordine(D(5, 3, 2024), {{1, 2}, {3, 5}});
  const tag_OCL b = Ordine(D(6, 3, 2024), {{2, 4}});
  auto consegna = [](const tag_OCL& t, int16_t n) {
    tag_DOC r;
    r.SetData(t.Data());
    r.SetNumero(t.Numero());
    r.SetRiga(n);
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&r, 0), 1);
    tag_DOC vecchia = r;
    r.SetResiduo(0);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineCliente(&r, &vecchia), 1);
  };
  consegna(a, 1);
  consegna(b, 1);
  SelArtFromOrdCli sel;
  sel.cliente = kCliente;
  std::vector<std::string> righe;
  ASSERT_EQ(Scegli(sel, 0, &righe), win::IDOK);
  EXPECT_EQ(righe, (std::vector<std::string>{std::string("05/03/2024|1|") + "Caffè riga"_cp,
                                             std::string("05/03/2024|1|") + "Caffè riga"_cp, "----------|---------|",
                                             std::string("06/03/2024|2|") + "Caffè riga"_cp}));
  EXPECT_EQ(riga_.Riga(), 1) << "the line delivered in full can be chosen";
  EXPECT_EQ(riga_.Articolo(), 1);
  EXPECT_EQ(riga_.Residuo(), 0);
  sel.dataOrdine = b.Data();
  sel.numeroOrdine = b.Numero();
  righe.clear();
  EXPECT_EQ(Scegli(sel, 0, &righe), win::IDOK);
  EXPECT_EQ(righe, std::vector<std::string>{std::string("06/03/2024|2|") + "Caffè riga"_cp});
  EXPECT_EQ(riga_.Numero(), b.Numero());
  EXPECT_EQ(testata_.Numero(), b.Numero());
}

TEST_F(HelpArtFromOrdTest, SeparatorNoRowAndNoOrdersHandBackNothing) {
  Ordine(D(5, 3, 2024), {{1, 2}});
  Ordine(D(7, 3, 2024), {{2, 4}});
  SelArtFromOrdCli sel;
  sel.cliente = kCliente;
  riga_.SetDescrizione("intatto");
  EXPECT_EQ(Scegli(sel, 1), win::IDCANCEL);   // the separator
  EXPECT_EQ(Scegli(sel, -1), win::IDCANCEL);  // no row: nothing copied
  sel.cliente = 999;
  std::vector<std::string> righe;
  EXPECT_EQ(Scegli(sel, -1, &righe), win::IDCANCEL);
  EXPECT_TRUE(righe.empty());
  EXPECT_EQ(riga_.Descrizione(), "intatto");
  EXPECT_EQ(testata_.Numero(), 0);
}

TEST_F(HelpArtFromOrdTest, SupplierPickOffersFulfilledOrders) {
  tag_OFO t;
  t.SetData(D(4, 3, 2024));
  t.SetNumero(9);
  t.SetFornitore(kFornitore);
  t.SetFlags(ORD_EVASO);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineFornitore(&t), 1);
  tag_DOF r;
  r.SetData(t.Data());
  r.SetNumero(9);
  r.SetRiga(1);
  r.SetArticolo(3);
  r.SetDescrizione("Cialda €"_cp);
  r.SetQuantita(6);
  r.SetResiduo(6);
  ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineFornitore(&r), 1);
  tag_DOF consegnata = r;  // delivered in full: offered too
  consegnata.SetRiga(2);
  consegnata.SetResiduo(0);
  ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineFornitore(&consegnata), 1);
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CHelpArtFromOrd&>(q);
    EXPECT_EQ(q.windowTitle().toStdString(), "Articoli da Ordini Fornitori");
    EXPECT_EQ(d.Lista()->GetItemCount(), 2);
    EXPECT_EQ(d.Lista()->GetItemText(0, 4), "Cialda €"_cp);
    EXPECT_EQ(d.Lista()->GetItemText(1, 5), FormatStr("%15.15s ", "6,000")) << "delivered in full";
    EXPECT_EQ(d.Lista()->GetItemText(0, 5), FormatStr("%15.15s ", "6,000"));
    // Every heading shows whole ("Num.Art" lost its first letter).
    const QHeaderView* h = d.Lista()->horizontalHeader();
    for (int c = 0; c < d.Lista()->columnCount(); ++c)
      EXPECT_GT(d.Lista()->columnWidth(c),
                h->fontMetrics().horizontalAdvance(d.Lista()->horizontalHeaderItem(c)->text()))
          << d.Lista()->horizontalHeaderItem(c)->text().toStdString();
    d.Lista()->SetSelectedRow(0);
    Premi(q, win::IDOK);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  tag_DOF scelta;
  SelArtFromOrdFor sel;
  sel.cliente = kFornitore;
  SelectionRequest req;
  req.record = &scelta;
  req.selection = &sel;
  ASSERT_EQ(RunSelectionDialog("CHelpArtFromOrdFor", req), win::IDOK);
  EXPECT_EQ(scelta.Riga(), 1);
  EXPECT_DOUBLE_EQ(scelta.Quantita(), 6);
}

}  // namespace
