// The VAT period closing dialog on real files: a quarter's progressives
// and the credit its previous closing carried, the debit recomputed from
// hand-corrected amounts, the annotation read back from PDF, and the
// credit carried into the next month without touching the other months.
// The progressives are written directly: no movements stand behind them,
// but for the month whose register was not updated.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ChiusuraIVAPeriodo.h"
#include "ContabilitaFixture.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "RegistroIva.h"
#include "ZEFInput.h"
#include "TestoAvvisi.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

class ChiusuraIVAPeriodoTest : public ContabilitaFixture {
 protected:
  // A movement of the register with that VAT in the month, and the
  // register's progressives of the month updated: they agree.
  void Progressivo(int16_t tipo, int mese, double iva, double aliquota = 22) {
    const char* causale = aliquota == 22 ? "22" : "10";
    const double data = Data(10, mese, 2024);
    if (tipo == REGIVA_CORRISPETTIVI) {
      tag_MovCon t = Modello(MCO_CORRISPETTIVI, data);
      tag_MCor cor;
      cor.SetContoDare(kCassa);
      cor.SetContoAvere(kRicavi22);
      cor.SetContoIVA(kIVAVendite);
      cor.SetTotale(iva * 6);
      cor.SetImponibile(iva * 5);
      cor.SetImportoIVA(iva);
      cor.SetCodiceCausaleIVA(causale);
      cor.SetAliquota(aliquota);
      CMovConArray righe;
      cc.GeneraRigheCorrispettivi(&t, {cor, tag_MCor()}, righe);
      ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                         NumeroMovimento::Nuovo),
                1);
    } else {
      RegistraFattura(tipo == REGIVA_VENDITE ? MCO_FATTURA_EMESSA : MCO_FATTURA_RICEVUTA, data,
                      {Linea(tipo == REGIVA_VENDITE ? kRicavi22 : kCosti, causale, aliquota, iva * 5, iva)});
    }
    CRegistroIVA r;
    ASSERT_EQ(r.Raccogli(tipo, mese, mese, false), CRegistroIVA::COMPLETO);
    DestinoAvvisi avvisi;
    ASSERT_EQ(AggiornaProgressiviIVA(r, avvisi), 1) << TestoAvvisi(avvisi);
  }
  void Crediti(int mese, double credito) {
    tag_TabCIVA c;
    ASSERT_EQ(cc.GetRecordCreditiIVA(&c), 1);
    c.SetCredito(mese - 1, credito);
    ASSERT_EQ(cc.PutRecordCreditiIVA(&c), 1);
  }
  tag_TabCIVA Crediti() {
    tag_TabCIVA c;
    EXPECT_EQ(cc.GetRecordCreditiIVA(&c), 1);
    return c;
  }
  static CZEFInput F(CChiusuraIVAPeriodo& d, int id) { return CZEFInput::FromItem(&d, id); }
};

TEST_F(ChiusuraIVAPeriodoTest, AQuarterWithItsCarriedCreditPrintedAndClosed) {
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  c1.SetIVATrimestrale(1);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  Progressivo(0, 6, 500);
  Progressivo(1, 6, 200);
  Progressivo(2, 6, 50);
  Crediti(4, 100);  // what the first quarter's closing carried into April
  Crediti(6, 999);  // not the quarter's credit

  QTemporaryDir spool;
  win::FakePrinterSystem stampante{spool.path().toStdString()};
  stampante.printers = {{"Stampante di prova"}};
  stampante.defaultPrinter = "Stampante di prova";
  CChiusuraIVAPeriodo d;
  d.show();
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(5);
  EXPECT_FALSE(d.CalcolaPeriodo());
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(2);
  ASSERT_TRUE(d.CalcolaPeriodo());
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kVendite).GetEditValue(), 500);
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kAcquisti).GetEditValue(), 200);
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kCorrispettivi).GetEditValue(), 50);
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kCredito).GetEditValue(), 100);
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kDebito).GetEditValue(), 250);
  EXPECT_TRUE(d.GetDlgItem(CChiusuraIVAPeriodo::kAggiorna)->isEnabled());

  // A corrected credit turns the debit into a credit.
  F(d, CChiusuraIVAPeriodo::kCredito).SetEditValue(1234.56);
  d.CalcolaDebito();
  EXPECT_DOUBLE_EQ(d.Liquidazione().debito, -884.56);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(stampante.jobFiles[0]);
  EXPECT_NE(testo.find("Annotazione IVA del secondo trimestre"), std::string::npos) << testo;
  EXPECT_NE(testo.find("Credito precedente:"), std::string::npos);
  EXPECT_NE(testo.find("1.234,56"), std::string::npos);
  EXPECT_NE(testo.find("Credito:"), std::string::npos);
  EXPECT_NE(testo.find("884,56"), std::string::npos);

  // Another workstation stores a credit meanwhile: it stays. The clerk
  // reads what was stored.
  Crediti(11, 7);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Chiusura IVA memorizzata: credito di 884,56 € riportato al mese di luglio."});
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONINFORMATION);
  const tag_TabCIVA c = Crediti();
  EXPECT_DOUBLE_EQ(c.Credito(6), 884.56);  // carried into July
  EXPECT_DOUBLE_EQ(c.Credito(10), 7);
  EXPECT_DOUBLE_EQ(c.Credito(3), 100);
  EXPECT_DATA_SOUND();
}

TEST_F(ChiusuraIVAPeriodoTest, MonthlyDebitStoresNoCreditAndDecemberStoresNothing) {
  Progressivo(0, 3, 300);
  Progressivo(0, 12, 10, 10);
  Progressivo(1, 12, 500);
  Crediti(4, 55);
  CChiusuraIVAPeriodo d;
  d.show();
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(3);
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  EXPECT_DOUBLE_EQ(Crediti().Credito(3), 0);                // a debit carries nothing
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(5);  // nothing to settle
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(12);
  ASSERT_TRUE(d.CalcolaPeriodo());
  EXPECT_DOUBLE_EQ(d.Liquidazione().debito, -490);
  const tag_TabCIVA prima = Crediti();
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  EXPECT_EQ(std::memcmp(Crediti().bytes, prima.bytes, tag_TabCIVA::kSize), 0);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{
                "Chiusura IVA memorizzata: IVA a debito 300,00 €, nessun credito riportato al mese di aprile.",
                "Chiusura IVA memorizzata: nessun credito riportato al mese di giugno.",
                "La chiusura di un periodo che termina a dicembre non viene memorizzata: l'esercizio non ha un mese "
                "successivo a cui riportare il credito."}));
  box_.Clear();
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(13);
  ASSERT_TRUE(d.CalcolaPeriodo());
  EXPECT_FALSE(d.GetDlgItem(CChiusuraIVAPeriodo::kAggiorna)->isEnabled());
  EXPECT_DOUBLE_EQ(d.Liquidazione().vendite, 310);
  EXPECT_DOUBLE_EQ(d.Liquidazione().credito, 0);  // January's only
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A month whose register was printed but not updated: said, naming the
// register and the month, and nothing shown, printed or stored; once the
// progressives are updated the month is settled.
TEST_F(ChiusuraIVAPeriodoTest, AMonthWithRowsNotInTheProgressivesIsRefusedNamingTheRegister) {
  RegistraFattura(MCO_FATTURA_EMESSA, Data(10, 3, 2024), {Linea(kRicavi22, "22", 22, 1000, 220)});
  CChiusuraIVAPeriodo d;
  d.show();
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(2);
  ASSERT_TRUE(d.CalcolaPeriodo());
  box_.Answer(win::IDOK);
  F(d, CChiusuraIVAPeriodo::kPeriodo).SetEditValueLong(3);
  QMetaObject::invokeMethod(d.GetDlgItem(CChiusuraIVAPeriodo::kPeriodo), "LostFocus");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La chiusura IVA del periodo non può essere calcolata:\n"
                              "Il registro IVA delle vendite di marzo ha movimenti non ancora riportati nei "
                              "progressivi IVA.\nStampare i registri e aggiornare i progressivi IVA (\"Aggiorna\")."});
  EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONEXCLAMATION);
  for (int id : {CChiusuraIVAPeriodo::kVendite, CChiusuraIVAPeriodo::kDebito})
    EXPECT_DOUBLE_EQ(F(d, id).GetEditValue(), 0) << id;
  for (int id : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, CChiusuraIVAPeriodo::kAggiorna})
    EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
  const tag_TabCIVA prima = Crediti();
  box_.Answer(win::IDOK);
  d.OnAggiorna();
  EXPECT_EQ(std::memcmp(Crediti().bytes, prima.bytes, tag_TabCIVA::kSize), 0);

  CRegistroIVA marzo;
  ASSERT_EQ(marzo.Raccogli(REGIVA_VENDITE, 3, 3, false), CRegistroIVA::COMPLETO);
  DestinoAvvisi avvisi;
  ASSERT_EQ(AggiornaProgressiviIVA(marzo, avvisi), 1) << TestoAvvisi(avvisi);
  box_.Clear();
  ASSERT_TRUE(d.CalcolaPeriodo());
  EXPECT_DOUBLE_EQ(F(d, CChiusuraIVAPeriodo::kVendite).GetEditValue(), 220);
  EXPECT_TRUE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A year without the credits record: the closing creates it and sets its
// month in one transaction, so a write failing at any step leaves no
// record half made.
TEST_F(ChiusuraIVAPeriodoTest, TheClosingIsOneTransaction) {
  OgniScritturaFallita([] { return ChiudiPeriodoIVA(MesiPeriodoIVA(3, false), -50.5); }, 2);
  ASSERT_EQ(ChiudiPeriodoIVA(MesiPeriodoIVA(3, false), -50.5), 1);
  const tag_TabCIVA c = Crediti();
  EXPECT_DOUBLE_EQ(c.Credito(3), 50.5);
  EXPECT_DOUBLE_EQ(c.Credito(2), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
