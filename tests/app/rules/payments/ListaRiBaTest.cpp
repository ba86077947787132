// The bank-receipt list without widgets: which due dates are collected and
// how, the list file read back or refused, the marking all or nothing, and
// the CBI flow read back by the independent checker, with its refusals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BtrTesting.h"
#include "DaPagare.h"
#include "FailFromCall.h"
#include "KillAtSyscall.h"
#include "CbiChecker.h"
#include "ExportSink.h"
#include "RiBaChecker.h"
#include "RiBaFixture.h"
#include "ScadenzePresentate.h"

namespace lista_riba {
using namespace riba_test;
using ::testing::PrintToString;

namespace {

class ListaRiBaTest : public RiBaFixture {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Fattura(12345, Data(10, 3, 2024), kSocieta, kBancaSocieta, 1000);
    Fattura(12349, Data(10, 3, 2024), kPrivato, kBancaPrivato, 500);
  }
  void Marca(const tag_SCL& s, int32_t flag) {
    tag_SCL m = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&m), 1);
    m.SetFlagScadenza(flag);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&m), 1);
  }
};

TEST_F(ListaRiBaTest, CollectsBankReceiptsByInvoiceWithCustomerAndBankCopied) {
  bool completo = false;
  const auto righe = Raccogli({}, &completo);
  EXPECT_TRUE(completo);
  ASSERT_EQ(righe.size(), 4u);
  const tag_TmpRIBA& r = righe[0];
  EXPECT_EQ(r.Cliente(), kSocieta);
  EXPECT_EQ(r.NumeroFatturaTesto(), "12345");
  EXPECT_EQ(win::Cp1252ToUtf8(r.RagioneSociale()), "Società Né Più");
  EXPECT_EQ(win::Cp1252ToUtf8(r.Citta()), "Forlì");
  EXPECT_EQ(r.ABI(), "03069");
  EXPECT_EQ(r.CAB(), "13200");
  EXPECT_EQ(r.ContoBanca(), kBancaAzienda);
  EXPECT_DOUBLE_EQ(r.Importo(), 610);
  EXPECT_EQ(r.Disabilitata(), 0);
  EXPECT_LT(righe[0].DataScadenza(), righe[1].DataScadenza()) << "key 3: invoice, customer, due date";
  EXPECT_EQ(righe[2].Cliente(), kPrivato);
  EXPECT_DOUBLE_EQ(TotaleRiBa(righe), 1830);
}

TEST_F(ListaRiBaTest, SelectionLimitsFlagsAndKinds) {
  const auto tutte = Scadenze();
  ASSERT_EQ(tutte.size(), 4u);
  // key-0 order: the society's first, the private's first, then the seconds.
  Marca(tutte[0], SCAD_PRESENTATA);
  Marca(tutte[1], SCAD_PAGATA);
  Marca(tutte[2], SCAD_SOSPESA);
  struct Caso {
    const char* nome;
    SelezioneRiBa sel;
    size_t righe;
    int disabilitate;
  } casi[] = {
      {"da presentare", {}, 3, 2},
      {"tutte", {0, 0, 0, 0, 0, 2}, 4, 2},
      {"data uguale ai limiti", {Data(10, 3, 2024), Data(10, 3, 2024), 0, 0, 0, 2}, 4, 2},
      {"dopo la data", {Data(11, 3, 2024), 0, 0, 0, 0, 2}, 0, 0},
      {"numero uguale al limite", {0, 0, 12349, 12349, 0, 2}, 2, 1},
      {"altra banca", {0, 0, 0, 0, kCassa, 2}, 0, 0},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const auto righe = Raccogli(c.sel);
    EXPECT_EQ(righe.size(), c.righe);
    int disabilitate = 0;
    for (const auto& r : righe) disabilitate += r.Disabilitata();
    EXPECT_EQ(disabilitate, c.disabilitate) << "paid or suspended due dates are not presented";
  }
  // Another kind is never taken.
  tag_SCL bonifico = tutte[3];
  bonifico.SetTipoPagamento(PGM_BONIFICO);
  bonifico.SetDataScadenza(bonifico.DataScadenza() + 86400);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&bonifico), 1);
  EXPECT_EQ(Raccogli({0, 0, 0, 0, 0, 2}).size(), 4u);
}

// A collection that finds nothing counts why the due dates stayed out.
TEST_F(ListaRiBaTest, ACollectionThatFindsNothingSaysWhy) {
  const auto tutte = Scadenze();
  ASSERT_EQ(tutte.size(), 4u);
  Marca(tutte[0], SCAD_PRESENTATA);
  // Two without a presenting bank, one for another bank.
  for (size_t i = 1; i < 4; ++i) {
    tag_SCL s = tutte[i];
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetBancaEffetti(i < 3 ? 0 : kCassa);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  std::atomic<int> inCorso{1};
  int righe = 0;
  auto conta = [&](const tag_TmpRIBA&) { ++righe; };
  EsitoRaccoltaRiBa e = RaccogliRiBa({0, 0, 0, 0, kBancaAzienda, 0}, inCorso, conta);
  EXPECT_TRUE(e.completo);
  EXPECT_EQ(righe, 0);
  EXPECT_EQ(e.senzaBanca, 2);
  EXPECT_EQ(e.altraBanca, 1);
  EXPECT_EQ(e.presentate, 1);
  EXPECT_EQ(MotivoNessunaRiBa(e), "Nessuna ricevuta bancaria trovata.\n"
                                  "\nScadenze Ri.Ba. senza banca di presentazione: 2\n(per presentarle indicare la "
                                  "banca nelle loro scadenze, poi elaborare di nuovo)"
                                  "\nScadenze Ri.Ba. di un'altra banca di presentazione: 1"
                                  "\nScadenze Ri.Ba. gi\xE0 presentate: 1 (per vederle scegliere \"Tutte\")");
  e = RaccogliRiBa({Data(11, 3, 2024), 0, 0, 0, 0, 2}, inCorso, conta);
  EXPECT_EQ(righe, 0);
  EXPECT_EQ(MotivoNessunaRiBa(e),
            "Nessuna ricevuta bancaria trovata.\nLe fatture scelte non hanno scadenze con pagamento Ri.Ba.");
}

TEST_F(ListaRiBaTest, AStopEndsTheScanIncomplete) {
  std::atomic<int> inCorso{1};
  int n = 0;
  EsitoRaccoltaRiBa e = RaccogliRiBa({}, inCorso, [&](const tag_TmpRIBA&) {
    if (++n == 1) inCorso.store(0);
  });
  EXPECT_FALSE(e.completo);
  EXPECT_EQ(n, 1);
}

TEST_F(ListaRiBaTest, ListFileReadsBackAndRefusesAWrongSize) {
  auto righe = Raccogli({});
  righe[1].SetDisabilitata(1);
  TestataListaRiBa t{Data(1, 3, 2024), Data(31, 3, 2024), Data(1, 4, 2024), 10, 99999, kBancaAzienda};
  const std::string dati = CodificaListaRiBa(t, righe);
  ASSERT_EQ(dati.size(), 40 + 466 * 4u);
  int32_t n;
  std::memcpy(&n, dati.data() + 36, 4);
  EXPECT_EQ(n, 4);
  TestataListaRiBa l;
  std::vector<tag_TmpRIBA> lette;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(DecodificaListaRiBa(dati, &l, &lette, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_EQ(CodificaListaRiBa(l, lette), dati);
  EXPECT_EQ(lette[1].Disabilitata(), 1);

  std::string negativo = dati;
  const int32_t meno = -1;
  std::memcpy(&negativo[36], &meno, 4);
  for (const std::string& cattivo : {dati.substr(0, dati.size() - 1), dati + "x", dati.substr(0, 30), negativo}) {
    EXPECT_FALSE(DecodificaListaRiBa(cattivo, &l, &lette, avvisi)) << cattivo.size();
    EXPECT_EQ(TestoAvvisi(avvisi),
              "Il file non è una lista Ri.Ba. valida:\nla sua lunghezza non corrisponde al numero di righe."_cp);
  }
  EXPECT_TRUE(DecodificaListaRiBa(dati.substr(0, 36) + std::string(4, '\0'), &l, &lette, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_TRUE(lette.empty());
}

// A damaged file: every date, amount and number is checked before the list
// is replaced; the row named is counted from 1.
TEST_F(ListaRiBaTest, ListFileWithAFieldOutOfRangeIsRefused) {
  auto righe = Raccogli({});
  TestataListaRiBa t{Data(1, 3, 2024), Data(31, 3, 2024), Data(1, 4, 2024), 10, 99999, kBancaAzienda};
  const std::string dati = CodificaListaRiBa(t, righe);
  auto dbl = [&](size_t at, double v) {
    std::string d = dati;
    std::memcpy(&d[at], &v, 8);
    return d;
  };
  auto i32 = [&](size_t at, int32_t v) {
    std::string d = dati;
    std::memcpy(&d[at], &v, 4);
    return d;
  };
  auto i16 = [&](size_t at, int16_t v) {
    std::string d = dati;
    std::memcpy(&d[at], &v, 2);
    return d;
  };
  const std::string testata =
      "Il file non è una lista Ri.Ba. valida:\nla testata ha una data o un numero fuori dai limiti."_cp;
  const std::string riga2 =
      "Il file non è una lista Ri.Ba. valida:\nla riga 2 ha una data, un importo o un numero fuori dai limiti."_cp;
  const size_t r2 = 40 + 466;
  struct Caso {
    std::string dati;
    std::string errore;
  } casi[] = {{dbl(0, NAN), testata},     {dbl(8, INFINITY), testata},     {dbl(16, 1e299), testata},
              {dbl(16, -86400), testata}, {i32(24, -1), testata},          {i32(32, -5), testata},
              {dbl(r2 + 0, NAN), riga2},  {dbl(r2 + 24, 1e299), riga2},    {dbl(r2 + 24, -INFINITY), riga2},
              {dbl(r2 + 42, NAN), riga2}, {dbl(r2 + 42, 1e12), riga2},     {dbl(r2 + 50, -INFINITY), riga2},
              {i16(r2 + 40, 7), riga2},   {i16(r2 + 60, -1), riga2},       {i32(r2 + 20, -3), riga2},
              {i32(r2 + 280, -1), riga2}, {i16(r2 + 62, 3), riga2},        {dbl(r2 + 64, NAN), riga2},
              {i32(r2 + 72, -1), riga2},  {dbl(r2 + 84, INFINITY), riga2}, {dbl(r2 + 92, 1e12), riga2}};
  for (const auto& c : casi) {
    TestataListaRiBa l{1, 2, 3, 4, 5, 6};
    std::vector<tag_TmpRIBA> lette(1);
    DestinoAvvisi avvisi;
    EXPECT_FALSE(DecodificaListaRiBa(c.dati, &l, &lette, avvisi)) << c.errore;
    EXPECT_EQ(TestoAvvisi(avvisi), c.errore);
    EXPECT_EQ(l.daData, 1) << "the header stays as it was";
    EXPECT_EQ(lette.size(), 1u) << "the rows stay as they were";
  }
  // Limits themselves and a row without dates still load.
  TestataListaRiBa l;
  std::vector<tag_TmpRIBA> lette;
  DestinoAvvisi avvisi;
  EXPECT_TRUE(DecodificaListaRiBa(dbl(r2 + 42, -99999999999.99), &l, &lette, avvisi));
  EXPECT_TRUE(DecodificaListaRiBa(dbl(r2 + 24, 0), &l, &lette, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), "");
}

// The collected mark and the values beside it are read as a whole: what
// damage makes of them (the mark cleared with its values there, a row
// added by hand marked, a value missing, a row of this version's list
// without them) is refused, never read as a list of an earlier version.
// Lists of earlier versions (nothing kept) and rows added by hand load.
TEST_F(ListaRiBaTest, ADamagedCollectedMarkIsRefused) {
  auto righe = Raccogli({});
  ASSERT_EQ(righe.size(), 4u);
  TestataListaRiBa t{Data(1, 3, 2024), Data(31, 3, 2024), Data(1, 4, 2024), 0, 0, kBancaAzienda};
  const std::string incoerente =
      "Il file non è una lista Ri.Ba. valida:\nla riga 2 è danneggiata: i dati della sua raccolta non sono "
      "coerenti.";
  const std::string senza =
      "Il file non è una lista Ri.Ba. valida:\nla riga 2 è danneggiata: non riporta come è stata raccolta, le altre "
      "righe sì.";
  struct Caso {
    const char* caso;
    std::function<void(tag_TmpRIBA&)> guasto;  // on row 2
    std::string errore;
  };
  const Caso casi[] = {
      {"mark cleared", [](tag_TmpRIBA& r) { r.SetRaccolta(0); }, incoerente},
      {"marked by hand", [](tag_TmpRIBA& r) { r.SetManuale(1); }, incoerente},
      {"no due date", [](tag_TmpRIBA& r) { r.SetDataScadenzaRaccolta(0); }, incoerente},
      {"no customer", [](tag_TmpRIBA& r) { r.SetClienteRaccolto(0); }, incoerente},
      {"reserved bytes", [](tag_TmpRIBA& r) { r.bytes[110] = 1; }, incoerente},
      {"mark and values cleared", [](tag_TmpRIBA& r) { std::memset(r.bytes + 62, 0, 64); }, senza},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    auto guaste = righe;
    c.guasto(guaste[1]);
    TestataListaRiBa l;
    std::vector<tag_TmpRIBA> lette;
    DestinoAvvisi avvisi;
    EXPECT_FALSE(DecodificaListaRiBa(CodificaListaRiBa(t, guaste), &l, &lette, avvisi));
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)), c.errore);
    EXPECT_TRUE(lette.empty());
  }
  // A list of an earlier version; a row added by hand among collected ones.
  auto vecchie = righe;
  for (auto& r : vecchie) std::memset(r.bytes + 62, 0, 64);
  tag_TmpRIBA manuale;
  manuale.SetManuale(1);
  manuale.SetCliente(kPrivato);
  for (auto* lista : {&vecchie, &righe}) {
    lista->push_back(manuale);
    TestataListaRiBa l;
    std::vector<tag_TmpRIBA> lette;
    DestinoAvvisi avvisi;
    EXPECT_TRUE(DecodificaListaRiBa(CodificaListaRiBa(t, *lista), &l, &lette, avvisi));
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    EXPECT_EQ(lette.size(), 5u);
  }
}

TEST_F(ListaRiBaTest, MarkingSetsPresentedAndSuspendedAllOrNothing) {
  auto righe = Raccogli({});
  righe[3].SetDisabilitata(1);
  tag_TmpRIBA manuale;
  manuale.SetManuale(1);
  manuale.SetCliente(kPrivato);
  righe.push_back(manuale);
  OgniScritturaFallita([&] { return MarcaPresentate(righe, Data(2, 4, 2024)); }, 4);
  ASSERT_EQ(MarcaPresentate(righe, Data(2, 4, 2024)), 1);
  int presentate = 0, sospese = 0;
  for (const tag_SCL& s : Scadenze()) {
    presentate += (s.FlagScadenza() & SCAD_PRESENTATA) != 0;
    sospese += (s.FlagScadenza() & SCAD_SOSPESA) != 0;
  }
  EXPECT_EQ(presentate, 4);
  EXPECT_EQ(sospese, 1);
  // The excluded row's due date is in no list and no flow.
  for (const tag_SCL& s : Scadenze()) {
    const bool esclusa = (s.FlagScadenza() & SCAD_SOSPESA) != 0;
    EXPECT_EQ(ScadenzaEsclusa(s), esclusa);
    EXPECT_EQ(PresentataNellaLista(s, {Data(2, 4, 2024), kBancaAzienda, 0}), !esclusa);
    if (!esclusa) continue;
    EXPECT_EQ(s.DataPresentazione(), 0);
    EXPECT_EQ(s.BancaPresentazione(), 0);
    EXPECT_EQ(win::Cp1252ToUtf8(PresentazioneScadenza(s)),
              "La scadenza del 09/05/2024 della fattura 12349 del 10/03/2024 è stata esclusa da una lista Ri.Ba.:\nè "
              "segnata presentata e sospesa, ma nessun flusso CBI la contiene.");
    EXPECT_EQ(CancellazioneScadenzaRifiutata(s),
              PresentazioneScadenza(s) +
                  "\nLa scadenza non si può cancellare.\nPer cambiarla o cancellarla togliere prima il segno "
                  "\"Presentata\" dalla scadenza."_cp);
    // No flow holds it: the bank has nothing of it.
    tag_SCL cambiata = s;
    cambiata.SetImponibile(s.Imponibile() + 1);
    EXPECT_EQ(DomandaModificaScadenza(s, cambiata), PresentazioneScadenza(s) + "\nConfermi la modifica ?");
  }
  EXPECT_TRUE(Raccogli({}).empty()) << "nothing left to present";

  // A row whose due date is gone (moved to another day since the
  // collection) stays out, named; the others are saved.
  auto orfana = Raccogli({0, 0, 0, 0, 0, 2});
  tag_SCL spostata = ChiaveScadenzaRiBa(orfana[0]);
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&spostata), 1);
  tag_SCL vecchia = spostata;
  spostata.SetDataScadenza(spostata.DataScadenza() + 86400);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&spostata, &vecchia), 1);
  DestinoAvvisi avvisi;
  EXPECT_EQ(SalvaListaRiBa(&orfana, {Data(2, 4, 2024), kBancaAzienda, 0}, false, nullptr, avvisi), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Questa scadenza è stata tolta dalla lista:\n\nLa scadenza del 09/04/2024 della fattura 12345 del "
            "10/03/2024 (Società Né Più) è stata spostata al 10/04/2024 dopo la raccolta della lista. Torna tra le "
            "scadenze da presentare.");
  EXPECT_EQ(orfana.size(), 3u);
  EXPECT_DATA_SOUND();
}

// A row excluded when its list was saved, included when the list is saved
// again: its due date goes to the bank in the list and is no longer
// suspended.
TEST_F(ListaRiBaTest, ARowIncludedAgainIsPresentedAndNoLongerSuspended) {
  auto righe = Raccogli({});
  ASSERT_EQ(righe.size(), 4u);
  righe[1].SetDisabilitata(1);
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  ASSERT_EQ(MarcaPresentate(righe, nome.data), 1);
  tag_SCL s = ChiaveScadenzaRiBa(righe[1]);
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA | SCAD_SOSPESA);
  righe[1].SetDisabilitata(0);
  ASSERT_EQ(MarcaPresentate(righe, nome.data), 1);
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA);
  EXPECT_TRUE(PresentataNellaLista(s, nome));
  EXPECT_FALSE(ScadenzaEsclusa(s));
  // A due date the clerk suspended in its card, then included, stays so.
  Fattura(12350, Data(11, 3, 2024), kSocieta, kBancaSocieta, 100);
  righe = Raccogli({0, 0, 12350, 12350, 0, 0});
  ASSERT_EQ(righe.size(), 2u);
  Marca(ChiaveScadenzaRiBa(righe[0]), SCAD_SOSPESA);
  righe = Raccogli({0, 0, 12350, 12350, 0, 0});
  ASSERT_EQ(righe[0].Disabilitata(), 1);
  righe[0].SetDisabilitata(0);
  ASSERT_EQ(MarcaPresentate(righe, Data(3, 4, 2024)), 1);
  s = ChiaveScadenzaRiBa(righe[0]);
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA | SCAD_SOSPESA);
  EXPECT_DATA_SOUND();
}

// A due date moved to another day, given to another customer or deleted in
// its card after the collection: the messages say what changed and where
// it went (of several due dates the invoice has now, those asking what the
// row was collected at; all of them when that tells none apart).
TEST_F(ListaRiBaTest, ADueDateChangedInItsCardIsNamedWhereItWent) {
  const std::vector<tag_SCL> originali = Scadenze();
  auto ripristina = [&] {
    for (const tag_SCL& s : Scadenze()) {
      tag_SCL d = s;
      ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&d), 1);
    }
    for (tag_SCL s : originali) ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  };
  auto cambia = [](const tag_SCL& chiave, const std::function<void(tag_SCL&)>& f) {
    tag_SCL s = chiave;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    tag_SCL vecchia = s;
    f(s);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
  };
  auto aggiungi = [](const tag_SCL& modello, double data, double imponibile) {
    tag_SCL s = modello;
    s.SetDataScadenza(data);
    s.SetImponibile(imponibile);
    s.SetIVA(0);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  };
  struct Caso {
    const char* caso;
    std::function<void(const tag_SCL&)> cambio;
    const char* detto;
  };
  const Caso casi[] = {
      {"another day", [&](const tag_SCL& k) { cambia(k, [](tag_SCL& s) { s.SetDataScadenza(Data(20, 4, 2024)); }); },
       "è stata spostata al 20/04/2024 dopo la raccolta della lista."},
      {"another customer", [&](const tag_SCL& k) { cambia(k, [](tag_SCL& s) { s.SetCliente(kPrivato); }); },
       "è stata data al cliente 103 (Mario Rossi) dopo la raccolta della lista."},
      {"both",
       [&](const tag_SCL& k) {
         cambia(k, [](tag_SCL& s) {
           s.SetCliente(kPrivato);
           s.SetDataScadenza(Data(20, 4, 2024));
         });
       },
       "è stata spostata al 20/04/2024 e data al cliente 103 (Mario Rossi) dopo la raccolta della lista."},
      {"deleted",
       [](const tag_SCL& k) {
         tag_SCL s = k;
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
         ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
       },
       "non è più tra le scadenze della fattura: è stata cancellata dopo la raccolta della lista."},
      {"split, the one asking the same told apart",
       [&](const tag_SCL& k) {
         cambia(k, [](tag_SCL& s) { s.SetDataScadenza(Data(20, 4, 2024)); });
         aggiungi(k, Data(25, 4, 2024), 10);
       },
       "è stata spostata al 20/04/2024 dopo la raccolta della lista."},
      {"split in two alike",
       [&](const tag_SCL& k) {
         tag_SCL s = k;
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
         ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
         aggiungi(k, Data(20, 4, 2024), 250);
         aggiungi(k, Data(25, 4, 2024), 250);
       },
       "non è più tra le scadenze della fattura: è stata spostata o data a un altro cliente dopo la raccolta della "
       "lista; la fattura ha ora queste altre scadenze: 20/04/2024, 25/04/2024."},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    ripristina();
    const auto righe = Raccogli({});
    ASSERT_EQ(righe.size(), 4u);
    c.cambio(ChiaveScadenzaRiBa(righe[0]));
    DestinoAvvisi avvisi;
    const auto stampa = RigheStampaRiBa(righe, avvisi);
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
              std::string("La stampa non contiene queste scadenze:\n\nLa scadenza del 09/04/2024 della fattura 12345 "
                          "del 10/03/2024 (Società Né Più) ") +
                  c.detto);
    EXPECT_EQ(stampa[0].Disabilitata(), 1);
  }
  ripristina();
  EXPECT_DATA_SOUND();
}

// A deleted due date is never said moved to a due date of its invoice that
// stayed where it was: one another list presented, or one left out of this
// list when it was saved. A presented due date moved in its card keeps its
// list's mark and is named where it went.
TEST_F(ListaRiBaTest, ADeletedDueDateIsNeverSaidMovedToOneThatStayed) {
  const std::vector<tag_SCL> originali = Scadenze();
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  // Rows 0 and 1: the two due dates of invoice 12345.
  auto scadenza = [](const tag_TmpRIBA& r) {
    tag_SCL s = ChiaveScadenzaRiBa(r);
    EXPECT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    return s;
  };
  auto cancella = [&](const tag_TmpRIBA& r) {
    tag_SCL s = scadenza(r);
    ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
  };
  auto salva = [&](std::vector<tag_TmpRIBA>* righe) {
    DestinoAvvisi avvisi;
    ASSERT_EQ(SalvaListaRiBa(righe, nome, true, nullptr, avvisi), 1);
    avvisi.PrendiAvvisi();
  };
  const std::string riga = "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) ";
  const std::string cancellata =
      riga + "non è più tra le scadenze della fattura: è stata cancellata dopo la raccolta della lista.";
  struct Caso {
    const char* caso;
    std::function<std::vector<tag_TmpRIBA>()> lista;  // the list, its first row's due date gone
    std::string detto;
  };
  const Caso casi[] = {
      {"its sister presented in another list",
       [&] {
         auto righe = Raccogli({});
         EXPECT_EQ(MarcaPresentate({righe[1]}, Data(1, 4, 2024)), 1);
         cancella(righe[0]);
         return std::vector<tag_TmpRIBA>{righe[0], righe[2], righe[3]};
       },
       cancellata},
      {"its sister left out of the list when saved",
       [&] {
         auto righe = Raccogli({});
         tag_SCL s = scadenza(righe[1]);
         s.SetBanca(0);
         EXPECT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
         salva(&righe);
         EXPECT_EQ(righe.size(), 3u);
         Marca(scadenza(righe[0]), 0);
         cancella(righe[0]);
         return righe;
       },
       cancellata},
      {"moved in its card after the list was saved",
       [&] {
         auto righe = Raccogli({});
         salva(&righe);
         tag_SCL s = scadenza(righe[0]);
         tag_SCL vecchia = s;
         s.SetDataScadenza(Data(20, 4, 2024));
         EXPECT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
         return righe;
       },
       riga + "è stata spostata al 20/04/2024 dopo la raccolta della lista."},
  };
  auto ripristina = [&] {
    for (tag_SCL s : Scadenze()) ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
    for (tag_SCL s : originali) ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    ripristina();
    const std::vector<tag_TmpRIBA> righe = c.lista();
    DestinoAvvisi avvisi;
    RigheStampaRiBa(righe, avvisi);
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
              "La stampa non contiene queste scadenze:\n\n" + c.detto);
    // The row edit's save-back of the same row says the same.
    tag_TmpRIBA modificata = righe[0];
    EXPECT_EQ(SalvaRigaNellaScadenza(righe[0], &modificata, avvisi, &righe), 0);
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Errore)), c.detto);
  }
  ripristina();
  EXPECT_DATA_SOUND();
}

// A list whose included receipts all changed since the collection, a row
// the clerk excluded left in it, is no presentation: it is refused and no
// due date is marked.
TEST_F(ListaRiBaTest, AListWhoseIncludedReceiptsAllChangedIsNotSaved) {
  auto righe = Raccogli({});
  ASSERT_EQ(righe.size(), 4u);
  righe[3].SetDisabilitata(1);
  for (size_t i = 0; i < 3; ++i) {
    tag_SCL s = ChiaveScadenzaRiBa(righe[i]);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetBanca(0);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  DestinoAvvisi avvisi;
  EXPECT_EQ(SalvaListaRiBa(&righe, {Data(2, 4, 2024), kBancaAzienda, 0}, true, nullptr, avvisi), 0);
  const std::vector<Avviso> detti = avvisi.PrendiAvvisi();
  ASSERT_FALSE(detti.empty());
  EXPECT_EQ(detti.back().tipo, Avviso::Tipo::Errore);
  EXPECT_EQ(win::Cp1252ToUtf8(detti.back().testo),
            "Nessuna riga della lista resta da presentare:\nla lista non è stata salvata.");
  EXPECT_EQ(righe.size(), 4u);
  for (const tag_SCL& s : Scadenze()) EXPECT_EQ(s.FlagScadenza() & SCAD_PRESENTATA, 0);
  EXPECT_DATA_SOUND();
}

// Saving a list marks each due date with the presentation that names its
// list and flow; nothing then deletes, regenerates or re-keys the due dates
// of its invoice (the bank holds the receipt), and the refusal says where.
TEST_F(ListaRiBaTest, PresentedDueDatesNameTheirListAndFlowAndStayPut) {
  ASSERT_EQ(MarcaPresentate(Raccogli({}), Data(2, 4, 2024)), 1);
  const tag_SCL s = Scadenze()[0];
  EXPECT_EQ(s.DataPresentazione(), Data(2, 4, 2024));
  EXPECT_EQ(s.BancaPresentazione(), kBancaAzienda);
  const std::string presentata =
      "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 è stata presentata alla banca\nnella lista "
      "Ri.Ba. LRB20240402_00801.lrb (flusso CBI CBSTII20240402_00801.cbs).";
  EXPECT_EQ(win::Cp1252ToUtf8(PresentazioneScadenza(s)), presentata);
  EXPECT_EQ(NomeFileListaRiBa("Dati", Data(2, 4, 2024), kBancaAzienda), "Dati/LRB20240402_00801");
  // The files named are those the day's second list and its flow are saved
  // as; what the bank holds is said as depending on the flow written.
  tag_SCL seconda = s;
  seconda.SetProgressivoPresentazione(1);
  EXPECT_EQ(ListaEFlussoScadenza(seconda), "LRB20240402_00801_2.lrb (flusso CBI CBSTII20240402_00801_2.cbs)");
  EXPECT_EQ(NomeFileListaRiBa("Dati", Data(2, 4, 2024), kBancaAzienda, 1) + "." + kEstensioneListaRiBa,
            "Dati/LRB20240402_00801_2.lrb");
  EXPECT_EQ(NomeFileCBI("Dati", Data(2, 4, 2024), kBancaAzienda, 1) + "." + kEstensioneFlussoCBI,
            "Dati/CBSTII20240402_00801_2.cbs");
  tag_SCL cambiata = s;
  cambiata.SetImponibile(s.Imponibile() + 1);
  EXPECT_EQ(win::Cp1252ToUtf8(DomandaModificaScadenza(s, cambiata)),
            presentata + "\nSe il flusso CBI della lista è stato scritto e inviato, la banca ha la ricevuta con i dati "
                         "presentati.\nConfermi la modifica ?");
  std::string errore;
  const std::string cbi = Flusso(Raccogli({0, 0, 0, 0, 0, 2}), Creditore(Data(2, 4, 2024)), &errore);
  ASSERT_EQ(errore, "");
  EXPECT_EQ(cbi.substr(19, 19), NomeFlussoCBI(Data(2, 4, 2024), kBancaAzienda));

  tag_FDV f;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, Data(10, 3, 2024), 12345), 1);
  const std::string bloccate = presentata +
                               "\nLe scadenze della fattura non si possono cambiare né cancellare.\nSe la banca ha "
                               "restituito la ricevuta, togliere prima il segno \"Presentata\" dalla scadenza.";
  const FileSnapshot prima = Fotografia();
  {
    CCommonFDV fdv;
    EXPECT_EQ(fdv.DelScadenzeCliente(&f), 0);
    EXPECT_EQ(TestiAvvisi(fdv.PrendiAvvisi()), std::vector<std::string>{bloccate});
  }
  {
    // The due dates forced to be made again, as the line runner does it.
    ::setenv("FORZASCADENZE", "1", 1);
    CCommonFDV fdv;
    CTransazione tran;
    ASSERT_TRUE(tran.Inizia());
    tag_FDV t = f;
    const int fatto = fdv.AggImpRecFDV(&t, nullptr, 0);
    tran.Chiudi(fatto);
    ::unsetenv("FORZASCADENZE");
    EXPECT_EQ(fatto, 0);
    EXPECT_EQ(TestiAvvisi(fdv.PrendiAvvisi()), std::vector<std::string>{bloccate});
  }
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  // Once the clerk takes the presented mark away (the bank gave the
  // receipts back), the due dates may go.
  for (tag_SCL t : Scadenze())
    if (t.NumeroFattura() == 12349) Marca(t, 0);
  tag_FDV g;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&g, Data(10, 3, 2024), 12349), 1);
  CCommonFDV fdv;
  EXPECT_EQ(fdv.DelScadenzeCliente(&g), 1);
  EXPECT_EQ(Scadenze().size(), 2u);
}

// A due date marked presented whose presentation bytes hold what an older
// file left there (blanks, a garbage bank or number): its list has no name
// to read, and no new list takes a name from it.
TEST_F(ListaRiBaTest, APresentationWithGarbageFieldsNamesNoList) {
  const std::vector<tag_TmpRIBA> tutte = Raccogli({});
  struct Caso {
    const char* cosa;
    std::function<void(tag_SCL&)> guasta;
  };
  const Caso casi[] = {
      {"blanks", [](tag_SCL& s) { std::memset(s.bytes + 96, ' ', 14); }},
      {"bank -1",
       [](tag_SCL& s) {
         s.SetDataPresentazione(Data(2, 4, 2024));
         s.SetBancaPresentazione(-1);
       }},
      {"bank INT_MIN",
       [](tag_SCL& s) {
         s.SetDataPresentazione(Data(2, 4, 2024));
         s.SetBancaPresentazione(INT32_MIN);
       }},
      {"progressive out of range",
       [](tag_SCL& s) {
         s.SetDataPresentazione(Data(2, 4, 2024));
         s.SetBancaPresentazione(kBancaAzienda);
         s.SetProgressivoPresentazione(-7);
       }},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.cosa);
    tag_SCL s = Scadenze()[0];
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetFlagScadenza(SCAD_PRESENTATA);
    c.guasta(s);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
    EXPECT_EQ(win::Cp1252ToUtf8(PresentazioneScadenza(s)),
              "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 è stata presentata alla banca\nin una "
              "lista Ri.Ba. di cui non è registrata la data.");
    EXPECT_EQ(ProgressivoNuovaListaRiBa(Data(2, 4, 2024), kBancaAzienda, nullptr), 0);
    EXPECT_EQ(ProgressivoNuovaListaRiBa(Data(2, 4, 2024), -1, nullptr), 0);
  }
  std::vector<tag_TmpRIBA> righe = tutte;
  DestinoAvvisi avvisi;
  ASSERT_EQ(SalvaListaRiBa(&righe, {Data(2, 4, 2024), kBancaAzienda, 0}, true, nullptr, avvisi), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Questa scadenza è stata tolta dalla lista:\n\nLa scadenza del 09/04/2024 della fattura 12345 del "
            "10/03/2024 (Società Né Più) è già presentata in una lista Ri.Ba. di cui non è registrata la data.");
  EXPECT_EQ(righe.size(), tutte.size() - 1);
  EXPECT_DATA_SOUND();
}

// Lists of one day and bank: a new list takes a name no presented due date
// has, and never a due date another list presented; its clerk is told
// which and where. The flow of a list carries only its own due dates.
TEST_F(ListaRiBaTest, AListNeverTakesANameOrADueDateAnotherListHas) {
  const double d = Data(2, 4, 2024);
  const std::vector<tag_TmpRIBA> tutte = Raccogli({});
  ASSERT_EQ(tutte.size(), 4u);
  const std::vector<tag_TmpRIBA> prime(tutte.begin(), tutte.begin() + 2), seconde(tutte.begin() + 2, tutte.end());
  EXPECT_EQ(ProgressivoNuovaListaRiBa(d, kBancaAzienda, nullptr), 0);
  std::vector<tag_TmpRIBA> a = prime;
  DestinoAvvisi avvisi;
  ASSERT_EQ(SalvaListaRiBa(&a, {d, kBancaAzienda, 0}, true, nullptr, avvisi), 1);
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_EQ(ProgressivoNuovaListaRiBa(d, kBancaAzienda, nullptr), 1);
  EXPECT_EQ(ProgressivoNuovaListaRiBa(d, kBancaAzienda, [](int p) { return p < 3; }), 3) << "a file has the name";
  EXPECT_EQ(ProgressivoNuovaListaRiBa(d + 86400, kBancaAzienda, nullptr), 0);

  // The name the clerk was offered was taken meanwhile.
  std::vector<tag_TmpRIBA> b = seconde;
  EXPECT_EQ(SalvaListaRiBa(&b, {d, kBancaAzienda, 0}, true, nullptr, avvisi), 0);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "Il nome LRB20240402_00801 è stato appena dato a una lista di un'altra postazione:\n"
            "la lista non è stata salvata, salvarla di nuovo.");
  EXPECT_EQ(b.size(), 2u);

  const std::string tolte =
      "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) è già presentata nella lista "
      "Ri.Ba. LRB20240402_00801.lrb (flusso CBI CBSTII20240402_00801.cbs).\n"
      "La scadenza del 09/05/2024 della fattura 12345 del 10/03/2024 (Società Né Più) è già presentata nella lista "
      "Ri.Ba. LRB20240402_00801.lrb (flusso CBI CBSTII20240402_00801.cbs).";
  b = tutte;
  ASSERT_EQ(SalvaListaRiBa(&b, {d, kBancaAzienda, 1}, true, nullptr, avvisi), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Queste scadenze sono state tolte dalla lista:\n\n" + tolte);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].NumeroFattura(), 12349);

  // Every due date went to the bank already: nothing is saved.
  std::vector<tag_TmpRIBA> c = tutte;
  c.push_back(tutte[0]);
  c.back().SetManuale(1);
  const FileSnapshot prima = Fotografia();
  EXPECT_EQ(SalvaListaRiBa(&c, {d, kBancaAzienda, 2}, true, nullptr, avvisi), 0);
  const std::string testo = win::Cp1252ToUtf8(TestoAvvisi(avvisi));
  EXPECT_EQ(testo.substr(0, testo.find('\n')), "La lista non è stata salvata: le sue scadenze sono già presentate.");
  EXPECT_NE(testo.find("fattura 12349 del 10/03/2024 (Mario Rossi) è già presentata nella lista Ri.Ba. "
                       "LRB20240402_00801_2.lrb (flusso CBI CBSTII20240402_00801_2.cbs)."),
            std::string::npos);
  EXPECT_EQ(c.size(), 1u) << "only the row added by hand is left";

  for (const tag_SCL& s : Scadenze()) {
    EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA);
    EXPECT_EQ(s.ProgressivoPresentazione(), s.NumeroFattura() == 12345 ? 0 : 1);
  }
  // The first list's flow: its own two receipts.
  const std::vector<tag_TmpRIBA> flusso = RigheFlussoRiBa(tutte, {d, kBancaAzienda, 0}, avvisi);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Il file CBI non contiene queste scadenze:\n\n"
            "La scadenza del 09/04/2024 della fattura 12349 del 10/03/2024 (Mario Rossi) è già presentata nella lista "
            "Ri.Ba. LRB20240402_00801_2.lrb (flusso CBI CBSTII20240402_00801_2.cbs).\n"
            "La scadenza del 09/05/2024 della fattura 12349 del 10/03/2024 (Mario Rossi) è già presentata nella lista "
            "Ri.Ba. LRB20240402_00801_2.lrb (flusso CBI CBSTII20240402_00801_2.cbs).");
  std::string errore;
  DatiCreditoreCBI cred = Creditore(d);
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(Flusso(flusso, cred, &errore), &f), "");
  EXPECT_EQ(f.ricevute.size(), 2u);
  EXPECT_EQ(f.nomeSupporto.substr(0, 19), "CBSTII2024040200801");
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_DATA_SOUND();
}

// What another list took is said in the clerk's letters, one due date or
// many; a long list names the first ten and counts the rest, so that its
// box fits the screen.
TEST_F(ListaRiBaTest, DueDatesTakenByAnotherListAreNamedTenAtMost) {
  for (int32_t n = 12350; n < 12354; ++n) Fattura(n, Data(11, 3, 2024), kSocieta, kBancaSocieta, 100);
  const double d = Data(2, 4, 2024);
  const std::vector<tag_TmpRIBA> tutte = Raccogli({});
  ASSERT_EQ(tutte.size(), 12u);
  std::vector<tag_TmpRIBA> a = {tutte[0]};
  DestinoAvvisi avvisi;
  ASSERT_EQ(SalvaListaRiBa(&a, {d, kBancaAzienda, 0}, true, nullptr, avvisi), 1);

  std::vector<tag_TmpRIBA> b = {tutte[0], tutte[1]};
  ASSERT_EQ(SalvaListaRiBa(&b, {d, kBancaAzienda, 1}, true, nullptr, avvisi), 1);
  const std::string una = win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione));
  EXPECT_EQ(una.substr(0, una.find('\n')), "Questa scadenza è stata tolta dalla lista:");
  EXPECT_EQ(b.size(), 1u);

  std::vector<tag_TmpRIBA> c = tutte;
  ASSERT_EQ(SalvaListaRiBa(&c, {d, kBancaAzienda, 2}, true, nullptr, avvisi), 1);
  EXPECT_EQ(c.size(), 10u);
  TestoAvvisi(avvisi, Avviso::Tipo::Attenzione);

  std::vector<tag_TmpRIBA> e = tutte;
  EXPECT_EQ(SalvaListaRiBa(&e, {d, kBancaAzienda, 3}, true, nullptr, avvisi), 0);
  const std::string tutteTolte = win::Cp1252ToUtf8(TestoAvvisi(avvisi));
  EXPECT_EQ(tutteTolte.substr(0, tutteTolte.find('\n')),
            "La lista non è stata salvata: le sue scadenze sono già presentate.");
  size_t nominate = 0;
  for (size_t at = tutteTolte.find("\nLa scadenza del "); at != std::string::npos;
       at = tutteTolte.find("\nLa scadenza del ", at + 1))
    ++nominate;
  EXPECT_EQ(nominate, 10u) << tutteTolte;
  const std::string coda = ").\n... e altre 2 scadenze.";
  ASSERT_GT(tutteTolte.size(), coda.size());
  EXPECT_EQ(tutteTolte.substr(tutteTolte.size() - coda.size()), coda);
  EXPECT_DATA_SOUND();
}

// "Salva" of the whole list under its day's first name.
class SalvaListaTest : public ListaRiBaTest {
 protected:
  void SetUp() override {
    ListaRiBaTest::SetUp();
    if (HasFatalFailure()) return;
    tutte_ = Raccogli({});
    ASSERT_EQ(tutte_.size(), 4u);
    lrb_ = NomeFileListaRiBa(dir_.path().toStdString(), nome_.data, nome_.banca) + ".LRB";
  }
  int Salva(DestinoAvvisi& avvisi) {
    std::vector<tag_TmpRIBA> righe = tutte_;
    return SalvaFileListaRiBa(&righe, nome_, true, testata_, lrb_, avvisi);
  }
  // 1 when the list file is there, whole, and every due date of the list
  // is presented in it; 0 when neither the file nor a mark is; -1 split.
  int Stato() {
    int marcate = 0;
    for (const tag_SCL& s : Scadenze()) marcate += PresentataNellaLista(s, nome_);
    const bool file = std::filesystem::exists(lrb_);
    if (file && marcate == static_cast<int>(tutte_.size()) && Leggi(lrb_) == CodificaListaRiBa(testata_, tutte_))
      return 1;
    return !file && marcate == 0 ? 0 : -1;
  }
  // After a failed save: neither, every data file as it was.
  void NullaCambiato(const FileSnapshot& prima) {
    EXPECT_EQ(Stato(), 0);
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  // The end of a save that got through.
  void Salvata() {
    EXPECT_EQ(Stato(), 1);
    EXPECT_EQ(PrintToString(CheckListeRiBa({dir_.path().toStdString()})), "{}");
    EXPECT_DATA_SOUND();
  }

  std::vector<tag_TmpRIBA> tutte_;
  std::string lrb_;
  const NomeRiBa nome_{Data(2, 4, 2024), kBancaAzienda, 0};
  const TestataListaRiBa testata_{Data(1, 3, 2024), Data(31, 3, 2024), Data(2, 4, 2024), 0, 0, kBancaAzienda};
};

// The list file fails at each of its steps (open, write, sync, close,
// rename, the folder's sync): nothing is marked, no file is left, the
// clerk is told.
TEST_F(SalvaListaTest, AFileFailingAtEachStepLeavesNoFileAndNoMark) {
  const FileSnapshot prima = Fotografia();
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 20);
    CExportSink::FailStepForTesting(n, ENOSPC);
    DestinoAvvisi avvisi;
    const int fatto = Salva(avvisi);
    CExportSink::FailStepForTesting(0, 0);
    const std::string detto = win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione));
    if (fatto) {
      EXPECT_EQ(detto, "");
      EXPECT_GE(n, 6) << "open, write, sync, close, rename and the folder's sync";
      break;
    }
    EXPECT_NE(detto.find("Impossibile scrivere il file " + lrb_), std::string::npos) << detto;
    EXPECT_NE(detto.find("Le scadenze non sono state marcate come presentate:\nil file della lista non è stato "
                         "scritto."),
              std::string::npos)
        << detto;
    NullaCambiato(prima);
  }
  Salvata();
}

// The marking fails at each of its writes, and the engine at each of its
// own writes, syncs and renames below: the list file, already in place,
// goes again; nothing is marked.
TEST_F(SalvaListaTest, AMarkingFailingAtEachCallTakesTheFileOutAgain) {
  const FileSnapshot prima = Fotografia();
  btr::CountWrites();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(Salva(avvisi), 1);
  }
  const int scritture = btr::WritesCounted();
  btr::CountWrites();
  EXPECT_EQ(scritture, 4);
  Ripristina(prima);
  std::filesystem::remove(lrb_);
  for (int n = 1; n <= scritture; ++n) {
    SCOPED_TRACE(n);
    btr::FailWriteAt(n, B_IO_ERROR);
    DestinoAvvisi avvisi;
    EXPECT_EQ(Salva(avvisi), 0);
    btr::CountWrites();
    avvisi.PrendiAvvisi();
    box_.Clear();
    NullaCambiato(prima);
  }
  // Below the engine: every write, sync, rename of its local files in turn.
  if (OnServer()) {
    DestinoAvvisi avvisi;
    ASSERT_EQ(Salva(avvisi), 1);
    Salvata();
    return;
  }
  static int conta = 0, fallisce = 0;
  static std::string radice;
  radice = Root();
  ChiudiTuttiIFile();
  btr::SetIoFault([](btr::IoOp op, const char* path) {
    if (op == btr::IoOp::Check || std::string(path).compare(0, radice.size(), radice) != 0) return 0;
    return ++conta == fallisce ? EIO : 0;
  });
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  int giri = 0;
  for (fallisce = 1;; ++fallisce) {
    SCOPED_TRACE(fallisce);
    ASSERT_LT(fallisce, 500);
    conta = 0;
    DestinoAvvisi avvisi;
    const int fatto = Salva(avvisi);
    avvisi.PrendiAvvisi();
    box_.Clear();
    const bool finito = conta < fallisce;
    // What the files hold once opened again, as the next session sees them.
    ChiudiTuttiIFile();
    const int f = fallisce;
    fallisce = 0;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    const int stato = Stato();
    EXPECT_EQ(stato, fatto) << "saved " << fatto;
    if (finito) break;
    ++giri;
    ChiudiTuttiIFile();
    ASSERT_TRUE(prima.Restore(Root()));
    std::filesystem::remove(lrb_);
    fallisce = f;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  EXPECT_GT(giri, 3);
  Salvata();
  // A disk whose every sync fails: the commit does not land, as the
  // engine reads back: the list is not saved, its file goes, and it says so.
  ChiudiTuttiIFile();
  ASSERT_TRUE(prima.Restore(Root()));
  std::filesystem::remove(lrb_);
  btr::SetIoFault([](btr::IoOp op, const char*) { return op == btr::IoOp::Sync ? EIO : 0; });
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  {
    DestinoAvvisi avvisi;
    EXPECT_EQ(Salva(avvisi), 0);
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
              "Le scadenze non sono state marcate come presentate:\nil file della lista è stato cancellato.");
    EXPECT_FALSE(std::filesystem::exists(lrb_));
    box_.Clear();
  }
  // Nor can it read back what the failed commit left (its reads refused
  // once the files are open): not known, said so; the list file stays,
  // named, holding no list.
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  btr::SetIoFault([](btr::IoOp op, const char*) { return op == btr::IoOp::Sync || op == btr::IoOp::Check ? EIO : 0; });
  DestinoAvvisi avvisi;
  EXPECT_EQ(Salva(avvisi), 0);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "Dopo l'errore del salvataggio non è stato possibile rileggere le scadenze:\nnon si sa se sono marcate "
            "come presentate.|Il file della lista " +
                lrb_ + " resta:\ncontrollare le scadenze (scelta \"Tutte\") prima di salvare di nuovo.");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il disco ha dato un errore alla fine del salvataggio e non è stato "
                                                   "possibile rileggere se le modifiche\nsono state salvate: "
                                                   "controllare i dati prima di ripetere l'operazione."});
  box_.Clear();
  ChiudiTuttiIFile();
  btr::SetIoFault(nullptr);
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  for (const tag_SCL& s : Scadenze()) EXPECT_FALSE(ScadenzaPresentata(s));
  TestataListaRiBa t;
  std::vector<tag_TmpRIBA> righe;
  ASSERT_TRUE(DecodificaListaRiBa(Leggi(lrb_), &t, &righe, avvisi));
  EXPECT_TRUE(ListaRiBaNonSalvata(righe, nome_));
}

// A disk that keeps failing from each call of "Salva" on, the data files
// and the list file's folder alike: the clerk is never told the opposite
// of what is stored. Said saved, the file is there and its due dates
// marked; said not saved, none is marked; a due date is never marked
// without its list file, and a list file left is named.
TEST_F(SalvaListaTest, ADiskThatKeepsFailingNeverSaysTheOppositeOfWhatIsStored) {
  if (OnServer()) GTEST_SKIP() << "the data files are the server's";
  // The syncs are where a commit fails after its data reached the disk:
  // the sweep runs durable, in a program of its own.
  const char* durevole = std::getenv("ORV_TEST_DURABLE");
  if (!durevole || std::string(durevole) != "1") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_TEST_DURABLE", "1");
    env.remove("GTEST_SHARD_INDEX");
    env.remove("GTEST_TOTAL_SHARDS");
    QProcess figlio;
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    figlio.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=SalvaListaTest.ADiskThatKeepsFailingNeverSaysTheOppositeOfWhatIsStored"});
    ASSERT_TRUE(figlio.waitForFinished(600000));
    const std::string out = figlio.readAll().toStdString();
    EXPECT_EQ(figlio.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    return;
  }
  const FileSnapshot prima = Fotografia();
  const std::string cartella = dir_.path().toStdString();
  ChiudiTuttiIFile();
  int giri = 0, incerti = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "failing from call " << n);
    ASSERT_LT(n, 3000);
    const faulttest::FaultRound giro = faulttest::FailFromCall(n, cartella, [&] {
      if (ApriTuttiIFile(Source(), 1) != 1) return std::string("0|i file non si aprono");
      DestinoAvvisi avvisi;
      std::string testi = std::to_string(Salva(avvisi));
      for (const Avviso& a : avvisi.PrendiAvvisi()) testi += "|" + a.testo;
      return testi;
    });
    if (!giro.started) GTEST_SKIP() << "no trace of system calls here";
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    const std::string detto = win::Cp1252ToUtf8(giro.report);
    int marcate = 0;
    for (const tag_SCL& s : Scadenze()) marcate += ScadenzaPresentata(s);
    const bool file = std::filesystem::exists(lrb_);
    const bool incerto = detto.find("resta:\ncontrollare le scadenze") != std::string::npos;
    if (detto.rfind("1", 0) == 0) {
      EXPECT_EQ(Stato(), 1) << detto;
    } else if (incerto) {
      ++incerti;
      EXPECT_TRUE(file) << detto;
    } else {
      EXPECT_EQ(marcate, 0) << "said not saved: " << detto;
      if (file) {
        EXPECT_NE(detto.find(lrb_), std::string::npos) << "a list file left unnamed: " << detto;
      }
    }
    if (marcate) {
      EXPECT_TRUE(file) << "due dates marked without their list file: " << detto;
    }
    if (giro.failed == 0) {
      EXPECT_EQ(detto, "1");
      break;
    }
    ++giri;
    if (HasFailure()) break;
    ChiudiTuttiIFile();
    ASSERT_TRUE(prima.Restore(Root()));
    for (const auto& e : std::filesystem::directory_iterator(cartella))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
  }
  std::printf("%d rounds, %d of them uncertain\n", giri, incerti);
  EXPECT_GT(giri, 10);
  Salvata();
}

// The marking fails and the list file cannot be taken out again (its name
// now holds a folder): the clerk is told which file to delete.
TEST_F(SalvaListaTest, AListFileThatCannotBeTakenOutIsNamed) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  static std::string lista, radice;
  lista = lrb_;
  radice = Root();
  ChiudiTuttiIFile();
  btr::SetIoFault([](btr::IoOp op, const char* path) {
    if (op != btr::IoOp::Write || std::string(path).compare(0, radice.size(), radice) != 0) return 0;
    if (!std::filesystem::is_regular_file(lista)) return 0;
    std::filesystem::remove(lista);
    std::filesystem::create_directory(lista);
    return EIO;
  });
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  DestinoAvvisi avvisi;
  EXPECT_EQ(Salva(avvisi), 0);
  box_.Clear();
  ChiudiTuttiIFile();
  btr::SetIoFault(nullptr);
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "Le scadenze non sono state marcate come presentate,\nma il file della lista " + lrb_ +
                " è rimasto e non vale:\ncancellarlo prima di salvare di nuovo.");
  for (const tag_SCL& s : Scadenze()) EXPECT_FALSE(ScadenzaPresentata(s));
  std::filesystem::remove(lrb_);
  EXPECT_DATA_SOUND();
}

// "Salva" killed at each of its system calls: the list file is there and
// its due dates are marked, or no due date is marked; a file left without
// its marks (killed between the rename and the commit) holds no list, and
// the next list of the day takes its name over it.
TEST_F(SalvaListaTest, AKillAtAnySystemCallNeverMarksADueDateWithoutItsListFile) {
  const FileSnapshot prima = Fotografia();
  ChiudiTuttiIFile();
  int uccisioni = 0, orfane = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE(::testing::Message() << "call " << k);
    ASSERT_LT(k, 5000);
    const killtest::KillRound giro = killtest::KillAtSyscall(
        k, [&] { return ApriTuttiIFile(Source(), 1) == 1 ? 0 : 100; },
        [&] {
          DestinoAvvisi avvisi;
          if (Salva(avvisi) != 1) std::_Exit(101);
        });
    ASSERT_TRUE(giro.started) << "exit " << giro.exitCode;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    int stato = Stato();
    if (stato == -1) {
      TestataListaRiBa t;
      std::vector<tag_TmpRIBA> righe;
      DestinoAvvisi avvisi;
      ASSERT_TRUE(DecodificaListaRiBa(Leggi(lrb_), &t, &righe, avvisi));
      EXPECT_TRUE(ListaRiBaNonSalvata(righe, nome_)) << "a due date marked without its list file";
      EXPECT_EQ(Raccogli({}).size(), tutte_.size()) << "its due dates are collected again";
      ++orfane;
      stato = 0;
    }
    if (!giro.killed) {
      EXPECT_EQ(giro.exitCode, 0);
      EXPECT_EQ(stato, 1);
      break;
    }
    ++uccisioni;
    ChiudiTuttiIFile();
    ASSERT_TRUE(prima.Restore(Root()));
    std::filesystem::remove(lrb_);
    for (const auto& e : std::filesystem::directory_iterator(dir_.path().toStdString()))
      if (e.path().filename().string().rfind(".LRB", 0) == 0) std::filesystem::remove(e.path());
  }
  EXPECT_GT(uccisioni, 20);
  EXPECT_GT(orfane, 0);
  std::printf("%d kills, %d list files left unsaved\n", uccisioni, orfane);
  Salvata();
}

// What two lists sharing one name used to leave: the second list's file
// over the first's, and the same receipts in two flows.
// A saved list whose due dates are then moved in their card, which keeps
// their "Presentata" mark: the list read back still knows its name, its
// print says where they went, and its flow (or the list saved again) gives
// them back in the same transaction, saying so; a new list then takes
// them and its flow sends them. The flow of what stays is the flow of
// those rows, byte for byte.
class ScadenzeSpostateTest : public SalvaListaTest {
 protected:
  // The due-date card's save of the row's due date on another day.
  static void Sposta(const tag_TmpRIBA& r, double data) {
    tag_SCL vista = ChiaveScadenzaRiBa(r);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&vista), 1);
    tag_SCL nuova = vista;
    nuova.SetDataScadenza(data);
    std::string rifiuto;
    ASSERT_EQ(ScriviScadenzaCliente(&vista, &nuova, &rifiuto), 1) << rifiuto;
  }
  std::string Cartella() const { return dir_.path().toStdString(); }
  // The list read back from its file, its name as the window finds it.
  std::vector<tag_TmpRIBA> Caricata(int* progressivo) {
    TestataListaRiBa t;
    std::vector<tag_TmpRIBA> righe;
    DestinoAvvisi avvisi;
    EXPECT_TRUE(DecodificaListaRiBa(Leggi(lrb_), &t, &righe, avvisi)) << TestoAvvisi(avvisi);
    *progressivo = ProgressivoListaCaricata(righe, t.dataPresentazione, t.banca, 0);
    return righe;
  }
  // A new list of what is left to present, saved under the next free name
  // and its flow written: the due dates it sent, by day.
  std::vector<std::string> NuovaLista() {
    std::vector<tag_TmpRIBA> righe = Raccogli({});
    const int p = ProgressivoNuovaListaRiBa(nome_.data, nome_.banca, [&](int q) {
      return std::filesystem::exists(NomeFileListaRiBa(Cartella(), nome_.data, nome_.banca, q) + ".LRB");
    });
    const NomeRiBa nome{nome_.data, nome_.banca, p};
    DestinoAvvisi avvisi;
    const std::string lrb = NomeFileListaRiBa(Cartella(), nome.data, nome.banca, p) + ".LRB";
    EXPECT_EQ(SalvaFileListaRiBa(&righe, nome, true, testata_, lrb, avvisi), 1);
    DatiCreditoreCBI c = Creditore(nome.data);
    c.progressivo = p;
    const std::string cbs = NomeFileCBI(Cartella(), nome.data, nome.banca, p) + ".CBS";
    EXPECT_TRUE(ScriviFlussoRiBa(righe, nome, c, Fiscale, cbs, avvisi));
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    FlussoCBI f;
    EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
    std::vector<std::string> giorni;
    for (const RicevutaCBI& r : f.ricevute) giorni.push_back(r.scadenza);
    return giorni;
  }
  const std::string cbs_ = NomeFileCBI(dir_.path().toStdString(), Data(2, 4, 2024), kBancaAzienda) + ".CBS";
};

TEST_F(ScadenzeSpostateTest, AMovedDueDateIsSentByAFlowOrTakenByANewList) {
  const std::string riga0 = "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) ";
  const std::string riga1 = "La scadenza del 09/05/2024 della fattura 12345 del 10/03/2024 (Società Né Più) ";
  const std::string entrambe = "non è più tra le scadenze della fattura: è stata spostata o data a un altro cliente "
                               "dopo la raccolta della lista; la fattura ha ora queste altre scadenze: 20/04/2024, "
                               "20/05/2024.";
  const std::string torna = " Torna tra le scadenze da presentare.";
  struct Caso {
    const char* caso;
    size_t righe;                    // the list: the first rows collected
    size_t spostate;                 // its first rows moved to the 20th
    std::vector<std::string> detto;  // where each went
    std::vector<std::string> nuova;  // the days the new list's flow sends (the other invoice's too)
  };
  const Caso casi[] = {
      {"one of two, its sister sent",
       2,
       1,
       {riga0 + "è stata spostata al 20/04/2024 dopo la raccolta della lista."},
       {"200424", "090424", "090524"}},
      {"both", 2, 2, {riga0 + entrambe, riga1 + entrambe}, {"200424", "200524", "090424", "090524"}},
      {"both, beside another invoice", 4, 2, {riga0 + entrambe, riga1 + entrambe}, {"200424", "200524"}},
  };
  const FileSnapshot prima = Fotografia();
  for (const Caso& c : casi)
    for (const bool salvaDiNuovo : {false, true}) {
      SCOPED_TRACE(std::string(c.caso) + (salvaDiNuovo ? ", the list saved again" : ", its flow"));
      Ripristina(prima);
      for (const auto& e : std::filesystem::directory_iterator(Cartella()))
        if (e.is_regular_file()) std::filesystem::remove(e.path());
      std::vector<tag_TmpRIBA> lista(tutte_.begin(), tutte_.begin() + static_cast<long>(c.righe));
      {
        DestinoAvvisi avvisi;
        ASSERT_EQ(SalvaFileListaRiBa(&lista, nome_, true, testata_, lrb_, avvisi), 1);
      }
      const double nuovi[] = {Data(20, 4, 2024), Data(20, 5, 2024)};
      for (size_t i = 0; i < c.spostate; ++i) Sposta(lista[i], nuovi[i]);
      for (const tag_SCL& s : Scadenze()) EXPECT_EQ(ScadenzaPresentata(s), s.NumeroFattura() == 12345 || c.righe == 4);

      // Read back, the list knows its name: its flow needs no save first.
      int progressivo = -1;
      std::vector<tag_TmpRIBA> righe = Caricata(&progressivo);
      EXPECT_EQ(progressivo, 0);
      std::vector<std::string> resi;
      for (const std::string& t : c.detto) resi.push_back(t + torna);
      auto elenco = [](std::string testa, const std::vector<std::string>& voci) {
        for (const std::string& v : voci) testa += "\n" + v;
        return testa;
      };
      {
        DestinoAvvisi avvisi;
        RigheStampaRiBa(righe, avvisi, &nome_);
        const std::string detto = win::Cp1252ToUtf8(TestoAvvisi(avvisi));
        for (const std::string& t : c.detto) EXPECT_NE(detto.find(t), std::string::npos) << detto;
        EXPECT_EQ(detto.find("cancellata"), std::string::npos) << detto;
      }
      const bool restano = c.righe > c.spostate;
      DestinoAvvisi avvisi;
      if (salvaDiNuovo) {
        EXPECT_EQ(SalvaFileListaRiBa(&righe, nome_, false, testata_, lrb_, avvisi), 1);
        EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
                  elenco(resi.size() == 1 ? "Questa scadenza è stata tolta dalla lista:\n"
                                          : "Queste scadenze sono state tolte dalla lista:\n",
                         resi));
        const std::vector<tag_TmpRIBA> tenute(tutte_.begin() + static_cast<long>(c.spostate),
                                              tutte_.begin() + static_cast<long>(c.righe));
        EXPECT_EQ(righe.size(), tenute.size());
        EXPECT_EQ(Leggi(lrb_), CodificaListaRiBa(testata_, tenute));
      } else {
        EXPECT_EQ(ScriviFlussoRiBa(righe, nome_, Creditore(nome_.data), Fiscale, cbs_, avvisi), restano);
        EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, restano ? Avviso::Tipo::Attenzione : Avviso::Tipo::Errore)),
                  elenco(restano ? "Il file CBI non contiene queste scadenze:\n"
                                 : "Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto. "
                                   "Queste scadenze ne sono state tolte:\n",
                         resi));
        if (restano) {
          // The flow of the rows that stay, byte for byte.
          std::string errore;
          const std::vector<tag_TmpRIBA> tenute(tutte_.begin() + static_cast<long>(c.spostate),
                                                tutte_.begin() + static_cast<long>(c.righe));
          EXPECT_EQ(Leggi(cbs_), Flusso(tenute, Creditore(nome_.data), &errore)) << errore;
          std::filesystem::remove(dir_.path().toStdString() + "/flusso.CBS");
        } else {
          EXPECT_FALSE(std::filesystem::exists(cbs_));
        }
        // Its name still known once nothing of it is presented.
        Caricata(&progressivo);
        EXPECT_EQ(progressivo, 0);
      }
      // What stays is presented in the list; the moved due dates wait for a
      // new list, which sends them.
      for (const tag_SCL& s : Scadenze())
        EXPECT_EQ(ScadenzaPresentata(s), s.DataScadenza() != nuovi[0] && s.DataScadenza() != nuovi[1] &&
                                             (s.NumeroFattura() == 12345 || c.righe == 4))
            << gUtil.Format10D(s.DataScadenza());
      EXPECT_EQ(NuovaLista(), c.nuova);
      for (const tag_SCL& s : Scadenze()) EXPECT_TRUE(ScadenzaPresentata(s)) << gUtil.Format10D(s.DataScadenza());
      EXPECT_EQ(PrintToString(CheckListeRiBa({Cartella()})), "{}");
      EXPECT_DATA_SOUND();
    }
}

// The invoice total of a due date ("Fattura") typed or emptied in its card
// after the list was saved is a change: the flow leaves the due date out
// and gives it back.
TEST_F(ScadenzeSpostateTest, AnInvoiceTotalTypedInTheCardIsAChange) {
  struct Caso {
    const char* caso;
    double fattura;
    const char* detto;
  };
  const Caso casi[] = {
      {"typed", 1500, "la fattura ha un totale di 1.500,00 invece di 1.220,00."},
      {"emptied", 0, "la fattura ha un totale di 0,00 invece di 1.220,00."},
  };
  const FileSnapshot prima = Fotografia();
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    Ripristina(prima);
    std::filesystem::remove(cbs_);
    std::vector<tag_TmpRIBA> righe = tutte_;
    DestinoAvvisi avvisi;
    ASSERT_EQ(SalvaFileListaRiBa(&righe, nome_, true, testata_, lrb_, avvisi), 1);
    tag_SCL vista = ChiaveScadenzaRiBa(righe[0]);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&vista), 1);
    tag_SCL nuova = vista;
    nuova.SetImponibileFattura(c.fattura);
    nuova.SetIVAFattura(0);
    nuova.SetSpeseIncassoFattura(0);
    nuova.SetTotaleFattura(c.fattura);
    std::string rifiuto;
    ASSERT_EQ(ScriviScadenzaCliente(&vista, &nuova, &rifiuto), 1) << rifiuto;
    EXPECT_TRUE(ScriviFlussoRiBa(righe, nome_, Creditore(nome_.data), Fiscale, cbs_, avvisi));
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
              std::string("Il file CBI non contiene queste scadenze:\n\nLa scadenza del 09/04/2024 della fattura 12345 "
                          "del 10/03/2024 (Società Né Più) è cambiata dopo la raccolta della lista: ") +
                  c.detto + " Torna tra le scadenze da presentare.");
    FlussoCBI f;
    EXPECT_EQ(ControllaCBI(Leggi(cbs_), &f), "");
    EXPECT_EQ(f.ricevute.size(), 3u);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&vista), 1);
    EXPECT_FALSE(ScadenzaPresentata(vista));
    EXPECT_DATA_SOUND();
  }
}

// The flow that gives back a moved due date fails at each step of its file,
// and at each write of the give-back: no file, every data file and the list
// file as they were.
TEST_F(ScadenzeSpostateTest, AFlowFailingAtEachStepGivesNothingBack) {
  std::vector<tag_TmpRIBA> righe = tutte_;
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(SalvaFileListaRiBa(&righe, nome_, true, testata_, lrb_, avvisi), 1);
  }
  Sposta(righe[0], Data(20, 4, 2024));
  const std::string lista = Leggi(lrb_);
  const FileSnapshot prima = Fotografia();
  auto nullaCambiato = [&] {
    EXPECT_FALSE(std::filesystem::exists(cbs_));
    EXPECT_EQ(Leggi(lrb_), lista);
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  };
  auto scrivi = [&](DestinoAvvisi& avvisi) {
    return ScriviFlussoRiBa(righe, nome_, Creditore(nome_.data), Fiscale, cbs_, avvisi);
  };
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 100);
    CExportSink::FailStepForTesting(n, ENOSPC);
    DestinoAvvisi avvisi;
    const bool fatto = scrivi(avvisi);
    CExportSink::FailStepForTesting(0, 0);
    const std::string detto = win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione));
    if (fatto) {
      EXPECT_GE(n, 6) << "open, write, sync, close, rename and the folder's sync";
      EXPECT_NE(detto.find("Torna tra le scadenze da presentare."), std::string::npos) << detto;
      break;
    }
    EXPECT_NE(detto.find("Impossibile scrivere il file " + cbs_), std::string::npos) << detto;
    EXPECT_EQ(detto.find("Torna"), std::string::npos) << detto;
    nullaCambiato();
  }
  Ripristina(prima);
  std::filesystem::remove(cbs_);
  btr::CountWrites();
  {
    DestinoAvvisi avvisi;
    ASSERT_TRUE(scrivi(avvisi));
    avvisi.PrendiAvvisi();
  }
  const int scritture = btr::WritesCounted();
  btr::CountWrites();
  EXPECT_GE(scritture, 1);
  for (int n = 1; n <= scritture; ++n) {
    SCOPED_TRACE(n);
    Ripristina(prima);
    std::filesystem::remove(cbs_);
    btr::FailWriteAt(n, B_IO_ERROR);
    DestinoAvvisi avvisi;
    EXPECT_FALSE(scrivi(avvisi));
    btr::CountWrites();
    avvisi.PrendiAvvisi();
    box_.Clear();
    nullaCambiato();
  }
  Ripristina(prima);
  DestinoAvvisi avvisi;
  EXPECT_TRUE(scrivi(avvisi));
  avvisi.PrendiAvvisi();
  EXPECT_DATA_SOUND();
}

TEST_F(ListaRiBaTest, TheListCheckerFindsAReceiptInTwoFlowsAndADueDateItsListLost) {
  const double d = Data(2, 4, 2024);
  const std::vector<tag_TmpRIBA> tutte = Raccogli({});
  ASSERT_EQ(MarcaPresentate({tutte[0], tutte[1]}, d), 1);
  const std::string cartella = dir_.path().toStdString() + "/liste";
  std::filesystem::create_directory(cartella);
  TestataListaRiBa t{0, 0, d, 0, 0, kBancaAzienda};
  std::ofstream(cartella + "/LRB20240402_00801.LRB", std::ios::binary) << CodificaListaRiBa(t, {tutte[0], tutte[1]});
  EXPECT_EQ(PrintToString(CheckListeRiBa({cartella})), "{}");
  std::ofstream(cartella + "/LRB20240402_00801.LRB", std::ios::binary) << CodificaListaRiBa(t, {tutte[2], tutte[3]});
  std::ofstream(cartella + "/Copia.LRB", std::ios::binary) << CodificaListaRiBa(t, {tutte[0]});
  DatiCreditoreCBI c = Creditore(d);
  std::string errore;
  for (int p = 0; p < 2; ++p) {
    c.progressivo = p;
    std::ofstream(cartella + "/" + std::to_string(p) + ".CBS", std::ios::binary) << Flusso({tutte[0]}, c, &errore);
  }
  const Problems trovati = CheckListeRiBa({cartella});
  ASSERT_EQ(trovati.size(), 5u) << PrintToString(trovati);
  EXPECT_EQ(std::count_if(trovati.begin(), trovati.end(),
                          [](const std::string& t) { return t.find("che non la contiene") != std::string::npos; }),
            2);
  EXPECT_EQ(std::count_if(trovati.begin(), trovati.end(),
                          [](const std::string& t) {
                            return t.find("in due flussi CBI: CBSTII2024040200801") != std::string::npos;
                          }),
            1);
  // The list written over the first holds due dates it never presented.
  EXPECT_EQ(std::count_if(trovati.begin(), trovati.end(),
                          [](const std::string& t) {
                            return t.find("(cliente 103, fattura 12349 del 10/03/2024) è nella lista "
                                          "LRB20240402_00801, che non la presenta") != std::string::npos;
                          }),
            2);
}

// A credit note paid by bank receipts asks the bank for nothing: its
// instalments are settled directly, and a negative bank-receipt due date
// left by an older release is never offered to the list.
TEST_F(ListaRiBaTest, ACreditNoteMakesNoBankReceiptAndNoNegativeRowIsOffered) {
  tag_FDV nc;
  nc.SetData(Data(20, 3, 2024));
  nc.SetNumero(CCommonDocumenti().CodificaNumSerie(3, "NC"));
  nc.SetCliente(kSocieta);
  nc.SetFlags(FDV_NOTA_CREDITO);
  nc.SetImponibile(-100);
  nc.SetIVA(-22);
  nc.SetTotale(-122);
  nc.SetPagamento("RB 30 60");
  nc.SetBanca(kBancaSocieta);
  nc.SetBancaEffetti(kBancaAzienda);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&nc), 1);
  ASSERT_EQ(CCommonFDV().GeneraScadenzeCliente(&nc), 1);
  double somma = 0;
  std::vector<tag_SCL> della;
  for (const tag_SCL& s : Scadenze())
    if (s.NumeroFattura() == nc.Numero()) della.push_back(s);
  ASSERT_EQ(della.size(), 2u);
  for (const tag_SCL& s : della) {
    EXPECT_EQ(s.TipoPagamento(), PGM_RIMESSA_DIRETTA);
    somma += orv::scadenze::DaPagareScadenza(s);
  }
  EXPECT_DOUBLE_EQ(somma, -122) << "the credit stays in its due dates";
  EXPECT_EQ(Raccogli({0, 0, 0, 0, 0, 2}).size(), 4u) << "only the two invoices' receipts";
  // As an older release made it: a negative bank receipt.
  tag_SCL vecchia = della[0];
  tag_SCL riba = vecchia;
  riba.SetTipoPagamento(PGM_RICEVUTA_BANCARIA);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&riba, &vecchia), 1);
  for (const tag_TmpRIBA& r : Raccogli({0, 0, 0, 0, 0, 2})) EXPECT_GT(r.Importo(), 0);
  EXPECT_EQ(Raccogli({}).size(), 4u);
}

// A paid or suspended due date listed disabled never went to the bank: the
// saving of the list leaves it as it is, so that undoing the payment brings
// it back into the next list.
TEST_F(ListaRiBaTest, MarkingLeavesDueDatesListedBecausePaidOrSuspended) {
  const auto tutte = Scadenze();
  Marca(tutte[1], SCAD_PAGATA);
  Marca(tutte[2], SCAD_SOSPESA);
  auto righe = Raccogli({});
  ASSERT_EQ(righe.size(), 4u);
  righe[3].SetDisabilitata(1);  // excluded by the clerk
  ASSERT_EQ(MarcaPresentate(righe, Data(2, 4, 2024)), 1);
  const auto dopo = Scadenze();
  EXPECT_EQ(dopo[0].FlagScadenza(), SCAD_PRESENTATA);
  EXPECT_EQ(dopo[1].FlagScadenza(), SCAD_PAGATA) << "paid: not presented";
  EXPECT_EQ(dopo[2].FlagScadenza(), SCAD_SOSPESA) << "suspended: not presented";
  EXPECT_EQ(dopo[3].FlagScadenza(), SCAD_PRESENTATA | SCAD_SOSPESA) << "excluded by the clerk";
  // The payment undone: the due date is to present again.
  Marca(dopo[1], 0);
  const auto ancora = Raccogli({});
  ASSERT_EQ(ancora.size(), 2u) << "the one paid, then the one still suspended";
  EXPECT_EQ(ancora[0].Disabilitata() + ancora[1].Disabilitata(), 1);
  const tag_TmpRIBA& ripresa = ancora[0].Disabilitata() ? ancora[1] : ancora[0];
  EXPECT_EQ(ripresa.DataScadenza(), tutte[1].DataScadenza());
  EXPECT_EQ(ripresa.Cliente(), tutte[1].Cliente());
  EXPECT_DATA_SOUND();
}

TEST_F(ListaRiBaTest, CbiFlowIsCleanUnderThePublishedLayout) {
  auto righe = Raccogli({});
  righe[3].SetDisabilitata(1);
  std::string errore;
  const std::string flusso = Flusso(righe, Creditore(), &errore);
  ASSERT_EQ(errore, "");
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(flusso, &f), "");
  ASSERT_EQ(f.ricevute.size(), 3u);
  EXPECT_EQ(flusso.size(), 120u * (2 + 7 * 3));
  EXPECT_EQ(f.sia, "A1B2C");
  EXPECT_EQ(f.abiCreditore, "05428");
  EXPECT_EQ(f.cabCreditore, "11101");
  EXPECT_EQ(f.contoCreditore, "000000123456");
  EXPECT_EQ(f.nomeSupporto, "CBSTII2024040100801");
  EXPECT_EQ(f.ricevute[0].centesimi, 61000);
  EXPECT_EQ(f.ricevute[0].debitore, "Societa' Ne' Piu'");
  EXPECT_EQ(f.ricevute[0].codiceDebitore, "12345678903") << "VAT number without a fiscal code";
  EXPECT_EQ(f.ricevute[2].codiceDebitore, "RSSMRA80A01H501U");
  EXPECT_EQ(f.ricevute[2].abiDebitore, "02008");
  EXPECT_EQ(f.totale, 61000 + 61000 + 30500);
  EXPECT_NE(flusso.find("Forli' FC"), std::string::npos);
  EXPECT_NE(f.ricevute[0].numeroRicevuta, f.ricevute[2].numeroRicevuta) << "invoices 12345 and 12349 due the same day";
  // The same list gives the same flow.
  EXPECT_EQ(Flusso(righe, Creditore(), &errore), flusso);
}

// The flow of a saved list is written from its due dates as stored then:
// one changed since (what it asks) stays out, named, and goes back to be
// presented by a new list; the rest, the total included, is what the
// stored due dates ask, and stays presented.
TEST_F(ListaRiBaTest, TheFlowOfASavedListLeavesOutADueDateChangedSince) {
  auto righe = Raccogli({});
  ASSERT_EQ(MarcaPresentate(righe, Data(1, 4, 2024)), 1);
  // 10,00 moved from the invoice's second instalment to its first.
  for (tag_SCL s : Scadenze()) {
    if (s.NumeroFattura() != 12345) continue;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetImponibile(s.Imponibile() + (s.DataScadenza() == Data(9, 4, 2024) ? 10 : -10));
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  const std::string cbs = dir_.path().toStdString() + "/flusso.CBS";
  DestinoAvvisi avvisi;
  ASSERT_TRUE(ScriviFlussoRiBa(righe, {Data(1, 4, 2024), kBancaAzienda, 0}, Creditore(), Fiscale, cbs, avvisi));
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Il file CBI non contiene queste scadenze:\n\nLa scadenza del 09/04/2024 della fattura 12345 del "
            "10/03/2024 (Società Né Più) è cambiata dopo la raccolta della lista: chiede 620,00 invece di 610,00. "
            "Torna tra le scadenze da presentare.\nLa scadenza del 09/05/2024 della fattura 12345 del 10/03/2024 "
            "(Società Né Più) è cambiata dopo la raccolta della lista: chiede 600,00 invece di 610,00. Torna tra le "
            "scadenze da presentare.");
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
  EXPECT_EQ(f.ricevute.size(), 2u);
  EXPECT_EQ(f.totale, 30500 + 30500);
  for (const tag_SCL& s : Scadenze())
    EXPECT_EQ(PresentataNellaLista(s, {Data(1, 4, 2024), kBancaAzienda, 0}), s.NumeroFattura() == 12349);
  EXPECT_EQ(Raccogli({}).size(), 2u) << "a new list takes what the flow gave back";
  EXPECT_DATA_SOUND();
}

// The flow carries the firm's SIA code as stored when it is written: a code
// another workstation stored since the window showed it refuses the flow,
// no file written.
TEST_F(ListaRiBaTest, TheFlowCarriesTheSIACodeAsStored) {
  auto righe = Raccogli({});
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  ASSERT_EQ(MarcaPresentate(righe, nome.data), 1);
  tag_TabSIA loro;
  ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&loro), 1);
  loro.SetCodiceSIA("Y1Y2Y");
  ASSERT_EQ(gCommonRecord.PutRecordCodiceSIA(&loro), 1);
  DatiCreditoreCBI c = Creditore(nome.data);
  c.sia = "Q1W2E";
  const std::string cbs = dir_.path().toStdString() + "/flusso.cbs";
  DestinoAvvisi avvisi;
  EXPECT_FALSE(ScriviFlussoRiBa(righe, nome, c, Fiscale, cbs, avvisi));
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "Un'altra postazione ha cambiato il codice SIA dell'azienda in Y1Y2Y (la finestra mostra Q1W2E):\nil file "
            "CBI non è stato scritto. Controllare il codice e scrivere di nuovo il file.");
  EXPECT_FALSE(std::filesystem::exists(cbs));
  c.sia = "Y1Y2Y";
  ASSERT_TRUE(ScriviFlussoRiBa(righe, nome, c, Fiscale, cbs, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
  EXPECT_EQ(f.sia, "Y1Y2Y");
  EXPECT_DATA_SOUND();
}

// What the clerk set in a collected row (its customer bank, its bank
// account, its amount) goes to the bank as set: the list is saved with
// every due date presented, and its flow and its print carry the row as
// set, with nothing said. A due date whose "Fattura" amounts were typed, or
// left empty, in its edit is collected and presented alike, its row's
// invoice total that "Fattura".
TEST_F(ListaRiBaTest, WhatTheClerkSetInARowGoesAsSetAndItsDueDateIsPresented) {
  const std::vector<tag_SCL> originali = Scadenze();
  ASSERT_EQ(originali[0].NumeroFattura(), 12345);
  tag_BAN privato;
  privato.SetNumero(kBancaPrivato);
  ASSERT_EQ(gCommonRecord.CheckRecordBanca(&privato), 1);
  struct Caso {
    const char* caso;
    std::function<void(tag_SCL&)> scadenza;  // the first due date, before the collection
    std::function<void(tag_TmpRIBA&)> riga;  // the clerk's change to its row
    int64_t centesimi;
    const char* abi;
    double totale = 1220;  // the row's invoice total
  };
  const Caso casi[] = {
      {"customer bank", nullptr,
       [&](tag_TmpRIBA& r) {
         r.SetBancaCliente(kBancaPrivato);
         CopiaBancaRiBa(&r, privato);
       },
       61000, "02008"},
      {"bank account", [](tag_SCL& s) { s.SetBancaEffetti(0); }, [](tag_TmpRIBA& r) { r.SetContoBanca(kBancaAzienda); },
       61000, "03069"},
      {"amount", nullptr, [](tag_TmpRIBA& r) { r.SetImporto(600.5); }, 60050, "03069"},
      {"typed Fattura",
       [](tag_SCL& s) {
         s.SetImponibileFattura(999);
         s.SetIVAFattura(0);
         s.SetTotaleFattura(999);
       },
       nullptr, 61000, "03069", 999},
      {"empty Fattura",
       [](tag_SCL& s) {
         s.SetImponibileFattura(0);
         s.SetIVAFattura(0);
         s.SetSpeseIncassoFattura(0);
         s.SetTotaleFattura(0);
       },
       nullptr, 61000, "03069", 0},
  };
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  const std::string cbs = dir_.path().toStdString() + "/flusso.CBS";
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    for (size_t i = 0; i < originali.size(); ++i) {
      tag_SCL s = originali[i];
      ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
      tag_SCL vecchia = s;
      s = originali[i];
      if (i == 0 && c.scadenza) c.scadenza(s);
      ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
    }
    auto righe = Raccogli({});
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_DOUBLE_EQ(righe[0].TotaleFattura(), c.totale);
    if (c.riga) c.riga(righe[0]);
    DestinoAvvisi avvisi;
    EXPECT_EQ(SalvaListaRiBa(&righe, nome, true, nullptr, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    ASSERT_EQ(righe.size(), 4u);
    for (const tag_SCL& s : Scadenze()) EXPECT_TRUE(PresentataNellaLista(s, nome));
    ASSERT_TRUE(ScriviFlussoRiBa(righe, nome, Creditore(nome.data), Fiscale, cbs, avvisi));
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    FlussoCBI f;
    EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
    ASSERT_EQ(f.ricevute.size(), 4u);
    EXPECT_EQ(f.ricevute[0].centesimi, c.centesimi);
    EXPECT_EQ(f.ricevute[0].abiDebitore, c.abi);
    EXPECT_EQ(f.totale, std::llround(TotaleRiBa(righe) * 100));
    const std::vector<tag_TmpRIBA> stampa = RigheStampaRiBa(righe, avvisi);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    ASSERT_EQ(stampa.size(), 4u);
    for (size_t i = 0; i < stampa.size(); ++i)
      EXPECT_EQ(std::memcmp(stampa[i].bytes, righe[i].bytes, tag_TmpRIBA::kSize), 0) << i;
    EXPECT_DATA_SOUND();
  }
}

// A list saved by the version before this one: its rows kept what the
// invoice asks (its header's total) as the invoice total, whatever the due
// date's "Fattura" holds, here typed (999,00) and left empty. Nothing
// changed since: the print and the flow hold every row, the flow byte for
// byte the one that version wrote, and the list saved again keeps them.
TEST_F(ListaRiBaTest, AListSavedByTheVersionBeforeGivesItsFlowAsCollected) {
  const std::vector<tag_SCL> originali = Scadenze();
  ASSERT_EQ(originali.size(), 4u);
  auto cambia = [](const tag_SCL& k, const std::function<void(tag_SCL&)>& f) {
    tag_SCL s = k;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    f(s);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  };
  cambia(originali[0], [](tag_SCL& s) {
    s.SetImponibileFattura(999);
    s.SetIVAFattura(0);
    s.SetTotaleFattura(999);
  });
  cambia(originali[1], [](tag_SCL& s) {
    s.SetImponibileFattura(0);
    s.SetIVAFattura(0);
    s.SetSpeseIncassoFattura(0);
    s.SetTotaleFattura(0);
  });
  // The due dates as that version's save marked them.
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  for (const tag_SCL& k : originali)
    cambia(k, [&](tag_SCL& s) {
      s.SetFlagScadenza(s.FlagScadenza() | SCAD_PRESENTATA);
      s.SetDataPresentazione(nome.data);
      s.SetBancaPresentazione(nome.banca);
      s.SetProgressivoPresentazione(0);
    });
  const std::string fixture = std::string(RIBA_FIXTURE_DIR) + "/ListaPrecedente";
  TestataListaRiBa t;
  std::vector<tag_TmpRIBA> righe;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(DecodificaListaRiBa(Leggi(fixture + ".lrb"), &t, &righe, avvisi)) << TestoAvvisi(avvisi);
  ASSERT_EQ(righe.size(), 4u);
  // Invoice 12345's total by its first due date ("Fattura" 999,00), invoice
  // 12349's by its first ("Fattura" empty).
  EXPECT_DOUBLE_EQ(righe[0].TotaleFatturaRaccolto(), 1220);
  EXPECT_DOUBLE_EQ(righe[2].TotaleFatturaRaccolto(), 610);

  const std::vector<tag_TmpRIBA> stampa = RigheStampaRiBa(righe, avvisi);
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  for (const tag_TmpRIBA& r : stampa) EXPECT_EQ(r.Disabilitata(), 0);
  const std::string cbs = dir_.path().toStdString() + "/flusso.cbs";
  ASSERT_TRUE(ScriviFlussoRiBa(righe, nome, Creditore(nome.data), Fiscale, cbs, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  const std::string flusso = Leggi(cbs), atteso = Leggi(fixture + ".cbs");
  ASSERT_EQ(atteso.size(), 120u * (2 + 7 * 4));
  EXPECT_EQ(flusso, atteso);
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(flusso, &f), "");
  EXPECT_EQ(SalvaListaRiBa(&righe, nome, false, nullptr, avvisi), 1);
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_EQ(righe.size(), 4u);
  EXPECT_DATA_SOUND();
}

// A row whose due date or customer the clerk changed in the list alone
// (the customer is never saved back, the date only when asked) stays out
// of the list, named with what the list holds; the others are presented.
TEST_F(ListaRiBaTest, ARowWhoseKeyTheClerkChangedInTheListAloneStaysOut) {
  auto righe = Raccogli({});
  ASSERT_EQ(righe.size(), 4u);
  righe[0].SetDataScadenza(Data(10, 4, 2024));
  righe[2].SetCliente(kSocieta);
  CopiaClienteRiBa(&righe[2], Leggi(kSocieta));
  DestinoAvvisi avvisi;
  const NomeRiBa nome{Data(2, 4, 2024), kBancaAzienda, 0};
  EXPECT_EQ(SalvaListaRiBa(&righe, nome, true, nullptr, avvisi), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
            "Queste scadenze sono state tolte dalla lista:\n\nLa scadenza del 09/04/2024 della fattura 12345 del "
            "10/03/2024 (Società Né Più) ha nella lista la data di scadenza 10/04/2024, non salvata nella scadenza "
            "(per presentarla salvare la data nella scadenza con \"Modifica\").\nLa scadenza del 09/04/2024 della "
            "fattura 12349 del 10/03/2024 (cliente 103) ha nella lista un altro cliente (Società Né Più), che la "
            "scadenza non ha.");
  EXPECT_EQ(righe.size(), 2u);
  int presentate = 0;
  for (const tag_SCL& s : Scadenze()) presentate += PresentataNellaLista(s, nome);
  EXPECT_EQ(presentate, 2);
  EXPECT_DATA_SOUND();
}

// The row edit's save-back goes through the record layer's merge, its
// baseline the due date as the row was collected: what the clerk changed
// in the row (its customer bank, its due date) is written on the due date
// as stored and another workstation's change to the rest stays; the same
// field changed meanwhile to another value, or a new date for a due date
// changed meanwhile, is refused with the merge's text and nothing is
// written; a due date moved meanwhile in its card is refused naming where
// it went.
TEST_F(ListaRiBaTest, TheRowEditsSaveBackMergesWhatTheClerkChangedAndRefusesTheSameField) {
  tag_BAN privato;
  privato.SetNumero(kBancaPrivato);
  ASSERT_EQ(gCommonRecord.CheckRecordBanca(&privato), 1);
  const std::string cambiata = win::Cp1252ToUtf8(kMsgTabellaCambiata);
  struct Caso {
    const char* caso;
    bool banca, data;                    // what the clerk changes in the row
    std::function<void(tag_SCL&)> loro;  // another workstation, meanwhile
    std::vector<std::string> box;        // the record layer's words
    std::string detto;                   // the rule's
    int32_t banca_, bancaEffetti;        // the due date as stored after
    double scadenza;
  };
  const std::string spostata =
      "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) è stata spostata al "
      "20/04/2024 dopo la raccolta della lista.";
  const Caso casi[] = {
      {"another field meanwhile", true, true, nullptr, {}, "", kBancaPrivato, kBancaAzienda, Data(10, 4, 2024)},
      {"the presenting bank meanwhile",
       true,
       false,
       [](tag_SCL& s) { s.SetBancaEffetti(0); },
       {},
       "",
       kBancaPrivato,
       0,
       Data(9, 4, 2024)},
      {"the same field meanwhile",
       true,
       false,
       [](tag_SCL& s) { s.SetBanca(0); },
       {cambiata},
       "",
       0,
       kBancaAzienda,
       Data(9, 4, 2024)},
      {"a new date for a due date changed meanwhile",
       false,
       true,
       [](tag_SCL& s) { s.SetBancaEffetti(0); },
       {cambiata},
       "",
       kBancaSocieta,
       0,
       Data(9, 4, 2024)},
      {"moved meanwhile",
       true,
       false,
       [](tag_SCL& s) { s.SetDataScadenza(Data(20, 4, 2024)); },
       {},
       spostata,
       kBancaSocieta,
       kBancaAzienda,
       Data(20, 4, 2024)},
  };
  const std::vector<tag_SCL> originali = Scadenze();
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    // The due dates as generated, then the list collected.
    for (const tag_SCL& s : Scadenze()) {
      tag_SCL d = s;
      ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&d), 1);
    }
    for (tag_SCL s : originali) ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
    auto righe = Raccogli({});
    ASSERT_EQ(righe.size(), 4u);
    const tag_TmpRIBA aperta = righe[0];
    tag_TmpRIBA& riga = righe[0];
    if (c.banca) {
      riga.SetBancaCliente(kBancaPrivato);
      CopiaBancaRiBa(&riga, privato);
    }
    if (c.data) riga.SetDataScadenza(Data(10, 4, 2024));
    if (c.loro) {
      tag_SCL loro = ChiaveScadenzaRiBa(aperta);
      ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&loro), 1);
      tag_SCL vecchia = loro;
      c.loro(loro);
      ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&loro, &vecchia), 1);
    }
    const tag_TmpRIBA prima = riga;
    box_.Clear();
    DestinoAvvisi detti;
    const bool salvata = c.box.empty() && c.detto.empty();
    EXPECT_EQ(SalvaRigaNellaScadenza(aperta, &riga, detti, &righe), salvata ? 1 : 0);
    EXPECT_EQ(box_.Texts(), c.box);
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(detti)), c.detto);
    std::vector<tag_SCL> fattura;
    for (const tag_SCL& s : Scadenze())
      if (s.NumeroFattura() == 12345 && s.DataScadenza() < Data(1, 5, 2024)) fattura.push_back(s);
    ASSERT_EQ(fattura.size(), 1u);
    EXPECT_EQ(fattura[0].Banca(), c.banca_);
    EXPECT_EQ(fattura[0].BancaEffetti(), c.bancaEffetti);
    EXPECT_EQ(fattura[0].DataScadenza(), c.scadenza);
    if (!salvata) {
      EXPECT_EQ(std::memcmp(riga.bytes, prima.bytes, tag_TmpRIBA::kSize), 0) << "the row stays as the clerk left it";
      continue;
    }
    // The list stands on the due date as saved: nothing of the row's own
    // is said; another workstation's change is.
    DestinoAvvisi avvisi;
    EXPECT_EQ(SalvaListaRiBa(&righe, {Data(2, 4, 2024), kBancaAzienda, 0}, true, nullptr, avvisi), 1);
    if (c.loro)
      EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi, Avviso::Tipo::Attenzione)),
                "Questa scadenza è stata tolta dalla lista:\n\nLa scadenza del 09/04/2024 della fattura 12345 del "
                "10/03/2024 (Società Né Più) è cambiata dopo la raccolta della lista: ha un'altra banca di "
                "presentazione: nessuna invece di 801 Banca Popolare.");
    else
      EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_DATA_SOUND();
}

// Every datum the bank checks: refused before any record, naming the row
// and the field; the same data corrected gives a clean flow.
TEST_F(ListaRiBaTest, CbiFlowRefusesWhatTheBankRefuses) {
  const auto base = Raccogli({});
  const std::string privato = "Riga 3 (Mario Rossi): ", societa = "Riga 1 (Societ\xE0 N\xE9 Pi\xF9): ";
  struct Caso {
    const char* nome;
    std::function<void(std::vector<tag_TmpRIBA>&, DatiCreditoreCBI&)> guasta;
    std::string messaggio;
  } casi[] = {
      {"SIA", [](auto&, auto& c) { c.sia = ""; }, "Manca il codice SIA dell'azienda."},
      {"SIA 00000", [](auto&, auto& c) { c.sia = "00000"; },
       "Il codice SIA dell'azienda (00000) non \xE8 valido:\nservono 5 lettere o cifre, non 00000."},
      {"IBAN", [](auto&, auto& c) { c.iban = ""; },
       "Manca l'IBAN della banca di presentazione\n(servono ABI, CAB e conto del creditore)."},
      {"IBAN con ABI 00000", [](auto&, auto& c) { c.iban = "IT02Q0000011101000000123456"; },
       "L'IBAN della banca di presentazione (IT02Q0000011101000000123456) non \xE8 valido:\n"
       "controllare le cifre di controllo, il CIN, ABI e CAB."},
      {"IBAN con CAB 00000", [](auto&, auto& c) { c.iban = "IT96V0542800000000000123456"; },
       "L'IBAN della banca di presentazione (IT96V0542800000000000123456) non \xE8 valido:\n"
       "controllare le cifre di controllo, il CIN, ABI e CAB."},
      {"IBAN con cifre errate", [](auto&, auto& c) { c.iban = "IT61X0542811101000000123456"; },
       "L'IBAN della banca di presentazione (IT61X0542811101000000123456) non \xE8 valido:\n"
       "controllare le cifre di controllo, il CIN, ABI e CAB."},
      {"ragione sociale dell'azienda", [](auto&, auto& c) { c.ragioneSociale = "   "; },
       "Manca la ragione sociale dell'azienda."},
      {"azienda senza codici", [](auto&, auto& c) { c.partitaIVA = c.codiceFiscale = ""; },
       "Mancano la partita IVA e il codice fiscale dell'azienda."},
      {"partita IVA dell'azienda", [](auto&, auto& c) { c.partitaIVA = "01234567890"; },
       "La partita IVA dell'azienda (01234567890) \xE8 errata."},
      {"ABI", [](auto& r, auto&) { r[1].SetABI(""); },
       "Riga 2 (Societ\xE0 N\xE9 Pi\xF9): ABI e CAB della banca del cliente mancanti o errati (5 cifre, non 00000)."},
      {"ABI 00000", [](auto& r, auto&) { r[1].SetABI("00000"); },
       "Riga 2 (Societ\xE0 N\xE9 Pi\xF9): ABI e CAB della banca del cliente mancanti o errati (5 cifre, non 00000)."},
      {"CAB 00000", [](auto& r, auto&) { r[2].SetCAB("00000"); },
       privato + "ABI e CAB della banca del cliente mancanti o errati (5 cifre, non 00000)."},
      {"zero", [](auto& r, auto&) { r[0].SetImporto(0.001); },
       societa + "l'importo della scadenza deve essere maggiore di zero."},
      {"negativo", [](auto& r, auto&) { r[3].SetImporto(-0.1); },
       "Riga 4 (Mario Rossi): l'importo della scadenza deve essere maggiore di zero."},
      {"data di scadenza", [](auto& r, auto&) { r[2].SetDataScadenza(0); }, privato + "manca la data di scadenza."},
      {"scadenza prima della creazione", [](auto& r, auto&) { r[2].SetDataScadenza(Data(31, 3, 2024)); },
       privato + "la scadenza del 31/03/2024 \xE8 precedente alla data di creazione del flusso (01/04/2024)."},
      {"ragione sociale del cliente", [](auto& r, auto&) { r[0].SetRagioneSociale(""); },
       "Riga 1 (): manca la ragione sociale del cliente."},
      {"indirizzo", [](auto& r, auto&) { r[2].SetIndirizzo(""); }, privato + "manca l'indirizzo del cliente."},
      {"CAP mancante", [](auto& r, auto&) { r[2].SetCAP(""); }, privato + "CAP del cliente () mancante o errato."},
      {"CAP 00000", [](auto& r, auto&) { r[2].SetCAP("00000"); },
       privato + "CAP del cliente (00000) mancante o errato."},
      {"citt\xE0", [](auto& r, auto&) { r[2].SetCitta(""); }, privato + "manca la citt\xE0 del cliente."},
      {"partita IVA del cliente", [](auto& r, auto&) { r[0].SetPartitaIVA("12345678901"); },
       societa + "partita IVA del cliente (12345678901) errata."},
      {"codici del cliente", [](auto& r, auto&) { r[0].SetPartitaIVA(""); },
       societa + "manca il codice fiscale o la partita IVA del cliente."},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    auto righe = base;
    DatiCreditoreCBI cred = Creditore();
    c.guasta(righe, cred);
    std::vector<CFixedRecord> flusso;
    DestinoAvvisi avvisi;
    EXPECT_FALSE(ComponiCBI(righe, cred, Fiscale, &flusso, avvisi));
    EXPECT_EQ(TestoAvvisi(avvisi), c.messaggio);
    EXPECT_TRUE(flusso.empty());
  }
  // The debtor's fiscal code: checked after upper-casing, written upper-cased.
  auto righe = base;
  std::vector<CFixedRecord> flusso;
  std::string errore;
  DestinoAvvisi avvisi;
  auto codice = [](const char* cf) { return [cf](int32_t) { return std::string(cf); }; };
  EXPECT_FALSE(ComponiCBI(righe, Creditore(), codice("RSSMRA80A01H501A"), &flusso, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), societa + "codice fiscale del cliente (RSSMRA80A01H501A) errato.");
  EXPECT_FALSE(ComponiCBI(righe, Creditore(),
                          codice("RSSMR\xC8"
                                 "80A01H501U"),
                          &flusso, avvisi));
  EXPECT_EQ(TestoAvvisi(avvisi), societa + "codice fiscale del cliente (RSSMR\xC8"
                                           "80A01H501U) errato.");
  const std::string minuscolo = Flusso(righe, Creditore(), &errore, codice("rssmra80a01h501u"));
  ASSERT_EQ(errore, "");
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(minuscolo, &f), "");
  EXPECT_EQ(f.ricevute[0].codiceDebitore, "RSSMRA80A01H501U");

  // A disabled row is not looked at; a flow with no receipt is none.
  for (auto& r : righe) r.SetDisabilitata(1);
  righe[0].SetImporto(0);
  righe[1].SetCAP("00000");
  EXPECT_EQ(Flusso(righe, Creditore(), &errore), "");
  EXPECT_EQ(errore, "Nessuna riga della lista resta da presentare:\nil file CBI non \xE8 stato scritto.");
}

// The checker on its own: a flow with a datum the bank refuses is caught.
TEST_F(ListaRiBaTest, CbiCheckerCatchesWhatTheBankRefuses) {
  std::string errore;
  const std::string buono = Flusso(Raccogli({}), Creditore(), &errore);
  ASSERT_EQ(ControllaCBI(buono), "");
  struct Guasto {
    size_t record, pos;
    const char* testo;
  } guasti[] = {{0, 4, "00000"},
                {1, 70, "00000"},
                {1, 48, "00000"},
                {3, 71, "12345678901"},
                {3, 71, "rssmra80a01h501u"},
                {4, 41, "00000"},
                {4, 11, "      "},
                {2, 83, "01234567890"},
                {5, 101, "               "}};
  for (const Guasto& g : guasti) {
    std::string cattivo = buono;
    std::string t = g.testo;
    if (g.record == 3 || g.record == 2) t.resize(16, ' ');
    if (g.record == 4 && g.pos == 11) t = std::string(30, ' ');
    cattivo.replace(g.record * 120 + g.pos - 1, t.size(), t);
    EXPECT_NE(ControllaCBI(cattivo), "") << g.record << " " << g.pos << " " << g.testo;
  }
}

TEST_F(ListaRiBaTest, ReceiptNumbersAreUniqueAndStable) {
  std::vector<tag_TmpRIBA> righe(3);
  for (auto& r : righe) r.SetDataScadenza(Data(30, 4, 2024));
  righe[0].SetNumeroFattura(12345);
  righe[1].SetNumeroFattura(12349);
  righe[2].SetNumeroFattura(CCommonDocumenti().CodificaNumSerie(12345, "AB"));
  const auto n = NumeriRicevuta(righe);
  ASSERT_EQ(n.size(), 3u);
  EXPECT_NE(n[0], n[1]);
  EXPECT_NE(n[0], n[2]) << "the same number in another series";
  EXPECT_NE(n[1], n[2]);
  EXPECT_EQ(NumeriRicevuta(righe), n);
  EXPECT_LT(n[0], 10000000000LL);
}

TEST_F(ListaRiBaTest, TextsBecomePrintableAsciiByTheOneRule) {
  // The flow folds texts as every fixed-record file does.
  auto righe = Raccogli({});
  righe[0].SetRagioneSociale(win::Utf8ToCp1252("Caffè € çá"));
  righe[0].SetIndirizzo(std::string("Via\tRoma\x01", 10));
  std::string errore;
  FlussoCBI f;
  const std::string flusso = Flusso(righe, Creditore(), &errore);
  EXPECT_EQ(ControllaCBI(flusso, &f), "") << errore;
  EXPECT_EQ(f.ricevute[0].debitore, CFixedRecord::Ascii(win::Utf8ToCp1252("Caffè € çá"), false));
  EXPECT_EQ(f.ricevute[0].debitore, "Caffe' Eur ca");
  EXPECT_EQ(flusso.substr(4 * 120 + 10, 10), "Via Roma  ");
}

}  // namespace
}  // namespace lista_riba
