// CCsvWriter: the CSV files for the user, written through an export sink.
// Fields are separated by ';', lines end with CR LF, texts are cp1252 as
// the records hold them. A field holding ';', '"', CR or LF is enclosed in
// '"' with every '"' doubled, so a stored text never shifts the columns.
// A text a spreadsheet would run as a formula (beginning with '=', '+',
// '-', '@', tab or CR, other than a plain number) gets an apostrophe in
// front, so LibreOffice and Excel read it as text.
// Numbers never depend on the process locale.
//
//   CExportSink sink;
//   if (!sink.Open(path)) { MostraAvviso(sink.AvvisoErrore()); return; }
//   CCsvWriter csv(sink);
//   csv.Field("Citt\xE0");  csv.Amount(-1234.5, 2);  csv.Integer(22);
//   csv.EndLine();        // Citta;-1234,50;22 CR LF
//   csv.EndLine(true);    // every field followed by ';' (also the last)
//   if (!sink.Commit()) MostraAvviso(sink.AvvisoErrore());
#pragma once

#include <string>
#include <string_view>

class CExportSink;

class CCsvWriter {
 public:
  explicit CCsvWriter(CExportSink& sink, char separator = ';');

  void Field(std::string_view cp1252);
  // n empty fields.
  void Empty(int n = 1);
  void Integer(long long value);
  // Fixed decimals, rounded as "%.*f" rounds, with the decimal mark given
  // (',' for the Italian spreadsheets); a non-finite value is an empty field.
  void Amount(double value, int decimals, char decimalMark = ',');
  // Writes the line; false once the sink failed.
  bool EndLine(bool separatorAfterLast = false);

  // The field as written (an apostrophe before a formula, quoted when
  // needed).
  static std::string Quote(std::string_view field, char separator = ';');
  // "%.*f" of value without the locale, with decimalMark for the point;
  // "" for a non-finite value, never "-0".
  static std::string Fixed(double value, int decimals, char decimalMark = '.');

 private:
  void Append(std::string_view text);
  CExportSink& m_Sink;
  std::string m_strLine;
  char m_cSeparator;
  bool m_bFirst = true;
};
