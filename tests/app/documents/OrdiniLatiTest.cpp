// What differs between the customer and the supplier order edits, run on
// both: the lines page opened on a stored order (the article number in
// "N.Art.", the side's columns, the column widths kept in the profile by
// the customer page only), and how OK ends each edit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "CommonOFO.h"
#include "CommonRoutines.h"
#include "DettagliOrdineCliente.h"
#include "DettagliOrdineFornitore.h"
#include "EditOrdineCliente.h"
#include "EditOrdineFornitore.h"
#include "MyListCtrl.h"
#include "OrdiniFixture.h"
#include "Settings.h"
#include "ZEFInput.h"

namespace {

class OrdiniLatiTest : public OrdiniFixture {
 protected:
  static std::unique_ptr<win::SettingsKey> Profilo() {
    return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
  }
  static uint32_t LarghezzaSalvata() {
    uint32_t w = 0;
    Profilo()->GetDword("Width Col LC DOC NumArt", &w);
    return w;
  }

  tag_OFO OrdineFornitore(double data, int32_t articolo, double quantita) {
    tag_OFO t;
    t.SetData(data);
    t.SetFornitore(kFornitore);
    t.SetPagamento("RB30");
    tag_DOF r;
    r.SetArticolo(articolo);
    r.SetDescrizione("Miscela Città"_cp);
    r.SetQuantita(quantita);
    EXPECT_EQ(CCommonOFO().InsRigaOFO(&f1, &t, &r), 1) << ::testing::PrintToString(box_.Texts());
    return t;
  }

  // Runs the edit in modify mode on a stored order: the fiscal-year
  // questions answered Yes, then the script.
  template <class Edit, class Testata>
  int Esegui(const Testata& ordine, const std::function<void(Edit&)>& script, int modo = EDIT_MODIFICA) {
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    Testata buffer = ordine;
    Edit edit;
    edit.m_nModo = modo;
    edit.m_pRecord = &buffer;
    edit.m_pParametriFatturazione = &f1;
    runner.Expect([&](QDialog& q) {
      script(static_cast<Edit&>(q));
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    const int esito = edit.DoModal();
    box_.Clear();
    return esito;
  }

  struct Vista {
    std::string nArt, articolo;
    int colonne = 0, larghezza = 0;
  };

  // The lines page of the edit on a stored order: the first line and the
  // first column, widened to `nuova` before leaving with Esci.
  template <class Edit, class Testata>
  Vista Apri(const Testata& ordine, int nuova) {
    Vista v;
    Esegui<Edit>(ordine, [&](Edit& e) {
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      CMyListCtrl* lista = e.Dettagli()->m_pList;
      EXPECT_EQ(lista->GetItemCount(), 1);
      v.nArt = lista->GetItemText(0, 0);
      v.articolo = lista->GetItemText(0, 3);
      v.colonne = lista->List().columnCount();
      v.larghezza = lista->List().columnWidth(0);
      lista->List().setColumnWidth(0, nuova);
      Premi(e, win::IDCANCEL);
    });
    return v;
  }

  struct Esiti {
    bool apertaDopoOk = false;  // OK with nothing changed
    int esitoOk = 0;            // how the edit then ended
    int esitoNo = 0;            // "No" to storing a changed date
    std::vector<std::string> domande;
  };
  template <class Edit, class Testata>
  Esiti ProvaOk(const Testata& ordine) {
    Esiti r;
    r.esitoOk = Esegui<Edit>(ordine, [&](Edit& e) {
      e.OnOK();
      r.apertaDopoOk = e.isVisible();
      if (r.apertaDopoOk) Premi(e, win::IDCANCEL);
    });
    r.esitoNo = Esegui<Edit>(ordine, [&](Edit& e) {
      CZEFInput::FromItem(&e, Edit::kData).SetEditDate(ordine.Data() + 86400);
      e.OnModificaTestata();
      box_.Clear();
      box_.Answer(win::IDNO);
      e.OnOK();
      r.domande = box_.Texts();
    });
    return r;
  }
};

TEST_F(OrdiniLatiTest, ArticleNumberAndColumnWidthsOfBothPages) {
  ASSERT_TRUE(Profilo()->SetDword("Width Col LC DOC NumArt", 77));

  const tag_OCL cliente = Ordine(D(5, 3, 2024), {{3, 2}});
  const Vista c = Apri<CEditOrdineCliente>(cliente, 91);
  EXPECT_EQ(c.nArt, "    3");
  EXPECT_EQ(c.articolo, "Caffè riga"_cp);
  EXPECT_EQ(c.colonne, 14);
  EXPECT_EQ(c.larghezza, 77);  // from the profile
  EXPECT_EQ(LarghezzaSalvata(), 91u);

  const tag_OFO fornitore = OrdineFornitore(D(6, 3, 2024), 2, 4);
  const Vista f = Apri<CEditOrdineFornitore>(fornitore, 120);
  EXPECT_EQ(f.nArt, "    2");
  EXPECT_EQ(f.articolo, "Miscela Città"_cp);
  EXPECT_EQ(f.colonne, 8);
  EXPECT_EQ(f.larghezza, 70);          // fixed, whatever the profile says
  EXPECT_EQ(LarghezzaSalvata(), 91u);  // and left alone

  for (const char* voce : {"NumArt", "CodBar", "CodArt", "DesArt", "UniMis", "QuaOrd", "QuaCon", "QuaRes", "DatCon",
                           "ValArt", "ScoRig", "AumRig", "TotArt", "ImpPro"})
    Profilo()->Remove(std::string("Width Col LC DOC ") + voce);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The customer edit stays open on OK with nothing changed and ends with
// IDOK after "No" to storing; the supplier edit hands the header back and
// ends with IDCANCEL. Neither stores the changed date.
TEST_F(OrdiniLatiTest, OkEndsEachEditAsItsSideDoes) {
  const tag_OCL cliente = Ordine(D(5, 3, 2024), {{3, 2}});
  const tag_OFO fornitore = OrdineFornitore(D(6, 3, 2024), 2, 4);
  const Esiti c = ProvaOk<CEditOrdineCliente>(cliente);
  const Esiti f = ProvaOk<CEditOrdineFornitore>(fornitore);
  EXPECT_TRUE(c.apertaDopoOk);
  EXPECT_FALSE(f.apertaDopoOk);
  EXPECT_EQ(f.esitoOk, win::IDOK) << "the supplier's edit hands the header back";
  EXPECT_EQ(c.esitoNo, win::IDOK);
  EXPECT_EQ(f.esitoNo, win::IDCANCEL);
  for (const Esiti* e : {&c, &f}) EXPECT_EQ(e->domande, std::vector<std::string>{"Memorizzo le variazioni ?"});
  tag_OCL lettaC;
  tag_OFO lettaF = fornitore;
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&lettaC, cliente.Data(), cliente.Numero()), 1);
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineFornitore(&lettaF), 1);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// What both sides do alike: No at the delete question ends with OK and
// keeps the order; Esci leaves a delete without a question; an order
// without lines, changed and left with OK or with Esci, asks whether to
// close, and Sì leaves it as stored.
TEST_F(OrdiniLatiTest, DeleteAndAnOrderWithoutLinesEndAlikeOnBothSides) {
  const tag_OCL cliente = Ordine(D(5, 3, 2024), {{3, 2}});
  const tag_OFO fornitore = OrdineFornitore(D(6, 3, 2024), 2, 4);
  tag_OCL clienteVuoto;
  clienteVuoto.SetData(D(7, 3, 2024));
  clienteVuoto.SetNumero(50);
  clienteVuoto.SetCliente(kCliente);
  clienteVuoto.SetPagamento("RB30");
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&clienteVuoto), 1);
  tag_OFO fornitoreVuoto;
  fornitoreVuoto.SetData(D(8, 3, 2024));
  fornitoreVuoto.SetNumero(50);
  fornitoreVuoto.SetFornitore(kFornitore);
  fornitoreVuoto.SetPagamento("RB30");
  ASSERT_EQ(gCommonRecord.PutRecordOrdineFornitore(&fornitoreVuoto), 1);

  auto prova = [&](auto tipo, const auto& ordine, const auto& vuoto) {
    using Edit = typename decltype(tipo)::type;
    SCOPED_TRACE(typeid(Edit).name());
    std::vector<std::string> domande;
    // Delete, No: ends with OK, the order kept.
    EXPECT_EQ(this->template Esegui<Edit>(
                  ordine,
                  [&](Edit& e) {
                    box_.Clear();
                    box_.Answer(win::IDNO);
                    e.OnOK();
                    domande = box_.Texts();
                  },
                  EDIT_CANCELLAZIONE),
              win::IDOK);
    EXPECT_EQ(domande, std::vector<std::string>{"Confermi la cancellazione ?"});
    // Esci in delete mode: no question.
    EXPECT_EQ(this->template Esegui<Edit>(
                  ordine,
                  [&](Edit& e) {
                    box_.Clear();
                    e.OnCancel();
                    domande = box_.Texts();
                  },
                  EDIT_CANCELLAZIONE),
              win::IDCANCEL);
    EXPECT_TRUE(domande.empty()) << ::testing::PrintToString(domande);
    // Without lines: OK and Esci on a change ask whether to close.
    for (const bool esci : {false, true}) {
      EXPECT_EQ(this->template Esegui<Edit>(vuoto,
                                            [&](Edit& e) {
                                              CZEFInput::FromItem(&e, Edit::kData).SetEditDate(vuoto.Data() + 86400);
                                              e.OnModificaTestata();
                                              box_.Clear();
                                              box_.Answer(win::IDYES);
                                              if (esci)
                                                e.OnCancel();
                                              else
                                                e.OnOK();
                                              domande = box_.Texts();
                                            }),
                win::IDCANCEL)
          << (esci ? "Esci" : "OK");
      EXPECT_EQ(domande, std::vector<std::string>{"Vuoi chiudere la finestra ?"}) << (esci ? "Esci" : "OK");
    }
  };
  prova(std::type_identity<CEditOrdineCliente>{}, cliente, clienteVuoto);
  prova(std::type_identity<CEditOrdineFornitore>{}, fornitore, fornitoreVuoto);
  tag_OCL lettaC;
  tag_OFO lettaF = fornitore;
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&lettaC, cliente.Data(), cliente.Numero()), 1);
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineFornitore(&lettaF), 1);
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&lettaC, clienteVuoto.Data(), 50), 1);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
