// Layout table of every record: each field is written through its accessor
// into a zeroed record, and the record's bytes must hold the value exactly
// at the field's offset and nothing anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies all kSize bytes out of the record, so that two records, or a record and a buffer made by
// hand, compare with a plain EXPECT_EQ. R has to offer a readable bytes member and kSize.
template <typename R>
Bytes Of(const R& r) {
  return Bytes(r.bytes, r.bytes + R::kSize);
}
// The bytes of v as the machine holds them in memory: on a little-endian machine 0x1234 gives 34
// 12. The expected side is therefore built without going through the accessors under test.
template <typename T>
Bytes Enc(T v) {
  Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}
// Capital letters from A to Z, starting again at A: Pattern(28) ends in "ZAB". No byte of it is
// zero, so a text getter that stops at the first zero cannot stop early, and neighbouring bytes
// differ, so a text moved by one place does not match.
std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// The bytes of the integers are all different and none is zero, so a swapped, cut or misplaced
// value cannot pass for the right one or for the zeros around it.
constexpr int16_t kI16 = 0x1234;
constexpr int32_t kI32 = 0x11223344;
// Compared for exact equality although it has no exact binary form: it is stored and read back,
// never computed with, so the same bits have to return.
constexpr double kDbl = -1234.5678;

// Chooses, together with Field::index, the union member that a row fills and that Write calls
// through.
enum class Kind : unsigned char { I16, I32, Dbl, Chr, Txt };

// One field of record R: where its value lies, and its accessors. Array
// fields name the element written (the first or the last); plain fields
// have index -1.
template <typename R>
struct Field {
  const char* name;
  Kind kind;
  // Counted from the start of the record. In a row of an array it is already the place of the
  // element written, not the start of the array.
  size_t offset;
  // Also chooses the accessor form: from 0 up Write calls the members that take an index, below 0
  // the plain ones.
  int index;
  size_t width;     // text fields: the width of the layout
  // Verify wants it equal to width, so a constant changed in the record without the table, or the
  // other way round, fails. Rows that are not text leave both at 0.
  size_t declared;  // text fields: the record's own width constant
  // One pointer to a member function. The names ending in n take the element's index first. A row
  // sets exactly the member that its kind and index lead to; calling through another one would be
  // undefined behaviour.
  union Set {
    void (R::*i16)(int16_t);
    void (R::*i32)(int32_t);
    void (R::*dbl)(double);
    void (R::*chr)(char);
    void (R::*txt)(std::string_view);
    void (R::*i16n)(int, int16_t);
    void (R::*i32n)(int, int32_t);
    void (R::*dbln)(int, double);
    void (R::*chrn)(int, char);
    void (R::*txtn)(int, std::string_view);
  } set;
  // Has to name the same member as set does, because Write picks both with one test of kind and
  // index.
  union Get {
    int16_t (R::*i16)() const;
    int32_t (R::*i32)() const;
    double (R::*dbl)() const;
    char (R::*chr)() const;
    std::string (R::*txt)() const;
    int16_t (R::*i16n)(int) const;
    int32_t (R::*i32n)(int) const;
    double (R::*dbln)(int) const;
    char (R::*chrn)(int) const;
    std::string (R::*txtn)(int) const;
  } get;
};

// What writing one field did: the record's bytes and the value read back.
struct Outcome {
  // The whole record, not just the field, so that Verify can also see bytes changed elsewhere.
  Bytes bytes;
  // Serves the integers, the characters and the doubles alike: a double holds each int32_t value
  // exactly, so nothing is rounded on the way. For a text field it stays 0 and Verify does not
  // look at it.
  double number = 0;
  std::string text;
};

// A text longer than the field is written: only the field's width is kept.
std::string Overlong(size_t width, int index) { return Pattern(width + (index < 0 ? 5 : 3)); }

// Each call works on a record of its own, so the bytes left by one field cannot hide or imitate
// those of another. It only writes and reads back; the judging is left to Verify.
template <typename R>
Outcome Write(const Field<R>& f) {
  // The default constructor has to leave the bytes at zero: Verify expects zeros everywhere
  // outside the field.
  R r;
  Outcome o;
  // True for an element of an array. It decides which half of the unions is valid for this row.
  const bool a = f.index >= 0;
  switch (f.kind) {
    case Kind::I16:
      if (a) {
        (r.*f.set.i16n)(f.index, kI16);
        o.number = (r.*f.get.i16n)(f.index);
      } else {
        (r.*f.set.i16)(kI16);
        o.number = (r.*f.get.i16)();
      }
      break;
    case Kind::I32:
      if (a) {
        (r.*f.set.i32n)(f.index, kI32);
        o.number = (r.*f.get.i32n)(f.index);
      } else {
        (r.*f.set.i32)(kI32);
        o.number = (r.*f.get.i32)();
      }
      break;
    case Kind::Dbl:
      if (a) {
        (r.*f.set.dbln)(f.index, kDbl);
        o.number = (r.*f.get.dbln)(f.index);
      } else {
        (r.*f.set.dbl)(kDbl);
        o.number = (r.*f.get.dbl)();
      }
      break;
    // 'Z' is not zero, so the single byte stands out from the cleared record wherever it lands.
    case Kind::Chr:
      if (a) {
        (r.*f.set.chrn)(f.index, 'Z');
        o.number = (r.*f.get.chrn)(f.index);
      } else {
        (r.*f.set.chr)('Z');
        o.number = (r.*f.get.chr)();
      }
      break;
    // The text passed is a temporary that lives until the setter returns, long enough for its
    // string_view. It is 5 characters too long for a plain field and 3 for an element: a field of
    // width 2 is given "ABCDEFG" and has to keep "AB". Anything stored beyond the width shows up
    // in Verify as a byte that is not zero.
    case Kind::Txt:
      if (a) {
        (r.*f.set.txtn)(f.index, Overlong(f.width, f.index));
        o.text = (r.*f.get.txtn)(f.index);
      } else {
        (r.*f.set.txt)(Overlong(f.width, f.index));
        o.text = (r.*f.get.txt)();
      }
      break;
  }
  // Taken after the read as well as the write, so the bytes judged are those left by both
  // accessors.
  o.bytes = Of(r);
  return o;
}

// The record holds the value at the field's offset and zeros elsewhere,
// and the getter reads back what was written.
void Verify(const std::string& record, Kind kind, const char* field, size_t offset, size_t width, size_t declared,
            const Outcome& o) {
  // The rows share the same assertions, so a failure would not tell which field it concerns. The
  // trace adds the name, for example "tag_RecAna.Codice".
  SCOPED_TRACE(record + "." + field);
  // The bytes expected at the offset, as many as the field occupies: 2, 4, 8, 1 or the width of
  // the text.
  Bytes value;
  switch (kind) {
    case Kind::I16:
      value = Enc(kI16);
      EXPECT_EQ(o.number, kI16);
      break;
    case Kind::I32:
      value = Enc(kI32);
      EXPECT_EQ(o.number, kI32);
      break;
    case Kind::Dbl:
      value = Enc(kDbl);
      EXPECT_EQ(o.number, kDbl);
      break;
    // The getter's char was widened to a double in Outcome, so this compares 90 with 90.
    case Kind::Chr:
      value = Bytes{'Z'};
      EXPECT_EQ(o.number, 'Z');
      break;
    // The text expected is the first width characters of what Write passed, since Pattern(n)
    // always begins like a longer Pattern. It fills the field to its last byte, with no
    // terminator.
    case Kind::Txt: {
      std::string s = Pattern(width);
      value.assign(s.begin(), s.end());
      EXPECT_EQ(o.text, s);
      // The width typed in the table against the constant of the record itself.
      EXPECT_EQ(declared, width);
      break;
    }
  }
  // Has to come before the copy, which would otherwise run past the end of expected when a row
  // points outside the record. A failed ASSERT leaves only this function, so the remaining rows
  // are still checked.
  ASSERT_LE(offset + value.size(), o.bytes.size());
  Bytes expected(o.bytes.size(), 0);
  // The cast is there because iterator arithmetic takes a signed distance and offset is unsigned.
  // For Codice of tag_RecAna, offset 13 and width 15, bytes 13 to 27 become "A" to "O" and the
  // rest stay zero.
  std::copy(value.begin(), value.end(), expected.begin() + static_cast<long>(offset));
  // One comparison of the full length finds a field at the wrong place, one written too wide and a
  // setter that touches something else.
  EXPECT_EQ(o.bytes, expected);
}

// Write starts from a new record for each row, so fields that share bytes can stand in one table,
// as Testo and Riga of tag_TXT do. For the same reason an overlap between two fields is not
// reported here.
template <typename R>
void CheckFields(const char* record, std::initializer_list<Field<R>> fields) {
  for (const Field<R>& f : fields) Verify(record, f.kind, f.name, f.offset, f.width, f.declared, Write(f));
}

// Embedded blocks: every byte of the block set.
template <typename R, typename B>
void CheckBlock(const char* name, size_t offset, void (R::*set)(const B&), B (R::*get)() const) {
  // Names the block in any failure below, as in "tag_OCL.AnaFat".
  SCOPED_TRACE(name);
  B b;
  // Every byte is set, including those no accessor of the block reaches, so a copy that is short
  // by even one byte is noticed.
  std::memset(b.bytes, 0xAB, B::kSize);
  R r;
  (r.*set)(b);
  // The getter has to return the whole block, not only its declared fields.
  EXPECT_EQ(Of((r.*get)()), Of(b));
  Bytes bytes = Of(r);
  // Guards the fill below, as the same test does in Verify: a block reaching past the end of the
  // record stops here.
  ASSERT_LE(offset + B::kSize, bytes.size());
  Bytes expected(bytes.size(), 0);
  // Exactly kSize bytes from the offset may have changed. For AnaFat of tag_OFO, 256 bytes from
  // 133, those are bytes 133 to 388.
  std::fill_n(expected.begin() + static_cast<long>(offset), B::kSize, 0xAB);
  // Row macros work only inside RECORD, which defines the R they use. The name F gives the label,
  // the getter F and the setter SetF, so a field has to follow that naming. Kind::I16 is left
  // alone although a macro has the same name, because a macro with parameters is expanded only
  // when a parenthesis follows.
  EXPECT_EQ(bytes, expected);
}

// Rows of the table of record R (named by RECORD below).
#define I16(F, off)                                                      \
  {                                                                      \
#F, Kind::I16, off, -1, 0, 0, {.i16 = &R::Set##F }, { .i16 = &R::F } \
  }
#define I32(F, off)                                                      \
  {                                                                      \
#F, Kind::I32, off, -1, 0, 0, {.i32 = &R::Set##F }, { .i32 = &R::F } \
  }
#define DBL(F, off)                                                      \
  {                                                                      \
#F, Kind::Dbl, off, -1, 0, 0, {.dbl = &R::Set##F }, { .dbl = &R::F } \
  }
#define CHR(F, off)                                                      \
  {                                                                      \
#F, Kind::Chr, off, -1, 0, 0, {.chr = &R::Set##F }, { .chr = &R::F } \
  }
// w is typed by hand from the layout, while the constant kFWidth, with F replaced by the field's
// name, comes from the record. Keeping the two sources apart is what gives the comparison in
// Verify its worth.
#define TXT(F, off, w)                                                                \
  {                                                                                   \
#F, Kind::Txt, off, -1, w, R::k##F##Width, {.txt = &R::Set##F }, { .txt = &R::F } \
  }
// Arrays: the first and the last element.
#define ELEM(K, m, F, off, n, s, w, decl)                                                    \
  {#F "[0]", K, off, 0, w, decl, {.m = &R::Set##F}, {.m = &R::F}}, {                         \
#F "[n-1]", K, (off) + ((n)-1) * (s), (n)-1, w, decl, {.m = &R::Set##F }, { .m = &R::F } \
  }
// For arrays off is the start of the first element, n the number of elements and s the distance
// between two of them, which is larger than the element when several arrays are interleaved.
// DBLN(Dare, 291, 12, 16) tests index 0 at 291 and index 11 at 291 + 11 * 16 = 467. Right at both
// ends, the start and the distance are right too.
#define I16N(F, off, n, s) ELEM(Kind::I16, i16n, F, off, n, s, 0, 0)
#define I32N(F, off, n, s) ELEM(Kind::I32, i32n, F, off, n, s, 0, 0)
#define DBLN(F, off, n, s) ELEM(Kind::Dbl, dbln, F, off, n, s, 0, 0)
// Takes the width before the count, unlike the other array macros: TXTN(Nominativo, 4, 64, 3, 64)
// is three texts of 64 bytes, the last at 4 + 2 * 64 = 132.
#define TXTN(F, off, w, n, s) ELEM(Kind::Txt, txtn, F, off, n, s, w, R::k##F##Width)
// Makes one row only, for the last element. FlagFatturazione of tag_TabCATR is tested at 42 + 99 *
// 39 = 3903, the final byte of that record.
#define CHRN(F, off, n, s)                                                                              \
  {                                                                                                     \
#F "[n-1]", Kind::Chr, (off) + ((n)-1) * (s), (n)-1, 0, 0, {.chrn = &R::Set##F }, { .chrn = &R::F } \
  }
// Variable arguments, because the rows carry commas of their own. The type is given to CheckFields
// explicitly since it cannot be deduced from rows in braces, and the do/while keeps R local, so
// that the next RECORD can define it again.
#define RECORD(T, ...)                 \
  do {                                 \
    using R = T;                       \
    CheckFields<R>(#T, {__VA_ARGS__}); \
  } while (0)
// The record type and the block type are both deduced from the two member pointers, so neither is
// named here.
#define BLK(T, F, off) CheckBlock(#T "." #F, off, &T::Set##F, &T::F)

// Offsets and widths are plain numbers on purpose of comparison: taken from the record's own
// constants they would move along with a mistake. A new field needs a row here, as nothing checks
// that the table is complete.
TEST(RecordLayout, EveryFieldLiesAtItsOffsetAndNowhereElse) {
  // Fields follow each other without alignment: the double DareIniziale lies at 275. Dare and
  // Avere alternate, 16 bytes to a pair, so the twelfth Avere is at 475 and ends at 483, where
  // NumeroDocumenti starts. Bytes with no row, such as 12, only have to stay zero.
  RECORD(tag_RecAna, I32(Numero, 0), I32(Mastro, 4), I16(Tipo, 8), I16(TipoMastro, 10), TXT(Codice, 13, 15),
         TXT(PartitaIVA, 28, 11), TXT(CodiceFiscale, 39, 16), TXT(RagioneSociale, 55, 40), TXT(DesAgg, 95, 40),
         TXT(Indirizzo, 135, 40), TXT(CAP, 175, 5), TXT(Citta, 180, 38), TXT(Provincia, 218, 2), TXT(Nazione, 220, 3),
         DBL(DareIniziale, 275), DBL(AvereIniziale, 283), DBLN(Dare, 291, 12, 16), DBLN(Avere, 299, 12, 16),
         I16(NumeroDocumenti, 483), DBL(Imponibile, 485), DBL(ImportoIVA, 493), DBL(Esente, 501), DBL(EsenteArt8, 509),
         I16(NumeroDocumentiPrec, 517), DBL(ImponibilePrec, 519), DBL(ImportoIVAPrec, 527), DBL(EsentePrec, 535),
         DBL(EsenteArt8Prec, 543), TXT(PartitaIVAEstera, 551, 16), I16(Tipologia, 574), DBL(NonImponibile, 576),
         DBL(FuoriCampoIVA, 584), DBL(NonImponibilePrec, 592), DBL(FuoriCampoIVAPrec, 600), I32(Flags, 676));
  // The document headers carry these fields again at the same distances, inside their AnaFat
  // block: moving one here means moving it in each of them.
  RECORD(tag_DFC, I32(NumeroAnagrafica, 0), TXT(Note, 4, 55), I16(Spedizione, 59), I16(CondizioneTrasporto, 61),
         DBL(Sconto1, 63), DBL(Sconto2, 71), DBL(Sconto3, 79), DBL(ScontoCassa, 87), I32(Agente, 103),
         TXT(Pagamento, 107, 16), I32(Banca, 123), I16(TipoRaggruppamento, 127), I16(Zona, 133), I32(Vettore1, 135),
         I32(Vettore2, 139), I32(ContoVendite, 143), I32(BancaEffetti, 147), I32(ContoEffetti, 151), I32(Flags, 155),
         TXT(CausaleIVA, 159, 12), I16(Valuta, 187));
  RECORD(tag_FIL, I32(NumeroAnagrafica, 0), I32(NumeroFiliale, 4), TXT(PartitaIVA, 8, 11), TXT(CodiceFiscale, 19, 16),
         TXT(Descrizione, 35, 40), TXT(DesAgg, 75, 40), TXT(Indirizzo, 115, 40), TXT(CAP, 155, 5), TXT(Citta, 160, 38),
         TXT(Provincia, 198, 2), TXT(Nazione, 200, 3), CHR(FatturaSuDestinazione, 203), TXT(PartitaIVAEstera, 204, 16));
  // The arrays are packed end to end: three Nominativo reach 196, three Telefono 292, and three
  // Email run from 324 to 1092, where EmailFatture starts. A changed count or width shifts
  // everything behind it.
  RECORD(tag_NPC, I32(NumeroAnagrafica, 0), TXTN(Nominativo, 4, 64, 3, 64), TXTN(Telefono, 196, 32, 3, 32),
         TXT(Fax, 292, 32), TXTN(Email, 324, 256, 3, 256), TXT(EmailFatture, 1092, 256),
         TXT(PECDestinatario, 1348, 256), TXT(CodiceDestinatario, 1604, 7), TXT(Note, 1611, 350));
  RECORD(tag_STO, I32(NumeroAnagrafica, 0), DBL(ValidoFino, 4), TXT(PartitaIVA, 12, 11), TXT(CodiceFiscale, 23, 16),
         TXT(RagioneSociale, 39, 40), TXT(DesAgg, 79, 40), TXT(Indirizzo, 119, 40), TXT(CAP, 159, 5),
         TXT(Citta, 164, 38), TXT(Provincia, 202, 2), TXT(Nazione, 204, 3), TXT(PartitaIVAEstera, 208, 16));
  // Eighteen doubles side by side fill the record to its last byte, 18 * 8 = 144.
  RECORD(tag_QtaArt, DBL(PrezzoVendita, 0), DBL(CostoIniziale, 8), DBL(CostoMedio, 16), DBL(CostoMedioAnnuo, 24),
         DBL(UltimoPrezzoAcquisto, 32), DBL(ContoDeposito, 40), DBL(Valore1, 48), DBL(Valore2, 56),
         DBL(DataUltimoCarico, 64), DBL(Carichi, 72), DBL(Scarichi, 80), DBL(CarichiNonValorizzati, 88),
         DBL(ScarichiNonValorizzati, 96), DBL(RimanenzeIniziali, 104), DBL(ScortaMinima, 112), DBL(OrdiniClienti, 120),
         DBL(OrdiniFornitori, 128), DBL(Scarti, 136));
  // CausaleIVA ends at 81 + 12 = 93, exactly where the Qta block tested further down begins.
  RECORD(RecArt_T, I32(Numero, 0), TXT(Codice, 4, 20), TXT(BarCode, 24, 13), I16(Categoria, 37),
         TXT(Descrizione, 39, 40), TXT(UM, 79, 2), TXT(CausaleIVA, 81, 12), I32(ContoVendite, 269),
         I32(ContoAcquisti, 273), TXT(DesAgg, 285, 120), I16(Settore, 409));
  RECORD(tag_ARC, I32(Articolo, 0), I32(Cliente, 4), TXT(CodiceArticolo, 8, 20));
  RECORD(tag_CAC, I32(Articolo, 0), I32(Cliente, 4), TXT(Codice, 8, 20), TXT(Descrizione, 41, 40), TXT(DesAgg, 81, 180),
         DBL(Prezzo, 261), DBL(Sconto1, 269), DBL(Sconto2, 277), DBL(Valore, 285), DBL(Aumento, 309));
  RECORD(tag_DIB, I32(Padre, 0), I32(Cliente, 4), I32(Ordine, 8), I32(Componente, 12), DBL(Quantita, 16),
         DBL(RapportoUM, 24), DBL(QuantitaImballo, 32), CHR(Flags, 40));
  RECORD(tag_CTG, I16(Numero, 0), I16(Numero2, 2), TXT(Descrizione, 4, 20), I16(Tipologia, 25), I32(ContoVendite, 27),
         I32(ContoAcquisti, 31), I32(ColoreTesto, 35), I32(ColoreSfondo, 39));
  RECORD(tag_MAC, TXT(Codice, 0, 12), TXT(Descrizione, 12, 32));
  RECORD(tag_MAR, TXT(Macchina, 0, 12), I32(Articolo, 12), TXT(Chiave1, 16, 20), I32(Progressivo, 44));
  // Ten entries of 64 bytes, each holding one element of the three arrays. The last entry starts
  // at 4 + 9 * 64 = 580, so its CostoUnitario is at 590.
  RECORD(tag_LIF, I32(Articolo, 0), I16N(Anno, 4, 10, 64), DBLN(Quantita, 6, 10, 64), DBLN(CostoUnitario, 14, 10, 64));
  // The twelve characters from 76 to 87 have no gaps between them, so an offset wrong by one lands
  // on another flag; comparing the whole record reveals it. Riserva2 closes the record, 297 + 215
  // = 512.
  RECORD(tag_MMA, I32(Numero, 0), I16(Riga, 4), DBL(DataRegistrazione, 6), DBL(DataOrdine, 14), I32(NumeroOrdine, 22),
         I16(RigaOrdine, 26), DBL(DataBolla, 28), I32(NumeroBolla, 36), I16(RigaBolla, 40), DBL(DataFattura, 42),
         I32(NumeroFattura, 50), I16(RigaFattura, 54), I32(Articolo, 56), I32(Cliente, 60), TXT(Causale, 64, 12),
         CHR(SegnoCarichi, 76), CHR(SegnoScarichi, 77), CHR(SegnoCarichiNonValorizzati, 78),
         CHR(SegnoScarichiNonValorizzati, 79), CHR(SegnoRimanenzeIniziali, 80), CHR(SegnoOrdiniClienti, 81),
         CHR(SegnoOrdiniFornitori, 82), CHR(GestioneDistintaBase, 83), CHR(FlagCausale, 84), CHR(SegnoDepositi, 85),
         CHR(SegnoScarti, 86), CHR(AggPrezzoAcquisto, 87), I32(ClienteCollegato, 88), CHR(AggPrezzoVendita, 92),
         TXT(Riserva1, 93, 24), TXT(Descrizione, 117, 40), DBL(Quantita, 157), DBL(Prezzo, 165), DBL(DataRapporto, 173),
         I16(Turno, 181), TXT(Capoturno, 183, 20), TXT(Macchina, 203, 12), DBL(Valore, 215), I16(Riservato, 223),
         DBL(DataCreazione, 225), DBL(DataModifica, 233), DBL(PrezzoListino, 289), TXT(Riserva2, 297, 215));
  RECORD(tag_Lav, DBL(Data, 0), I32(Numero, 8), I32(Articolo, 12), I32(Numero2, 16), DBL(Data2, 36));
  RECORD(tag_MLa, I32(Numero, 0), DBL(Data, 4), DBL(Data2, 12), I32(Numero2, 20), I32(Articolo, 24),
         TXT(Codice, 32, 12), DBL(Data3, 44));
  RECORD(tag_TabCONAI, I16(Numero, 0), TXT(Descrizione, 2, 32), DBL(ContributoUnitario, 34), TXT(UM, 42, 2));
  RECORD(tag_DisCONAI, I32(Articolo, 0), I32(Cliente, 4), I16(NumeroCONAI, 8), DBL(Quantita, 10), DBL(Unita, 18));
  RECORD(tag_CausaleTrasporto, TXT(Descrizione, 0, 24), TXT(CausaleMagazzino, 24, 12), I16(TipoRicerca, 36),
         CHR(FlagFatturazione, 38));
  // Two arrays of three 40-byte texts in a row: Vettore1 from 60 to 179, Vettore2 from 180 to 299,
  // with DataOraVettore1 directly behind at 300.
  RECORD(tag_DatiTrasporto, I32(Colli, 0), I32(PesoLordo, 4), I32(PesoNetto, 8), TXT(Aspetto, 12, 20),
         TXT(TrasportoACura, 32, 20), DBL(InizioTrasporto, 52), TXTN(Vettore1, 60, 40, 3, 40),
         TXTN(Vettore2, 180, 40, 3, 40), DBL(DataOraVettore1, 300), DBL(DataOraVettore2, 308), DBL(Volume, 316));
  // The fields from Sconto1 to FlagsAnaFat lie within the AnaFat block at 139: Sconto1 is 139 + 63
  // = 202 and Pagamento 139 + 107 = 246, the distances of tag_DFC. Writing the block therefore
  // replaces them, and setting one of them changes the block.
  RECORD(tag_OCL, DBL(Data, 0), I32(Numero, 8), I32(Cliente, 36), I32(Filiale, 40), I16(CausaleTrasporto, 68),
         DBL(Valore, 70), DBL(Aumento, 78), I32(Flags, 86), DBL(Imponibile, 98), DBL(IVA, 106), DBL(SpeseIncasso, 114),
         DBL(Totale, 130), DBL(Sconto1, 202), DBL(Sconto2, 210), DBL(Sconto3, 218), DBL(ScontoCassa, 226),
         TXT(Pagamento, 246, 16), I32(Banca, 262), I32(BancaEffetti, 286), I32(FlagsAnaFat, 294),
         DBL(DataOrdineCliente, 395), TXT(RifOrdineCliente, 403, 12), TXT(Note, 415, 500), TXT(NotaTotale, 915, 100));
  // The same arrangement with AnaFat at 133, so each of these fields lies 6 bytes lower than in
  // tag_OCL: Sconto1 at 196 instead of 202.
  RECORD(tag_OFO, DBL(Data, 0), I32(Numero, 8), I32(Fornitore, 36), I32(Filiale, 40), DBL(Aumento, 72), I32(Flags, 80),
         DBL(Imponibile, 92), DBL(IVA, 100), DBL(SpeseIncasso, 108), DBL(Totale, 124), DBL(Sconto1, 196),
         DBL(Sconto2, 204), DBL(Sconto3, 212), DBL(ScontoCassa, 220), TXT(Pagamento, 240, 16), I32(Banca, 256),
         I32(BancaEffetti, 280), I32(FlagsAnaFat, 288));
  // CausaleMagazzino and FlagFatturazione lie inside the EntryCausaleTrasporto block at 397: 397 +
  // 24 = 421 and 397 + 38 = 435, as in tag_CausaleTrasporto.
  RECORD(tag_BDV, DBL(Data, 0), I32(Numero, 8), DBL(DataOrdine, 12), I32(NumeroOrdine, 20), DBL(DataFattura, 24),
         I32(NumeroFattura, 32), I32(Cliente, 36), I32(Filiale, 40), I16(TipoRaggruppamento, 44), DBL(Aumento, 78),
         DBL(Imponibile, 98), DBL(IVA, 106), DBL(SpeseIncasso, 114), DBL(Totale, 130), DBL(Sconto1, 202),
         DBL(ScontoCassa, 226), TXT(Pagamento, 246, 16), I32(Banca, 262), I32(BancaEffetti, 286), I32(FlagsAnaFat, 294),
         I16(CausaleTrasporto, 395), TXT(CausaleMagazzino, 421, 12), CHR(FlagFatturazione, 435),
         DBL(DataOrdineCliente, 786), TXT(RifOrdineCliente, 794, 12), I16(NumeroRaggruppamento, 870));
  // AnaFat starts at 122 here, which puts Sconto1 at 185, and EntryCausaleTrasporto at 380, which
  // puts CausaleMagazzino at 404. Code that moves header fields between document types cannot
  // reuse the offsets of another record.
  RECORD(tag_BDA, DBL(Data, 0), I32(Numero, 8), TXT(VsBolla, 12, 12), DBL(DataVsBolla, 24), DBL(DataOrdine, 32),
         I32(NumeroOrdine, 40), I32(Fornitore, 56), I16(TipoRaggruppamento, 60), DBL(Aumento, 62), DBL(Imponibile, 82),
         DBL(IVA, 90), DBL(SpeseIncasso, 98), DBL(Totale, 114), DBL(Sconto1, 185), DBL(Sconto2, 193), DBL(Sconto3, 201),
         DBL(ScontoCassa, 209), TXT(Pagamento, 229, 16), I32(Banca, 245), I32(BancaEffetti, 269), I32(FlagsAnaFat, 277),
         I16(CausaleTrasporto, 378), TXT(CausaleMagazzino, 404, 12), DBL(TotaleQuantita, 505), I32(Filiale, 513));
  // Sconto1 to FlagsAnaFat again lie in the AnaFat block at 133. It ends at 389, where the
  // Trasporto block starts.
  RECORD(tag_FDV, DBL(Data, 0), I32(Numero, 8), DBL(DataBolla, 12), I32(NumeroBolla, 20), DBL(DataOrdine, 24),
         I32(NumeroOrdine, 32), I32(Cliente, 36), DBL(Pagato, 40), DBL(Aumento, 72), I32(Flags, 80),
         DBL(DataStampa, 84), DBL(Imponibile, 92), DBL(IVA, 100), DBL(SpeseIncasso, 108), DBL(ImportoScadenze, 116),
         DBL(Totale, 125), DBL(Sconto1, 196), DBL(ScontoCassa, 220), TXT(Pagamento, 240, 16), I32(Banca, 256),
         I32(BancaEffetti, 280), I32(FlagsAnaFat, 288), I32(Filiale, 739), DBL(Valore, 743), TXT(IDDocumento, 761, 20),
         DBL(DataDocumento, 781), TXT(CodiceCommessa, 789, 100), TXT(CodiceCUP, 889, 15), TXT(CodiceCIG, 904, 15));
  RECORD(tag_DOC, DBL(Data, 0), I32(Numero, 8), I16(Riga, 12), DBL(DataConsegna, 14), I32(Articolo, 22),
         TXT(CodiceArticolo, 26, 20), TXT(BarCode, 46, 13), TXT(Descrizione, 59, 40), TXT(UM, 99, 2),
         DBL(Quantita, 101), DBL(Prezzo, 109), TXT(CausaleIVA, 117, 12), DBL(AliquotaIVA, 129), I16(Esenzione, 137),
         DBL(Sconto1, 139), DBL(Aumento, 147), DBL(PercProvvigione, 155), DBL(Provvigione, 163), DBL(Importo, 171),
         DBL(Residuo, 195), I32(NumeroMMA, 207), I16(RigaMMA, 211), DBL(Consegnato, 213), TXT(DesAgg, 221, 180),
         DBL(ImportoScontato, 401), DBL(Sconto2, 409), I32(ContoVendite, 417), I32(Agente, 421));
  // Offsets do not mean the same as in tag_DOC: bytes 417 and 421 hold ContoAcquisti and the
  // double PercAggiuntiva here, ContoVendite and the integer Agente there. Residuo is at 195 in
  // both.
  RECORD(tag_DOF, I32(ClienteCollegato, 179), I32(ContoAcquisti, 417), DBL(PercAggiuntiva, 421), DBL(Residuo, 195));
  RECORD(tag_DBV, DBL(Data, 0), I32(Numero, 8), I16(Riga, 12), DBL(DataOrdine, 14), I32(NumeroOrdine, 22),
         I16(RigaOrdine, 26), I32(Articolo, 28), TXT(CodiceArticolo, 32, 20), TXT(BarCode, 52, 13),
         TXT(Descrizione, 65, 40), TXT(UM, 105, 2), DBL(Quantita, 107), DBL(Prezzo, 115), TXT(CausaleIVA, 123, 12),
         DBL(AliquotaIVA, 135), I16(Esenzione, 143), DBL(Sconto1, 145), DBL(Aumento, 153), DBL(PercProvvigione, 161),
         DBL(Provvigione, 169), DBL(Importo, 177), I32(NumeroMMA, 205), I16(RigaMMA, 209),
         TXT(CausaleMagazzino, 211, 12), TXT(DesAgg, 223, 180), I32(NumeroMMA2, 403), I16(RigaMMA2, 407),
         DBL(QuantitaExtra, 409), I16(Colli, 417), DBL(ImportoScontato, 419), DBL(Sconto2, 427), I32(ContoVendite, 435),
         I32(Agente, 439));
  // Sconto3, a double, starts at 439, where tag_DBV has the integer Agente; ImportoScontato and
  // Sconto2 are at the same places in both.
  RECORD(tag_DBA, I32(ClienteCollegato, 185), DBL(ImportoScontato, 419), DBL(Sconto2, 427), DBL(Sconto3, 439));
  // Descrizione is 180 wide, against 40 in tag_DOC and tag_DBV, so UM comes at 65 + 180 = 245. A
  // description copied from here into one of those rows is cut.
  RECORD(tag_DFV, DBL(Data, 0), I32(Numero, 8), I16(Riga, 12), DBL(DataBolla, 14), I32(NumeroBolla, 22),
         I16(RigaBolla, 26), I32(Articolo, 28), TXT(CodiceArticolo, 32, 20), TXT(BarCode, 52, 13),
         TXT(Descrizione, 65, 180), TXT(UM, 245, 2), DBL(Quantita, 247), DBL(Prezzo, 255), TXT(CausaleIVA, 263, 12),
         DBL(AliquotaIVA, 275), I16(Esenzione, 283), DBL(Sconto1, 285), DBL(Aumento, 293), DBL(PercProvvigione, 301),
         DBL(Provvigione, 309), DBL(Importo, 317), I32(FlagsBolla, 341), I32(NumeroMMA, 345), I16(RigaMMA, 349),
         TXT(DesAgg, 351, 180), I32(NumeroMMA2, 531), I16(RigaMMA2, 535), DBL(ImportoScontato, 537), I16(Colli, 545),
         DBL(Sconto2, 547), I32(ContoVendite, 555), DBL(DataOrdine, 559), I32(NumeroOrdine, 567), I16(RigaOrdine, 571),
         I32(Agente, 573), DBL(QuantitaExtra, 577));
  RECORD(tag_PFV, I32(Chiave, 0), DBL(DataFattura, 4), I32(NumeroFattura, 12), DBL(DataPagamento, 16),
         TXT(Descrizione, 24, 40), DBL(Importo, 64), I16(Progressivo, 72), I32(Conto, 74));
  RECORD(tag_SCL, DBL(DataScadenza, 0), I16(TipoPagamento, 8), I32(Cliente, 10), DBL(DataFattura, 14),
         I32(NumeroFattura, 22), DBL(Imponibile, 26), DBL(IVA, 34), DBL(ImponibileFattura, 42), DBL(IVAFattura, 50),
         I32(Banca, 58), I32(BancaEffetti, 68), DBL(SpeseIncasso, 72), DBL(SpeseIncassoFattura, 80),
         DBL(TotaleFattura, 88), DBL(DataPresentazione, 96), I32(BancaPresentazione, 104),
         I16(ProgressivoPresentazione, 108));
  RECORD(tag_MCO, I32(Numero, 0), I16(Riga, 4), CHR(DareAvere, 6), I32(Conto, 7), I16(TipoMovimento, 11),
         DBL(DataRegistrazione, 13), DBL(DataDocumento, 21), I16(Attivita, 29), I16(Riferimento, 31),
         I16(RiferimentoVendite, 33), I16(RiferimentoAcquisti, 35), TXT(Documento, 37, 15), TXT(Descrizione, 52, 15),
         DBL(ImportoDare, 82), DBL(ImportoAvere, 90), DBL(Imponibile, 98), DBL(ImportoIVA, 106), DBL(AliquotaIVA, 114),
         DBL(DataCreazione, 122), DBL(DataModifica, 130), I32(Contropartita, 138), I32(Flags, 142),
         DBL(DataRiferimento, 146), TXT(Causale, 154, 12), TXT(CausaleIVA, 174, 12), DBL(AliquotaCausale, 186),
         I16(Esenzione, 194), I16(Gruppo, 196), CHR(Allegati, 198), CHR(Plafond, 199), CHR(Sospensione, 200),
         CHR(Intracomunitari, 201), DBL(Ventilazione, 202), DBL(Indetraibile, 210), DBL(Scorporo, 218),
         CHR(Rottamazione, 226), CHR(PrestazioniIntra, 227), DBL(DataFattura, 228), I32(NumeroFattura, 236),
         CHR(NonImponibile, 240), CHR(FuoriCampoIVA, 241), CHR(ReverseCharge, 284), CHR(SplitPayment, 285));
  // The same 285 as in tag_MCO, whose MovCon block starts at 0.
  RECORD(tag_MovCon, CHR(SplitPayment, 285));
  // Five groups of twelve pairs, each pair 16 bytes and each group 192: they start at 12, 204,
  // 396, 588 and 780.
  RECORD(tag_PIV, I16(TipoIVA, 0), I16(Esenzione, 2), DBL(Aliquota, 4), DBLN(Imponibile, 12, 12, 16),
         DBLN(Iva, 20, 12, 16), DBLN(Imponibile100, 204, 12, 16), DBLN(Iva100, 212, 12, 16),
         DBLN(Imponibile50, 396, 12, 16), DBLN(Iva50, 404, 12, 16), DBLN(Imponibile60, 588, 12, 16),
         DBLN(Iva60, 596, 12, 16), DBLN(ImponibileSplit, 780, 12, 16), DBLN(IvaSplit, 788, 12, 16));
  RECORD(tag_CCO, TXT(Codice, 0, 12), TXT(Descrizione, 12, 32), CHR(GiornaleContabile, 56),
         CHR(RegistroIVAAcquisti, 57), CHR(RegistroIVAVendite, 58), CHR(RegistroCorrispettivi, 59),
         TXT(TipoDocumento, 73, 4));
  // The flags from 44 to 55 stand in the same order as those from 76 to 87 of tag_MMA, 32 bytes
  // lower. AggPrezzoVendita breaks the pattern: 56 here, 92 there.
  RECORD(tag_CMA, TXT(Codice, 0, 12), TXT(Descrizione, 12, 32), CHR(SegnoCarichi, 44), CHR(SegnoScarichi, 45),
         CHR(SegnoCarichiNonValorizzati, 46), CHR(SegnoScarichiNonValorizzati, 47), CHR(SegnoRimanenzeIniziali, 48),
         CHR(SegnoOrdiniClienti, 49), CHR(SegnoOrdiniFornitori, 50), CHR(GestioneDistintaBase, 51),
         CHR(FlagCausale, 52), CHR(SegnoDepositi, 53), CHR(SegnoScarti, 54), CHR(AggPrezzoAcquisto, 55),
         CHR(AggPrezzoVendita, 56));
  RECORD(tag_CIV, TXT(Codice, 0, 12), TXT(Descrizione, 12, 32), DBL(Aliquota, 44), I16(Esenzione, 52), I16(Gruppo, 54),
         CHR(Allegati, 56), CHR(Plafond, 57), CHR(Sospensione, 58), CHR(Intracomunitari, 59), DBL(Ventilazione, 60),
         DBL(Indetraibile, 68), DBL(Scorporo, 76), CHR(Rottamazione, 84), CHR(PrestazioniIntra, 85),
         CHR(NonImponibile, 86), CHR(FuoriCampoIVA, 87), CHR(ReverseCharge, 88), CHR(FlagCausale, 89),
         TXT(Natura, 90, 12), TXT(XmlTipoDato, 102, 10), TXT(XmlTesto, 112, 60), TXT(XmlNumero, 172, 30),
         TXT(XmlData, 202, 10));
  // Three arrays of twelve 2-byte numbers, 24 bytes each, fill 48 to 119; Flags follows at 120.
  // The twelve is the kRate checked at the end of this test.
  RECORD(tag_PGM, TXT(Codice, 0, 16), TXT(Descrizione, 16, 30), I16(Tipo, 46), I16N(Giorni, 48, 12, 2),
         I16N(PercImponibile, 72, 12, 2), I16N(PercIVA, 96, 12, 2), I32(Flags, 120), I16(Modalita, 124));
  RECORD(tag_BAN, I32(Numero, 0), TXT(ABI, 4, 5), TXT(CAB, 9, 5), TXT(Descrizione, 14, 40), TXT(Agenzia, 54, 40),
         TXT(Indirizzo, 94, 40), TXT(Citta, 139, 38));
  RECORD(tag_CMN, TXT(Comune, 0, 38), TXT(Provincia, 38, 2), TXT(CAP, 40, 5), TXT(CodiceBelfiore, 45, 4),
         TXT(Nazione, 53, 3));
  // Testo and Riga are two views of the same 600 bytes: fifteen lines of 40 characters. Writing
  // Riga 1 changes Testo from its character 40 on, and a long Testo spreads over the lines.
  RECORD(tag_TXT, TXT(Codice, 0, 16), TXT(Testo, 16, 600), TXTN(Riga, 16, 40, 15, 40), I16(Documenti, 616));
  RECORD(tag_TabD1, TXT(CodiceTabella, 0, 4), TXT(RagioneSociale, 4, 40), TXT(Indirizzo, 44, 40), TXT(Citta, 84, 40),
         TXT(PartitaIVA, 124, 11), I16(DecimaliPrezziAcq, 135), I16(DecimaliTotaliAcq, 137),
         DBL(ArrotondamentoPrezziAcq, 139), DBL(ArrotondamentoTotaliAcq, 147), DBL(ArrotondamentoImporti, 155),
         I16(DecimaliPrezziVen, 163), I16(DecimaliTotaliVen, 165), DBL(ArrotondamentoPrezziVen, 167),
         DBL(ArrotondamentoTotaliVen, 175), TXT(NumeroREA, 183, 32), TXT(NumeroCCIAA, 215, 32), I32(Opzioni1, 256),
         I32(Opzioni2, 260), I16(Esercizio, 264), TXT(Nazione, 266, 3), TXT(DesNazione, 269, 25),
         TXT(Provincia, 294, 2), TXT(DesProvincia, 296, 25), TXT(CAP, 321, 5), TXT(CodiceFiscale, 326, 16),
         TXT(Telefono, 342, 12), TXT(Email, 354, 256), TXT(RegimeFiscale, 610, 4));
  // The rows begin at 4. In the tables that list bytes 0 to 3, such as tag_TabD1, they hold
  // CodiceTabella.
  RECORD(tag_TabC1, I32(MastriDa, 4), I32(MastriA, 8), I32(ContiDa, 12), I32(ContiA, 16), I32(ClientiDa, 20),
         I32(ClientiA, 24), I32(FornitoriDa, 28), I32(FornitoriA, 32), I32(MastroIVAVendite, 44),
         I32(ContoIVAVendite, 48), I32(MastroIVAAcquisti, 52), I32(ContoIVAAcquisti, 56), I16(IVATrimestrale, 68),
         TXT(CausaleFattureEmesse, 102, 12), DBL(ProgressivoDare, 114), DBL(ProgressivoAvere, 122),
         I32(UltimaRigaGiornale, 130), I32(ContoEffettiAttivi, 134), TXT(CausaleEffetti, 138, 12),
         I16(GeneraScadenzeFornitore, 150), TXT(CausalePagamentiClienti, 152, 12), TXT(CausaleInsoluti, 164, 12),
         I16(GiornaleDueRighe, 176), I32(ContoIVAVenditePA, 178), I32(ContoSpeseIncasso, 182));
  RECORD(tag_TabM1, TXT(CausaleComponenti, 4, 12), TXT(CausaleComponentiOrdini, 16, 12));
  RECORD(tag_TabF1, TXT(CausaleScaricoVendita, 4, 12), TXT(CausaleResoCliente, 16, 12),
         TXT(CausaleCaricoOrdineCliente, 28, 12), TXT(CausaleScaricoVenditaOrdine, 40, 12),
         TXT(CausaleCaricoOrdineFornitore, 52, 12), I16(BollePrestampate, 66), I32(ContoVendite, 94),
         TXT(CausaleCaricoAcquistoOrdine, 98, 12), TXT(CausaleCaricoAcquisto, 110, 12), I32(ContoAcquisti, 122),
         I16(FatturePrestampate, 126), I16(OrdiniPrestampati, 130), I16(Raggruppamento, 136),
         TXT(CausaleBuonoConsegna, 142, 12), TXT(CausaleResoFornitore, 154, 12), TXT(PagamentoStandard, 166, 16),
         CHR(CopieBolle, 186), CHR(CopieFattureAcc, 187), CHR(CopieBuoni, 188), CHR(CopieFatture, 189),
         CHR(ContributoCONAI, 190), CHR(FatturaNegativa, 191), CHR(RiBaNonPagate, 192), CHR(NoDescrizioneAgg, 193),
         CHR(EmailAppunti, 194));
  // Four Testo of 255 run from 2048 to 3068, and CartellaPDF ends the record at 3323 + 255 = 3578.
  RECORD(tag_TabSMTP, TXT(Server, 4, 255), I16(Sicurezza, 259), I16(Porta, 261), TXT(Utente, 263, 255),
         TXT(Password, 518, 255), TXT(NomeMittente, 773, 255), TXT(IndirizzoMittente, 1028, 255),
         TXT(RispondiA, 1283, 255), TXT(CopiaNascosta, 1538, 255), TXT(Oggetto, 1793, 255),
         TXTN(Testo, 2048, 255, 4, 255), TXT(StampantePDF, 3068, 255), TXT(CartellaPDF, 3323, 255));
  RECORD(tag_TabDCIA, I32(TipoContribuente, 4), TXT(CodiceFiscale, 8, 16), TXT(PartitaIVA, 24, 11),
         TXT(Cognome, 35, 26), TXT(Nome, 61, 25), I32(Sesso, 86), TXT(DataNascita, 90, 8), TXT(LuogoNascita, 98, 40),
         TXT(ProvinciaNascita, 138, 2), TXT(Denominazione, 140, 70), TXT(ComuneSede, 210, 40),
         TXT(ProvinciaSede, 250, 2), TXT(CodiceFiscaleIntermediario, 268, 16), TXT(NumeroAlboCAF, 284, 5),
         I32(TipoFornitura, 289), TXT(DataImpegno, 293, 8));
  RECORD(tag_TabVRSN, I32(VersioneProgramma, 4), I32(VersioneDatabase, 8));
  // Ninety-nine names of 20 bytes behind the first four: the last starts at 4 + 98 * 20 = 1964 and
  // ends with the record at 1984.
  RECORD(tag_TabZONE, TXTN(Nome, 4, 20, 99, 20));
  RECORD(tag_TabRINT, TXTN(Nome, 4, 20, 99, 20));
  RECORD(tag_TabTSPD, TXTN(Nome, 4, 20, 99, 20));
  // The two arrays are not interleaved: all the names come first, 4 + 99 * 30 = 2974, then the
  // percentages up to 3370.
  RECORD(tag_TabKSDP, TXTN(Nome, 4, 30, 99, 30), I32N(Percentuale, 2974, 99, 4));
  // An entry takes 39 bytes, 24 + 12 + 2 + 1, in the order of tag_CausaleTrasporto. The distance
  // of 39 is thus the same for all four arrays, whatever the size of their elements.
  RECORD(tag_TabCATR, TXTN(Descrizione, 4, 24, 100, 39), TXTN(CausaleMagazzino, 28, 12, 100, 39),
         I16N(TipoRicerca, 40, 100, 39), CHRN(FlagFatturazione, 42, 100, 39));
  RECORD(tag_TabPROV, TXTN(Sigla, 4, 2, 150, 27), TXTN(Nome, 6, 25, 150, 27));
  RECORD(tag_TabNAZI, TXTN(Sigla, 4, 3, 200, 28), TXTN(Nome, 7, 25, 200, 28));
  RECORD(tag_TabSRIB, DBLN(ImportoDa, 4, 10, 24), DBLN(ImportoA, 12, 10, 24), DBLN(Spese, 20, 10, 24));
  // The names end at 1984 but the record is 2182 long, so the last 198 bytes belong to no row.
  RECORD(tag_TabESE1, TXTN(Nome, 4, 20, 99, 20));
  RECORD(tag_TabTCL1, TXTN(Nome, 4, 20, 99, 20));
  // Entries of 16 + 3 + 8 = 27 bytes, so most Cambio values are not aligned. The ninety-ninth
  // entry ends at 4 + 99 * 27 = 2677, the length of the record.
  RECORD(tag_TabVAES, TXTN(Valuta, 4, 16, 99, 27), TXTN(Sigla, 20, 3, 99, 27), DBLN(Cambio, 23, 99, 27));
  RECORD(tag_TabCIVA, DBLN(Credito, 4, 12, 8));
  RECORD(tag_TabPFXM, TXT(CodiceTabella, 0, 4), I32(Progressivo, 4));
  RECORD(tag_MCon, I32(ContoDare, 0), TXT(CodiceDare, 4, 15), TXT(DescrizioneDare, 19, 40), I32(ContoAvere, 59),
         TXT(CodiceAvere, 63, 15), TXT(DescrizioneAvere, 78, 40), TXT(Documento, 118, 15), TXT(Descrizione, 133, 15),
         DBL(ImportoDare, 148), DBL(ImportoAvere, 156));
  // From CodiceCausaleIVA on, the fields lie in the CausaleIVA block at 113, at the distances of
  // tag_CIV: Aliquota is 113 + 44 = 157. SplitPayment, at 202, uses the byte that tag_CIV calls
  // FlagCausale, 113 + 89.
  RECORD(tag_CPar, I32(Conto, 0), TXT(Codice, 4, 15), TXT(DescrizioneConto, 19, 40), TXT(Documento, 59, 15),
         TXT(Descrizione, 74, 15), DBL(Imponibile, 89), DBL(ImportoIVA, 97), DBL(Totale, 105),
         TXT(CodiceCausaleIVA, 113, 12), DBL(Aliquota, 157), I16(Esenzione, 165), I16(Gruppo, 167),
         CHR(Intracomunitari, 172), DBL(Indetraibile, 181), CHR(Rottamazione, 197), CHR(ReverseCharge, 201),
         CHR(SplitPayment, 202));
  // Here the CausaleIVA block starts at 247, so Aliquota is at 247 + 44 = 291 and SplitPayment at
  // 247 + 89 = 336.
  RECORD(tag_MCor, I32(ContoDare, 0), I32(ContoAvere, 59), TXT(Documento, 118, 15), TXT(Descrizione, 133, 15),
         I32(ContoIVA, 148), TXT(CodiceContoIVA, 152, 15), TXT(DescrizioneContoIVA, 167, 40), DBL(Importo1, 207),
         DBL(Importo2, 215), DBL(Totale, 223), DBL(Imponibile, 231), DBL(ImportoIVA, 239), DBL(Aliquota, 291),
         CHR(SplitPayment, 336));
  RECORD(tag_TipIVA_T, TXT(CausaleIVA, 0, 12), DBL(Aliquota, 12), DBL(ImportoIVA, 20), DBL(Riservato, 28),
         DBL(Imponibile, 36), DBL(Indetraibile, 44), I16(Esenzione, 52), CHR(Intracomunitari, 54),
         CHR(Rottamazione, 55), CHR(PrestazioniIntra, 56), CHR(NonImponibile, 57), CHR(FuoriCampoIVA, 58),
         CHR(ReverseCharge, 59), CHR(SplitPayment, 60));
  RECORD(tag_TotFat, I32(CliFor, 0), DBL(Totale, 19), DBL(Imponibile, 27), DBL(ImportoIVA, 35));
  RECORD(tag_TmpRIBA, DBL(DataFattura, 0), TXT(NumeroFatturaTesto, 8, 12), I32(NumeroFattura, 20),
         DBL(DataScadenza, 24), I32(Cliente, 32), I32(Filiale, 36), I16(Manuale, 40), DBL(Importo, 42),
         DBL(TotaleFattura, 50), I16(TipoPagamento, 58), I16(Disabilitata, 60), TXT(CodiceCliente, 126, 15),
         TXT(RagioneSociale, 141, 40), TXT(PartitaIVA, 181, 11), TXT(Indirizzo, 192, 40), TXT(CAP, 232, 5),
         TXT(Citta, 237, 38), TXT(Provincia, 275, 2), TXT(Nazione, 277, 3), I32(ContoBanca, 280),
         I32(BancaCliente, 284), TXT(ABI, 288, 5), TXT(CAB, 293, 5), TXT(DescrizioneBanca, 298, 40),
         TXT(AgenziaBanca, 338, 40), TXT(IndirizzoBanca, 378, 40), TXT(CAPBanca, 418, 5), TXT(CittaBanca, 423, 38),
         TXT(ProvinciaBanca, 461, 2), TXT(NazioneBanca, 463, 3));
  RECORD(tag_TabNum, TXT(CodiceTabella, 0, 4), I32(Numero, 4));
  RECORD(tag_TabDat, TXT(CodiceTabella, 0, 4), DBL(Data, 4));
  // The blocks as a whole. Several cover fields already tested one by one above, which is harmless
  // because CheckBlock too starts from a new record.
  BLK(RecArt_T, Qta, 93);
  BLK(tag_ARC, Qta, 43);
  BLK(tag_OCL, AnaFat, 139);
  BLK(tag_OFO, AnaFat, 133);
  BLK(tag_BDV, AnaFat, 139);
  BLK(tag_BDV, EntryCausaleTrasporto, 397);
  BLK(tag_BDV, Trasporto, 436);
  BLK(tag_BDA, AnaFat, 122);
  BLK(tag_BDA, EntryCausaleTrasporto, 380);
  BLK(tag_FDV, AnaFat, 133);
  BLK(tag_FDV, Trasporto, 389);
  BLK(tag_MCO, MovCon, 0);
  BLK(tag_CPar, CausaleIVA, 113);
  BLK(tag_MCor, CausaleIVA, 247);
  {
    // An entry of the currencies as the lookups hand it over.
    tag_TabVAES v;
    // 98 is the last of the 99 entries, the one where a wrong distance between entries shows most.
    v.SetValuta(98, "Franco svizzero");
    v.SetSigla(98, "CHF");
    // 0.9375 is 15/16 and exact in binary, so the comparison below needs no tolerance.
    v.SetCambio(98, 0.9375);
    // Gathers the three interleaved values of one entry into an object of its own.
    const tag_VoceValuta e = v.Voce(98);
    EXPECT_EQ(e.Valuta(), "Franco svizzero");
    EXPECT_EQ(e.Sigla(), "CHF");
    EXPECT_EQ(e.Cambio(), 0.9375);
    // One past the end: entry 99 would start at 4 + 99 * 27 = 2677, just outside the record, so it
    // has to be refused before any byte is read.
    EXPECT_THROW(v.Voce(99), std::out_of_range);
  }
  // The counts the loops over the arrays take.
  EXPECT_EQ(tag_PGM::kRate, 12);
  // Has to agree with the 12 in the Dare and Avere rows: a larger count would send such a loop to
  // an index that the accessors refuse, a smaller one would skip the last elements.
  EXPECT_EQ(tag_RecAna::kMesi, 12);
}

// The field tests cannot notice a record that grew or shrank behind its last field, since Verify
// takes the length from the record itself. Here the lengths are fixed as numbers. Several are not
// round, such as 1026, 1182 or 466, and must not be rounded up.
TEST(RecordLayout, RecordLengths) {
  struct {
    const char* name;
    // size is what the record declares, expected the number typed here.
    size_t size, expected;
  } sizes[] = {
      {"RecAna", tag_RecAna::kSize, 1024},    {"DFC", tag_DFC::kSize, 256},
      {"FIL", tag_FIL::kSize, 512},           {"NPC", tag_NPC::kSize, 2048},
      {"STO", tag_STO::kSize, 1024},          {"QtaArt", tag_QtaArt::kSize, 144},
      {"MAG", RecArt_T::kSize, 1024},         {"ARC", tag_ARC::kSize, 256},
      {"CAC", tag_CAC::kSize, 536},           {"DIB", tag_DIB::kSize, 512},
      {"CTG", tag_CTG::kSize, 128},           {"MAC", tag_MAC::kSize, 256},
      {"MAR", tag_MAR::kSize, 256},           {"LIF", tag_LIF::kSize, 1024},
      {"MMA", tag_MMA::kSize, 512},           {"Lav", tag_Lav::kSize, 1024},
      {"MLa", tag_MLa::kSize, 512},           {"TabCONAI", tag_TabCONAI::kSize, 128},
      {"DisCONAI", tag_DisCONAI::kSize, 128}, {"OCL", tag_OCL::kSize, 1024},
      {"OFO", tag_OFO::kSize, 1024},          {"BDV", tag_BDV::kSize, 1024},
      {"BDA", tag_BDA::kSize, 1026},          {"FDV", tag_FDV::kSize, 1182},
      {"DOC", tag_DOC::kSize, 1024},          {"DOF", tag_DOF::kSize, 1024},
      {"DBV", tag_DBV::kSize, 1224},          {"DBA", tag_DBA::kSize, 1024},
      {"DFV", tag_DFV::kSize, 1024},          {"PFV", tag_PFV::kSize, 128},
      {"SCL", tag_SCL::kSize, 256},           {"MCO", tag_MCO::kSize, 1024},
      {"MovCon", tag_MovCon::kSize, 300},     {"PIV", tag_PIV::kSize, 1024},
      {"CCO", tag_CCO::kSize, 512},           {"CMA", tag_CMA::kSize, 512},
      {"CIV", tag_CIV::kSize, 552},           {"PGM", tag_PGM::kSize, 256},
      {"BAN", tag_BAN::kSize, 256},           {"CMN", tag_CMN::kSize, 128},
      {"TXT", tag_TXT::kSize, 2048},          {"MCon", tag_MCon::kSize, 164},
      {"CPar", tag_CPar::kSize, 665},         {"MCor", tag_MCor::kSize, 799},
      {"TipIVA_T", tag_TipIVA_T::kSize, 70},  {"TotFat", tag_TotFat::kSize, 43},
      {"TmpRIBA", tag_TmpRIBA::kSize, 466},   {"D  1", tag_TabD1::kSize, 1024},
      {"C1  ", tag_TabC1::kSize, 256},        {"M1  ", tag_TabM1::kSize, 1024},
      {"F1  ", tag_TabF1::kSize, 1026},       {"SMTP", tag_TabSMTP::kSize, 3578},
      {"DCIA", tag_TabDCIA::kSize, 518},      {"VRSN", tag_TabVRSN::kSize, 1024},
      {"ZONE", tag_TabZONE::kSize, 1984},     {"KSDP", tag_TabKSDP::kSize, 3370},
      {"CATR", tag_TabCATR::kSize, 3904},     {"PROV", tag_TabPROV::kSize, 4054},
      {"NAZI", tag_TabNAZI::kSize, 5604},     {"SRIB", tag_TabSRIB::kSize, 244},
      {"ESE1", tag_TabESE1::kSize, 2182},     {"TCL1", tag_TabTCL1::kSize, 2182},
      {"VAES", tag_TabVAES::kSize, 2677},     {"CIVA", tag_TabCIVA::kSize, 100},
      {"Num", tag_TabNum::kSize, 8},          {"Dat", tag_TabDat::kSize, 12},
      {"PFXM", tag_TabPFXM::kSize, 8},
  };
  // The name is printed because all the records share this one assertion.
  for (const auto& s : sizes) EXPECT_EQ(s.size, s.expected) << s.name;
}

// The header edits clear each header from its reserved tail on: the tail
// starts right after the header's last field and nothing declared lies in it.
TEST(RecordLayout, ReservedTailsStartAfterTheLastField) {
  // Two checks fix the start exactly. If the tail began too late, the byte before it would be
  // zero; if too early, the count of zeros would fall short of the tail's length. This works only
  // if the caller has just filled the record's last field up to a final byte that is not zero.
  // EXPECT_NE is used because a fatal assertion cannot stand in a lambda that returns a value.
  auto tail = [](const auto& r) {
    using R = std::decay_t<decltype(r)>;
    const Bytes b = Of(r);
    EXPECT_NE(b[R::kCodaRiservata - 1], 0) << "the last field ends where the tail starts";
    return std::count(b.begin() + R::kCodaRiservata, b.end(), 0) == static_cast<long>(R::kSize - R::kCodaRiservata);
  };
  tag_OCL ocl;
  // A text of the full width, so that its last byte is a letter. NotaTotale ends at 915 + 100 =
  // 1015, which leaves 9 bytes of tail in a record of 1024.
  ocl.SetNotaTotale(Pattern(tag_OCL::kNotaTotaleWidth));
  EXPECT_TRUE(tail(ocl));
  tag_DFC pieno;
  // The last field here is a whole block, and an accessor might not reach its final byte; filling
  // all of it makes sure that byte 388 of tag_OFO is set and the tail has to start at 389.
  std::memset(pieno.bytes, 0xFF, tag_DFC::kSize);
  tag_OFO ofo;
  ofo.SetAnaFat(pieno);
  EXPECT_TRUE(tail(ofo));
  tag_BDV bdv;
  // The sign and exponent of kDbl make the last byte of the double differ from zero on a
  // little-endian machine. A value such as 0.0 would defeat the check.
  bdv.SetDataEmail(kDbl);
  EXPECT_TRUE(tail(bdv));
  tag_BDA bda;
  // The highest byte of kI32, 0x11, comes last on a little-endian machine. Filiale ends at 513 + 4
  // = 517, where the tail has to start.
  bda.SetFiliale(kI32);
  EXPECT_TRUE(tail(bda));
  tag_FDV fdv;
  // CodiceCIG ends at 904 + 15 = 919, so 263 of the 1182 bytes are tail.
  fdv.SetCodiceCIG(Pattern(tag_FDV::kCodiceCIGWidth));
  EXPECT_TRUE(tail(fdv));
}

TEST(RecordLayout, TextFieldsAreZeroPaddedAndReadUpToTheFirstZero) {
  tag_RecAna r;
  // Filled with 'x' instead of zeros: on a cleared record, missing padding or a zero written past
  // the field would go unseen.
  std::memset(r.bytes, 'x', sizeof r.bytes);
  r.SetCodice("AB");
  // The length 15 is given explicitly, so the string takes in the zeros of the padding instead of
  // ending at the first one.
  EXPECT_EQ(std::string(r.CodicePtr(), 15), std::string("AB") + std::string(13, '\0'));
  // Codice occupies 13 to 27; bytes 12 and 28 are its neighbours on either side and have to keep
  // their 'x'.
  EXPECT_EQ(r.bytes[12], 'x');
  EXPECT_EQ(r.bytes[28], 'x');
  EXPECT_EQ(r.Codice(), "AB");
  // A full field has no terminator and is read to its width only.
  r.SetCodice("123456789012345");
  // Byte 28 is still 'x', so a getter that looked for a terminator beyond the width would return
  // more than these 15 characters.
  EXPECT_EQ(r.Codice(), "123456789012345");
  // An index outside an array is refused, not written.
  EXPECT_THROW(r.SetDare(12, 1.0), std::out_of_range);
}

}  // namespace

#undef I16
#undef I32
#undef DBL
#undef CHR
#undef TXT
#undef ELEM
#undef I16N
#undef I32N
#undef DBLN
#undef TXTN
#undef CHRN
#undef RECORD
#undef BLK
