// The small world of the order tests: the stock fixture's causals and
// articles (article 1 = 3 x article 2, article 2 = 4 x article 3), a
// customer and a supplier with a payment type in their invoicing data, the
// invoicing parameters naming the order causals, and the dialog services
// scripted (modal runs, prompts).
#pragma once

#include <QApplication>
#include <QPushButton>

#include "AvvisiDocumentoUi.h"
#include "CommonOCL.h"
#include "Dialog.h"
#include "ModalRunner.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

class OrdiniFixture : public StockFixture {
 protected:
  static constexpr int32_t kCliente = 101;
  static constexpr int32_t kFornitore = 201;

  void SetUp() override {
    StockFixture::SetUp();
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1), 1);
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
    Articolo(1, "CAF1", "Caffè in grani");
    Articolo(2, "CAF2", "Miscela Città");
    Articolo(3, "CAF3", "Cialda €");
    Distinta(1, 2, 3);
    Distinta(2, 3, 4);
    tag_PGM pgm;
    pgm.SetCodice("RB30");
    pgm.SetDescrizione("Ri.Ba. 30 giorni più"_cp);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
    tag_CIV iva;
    iva.SetCodice("22");
    iva.SetDescrizione("IVA 22%");
    iva.SetAliquota(22);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&iva), 1);
    Nome(kCliente, ANA_CLIENTE, "C101", "Caffè Rossi S.r.l.");
    Nome(kFornitore, ANA_FORNITORE, "F201", "Torrefazione Città S.p.A.");
  }

  void Nome(int32_t numero, int16_t tipo, const char* codice, const char* nome) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetTipo(tipo);
    a.SetCodice(codice);
    a.SetRagioneSociale(Cp(nome));
    a.SetIndirizzo("Via Garibaldi 12");
    a.SetCAP("47121");
    a.SetCitta("Forlì"_cp);
    a.SetProvincia("FC");
    a.SetPartitaIVA("01234567897");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1);
    tag_DFC d;
    d.SetNumeroAnagrafica(numero);
    d.SetPagamento("RB30");
    d.SetCausaleIVA("22");
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
  }

  // A sub-account the lines can be booked to.
  void Conto(int32_t numero, const char* codice, const char* nome) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetTipo(ANA_CONTO);
    a.SetCodice(codice);
    a.SetRagioneSociale(Cp(nome));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1);
  }

  static double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }
  double Impegnato(int32_t articolo) { return Leggi(articolo).Qta().OrdiniClienti(); }

  // A customer order stored through the line runner, one line per article.
  tag_OCL Ordine(double data, std::initializer_list<std::pair<int32_t, double>> righe, int32_t filiale = 0) {
    tag_OCL t;
    t.SetData(data);
    t.SetCliente(kCliente);
    t.SetFiliale(filiale);
    t.SetPagamento("RB30");
    for (auto [articolo, quantita] : righe) {
      tag_DOC r;
      r.SetArticolo(articolo);
      r.SetCodiceArticolo("CAF" + std::to_string(articolo));
      r.SetDescrizione("Caffè riga"_cp);
      r.SetQuantita(quantita);
      r.SetPrezzo(10);
      r.SetAliquotaIVA(22);
      EXPECT_EQ(ocl.InsRigaOCL(&f1, &t, &r), 1) << ::testing::PrintToString(box_.Texts());
    }
    return t;
  }

  static bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK)->isEnabled(); }
  static void Premi(QDialog& d, int id) {
    static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(id))->click();
  }

  tag_TabF1 f1;
  CCommonOCL ocl = ConAvvisi<CCommonOCL>();
  win::ScopedScriptedModalRunner runner;
};
