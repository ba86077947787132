// Reset and rebuild of the account totals, through their dialogs, on real
// data files: a rebuild gives back the totals posting kept, whatever the
// names held before; a stop leaves the error message; dirty amounts are
// cleaned to five decimals.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "CommonAnagrafica.h"
#include "ContabilitaFixture.h"
#include "TotaliPDCDlg.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// Each test starts from files holding three posted entries, so the totals of the names are known.
// The helpers build and post entries, overwrite a name's totals, take its raw bytes for comparison
// and stop a running dialog.
class TotaliPDCTest : public ContabilitaFixture {
 protected:
  // A fatal failure in the base SetUp returns only from that function. Without the early return,
  // the entries would be posted on a fixture that is not ready.
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    // Two ordinary entries and an invoice in three months.
    Posta(Ordinario(Data(10, 1, 2024), kCassa, kRicavi22, 1234.56));
    Posta(Ordinario(Data(20, 2, 2024), kCosti, kCassa, 99.99));
    Posta(Ordinario(Data(5, 3, 2024), kCliente, kRicavi10, 0.01));
  }
  // ASSERT_EQ needs a void function and leaves only this helper, so SetUp still goes on to the
  // next entry after a refused one.
  void Posta(CMovConArray righe) {
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }
  // One line carries both accounts with the same amount, so the entry balances. GeneraRigheNormale
  // turns it into rows: the three entries of SetUp give the six rows the rebuild counts.
  CMovConArray Ordinario(double data, int32_t dare, int32_t avere, double importo) {
    tag_MovCon t = Modello(MCO_ORDINARIO, data);
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetDocumento("Giroconto");
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    return righe;
  }
  // Spoils the totals of an account as an interrupted run would.
  static void Sporca(int32_t numero) {
    tag_RecAna a = Leggi(numero);
    // Slots lie 16 bytes apart. Slot 0 receives 0, slot 1 receives 777.77 at offset 291 and slot
    // 12 receives 9333.24 at offset 467.
    for (int m = 0; m <= 12; ++m) a.SetF64(275 + 16 * m, 777.77 * m);
    // The update rewrites the record of the last read, so no other name may be read between Leggi
    // and this line.
    ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&a), 1);
  }
  static std::string Bytes(const tag_RecAna& a) { return std::string(reinterpret_cast<const char*>(a.data()), 1024); }
  // Presses "Interrompi" as soon as the scan pumps messages.
  static void InterrompiAlPrimoRecord(CDlgTotaliPDC& dlg) {
    // The click that starts a run returns only when the run ends, so the stop must be queued
    // beforehand. The zero timer fires when the scan first handles events, and the same button
    // then acts as the stop.
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.Procedi()->click(); });
  }
};

TEST_F(TotaliPDCTest, RebuildGivesBackThePostedTotalsOfEveryName) {
  const auto attesi = TuttiINomi();
  // Guards the comparison below: if posting had left zeros, a rebuild that added nothing would
  // pass for this account.
  ASSERT_NE(Dare(kCassa, 1), 0.0);
  Sporca(kCassa);
  Sporca(kMastroRicavi);
  Sporca(kFornitore);  // no rows at all: back to zero

  CRiaggiornaImportiPDC dlg;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Riaggiornamento importi");
  EXPECT_EQ(dlg.Messaggio()->text(),
            "Verranno riaggiornati i totali Dare Avere di Mastri, Sottoconti, Clienti e Fornitori");
  box_.Answer(win::IDOK);
  dlg.Procedi()->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'elaborazione è terminata correttamente."});
  // The mask keeps only the icon bits of the box type, so the button set does not matter here.
  EXPECT_EQ(box_.shown.back().type & 0xF0u, static_cast<unsigned>(win::MB_ICONINFORMATION));
  EXPECT_EQ(dlg.Procedi()->text(), "Procedi");
  EXPECT_FALSE(dlg.InCorso());
  EXPECT_EQ(dlg.Letti()->text(), "6");  // the rows of the last pass
  EXPECT_EQ(dlg.Barra()->value(), dlg.Barra()->maximum());

  const auto dopo = TuttiINomi();
  ASSERT_EQ(dopo.size(), attesi.size());
  // The sizes are equal and at() throws on a missing number, so both maps must hold the same
  // names.
  for (const auto& [numero, a] : attesi) EXPECT_EQ(Bytes(dopo.at(numero)), Bytes(a)) << "conto " << numero;
  EXPECT_DATA_SOUND();
}

TEST_F(TotaliPDCTest, RebuildCleansAmountsToFiveDecimalsAndAppliesCleanRowsAsTheyAre) {
  tag_MCO riga;
  ASSERT_EQ(gCommonRecord.GetRecordMovimentoContabile(&riga, 0, 1, 1, 1), 1);
  // 1234.56 becomes 1234.5600004, which is 1234.56000 again at five decimals.
  const double sporco = riga.ImportoDare() + 0.0000004;
  riga.SetImportoDare(sporco);
  ASSERT_EQ(gCommonRecord.UpdateRecordMovimentoContabile(&riga), 1);
  const auto attesi = TuttiINomi();

  CRiaggiornaImportiPDC dlg;
  box_.Answer(win::IDOK);
  EXPECT_EQ(dlg.SendMessage(WM_DIALOG_ACTION), 0);  // run at once, then IDOK
  EXPECT_EQ(dlg.result(), win::IDOK);

  ASSERT_EQ(gCommonRecord.GetRecordMovimentoContabile(&riga, 0, 1, 1, 1), 1);
  EXPECT_EQ(riga.ImportoDare(), 1234.56);
  EXPECT_EQ(Dare(riga.Conto(), 1), 1234.56);
  // Every other total is as posting left it.
  for (const auto& [numero, a] : TuttiINomi()) {
    // The changed row feeds its account and that account's Mastro, so both are left out. The
    // account's total is checked on its own above.
    if (numero != riga.Conto() && numero != Leggi(riga.Conto()).Mastro()) {
      EXPECT_EQ(Bytes(a), Bytes(attesi.at(numero))) << "conto " << numero;
    }
  }
  EXPECT_DATA_SOUND();
}

TEST_F(TotaliPDCTest, ResetClearsEveryNameAndSaysSoOnlyWhenItReachedTheEnd) {
  std::map<int32_t, std::string> attesi;
  CCommonAnagrafica ca;
  // The loop takes each record by value because the reset changes it in place. The result is the
  // image expected after a full reset.
  for (auto [numero, a] : TuttiINomi()) {
    ca.AzzeraProgressiviAnagrafica(&a);
    attesi[numero] = Bytes(a);
  }
  {
    CAzzeraTotaliPDC fermato;
    fermato.show();
    InterrompiAlPrimoRecord(fermato);
    box_.Answer(win::IDOK);
    fermato.Procedi()->click();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'azzeramento è stato interrotto.\nGli importi negli archivi "
                                                     "sono incongruenti\nRieseguire l'elaborazione."});
    EXPECT_EQ(box_.shown.back().type & 0xF0u, static_cast<unsigned>(win::MB_ICONERROR));
    box_.Clear();
    EXPECT_EQ(fermato.Letti()->text(), "1");
    // The stop leaves a half-done state: the one record read is already reset, while kCassa still
    // holds its totals.
    EXPECT_EQ(Bytes(Leggi(kMastroClienti)), attesi.at(kMastroClienti));
    EXPECT_NE(Bytes(Leggi(kCassa)), attesi.at(kCassa));
  }
  CAzzeraTotaliPDC dlg;
  dlg.m_bNuovoEsercizio = 1;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Azzeramento totali");
  EXPECT_EQ(dlg.Messaggio()->text(),
            "Verranno azzerati, nel nuovo esercizio, i totali Dare e Avere\ndi Mastri, Sottoconti, Clienti e "
            "Fornitori.\nClicca sul pulsante 'Procedi' per continuare");
  box_.Answer(win::IDOK);
  dlg.Procedi()->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione terminata con successo."});
  EXPECT_EQ(dlg.RecordCorrente()->text(), QString("  700 - Senza mastro"));
  for (const auto& [numero, a] : TuttiINomi()) EXPECT_EQ(Bytes(a), attesi.at(numero)) << "conto " << numero;
  // A write failing: said, with the same warning.
  box_.Clear();
  btr::FailWriteAt(1, B_IO_ERROR);
  CAzzeraTotaliPDC guasto;
  guasto.show();
  // Two answers are queued because a failed write may bring its own report before the closing
  // warning. Only the last text is compared.
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  guasto.Procedi()->click();
  btr::CountWrites();
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), "L'azzeramento non è stato portato a termine correttamente.\nGli importi negli "
                                 "archivi sono incongruenti\nRieseguire l'elaborazione.");
  box_.Clear();
  // The movements are still there: a rebuild gives their totals back.
  box_.Answer(win::IDOK);
  CRiaggiornaImportiPDC rebuild;
  rebuild.show();
  rebuild.Procedi()->click();
  EXPECT_DATA_SOUND();
}

TEST_F(TotaliPDCTest, RebuildStoppedOrFailingSaysTheTotalsAreInconsistent) {
  const char* kErrore = "L'elaborazione non è stata portata a termine correttamente.\nGli importi negli archivi sono "
                        "incongruenti\nRieseguire l'elaborazione.";
  {
    CRiaggiornaImportiPDC dlg;
    dlg.show();
    InterrompiAlPrimoRecord(dlg);
    box_.Answer(win::IDOK);
    dlg.Procedi()->click();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{kErrore});
    EXPECT_EQ(box_.shown.back().type & 0xF0u, static_cast<unsigned>(win::MB_ICONERROR));
    EXPECT_EQ(dlg.Letti()->text(), "1");  // stopped in the reset pass
  }
  box_.Clear();
  // A write failing in the rebuild pass: the same message.
  btr::FailWriteAt(TuttiINomi().size() + 1, B_IO_ERROR);
  // The reset pass writes each name once, so write size() + 1 is the first one of the rebuild
  // pass. With 10 names, that would be write 11.
  CRiaggiornaImportiPDC dlg;
  dlg.show();
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  dlg.Procedi()->click();
  btr::CountWrites();
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), kErrore);
  box_.Clear();
}

}  // namespace
