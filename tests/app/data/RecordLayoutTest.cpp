// Layout table of every record: each field is written through its accessor
// into a zeroed record, and the record's bytes must hold the value exactly
// at the field's offset and nothing anywhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct FieldCase {
  std::string name;
  size_t offset;
  Bytes expected;                    // the value's bytes at the offset
  std::function<Bytes()> write;      // writes the value into a fresh record
};

template <typename R>
Bytes Of(const R& r) { return Bytes(r.bytes, r.bytes + R::kSize); }
template <typename T>
Bytes Enc(T v) { Bytes b(sizeof v); std::memcpy(b.data(), &v, sizeof v); return b; }
std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

Bytes PatternBytes(size_t n) {
  std::string s = Pattern(n);
  return Bytes(s.begin(), s.end());
}

constexpr int16_t kI16 = 0x1234;
constexpr int32_t kI32 = 0x11223344;
constexpr double kDbl = -1234.5678;

#define I16(T, F, off) {#T "." #F, off, Enc(kI16), [] { T r; r.Set##F(kI16); EXPECT_EQ(r.F(), kI16) << #F; return Of(r); }}
#define I32(T, F, off) {#T "." #F, off, Enc(kI32), [] { T r; r.Set##F(kI32); EXPECT_EQ(r.F(), kI32) << #F; return Of(r); }}
#define DBL(T, F, off) {#T "." #F, off, Enc(kDbl), [] { T r; r.Set##F(kDbl); EXPECT_EQ(r.F(), kDbl) << #F; return Of(r); }}
#define CHR(T, F, off) {#T "." #F, off, Bytes{'Z'}, [] { T r; r.Set##F('Z'); EXPECT_EQ(r.F(), 'Z') << #F; return Of(r); }}
// A text longer than the field: only the field's width is written.
#define TXT(T, F, off, w) {#T "." #F, off, PatternBytes(w), [] { \
    T r; r.Set##F(Pattern((w) + 5)); EXPECT_EQ(r.F(), Pattern(w)) << #F; \
    EXPECT_EQ(T::k##F##Width, size_t(w)); return Of(r); }}
// Arrays: the first and the last element.
#define I16N(T, F, off, n, s) \
  {#T "." #F "[0]", off, Enc(kI16), [] { T r; r.Set##F(0, kI16); EXPECT_EQ(r.F(0), kI16); return Of(r); }}, \
  {#T "." #F "[n-1]", (off) + ((n) - 1) * (s), Enc(kI16), [] { T r; r.Set##F((n) - 1, kI16); EXPECT_EQ(r.F((n) - 1), kI16); return Of(r); }}
#define I32N(T, F, off, n, s) \
  {#T "." #F "[0]", off, Enc(kI32), [] { T r; r.Set##F(0, kI32); return Of(r); }}, \
  {#T "." #F "[n-1]", (off) + ((n) - 1) * (s), Enc(kI32), [] { T r; r.Set##F((n) - 1, kI32); EXPECT_EQ(r.F((n) - 1), kI32); return Of(r); }}
#define DBLN(T, F, off, n, s) \
  {#T "." #F "[0]", off, Enc(kDbl), [] { T r; r.Set##F(0, kDbl); return Of(r); }}, \
  {#T "." #F "[n-1]", (off) + ((n) - 1) * (s), Enc(kDbl), [] { T r; r.Set##F((n) - 1, kDbl); EXPECT_EQ(r.F((n) - 1), kDbl); return Of(r); }}
#define CHRN(T, F, off, n, s) \
  {#T "." #F "[n-1]", (off) + ((n) - 1) * (s), Bytes{'Z'}, [] { T r; r.Set##F((n) - 1, 'Z'); return Of(r); }}
#define TXTN(T, F, off, w, n, s) \
  {#T "." #F "[0]", off, PatternBytes(w), [] { T r; r.Set##F(0, Pattern((w) + 3)); return Of(r); }}, \
  {#T "." #F "[n-1]", (off) + ((n) - 1) * (s), PatternBytes(w), [] { \
    T r; r.Set##F((n) - 1, Pattern((w) + 3)); EXPECT_EQ(r.F((n) - 1), Pattern(w)); return Of(r); }}
// Embedded blocks: every byte of the block set.
#define BLK(T, F, B, off) {#T "." #F, off, Bytes(B::kSize, 0xAB), [] { \
    B b; std::memset(b.bytes, 0xAB, B::kSize); T r; r.Set##F(b); EXPECT_EQ(Of(r.F()), Of(b)); return Of(r); }}

const std::vector<FieldCase>& Cases() {
  static const std::vector<FieldCase> cases = {
      // Names and companions.
      I32(tag_RecAna, Numero, 0), I32(tag_RecAna, Mastro, 4), I16(tag_RecAna, Tipo, 8), I16(tag_RecAna, TipoMastro, 10),
      TXT(tag_RecAna, Codice, 13, 15), TXT(tag_RecAna, PartitaIVA, 28, 11), TXT(tag_RecAna, CodiceFiscale, 39, 16),
      TXT(tag_RecAna, RagioneSociale, 55, 40), TXT(tag_RecAna, DesAgg, 95, 40), TXT(tag_RecAna, Indirizzo, 135, 40),
      TXT(tag_RecAna, CAP, 175, 5), TXT(tag_RecAna, Citta, 180, 38), TXT(tag_RecAna, Provincia, 218, 2),
      TXT(tag_RecAna, Nazione, 220, 3), DBL(tag_RecAna, DareIniziale, 275), DBL(tag_RecAna, AvereIniziale, 283),
      DBLN(tag_RecAna, Dare, 291, 12, 16), DBLN(tag_RecAna, Avere, 299, 12, 16), I16(tag_RecAna, NumeroDocumenti, 483),
      DBL(tag_RecAna, Imponibile, 485), DBL(tag_RecAna, ImportoIVA, 493), DBL(tag_RecAna, Esente, 501),
      DBL(tag_RecAna, EsenteArt8, 509), I16(tag_RecAna, NumeroDocumentiPrec, 517), DBL(tag_RecAna, ImponibilePrec, 519),
      DBL(tag_RecAna, ImportoIVAPrec, 527), DBL(tag_RecAna, EsentePrec, 535), DBL(tag_RecAna, EsenteArt8Prec, 543),
      TXT(tag_RecAna, PartitaIVAEstera, 551, 16), I16(tag_RecAna, Tipologia, 574), DBL(tag_RecAna, NonImponibile, 576),
      DBL(tag_RecAna, FuoriCampoIVA, 584), DBL(tag_RecAna, NonImponibilePrec, 592), DBL(tag_RecAna, FuoriCampoIVAPrec, 600),
      I32(tag_RecAna, Flags, 676),
      I32(tag_DFC, NumeroAnagrafica, 0), TXT(tag_DFC, Note, 4, 55), I16(tag_DFC, Spedizione, 59),
      I16(tag_DFC, CondizioneTrasporto, 61), DBL(tag_DFC, Sconto1, 63), DBL(tag_DFC, Sconto2, 71), DBL(tag_DFC, Sconto3, 79),
      DBL(tag_DFC, ScontoCassa, 87), I32(tag_DFC, Agente, 103), TXT(tag_DFC, Pagamento, 107, 16), I32(tag_DFC, Banca, 123),
      I16(tag_DFC, TipoRaggruppamento, 127), I16(tag_DFC, Zona, 133), I32(tag_DFC, Vettore1, 135), I32(tag_DFC, Vettore2, 139),
      I32(tag_DFC, ContoVendite, 143), I32(tag_DFC, BancaEffetti, 147), I32(tag_DFC, ContoEffetti, 151), I32(tag_DFC, Flags, 155),
      TXT(tag_DFC, CausaleIVA, 159, 12), I16(tag_DFC, Valuta, 187),
      I32(tag_FIL, NumeroAnagrafica, 0), I32(tag_FIL, NumeroFiliale, 4), TXT(tag_FIL, PartitaIVA, 8, 11),
      TXT(tag_FIL, CodiceFiscale, 19, 16), TXT(tag_FIL, Descrizione, 35, 40), TXT(tag_FIL, DesAgg, 75, 40),
      TXT(tag_FIL, Indirizzo, 115, 40), TXT(tag_FIL, CAP, 155, 5), TXT(tag_FIL, Citta, 160, 38), TXT(tag_FIL, Provincia, 198, 2),
      TXT(tag_FIL, Nazione, 200, 3), CHR(tag_FIL, FatturaSuDestinazione, 203), TXT(tag_FIL, PartitaIVAEstera, 204, 16),
      I32(tag_NPC, NumeroAnagrafica, 0), TXTN(tag_NPC, Nominativo, 4, 64, 3, 64), TXTN(tag_NPC, Telefono, 196, 32, 3, 32),
      TXT(tag_NPC, Fax, 292, 32), TXTN(tag_NPC, Email, 324, 256, 3, 256), TXT(tag_NPC, EmailFatture, 1092, 256),
      TXT(tag_NPC, PECDestinatario, 1348, 256), TXT(tag_NPC, CodiceDestinatario, 1604, 7), TXT(tag_NPC, Note, 1611, 350),
      I32(tag_STO, NumeroAnagrafica, 0), DBL(tag_STO, ValidoFino, 4), TXT(tag_STO, PartitaIVA, 12, 11),
      TXT(tag_STO, CodiceFiscale, 23, 16), TXT(tag_STO, RagioneSociale, 39, 40), TXT(tag_STO, DesAgg, 79, 40),
      TXT(tag_STO, Indirizzo, 119, 40), TXT(tag_STO, CAP, 159, 5), TXT(tag_STO, Citta, 164, 38), TXT(tag_STO, Provincia, 202, 2),
      TXT(tag_STO, Nazione, 204, 3), TXT(tag_STO, PartitaIVAEstera, 208, 16),
      // Articles and stock.
      DBL(tag_QtaArt, PrezzoVendita, 0), DBL(tag_QtaArt, CostoIniziale, 8), DBL(tag_QtaArt, CostoMedio, 16),
      DBL(tag_QtaArt, CostoMedioAnnuo, 24), DBL(tag_QtaArt, UltimoPrezzoAcquisto, 32), DBL(tag_QtaArt, ContoDeposito, 40),
      DBL(tag_QtaArt, Valore1, 48), DBL(tag_QtaArt, Valore2, 56), DBL(tag_QtaArt, DataUltimoCarico, 64),
      DBL(tag_QtaArt, Carichi, 72), DBL(tag_QtaArt, Scarichi, 80), DBL(tag_QtaArt, CarichiNonValorizzati, 88),
      DBL(tag_QtaArt, ScarichiNonValorizzati, 96), DBL(tag_QtaArt, RimanenzeIniziali, 104), DBL(tag_QtaArt, ScortaMinima, 112),
      DBL(tag_QtaArt, OrdiniClienti, 120), DBL(tag_QtaArt, OrdiniFornitori, 128), DBL(tag_QtaArt, Scarti, 136),
      I32(RecArt_T, Numero, 0), TXT(RecArt_T, Codice, 4, 20), TXT(RecArt_T, BarCode, 24, 13), I16(RecArt_T, Categoria, 37),
      TXT(RecArt_T, Descrizione, 39, 40), TXT(RecArt_T, UM, 79, 2), TXT(RecArt_T, CausaleIVA, 81, 12),
      BLK(RecArt_T, Qta, tag_QtaArt, 93), I32(RecArt_T, ContoVendite, 269), I32(RecArt_T, ContoAcquisti, 273),
      TXT(RecArt_T, DesAgg, 285, 120), I16(RecArt_T, Settore, 409),
      I32(tag_ARC, Articolo, 0), I32(tag_ARC, Cliente, 4), TXT(tag_ARC, CodiceArticolo, 8, 20), BLK(tag_ARC, Qta, tag_QtaArt, 43),
      I32(tag_CAC, Articolo, 0), I32(tag_CAC, Cliente, 4), TXT(tag_CAC, Codice, 8, 20), TXT(tag_CAC, Descrizione, 41, 40),
      TXT(tag_CAC, DesAgg, 81, 180), DBL(tag_CAC, Prezzo, 261), DBL(tag_CAC, Sconto1, 269), DBL(tag_CAC, Sconto2, 277),
      DBL(tag_CAC, Valore, 285), DBL(tag_CAC, Aumento, 309),
      I32(tag_DIB, Padre, 0), I32(tag_DIB, Cliente, 4), I32(tag_DIB, Ordine, 8), I32(tag_DIB, Componente, 12),
      DBL(tag_DIB, Quantita, 16), DBL(tag_DIB, RapportoUM, 24), DBL(tag_DIB, QuantitaImballo, 32), CHR(tag_DIB, Flags, 40),
      I16(tag_CTG, Numero, 0), I16(tag_CTG, Numero2, 2), TXT(tag_CTG, Descrizione, 4, 20),
      TXT(tag_MAC, Codice, 0, 12), TXT(tag_MAC, Descrizione, 12, 32),
      TXT(tag_MAR, Macchina, 0, 12), I32(tag_MAR, Articolo, 12), TXT(tag_MAR, Chiave1, 16, 20), I32(tag_MAR, Progressivo, 44),
      I32(tag_LIF, Articolo, 0), I16N(tag_LIF, Anno, 4, 10, 64), DBLN(tag_LIF, Quantita, 6, 10, 64),
      DBLN(tag_LIF, CostoUnitario, 14, 10, 64),
      I32(tag_MMA, Numero, 0), I16(tag_MMA, Riga, 4), DBL(tag_MMA, DataRegistrazione, 6), DBL(tag_MMA, DataOrdine, 14),
      I32(tag_MMA, NumeroOrdine, 22), I16(tag_MMA, RigaOrdine, 26), DBL(tag_MMA, DataBolla, 28), I32(tag_MMA, NumeroBolla, 36),
      I16(tag_MMA, RigaBolla, 40), DBL(tag_MMA, DataFattura, 42), I32(tag_MMA, NumeroFattura, 50), I16(tag_MMA, RigaFattura, 54),
      I32(tag_MMA, Articolo, 56), I32(tag_MMA, Cliente, 60), TXT(tag_MMA, Causale, 64, 12), CHR(tag_MMA, SegnoCarichi, 76),
      CHR(tag_MMA, SegnoScarichi, 77), CHR(tag_MMA, SegnoCarichiNonValorizzati, 78), CHR(tag_MMA, SegnoScarichiNonValorizzati, 79),
      CHR(tag_MMA, SegnoRimanenzeIniziali, 80), CHR(tag_MMA, SegnoOrdiniClienti, 81), CHR(tag_MMA, SegnoOrdiniFornitori, 82),
      CHR(tag_MMA, GestioneDistintaBase, 83), CHR(tag_MMA, FlagCausale, 84), CHR(tag_MMA, SegnoDepositi, 85),
      CHR(tag_MMA, SegnoScarti, 86), CHR(tag_MMA, AggPrezzoAcquisto, 87), I32(tag_MMA, ClienteCollegato, 88),
      CHR(tag_MMA, AggPrezzoVendita, 92), TXT(tag_MMA, Descrizione, 117, 40), DBL(tag_MMA, Quantita, 157),
      DBL(tag_MMA, Prezzo, 165), DBL(tag_MMA, DataRapporto, 173), I16(tag_MMA, Turno, 181), TXT(tag_MMA, Capoturno, 183, 20),
      TXT(tag_MMA, Macchina, 203, 12), DBL(tag_MMA, Valore, 215), I16(tag_MMA, Riservato, 223),
      DBL(tag_MMA, DataCreazione, 225), DBL(tag_MMA, DataModifica, 233), DBL(tag_MMA, PrezzoListino, 289),
      DBL(tag_Lav, Data, 0), I32(tag_Lav, Numero, 8), I32(tag_Lav, Articolo, 12), I32(tag_Lav, Numero2, 16), DBL(tag_Lav, Data2, 36),
      I32(tag_MLa, Numero, 0), DBL(tag_MLa, Data, 4), DBL(tag_MLa, Data2, 12), I32(tag_MLa, Numero2, 20),
      I32(tag_MLa, Articolo, 24), TXT(tag_MLa, Codice, 32, 12), DBL(tag_MLa, Data3, 44),
      I16(tag_TabCONAI, Numero, 0), TXT(tag_TabCONAI, Descrizione, 2, 32), DBL(tag_TabCONAI, ContributoUnitario, 34),
      TXT(tag_TabCONAI, UM, 42, 2),
      I32(tag_DisCONAI, Articolo, 0), I32(tag_DisCONAI, Cliente, 4), I16(tag_DisCONAI, NumeroCONAI, 8),
      DBL(tag_DisCONAI, Quantita, 10), DBL(tag_DisCONAI, Unita, 18),
      // Documents.
      TXT(tag_CausaleTrasporto, Descrizione, 0, 24), TXT(tag_CausaleTrasporto, CausaleMagazzino, 24, 12),
      I16(tag_CausaleTrasporto, TipoRicerca, 36), CHR(tag_CausaleTrasporto, FlagFatturazione, 38),
      I32(tag_DatiTrasporto, Colli, 0), I32(tag_DatiTrasporto, PesoLordo, 4), I32(tag_DatiTrasporto, PesoNetto, 8),
      TXT(tag_DatiTrasporto, Aspetto, 12, 20), TXT(tag_DatiTrasporto, TrasportoACura, 32, 20),
      DBL(tag_DatiTrasporto, InizioTrasporto, 52), TXTN(tag_DatiTrasporto, Vettore1, 60, 40, 3, 40),
      TXTN(tag_DatiTrasporto, Vettore2, 180, 40, 3, 40), DBL(tag_DatiTrasporto, Volume, 316),
      DBL(tag_OCL, Data, 0), I32(tag_OCL, Numero, 8), I32(tag_OCL, Cliente, 36), I32(tag_OCL, Filiale, 40),
      I16(tag_OCL, CausaleTrasporto, 68), DBL(tag_OCL, Valore, 70), DBL(tag_OCL, Aumento, 78), I32(tag_OCL, Flags, 86),
      DBL(tag_OCL, Imponibile, 98), DBL(tag_OCL, IVA, 106), DBL(tag_OCL, SpeseIncasso, 114), DBL(tag_OCL, Totale, 130),
      BLK(tag_OCL, AnaFat, tag_DFC, 139), DBL(tag_OCL, Sconto1, 202), DBL(tag_OCL, Sconto2, 210), DBL(tag_OCL, Sconto3, 218),
      DBL(tag_OCL, ScontoCassa, 226), TXT(tag_OCL, Pagamento, 246, 16), I32(tag_OCL, Banca, 262),
      I32(tag_OCL, BancaEffetti, 286), I32(tag_OCL, FlagsAnaFat, 294), DBL(tag_OCL, DataOrdineCliente, 395),
      TXT(tag_OCL, RifOrdineCliente, 403, 12), TXT(tag_OCL, Note, 415, 500), TXT(tag_OCL, NotaTotale, 915, 100),
      DBL(tag_OFO, Data, 0), I32(tag_OFO, Numero, 8), I32(tag_OFO, Fornitore, 36), I32(tag_OFO, Filiale, 40),
      DBL(tag_OFO, Aumento, 72), I32(tag_OFO, Flags, 80), DBL(tag_OFO, Imponibile, 92), DBL(tag_OFO, IVA, 100),
      DBL(tag_OFO, SpeseIncasso, 108), DBL(tag_OFO, Totale, 124), BLK(tag_OFO, AnaFat, tag_DFC, 133),
      DBL(tag_OFO, Sconto1, 196), DBL(tag_OFO, Sconto2, 204), DBL(tag_OFO, Sconto3, 212), DBL(tag_OFO, ScontoCassa, 220),
      TXT(tag_OFO, Pagamento, 240, 16), I32(tag_OFO, Banca, 256), I32(tag_OFO, BancaEffetti, 280), I32(tag_OFO, FlagsAnaFat, 288),
      DBL(tag_BDV, Data, 0), I32(tag_BDV, Numero, 8), DBL(tag_BDV, DataOrdine, 12), I32(tag_BDV, NumeroOrdine, 20),
      DBL(tag_BDV, DataFattura, 24), I32(tag_BDV, NumeroFattura, 32), I32(tag_BDV, Cliente, 36), I32(tag_BDV, Filiale, 40),
      I16(tag_BDV, TipoRaggruppamento, 44), DBL(tag_BDV, Aumento, 78), DBL(tag_BDV, Imponibile, 98), DBL(tag_BDV, IVA, 106),
      DBL(tag_BDV, SpeseIncasso, 114), DBL(tag_BDV, Totale, 130), BLK(tag_BDV, AnaFat, tag_DFC, 139),
      DBL(tag_BDV, Sconto1, 202), DBL(tag_BDV, ScontoCassa, 226), TXT(tag_BDV, Pagamento, 246, 16), I32(tag_BDV, Banca, 262),
      I32(tag_BDV, BancaEffetti, 286), I32(tag_BDV, FlagsAnaFat, 294), I16(tag_BDV, CausaleTrasporto, 395),
      BLK(tag_BDV, EntryCausaleTrasporto, tag_CausaleTrasporto, 397), TXT(tag_BDV, CausaleMagazzino, 421, 12),
      CHR(tag_BDV, FlagFatturazione, 435), BLK(tag_BDV, Trasporto, tag_DatiTrasporto, 436),
      DBL(tag_BDV, DataOrdineCliente, 786), TXT(tag_BDV, RifOrdineCliente, 794, 12), I16(tag_BDV, NumeroRaggruppamento, 870),
      DBL(tag_BDA, Data, 0), I32(tag_BDA, Numero, 8), TXT(tag_BDA, VsBolla, 12, 12), DBL(tag_BDA, DataVsBolla, 24),
      DBL(tag_BDA, DataOrdine, 32), I32(tag_BDA, NumeroOrdine, 40), I32(tag_BDA, Fornitore, 56),
      I16(tag_BDA, TipoRaggruppamento, 60), DBL(tag_BDA, Aumento, 62), DBL(tag_BDA, Imponibile, 82), DBL(tag_BDA, IVA, 90),
      DBL(tag_BDA, SpeseIncasso, 98), DBL(tag_BDA, Totale, 114), BLK(tag_BDA, AnaFat, tag_DFC, 122),
      DBL(tag_BDA, Sconto1, 185), DBL(tag_BDA, Sconto2, 193), DBL(tag_BDA, Sconto3, 201), DBL(tag_BDA, ScontoCassa, 209),
      TXT(tag_BDA, Pagamento, 229, 16), I32(tag_BDA, Banca, 245), I32(tag_BDA, BancaEffetti, 269), I32(tag_BDA, FlagsAnaFat, 277),
      I16(tag_BDA, CausaleTrasporto, 378), BLK(tag_BDA, EntryCausaleTrasporto, tag_CausaleTrasporto, 380),
      TXT(tag_BDA, CausaleMagazzino, 404, 12), DBL(tag_BDA, TotaleQuantita, 505), I32(tag_BDA, Filiale, 513),
      DBL(tag_FDV, Data, 0), I32(tag_FDV, Numero, 8), DBL(tag_FDV, DataBolla, 12), I32(tag_FDV, NumeroBolla, 20),
      DBL(tag_FDV, DataOrdine, 24), I32(tag_FDV, NumeroOrdine, 32), I32(tag_FDV, Cliente, 36), DBL(tag_FDV, Pagato, 40),
      DBL(tag_FDV, Aumento, 72), I32(tag_FDV, Flags, 80), DBL(tag_FDV, DataStampa, 84), DBL(tag_FDV, Imponibile, 92),
      DBL(tag_FDV, IVA, 100), DBL(tag_FDV, SpeseIncasso, 108), DBL(tag_FDV, ImportoScadenze, 116), DBL(tag_FDV, Totale, 125),
      BLK(tag_FDV, AnaFat, tag_DFC, 133), DBL(tag_FDV, Sconto1, 196), DBL(tag_FDV, ScontoCassa, 220),
      TXT(tag_FDV, Pagamento, 240, 16), I32(tag_FDV, Banca, 256), I32(tag_FDV, BancaEffetti, 280), I32(tag_FDV, FlagsAnaFat, 288),
      BLK(tag_FDV, Trasporto, tag_DatiTrasporto, 389), I32(tag_FDV, Filiale, 739), DBL(tag_FDV, Valore, 743),
      TXT(tag_FDV, IDDocumento, 761, 20), DBL(tag_FDV, DataDocumento, 781), TXT(tag_FDV, CodiceCommessa, 789, 100),
      TXT(tag_FDV, CodiceCUP, 889, 15), TXT(tag_FDV, CodiceCIG, 904, 15),
      DBL(tag_DOC, Data, 0), I32(tag_DOC, Numero, 8), I16(tag_DOC, Riga, 12), DBL(tag_DOC, DataConsegna, 14),
      I32(tag_DOC, Articolo, 22), TXT(tag_DOC, CodiceArticolo, 26, 20), TXT(tag_DOC, BarCode, 46, 13),
      TXT(tag_DOC, Descrizione, 59, 40), TXT(tag_DOC, UM, 99, 2), DBL(tag_DOC, Quantita, 101), DBL(tag_DOC, Prezzo, 109),
      TXT(tag_DOC, CausaleIVA, 117, 12), DBL(tag_DOC, AliquotaIVA, 129), I16(tag_DOC, Esenzione, 137),
      DBL(tag_DOC, Sconto1, 139), DBL(tag_DOC, Aumento, 147), DBL(tag_DOC, PercProvvigione, 155),
      DBL(tag_DOC, Provvigione, 163), DBL(tag_DOC, Importo, 171), DBL(tag_DOC, Residuo, 195), I32(tag_DOC, NumeroMMA, 207),
      I16(tag_DOC, RigaMMA, 211), DBL(tag_DOC, Consegnato, 213), TXT(tag_DOC, DesAgg, 221, 180),
      DBL(tag_DOC, ImportoScontato, 401), DBL(tag_DOC, Sconto2, 409), I32(tag_DOC, ContoVendite, 417), I32(tag_DOC, Agente, 421),
      I32(tag_DOF, ClienteCollegato, 179), DBL(tag_DOF, PercAggiuntiva, 421), DBL(tag_DOF, Residuo, 195),
      DBL(tag_DBV, Data, 0), I32(tag_DBV, Numero, 8), I16(tag_DBV, Riga, 12), DBL(tag_DBV, DataOrdine, 14),
      I32(tag_DBV, NumeroOrdine, 22), I16(tag_DBV, RigaOrdine, 26), I32(tag_DBV, Articolo, 28),
      TXT(tag_DBV, CodiceArticolo, 32, 20), TXT(tag_DBV, BarCode, 52, 13), TXT(tag_DBV, Descrizione, 65, 40),
      TXT(tag_DBV, UM, 105, 2), DBL(tag_DBV, Quantita, 107), DBL(tag_DBV, Prezzo, 115), TXT(tag_DBV, CausaleIVA, 123, 12),
      DBL(tag_DBV, AliquotaIVA, 135), I16(tag_DBV, Esenzione, 143), DBL(tag_DBV, Sconto1, 145), DBL(tag_DBV, Aumento, 153),
      DBL(tag_DBV, PercProvvigione, 161), DBL(tag_DBV, Provvigione, 169), DBL(tag_DBV, Importo, 177),
      I32(tag_DBV, NumeroMMA, 205), I16(tag_DBV, RigaMMA, 209), TXT(tag_DBV, CausaleMagazzino, 211, 12),
      TXT(tag_DBV, DesAgg, 223, 180), I32(tag_DBV, NumeroMMA2, 403), I16(tag_DBV, RigaMMA2, 407),
      DBL(tag_DBV, QuantitaExtra, 409), I16(tag_DBV, Colli, 417), DBL(tag_DBV, ImportoScontato, 419),
      DBL(tag_DBV, Sconto2, 427), I32(tag_DBV, ContoVendite, 435), I32(tag_DBV, Agente, 439),
      I32(tag_DBA, ClienteCollegato, 185), DBL(tag_DBA, ImportoScontato, 419), DBL(tag_DBA, Sconto2, 427),
      DBL(tag_DBA, Sconto3, 439),
      DBL(tag_DFV, Data, 0), I32(tag_DFV, Numero, 8), I16(tag_DFV, Riga, 12), DBL(tag_DFV, DataBolla, 14),
      I32(tag_DFV, NumeroBolla, 22), I16(tag_DFV, RigaBolla, 26), I32(tag_DFV, Articolo, 28),
      TXT(tag_DFV, CodiceArticolo, 32, 20), TXT(tag_DFV, BarCode, 52, 13), TXT(tag_DFV, Descrizione, 65, 180),
      TXT(tag_DFV, UM, 245, 2), DBL(tag_DFV, Quantita, 247), DBL(tag_DFV, Prezzo, 255), TXT(tag_DFV, CausaleIVA, 263, 12),
      DBL(tag_DFV, AliquotaIVA, 275), I16(tag_DFV, Esenzione, 283), DBL(tag_DFV, Sconto1, 285), DBL(tag_DFV, Aumento, 293),
      DBL(tag_DFV, PercProvvigione, 301), DBL(tag_DFV, Provvigione, 309), DBL(tag_DFV, Importo, 317),
      I32(tag_DFV, FlagsBolla, 341), I32(tag_DFV, NumeroMMA, 345), I16(tag_DFV, RigaMMA, 349), TXT(tag_DFV, DesAgg, 351, 180),
      I32(tag_DFV, NumeroMMA2, 531), I16(tag_DFV, RigaMMA2, 535), DBL(tag_DFV, ImportoScontato, 537), I16(tag_DFV, Colli, 545),
      DBL(tag_DFV, Sconto2, 547), I32(tag_DFV, ContoVendite, 555), DBL(tag_DFV, DataOrdine, 559),
      I32(tag_DFV, NumeroOrdine, 567), I16(tag_DFV, RigaOrdine, 571), I32(tag_DFV, Agente, 573),
      DBL(tag_DFV, QuantitaExtra, 577),
      I32(tag_PFV, Chiave, 0), DBL(tag_PFV, DataFattura, 4), I32(tag_PFV, NumeroFattura, 12), DBL(tag_PFV, DataPagamento, 16),
      TXT(tag_PFV, Descrizione, 24, 40), DBL(tag_PFV, Importo, 64), I16(tag_PFV, Progressivo, 72), I32(tag_PFV, Conto, 74),
      DBL(tag_SCL, DataScadenza, 0), I16(tag_SCL, TipoPagamento, 8), I32(tag_SCL, Cliente, 10), DBL(tag_SCL, DataFattura, 14),
      I32(tag_SCL, NumeroFattura, 22), DBL(tag_SCL, Imponibile, 26), DBL(tag_SCL, IVA, 34),
      DBL(tag_SCL, ImponibileFattura, 42), DBL(tag_SCL, IVAFattura, 50), I32(tag_SCL, Banca, 58),
      I32(tag_SCL, BancaEffetti, 68), DBL(tag_SCL, SpeseIncasso, 72), DBL(tag_SCL, SpeseIncassoFattura, 80),
      DBL(tag_SCL, TotaleFattura, 88),
      // Accounting and tables.
      I32(tag_MCO, Numero, 0), I16(tag_MCO, Riga, 4), CHR(tag_MCO, DareAvere, 6), I32(tag_MCO, Conto, 7),
      I16(tag_MCO, TipoMovimento, 11), DBL(tag_MCO, DataRegistrazione, 13), DBL(tag_MCO, DataDocumento, 21),
      I16(tag_MCO, Attivita, 29), I16(tag_MCO, Riferimento, 31), I16(tag_MCO, RiferimentoVendite, 33),
      I16(tag_MCO, RiferimentoAcquisti, 35), TXT(tag_MCO, Documento, 37, 15), TXT(tag_MCO, Descrizione, 52, 15),
      DBL(tag_MCO, ImportoDare, 82), DBL(tag_MCO, ImportoAvere, 90), DBL(tag_MCO, Imponibile, 98),
      DBL(tag_MCO, ImportoIVA, 106), DBL(tag_MCO, AliquotaIVA, 114), DBL(tag_MCO, DataCreazione, 122),
      DBL(tag_MCO, DataModifica, 130), I32(tag_MCO, Contropartita, 138), I32(tag_MCO, Flags, 142),
      DBL(tag_MCO, DataRiferimento, 146), TXT(tag_MCO, Causale, 154, 12), TXT(tag_MCO, CausaleIVA, 174, 12),
      DBL(tag_MCO, AliquotaCausale, 186), I16(tag_MCO, Esenzione, 194), I16(tag_MCO, Gruppo, 196),
      CHR(tag_MCO, Allegati, 198), CHR(tag_MCO, Plafond, 199), CHR(tag_MCO, Sospensione, 200),
      CHR(tag_MCO, Intracomunitari, 201), DBL(tag_MCO, Ventilazione, 202), DBL(tag_MCO, Indetraibile, 210),
      DBL(tag_MCO, Scorporo, 218), CHR(tag_MCO, Rottamazione, 226), CHR(tag_MCO, PrestazioniIntra, 227),
      DBL(tag_MCO, DataFattura, 228), I32(tag_MCO, NumeroFattura, 236), CHR(tag_MCO, NonImponibile, 240),
      CHR(tag_MCO, FuoriCampoIVA, 241), CHR(tag_MCO, ReverseCharge, 284), CHR(tag_MCO, SplitPayment, 285),
      CHR(tag_MovCon, SplitPayment, 285), BLK(tag_MCO, MovCon, tag_MovCon, 0),
      I16(tag_PIV, TipoIVA, 0), I16(tag_PIV, Esenzione, 2), DBL(tag_PIV, Aliquota, 4),
      DBLN(tag_PIV, Imponibile, 12, 12, 16), DBLN(tag_PIV, Iva, 20, 12, 16), DBLN(tag_PIV, Imponibile100, 204, 12, 16),
      DBLN(tag_PIV, Iva100, 212, 12, 16), DBLN(tag_PIV, Imponibile50, 396, 12, 16), DBLN(tag_PIV, Iva50, 404, 12, 16),
      DBLN(tag_PIV, Imponibile60, 588, 12, 16), DBLN(tag_PIV, Iva60, 596, 12, 16),
      DBLN(tag_PIV, ImponibileSplit, 780, 12, 16), DBLN(tag_PIV, IvaSplit, 788, 12, 16),
      TXT(tag_CCO, Codice, 0, 12), TXT(tag_CCO, Descrizione, 12, 32), CHR(tag_CCO, GiornaleContabile, 56),
      CHR(tag_CCO, RegistroIVAAcquisti, 57), CHR(tag_CCO, RegistroIVAVendite, 58), CHR(tag_CCO, RegistroCorrispettivi, 59),
      TXT(tag_CCO, TipoDocumento, 73, 4),
      TXT(tag_CMA, Codice, 0, 12), TXT(tag_CMA, Descrizione, 12, 32), CHR(tag_CMA, SegnoCarichi, 44),
      CHR(tag_CMA, SegnoScarichi, 45), CHR(tag_CMA, SegnoCarichiNonValorizzati, 46),
      CHR(tag_CMA, SegnoScarichiNonValorizzati, 47), CHR(tag_CMA, SegnoRimanenzeIniziali, 48),
      CHR(tag_CMA, SegnoOrdiniClienti, 49), CHR(tag_CMA, SegnoOrdiniFornitori, 50), CHR(tag_CMA, GestioneDistintaBase, 51),
      CHR(tag_CMA, FlagCausale, 52), CHR(tag_CMA, SegnoDepositi, 53), CHR(tag_CMA, SegnoScarti, 54),
      CHR(tag_CMA, AggPrezzoAcquisto, 55), CHR(tag_CMA, AggPrezzoVendita, 56),
      TXT(tag_CIV, Codice, 0, 12), TXT(tag_CIV, Descrizione, 12, 32), DBL(tag_CIV, Aliquota, 44), I16(tag_CIV, Esenzione, 52),
      I16(tag_CIV, Gruppo, 54), CHR(tag_CIV, Allegati, 56), CHR(tag_CIV, Plafond, 57), CHR(tag_CIV, Sospensione, 58),
      CHR(tag_CIV, Intracomunitari, 59), DBL(tag_CIV, Ventilazione, 60), DBL(tag_CIV, Indetraibile, 68),
      DBL(tag_CIV, Scorporo, 76), CHR(tag_CIV, Rottamazione, 84), CHR(tag_CIV, PrestazioniIntra, 85),
      CHR(tag_CIV, NonImponibile, 86), CHR(tag_CIV, FuoriCampoIVA, 87), CHR(tag_CIV, ReverseCharge, 88),
      CHR(tag_CIV, FlagCausale, 89), TXT(tag_CIV, Natura, 90, 12), TXT(tag_CIV, XmlTipoDato, 102, 10),
      TXT(tag_CIV, XmlTesto, 112, 60), TXT(tag_CIV, XmlNumero, 172, 30), TXT(tag_CIV, XmlData, 202, 10),
      TXT(tag_PGM, Codice, 0, 16), TXT(tag_PGM, Descrizione, 16, 30), I16(tag_PGM, Tipo, 46), I16N(tag_PGM, Giorni, 48, 12, 2),
      I16N(tag_PGM, PercImponibile, 72, 12, 2), I16N(tag_PGM, PercIVA, 96, 12, 2), I32(tag_PGM, Flags, 120),
      I32(tag_BAN, Numero, 0), TXT(tag_BAN, ABI, 4, 5), TXT(tag_BAN, CAB, 9, 5), TXT(tag_BAN, Descrizione, 14, 40),
      TXT(tag_BAN, Agenzia, 54, 40), TXT(tag_BAN, Indirizzo, 94, 40), TXT(tag_BAN, Citta, 139, 38),
      TXT(tag_CMN, Comune, 0, 38), TXT(tag_CMN, Provincia, 38, 2), TXT(tag_CMN, CAP, 40, 5),
      TXT(tag_CMN, CodiceBelfiore, 45, 4), TXT(tag_CMN, Nazione, 53, 3),
      TXT(tag_TXT, Codice, 0, 16), TXT(tag_TXT, Testo, 16, 600), I16(tag_TXT, Documenti, 616),
      // Tables-file records.
      TXT(tag_TabD1, CodiceTabella, 0, 4), TXT(tag_TabD1, RagioneSociale, 4, 40), TXT(tag_TabD1, Indirizzo, 44, 40),
      TXT(tag_TabD1, Citta, 84, 40), TXT(tag_TabD1, PartitaIVA, 124, 11), I16(tag_TabD1, DecimaliPrezziAcq, 135),
      I16(tag_TabD1, DecimaliTotaliAcq, 137), DBL(tag_TabD1, ArrotondamentoPrezziAcq, 139),
      DBL(tag_TabD1, ArrotondamentoTotaliAcq, 147), DBL(tag_TabD1, ArrotondamentoImporti, 155),
      I16(tag_TabD1, DecimaliPrezziVen, 163), I16(tag_TabD1, DecimaliTotaliVen, 165),
      DBL(tag_TabD1, ArrotondamentoPrezziVen, 167), DBL(tag_TabD1, ArrotondamentoTotaliVen, 175),
      TXT(tag_TabD1, NumeroREA, 183, 32), TXT(tag_TabD1, NumeroCCIAA, 215, 32), I32(tag_TabD1, Opzioni1, 256),
      I32(tag_TabD1, Opzioni2, 260), I16(tag_TabD1, Esercizio, 264), TXT(tag_TabD1, Nazione, 266, 3),
      TXT(tag_TabD1, DesNazione, 269, 25), TXT(tag_TabD1, Provincia, 294, 2), TXT(tag_TabD1, DesProvincia, 296, 25),
      TXT(tag_TabD1, CAP, 321, 5), TXT(tag_TabD1, CodiceFiscale, 326, 16), TXT(tag_TabD1, Telefono, 342, 12),
      TXT(tag_TabD1, Email, 354, 256), TXT(tag_TabD1, RegimeFiscale, 610, 4),
      I32(tag_TabC1, MastriDa, 4), I32(tag_TabC1, MastriA, 8), I32(tag_TabC1, ContiDa, 12), I32(tag_TabC1, ContiA, 16),
      I32(tag_TabC1, ClientiDa, 20), I32(tag_TabC1, ClientiA, 24), I32(tag_TabC1, FornitoriDa, 28),
      I32(tag_TabC1, FornitoriA, 32), I32(tag_TabC1, MastroIVAVendite, 44), I32(tag_TabC1, ContoIVAVendite, 48),
      I32(tag_TabC1, MastroIVAAcquisti, 52), I32(tag_TabC1, ContoIVAAcquisti, 56), I16(tag_TabC1, IVATrimestrale, 68),
      TXT(tag_TabC1, CausaleFattureEmesse, 102, 12), DBL(tag_TabC1, ProgressivoDare, 114),
      DBL(tag_TabC1, ProgressivoAvere, 122), I32(tag_TabC1, UltimaRigaGiornale, 130), I32(tag_TabC1, ContoEffettiAttivi, 134),
      TXT(tag_TabC1, CausaleEffetti, 138, 12), I16(tag_TabC1, GeneraScadenzeFornitore, 150),
      TXT(tag_TabC1, CausalePagamentiClienti, 152, 12), TXT(tag_TabC1, CausaleInsoluti, 164, 12),
      I16(tag_TabC1, GiornaleDueRighe, 176), I32(tag_TabC1, ContoIVAVenditePA, 178),
      TXT(tag_TabM1, CausaleComponenti, 4, 12), TXT(tag_TabM1, CausaleComponentiOrdini, 16, 12),
      TXT(tag_TabF1, CausaleScaricoVendita, 4, 12), TXT(tag_TabF1, CausaleResoCliente, 16, 12),
      TXT(tag_TabF1, CausaleCaricoOrdineCliente, 28, 12), TXT(tag_TabF1, CausaleScaricoVenditaOrdine, 40, 12),
      TXT(tag_TabF1, CausaleCaricoOrdineFornitore, 52, 12), I16(tag_TabF1, BollePrestampate, 66),
      I32(tag_TabF1, ContoVendite, 94), TXT(tag_TabF1, CausaleCaricoAcquistoOrdine, 98, 12),
      TXT(tag_TabF1, CausaleCaricoAcquisto, 110, 12), I32(tag_TabF1, ContoAcquisti, 122),
      I16(tag_TabF1, FatturePrestampate, 126), I16(tag_TabF1, OrdiniPrestampati, 130), I16(tag_TabF1, Raggruppamento, 136),
      TXT(tag_TabF1, CausaleBuonoConsegna, 142, 12), TXT(tag_TabF1, CausaleResoFornitore, 154, 12),
      TXT(tag_TabF1, PagamentoStandard, 166, 16), CHR(tag_TabF1, CopieBolle, 186), CHR(tag_TabF1, CopieFattureAcc, 187),
      CHR(tag_TabF1, CopieBuoni, 188), CHR(tag_TabF1, CopieFatture, 189), CHR(tag_TabF1, ContributoCONAI, 190),
      CHR(tag_TabF1, FatturaNegativa, 191), CHR(tag_TabF1, RiBaNonPagate, 192), CHR(tag_TabF1, NoDescrizioneAgg, 193),
      CHR(tag_TabF1, EmailAppunti, 194),
      TXT(tag_TabSMTP, Server, 4, 255), I16(tag_TabSMTP, Sicurezza, 259), I16(tag_TabSMTP, Porta, 261),
      TXT(tag_TabSMTP, Utente, 263, 255), TXT(tag_TabSMTP, Password, 518, 255), TXT(tag_TabSMTP, NomeMittente, 773, 255),
      TXT(tag_TabSMTP, IndirizzoMittente, 1028, 255), TXT(tag_TabSMTP, RispondiA, 1283, 255),
      TXT(tag_TabSMTP, CopiaNascosta, 1538, 255), TXT(tag_TabSMTP, Oggetto, 1793, 255), TXTN(tag_TabSMTP, Testo, 2048, 255, 4, 255),
      TXT(tag_TabSMTP, StampantePDF, 3068, 255), TXT(tag_TabSMTP, CartellaPDF, 3323, 255),
      I32(tag_TabDCIA, TipoContribuente, 4), TXT(tag_TabDCIA, CodiceFiscale, 8, 16), TXT(tag_TabDCIA, PartitaIVA, 24, 11),
      TXT(tag_TabDCIA, Cognome, 35, 26), TXT(tag_TabDCIA, Nome, 61, 25), I32(tag_TabDCIA, Sesso, 86),
      TXT(tag_TabDCIA, DataNascita, 90, 8), TXT(tag_TabDCIA, LuogoNascita, 98, 40), TXT(tag_TabDCIA, ProvinciaNascita, 138, 2),
      TXT(tag_TabDCIA, Denominazione, 140, 70), TXT(tag_TabDCIA, ComuneSede, 210, 40), TXT(tag_TabDCIA, ProvinciaSede, 250, 2),
      TXT(tag_TabDCIA, CodiceFiscaleIntermediario, 268, 16), TXT(tag_TabDCIA, NumeroAlboCAF, 284, 5),
      I32(tag_TabDCIA, TipoFornitura, 289), TXT(tag_TabDCIA, DataImpegno, 293, 8),
      I32(tag_TabVRSN, VersioneProgramma, 4), I32(tag_TabVRSN, VersioneDatabase, 8),
      TXTN(tag_TabZONE, Nome, 4, 20, 99, 20), TXTN(tag_TabRINT, Nome, 4, 20, 99, 20), TXTN(tag_TabTSPD, Nome, 4, 20, 99, 20),
      TXTN(tag_TabKSDP, Nome, 4, 30, 99, 30), I32N(tag_TabKSDP, Percentuale, 2974, 99, 4),
      TXTN(tag_TabCATR, Descrizione, 4, 24, 100, 39), TXTN(tag_TabCATR, CausaleMagazzino, 28, 12, 100, 39),
      I16N(tag_TabCATR, TipoRicerca, 40, 100, 39), CHRN(tag_TabCATR, FlagFatturazione, 42, 100, 39),
      TXTN(tag_TabPROV, Sigla, 4, 2, 150, 27), TXTN(tag_TabPROV, Nome, 6, 25, 150, 27),
      TXTN(tag_TabNAZI, Sigla, 4, 3, 200, 28), TXTN(tag_TabNAZI, Nome, 7, 25, 200, 28),
      DBLN(tag_TabSRIB, ImportoDa, 4, 10, 24), DBLN(tag_TabSRIB, ImportoA, 12, 10, 24), DBLN(tag_TabSRIB, Spese, 20, 10, 24),
      TXTN(tag_TabESE1, Nome, 4, 20, 99, 20), TXTN(tag_TabTCL1, Nome, 4, 20, 99, 20),
      TXTN(tag_TabVAES, Valuta, 4, 16, 99, 27), TXTN(tag_TabVAES, Sigla, 20, 3, 99, 27), DBLN(tag_TabVAES, Cambio, 23, 99, 27),
      DBLN(tag_TabCIVA, Credito, 4, 12, 8),
      // Entry lines and in-memory records of the accounting rules.
      I32(tag_MCon, ContoDare, 0), TXT(tag_MCon, CodiceDare, 4, 15), TXT(tag_MCon, DescrizioneDare, 19, 40),
      I32(tag_MCon, ContoAvere, 59), TXT(tag_MCon, CodiceAvere, 63, 15), TXT(tag_MCon, DescrizioneAvere, 78, 40),
      TXT(tag_MCon, Documento, 118, 15), TXT(tag_MCon, Descrizione, 133, 15), DBL(tag_MCon, ImportoDare, 148),
      DBL(tag_MCon, ImportoAvere, 156),
      I32(tag_CPar, Conto, 0), TXT(tag_CPar, Codice, 4, 15), TXT(tag_CPar, DescrizioneConto, 19, 40),
      TXT(tag_CPar, Documento, 59, 15), TXT(tag_CPar, Descrizione, 74, 15), DBL(tag_CPar, Imponibile, 89),
      DBL(tag_CPar, ImportoIVA, 97), DBL(tag_CPar, Totale, 105), BLK(tag_CPar, CausaleIVA, tag_CIV, 113),
      TXT(tag_CPar, CodiceCausaleIVA, 113, 12), DBL(tag_CPar, Aliquota, 157), I16(tag_CPar, Esenzione, 165),
      I16(tag_CPar, Gruppo, 167), CHR(tag_CPar, Intracomunitari, 172), DBL(tag_CPar, Indetraibile, 181),
      CHR(tag_CPar, Rottamazione, 197), CHR(tag_CPar, ReverseCharge, 201), CHR(tag_CPar, SplitPayment, 202),
      I32(tag_MCor, ContoDare, 0), I32(tag_MCor, ContoAvere, 59), TXT(tag_MCor, Documento, 118, 15),
      TXT(tag_MCor, Descrizione, 133, 15), I32(tag_MCor, ContoIVA, 148), TXT(tag_MCor, CodiceContoIVA, 152, 15),
      TXT(tag_MCor, DescrizioneContoIVA, 167, 40), DBL(tag_MCor, Importo1, 207), DBL(tag_MCor, Importo2, 215),
      DBL(tag_MCor, Totale, 223), DBL(tag_MCor, Imponibile, 231), DBL(tag_MCor, ImportoIVA, 239),
      BLK(tag_MCor, CausaleIVA, tag_CIV, 247), DBL(tag_MCor, Aliquota, 291), CHR(tag_MCor, SplitPayment, 336),
      TXT(tag_TipIVA_T, CausaleIVA, 0, 12), DBL(tag_TipIVA_T, Aliquota, 12), DBL(tag_TipIVA_T, ImportoIVA, 20),
      DBL(tag_TipIVA_T, Riservato, 28), DBL(tag_TipIVA_T, Imponibile, 36), DBL(tag_TipIVA_T, Indetraibile, 44),
      I16(tag_TipIVA_T, Esenzione, 52), CHR(tag_TipIVA_T, Intracomunitari, 54), CHR(tag_TipIVA_T, Rottamazione, 55),
      CHR(tag_TipIVA_T, PrestazioniIntra, 56), CHR(tag_TipIVA_T, NonImponibile, 57), CHR(tag_TipIVA_T, FuoriCampoIVA, 58),
      CHR(tag_TipIVA_T, ReverseCharge, 59), CHR(tag_TipIVA_T, SplitPayment, 60),
      I32(tag_TotFat, CliFor, 0), DBL(tag_TotFat, Totale, 19), DBL(tag_TotFat, Imponibile, 27),
      DBL(tag_TotFat, ImportoIVA, 35),
      DBL(tag_TmpRIBA, DataFattura, 0), TXT(tag_TmpRIBA, NumeroFatturaTesto, 8, 12), I32(tag_TmpRIBA, NumeroFattura, 20),
      DBL(tag_TmpRIBA, DataScadenza, 24), I32(tag_TmpRIBA, Cliente, 32), I32(tag_TmpRIBA, Filiale, 36),
      I16(tag_TmpRIBA, Manuale, 40), DBL(tag_TmpRIBA, Importo, 42), DBL(tag_TmpRIBA, TotaleFattura, 50),
      I16(tag_TmpRIBA, TipoPagamento, 58), I16(tag_TmpRIBA, Disabilitata, 60), TXT(tag_TmpRIBA, CodiceCliente, 126, 15),
      TXT(tag_TmpRIBA, RagioneSociale, 141, 40), TXT(tag_TmpRIBA, PartitaIVA, 181, 11), TXT(tag_TmpRIBA, Indirizzo, 192, 40),
      TXT(tag_TmpRIBA, CAP, 232, 5), TXT(tag_TmpRIBA, Citta, 237, 38), TXT(tag_TmpRIBA, Provincia, 275, 2),
      TXT(tag_TmpRIBA, Nazione, 277, 3), I32(tag_TmpRIBA, ContoBanca, 280), I32(tag_TmpRIBA, BancaCliente, 284),
      TXT(tag_TmpRIBA, ABI, 288, 5), TXT(tag_TmpRIBA, CAB, 293, 5), TXT(tag_TmpRIBA, DescrizioneBanca, 298, 40),
      TXT(tag_TmpRIBA, AgenziaBanca, 338, 40), TXT(tag_TmpRIBA, IndirizzoBanca, 378, 40), TXT(tag_TmpRIBA, CAPBanca, 418, 5),
      TXT(tag_TmpRIBA, CittaBanca, 423, 38), TXT(tag_TmpRIBA, ProvinciaBanca, 461, 2), TXT(tag_TmpRIBA, NazioneBanca, 463, 3),
      TXT(tag_TabNum, CodiceTabella, 0, 4), I32(tag_TabNum, Numero, 4), TXT(tag_TabDat, CodiceTabella, 0, 4),
      DBL(tag_TabDat, Data, 4),
  };
  return cases;
}

TEST(RecordLayout, EveryFieldLiesAtItsOffsetAndNowhereElse) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.write();
    ASSERT_LE(c.offset + c.expected.size(), bytes.size());
    Bytes expected(bytes.size(), 0);
    std::copy(c.expected.begin(), c.expected.end(), expected.begin() + static_cast<long>(c.offset));
    EXPECT_EQ(bytes, expected);
  }
}

TEST(RecordLayout, RecordLengths) {
  struct { const char* name; size_t size, expected; } sizes[] = {
      {"RecAna", sizeof(tag_RecAna), 1024}, {"DFC", sizeof(tag_DFC), 256}, {"FIL", sizeof(tag_FIL), 512},
      {"NPC", sizeof(tag_NPC), 2048}, {"STO", sizeof(tag_STO), 1024}, {"QtaArt", sizeof(tag_QtaArt), 144},
      {"MAG", sizeof(RecArt_T), 1024}, {"ARC", sizeof(tag_ARC), 256}, {"CAC", sizeof(tag_CAC), 536},
      {"DIB", sizeof(tag_DIB), 512}, {"CTG", sizeof(tag_CTG), 128}, {"MAC", sizeof(tag_MAC), 256},
      {"MAR", sizeof(tag_MAR), 256}, {"LIF", sizeof(tag_LIF), 1024}, {"MMA", sizeof(tag_MMA), 512},
      {"Lav", sizeof(tag_Lav), 1024}, {"MLa", sizeof(tag_MLa), 512}, {"TabCONAI", sizeof(tag_TabCONAI), 128},
      {"DisCONAI", sizeof(tag_DisCONAI), 128}, {"OCL", sizeof(tag_OCL), 1024}, {"OFO", sizeof(tag_OFO), 1024},
      {"BDV", sizeof(tag_BDV), 1024}, {"BDA", sizeof(tag_BDA), 1026}, {"FDV", sizeof(tag_FDV), 1182},
      {"DOC", sizeof(tag_DOC), 1024}, {"DOF", sizeof(tag_DOF), 1024}, {"DBV", sizeof(tag_DBV), 1224},
      {"DBA", sizeof(tag_DBA), 1024}, {"DFV", sizeof(tag_DFV), 1024}, {"PFV", sizeof(tag_PFV), 128},
      {"SCL", sizeof(tag_SCL), 256}, {"MCO", sizeof(tag_MCO), 1024}, {"MovCon", sizeof(tag_MovCon), 300},
      {"PIV", sizeof(tag_PIV), 1024}, {"CCO", sizeof(tag_CCO), 512}, {"CMA", sizeof(tag_CMA), 512},
      {"CIV", sizeof(tag_CIV), 552}, {"PGM", sizeof(tag_PGM), 256}, {"BAN", sizeof(tag_BAN), 256},
      {"CMN", sizeof(tag_CMN), 128}, {"TXT", sizeof(tag_TXT), 2048}, {"MCon", sizeof(tag_MCon), 164},
      {"CPar", sizeof(tag_CPar), 665}, {"MCor", sizeof(tag_MCor), 799}, {"TipIVA_T", sizeof(tag_TipIVA_T), 70},
      {"TotFat", sizeof(tag_TotFat), 43}, {"TmpRIBA", sizeof(tag_TmpRIBA), 466},
      {"D  1", sizeof(tag_TabD1), 1024}, {"C1  ", sizeof(tag_TabC1), 256}, {"M1  ", sizeof(tag_TabM1), 1024},
      {"F1  ", sizeof(tag_TabF1), 1026}, {"SMTP", sizeof(tag_TabSMTP), 3578}, {"DCIA", sizeof(tag_TabDCIA), 518},
      {"VRSN", sizeof(tag_TabVRSN), 1024}, {"ZONE", sizeof(tag_TabZONE), 1984}, {"KSDP", sizeof(tag_TabKSDP), 3370},
      {"CATR", sizeof(tag_TabCATR), 3904}, {"PROV", sizeof(tag_TabPROV), 4054}, {"NAZI", sizeof(tag_TabNAZI), 5604},
      {"SRIB", sizeof(tag_TabSRIB), 244}, {"ESE1", sizeof(tag_TabESE1), 2182}, {"TCL1", sizeof(tag_TabTCL1), 2182},
      {"VAES", sizeof(tag_TabVAES), 2677}, {"CIVA", sizeof(tag_TabCIVA), 100}, {"Num", sizeof(tag_TabNum), 8},
      {"Dat", sizeof(tag_TabDat), 12},
  };
  for (const auto& s : sizes) EXPECT_EQ(s.size, s.expected) << s.name;
}

TEST(RecordLayout, TextFieldsAreZeroPaddedAndReadUpToTheFirstZero) {
  tag_RecAna r;
  std::memset(r.bytes, 'x', sizeof r.bytes);
  r.SetCodice("AB");
  EXPECT_EQ(std::string(r.CodicePtr(), 15), std::string("AB") + std::string(13, '\0'));
  EXPECT_EQ(r.bytes[12], 'x');
  EXPECT_EQ(r.bytes[28], 'x');
  EXPECT_EQ(r.Codice(), "AB");
  // A full field has no terminator and is read to its width only.
  r.SetCodice("123456789012345");
  EXPECT_EQ(r.Codice(), "123456789012345");
  // An index outside an array is refused, not written.
  EXPECT_THROW(r.SetDare(12, 1.0), std::out_of_range);
}

}  // namespace
