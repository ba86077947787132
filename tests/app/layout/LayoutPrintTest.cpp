// The default layouts printing fixture documents: each document's records
// are written to a fresh data root, read back into print pages cut by the
// layout's rows per page, drawn by the layout engine into a PDF (the fake
// printer's spool file) and checked through its text; the pages are also
// rendered to PNG in the test output folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QProcess>
#include <cmath>
#include <functional>
#include <memory>

#include "CommonPrint.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "FixtureRecords.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ZEFPrnPreViewDlg.h"
#include "ZEFUtil.h"

namespace {

// Records and company globals take text in Windows-1252, while the literals here are UTF-8, so
// accented strings must pass through this conversion. Plain ASCII strings read the same in both
// and are set directly.
std::string Cp(const char* utf8) { return win::Utf8ToCp1252(utf8); }

// A document print as the print dialogs are: the pages built beforehand,
// one OnPrint per page through the layout engine.
class CStampaProva : public CZEFPrnPreViewDlg {
 public:
  CStampaProva() : CZEFPrnPreViewDlg(100) { setWindowTitle("Stampa documento"); }
  // The page range has to be set before the base class runs its own preparation. Pages are
  // numbered from 1, so pagine = 2 gives pages 1 and 2.
  int OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<unsigned>(pagine));
    pInfo->m_bDirect = m_nPrintMode != 0;
    return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    if (!InitializeDC(pDC, 0)) return;
    // m_nCurPage counts from 1 and the page vectors from 0, so printed page 1 draws index 0. When
    // InitializeDC refuses the device context, the drawing callback is not called at all.
    disegna(static_cast<int>(pInfo->m_nCurPage) - 1);
  }
  int pagine = 0;
  // Set this before OnDirectPrint, since OnPrint calls it without checking for an empty function.
  // It usually captures the caller's pages and layout by reference, so those must outlive the
  // print.
  std::function<void(int)> disegna;
};

// The result is in seconds, so a time of day is added as seconds: 8.5 * 3600 on top of a date is
// 08:30.
double Data(int y, int m, int d) { return gUtil.SecondsFromYMD(y, m, d); }

// A line is taxed by aliquota, in percent, or exempted by a non-zero esenzione code. A line with
// both at zero would look like a free group to Riepilogo, so give one of them a value.
struct Riga {
  double quantita, prezzo, aliquota;
  int16_t esenzione;
};

// The VAT summary of the lines: a group per rate or exemption.
// importi: the lines' amounts when not quantity times price.
tag_RiepIVA Riepilogo(const std::vector<Riga>& righe, const std::vector<double>* importi = nullptr) {
  tag_RiepIVA r;
  for (size_t i = 0; i < righe.size(); ++i) {
    const Riga& x = righe[i];
    const double importo = importi ? (*importi)[i] : x.quantita * x.prezzo;
    int g = 0;
    // The search stops at the group with the same rate and exemption, or at the first free one,
    // where both fields are still zero. Groups therefore follow the order in which the lines first
    // use them: Righe(35) gives 22%, then 10%, then the exempt one.
    while (g < kGruppiIVA && (r.Gruppi[g].dAliquota != 0 || r.Gruppi[g].nEsenzione != 0) &&
           !(r.Gruppi[g].dAliquota == x.aliquota && r.Gruppi[g].nEsenzione == x.esenzione))
      ++g;
    auto& gr = r.Gruppi[g];
    gr.dAliquota = x.aliquota;
    gr.nEsenzione = x.esenzione;
    if (x.esenzione) std::strcpy(gr.szDescrizione, "Esente art. 15");
    gr.dImponibile += importo;
    // VAT is worked out again from the group's running taxable amount, not added up line by line,
    // so it is rounded once per group. The rate is in percent, so the product is already in cents:
    // 361.32 * 22 = 7949.04, rounded to 7949, gives 79.49.
    gr.dIVA = std::round(gr.dImponibile * gr.dAliquota) / 100;
  }
  for (const auto& g : r.Gruppi) {
    // The taxable total includes the exempt groups, and dEsente repeats their share. For the
    // 35-line invoice it is 746.16, of which 21.38 is exempt; the print shows the difference,
    // 724.78.
    r.dImponibile += g.dImponibile;
    r.dIVA += g.dIVA;
    if (g.nEsenzione) r.dEsente += g.dImponibile;
  }
  r.dTotale = r.dImponibile + r.dIVA;
  return r;
}

// 22% on odd lines, 10% on even ones, the last line exempt.
std::vector<Riga> Righe(int n) {
  std::vector<Riga> v;
  // Each line is worth 2 * 12.5 = 25. The test for the last line comes first, so that line is
  // exempt whether its number is odd or even. With n = 35 there are 17 lines at 22%, 17 at 10% and
  // one exempt; with n = 2, one at 22% and one exempt.
  for (int i = 1; i <= n; ++i) v.push_back({2, 12.5, i == n ? 0.0 : (i % 2 ? 22.0 : 10.0), int16_t(i == n ? 1 : 0)});
  return v;
}

class LayoutPrintTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so the failure must be tested
    // here before records are written to a data root that may not be ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spool_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(spool_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    // The decimals decide how amounts read in the PDF text: the price 12.5 is expected as "12,500"
    // and totals with two decimals. Changing them breaks the strings the tests look for.
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
    gNazioneAzienda = "IT";
    ScriviAnagrafiche();
  }
  void TearDown() override {
    // Members are destroyed in reverse order of declaration, which would remove the spool folder
    // before the fake printer system that writes into it. Resetting it here ends the printer
    // system first.
    printers_.reset();
    DataFixture::TearDown();
  }
  // The firm as its company data give it (name, address, VAT number and
  // fiscal code), for the heading of every page.
  void Ditta() {
    gRagioneSocialeAzienda = Cp("Torrefazione Città S.p.A.");
    gIndirizzoAzienda = "Via Emilia 44";
    gCapAzienda = "47122";
    gComuneAzienda = Cp("Forlì");
    gProvinciaAzienda = "FC";
    gPartitaIVAAzienda = "02345678906";
    gCodiceFiscaleAzienda = "02345678906";
  }

  // These records are tied together by their numbers: customer 101 owns the contact note and
  // branch 1, account 501 holds the IBAN, and payment RB60 and bank 5 are named by Condizioni.
  // Change a number here and the helpers that read it back fail. It returns void because the
  // ASSERT macros need that.
  void ScriviAnagrafiche() {
    tag_RecAna c;
    c.SetNumero(101);
    c.SetTipo(ANA_CLIENTE);
    c.SetCodice("C101");
    c.SetRagioneSociale(Cp("Caffè Rossi S.r.l."));
    c.SetIndirizzo("Via Garibaldi 12");
    c.SetCAP("47121");
    c.SetCitta(Cp("Forlì"));
    c.SetProvincia("FC");
    c.SetNazione("IT");
    c.SetPartitaIVA("01234567897");
    c.SetCodiceFiscale("RSSMRA80A01D704X");
    ASSERT_TRUE(gCommonRecord.PutRecordAnagrafica(&c));
    tag_RecAna conto;
    conto.SetNumero(501);
    conto.SetTipo(ANA_CONTO);
    conto.SetCodice("BANCA01");
    conto.SetRagioneSociale("Banca c/c");
    // Lower case and uneven spacing are deliberate: the invoice must print this as "IT60 X054 2811
    // 1010 0000 0123 456", so the test covers both the capitals and the grouping by four.
    conto.SetIBAN("it60 x054 2811101000000123456");
    ASSERT_TRUE(gCommonRecord.PutRecordAnagrafica(&conto));
    tag_NPC note;
    note.SetNumeroAnagrafica(101);
    note.SetNominativo(0, "Mario Bianchi");
    note.SetTelefono(0, "0543 123456");
    note.SetEmail(0, "mario@caffe.example");
    ASSERT_TRUE(gCommonRecord.PutRecordNoteAnagrafica(&note));
    tag_FIL f;
    f.SetNumeroAnagrafica(101);
    f.SetNumeroFiliale(1);
    f.SetDescrizione(Cp("Magazzino Città Alta"));
    f.SetIndirizzo("Via Roma 3");
    f.SetCAP("24129");
    f.SetCitta("Bergamo");
    f.SetProvincia("BG");
    ASSERT_TRUE(gCommonRecord.PutRecordFiliale(&f));
    tag_PGM p;
    p.SetCodice("RB60");
    p.SetDescrizione("Ri.Ba. 60 gg fine mese");
    ASSERT_TRUE(gCommonRecord.PutRecordTipoPagamento(&p));
    tag_BAN b;
    b.SetNumero(5);
    b.SetABI("03069");
    b.SetCAB("12345");
    b.SetDescrizione("Banca di Prova");
    b.SetAgenzia(Cp("Agenzia di Forlì"));
    ASSERT_TRUE(gCommonRecord.PutRecordBanca(&b));
  }

  // Commercial terms copied into the header of invoices, delivery notes and orders. The discounts
  // 10 and 5 must stay in step with the factors 0.9 * 0.95 in StampaFattura and with the "10+5"
  // expected in the print.
  tag_DFC Condizioni() {
    tag_DFC d;
    d.SetNumeroAnagrafica(101);
    d.SetPagamento("RB60");
    d.SetBanca(5);
    d.SetBancaEffetti(501);
    d.SetSconto1(10);
    d.SetSconto2(5);
    return d;
  }

  tag_DatiTrasporto Trasporto() {
    tag_DatiTrasporto t;
    t.SetColli(3);
    t.SetPesoLordo(120);
    t.SetPesoNetto(100);
    t.SetAspetto("Cartoni");
    t.SetTrasportoACura("Vettore");
    // Midnight of 15 March plus 30600 seconds, which the transport box must show as "15/03/2024
    // 08:30".
    t.SetInizioTrasporto(Data(2024, 3, 15) + 8.5 * 3600);
    t.SetVettore1(0, "Trasporti Veloci S.p.A.");
    t.SetVettore1(1, "Via dell'Industria 7");
    t.SetVettore1(2, "47521 Cesena (FC)");
    t.SetVolume(1.25);
    return t;
  }

  // Common page data read back from the data files.
  template <typename Page>
  void Anagrafiche(Page* p, int32_t filiale) {
    p->Cliente.SetNumero(101);
    ASSERT_TRUE(gCommonRecord.GetRecordAnagrafica(&p->Cliente));
    ASSERT_TRUE(gCommonRecord.GetRecordTipoPagamento(&p->Pagamento, "RB60"));
    ASSERT_TRUE(gCommonRecord.GetRecordBanca(&p->Banca, 0, 5));
    if (filiale) {
      p->Filiale.SetNumeroAnagrafica(101);
      p->Filiale.SetNumeroFiliale(filiale);
      ASSERT_TRUE(gCommonRecord.GetRecordFiliale(&p->Filiale));
    }
  }

  // Cuts the stored lines into pages of the layout's rows.
  template <typename Page, typename Line>
  std::vector<std::unique_ptr<Page>> Pagine(const std::vector<Line>& righe, int perPagina,
                                            const std::function<void(Page*)>& comune, const tag_RiepIVA& riep) {
    std::vector<std::unique_ptr<Page>> pagine;
    for (size_t i = 0; i < righe.size(); ++i) {
      if (i % static_cast<size_t>(perPagina) == 0) {
        pagine.push_back(std::make_unique<Page>());
        comune(pagine.back().get());
      }
      pagine.back()->Dettagli[i % perPagina] = righe[i];
    }
    for (size_t n = 0; n < pagine.size(); ++n) {
      pagine[n]->nPagina = static_cast<int32_t>(n + 1);
      // Not every page type has a page number within the document. The requires test depends on
      // the template parameter, so for a type without the field the assignment is dropped instead
      // of failing to compile.
      if constexpr (requires { pagine[n]->nPaginaDocumento; }) pagine[n]->nPaginaDocumento = pagine[n]->nPagina;
    }
    pagine.back()->bUltima = 1;
    pagine.back()->RiepIVA = riep;
    return pagine;
  }

  // Prints the pages; returns the printed PDF. A copy of it and the PNGs of
  // its pages go to the output folder under the test's name (tests run in
  // parallel, each writes its own files).
  std::string Stampa(const std::string&, int pagine, const std::function<void(CStampaProva*, int)>& disegna) {
    CStampaProva dlg;
    dlg.pagine = pagine;
    // Adapts the caller's function, which wants the dialog as well as the page index, to the
    // dialog's own callback. The printing happens inside OnDirectPrint, so capturing by reference
    // is enough.
    dlg.disegna = [&](int n) { disegna(&dlg, n); };
    dlg.OnDirectPrint();
    EXPECT_EQ(printers_->jobFiles.size(), 1u);
    if (printers_->jobFiles.empty()) return std::string();
    const std::string spool = printers_->jobFiles[0];
    // Emptying the list lets one test print several documents, each call again expecting a single
    // job.
    printers_->jobFiles.clear();
    const QString out = QStringLiteral(LAYOUT_TEST_OUTPUT);
    QDir().mkpath(out);
    const QString base = out + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // QFile::copy does not overwrite, so a copy left by an earlier run or an earlier print of the
    // same test must be removed first. A test that prints several documents keeps the last one.
    QFile::remove(base + ".pdf");
    QFile::copy(QString::fromStdString(spool), base + ".pdf");
    // The exit code is ignored: the images are for a person to look at, and a machine without
    // pdftoppm still runs the checks on the text.
    QProcess::execute("pdftoppm", {"-r", "60", "-png", base + ".pdf", base});
    // This is the spool file, not the copy in the output folder. It lives in the fixture's
    // temporary folder, so read it before the test ends.
    return spool;
  }

  LayoutDocumento Layout(const std::string& nome) {
    LayoutDocumento lay;
    std::string letto;
    EXPECT_EQ(stampa_.ReadLay(nome, &lay, nullptr, &letto), 1);
    // Checks where the layout was read from as well as that it was read. A file of the same name
    // picked up from another folder would fail here instead of quietly changing what the test
    // measures.
    EXPECT_NE(letto.find("share/orviabtrv/layout/" + nome + ".Lay"), std::string::npos) << letto;
    return lay;
  }

  // Empty unless a test sets it before printing. It holds pointers to images, so an image assigned
  // here must stay alive until the print helper has returned.
  LayoutPictures pictures_;

  // Writes an invoice of the given kind with n lines and prints it.
  std::string StampaFattura(const std::string& nome, int32_t flags, int n, double segno, int perPaginaAttese) {
    LayoutDocumento lay = Layout(nome);
    const int perPagina = stampa_.DettagliPerPagina(lay.par, kDettagliPaginaFattura, nome);
    EXPECT_EQ(perPagina, perPaginaAttese);
    const std::vector<Riga> righe = Righe(n);
    // The amounts under the line's 10% (first line) and the header's 10+5,
    // rounded to the cent after each.
    std::vector<double> importi;
    for (int i = 0; i < n; ++i) {
      // The first line is 2 * 12.5 * 0.90 = 22.50, then 22.50 * 0.855 = 19.2375, rounded to 19.24.
      // The others are 25 * 0.855 = 21.375, rounded to 21.38. Rounding at each line matters,
      // because the totals expected in VerificaFattura are sums of these rounded amounts.
      const double a = std::round(righe[i].quantita * righe[i].prezzo * (i == 0 ? 90 : 100)) / 100;
      importi.push_back(std::round(a * 0.9 * 0.95 * 100) / 100);
    }
    const tag_RiepIVA riep = Riepilogo(righe, &importi);
    tag_FDV h;
    h.SetData(Data(2024, 3, 15));
    h.SetNumero(42);
    h.SetCliente(101);
    h.SetFlags(flags);
    h.SetDataBolla(Data(2024, 3, 10));
    h.SetNumeroBolla(7);
    h.SetAnaFat(Condizioni());
    h.SetFiliale(1);
    h.SetImponibile(segno * riep.dImponibile);
    h.SetIVA(segno * riep.dIVA);
    h.SetTotale(segno * riep.dTotale);
    if (flags & FDV_ACCOMPAGNATORIA) h.SetTrasporto(Trasporto());
    EXPECT_TRUE(gCommonRecord.PutRecordFatturaDiVendita(&h));
    std::vector<tag_DFV> dettagli;
    for (int i = 0; i < n; ++i) {
      tag_DFV d;
      d.SetData(h.Data());
      d.SetNumero(h.Numero());
      d.SetRiga(static_cast<int16_t>(i + 1));
      AggiungiArticoli({1000 + i});
      d.SetArticolo(1000 + i);
      d.SetCodiceArticolo("CAF" + std::to_string(i + 1));
      d.SetDescrizione(Cp(("Caffè in grani riga " + std::to_string(i + 1)).c_str()));
      d.SetUM("KG");
      d.SetQuantita(righe[i].quantita);
      d.SetPrezzo(righe[i].prezzo);
      d.SetAliquotaIVA(righe[i].aliquota);
      d.SetEsenzione(righe[i].esenzione);
      d.SetImporto(importi[i]);
      if (i == 0) d.SetSconto1(10);
      EXPECT_TRUE(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d));
      // The line is read into a fresh record that has just its key set: date, number and row. What
      // gets printed therefore comes from the data file, not from values still in memory.
      tag_DFV letta;
      letta.SetData(h.Data());
      letta.SetNumero(h.Numero());
      letta.SetRiga(static_cast<int16_t>(i + 1));
      EXPECT_TRUE(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&letta));
      dettagli.push_back(letta);
    }
    tag_FDV testata;
    EXPECT_TRUE(gCommonRecord.GetRecordFatturaDiVendita(&testata, h.Data(), h.Numero()));
    auto pagine = Pagine<tag_PagFDV, tag_DFV>(
        dettagli, perPagina,
        [&](tag_PagFDV* p) {
          p->Testata = testata;
          Anagrafiche(p, 1);
          p->ContoBanca.SetNumero(501);
          EXPECT_TRUE(gCommonRecord.GetRecordAnagrafica(&p->ContoBanca));
          // The IBAN's format is a setting of the layout, copied to each page because the page is
          // what the drawing code reads it from.
          p->nFormatoIBAN = lay.par.FormatoIBAN;
          // Two due dates with half the total each: 862.00 gives the "431,00" that VerificaFattura
          // looks for beside 30/04/2024.
          EXPECT_EQ(stampa_.SetScadenza(p, 0, Data(2024, 4, 30), riep.dTotale / 2), 1);
          EXPECT_EQ(stampa_.SetScadenza(p, 1, Data(2024, 5, 31), riep.dTotale / 2), 1);
        },
        riep);
    return Stampa(nome, static_cast<int>(pagine.size()), [&](CStampaProva* dlg, int i) {
      // The last argument asks for the negative title, and it is taken from the stored header's
      // total. This is how FatVen turns into a credit note when segno is -1.
      stampa_.PrintPaginaFDV(dlg, lay, *pagine[i], pictures_, 1, pagine[i]->Testata.Totale() < 0);
    });
  }

  // Writes a sales delivery note with n lines and prints it.
  std::string StampaBolla(const std::string& nome, int n, int32_t filiale, int perPaginaAttese, int capacita) {
    LayoutDocumento lay = Layout(nome);
    const int perPagina = stampa_.DettagliPerPagina(lay.par, capacita, nome);
    EXPECT_EQ(perPagina, perPaginaAttese);
    const std::vector<Riga> righe = Righe(n);
    const tag_RiepIVA riep = Riepilogo(righe);
    tag_BDV h;
    h.SetData(Data(2024, 3, 15));
    h.SetNumero(77);
    h.SetCliente(101);
    h.SetFiliale(filiale);
    h.SetDataOrdine(Data(2024, 2, 1));
    h.SetNumeroOrdine(12);
    h.SetDataOrdineCliente(Data(2024, 1, 31));
    h.SetRifOrdineCliente("ORD-2024/9");
    h.SetAnaFat(Condizioni());
    h.SetCausaleTrasporto(1);
    tag_CausaleTrasporto causale;
    causale.SetDescrizione("Vendita");
    h.SetEntryCausaleTrasporto(causale);
    h.SetTrasporto(Trasporto());
    h.SetTotale(riep.dTotale);
    EXPECT_TRUE(gCommonRecord.PutRecordBollaDiVendita(&h));
    std::vector<tag_DBV> dettagli;
    for (int i = 0; i < n; ++i) {
      tag_DBV d;
      d.SetData(h.Data());
      d.SetNumero(h.Numero());
      d.SetRiga(static_cast<int16_t>(i + 1));
      d.SetArticolo(1000 + i);
      d.SetCodiceArticolo("CAF" + std::to_string(i + 1));
      d.SetDescrizione(Cp(("Caffè macinato riga " + std::to_string(i + 1)).c_str()));
      d.SetUM("KG");
      d.SetQuantita(righe[i].quantita);
      d.SetPrezzo(righe[i].prezzo);
      d.SetAliquotaIVA(righe[i].aliquota);
      d.SetImporto(righe[i].quantita * righe[i].prezzo);
      if (i == 0) {  // the discounts are shown, the amount is the fixture's
        d.SetSconto1(13);
        d.SetSconto2(7);
      }
      EXPECT_TRUE(gCommonRecord.PutRecordDettaglioBollaDiVendita(&d));
      EXPECT_TRUE(gCommonRecord.GetRecordDettaglioBollaDiVendita(&d));
      dettagli.push_back(d);
    }
    tag_BDV testata;
    EXPECT_TRUE(gCommonRecord.GetRecordBollaDiVendita(&testata, h.Data(), h.Numero()));
    auto pagine = Pagine<tag_PagBDV, tag_DBV>(
        dettagli, perPagina,
        [&](tag_PagBDV* p) {
          p->Testata = testata;
          // The branch is passed on as given, so 0 leaves the page's branch blank even though
          // branch 1 exists in the data.
          Anagrafiche(p, filiale);
          p->Note.SetNumeroAnagrafica(101);
          EXPECT_TRUE(gCommonRecord.GetRecordNoteAnagrafica(&p->Note));
          p->nFormatoIBAN = lay.par.FormatoIBAN;
        },
        riep);
    return Stampa(nome, static_cast<int>(pagine.size()),
                  [&](CStampaProva* dlg, int i) { stampa_.PrintPaginaBDV(dlg, lay, *pagine[i], pictures_); });
  }

  // Writes a customer order with n lines and prints it.
  std::string StampaOrdine(int n) {
    LayoutDocumento lay = Layout("OrdCli");
    const int perPagina = stampa_.DettagliPerPagina(lay.par, kDettagliPaginaOrdine, "OrdCli");
    EXPECT_EQ(perPagina, 30);
    const std::vector<Riga> righe = Righe(n);
    const tag_RiepIVA riep = Riepilogo(righe);
    tag_OCL h;
    h.SetData(Data(2024, 3, 1));
    h.SetNumero(15);
    h.SetCliente(101);
    h.SetDataOrdineCliente(Data(2024, 2, 28));
    h.SetRifOrdineCliente("VS-88");
    h.SetAnaFat(Condizioni());
    h.SetNotaTotale(Cp("Consegna al piano terra, perché il montacarichi è guasto"));
    h.SetTotale(riep.dTotale);
    EXPECT_TRUE(gCommonRecord.PutRecordOrdineCliente(&h));
    std::vector<tag_DOC> dettagli;
    for (int i = 0; i < n; ++i) {
      tag_DOC d;
      d.SetData(h.Data());
      d.SetNumero(h.Numero());
      d.SetRiga(static_cast<int16_t>(i + 1));
      d.SetDataConsegna(Data(2024, 4, 2));
      d.SetArticolo(1000 + i);
      d.SetCodiceArticolo("CAF" + std::to_string(i + 1));
      d.SetDescrizione(Cp(("Caffè decaffeinato riga " + std::to_string(i + 1)).c_str()));
      d.SetUM("KG");
      d.SetQuantita(righe[i].quantita);
      d.SetPrezzo(righe[i].prezzo);
      d.SetAliquotaIVA(righe[i].aliquota);
      d.SetEsenzione(righe[i].esenzione);
      d.SetImporto(righe[i].quantita * righe[i].prezzo);
      EXPECT_TRUE(gCommonRecord.PutRecordDettaglioOrdineCliente(&d));
      EXPECT_TRUE(gCommonRecord.GetRecordDettaglioOrdineCliente(&d));
      dettagli.push_back(d);
    }
    tag_OCL testata;
    EXPECT_TRUE(gCommonRecord.GetRecordOrdineCliente(&testata, h.Data(), h.Numero()));
    auto pagine = Pagine<tag_PagOCL, tag_DOC>(
        dettagli, perPagina,
        [&](tag_PagOCL* p) {
          p->Testata = testata;
          Anagrafiche(p, 0);
          p->Note.SetNumeroAnagrafica(101);
          EXPECT_TRUE(gCommonRecord.GetRecordNoteAnagrafica(&p->Note));
        },
        riep);
    return Stampa("OrdCli", static_cast<int>(pagine.size()),
                  [&](CStampaProva* dlg, int i) { stampa_.PrintPaginaOCL(dlg, lay, *pagine[i], pictures_); });
  }

  std::unique_ptr<win::FakePrinterSystem> printers_;
  QTemporaryDir spool_;
  CCommonPrint stampa_;
};

// A plain substring search on UTF-8 text, so expected strings are written as they read on paper,
// not converted with Cp. Mind the prefixes: "riga 3" is also found in "riga 30", which matters
// when checking that a line is absent.
bool Ha(const std::string& text, const char* utf8) { return text.find(utf8) != std::string::npos; }

#undef EXPECT_HAS
// A macro and not a function, so that a failure is reported at the line of the check itself. The
// whole page text follows the message, to show what was printed instead.
#define EXPECT_HAS(text, s) EXPECT_TRUE(Ha(text, s)) << "manca \"" << (s) << "\" in:\n" << (text)
#undef EXPECT_HASNT
#define EXPECT_HASNT(text, s) EXPECT_FALSE(Ha(text, s)) << "non deve esserci \"" << (s) << "\" in:\n" << (text)

// What every invoice print shows on both pages and on the last one.
void VerificaFattura(const std::string& pdf, const char* titolo, bool scadenze) {
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  for (const std::string& p : {p1, p2}) {
    EXPECT_HAS(p, titolo);
    EXPECT_HAS(p, "Caffè Rossi S.r.l.");
    EXPECT_HAS(p, "Via Garibaldi 12");
    EXPECT_HAS(p, "47121 - Forlì (FC)");
    EXPECT_HAS(p, "Magazzino Città Alta");
    EXPECT_HAS(p, "15/03/2024");
    EXPECT_HAS(p, "01234567897");
    EXPECT_HAS(p, "Ri.Ba. 60 gg fine mese");
    EXPECT_HAS(p, "Banca di Prova");
    EXPECT_HAS(p, "10+5");
    EXPECT_HAS(p, "Descrizione");
    EXPECT_HAS(p, "Importo");
  }
  EXPECT_HAS(p1, "Caffè in grani riga 1");
  EXPECT_HAS(p1, "CAF1");
  EXPECT_HAS(p1, "12,500");
  EXPECT_HAS(p1, "19,24");  // 25 less 10%, then 10+5
  EXPECT_HAS(p1, "21,38");  // 25 less 10+5
  EXPECT_HAS(p1, "/* Segue */");
  // The total belongs to the last page; finding it here would mean that the summary was drawn on a
  // page that continues.
  EXPECT_HASNT(p1, "862,00");
  EXPECT_HASNT(p2, "/* Segue */");
  EXPECT_HAS(p2, "Caffè in grani riga 35");
  EXPECT_HAS(p2, "862,00");  // total
  EXPECT_HAS(p2, "724,78");  // taxable: the rated groups, the exempt line apart
  // 746.16 is the taxable sum with the exempt 21.38 still in it. It must not appear, because the
  // exempt amount has its own place in the summary.
  EXPECT_HASNT(p2, "746,16");
  // The 22% group is 19.24 + 16 * 21.38 = 361.32, with VAT 79.49. The 10% group is 17 * 21.38 =
  // 363.46, with VAT 36.35. Together they make 115.84, and 746.16 + 115.84 gives the total of
  // 862.00.
  EXPECT_HAS(p2, "115,84");  // VAT
  EXPECT_HAS(p2, "79,49");   // VAT at 22%
  EXPECT_HAS(p2, "Esente art. 15");
  // Due dates and the IBAN are checked for the layouts that ask for payment; the credit note and
  // the delivery voucher pass false.
  if (scadenze) {
    EXPECT_HAS(p2, "30/04/2024");
    EXPECT_HAS(p2, "431,00");
    EXPECT_HAS(p1, "IT60 X054 2811 1010 0000 0123 456");
  }
}

TEST_F(LayoutPrintTest, FatVenPrintsAnInvoiceOnTwoPages) {
  const std::string pdf = StampaFattura("FatVen", 0, 35, 1, 30);
  VerificaFattura(pdf, "FATTURA", true);
  EXPECT_HASNT(pdfcheck::Text(pdf, 1), "NOTA DI ACCREDITO");
  EXPECT_DATA_SOUND();
}

TEST_F(LayoutPrintTest, NotAccPrintsACreditNoteWithItsNegativeTitle) {
  const std::string pdf = StampaFattura("NotAcc", FDV_NOTA_CREDITO, 35, -1, 30);
  VerificaFattura(pdf, "NOTA DI ACCREDITO", false);
}

TEST_F(LayoutPrintTest, BuoConPrintsADeliveryVoucher) {
  VerificaFattura(StampaFattura("BuoCon", FDV_BUONO_CONSEGNA, 35, 1, 30), "BUONO DI CONSEGNA", false);
}

TEST_F(LayoutPrintTest, FatAccPrintsTransportAndCarrier) {
  const std::string pdf = StampaFattura("FatAcc", FDV_ACCOMPAGNATORIA, 35, 1, 22);
  // 35 lines at 22 a page take two pages too.
  VerificaFattura(pdf, "FATTURA ACCOMPAGNATORIA", true);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  for (const char* s : {"Cartoni", "Vettore", "Trasporti Veloci S.p.A.", "15/03/2024 08:30", "120", "1,25"})
    EXPECT_HAS(p2, s);
  // The captions of the transport box are fixed parts of the form and appear on both pages, while
  // its values wait for the last one.
  EXPECT_HASNT(p1, "Trasporti Veloci S.p.A.");
  EXPECT_HAS(p1, "Peso lordo");
}

TEST_F(LayoutPrintTest, FatVenWithANegativeTotalTakesTheNegativeTitle) {
  // Same layout and flags as an ordinary invoice: just the sign of the stored total differs, so
  // the title must follow the amount and not the kind of document.
  const std::string pdf = StampaFattura("FatVen", 0, 3, -1, 30);
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string t = pdfcheck::Text(pdf, 1);
  EXPECT_HAS(t, "NOTA DI ACCREDITO");
  EXPECT_HASNT(t, "FATTURA");
}

TEST_F(LayoutPrintTest, BolVenPrintsADeliveryNoteWithTransportOnTheLastPage) {
  // 30 lines at 27 a page leave 3 for the second, so the totals and the transport data must be
  // found there.
  const std::string pdf = StampaBolla("BolVen", 30, 1, 27, kDettagliPaginaBolla);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  for (const std::string& p : {p1, p2}) {
    for (const char* s : {"DOCUMENTO DI TRASPORTO", "Caffè Rossi S.r.l.", "47121 - Forlì (FC)", "Magazzino Città Alta",
                          "24129 - Bergamo (BG)", "Vendita", "15/03/2024", "77", "ORD-2024/9", "31/01/2024",
                          "Mario Bianchi - Tel:0543 123456 - mail:mario@caffe.example", "Causale del trasporto"})
      EXPECT_HAS(p, s);
  }
  EXPECT_HAS(p1, "Caffè macinato riga 27");
  EXPECT_HASNT(p1, "Caffè macinato riga 28");
  EXPECT_HAS(p1, "/* Segue */");
  EXPECT_HASNT(p1, "Trasporti Veloci S.p.A.");
  EXPECT_HASNT(p1, "Cartoni");
  EXPECT_HAS(p2, "Caffè macinato riga 30");
  for (const char* s : {"Cartoni", "Trasporti Veloci S.p.A.", "Via dell'Industria 7", "15/03/2024 08:30", "120", "100",
                        "1,25", "725,00", "867,50"})
    EXPECT_HAS(p2, s);
  EXPECT_HASNT(p2, "/* Segue */");
}

TEST_F(LayoutPrintTest, BolVenWithoutBranchSaysIdem) {
  // Branch 0 means that the goods go to the customer's own address.
  const std::string pdf = StampaBolla("BolVen", 2, 0, 27, kDettagliPaginaBolla);
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string t = pdfcheck::Text(pdf, 1);
  EXPECT_HAS(t, "Idem");
  EXPECT_HASNT(t, "Magazzino");
  EXPECT_HASNT(t, "/* Segue */");
}

TEST_F(LayoutPrintTest, BolVenPrePrintsOnlyTheDataAndTheRowsItsFormHolds) {
  // This layout holds 38 rows against the 27 of BolVen, so 45 lines split into 38 and 7.
  const std::string pdf = StampaBolla("BolVenPre", 45, 1, 38, kDettagliPaginaBolla);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_HASNT(p1, "DOCUMENTO DI TRASPORTO");  // the form carries its own captions
  EXPECT_HAS(p1, "Caffè Rossi S.r.l.");
  EXPECT_HAS(p1, "Magazzino Città Alta");
  EXPECT_HAS(p1, "Caffè macinato riga 38");
  EXPECT_HASNT(p1, "Caffè macinato riga 39");
  EXPECT_HAS(p1, "/* Segue */");
  EXPECT_HAS(p2, "Caffè macinato riga 45");
  EXPECT_HAS(p2, "Trasporti Veloci S.p.A.");
}

TEST_F(LayoutPrintTest, OrdCliPrintsAnOrderWithDeliveryDatesAndClosingNote) {
  const std::string pdf = StampaOrdine(35);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  for (const std::string& p : {p1, p2})
    for (const char* s : {"CONFERMA D'ORDINE", "Caffè Rossi S.r.l.", "01/03/2024", "15", "VS-88", "28/02/2024",
                          "Banca di Prova", "02/04/2024", "Consegna"})
      EXPECT_HAS(p, s);
  EXPECT_HAS(p1, "Caffè decaffeinato riga 30");
  EXPECT_HAS(p1, "/* Segue */");
  // The note is in the data of both pages, so this proves that the drawing holds it back until the
  // last one.
  EXPECT_HASNT(p1, "il montacarichi");
  EXPECT_HAS(p2, "Caffè decaffeinato riga 35");
  EXPECT_HAS(p2, "1.011,00");
  EXPECT_HAS(p2, "perché il montacarichi è guasto");
}

TEST_F(LayoutPrintTest, OrdForGivesOnlyTheFixedPartsOfTheForm) {
  LayoutDocumento lay = Layout("OrdFor");
  EXPECT_EQ(lay.dati.size(), 5u);  // the firm's heading only
  // Each data field this layout keeps must be one of the firm's own. A supplier or order field
  // added to the file would fail here and print its code.
  for (const tag_LayDat& f : lay.dati) EXPECT_TRUE(CCommonPrint::DatoDitta(f.nCodice)) << f.nCodice;
  EXPECT_TRUE(lay.dettagli.empty());
  EXPECT_EQ(stampa_.DettagliPerPagina(lay.par, kDettagliPaginaOrdine, "OrdFor"), 40);
  // With no order data to print, the pictures and the fixed items are drawn directly, without
  // going through a page type.
  const std::string pdf = Stampa("OrdFor", 1, [&](CStampaProva* dlg, int) {
    stampa_.PrintImmagini(dlg, lay.par, LayoutPictures{});
    stampa_.PrintLayout(dlg, lay.items, 0);
  });
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string t = pdfcheck::Text(pdf, 1);
  for (const char* s : {"ORDINE A FORNITORE", "Spett.le fornitore", "Descrizione", "Quantità", "Totale ordine"})
    EXPECT_HAS(t, s);
}

// A layout with fewer summary rows than the groups: its last rate row and
// its last exempt row sum the groups left without one and say so, the
// excluded amount keeps its own row, and every column adds up to its total.
TEST_F(LayoutPrintTest, ALayoutShortOfRowsSumsTheRestInANamedRow) {
  LayoutDocumento lay;
  lay.par.ImgIntestazione = 0;
  lay.par.ImgPiedePagina = 0;
  std::string dati = "[PARAMETRI]\nNumeroDettagli=5\n[DATI]\n";
  for (int n = 1; n <= 2; ++n) {
    // Row n takes y from 1000 + 50n to 1040 + 50n: 1050-1090, 1100-1140 and 1150-1190. The
    // rectangles summed at the end of the test rely on these positions.
    const std::string y = std::to_string(1000 + 50 * n), y2 = std::to_string(1040 + 50 * n);
    dati += "Imponibile " + std::to_string(n) + "=0,100," + y + ",400," + y2 + ",DT_RIGHT,\"Arial\",30,FW_NORMAL\n";
    dati += "AliquotaIVA " + std::to_string(n) + "=0,420," + y + ",520," + y2 + ",DT_LEFT,\"Arial\",30,FW_NORMAL\n";
    dati += "ImportoIVA " + std::to_string(n) + "=0,540," + y + ",800," + y2 + ",DT_RIGHT,\"Arial\",30,FW_NORMAL\n";
  }
  // Three exempt rows against two rate rows: one for the first exemption, one for the sum of the
  // others and one for the excluded amount.
  for (int n = 1; n <= 3; ++n) {
    const std::string y = std::to_string(1000 + 50 * n), y2 = std::to_string(1040 + 50 * n);
    dati += "ImportoEsente " + std::to_string(n) + "=0,900," + y + ",1200," + y2 + ",DT_RIGHT,\"Arial\",30,FW_NORMAL\n";
    dati += "TipoEsente " + std::to_string(n) + "=0,1220," + y + ",1700," + y2 + ",DT_LEFT,\"Arial\",30,FW_NORMAL\n";
  }
  dati += "TotaleImponibile=0,1750,1500,2000,1540,DT_RIGHT,\"Arial\",30,FW_NORMAL\n"
          "TotaleIVA=0,1750,1550,2000,1590,DT_RIGHT,\"Arial\",30,FW_NORMAL\n"
          "TotaleEsente=0,1750,1600,2000,1640,DT_RIGHT,\"Arial\",30,FW_NORMAL\n";
  stampa_.ParseLay(dati, &lay.items, &lay.dati, &lay.dettagli, &lay.par);
  auto page = std::make_unique<tag_PagFDV>();
  page->bUltima = 1;
  const struct {
    double aliquota;
    int16_t esenzione;
    double imponibile, iva;
    const char* nome;
  } gruppi[] = {{22, 0, 100, 22, ""}, {0, 1, 10, 0, "Esente Città"}, {10, 0, 50, 5, ""}, {0, 2, 20, 0, "Non imp. 2"},
                {4, 0, 25, 1, ""},    {0, 3, 30, 0, "Fuori campo 3"}};
  for (size_t i = 0; i < std::size(gruppi); ++i) {
    auto& g = page->RiepIVA.Gruppi[i];
    g.dAliquota = gruppi[i].aliquota;
    g.nEsenzione = gruppi[i].esenzione;
    g.dImponibile = gruppi[i].imponibile;
    g.dIVA = gruppi[i].iva;
    std::strncpy(g.szDescrizione, win::Utf8ToCp1252(gruppi[i].nome).c_str(), sizeof g.szDescrizione);
  }
  // An excluded amount outside the groups, worth 4. The summary's own total fields are not set in
  // this test, so the totals checked below have to come from the groups and this amount.
  page->RiepIVA.dUlteriori[0] = 4;
  std::strcpy(page->RiepIVA.szUlteriori[0], "Escluse art. 15");

  CStampaProva dlg;
  dlg.pagine = 1;
  dlg.disegna = [&](int) { stampa_.PrintPaginaFDV(&dlg, lay, *page, LayoutPictures{}, 0, 0); };
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string pdf = printers_->jobFiles[0];
  const std::string testo = pdfcheck::Text(pdf, 1);
  for (const char* s : {"Esente Città", "Altre esenzioni", "Escluse art. 15"}) EXPECT_HAS(testo, s);
  // The second exemption shares its row with the third, and the common name takes the place of its
  // own description.
  EXPECT_HASNT(testo, "Non imp. 2");
  const std::vector<pdfcheck::Word> parole = pdfcheck::Words(pdf, 1);
  // "Altre" also starts "Altre esenzioni" further right, so the word alone proves nothing. The box
  // limits it to the second row of the rate column, x 420-520 and y 1100-1140, with a small
  // margin.
  EXPECT_TRUE(std::any_of(parole.begin(), parole.end(), [](const pdfcheck::Word& w) {
    return w.text == "Altre" && w.xMin > 400 && w.xMax < 540 && w.yMin > 1090 && w.yMax < 1150;
  })) << "the second rate row sums the rates left over";
  // Adds up the amounts inside a rectangle given in the layout's units. The rectangles are a
  // little wider than the cells, so that text touching an edge still counts.
  auto somma = [&](double x1, double y1, double x2, double y2) { return pdfcheck::SumAmounts(parole, x1, y1, x2, y2); };
  EXPECT_DOUBLE_EQ(somma(1750, 1490, 2010, 1545), 175.00) << testo;
  EXPECT_DOUBLE_EQ(somma(1750, 1545, 2010, 1595), 28.00);
  // The three rows are 10, 20 + 30 and 4, so the exempt total is 64. On the rated side 100 + 50 +
  // 25 = 175, with VAT 22 + 5 + 1 = 28.
  EXPECT_DOUBLE_EQ(somma(1750, 1595, 2010, 1645), 64.00);
  EXPECT_DOUBLE_EQ(somma(90, 1040, 410, 1200), 175.00) << "rate rows: 100, then 50 + 25";
  EXPECT_DOUBLE_EQ(somma(530, 1040, 810, 1200), 28.00);
  EXPECT_DOUBLE_EQ(somma(890, 1040, 1210, 1200), 64.00) << "10, then 20 + 30, then the fee";
  EXPECT_DOUBLE_EQ(somma(890, 1090, 1210, 1140), 50.00) << "the exempt row that sums the rest";
}

// The drawing rules on a small layout of our own: copies of a direct print,
// pictures, blank slots taking no room, a zero total, the first VAT groups
// whatever their place in the summary.
TEST_F(LayoutPrintTest, CopiesPicturesSlotsAndGroups) {
  LayoutDocumento lay;
  lay.par.ImgIntestazione = 1;
  lay.par.ImgPiedePagina = 0;
  // The first number of a TESTO entry chooses the copy: 0 prints on each one, 1 on the first and 2
  // on the second. The three words make this visible in the text of the two jobs.
  stampa_.ParseLay(
      "[PARAMETRI]\nNumeroDettagli=5\n[LAYOUT]\n"
      "TESTO=0,100,600,\"OGNICOPIA\",DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "TESTO=1,100,700,\"PRIMACOPIA\",DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "TESTO=2,100,800,\"SECONDACOPIA\",DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "[DATI]\nTotaleFattura=0,100,900,800,950,DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "TotaleImponibile=0,100,950,800,1000,DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "Imponibile 1=0,1000,900,1500,950,DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "AliquotaIVA 1=0,1500,900,1700,950,DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "ImportoEsente 1=0,1000,1000,1500,1050,DT_LEFT,\"Arial\",40,FW_BOLD\n"
      "[DETTAGLI]\nPosYInit=1200\nFONT=\"Arial\",30,50,400\nDescrizione=0,100,1000,DT_LEFT,\"Arial\",30,FW_NORMAL\n",
      &lay.items, &lay.dati, &lay.dettagli, &lay.par);
  auto page = std::make_unique<tag_PagFDV>();
  page->bUltima = 1;
  page->Dettagli[0].SetRiga(1);
  page->Dettagli[0].SetDescrizione("RIGAUNO");
  page->Dettagli[2].SetDescrizione("RIGATRE");  // a text row: no line number
  // The exempt group comes first in the summary and the rated one second. The layout's single
  // taxable row must still show 100.00 at 22%, and its exempt row 40.00.
  page->RiepIVA.Gruppi[0].nEsenzione = 3;
  page->RiepIVA.Gruppi[0].dImponibile = 40;
  page->RiepIVA.Gruppi[1].dAliquota = 22;
  page->RiepIVA.Gruppi[1].dImponibile = 100;
  QImage logo(50, 25, QImage::Format_RGB32);
  logo.fill(Qt::black);
  LayoutPictures pictures;
  pictures.intestazione = &logo;
  pictures.piedePagina = &logo;  // switched off by the layout

  CStampaProva dlg;
  dlg.pagine = 1;
  dlg.disegna = [&](int) { stampa_.PrintPaginaFDV(&dlg, lay, *page, pictures, 0, 0); };
  // Two copies of a direct print arrive as two separate jobs, so each spool file can be checked
  // for the text meant for its own copy.
  dlg.m_nCopies = 2;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 2u);
  const std::string prima = pdfcheck::Text(printers_->jobFiles[0]), seconda = pdfcheck::Text(printers_->jobFiles[1]);
  EXPECT_HAS(prima, "OGNICOPIA");
  EXPECT_HAS(prima, "PRIMACOPIA");
  EXPECT_HASNT(prima, "SECONDACOPIA");
  EXPECT_HAS(seconda, "OGNICOPIA");
  EXPECT_HAS(seconda, "SECONDACOPIA");
  EXPECT_HASNT(seconda, "PRIMACOPIA");

  const std::string pdf = printers_->jobFiles[0];
  // A zero total reads "0,00" on the last page; other zero amounts are empty.
  EXPECT_HAS(prima, "0,00");
  EXPECT_HAS(prima, "100,00");
  EXPECT_HAS(prima, "22");
  EXPECT_HAS(prima, "40,00");
  // The first rated group in the first row, whatever its place; the total
  // taxable is the rated groups' only.
  double rigaImponibile = -1, rigaTotale = -1;
  for (const pdfcheck::Word& w : pdfcheck::Words(pdf, 1)) {
    // "100,00" appears twice, as the group's taxable amount and as the taxable total. The
    // horizontal position tells them apart: the group's cell starts at x 1000, the total's at 100.
    if (w.text == "100,00" && w.xMin >= 900) rigaImponibile = w.yMin;
    if (w.text == "100,00" && w.xMin < 900) rigaTotale = w.yMin;
  }
  // The group's row and the invoice total both start at y 900 in the same font, so their tops must
  // match. The taxable total starts at 950 and so lies below.
  EXPECT_EQ(rigaImponibile, pdfcheck::WordBox(pdf, 1, "0,00").yMin);
  EXPECT_GT(rigaTotale, rigaImponibile);
  // The blank slot between the two rows takes no room.
  const auto uno = pdfcheck::WordBox(pdf, 1, "RIGAUNO"), tre = pdfcheck::WordBox(pdf, 1, "RIGATRE");
  ASSERT_TRUE(uno.found && tre.found);
  // The expected gap is one row step. A gap of 100 would mean that the empty slot 1 had been given
  // a row of its own.
  EXPECT_NEAR(tre.yMin - uno.yMin, 50, 2);
  // The header picture fills (0,0)-(1000,500); the footer one is off.
  const QImage image = pdfcheck::Render(pdf, 1);
  EXPECT_TRUE(pdfcheck::Dark(image, 500, 250));
  EXPECT_FALSE(pdfcheck::Dark(image, 1500, 250));
  // The footer picture is supplied but ImgPiedePagina is 0, so nothing dark may turn up near the
  // foot of the page.
  EXPECT_FALSE(pdfcheck::DarkNear(image, 1000, 2920, 20));
}

}  // namespace

namespace {

// The firm's heading as the fixture's company data give it.
void ExpectFirm(const std::string& text) {
  for (const char* s : {"Torrefazione Città S.p.A.", "Via Emilia 44", "47122 - Forlì (FC)", "Partita IVA 02345678906",
                        "Codice fiscale 02345678906"})
    EXPECT_HAS(text, s);
}

TEST_F(LayoutPrintTest, EveryDefaultLayoutHeadsItsPagesWithTheFirm) {
  Ditta();
  // Whole pages of an invoice and of a delivery note.
  ExpectFirm(pdfcheck::Text(StampaFattura("FatVen", 0, 2, 1, 30), 1));
  ExpectFirm(pdfcheck::Text(StampaBolla("BolVen", 2, 1, 27, kDettagliPaginaBolla), 1));
  // The heading of every shipped layout.
  for (const char* nome : {"FatVen", "FatAcc", "BuoCon", "NotAcc", "BolVen", "BolVenPre", "OrdCli", "OrdFor"}) {
    SCOPED_TRACE(nome);
    LayoutDocumento lay = Layout(nome);
    // Draws nothing but the heading, so a failure points to the layout's firm fields and not to
    // page data. SCOPED_TRACE adds the layout's name to the message.
    ExpectFirm(pdfcheck::Text(
        Stampa(nome, 1, [&](CStampaProva* dlg, int) { stampa_.PrintDitta(dlg, lay, LayoutPictures{}); }), 1));
  }
}

TEST_F(LayoutPrintTest, AFirmWithItsHeadingPictureGetsThePictureInstead) {
  Ditta();
  QImage logo(50, 25, QImage::Format_RGB32);
  logo.fill(Qt::black);
  pictures_.intestazione = &logo;
  const std::string t = pdfcheck::Text(StampaFattura("FatVen", 0, 2, 1, 30), 1);
  // The picture replaces the firm's name and numbers, while the rest of the invoice, title
  // included, still prints.
  EXPECT_HASNT(t, "Torrefazione");
  EXPECT_HASNT(t, "02345678906");
  EXPECT_HAS(t, "FATTURA");
}

TEST_F(LayoutPrintTest, TheDeliveryNoteShowsTheLineDiscountBetweenPriceAndAmount) {
  const std::string pdf = StampaBolla("BolVen", 2, 1, 27, kDettagliPaginaBolla);
  const std::string t = pdfcheck::Text(pdf, 1);
  EXPECT_HAS(t, "Sconti");
  const auto prezzo = pdfcheck::WordBox(pdf, 1, "Prezzo"), sconti = pdfcheck::WordBox(pdf, 1, "Sconti"),
             importo = pdfcheck::WordBox(pdf, 1, "Importo");
  ASSERT_TRUE(prezzo.found && sconti.found && importo.found);
  EXPECT_LT(prezzo.xMax, sconti.xMin);
  EXPECT_LT(sconti.xMax, importo.xMin);
  // "13+7" is the first line's own discount, different from the header's 10+5, so finding it
  // proves that the line's value was printed. It must lie between the Price and Amount captions,
  // under its own heading.
  const auto riga = pdfcheck::WordBox(pdf, 1, "13+7");
  ASSERT_TRUE(riga.found);
  EXPECT_GT(riga.xMin, prezzo.xMax);
  EXPECT_LT(riga.xMax, importo.xMin);
}

}  // namespace
