// CReadRecArt: the walk of the warehouse reports over the articles file, in
// the order the selection asks, keeping only the articles that pass its
// ranges and masks; on request it also reads each article's LIFO record
// (a missing one is read as empty layers, nothing is written).
#pragma once

#include <cstdint>

#include "CommonMagazzino.h"
#include "RecordsMagazzino.h"

class CReadRecArt {
 public:
  CReadRecArt();
  ~CReadRecArt();
  CReadRecArt(const CReadRecArt&) = delete;
  CReadRecArt& operator=(const CReadRecArt&) = delete;

  // Takes the selection (a copy) and starts the walk again from the first
  // article in its order.
  void SetFilter(const tag_SelArt* selezione);
  // The next article that passes: the engine status, 0 found, 9 at the end.
  int ReadNextRecArt(RecArt_T* articolo);
  // The LIFO record read with the last article; 1 when it names an article.
  int GetRecLifo(tag_LIF* lifo);
  int CheckFilter();

 private:
  RecArt_T* m_pArticolo;
  tag_LIF* m_pLifo;
  tag_SelArt* m_pSelezione;
  unsigned char* m_pChiave;
  int m_nChiave = 0;
};
