// Byte layouts of the documents: customer and supplier orders, sales and
// purchase delivery notes, sales invoices, their lines, invoice payments
// and customer and supplier due dates.
#pragma once

#include "RecordBytes.h"
#include "RecordsAnagrafica.h"

// One entry of the transport-causal table "CATR" (39 bytes), also copied
// into the delivery-note headers.
struct tag_CausaleTrasporto : orv::RecordBytes<39> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Descrizione, 0, 24)
  ORV_TEXT(CausaleMagazzino, 24, 12)
  ORV_I16(TipoRicerca, 36)        // 0 customer, 1 supplier, 2 all
  ORV_CHAR(FlagFatturazione, 38)  // 'S' or 'N' ('C' also invoices)
};

// Transport data of a sales delivery note and an accompanying invoice.
struct tag_DatiTrasporto : orv::RecordBytes<350> {
  ORV_CAMPI_INIZIO
  ORV_I32(Colli, 0)
  ORV_I32(PesoLordo, 4)
  ORV_I32(PesoNetto, 8)
  ORV_TEXT(Aspetto, 12, 20)
  ORV_TEXT(TrasportoACura, 32, 20)  // "Destinatario", "Mittente", "Vettore"
  ORV_DBL(InizioTrasporto, 52)      // date plus time of day
  ORV_TEXT_N(Vettore1, 60, 40, 3, 40)
  ORV_TEXT_N(Vettore2, 180, 40, 3, 40)
  ORV_DBL(DataOraVettore1, 300)  // date plus time of day
  ORV_DBL(DataOraVettore2, 308)
  ORV_DBL(Volume, 316)
};

// The fields of the invoicing-data block that the rules read, at the
// block's offset in each header (Base) plus their offset in tag_DFC.
#define ORV_HEADER_DFC(Base)            \
  ORV_BLOCK(AnaFat, tag_DFC, Base)      \
  ORV_DBL(Sconto1, (Base) + 63)         \
  ORV_DBL(Sconto2, (Base) + 71)         \
  ORV_DBL(Sconto3, (Base) + 79)         \
  ORV_DBL(ScontoCassa, (Base) + 87)     \
  ORV_TEXT(Pagamento, (Base) + 107, 16) \
  ORV_I32(Banca, (Base) + 123)          \
  ORV_I32(BancaEffetti, (Base) + 147)   \
  ORV_I32(FlagsAnaFat, (Base) + 155)

// Customer-order header (PB_OCL, 1024 bytes).
struct tag_OCL : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kCodaRiservata = 1015;  // bytes from here to the end stay zero
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_I32(Cliente, 36)
  ORV_I32(Filiale, 40)
  ORV_I16(CausaleTrasporto, 68)  // entry of "CATR"
  ORV_DBL(Valore, 70)
  ORV_DBL(Aumento, 78)
  ORV_I32(Flags, 86)       // ORD_EVASO
  ORV_DBL(DataStampa, 90)  // last print, 0 = never printed
  ORV_DBL(Imponibile, 98)
  ORV_DBL(IVA, 106)
  ORV_DBL(SpeseIncasso, 114)
  ORV_DBL(Totale, 130)
  ORV_HEADER_DFC(139)
  ORV_DBL(DataOrdineCliente, 395)
  ORV_TEXT(RifOrdineCliente, 403, 12)
  ORV_TEXT(Note, 415, 500)
  ORV_TEXT(NotaTotale, 915, 100)
};
constexpr int32_t ORD_EVASO = 0x1;  // no line has a residual quantity

// Supplier-order header (PB_OFO, 1024 bytes).
struct tag_OFO : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kCodaRiservata = 389;  // bytes from here to the end stay zero
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_I32(Fornitore, 36)
  ORV_I32(Filiale, 40)
  ORV_DBL(Aumento, 72)
  ORV_I32(Flags, 80)       // ORD_EVASO
  ORV_DBL(DataStampa, 84)  // last print, 0 = never printed
  ORV_DBL(Imponibile, 92)
  ORV_DBL(IVA, 100)
  ORV_DBL(SpeseIncasso, 108)
  ORV_DBL(Totale, 124)
  ORV_HEADER_DFC(133)
};

// Sales delivery-note header (PB_BDV, 1024 bytes).
struct tag_BDV : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kCodaRiservata = 880;  // bytes from here to the end stay zero
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_DBL(DataOrdine, 12)
  ORV_I32(NumeroOrdine, 20)
  ORV_DBL(DataFattura, 24)
  ORV_I32(NumeroFattura, 32)  // 0 while not invoiced
  ORV_I32(Cliente, 36)
  ORV_I32(Filiale, 40)
  ORV_I16(TipoRaggruppamento, 44)
  ORV_DBL(Aumento, 78)
  ORV_DBL(DataStampa, 90)  // last print, 0 = never printed
  ORV_DBL(Imponibile, 98)
  ORV_DBL(IVA, 106)
  ORV_DBL(SpeseIncasso, 114)
  ORV_DBL(Totale, 130)
  ORV_HEADER_DFC(139)
  ORV_I16(CausaleTrasporto, 395)  // entry of "CATR"
  ORV_BLOCK(EntryCausaleTrasporto, tag_CausaleTrasporto, 397)
  ORV_TEXT(CausaleMagazzino, 421, 12)
  ORV_CHAR(FlagFatturazione, 435)
  ORV_BLOCK(Trasporto, tag_DatiTrasporto, 436)
  ORV_DBL(DataOrdineCliente, 786)
  ORV_TEXT(RifOrdineCliente, 794, 12)
  ORV_I16(NumeroRaggruppamento, 870)
  ORV_DBL(DataEmail, 872)  // mail date, 0 = not mailed
};

// Purchase delivery-note header (PB_BDA, 1026 bytes).
struct tag_BDA : orv::RecordBytes<1026> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kCodaRiservata = 517;  // bytes from here to the end stay zero
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_TEXT(VsBolla, 12, 12)
  ORV_DBL(DataVsBolla, 24)
  ORV_DBL(DataOrdine, 32)
  ORV_I32(NumeroOrdine, 40)
  ORV_I32(Fornitore, 56)
  ORV_I16(TipoRaggruppamento, 60)
  ORV_DBL(Aumento, 62)
  ORV_DBL(Imponibile, 82)
  ORV_DBL(IVA, 90)
  ORV_DBL(SpeseIncasso, 98)
  ORV_DBL(Totale, 114)
  ORV_HEADER_DFC(122)
  ORV_I16(CausaleTrasporto, 378)
  ORV_BLOCK(EntryCausaleTrasporto, tag_CausaleTrasporto, 380)
  ORV_TEXT(CausaleMagazzino, 404, 12)
  ORV_DBL(TotaleQuantita, 505)
  ORV_I32(Filiale, 513)
};

// Sales-invoice header (PB_FDV, 1182 bytes).
struct tag_FDV : orv::RecordBytes<1182> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kCodaRiservata = 919;  // bytes from here to the end stay zero
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)  // packed with the series
  ORV_DBL(DataBolla, 12)
  ORV_I32(NumeroBolla, 20)
  ORV_DBL(DataOrdine, 24)
  ORV_I32(NumeroOrdine, 32)
  ORV_I32(Cliente, 36)
  ORV_DBL(Pagato, 40)
  ORV_DBL(Aumento, 72)
  ORV_I32(Flags, 80)  // FDV_*
  ORV_DBL(DataStampa, 84)
  ORV_DBL(Imponibile, 92)
  ORV_DBL(IVA, 100)
  ORV_DBL(SpeseIncasso, 108)
  ORV_DBL(ImportoScadenze, 116)
  ORV_DBL(Totale, 125)
  ORV_HEADER_DFC(133)
  ORV_BLOCK(Trasporto, tag_DatiTrasporto, 389)
  ORV_I32(Filiale, 739)
  ORV_DBL(Valore, 743)
  ORV_I16(RiferimentoContabile, 751)  // register reference given by the posting
  ORV_DBL(DataEmail, 753)             // 0 = not mailed
  ORV_TEXT(IDDocumento, 761, 20)
  ORV_DBL(DataDocumento, 781)
  ORV_TEXT(CodiceCommessa, 789, 100)
  ORV_TEXT(CodiceCUP, 889, 15)
  ORV_TEXT(CodiceCIG, 904, 15)
};
constexpr int32_t FDV_ACCOMPAGNATORIA = 0x01;
constexpr int32_t FDV_CONTABILIZZATA = 0x04;
constexpr int32_t FDV_BUONO_CONSEGNA = 0x10;
constexpr int32_t FDV_NOTA_CREDITO = 0x20;
constexpr int32_t FDV_NO_SCADENZE = 0x40;
constexpr int32_t FDV_PA = 0x80;
constexpr int32_t FDV_EMAIL = 0x100;
constexpr int32_t FDV_ACCONTO = 0x400;
constexpr int32_t FDV_AUTOFATTURA = 0x800;

// Fields shared by the customer and supplier order lines.
#define ORV_RIGA_ORDINE            \
  ORV_DBL(Data, 0)                 \
  ORV_I32(Numero, 8)               \
  ORV_I16(Riga, 12)                \
  ORV_DBL(DataConsegna, 14)        \
  ORV_I32(Articolo, 22)            \
  ORV_TEXT(CodiceArticolo, 26, 20) \
  ORV_TEXT(BarCode, 46, 13)        \
  ORV_TEXT(Descrizione, 59, 40)    \
  ORV_TEXT(UM, 99, 2)              \
  ORV_DBL(Quantita, 101)           \
  ORV_DBL(Prezzo, 109)             \
  ORV_TEXT(CausaleIVA, 117, 12)    \
  ORV_DBL(AliquotaIVA, 129)        \
  ORV_I16(Esenzione, 137)          \
  ORV_DBL(Sconto1, 139)            \
  ORV_DBL(Aumento, 147)            \
  ORV_DBL(PercProvvigione, 155)    \
  ORV_DBL(Provvigione, 163)        \
  ORV_DBL(Importo, 171)            \
  ORV_DBL(Residuo, 195)            \
  ORV_I32(NumeroMMA, 207)          \
  ORV_I16(RigaMMA, 211)            \
  ORV_DBL(Consegnato, 213)         \
  ORV_TEXT(DesAgg, 221, 180)       \
  ORV_DBL(ImportoScontato, 401)    \
  ORV_DBL(Sconto2, 409)

// Customer-order line (PB_DOC, 1024 bytes).
struct tag_DOC : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_RIGA_ORDINE
  ORV_I32(ContoVendite, 417)
  ORV_I32(Agente, 421)
};

// Supplier-order line (PB_DOF, 1024 bytes).
struct tag_DOF : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_RIGA_ORDINE
  ORV_I32(ClienteCollegato, 179)  // article/customer link
  ORV_I32(ContoAcquisti, 417)
  ORV_DBL(PercAggiuntiva, 421)  // copied by the purchase-note pick
};

// Fields shared by the sales and purchase delivery-note lines.
#define ORV_RIGA_BOLLA                \
  ORV_DBL(Data, 0)                    \
  ORV_I32(Numero, 8)                  \
  ORV_I16(Riga, 12)                   \
  ORV_DBL(DataOrdine, 14)             \
  ORV_I32(NumeroOrdine, 22)           \
  ORV_I16(RigaOrdine, 26)             \
  ORV_I32(Articolo, 28)               \
  ORV_TEXT(CodiceArticolo, 32, 20)    \
  ORV_TEXT(BarCode, 52, 13)           \
  ORV_TEXT(Descrizione, 65, 40)       \
  ORV_TEXT(UM, 105, 2)                \
  ORV_DBL(Quantita, 107)              \
  ORV_DBL(Prezzo, 115)                \
  ORV_TEXT(CausaleIVA, 123, 12)       \
  ORV_DBL(AliquotaIVA, 135)           \
  ORV_I16(Esenzione, 143)             \
  ORV_DBL(Sconto1, 145)               \
  ORV_DBL(Aumento, 153)               \
  ORV_DBL(PercProvvigione, 161)       \
  ORV_DBL(Provvigione, 169)           \
  ORV_DBL(Importo, 177)               \
  ORV_I32(NumeroMMA, 205)             \
  ORV_I16(RigaMMA, 209)               \
  ORV_TEXT(CausaleMagazzino, 211, 12) \
  ORV_TEXT(DesAgg, 223, 180)          \
  ORV_I32(NumeroMMA2, 403)            \
  ORV_I16(RigaMMA2, 407)              \
  ORV_DBL(QuantitaExtra, 409)         \
  ORV_DBL(ImportoScontato, 419)       \
  ORV_DBL(Sconto2, 427)

// Sales delivery-note line (PB_DBV, 1224 bytes).
struct tag_DBV : orv::RecordBytes<1224> {
  ORV_CAMPI_INIZIO
  ORV_RIGA_BOLLA
  ORV_I16(Colli, 417)
  ORV_I32(ContoVendite, 435)
  ORV_I32(Agente, 439)
};

// Purchase delivery-note line (PB_DBA, 1024 bytes).
struct tag_DBA : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_RIGA_BOLLA
  ORV_I32(ClienteCollegato, 185)
  ORV_I32(ContoAcquisti, 435)
  ORV_DBL(Sconto3, 439)
};

// Sales-invoice line (PB_DFV, 1024 bytes).
struct tag_DFV : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_I16(Riga, 12)
  ORV_DBL(DataBolla, 14)
  ORV_I32(NumeroBolla, 22)
  ORV_I16(RigaBolla, 26)
  ORV_I32(Articolo, 28)
  ORV_TEXT(CodiceArticolo, 32, 20)
  ORV_TEXT(BarCode, 52, 13)
  ORV_TEXT(Descrizione, 65, 180)
  ORV_TEXT(UM, 245, 2)
  ORV_DBL(Quantita, 247)
  ORV_DBL(Prezzo, 255)
  ORV_TEXT(CausaleIVA, 263, 12)
  ORV_DBL(AliquotaIVA, 275)
  ORV_I16(Esenzione, 283)
  ORV_DBL(Sconto1, 285)
  ORV_DBL(Aumento, 293)
  ORV_DBL(PercProvvigione, 301)
  ORV_DBL(Provvigione, 309)
  ORV_DBL(Importo, 317)
  ORV_I32(FlagsBolla, 341)
  ORV_I32(NumeroMMA, 345)
  ORV_I16(RigaMMA, 349)
  ORV_TEXT(DesAgg, 351, 180)
  ORV_I32(NumeroMMA2, 531)
  ORV_I16(RigaMMA2, 535)
  ORV_DBL(ImportoScontato, 537)
  ORV_I16(Colli, 545)
  ORV_DBL(Sconto2, 547)
  ORV_I32(ContoVendite, 555)
  ORV_DBL(DataOrdine, 559)
  ORV_I32(NumeroOrdine, 567)
  ORV_I16(RigaOrdine, 571)
  ORV_I32(Agente, 573)
  ORV_DBL(QuantitaExtra, 577)
};

// Invoice payment (PB_PFV, 128 bytes; key 0 = invoice date, number, the
// int32 at 0, payment date, progressive).
struct tag_PFV : orv::RecordBytes<128> {
  ORV_CAMPI_INIZIO
  ORV_I32(Chiave, 0)
  ORV_DBL(DataFattura, 4)
  ORV_I32(NumeroFattura, 12)
  ORV_DBL(DataPagamento, 16)
  ORV_TEXT(Descrizione, 24, 40)
  ORV_DBL(Importo, 64)
  ORV_I16(Progressivo, 72)
  ORV_I32(Conto, 74)
  ORV_I32(FlagPagamento, 78)  // PAG_CONTABILIZZATO
};
constexpr int32_t PAG_CONTABILIZZATO = 0x01;  // posted to accounting

// Customer or supplier due date (PB_SCL, PB_SFO, 256 bytes; key 0 = the
// first 26 bytes).
struct tag_SCL : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  static constexpr size_t kKeySize = 26;  // key 0: due date to invoice number
  ORV_DBL(DataScadenza, 0)
  ORV_I16(TipoPagamento, 8)
  ORV_I32(Cliente, 10)
  ORV_DBL(DataFattura, 14)
  ORV_I32(NumeroFattura, 22)
  ORV_DBL(Imponibile, 26)
  ORV_DBL(IVA, 34)
  ORV_DBL(ImponibileFattura, 42)
  ORV_DBL(IVAFattura, 50)
  ORV_I32(Banca, 58)         // the customer's (supplier's) bank, Banche
  ORV_I32(FlagScadenza, 62)  // SCAD_*
  ORV_I32(BancaEffetti, 68)  // the firm's bank sub-account
  ORV_DBL(SpeseIncasso, 72)
  ORV_DBL(SpeseIncassoFattura, 80)
  ORV_DBL(TotaleFattura, 88)
  // Customers: written when a saved bank-receipt list marks it presented.
  ORV_DBL(DataPresentazione, 96)
  ORV_I32(BancaPresentazione, 104)  // the presenting bank sub-account
  // Which of the lists of that day and bank: 0 the first, 1 the second ...
  ORV_I16(ProgressivoPresentazione, 108)
};
using tag_SFO = tag_SCL;
constexpr int32_t SCAD_PAGATA = 0x01;
constexpr int32_t SCAD_SOSPESA = 0x02;
constexpr int32_t SCAD_STAMPATA = 0x04;
constexpr int32_t SCAD_PRESENTATA = 0x08;

// One row of the bank-receipt list (466 bytes), also the row record of the
// list file.
struct tag_TmpRIBA : orv::RecordBytes<466> {
  ORV_CAMPI_INIZIO
  ORV_DBL(DataFattura, 0)
  ORV_TEXT(NumeroFatturaTesto, 8, 12)
  ORV_I32(NumeroFattura, 20)
  ORV_DBL(DataScadenza, 24)
  ORV_I32(Cliente, 32)
  ORV_I32(Filiale, 36)
  ORV_I16(Manuale, 40)  // 1 = added by hand
  ORV_DBL(Importo, 42)
  ORV_DBL(TotaleFattura, 50)
  ORV_I16(TipoPagamento, 58)
  ORV_I16(Disabilitata, 60)
  // A collected row as it was collected, beside what the clerk changed in
  // it (in bytes an earlier version left zero): 1 when the fields below
  // hold it; the key of its due date, its banks and amounts.
  ORV_I16(Raccolta, 62)
  ORV_DBL(DataScadenzaRaccolta, 64)
  ORV_I32(ClienteRaccolto, 72)
  ORV_I32(ContoBancaRaccolto, 76)
  ORV_I32(BancaClienteRaccolta, 80)
  ORV_DBL(ImportoRaccolto, 84)
  ORV_DBL(TotaleFatturaRaccolto, 92)
  ORV_TEXT(CodiceCliente, 126, 15)
  ORV_TEXT(RagioneSociale, 141, 40)
  ORV_TEXT(PartitaIVA, 181, 11)
  ORV_TEXT(Indirizzo, 192, 40)
  ORV_TEXT(CAP, 232, 5)
  ORV_TEXT(Citta, 237, 38)
  ORV_TEXT(Provincia, 275, 2)
  ORV_TEXT(Nazione, 277, 3)
  ORV_I32(ContoBanca, 280)
  ORV_I32(BancaCliente, 284)
  ORV_TEXT(ABI, 288, 5)
  ORV_TEXT(CAB, 293, 5)
  ORV_TEXT(DescrizioneBanca, 298, 40)
  ORV_TEXT(AgenziaBanca, 338, 40)
  ORV_TEXT(IndirizzoBanca, 378, 40)
  ORV_TEXT(CAPBanca, 418, 5)
  ORV_TEXT(CittaBanca, 423, 38)
  ORV_TEXT(ProvinciaBanca, 461, 2)
  ORV_TEXT(NazioneBanca, 463, 3)
};

// The VAT summary of a document (in memory only): ten groups, each with a
// rate or an exemption, and the totals. The document rules fill it line by
// line; the prints add the exemption names. A print may add the further
// amounts, excluded from the VAT base (the invoice's collection fees), each
// with its name: in the total, in no group.
constexpr int kGruppiIVA = 10;
struct tag_RiepIVA {
  struct Gruppo {
    double dAliquota = 0;    // 0 for an exemption group
    int16_t nEsenzione = 0;  // 0 for a rate group
    double dImponibile = 0;
    double dIVA = 0;
    double dLordo = 0;            // the lines' amounts before the header discounts
    char szCausale[12] = {};      // VAT causal, when the caller gives one
    char szDescrizione[20] = {};  // exemption name
  } Gruppi[kGruppiIVA];
  double dLordo = 0;
  double dImponibile = 0;  // exempt groups included
  double dIVA = 0;
  double dEsente = 0;  // taxable of the groups at rate 0
  double dTotale = 0;  // taxable + VAT + the two further amounts
  double dUlteriori[2] = {};
  char szUlteriori[2][20] = {};  // names of the further amounts
};
