// The balance, statement, situation and chart dialogs on a posted fixture
// year: the month and ledger fields, the lists and totals, the pages read
// back from PDF, and the spreadsheets read back by LibreOffice with the data
// files unchanged by an export.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "BilanciContabili.h"
#include "Choosers.h"
#include "ContabilitaFixture.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "SituazioneCliFor.h"
#include "StampaBilanci.h"
#include "StampaPianoDeiConti.h"
#include "StampaRendiconti.h"
#include "ZEFInput.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

struct StampanteDiProva {
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

std::string LeggiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first sheet as CSV (UTF-8, raw values) by LibreOffice; empty when it
// is not installed.
std::string ComeCsv(const std::string& xml, const QTemporaryDir& dir) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) return "";
  QProcess lo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"LC_ALL", "LANG", "LANGUAGE", "LC_NUMERIC", "LC_TIME"}) env.remove(v);
  env.insert("LC_ALL", "C.UTF-8");
  lo.setProcessEnvironment(env);
  lo.start(soffice, {"-env:UserInstallation=file://" + dir.path() + "/profilo", "--headless", "--convert-to",
                     "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false", "--outdir",
                     dir.path() + "/csv", QString::fromStdString(xml)});
  lo.waitForFinished(180000);
  std::string base = xml.substr(xml.find_last_of('/') + 1);
  base = base.substr(0, base.find_last_of('.'));
  return LeggiFile(dir.path().toStdString() + "/csv/" + base + ".csv");
}

std::vector<std::string> Linee(const std::string& testo) {
  std::vector<std::string> out;
  std::istringstream in(testo);
  for (std::string l; std::getline(in, l);) {
    l.erase(std::remove(l.begin(), l.end(), '"'), l.end());
    out.push_back(l);
  }
  return out;
}

bool Contiene(const std::string& testo, const std::string& parte) { return testo.find(parte) != std::string::npos; }

class BilanciDialoghiTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    Classe(kMastroRicavi, 'E');
    Classe(kMastroCosti, 'E');
    for (int32_t m : {kMastroClienti, kMastroIVA, kMastroFornitori, kMastroCassa}) Classe(m, 'P');
  }
  void Classe(int32_t mastro, char classe) {
    tag_RecAna m = Leggi(mastro);
    tag_RecAna vecchio = m;
    m.SetClasseBilancio(classe);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&m, &vecchio), 1);
  }
  // One ordinary movement of the pairs (dare, avere, amount).
  void Movimento(double data, const std::vector<std::tuple<int32_t, int32_t, double>>& coppie) {
    tag_MovCon t = Modello(MCO_ORDINARIO, data);
    CMConArray righe;
    for (auto [dare, avere, importo] : coppie) {
      tag_MCon p;
      p.SetContoDare(dare);
      p.SetContoAvere(avere);
      p.SetDocumento("Giroconto");
      p.SetImportoDare(importo);
      p.SetImportoAvere(importo);
      righe.push_back(p);
    }
    righe.push_back(tag_MCon());
    CMovConArray mov;
    cc.GeneraRigheNormale(&t, righe, mov);
    ASSERT_EQ(cc.PutMovimentoContabile(mov, REG_NESSUNO, RIF_NUOVO_SILENZIO, 0, 0), 1)
        << PrintToString(box_.Texts());
  }
  void Fattura(double data, double imp, double iva) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    CCParArray linee = {Linea(kRicavi22, "22", 22, imp, iva), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, REG_VENDITE, RIF_NUOVO_SILENZIO, 0, 0), 1)
        << PrintToString(box_.Texts());
  }
  static void Valore(win::CDialog& d, int id, double v) { CZEFInput::FromItem(&d, id).SetEditValue(v); }
  static double Valore(const win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }
  static std::string Pdf(StampanteDiProva& s) {
    EXPECT_EQ(s.printers.jobFiles.size(), 1u);
    return s.printers.jobFiles.empty() ? "" : s.printers.jobFiles.back();
  }
};

TEST_F(BilanciDialoghiTest, BalancesOfMonthsThreeToFiveOnTwoPagesAndASpreadsheetWithItsSums) {
  // 81 accounts of the costs ledger, account i with i euros in March, and
  // amounts outside the months.
  std::vector<std::tuple<int32_t, int32_t, double>> coppie = {{kCosti, kCassa, 1}};
  for (int i = 2; i <= 81; ++i) {
    Conto(1000 + i, kMastroCosti, ANA_CONTO, 0, win::Format("Conto Città %d", i).c_str());
    coppie.emplace_back(1000 + i, kCassa, i);
  }
  Movimento(Data(15, 3, 2024), coppie);
  Movimento(Data(15, 2, 2024), {{kCosti, kCassa, 1000}});
  Movimento(Data(15, 6, 2024), {{kCosti, kCassa, 1000}});

  CStampaBilanci d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Stampa Bilanci dei Mastri");
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  // The month fields.
  Valore(d, CStampaBilanci::kDaMese, 13);
  d.m_Mesi.Esci(&d, true);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Valore fuori dai limiti (1 - 12)"});
  EXPECT_EQ(Valore(d, CStampaBilanci::kDaMese), 1.0);
  Valore(d, CStampaBilanci::kAMese, 5);
  d.m_Mesi.Esci(&d, false);
  Valore(d, CStampaBilanci::kDaMese, 6);
  d.m_Mesi.Esci(&d, true);
  EXPECT_EQ(Valore(d, CStampaBilanci::kAMese), 6.0);  // raised to the from month
  Valore(d, CStampaBilanci::kDaMese, 3);
  d.m_Mesi.Esci(&d, true);
  Valore(d, CStampaBilanci::kAMese, 5);
  d.m_Mesi.Esci(&d, false);
  EXPECT_EQ(d.GetDlgItemText(CStampaBilanci::kNomeAMese), "Maggio");
  box_.Clear();

  // The ledger field takes ledgers only.
  Valore(d, CStampaBilanci::kMastro, kCosti);
  d.OnKillFocusMastro();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il conto 501 C00501 non è un mastro."});
  EXPECT_EQ(d.Mastro().Numero(), 0);
  EXPECT_EQ(Valore(d, CStampaBilanci::kMastro), 0.0);
  Valore(d, CStampaBilanci::kMastro, kMastroCosti);
  d.OnKillFocusMastro();
  EXPECT_EQ(d.Mastro().Numero(), kMastroCosti);
  box_.Clear();

  d.OnElabora();
  ASSERT_EQ(d.Lista()->GetItemCount(), 81);
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), "           1,00");  // March only
  EXPECT_EQ(d.Lista()->GetItemText(80, 2), win::Utf8ToCp1252("Conto Città 81"));
  EXPECT_EQ(Valore(d, CStampaBilanci::kDare), 3321.0);
  EXPECT_TRUE(d.GetDlgItem(CStampaBilanci::kFileXml)->isEnabled());

  StampanteDiProva stampante;
  d.OnDirectPrint();
  const std::string pdf = Pdf(stampante);
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_TRUE(Contiene(p1, "Bilancio del mastro 500 C00500 Costi - Marzo/Maggio 2024")) << p1;
  EXPECT_TRUE(Contiene(p1, "Pagina 1")) << p1;
  EXPECT_FALSE(Contiene(p1, "3.321,00")) << p1;
  EXPECT_TRUE(Contiene(p2, "Pagina 2")) << p2;
  EXPECT_TRUE(Contiene(p2, "Conto Città 81")) << p2;
  const auto riga = pdfcheck::WordBox(pdf, 2, "81,00"), totale = pdfcheck::WordBox(pdf, 2, "3.321,00");
  ASSERT_TRUE(riga.found && totale.found) << p2;
  EXPECT_GT(totale.yMin, riga.yMin);

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Bilanci Città");
  const FileSnapshot prima = Fotografia();
  d.OnFileXml();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "BilMas");
  EXPECT_EQ(chooser.asked[0].filter, "File XML per Excel (*.XML)|*.xml||");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(prima.Diff(Fotografia()), "");
  const std::string csv = ComeCsv(d.m_strFileXml, dir);
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::vector<std::string> linee = Linee(csv);
  ASSERT_EQ(linee.size(), 3u + 81u + 1u) << csv;
  EXPECT_EQ(linee[2], "Numero,Codice,Descrizione,Dare,Avere,Saldo");
  EXPECT_EQ(linee[3], "501,C00501,Costi,1,0,1") << linee[3];
  // The SUM formulas, computed by LibreOffice, equal the printed totals.
  EXPECT_EQ(linee.back(), "TOTALI,,,3321,0,3321");
  EXPECT_DATA_SOUND();
}

TEST_F(BilanciDialoghiTest, StatementsListPrintAndExportTheirResult) {
  Fattura(Data(10, 3, 2024), 1000, 220);
  Movimento(Data(20, 4, 2024), {{kCassa, kCliente, 1220}, {kCosti, kCassa, 475}});

  CStampaRendicontoEconomico e;
  e.show();
  EXPECT_EQ(e.windowTitle(), "Stampa Rendiconto Economico");
  Valore(e, CStampaRendiconto::kAMese, 12);
  e.m_Mesi.Esci(&e, false);
  e.OnElabora();
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  // Costs, then revenues (both at position blank, by number), each broken
  // down with "TOTALE:" and an empty row after it.
  ASSERT_EQ(e.Lista()->GetItemCount(), 8);
  EXPECT_EQ(e.Lista()->GetItemText(0, 0), "200");
  EXPECT_EQ(e.Lista()->GetItemText(0, 3), "");
  EXPECT_EQ(e.Lista()->GetItemText(2, 2), "TOTALE:");
  EXPECT_EQ(e.Lista()->GetItemText(2, 4), "       1.000,00");
  EXPECT_EQ(e.Lista()->GetItemText(3, 2), "");
  EXPECT_EQ(e.GetDlgItemText(CStampaRendiconto::kTitoloSaldo), "Utile");
  EXPECT_EQ(Valore(e, CStampaRendiconto::kSaldo), -525.0);

  CStampaSituazionePatrimoniale p;
  p.show();
  EXPECT_EQ(p.windowTitle(), "Stampa Situazione Patrimoniale");
  EXPECT_EQ(p.GetDlgItemText(CStampaRendiconto::kTitoloDare), win::Utf8ToCp1252("Attività"));
  Valore(p, CStampaRendiconto::kAMese, 12);
  p.m_Mesi.Esci(&p, false);
  p.OnElabora();
  EXPECT_EQ(Valore(p, CStampaRendiconto::kSaldo), 525.0);
  EXPECT_EQ(p.GetDlgItemText(CStampaRendiconto::kTitoloSaldo), win::Utf8ToCp1252("Attività"));

  std::string te, tp;
  {
    StampanteDiProva s;
    e.OnDirectPrint();
    te = pdfcheck::Text(Pdf(s));
  }
  {
    StampanteDiProva s;
    p.OnDirectPrint();
    tp = pdfcheck::Text(Pdf(s));
  }
  EXPECT_TRUE(Contiene(te, "Rendiconto Economico - Gennaio/Dicembre 2024")) << te;
  EXPECT_TRUE(Contiene(te, "Utile")) << te;
  EXPECT_TRUE(Contiene(te, "525,00")) << te;
  EXPECT_FALSE(Contiene(te, "-525,00")) << te;  // the result without its sign
  EXPECT_TRUE(Contiene(tp, "Situazione Patrimoniale - Gennaio/Dicembre 2024")) << tp;
  EXPECT_TRUE(Contiene(tp, "Passività")) << tp;

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Economico.xml");
  e.OnFileXml();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "Economico");
  const std::string csv = ComeCsv(e.m_strFileXml, dir);
  if (!QStandardPaths::findExecutable("soffice").isEmpty()) {
    const std::vector<std::string> linee = Linee(csv);
    ASSERT_EQ(linee.size(), 7u) << csv;
    EXPECT_EQ(linee[0], "Descrizione,Costi,Ricavi,Saldo");
    EXPECT_EQ(linee[1], "200 - C00200 - Ricavi,,,") << linee[1];
    EXPECT_EQ(linee[2], "201 - C00201 - Ricavi 22,0,1000,-1000") << linee[2];
    EXPECT_EQ(linee[3], " ,0,1000,-1000");
  }

  // A ledger without its class is in the income statement, with a warning.
  Classe(kMastroCosti, 0);
  box_.Clear();
  e.OnElabora();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Attenzione: questi mastri non hanno il tipo mastro e sono considerati Economici:\n"
                              "500 C00500 Costi\nIndicare il tipo mastro nell'archivio anagrafica."});
  EXPECT_EQ(e.Lista()->GetItemCount(), 8);
  EXPECT_DATA_SOUND();
}

TEST_F(BilanciDialoghiTest, SituationByKindWithSortPrintAndExport) {
  Conto(102, kMastroClienti, ANA_CLIENTE, 0, "Bar Città");
  Fattura(Data(10, 1, 2024), 1000, 220);
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(11, 1, 2024));
  CCParArray linee = {Linea(kRicavi22, "22", 22, 10, 2.2), tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(102);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, REG_VENDITE, RIF_NUOVO_SILENZIO, 0, 0), 1);

  CSituazioneCliFor d;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Situazione Clienti");
  CZEFInput::FromItem(&d, CSituazioneCliFor::kDaData).SetEditDate(Data(31, 1, 2024));
  CZEFInput::FromItem(&d, CSituazioneCliFor::kAData).SetEditDate(Data(1, 1, 2024));
  d.OnKillFocusData();
  EXPECT_EQ(CZEFInput::FromItem(&d, CSituazioneCliFor::kDaData).GetEditDate(), Data(1, 1, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Lista()->GetItemCount(), 2);
  EXPECT_EQ(d.Lista()->GetItemText(0, 2), win::Format("%-40.40s", win::Utf8ToCp1252("Bar Città").c_str()));
  EXPECT_DOUBLE_EQ(Valore(d, CSituazioneCliFor::kTotale), 1232.2);
  d.OnOrdina(7);  // first row smaller than the last: descending
  EXPECT_EQ(d.Righe()[0].Numero, kCliente);
  d.OnOrdina(7);
  EXPECT_EQ(d.Righe()[0].Numero, 102);

  StampanteDiProva stampante;
  d.OnDirectPrint();
  const std::string testo = pdfcheck::Text(Pdf(stampante));
  EXPECT_TRUE(Contiene(testo, "Situazione Clienti - Stampato il")) << testo;
  EXPECT_TRUE(Contiene(testo, "Pagina 1 di 1")) << testo;
  EXPECT_TRUE(Contiene(testo, "1.232,20")) << testo;

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/situazione.xml");
  d.OnFileXml();
  const std::string xml = LeggiFile(dir.path().toStdString() + "/situazione.xml");
  EXPECT_TRUE(Contiene(xml, "<Data ss:Type=\"Number\">1220</Data>")) << xml;

  d.CheckDlgButton(CSituazioneCliFor::kClienti, false);
  d.CheckDlgButton(CSituazioneCliFor::kFornitori, true);
  d.OnElabora();
  EXPECT_EQ(d.windowTitle(), "Situazione Fornitori");
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
