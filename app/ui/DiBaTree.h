// The tree widget of the bill-of-materials pages seen through the tree
// interface of the bill readers: items are tree-widget items, texts come in
// Windows-1252 and are shown through the codec.
#pragma once

#include "CommonDiBa.h"

class QTreeWidget;

class CDiBaTree : public IDiBaTree {
 public:
  explicit CDiBaTree(QTreeWidget* tree) : m_pTree(tree) {}
  void DeleteAllItems() override;
  Item InsertItem(const std::string& text, Item parent) override;
  void SelectItem(Item item) override;
  Item GetSelectedItem() override;
  bool ItemHasChildren(Item item) override;
  void Expand(Item item) override;
  Item GetChildItem(Item item) override;
  Item GetNextSiblingItem(Item item) override;

 private:
  QTreeWidget* m_pTree;
};
