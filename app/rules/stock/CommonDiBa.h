// CCommonDiBa: bills of materials. Reads an article's bill into a tree or an
// exploded array for the article pages and the bill print, explodes it to
// raw materials for the customer orders, computes component quantities and
// refuses a component that would make a bill contain itself. Every reader
// stops at a loop or beyond kMaxLivelliDiBa levels and says why, once per
// read, to the object's DestinoAvvisi for the dialog to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsMagazzino.h"

// Levels a bill may have below its article; deeper data is refused.
constexpr int kMaxLivelliDiBa = 64;

// One row of an exploded bill.
struct tag_ExpDib {
  uint8_t Livello = 0;  // 0 the article itself, 1 its components, ...
  int32_t Articolo = 0;
  char Codice[20] = {};
  char BarCode[20] = {};  // the 20 bytes after the code in the article
  char Descrizione[40] = {};
  double Quantita = 0;
  double QuantitaImballo = 0;
  double RapportoUM = 0;
  double CostoUnitario = 0;
  // Tree markers, one per level: 3 a further row follows at this level,
  // 2 the last row of its level; 1 / 0 on the level above, the same.
  unsigned char Marcatori[512] = {};
};

// One raw material of an explosion. The sort text is the sequence number
// (10 characters) and the article number (10 characters), right-aligned.
struct tag_ArtDib {
  int32_t Articolo = 0;
  double Quantita = 0;
  char Ordinamento[21] = {};
  int32_t Flags = 0;  // bits of the bill row that brought the material in
};

// An element of the raw-material work queue.
struct tag_LwOCL {
  int32_t Articolo = 0;
  double Quantita = 0;
  int32_t Flags = 0;
};

// The tree control the bill is shown in; the UI implements it over its tree
// widget. Texts are Windows-1252 bytes.
class IDiBaTree {
 public:
  using Item = void*;  // nullptr = the root
  virtual void DeleteAllItems() = 0;
  virtual Item InsertItem(const std::string& text, Item parent) = 0;  // last child
  virtual void SelectItem(Item item) = 0;
  virtual Item GetSelectedItem() = 0;
  virtual bool ItemHasChildren(Item item) = 0;
  virtual void Expand(Item item) = 0;
  virtual Item GetChildItem(Item item) = 0;
  virtual Item GetNextSiblingItem(Item item) = 0;

 protected:
  ~IDiBaTree() = default;
};

// The routines say their refusals to the object itself: its caller reads
// them (Avvisi(), PrendiAvvisi()) or sets the listener they go to.
class CCommonDiBa : public DestinoAvvisi {
 public:
  // The tree of the bill of article for customer, fully expanded; 1.
  int LoadTreeDiBa(int32_t articolo, int32_t cliente, IDiBaTree* tree);
  // Adds the article's item and, level by level, its components.
  void ReadTreeDiBa(int32_t articolo, int32_t cliente, IDiBaTree* tree);
  // The exploded bill: the article's own row, then every component row.
  int LoadArrayDiBa(int32_t articolo, int32_t cliente, std::vector<tag_ExpDib>& rows);
  void ReadArrayDiBa(int32_t articolo, int32_t cliente, std::vector<tag_ExpDib>& rows);
  // Raw materials for a quantity of the article: one row per article
  // (Get), or as met, duplicates included (Read). 0 on a read failure or a
  // loop in the data.
  int GetMatPriArt(int32_t articolo, int32_t cliente, double quantita, std::vector<tag_ArtDib>& out);
  int ReadMatPriArt(int32_t articolo, int32_t cliente, double quantita, std::vector<tag_ArtDib>& out);
  // The quantity of a bill row's component for a quantity of its parent.
  double CalcQtaComponente(const tag_DIB* riga, double quantitaPadre);
  // The customer whose bill applies: cliente when the article has a link
  // with it, else 0.
  int32_t GetClienteDiBa(int32_t articolo, int32_t cliente);
  // 1 when the candidate component is the article or contains it; the
  // refusal's text.
  int CheckLoopDiBa(int32_t componente, int32_t nonUsato, int32_t articolo);
  static std::string TestoLoopDiBa();
  void EspandiTreeDiBa(IDiBaTree* tree, IDiBaTree::Item item);
};

// The text of a bill that contains itself in the data (an error box).
std::string TestoLoopDatiDiBa(int32_t articolo);
