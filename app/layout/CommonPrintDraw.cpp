// The page drawing of CCommonPrint: the company pictures, the fixed items,
// the addressee and branch blocks, the data fields built from a print page
// into the document data record, and the detail rows, all through the
// print-preview base in tenths of a millimetre.
#include <QImage>
#include <algorithm>
#include <cstring>

#include "CommonPrint.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "PlainText.h"
#include "ZEFPrnPreViewDlg.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

// Items and fields number their copy from 1, with 0 for every copy, while the dialog's m_nCopy
// starts at 0: an item with copy 2 is drawn when m_nCopy is 1.
bool CopiaDaStampare(const CZEFPrnPreViewDlg* dlg, int copy) { return copy == 0 || copy == dlg->m_nCopy + 1; }

// The point-text and cell primitives know left, centre and right only.
int AllineamentoPunto(int align) { return align == 1 || align == 2 ? align : 0; }

// The padding that FormatNumberStr may leave is stripped, because the alignment of the layout
// field places the text and spaces would shift it.
std::string Importo(double v) {
  return win::StrippedText(FormatNumberStr(v, 15, gDecimaliTotaliVen, FN_COMPATTO), " \t");
}
std::string Intero(double v, int width) { return win::StrippedText(FormatNumberStr(v, width, 0, FN_COMPATTO), " \t"); }
// A date of zero means no date and prints as nothing.
std::string Data(double v) { return v == 0 ? std::string() : gUtil.Format10D(v); }
std::string DataOra(double v) { return v == 0 ? std::string() : gUtil.Format16D(v); }

// Postcode, town and province of an address.
std::string Citta(const std::string& cap, const std::string& citta, const std::string& provincia) {
  // Each part brings its own punctuation, so a blank postcode or province leaves no stray dash or
  // brackets: "20100 - Milano (MI)", or just "Milano".
  std::string s;
  if (!IsBlankField(cap.c_str(), static_cast<int>(cap.size()))) s = FormatStr("%-5.5s - ", cap.c_str());
  s += citta;
  if (!IsBlankField(provincia.c_str(), static_cast<int>(provincia.size())))
    s += FormatStr(" (%-.2s)", provincia.c_str());
  return s;
}

// The nation line of an address abroad; empty at home or without a nation.
std::string Nazione(const std::string& codice) {
  // Codes are compared without their padding, here and in the table below, so that a padded code
  // still equals a trimmed one.
  if (IsBlankField(codice.c_str(), static_cast<int>(codice.size()))) return std::string();
  if (win::StrippedText(codice, " \t") == win::StrippedText(gNazioneAzienda, " \t")) return std::string();
  // If the table cannot be read or lacks the code, the name stays empty and the line still shows
  // the code followed by the dash.
  std::string nome;
  tag_TabNAZI nazioni;
  if (gCommonRecord.GetRecordNazioni(&nazioni))
    for (int i = 0; i < tag_TabNAZI::kEntries; ++i)
      if (!nazioni.Sigla(i).empty() && win::StrippedText(nazioni.Sigla(i), " \t") == win::StrippedText(codice, " \t")) {
        nome = nazioni.Nome(i);
        break;
      }
  return FormatStr("%-.3s - %-.25s", codice.c_str(), nome.c_str());
}

// A document number with its two-letter series written before it.
std::string NumeroSerie(int32_t packed) {
  // The packed number is first letter * 10000000 + second letter * 100000 + number, with A = 1.
  // 10200123 gives 1, 2 and 123, printed "AB 123"; 300045 has no first letter and gives " C 45".
  // Below 100000 there is no series and the number is printed alone.
  if (packed < 100000) return std::to_string(packed);
  const int first = packed / 10000000;
  const int second = (packed % 10000000) / 100000;
  const int32_t numero = packed % 100000;
  const char serie[3] = {static_cast<char>(first ? first + 64 : ' '), static_cast<char>(second ? second + 64 : ' '), 0};
  return std::string(serie) + " " + std::to_string(numero);
}

// One lookup for the numbered tables: get is the CCommonRecord method that reads the table of type
// Tab. Numbers start at 1 and entries at 0; a number out of range, such as the 0 of an unset
// field, or a table that cannot be read gives an empty text.
template <typename Tab>
std::string NomeTabella(int numero, int (CCommonRecord::*get)(Tab*)) {
  if (numero < 1 || numero > Tab::kEntries) return std::string();
  Tab t;
  if (!(gCommonRecord.*get)(&t)) return std::string();
  return FormatStr("%-.32s", t.Nome(numero - 1).c_str());
}

// The rows a layout has for a numbered field family (Imponibile n, ...): the
// highest n among its fields, within the summary's groups.
int RigheLayout(const std::vector<tag_LayDat>& fields, std::initializer_list<int> basi) {
  // Field n of a family has the code base + n. With Imponibile 1 and 2 and Aliquota 3 the result
  // is 3; a layout with none of the families gives 0, and Gruppi then fills no rows.
  int righe = 0;
  for (const tag_LayDat& f : fields)
    for (int base : basi)
      if (f.nCodice > base && f.nCodice <= base + kGruppiIVA) righe = std::max(righe, f.nCodice - base);
  return righe;
}

// A printed row of the exempt columns: exempt groups and excluded amounts are brought to this one
// form so they can share rows.
struct RigaEsente {
  double importo = 0;
  std::string nome;
};

// Names are cut at 20 bytes and the rest is zeroed. A name that fills the field has no terminator,
// so it must be read with its size, as TestoDato does.
void Nome(const std::string& nome, char (&dest)[20]) {
  std::memset(dest, 0, sizeof dest);
  std::memcpy(dest, nome.data(), std::min(nome.size(), sizeof dest));
}

// The printed VAT summary: the rated groups, the exempt groups and then the
// amounts excluded from the base, each counted once in its own total. When
// the layout has fewer rows than a column needs, its last row sums the ones
// left without a row and says so, so that every column adds up to its total.
void Gruppi(const tag_RiepIVA& riep, const std::vector<tag_LayDat>& fields, tag_LayDoc* doc) {
  // The columns of a family share one row count, so that base, rate and tax of a group stay on the
  // same row even if the layout has fewer fields in one column than in another.
  const int righeAliquote = RigheLayout(fields, {DAT_IMPONIBILE, DAT_ALIQUOTA_IVA, DAT_IMPORTO_IVA});
  const int righeEsenti = RigheLayout(fields, {DAT_IMPORTO_ESENTE, DAT_TIPO_ESENTE});
  std::vector<const tag_RiepIVA::Gruppo*> aliquote;
  std::vector<RigaEsente> esenti, escluse;
  double imponibile = 0, iva = 0, esente = 0;
  for (const auto& g : riep.Gruppi) {
    // The rate is tested first, so a group with both a rate and an exemption code counts as rated
    // and enters one total only. A group with neither is left out.
    if (g.dAliquota != 0) {
      aliquote.push_back(&g);
      imponibile = gMath.AdjustDouble(imponibile + g.dImponibile);
      iva = gMath.AdjustDouble(iva + g.dIVA);
    } else if (g.nEsenzione != 0) {
      esenti.push_back({g.dImponibile, win::FieldText(g.szDescrizione, sizeof g.szDescrizione)});
      esente = gMath.AdjustDouble(esente + g.dImponibile);
    }
  }
  // The two further amounts of the summary are added to the exempt total but kept in a list of
  // their own, because they have first claim on the rows. Zero ones take no row.
  for (int i = 0; i < 2; ++i)
    if (riep.dUlteriori[i] != 0) {
      escluse.push_back({riep.dUlteriori[i], win::FieldText(riep.szUlteriori[i], sizeof riep.szUlteriori[i])});
      esente = gMath.AdjustDouble(esente + riep.dUlteriori[i]);
    }

  const int nAliquote = static_cast<int>(aliquote.size());
  // With 5 groups and 3 rows, the first two rows take groups 1 and 2 and the third sums groups 3
  // to 5.
  for (int i = 0; i < nAliquote && i < righeAliquote; ++i) {
    if (i == righeAliquote - 1 && nAliquote > righeAliquote) {
      for (int k = i; k < nAliquote; ++k) {
        // Adds onto what the record already holds, so doc has to come in freshly made.
        doc->dImponibile[i] = gMath.AdjustDouble(doc->dImponibile[i] + aliquote[k]->dImponibile);
        doc->dIVA[i] = gMath.AdjustDouble(doc->dIVA[i] + aliquote[k]->dIVA);
      }
      // Counted from 1, with 0 meaning no summed row. TestoDato prints "Altre" as the rate of this
      // row, since the groups in it may have different rates.
      doc->nRigaAltreAliquote = i + 1;
      break;
    }
    doc->dImponibile[i] = aliquote[i]->dImponibile;
    doc->dAliquota[i] = aliquote[i]->dAliquota;
    doc->dIVA[i] = aliquote[i]->dIVA;
  }

  // The excluded amounts keep their rows while there is room for one more
  // row; the exempt ones beyond the rows left share one.
  std::vector<RigaEsente> righe;
  const int nEscluse = static_cast<int>(escluse.size());
  // With 5 rows and 2 excluded amounts, 3 rows are left to the exempt groups. With 2 rows and 2
  // excluded amounts nothing can be reserved, and both kinds compete for the 2 rows.
  const int perEsenti = righeEsenti > nEscluse ? righeEsenti - nEscluse : righeEsenti;
  const bool escluseProprie = righeEsenti > nEscluse;
  std::vector<RigaEsente> tutte = esenti;
  // Without rows of their own the excluded amounts go to the end of the list, so they are the
  // first to fall into the summed row.
  if (!escluseProprie) tutte.insert(tutte.end(), escluse.begin(), escluse.end());
  const int n = static_cast<int>(tutte.size());
  // With 4 entries and 3 rows, the first two keep their rows and the third sums entries 3 and 4.
  // When the entries fit, each has its own row and nothing is summed.
  for (int i = 0; i < n && i < perEsenti; ++i) {
    if (i == perEsenti - 1 && n > perEsenti) {
      const bool conEscluse = !escluseProprie && !escluse.empty();
      // The label says what was summed: "Esenti ed escluse" when excluded amounts are in the list,
      // "Esenzioni" when the only row holds everything, "Altre esenzioni" when other rows come
      // before it.
      RigaEsente altre{0, conEscluse ? "Esenti ed escluse" : i == 0 ? "Esenzioni" : "Altre esenzioni"};
      for (int k = i; k < n; ++k) altre.importo = gMath.AdjustDouble(altre.importo + tutte[k].importo);
      righe.push_back(altre);
      break;
    }
    righe.push_back(tutte[i]);
  }
  // The excluded amounts follow the last exempt row used, so there is no gap when the exempt
  // groups need fewer rows than they were given.
  if (escluseProprie) righe.insert(righe.end(), escluse.begin(), escluse.end());
  for (size_t i = 0; i < righe.size() && i < kGruppiIVA; ++i) {
    doc->dEsente[i] = righe[i].importo;
    Nome(righe[i].nome, doc->szEsente[i]);
  }
  // The totals come from all groups, not from the rows printed, so they hold even for a layout
  // with no summary rows at all.
  doc->dTotaleImponibile = imponibile;
  doc->dTotaleIVA = iva;
  doc->dTotaleEsente = esente;
  // The sum of the three totals serves delivery vouchers and orders; PrintDatiFDV replaces it with
  // the header's total.
  doc->dTotaleDocumento = gMath.AdjustDouble(imponibile + iva + esente);
}

// Turns a detail line of any document into the common row that TestoColonna reads. The row is
// reset first, so nothing of the line before it remains; dDataConsegna is not filled here and has
// to be set by the caller that has one.
template <typename Det>
void Riga(const Det& d, size_t descrizione, tag_LayRow* row) {
  *row = tag_LayRow();
  row->nArticolo = d.Articolo();
  // The sizes are those of the destination, so the fields of Det must be at least as wide as those
  // of the row.
  std::memcpy(row->szCodice, d.CodiceArticoloPtr(), sizeof row->szCodice);
  std::memcpy(row->szBarCode, d.BarCodePtr(), sizeof row->szBarCode);
  // The width of the description depends on the document, so the caller passes it; it must not
  // exceed szDescrizione, whose remaining bytes keep their reset value.
  std::memcpy(row->szDescrizione, d.DescrizionePtr(), descrizione);
  std::memcpy(row->szUM, d.UMPtr(), sizeof row->szUM);
  row->dQuantita = d.Quantita();
  row->dPrezzo = d.Prezzo();
  row->dAliquota = d.AliquotaIVA();
  row->dSconto1 = d.Sconto1();
  row->dSconto2 = d.Sconto2();
  row->dImporto = d.Importo();
}

// The lines of a page (at most massimo) from the first line position, one
// step apart; a line with no number and no description takes no room.
// stampa(line, row, y, step) draws the row filled from the line.
template <typename Det, typename Stampa>
void PerRighePagina(const Det* righe, int massimo, const tag_LayPar& params, Stampa stampa) {
  int y = params.Dettagli.nPosYInit;
  const int h = params.Dettagli.nPasso;
  // The layout's row count is text from a file and may exceed the page's array; the clamp keeps
  // the loop within it, and a negative count draws nothing.
  const int n = std::clamp(params.NumeroDettagli, 0, massimo);
  tag_LayRow row;
  for (int i = 0; i < n; ++i) {
    const Det& d = righe[i];
    // Skipping happens before y moves, so the lines that follow close up. A line with number 0 but
    // with a description still prints, and so does a numbered line with a blank description.
    if (d.Riga() == 0 && IsBlankField(d.DescrizionePtr(), Det::kDescrizioneWidth)) continue;
    // The same row is reused for each line, which works because Riga resets it; stampa may
    // complete it but should not keep its address.
    Riga(d, Det::kDescrizioneWidth, &row);
    stampa(d, &row, y, h);
    y += h;
  }
}

}  // namespace

// Format 1 prints the IBAN as stored. Any other value keeps letters and digits only, in capitals,
// and splits them in groups of four: "it60-x054 2811" becomes "IT60 X054 2811". The last group may
// be shorter, and no space is left at the end.
std::string CCommonPrint::FormatIBAN(const std::string& stored, int format) {
  if (format == 1) return stored;
  std::string kept;
  for (char c : stored) {
    // The cast to unsigned char is needed by toupper, which is undefined for the negative values
    // that bytes above 127 may have as char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) kept.push_back(c);
  }
  std::string out;
  for (size_t i = 0; i < kept.size(); i += 4) {
    if (i) out.push_back(' ');
    out += kept.substr(i, 4);
  }
  return out;
}

int CCommonPrint::SetScadenza(tag_PagFDV* page, int k, double data, double importo) {
  // Both arrays are written at the same index, so that due date k and its amount come out on the
  // same row. A caller with more dates than the page holds learns of it only from the 0 returned.
  if (k < 0 || k >= kScadenzePagina) return 0;
  page->dScadenze[k] = data;
  page->dImpScadenze[k] = importo;
  return 1;
}

// ---------------------------------------------------------------- page parts

void CCommonPrint::PrintImmagini(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const LayoutPictures& pictures) {
  // A picture needs both the layout's switch and a loaded image. The rectangles are those of an A4
  // sheet, 2100 by 2970: the background takes all of it, the heading the top left 10 by 5 cm, the
  // footer the last centimetre.
  auto draw = [&](int on, const QImage* image, CRect rect) {
    if (on && image && !image->isNull()) dlg->ViewImage(const_cast<QImage*>(image), rect);
  };
  draw(params.ImgSfondo, pictures.sfondo, CRect(0, 0, 2100, 2970));
  draw(params.ImgIntestazione, pictures.intestazione, CRect(0, 0, 1000, 500));
  draw(params.ImgPiedePagina, pictures.piedePagina, CRect(0, 2870, 2100, 2970));
}

// The return value is the number of items in the layout, including those skipped for their copy or
// title.
int CCommonPrint::PrintLayout(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayPrn>& items, int negative) {
  for (const tag_LayPrn& it : items) {
    // Checked before the type, so a copy number limits cells, texts and titles alike.
    if (!CopiaDaStampare(dlg, it.nCopia)) continue;
    const std::string testo = win::FieldText(it.szTesto, sizeof it.szTesto);
    const std::string font = win::FieldText(it.szFont, sizeof it.szFont);
    switch (it.nTipo) {
      case LAY_CELLA:
        dlg->Cella(it.x1, it.y1, it.x2, it.y2, testo.c_str(), AllineamentoPunto(it.nAllineamento));
        break;
      case LAY_TESTO:
        dlg->SetpDCFont(it.nAltezza, it.nPeso, font.c_str(), it.nInclinazione);
        dlg->DevOutText(it.x1, it.y1, testo.c_str(), 0, AllineamentoPunto(it.nAllineamento), it.nInclinazione);
        break;
      case LAY_NOMEDOC:
      case LAY_NOMEDOCNEGATIVO:
        // A layout may carry both titles and only the one that matches the sign is drawn: with
        // negative at 0 the LAY_NOMEDOCNEGATIVO item is skipped, otherwise the LAY_NOMEDOC one.
        if ((it.nTipo == LAY_NOMEDOCNEGATIVO) != (negative != 0)) break;
        dlg->SetpDCFont(it.nAltezza, it.nPeso, font.c_str(), 0);
        dlg->DevOutText(it.x1, it.y1, testo.c_str(), 0, AllineamentoPunto(it.nAllineamento), 0);
        break;
      default:
        break;
    }
  }
  return static_cast<int>(items.size());
}

namespace {

// Writes the lines of an address block one under the other. The first goes one step below
// nPosYInit: with a start of 500 and a step of 40 the lines are at 540, 580 and so on. An empty
// line still uses its step.
void Blocco(CZEFPrnPreViewDlg* dlg, const tag_LayBlocco& b, const std::vector<std::string>& righe) {
  const std::string font = win::FieldText(b.szFont, sizeof b.szFont);
  dlg->SetpDCFont(b.nAltezza, b.nPeso, font.c_str(), 0);
  int y = b.nPosYInit + b.nPasso;
  for (const std::string& r : righe) {
    dlg->DevOutText(b.nPosXInit, y, r.c_str(), 0, 0, 0);
    y += b.nPasso;
  }
}

// The frame of a block, with the block's own text in it. Callers draw it before the lines, and
// only when the layout gives the block a right edge.
void Cornice(CZEFPrnPreViewDlg* dlg, const tag_LayBlocco& b) {
  dlg->Cella(b.x1, b.y1, b.x2, b.y2, win::FieldText(b.szTesto, sizeof b.szTesto).c_str(),
             AllineamentoPunto(b.nAllineamento));
}

}  // namespace

void CCommonPrint::PrintIntestazione(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const tag_RecAna& c) {
  const tag_LayBlocco& b = params.Intestazione;
  if (b.x2 != 0) Cornice(dlg, b);
  std::vector<std::string> righe{c.RagioneSociale()};
  // The additional description is added only when filled, so that the address moves up and no hole
  // is left under the name.
  if (!IsBlankField(c.DesAggPtr(), tag_RecAna::kDesAggWidth)) righe.push_back(c.DesAgg());
  righe.push_back(c.Indirizzo());
  righe.push_back(Citta(c.CAP(), c.Citta(), c.Provincia()));
  // Last on purpose: for a customer at home this line is empty, and here it leaves no gap in the
  // address.
  righe.push_back(Nazione(c.Nazione()));
  Blocco(dlg, b, righe);
}

void CCommonPrint::PrintFiliale(CZEFPrnPreViewDlg* dlg, const tag_LayPar& params, const tag_FIL& f, int hasBranch) {
  const tag_LayBlocco& b = params.Filiale;
  if (b.x2 > 0) Cornice(dlg, b);
  // Without a branch the goods go to the addressee, which "Idem" says. It is written at nPosYInit
  // itself, not one step below as the lines of Blocco are.
  if (!hasBranch) {
    dlg->DevOutText(b.nPosXInit, b.nPosYInit, "Idem", 0, 0, 0);
    return;
  }
  std::vector<std::string> righe{f.Descrizione()};
  if (!IsBlankField(f.DesAggPtr(), tag_FIL::kDesAggWidth)) righe.push_back(f.DesAgg());
  righe.push_back(f.Indirizzo());
  righe.push_back(Citta(f.CAP(), f.Citta(), f.Provincia()));
  righe.push_back(Nazione(f.Nazione()));
  Blocco(dlg, b, righe);
}

// ---------------------------------------------------------------- data fields

std::string CCommonPrint::TestoDato(const tag_LayDoc& d, int code) {
  // The tests go from the special to the general: document total, fields of the last page,
  // numbered families, single fields, contacts. An earlier test takes its codes away from the
  // later ones, so their order matters. A code that none knows gives an empty text.
  const bool ultima = d.bUltima != 0;
  if (code == DAT_TOTALE_FATTURA) {
    // The total is the one amount that prints something on the earlier pages, a continuation mark.
    // On the last page a zero total is written out as "0,00" without going through Importo.
    if (!ultima) return "/* Segue */";
    return d.dTotaleDocumento == 0 ? std::string("0,00") : Importo(d.dTotaleDocumento);
  }
  // Totals, transport and VAT groups belong to the last page only.
  if (((code >= DAT_TOTALE_IMPONIBILE && code <= DAT_NOTA_TOTALE) || (code >= DAT_TRASPORTO && code <= 1169)) &&
      !ultima)
    return std::string();
  // Seven families of ten codes each follow one another from DAT_IMPONIBILE + 1, so the family and
  // the row come from arithmetic. DAT_IMPONIBILE + 23 gives 22 / 10 = 2 and 22 % 10 = 2: the third
  // row of the VAT amounts. The cases below depend on the families keeping this order and spacing.
  if (code > DAT_IMPONIBILE && code <= DAT_IMP_SCADENZA + 10) {
    const int base = (code - DAT_IMPONIBILE - 1) / 10;
    const int n = (code - DAT_IMPONIBILE - 1) % 10;
    switch (base) {
      case 0:
        return Importo(d.dImponibile[n]);
      case 1:
        // The row that sums several groups has no rate of its own. Its number counts from 1, hence
        // n + 1, and the 0 of a document without such a row matches nothing.
        return n + 1 == d.nRigaAltreAliquote ? std::string("Altre") : Intero(d.dAliquota[n], 2);
      case 2:
        return Importo(d.dIVA[n]);
      case 3:
        return Importo(d.dEsente[n]);
      case 4:
        return win::FieldText(d.szEsente[n], sizeof d.szEsente[n]);
      case 5:
        return Data(d.dScadenze[n]);
      default:
        return Importo(d.dImpScadenze[n]);
    }
  }
  const tag_DatiTrasporto& t = d.Trasporto;
  const tag_NPC& note = d.Note;
  switch (code) {
    case DAT_NUMERO_CLIENTE:
      return std::to_string(d.Cliente.Numero());
    case DAT_CODICE_CLIENTE:
      return d.Cliente.Codice();
    case DAT_NUMERO_PAGINA:
      return std::to_string(d.nPagina);
    case DAT_DATA_ORDINE:
      return Data(d.dDataOrdine);
    case DAT_NUMERO_ORDINE:
      // Printed without thousands separators, because it is an identifier and not a quantity.
      return FormatNumberStr(d.nNumeroOrdine, 6, 0, FN_NO_SEPARATORI);
    case DAT_DATA_VS_ORDINE:
      return Data(d.dDataVsOrdine);
    case DAT_NUMERO_VS_ORDINE:
      return win::FieldText(d.szNumeroVsOrdine, sizeof d.szNumeroVsOrdine);
    case DAT_DATA_BOLLA:
      return Data(d.dDataBolla);
    case DAT_NUMERO_BOLLA:
      // Zero means the document has no voucher, and prints as nothing instead of "0"; the invoice
      // number follows the same rule.
      return d.nNumeroBolla ? NumeroSerie(d.nNumeroBolla) : std::string();
    case DAT_DATA_FATTURA:
      return Data(d.dDataFattura);
    case DAT_NUMERO_FATTURA:
      return d.nNumeroFattura ? NumeroSerie(d.nNumeroFattura) : std::string();
    case DAT_PARTITA_IVA:
      // The foreign VAT number takes precedence when the customer has one; the domestic one is
      // used only if that field is blank.
      return IsBlankField(d.Cliente.PartitaIVAEsteraPtr(), tag_RecAna::kPartitaIVAEsteraWidth)
                 ? d.Cliente.PartitaIVA()
                 : d.Cliente.PartitaIVAEstera();
    case DAT_CODICE_FISCALE:
      return d.Cliente.CodiceFiscale();
    case DAT_SCONTO:
      return FormatSconti(d.Condizioni.Sconto1(), d.Condizioni.Sconto2(), d.Condizioni.Sconto3());
    case DAT_SCONTO_CASSA:
      return d.Condizioni.ScontoCassa() == 0 ? std::string() : FormatStr("%.0lf", d.Condizioni.ScontoCassa());
    case DAT_CAUSALE_TRASPORTO:
      return win::FieldText(d.szCausaleTrasporto, sizeof d.szCausaleTrasporto);
    case DAT_SPEDIZIONE:
      // The document holds only the number of the entry; the table is read again each time such a
      // field is printed.
      return NomeTabella<tag_TabTSPD>(d.Condizioni.Spedizione(), &CCommonRecord::GetRecordSpedizioni);
    case DAT_CONDIZIONE:
      return NomeTabella<tag_TabRINT>(d.Condizioni.CondizioneTrasporto(),
                                      &CCommonRecord::GetRecordCondizioniDiTrasporto);
    case DAT_TIPO_PAGAMENTO:
      return d.Pagamento.Descrizione();
    case DAT_BANCA_ABI:
      return d.Banca.ABI();
    case DAT_BANCA_CAB:
      return d.Banca.CAB();
    case DAT_BANCA_AZIENDA:
      return d.Banca.Descrizione();
    case DAT_BANCA_AGENZIA:
      return d.Banca.Agenzia();
    case DAT_CODICE_IBAN:
      return FormatIBAN(d.ContoBanca.IBAN(), d.nFormatoIBAN);
    // Joins what the first contact has of name, telephone and mail, writing the dash only between
    // parts that exist: name and mail give "name - mail:...", a telephone alone gives "Tel:..."
    // with no dash before it.
    case DAT_CONTATTO: {
      const bool nome = !IsNullField(note.NominativoPtr(0), tag_NPC::kNominativoWidth);
      const bool telefono = !IsNullField(note.TelefonoPtr(0), tag_NPC::kTelefonoWidth);
      const bool mail = !IsNullField(note.EmailPtr(0), tag_NPC::kEmailWidth);
      std::string s = win::StrippedText(note.Nominativo(0), " \t");
      if (telefono) s += std::string(nome ? " - " : "") + "Tel:" + win::StrippedText(note.Telefono(0), " \t");
      if (mail) s += std::string(nome || telefono ? " - " : "") + "mail:" + win::StrippedText(note.Email(0), " \t");
      return s;
    }
    case DAT_TOTALE_IMPONIBILE:
      return Importo(d.dTotaleImponibile);
    case DAT_TOTALE_IVA:
      return Importo(d.dTotaleIVA);
    case DAT_TOTALE_ESENTE:
      return Importo(d.dTotaleEsente);
    case DAT_NOTA_TOTALE:
      return win::FieldText(d.szNotaTotale, sizeof d.szNotaTotale);
    case DAT_TRASPORTO:
      return t.TrasportoACura();
    case DAT_ASPETTO:
      return t.Aspetto();
    case DAT_NUMERO_COLLI:
      return Intero(t.Colli(), 5);
    case DAT_PESO_NETTO:
      return Intero(t.PesoNetto(), 5);
    case DAT_PESO_LORDO:
      return Intero(t.PesoLordo(), 5);
    case DAT_INIZIO_TRASPORTO:
      return DataOra(t.InizioTrasporto());
    case DAT_VOLUME_MC:
      return win::StrippedText(FormatNumberStr(t.Volume(), 9, 4, FN_COMPATTO), " \t");
    case DAT_NOME_VETTORE1:
      return t.Vettore1(0);
    case DAT_INDIRIZZO_VETTORE1:
      return t.Vettore1(1);
    case DAT_CITTA_VETTORE1:
      return t.Vettore1(2);
    case DAT_DATA_ORA_VETTORE1:
      return DataOra(t.DataOraVettore1());
    case DAT_NOME_VETTORE2:
      return t.Vettore2(0);
    case DAT_INDIRIZZO_VETTORE2:
      return t.Vettore2(1);
    case DAT_CITTA_VETTORE2:
      return t.Vettore2(2);
    case DAT_DATA_ORA_VETTORE2:
      return DataOra(t.DataOraVettore2());
    default:
      break;
  }
  // The three contacts have consecutive codes in each family, so the distance from the first code
  // is the index, 0 to 2.
  if (code >= DAT_NOMINATIVO1 && code < DAT_NOMINATIVO1 + 3) return note.Nominativo(code - DAT_NOMINATIVO1);
  if (code >= DAT_TELEFONO1 && code < DAT_TELEFONO1 + 3) return note.Telefono(code - DAT_TELEFONO1);
  if (code >= DAT_EMAIL1 && code < DAT_EMAIL1 + 3) return note.Email(code - DAT_EMAIL1);
  return std::string();
}

// The firm's codes form one unbroken range. PrintDitta draws only these and PrintDati skips them,
// so no field is drawn by both; a new firm code must fall within the range and have its case in
// TestoDitta.
bool CCommonPrint::DatoDitta(int code) { return code >= DAT_RAGIONE_SOCIALE_DITTA && code <= DAT_CODICE_FISCALE_DITTA; }

std::string CCommonPrint::TestoDitta(int code) {
  switch (code) {
    case DAT_RAGIONE_SOCIALE_DITTA:
      return win::StrippedText(gRagioneSocialeAzienda, " \t");
    case DAT_INDIRIZZO_DITTA:
      return win::StrippedText(gIndirizzoAzienda, " \t");
    case DAT_CITTA_DITTA:
      // The parts are trimmed before Citta joins them, so padding in the stored town does not push
      // the province away from it.
      return win::StrippedText(Citta(win::StrippedText(gCapAzienda, " \t"), win::StrippedText(gComuneAzienda, " \t"),
                                     win::StrippedText(gProvinciaAzienda, " \t")),
                               " \t");
    case DAT_PARTITA_IVA_DITTA:
      // The label is printed only together with a value, so a firm without the number does not get
      // a bare "Partita IVA"; the fiscal code works the same way.
      return win::StrippedText(gPartitaIVAAzienda, " \t").empty()
                 ? std::string()
                 : "Partita IVA " + win::StrippedText(gPartitaIVAAzienda, " \t");
    case DAT_CODICE_FISCALE_DITTA:
      return win::StrippedText(gCodiceFiscaleAzienda, " \t").empty()
                 ? std::string()
                 : "Codice fiscale " + win::StrippedText(gCodiceFiscaleAzienda, " \t");
    default:
      return std::string();
  }
}

void CCommonPrint::PrintDitta(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const LayoutPictures& pictures) {
  // This is the condition under which PrintImmagini draws the heading picture. The two must stay
  // alike, or the firm's data would appear both in the picture and as text, or nowhere.
  if (lay.par.ImgIntestazione && pictures.intestazione && !pictures.intestazione->isNull()) return;
  for (const tag_LayDat& f : lay.dati) {
    if (!DatoDitta(f.nCodice) || !CopiaDaStampare(dlg, f.nCopia)) continue;
    const std::string testo = TestoDitta(f.nCodice);
    dlg->SetpDCFont(f.nAltezza, f.nPeso, win::FieldText(f.szFont, sizeof f.szFont).c_str(), 0);
    // Fields are drawn inside a box, and this call takes the layout's alignment as it is; only the
    // point texts and cells need AllineamentoPunto.
    dlg->DevOutDrawText(f.x1, f.y1, f.x2, f.y2, testo.c_str(), 0, static_cast<unsigned>(f.nAllineamento), 0);
  }
}

// Asks TestoDato for the text of each field and sets its font just before drawing, since the font
// stays in the dialog from one drawing call to the next.
void CCommonPrint::PrintDati(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_LayDoc& doc) {
  for (const tag_LayDat& f : fields) {
    if (DatoDitta(f.nCodice) || !CopiaDaStampare(dlg, f.nCopia)) continue;
    const std::string testo = TestoDato(doc, f.nCodice);
    dlg->SetpDCFont(f.nAltezza, f.nPeso, win::FieldText(f.szFont, sizeof f.szFont).c_str(), 0);
    dlg->DevOutDrawText(f.x1, f.y1, f.x2, f.y2, testo.c_str(), 0, static_cast<unsigned>(f.nAllineamento), 0);
  }
}

// Copies an invoice page into the common record that TestoDato reads. What an invoice page does
// not supply keeps the initial value of the new record.
void CCommonPrint::PrintDatiFDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagFDV& p) {
  auto doc = std::make_unique<tag_LayDoc>();
  const tag_FDV& h = p.Testata;
  doc->nFormatoIBAN = p.nFormatoIBAN;
  doc->Cliente = p.Cliente;
  doc->Pagamento = p.Pagamento;
  doc->Banca = p.Banca;
  doc->Filiale = p.Filiale;
  doc->ContoBanca = p.ContoBanca;
  doc->Condizioni = h.AnaFat();
  doc->Trasporto = h.Trasporto();
  // The number within the document, not within the print run, so every invoice of a batch starts
  // again from its own first page.
  doc->nPagina = p.nPaginaDocumento;
  doc->bUltima = p.bUltima;
  doc->dDataFattura = h.Data();
  doc->nNumeroFattura = h.Numero();
  doc->dDataBolla = h.DataBolla();
  doc->nNumeroBolla = h.NumeroBolla();
  doc->dDataOrdine = h.DataOrdine();
  doc->nNumeroOrdine = h.NumeroOrdine();
  // The invoice knows only the firm's own order number. The customer's reference is read from that
  // order, and if the order is not found both reference fields stay empty.
  if (h.NumeroOrdine() != 0) {
    tag_OCL ordine;
    if (gCommonRecord.CheckRecordOrdineCliente(&ordine, h.DataOrdine(), h.NumeroOrdine())) {
      doc->dDataVsOrdine = ordine.DataOrdineCliente();
      std::memcpy(doc->szNumeroVsOrdine, ordine.RifOrdineClientePtr(), sizeof doc->szNumeroVsOrdine);
    }
  }
  std::memcpy(doc->dScadenze, p.dScadenze, sizeof doc->dScadenze);
  std::memcpy(doc->dImpScadenze, p.dImpScadenze, sizeof doc->dImpScadenze);
  // Has to come before the header's total is stored, because it writes dTotaleDocumento itself
  // from the summary groups.
  Gruppi(p.RiepIVA, fields, doc.get());
  // The invoice's own total, collection fees included.
  doc->dTotaleDocumento = h.Totale();
  PrintDati(dlg, fields, *doc);
}

// Same path as the invoice, with differences: the voucher's header already holds the customer's
// order reference, so no order is read; there are no due dates; and the document total stays the
// one that Gruppi adds up.
void CCommonPrint::PrintDatiBDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagBDV& p) {
  auto doc = std::make_unique<tag_LayDoc>();
  const tag_BDV& h = p.Testata;
  doc->nFormatoIBAN = p.nFormatoIBAN;
  doc->Cliente = p.Cliente;
  doc->Pagamento = p.Pagamento;
  doc->Banca = p.Banca;
  doc->Filiale = p.Filiale;
  doc->Condizioni = h.AnaFat();
  doc->Trasporto = h.Trasporto();
  std::memcpy(doc->szCausaleTrasporto, h.EntryCausaleTrasporto().DescrizionePtr(), sizeof doc->szCausaleTrasporto);
  doc->Note = p.Note;
  doc->nPagina = p.nPaginaDocumento;
  doc->bUltima = p.bUltima;
  doc->dDataBolla = h.Data();
  doc->nNumeroBolla = h.Numero();
  doc->dDataOrdine = h.DataOrdine();
  doc->nNumeroOrdine = h.NumeroOrdine();
  doc->dDataVsOrdine = h.DataOrdineCliente();
  std::memcpy(doc->szNumeroVsOrdine, h.RifOrdineClientePtr(), sizeof doc->szNumeroVsOrdine);
  Gruppi(p.RiepIVA, fields, doc.get());
  PrintDati(dlg, fields, *doc);
}

// Here the document is itself the order, so its own date and number fill the order fields, while
// the voucher, invoice and transport fields keep their initial values. The note printed beside the
// total comes from the order's header.
void CCommonPrint::PrintDatiOCL(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDat>& fields, const tag_PagOCL& p) {
  auto doc = std::make_unique<tag_LayDoc>();
  const tag_OCL& h = p.Testata;
  doc->nFormatoIBAN = p.nFormatoIBAN;
  doc->Cliente = p.Cliente;
  doc->Pagamento = p.Pagamento;
  doc->Banca = p.Banca;
  doc->Filiale = p.Filiale;
  doc->Condizioni = h.AnaFat();
  doc->Note = p.Note;
  doc->nPagina = p.nPagina;
  doc->bUltima = p.bUltima;
  doc->dDataOrdine = h.Data();
  doc->nNumeroOrdine = h.Numero();
  doc->dDataVsOrdine = h.DataOrdineCliente();
  std::memcpy(doc->szNumeroVsOrdine, h.RifOrdineClientePtr(), sizeof doc->szNumeroVsOrdine);
  std::memcpy(doc->szNotaTotale, h.NotaTotalePtr(), sizeof doc->szNotaTotale);
  Gruppi(p.RiepIVA, fields, doc.get());
  PrintDati(dlg, fields, *doc);
}

// ---------------------------------------------------------------- detail rows

std::string CCommonPrint::TestoColonna(const tag_LayRow& r, int code) {
  // The text of one column for one row; a code that is not known leaves the column empty on every
  // row.
  switch (code) {
    case DET_NUMERO:
      // A row without an article, such as a purely descriptive one, shows nothing in place of 0.
      return r.nArticolo ? FormatNumberStr(r.nArticolo, 6, 0, FN_NO_SEPARATORI) : std::string();
    case DET_CODICE:
      return win::FieldText(r.szCodice, sizeof r.szCodice);
    case DET_BARCODE:
      return win::FieldText(r.szBarCode, sizeof r.szBarCode);
    case DET_DESCRIZIONE:
      return win::FieldText(r.szDescrizione, sizeof r.szDescrizione);
    case DET_UNITA_DI_MISURA:
      return win::FieldText(r.szUM, sizeof r.szUM);
    case DET_QUANTITA:
      return win::StrippedText(FormatNumberStr(r.dQuantita, 10, 2, FN_COMPATTO), " \t");
    case DET_PREZZO_LORDO:
      return win::StrippedText(FormatNumberStr(r.dPrezzo, 15, gDecimaliPrezziVen, FN_COMPATTO), " \t");
    case DET_SCONTI_RIGA:
      // Two discounts are joined, 10 and 5 as "10+5"; a single one prints alone whichever of the
      // two fields holds it.
      if (r.dSconto1 != 0 && r.dSconto2 != 0) return FormatStr("%.0lf+%.0lf", r.dSconto1, r.dSconto2);
      if (r.dSconto1 != 0) return FormatStr("%.0lf", r.dSconto1);
      if (r.dSconto2 != 0) return FormatStr("%.0lf", r.dSconto2);
      return std::string();
    case DET_IMPORTO_NETTO:
      return Importo(r.dImporto);
    case DET_ALIQUOTA_IVA:
      return Intero(r.dAliquota, 2);
    case DET_DATA_CONSEGNA:
      // Only order rows carry a delivery date; for the other documents it is zero and Data gives
      // an empty text.
      return Data(r.dDataConsegna);
    default:
      return std::string();
  }
}

void CCommonPrint::PrintRigaDettaglio(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns,
                                      const tag_LayRow& row, int y, int height) {
  // The layout gives the horizontal limits of each column and the caller the vertical ones, y to y
  // + height, where height is the layout's step between rows.
  for (const tag_LayDet& c : columns) {
    const std::string testo = TestoColonna(row, c.nCodice);
    dlg->SetpDCFont(c.nAltezza, c.nPeso, win::FieldText(c.szFont, sizeof c.szFont).c_str(), 0);
    dlg->DevOutDrawText(c.x1, y, c.x2, y + height, testo.c_str(), 0, static_cast<unsigned>(c.nAllineamento), 0);
  }
}

void CCommonPrint::PrintDettagliFDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns,
                                    const tag_PagFDV& page, const tag_LayPar& params) {
  // The second argument is the capacity of the page's array for this kind of document, the upper
  // limit for the row count read from the layout.
  PerRighePagina(page.Dettagli, kDettagliPaginaFattura, params,
                 [&](const tag_DFV&, tag_LayRow* row, int y, int h) { PrintRigaDettaglio(dlg, columns, *row, y, h); });
}

void CCommonPrint::PrintDettagliBDV(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns,
                                    const tag_PagBDV& page, const tag_LayPar& params) {
  PerRighePagina(page.Dettagli, kDettagliPaginaBolla, params,
                 [&](const tag_DBV&, tag_LayRow* row, int y, int h) { PrintRigaDettaglio(dlg, columns, *row, y, h); });
}

void CCommonPrint::PrintDettagliOCL(CZEFPrnPreViewDlg* dlg, const std::vector<tag_LayDet>& columns,
                                    const tag_PagOCL& page, const tag_LayPar& params) {
  PerRighePagina(page.Dettagli, kDettagliPaginaOrdine, params, [&](const tag_DOC& d, tag_LayRow* row, int y, int h) {
    // Must be set here, for every line: Riga has just reset the row, and the delivery date exists
    // only in order lines.
    row->dDataConsegna = d.DataConsegna();
    PrintRigaDettaglio(dlg, columns, *row, y, h);
  });
}

// ---------------------------------------------------------------- whole pages

void CCommonPrint::PrintPaginaFDV(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagFDV& page,
                                  const LayoutPictures& pictures, int withBranch, int negative) {
  // Pictures go first because the background covers the whole sheet and would paint over anything
  // drawn before it.
  PrintImmagini(dlg, lay.par, pictures);
  PrintDitta(dlg, lay, pictures);
  PrintLayout(dlg, lay.items, negative);
  PrintIntestazione(dlg, lay.par, page.Cliente);
  // The caller decides whether the layout has a branch block at all; a branch number of 0 in the
  // header then prints "Idem".
  if (withBranch) PrintFiliale(dlg, lay.par, page.Filiale, page.Testata.Filiale() != 0);
  PrintDatiFDV(dlg, lay.dati, page);
  PrintDettagliFDV(dlg, lay.dettagli, page, lay.par);
}

void CCommonPrint::PrintPaginaBDV(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagBDV& page,
                                  const LayoutPictures& pictures) {
  PrintImmagini(dlg, lay.par, pictures);
  PrintDitta(dlg, lay, pictures);
  // A voucher has no negative form: the 0 selects the normal title, and a LAY_NOMEDOCNEGATIVO item
  // in its layout is never drawn.
  PrintLayout(dlg, lay.items, 0);
  PrintIntestazione(dlg, lay.par, page.Cliente);
  // Unlike on the invoice, the branch block is printed for every voucher, with "Idem" when the
  // goods go to the customer's own address.
  PrintFiliale(dlg, lay.par, page.Filiale, page.Testata.Filiale() != 0);
  PrintDatiBDV(dlg, lay.dati, page);
  PrintDettagliBDV(dlg, lay.dettagli, page, lay.par);
}

void CCommonPrint::PrintPaginaOCL(CZEFPrnPreViewDlg* dlg, const LayoutDocumento& lay, const tag_PagOCL& page,
                                  const LayoutPictures& pictures) {
  // Follows the same order as the voucher but draws no branch block; the rows come last and bring
  // their delivery dates.
  PrintImmagini(dlg, lay.par, pictures);
  PrintDitta(dlg, lay, pictures);
  PrintLayout(dlg, lay.items, 0);
  PrintIntestazione(dlg, lay.par, page.Cliente);
  PrintDatiOCL(dlg, lay.dati, page);
  PrintDettagliOCL(dlg, lay.dettagli, page, lay.par);
}
