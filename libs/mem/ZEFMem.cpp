// The counted allocator over the C heap.
#include "ZEFMem.h"

#include <cstdlib>

CZEFMem gMem;

void* CZEFMem::MemAlloc(size_t size) {
  // A block of at least one byte, so that 0 is never mistaken for a failure.
  void* block = std::calloc(1, size ? size : 1);
  if (!block) {
    m_Avvisi.Errore("Problemi di allocazione di memoria (MemAlloc)");
    return nullptr;
  }
  ++m_nCalls;
  return block;
}

void* CZEFMem::MemReAlloc(void* block, size_t size) {
  if (!block) ++m_nCalls;
  // Resizing to 0 keeps a minimal block: the C library would free it and
  // answer null, which callers take for a failure with the block still theirs.
  void* moved = std::realloc(block, size ? size : 1);
  if (!moved) {
    m_Avvisi.Errore("Problemi di allocazione di memoria (MemReAlloc)");
    if (!block) --m_nCalls;
    return nullptr;
  }
  return moved;
}

void CZEFMem::FreeMem(void* block) {
  if (!block) return;
  --m_nCalls;
  std::free(block);
}

void CZEFMem::SetNumOfCalls(int) {}
