// The print pages of sales documents: the lines of a document spread over
// pages of the layout's detail count (descriptions wrapped at 40
// characters, standard texts expanded), the last page carrying the VAT
// summary with the exemption names and the due dates. Shared by the
// invoice and accompanying-invoice prints; no widgets.
#pragma once

#include <functional>
#include <vector>

#include "CommonPrint.h"
#include "LayoutRecords.h"
#include "RecordsTabelle.h"

namespace orv::invoicing {

// The records a page of the document carries besides its lines.
struct RecordStampa {
  tag_FDV testata;
  tag_RecAna cliente;
  tag_FIL filiale;
  tag_PGM pagamento;
  tag_BAN banca;
  tag_RecAna contoBanca;
};

// Reads the customer, branch, payment type, bank and bank account named by
// the header (missing ones stay empty).
void LeggiRecordStampa(const tag_FDV& testata, RecordStampa* rec);

class PagineFattura {
 public:
  // pages receives the pages; a document starts on the last (spare) page
  // of pages, which the caller has appended zeroed.
  PagineFattura(std::vector<tag_PagFDV>* pages, int dettagliPerPagina, int formatoIBAN, int noDesAgg)
      : pages_(pages), perPagina_(dettagliPerPagina), formatoIBAN_(formatoIBAN), noDesAgg_(noDesAgg) {}

  // Whether a standard text prints on this document.
  std::function<bool(const tag_TXT& testo, const tag_DFV& riga)> testoStampato;

  // Builds the pages of one document; true when its lines and due dates
  // were read to their end.
  bool Carica(const RecordStampa& rec);

  int PagineDocumento() const { return pagineDocumento_; }

 private:
  void Slot(const tag_DFV& riga);
  void NuovaPagina();
  void Testo(const char* codice, const tag_DFV& riga);
  void Continuazione(const std::string& testo);

  std::vector<tag_PagFDV>* pages_;
  int perPagina_;
  int formatoIBAN_;
  int noDesAgg_;
  int slot_ = 0;
  int pagineDocumento_ = 0;
  const RecordStampa* rec_ = nullptr;
};

// The document text "Fattura %s %d", "Buono %s %d" or "Nota di Accredito
// %s %d" with its blanks squeezed, the number text "%s %d" squeezed, and
// the file name (blanks as "_").
struct TestiDocumento {
  std::string documento;
  std::string numero;
  std::string data;
  std::string file;
};
TestiDocumento Testi(const tag_FDV& testata);
// Placeholders "(#doc)", "(#nr)", "(#dt)" of the mail texts replaced.
std::string SostituisciSegnaposto(std::string testo, const TestiDocumento& t);

}  // namespace orv::invoicing

struct tag_PrmMail;
namespace orv::invoicing {
// The mail record of a document for the customer's invoice address (notes
// given), from the invoice mail settings.
void RecordMail(const tag_FDV& testata, const tag_TabSMTP& smtp, const tag_NPC& note, tag_PrmMail* mail);
}  // namespace orv::invoicing
