// Reads of the stock files for the lists, combos and edits.
#include "LetturaMagazzino.h"

#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

// Each list read hands the engine a key buffer that the call itself moves on to the record found,
// so a plain loop walks the file in key order until the status is no longer 0 or the key leaves
// the wanted group.
std::vector<tag_CMA> CausaliMagazzino() {
  std::vector<tag_CMA> out;
  orv::RecordKey k;
  tag_CMA c;
  while (gBtFile.GetGreaterRec(FileOf(PB_CMA), &c, k.b, 0, "FillListCMA()") == 0) out.push_back(c);
  return out;
}

int LeggiCollegamentiArticolo(int32_t articolo, std::vector<tag_ARC>* collegamenti) {
  orv::RecordKey k;
  k.I32(articolo);
  tag_ARC arc;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_ARC), &arc, k.b, 0, "FillComboArtCli")) == 0 &&
         arc.Articolo() == articolo)
    collegamenti->push_back(arc);
  return st == B_END_OF_FILE ? 0 : st;
}

int ContaRigheMovimento(int32_t numero) {
  orv::RecordKey k;
  // The lowest 16-bit row starts the walk ahead of every row the movement can have.
  k.I32(numero).I16(INT16_MIN);
  int n = 0;
  int st = gBtFile.GetGreaterEqualKey(FileOf(PB_MMA), k.b, 0, nullptr, BtSilenzio::Tace);
  for (; st == 0 && k.I32At(0) == numero; st = gBtFile.GetGraterKey(FileOf(PB_MMA), k.b, 0, nullptr, BtSilenzio::Tace))
    ++n;
  // Status 0 here means the next movement was met; a read error drops the partial count.
  return st == B_NO_ERROR || st == B_END_OF_FILE ? n : 0;
}
