// CZEFMem: a zero-filling allocator that counts the blocks it has handed
// out and not taken back; the program compares the count around each
// command to find leaks. Failures are shown to the user and return null.
#pragma once

#include <cstddef>

class CZEFMem {
 public:
  CZEFMem() = default;
  void* MemAlloc(size_t size);
  void* MemReAlloc(void* block, size_t size);
  void FreeMem(void* block);
  int GetNumOfCalls() const { return m_nCalls; }
  void SetNumOfCalls(int n);  // kept for callers; changes nothing

 private:
  int m_nCalls = 0;
};

extern CZEFMem gMem;
