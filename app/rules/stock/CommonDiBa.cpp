// Bills of materials: the tree and the exploded array of an article's bill,
// the raw-material explosion, component quantities and the loop check.
// Each reader keeps the articles of the branch it is in and stops at a
// component that is already one of them or too deep, and says the first.
#include "CommonDiBa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <utility>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

namespace {

// Parent and customer together identify a bill. Reads by key run on into the next bill, so each
// reading loop needs this test to know where its own ends.
bool SameBill(const tag_DIB& r, int32_t padre, int32_t cliente) { return r.Padre() == padre && r.Cliente() == cliente; }

// The article of a bill row, read without a message; a missing article
// leaves the record cleared except its number.
RecArt_T ReadArticle(int32_t numero) {
  RecArt_T art;
  art.SetNumero(numero);
  if (!gCommonRecord.CheckRecordArticolo(&art, 0)) {
    // Clear wipes the number too, so it is set again: the row can then still be shown, with empty
    // texts and zero prices.
    art.Clear();
    art.SetNumero(numero);
  }
  return art;
}

Avviso TroppiLivelli(int32_t articolo) {
  return Avviso::Errore(
      FormatStr("Attenzione!\nLa distinta base dell'articolo N.%d supera i %d livelli.\nLettura interrotta.", articolo,
                kMaxLivelliDiBa));
}

// What a recursive read knows of the branch it is in.
struct Branch {
  // Holds one line of descent, not all the articles read: each level adds its article on entry and
  // removes it on leaving. The same component in two separate branches is therefore no loop.
  std::vector<int32_t> path;  // the articles from the top to here
  DestinoAvvisi& avvisi;
  bool detto = false;  // one message per read
  bool Contains(int32_t a) const { return std::find(path.begin(), path.end(), a) != path.end(); }
  // True when the component may be read below the current article.
  bool MayDescend(int32_t componente) {
    // With 1 made of 2 and 2 made of 1, the path is {1, 2} when component 1 comes up, so the
    // descent stops there.
    if (Contains(componente)) {
      Di(Avviso::Errore(TestoLoopDatiDiBa(componente)));
      return false;
    }
    // The path includes the top article, so with 64 articles in it the next descent is refused,
    // and the message names the top one.
    if (static_cast<int>(path.size()) >= kMaxLivelliDiBa) {
      Di(TroppiLivelli(path.front()));
      return false;
    }
    return true;
  }
  void Di(Avviso a) {
    // exchange answers the old value while setting the flag, so the first message passes and later
    // ones are dropped. All levels share one Branch by reference, which makes this hold for the
    // whole read.
    if (!std::exchange(detto, true)) avvisi.Di(std::move(a));
  }
};

void TreeLevel(int32_t articolo, int32_t cliente, IDiBaTree* tree, IDiBaTree::Item parent, Branch& branch,
               bool children = true) {
  RecArt_T art = ReadArticle(articolo);
  // The precisions 20 and 40 bound how far the fixed-width code and description are read, so
  // neither needs a terminator.
  std::string text = FormatStr("N.%d - %-.*s - %-.*s", articolo, 20, art.CodicePtr(), 40, art.DescrizionePtr());
  IDiBaTree::Item item = tree->InsertItem(text, parent);
  // Only the top item has no parent. LoadTreeDiBa relies on this selection to know where to start
  // expanding.
  if (parent == nullptr) tree->SelectItem(item);
  // A component that may not be descended into still gets its item, as a leaf, so the tree shows
  // where the read stopped.
  if (!children) return;
  branch.path.push_back(articolo);
  orv::RecordKey key;
  key.I32(articolo).I32(cliente).I32(0);
  tag_DIB row;
  // Each level owns its key and moves on by key value, so the reads the deeper levels make in the
  // same file do not lose its place.
  while (gBtFile.GetGreaterRec(FileOf(PB_DIB), &row, key.b, 0, "CCommonDiBa::ReadTreeDiBa") == 0 &&
         SameBill(row, articolo, cliente)) {
    if (branch.MayDescend(row.Componente()))
      TreeLevel(row.Componente(), cliente, tree, item, branch);
    else
      TreeLevel(row.Componente(), cliente, tree, item, branch, false);
  }
  branch.path.pop_back();
}

void CopyField(char* to, const RecArt_T& art, size_t off, size_t n) { std::memcpy(to, art.bytes + off, n); }

void ArrayLevel(int32_t articolo, int32_t cliente, std::vector<tag_ExpDib>& rows, Branch& branch) {
  // Taken before the article joins the path: the first call finds it empty and gives its
  // components level 1.
  const int livello = static_cast<int>(branch.path.size()) + 1;
  branch.path.push_back(articolo);
  orv::RecordKey key;
  key.I32(articolo).I32(cliente).I32(0);
  tag_DIB r;
  while (gBtFile.GetGreaterRec(FileOf(PB_DIB), &r, key.b, 0, "CCommonDiBa::ReadArrayDiBa") == 0 &&
         SameBill(r, articolo, cliente)) {
    RecArt_T comp = ReadArticle(r.Componente());
    tag_ARC link;
    bool linked = r.Cliente() != 0 && gCommonRecord.SearchRecordArticoloCliente(&link, r.Padre(), r.Cliente());
    tag_ExpDib e;
    e.Livello = static_cast<uint8_t>(livello);
    e.Articolo = r.Componente();
    CopyField(e.Codice, comp, 4, 20);
    CopyField(e.BarCode, comp, 24, 20);
    CopyField(e.Descrizione, comp, 39, 40);
    e.Quantita = r.Quantita();
    e.QuantitaImballo = r.QuantitaImballo();
    e.RapportoUM = r.RapportoUM();
    double costoLink = linked ? link.Qta().UltimoPrezzoAcquisto() : 0;
    // A zero price on the link counts as no price, and the component's own last purchase price is
    // used instead.
    e.CostoUnitario = costoLink != 0 ? costoLink : comp.Qta().UltimoPrezzoAcquisto();
    // The markers of the row above are inherited, so the lines of the outer levels carry on; only
    // the two entries of this level are then rewritten.
    if (!rows.empty()) std::memcpy(e.Marcatori, rows.back().Marcatori, sizeof e.Marcatori);
    // Looking ahead uses a copy of the key, because the read would otherwise move the loop past
    // the next row. With two components at level 1, the first gets 3 in entry 1 and 1 in entry 0,
    // the second 2 and 0.
    orv::RecordKey next = key;
    bool more = gBtFile.GetGraterKey(FileOf(PB_DIB), next.b, 0, "CCommonDiBa::ReadArrayDiBa") == 0 &&
                next.I32At(0) == articolo && next.I32At(4) == cliente;
    e.Marcatori[livello] = more ? 3 : 2;
    e.Marcatori[livello - 1] = more ? 1 : 0;
    rows.push_back(e);
    // Recursing after the push puts a component's own rows directly below it. A refused component
    // keeps its row without any below.
    if (branch.MayDescend(r.Componente())) ArrayLevel(r.Componente(), r.Cliente(), rows, branch);
  }
  branch.path.pop_back();
}

}  // namespace

std::string TestoLoopDatiDiBa(int32_t articolo) {
  return FormatStr("Attenzione!\nLa distinta base dell'articolo N.%d contiene se stessa.\nLettura interrotta.",
                   articolo);
}

int CCommonDiBa::LoadTreeDiBa(int32_t articolo, int32_t cliente, IDiBaTree* tree) {
  tree->DeleteAllItems();
  ReadTreeDiBa(articolo, cliente, tree);
  EspandiTreeDiBa(tree, tree->GetSelectedItem());
  return 1;
}

void CCommonDiBa::ReadTreeDiBa(int32_t articolo, int32_t cliente, IDiBaTree* tree) {
  Branch branch{{}, *this};
  TreeLevel(articolo, cliente, tree, nullptr, branch);
}

void CCommonDiBa::EspandiTreeDiBa(IDiBaTree* tree, IDiBaTree::Item item) {
  if (item == nullptr || !tree->ItemHasChildren(item)) return;
  tree->Expand(item);
  for (IDiBaTree::Item child = tree->GetChildItem(item); child != nullptr; child = tree->GetNextSiblingItem(child))
    EspandiTreeDiBa(tree, child);
}

int CCommonDiBa::LoadArrayDiBa(int32_t articolo, int32_t cliente, std::vector<tag_ExpDib>& rows) {
  // Swapping with an empty vector also frees the memory, which clear() need not do.
  std::vector<tag_ExpDib>().swap(rows);
  ReadArrayDiBa(articolo, cliente, rows);
  return 1;
}

void CCommonDiBa::ReadArrayDiBa(int32_t articolo, int32_t cliente, std::vector<tag_ExpDib>& rows) {
  RecArt_T art = ReadArticle(articolo);
  tag_ExpDib own;
  own.Articolo = articolo;
  CopyField(own.Codice, art, 4, 20);
  CopyField(own.BarCode, art, 24, 20);
  CopyField(own.Descrizione, art, 39, 40);
  rows.push_back(own);
  Branch branch{{}, *this};
  ArrayLevel(articolo, cliente, rows, branch);
}

int CCommonDiBa::GetMatPriArt(int32_t articolo, int32_t cliente, double quantita, std::vector<tag_ArtDib>& out) {
  std::vector<tag_ArtDib>().swap(out);
  int ok = ReadMatPriArt(articolo, cliente, quantita, out);
  // The first row of an article keeps its place, sort text and flags and collects the later
  // quantities: 5×2, 7×1, 5×3 becomes 5×5, 7×1. After an erase j stays, since the next row has
  // slid into its position. A failed read is merged too, so the list may be partial when the
  // answer is 0.
  for (size_t i = 0; i < out.size(); ++i) {
    for (size_t j = i + 1; j < out.size();) {
      if (out[j].Articolo == out[i].Articolo) {
        out[i].Quantita += out[j].Quantita;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
  return ok;
}

int CCommonDiBa::ReadMatPriArt(int32_t articolo, int32_t cliente, double quantita, std::vector<tag_ArtDib>& out) {
  // The queue keeps every element it has held, so an element can walk up
  // to the elements that brought it in.
  struct Node {
    tag_LwOCL e;
    int parent;
    int level;
  };
  std::vector<Node> queue{{tag_LwOCL{articolo, quantita, 0}, -1, 0}};
  auto inAncestry = [&](int from, int32_t a) {
    for (int i = from; i >= 0; i = queue[static_cast<size_t>(i)].parent)
      if (queue[static_cast<size_t>(i)].e.Articolo == a) return true;
    return false;
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    // A copy, not a reference: the push_back below may reallocate the queue.
    const Node f = queue[head];
    RecArt_T art;
    art.SetNumero(f.e.Articolo);
    if (!gCommonRecord.GetRecordArticolo(&art, 0)) return 0;
    if (!(f.e.Quantita > 0)) continue;
    // The customer is settled anew for each article, so a customer's bill can contain articles
    // exploded by their general bill. The tree and array readers pass one customer all the way
    // down.
    const int32_t k = GetClienteDiBa(f.e.Articolo, cliente);
    orv::RecordKey probe;
    probe.I32(f.e.Articolo).I32(k).I32(0);
    int st = gBtFile.GetGraterKey(FileOf(PB_DIB), probe.b, 0, "ReadMatPriArt (a)");
    if (st != 0 && st != B_END_OF_FILE) return 0;
    bool hasRows = st == 0 && probe.I32At(0) == f.e.Articolo && probe.I32At(4) == k;
    // An article without bill rows is a raw material. This holds for the top article as well,
    // which then comes out as its own only material.
    if (!hasRows) {
      tag_ArtDib m;
      m.Articolo = f.e.Articolo;
      m.Quantita = f.e.Quantita;
      m.Flags = f.e.Flags;
      std::snprintf(m.Ordinamento, sizeof m.Ordinamento, "%10d%10d", static_cast<int>(out.size()), f.e.Articolo);
      out.push_back(m);
      continue;
    }
    orv::RecordKey key;
    key.I32(f.e.Articolo).I32(k).I32(0);
    tag_DIB r;
    // The status is kept so that the test after the loop can tell a failed read from the end of
    // the bill.
    while ((st = gBtFile.GetGreaterRec(FileOf(PB_DIB), &r, key.b, 0, "ReadMatPriArt (b)")) == 0 &&
           SameBill(r, f.e.Articolo, k)) {
      double q = CalcQtaComponente(&r, f.e.Quantita);
      // A row that yields no quantity is skipped before the loop and depth tests, so it cannot
      // make the explosion fail.
      if (!(q > 0)) continue;
      if (inAncestry(static_cast<int>(head), r.Componente())) {
        Errore(TestoLoopDatiDiBa(r.Componente()));
        return 0;
      }
      if (f.level + 1 > kMaxLivelliDiBa) {
        Di(TroppiLivelli(articolo));
        return 0;
      }
      queue.push_back({tag_LwOCL{r.Componente(), q, r.GetI32(40)}, static_cast<int>(head), f.level + 1});
    }
    if (st != 0 && st != B_END_OF_FILE) return 0;
  }
  return 1;
}

double CCommonDiBa::CalcQtaComponente(const tag_DIB* riga, double quantitaPadre) {
  double q;
  if (riga->QuantitaImballo() != 0) {
    // Whole packages; a row without quantity has nothing to pack.
    if (riga->Quantita() == 0) return 0;
    // Packages are rounded up: 1 package per 12 pieces for 30 parents gives 2.5, so 3. The value
    // is adjusted before ceil so that a tiny excess from the division does not add a package.
    q = std::ceil(gMath.AdjustDouble(riga->QuantitaImballo() * quantitaPadre / riga->Quantita()));
  } else {
    // A ratio of 0 counts as 1. Quantity 2 for 10 parents with ratio 4 gives 5.
    double rapporto = riga->RapportoUM() == 0 ? 1 : riga->RapportoUM();
    q = riga->Quantita() * quantitaPadre / rapporto;
  }
  return gMath.AdjustDouble(q);
}

int32_t CCommonDiBa::GetClienteDiBa(int32_t articolo, int32_t cliente) {
  if (cliente == 0) return 0;
  tag_ARC link;
  return gCommonRecord.SearchRecordArticoloCliente(&link, articolo, cliente) ? cliente : 0;
}

int CCommonDiBa::CheckLoopDiBa(int32_t componente, int32_t, int32_t articolo) {
  if (componente == articolo) return 1;
  std::vector<int32_t> todo{componente};
  // Each article is queued once, which also ends the search when the stored bills already contain
  // a loop.
  std::unordered_set<int32_t> seen{componente};
  while (!todo.empty()) {
    int32_t padre = todo.back();
    todo.pop_back();
    orv::RecordKey key;
    key.I32(padre).I32(0).I32(0);
    // Only the parent is compared, so the rows of all its customers are followed and a loop
    // through any customer's bill is found. If 5 contains 7 and 7 contains 1, adding 5 to the bill
    // of 1 answers 1.
    while (gBtFile.GetGraterKey(FileOf(PB_DIB), key.b, 0, "DIB Chk Loop") == 0 && key.I32At(0) == padre) {
      int32_t c = key.I32At(8);
      if (c == articolo) return 1;
      if (seen.insert(c).second) todo.push_back(c);
    }
  }
  return 0;
}

std::string CCommonDiBa::TestoLoopDiBa() {
  return "Attenzione!\nIl componente selezionato contiene nella sua composizione\n l'articolo al quale si sta creando "
         "la distinta.\nQuesto genera una ricorsività!"_cp;
}
