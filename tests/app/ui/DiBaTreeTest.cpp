// The bill-of-materials tree widget through the readers' tree interface:
// items under their parents, accented texts, selection and full expansion.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "CommonDiBa.h"
#include "Cp1252.h"
#include "DiBaTree.h"

namespace {

// Fills a small tree through the CDiBaTree wrapper and checks the result both through the wrapper
// and on the Qt widget beneath it. The handles it returns are cast back to QTreeWidgetItem to read
// their expanded state.
TEST(DiBaTreeTest, ItemsTextsSelectionAndExpansion) {
  QTreeWidget widget;
  CDiBaTree tree(&widget);
  tree.InsertItem("old", nullptr);
  // The count of one top-level item below proves that "old" is gone.
  tree.DeleteAllItems();
  auto top = tree.InsertItem(win::Utf8ToCp1252("N.1 - A - Caffè €"), nullptr);
  auto b = tree.InsertItem("N.2", top);
  auto c = tree.InsertItem("N.3", top);
  auto d = tree.InsertItem("N.4", b);
  tree.SelectItem(top);
  EXPECT_EQ(widget.topLevelItemCount(), 1);
  EXPECT_EQ(widget.topLevelItem(0)->text(0), QString::fromUtf8("N.1 - A - Caffè €"));
  EXPECT_EQ(tree.GetChildItem(top), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), c);
  EXPECT_EQ(tree.GetNextSiblingItem(c), nullptr);
  EXPECT_EQ(tree.GetNextSiblingItem(top), nullptr);
  CCommonDiBa diba;
  // Expansion starts from the selected item, so top has to be selected before this call.
  diba.EspandiTreeDiBa(&tree, tree.GetSelectedItem());
  EXPECT_TRUE(static_cast<QTreeWidgetItem*>(top)->isExpanded());
  EXPECT_TRUE(static_cast<QTreeWidgetItem*>(b)->isExpanded());
  EXPECT_FALSE(static_cast<QTreeWidgetItem*>(c)->isExpanded());  // no children
  EXPECT_FALSE(static_cast<QTreeWidgetItem*>(d)->isExpanded());
}

}  // namespace
