// What the invoice, due-date and payment imports share about the sales
// documents their lines name: the kind of a [DOCUMENTO] text with its
// series and header flag, the number under which it is stored, the one
// sign rule of credit notes, and why a stored document may not be touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsDocumenti.h"

namespace orv::exchange {

struct Riga;
struct Esame;

struct TipoDocumento {
  int tipo = -1;           // 0 invoice, 1 accompanying invoice, 2 delivery voucher, 3 credit note
  const char* serie = "";  // "BC" vouchers, "NC" credit notes
  int32_t flag = 0;        // FDV_ACCOMPAGNATORIA, FDV_BUONO_CONSEGNA, FDV_NOTA_CREDITO
};
// The kind of a [DOCUMENTO] text (any case); false for an unknown one.
bool LeggiTipoDocumento(const std::string& testo, TipoDocumento* t);
// The number with its series as stored (0 when out of 1 .. 99,999).
int32_t NumeroDocumento(const TipoDocumento& t, int32_t numero);
// The same of a [NUMERO] read as a document number (ImportTxt.h,
// Tipo::NumeroDocumento): one written with its series keeps it, which must
// be the kind's own when the kind has one, and no other kind's when it has
// none ("Fattura", "NC 1" is 0).
int32_t NumeroDocumentoConSerie(const TipoDocumento& t, int32_t letto);
// Credit notes are stored negative, as the credit-note edit and the
// invoice generation store them: a file may write them either way.
double Segno(const TipoDocumento& t, double v);
// "Fattura 12 del 01/02/2024" (the number with its series); a credit note
// "Nota di credito NC 3 del 01/02/2024".
std::string NomeDocumento(const tag_FDV& h);
// "" when nothing stops the change; otherwise why: posted to accounting
// (unless ammettiContabilizzata), with payments (unless ammettiPagamenti),
// with due dates presented or paid (unless ammettiScadenze).
// A read that failed is said to avvisi.
std::string DocumentoBloccato(const tag_FDV& h, bool ammettiPagamenti, bool ammettiScadenze, DestinoAvvisi& avvisi,
                              bool ammettiContabilizzata = false);
// The due dates of the document, in key order; false on a read error
// (said to avvisi).
bool ScadenzeDocumento(const tag_FDV& h, std::vector<tag_SCL>* out, DestinoAvvisi& avvisi);
// The stored document of a [DOCUMENTO], [NUMERO] and [DATA]; false when
// there is none, or when the one stored is a credit note or a voucher and
// the kind is not (or the other way round). conSerie: [NUMERO] is read as a
// document number.
bool CercaDocumento(const TipoDocumento& t, int32_t numero, double data, tag_FDV* h, bool conSerie = false);
// Whether the document has a payment posted to accounting.
bool PagamentoContabilizzato(const tag_FDV& h);

// Lines whose first columns are [DOCUMENTO], [NUMERO] and [DATA]: the key
// that groups a document's lines, and the refusal of an unknown kind, a
// number out of range (or, conSerie, written with a series not the kind's)
// and an empty date (false on an empty date).
std::string ChiaveDocumento(const Riga& r);
bool ControllaDocumento(const Riga& r, Esame& e, bool conSerie = false);

}  // namespace orv::exchange
