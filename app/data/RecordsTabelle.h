// Byte layouts of the tables-file records: company, accounting, warehouse
// and invoicing parameters, mail settings, taxpayer data, the version
// record, the small tables and the document counters and dates. Bytes 0
// to 3 of each record are its code, which is also its only key.
#pragma once

#include "RecordBytes.h"
#include "RecordsDocumenti.h"

// Common head of every tables-file record: the four-character code.
#define ORV_TAB_RECORD(Code)                   \
  static constexpr const char* kCodice = Code; \
  ORV_TEXT(CodiceTabella, 0, 4)

// Company data and parameters "D  1" (1024 bytes).
struct tag_TabD1 : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("D  1")
  ORV_TEXT(RagioneSociale, 4, 40)
  ORV_TEXT(Indirizzo, 44, 40)
  ORV_TEXT(Citta, 84, 40)
  ORV_TEXT(PartitaIVA, 124, 11)
  ORV_I16(DecimaliPrezziAcq, 135)
  ORV_I16(DecimaliTotaliAcq, 137)
  ORV_DBL(ArrotondamentoPrezziAcq, 139)
  ORV_DBL(ArrotondamentoTotaliAcq, 147)
  ORV_DBL(ArrotondamentoImporti, 155)  // 0 is taken as 0.01
  ORV_I16(DecimaliPrezziVen, 163)
  ORV_I16(DecimaliTotaliVen, 165)
  ORV_DBL(ArrotondamentoPrezziVen, 167)
  ORV_DBL(ArrotondamentoTotaliVen, 175)
  ORV_TEXT(NumeroREA, 183, 32)
  ORV_TEXT(NumeroCCIAA, 215, 32)
  ORV_I32(Opzioni1, 256)  // D1_OPZ1_*
  ORV_I32(Opzioni2, 260)  // D1_OPZ2_*
  ORV_I16(Esercizio, 264)
  ORV_TEXT(Nazione, 266, 3)
  ORV_TEXT(DesNazione, 269, 25)
  ORV_TEXT(Provincia, 294, 2)
  ORV_TEXT(DesProvincia, 296, 25)
  ORV_TEXT(CAP, 321, 5)
  ORV_TEXT(CodiceFiscale, 326, 16)
  ORV_TEXT(Telefono, 342, 12)
  ORV_TEXT(Email, 354, 256)
  ORV_TEXT(RegimeFiscale, 610, 4)
};
constexpr int32_t D1_OPZ1_FATTURA_ACCOMPAGNATORIA = 0x1;
constexpr int32_t D1_OPZ1_PRODUZIONI = 0x2;
constexpr int32_t D1_OPZ1_STAMPANTE_K1300 = 0x4;
constexpr int32_t D1_OPZ1_CONAI = 0x10;
constexpr int32_t D1_OPZ1_BUONI_CONSEGNA = 0x80;
constexpr int32_t D1_OPZ1_ARTICOLI_FORNITORI = 0x100;
constexpr int32_t D1_OPZ2_NO_CODICE_DIBA = 0x1;
constexpr int32_t D1_OPZ2_DETTAGLI_MINIMI = 0x2;
constexpr int32_t D1_OPZ2_EURO = 0x4;
constexpr int32_t D1_OPZ2_SCADENZE_SETTIMANE = 0x8;
constexpr int32_t D1_OPZ2_NO_DATA_BOLLE_ACQ = 0x10;

// Accounting parameters "C1  " (256 bytes).
struct tag_TabC1 : orv::RecordBytes<256> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("C1  ")
  ORV_I32(MastriDa, 4)
  ORV_I32(MastriA, 8)
  ORV_I32(ContiDa, 12)
  ORV_I32(ContiA, 16)
  ORV_I32(ClientiDa, 20)
  ORV_I32(ClientiA, 24)
  ORV_I32(FornitoriDa, 28)
  ORV_I32(FornitoriA, 32)
  ORV_I32(MastroIVAVendite, 44)
  ORV_I32(ContoIVAVendite, 48)
  ORV_I32(MastroIVAAcquisti, 52)
  ORV_I32(ContoIVAAcquisti, 56)
  ORV_I16(IVATrimestrale, 68)
  ORV_TEXT(CausaleFattureEmesse, 102, 12)
  ORV_DBL(ProgressivoDare, 114)
  ORV_DBL(ProgressivoAvere, 122)
  ORV_I32(UltimaRigaGiornale, 130)
  ORV_I32(ContoEffettiAttivi, 134)
  ORV_TEXT(CausaleEffetti, 138, 12)
  ORV_I16(GeneraScadenzeFornitore, 150)
  ORV_TEXT(CausalePagamentiClienti, 152, 12)
  ORV_TEXT(CausaleInsoluti, 164, 12)
  ORV_I16(GiornaleDueRighe, 176)
  ORV_I32(ContoIVAVenditePA, 178)
  ORV_I32(ContoSpeseIncasso, 182)  // credited with the invoices' collection fees
};

// Warehouse parameters "M1  " (1024 bytes).
struct tag_TabM1 : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("M1  ")
  ORV_TEXT(CausaleComponenti, 4, 12)         // components' orders not unloaded
  ORV_TEXT(CausaleComponentiOrdini, 16, 12)  // components' orders unloaded
};

// Invoicing parameters "F1  " (1026 bytes).
struct tag_TabF1 : orv::RecordBytes<1026> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("F1  ")
  ORV_TEXT(CausaleScaricoVendita, 4, 12)
  ORV_TEXT(CausaleResoCliente, 16, 12)
  ORV_TEXT(CausaleCaricoOrdineCliente, 28, 12)
  ORV_TEXT(CausaleScaricoVenditaOrdine, 40, 12)
  ORV_TEXT(CausaleCaricoOrdineFornitore, 52, 12)
  ORV_I16(BollePrestampate, 66)
  ORV_I32(ContoVendite, 94)
  ORV_TEXT(CausaleCaricoAcquistoOrdine, 98, 12)
  ORV_TEXT(CausaleCaricoAcquisto, 110, 12)
  ORV_I32(ContoAcquisti, 122)
  ORV_I16(FatturePrestampate, 126)
  ORV_I16(OrdiniPrestampati, 130)
  ORV_I16(Raggruppamento, 136)
  ORV_TEXT(CausaleBuonoConsegna, 142, 12)
  ORV_TEXT(CausaleResoFornitore, 154, 12)
  ORV_TEXT(PagamentoStandard, 166, 16)
  ORV_CHAR(CopieBolle, 186)  // 0 counts as 1
  ORV_CHAR(CopieFattureAcc, 187)
  ORV_CHAR(CopieBuoni, 188)
  ORV_CHAR(CopieFatture, 189)
  ORV_CHAR(ContributoCONAI, 190)
  ORV_CHAR(FatturaNegativa, 191)
  ORV_CHAR(RiBaNonPagate, 192)
  ORV_CHAR(NoDescrizioneAgg, 193)
  ORV_CHAR(EmailAppunti, 194)
  ORV_CHAR(RigheComponentiBolle, 195)  // 'N': the note print shows no component rows
};

// Mail settings "SMFT" (invoices) and "SMBV" (delivery notes), 3578 bytes.
// The password field stays in the layout but holds no secret: the password
// is kept in the protected store of SmtpSecret.h.
struct tag_TabSMTP : orv::RecordBytes<3578> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(CodiceTabella, 0, 4)
  ORV_TEXT(Server, 4, 255)
  ORV_I16(Sicurezza, 259)  // 0 none, 1 TLS, 2 SSL, 3 "---"
  ORV_I16(Porta, 261)
  ORV_TEXT(Utente, 263, 255)
  ORV_TEXT(Password, 518, 255)
  ORV_TEXT(NomeMittente, 773, 255)
  ORV_TEXT(IndirizzoMittente, 1028, 255)
  ORV_TEXT(RispondiA, 1283, 255)
  ORV_TEXT(CopiaNascosta, 1538, 255)
  ORV_TEXT(Oggetto, 1793, 255)
  ORV_TEXT_N(Testo, 2048, 255, 4, 255)
  ORV_TEXT(StampantePDF, 3068, 255)
  ORV_TEXT(CartellaPDF, 3323, 255)
};
constexpr const char* TAB_SMTP_FATTURE = "SMFT";
constexpr const char* TAB_SMTP_BOLLE = "SMBV";

// Taxpayer and intermediary data "DCIA" (518 bytes).
struct tag_TabDCIA : orv::RecordBytes<518> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("DCIA")
  ORV_I32(TipoContribuente, 4)  // 0 legal person, 1 natural person
  ORV_TEXT(CodiceFiscale, 8, 16)
  ORV_TEXT(PartitaIVA, 24, 11)
  ORV_TEXT(Cognome, 35, 26)
  ORV_TEXT(Nome, 61, 25)
  ORV_I32(Sesso, 86)            // 0 M, 1 F
  ORV_TEXT(DataNascita, 90, 8)  // GGMMAAAA
  ORV_TEXT(LuogoNascita, 98, 40)
  ORV_TEXT(ProvinciaNascita, 138, 2)
  ORV_TEXT(Denominazione, 140, 70)
  ORV_TEXT(ComuneSede, 210, 40)
  ORV_TEXT(ProvinciaSede, 250, 2)
  ORV_TEXT(CodiceFiscaleIntermediario, 268, 16)
  ORV_TEXT(NumeroAlboCAF, 284, 5)
  ORV_I32(TipoFornitura, 289)
  ORV_TEXT(DataImpegno, 293, 8)  // GGMMAAAA
};

// Database version "VRSN" (1024 bytes): major * 100 + minor each.
struct tag_TabVRSN : orv::RecordBytes<1024> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("VRSN")
  ORV_I32(VersioneProgramma, 4)
  ORV_I32(VersioneDatabase, 8)
};

// Tables of 99 names of 20 characters.
#define ORV_TAB_NOMI20(Type, Code)       \
  struct Type : orv::RecordBytes<1984> { \
    ORV_CAMPI_INIZIO                     \
    ORV_TAB_RECORD(Code)                 \
    static constexpr int kEntries = 99;  \
    ORV_TEXT_N(Nome, 4, 20, 99, 20)      \
  };
ORV_TAB_NOMI20(tag_TabZONE, "ZONE")  // geographic zones
ORV_TAB_NOMI20(tag_TabRINT, "RINT")  // transport conditions
ORV_TAB_NOMI20(tag_TabTSPD, "TSPD")  // shipping types

// Production sectors "KSDP" (3370 bytes).
struct tag_TabKSDP : orv::RecordBytes<3370> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("KSDP")
  static constexpr int kEntries = 99;
  ORV_TEXT_N(Nome, 4, 30, 99, 30)
  ORV_I32_N(Percentuale, 2974, 99, 4)
};

// Transport causals "CATR" (3904 bytes): 100 entries of 39 bytes.
struct tag_TabCATR : orv::RecordBytes<3904> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("CATR")
  static constexpr int kEntries = 100;
  ORV_TEXT_N(Descrizione, 4, 24, 100, 39)
  ORV_TEXT_N(CausaleMagazzino, 28, 12, 100, 39)
  ORV_I16_N(TipoRicerca, 40, 100, 39)
  ORV_CHAR_N(FlagFatturazione, 42, 100, 39)
  tag_CausaleTrasporto Entry(int i) const { return GetBlock<tag_CausaleTrasporto>(4 + Index(i, 100) * 39); }
  void SetEntry(int i, const tag_CausaleTrasporto& e) { SetBlock(4 + Index(i, 100) * 39, e); }
};

// Provinces "PROV" (4054 bytes): 150 entries of code (2) and name (25).
struct tag_TabPROV : orv::RecordBytes<4054> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("PROV")
  static constexpr int kEntries = 150;
  static constexpr int kEntryWidth = 27;
  ORV_TEXT_N(Sigla, 4, 2, 150, 27)
  ORV_TEXT_N(Nome, 6, 25, 150, 27)
};

// Nations "NAZI" (5604 bytes): 200 entries of code (3) and name (25).
struct tag_TabNAZI : orv::RecordBytes<5604> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("NAZI")
  static constexpr int kEntries = 200;
  static constexpr int kEntryWidth = 28;
  ORV_TEXT_N(Sigla, 4, 3, 200, 28)
  ORV_TEXT_N(Nome, 7, 25, 200, 28)
};

// The SIA code the bank gives the firm for its CBI flows "SIA " (64 bytes).
struct tag_TabSIA : orv::RecordBytes<64> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("SIA ")
  ORV_TEXT(CodiceSIA, 4, 5)
};

// Collection-charge bands of bank receipts "SRIB" (244 bytes): from, to
// (both included) and the charge of a receipt in the band.
struct tag_TabSRIB : orv::RecordBytes<244> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("SRIB")
  static constexpr int kEntries = 10;
  ORV_DBL_N(ImportoDa, 4, 10, 24)
  ORV_DBL_N(ImportoA, 12, 10, 24)
  ORV_DBL_N(Spese, 20, 10, 24)
};

// VAT exemptions "ESE1" and customer types "TCL1" (2182 bytes).
#define ORV_TAB_NOMI20_EXT(Type, Code)   \
  struct Type : orv::RecordBytes<2182> { \
    ORV_CAMPI_INIZIO                     \
    ORV_TAB_RECORD(Code)                 \
    static constexpr int kEntries = 99;  \
    ORV_TEXT_N(Nome, 4, 20, 99, 20)      \
  };
ORV_TAB_NOMI20_EXT(tag_TabESE1, "ESE1")
ORV_TAB_NOMI20_EXT(tag_TabTCL1, "TCL1")

// One currency of "VAES" (27 bytes), as the currency lookups hand it over.
struct tag_VoceValuta : orv::RecordBytes<27> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(Valuta, 0, 16)
  ORV_TEXT(Sigla, 16, 3)
  ORV_DBL(Cambio, 19)
};

// Currencies "VAES" (2677 bytes).
struct tag_TabVAES : orv::RecordBytes<2677> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("VAES")
  static constexpr int kEntries = 99;
  ORV_TEXT_N(Valuta, 4, 16, 99, 27)
  ORV_TEXT_N(Sigla, 20, 3, 99, 27)
  ORV_DBL_N(Cambio, 23, 99, 27)
  tag_VoceValuta Voce(int i) const { return GetBlock<tag_VoceValuta>(4 + Index(i, 99) * 27); }
};

// VAT credit carried from the month before, January to December, "CIVA".
struct tag_TabCIVA : orv::RecordBytes<100> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("CIVA")
  ORV_DBL_N(Credito, 4, 12, 8)
};

// Last e-invoice transmission progressive of the year "PFXM" (8 bytes); it
// only grows.
struct tag_TabPFXM : orv::RecordBytes<8> {
  ORV_CAMPI_INIZIO
  ORV_TAB_RECORD("PFXM")
  ORV_I32(Progressivo, 4)
};

// Last document number: "NBDA", "NBDV", "NFDV", "FN" + series (8 bytes).
struct tag_TabNum : orv::RecordBytes<8> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(CodiceTabella, 0, 4)
  ORV_I32(Numero, 4)
};

// Date of the last document: "DBDA", "DBDV", "DFDV", "FD" + series.
struct tag_TabDat : orv::RecordBytes<12> {
  ORV_CAMPI_INIZIO
  ORV_TEXT(CodiceTabella, 0, 4)
  ORV_DBL(Data, 4)
};
