// Table-code checks and the pickers over a real data root: range and
// warning of every number check, the code checks, and each selection
// contract played by a fake dialog in the registry (chosen, cancelled,
// nothing registered).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "Beep.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "Format.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"

using namespace win;

namespace tabelle_lookup {
namespace {

// Turns a UTF-8 literal into the one-byte-per-character text the records hold, so names can be
// compared byte for byte. "è" shrinks from two bytes to one and "€" from three to one, which also
// decides whether a name fits its fixed-width field.
std::string W(const char* utf8) { return Utf8ToCp1252(utf8); }

// Installs a fake list dialog under a name for one test.
class FakeDialog {
 public:
  // The registered lambda keeps a pointer to this object, so the fake must stay where it was built
  // until its destructor has run. The behaviour passed in is copied into the lambda.
  FakeDialog(const char* name, std::function<int(SelectionRequest&)> run) : name_(name) {
    RegisterSelectionDialog(name_, [this, run](SelectionRequest& r) {
      ++runs;
      // Copied before the behaviour runs, so the plain values are those the picker sent. Pointers
      // inside still lead to the caller's own buffers and show later writes.
      seen = r;
      return run(r);
    });
  }
  // Replaces the entry with null so the registry no longer holds a lambda pointing at a dead
  // object. An earlier registration under the same name is not put back.
  ~FakeDialog() { RegisterSelectionDialog(name_, nullptr); }
  int runs = 0;
  SelectionRequest seen;

 private:
  std::string name_;
};

// GoogleTest builds a new fixture for each test, so recorded beeps start from none and a test can
// check exact counts.
class TabelleLookupTest : public DataFixture {
 protected:
  CCommonTabelle tab;
  ScopedRecordingBeep beep;
};

// One row per check. The lambda hides the different output buffers behind one signature, so a
// single loop can drive them all.
struct NumberCheck {
  const char* name;
  // Highest number accepted, itself included: 100 for the transport causals, 99 in the other rows.
  int last;
  // A format string with one %d, filled with the refused number to build the expected text.
  const char* warning;
  std::function<int(CCommonTabelle&, int, DestinoAvvisi*)> check;
};

TEST_F(TabelleLookupTest, NumberChecksAcceptTheirRangeAndWarnOutsideIt) {
  const NumberCheck checks[] = {
      {"tipologia", 99, "Numero di tipologia (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         // Left uninitialised because this test looks only at the return value and the warnings.
         // The sizes differ from row to row: 20 bytes here, 27 for the currency, 39 for the
         // causal, 30 for the sector.
         char b[20];
         return t.CheckTipologiaCliente(n, b, w);
       }},
      {"esenzione", 99, "Numero di esenzione (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[20];
         return t.CheckEsenzione(n, b, w);
       }},
      {"valuta", 99, "Numero di valuta (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[27];
         return t.CheckValuta(n, b, w);
       }},
      {"zona", 99, "Numero di Zona Geografica (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[20];
         return t.CheckZonaGeografica(n, b, w);
       }},
      {"spedizione", 99, "Numero di Spedizione (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[20];
         return t.CheckSpedizione(n, b, w);
       }},
      {"causale", 100, "Numero di Causale (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[39];
         return t.CheckCausaleTrasporto(n, b, w);
       }},
      {"condizione", 99, "Numero di Condizione (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[20];
         return t.CheckCondizioneTrasporto(n, b, w);
       }},
      {"settore", 99, "Numero di settore (%d) errato. \n Controllare.",
       [](CCommonTabelle& t, int n, DestinoAvvisi* w) {
         char b[30];
         // The sector check also writes a percentage, so it needs a second output that the other
         // checks do not have.
         int p;
         return t.CheckSettore(n, b, &p, w);
       }},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    DestinoAvvisi avvisi;
    // Zero is valid and means no entry, so the accepted range is 0 to last with both ends
    // included.
    EXPECT_EQ(c.check(tab, 0, &avvisi), 1);
    EXPECT_EQ(c.check(tab, c.last, &avvisi), 1);
    EXPECT_TRUE(avvisi.Avvisi().empty());
    // With no destination the refusal is told by the return value alone. The check at the end of
    // the loop that no box was shown covers this call too.
    EXPECT_EQ(c.check(tab, c.last + 1, nullptr), 0);
    // The warning goes to the caller's destination, no box.
    EXPECT_EQ(c.check(tab, c.last + 1, &avvisi), 0);
    EXPECT_EQ(c.check(tab, -1, &avvisi), 0);
    // A good number after two refused ones must add no warning, which is why exactly two are
    // expected below.
    EXPECT_EQ(c.check(tab, 1, &avvisi), 1);
    const std::vector<Avviso> detti = avvisi.PrendiAvvisi();
    ASSERT_EQ(detti.size(), 2u);
    EXPECT_EQ(detti[0].tipo, Avviso::Tipo::Attenzione);
    // Warnings keep the order of the calls. For "tipologia" the first names 100, which is last +
    // 1, and the second names -1.
    EXPECT_EQ(detti[0].testo, Format(c.warning, c.last + 1));
    EXPECT_EQ(detti[1].tipo, Avviso::Tipo::Attenzione);
    EXPECT_EQ(detti[1].testo, Format(c.warning, -1));
    EXPECT_TRUE(box_.shown.empty());
  }
}

TEST_F(TabelleLookupTest, NumberChecksReturnTheEntryOrAnEmptyOne) {
  tag_TabTCL1 tcl;
  ASSERT_EQ(gCommonRecord.GetRecordTipologieClienti(&tcl), 1);
  // Table positions count from 0 while the checks take numbers from 1, so position 2 is read back
  // as number 3. The whole table is read first and written back, which keeps its other entries.
  tcl.SetNome(2, W("Città & Caffè €"));
  ASSERT_EQ(gCommonRecord.PutRecordTipologieClienti(&tcl), 1);
  char nome[20];
  // Filled with 'x' so that bytes the check fails to write would show up in the comparisons.
  std::memset(nome, 'x', sizeof nome);
  EXPECT_EQ(tab.CheckTipologiaCliente(3, nome, nullptr), 1);
  // The length is bounded because a name may take the whole field and leave no room for a
  // terminator.
  EXPECT_EQ(std::string(nome, strnlen(nome, 20)), W("Città & Caffè €"));
  // Number 0 succeeds and blanks all 20 bytes, so the name from the previous call does not linger.
  EXPECT_EQ(tab.CheckTipologiaCliente(0, nome, nullptr), 1);
  EXPECT_TRUE(IsNullField(nome, 20));
  // Out of range the output keeps what it held.
  std::memcpy(nome, "prima", 6);
  EXPECT_EQ(tab.CheckTipologiaCliente(100, nome, nullptr), 0);
  EXPECT_STREQ(nome, "prima");

  tag_TabKSDP ksdp;
  ASSERT_EQ(gCommonRecord.GetRecordSettoriDiProduzione(&ksdp), 1);
  ksdp.SetNome(4, "Meccanica");
  ksdp.SetPercentuale(4, 12);
  ASSERT_EQ(gCommonRecord.PutRecordSettoriDiProduzione(&ksdp), 1);
  char settore[30];
  // Starts at a value the table entry does not have, so the 12 read below must come from the
  // check.
  int perc = -1;
  EXPECT_EQ(tab.CheckSettore(5, settore, &perc, nullptr), 1);
  EXPECT_EQ(std::string(settore, strnlen(settore, 30)), "Meccanica");
  EXPECT_EQ(perc, 12);
  EXPECT_EQ(tab.CheckSettore(0, settore, &perc, nullptr), 1);
  // Number 0 resets the percentage as well: it goes from 12 back to 0.
  EXPECT_EQ(perc, 0);

  // A zone from the caller's copy of the table, without reading it.
  tag_TabZONE zone;
  // This table is filled only in memory and never stored, so "Nord" can come only from the copy
  // passed in.
  zone.SetNome(0, "Nord");
  char z[20];
  EXPECT_EQ(tab.CheckZonaGeografica(1, z, nullptr, &zone), 1);
  EXPECT_EQ(std::string(z, strnlen(z, 20)), "Nord");

  tag_TabTSPD tspd;
  ASSERT_EQ(gCommonRecord.GetRecordSpedizioni(&tspd), 1);
  // Twenty letters fill the field with no terminator. The description must stop at the field's
  // width and not run into the bytes that follow.
  tspd.SetNome(6, std::string(20, 'S'));
  ASSERT_EQ(gCommonRecord.PutRecordSpedizioni(&tspd), 1);
  EXPECT_EQ(tab.GetDescrizioneSpedizione(7), std::string(20, 'S'));
  EXPECT_EQ(tab.GetDescrizioneSpedizione(0), "");
  // A number beyond the range gives an empty text, the same answer as number 0.
  EXPECT_EQ(tab.GetDescrizioneCondizione(120), "");
}

TEST_F(TabelleLookupTest, CodeChecksFindProvincesAndNations) {
  // An entry is a two-letter code followed at once by a name of up to 25 bytes, which is why the
  // name is read from offset 2.
  unsigned char entry[27] = {};
  EXPECT_EQ(tab.CheckProvincia(entry, nullptr, nullptr, nullptr, "MI"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry), 2), "MI");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry) + 2), "Milano");
  // The code of the entry buffer when none is given.
  std::memset(entry, 0, sizeof entry);
  // Only the code is filled in; the check must find the entry and complete the name in the same
  // buffer.
  std::memcpy(entry, "TO", 2);
  EXPECT_EQ(tab.CheckProvincia(entry, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry) + 2), "Torino");
  // An empty code matches the first empty entry of the table.
  std::memset(entry, 'x', sizeof entry);
  EXPECT_EQ(tab.CheckProvincia(entry, nullptr, nullptr, nullptr, ""), 1);
  EXPECT_TRUE(IsNullField(entry, 27));

  // Without an entry buffer and a destination the check can still be used as a plain yes or no
  // question.
  EXPECT_EQ(tab.CheckProvincia(nullptr, nullptr, nullptr, nullptr, "ZZ"), 0);
  DestinoAvvisi avvisi;
  EXPECT_EQ(tab.CheckProvincia(nullptr, &avvisi, nullptr, nullptr, "ZZ"), 0);
  ASSERT_EQ(avvisi.Avvisi().size(), 1u);
  EXPECT_EQ(avvisi.Avvisi()[0].tipo, Avviso::Tipo::Attenzione);
  // Taking the warnings empties the destination, so they are inspected first and taken last. The
  // later check that it is empty after the nation is found relies on this.
  EXPECT_EQ(Cp1252ToUtf8(avvisi.PrendiAvvisi()[0].testo),
            "La provincia con sigla \"ZZ\" non è presente nella tabella.");
  EXPECT_TRUE(box_.shown.empty());

  tag_TabNAZI nazi;
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&nazi), 1);
  // Placed far into the table, so the search has to go well past the first entries to find it.
  nazi.SetSigla(199, "SMR");
  nazi.SetNome(199, W("San Marino – Città"));
  ASSERT_EQ(gCommonRecord.PutRecordNazioni(&nazi), 1);
  // Nations have a three-letter code, so the name starts at offset 3 and the entry is one byte
  // longer than a province.
  unsigned char n[28] = {};
  EXPECT_EQ(tab.CheckNazione(n, &avvisi, nullptr, nullptr, "SMR"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(n) + 3, strnlen(reinterpret_cast<char*>(n) + 3, 25)),
            W("San Marino – Città"));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  // Letters outside ASCII in the code must reach the message unharmed. The temporary string lives
  // until the call has returned, so its pointer stays valid for the check.
  EXPECT_EQ(tab.CheckNazione(nullptr, &avvisi, nullptr, nullptr, W("ÀÈ").c_str()), 0);
  const std::vector<Avviso> detti = avvisi.PrendiAvvisi();
  ASSERT_EQ(detti.size(), 1u);
  EXPECT_EQ(Cp1252ToUtf8(detti[0].testo), "La nazione con sigla \"ÀÈ\" non è presente nella tabella.");
}

TEST_F(TabelleLookupTest, SmallTablePickersFollowEachDialogsContract) {
  // Customer types, exemptions and sectors hand back the 0-based position;
  // zones, shipping types, conditions and currencies the shown number.
  FakeDialog tipologie("CTipologieClienti", [](SelectionRequest& r) {
    *r.number = 2;
    // Nine letters are copied without a terminator; the one needed by the comparison comes from
    // the zeroed name buffer.
    std::memcpy(r.text, "Grossisti", 9);
    return IDOK;
  });
  FakeDialog spedizioni("CTipiSpedizione", [](SelectionRequest& r) {
    *r.number = 3;
    return IDOK;
  });
  FakeDialog settori("CSettoriDiProduzione", [](SelectionRequest& r) {
    *r.number = 4;
    *r.value = 15;
    return IDOK;
  });
  int numero = 7;
  char nome[30] = {};
  EXPECT_EQ(tab.SelectTipologiaCliente(&numero, nome), 1);
  // The dialog receives the address of the caller's own variable, so what it writes lands there
  // directly: 7 becomes 2.
  EXPECT_EQ(tipologie.seen.number, &numero);
  EXPECT_EQ(numero, 2);
  EXPECT_STREQ(nome, "Grossisti");
  numero = 1;
  EXPECT_EQ(tab.SelectSpedizione(&numero, nome), 1);
  EXPECT_EQ(numero, 3);
  int perc = 0;
  EXPECT_EQ(tab.SelectSettore(&numero, nome, &perc), 1);
  EXPECT_EQ(numero, 4);
  EXPECT_EQ(perc, 15);

  // Cancelled: nothing written, 0. Unregistered: a beep, 0.
  FakeDialog zone("CZoneGeografiche", [](SelectionRequest&) { return IDCANCEL; });
  numero = 5;
  EXPECT_EQ(tab.SelectZonaGeografica(&numero, nome), 0);
  EXPECT_EQ(numero, 5);
  // Checked before the unregistered pickers run, because a cancelled dialog must stay silent and
  // only a missing one beeps.
  EXPECT_TRUE(beep.beeps.empty());
  EXPECT_EQ(tab.SelectCondizioneTrasporto(&numero, nome), 0);
  EXPECT_EQ(tab.SelectEsenzione(&numero, nome), 0);
  EXPECT_EQ(beep.beeps, (std::vector<unsigned>{kBeepDefault, kBeepDefault}));
  EXPECT_EQ(numero, 5);

  // The transport-causal number only pre-selects.
  FakeDialog causali("CCausaliDiTrasporto", [](SelectionRequest& r) {
    // The 9 passed by value reaches the dialog as its starting number. The 1 written back goes no
    // further, since the caller gets only the record.
    EXPECT_EQ(*r.number, 9);
    *r.number = 1;
    std::memcpy(r.record, "Vendita", 7);
    return IDOK;
  });
  unsigned char voce[39] = {};
  // Made-up addresses that this test only compares. They must never be dereferenced, so a fake
  // dialog may not touch the fields.
  auto* f1 = reinterpret_cast<CZEFInput*>(0x10);
  auto* f4 = reinterpret_cast<CZEFInput*>(0x40);
  EXPECT_EQ(tab.SelectCausaleTrasporto(9, voce, f1, nullptr, nullptr, f4), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(voce)), "Vendita");
  EXPECT_EQ(causali.seen.fields[0], f1);
  // The second and third fields were null, yet the fourth keeps its own slot instead of moving up.
  EXPECT_EQ(causali.seen.fields[3], f4);
}

TEST_F(TabelleLookupTest, ProvinceAndNationPickersAnswerTwoWhenNotChosen) {
  unsigned char entry[27] = {};
  // Not chosen is 2 here, which is not zero: a caller must compare with 1 and not test for true.
  EXPECT_EQ(tab.SelectProvincia(entry, nullptr, nullptr, "MI"), 2);
  EXPECT_EQ(beep.beeps.size(), 1u);
  {
    FakeDialog province("CProvince", [](SelectionRequest& r) {
      // The caller's code reaches the list for its pre-selection.
      EXPECT_EQ(std::memcmp(r.record, "MI", 2), 0);
      // Two letters of code and seven of name, with no terminator; the zeroed rest of the buffer
      // ends the string.
      std::memcpy(r.record, "BGBergamo", 9);
      return IDOK;
    });
    EXPECT_EQ(tab.SelectProvincia(entry, nullptr, nullptr, "MI"), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry)), "BGBergamo");
  }
  FakeDialog nazioni("CNazioni", [](SelectionRequest&) { return IDCANCEL; });
  unsigned char n[28] = {};
  EXPECT_EQ(tab.SelectNazione(n), 2);
  // One run proves that the 2 came from the cancelled dialog and not from a missing registration.
  EXPECT_EQ(nazioni.runs, 1);
}

TEST_F(TabelleLookupTest, ArticlePickerStartsFromTheArticleFoundAndCountsItAsChosen) {
  // Stored with three keys, number, code and barcode, so that the calls below can reach it by
  // different ways.
  RecArt_T art;
  art.SetNumero(12);
  art.SetCodice("ART-12");
  art.SetBarCode("8001234567890");
  art.SetDescrizione(W("Caffè in grani €"));
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);

  RecArt_T rec;
  // Found by barcode, list cancelled: 1, and the buffer holds the article.
  int32_t startedOn = -1;
  FakeDialog articoli("CArchivioArticoli", [&startedOn](SelectionRequest& r) {
    // The number is noted while the dialog runs, because the request holds only a pointer to a
    // buffer that later calls overwrite.
    startedOn = static_cast<RecArt_T*>(r.record)->Numero();
    return IDCANCEL;
  });
  auto* bar = reinterpret_cast<CZEFInput*>(0x1);
  auto* num = reinterpret_cast<CZEFInput*>(0x2);
  EXPECT_EQ(tab.SelectArticolo(0, "8001234567890", nullptr, &rec, bar, num), 1);
  EXPECT_EQ(startedOn, 12);
  EXPECT_EQ(rec.Descrizione(), W("Caffè in grani €"));
  EXPECT_EQ(articoli.seen.record, &rec);
  EXPECT_EQ(articoli.seen.fields[0], bar);
  EXPECT_EQ(articoli.seen.fields[1], num);
  // A code that does not exist falls back to the number.
  box_.Answer(IDOK);
  // The unknown code raises a box, answered by the reply set just before. The lookup then goes on
  // with number 12 and succeeds, so cancelling the list still gives 1.
  EXPECT_EQ(tab.SelectArticolo(12, nullptr, "NESSUNO", &rec), 1);
  EXPECT_NE(box_.shown.at(0).text.find("Articolo Non trovato."), std::string::npos);
  EXPECT_EQ(rec.Codice(), "ART-12");
  // Nothing found and cancelled: 0, the empty record.
  box_.Answer(IDOK);
  // The buffer still held ART-12 from the call before, so the 1024 null bytes prove that a failed
  // lookup clears it.
  EXPECT_EQ(tab.SelectArticolo(99, nullptr, nullptr, &rec), 0);
  EXPECT_TRUE(IsNullField(rec.bytes, 1024));
}

TEST_F(TabelleLookupTest, RecordFilePickersHandTheirBuffersAndFieldsToTheDialog) {
  tag_RecAna ana;
  ana.SetNumero(501);
  ana.SetTipo(ANA_CLIENTE);
  ana.SetCodice("ROSSI");
  ana.SetRagioneSociale(W("Rossi & Figli – Città"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ana), 1);
  tag_BAN ban;
  ban.SetNumero(3);
  ban.SetABI("03069");
  ban.SetCAB("01600");
  ban.SetDescrizione("Banca");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&ban), 1);

  FakeDialog anagrafica("CArchivioAnagrafica", [](SelectionRequest&) { return IDOK; });
  tag_RecAna rec;
  CZEFInput* f[3] = {reinterpret_cast<CZEFInput*>(0x11), reinterpret_cast<CZEFInput*>(0x12),
                     reinterpret_cast<CZEFInput*>(0x13)};
  // The stored record is a customer, yet the supplier picker finds it by code. The kind is passed
  // on to the dialog and does not filter this lookup.
  EXPECT_EQ(tab.SelectFornitore(0, "ROSSI", &rec, f[0], f[1], f[2]), 1);
  EXPECT_EQ(anagrafica.seen.kind, ANA_FORNITORE);
  EXPECT_EQ(rec.Numero(), 501);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(anagrafica.seen.fields[i], f[i]);
  // With neither number nor code the buffer is blanked before the list opens. The 1 comes from the
  // dialog's OK, even though this fake fills nothing in.
  EXPECT_EQ(tab.SelectMastro(0, nullptr, &rec), 1);
  EXPECT_EQ(anagrafica.seen.kind, ANA_MASTRO);
  EXPECT_TRUE(IsNullField(rec.bytes, 1024));

  // Banks by ABI and CAB first; five fields in order.
  tag_BAN b;
  CZEFInput* bf[5];
  for (int i = 0; i < 5; ++i) bf[i] = reinterpret_cast<CZEFInput*>(0x20 + i);
  // The bank is found before the dialog is looked for, so the missing dialog costs a beep but the
  // answer stays 1.
  EXPECT_EQ(tab.SelectBanca(0, "03069", "01600", &b, bf[0], bf[1], bf[2], bf[3], bf[4]), 1);  // unregistered
  EXPECT_EQ(b.Numero(), 3);
  EXPECT_EQ(beep.beeps.size(), 1u);
  FakeDialog banche("CBanche", [](SelectionRequest&) { return IDCANCEL; });
  EXPECT_EQ(tab.SelectBanca(3, nullptr, nullptr, &b, bf[0], bf[1], bf[2], bf[3], bf[4]), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(banche.seen.fields[i], bf[i]);

  // Categories: the record goes back to the caller even on cancel.
  FakeDialog categorie("CCategorie", [](SelectionRequest& r) {
    // Writes into the record and then cancels, to show that the return value says nothing about
    // whether the record changed.
    static_cast<tag_CTG*>(r.record)->SetDescrizione("Scelta");
    return IDCANCEL;
  });
  tag_CTG ctg;
  ctg.SetNumero(4);
  EXPECT_EQ(tab.SelectCategoria(&ctg), 0);
  // The caller's number survives next to the description the dialog wrote.
  EXPECT_EQ(ctg.Numero(), 4);
  EXPECT_EQ(ctg.Descrizione(), "Scelta");
}

TEST_F(TabelleLookupTest, CodedPickersAndOrdersReadWhatTheCallerNames) {
  tag_PGM pgm;
  pgm.SetCodice("RB30");
  pgm.SetDescrizione("Ricevuta 30 gg");
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
  tag_PGM p;
  EXPECT_EQ(tab.SelectTipoPagamento("RB30", &p), 1);  // found, nothing registered
  EXPECT_EQ(p.Descrizione(), "Ricevuta 30 gg");
  box_.Answer(IDOK);
  // The buffer still holds RB30 here; an unknown code must wipe all 256 bytes so that the old
  // payment type is not taken for the new one.
  EXPECT_EQ(tab.SelectTipoPagamento("XX", &p), 0);
  EXPECT_TRUE(IsNullField(p.bytes, 256));
  tag_TXT txt;
  EXPECT_EQ(tab.SelectTesto(nullptr, &txt), 0);

  tag_RecAna cli;
  cli.SetNumero(77);
  cli.SetTipo(ANA_CLIENTE);
  cli.SetCodice("BIANCHI");
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cli), 1);
  FakeDialog ordini("COrdiniClienti", [](SelectionRequest& r) {
    auto* h = static_cast<tag_OCL*>(r.record);
    h->SetNumero(15);
    // The dialog names only the customer's number. The picker must then read record 77 itself to
    // fill the second buffer, hence BIANCHI below.
    h->SetCliente(77);
    return IDOK;
  });
  tag_OCL testata;
  tag_RecAna letto;
  EXPECT_EQ(tab.SelectOrdineCliente(0, 0, 0, &testata, &letto), 1);
  EXPECT_EQ(ordini.seen.record, &testata);
  EXPECT_EQ(testata.Numero(), 15);
  EXPECT_EQ(letto.Codice(), "BIANCHI");
  // Both output buffers may be null; with no dialog registered the answer is 0.
  EXPECT_EQ(tab.SelectOrdineFornitore(0, 0, 0, nullptr, nullptr), 0);
}

TEST_F(TabelleLookupTest, EveryPickerChosenCancelledAndUnregistered) {
  // Nothing to look up first: the answer is the dialog's alone.
  struct Picker {
    const char* dialog;
    std::function<int(CCommonTabelle&)> pick;
    // The answer when the dialog is cancelled or missing: 2 for provinces and nations, 0 for the
    // others.
    int notChosen;
  };
  // These buffers are shared by the rows through references, so they must outlive the table. Their
  // contents are not checked, only the answers and the beeps.
  int n = 0;
  char t[30];
  unsigned char e[39];
  tag_CIV civ;
  tag_CTG ctg;
  RecArt_T art;
  tag_BAN ban;
  tag_RecAna ana;
  tag_MAC mac;
  tag_CMA cma;
  tag_CCO cco;
  tag_PGM pgm;
  tag_TXT txt;
  tag_OCL ocl;
  tag_OFO ofo;
  const Picker pickers[] = {
      {"CProvince", [&](CCommonTabelle& c) { return c.SelectProvincia(e); }, 2},
      {"CNazioni", [&](CCommonTabelle& c) { return c.SelectNazione(e); }, 2},
      {"CTipologieClienti", [&](CCommonTabelle& c) { return c.SelectTipologiaCliente(&n, t); }, 0},
      {"CEsenzioni", [&](CCommonTabelle& c) { return c.SelectEsenzione(&n, t); }, 0},
      {"CSettoriDiProduzione",
       [&](CCommonTabelle& c) {
         int p;
         return c.SelectSettore(&n, t, &p);
       },
       0},
      {"CTabellaValute", [&](CCommonTabelle& c) { return c.SelectValuta(&n, e); }, 0},
      {"CZoneGeografiche", [&](CCommonTabelle& c) { return c.SelectZonaGeografica(&n, t); }, 0},
      {"CTipiSpedizione", [&](CCommonTabelle& c) { return c.SelectSpedizione(&n, t); }, 0},
      {"CCondizioniDiTrasporto", [&](CCommonTabelle& c) { return c.SelectCondizioneTrasporto(&n, t); }, 0},
      {"CCausaliDiTrasporto", [&](CCommonTabelle& c) { return c.SelectCausaleTrasporto(0, e); }, 0},
      {"CCausaliIVA", [&](CCommonTabelle& c) { return c.SelectCausaleIVA(&civ); }, 0},
      {"CCategorie", [&](CCommonTabelle& c) { return c.SelectCategoria(&ctg); }, 0},
      {"CArchivioArticoli", [&](CCommonTabelle& c) { return c.SelectArticolo(0, nullptr, nullptr, &art); }, 0},
      {"CBanche", [&](CCommonTabelle& c) { return c.SelectBanca(0, nullptr, nullptr, &ban); }, 0},
      {"CArchivioAnagrafica", [&](CCommonTabelle& c) { return c.SelectCliente(0, nullptr, &ana); }, 0},
      {"CArchivioMacchine", [&](CCommonTabelle& c) { return c.SelectMacchina(nullptr, &mac); }, 0},
      {"CCausaliDiMagazzino", [&](CCommonTabelle& c) { return c.SelectCausaleMagazzino(nullptr, &cma); }, 0},
      {"CCausaliContabili", [&](CCommonTabelle& c) { return c.SelectCausaleContabile(nullptr, &cco); }, 0},
      {"CTipiPagamento", [&](CCommonTabelle& c) { return c.SelectTipoPagamento(nullptr, &pgm); }, 0},
      {"CTesti", [&](CCommonTabelle& c) { return c.SelectTesto(nullptr, &txt); }, 0},
      {"COrdiniClienti", [&](CCommonTabelle& c) { return c.SelectOrdineCliente(0, 0, 0, &ocl, nullptr); }, 0},
      {"COrdiniFornitori", [&](CCommonTabelle& c) { return c.SelectOrdineFornitore(0, 0, 0, &ofo, nullptr); }, 0},
  };
  for (const Picker& p : pickers) {
    SCOPED_TRACE(p.dialog);
    // Clears the beeps of the rows before, so the count of one belongs to this dialog alone.
    beep.Clear();
    EXPECT_EQ(p.pick(tab), p.notChosen);
    EXPECT_EQ(beep.beeps.size(), 1u);
    // Captured by reference, so changing it later turns the same fake from OK to cancel without
    // registering it again.
    int answer = IDOK;
    FakeDialog fake(p.dialog, [&answer](SelectionRequest&) { return answer; });
    EXPECT_EQ(p.pick(tab), 1);
    answer = IDCANCEL;
    EXPECT_EQ(p.pick(tab), p.notChosen);
    EXPECT_EQ(fake.runs, 2);
    // Still the single beep from the unregistered call: neither the chosen nor the cancelled run
    // may add one.
    EXPECT_EQ(beep.beeps.size(), 1u);
  }
}

}  // namespace
}  // namespace tabelle_lookup
using tabelle_lookup::TabelleLookupTest;
