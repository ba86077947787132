// Byte layouts of the article record and of the records that hang on
// articles: customer links and codes, bills of materials, categories,
// machines, LIFO layers, stock movements, work processes and CONAI tables.
#pragma once

#include "RecordBytes.h"

// Quantity and cost block of an article and of an article/customer link
// (144 bytes, 18 doubles); only the stock postings change it.
struct tag_QtaArt : orv::RecordBytes<144> {
  ORV_CAMPI_INIZIO
  ORV_DBL(PrezzoVendita, 0)  // last sales price
  ORV_DBL(CostoIniziale, 8)
  ORV_DBL(CostoMedio, 16)
  ORV_DBL(CostoMedioAnnuo, 24)
  ORV_DBL(UltimoPrezzoAcquisto, 32)
  ORV_DBL(ContoDeposito, 40)
  ORV_DBL(Valore1, 48)  // not changed by movements
  ORV_DBL(Valore2, 56)  // not changed by movements
  ORV_DBL(DataUltimoCarico, 64)
  ORV_DBL(Carichi, 72)
  ORV_DBL(Scarichi, 80)
  ORV_DBL(CarichiNonValorizzati, 88)
  ORV_DBL(ScarichiNonValorizzati, 96)
  ORV_DBL(RimanenzeIniziali, 104)
  ORV_DBL(ScortaMinima, 112)
  ORV_DBL(OrdiniClienti, 120)
  ORV_DBL(OrdiniFornitori, 128)
  ORV_DBL(Scarti, 136)
};

// Article (PB_MAG, 1024 bytes; keys 0 to 7).
struct RecArt_T : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_TEXT(Codice, 4, 20)
  ORV_TEXT(BarCode, 24, 13)
  ORV_I16(Categoria, 37)
  ORV_TEXT(Descrizione, 39, 40)
  ORV_TEXT(UM, 79, 2)
  ORV_TEXT(CausaleIVA, 81, 12)
  ORV_BLOCK(Qta, tag_QtaArt, 93)
  ORV_I32(ContoVendite, 269)
  ORV_I32(ContoAcquisti, 273)
  ORV_TEXT(DesAgg, 285, 120)
  ORV_I16(Settore, 409)  // entry of "KSDP"
};
using tag_MAG = RecArt_T;

// Article/customer link (PB_ARC, 256 bytes; key 0 = article, customer;
// key 1 = customer, article).
struct tag_ARC : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_I32(Articolo, 0)
  ORV_I32(Cliente, 4)
  ORV_TEXT(CodiceArticolo, 8, 20)
  ORV_BLOCK(Qta, tag_QtaArt, 43)
};

// Article code of a customer or supplier (PB_CAC, 536 bytes).
struct tag_CAC : orv::RecordBytes<536> {
  ORV_CAMPI_INIZIO
  ORV_I32(Articolo, 0)
  ORV_I32(Cliente, 4)
  ORV_TEXT(Codice, 8, 20)
  ORV_TEXT(Descrizione, 41, 40)
  ORV_TEXT(DesAgg, 81, 180)
  ORV_DBL(Prezzo, 261)
  ORV_DBL(Sconto1, 269)
  ORV_DBL(Sconto2, 277)
  ORV_DBL(Valore, 285)  // written with the price by the order help
  ORV_DBL(Aumento, 309)
};

// Bill-of-materials row (PB_DIB, 512 bytes; key 0 = parent, customer,
// component).
struct tag_DIB : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_I32(Padre, 0)
  ORV_I32(Cliente, 4)  // 0 = general bill
  ORV_I32(Ordine, 8)
  ORV_I32(Componente, 12)
  ORV_DBL(Quantita, 16)
  ORV_DBL(RapportoUM, 24)  // 0 is read as 1
  ORV_DBL(QuantitaImballo, 32)
  ORV_CHAR(Flags, 40)  // bit 0: component owned by the customer
};

// Stock category (PB_CTG, 128 bytes).
struct tag_CTG : orv::RecordBytes<128> {
  ORV_CAMPI_INIZIO
  ORV_I16(Numero, 0)
  ORV_I16(Numero2, 2)  // first segment of key 1
  ORV_TEXT(Descrizione, 4, 20)
  ORV_I16(Tipologia, 25)
  ORV_I32(ContoVendite, 27)   // sales account proposed for its articles
  ORV_I32(ContoAcquisti, 31)  // purchases account proposed for its articles
  ORV_I32(ColoreTesto, 35)    // red, green, blue bytes; 0 with ColoreSfondo 0: none
  ORV_I32(ColoreSfondo, 39)
};

// Machine (PB_MAC, 256 bytes).
struct tag_MAC : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Codice, 0, 12)
  ORV_TEXT(Descrizione, 12, 32)
};

// Machine per article (PB_MAR, 256 bytes): key fields only.
struct tag_MAR : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Macchina, 0, 12)
  ORV_I32(Articolo, 12)
  ORV_TEXT(Chiave1, 16, 20)
  ORV_I32(Progressivo, 44)
};

// LIFO layers of an article (PB_LIF, 1024 bytes): ten yearly layers of 64
// bytes, year 0 = empty layer.
struct tag_LIF : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_I32(Articolo, 0)
  ORV_I16_N(Anno, 4, 10, 64)
  ORV_DBL_N(Quantita, 6, 10, 64)
  ORV_DBL_N(CostoUnitario, 14, 10, 64)
};

// Stock movement (PB_MMA, 512 bytes; key 0 = number, row).
struct tag_MMA : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_I16(Riga, 4)
  ORV_DBL(DataRegistrazione, 6)
  ORV_DBL(DataOrdine, 14)
  ORV_I32(NumeroOrdine, 22)
  ORV_I16(RigaOrdine, 26)
  ORV_DBL(DataBolla, 28)
  ORV_I32(NumeroBolla, 36)
  ORV_I16(RigaBolla, 40)
  ORV_DBL(DataFattura, 42)
  ORV_I32(NumeroFattura, 50)
  ORV_I16(RigaFattura, 54)
  ORV_I32(Articolo, 56)
  ORV_I32(Cliente, 60)
  ORV_TEXT(Causale, 64, 12)
  // Signs copied from the warehouse causal ('+', '-', anything else none).
  ORV_CHAR(SegnoCarichi, 76)
  ORV_CHAR(SegnoScarichi, 77)
  ORV_CHAR(SegnoCarichiNonValorizzati, 78)
  ORV_CHAR(SegnoScarichiNonValorizzati, 79)
  ORV_CHAR(SegnoRimanenzeIniziali, 80)
  ORV_CHAR(SegnoOrdiniClienti, 81)
  ORV_CHAR(SegnoOrdiniFornitori, 82)
  ORV_CHAR(GestioneDistintaBase, 83)  // 'S'
  ORV_CHAR(FlagCausale, 84)           // copied, without effect
  ORV_CHAR(SegnoDepositi, 85)
  ORV_CHAR(SegnoScarti, 86)
  ORV_CHAR(AggPrezzoAcquisto, 87)  // 'S'
  ORV_I32(ClienteCollegato, 88)    // article/customer link, 0 = none
  ORV_CHAR(AggPrezzoVendita, 92)   // 'S'
  ORV_TEXT(Riserva1, 93, 24)       // reserved, kept clear
  ORV_TEXT(Descrizione, 117, 40)
  ORV_DBL(Quantita, 157)
  ORV_DBL(Prezzo, 165)
  ORV_DBL(DataRapporto, 173)
  ORV_I16(Turno, 181)
  ORV_TEXT(Capoturno, 183, 20)
  ORV_TEXT(Macchina, 203, 12)
  ORV_DBL(Valore, 215)
  ORV_I16(Riservato, 223)  // 0 on insert and update
  ORV_DBL(DataCreazione, 225)
  ORV_DBL(DataModifica, 233)
  ORV_DBL(PrezzoListino, 289)
  ORV_TEXT(Riserva2, 297, 215)  // reserved, kept clear
};

// Work process (PB_Lav, 1024 bytes): key fields only.
struct tag_Lav : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_DBL(Data, 0)
  ORV_I32(Numero, 8)
  ORV_I32(Articolo, 12)
  ORV_I32(Numero2, 16)
  ORV_DBL(Data2, 36)
};

// Work-process movement (PB_MLa, 512 bytes): key fields only.
struct tag_MLa : orv::RecordBytes<512> {
  ORV_CAMPI_INIZIO
  ORV_I32(Numero, 0)
  ORV_DBL(Data, 4)
  ORV_DBL(Data2, 12)
  ORV_I32(Numero2, 20)
  ORV_I32(Articolo, 24)
  ORV_TEXT(Codice, 32, 12)
  ORV_DBL(Data3, 44)
};

// CONAI table row (PB_TabCONAI, 128 bytes).
struct tag_TabCONAI : orv::RecordBytes<128> {
  ORV_CAMPI_INIZIO
  ORV_I16(Numero, 0)
  ORV_TEXT(Descrizione, 2, 32)
  ORV_DBL(ContributoUnitario, 34)
  ORV_TEXT(UM, 42, 2)
};

// CONAI levy per article (PB_DisCONAI, 128 bytes; key 0 = article,
// customer, row).
struct tag_DisCONAI : orv::RecordBytes<128> {
  ORV_CAMPI_INIZIO
  ORV_I32(Articolo, 0)
  ORV_I32(Cliente, 4)  // 0 = valid for every customer
  ORV_I16(NumeroCONAI, 8)
  ORV_DBL(Quantita, 10)
  ORV_DBL(Unita, 18)  // 0 is read as 1
};
