// The code-field display routines and the pickers that fill input fields,
// over a real data root with real input fields: what each routine shows
// when the record is found, missing, blank or given, and what it copies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "Dialog.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"

using namespace win;

namespace {

// Records and fields hold Windows-1252 text while the literals here are UTF-8, so accented text is
// converted before it is stored or passed as a code.
std::string W(const char* utf8) { return Utf8ToCp1252(utf8); }

// Each test starts with name 501, articles 12 and 13, and five text fields. A routine's effect is
// read back from the fields, so a test can tell text that was written, cleared or left alone.
class CodeFieldsTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    for (int i = 0; i < 5; ++i) f[i] = CZEFInput::CreateTyped(&dlg, 1001 + i, "Alpha", 40);
    num = CZEFInput::CreateTyped(&dlg, 1010, "Integer", 10);
    val = CZEFInput::CreateTyped(&dlg, 1011, "Real 2", 10);
    // A visible starting text makes a cleared field differ from one the routine never touched.
    for (int i = 0; i < 5; ++i) f[i].SetEditText("prima", 40);

    tag_RecAna ana;
    ana.SetNumero(501);
    ana.SetTipo(ANA_CLIENTE);
    ana.SetCodice("ROSSI");
    ana.SetRagioneSociale(W("Rossi & Figli – Città €"));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ana), 1);
    RecArt_T art;
    art.SetNumero(12);
    art.SetCodice("ART-12");
    art.SetBarCode("8001234567890");
    art.SetDescrizione(W("Caffè in grani"));
    ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
    // The same object is stored again with a new number, code and barcode. Article 13 therefore
    // keeps the description "Caffè in grani", which the barcode test expects.
    art.SetNumero(13);
    art.SetCodice("ART-13");
    art.SetBarCode("8009999999999");
    ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
  }
  std::string T(int i) const { return f[i].GetEditText(); }

  CDialog dlg;
  CZEFInput f[5];
  CZEFInput num, val;
  CCommonMaschere m;
};

// The steps build on each other: the fields and `rec` keep what the step before left, and several
// checks rely on that to show that nothing was read.
TEST_F(CodeFieldsTest, NamesByNumberCodeOrRecord) {
  tag_RecAna rec;
  EXPECT_EQ(m.ShowAnagrafica(501, nullptr, &num, &f[0], &f[1], &rec), 1);
  EXPECT_EQ(num.GetEditValue(), 501);
  EXPECT_EQ(T(0), "ROSSI");
  EXPECT_EQ(T(1), "Rossi & Figli – Città €"_cp);
  EXPECT_EQ(rec.Codice(), "ROSSI");

  // Missing: said plainly, the number with blank texts, record kept.
  box_.Answer(IDOK);
  EXPECT_EQ(m.ShowAnagrafica(999, nullptr, &num, &f[0], &f[1], &rec), 0);
  EXPECT_EQ(box_.shown.at(0).text, "Il numero 999 non esiste in anagrafica.");
  EXPECT_EQ(num.GetEditValue(), 999);
  EXPECT_EQ(T(0), "");
  EXPECT_EQ(T(1), "");
  EXPECT_EQ(rec.Numero(), 501);

  // Only a record: shown, 0.
  tag_RecAna given;
  given.SetNumero(8);
  given.SetCodice("DATO");
  // With number 0 and no code there is nothing to look up, so the record passed in is the source.
  // The null description field is simply skipped.
  EXPECT_EQ(m.ShowAnagrafica(0, nullptr, &num, &f[0], nullptr, &given), 0);
  EXPECT_EQ(T(0), "DATO");
  EXPECT_EQ(num.GetEditValue(), 8);

  // The number field's reaction: the same number reads nothing.
  num.SetEditValueLong(777);
  // The first argument is the number shown before. It equals the field's 777, so no lookup is
  // made, and although 777 was never stored no message appears and "DATO" stays.
  EXPECT_EQ(m.ShowAnagraficaNumero(777, &num, &f[0], &f[1], &rec), 0);
  EXPECT_EQ(T(0), "DATO");
  num.SetEditValueLong(501);
  // The field now holds 501 against a previous 8, so the name is read and shown.
  EXPECT_EQ(m.ShowAnagraficaNumero(8, &num, &f[0], &f[1], &rec), 1);
  EXPECT_EQ(T(0), "ROSSI");
  num.SetEditValueLong(0);
  // A zero typed over 501 is a change too, but it means "no name": the texts and the whole record
  // are blanked and the result is 0, without a message.
  EXPECT_EQ(m.ShowAnagraficaNumero(501, &num, &f[0], &f[1], &rec), 0);
  EXPECT_TRUE(IsNullField(rec.bytes, 1024));
  EXPECT_EQ(T(0), "");

  // The code field's reaction.
  f[0].SetEditText("ROSSI", 15);
  // The old code equals the field's, so nothing is read, and the number stays at the 0 left by the
  // step before.
  EXPECT_EQ(m.ShowAnagraficaCodice("ROSSI", &num, &f[0], &f[1], &rec), 0);
  EXPECT_EQ(num.GetEditValue(), 0);
  // Any previous code other than "ROSSI" counts as a change; the code in the field is then looked
  // up and brings back number 501.
  EXPECT_EQ(m.ShowAnagraficaCodice("ALTRO", &num, &f[0], &f[1], &rec), 1);
  EXPECT_EQ(num.GetEditValue(), 501);
  f[0].SetEditText("", 15);
  EXPECT_EQ(m.ShowAnagraficaCodice("ROSSI", &num, &f[0], &f[1], &rec), 0);
  EXPECT_EQ(T(1), "");
  EXPECT_TRUE(IsNullField(rec.bytes, 1024));
}

TEST_F(CodeFieldsTest, ArticlesByNumberCodeAndBarcode) {
  RecArt_T rec;
  // Code and barcode: the barcode's read decides.
  EXPECT_EQ(m.ShowArticolo(0, "ART-12", "8009999999999", &num, &f[0], &f[1], &f[2], &rec), 1);
  // The code belongs to article 12 and the barcode to article 13. The barcode wins, and the code
  // field is rewritten to match it.
  EXPECT_EQ(num.GetEditValue(), 13);
  EXPECT_EQ(T(0), "ART-13");
  EXPECT_EQ(T(2), "Caffè in grani"_cp);
  EXPECT_EQ(rec.Numero(), 13);
  EXPECT_EQ(m.ShowArticolo(12, nullptr, nullptr, &num, &f[0], nullptr, nullptr, &rec), 1);
  EXPECT_EQ(T(0), "ART-12");
  // Missing: the message, fields untouched.
  box_.Answer(IDOK);
  // Unlike ShowAnagrafica, which blanks the texts for a missing number, this routine leaves the
  // earlier article on show.
  EXPECT_EQ(m.ShowArticolo(0, "NO", nullptr, &num, &f[0], nullptr, nullptr, &rec), 0);
  EXPECT_NE(box_.shown.at(0).text.find("Articolo Non trovato."), std::string::npos);
  EXPECT_EQ(T(0), "ART-12");
  // Nothing to read and a record: shown.
  EXPECT_EQ(m.ShowArticolo(0, "  ", nullptr, &num, &f[0], nullptr, nullptr, &rec), 1);
}

TEST_F(CodeFieldsTest, CategoriesCausalsMachinesAndPaymentTypes) {
  tag_CTG ctg;
  ctg.SetNumero(4);
  ctg.SetDescrizione(W("Caffè"));
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
  tag_CTG rec;
  // The fraction is dropped, not rounded: 4.9 finds category 4, where rounding would look for 5.
  num.SetEditValue(4.9);
  m.ShowCategoria(&num, &f[0], &rec);
  EXPECT_EQ(T(0), "Caffè"_cp);
  EXPECT_EQ(rec.Numero(), 4);
  // Zero means no category: the description and all 128 bytes of the record are blanked.
  num.SetEditValueLong(0);
  m.ShowCategoria(&num, &f[0], &rec);
  EXPECT_EQ(T(0), "");
  EXPECT_TRUE(IsNullField(rec.bytes, 128));

  tag_CCO cco;
  cco.SetCodice("VEN");
  cco.SetDescrizione("Vendite");
  ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&cco), 1);
  EXPECT_EQ(m.ShowCausaleContabile("VEN", &f[0], &f[1]), 1);
  EXPECT_EQ(T(1), "Vendite");
  // A code of spaces is a valid "none" that empties both fields and gives 1, while a null code
  // further down gives 0.
  EXPECT_EQ(m.ShowCausaleContabile("   ", &f[0], &f[1]), 1);
  EXPECT_EQ(T(0), "");
  EXPECT_EQ(T(1), "");
  EXPECT_EQ(m.ShowCausaleContabile(nullptr, &f[0], &f[1]), 0);

  tag_MAC mac;
  mac.SetCodice("TORNIO");
  mac.SetDescrizione("Tornio 1");
  ASSERT_EQ(gCommonRecord.PutRecordMacchina(&mac), 1);
  tag_MAC macRec;
  EXPECT_EQ(m.ShowMacchina("TORNIO", &f[2], &f[3], &macRec), 1);
  EXPECT_EQ(T(3), "Tornio 1");
  EXPECT_EQ(macRec.Descrizione(), "Tornio 1");
  // An empty machine code gives 0, unlike the blank causal above, so the two results cannot be
  // read the same way.
  EXPECT_EQ(m.ShowMacchina("", &f[2], &f[3], &macRec), 0);
  EXPECT_EQ(m.ShowCausaleMagazzino(nullptr, &f[2], &f[3]), 0);

  tag_PGM pgm;
  pgm.SetCodice("RB30");
  pgm.SetDescrizione("Ricevuta 30 gg");
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
  m.ShowTipoPagamento("RB30", &f[0], &f[1]);
  EXPECT_EQ(T(1), "Ricevuta 30 gg");
  box_.Answer(IDOK);
  // A missing payment type keeps the typed code visible and clears only the description, so the
  // user can correct what was typed.
  m.ShowTipoPagamento("XX", &f[0], &f[1]);
  EXPECT_EQ(T(0), "XX");
  EXPECT_EQ(T(1), "");
}

TEST_F(CodeFieldsTest, TransportCausalsAndVatCausalsWithTheirTables) {
  tag_CMA cma;
  cma.SetCodice("SCARICO");
  cma.SetDescrizione("Scarico vendita");
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&cma), 1);
  tag_TabCATR catr;
  // The causals are one record holding the whole table. It is read, changed in one place and
  // written back, so the other entries survive.
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  // The table counts from 0 and the causals from 1, so entry 99 is causal 100, the last valid one.
  catr.SetDescrizione(99, "Vendita");
  catr.SetCausaleMagazzino(99, "SCARICO");
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
  unsigned char entry[39];
  // One number leads through two files: causal 100 gives "Vendita" and the code SCARICO, and that
  // code gives the description "Scarico vendita".
  m.ShowCausaleTrasporto(100, &num, &f[0], &f[1], &f[2], entry);
  EXPECT_EQ(num.GetEditValue(), 100);
  EXPECT_EQ(T(0), "Vendita");
  EXPECT_EQ(T(1), "SCARICO");
  EXPECT_EQ(T(2), "Scarico vendita");
  // The caller's 39-byte copy of the entry carries the warehouse code as zero-ended text from
  // offset 24.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry) + 24), "SCARICO");
  // These are the numbers just outside the valid range of 1 to 100; both blank the texts and the
  // caller's entry.
  for (int n : {0, 101}) {
    m.ShowCausaleTrasporto(n, &num, &f[0], &f[1], &f[2], entry);
    EXPECT_EQ(T(0), "");
    EXPECT_EQ(T(2), "");
    EXPECT_TRUE(IsNullField(entry, 39));
  }

  tag_TabESE1 ese;
  ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
  // Index 7 is exemption 8, the number the VAT causal below refers to.
  ese.SetNome(7, W("Art. 8 – Città"));
  ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
  tag_CIV civ;
  civ.SetCodice("E8");
  civ.SetDescrizione("Esente art. 8");
  civ.SetAliquota(0);
  civ.SetEsenzione(8);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
  f[0].SetEditText("E8", 12);
  CZEFInput ex = CZEFInput::CreateTyped(&dlg, 1020, "Integer", 4);
  tag_CIV rec;
  m.ShowCausaleIVA(&rec, &f[0], &f[1], &val, &ex, &f[2]);  // the code from the field
  // The code E8 was taken from f[0], its record gave exemption 8, and the exemption table gave the
  // name at index 7.
  EXPECT_EQ(T(1), "Esente art. 8");
  EXPECT_EQ(ex.GetEditValue(), 8);
  EXPECT_EQ(T(2), "Art. 8 – Città"_cp);
  EXPECT_EQ(rec.Esenzione(), 8);

  // The number check fills its fields; 0 empties them.
  EXPECT_EQ(gCommonTabelle.CheckEsenzione(0, nullptr, nullptr, &ex, &f[2]), 1);
  EXPECT_EQ(ex.GetEditValue(), 0);
  EXPECT_EQ(T(2), "");
}

TEST_F(CodeFieldsTest, BanksProvincesAndNations) {
  tag_BAN ban;
  ban.SetNumero(3);
  ban.SetABI("03069");
  ban.SetCAB("01600");
  ban.SetDescrizione("Banca Intesa");
  ban.SetAgenzia(W("Agenzia Città"));
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&ban), 1);
  tag_BAN rec;
  // The ABI passed has nine characters but still finds 03069, so what follows the first five does
  // not count.
  EXPECT_EQ(m.ShowBanca(0, "030691234", "01600", &num, &f[0], &f[1], &f[2], &f[3], &rec), 1);
  EXPECT_EQ(num.GetEditValue(), 3);
  EXPECT_EQ(T(3), "Agenzia Città"_cp);
  EXPECT_EQ(rec.Numero(), 3);
  box_.Answer(IDOK);
  // Reset so that the check below can show the text is left alone when bank 44 is missing; only
  // the number field changes.
  f[2].SetEditText("prima", 40);
  EXPECT_EQ(m.ShowBanca(44, nullptr, nullptr, &num, &f[0], &f[1], &f[2], &f[3], &rec), 0);
  EXPECT_EQ(num.GetEditValue(), 44);
  EXPECT_EQ(T(2), "prima");

  // The test stores no province itself: MI comes from the table the data root already has.
  m.ShowProvincia("MI", &f[0], &f[1]);
  EXPECT_EQ(T(0), "MI");
  EXPECT_EQ(T(1), "Milano");
  box_.Answer(IDOK);
  m.ShowProvincia("ZZ", &f[0], &f[1]);
  EXPECT_EQ(box_.shown.back().text, "La provincia con sigla \"ZZ\" non è presente nella tabella.");
  // "Milano" is left from the earlier call, so a missing province does not touch the description.
  EXPECT_EQ(T(1), "Milano");
  // An empty code is no error: both fields are cleared.
  m.ShowNazione("", &f[0], &f[1]);
  EXPECT_EQ(T(0), "");
  EXPECT_EQ(T(1), "");
}

// A number or code typed that does not exist is said in plain words, with
// the field's own kind of record, never with the record layer's status;
// the description shown before goes.
TEST_F(CodeFieldsTest, MissingCodesAreSaidPlainly) {
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* message;
  };
  // The lambdas capture by reference and run later, in the loop, so they see the fields as the
  // earlier cases left them.
  const Case cases[] = {
      {"names by number", [&] { m.ShowAnagrafica(999, nullptr, &num, &f[0], &f[1]); },
       "Il numero 999 non esiste in anagrafica."},
      {"names by code", [&] { m.ShowAnagrafica(0, W("CITTÀ").c_str(), &num, &f[0], &f[1]); },
       "Il codice \"CITTÀ\" non esiste in anagrafica."},
      {"category",
       [&] {
         // The number is set inside the lambda because the cases before it write to the same
         // field.
         num.SetEditValueLong(9);
         m.ShowCategoria(&num, &f[1], nullptr);
       },
       "La categoria 9 non esiste."},
      {"VAT causal", [&] { m.ShowCausaleIVA("X9", &f[0], &f[1], &val); }, "La causale IVA \"X9\" non esiste."},
      {"payment type", [&] { m.ShowTipoPagamento(W("CAFFÈ").c_str(), &f[0], &f[1]); },
       "Il tipo di pagamento \"CAFFÈ\" non esiste."},
      {"bank", [&] { m.ShowBanca(44, nullptr, nullptr, &num, nullptr, nullptr, &f[1], nullptr); },
       "La banca numero 44 non esiste."},
      {"bank by ABI and CAB", [&] { m.ShowBanca(0, "03069", "09999", &num, &f[0], &f[1], &f[2], nullptr); },
       "La banca con ABI 03069 e CAB 09999 non esiste."},
      {"machine", [&] { m.ShowMacchina(W("PRESSA Ù").c_str(), &f[0], &f[1]); }, "La macchina \"PRESSA Ù\" non esiste."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the box and queuing a new answer for each case makes the count of one below apply
    // to that case alone.
    box_.Clear();
    box_.Answer(IDOK);
    c.show();
    ASSERT_EQ(box_.shown.size(), 1u);
    EXPECT_EQ(box_.shown[0].text, c.message);  // the box speaks UTF-8
    EXPECT_EQ(box_.unexpected, 0);
  }
  // The pickers open their list on a number that does not exist without a
  // message first.
  RegisterSelectionDialog("CArchivioAnagrafica", [](SelectionRequest&) { return IDCANCEL; });
  RegisterSelectionDialog("CBanche", [](SelectionRequest&) { return IDCANCEL; });
  RegisterSelectionDialog("CArchivioMacchine", [](SelectionRequest&) { return IDCANCEL; });
  box_.Clear();
  EXPECT_EQ(gCommonTabelle.SelectCliente(999, "", nullptr, &num, &f[0], &f[1]), 0);
  EXPECT_EQ(gCommonTabelle.SelectBanca(44, nullptr, nullptr, nullptr, &num, nullptr, nullptr, &f[1], nullptr), 0);
  EXPECT_EQ(gCommonTabelle.SelectBanca(0, "03069", "09999", nullptr, &num, &f[0], &f[1], &f[2], nullptr), 0);
  EXPECT_EQ(gCommonTabelle.SelectMacchina("PRESSA", nullptr, &f[0], &f[1]), 0);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  // Registrations are global, so they are removed here; otherwise later tests would get these
  // cancelling lists.
  RegisterSelectionDialog("CArchivioAnagrafica", nullptr);
  RegisterSelectionDialog("CBanche", nullptr);
  RegisterSelectionDialog("CArchivioMacchine", nullptr);
}

// A fake list dialog registered for one test.
struct Fake {
  Fake(const char* n, SelectionDialog run) : name(n) { RegisterSelectionDialog(name, std::move(run)); }
  ~Fake() { RegisterSelectionDialog(name, nullptr); }
  std::string name;
};

TEST_F(CodeFieldsTest, PickersFillTheCallersFieldsOnOk) {
  {
    Fake province("CProvince", [](SelectionRequest& r) {
      // The entry is the two-letter code followed directly by the name, with no separator: 2 + 7
      // characters make the 9 bytes copied.
      std::memcpy(r.record, "BGBergamo", 9);
      return IDOK;
    });
    unsigned char entry[27] = {};
    EXPECT_EQ(gCommonTabelle.SelectProvincia(entry, &f[0], &f[1]), 1);
    EXPECT_EQ(T(0), "BG");
    EXPECT_EQ(T(1), "Bergamo");
  }
  tag_TabESE1 ese;
  ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
  // Index 1 is exemption 2, the one the fake list below chooses.
  ese.SetNome(1, "Esente");
  ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
  {
    // The VAT-causal list starts from the code typed in the field.
    Fake causali("CCausaliIVA", [](SelectionRequest& r) {
      auto* civ = static_cast<tag_CIV*>(r.record);
      EXPECT_EQ(civ->Codice(), "22");
      civ->SetCodice("E2");
      civ->SetDescrizione(W("Esente – €"));
      civ->SetAliquota(0);
      civ->SetEsenzione(2);
      return IDOK;
    });
    // This is the typed code that the fake list expects to find in the record it is given.
    f[0].SetEditText("22", 12);
    tag_CIV rec;
    CZEFInput ex = CZEFInput::CreateTyped(&dlg, 1020, "Integer", 4);
    // Starting from 22 makes the 0 checked below prove that the chosen rate was written, since a
    // field never touched could also read as zero.
    val.SetEditValue(22);
    EXPECT_EQ(gCommonTabelle.SelectCausaleIVA(&rec, &f[0], &f[1], &val, &ex, &f[2]), 1);
    EXPECT_EQ(T(0), "E2");
    EXPECT_EQ(T(1), "Esente – €"_cp);
    EXPECT_EQ(val.GetEditValue(), 0);
    EXPECT_EQ(ex.GetEditValue(), 2);
    // This name is not in the chosen record, which holds only exemption 2; the picker has to look
    // it up in the exemption table.
    EXPECT_EQ(T(2), "Esente");
  }
  {
    // Categories start from the number typed; cancel fills no field.
    Fake categorie("CCategorie", [](SelectionRequest& r) {
      auto* c = static_cast<tag_CTG*>(r.record);
      EXPECT_EQ(c->Numero(), 6);
      c->SetNumero(9);
      c->SetDescrizione("Nona");
      return c->Numero() == 9 ? IDOK : IDCANCEL;
    });
    num.SetEditValueLong(6);
    tag_CTG rec;
    EXPECT_EQ(gCommonTabelle.SelectCategoria(&rec, &num, &f[0]), 1);
    // Category 9 is never stored by this test, so the number and "Nona" come from the record as
    // the list left it, not from a new read.
    EXPECT_EQ(num.GetEditValue(), 9);
    EXPECT_EQ(T(0), "Nona");
  }
}

}  // namespace
