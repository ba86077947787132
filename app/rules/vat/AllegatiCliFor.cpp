// The customer/supplier lists: collection and exports.
#include "AllegatiCliFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "CsvWriter.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DatiContribuente.h"
#include "ExportSink.h"
#include "FixedRecordWriter.h"
#include "Identificativi.h"
#include "Format.h"
#include "RecordKey.h"
#include "RecordsTabelle.h"
#include "SpreadsheetXml.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

using win::Format;

namespace allegati_cli_for {
namespace {

constexpr const char* kDove = "Allegati Clienti/Fornitori";
constexpr const char* kDoveSuccessivo = "Anagrafica Contabile anno successivo";

// IsNullField takes the width as an int, so the record's size_t widths are narrowed here. The
// field needs no terminating zero, because its width is passed along.
bool Vuoto(const char* p, size_t n) { return IsNullField(p, static_cast<int>(n)) != 0; }

// Clears the six current-year figures that BloccoAnnoAllegati tests, so a row treated this way
// fails that test and yields no current-year line in the spreadsheet. The two lists of fields must
// stay the same.
void AzzeraAnno(tag_RecAna& a) {
  a.SetNumeroDocumenti(0);
  a.SetImponibile(0);
  a.SetImportoIVA(0);
  a.SetEsente(0);
  a.SetEsenteArt8(0);
  a.SetNonImponibile(0);
}

// Clears the counterpart figures tested by BloccoPrecAllegati. RaccogliAllegati applies it to each
// record it keeps from the current file, so previous-year figures can only come from the next
// year's file.
void AzzeraPrec(tag_RecAna& a) {
  a.SetNumeroDocumentiPrec(0);
  a.SetImponibilePrec(0);
  a.SetImportoIVAPrec(0);
  a.SetEsentePrec(0);
  a.SetEsenteArt8Prec(0);
  a.SetNonImponibilePrec(0);
}

// Copies only the six previous-year figures. The name, the codes and the current-year figures of
// the target stay, and the caller decides on its own whether a code is to be filled in.
void CopiaPrec(tag_RecAna& a, const tag_RecAna& da) {
  a.SetNumeroDocumentiPrec(da.NumeroDocumentiPrec());
  a.SetImponibilePrec(da.ImponibilePrec());
  a.SetImportoIVAPrec(da.ImportoIVAPrec());
  a.SetEsentePrec(da.EsentePrec());
  a.SetEsenteArt8Prec(da.EsenteArt8Prec());
  a.SetNonImponibilePrec(da.NonImponibilePrec());
}

// The next year's names file, opened only when it exists (a report never
// creates it); a missing file is no error, another failure is reported.
int ApriAnagraficaSuccessiva(DestinoAvvisi& avvisi) {
  // The parameter block is a global slot, so one next-year file can be open through it at a time.
  // A return of 0 obliges the caller to call ChiudiAnagraficaSuccessiva.
  tag_BTRVFilePrm* prm = &gPB[PB_PDC_SUCC];
  const std::string path = DataFilePath(Format("%s/%d", gDirAzienda.c_str(), gEsercizio + 1), "Ana_PDC");
  // A path as long as the field is refused too, since one byte must remain for the terminating
  // zero. The return comes before the block is touched, and RaccogliAllegati ends the run on this
  // status.
  if (path.size() >= sizeof prm->FileName) return B_INVALID_FILENAME;
  // Zeroing the whole block first also supplies the zero after the name, because the copy below
  // moves only the characters of the path.
  std::memset(prm, 0, sizeof *prm);
  std::memcpy(prm->FileName, path.data(), path.size());
  // The open itself is silent, so that a missing file raises no message. The test below then
  // reports the other failures through avvisi.
  const int st = gBtFile.OpenFile(prm, 0, kDoveSuccessivo, BtSilenzio::Tace);
  if (st != 0 && st != B_FILE_NOT_FOUND)
    avvisi.Di(Avviso::Archivio(B_OPEN, st, kDoveSuccessivo, TestoErroreApertura(st, prm->FileName, kDoveSuccessivo)));
  return st;
}

// The close must come before the clearing, because CloseFile works from the block that the memset
// wipes.
void ChiudiAnagraficaSuccessiva() {
  gBtFile.CloseFile(&gPB[PB_PDC_SUCC], BtSilenzio::Tace);
  std::memset(&gPB[PB_PDC_SUCC], 0, sizeof gPB[PB_PDC_SUCC]);
}

// The CSV and the telematic file round through here, and they do so on sums already made. A
// supplier's taxable amount plus tax is therefore rounded as one sum and can differ by a unit from
// the two rounded parts added together.
double Euro(double v) { return gMath.Arrotondamento(v, 1, 0); }

// An amount of the TAB text: 2 decimals, decimal comma, no separators,
// one leading blank (a zero is a single blank).
std::string ImportoTxt(double v) { return CompattoAllegati(FormatNumberStr(v, 15, 2, FN_NO_SEPARATORI | FN_COMPATTO)); }

}  // namespace
}  // namespace allegati_cli_for

// The exports treat every row that is not a customer as a supplier: "F" in the text and
// spreadsheet, the "FR" codes in the telematic file. With selezione 1, 2 or 3 FiltroAllegati lets
// no other type through.
bool ClienteAllegati(const tag_RecAna& a) { return a.Tipo() == ANA_CLIENTE; }

std::string CompattoAllegati(const std::string& s) { return s.empty() ? " " : s; }

// Decides from type and codes alone; the amounts are tested separately by the caller. It is
// applied to both years' files, so a record of the next year has to pass the same selection before
// it is matched or added.
bool FiltroAllegati(const tag_RecAna& a, const SelezioneAllegati& sel) {
  const int t = a.Tipo();
  // Values of selezione other than 1, 2 and 3 put no limit on the type.
  if (sel.selezione == 1 && t != ANA_CLIENTE) return false;
  if (sel.selezione == 2 && t != ANA_FORNITORE) return false;
  if (sel.selezione == 3 && t != ANA_CLIENTE && t != ANA_FORNITORE) return false;
  const bool senzaPIVA = allegati_cli_for::Vuoto(a.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
  // Without privati, a record needs a VAT number to stay, even when it has a tax code.
  if (!sel.privati && senzaPIVA) return false;
  // This holds even with privati set: a record whose only code is the foreign VAT number is left
  // out. One with none of the three codes passes here, and the telematic export later reports its
  // missing VAT number.
  if (senzaPIVA && allegati_cli_for::Vuoto(a.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth) &&
      !allegati_cli_for::Vuoto(a.PartitaIVAEsteraPtr(), tag_RecAna::kPartitaIVAEsteraWidth))
    return false;
  return true;
}

// One figure other than zero is enough, a negative one or a bare document count included. Figures
// that would cancel each other out in a sum therefore still count as movement.
bool BloccoAnnoAllegati(const tag_RecAna& a) {
  return a.NumeroDocumenti() != 0 || a.Imponibile() != 0 || a.NonImponibile() != 0 || a.ImportoIVA() != 0 ||
         a.Esente() != 0 || a.EsenteArt8() != 0;
}

bool BloccoPrecAllegati(const tag_RecAna& a) {
  return a.NumeroDocumentiPrec() != 0 || a.ImponibilePrec() != 0 || a.NonImponibilePrec() != 0 ||
         a.ImportoIVAPrec() != 0 || a.EsentePrec() != 0 || a.EsenteArt8Prec() != 0;
}

// Adds the two years together and merges the plain exempt and the article 8 amounts. With Esente
// 100, EsenteArt8 50, EsentePrec 20 and EsenteArt8Prec 5, esente becomes 175. The spreadsheet does
// not use this, since it keeps the years on separate lines.
TotaliRigaAllegati TotaliAllegati(const tag_RecAna& a) {
  TotaliRigaAllegati t;
  t.imponibile = gMath.AdjustDouble(a.Imponibile() + a.ImponibilePrec());
  t.iva = gMath.AdjustDouble(a.ImportoIVA() + a.ImportoIVAPrec());
  t.nonImponibile = gMath.AdjustDouble(a.NonImponibile() + a.NonImponibilePrec());
  t.esente = gMath.AdjustDouble(a.Esente() + a.EsenteArt8() + a.EsentePrec() + a.EsenteArt8Prec());
  return t;
}

// Works in three steps: the current file gives the rows, the next year's file adds previous-year
// figures or new rows, and a sort by name fixes the order. On false, righe may hold a partial and
// unsorted list, so it must not be exported.
bool RaccogliAllegati(const SelezioneAllegati& sel, std::vector<RigaAllegati>& righe, std::atomic<int>& running,
                      const std::function<void()>& dopoRecord, DestinoAvvisi& avvisi) {
  righe.clear();
  // The empty key starts the scan at the beginning. The same k is passed to each call and carries
  // the position from one record to the next, so it must not be reset inside the loop.
  orv::RecordKey k;
  int status = 0;
  while (running.load()) {
    tag_RecAna a;
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, k.b, 2, allegati_cli_for::kDove);
    if (dopoRecord) dopoRecord();
    if (status != 0) break;
    // A record with no movement in the current year is skipped here even if it has previous-year
    // figures of its own. It can still enter later as a row of the next year's file.
    if (!FiltroAllegati(a, sel) || !BloccoAnnoAllegati(a)) continue;
    allegati_cli_for::AzzeraPrec(a);
    righe.push_back({a, false});
  }
  // End of file is the only good way out of the loop, and an empty file reaches it at once. A read
  // error or a cleared running flag ends the run before the next year's file is opened.
  if (status != B_END_OF_FILE || !running.load()) return false;

  // A next year's names file that exists but cannot be read ends the run:
  // its rows would go out without their previous year and codes.
  const int successiva = allegati_cli_for::ApriAnagraficaSuccessiva(avvisi);
  if (successiva != 0 && successiva != B_FILE_NOT_FOUND) return false;
  // Without a next year's file this step is skipped and the list is still complete, with all
  // previous-year figures at zero.
  if (successiva == 0) {
    // The scan of the second file needs a fresh key, because k still holds the last position
    // reached in the first one.
    k = orv::RecordKey();
    status = 0;
    while (running.load()) {
      tag_RecAna a;
      status = gBtFile.GetGreaterRec(&gPB[PB_PDC_SUCC], &a, k.b, 2, allegati_cli_for::kDoveSuccessivo);
      if (dopoRecord) dopoRecord();
      if (status != 0) break;
      if (!FiltroAllegati(a, sel) || !BloccoPrecAllegati(a)) continue;
      // The two files are joined on the record number, not on name or codes. The search is linear
      // over all the rows gathered so far, so its cost grows with the product of the two files'
      // selected records.
      auto it =
          std::find_if(righe.begin(), righe.end(), [&](const RigaAllegati& r) { return r.ana.Numero() == a.Numero(); });
      if (it != righe.end()) {
        allegati_cli_for::CopiaPrec(it->ana, a);
        // Codes are taken from the next year only where the current record has none, so a code
        // already present is never replaced. The two codes are tested independently of each other.
        if (allegati_cli_for::Vuoto(it->ana.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth))
          std::memcpy(it->ana.CodiceFiscalePtr(), a.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth);
        if (allegati_cli_for::Vuoto(it->ana.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth))
          std::memcpy(it->ana.PartitaIVAPtr(), a.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
      } else {
        // The current-year figures in the next year's file belong to that later year. They are
        // cleared so the row carries previous-year amounts only, and the true flag marks it as
        // coming from that file alone.
        allegati_cli_for::AzzeraAnno(a);
        righe.push_back({a, true});
      }
    }
    // Closed before the status is examined, so the file does not stay open when the scan failed or
    // was stopped.
    allegati_cli_for::ChiudiAnagraficaSuccessiva();
    if (status != B_END_OF_FILE || !running.load()) return false;
  }
  // Compares the raw bytes of the fixed-width name, so upper and lower case sort apart. The stable
  // sort keeps equal names in reading order, which AllegatiInvariati relies on when it compares
  // two collections position by position.
  std::stable_sort(righe.begin(), righe.end(), [](const RigaAllegati& x, const RigaAllegati& y) {
    return std::memcmp(x.ana.RagioneSocialePtr(), y.ana.RagioneSocialePtr(), tag_RecAna::kRagioneSocialeWidth) < 0;
  });
  // A stop requested during the sort still makes the result false.
  return running.load() != 0;
}

// ---- TAB text and CSV ----

namespace allegati_cli_for {
namespace {

// A text field of the TAB file: a tab, CR or LF inside would split the
// line or shift the columns, so each becomes a blank.
std::string CampoTxt(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace
}  // namespace allegati_cli_for

// Writes one line per row with both years side by side, in 16 columns that must follow the order
// of the heading. Amounts keep their two decimals here, unlike the CSV and the telematic file. The
// result is true only after Commit has succeeded.
bool EsportaTxtAllegati(const std::vector<RigaAllegati>& righe, const std::string& path, DestinoAvvisi& avvisi) {
  CExportSink sink;
  if (!sink.Open(path)) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  sink.Write(
      "Cli/For\tNum.\tCodice\tDescrizione\tP.IVA\tC.Fis.\tN.Doc.\tImponibile\tImporto IVA\tNonImponibile\tEsente\t"
      "AP)N.Doc.\tAP)Imponibile\tAP)Importo IVA\tAP)Non Imponibile\tAP)Esente\n");
  for (const RigaAllegati& r : righe) {
    const tag_RecAna& a = r.ana;
    std::string l = ClienteAllegati(a) ? "C" : "F";
    l += Format("\t%ld\t", static_cast<long>(a.Numero()));
    l += allegati_cli_for::CampoTxt(a.Codice()) + "\t" + allegati_cli_for::CampoTxt(a.RagioneSociale()) + "\t" +
         allegati_cli_for::CampoTxt(a.PartitaIVA()) + "\t" + allegati_cli_for::CampoTxt(a.CodiceFiscale()) + "\t";
    l += Format("%d\t", a.NumeroDocumenti());
    l += allegati_cli_for::ImportoTxt(a.Imponibile()) + "\t" + allegati_cli_for::ImportoTxt(a.ImportoIVA()) + "\t" +
         allegati_cli_for::ImportoTxt(a.NonImponibile()) + "\t" +
         allegati_cli_for::ImportoTxt(a.Esente() + a.EsenteArt8()) + "\t";
    l += Format("%d\t", a.NumeroDocumentiPrec());
    l += allegati_cli_for::ImportoTxt(a.ImponibilePrec()) + "\t" + allegati_cli_for::ImportoTxt(a.ImportoIVAPrec()) +
         "\t" + allegati_cli_for::ImportoTxt(a.NonImponibilePrec()) + "\t" +
         allegati_cli_for::ImportoTxt(a.EsentePrec() + a.EsenteArt8Prec()) + "\n";
    sink.Write(l);
  }
  if (!sink.Commit()) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  return true;
}

// Writes the two years added together, in whole units and without a heading line. Customer rows
// have 14 fields: three texts, four amounts and seven zeros.
bool EsportaCsvAllegati(const std::vector<RigaAllegati>& righe, const std::string& path, DestinoAvvisi& avvisi) {
  CExportSink sink;
  if (!sink.Open(path)) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  CCsvWriter csv(sink);
  for (const RigaAllegati& r : righe) {
    const tag_RecAna& a = r.ana;
    const TotaliRigaAllegati t = TotaliAllegati(a);
    csv.Field(a.CodiceFiscale());
    csv.Field(a.PartitaIVA());
    csv.Field(a.RagioneSociale());
    csv.Amount(allegati_cli_for::Euro(t.imponibile), 0);
    csv.Amount(allegati_cli_for::Euro(t.iva), 0);
    // Suppliers get one amount more, taxable plus tax, so their lines have 15 fields and every
    // field after it sits one place further right than on a customer line.
    if (!ClienteAllegati(a)) csv.Amount(allegati_cli_for::Euro(t.imponibile + t.iva), 0);
    csv.Amount(allegati_cli_for::Euro(t.nonImponibile), 0);
    csv.Amount(allegati_cli_for::Euro(t.esente), 0);
    for (int i = 0; i < 7; ++i) csv.Integer(0);
    csv.EndLine(true);
  }
  if (!sink.Commit()) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  return true;
}

// ---- Spreadsheet model ----

namespace allegati_cli_for {
namespace {

// The order is the column order of the sheet. The 22 entries go with the 22 widths, with the
// column numbers in StileColonna and kValidazioni, and with the order in which the data cells are
// written, so moving a column means changing all of them.
const char* const kTitoliExcel[22] = {"Partita IVA Ditta",
                                      "Codice Fiscale Ditta",
                                      "Tipologia Elenco",
                                      "Partita IVA Cliente/Fornitore",
                                      "Codice Fiscale Cliente/Fornitore",
                                      "Ragione sociale ovvero Cognome",
                                      "Ragione sociale ovvero Nome",
                                      "Tipo annualita'",
                                      "Tipo dettaglio",
                                      "Tipo documento",
                                      "Totale imponibile",
                                      "Totale imposta afferente ",
                                      "Imponibile comprensivo di imposta",
                                      "Importo non imponibile",
                                      "Importo esente",
                                      "Imponibili con IVA non esposta",
                                      "Annotazione libera",
                                      "Riferimenti documento",
                                      "Riferimenti registrazione",
                                      "Riferimenti IVA",
                                      "Riferimenti Cliente/Fornitore",
                                      "Identificativo alternativo"};

// Column n (1-based): text columns, amount columns, the others.
const char* StileColonna(int n, const char* testo, const char* importo, const char* altro) {
  // Columns 1, 2, 4 and 5 hold the VAT numbers and tax codes. They receive the styles with the "@"
  // format, Excel's text format, which suits codes that may begin with zeros.
  if (n == 1 || n == 2 || n == 4 || n == 5) return testo;
  if (n >= 11 && n <= 16) return importo;
  return altro;
}

// The three strings go into the XML as they are, so a rule must already be escaped, as with
// &quot;. An empty regola gives only the input prompt without a constraint, and titolo serves as
// both title and message of that prompt.
struct Validazione {
  const char* range;
  const char* regola;  // the rule's elements
  const char* titolo;
};

const Validazione kValidazioni[] = {
    {"R2C8:R65536C8", "<Type>List</Type><Value>&quot;0,1&quot;</Value>", "Tipo annualita`"},
    {"C4", "<Type>TextLength</Type><Value>11</Value>", "Partita IVA Cliente/Fornitore"},
    {"C6", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>", "Ragione Sociale / cognome"},
    {"C7", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>", "Ragione sociale / Nome"},
    {"C9", "<Type>List</Type><Value>&quot;0,1&quot;</Value>", "Tipo dettaglio"},
    {"R2C10:R65536C10", "<Type>List</Type><Value>&quot;1,2,3&quot;</Value>", "Tipo documento"},
    {"R2C11:R65536C11", "", "Totale imponibile"},
    {"C12", "", "Totale imposta afferente"},
    {"C14", "", "Importo non imponibile"},
    {"R2C15:R65536C15", "", "Importo esente"},
    {"C17", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>80</Value>", "Annotazione libera"},
    {"R1C8", "<Type>List</Type><Value>&quot;0,1&quot;</Value>", "Tipo annualita`"},
    {"R1C10", "<Type>List</Type><Value>&quot;1,2,3&quot;</Value>", "Tipo documento"},
    {"R1C11", "", "Totale imponibile"},
    {"C16", "", "Imponibili con IVA non esposta"},
    {"R1C15", "", "Importo esente"},
    {"C1", "<Type>TextLength</Type><Value>11</Value>", "Partita IVA Ditta"},
    {"R1C2", "<Type>TextLength</Type><Min>11</Min><Max>16</Max>", "Codice Fiscale Ditta"},
    {"C5", "<Type>TextLength</Type><Min>11</Min><Max>16</Max><ErrorStyle>Warn</ErrorStyle>",
     "Codice Fiscale Cliente/Fornitore"},
    {"C3", "<Type>List</Type><Value>&quot;C, F&quot;</Value>", "Tipologia elenco"},
    {"C18", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>", "Riferimento documento"},
    {"C19", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>", "Riferimento registrazione"},
    {"C22", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>20</Value>", "Identificativo alternativo"},
    {"C20", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>", "Riferimento IVA"},
    {"C21", "<Type>TextLength</Type><Qualifier>LessOrEqual</Qualifier><Value>30</Value>",
     "Riferimenti Cliente/Fornitore"},
    {"C13", "", "Imponibile comprensivo imposta"},
    {"R2C2:R65536C2", "<Type>TextLength</Type><Min>11</Min><Max>16</Max>", "Codice Fiscale Ditta"},
};

// An empty text becomes one blank, so the cell always has some content.
std::string TestoCella(const std::string& s) { return s.empty() ? " " : s; }

}  // namespace
}  // namespace allegati_cli_for

bool EsportaExcelAllegati(const std::vector<RigaAllegati>& righe, const tag_TabD1& azienda, const std::string& path,
                          DestinoAvvisi& avvisi) {
  CSpreadsheetXml x;
  // st keeps the first failure: each later step runs only while it is 0, so nothing more is
  // written after an error and the cause is not overwritten.
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  auto stile = [&](const char* id, int flags, const char* fill, const char* formato) {
    if (st == 0) st = x.AddStyleSimple(id, 9, flags, nullptr, "Swiss", fill, nullptr, formato);
  };
  const int bordi = SSF_BORDER_TOP | SSF_BORDER_LEFT | SSF_BORDER_RIGHT | SSF_BORDER_BOTTOM;
  const int titolo = bordi | SSF_ALIGN_CENTER | SSF_VALIGN_CENTER | SSF_WRAP | SSF_BOLD;
  // Three styles for the heading and three for the data, each trio holding text, plain and amount.
  // Columns refer to them by id, so the ids must be defined before EndStyles.
  stile("s62", titolo, "#C0C0C0", "@");
  stile("s63", titolo, "#C0C0C0", nullptr);
  stile("s64", titolo, "#C0C0C0", "Standard");
  stile("s65", SSF_ALIGN_CENTER | SSF_VALIGN_CENTER | SSF_WRAP, nullptr, nullptr);
  stile("s66", bordi, nullptr, "@");
  stile("s67", bordi, nullptr, nullptr);
  stile("s68", bordi, nullptr, "Standard");
  stile("s69", 0, nullptr, nullptr);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet("Elenco Clienti e Fornitori");
  if (st == 0) st = x.WriteText("<Table ss:StyleID=\"s69\" ss:DefaultRowHeight=\"12\">\n");
  const double larghezze[22] = {72.75, 106.5, 48.75, 86.25, 108,  205.5,  198,    53.25,  50.25,  58.5,   84,
                                84,    84,    84.75, 84.75, 85.5, 314.25, 173.25, 173.25, 173.25, 173.25, 173.25};
  // The style is set on the whole column, and the data cells below are written without one of
  // their own, so they take their look from here. The heading cells name their style explicitly.
  for (int c = 1; c <= 22; ++c)
    if (st == 0)
      st = x.WriteText(CSpreadsheetXml::Format(" <Column ss:StyleID=\"%s\" ss:Width=\"%.2f\"/>\n",
                                               allegati_cli_for::StileColonna(c, "s66", "s68", "s67"),
                                               larghezze[c - 1]));
  if (st == 0) st = x.BeginRowHeight(45, "s65");
  for (int c = 1; c <= 22; ++c)
    if (st == 0)
      st = x.AddCellString(allegati_cli_for::kTitoliExcel[c - 1],
                           allegati_cli_for::StileColonna(c, "s62", "s64", "s63"));
  if (st == 0) st = x.EndRow();
  // The company's codes are the same on every line, so they are read once. The tax code is taken
  // from the record by position, 16 characters at 326.
  const std::string pivaDitta = allegati_cli_for::TestoCella(azienda.PartitaIVA()),
                    cfDitta = allegati_cli_for::TestoCella(azienda.GetText(326, 16));
  for (const RigaAllegati& r : righe) {
    const tag_RecAna& a = r.ana;
    // A row gives up to two lines, block 0 for the current year and block 1 for the previous one.
    // A row with movement in both years gives two, and one found only in the next year's file
    // gives just the second.
    for (int blocco = 0; blocco < 2; ++blocco) {
      if (blocco == 0 ? !BloccoAnnoAllegati(a) : !BloccoPrecAllegati(a)) continue;
      const double imp = blocco == 0 ? a.Imponibile() : a.ImponibilePrec();
      const double iva = blocco == 0 ? a.ImportoIVA() : a.ImportoIVAPrec();
      const double nonImp = blocco == 0 ? a.NonImponibile() : a.NonImponibilePrec();
      const double esente = blocco == 0 ? a.Esente() + a.EsenteArt8() : a.EsentePrec() + a.EsenteArt8Prec();
      if (st == 0) st = x.BeginRow();
      // Columns 1 to 7. The whole name goes into column 6, and column 7, meant for a first name,
      // gets a blank.
      for (const std::string& s :
           {pivaDitta, cfDitta, std::string(ClienteAllegati(a) ? "C" : "F"),
            allegati_cli_for::TestoCella(a.PartitaIVA()), allegati_cli_for::TestoCella(a.CodiceFiscale()),
            allegati_cli_for::TestoCella(a.RagioneSociale()), std::string(" ")})
        if (st == 0) st = x.AddCellString(s.c_str());
      // Columns 8 to 10. The block number itself is the year type, 0 or 1, which are the two
      // values the validation list of column 8 accepts.
      for (double v : {static_cast<double>(blocco), 1.0, 1.0})
        if (st == 0) st = x.AddCellNumber(v);
      // Columns 11 to 16, with cents. For taxable 100 and tax 22 the third value is 122, on
      // customer lines as well as supplier lines. The last one is a constant zero.
      for (double v : {imp, iva, imp + iva, nonImp, esente, 0.0})
        if (st == 0)
          st = x.WriteText(
              CSpreadsheetXml::Format("  <Cell><Data ss:Type=\"Number\">%.2f</Data></Cell>\n", gMath.AdjustDouble(v)));
      // Columns 17 to 22 are blanks, which brings the line to 7 + 3 + 6 + 6 = 22 cells.
      for (int i = 0; i < 6; ++i)
        if (st == 0) st = x.AddCellString(" ");
      if (st == 0) st = x.EndRow();
    }
  }
  if (st == 0) st = x.EndTable();
  if (st == 0)
    st = x.WriteText(
        "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
        " <PageSetup><Layout x:Orientation=\"Landscape\"/>"
        "<Header x:Margin=\"0.31\" x:Data=\"&amp;L&amp;&quot;Comic Sans MS,Grassetto&quot;&amp;22Modello Excel "
        "&quot;Elenchi Clienti e Fornitori&quot;&amp;R&amp;P - &amp;D - &amp;T\"/>"
        "<PageMargins x:Bottom=\"0.98\" x:Left=\"0.2\" x:Right=\"0.2\" x:Top=\"0.98\"/></PageSetup>\n"
        " <Print><ValidPrinterInfo/><PaperSizeIndex>9</PaperSizeIndex><Scale>43</Scale>"
        "<HorizontalResolution>600</HorizontalResolution></Print>\n"
        " <DoNotDisplayGridlines/><LeftColumnVisible>3</LeftColumnVisible>\n"
        " <FreezePanes/><FrozenNoSplit/><SplitHorizontal>1</SplitHorizontal><TopRowBottomPane>1</TopRowBottomPane>"
        "<ActivePane>2</ActivePane>\n"
        " <Panes><Pane><Number>3</Number></Pane><Pane><Number>2</Number><ActiveCol>10</ActiveCol></Pane></Panes>\n"
        "</WorksheetOptions>\n");
  for (const allegati_cli_for::Validazione& v : allegati_cli_for::kValidazioni)
    if (st == 0)
      st = x.WriteText(
          CSpreadsheetXml::Format("<DataValidation xmlns=\"urn:schemas-microsoft-com:office:excel\"><Range>%s</Range>%s"
                                  "<InputTitle>%s</InputTitle><InputMessage>%s</InputMessage></DataValidation>\n",
                                  v.range, v.regola, v.titolo, v.titolo));
  if (st == 0)
    st = x.WriteText("<ConditionalFormatting xmlns=\"urn:schemas-microsoft-com:office:excel\"><Range>C11:C16</Range>"
                     "<Condition><Qualifier>Less</Qualifier><Value1>0</Value1><Format Style='color:red'/></Condition>"
                     "</ConditionalFormatting>\n");
  if (st == 0) st = x.EndWorksheet();
  // Close is called even after an earlier failure. Its own result is kept apart in chiusura, so
  // that a failed close also turns the export into a failure without hiding st.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) {
    avvisi.Attenzione(x.ErrorText());
    return false;
  }
  return true;
}

// ---- Telematic file ----

namespace allegati_cli_for {
namespace {

// The data part of a record. The writer adds "A", CR and LF, which makes 1800 characters on file.
// Seventy elements of 24 characters after the type character end at position 1681, so they fit.
constexpr size_t kDatiTelematico = 1797;
// The first values too wide for the fields: 1e16 has 17 digits and the amount field 16 places,
// 1e20 has 21 digits and the total field 20.
constexpr double kLimite16 = 1e16, kLimite20 = 1e20;

// Header "0" and trailer "9": one formatter.
CFixedRecord TestaCoda(char tipo, const tag_TabDCIA& d, int esercizio) {
  CFixedRecord r(kDatiTelematico);
  r.Code(1, std::string(1, tipo)).Code(2, "ECF").Code(5, "00").Code(7, "38");
  r.Text(9, 16, NormalizzaCodice(d.CodiceFiscale()), true).Text(25, 11, NormalizzaPartitaIVA(d.PartitaIVA()), true);
  // The two kinds of taxpayer use separate areas: a person fills positions 36 to 137, any other
  // 138 to 249. The area not used is left as the new record has it.
  if (d.TipoContribuente() != 0) {
    r.Text(36, 26, d.Cognome(), true).Text(62, 25, d.Nome(), true);
    r.Code(87, d.Sesso() != 0 ? "F" : "M").Text(88, 8, d.DataNascita(), true);
    r.Text(96, 40, d.LuogoNascita(), true).Text(136, 2, d.ProvinciaNascita(), true);
  } else {
    r.Text(138, 70, d.Denominazione(), true).Text(208, 40, d.ComuneSede(), true);
    r.Text(248, 2, d.ProvinciaSede(), true);
  }
  r.Number(266, 4, esercizio).Code(270, "0000").Code(274, "0000");
  r.Text(278, 16, NormalizzaCodice(d.CodiceFiscaleIntermediario()), true);
  // The register number is text in the record. atol gives 0 when it is empty or does not begin
  // with a number.
  r.Number(294, 5, std::atol(d.NumeroAlboCAF().c_str()));
  r.Code(299, d.TipoFornitura() != 0 ? "2" : "1").Text(300, 8, d.DataImpegno(), true);
  return r;
}

// Each element takes 24 characters of a detail record, the code first and the value right after
// it.
struct Elemento {
  std::string codice, valore;  // 8 and 16 characters
};

// Right-aligned in 16 places: 1234 becomes twelve blanks and the four digits. A larger number
// would widen the text, so the caller must have checked it against kLimite16 first.
std::string ValoreAllegati(double v) { return Format("%16.0f", v); }

// The detail records of one stream: 70 elements to a record.
bool ScriviDettagli(CFixedRecordWriter& out, char tipo, const std::vector<Elemento>& el) {
  for (size_t i = 0; i < el.size(); i += 70) {
    CFixedRecord r(kDatiTelematico);
    r.Code(1, std::string(1, tipo));
    for (size_t k = 0; k < 70 && i + k < el.size(); ++k) {
      // The first element has its code at 2 and its value at 10, the second at 26 and 34.
      r.Code(2 + 24 * k, el[i + k].codice);
      r.Text(10 + 24 * k, 16, el[i + k].valore, true);
    }
    if (!out.Write(r)) return false;
  }
  return true;
}

}  // namespace
}  // namespace allegati_cli_for

// Builds all elements in memory while collecting every problem, and opens the output only if there
// are none. Both years are summed into each amount, as in the CSV.
bool EsportaTelematicoAllegati(const std::vector<RigaAllegati>& righe, const tag_TabDCIA& dcia, int esercizio,
                               const std::string& path, DestinoAvvisi& avvisi) {
  std::vector<std::string> problemi;
  for (const auto& p : ControllaDatiContribuente(dcia)) problemi.push_back("Dati del contribuente: " + p.testo);

  // Elements and totals, every value checked before anything is written.
  std::vector<allegati_cli_for::Elemento> clienti, fornitori;
  // Each index matches the position of an amount in the importi list below, four for customers and
  // five for suppliers. Reordering those lists would move the totals to other fields of the totals
  // record.
  double totC[4] = {}, totF[5] = {};
  long nClienti = 0, nFornitori = 0;
  for (const RigaAllegati& r : righe) {
    const tag_RecAna& a = r.ana;
    const bool cliente = ClienteAllegati(a);
    const std::string chi = Format("%s %ld %s", cliente ? "Cliente" : "Fornitore", static_cast<long>(a.Numero()),
                                   a.RagioneSociale().c_str());
    // Codes as the agency reads them: upper case, no "IT" prefix.
    const std::string piva = NormalizzaPartitaIVA(a.PartitaIVA()), cf = NormalizzaCodice(a.CodiceFiscale());
    // Length and digits are tested first, so the validity check only runs on eleven digits and a
    // row gets one message about its VAT number, not two.
    if (piva.size() != 11 || piva.find_first_not_of("0123456789") != std::string::npos)
      problemi.push_back(chi + ": partita IVA mancante o non di 11 cifre.");
    else if (!PartitaIVAValida(piva))
      problemi.push_back(chi + ": partita IVA (" + piva + ") errata.");
    // The tax code is optional: an empty one is no problem and its element is simply left out
    // below. One that is present has to be valid.
    if (!cf.empty() && !CodiceFiscaleValido(cf)) problemi.push_back(chi + ": codice fiscale (" + cf + ") errato.");
    const TotaliRigaAllegati t = TotaliAllegati(a);
    const char* pre = cliente ? "CL" : "FR";
    std::vector<allegati_cli_for::Elemento>& el = cliente ? clienti : fornitori;
    const long n = cliente ? ++nClienti : ++nFornitori;
    // The progressive number is counted separately for customers and suppliers. Ten blanks and six
    // digits fill the 16 places, so the first one ends in 000001.
    el.push_back({std::string(pre) + "001001", Format("          %06ld", n)});
    if (!cf.empty()) el.push_back({std::string(pre) + "002001", cf});
    el.push_back({std::string(pre) + "003001", piva});
    struct Importo {
      const char* codice;
      double valore;
      const char* nome;
    };
    std::vector<Importo> importi;
    if (cliente)
      importi = {{"CL004001", t.imponibile, "imponibile"},
                 {"CL004002", t.iva, "imposta"},
                 {"CL005001", t.nonImponibile, "non imponibile"},
                 {"CL006001", t.esente, "esente"}};
    else
      importi = {{"FR004001", t.imponibile, "imponibile"},
                 {"FR004002", t.iva, "imposta"},
                 {"FR005001", t.imponibile + t.iva, "imponibile comprensivo di imposta"},
                 {"FR006001", t.nonImponibile, "non imponibile"},
                 {"FR007001", t.esente, "esente"}};
    for (size_t i = 0; i < importi.size(); ++i) {
      // Rounding comes before the tests, so an amount that rounds to zero gets no element, and one
      // that rounds to a negative number is reported with the rounded figure.
      const double v = allegati_cli_for::Euro(importi[i].valore);
      if (v == 0) continue;
      if (v < 0) {
        problemi.push_back(chi + Format(": importo %s negativo (%.0f).", importi[i].nome, v));
        continue;
      }
      if (v >= allegati_cli_for::kLimite16) {
        problemi.push_back(chi + Format(": importo %s troppo grande per il campo.", importi[i].nome));
        continue;
      }
      // The value added to the total is the same rounded one that goes into the element, so each
      // total agrees with the elements written, not with the unrounded amounts.
      el.push_back({importi[i].codice, allegati_cli_for::ValoreAllegati(v)});
      (cliente ? totC : totF)[i] += v;
    }
  }
  for (double v : totC)
    if (v >= allegati_cli_for::kLimite20) problemi.push_back("Un totale dei clienti è troppo grande per il campo."_cp);
  for (double v : totF)
    if (v >= allegati_cli_for::kLimite20)
      problemi.push_back("Un totale dei fornitori è troppo grande per il campo."_cp);

  // Everything found is shown in one message, so the user can correct several records before
  // trying again. At most 20 entries are listed: with 25 problems, 20 appear and the last line
  // counts the other 5.
  if (!problemi.empty()) {
    std::string t = "Il file telematico non è stato creato:"_cp;
    const size_t mostrati = std::min<size_t>(problemi.size(), 20);
    for (size_t i = 0; i < mostrati; ++i) t += "\n- " + problemi[i];
    if (problemi.size() > mostrati) t += Format("\n... e altre %zu segnalazioni.", problemi.size() - mostrati);
    avvisi.Attenzione(t);
    return false;
  }

  CExportSink sink;
  if (!sink.Open(path)) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  CFixedRecordWriter out(sink, allegati_cli_for::kDatiTelematico, "A\r\n");
  // The record writer's own error is preferred, and the sink's is used when the writer has none.
  auto scrivi = [&](const CFixedRecord& r) {
    if (out.Write(r)) return true;
    avvisi.Attenzione(out.Error().empty() ? sink.Error() : out.Error());
    return false;
  };
  // The record order is fixed: header 0, customer details 1, supplier details 2, totals 3, trailer
  // 9.
  if (!scrivi(allegati_cli_for::TestaCoda('0', dcia, esercizio))) return false;
  if (!allegati_cli_for::ScriviDettagli(out, '1', clienti) || !allegati_cli_for::ScriviDettagli(out, '2', fornitori)) {
    avvisi.Attenzione(out.Error().empty() ? sink.Error() : out.Error());
    return false;
  }
  CFixedRecord tot(allegati_cli_for::kDatiTelematico);
  tot.Code(1, "3").Number(2, 8, nClienti).Number(10, 8, nFornitori);
  // The totals go in as text, since a number of 20 digits does not fit a 64-bit integer. Customers
  // occupy positions 18 to 97, then six zero fields run to 217.
  for (int i = 0; i < 4; ++i) tot.Digits(18 + 20 * i, 20, Format("%.0f", totC[i]));
  for (int i = 0; i < 6; ++i) tot.Number(98 + 20 * i, 20, 0);
  // Suppliers occupy positions 218 to 317, and seven zero fields follow up to 457.
  for (int i = 0; i < 5; ++i) tot.Digits(218 + 20 * i, 20, Format("%.0f", totF[i]));
  for (int i = 0; i < 7; ++i) tot.Number(318 + 20 * i, 20, 0);
  if (!scrivi(tot) || !scrivi(allegati_cli_for::TestaCoda('9', dcia, esercizio))) return false;
  if (!sink.Commit()) {
    avvisi.Attenzione(sink.Error());
    return false;
  }
  return true;
}

// Repeats the whole collection and compares it with the list in hand. False also covers a reading
// that failed, so true means that the data was read again and found equal.
bool AllegatiInvariati(const SelezioneAllegati& sel, const std::vector<RigaAllegati>& righe, DestinoAvvisi& avvisi) {
  // What other workstations committed until now is read, not what was
  // read before.
  gBtFile.LettureFresche();
  std::vector<RigaAllegati> ora;
  // A private flag that nothing clears, so this second collection cannot be stopped halfway by the
  // one that governs the first.
  std::atomic<int> avanti{1};
  // The size test must precede the loop, which indexes both lists with the same i.
  if (!RaccogliAllegati(sel, ora, avanti, nullptr, avvisi) || ora.size() != righe.size()) return false;
  for (size_t i = 0; i < ora.size(); ++i)
    if (ora[i].soloSuccessivo != righe[i].soloSuccessivo ||
        std::memcmp(ora[i].ana.bytes, righe[i].ana.bytes, tag_RecAna::kSize) != 0)
      return false;
  return true;
}

// Fills the empty tax code of one record with its VAT number, in a transaction. It returns 1 and
// sets *salvato only after the commit succeeded; on 0 the caller's record is left untouched.
int CopiaPartitaIVAAllegati(int32_t numero, tag_RecAna* salvato) {
  CTransazione tran;
  if (!tran.Inizia("Il codice fiscale non è stato registrato:\nè già aperta una transazione."_cp)) return 0;
  tag_RecAna a;
  orv::RecordKey k;
  k.I32(numero);
  // The record is read again under lock by its number, key 0, so the test below looks at what is
  // stored now and not at the copy in the caller's list.
  if (gBtFile.GetEqualLockRec(FileOf(PB_PDC), a.bytes, nullptr, k.b, 0, "Anagrafica", BtSilenzio::TaceMancante) != 0)
    return 0;
  // A tax code entered in the meantime is kept: the function leaves without writing.
  if (!IsNullField(a.CodiceFiscalePtr(), tag_RecAna::kCodiceFiscaleWidth)) return 0;
  // Only the width of the VAT number is copied. The rest of the tax code field keeps its bytes,
  // which the test above has just found empty.
  std::memcpy(a.CodiceFiscalePtr(), a.PartitaIVAPtr(), tag_RecAna::kPartitaIVAWidth);
  // Conferma is reached only if the update succeeded, so a failed update is never committed.
  if (gBtFile.UpdateRec(FileOf(PB_PDC), a.bytes, "Anagrafica", BtSilenzio::Segnala) != 0 || !tran.Conferma()) return 0;
  *salvato = a;
  return 1;
}
