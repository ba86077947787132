// The row list of the VAT registers.
#include "RigheRegistroIVA.h"

#include <cstring>

#include "CommonRoutines.h"
#include "ElementoIva.h"
#include "Format.h"
#include "RegistroIva.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace orv::vat {

namespace righe_registro_iva {
namespace {

// Indexed by the result of Segno, 0 to 6; the order must match the numbers assigned there.
const char* const kSegniListaRegistro[] = {"Esenzione",       "Indetraibile",    "Intracomunitari", "Rottamazione",
                                           "Prestaz.Intrac.", "Reverse Charge.", "Pubb. Amm."};
std::string Importo(double v) { return FormatNumberStr(v, 15, 2, 0); }

}  // namespace
}  // namespace righe_registro_iva

// Takes the first identifier that is not null: VAT number, then tax code, then the foreign VAT
// number, which is returned without a test and may be empty.
std::string Identificativo(const tag_RegIVA& r) {
  if (!IsNullField(r.PartitaIVAPtr(), tag_RegIVA::kPartitaIVAWidth)) return r.PartitaIVA();
  if (!IsNullField(r.CodiceFiscalePtr(), tag_RegIVA::kCodiceFiscaleWidth)) return r.CodiceFiscale();
  return r.NumVAT();
}

// The tests run from lowest to highest priority and each match overwrites the one before. A row
// that is both exempt and reverse charge goes from 0 to 5, and split payment wins over everything.
// The result is -1 when nothing applies.
int Segno(const tag_MovCon& r, bool split) {
  int s = -1;
  if (r.Esenzione() != 0) s = 0;
  if (r.Indetraibile() != 0) s = 1;
  if (r.Intracomunitari()) s = 2;
  if (r.Rottamazione()) s = 3;
  if (r.PrestazioniIntra()) s = 4;
  if (r.ReverseCharge()) s = 5;
  if (split) s = 6;
  return s;
}

// Defines the thirteen columns, 0 to 12. AggiungiRiga fills them by number, so moving an entry
// here means changing the numbers there.
void Colonne(CReportList* lista) {
  struct Colonna {
    const char* titolo;
    int larghezza, formato;
  };
  const Colonna righe[] = {{"N.Rif", 50, LVCFMT_CENTER},
                           {"Data Reg.", 80, LVCFMT_CENTER},
                           {"Documento", 100, LVCFMT_LEFT},
                           {"Ragione sociale", 250, LVCFMT_LEFT},
                           {"P.IVA/Cod.Fis.", 130, LVCFMT_LEFT},
                           {"Imponibile", 100, LVCFMT_RIGHT},
                           {"Importo IVA", 100, LVCFMT_RIGHT},
                           {"TOTALE", 100, LVCFMT_RIGHT},
                           {"%Iva", 40, LVCFMT_CENTER},
                           {"Ese", 40, LVCFMT_CENTER},
                           {"Causale IVA", 100, LVCFMT_LEFT},
                           {"Esenzione", 100, LVCFMT_LEFT},
                           {"*", 150, LVCFMT_LEFT}};
  int c = 0;
  for (const Colonna& x : righe) {
    lista->InsertColumn(c, x.titolo, LVCFMT_CENTER, x.larghezza);
    // c advances only in this second call, so both calls refer to the same column.
    lista->SetColumnFormat(c++, x.formato);
  }
}

// Appends one register row at the end of the list. The rate and the split payment mark come from
// the caller; the other cells are worked out from the record and the exemption table.
void AggiungiRiga(CReportList* lista, const tag_RegIVA& reg, double aliquota, bool split,
                  const tag_TabESE1& esenzioni) {
  const tag_MovCon r = reg.Riga();
  const int row = lista->InsertItem(lista->GetItemCount(), Format("%5d", reg.Numero()));
  lista->SetItemText(row, 1, gUtil.Format10D(r.DataRegistrazione()));
  lista->SetItemText(row, 2, r.Documento());
  lista->SetItemText(row, 3, reg.RagioneSociale());
  lista->SetItemText(row, 4, Identificativo(reg));
  // As the paper: an excluded amount is in the total only.
  const ImportiRigaRegistro importi = ImportiRiga(r);
  lista->SetItemText(row, 5, importi.escluso ? std::string() : righe_registro_iva::Importo(importi.imponibile));
  lista->SetItemText(row, 6, righe_registro_iva::Importo(importi.iva));
  lista->SetItemText(row, 7, righe_registro_iva::Importo(importi.totale));
  // A zero rate shows as two blanks. Others are printed without decimals in two places, so 4 gives
  // \" 4\" and 22 gives \"22\".
  lista->SetItemText(row, 8, aliquota == 0 ? "  " : Format("%2.0lf", aliquota));
  lista->SetItemText(row, 9, r.Esenzione() == 0 ? "  " : Format("%2d", r.Esenzione()));
  lista->SetItemText(row, 10, r.CausaleIVA());
  // Column 11 holds the exemption name or, only for a row without exemption, the fixed text for
  // the excluded class. Other rows leave it unset.
  if (r.Esenzione() != 0)
    lista->SetItemText(row, 11, NomeEsenzione(esenzioni, r.Esenzione()));
  else if (Classe(r) == ClasseImporto::Escluso)
    lista->SetItemText(row, 11, kDescrizioneSpeseIncasso);
  const int s = Segno(r, split);
  // Without this test a row with no mark would index the array at -1.
  if (s >= 0) lista->SetItemText(row, 12, righe_registro_iva::kSegniListaRegistro[s]);
}

}  // namespace orv::vat
