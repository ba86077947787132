// The filtered reader of the articles file.
#include "ReadRecArt.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"

// Owns its working records and the key buffer, which holds the position of the walk between calls.
// SetFilter must come first to choose the index and rewind; each read then goes on from the last
// key until an article passes the filter.
CReadRecArt::CReadRecArt()
    : m_pArticolo(new RecArt_T),
      m_pLifo(new tag_LIF),
      m_pSelezione(new tag_SelArt),
      m_pChiave(new unsigned char[KEY_BUFFER_SIZE]()) {}

CReadRecArt::~CReadRecArt() {
  delete m_pArticolo;
  delete m_pLifo;
  delete m_pSelezione;
  delete[] m_pChiave;
}

void CReadRecArt::SetFilter(const tag_SelArt* selezione) {
  if (selezione) *m_pSelezione = *selezione;
  std::memset(m_pChiave, 0, KEY_BUFFER_SIZE);
  const int32_t ordine = m_pSelezione->Ordinamento();
  if (ordine >= 0 && ordine <= 3)
    m_nChiave = ordine;
  else
    m_nChiave %= 4;
  // Indexes 4 to 7 are the four orders preceded by category: order 2 becomes 6. The remainder
  // above strips an earlier +4, so repeated calls cannot add it twice.
  if (m_pSelezione->PerCategoria() != 0) m_nChiave += 4;
}

int CReadRecArt::ReadNextRecArt(RecArt_T* articolo) {
  int st;
  do {
    st = gBtFile.GetGreaterRec(&gPB[PB_MAG], m_pArticolo, m_pChiave, static_cast<int8_t>(m_nChiave), "ReadNextRecArt");
  } while (st == 0 && !CheckFilter());
  // The layers are cleared on a failed read too, so GetRecLifo cannot return those of the previous
  // article.
  if (m_pSelezione->LeggiLifo() != 0) {
    m_pLifo->Clear();
    // A missing record is read as empty layers; the reports write nothing.
    if (st == 0 && !gCommonRecord.CheckRecordLifo(m_pLifo, m_pArticolo->Numero())) {
      m_pLifo->Clear();
      m_pLifo->SetArticolo(m_pArticolo->Numero());
    }
  }
  // Copied whatever the status, so callers must test it before using the article.
  if (articolo) *articolo = *m_pArticolo;
  return st;
}

int CReadRecArt::GetRecLifo(tag_LIF* lifo) {
  if (lifo) {
    lifo->Clear();
    *lifo = *m_pLifo;
  }
  return m_pLifo->Articolo() != 0 ? 1 : 0;
}

int CReadRecArt::CheckFilter() {
  CCommonMagazzino magazzino;
  return magazzino.CheckFiltroArticolo(m_pArticolo, m_pSelezione);
}
