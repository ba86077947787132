// CCommonPrint, the layout-printing service of the document prints: finds a
// layout file (*.Lay) in the year, company and data folders or among the
// program's shipped files, lists its variants, reads it into items, data
// fields, detail columns and parameters, and draws a print page from them
// through the print-preview base. It keeps no state; each print dialog owns
// the lists it fills.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "LayoutRecords.h"

class CZEFPrnPreViewDlg;
class QImage;

// The company pictures a page may carry; a null or empty one draws nothing.
struct LayoutPictures {
  const QImage* sfondo = nullptr;
  const QImage* intestazione = nullptr;
  const QImage* piedePagina = nullptr;
};

// A layout read whole: what a print dialog keeps.
struct LayoutDocumento {
  std::vector<tag_LayPrn> items;
  std::vector<tag_LayDat> dati;
  std::vector<tag_LayDet> dettagli;
  tag_LayPar par;
};

class CCommonPrint {
 public:
  // Reading. ReadLay finds the file of the name, appends its variants to
  // variants when given (sorted, the base name first), resets params
  // (picture switches at 1) and the lists, and parses the file. 1 when a
  // file was read, its path in fileRead; 0 after the message saying why.
  int ReadLay(const std::string& name, std::vector<tag_LayPrn>* items, std::vector<tag_LayDat>* fields,
              std::vector<tag_LayDet>* columns, tag_LayPar* params, std::vector<std::string>* variants = nullptr,
              std::string* fileRead = nullptr);
  int ReadLay(const std::string& name, LayoutDocumento* lay, std::vector<std::string>* variants = nullptr,
              std::string* fileRead = nullptr);
  // Why the last ReadLay or DettagliPerPagina refused, in a line for the
  // print window (cp1252); empty after a layout read.
  const std::string& PercheNonLetto() const { return m_sPerche; }
  // The entry of variants naming the file read (compared ignoring case),
  // which a print dialog's layout combo selects; -1 when none does.
  static int IndiceVariante(const std::vector<std::string>& variants, const std::string& fileRead);
  // The folder-by-folder search: the path of the layout file, or empty with
  // *error set to the message to show (empty when it exists nowhere).
  std::string FindLay(const std::string& name, std::string* error);
  // Parses layout text already in memory (UTF-8 with or without BOM, or
  // Windows-1252) into the lists and params, which are not reset first.
  void ParseLay(const std::string& bytes, std::vector<tag_LayPrn>* items, std::vector<tag_LayDat>* fields,
                std::vector<tag_LayDet>* columns, tag_LayPar* params);
  // One line of text from pos (comments and control bytes dropped); the
  // bytes consumed, 0 at the end.
  size_t ReadLayLine(const std::string& text, size_t* pos, std::string* line);

  void ParseParametri(const std::string& line, tag_LayPar* params);
  void ParseLayout(const std::string& line, std::vector<tag_LayPrn>* items);
  void ParseDati(const std::string& line, std::vector<tag_LayDat>* fields);
  void ParseDettagli(const std::string& line, tag_LayPar* params, std::vector<tag_LayDet>* columns);
  void ParseBlocco(const std::string& line, tag_LayPar* params, int which);  // 0 addressee, 1 branch
  void ParseCella(const std::string& line, tag_LayPrn* out);
  void ParseTesto(const std::string& line, tag_LayPrn* out);
  void ParseFont(const std::string& line, tag_LayBlocco* out);
  std::string NextToken(const std::string& line, size_t* pos);
  int GetFontWeight(const std::string& text);
  int GetAllineamento(const std::string& text);
  void CopyQuoted(char* dest, const std::string& text, size_t width);

  // Puts the k-th due date (from 0) of an invoice into its last page; a
  // page holds ten, so 0 for k outside 0..9 (nothing written).
  int SetScadenza(tag_PagFDV* page, int k, double data, double importo);

  // The detail rows a page of a kind holds: NumeroDettagli brought within
  // 1..capacity; 0 after a message when the layout gives none.
  int DettagliPerPagina(const tag_LayPar& params, int capacity, const std::string& name);
  // The layout of a print dialog read afresh into lay (ReadLay) and its
  // detail rows per page (DettagliPerPagina): 0, said once, when it cannot
  // be read or gives none; the dialog then prints nothing until a layout is
  // read (CZEFPrnPreViewDlg::SetStampabile).
  int LeggiModulo(CZEFPrnPreViewDlg* dlg, const std::string& name, LayoutDocumento* lay, int capacity,
                  std::vector<std::string>* variants = nullptr, std::string* fileRead = nullptr);

  // Drawing of one page, in the order the page is built.
  void PrintImmagini(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const LayoutPictures& pictures);
  int PrintLayout(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayPrn>& items, int negative);
  void PrintIntestazione(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const tag_RecAna& customer);
  void PrintFiliale(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const tag_FIL& branch, int hasBranch);
  void PrintDatiFDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagFDV& page);
  void PrintDatiBDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagBDV& page);
  void PrintDatiOCL(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagOCL& page);
  void PrintDati(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_LayDoc& doc);
  // The firm's name, address, VAT number and fiscal code fields of the
  // layout, unless the firm's heading picture is drawn in their place.
  void PrintDitta(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const LayoutPictures& pictures);
  static bool DatoDitta(int code);
  static std::string TestoDitta(int code);
  void PrintDettagliFDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns, const tag_PagFDV& page,
                        const tag_LayPar& params);
  void PrintDettagliBDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns, const tag_PagBDV& page,
                        const tag_LayPar& params);
  void PrintDettagliOCL(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns, const tag_PagOCL& page,
                        const tag_LayPar& params);
  void PrintRigaDettaglio(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns, const tag_LayRow& row, int y,
                          int height);

  // A whole page in the drawing order: pictures, items, addressee, branch
  // (when asked), data fields, detail rows. negative: the invoice's title
  // for a total below zero.
  void PrintPaginaFDV(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagFDV& page,
                      const LayoutPictures& pictures, int withBranch, int negative);
  void PrintPaginaBDV(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagBDV& page,
                      const LayoutPictures& pictures);
  void PrintPaginaOCL(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagOCL& page,
                      const LayoutPictures& pictures);

  // Texts the data fields and columns print.
  std::string TestoDato(const tag_LayDoc& doc, int code);
  std::string TestoColonna(const tag_LayRow& row, int code);
  static std::string FormatIBAN(const std::string& stored, int format);

 private:
  std::string m_sPerche;
};

// Names of the layouts of the document prints.
constexpr const char* LAY_BOLLA_VENDITA = "BolVen";
constexpr const char* LAY_BOLLA_PRESTAMPATA = "BolVenPre";
constexpr const char* LAY_FATTURA = "FatVen";
constexpr const char* LAY_FATTURA_ACCOMPAGNATORIA = "FatAcc";
constexpr const char* LAY_BUONO_CONSEGNA = "BuoCon";
constexpr const char* LAY_NOTA_ACCREDITO = "NotAcc";
constexpr const char* LAY_ORDINE_CLIENTE = "OrdCli";
constexpr const char* LAY_ORDINE_FORNITORE = "OrdFor";
