// The customer/supplier lists on a fixture year: the collection with the
// next year's names file (opened only when it exists), the selection and
// the filter; the TAB text, the CSV read back by the RFC 4180 reader, the
// spreadsheet opened by LibreOffice and the telematic file read back by
// the independent checker of its layout, with every refusal; the dialog's
// list, colours, context menu, print and the exports refused after a
// stopped run.
#include <gtest/gtest.h>

#include <algorithm>

#include <QMenu>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AllegatiCliFor.h"
#include "BilanciContabili.h"
#include "Beep.h"
#include "Btrieve.h"
#include "Choosers.h"
#include "ContabilitaFixture.h"
#include "CsvReader.h"
#include "DataFiles.h"
#include "DatiContribuenteAllegati.h"
#include "ModalRunner.h"
#include "ZEFOrvFile.h"
#include "ElenchiCliForChecker.h"
#include "ExportSink.h"
#include "LibreOffice.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "StampaAllegatiCliFor.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace allegati_cli_for {
namespace {

using Dlg = CStampaAllegatiCliFor;

// Read in binary, so line ends and cp1252 bytes reach the checks as written. A file that cannot be
// opened gives an empty string.
std::string LeggiFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The order of the members matters, as the tests fill them by position: documents, taxable, VAT,
// two exempt amounts, not taxable. The exports add the two exempt amounts: 10 and 5 become 15.
struct Importi {
  int16_t doc;
  double imp, iva, es1, es2, nonImp;
};

class AllegatiTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A fatal failure in the base leaves only the base's SetUp, so without this check the names
    // would be written to an archive that is not ready.
    if (HasFatalFailure()) return;
    // Names of the year (the fixture's customer and supplier have no totals).
    Nome(2001, ANA_CLIENTE, "Rossi; Bianchi & C.", "12345678903", "12345678903", {3, 1000.50, 220.11, 10, 5, 30});
    // No fiscal code: the name is still collected and exported, but the dialog paints it red until
    // the VAT number is copied across.
    Nome(2002, ANA_CLIENTE, "Caffè Città", "01234567897", "", {1, 100.49, 22, 0, 0, 0});
    // A fiscal code but no VAT number: collected by default, dropped by a selection whose second
    // value is false, and refused by the telematic file.
    Nome(2003, ANA_CLIENTE, "Bianchi Mario", "", "RSSMRA80A01H501U", {1, 50, 11, 0, 0, 0});
    // It has an amount, but its only code is the foreign VAT number. The expected lists leave it
    // out.
    Nome(2004, ANA_CLIENTE, "Estero GmbH", "", "", {1, 70, 0, 0, 0, 0}, "DE123456789");
    // It has a VAT number but no documents or amounts, so the collection must leave it out.
    Nome(2005, ANA_CLIENTE, "Zero Srl", "09876543217", "", {0, 0, 0, 0, 0, 0});
    Nome(3001, ANA_FORNITORE, "Fornitore €uro", "02468135799", "02468135799", {2, 500.5, 110.2, 0, 0, 0});
  }
  void Nome(int32_t n, int16_t tipo, const char* nome, const char* piva, const char* cf, Importi a,
            const char* estera = "", Importi prec = {}) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetMastro(tipo == ANA_CLIENTE ? kMastroClienti : kMastroFornitori);
    r.SetTipo(tipo);
    r.SetCodice(win::Format("N%05d", n));
    r.SetRagioneSociale(win::Utf8ToCp1252(nome));
    r.SetPartitaIVA(piva);
    r.SetCodiceFiscale(cf);
    r.SetPartitaIVAEstera(estera);
    r.SetCitta(win::Utf8ToCp1252("Città"));
    Blocchi(r, a, prec);
    // Texts are given in UTF-8 and stored in cp1252. The number in the message tells which name
    // failed, since an ASSERT in a helper ends only the helper.
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1) << n;
  }
  // Writes every amount of both blocks, zeros included, so nothing of an earlier content survives.
  // The first set is the year's own, the second goes to the fields ending in Prec.
  static void Blocchi(tag_RecAna& r, Importi a, Importi p) {
    r.SetNumeroDocumenti(a.doc);
    r.SetImponibile(a.imp);
    r.SetImportoIVA(a.iva);
    r.SetEsente(a.es1);
    r.SetEsenteArt8(a.es2);
    r.SetNonImponibile(a.nonImp);
    r.SetNumeroDocumentiPrec(p.doc);
    r.SetImponibilePrec(p.imp);
    r.SetImportoIVAPrec(p.iva);
    r.SetEsentePrec(p.es1);
    r.SetEsenteArt8Prec(p.es2);
    r.SetNonImponibilePrec(p.nonImp);
  }
  // The next year lives in a sibling folder named after it: with gEsercizio 2024 this is the 2025
  // folder of the same company.
  std::string CartellaSuccessiva() const { return dataroot::Join(gDirAzienda, std::to_string(gEsercizio + 1)); }
  // The next year's names file with the given records.
  void AnnoSuccessivo(const std::vector<tag_RecAna>& nomi) {
    ASSERT_EQ(dataroot::MakeFolder(CartellaSuccessiva()), dataroot::Result::Ok);
    tag_BTRVFilePrm* prm = &gPB[PB_PDC_SUCC];
    const std::string path = DataFilePath(CartellaSuccessiva(), "Ana_PDC");
    // Cleared first because the path is then copied without its terminator: the zero after it
    // comes from here.
    std::memset(prm, 0, sizeof *prm);
    std::memcpy(prm->FileName, path.data(), path.size());
    ASSERT_EQ(gOrvFile.CreateDBOrvFile(prm, PB_PDC, -100), 0);
    // Each record is copied because the insert takes a pointer to a record that is not const.
    for (tag_RecAna r : nomi) ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PDC_SUCC], &r, nullptr, BtSilenzio::Tace), 0);
    // Closed and wiped, so that the collection under test has to find and open the file by itself
    // instead of using a block left open here.
    gBtFile.CloseFile(&gPB[PB_PDC_SUCC], BtSilenzio::Tace);
    std::memset(&gPB[PB_PDC_SUCC], 0, sizeof gPB[PB_PDC_SUCC]);
  }
  static tag_RecAna Successivo(int32_t n, int16_t tipo, const char* nome, const char* piva, const char* cf,
                               Importi prec) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetTipo(tipo);
    r.SetCodice(win::Format("S%05d", n));
    r.SetRagioneSociale(win::Utf8ToCp1252(nome));
    r.SetPartitaIVA(piva);
    r.SetCodiceFiscale(cf);
    // The nines are there to be noticed: if this block were read by mistake, the amounts expected
    // by the tests would no longer match.
    Blocchi(r, {3, 9, 9, 9, 9, 9}, prec);  // this year's block of that file is never read
    return r;
  }
  // Used where the run must succeed: it fails the test if the collection is stopped or leaves a
  // warning. Tests of stopped or failing runs call RaccogliAllegati themselves.
  static std::vector<RigaAllegati> Raccogli(SelezioneAllegati sel = {}) {
    std::vector<RigaAllegati> righe;
    std::atomic<int> running{1};
    DestinoAvvisi avvisi;
    EXPECT_TRUE(RaccogliAllegati(sel, righe, running, nullptr, avvisi));
    EXPECT_TRUE(avvisi.Avvisi().empty());
    return righe;
  }
  static std::vector<int32_t> Numeri(const std::vector<RigaAllegati>& r) {
    std::vector<int32_t> out;
    for (const auto& x : r) out.push_back(x.ana.Numero());
    return out;
  }
  // A company, not a person. The small letters and the accents are deliberate: the telematic file
  // must turn them into capitals and apostrophes.
  static tag_TabDCIA Contribuente() {
    tag_TabDCIA d;
    d.SetCodiceFiscale("01234567897");
    d.SetPartitaIVA("01234567897");
    d.SetDenominazione(win::Utf8ToCp1252("Caffè Città S.r.l."));
    d.SetComuneSede(win::Utf8ToCp1252("Forlì"));
    d.SetProvinciaSede("fc");
    return d;
  }
  std::string Percorso(const char* nome) const { return dir_.path().toStdString() + "/" + nome; }
  void TearDown() override {
    // The failing step is shared by all sinks. It is reset here, because an ASSERT can leave a
    // test before its own reset and the next test would then fail to write.
    CExportSink::FailStepForTesting(0, 0);
    ContabilitaFixture::TearDown();
  }
};

TEST_F(AllegatiTest, CollectsNamesWithTotalsMergesTheNextYearAndSortsByName) {
  // Without a next year's file: nothing is created and nothing asked.
  std::vector<RigaAllegati> r = Raccogli();
  // Sorted by name with customers and suppliers mixed: Bianchi, Caffè, Fornitore, Rossi. 2004 and
  // 2005 are missing, as explained where they are created.
  EXPECT_EQ(Numeri(r), (std::vector<int32_t>{2003, 2002, 3001, 2001}));
  EXPECT_FALSE(dataroot::Exists(CartellaSuccessiva()));
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());

  // Each record tries one case: 2002 brings amounts and a missing fiscal code, 2001 a different
  // fiscal code that must not win, 2999 a name unknown this year, and 2998 an empty previous
  // block, which keeps it out.
  AnnoSuccessivo({Successivo(2002, ANA_CLIENTE, "Caffè Città", "01234567897", "01234567897", {2, 40, 8.8, 1, 1, 2}),
                  Successivo(2001, ANA_CLIENTE, "Rossi", "", "99999999999", {1, 10, 2.2, 0, 0, 0}),
                  Successivo(2999, ANA_CLIENTE, "Nuovo Cliente", "09876543217", "", {1, 20, 4.4, 0, 0, 0}),
                  Successivo(2998, ANA_CLIENTE, "Senza Prec", "01357924685", "", {})});
  r = Raccogli();
  // "Nuovo Cliente" takes its place by name between Fornitore and Rossi, so names of both years
  // are sorted together and not appended.
  ASSERT_EQ(Numeri(r), (std::vector<int32_t>{2003, 2002, 3001, 2999, 2001}));
  const tag_RecAna& caffe = r[1].ana;
  EXPECT_EQ(caffe.ImponibilePrec(), 40);
  EXPECT_EQ(caffe.NumeroDocumentiPrec(), 2);
  EXPECT_EQ(caffe.Imponibile(), 100.49);
  EXPECT_EQ(caffe.CodiceFiscale(), "01234567897");     // the empty one filled
  EXPECT_EQ(r[4].ana.CodiceFiscale(), "12345678903");  // a filled one stays
  EXPECT_EQ(r[4].ana.PartitaIVA(), "12345678903");
  EXPECT_FALSE(r[1].soloSuccessivo);
  EXPECT_TRUE(r[3].soloSuccessivo);
  EXPECT_EQ(r[3].ana.Imponibile(), 0);  // only in the next year: empty year block
  EXPECT_EQ(r[3].ana.NumeroDocumenti(), 0);
  EXPECT_EQ(r[3].ana.ImponibilePrec(), 20);
  EXPECT_EQ(r[0].ana.ImponibilePrec(), 0);  // this year's copy had its previous block cleared

  // Selection and filter.
  EXPECT_EQ(Numeri(Raccogli({1, true})), (std::vector<int32_t>{2003, 2002, 2999, 2001}));
  // The first value selects customers with 1, suppliers with 2 and both with 3. The dialog builds
  // the same numbers from its two boxes.
  EXPECT_EQ(Numeri(Raccogli({2, true})), (std::vector<int32_t>{3001}));
  // With false, names without a VAT number are left out: 2003 goes, while 2002, which lacks only
  // the fiscal code, stays.
  EXPECT_EQ(Numeri(Raccogli({3, false})), (std::vector<int32_t>{2002, 3001, 2999, 2001}));

  // A stopped run is not complete.
  std::vector<RigaAllegati> righe;
  std::atomic<int> running{1};
  int letti = 0;
  DestinoAvvisi avvisi;
  EXPECT_FALSE(RaccogliAllegati(
      {}, righe, running,
      [&] {
        // The callback runs as records are read, and the third call clears the flag as a stop by
        // the user would. The result is false, but no warning is left: stopping is not an error.
        if (++letti == 3) running = 0;
      },
      avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A next year's names file that cannot be read: the run says so and
// ends, no row goes out without its previous year and codes.
TEST_F(AllegatiTest, ANextYearThatCannotBeReadEndsTheRun) {
  if (OnServer()) GTEST_SKIP() << "a damaged file is a local folder's";
  ASSERT_EQ(dataroot::MakeFolder(CartellaSuccessiva()), dataroot::Result::Ok);
  // The file exists, so the collection tries to open it, but its 4096 equal bytes are no data
  // file. This differs from a missing file, which is simply passed over.
  std::ofstream(DataFilePath(CartellaSuccessiva(), "Ana_PDC"), std::ios::binary) << std::string(4096, 'x');
  std::vector<RigaAllegati> righe;
  std::atomic<int> running{1};
  DestinoAvvisi avvisi;
  EXPECT_FALSE(RaccogliAllegati({}, righe, running, nullptr, avvisi));
  const auto detti = avvisi.PrendiAvvisi();
  // Exactly one warning, naming the file and carrying its status: a failed open must not be
  // repeated for each name.
  ASSERT_EQ(detti.size(), 1u);
  EXPECT_EQ(detti[0].dove, "Anagrafica Contabile anno successivo");
  EXPECT_NE(detti[0].stato, 0);
  box_.Clear();
}

TEST_F(AllegatiTest, TextAndCsvExports) {
  const std::vector<RigaAllegati> r = Raccogli();
  std::string errore;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(EsportaTxtAllegati(r, Percorso("elenco.txt"), avvisi)) << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  const std::string txt = LeggiFile(Percorso("elenco.txt"));
  std::istringstream in(txt);
  std::vector<std::string> linee;
  for (std::string l; std::getline(in, l);) linee.push_back(l);
  // One heading and four names, so name i of the list is on line i + 1.
  ASSERT_EQ(linee.size(), 5u);
  EXPECT_EQ(linee[0],
            "Cli/For\tNum.\tCodice\tDescrizione\tP.IVA\tC.Fis.\tN.Doc.\tImponibile\tImporto IVA\tNonImponibile\t"
            "Esente\tAP)N.Doc.\tAP)Imponibile\tAP)Importo IVA\tAP)Non Imponibile\tAP)Esente");
  // Amounts have a leading blank, a decimal comma and no thousands separator. A zero amount is
  // left as a single blank, while a zero document count is written as 0. 15,00 is the sum of the
  // two exempt amounts, 10 and 5.
  EXPECT_EQ(linee[4],
            "C\t2001\tN02001\tRossi; Bianchi & C.\t12345678903\t12345678903\t3\t 1000,50\t 220,11\t 30,00\t 15,00\t0\t "
            "\t \t \t ");
  // 26 bytes are the 14 before the name, 11 for the name and the tab: each accented letter takes
  // one byte in cp1252. In UTF-8 the cut would fall elsewhere.
  EXPECT_EQ(linee[2].substr(0, 26), "C\t2002\tN02002\t" + win::Utf8ToCp1252("Caffè Città") + "\t");
  EXPECT_EQ(txt.find('\r'), std::string::npos);
  // A name holding a line break or a tab keeps its record on one line and
  // its columns in place.
  std::vector<RigaAllegati> spezzate = r;
  // Each forbidden character becomes one blank: CR and LF give two between "Caffè" and "Città",
  // and the tab gives one.
  spezzate[3].ana.SetRagioneSociale(win::Utf8ToCp1252("Caffè\r\nCittà\tS.r.l."));
  spezzate[3].ana.SetCodice("N\n2001");
  ASSERT_TRUE(EsportaTxtAllegati(spezzate, Percorso("spezzato.txt"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  std::istringstream spezzato(LeggiFile(Percorso("spezzato.txt")));
  std::vector<std::string> righeTxt;
  for (std::string l; std::getline(spezzato, l);) righeTxt.push_back(l);
  ASSERT_EQ(righeTxt.size(), 5u);
  EXPECT_EQ(righeTxt[4].substr(0, 34), "C\t2001\tN 2001\t" + win::Utf8ToCp1252("Caffè  Città S.r.l.") + "\t");
  // Sixteen columns need fifteen tabs; one more would mean that the tab inside the name got
  // through.
  EXPECT_EQ(std::count(righeTxt[4].begin(), righeTxt[4].end(), '\t'), 15);

  ASSERT_TRUE(EsportaCsvAllegati(r, Percorso("elenco.csv"), avvisi)) << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  const auto righe = ReadCsv(LeggiFile(Percorso("elenco.csv")), ';', &errore);
  ASSERT_EQ(errore, "");
  // Four rows and no heading. Amounts are whole: 1000,50 gives 1001 and 220,11 gives 220. The
  // supplier's 500,5 and 110,2 give 501 and 110, and its extra column 611, so supplier rows have
  // one field more than customer rows.
  ASSERT_EQ(righe.size(), 4u);
  // Every field followed by ';': the last field read is empty.
  EXPECT_EQ(righe[3], (std::vector<std::string>{"12345678903", "12345678903", "Rossi; Bianchi & C.", "1001", "220",
                                                "30", "15", "0", "0", "0", "0", "0", "0", "0", ""}));
  EXPECT_EQ(righe[1][2], win::Utf8ToCp1252("Caffè Città"));
  EXPECT_EQ(righe[1][3], "100");  // 100,49 rounded down
  // A supplier has taxable + VAT too.
  EXPECT_EQ(righe[2], (std::vector<std::string>{"02468135799", "02468135799", win::Utf8ToCp1252("Fornitore €uro"),
                                                "501", "110", "611", "0", "0", "0", "0", "0", "0", "0", "0", "0", ""}));

  // A file that cannot be created: reported, nothing left.
  EXPECT_FALSE(EsportaCsvAllegati(r, Percorso("manca/elenco.csv"), avvisi));
  // The folder "manca" does not exist, so the export fails when it opens the file, and the reason
  // comes out through the warnings, not through a message box.
  const std::string testo = TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  EXPECT_NE(testo.find("Impossibile scrivere il file"), std::string::npos);
  EXPECT_DATA_SOUND();
}

TEST_F(AllegatiTest, TelematicFileReadBackByTheLayoutChecker) {
  // The next year's file gives one name a previous-year block.
  AnnoSuccessivo({Successivo(2002, ANA_CLIENTE, "Caffè Città", "01234567897", "", {2, 40.5, 8.8, 1, 1, 2})});
  // Names without a VAT number are left out here, because the telematic file refuses them as a
  // whole.
  const std::vector<RigaAllegati> r = Raccogli({3, false});
  DestinoAvvisi avvisi;
  ASSERT_TRUE(EsportaTelematicoAllegati(r, Contribuente(), 2024, Percorso("ecf"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  const std::string bytes = LeggiFile(Percorso("ecf"));
  FileECF f;
  ASSERT_EQ(ControllaECF(bytes, &f), "");
  EXPECT_EQ(f.tipiRecord, (std::vector<std::string>{"0", "1", "2", "3", "9"}));
  // The fiscal code has 16 places: the 11 digits are followed by five blanks before the VAT number
  // starts.
  EXPECT_EQ(f.testa.substr(0, 35), "0ECF003801234567897     01234567897");
  // An accented letter takes two places, the capital and an apostrophe, so the 18 letters and
  // signs of the name fill 20 places.
  EXPECT_EQ(f.testa.substr(137, 20), "CAFFE' CITTA' S.R.L.");  // in capitals
  EXPECT_EQ(f.testa.substr(207, 7), "FORLI' ");
  EXPECT_EQ(f.testa.substr(247, 2), "FC");
  // The places from 35 to 136 belong to natural persons and stay blank for a company. For a person
  // it is the other way round, and places 137 to 248 are blank.
  EXPECT_EQ(f.testa.substr(35, 102), std::string(102, ' '));
  EXPECT_EQ(f.testa.substr(265, 4), "2024");
  EXPECT_EQ(f.testa.substr(293, 6), "000001");  // no CAF number, supply by the taxpayer
  ASSERT_EQ(f.nomi.size(), 3u);                 // customers first, in list order
  // Caffè Città: 100,49 + 40,5 = 140,99 rounded to 141 (not truncated).
  EXPECT_EQ(f.nomi[0].partitaIVA, "01234567897");
  EXPECT_EQ(f.nomi[0].codiceFiscale, "");
  // Both years are added before rounding: 100,49 + 40,5 = 140,99 gives 141 and 22 + 8,8 = 30,8
  // gives 31. Rounding each year first could give a different sum.
  EXPECT_EQ(f.nomi[0].importi,
            (std::map<std::string, int64_t>{{"CL004001", 141}, {"CL004002", 31}, {"CL005001", 2}, {"CL006001", 2}}));
  EXPECT_EQ(f.nomi[1].importi.at("CL004001"), 1001);  // 1000,50: half away from zero
  EXPECT_EQ(f.nomi[1].codiceFiscale, "12345678903");
  EXPECT_EQ(f.nomi[2].tipo, '2');
  EXPECT_EQ(f.nomi[2].importi,
            (std::map<std::string, int64_t>{{"FR004001", 501}, {"FR004002", 110}, {"FR005001", 611}}));
  // Two counters of eight digits each: 2 customers and 1 supplier.
  EXPECT_EQ(f.totali.substr(1, 16), "0000000200000001");

  // A natural person, filed by an intermediary.
  tag_TabDCIA p = Contribuente();
  p.SetTipoContribuente(1);
  p.SetCodiceFiscale("RSSMRA80A01H501U");
  p.SetCognome("Rossi");
  p.SetNome(win::Utf8ToCp1252("Niccolò"));
  p.SetSesso(1);
  p.SetDataNascita("01011980");
  p.SetLuogoNascita("Roma");
  p.SetProvinciaNascita("rm");
  p.SetTipoFornitura(1);
  p.SetCodiceFiscaleIntermediario("RSSMRA80A01H501U");
  p.SetDataImpegno("15012025");
  p.SetNumeroAlboCAF("123");
  ASSERT_TRUE(EsportaTelematicoAllegati(r, p, 2024, Percorso("ecf2"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  ASSERT_EQ(ControllaECF(LeggiFile(Percorso("ecf2")), &f), "");
  EXPECT_EQ(f.testa.substr(35, 40), "ROSSI                     NICCOLO'      ");
  // The stored value 1 is written as F, followed by the date of birth as eight digits.
  EXPECT_EQ(f.testa.substr(86, 9), "F01011980");
  EXPECT_EQ(f.testa.substr(135, 2), "RM");
  EXPECT_EQ(f.testa.substr(137, 112), std::string(112, ' '));
  // The CAF number is padded to five digits, then come the kind of supply and the commitment date.
  // The stored kind 1 is written as 2; the taxpayer above, with none set, got 1.
  EXPECT_EQ(f.testa.substr(293, 14), "00123215012025");

  // Customers only: no supplier record, supplier totals zero.
  ASSERT_TRUE(EsportaTelematicoAllegati(Raccogli({1, false}), Contribuente(), 2024, Percorso("ecf3"), avvisi));
  ASSERT_EQ(ControllaECF(LeggiFile(Percorso("ecf3")), &f), "");
  // Type 2 disappears altogether when there are no suppliers, but the totals record still has
  // places for them, filled with zeros.
  EXPECT_EQ(f.tipiRecord, (std::vector<std::string>{"0", "1", "3", "9"}));
  EXPECT_EQ(f.totali.substr(9, 8), "00000000");
  EXPECT_EQ(f.totali.substr(217, 100), std::string(100, '0'));
  EXPECT_DATA_SOUND();
}

TEST_F(AllegatiTest, TwentyThreeCustomersFillThreeRecordsOfElements) {
  std::vector<RigaAllegati> r;
  // Each customer needs seven elements, so 23 give 161: two records of 70 and a third with 21.
  for (int i = 0; i < 23; ++i) {
    RigaAllegati x;
    x.ana.SetNumero(5000 + i);
    x.ana.SetTipo(ANA_CLIENTE);
    x.ana.SetPartitaIVA("12345678903");
    x.ana.SetCodiceFiscale("RSSMRA80A01H501U");
    Blocchi(x.ana, {1, 10.4, 2, 3, 0, 4}, {});
    r.push_back(x);
  }
  RigaAllegati zero;  // all amounts round to 0: still listed and counted
  zero.ana.SetTipo(ANA_CLIENTE);
  zero.ana.SetPartitaIVA("12345678903");
  Blocchi(zero.ana, {1, 0.4, 0.2, 0, 0, 0}, {});
  DestinoAvvisi avvisi;
  ASSERT_TRUE(EsportaTelematicoAllegati(r, Contribuente(), 2024, Percorso("ecf"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  FileECF f;
  const std::string bytes = LeggiFile(Percorso("ecf"));
  ASSERT_EQ(ControllaECF(bytes, &f), "");
  EXPECT_EQ(f.tipiRecord, (std::vector<std::string>{"0", "1", "1", "1", "3", "9"}));
  // Records are 1800 bytes long and the header comes first, so the third customer record starts at
  // 3 * 1800. After its type character, element 21 is blank while element 20, the last one, is
  // filled.
  EXPECT_EQ(bytes.substr(3 * 1800 + 1 + 21 * 24, 24), std::string(24, ' '));  // 21 elements in the last
  EXPECT_NE(bytes.substr(3 * 1800 + 1 + 20 * 24, 8), std::string(8, ' '));
  // Each 10,4 is rounded to 10 before it is added, so the total is 23 * 10 = 230. Adding first
  // would give 239,2.
  EXPECT_EQ(f.totali.substr(17, 20), "00000000000000000230");

  r.push_back(zero);
  ASSERT_TRUE(EsportaTelematicoAllegati(r, Contribuente(), 2024, Percorso("ecf"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  ASSERT_EQ(ControllaECF(LeggiFile(Percorso("ecf")), &f), "");
  // No amount element is written for this name, yet it is in the file and in the count of the
  // totals record.
  ASSERT_EQ(f.nomi.size(), 24u);
  EXPECT_TRUE(f.nomi.back().importi.empty());
  EXPECT_EQ(f.totali.substr(1, 8), "00000024");
}

// A collection fee is excluded from the VAT base, no exempt operation: the
// posted invoice's customer is declared with its taxable and VAT only, in
// every export, while the customer situation shows the fee apart.
TEST_F(AllegatiTest, ACollectionFeeIsNotDeclaredAsExempt) {
  tag_RecAna c;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&c, 0, kCliente), 1);
  // The record as it was read is kept, because the update below is given both the old and the new
  // version.
  tag_RecAna prima = c;
  // The selection used below leaves out names without a VAT number, and this one also identifies
  // the customer in the telematic file.
  c.SetPartitaIVA("07654321004");
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, &prima), 1);
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(3, 5, 2024));
  cc.GetNextRiferimento(&t);
  CCParArray linee = {Linea(kRicavi22, "22", 22, 1917, 421.74), tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  // The fee of 8 is added once the VAT summary of the goods is ready, and changes lines, summary
  // and totals together. The rows are generated from these afterwards, so the order matters.
  cc.AggiungiSpeseIncasso(8, kRicavi10, "1", linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);

  // Collected only after posting: the totals of the customer come from the invoice just written,
  // not from amounts set by hand.
  const std::vector<RigaAllegati> r = Raccogli({1, false});
  const auto cliente =
      std::find_if(r.begin(), r.end(), [](const RigaAllegati& x) { return x.ana.Numero() == kCliente; });
  ASSERT_NE(cliente, r.end());
  const TotaliRigaAllegati tot = TotaliAllegati(cliente->ana);
  EXPECT_DOUBLE_EQ(tot.imponibile, 1917);
  EXPECT_DOUBLE_EQ(tot.iva, 421.74);
  EXPECT_DOUBLE_EQ(tot.esente, 0);
  EXPECT_DOUBLE_EQ(tot.nonImponibile, 0);
  DestinoAvvisi avvisi;
  ASSERT_TRUE(EsportaTelematicoAllegati(r, Contribuente(), 2024, Percorso("ecf"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  FileECF f;
  ASSERT_EQ(ControllaECF(LeggiFile(Percorso("ecf")), &f), "");
  const auto nome =
      std::find_if(f.nomi.begin(), f.nomi.end(), [](const NomeECF& n) { return n.partitaIVA == "07654321004"; });
  ASSERT_NE(nome, f.nomi.end());
  // 421,74 is rounded to 422. Comparing the whole map also shows that no element for exempt or not
  // taxable amounts was written.
  EXPECT_EQ(nome->importi, (std::map<std::string, int64_t>{{"CL004001", 1917}, {"CL004002", 422}}));
  ASSERT_TRUE(EsportaTxtAllegati(r, Percorso("elenco.txt"), avvisi));
  EXPECT_NE(LeggiFile(Percorso("elenco.txt")).find("\t1\t 1917,00\t 421,74\t \t \t"), std::string::npos)
      << LeggiFile(Percorso("elenco.txt"));

  std::atomic<int> running{1};
  std::vector<tag_SitClFo> situazione;
  ASSERT_TRUE(ElaboraSituazione(
      {0, Data(1, 1, 2024), Data(31, 12, 2024)}, running,
      [&](const tag_SitClFo& x) {
        if (x.Numero == kCliente) situazione.push_back(x);
      },
      [] {}));
  ASSERT_EQ(situazione.size(), 1u);
  EXPECT_DOUBLE_EQ(situazione[0].Imponibile, 1917);
  EXPECT_DOUBLE_EQ(situazione[0].Esente, 8);
  // 1917 + 421,74 + 8 = 2346,74: here the fee counts in the total and appears as exempt, unlike in
  // the declared amounts above.
  EXPECT_DOUBLE_EQ(situazione[0].Totale, 2346.74);
  EXPECT_DATA_SOUND();
}

// Every refusal lists its rows and leaves no file; a failing write at any
// step leaves the file that was there.
TEST_F(AllegatiTest, TelematicFileRefusalsAndFailedWrites) {
  // The cases below work by position: 0 is customer 2002, 1 is supplier 3001 and 2 is customer
  // 2001.
  const std::vector<RigaAllegati> buone = Raccogli({3, false});
  // A case is a change made to good data and the line it must produce. Each change breaks one
  // thing only, since the complete message is compared.
  struct Caso {
    std::function<void(std::vector<RigaAllegati>&, tag_TabDCIA&)> cambia;
    std::string righe;
  };
  // Amounts in the messages are already rounded, so -0,6 is reported as -1. 1e16 has 17 digits,
  // while 9,9e15, used further down, has 16 and is accepted as a single amount.
  const std::vector<Caso> casi = {
      {[](auto& r, auto&) { r[0].ana.SetImponibile(-100); },
       "- Cliente 2002 Caffè Città: importo imponibile negativo (-100)."},
      {[](auto& r, auto&) { r[1].ana.SetImportoIVA(-0.6); },
       "- Fornitore 3001 Fornitore €uro: importo imposta negativo (-1)."},
      {[](auto& r, auto&) { r[2].ana.SetImponibile(1e16); },
       "- Cliente 2001 Rossi; Bianchi & C.: importo imponibile troppo grande per il campo."},
      {[](auto& r, auto&) { r[2].ana.SetPartitaIVA(""); },
       "- Cliente 2001 Rossi; Bianchi & C.: partita IVA mancante o non di 11 cifre."},
      {[](auto& r, auto&) { r[2].ana.SetPartitaIVA("01234567890"); },
       "- Cliente 2001 Rossi; Bianchi & C.: partita IVA (01234567890) errata."},
      {[](auto& r, auto&) { r[2].ana.SetCodiceFiscale("RSSMRA80A01H501X"); },
       "- Cliente 2001 Rossi; Bianchi & C.: codice fiscale (RSSMRA80A01H501X) errato."},
      {[](auto& r, auto&) { r[2].ana.SetCodiceFiscale(win::Utf8ToCp1252("RSSMRÈ80A01H501U")); },
       "- Cliente 2001 Rossi; Bianchi & C.: codice fiscale (RSSMRÈ80A01H501U) errato."},
      {[](auto&, auto& d) { d.SetCodiceFiscale(win::Utf8ToCp1252("RSSMRÈ80A01H501U")); },
       "- Dati del contribuente: Codice fiscale del contribuente non valido."},
      {[](auto&, auto& d) { d.SetCodiceFiscale(""); },
       "- Dati del contribuente: Codice fiscale del contribuente mancante."},
      {[](auto&, auto& d) { d.SetDenominazione("   "); },
       "- Dati del contribuente: Denominazione del contribuente mancante."},
      {[](auto&, auto& d) {
         // A natural person with everything except the surname, so that the missing surname is the
         // one thing reported.
         d.SetTipoContribuente(1);
         d.SetCodiceFiscale("RSSMRA80A01H501U");
         d.SetNome("Mario");
         d.SetDataNascita("01011980");
       },
       "- Dati del contribuente: Cognome del contribuente mancante."},
      {[](auto&, auto& d) {
         d.SetTipoFornitura(1);
         d.SetCodiceFiscaleIntermediario("RSSMRA80A01H501U");
       },
       "- Dati del contribuente: Data impegno mancante o non valida (GGMMAAAA)."},
  };
  for (size_t i = 0; i < casi.size(); ++i) {
    // Fresh copies for each case, so that one change does not carry over into the next.
    std::vector<RigaAllegati> r = buone;
    tag_TabDCIA d = Contribuente();
    casi[i].cambia(r, d);
    DestinoAvvisi avvisi;
    EXPECT_FALSE(EsportaTelematicoAllegati(r, d, 2024, Percorso("rifiutato"), avvisi)) << i;
    const std::string testo = TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
    EXPECT_EQ(win::Cp1252ToUtf8(testo), "Il file telematico non è stato creato:\n" + casi[i].righe) << i;
    EXPECT_FALSE(std::filesystem::exists(Percorso("rifiutato"))) << i;
  }
  // A fiscal code typed in small letters goes in capitals.
  {
    std::vector<RigaAllegati> r = buone;
    r[2].ana.SetCodiceFiscale("rssmra80a01h501u");
    DestinoAvvisi avvisi;
    ASSERT_TRUE(EsportaTelematicoAllegati(r, Contribuente(), 2024, Percorso("minuscolo"), avvisi))
        << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
    const std::string file = LeggiFile(Percorso("minuscolo"));
    EXPECT_NE(file.find("CL002001RSSMRA80A01H501U"), std::string::npos);
    EXPECT_EQ(file.find("rssmra"), std::string::npos);
  }
  // Totals too wide for their 20 digits.
  std::vector<RigaAllegati> grandi;
  // Each amount fits its own field, but 10200 * 9,9e15 is about 1,0098e20, which needs 21 digits.
  // About 10100 such rows would still fit.
  for (int i = 0; i < 10200; ++i) {
    RigaAllegati x = buone[0];
    x.ana.SetImponibile(9.9e15);
    grandi.push_back(x);
  }
  DestinoAvvisi avvisi;
  EXPECT_FALSE(EsportaTelematicoAllegati(grandi, Contribuente(), 2024, Percorso("rifiutato"), avvisi));
  const std::string testo = TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  EXPECT_NE(win::Cp1252ToUtf8(testo).find("Un totale dei clienti è troppo grande per il campo."), std::string::npos);

  // A failing step of the write (open, each write, sync, close, rename)
  // keeps the previous file; the folder's sync after the rename, the last
  // step, leaves none; once no step fails the file is in place.
  int passo = 1;
  std::vector<std::string> rimasti;
  for (;; ++passo) {
    { std::ofstream(Percorso("ecf"), std::ios::binary) << "prima"; }
    // Set again on each round, after the old file has been put back: first step 1 fails, then step
    // 2, and so on. When passo goes beyond the last step nothing fails, and the loop ends with the
    // export in place.
    CExportSink::FailStepForTesting(passo, ENOSPC);
    const bool ok = EsportaTelematicoAllegati(buone, Contribuente(), 2024, Percorso("ecf"), avvisi);
    if (ok) break;
    const std::string testo = TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
    EXPECT_NE(testo.find("Impossibile scrivere il file"), std::string::npos);
    rimasti.push_back(std::filesystem::exists(Percorso("ecf")) ? LeggiFile(Percorso("ecf")) : "<nessuno>");
    // A bound, so that an export which never succeeds ends the test instead of looping forever.
    ASSERT_LT(passo, 20);
  }
  EXPECT_GE(passo, 6);
  ASSERT_FALSE(rimasti.empty());
  // The last failing round is the folder's sync, after the rename has already replaced the old
  // file. It is taken off the list, and all the earlier rounds must have left "prima".
  EXPECT_EQ(rimasti.back(), "<nessuno>");
  rimasti.pop_back();
  EXPECT_EQ(rimasti, std::vector<std::string>(rimasti.size(), "prima"));
  CExportSink::FailStepForTesting(0, 0);
  // The file checked here was written by the round that ended the loop.
  EXPECT_EQ(ControllaECF(LeggiFile(Percorso("ecf"))), "");
}

struct Stampante {
  // The folder must be declared before the printers, because members are initialised in this order
  // and the printers take its path.
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  Stampante() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

TEST_F(AllegatiTest, DialogListsPrintsAndExportsOnlyAfterACompleteRun) {
  AnnoSuccessivo({Successivo(2999, ANA_CLIENTE, "Nuovo Cliente", "09876543217", "", {1, 20, 4.4, 0, 0, 0})});
  win::ScopedScriptedFileChooser file;
  win::ScopedRecordingBeep beep;
  Dlg d;
  d.show();
  EXPECT_EQ(d.windowTitle().toStdString(), "Stampa Allegati Clienti/Fornitori");
  EXPECT_EQ(d.GetDlgItemText(Dlg::kContribuente), "Contrib. e &intermed.");
  {
    // The button opens the taxpayer data; its result is ignored.
    win::ScopedScriptedModalRunner runner;
    bool aperto = false;
    runner.Expect([&](QDialog& x) {
      // The cast tells whether the dialog opened is the taxpayer's one. Answering IDCANCEL keeps
      // the blank data, which the telematic export needs later to be refused.
      aperto = dynamic_cast<CDatiContribuenteAllegati*>(&x) != nullptr;
      return win::IDCANCEL;
    });
    d.OnCommand(Dlg::kContribuente);
    EXPECT_TRUE(aperto);
  }
  // Clearing both kinds ticks "Clienti" again.
  d.CheckDlgButton(Dlg::kFornitori, false);
  d.CheckDlgButton(Dlg::kClienti, false);
  d.OnClientiFornitori();
  EXPECT_TRUE(d.IsDlgButtonChecked(Dlg::kClienti));
  EXPECT_EQ(d.m_nSelezione, 1);
  d.CheckDlgButton(Dlg::kFornitori, true);
  d.OnClientiFornitori();
  EXPECT_EQ(d.m_nSelezione, 3);
  // Export stays disabled until a run has been completed.
  EXPECT_FALSE(d.GetDlgItem(Dlg::kEstrazione)->isEnabled());

  d.OnElabora();
  ASSERT_TRUE(d.Completa());
  CReportList* l = d.Lista();
  ASSERT_EQ(l->GetItemCount(), 5);
  EXPECT_TRUE(d.GetDlgItem(Dlg::kEstrazione)->isEnabled());
  EXPECT_TRUE(d.GetDlgItem(win::ID_FILE_PRINT)->isEnabled());
  // Rows follow the order by name: 2003, 2002, 3001, 2999, 2001.
  const int rossi = 4, caffe = 1, nuovo = 3, bianchi = 0;
  EXPECT_EQ(l->GetItemText(rossi, 0), "C");
  EXPECT_EQ(l->GetItemText(rossi, 3), "Rossi; Bianchi & C.");
  EXPECT_EQ(l->GetItemText(rossi, 7), " 1.000,50");
  // Column 9 is the exempt amount here, 10 + 5, while in the TAB text the not taxable amount comes
  // first. Amounts in the list also have a thousands separator.
  EXPECT_EQ(l->GetItemText(rossi, 9), " 15,00");
  EXPECT_EQ(l->GetItemText(rossi, 12), " ");
  EXPECT_EQ(l->GetItemText(caffe, 3), win::Utf8ToCp1252("Caffè Città"));
  EXPECT_EQ(l->GetItemText(2, 0), "F");
  EXPECT_EQ(l->GetItemText(nuovo, 12), " 20,00");
  // Red lines: no VAT number, or an empty fiscal code.
  EXPECT_EQ(l->item(bianchi, 3)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(l->item(caffe, 3)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(l->item(rossi, 3)->background().style(), Qt::NoBrush);

  // A row of the next year's file only: neither item of the menu.
  std::unique_ptr<QMenu> m(d.MenuContestuale(nuovo));
  ASSERT_EQ(m->actions().size(), 2);
  EXPECT_EQ(m->actions()[0]->text().toStdString(), "Copia Partita IVA in Codice Fiscale");
  EXPECT_EQ(m->actions()[1]->text().toStdString(), "Modifica record anagrafica");
  EXPECT_FALSE(m->actions()[0]->isEnabled());
  EXPECT_FALSE(m->actions()[1]->isEnabled());
  // The handlers are called directly, past the disabled menu items, and must refuse by themselves:
  // one beep each and no question asked.
  d.OnModificaAnagrafica(nuovo);
  d.OnCopiaPartitaIVA(nuovo);
  EXPECT_EQ(beep.beeps.size(), 2u);
  m.reset(d.MenuContestuale(caffe));
  EXPECT_TRUE(m->actions()[0]->isEnabled());
  EXPECT_TRUE(m->actions()[1]->isEnabled());
  // The VAT number copied into the empty fiscal code, after asking.
  box_.Answer(win::IDYES);
  d.OnCopiaPartitaIVA(caffe);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"});
  box_.Clear();
  // The copy must reach three places: the record in the archive, the cell in the list and the
  // colour of the row, which is no longer red now that both codes are filled.
  EXPECT_EQ(Leggi(2002).CodiceFiscale(), "01234567897");
  EXPECT_EQ(l->GetItemText(caffe, 5), "01234567897");
  EXPECT_EQ(l->item(caffe, 3)->background().style(), Qt::NoBrush);

  // Print.
  Stampante stampante;
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(stampante.printers.jobFiles.back());
  EXPECT_NE(testo.find("Allegato Clienti e Fornitori - Stampato il"), std::string::npos) << testo;
  EXPECT_NE(testo.find("Pagina 1 di 1"), std::string::npos) << testo;
  EXPECT_NE(testo.find("Rossi; Bianchi & C."), std::string::npos) << testo;
  EXPECT_NE(testo.find("Caffè Città"), std::string::npos) << testo;
  // The print rounds to whole amounts: 1.000,50 becomes 1.001.
  EXPECT_NE(testo.find("1.001"), std::string::npos) << testo;  // no decimals
  EXPECT_EQ(testo.find("1.000,50"), std::string::npos) << testo;

  // Exports: the kind from the extension; "File estratto" only when in place.
  file.Answer(Percorso("elenco.csv"));
  d.OnEstrazione();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"File estratto: " + Percorso("elenco.csv")});
  box_.Clear();
  std::string errore;
  // Five rows: the four names of the year and the one found only in the next year's file.
  EXPECT_EQ(ReadCsv(LeggiFile(Percorso("elenco.csv")), ';', &errore).size(), 5u);
  // The telematic file with blank taxpayer data: refused, nothing written.
  file.Answer(Percorso("elenchi.ecf"));
  d.OnEstrazione();
  ASSERT_EQ(box_.Texts().size(), 1u);
  // The 40 bytes count "è" as two, because the message box texts are in UTF-8.
  EXPECT_EQ(box_.Texts()[0].substr(0, 40), "Il file telematico non è stato creato:\n");
  EXPECT_NE(box_.Texts()[0].find("- Cliente 2003 Bianchi Mario: partita IVA mancante o non di 11 cifre."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Percorso("elenchi.ecf")));
  box_.Clear();
  EXPECT_EQ(Dlg::TipoDaPercorso("a.XML"), Dlg::kExcel);
  EXPECT_EQ(Dlg::TipoDaPercorso("a.txt"), Dlg::kTxt);
  // The kind ignores upper and lower case, and a path without an extension means the telematic
  // file.
  EXPECT_EQ(Dlg::TipoDaPercorso("a"), Dlg::kTelematico);

  // A stopped run: nothing listed, printed or exported.
  QTimer::singleShot(0, &d, [&d] { d.OnElabora(); });
  // The timer fires while this run is handling events, so the second OnElabora arrives in the
  // middle of the first and stops it. The partial rows must then be thrown away.
  d.OnElabora();
  EXPECT_FALSE(d.Completa());
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_EQ(l->GetItemCount(), 0);
  EXPECT_FALSE(d.GetDlgItem(Dlg::kEstrazione)->isEnabled());
  EXPECT_FALSE(d.GetDlgItem(win::ID_FILE_PRINT)->isEnabled());
  // Called directly, past the disabled button: the export must check for itself that the run was
  // complete.
  EXPECT_FALSE(d.Estrai(Percorso("parziale.txt"), Dlg::kTxt));
  EXPECT_FALSE(std::filesystem::exists(Percorso("parziale.txt")));
  d.OnCancel();
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The spreadsheet model opened by LibreOffice.
TEST_F(AllegatiTest, SpreadsheetOpensInLibreOffice) {
  tag_TabD1 azienda;
  azienda.SetPartitaIVA("01234567897");
  azienda.SetText(326, 16, "01234567897");
  std::string errore;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(EsportaExcelAllegati(Raccogli(), azienda, Percorso("elenco.xml"), avvisi))
      << TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);
  const std::string xml = LeggiFile(Percorso("elenco.xml"));
  EXPECT_NE(xml.find("Elenco Clienti e Fornitori"), std::string::npos);
  QProcess lint;
  // xmllint checks that the file is well-formed XML; --noout keeps it from printing the document.
  lint.start("xmllint", {"--noout", QString::fromStdString(Percorso("elenco.xml"))});
  ASSERT_TRUE(lint.waitForFinished(60000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  // Placed after the checks of the XML itself, so these still run where LibreOffice cannot read
  // the file back.
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  std::string csv = lotest::ComeCsv({Percorso("elenco.xml")}, dir_.path().toStdString() + "/csv",
                                    "csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,false,false,false")[0];
  if (csv.find('\r') == std::string::npos)  // line ends as the converter writes them
    for (size_t i = csv.find('\n'); i != std::string::npos; i = csv.find('\n', i + 2)) csv.insert(i, "\r");
  const auto righe = ReadCsv(csv, ';', &errore);
  ASSERT_EQ(errore, "") << csv;
  // One heading and four names, so the name at position i is in row i + 1. The first column
  // repeats the company's VAT number on each row.
  ASSERT_EQ(righe.size(), 5u);
  EXPECT_EQ(righe[0][0], "Partita IVA Ditta");
  EXPECT_EQ(righe[0].size(), 22u);
  EXPECT_EQ(righe[4][5], "Rossi; Bianchi & C.");
  EXPECT_EQ(righe[4][0], "01234567897");
  EXPECT_EQ(righe[4][10], "1000.5");
  // 1000,50 + 220,11 = 1220,61: the spreadsheet keeps the decimals that the CSV and the telematic
  // file round away.
  EXPECT_EQ(righe[4][12], "1220.61");
  // The converted text is UTF-8, so it is compared directly, without the cp1252 conversion used
  // for the program's own text exports.
  EXPECT_EQ(righe[2][5], "Caffè Città");
}

}  // namespace
}  // namespace allegati_cli_for
using allegati_cli_for::AllegatiTest;
