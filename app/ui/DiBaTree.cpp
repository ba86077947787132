// The bill-of-materials tree over a QTreeWidget.
#include "DiBaTree.h"

#include <QTreeWidget>

#include "Cp1252.h"

namespace {
// Maps the tree interface's item handles straight onto QTreeWidgetItem pointers and forwards each
// operation to the widget. A handle is the item's own address, so it is good only while the widget
// holds that item: after DeleteAllItems the handles given out before it point to deleted items.
QTreeWidgetItem* It(IDiBaTree::Item item) { return static_cast<QTreeWidgetItem*>(item); }
}  // namespace

void CDiBaTree::DeleteAllItems() { m_pTree->clear(); }

IDiBaTree::Item CDiBaTree::InsertItem(const std::string& text, Item parent) {
  auto* item = parent ? new QTreeWidgetItem(It(parent)) : new QTreeWidgetItem(m_pTree);
  item->setText(0, win::Cp1252ToQString(text.data(), text.size()));
  return item;
}

void CDiBaTree::SelectItem(Item item) { m_pTree->setCurrentItem(It(item)); }

IDiBaTree::Item CDiBaTree::GetSelectedItem() { return m_pTree->currentItem(); }

bool CDiBaTree::ItemHasChildren(Item item) { return It(item)->childCount() > 0; }

void CDiBaTree::Expand(Item item) { It(item)->setExpanded(true); }

IDiBaTree::Item CDiBaTree::GetChildItem(Item item) { return It(item)->childCount() > 0 ? It(item)->child(0) : nullptr; }

IDiBaTree::Item CDiBaTree::GetNextSiblingItem(Item item) {
  QTreeWidgetItem* i = It(item);
  // A top-level item has no parent in Qt, so its siblings are then counted through the tree
  // widget. Null after the last one ends a walk.
  QTreeWidgetItem* parent = i->parent();
  if (parent) {
    int k = parent->indexOfChild(i);
    return k + 1 < parent->childCount() ? parent->child(k + 1) : nullptr;
  }
  QTreeWidget* tree = i->treeWidget();
  int k = tree->indexOfTopLevelItem(i);
  return k + 1 < tree->topLevelItemCount() ? tree->topLevelItem(k + 1) : nullptr;
}
