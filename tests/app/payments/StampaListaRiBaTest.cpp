// The bank-receipt list dialog on real files: the collection by the worker
// with the rows and closing locked, a row edit written back into its due
// date, the row edit's customer and bank copied from the typed numbers,
// and the print of 15 and 16 receipts.
#include <gtest/gtest.h>

#include <QApplication>

#include "CommonRoutines.h"
#include "EditRecordListaRiBa.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "ReportList.h"
#include "RiBaFixture.h"
#include "StampaListaRiBa.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace riba_test;

namespace {

class StampaListaRiBaTest : public RiBaFixture {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Fattura(12345, Data(10, 3, 2024), kSocieta, kBancaSocieta, 1000);
    Fattura(12349, Data(10, 3, 2024), kPrivato, kBancaPrivato, 500);
  }
  static CZEFInput F(QWidget* d, int id) { return CZEFInput::FromItem(static_cast<win::CDialog*>(d), id); }
  static void Scrivi(QWidget* d, int id, double v) {
    F(d, id).SetEditValue(v);
    F(d, id).Control()->Change();
    F(d, id).Control()->LostFocus();
  }
  void Seleziona(CStampaListaRiBa& d) {
    F(&d, CStampaListaRiBa::kDaData).SetEditDate(Data(1, 3, 2024));
    F(&d, CStampaListaRiBa::kAData).SetEditDate(Data(31, 3, 2024));
    F(&d, CStampaListaRiBa::kDataPresentazione).SetEditDate(Data(1, 4, 2024));
    F(&d, CStampaListaRiBa::kBanca).SetEditValueLong(kBancaAzienda);
    d.OnBancaKillFocus();
  }
  static void Raccogli(CStampaListaRiBa& d) {
    d.OnElabora();
    d.AttendiFine();
    QApplication::processEvents();
  }
  win::ScopedScriptedModalRunner modal_;
};

TEST_F(StampaListaRiBaTest, CollectionLocksTheRowsAndARowEditIsSavedBack) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  d.OnElabora();
  EXPECT_TRUE(d.InElaborazione());
  EXPECT_FALSE(d.GetDlgItem(CStampaListaRiBa::kModifica)->isEnabled()) << "no row edit while collecting";
  d.OnCancel();
  EXPECT_TRUE(d.isVisible()) << "no closing while collecting";
  d.AttendiFine();
  QApplication::processEvents();
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), win::Utf8ToCp1252("Società Né Più"));
  EXPECT_DOUBLE_EQ(d.m_dTotale, 1830);
  EXPECT_TRUE(d.GetDlgItem(CStampaListaRiBa::kModifica)->isEnabled());

  // Row 2: the due date moves a day later and is written back.
  d.Lista()->SetSelectedRow(1);
  const double vecchia = d.m_arrRiBa[1].DataScadenza();
  const double nuova = vecchia + 86400;
  modal_.Expect([nuova](QDialog& q) {
    auto& e = static_cast<CEditRecordListaRiBa&>(q);
    CZEFInput::FromItem(&e, CEditRecordListaRiBa::kDataScadenza).SetEditDate(nuova);
    CZEFInput::FromItem(&e, CEditRecordListaRiBa::kDataScadenza).Control()->Change();
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Answer(win::IDYES);  // save the changes
  box_.Answer(win::IDYES);  // into the due date
  d.EditRecord(EDIT_MODIFICA);
  EXPECT_EQ(d.m_arrRiBa[1].DataScadenza(), nuova);
  bool trovata = false;
  for (const tag_SCL& s : Scadenze()) trovata = trovata || s.DataScadenza() == nuova;
  EXPECT_TRUE(trovata);
  // Row 4 excluded; a collected row is never deleted.
  d.Lista()->SetSelectedRow(3);
  d.OnEscludi();
  EXPECT_DOUBLE_EQ(d.m_dTotale, 1830 - 305);
  d.EditRecord(EDIT_CANCELLAZIONE);
  EXPECT_EQ(d.m_arrRiBa.size(), 4u);
  EXPECT_EQ(modal_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

TEST_F(StampaListaRiBaTest, RowEditCopiesTheTypedCustomerAndBankAndWantsThem) {
  tag_TmpRIBA r;
  r.SetCliente(kSocieta);
  CopiaClienteRiBa(&r, Leggi(kSocieta));
  r.SetBancaCliente(kBancaSocieta);
  r.SetABI("03069");
  r.SetCAB("13200");
  r.SetImporto(10);
  CEditRecordListaRiBa e;
  e.m_pRecord = &r;
  e.m_nModo = EDIT_MODIFICA;
  e.show();
  Scrivi(&e, CEditRecordListaRiBa::kCliente, kPrivato);
  EXPECT_EQ(r.RagioneSociale(), "Mario Rossi");
  EXPECT_EQ(r.PartitaIVA(), "");
  Scrivi(&e, CEditRecordListaRiBa::kBancaCliente, kBancaPrivato);
  EXPECT_EQ(r.ABI(), "02008");
  EXPECT_EQ(r.CAB(), "05077");
  Scrivi(&e, CEditRecordListaRiBa::kBancaCliente, 0);
  box_.Answer(win::IDOK);
  e.OnOK();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(box_.Texts().back(), "Mancano ABI e CAB della banca del cliente.");
  e.OnCancel();
  EXPECT_EQ(r.RagioneSociale(), win::Utf8ToCp1252("Società Né Più")) << "Esc restores the row";
}

TEST_F(StampaListaRiBaTest, FifteenReceiptsPrintOnOnePageSixteenOnTwo) {
  for (int i = 0; i < 6; ++i) Fattura(200 + i, Data(12, 3, 2024), kSocieta, kBancaSocieta, 10 + i);
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 16u);
  for (int n : {15, 16}) {
    StampanteDiProva stampante;
    d.m_arrRiBa[0].SetDisabilitata(n == 15 ? 1 : 0);
    d.OnDirectPrint();
    ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
    const std::string pdf = stampante.printers.jobFiles[0];
    EXPECT_EQ(pdfcheck::Pages(pdf), n == 15 ? 1 : 2);
    const std::string testo = pdfcheck::Text(pdf);
    EXPECT_NE(testo.find("Lista Ri.Ba. Fatture dal 10/03/2024 al 12/03/2024"), std::string::npos);
    EXPECT_NE(testo.find("Società Né Più"), std::string::npos);
  }
}

}  // namespace
