// The customer-order list: rows with the customer's code and name and the
// fulfilled mark, the period filter with inclusive bounds, and the list
// in selection mode handing the chosen header and its key to another
// document's fields.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <map>

#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "EditTestataOrdine.h"
#include "MyListCtrl.h"
#include "Ordini.h"
#include "OrdiniClienti.h"
#include "OrdiniFixture.h"
#include "ZEFInput.h"

namespace {

// Adds no state to the fixture: both helpers are static and only drive or read the list they are
// given.
class OrdiniClientiListTest : public OrdiniFixture {
 protected:
  // Several rounds, so that events posted while others are being handled get their turn before the
  // test looks at the result.
  static void Attendi() {
    for (int i = 0; i < 6; ++i) QApplication::processEvents();
  }
  // Joins columns 0, 1, 3, 4 and 5 of each row and skips column 2. An empty last column still
  // leaves its bar, so an order not yet fulfilled ends in "|" and a fulfilled one in "|Evaso".
  static std::vector<std::string> Righe(COrdiniLista& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.m_pList->GetItemCount(); ++i)
      out.push_back(l.m_pList->GetItemText(i, 0) + "|" + l.m_pList->GetItemText(i, 1) + "|" +
                    l.m_pList->GetItemText(i, 3) + "|" + l.m_pList->GetItemText(i, 4) + "|" +
                    l.m_pList->GetItemText(i, 5));
    return out;
  }
};

TEST_F(OrdiniClientiListTest, RowsFulfilledMarkAndPeriod) {
  Ordine(D(5, 3, 2024), {{3, 1}});
  tag_OCL evaso = Ordine(D(9, 3, 2024), {{3, 2}});
  tag_DOC r;
  // Date, number and line are the key the stored line is read by. Reading it first keeps its other
  // fields when it is written back.
  r.SetData(evaso.Data());
  r.SetNumero(evaso.Numero());
  r.SetRiga(1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&r), 1);
  // The order was for 2, so delivering 2 leaves a residue of 0.
  r.SetConsegnato(2);
  r.SetResiduo(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioOrdineCliente(&r), 1);
  ASSERT_EQ(ocl.AggImpRecOCL(&evaso), 1);

  COrdiniClienti lista;
  lista.show();
  Attendi();
  const std::string nome = "Caffè Rossi S.r.l."_cp;
  EXPECT_EQ(Righe(lista),
            (std::vector<std::string>{"05/03/2024|1|C101|" + nome + "|", "09/03/2024|2|C101|" + nome + "|Evaso"}));
  // The bound is the second order's own date, so the one row left shows that the lower bound is
  // inclusive.
  CZEFInput::FromItem(&lista, COrdiniLista::kDal).SetEditDate(D(9, 3, 2024));
  lista.OnCambiaChiave();
  Attendi();
  EXPECT_EQ(Righe(lista).size(), 1u);
  // Date 0 lifts the lower bound; with 9 March still in place, an upper bound of 8 March would
  // leave no row at all.
  CZEFInput::FromItem(&lista, COrdiniLista::kDal).SetEditDate(0);
  CZEFInput::FromItem(&lista, COrdiniLista::kAl).SetEditDate(D(8, 3, 2024));
  lista.OnCambiaChiave();
  Attendi();
  ASSERT_EQ(Righe(lista).size(), 1u);
  // The first 12 characters are the date (10), a bar and the number 1.
  EXPECT_EQ(Righe(lista)[0].substr(0, 12), "05/03/2024|1");
}

TEST_F(OrdiniClientiListTest, SelectionHandsTheOrderToTheCallersFields) {
  orv::documents::RegisterSelectionDialogs();
  Ordine(D(5, 3, 2024), {{3, 1}});
  const tag_OCL secondo = Ordine(D(9, 3, 2024), {{3, 2}});
  win::CDialog campi;
  CZEFInput numero = CZEFInput::CreateTyped(&campi, 1, "Integer", 8);
  CZEFInput data = CZEFInput::CreateTyped(&campi, 2, "Date DD MM YYYY", 10);
  // Queued before the call below, which runs the list modally and comes back only once this script
  // has pressed OK.
  runner.Expect([&](QDialog& q) {
    auto& l = static_cast<COrdiniLista&>(q);
    Attendi();
    // Rows count from 0 and come in date order, so row 1 is the order of 9 March.
    l.m_pList->SelectRow(1);
    Premi(q, win::IDOK);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  tag_OCL scelto;
  tag_RecAna cliente;
  ASSERT_EQ(gCommonTabelle.SelectOrdineCliente(0, 0, 0, &scelto, &cliente, &numero, &data), 1);
  EXPECT_EQ(scelto.Numero(), secondo.Numero());
  EXPECT_EQ(cliente.Numero(), kCliente);
  EXPECT_EQ(numero.GetEditValue(), secondo.Numero());
  EXPECT_EQ(data.GetEditDate(), secondo.Data());
}

TEST_F(OrdiniClientiListTest, EditCommandsHaveTheirOwnAltLetters) {
  // "&Nuovo" opens a new order, "&Modifica" and "&Elimina" the selected
  // one, each side; no two buttons of a list share a letter.
  Ordine(D(5, 3, 2024), {{3, 1}});
  for (bool clienti : {true, false}) {
    COrdiniClienti oc;
    COrdiniFornitori of;
    // The cast gives both branches a common base type, so the reference binds to the dialog itself
    // and not to a copy.
    COrdiniLista& lista = clienti ? static_cast<COrdiniLista&>(oc) : of;
    lista.show();
    Attendi();
    std::map<QChar, QString> visti;
    std::map<QString, QAbstractButton*> bottoni;
    for (QAbstractButton* b : lista.findChildren<QAbstractButton*>()) {
      // Keyed by the full text, ampersand included, as the lookups below spell it.
      bottoni[b->text()] = b;
      const int amp = b->text().indexOf(u'&');
      if (amp < 0 || amp + 1 >= b->text().size()) continue;
      // Upper case, so that "&n" and "&N" would count as the same letter.
      const QChar k = b->text()[amp + 1].toUpper();
      EXPECT_FALSE(visti.count(k)) << b->text().toStdString() << " / " << visti[k].toStdString();
      visti[k] = b->text();
    }
    const char* atteso = clienti ? "CEditOrdineCliente" : "CEditOrdineFornitore";
    for (auto [testo, modo] : {std::pair{"&Nuovo", EDIT_INSERIMENTO}, std::pair{"&Modifica", EDIT_MODIFICA},
                               std::pair{"&Elimina", EDIT_CANCELLAZIONE}}) {
      // Stops here if the button is missing, since the map's [] would insert a null pointer and
      // the click would go through it.
      ASSERT_TRUE(bottoni.count(testo)) << testo;
      if (!clienti && modo != EDIT_INSERIMENTO) continue;  // no supplier order to select
      // Forgets the previous button's run, so the count of 1 below belongs to this click alone. No
      // row is selected here: "&Modifica" and "&Elimina" rely on the list having selected its only
      // one.
      runner.Clear();
      int aperto = -1;
      runner.Expect([&](QDialog& q) {
        aperto = static_cast<CEditTestataOrdine&>(q).m_nModo;
        // Cancelling leaves the order stored, so "&Elimina" still finds it after "&Modifica".
        return win::IDCANCEL;
      });
      bottoni[testo]->click();
      Attendi();
      ASSERT_EQ(runner.runs.size(), 1u) << testo;
      EXPECT_EQ(runner.runs[0].className, atteso);
      EXPECT_EQ(aperto, modo) << testo;
    }
    runner.Clear();
  }
}

}  // namespace
