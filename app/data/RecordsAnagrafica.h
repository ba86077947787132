// Byte layouts of the names file (customers, suppliers, accounts) and of
// the records that complete a name: invoicing data, branches, notes and
// the history of its master data.
#pragma once

#include "RecordBytes.h"

// Invoicing data of a name (PB_DFC, 256 bytes; key 0 = name number). Every
// document header embeds a whole copy of it.
struct tag_DFC : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_I32(NumeroAnagrafica, 0)
  ORV_TEXT(Note, 4, 55)
  ORV_I16(Spedizione, 59)           // entry of "TSPD"
  ORV_I16(CondizioneTrasporto, 61)  // entry of "RINT"
  ORV_DBL(Sconto1, 63)
  ORV_DBL(Sconto2, 71)
  ORV_DBL(Sconto3, 79)
  ORV_DBL(ScontoCassa, 87)
  ORV_I32(Agente, 103)
  ORV_TEXT(Pagamento, 107, 16)
  ORV_I32(Banca, 123)
  ORV_I16(TipoRaggruppamento, 127)
  ORV_I16(Zona, 133)  // entry of "ZONE"
  ORV_I32(Vettore1, 135)
  ORV_I32(Vettore2, 139)
  ORV_I32(ContoVendite, 143)
  ORV_I32(BancaEffetti, 147)
  ORV_I32(ContoEffetti, 151)
  ORV_I32(Flags, 155)  // DFC_BOLLI, DFC_SCADENZE_GIORNI, DFC_PREZZI_IN_BOLLA
  ORV_TEXT(CausaleIVA, 159, 12)
  ORV_I16(Valuta, 187)  // entry of "VAES"
};
constexpr int32_t DFC_BOLLI = 0x1;            // charge the collection charges
constexpr int32_t DFC_SCADENZE_GIORNI = 0x2;  // order due dates in days
constexpr int32_t DFC_PREZZI_IN_BOLLA = 0x4;  // prices on delivery notes

// Owners of the invoicing-data pages (TipoDatiFatt): whose block the pages
// edit and whom they tell of a change.
constexpr int DATIFATT_CLIENTE = 0;    // customer edit: its working tag_DFC
constexpr int DATIFATT_FORNITORE = 1;  // supplier edit: its working tag_DFC
constexpr int DATIFATT_BDA = 2;        // purchase delivery-note header
constexpr int DATIFATT_BDV = 3;        // sales delivery-note header
constexpr int DATIFATT_OFO = 4;        // supplier-order header
constexpr int DATIFATT_OCL = 5;        // customer-order header
constexpr int DATIFATT_FDV = 6;        // sales-invoice header

// Names record (PB_PDC, 1024 bytes; keys 0 to 9).
struct tag_RecAna : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_I32(Mastro, 4)
  ORV_I16(Tipo, 8)              // ANA_MASTRO ... ANA_FORNITORE
  ORV_I16(TipoMastro, 10)       // of a master account: the kind it groups
  ORV_CHAR(ClasseBilancio, 12)  // of a master account: 'E' or 'P'
  ORV_TEXT(Codice, 13, 15)
  ORV_TEXT(PartitaIVA, 28, 11)
  ORV_TEXT(CodiceFiscale, 39, 16)
  ORV_TEXT(RagioneSociale, 55, 40)
  ORV_TEXT(DesAgg, 95, 40)
  ORV_TEXT(Indirizzo, 135, 40)
  ORV_TEXT(CAP, 175, 5)
  ORV_TEXT(Citta, 180, 38)
  ORV_TEXT(Provincia, 218, 2)
  ORV_TEXT(Nazione, 220, 3)
  ORV_DBL(DareIniziale, 275)  // slot 0, kept when the totals are reset
  ORV_DBL(AvereIniziale, 283)
  static constexpr int kMesi = 12;  // entries of Dare and Avere
  ORV_DBL_N(Dare, 291, 12, 16)      // month i + 1
  ORV_DBL_N(Avere, 299, 12, 16)
  ORV_I16(NumeroDocumenti, 483)
  ORV_DBL(Imponibile, 485)
  ORV_DBL(ImportoIVA, 493)
  ORV_DBL(Esente, 501)
  ORV_DBL(EsenteArt8, 509)
  ORV_I16(NumeroDocumentiPrec, 517)
  ORV_DBL(ImponibilePrec, 519)
  ORV_DBL(ImportoIVAPrec, 527)
  ORV_DBL(EsentePrec, 535)
  ORV_DBL(EsenteArt8Prec, 543)
  ORV_TEXT(PartitaIVAEstera, 551, 16)
  ORV_TEXT(PosizioneBilancio, 567, 7)  // of a master account
  ORV_I16(Tipologia, 574)              // entry of "TCL1"
  ORV_DBL(NonImponibile, 576)
  ORV_DBL(FuoriCampoIVA, 584)
  ORV_DBL(NonImponibilePrec, 592)
  ORV_DBL(FuoriCampoIVAPrec, 600)
  ORV_TEXT(IBAN, 644, 32)  // of a bank sub-account
  ORV_I32(Flags, 676)      // ANA_CLIENTE_PA, ANA_SPLIT_PAYMENT
};
using RecAna_T = tag_RecAna;
using tag_PDC = tag_RecAna;
constexpr int16_t ANA_MASTRO = 0;
constexpr int16_t ANA_CONTO = 1;
constexpr int16_t ANA_CLIENTE = 2;
constexpr int16_t ANA_FORNITORE = 3;
constexpr int32_t ANA_CLIENTE_PA = 0x1;
constexpr int32_t ANA_SPLIT_PAYMENT = 0x2;

// Branch (destination) of a name (PB_FIL, 512 bytes; key 0 = name, branch).
struct tag_FIL : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_I32(NumeroAnagrafica, 0)
  ORV_I32(NumeroFiliale, 4)
  ORV_TEXT(PartitaIVA, 8, 11)
  ORV_TEXT(CodiceFiscale, 19, 16)
  ORV_TEXT(Descrizione, 35, 40)
  ORV_TEXT(DesAgg, 75, 40)
  ORV_TEXT(Indirizzo, 115, 40)
  ORV_TEXT(CAP, 155, 5)
  ORV_TEXT(Citta, 160, 38)
  ORV_TEXT(Provincia, 198, 2)
  ORV_TEXT(Nazione, 200, 3)
  ORV_CHAR(FatturaSuDestinazione, 203)  // 'S' or 'N'
  ORV_TEXT(PartitaIVAEstera, 204, 16)
  ORV_I16(Raggruppamento, 220)  // grouping number 0 to 9
};

// Notes and contacts of a name (PB_NPC, 2048 bytes; key 0 = name number).
struct tag_NPC : orv::RecordBytes<2048> {
  ORV_CAMPI_INIZIO
  ORV_I32(NumeroAnagrafica, 0)
  ORV_TEXT_N(Nominativo, 4, 64, 3, 64)
  ORV_TEXT_N(Telefono, 196, 32, 3, 32)
  ORV_TEXT(Fax, 292, 32)
  ORV_TEXT_N(Email, 324, 256, 3, 256)
  ORV_TEXT(EmailFatture, 1092, 256)
  ORV_TEXT(PECDestinatario, 1348, 256)
  ORV_TEXT(CodiceDestinatario, 1604, 7)
  ORV_TEXT(Note, 1611, 350)
};

// History of a name's master data (PB_STO, 1024 bytes; key 0 = name, date).
struct tag_STO : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_I32(NumeroAnagrafica, 0)
  ORV_DBL(ValidoFino, 4)
  ORV_TEXT(PartitaIVA, 12, 11)
  ORV_TEXT(CodiceFiscale, 23, 16)
  ORV_TEXT(RagioneSociale, 39, 40)
  ORV_TEXT(DesAgg, 79, 40)
  ORV_TEXT(Indirizzo, 119, 40)
  ORV_TEXT(CAP, 159, 5)
  ORV_TEXT(Citta, 164, 38)
  ORV_TEXT(Provincia, 202, 2)
  ORV_TEXT(Nazione, 204, 3)
  ORV_TEXT(PartitaIVAEstera, 208, 16)
};
