// Column widths of the accounting lists, kept in the application profile
// section "CNT", and the columns of the movement edit's lists.
#pragma once

class CReportList;

int LarghezzaColonnaCNT(const char* voce, int predefinita);
void SalvaLarghezzaColonnaCNT(const char* voce, int larghezza);

// A column of an accounting list: heading, alignment, default width and
// its entry in the profile section "CNT" (null: the width is not kept).
struct ColonnaCNT {
  const char* titolo;
  int formato;
  int larghezza;
  const char* voce;
};
void CreaColonneCNT(CReportList* lista, const ColonnaCNT* colonne, int n);
void SalvaColonneCNT(CReportList* lista, const ColonnaCNT* colonne, int n);
