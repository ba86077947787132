// The sample chart of accounts: the shipped file loaded into an empty names
// file, the fixed-record lines, nothing loaded over a number or code already
// there or when a write fails, and F12 in the archive's key fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <cstring>
#include <fstream>
#include <map>

#include "ArchivioAnagrafica.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "FileSnapshot.h"
#include "MyListCtrl.h"
#include "Format.h"
#include "PianoDeiContiEsempio.h"
#include "ProgramFolder.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

namespace {

// Walks key 0 upwards from a zeroed buffer; the same key buffer is passed to each call, so
// GetGreaterRec goes on from the record last read. Any non-zero status ends the walk. Reaching the
// end must leave no text in box_, because the F12 test calls this before comparing box_.Texts()
// with a single message.
std::map<int32_t, tag_RecAna> Nomi() {
  std::map<int32_t, tag_RecAna> out;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  tag_RecAna a;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    out[a.Numero()] = a;
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
  }
  return out;
}

// Record text is CP1252 while the literals here are UTF-8, so names with accents must pass through
// this before they are compared.
std::string U(const std::string& cp) { return win::Cp1252ToUtf8(cp); }

class PianoEsempio : public DataFixture {
 protected:
  // Only nome is converted to CP1252; codice is stored as given, so keep it plain ASCII. A failed
  // ASSERT here returns from Put alone, and the calling test carries on.
  void Put(int32_t numero, int16_t tipo, const std::string& codice, const std::string& nome) {
    tag_RecAna r;
    r.SetNumero(numero);
    r.SetTipo(tipo);
    r.SetCodice(codice);
    r.SetRagioneSociale(win::Utf8ToCp1252(nome));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1);
  }
  // Closes the files before reading their bytes and opens them again, so the caller can keep using
  // them. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  // A later comparison needs the same ChiudiTuttiIFile first.
  FileSnapshot Fotografia() {
    ChiudiTuttiIFile();
    FileSnapshot s = FileSnapshot::Of(Root());
    EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
    return s;
  }
  std::string Scrivi(const std::string& bytes) {
    const std::string path = dir_.path().toStdString() + "/Città PDC.TXT";
    // Binary mode keeps each \r\n and \n exactly as the test wrote it. The temporary stream closes
    // at the end of the statement, so the bytes are on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(PianoEsempio, TheShippedChartLoadsWholeIntoAnEmptyNamesFile) {
  EXPECT_EQ(PercorsoPianoDeiContiEsempio(), win::ProgramShareFolder() + "/esempi/PDC.TXT");
  PianoCaricato caricato;
  ASSERT_EQ(CaricaPianoDeiContiEsempio(PercorsoPianoDeiContiEsempio(), &caricato), 1)
      << ::testing::PrintToString(box_.Texts());
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  const auto nomi = Nomi();
  std::vector<tag_RecAna> file;
  ASSERT_TRUE(LeggiPianoDeiContiEsempio(PercorsoPianoDeiContiEsempio(), file));
  // Nomi() is keyed by number, so equal sizes mean that no line was lost and that no number occurs
  // twice in the shipped file.
  EXPECT_EQ(nomi.size(), file.size());
  int mastri = 0;
  for (const auto& [n, r] : nomi) mastri += r.Tipo() == ANA_MASTRO;
  EXPECT_EQ(caricato.mastri, mastri);
  EXPECT_EQ(caricato.conti, static_cast<int>(nomi.size()) - mastri);
  EXPECT_GT(caricato.mastri, 5);
  // Ledgers: balance-sheet class and the kind of their accounts.
  struct Mastro {
    int32_t n;
    int16_t tipo;
    char classe;
    const char* codice;
    const char* nome;
  };
  for (const Mastro& m :
       {Mastro{2, ANA_CLIENTE, 'P', "CLIENTI", "Crediti verso clienti"},
        Mastro{4, ANA_CONTO, 'P', "LIQUID", "Disponibilità liquide"},
        Mastro{6, ANA_FORNITORE, 'P', "FORNIT", "Debiti verso fornitori"},
        Mastro{10, ANA_CONTO, 'E', "RICAVI", "Ricavi"}, Mastro{12, ANA_CONTO, 'E', "SERVIZI", "Costi per servizi"}}) {
    SCOPED_TRACE(m.n);
    // Must be an ASSERT: at() on the next line would throw for a missing number.
    ASSERT_TRUE(nomi.count(m.n));
    const tag_RecAna& r = nomi.at(m.n);
    EXPECT_EQ(r.Tipo(), ANA_MASTRO);
    EXPECT_EQ(r.Mastro(), 0);
    EXPECT_EQ(r.TipoMastro(), m.tipo);
    EXPECT_EQ(r.ClasseBilancio(), m.classe);
    EXPECT_EQ(r.Codice(), m.codice);
    EXPECT_EQ(U(r.RagioneSociale()), m.nome);
  }
  // The sub-accounts the postings need, each under its ledger.
  struct Conto {
    // In these rows the ledger is the number divided by 100, as 401 under 4 or 1202 under 12, but
    // the record stores it in its own field, so it is spelled out and checked separately.
    int32_t n, mastro;
    const char* codice;
    const char* nome;
  };
  for (const Conto& c :
       {Conto{401, 4, "CASSA", "Cassa contanti"}, Conto{402, 4, "BANCA", "Banca c/c"},
        Conto{301, 3, "EFFPORT", "Effetti attivi in portafoglio"}, Conto{501, 5, "IVAVEN", "IVA su vendite"},
        Conto{502, 5, "IVAACQ", "IVA su acquisti"}, Conto{503, 5, "IVASPL", "IVA vendite split payment"},
        Conto{1001, 10, "VENDITE", "Merci c/vendite"}, Conto{1005, 10, "SPEINC", "Recupero spese d'incasso"},
        Conto{1101, 11, "ACQMERC", "Merci c/acquisti"}, Conto{1202, 12, "PUBBLIC", "Spese di pubblicità"},
        Conto{1401, 14, "SPCHIUS", "Stato patrimoniale di chiusura"},
        Conto{1403, 14, "SPAPERT", "Stato patrimoniale di apertura"}}) {
    SCOPED_TRACE(c.n);
    ASSERT_TRUE(nomi.count(c.n));
    const tag_RecAna& r = nomi.at(c.n);
    EXPECT_EQ(r.Tipo(), ANA_CONTO);
    EXPECT_EQ(r.Mastro(), c.mastro);
    EXPECT_EQ(r.Codice(), c.codice);
    EXPECT_EQ(U(r.RagioneSociale()), c.nome);
    // The parent must exist as a record too, and its kind must agree with the ANA_CONTO of the
    // account below it.
    ASSERT_TRUE(nomi.count(c.mastro));
    EXPECT_EQ(nomi.at(c.mastro).TipoMastro(), ANA_CONTO);
  }
  EXPECT_DATA_SOUND();
}

// A line of the file: the first 68 columns padded, then the tail.
std::string Riga(const std::string& testa, const std::string& coda = "") {
  std::string s = testa;
  // Puts coda at offset 68: with "1 3" the class digit is at 68 and the kind digit at 70. resize
  // would also cut a testa longer than 68. Without coda the line stays short, which tests a record
  // that ends before those columns.
  if (!coda.empty()) s.resize(68, ' ');
  return s + coda;
}

TEST_F(PianoEsempio, LinesAreReadByTheirColumnsCommentsAndShortLinesAreSkipped) {
  // Eight lines, four records: the comment, the empty line, the bare "01" and the number 0000 give
  // none. In the others the ledger starts at offset 0, the number ends at 7, the code starts at 9
  // and the name at 17. Line ends are mixed and the last line has none. Accents are written as
  // CP1252 bytes, \xE0 and \xEC, since the source is UTF-8.
  const std::string path =
      Scrivi("; commento   5 XXXXXXX non letto\r\n"
             "\r\n"
             "01\n" +
             Riga("       5 BANCHE  Banche e Citt\xE0", "1 ") + "\r\n" + Riga("       7 COSTI   Costi", "2 9") + "\n" +
             "05  1001 UNI     Unicredit\tc/c Citt\xE0 di Forl\xEC extra\r\n"
             "    0000 ZERO    numero zero\n" +
             Riga("       8 ULTIMA  Senza a capo finale", "1 3"));
  std::vector<tag_RecAna> r;
  ASSERT_TRUE(LeggiPianoDeiContiEsempio(path, r));
  // The checks below index r[0] to r[3], so a wrong count has to stop the test here.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Numero(), 5);
  EXPECT_EQ(r[0].Tipo(), ANA_MASTRO);
  EXPECT_EQ(r[0].TipoMastro(), ANA_CONTO);  // blank: sub-accounts
  EXPECT_EQ(r[0].ClasseBilancio(), 'P');
  EXPECT_EQ(r[0].Codice(), "BANCHE");
  EXPECT_EQ(U(r[0].RagioneSociale()), "Banche e Città");
  EXPECT_EQ(r[1].ClasseBilancio(), 'E');
  EXPECT_EQ(r[1].TipoMastro(), ANA_CONTO);  // 9 is no kind of account
  EXPECT_EQ(r[2].Numero(), 1001);
  EXPECT_EQ(r[2].Tipo(), ANA_CONTO);
  // A ledger in the first columns makes the line a sub-account: "05" gives 5 here, while the lines
  // with blanks there became ledgers. Kind and class belong to ledgers and stay zero.
  EXPECT_EQ(r[2].Mastro(), 5);
  EXPECT_EQ(r[2].TipoMastro(), 0);
  EXPECT_EQ(r[2].ClasseBilancio(), '\0');
  // The tab is dropped, so the text after it moves left; 32 bytes are kept.
  EXPECT_EQ(r[2].Codice(), "UNI");
  // Without the tab the text is 33 characters, one byte each in CP1252, so only the final "a" of
  // "extra" goes. The UTF-8 literal is longer than 32 bytes because of its two accents.
  EXPECT_EQ(U(r[2].RagioneSociale()), "Unicreditc/c Città di Forlì extr");
  EXPECT_EQ(r[3].Numero(), 8);
  EXPECT_EQ(r[3].Codice(), "ULTIMA");
  EXPECT_EQ(r[3].ClasseBilancio(), 'P');
  EXPECT_EQ(r[3].TipoMastro(), ANA_FORNITORE);
}

TEST_F(PianoEsempio, AMissingFileSaysSoAndLoadsNothing) {
  const std::string path = dir_.path().toStdString() + "/Città/PDC.TXT";
  EXPECT_EQ(CaricaPianoDeiContiEsempio(path), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{path + " : Errore di apertura."});
  EXPECT_TRUE(Nomi().empty());
}

// A names file holding any number or code of the chart gets nothing, and
// the message names the first clash in file order.
TEST_F(PianoEsempio, ANumberOrCodeAlreadyThereLoadsNothingAndIsNamed) {
  struct Caso {
    int32_t numero;
    const char* codice;
    const char* nome;
    const char* messaggio;
  };
  // Each case clashes in one way only: 1202 is in the chart but ALTRO is not its code, while 90000
  // is a free number carrying the chart's code CASSA.
  for (const Caso& c :
       {Caso{1202, "ALTRO", "Città spese", "il numero 1202 è già presente nell'anagrafica (1202 Città spese)."},
        Caso{90000, "CASSA", "Caffè cliente",
             "il codice CASSA è già presente nell'anagrafica (90000 Caffè cliente)."}}) {
    SCOPED_TRACE(c.numero);
    Put(c.numero, ANA_CLIENTE, c.codice, c.nome);
    Put(99999, ANA_CLIENTE, "ULTIMO", "Ultimo");  // no clash: after the chart
    // Taken after both Put calls, so any difference found later comes from the refused load.
    const FileSnapshot prima = Fotografia();
    box_.Clear();
    EXPECT_EQ(CaricaPianoDeiContiEsempio(), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                                std::string("Il piano dei conti di esempio non è stato caricato:\n") + c.messaggio});
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    EXPECT_EQ(Nomi().size(), 2u);
    tag_RecAna r;
    // Both records go, so the next case starts from an empty names file; 99999 is put again in
    // each round.
    for (int32_t n : {c.numero, 99999}) {
      ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, n), 1);
      ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&r), 1);
    }
  }
  box_.Clear();
}

TEST_F(PianoEsempio, AWriteFailingAtAnyStepLeavesEveryFileAsItWas) {
  const FileSnapshot prima = Fotografia();
  // A first load that succeeds measures how many writes there are to fail, and so sets the range
  // of the loop below.
  btr::CountWrites();
  ASSERT_EQ(CaricaPianoDeiContiEsempio(), 1);
  const int scritture = btr::WritesCounted();
  std::vector<tag_RecAna> file;
  ASSERT_TRUE(LeggiPianoDeiContiEsempio(PercorsoPianoDeiContiEsempio(), file));
  // At least one write per record, otherwise the loop would not reach the whole load.
  ASSERT_GE(scritture, static_cast<int>(file.size()));
  for (int n = 1; n <= scritture; ++n) {
    // The order matters: close, put back the saved bytes, reopen. The measuring load above filled
    // the files, so without this the first round would be refused for a clash before reaching the
    // write meant to fail.
    ChiudiTuttiIFile();
    for (const auto& [name, bytes] : prima.files)
      std::ofstream(std::filesystem::path(Root()) / name, std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    box_.Clear();
    btr::FailWriteAt(n, B_IO_ERROR);
    EXPECT_EQ(CaricaPianoDeiContiEsempio(), 0) << "scrittura " << n;
    btr::CountWrites();
    EXPECT_FALSE(box_.shown.empty()) << "scrittura " << n;
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
}

// F12 in a key field of the archive loads the chart, says what it loaded
// and shows it in the list; elsewhere it is consumed and loads nothing. A
// second F12 finds the chart there, says so and changes nothing.
TEST_F(PianoEsempio, F12InAKeyFieldOfTheArchiveLoadsTheChartAndShowsIt) {
  CArchivioAnagrafica list;
  list.show();
  QApplication::processEvents();
  // sendEvent delivers the key directly and returns once it is handled, so a message it raises
  // needs its box_.Answer queued beforehand. processEvents then runs what was posted meanwhile.
  auto f12 = [&](QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  };
  // The list control is not a key field, so this press must load nothing.
  f12(list.m_pList);
  EXPECT_TRUE(Nomi().empty());
  EXPECT_EQ(list.m_pList->GetItemCount(), 0);
  QWidget* numero = list.GetDlgItem(CArchivioAnagrafica::kNumero);
  ASSERT_TRUE(numero->isEnabled());
  numero->setFocus();
  // Focus may land on a widget inside the field, or nowhere if the window is not active; in that
  // case the key goes to the field itself.
  QWidget* campo = QApplication::focusWidget() ? QApplication::focusWidget() : numero;
  box_.Answer(win::IDOK);
  f12(campo);
  const auto nomi = Nomi();
  EXPECT_GT(nomi.size(), 40u) << ::testing::PrintToString(box_.Texts());
  int mastri = 0;
  for (const auto& [n, r] : nomi) mastri += r.Tipo() == ANA_MASTRO;
  // The expected counts come from the records stored, so the message has to agree with the names
  // file and not just with the chart.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Format("Piano dei conti di esempio caricato:\n%d mastri e %d "
                                                               "sottoconti.",
                                                               mastri, static_cast<int>(nomi.size()) - mastri)});
  EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONINFORMATION);
  const int righe = list.m_pList->GetItemCount();
  EXPECT_GT(righe, 0) << "the list shows what was loaded";

  // Taken after the first load: the second F12 is compared with the filled files, not the empty
  // ones.
  const FileSnapshot prima = Fotografia();
  box_.Clear();
  box_.Answer(win::IDOK);
  numero->setFocus();
  f12(QApplication::focusWidget() ? QApplication::focusWidget() : numero);
  ASSERT_EQ(box_.Texts().size(), 1u);
  // rfind from position 0 tests only how the text begins; the clash named after it is left open
  // here.
  EXPECT_EQ(box_.Texts()[0].rfind("Il piano dei conti di esempio non è stato caricato:\n", 0), 0u) << box_.Texts()[0];
  EXPECT_EQ(list.m_pList->GetItemCount(), righe);
  list.hide();
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

}  // namespace
