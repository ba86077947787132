// Bills of materials on real files: component quantities, the tree and the
// exploded array of a three-level bill, the raw-material explosion, the
// loop check of the bill edit, a loop planted in the file (every reader
// stops with a message), and the component rows of a production movement.
#include <memory>

#include "FixtureRecords.h"
#include "StockFixture.h"
#include "TestoAvvisi.h"

namespace {

// A tree control in memory.
class FakeTree : public IDiBaTree {
 public:
  struct Node {
    std::string text;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool expanded = false;
  };
  void DeleteAllItems() override {
    root.children.clear();
    selected = nullptr;
  }
  Item InsertItem(const std::string& text, Item parent) override {
    Node* p = parent ? static_cast<Node*>(parent) : &root;
    p->children.push_back(std::make_unique<Node>());
    p->children.back()->text = text;
    p->children.back()->parent = p;
    return p->children.back().get();
  }
  void SelectItem(Item item) override { selected = static_cast<Node*>(item); }
  Item GetSelectedItem() override { return selected; }
  bool ItemHasChildren(Item item) override { return !static_cast<Node*>(item)->children.empty(); }
  void Expand(Item item) override { static_cast<Node*>(item)->expanded = true; }
  Item GetChildItem(Item item) override {
    Node* n = static_cast<Node*>(item);
    return n->children.empty() ? nullptr : n->children.front().get();
  }
  Item GetNextSiblingItem(Item item) override {
    Node* n = static_cast<Node*>(item);
    auto& sib = n->parent->children;
    for (size_t i = 0; i + 1 < sib.size(); ++i)
      if (sib[i].get() == n) return sib[i + 1].get();
    return nullptr;
  }
  // "text[child,child]" with '+' before an expanded item.
  static std::string Shape(const Node& n) {
    std::string s = (n.expanded ? "+" : "") + n.text;
    if (!n.children.empty()) {
      s += "[";
      for (size_t i = 0; i < n.children.size(); ++i) s += (i ? "," : "") + Shape(*n.children[i]);
      s += "]";
    }
    return s;
  }
  Node root;
  Node* selected = nullptr;
};

// A(1) -> B(2) x2, C(3) x1; B -> D(4) x3, E(5) x1; D -> X(6) x2; C -> X(6) x4.
class DiBaTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({100});
    for (int i = 1; i <= 6; ++i) Articolo(i, std::string(1, "ABCDEX"[i - 1]), "Componente è " + std::to_string(i));
    Distinta(1, 2, 2);
    Distinta(1, 3, 1);
    Distinta(2, 4, 3);
    Distinta(2, 5, 1);
    Distinta(4, 6, 2);
    Distinta(3, 6, 4);
  }
};

TEST_F(DiBaTest, ComponentQuantity) {
  struct Case {
    double quantita, rapporto, imballo, padre, expected;
  };
  const Case cases[] = {
      {2, 0, 0, 5, 10},   // ratio 0 read as 1
      {2, 4, 0, 5, 2.5},  // the plain proportion
      {10, 0, 1, 25, 3},  // whole packages
      {10, 0, 1, 30, 3},  // exactly three packages, no rounding noise
      {0, 0, 1, 25, 0},   // no quantity: nothing to pack, no division by zero
      {0, 0, 0, 25, 0},
  };
  for (const auto& c : cases) {
    tag_DIB r;
    r.SetQuantita(c.quantita);
    r.SetRapportoUM(c.rapporto);
    r.SetQuantitaImballo(c.imballo);
    EXPECT_EQ(mag.CalcQtaComponente(&r, c.padre), c.expected) << c.quantita << "/" << c.rapporto << "/" << c.imballo;
  }
}

TEST_F(DiBaTest, TreeOfThreeLevelsFullyExpanded) {
  FakeTree tree;
  tree.InsertItem("old", nullptr);
  EXPECT_EQ(mag.LoadTreeDiBa(1, 0, &tree), 1);
  ASSERT_EQ(tree.root.children.size(), 1u);
  EXPECT_EQ(tree.selected, tree.root.children[0].get());
  auto n = [](int i) {
    return "N." + std::to_string(i) + " - " + std::string(1, "ABCDEX"[i - 1]) + " - " +
           win::Utf8ToCp1252("Componente è " + std::to_string(i));
  };
  EXPECT_EQ(FakeTree::Shape(*tree.root.children[0]),
            "+" + n(1) + "[+" + n(2) + "[+" + n(4) + "[" + n(6) + "]," + n(5) + "],+" + n(3) + "[" + n(6) + "]]");
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(DiBaTest, ExplodedArrayWithLevelsCostsAndMarkers) {
  RecArt_T x = Leggi(6);
  tag_QtaArt b = x.Qta();
  b.SetUltimoPrezzoAcquisto(1.25);
  x.SetQta(b);
  ASSERT_EQ(gCommonRecord.UpdateRecordArticolo(&x), 1);
  std::vector<tag_ExpDib> rows(3);
  ASSERT_EQ(mag.LoadArrayDiBa(1, 0, rows), 1);
  std::string shape;
  for (const auto& r : rows) shape += std::to_string(r.Livello) + ":" + std::to_string(r.Articolo) + " ";
  EXPECT_EQ(shape, "0:1 1:2 2:4 3:6 2:5 1:3 2:6 ");
  EXPECT_EQ(std::string(rows[0].Codice, 1), "A");
  EXPECT_EQ(rows[0].Quantita, 0);
  EXPECT_EQ(rows[1].Quantita, 2);
  EXPECT_EQ(rows[3].CostoUnitario, 1.25);
  // B has a sibling after it (C); E is the last of its level.
  EXPECT_EQ(rows[1].Marcatori[1], 3);
  EXPECT_EQ(rows[1].Marcatori[0], 1);
  EXPECT_EQ(rows[4].Marcatori[2], 2);
  EXPECT_EQ(rows[4].Marcatori[1], 0);
  EXPECT_EQ(rows[5].Marcatori[1], 2);
}

TEST_F(DiBaTest, RawMaterialsMergedInFirstOccurrenceOrder) {
  std::vector<tag_ArtDib> raw;
  ASSERT_EQ(mag.ReadMatPriArt(1, 0, 10, raw), 1);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0].Articolo, 5);
  EXPECT_EQ(raw[1].Quantita + raw[2].Quantita, 160);
  EXPECT_STREQ(raw[2].Ordinamento, "         2         6");
  ASSERT_EQ(mag.GetMatPriArt(1, 0, 10, raw), 1);
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0].Articolo, 5);
  EXPECT_EQ(raw[0].Quantita, 20);
  EXPECT_EQ(raw[1].Articolo, 6);
  EXPECT_EQ(raw[1].Quantita, 160);
  // An article without bill is its own raw material.
  ASSERT_EQ(mag.GetMatPriArt(5, 0, 7, raw), 1);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].Articolo, 5);
  EXPECT_EQ(raw[0].Quantita, 7);
}

TEST_F(DiBaTest, CustomerBillAppliesOnlyWithALink) {
  Distinta(1, 5, 9, 100);  // the bill of A for customer 100: only E
  std::vector<tag_ArtDib> raw;
  ASSERT_EQ(mag.GetMatPriArt(1, 100, 1, raw), 1);
  EXPECT_EQ(raw.size(), 2u);  // no link yet: the general bill
  Link(1, 100);
  EXPECT_EQ(mag.GetClienteDiBa(1, 100), 100);
  ASSERT_EQ(mag.GetMatPriArt(1, 100, 1, raw), 1);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].Quantita, 9);
  // The customer tree shows no children of components whose bill is general.
  FakeTree tree;
  mag.LoadTreeDiBa(1, 100, &tree);
  EXPECT_EQ(tree.root.children[0]->children.size(), 1u);
  EXPECT_TRUE(tree.root.children[0]->children[0]->children.empty());
}

TEST_F(DiBaTest, LoopCheckOfTheBillEdit) {
  struct Case {
    int32_t candidate, article;
    int expected;
  };
  const Case cases[] = {
      {1, 6, 1},  // A contains X: X may not take A
      {2, 4, 1},  // B contains D
      {1, 1, 1},  // an article in its own bill
      {5, 1, 0},  // E has no bill
      {3, 2, 0},  // C does not contain B
  };
  for (const auto& c : cases) EXPECT_EQ(mag.CheckLoopDiBa(c.candidate, 0, c.article), c.expected) << c.candidate;
}

TEST_F(DiBaTest, LoopPlantedInTheFileStopsEveryReaderWithAMessage) {
  Distinta(6, 1, 1);  // X -> A: A contains itself through B, D and C
  const std::string loop = "Attenzione!\nLa distinta base dell'articolo N.1 contiene se stessa.\nLettura interrotta.";
  // Each reader says the error once, for its dialog, and shows nothing itself.
  auto detto = [&] {
    EXPECT_EQ(TestoAvvisi(mag), loop);
    EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  };
  FakeTree tree;
  EXPECT_EQ(mag.LoadTreeDiBa(1, 0, &tree), 1);
  detto();
  std::vector<tag_ExpDib> rows;
  EXPECT_EQ(mag.LoadArrayDiBa(1, 0, rows), 1);
  EXPECT_LT(rows.size(), 20u);
  detto();
  std::vector<tag_ArtDib> raw;
  EXPECT_EQ(mag.GetMatPriArt(1, 0, 1, raw), 0);
  detto();
  // A read without a loop says nothing.
  EXPECT_EQ(mag.GetMatPriArt(5, 0, 1, raw), 1);
  EXPECT_EQ(TestoAvvisi(mag), "");
  // The loop check stops too, also from an article outside the loop.
  Articolo(7);
  Distinta(7, 2, 1);
  EXPECT_EQ(mag.CheckLoopDiBa(7, 0, 99), 0);
}

TEST_F(DiBaTest, ComponentRowsOfAProductionMovement) {
  tag_MMA p = Ins(Mov(1, "PRD", 10, 5));
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // The bill's parts first, as the movement edit takes them.
  ASSERT_EQ(BloccaArticoli(mag, {1}), 1);
  ASSERT_EQ(mag.InsMMADiBa(&p, 0), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(gBtFile.EndTran(), 1);
  tag_MMA r2;
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&r2, 0, 1, p.Numero(), 2), 1);
  EXPECT_EQ(r2.Articolo(), 2);
  EXPECT_EQ(r2.Quantita(), 20);
  EXPECT_EQ(r2.Causale(), "CMP");
  EXPECT_EQ(r2.DataRegistrazione(), p.DataRegistrazione());
  EXPECT_EQ(Leggi(2).Qta().Scarichi(), 20);
  EXPECT_EQ(Leggi(3).Qta().Scarichi(), 10);
  EXPECT_EQ(Leggi(4).Qta().Scarichi(), 0);  // one level deep
  // With the orders flag the causal also releases the components' orders.
  tag_MMA q = Ins(Mov(1, "PRD", 1, 5));
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // The bill's parts first, as the movement edit takes them.
  ASSERT_EQ(BloccaArticoli(mag, {1}), 1);
  ASSERT_EQ(mag.InsMMADiBa(&q, 1), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(Leggi(3).Qta().OrdiniClienti(), -1);
  // A movement of a linked customer unloads the components of its own bill.
  Link(1, 100);
  Link(5, 100);
  Distinta(1, 5, 3, 100);
  tag_MMA c = Ins(Mov(1, "PRD", 2, 5, 100));
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // The bill's parts first, as the movement edit takes them.
  ASSERT_EQ(BloccaArticoli(mag, {1}), 1);
  ASSERT_EQ(mag.InsMMADiBa(&c, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(LeggiLink(5, 100).Qta().Scarichi(), 6);
  EXPECT_EQ(Leggi(2).Qta().Scarichi(), 22);
  EXPECT_DATA_SOUND();
  EXPECT_EQ(ExpectAllOrNothing([&] {
              tag_MMA m = Mov(1, "PRD", 2, 5);
              return BloccaArticoli(mag, {1}) && mag.InsMMA(&m, 1) && mag.InsMMADiBa(&m, 0);
            }),
            6);
  EXPECT_DATA_SOUND();
}

}  // namespace
