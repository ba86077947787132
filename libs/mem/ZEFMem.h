// CZEFMem: a zero-filling allocator that counts the blocks it has handed
// out and not taken back; the program compares the count around each
// command to find leaks. A failure returns null and is said to the
// allocator's notices (Avvisi()), for its caller to show.
#pragma once

#include <cstddef>

#include "Avvisi.h"

class CZEFMem {
 public:
  CZEFMem() = default;
  void* MemAlloc(size_t size);
  void* MemReAlloc(void* block, size_t size);
  void FreeMem(void* block);
  int GetNumOfCalls() const { return m_nCalls; }
  void SetNumOfCalls(int n);  // kept for callers; changes nothing
  DestinoAvvisi& Avvisi() { return m_Avvisi; }

 private:
  int m_nCalls = 0;
  DestinoAvvisi m_Avvisi;
};

extern CZEFMem gMem;
