// The document counters of the tables file: the last number ("NFDV",
// "NBDV", "NBDA", "FN" + series) and the last date ("DFDV", "DBDV",
// "DBDA", "FD" + series) of sales invoices per series, sales and purchase
// delivery notes. Each is read (created with 0 when missing), proposed +1
// or rewritten; no lock and no transaction of their own.
#pragma once

#include <cstdint>

class CCommonFDV {
 public:
  // Series null or blank: the blank series; else its two letters.
  int GetNextNumFDV(int32_t* numero, const char* serie = nullptr);
  int SetNumFDV(int32_t numero, const char* serie = nullptr);
  double GetDataFDV(const char* serie = nullptr);  // -1.0 on an error
  int SetDataFDV(double data, const char* serie = nullptr);
};

class CCommonBDV {
 public:
  int GetNextNumBDV(int32_t* numero);
  int SetNumBDV(int32_t numero);
  double GetDataBDV();
  int SetDataBDV(double data);
};

class CCommonBDA {
 public:
  int GetNextNumBDA(int32_t* numero);
  int SetNumBDA(int32_t numero);
  double GetDataBDA();
  int SetDataBDA(double data);
};
