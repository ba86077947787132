// CCommonDocumenti: the money and number routines every document kind
// shares: the percentage cascade, the amount of a detail line of each kind,
// the VAT summary of a document, the collection charges of a payment type,
// and the document numbers packed with a two-letter series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Avvisi.h"
#include "CommonMagazzino.h"
#include "RecordsDocumenti.h"

// Series packed into a document number: first letter x 10,000,000, second
// letter x 100,000; the number itself stays within 1 .. kMaxNumSerie.
constexpr int32_t kMaxNumSerie = 99999;

// Whether AddRiepilogoIVA says its refusal (no VAT group free) or leaves it
// to its caller.
enum class RifiutoIva { Segnala, Tace };

// The object is where its routines say their notices, the stock writes' own
// refusals too (its DestinoAvvisi comes with CCommonMagazzino): the caller
// sets its listener on it, or reads what it kept.
class CCommonDocumenti : public CCommonMagazzino {
 public:
  // Percentage cascade over six percentages (0 = not used), rounded once.
  double CalcAumenti(double importo, double p1, double p2, double p3, double p4, double p5, double p6);
  double CalcSconti(double importo, double p1, double p2, double p3, double p4, double p5, double p6);
  // The first three add, the last three subtract.
  double CalcAumentiSconti(double importo, double a1, double a2, double a3, double s1, double s2, double s3);

  // Fill the line's commission, net amount and gross amount.
  void CalcImportoRigaOFO(const tag_OFO* testata, tag_DOF* riga);
  void CalcImportoRigaBDA(const tag_BDA* testata, tag_DBA* riga);
  void CalcImportoRigaOCL(const tag_OCL* testata, tag_DOC* riga);
  void CalcImportoRigaBDV(const tag_BDV* testata, tag_DBV* riga);
  void CalcImportoRigaFDV(const tag_FDV* testata, tag_DFV* riga);

  // 0, or -1 (after the refusal, unless RifiutoIva::Tace) when no group is
  // free.
  int AddRiepilogoIVA(tag_RiepIVA* riep, double netto, double lordo, double aliquota, int16_t esenzione,
                      const char* causale = nullptr, RifiutoIva rifiuto = RifiutoIva::Segnala);

  // Collection charges of a taxable and VAT under a payment type; the
  // charge of each instalment goes into speseRate[12] when given; *esito
  // becomes 0 when the charge table could not be read or created.
  double CalcSpeseIncasso(double imponibile, double iva, double* speseRate, const char* pagamento, int addebita,
                          int* esito = nullptr);
  // The taxable and VAT shares of the twelve instalments of a payment type;
  // the rests go to the first instalment with a percentage.
  void RipartisciRate(const tag_PGM* pgm, double imponibile, double iva, double quoteImp[12], double quoteIva[12],
                      int pulisciResti = 1);

  // Document numbers with a series.
  int32_t CodificaNumSerie(int32_t numero, const char* serie);
  // 1 when a series letter was present; serie (2 characters) is two blanks
  // without one.
  int DecodificaNumSerie(int32_t codificato, int32_t* numero = nullptr, char* serie = nullptr);
  // The number alone (empty for 0) below 100,000, else "XY n"; never more
  // than size - 1 characters.
  char* FormatNumSerie(int32_t codificato, char* testo, size_t size);
  std::string GetNumSerie(int32_t codificato);
  // "N.C. N. n", "Fatt. n" or "Ft. XY n".
  char* GetRifDocumento(int32_t codificato, char* testo, size_t size);
  // A plain counter value that still packs with a series: 1 .. 99,999.
  static int NumSerieValido(int32_t numero) { return numero >= 1 && numero <= kMaxNumSerie; }

  // Floating noise of an edited record set back to the saved values.
  void EqualizzaDetFDV(tag_DFV* editato, const tag_DFV* salvato, double tolleranza);
  void EqualizzaRecFDV(tag_FDV* editato, const tag_FDV* salvato, double tolleranza);
  void EqualizzaRecPFV(tag_PFV* editato, const tag_PFV* salvato, double tolleranza);
};
