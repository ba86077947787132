// The records of document layout printing: what the reader takes from a
// layout file (fixed items, data fields, detail columns, parameters), the
// print page records a document is cut into, and the document data and
// detail row the drawing builds from a page. These live only in memory:
// plain structures, texts as Windows-1252 bytes like the records.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"

// Kinds of the [LAYOUT] items.
constexpr int LAY_NESSUNO = 0;  // unknown key: kept, never drawn
constexpr int LAY_CELLA = 100;
constexpr int LAY_TESTO = 101;
constexpr int LAY_NOMEDOC = 103;          // title when the total is not negative
constexpr int LAY_NOMEDOCNEGATIVO = 104;  // title when it is

// Data codes of the [DATI] fields.
constexpr int DAT_NUMERO_CLIENTE = 1000;
constexpr int DAT_CODICE_CLIENTE = 1001;
constexpr int DAT_NUMERO_PAGINA = 1004;
constexpr int DAT_DATA_ORDINE = 1005;
constexpr int DAT_NUMERO_ORDINE = 1006;
constexpr int DAT_DATA_VS_ORDINE = 1007;
constexpr int DAT_NUMERO_VS_ORDINE = 1008;
constexpr int DAT_DATA_BOLLA = 1009;
constexpr int DAT_NUMERO_BOLLA = 1010;
constexpr int DAT_DATA_FATTURA = 1011;
constexpr int DAT_NUMERO_FATTURA = 1012;
constexpr int DAT_PARTITA_IVA = 1013;
constexpr int DAT_CODICE_FISCALE = 1014;
constexpr int DAT_SCONTO = 1015;
constexpr int DAT_SCONTO_CASSA = 1016;
constexpr int DAT_CAUSALE_TRASPORTO = 1017;
constexpr int DAT_SPEDIZIONE = 1018;
constexpr int DAT_TIPO_PAGAMENTO = 1019;
constexpr int DAT_CONDIZIONE = 1020;
constexpr int DAT_BANCA_ABI = 1021;
constexpr int DAT_BANCA_CAB = 1022;
constexpr int DAT_BANCA_AZIENDA = 1023;
constexpr int DAT_BANCA_AGENZIA = 1024;
constexpr int DAT_CODICE_IBAN = 1025;
constexpr int DAT_NOMINATIVO1 = 1026;  // .. 1028
constexpr int DAT_TELEFONO1 = 1029;    // .. 1031
constexpr int DAT_EMAIL1 = 1032;       // .. 1034
constexpr int DAT_CONTATTO = 1035;
// The firm's own heading, drawn when the firm has no heading picture.
constexpr int DAT_RAGIONE_SOCIALE_DITTA = 1040;
constexpr int DAT_INDIRIZZO_DITTA = 1041;
constexpr int DAT_CITTA_DITTA = 1042;
constexpr int DAT_PARTITA_IVA_DITTA = 1043;
constexpr int DAT_CODICE_FISCALE_DITTA = 1044;
constexpr int DAT_TOTALE_IMPONIBILE = 1050;
constexpr int DAT_TOTALE_IVA = 1051;
constexpr int DAT_TOTALE_ESENTE = 1052;
constexpr int DAT_TOTALE_FATTURA = 1053;
constexpr int DAT_NOTA_TOTALE = 1054;
constexpr int DAT_TRASPORTO = 1060;
constexpr int DAT_ASPETTO = 1061;
constexpr int DAT_NUMERO_COLLI = 1062;
constexpr int DAT_PESO_NETTO = 1063;
constexpr int DAT_PESO_LORDO = 1064;
constexpr int DAT_INIZIO_TRASPORTO = 1065;
constexpr int DAT_VOLUME_MC = 1066;
constexpr int DAT_NOME_VETTORE1 = 1080;
constexpr int DAT_INDIRIZZO_VETTORE1 = 1081;
constexpr int DAT_CITTA_VETTORE1 = 1082;
constexpr int DAT_DATA_ORA_VETTORE1 = 1083;
constexpr int DAT_NOME_VETTORE2 = 1085;
constexpr int DAT_INDIRIZZO_VETTORE2 = 1086;
constexpr int DAT_CITTA_VETTORE2 = 1087;
constexpr int DAT_DATA_ORA_VETTORE2 = 1088;
constexpr int DAT_IMPONIBILE = 1099;      // + n, n = 1 .. 10
constexpr int DAT_ALIQUOTA_IVA = 1109;    // + n
constexpr int DAT_IMPORTO_IVA = 1119;     // + n
constexpr int DAT_IMPORTO_ESENTE = 1129;  // + n
constexpr int DAT_TIPO_ESENTE = 1139;     // + n
constexpr int DAT_DATA_SCADENZA = 1149;   // + n
constexpr int DAT_IMP_SCADENZA = 1159;    // + n

// Column codes of the [DETTAGLI] lines.
constexpr int DET_NUMERO = 2000;
constexpr int DET_CODICE = 2001;
constexpr int DET_BARCODE = 2002;
constexpr int DET_DESCRIZIONE = 2003;
constexpr int DET_UNITA_DI_MISURA = 2004;
constexpr int DET_QUANTITA = 2005;
constexpr int DET_PREZZO_NETTO = 2006;
constexpr int DET_PREZZO_LORDO = 2007;
constexpr int DET_SCONTI_RIGA = 2008;
constexpr int DET_AUMENTI_RIGA = 2009;
constexpr int DET_IMPORTO_NETTO = 2010;
constexpr int DET_IMPORTO_LORDO = 2011;
constexpr int DET_ALIQUOTA_IVA = 2012;
constexpr int DET_DATA_CONSEGNA = 2013;

// Detail slots of one print page of each kind.
constexpr int kDettagliPaginaBolla = 200;
constexpr int kDettagliPaginaFattura = 50;
constexpr int kDettagliPaginaOrdine = 100;

// Due dates a page carries.
constexpr int kScadenzePagina = 10;

// One item of [LAYOUT].
struct tag_LayPrn {
  int32_t nCopia = 0;  // 0 every copy, n only the n-th
  int32_t nTipo = 0;   // LAY_*
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  char szTesto[256] = {};     // not terminated when full
  int32_t nAllineamento = 0;  // 0 left, 1 centre, 2 right, 16 word break
  char szFont[64] = {};
  int32_t nAltezza = 0;
  int32_t nPeso = 0;
  int32_t nInclinazione = 0;  // tenths of a degree
};

// One field of [DATI].
struct tag_LayDat {
  int32_t nCopia = 0;
  int32_t nCodice = 0;  // DAT_*
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t nAllineamento = 0;
  char szFont[64] = {};
  int32_t nAltezza = 0;
  int32_t nPeso = 0;  // 0 when missing or unknown
};

// One column of [DETTAGLI].
struct tag_LayDet {
  int32_t nRiservato = 0;
  int32_t nCodice = 0;  // DET_*
  int32_t x1 = 0;
  int32_t x2 = 0;
  int32_t nAllineamento = 0;
  char szFont[64] = {};
  int32_t nAltezza = 0;
  int32_t nPeso = 0;
};

// A block of lines: the detail rows, the addressee or the branch.
struct tag_LayBlocco {
  char szFont[64] = {};
  int32_t nAltezza = 0;
  int32_t nPeso = 0;
  int32_t nPasso = 0;  // distance between lines
  int32_t nPosYInit = 0;
  int32_t nPosXInit = 0;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // frame cell
  char szTesto[256] = {};
  int32_t nAllineamento = 0;
};

// The layout parameters.
struct tag_LayPar {
  int32_t NumeroDettagli = 0;
  int32_t OrigineX = 0;
  int32_t OrigineY = 0;
  int32_t ImgSfondo = 0;
  int32_t ImgIntestazione = 0;
  int32_t ImgPiedePagina = 0;
  int32_t FormatoIBAN = 0;  // 1 as stored, else groups of four
  tag_LayBlocco Dettagli;
  tag_LayBlocco Intestazione;
  tag_LayBlocco Filiale;
};

// Print page of a sales delivery note.
struct tag_PagBDV {
  int32_t nPagina = 0;
  int32_t nPaginaDocumento = 0;  // printed
  int32_t bUltima = 0;
  tag_BDV Testata;
  tag_RecAna Cliente;
  tag_FIL Filiale;  // zero without a branch
  tag_PGM Pagamento;
  tag_BAN Banca;
  tag_NPC Note;
  tag_RiepIVA RiepIVA;
  int32_t nFormatoIBAN = 0;
  tag_DBV Dettagli[kDettagliPaginaBolla];
};

// Print page of an invoice of any kind.
struct tag_PagFDV {
  int32_t nPagina = 0;           // within the print run
  int32_t nPaginaDocumento = 0;  // printed
  int32_t bUltima = 0;
  tag_FDV Testata;
  tag_RiepIVA RiepIVA;
  tag_RecAna Cliente;
  tag_PGM Pagamento;
  tag_BAN Banca;
  tag_FIL Filiale;
  tag_RecAna ContoBanca;  // the company's bank account (IBAN)
  double dScadenze[kScadenzePagina] = {};
  double dImpScadenze[kScadenzePagina] = {};
  int32_t nFormatoIBAN = 0;
  tag_DFV Dettagli[kDettagliPaginaFattura];
};

// Print page of a customer order.
struct tag_PagOCL {
  int32_t nPagina = 0;  // printed
  int32_t nPagina2 = 0;
  int32_t bUltima = 0;
  tag_RecAna Cliente;
  tag_FIL Filiale;
  tag_OCL Testata;
  tag_BAN Banca;
  tag_PGM Pagamento;
  tag_NPC Note;
  tag_RiepIVA RiepIVA;
  int32_t nFormatoIBAN = 0;
  tag_DOC Dettagli[kDettagliPaginaOrdine];
};

// The data of a document that [DATI] fields print, built for each page.
struct tag_LayDoc {
  int32_t nFormatoIBAN = 0;
  tag_RecAna Cliente;
  tag_PGM Pagamento;
  tag_BAN Banca;
  tag_FIL Filiale;
  tag_RecAna ContoBanca;
  tag_DFC Condizioni;  // shipping, transport condition, discounts
  tag_DatiTrasporto Trasporto;
  char szCausaleTrasporto[24] = {};
  tag_NPC Note;
  int32_t nPagina = 0;
  int32_t bUltima = 0;
  double dDataFattura = 0;
  int32_t nNumeroFattura = 0;
  double dDataBolla = 0;
  int32_t nNumeroBolla = 0;
  double dDataOrdine = 0;
  int32_t nNumeroOrdine = 0;
  double dDataVsOrdine = 0;
  char szNumeroVsOrdine[12] = {};
  double dScadenze[kScadenzePagina] = {};
  double dImpScadenze[kScadenzePagina] = {};
  double dImponibile[kGruppiIVA] = {};  // groups with a rate, in order
  double dAliquota[kGruppiIVA] = {};
  double dIVA[kGruppiIVA] = {};
  double dEsente[kGruppiIVA] = {};  // groups with an exemption, in order, then the excluded amounts
  char szEsente[kGruppiIVA][20] = {};
  int32_t nRigaAltreAliquote = 0;  // 1 + the rate row summing the rates without a row of their own
  double dTotaleImponibile = 0;
  double dTotaleIVA = 0;
  double dTotaleEsente = 0;
  double dTotaleDocumento = 0;
  char szNotaTotale[100] = {};
};

// One detail row to draw.
struct tag_LayRow {
  int32_t nArticolo = 0;
  char szCodice[20] = {};
  char szBarCode[13] = {};
  char szDescrizione[180] = {};  // 40 used, 180 on invoices
  char szUM[2] = {};
  double dQuantita = 0;
  double dPrezzo = 0;
  double dAliquota = 0;
  double dSconto1 = 0;
  double dSconto2 = 0;
  double dImporto = 0;
  double dDataConsegna = 0;
};
