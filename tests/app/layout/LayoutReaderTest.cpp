// The layout reader: a table of layout texts with the items, fields,
// columns and parameter record each must give (field by field), then the
// file search through the data folders and the shipped layouts, the
// variants, the texts a firm saves in any encoding, and the reset of the
// parameter record between reads.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "CommonPrint.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "MessageBox.h"
#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace layout_reader {
namespace {

// Holds the four outputs that ParseLay fills through pointers, so that a case can look at one
// value instead of four separate variables.
struct Letto {
  std::vector<tag_LayPrn> items;
  std::vector<tag_LayDat> dati;
  std::vector<tag_LayDet> det;
  tag_LayPar par;
};

// Parses a text held in memory and searches no folder, so a case depends on nothing but its own
// string. The reader object is a temporary: what a case checks has to come out through the four
// pointers.
Letto Leggi(const std::string& text) {
  Letto l;
  CCommonPrint().ParseLay(text, &l.items, &l.dati, &l.det, &l.par);
  return l;
}

// The source of the tests is UTF-8 and the parsed fields are Windows-1252, so an expected text
// with accents is converted before it is compared. "Città" is six bytes in the first and five in
// the second.
std::string Cp(const char* utf8) { return win::Utf8ToCp1252(utf8); }
// Reads a fixed-size field that may have no terminator: strnlen stops at the first zero or at n,
// whichever comes first. A text of 256 letters in szTesto ends at the field's edge and is still
// read whole.
std::string Txt(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }
// A macro because sizeof has to see the array itself. Inside a function the field would have
// become a pointer, and the size would be the pointer's.
#define TXT(f) Txt(f, sizeof f)

// Compares by field and not by bytes: a failure then names the field, and what lies behind a
// terminator in the two texts does not count. The first argument is what was read, the second what
// is expected; the trace tells the three blocks of a record apart.
void ExpectBlocco(const tag_LayBlocco& a, const tag_LayBlocco& e, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(TXT(a.szFont), TXT(e.szFont));
  EXPECT_EQ(a.nAltezza, e.nAltezza);
  EXPECT_EQ(a.nPeso, e.nPeso);
  EXPECT_EQ(a.nPasso, e.nPasso);
  EXPECT_EQ(a.nPosYInit, e.nPosYInit);
  EXPECT_EQ(a.nPosXInit, e.nPosXInit);
  EXPECT_EQ(a.x1, e.x1);
  EXPECT_EQ(a.y1, e.y1);
  EXPECT_EQ(a.x2, e.x2);
  EXPECT_EQ(a.y2, e.y2);
  EXPECT_EQ(TXT(a.szTesto), TXT(e.szTesto));
  EXPECT_EQ(a.nAllineamento, e.nAllineamento);
}

// Checks the plain numbers and then the three blocks. A field added to tag_LayPar has to be added
// here too, or the cases that rely on this comparison will not notice it.
void ExpectPar(const tag_LayPar& a, const tag_LayPar& e) {
  EXPECT_EQ(a.NumeroDettagli, e.NumeroDettagli);
  EXPECT_EQ(a.OrigineX, e.OrigineX);
  EXPECT_EQ(a.OrigineY, e.OrigineY);
  EXPECT_EQ(a.ImgSfondo, e.ImgSfondo);
  EXPECT_EQ(a.ImgIntestazione, e.ImgIntestazione);
  EXPECT_EQ(a.ImgPiedePagina, e.ImgPiedePagina);
  EXPECT_EQ(a.FormatoIBAN, e.FormatoIBAN);
  ExpectBlocco(a.Dettagli, e.Dettagli, "dettagli");
  ExpectBlocco(a.Intestazione, e.Intestazione, "intestazione");
  ExpectBlocco(a.Filiale, e.Filiale, "filiale");
}

// Takes the expected values in the order of a complete TESTO line, with the second point put in
// for the lines that have one. What a line does not carry is passed as the value the reader leaves
// there, such as 0 for x2 and y2 of a TESTO.
void ExpectItem(const tag_LayPrn& a, int copia, int tipo, int x1, int y1, int x2, int y2, const std::string& testo,
                int all, const std::string& font, int h, int w, int incl) {
  EXPECT_EQ(a.nCopia, copia);
  EXPECT_EQ(a.nTipo, tipo);
  EXPECT_EQ(a.x1, x1);
  EXPECT_EQ(a.y1, y1);
  EXPECT_EQ(a.x2, x2);
  EXPECT_EQ(a.y2, y2);
  EXPECT_EQ(TXT(a.szTesto), testo);
  EXPECT_EQ(a.nAllineamento, all);
  EXPECT_EQ(TXT(a.szFont), font);
  EXPECT_EQ(a.nAltezza, h);
  EXPECT_EQ(a.nPeso, w);
  EXPECT_EQ(a.nInclinazione, incl);
}

// The arguments follow the order of a FONT line: FONT="Arial",28,40,700 is SetFont(b, "Arial", 28,
// 40, 700). The name and its terminator must fit szFont, since strcpy does not look at the size.
void SetFont(tag_LayBlocco& b, const char* font, int h, int passo, int peso) {
  std::strcpy(b.szFont, font);
  b.nAltezza = h;
  b.nPasso = passo;
  b.nPeso = peso;
}

// One row of the table: the name shown when it fails, the layout text, and the check run on what
// was read from it.
struct Caso {
  const char* nome;
  std::string testo;
  std::function<void(const Letto&)> verifica;
};

// Longer than 2048 bytes by itself, so the line built around it passes that length wherever the
// quotes begin.
const std::string kLungo(3000, 'A');

// The rows are built on the first call, when a test is already running, so kLungo has been
// constructed by then. The static keeps them for the later calls.
const std::vector<Caso>& Casi() {
  static const std::vector<Caso> casi = {
      {"senza sezione non si legge nulla", "NumeroDettagli=10\nCELLA=0,1,2,3,4,\"x\",DT_LEFT\n",
       [](const Letto& l) {
         // Both lines are well formed and would count under a heading. Before the first heading
         // they leave no item and do not touch the parameter record either.
         EXPECT_TRUE(l.items.empty());
         EXPECT_TRUE(l.dati.empty());
         EXPECT_TRUE(l.det.empty());
         ExpectPar(l.par, tag_LayPar());
       }},
      {"parametri: intestazioni e chiavi in ogni maiuscola, righe vuote e CR",
       "[parametri]\r\n\r\n numerodettagli = 12 \r\nORIGINEX=5\nOrigineY=-7\nImgSfondo=0\nImgIntestazione=2\n"
       "ImgPiedePagina=0\nFormatoIBAN=1\nSconosciuto=99\n[ALTRO]\nNumeroDettagli=3 ; la sezione resta [PARAMETRI]\n",
       [](const Letto& l) {
         // ImgSfondo and ImgPiedePagina are not set here: the text gives 0 for both, which is also
         // what a fresh record holds.
         tag_LayPar e;
         // The 12 of the first line is replaced by the 3 under [ALTRO]. An unknown heading does
         // not close the section before it, and the last value given to a key wins.
         e.NumeroDettagli = 3;
         e.OrigineX = 5;
         e.OrigineY = -7;
         e.ImgIntestazione = 2;
         e.FormatoIBAN = 1;
         ExpectPar(l.par, e);
       }},
      {"CELLA completa, virgole ripetute, valori mancanti e chiave sconosciuta",
       "[LAYOUT]\nCELLA=2,100,200,300,400,\"Totale\",DT_RIGHT\nCella=0,,150,,250,300,350,\"x\",dt_center\n"
       "CELLA=5,10\nRIGA=1,2,3\n",
       [](const Letto& l) {
         // Four lines give four items: the unknown key RIGA is kept as an item of kind LAY_NESSUNO
         // with its fields at zero, not left out.
         ASSERT_EQ(l.items.size(), 4u);
         ExpectItem(l.items[0], 2, LAY_CELLA, 100, 200, 300, 400, "Totale", 2, "", 0, 0, 0);
         // Repeated commas count as one, so 0,,150,,250,300,350 gives copy 0 and the points
         // 150,250 and 300,350. If the gaps counted as values, 150 would land in y1.
         ExpectItem(l.items[1], 0, LAY_CELLA, 150, 250, 300, 350, "x", 1, "", 0, 0, 0);
         // A line may stop early: after copy 5 and x1 10 the other fields stay at zero, and the
         // item is still kept.
         ExpectItem(l.items[2], 5, LAY_CELLA, 10, 0, 0, 0, "", 0, "", 0, 0, 0);
         ExpectItem(l.items[3], 0, LAY_NESSUNO, 0, 0, 0, 0, "", 0, "", 0, 0, 0);
       }},
      {"TESTO: due punti e virgola tra virgolette, ultimo valore intero",
       "[LAYOUT]\nTESTO=1,10,20,\"Ore: 10, 30\",DT_CENTER,\"Times New Roman\",30,FW_BOLD,900\n"
       "NOMEDOC=0,1100,110,\"FATTURA\",DT_LEFT,\"Arial\",60,fw_heavy\n"
       "NOMEDOCNEGATIVO=0,1100,110,\"NOTA, DI CREDITO\",DT_LEFT,\"Arial\",60,FW_SEMIBOLD\n"
       "TESTO=0,10,20,Ore: 10\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 4u);
         // The colon and the comma inside the quotes belong to the text, so the values after it
         // keep their places: alignment 1, the font, height 30, weight 700 and the closing 900.
         ExpectItem(l.items[0], 1, LAY_TESTO, 10, 20, 0, 0, "Ore: 10, 30", 1, "Times New Roman", 30, 700, 900);
         ExpectItem(l.items[1], 0, LAY_NOMEDOC, 1100, 110, 0, 0, "FATTURA", 0, "Arial", 60, 900, 0);
         ExpectItem(l.items[2], 0, LAY_NOMEDOCNEGATIVO, 1100, 110, 0, 0, "NOTA, DI CREDITO", 0, "Arial", 60, 600, 0);
         // Without quotes the colon starts a comment and the text is empty.
         ExpectItem(l.items[3], 0, LAY_TESTO, 10, 20, 0, 0, "", 0, "Arial Narrow", 0, 400, 0);
       }},
      {"TESTO con carattere vuoto e peso sconosciuto, testo con una sola virgoletta",
       "[LAYOUT]\nTESTO=0,1,2,\"Ciao\",DT_WORDBREAK,\"  \",25,FW_GROSSO\nTESTO=0,1,2,\"solo una,DT_RIGHT\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 2u);
         // A font name made of blanks falls back to Arial Narrow and an unknown weight to 400, the
         // same values a TESTO line gets when it leaves them out. DT_WORDBREAK is 16, its Windows
         // value.
         ExpectItem(l.items[0], 0, LAY_TESTO, 1, 2, 0, 0, "Ciao", 16, "Arial Narrow", 25, 400, 0);
         // An opening quote with no closing one gives an empty text. The alignment of such a line
         // is not laid down here.
         EXPECT_EQ(TXT(l.items[1].szTesto), "");
       }},
      {"testo di 256 caratteri riempie il campo, uno piu' lungo e' tagliato",
       "[LAYOUT]\nCELLA=0,1,2,3,4,\"" + std::string(256, 'B') + "\",DT_RIGHT\nCELLA=0,1,2,3,4,\"" +
           std::string(300, 'C') + "\",DT_CENTER\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 2u);
         // The text takes the field to its last byte, with no room for a terminator, so a fixed
         // 256 bytes are compared.
         EXPECT_EQ(std::string(l.items[0].szTesto, 256), std::string(256, 'B'));
         EXPECT_EQ(l.items[0].nAllineamento, 2);
         EXPECT_EQ(std::string(l.items[1].szTesto, 256), std::string(256, 'C'));
         // 300 letters are cut to 256, but the alignment is still read from behind the closing
         // quote and not from the part that was cut away.
         EXPECT_EQ(l.items[1].nAllineamento, 1);
       }},
      {"riga oltre 2048 byte letta intera",
       "[LAYOUT]\nCELLA=0,1,2,3,4,\"" + kLungo +
           "\",DT_RIGHT\n[DATI]\nDataBolla=0,1,2,3,4,DT_LEFT,\"Arial\",30,FW_BOLD\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 1u);
         // The alignment stands behind the 3000 letters. Had the line been read in pieces of 2048
         // bytes, it would be lost and the rest would turn up as a line of its own.
         EXPECT_EQ(l.items[0].nAllineamento, 2);
         ASSERT_EQ(l.dati.size(), 1u);
       }},
      {"DATI: nomi in ogni maiuscola, sconosciuti ignorati, peso sconosciuto 0, carattere non imposto",
       "[DATI]\nnomeVETTORE 1=2,10,20,30,40,DT_RIGHT,\"Arial\",28,FW_BOLD\nNomeDelCane=0,1,2,3,4\n"
       "ImpScadenza 10=0,1,2,3,4,DT_CENTER,\"\",30,FW_QUALCOSA\nDataOraVettore 2=0,5,6,7,8\nImponibile 11=0,1,2,3,4\n",
       [](const Letto& l) {
         // Five lines and three fields: "NomeDelCane" and "Imponibile 11" are no known names and
         // are dropped, where an unknown key under [LAYOUT] still leaves an item.
         ASSERT_EQ(l.dati.size(), 3u);
         const tag_LayDat& a = l.dati[0];
         EXPECT_EQ(a.nCopia, 2);
         EXPECT_EQ(a.nCodice, DAT_NOME_VETTORE1);
         EXPECT_EQ(a.x1, 10);
         EXPECT_EQ(a.y1, 20);
         EXPECT_EQ(a.x2, 30);
         EXPECT_EQ(a.y2, 40);
         EXPECT_EQ(a.nAllineamento, 2);
         EXPECT_EQ(TXT(a.szFont), "Arial");
         EXPECT_EQ(a.nAltezza, 28);
         EXPECT_EQ(a.nPeso, 700);
         EXPECT_EQ(l.dati[1].nCodice, 1169);
         EXPECT_EQ(l.dati[1].nAllineamento, 1);
         // Here an empty font stays empty and an unknown weight gives 0, unlike a TESTO line,
         // which falls back to Arial Narrow and 400.
         EXPECT_EQ(TXT(l.dati[1].szFont), "");
         EXPECT_EQ(l.dati[1].nPeso, 0);
         EXPECT_EQ(l.dati[2].nCodice, DAT_DATA_ORA_VETTORE2);
         EXPECT_EQ(l.dati[2].x1, 5);
       }},
      {"DETTAGLI: posizione, carattere e colonne, commento dopo il punto e virgola",
       "[DETTAGLI]\nPosYInit=1010\nFONT=\"Arial\",28,40,700\nQuantita=7,1200,1400,DT_RIGHT,\"Arial\",28,FW_NORMAL ; "
       "DT_CENTER\nDescrizione=0,300,1100 | resto\nColore=0,1,2\n",
       [](const Letto& l) {
         // The unknown column "Colore" is dropped. A column has two horizontal positions and no
         // vertical ones, so the values after the first go to x1 and x2.
         ASSERT_EQ(l.det.size(), 2u);
         const tag_LayDet& q = l.det[0];
         EXPECT_EQ(q.nRiservato, 7);
         EXPECT_EQ(q.nCodice, DET_QUANTITA);
         EXPECT_EQ(q.x1, 1200);
         EXPECT_EQ(q.x2, 1400);
         // The DT_CENTER after the semicolon is part of the comment and must not replace the
         // DT_RIGHT before it.
         EXPECT_EQ(q.nAllineamento, 2);
         EXPECT_EQ(TXT(q.szFont), "Arial");
         EXPECT_EQ(q.nAltezza, 28);
         EXPECT_EQ(q.nPeso, 400);
         EXPECT_EQ(l.det[1].nCodice, DET_DESCRIZIONE);
         // The value is "1100 | resto": the number is taken and the rest of the token does not
         // spoil it.
         EXPECT_EQ(l.det[1].x2, 1100);
         EXPECT_EQ(l.det[1].nAllineamento, 0);
         tag_LayPar e;
         // FONT and PosYInit of this section describe the whole block and go into the parameter
         // record, not into the list of columns.
         SetFont(e.Dettagli, "Arial", 28, 40, 700);
         e.Dettagli.nPosYInit = 1010;
         ExpectPar(l.par, e);
       }},
      {"INTESTAZIONE e FILIALE: carattere, cornice, testo e posizioni",
       "[INTESTAZIONE]\nFONT=\"Arial\",34,45,400\nCELLA=3,1100,220,2000,500,\"Spett.le\",DT_CENTER\nPosXInit=1130\n"
       "PosYInit=240\n[FILIALE]\nTESTO=9,1100,520,\"Destinazione\",DT_RIGHT,\"Tahoma\",24,FW_BOLD,450\nPosXInit=1130\n"
       "PosYInit=560\nFONT=\"Verdana\",30,40,600\n",
       [](const Letto& l) {
         tag_LayPar e;
         SetFont(e.Intestazione, "Arial", 34, 45, 400);
         e.Intestazione.x1 = 1100;
         e.Intestazione.y1 = 220;
         e.Intestazione.x2 = 2000;
         e.Intestazione.y2 = 500;
         std::strcpy(e.Intestazione.szTesto, "Spett.le");
         e.Intestazione.nAllineamento = 1;
         e.Intestazione.nPosXInit = 1130;
         e.Intestazione.nPosYInit = 240;
         // The TESTO line set Tahoma, 24, bold, and the FONT line after it replaces them: the
         // later line wins. The text, its place and its alignment stay as TESTO gave them.
         SetFont(e.Filiale, "Verdana", 30, 40, 600);
         e.Filiale.x1 = 1100;
         e.Filiale.y1 = 520;
         std::strcpy(e.Filiale.szTesto, "Destinazione");
         e.Filiale.nAllineamento = 2;
         e.Filiale.nPosXInit = 1130;
         e.Filiale.nPosYInit = 560;
         ExpectPar(l.par, e);
         // CELLA and TESTO under these two headings fill the blocks of the parameter record and
         // add no item to the page.
         EXPECT_TRUE(l.items.empty());
       }},
      {"UTF-8 con BOM: la prima sezione resta, le lettere accentate arrivano in Windows-1252",
       "\xEF\xBB\xBF[LAYOUT]\nTESTO=0,1,2,\"Città € più\",DT_LEFT,\"Arial\",30,FW_BOLD\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 1u);
         // The three bytes of the mark stand before the first heading. Left in place they would
         // hide it, and the TESTO line would be skipped like a line without a section.
         EXPECT_EQ(TXT(l.items[0].szTesto), Cp("Città € più"));
       }},
      {"UTF-8 senza BOM", "[LAYOUT]\nCELLA=0,1,2,3,4,\"Quantità\",DT_CENTER\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 1u);
         // With no mark to go by, the two bytes of "à" still have to arrive as the one byte of
         // Windows-1252.
         EXPECT_EQ(TXT(l.items[0].szTesto), Cp("Quantità"));
         EXPECT_EQ(l.items[0].nAllineamento, 1);
       }},
      {"Windows-1252, con una lettera accentata fuori dalle virgolette",
       "[LAYOUT]\nCELLA=0,100\xB0,200,300,400,\"Citt\xE0\",DT_RIGHT\n",
       [](const Letto& l) {
         ASSERT_EQ(l.items.size(), 1u);
         // B0 followed by a comma is not valid UTF-8, so the bytes are taken as they are and
         // "Citt\xE0" stays unchanged. The same B0 stands behind the digits of x1, which still
         // reads as 100.
         ExpectItem(l.items[0], 0, LAY_CELLA, 100, 200, 300, 400, "Citt\xE0", 2, "", 0, 0, 0);
       }},
  };
  return casi;
}

TEST(LayoutReader, TableOfCases) {
  for (const Caso& c : Casi()) {
    SCOPED_TRACE(c.nome);
    // A failed ASSERT inside a check returns from that check alone, so the rows after it are still
    // run.
    c.verifica(Leggi(c.testo));
  }
}

// Values beyond the page are refused as the layout is read: the lines that
// carry them are left out, so the drawing never meets them.
TEST(LayoutReader, ValuesBeyondThePageAreRefused) {
  const Letto l = Leggi(
      "[LAYOUT]\nCELLA=0,100,100,2147483647,200,\"A\",DT_LEFT\nCELLA=0,100,100,300,200,\"B\",DT_LEFT\n"
      "TESTO=0,100,100,\"C\",DT_LEFT,\"Arial\",2147483647,FW_BOLD\nTESTO=0,-5,100,\"D\",DT_LEFT,\"Arial\",30,FW_BOLD\n"
      "[DATI]\nNumeroBolla=0,110,550,390,9999999,DT_CENTER,\"Arial\",30,FW_NORMAL\n"
      "DataBolla=0,410,550,690,596,DT_CENTER,\"Arial\",30,FW_NORMAL\n"
      "[DETTAGLI]\nPosYInit=990\nPosYInit=2147483647\nFONT=\"Arial\",28,2147483647,400\n"
      "Codice=0,108,2147483647,DT_LEFT,\"Arial\",28,FW_NORMAL\nQuantita=0,1328,1512,DT_RIGHT,\"Arial\",28,FW_NORMAL\n"
      "[INTESTAZIONE]\nFONT=\"Arial\",34,45,400\nFONT=\"Arial\",99999,45,400\nPosXInit=1130\nPosXInit=-2147483648\n"
      "CELLA=0,1100,220,2000,2147483647,\"Spett.le\",DT_LEFT\n");
  // "A" has x2 out of range, "C" its height and "D" a negative x1. One bad value drops the whole
  // line, not just the value, and "B" is what remains.
  ASSERT_EQ(l.items.size(), 1u);
  EXPECT_EQ(TXT(l.items[0].szTesto), "B");
  ASSERT_EQ(l.dati.size(), 1u);
  EXPECT_EQ(l.dati[0].nCodice, DAT_DATA_BOLLA);
  ASSERT_EQ(l.det.size(), 1u);
  EXPECT_EQ(l.det[0].nCodice, DET_QUANTITA);
  // The second PosYInit is refused and the 990 read before it stays.
  EXPECT_EQ(l.par.Dettagli.nPosYInit, 990);
  // The one FONT line of this section has a step out of range, so none of it is taken and the step
  // keeps its initial 0.
  EXPECT_EQ(l.par.Dettagli.nPasso, 0);
  EXPECT_EQ(l.par.Intestazione.nAltezza, 34);
  EXPECT_EQ(l.par.Intestazione.nPosXInit, 1130);
  // The cell's y2 is out of range, so the frame is refused and y2 stays 0 instead of being cut to
  // some limit.
  EXPECT_EQ(l.par.Intestazione.y2, 0);
}

TEST(LayoutReader, TokensAndNames) {
  CCommonPrint p;
  const std::string line = "0,\"a,b\",,x";
  size_t pos = 0;
  EXPECT_EQ(p.NextToken(line, &pos), "0");
  // The quotes stay on the token, and the comma between them does not end it.
  EXPECT_EQ(p.NextToken(line, &pos), "\"a,b\"");
  // The gap between two commas comes back as an empty token. The CELLA lines of the table above
  // nevertheless read repeated commas as one.
  EXPECT_EQ(p.NextToken(line, &pos), "");
  EXPECT_EQ(p.NextToken(line, &pos), "x");
  EXPECT_EQ(pos, line.size());
  // At the end of the line the answer is an empty token too, so the position is what tells the end
  // from an empty value.
  EXPECT_EQ(p.NextToken(line, &pos), "");
  EXPECT_EQ(p.GetFontWeight(" fw_extralight "), 200);
  EXPECT_EQ(p.GetFontWeight("FW_LIGHT"), 300);
  EXPECT_EQ(p.GetFontWeight("FW_MEDIUM"), 500);
  EXPECT_EQ(p.GetFontWeight("FW_EXTRABOLD"), 800);
  EXPECT_EQ(p.GetFontWeight("FW_THIN"), 100);
  // DT_BOTTOM is not one of the horizontal alignments and gives 0, the value of DT_LEFT.
  EXPECT_EQ(p.GetAllineamento("DT_BOTTOM"), 0);
  EXPECT_EQ(p.GetAllineamento(" dt_right"), 2);
}

// The folders of the search, each a temporary folder.
class LayoutFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString() + "/dati";
    gDirDati = root_;
    gDirAzienda = root_ + "/ALFA";
    gDirEsercizio = root_ + "/ALFA/2024";
    // Creating the innermost folder creates the two above it as well.
    fs::create_directories(gDirEsercizio);
  }
  // The three folders are globals and would otherwise go on pointing into the temporary folder
  // after it is removed.
  void TearDown() override { gDirDati = gDirAzienda = gDirEsercizio = ""; }
  // The stream is a temporary, so the file is written out and closed when the statement ends,
  // before the next read looks for it. Binary mode keeps the line ends as given.
  static void Scrivi(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Reads into lay_ and puts the path of the file found into letto_. Both are reused from one read
  // to the next, which is how the tests see whether old contents are cleared. Inside the fixture
  // this name hides the function above that parses a text.
  int Leggi(const std::string& name, std::vector<std::string>* variants = nullptr) {
    return CCommonPrint().ReadLay(name, &lay_, variants, &letto_);
  }

  QTemporaryDir dir_;
  std::string root_;
  LayoutDocumento lay_;
  std::string letto_;
  win::ScopedScriptedMessageBox box_;
};

TEST_F(LayoutFilesTest, SearchOrderFromTheYearToTheShippedLayouts) {
  // Nothing in the data folders: the layout shipped with the program.
  ASSERT_EQ(Leggi("FatVen"), 1);
  EXPECT_EQ(letto_, win::ProgramShareFolder() + "/layout/FatVen.Lay");
  // Shows that the shipped file was really parsed and not just found.
  EXPECT_GT(lay_.items.size(), 10u);

  Scrivi(gDirDati + "/FatVen.Lay", "[PARAMETRI]\nNumeroDettagli=3\n");
  ASSERT_EQ(Leggi("FatVen"), 1);
  EXPECT_EQ(letto_, gDirDati + "/FatVen.Lay");
  // The file in the data folder has no [LAYOUT], so the items of the shipped layout must be gone
  // and not carried over.
  EXPECT_TRUE(lay_.items.empty());
  EXPECT_EQ(lay_.par.NumeroDettagli, 3);

  // A firm's file saved in another case is found too.
  Scrivi(gDirAzienda + "/fatven.lay", "[PARAMETRI]\nNumeroDettagli=2\n");
  ASSERT_EQ(Leggi("FatVen"), 1);
  EXPECT_EQ(letto_, gDirAzienda + "/fatven.lay");

  Scrivi(gDirEsercizio + "/FatVen.Lay", "[PARAMETRI]\nNumeroDettagli=1\n");
  ASSERT_EQ(Leggi("FatVen"), 1);
  EXPECT_EQ(letto_, gDirEsercizio + "/FatVen.Lay");
  EXPECT_EQ(lay_.par.NumeroDettagli, 1);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(LayoutFilesTest, MissingLayoutAndUnreadableFolder) {
  // Leftovers from an earlier read, to show that a failed read clears them.
  lay_.items.resize(3);
  lay_.par.NumeroDettagli = 9;
  ASSERT_EQ(Leggi("Inesistente"), 0);
  ASSERT_EQ(box_.Texts().size(), 1u);
  // rfind with position 0 matches just at the start of the text, so this compares the beginning,
  // up to the data folder. What the message lists after that is not compared.
  EXPECT_EQ(box_.Texts()[0].rfind("Il modulo di stampa \"Inesistente\" (file Inesistente.Lay) non è stato trovato in "
                                  "nessuna delle cartelle:\n" +
                                      gDirEsercizio + "\n" + gDirAzienda + "\n" + gDirDati + "\n",
                                  0),
            0u)
      << box_.Texts()[0];
  EXPECT_NE(box_.Texts()[0].find("\nStampa non possibile."), std::string::npos);
  EXPECT_TRUE(lay_.items.empty());
  EXPECT_EQ(lay_.par.NumeroDettagli, 0);
  // A read through the folders starts the three image flags at 1, also when no file is found,
  // while a record made by itself has them at 0.
  EXPECT_EQ(lay_.par.ImgSfondo, 1);
  EXPECT_EQ(lay_.par.ImgIntestazione, 1);
  EXPECT_EQ(lay_.par.ImgPiedePagina, 1);
  box_.Clear();

  // A company folder that cannot be read stops the search at step 2.
  gDirAzienda = root_ + "/" + std::string(300, 'x');
  // A name of 300 characters is too long for the usual file systems, so looking into the folder
  // fails instead of finding nothing. The search must not go on to the shipped FatVen, which would
  // be printed in place of the company's own.
  ASSERT_EQ(Leggi("FatVen"), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il modulo di stampa \"FatVen\" non si è potuto cercare:\nla "
                                                   "cartella\n" +
                                                   gDirAzienda + "\nnon si è potuta leggere.\nStampa non possibile."});
  box_.Clear();
}

TEST_F(LayoutFilesTest, VariantsSortedBaseFirstAndPreprintedApart) {
  for (const char* n : {"BolVen2.Lay", "BolVenPre.Lay", "BolVen.Lay", "bolven10.LAY", "BolVenPre2.Lay", "FatVen.Lay"})
    Scrivi(gDirEsercizio + "/" + n, "[PARAMETRI]\nNumeroDettagli=5\n");
  // A folder whose name looks like a variant must not appear in the list.
  fs::create_directories(gDirEsercizio + "/BolVenCartella.Lay");
  std::vector<std::string> variants{"gia' presente"};
  ASSERT_EQ(Leggi("BolVen", &variants), 1);
  // The entry already there stays first: the read adds to the list and orders just what it adds.
  // After the base the names go letter by letter without regard to case, so "bolven10" comes
  // before "BolVen2". The "Pre" files belong to the list of BolVenPre.
  EXPECT_EQ(variants, (std::vector<std::string>{"gia' presente", "BolVen", "bolven10", "BolVen2"}));

  variants.clear();
  ASSERT_EQ(Leggi("BolVenPre", &variants), 1);
  EXPECT_EQ(variants, (std::vector<std::string>{"BolVenPre", "BolVenPre2"}));

  // A variant is read as the base is: the same search, the file found.
  ASSERT_EQ(Leggi("BolVen2"), 1);
  EXPECT_EQ(letto_, gDirEsercizio + "/BolVen2.Lay");

  // The combo selects the variant of the file actually read, whatever its case.
  variants.clear();
  Scrivi(gDirAzienda + "/fatven.lay", "[PARAMETRI]\nNumeroDettagli=5\n");
  Scrivi(gDirAzienda + "/FatVenBis.Lay", "[PARAMETRI]\nNumeroDettagli=5\n");
  // With the year's file gone, the search reaches the company folder, where the names are written
  // in another case.
  fs::remove(gDirEsercizio + "/FatVen.Lay");
  ASSERT_EQ(Leggi("FatVen", &variants), 1);
  EXPECT_EQ(variants, (std::vector<std::string>{"fatven", "FatVenBis"}));
  EXPECT_EQ(CCommonPrint::IndiceVariante(variants, letto_), 0);
  ASSERT_EQ(Leggi("FATVENBIS"), 1);
  EXPECT_EQ(CCommonPrint::IndiceVariante(variants, letto_), 1);
  // With no file read there is nothing to select, which is told by -1.
  EXPECT_EQ(CCommonPrint::IndiceVariante(variants, ""), -1);
}

TEST_F(LayoutFilesTest, EachReadStartsFromAFreshParameterRecord) {
  Scrivi(gDirEsercizio + "/Primo.Lay",
         "[PARAMETRI]\nNumeroDettagli=30\nOrigineX=5\nFormatoIBAN=1\nImgSfondo=0\n[DETTAGLI]\nPosYInit=900\n"
         "[INTESTAZIONE]\nPosXInit=1130\n");
  // Gives one value and nothing else, so the origin, the IBAN format, the image flag and the
  // positions of "Primo" would show if they survived the first read.
  Scrivi(gDirEsercizio + "/Secondo.Lay", "[PARAMETRI]\nNumeroDettagli=10\n");
  ASSERT_EQ(Leggi("Primo"), 1);
  EXPECT_EQ(lay_.par.FormatoIBAN, 1);
  ASSERT_EQ(Leggi("Secondo"), 1);
  tag_LayPar e;
  e.NumeroDettagli = 10;
  e.ImgSfondo = e.ImgIntestazione = e.ImgPiedePagina = 1;
  ExpectPar(lay_.par, e);
}

TEST(LayoutDetails, RowsPerPageWithinTheKindsCapacity) {
  win::ScopedScriptedMessageBox box;
  CCommonPrint p;
  tag_LayPar par;
  // The layout's number is used up to the capacity of the kind of document: 30 of 50 stays 30, 80
  // of 50 becomes 50. Lowering it is done without a message.
  const struct {
    int numero, capacita, attese;
  } casi[] = {{30, kDettagliPaginaFattura, 30},
              {80, kDettagliPaginaFattura, 50},
              {250, kDettagliPaginaBolla, 200},
              {150, kDettagliPaginaOrdine, 100},
              {1, kDettagliPaginaOrdine, 1}};
  for (const auto& c : casi) {
    par.NumeroDettagli = c.numero;
    EXPECT_EQ(p.DettagliPerPagina(par, c.capacita, "FatVen"), c.attese) << c.numero;
  }
  EXPECT_TRUE(box.shown.empty());
  for (int n : {0, -4}) {
    par.NumeroDettagli = n;
    // With zero or a negative number the print is given up: the answer is 0 and one message is
    // shown for each of the two calls.
    EXPECT_EQ(p.DettagliPerPagina(par, kDettagliPaginaFattura, "FatVen"), 0);
  }
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.Texts()[0], "Attenzione!\nIl modulo FatVen non indica quante righe di dettaglio stampare per pagina "
                            "(NumeroDettagli).\nStampa annullata.");
  box.Clear();
}

TEST(LayoutDetails, AtMostTenDueDatesOnAPage) {
  auto page = std::make_unique<tag_PagFDV>();
  CCommonPrint p;
  // Fills the ten places with values that tell them apart: place 9 gets 1000 * 10 = 10000 and 9 +
  // 0.5 = 9.5.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(p.SetScadenza(page.get(), k, 1000.0 * (k + 1), k + 0.5), 1);
  // Place 10 is one past the end and -1 one before the start. Both are refused with 0 and write
  // nothing into the page.
  EXPECT_EQ(p.SetScadenza(page.get(), 10, 99, 99), 0);
  EXPECT_EQ(p.SetScadenza(page.get(), -1, 99, 99), 0);
  EXPECT_EQ(page->nFormatoIBAN, 0);  // the field after the due amounts
  EXPECT_EQ(page->dScadenze[0], 1000.0);
  EXPECT_EQ(page->dScadenze[9], 10000.0);
  EXPECT_EQ(page->dImpScadenze[9], 9.5);
}

TEST(LayoutDetails, IbanAsStoredOrInGroupsOfFour) {
  // Blanks are taken out before grouping, so the odd spacing of the stored text does not show. The
  // 27 characters give six groups of four and a last one of three.
  EXPECT_EQ(CCommonPrint::FormatIBAN("it60 x054 2811101000000123456", 0), "IT60 X054 2811 1010 0000 0123 456");
  // Format 1 leaves the text as stored, small letters and spacing included.
  EXPECT_EQ(CCommonPrint::FormatIBAN("it60 x054 2811101000000123456", 1), "it60 x054 2811101000000123456");
  EXPECT_EQ(CCommonPrint::FormatIBAN("IT60-X054:2811", 0), "IT60 X054 2811");
  EXPECT_EQ(CCommonPrint::FormatIBAN("", 0), "");
}

}  // namespace
}  // namespace layout_reader
using layout_reader::LayoutFilesTest;

#undef TXT
