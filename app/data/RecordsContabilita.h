// Byte layouts of the accounting movements, the VAT progressives and the
// table files: accounting, warehouse and VAT causals, payment types,
// banks, towns and standard texts.
#pragma once

#include "RecordBytes.h"

// Fields of an accounting-movement row; the first 300 bytes of a movement
// record are the row that the registers and reports copy. Every byte the
// entry pages, the postings and the reports read has its field here:
// the causal's five flag bytes (166), the long description (242) and the
// payment progressive (282) of payment postings, the invoice link (228,
// 236) of a posted sales invoice.
#define ORV_MOVCON                                                               \
  ORV_I32(Numero, 0)                                                             \
  ORV_I16(Riga, 4)                                                               \
  ORV_CHAR(DareAvere, 6)     /* 'D' or 'A' */                                    \
  ORV_I32(Conto, 7)          /* 0 = balancing row */                             \
  ORV_I16(TipoMovimento, 11) /* MCO_* */                                         \
  ORV_DBL(DataRegistrazione, 13)                                                 \
  ORV_DBL(DataDocumento, 21)                                                     \
  ORV_I16(Attivita, 29)                                                          \
  ORV_I16(Riferimento, 31)                                                       \
  ORV_I16(RiferimentoVendite, 33)                                                \
  ORV_I16(RiferimentoAcquisti, 35)                                               \
  ORV_TEXT(Documento, 37, 15)                                                    \
  ORV_TEXT(Descrizione, 52, 15)                                                  \
  ORV_DBL(ImportoDare, 82)                                                       \
  ORV_DBL(ImportoAvere, 90)                                                      \
  ORV_DBL(Imponibile, 98)                                                        \
  ORV_DBL(ImportoIVA, 106)                                                       \
  ORV_DBL(AliquotaIVA, 114)                                                      \
  ORV_DBL(DataCreazione, 122)                                                    \
  ORV_DBL(DataModifica, 130)                                                     \
  ORV_I32(Contropartita, 138)                                                    \
  ORV_I32(Flags, 142) /* MCO_FATTURA_EMESSA ... */                               \
  ORV_DBL(DataRiferimento, 146)                                                  \
  ORV_TEXT(Causale, 154, 12)                                                     \
  ORV_TEXT(FlagsCausale, 166, 5) /* the causal's bytes 56..60 */                 \
  ORV_CHAR(GiornaleContabile, 166)                                               \
  ORV_CHAR(RegistroIVAAcquisti, 167)                                             \
  ORV_CHAR(RegistroIVAVendite, 168)                                              \
  ORV_CHAR(RegistroCorrispettivi, 169)                                           \
  ORV_TEXT(CausaleIVA, 174, 12)                                                  \
  ORV_DBL(AliquotaCausale, 186)                                                  \
  ORV_I16(Esenzione, 194)                                                        \
  ORV_I16(Gruppo, 196)                                                           \
  ORV_CHAR(Allegati, 198)                                                        \
  ORV_CHAR(Plafond, 199)                                                         \
  ORV_CHAR(Sospensione, 200)                                                     \
  ORV_CHAR(Intracomunitari, 201)                                                 \
  ORV_DBL(Ventilazione, 202)                                                     \
  ORV_DBL(Indetraibile, 210)                                                     \
  ORV_DBL(Scorporo, 218)                                                         \
  ORV_CHAR(Rottamazione, 226)                                                    \
  ORV_CHAR(PrestazioniIntra, 227)                                                \
  ORV_DBL(DataFattura, 228)                                                      \
  ORV_I32(NumeroFattura, 236)                                                    \
  ORV_CHAR(NonImponibile, 240)                                                   \
  ORV_CHAR(FuoriCampoIVA, 241)                                                   \
  ORV_TEXT(DescrizioneLunga, 242, 40) /* payment postings: the payment's text */ \
  ORV_I16(ProgressivoPagamento, 282)                                             \
  ORV_CHAR(ReverseCharge, 284)                                                   \
  ORV_CHAR(SplitPayment, 285)

struct tag_MovCon : orv::RecordBytes<300> {
  ORV_CAMPI_INIZIO
  ORV_MOVCON
};

// One VAT-register row (402 bytes, in memory): the counterpart's data and
// the movement row. The number is the sales or purchases register number,
// or the reference number in the receipts register.
struct tag_RegIVA : orv::RecordBytes<402> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_TEXT(Codice, 4, 15)
  ORV_TEXT(RagioneSociale, 19, 40)
  ORV_TEXT(PartitaIVA, 59, 11)
  ORV_TEXT(NumVAT, 70, 16)
  ORV_TEXT(CodiceFiscale, 86, 16)
  ORV_BLOCK(Riga, tag_MovCon, 102)
};

// Accounting movement row (PB_MCO, 1024 bytes; key 0 = number, row).
struct tag_MCO : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_MOVCON
  tag_MovCon MovCon() const { return GetBlock<tag_MovCon>(0); }
  void SetMovCon(const tag_MovCon& v) { SetBlock<tag_MovCon>(0, v); }
};
constexpr int16_t MCO_FATTURA_EMESSA = 1;
constexpr int16_t MCO_FATTURA_RICEVUTA = 2;
constexpr int16_t MCO_IVA_VENDITE = 3;
constexpr int16_t MCO_IVA_ACQUISTI = 4;
constexpr int16_t MCO_CORRISPETTIVI = 5;
constexpr int16_t MCO_ORDINARIO = 6;
constexpr int16_t MCO_IVA_CORRISPETTIVI = 7;
constexpr int32_t MCO_RIGHE_FATTURA_EMESSA = 0x20;
constexpr int32_t MCO_RIGHE_FATTURA_RICEVUTA = 0x40;
constexpr int32_t MCO_RIGHE_EXTRA = 0x100;

// VAT progressives (PB_PIV, 1024 bytes; key 0 = kind, exemption, rate):
// for each month (index 0..11) a (taxable, VAT) pair of five blocks.
// The non-deductible blocks hold the whole amounts of the rows with that
// percentage; the split-payment taxable is never filled.
struct tag_PIV : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_I16(TipoIVA, 0)  // 0 sales, 1 purchases, 2 receipts
  ORV_I16(Esenzione, 2)
  ORV_DBL(Aliquota, 4)
  ORV_DBL_N(Imponibile, 12, 12, 16)
  ORV_DBL_N(Iva, 20, 12, 16)
  ORV_DBL_N(Imponibile100, 204, 12, 16)
  ORV_DBL_N(Iva100, 212, 12, 16)
  ORV_DBL_N(Imponibile50, 396, 12, 16)
  ORV_DBL_N(Iva50, 404, 12, 16)
  ORV_DBL_N(Imponibile60, 588, 12, 16)
  ORV_DBL_N(Iva60, 596, 12, 16)
  ORV_DBL_N(ImponibileSplit, 780, 12, 16)
  ORV_DBL_N(IvaSplit, 788, 12, 16)
  static constexpr size_t kImportiDa = 12, kImportiA = 972;  // every amount
};

// Accounting causal (PB_CCO, 512 bytes).
struct tag_CCO : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 12)
  ORV_TEXT(Descrizione, 12, 32)
  ORV_CHAR(GiornaleContabile, 56)
  ORV_CHAR(RegistroIVAAcquisti, 57)
  ORV_CHAR(RegistroIVAVendite, 58)
  ORV_CHAR(RegistroCorrispettivi, 59)
  ORV_CHAR(QuintoFlag, 60)
  ORV_TEXT(FlagsCausale, 56, 5)  // the five bytes a movement row copies at 166
  ORV_TEXT(TipoDocumento, 73, 4)
};

// Warehouse causal (PB_CMA, 512 bytes); a stock movement copies 44 to 56.
struct tag_CMA : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 12)
  ORV_TEXT(Descrizione, 12, 32)
  ORV_CHAR(SegnoCarichi, 44)
  ORV_CHAR(SegnoScarichi, 45)
  ORV_CHAR(SegnoCarichiNonValorizzati, 46)
  ORV_CHAR(SegnoScarichiNonValorizzati, 47)
  ORV_CHAR(SegnoRimanenzeIniziali, 48)
  ORV_CHAR(SegnoOrdiniClienti, 49)
  ORV_CHAR(SegnoOrdiniFornitori, 50)
  ORV_CHAR(GestioneDistintaBase, 51)
  ORV_CHAR(FlagCausale, 52)
  ORV_CHAR(SegnoDepositi, 53)
  ORV_CHAR(SegnoScarti, 54)
  ORV_CHAR(AggPrezzoAcquisto, 55)
  ORV_CHAR(AggPrezzoVendita, 56)
};

// VAT causal (PB_CIV, 552 bytes).
struct tag_CIV : orv::RecordBytes<552> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 12)
  ORV_TEXT(Descrizione, 12, 32)
  ORV_DBL(Aliquota, 44)
  ORV_I16(Esenzione, 52)  // entry of "ESE1"
  ORV_I16(Gruppo, 54)
  ORV_CHAR(Allegati, 56)
  ORV_CHAR(Plafond, 57)
  ORV_CHAR(Sospensione, 58)
  ORV_CHAR(Intracomunitari, 59)
  ORV_DBL(Ventilazione, 60)
  ORV_DBL(Indetraibile, 68)
  ORV_DBL(Scorporo, 76)
  ORV_CHAR(Rottamazione, 84)
  ORV_CHAR(PrestazioniIntra, 85)
  ORV_CHAR(NonImponibile, 86)
  ORV_CHAR(FuoriCampoIVA, 87)
  ORV_CHAR(ReverseCharge, 88)
  ORV_CHAR(FlagCausale, 89)
  ORV_TEXT(Natura, 90, 12)
  ORV_TEXT(XmlTipoDato, 102, 10)
  ORV_TEXT(XmlTesto, 112, 60)
  ORV_TEXT(XmlNumero, 172, 30)
  ORV_TEXT(XmlData, 202, 10)
};

// Entry lines of the accounting entry pages that the row builders read.
// The VAT causal's data follow the causal's own order, so a whole tag_CIV
// copy sits at the end of an invoice contra line and of a receipts line.
#define ORV_CAUSALE_IVA_COPY(Off)           \
  ORV_BLOCK(CausaleIVA, tag_CIV, Off)       \
  ORV_TEXT(CodiceCausaleIVA, (Off) + 0, 12) \
  ORV_DBL(Aliquota, (Off) + 44)             \
  ORV_I16(Esenzione, (Off) + 52)            \
  ORV_I16(Gruppo, (Off) + 54)               \
  ORV_CHAR(Allegati, (Off) + 56)            \
  ORV_CHAR(Plafond, (Off) + 57)             \
  ORV_CHAR(Sospensione, (Off) + 58)         \
  ORV_CHAR(Intracomunitari, (Off) + 59)     \
  ORV_DBL(Ventilazione, (Off) + 60)         \
  ORV_DBL(Indetraibile, (Off) + 68)         \
  ORV_DBL(Scorporo, (Off) + 76)             \
  ORV_CHAR(Rottamazione, (Off) + 84)        \
  ORV_CHAR(PrestazioniIntra, (Off) + 85)    \
  ORV_CHAR(NonImponibile, (Off) + 86)       \
  ORV_CHAR(FuoriCampoIVA, (Off) + 87)       \
  ORV_CHAR(ReverseCharge, (Off) + 88)       \
  ORV_CHAR(SplitPayment, (Off) + 89) /* the P.A. byte set by the invoice page */

// Dare/Avere pair of an ordinary entry (164 bytes, in memory).
struct tag_MCon : orv::RecordBytes<164> {
  ORV_CAMPI_INIZIO
  ORV_I32(ContoDare, 0)
  ORV_TEXT(CodiceDare, 4, 15)
  ORV_TEXT(DescrizioneDare, 19, 40)
  ORV_I32(ContoAvere, 59)
  ORV_TEXT(CodiceAvere, 63, 15)
  ORV_TEXT(DescrizioneAvere, 78, 40)
  ORV_TEXT(Documento, 118, 15)
  ORV_TEXT(Descrizione, 133, 15)
  ORV_DBL(ImportoDare, 148)
  ORV_DBL(ImportoAvere, 156)
};

// Contra line of an invoice entry (665 bytes, in memory): the revenue or
// cost sub-account with its amounts and a copy of the VAT causal.
struct tag_CPar : orv::RecordBytes<665> {
  ORV_CAMPI_INIZIO
  ORV_I32(Conto, 0)  // 0 = blank line
  ORV_TEXT(Codice, 4, 15)
  ORV_TEXT(DescrizioneConto, 19, 40)
  ORV_TEXT(Documento, 59, 15)
  ORV_TEXT(Descrizione, 74, 15)
  ORV_DBL(Imponibile, 89)
  ORV_DBL(ImportoIVA, 97)
  ORV_DBL(Totale, 105)
  ORV_CAUSALE_IVA_COPY(113)
};

// Receipts line of a receipts entry (799 bytes, in memory).
struct tag_MCor : orv::RecordBytes<799> {
  ORV_CAMPI_INIZIO
  ORV_I32(ContoDare, 0)  // receipts (cash) account; 0 = blank row
  ORV_TEXT(CodiceDare, 4, 15)
  ORV_TEXT(DescrizioneDare, 19, 40)
  ORV_I32(ContoAvere, 59)  // revenue account
  ORV_TEXT(CodiceAvere, 63, 15)
  ORV_TEXT(DescrizioneAvere, 78, 40)
  ORV_TEXT(Documento, 118, 15)
  ORV_TEXT(Descrizione, 133, 15)
  ORV_I32(ContoIVA, 148)
  ORV_TEXT(CodiceContoIVA, 152, 15)
  ORV_TEXT(DescrizioneContoIVA, 167, 40)
  ORV_DBL(Importo1, 207)  // not filled by the page
  ORV_DBL(Importo2, 215)  // not filled by the page
  ORV_DBL(Totale, 223)
  ORV_DBL(Imponibile, 231)
  ORV_DBL(ImportoIVA, 239)
  ORV_CAUSALE_IVA_COPY(247)
};

// One element of the VAT summary of an invoice entry (70 bytes, in memory).
struct tag_TipIVA_T : orv::RecordBytes<70> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(CausaleIVA, 0, 12)
  ORV_DBL(Aliquota, 12)
  ORV_DBL(ImportoIVA, 20)
  ORV_DBL(Riservato, 28)  // left zero by the accounting rules
  ORV_DBL(Imponibile, 36)
  ORV_DBL(Indetraibile, 44)
  ORV_I16(Esenzione, 52)
  ORV_CHAR(Intracomunitari, 54)
  ORV_CHAR(Rottamazione, 55)
  ORV_CHAR(PrestazioniIntra, 56)
  ORV_CHAR(NonImponibile, 57)
  ORV_CHAR(FuoriCampoIVA, 58)
  ORV_CHAR(ReverseCharge, 59)
  ORV_CHAR(SplitPayment, 60)
};

// Totals of an invoice entry (43 bytes, in memory).
struct tag_TotFat : orv::RecordBytes<43> {
  ORV_CAMPI_INIZIO
  ORV_I32(CliFor, 0)  // the customer or supplier account
  ORV_DBL(Totale, 19)
  ORV_DBL(Imponibile, 27)
  ORV_DBL(ImportoIVA, 35)
};

// Payment type (PB_PGM, 256 bytes).
struct tag_PGM : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 16)
  ORV_TEXT(Descrizione, 16, 30)
  ORV_I16(Tipo, 46)                 // PGM_*
  static constexpr int kRate = 12;  // instalments of the arrays below
  ORV_I16_N(Giorni, 48, 12, 2)
  ORV_I16_N(PercImponibile, 72, 12, 2)
  ORV_I16_N(PercIVA, 96, 12, 2)
  ORV_I32(Flags, 120)     // bit 0: end of month
  ORV_I16(Modalita, 124)  // e-invoice payment method, 0 none
};
constexpr int16_t PGM_RIMESSA_DIRETTA = 0;
constexpr int16_t PGM_RICEVUTA_BANCARIA = 1;
constexpr int16_t PGM_BONIFICO = 2;
constexpr int16_t PGM_TRATTA = 3;
constexpr int16_t PGM_RID = 4;

// Bank (PB_BAN, 256 bytes).
struct tag_BAN : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_TEXT(ABI, 4, 5)
  ORV_TEXT(CAB, 9, 5)
  ORV_TEXT(Descrizione, 14, 40)
  ORV_TEXT(Agenzia, 54, 40)
  ORV_TEXT(Indirizzo, 94, 40)
  ORV_TEXT(Citta, 139, 38)
};

// Town (PB_CMN, 128 bytes).
struct tag_CMN : orv::RecordBytes<128> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Comune, 0, 38)
  ORV_TEXT(Provincia, 38, 2)
  ORV_TEXT(CAP, 40, 5)
  ORV_TEXT(CodiceBelfiore, 45, 4)
  ORV_TEXT(Nazione, 53, 3)
};

// Standard text (PB_TXT, 2048 bytes).
struct tag_TXT : orv::RecordBytes<2048> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 16)
  ORV_TEXT(Testo, 16, 600)
  ORV_TEXT_N(Riga, 16, 40, 15, 40)  // the text as lines of 40
  ORV_I16(Documenti, 616)           // TXT_*
};
constexpr int16_t TXT_ORDINI = 0x1;
constexpr int16_t TXT_BOLLE = 0x2;
constexpr int16_t TXT_FATTURE_ACC = 0x4;
constexpr int16_t TXT_FATTURE = 0x8;
constexpr int16_t TXT_BUONI = 0x10;
