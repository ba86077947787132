// CCommonGenFat: invoices generated from the open sales delivery notes of
// a period. The prospect copies the notes to invoice, one row each, into
// the working file "GenFatDaBol.Tmp" (slot 0 of gPBTmp) and groups them
// into numbered prospective invoices; rows can be deactivated; the
// generation writes the invoices of the active rows in one transaction
// (all of them or none); the report builds the same invoices in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommonFDV.h"
#include "RecordBytes.h"

// Flag of an invoice generated from delivery notes (the header flags word).
constexpr int32_t FDV_DA_BOLLE = 0x02;

// What the prospect takes: dates, customer filter, periods of the grouping
// kinds 1 (weekly) to 4 (monthly), the two note-kind switches ('S'/'N').
struct tag_SelGenFat {
  double DataRiferimento = 0;
  double DataFatture = 0;
  int32_t Cliente = 0;  // 0 = every customer
  double Settimanali[2] = {};
  double Decadali[2] = {};
  double Quindicinali[2] = {};
  double Mensili[2] = {};
  char BolleNormali = 'S';
  char BolleTotale = 'S';
};

// One row of the working file (82 bytes). Key 0: credit-note flag ..
// payment type (the first 30 bytes, an invoice's grouping key), note date,
// note number. Key 1: invoice date, invoice number, then the grouping
// fields and the note: the order of the list, report and generation.
struct tag_GenFatDaBol : orv::RecordBytes<82> {
  ORV_CAMPI_INIZIO
  ORV_I16(NotaCredito, 0)
  ORV_I16(TipoRaggruppamento, 2)
  ORV_I16(NumeroRaggruppamento, 4)
  ORV_I32(Cliente, 6)
  ORV_I32(Filiale, 10)
  ORV_TEXT(Pagamento, 14, 16)
  ORV_DBL(DataBolla, 30)
  ORV_I32(NumeroBolla, 38)
  ORV_DBL(DataFattura, 42)
  ORV_I32(NumeroFattura, 50)  // prospective, without series
  ORV_I16(Disattivata, 54)
  ORV_DBL(Imponibile, 56)
  ORV_DBL(IVA, 64)
  ORV_DBL(Totale, 72)
  ORV_I16(PubblicaAmm, 80)
};
constexpr int kChiaveGruppo = 30;  // bytes of an invoice's grouping key

// Totals of the active rows of the prospect.
struct TotaliGenFat {
  double Imponibile = 0;
  double IVA = 0;
  double Esente = 0;
  double Totale = 0;
};

// One invoice as the report shows it.
struct FatturaGenerata {
  tag_FDV Testata;
  std::vector<tag_DFV> Righe;
  tag_RiepIVA Riepilogo;
};

// Progress of a scan: rows done, rows in all (0 when unknown).
using AvanzamentoGenFat = std::function<void(long fatte, long totale)>;

class CCommonGenFat : public CCommonFDV {
 public:
  // Periods of the grouping kinds from the reference date.
  static void CalcolaPeriodi(tag_SelGenFat* sel);

  // Same invoice: invoice date and number, grouping key and
  // public-administration flag all equal.
  static bool StessaFattura(const tag_GenFatDaBol& a, const tag_GenFatDaBol& b);

  // Recreates the working file and fills it from the notes; oggi decides
  // where the reading starts (from 1 October of the year before in January
  // and February). 1 when it succeeded (rows may be none).
  int GeneraProspetto(const tag_SelGenFat& sel, double oggi, TotaliGenFat* totali,
                      const AvanzamentoGenFat& avanzamento = nullptr);

  // Flips the row of key 1 as in riga; riga receives the stored row.
  int CambiaStatoRiga(tag_GenFatDaBol* riga, TotaliGenFat* totali);
  // Sets every row active (attiva 1) or deactivated (0).
  int ImpostaStatoTutte(int attiva, TotaliGenFat* totali);
  long NumeroRighe();

  // Writes the invoices of the active rows in one transaction; *fatture
  // receives how many. 0 after a failure, when nothing was written.
  int GeneraFatture(const tag_TabF1* f1, int* fatture = nullptr, const AvanzamentoGenFat& avanzamento = nullptr);

  // The invoices of the active rows as the report shows them (prospective
  // numbers, the report's reference rows); 0 on a read failure, with what
  // was built so far.
  int CostruisciFatture(std::vector<FatturaGenerata>* fatture);

 private:
  struct Conai {
    int16_t Materiale = 0;
    char Causale[12] = {};
    double Aliquota = 0;
    double Quantita = 0;
  };
  struct InCorso;
  int Prospetto(const tag_SelGenFat& sel, double oggi, TotaliGenFat* totali, const AvanzamentoGenFat& avanzamento);
  int StatoTutte(int attiva, TotaliGenFat* totali);
  int AggiungiBolla(const tag_GenFatDaBol& riga, InCorso* f, int report);
  int ScriviFattura(const tag_TabF1* f1, InCorso* f);
  int AccumulaCONAI(const tag_DFV* riga, int32_t cliente, std::vector<Conai>* conai);
  // What a generation reads once: the payment types found, and per series
  // ("", "NC", "PA") its counter (written back at the end) and the date set.
  struct Serie {
    tag_TabNum contatore;
    bool datata = false;
    double data = 0;
  };
  std::set<std::string> pagamenti_;
  std::map<std::string, Serie> serie_;
};
