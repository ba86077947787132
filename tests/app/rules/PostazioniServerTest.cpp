// Two workstations saving at the same moment on the server data root: two
// processes post invoices and stock movements at once; every save goes
// through with a number of its own, and every total equals its rows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "ContabilitaFixture.h"
#include "DataRoot.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "BtrTesting.h"
#include "PgTestServer.h"
#include "PostazioniServer.h"
#include "RegistrazioniContabili.h"
#include "Riallineamenti.h"
#include "StockFixture.h"
#include "TestoAvvisi.h"

using namespace contabilita_test;
using postazioni_test::SulServer;
using ::testing::PrintToString;

namespace {

constexpr int kPostazioni = 2;
constexpr int kSalvataggi = 25;

// Each of kPostazioni processes saves kSalvataggi times: 0, or the first
// failed save (1-based); see TuttiInsieme.
template <typename Salva>
std::vector<int> TuttiInsieme(const DataSource& source, win::ScopedScriptedMessageBox& box, Salva salva) {
  return postazioni_test::TuttiInsieme(source, box, kPostazioni, [&](int p) {
    for (int i = 1; i <= kSalvataggi; ++i)
      if (!salva(p, i)) return i;
    return 0;
  });
}

class PostazioniContabilitaTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    server_ = SulServer(Root(), anno_, why);
    if (server_.empty()) PGTEST_SKIP(why);
    registro_ = postazioni_test::InizioRegistroServer();
  }
  void TearDown() override {
    if (!server_.empty()) {
      EXPECT_EQ(postazioni_test::GiaEsistenti(registro_, server_), std::vector<std::string>{});
    }
    ContabilitaFixture::TearDown();
  }
  CMovConArray Fattura(double data, int32_t numero) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    t.SetDataFattura(data);
    t.SetNumeroFattura(numero);
    CCParArray linee = {Linea(kRicavi22, "22", 22, 1000, 220), Linea(kRicavi10, "10", 10, 500, 50), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali);
    return righe;
  }
  std::string server_;
  postazioni_test::RegistroServer registro_;
};

TEST_F(PostazioniContabilitaTest, TwoWorkstationsPostingInvoicesAtOnceEachGetNumberAndReference) {
  const double marzo = Data(15, 3, 2024);
  const size_t righePerFattura = Fattura(marzo, 1).size();
  ASSERT_GT(righePerFattura, 2u);
  const std::vector<int> esiti = TuttiInsieme({"", server_, "ALFA", anno_}, box_, [&](int p, int i) {
    CMovConArray righe = Fattura(marzo, p * 1000 + i);
    return cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                    NumeroMovimento::Nuovo) == 1;
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0));

  // Numbers 1..50, each with all its rows; one sales-register reference each.
  std::set<int16_t> riferimenti;
  std::set<int32_t> fatture;
  for (int32_t n = 1; n <= kPostazioni * kSalvataggi; ++n) {
    const auto righe = Righe(n);
    ASSERT_EQ(righe.size(), righePerFattura) << "movimento " << n;
    riferimenti.insert(righe.front().Riferimento());
    fatture.insert(righe.front().NumeroFattura());
  }
  EXPECT_TRUE(Righe(kPostazioni * kSalvataggi + 1).empty());
  EXPECT_EQ(riferimenti.size(), size_t(kPostazioni * kSalvataggi));
  EXPECT_EQ(*riferimenti.rbegin(), kPostazioni * kSalvataggi);
  EXPECT_EQ(fatture.size(), size_t(kPostazioni * kSalvataggi));
  // Every total took every invoice.
  EXPECT_EQ(Leggi(kCliente).NumeroDocumenti(), kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Dare(kCliente, 3), 1770.0 * kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Avere(kMastroRicavi, 3), 1500.0 * kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 3), 270.0 * kPostazioni * kSalvataggi);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Clerks entering issued invoices by hand as the entry page does: the
// register reference proposed when the page opens, then the save. Several
// at once and one after the other, each in a process of its own: every
// reference is given once; the one stored is the one read at the save, and
// a save that stores another than it proposed says so.
TEST_F(PostazioniContabilitaTest, ManualInvoicesProposedThenSavedNeverShareARegisterReference) {
  constexpr int kFatture = 8;  // each clerk enters
  const double marzo = Data(15, 3, 2024);
  // 0 when entered with a reference of its own as said; otherwise what failed.
  const auto registra = [&](int numero) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, marzo);
    t.SetCausale("CAU");
    t.SetDataFattura(marzo);
    t.SetNumeroFattura(numero);
    CCommonContabilita pagina;
    if (pagina.GetNextRiferimento(&t) != 1) return 1;
    const int16_t proposto = t.Riferimento();
    CCParArray linee = {Linea(kRicavi22, "22", 22, 100, 22), Linea(kRicavi10, "10", 10, 50, 5), tag_CPar()};
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    CMovConArray righe;
    DestinoAvvisi detti;
    if (orv::accounting::SalvaFattura(orv::accounting::kInserimento, &t, MCO_FATTURA_EMESSA, parametri, linee, nullptr,
                                      righe, &totali, detti) != orv::accounting::Esito::Ok)
      return 2;
    const int16_t dato = righe.empty() ? 0 : righe[0].Riferimento();
    const std::string atteso = dato == proposto ? "" : win::Format(" Riferimento riassegnato: %d", dato);
    return TestoAvvisi(detti, Avviso::Tipo::Messaggio) == atteso ? 0 : 3;
  };
  const DataSource source{"", server_, "ALFA", anno_};
  int32_t movimenti = 0;
  for (const int postazioni : {2, 3, 5})
    for (const bool insieme : {true, false}) {
      SCOPED_TRACE(PrintToString(postazioni) + (insieme ? " insieme" : " una dopo l'altra"));
      const auto lavora = [&](int p) {
        for (int i = 1; i <= kFatture; ++i)
          if (const int esito = registra(movimenti * 10 + p * 1000 + i); esito != 0) return esito * 10 + i;
        return 0;
      };
      std::vector<int> esiti;
      if (insieme) {
        esiti = postazioni_test::TuttiInsieme(source, box_, postazioni, lavora);
      } else {
        for (int p = 0; p < postazioni; ++p)
          for (int e : postazioni_test::TuttiInsieme(source, box_, 1, [&](int) { return lavora(p); }))
            esiti.push_back(e);
      }
      EXPECT_EQ(esiti, std::vector<int>(size_t(postazioni), 0));
      movimenti += postazioni * kFatture;
      // References 1 .. movimenti, one to each movement.
      std::map<int16_t, int32_t> riferimenti;
      std::vector<std::string> doppi;
      for (int32_t n = 1; n <= movimenti; ++n) {
        const auto righe = Righe(n);
        ASSERT_FALSE(righe.empty()) << "movimento " << n;
        const auto [dove, nuovo] = riferimenti.emplace(righe.front().Riferimento(), n);
        if (!nuovo) doppi.push_back(win::Format("%d: %d e %d", dove->first, dove->second, n));
      }
      ASSERT_EQ(doppi, std::vector<std::string>{});
      EXPECT_EQ(riferimenti.rbegin()->first, movimenti);
    }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A realignment that gives a received invoice's element its own sales
// reference takes it as a save does: it waits for the save holding the
// accounts' turn and takes the reference after the one that save stored.
TEST_F(PostazioniContabilitaTest, ARealignedElementTakesItsSalesReferenceAfterTheSaveUnderWay) {
  // The VAT causals of the rows, stored or rewritten.
  const auto causale = [](const char* codice, double aliquota, char reverse) {
    tag_CIV c, vecchia;
    const bool c_era = gCommonRecord.CheckRecordCausaleIVA(&vecchia, codice) == 1;
    c.SetCodice(codice);
    c.SetAliquota(aliquota);
    c.SetReverseCharge(reverse);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c, c_era ? &vecchia : nullptr), 1);
  };
  causale("22", 22, 0);
  causale("10", 10, 0);
  const double marzo = Data(15, 3, 2024);
  tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, marzo);
  t.SetCausale("CAU");
  CCParArray linee = {Linea(kCosti, "22", 22, 100, 22), tag_CPar()};
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(orv::accounting::SalvaFattura(orv::accounting::kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri, linee,
                                          nullptr, righe, &totali, detti),
            orv::accounting::Esito::Ok);
  (void)detti.PrendiAvvisi();
  causale("22", 22, 1);  // its element turns reverse charge
  // The issued invoice another clerk saves meanwhile.
  tag_MovCon testa = Modello(MCO_FATTURA_EMESSA, marzo);
  CCParArray venduto = {Linea(kRicavi10, "10", 10, 500, 50), tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totaliVendita;
  totaliVendita.SetCliFor(kCliente);
  cc.CalcRiepilogoIVA(venduto, riepilogo, &totaliVendita);
  CMovConArray vendita;
  ASSERT_EQ(cc.GeneraRigheFattura(&testa, &parametri, venduto, riepilogo, vendita, &totaliVendita), 1);

  int via[2], parti[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(parti), 0);
  const DataSource source{"", server_, "ALFA", anno_};
  const pid_t pid = fork();
  if (pid == 0) {
    close(via[0]);
    close(parti[1]);
    if (ApriTuttiIFile(source, 0) != 1) _exit(100);
    postazioni_test::MandaSessioni(via[1]);
    close(via[1]);
    char c;
    (void)!read(parti[0], &c, 1);  // starts when the save is under way
    struct : IAvanzamento {
      void Inizio(long) override {}
      void Record(long, const std::string&) override {}
      bool Continua() override { return true; }
    } muto;
    DestinoAvvisi avvisi;
    const int esito = RiallineaCausaliIVAMovCon(muto, avvisi);
    if (esito != B_END_OF_FILE) _exit(1);
    if (!avvisi.PrendiAvvisi().empty()) _exit(2);
    ChiudiTuttiIFile();
    _exit(box_.shown.empty() ? 0 : 200);
  }
  close(via[1]);
  close(parti[0]);
  const std::string pids = postazioni_test::RiceviSessioni(via[0]);
  close(via[0]);
  // The save, its transaction held open until the realignment waits for
  // it (or has ended without waiting).
  EXPECT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(cc.PutMovimentoContabile(vendita, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio,
                                     Transazione::DelChiamante, NumeroMovimento::Nuovo),
            1);
  close(parti[1]);
  int status = 0;
  bool finito = false;
  const int attesa = postazioni_test::AttendiBlocco(pid, pids, status, finito);
  EXPECT_EQ(gBtFile.EndTran(), 1);
  if (!finito) waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_GT(attesa, 0) << "the realignment waited for the save";
  gBtFile.LettureFresche();  // the save's commit read, not what was read before
  // The sales references: the issued invoice's, then the element's.
  int16_t elemento = 0;
  for (const tag_MCO& r : Righe(1))
    if (r.TipoMovimento() == MCO_IVA_ACQUISTI) elemento = r.RiferimentoVendite();
  EXPECT_EQ(Righe(2).front().Riferimento(), 1);
  EXPECT_EQ(elemento, 2);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Another workstation changes an account this one has read inside its
// transaction: the collision is said once, in plain words naming the
// account, whether the write reports it or only the end of the transaction
// finds it.
TEST_F(PostazioniContabilitaTest, ACollisionFoundInsideOrAtTheEndIsSaidOnce) {
  const std::string cambiato =
      "Nel frattempo un'altra postazione ha modificato il cliente 101 C00101 Caffè Rossi: la modifica non è stata "
      "salvata.\nRileggere i dati e ripetere l'operazione.";
  const std::string concorrente =
      "Un'altra postazione stava salvando nello stesso momento: il salvataggio è stato annullato.\nSalvare di nuovo.";
  const DataSource source{"", server_, "ALFA", anno_};
  for (BtSilenzio silenzio : {BtSilenzio::Segnala, BtSilenzio::Tace}) {
    SCOPED_TRACE(static_cast<int>(silenzio));
    box_.Clear();
    ASSERT_EQ(gBtFile.InitTran(), 1);
    tag_RecAna mio;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&mio, 0, kCliente), 1);
    const pid_t pid = fork();
    if (pid == 0) {
      if (ApriTuttiIFile(source, 0) != 1) _exit(1);
      tag_RecAna suo;
      if (gCommonRecord.GetRecordAnagrafica(&suo, 0, kCliente) != 1) _exit(2);
      suo.SetCitta("Forlì"_cp);
      _exit(gBtFile.UpdateRec(&gPB[PB_PDC], &suo, "PDC", BtSilenzio::Tace) == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    mio.SetCitta("Città"_cp);
    EXPECT_EQ(gBtFile.UpdateRec(&gPB[PB_PDC], &mio, "PDC", silenzio), B_CONFLICT);
    EXPECT_EQ(gBtFile.EndTran(), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{silenzio == BtSilenzio::Tace ? concorrente : cambiato});
    EXPECT_EQ(win::Cp1252ToUtf8(Leggi(kCliente).Citta()), "Forlì");
  }
  box_.Clear();
}

// Two clerks changing the same record: the second is refused once, told
// the record as a clerk knows it (the account, the movement, the order,
// the article), for a change and for a deletion inside a transaction.
TEST_F(PostazioniContabilitaTest, AChangeMadeMeanwhileIsRefusedNamingTheRecord) {
  const double marzo = Data(15, 3, 2024), aprile = Data(3, 4, 2024);
  CMovConArray righe = Fattura(marzo, 7);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  const int32_t movimento = Righe(1).empty() ? 0 : 1;
  ASSERT_EQ(movimento, 1);
  tag_OCL ordine;
  ordine.SetData(aprile);
  ordine.SetNumero(12);
  ordine.SetCliente(kCliente);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&ordine), 1);
  RecArt_T articolo;
  articolo.SetNumero(1);
  articolo.SetCodice("CAFFÈ01"_cp);
  articolo.SetDescrizione("Caffè in grani"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&articolo), 1);

  std::array<unsigned char, 2048> letto{};
  // Each reads its record into letto, positioning its file on it: 1 found.
  const auto copia = [&letto](const auto& r, int esito) {
    std::memcpy(letto.data(), r.bytes, sizeof r.bytes);
    return esito;
  };
  const struct {
    int pb;
    std::function<int()> leggi;
    size_t campo;  // a field outside the keys: the other clerk's change
    bool cancella;
    std::string testo;
  } casi[] = {
      {PB_PDC,
       [&] {
         tag_RecAna a;
         return copia(a, gCommonRecord.GetRecordAnagrafica(&a, 0, kCliente));
       },
       180, false, "il cliente 101 C00101 Caffè Rossi"},
      {PB_MCO,
       [&] {
         tag_MCO m;
         return copia(m, gCommonRecord.GetRecordMovimentoContabile(&m, 0, 1, movimento, 1));
       },
       242, false, "il movimento contabile n. 1 del 15/03/2024"},
      {PB_OCL,
       [&] {
         tag_OCL o;
         return copia(o, gCommonRecord.GetRecordOrdineCliente(&o, aprile, 12));
       },
       415, true, "l'ordine cliente n. 12 del 03/04/2024"},
      {PB_MAG,
       [&] {
         RecArt_T a;
         a.SetNumero(1);
         return copia(a, gCommonRecord.GetRecordArticolo(&a));
       },
       285, false, "l'articolo CAFFÈ01 Caffè in grani"},
  };
  const DataSource source{"", server_, "ALFA", anno_};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.testo);
    box_.Clear();
    ASSERT_TRUE(!c.cancella || gBtFile.InitTran());
    ASSERT_EQ(c.leggi(), 1);
    const pid_t pid = fork();
    if (pid == 0) {
      if (ApriTuttiIFile(source, 0) != 1) _exit(1);
      if (c.leggi() != 1) _exit(2);
      std::memcpy(letto.data() + c.campo, "Forl\xEC", 6);
      _exit(gBtFile.UpdateRec(&gPB[c.pb], letto.data(), "", BtSilenzio::Tace) == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    std::memcpy(letto.data() + c.campo, "Citt\xE0", 6);
    if (c.cancella) {
      EXPECT_EQ(gBtFile.DeleteRec(&gPB[c.pb], "Del"), B_CONFLICT);
      EXPECT_FALSE(gBtFile.EndTran());
    } else {
      EXPECT_EQ(gBtFile.UpdateRec(&gPB[c.pb], letto.data(), "Upd"), B_CONFLICT);
    }
    const std::string azione = c.cancella ? "la cancellazione non è stata eseguita" : "la modifica non è stata salvata";
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Nel frattempo un'altra postazione ha modificato " + c.testo +
                                                     ": " + azione + ".\nRileggere i dati e ripetere l'operazione."});
    // The other clerk's change stays.
    ASSERT_EQ(c.leggi(), 1);
    EXPECT_EQ(std::memcmp(letto.data() + c.campo, "Forl\xEC", 6), 0);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

class PostazioniMagazzinoTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    if (HasFatalFailure()) return;
    Articolo(1);
    Articolo(2);
    std::string why;
    server_ = SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
  }
  std::string server_;
};

TEST_F(PostazioniMagazzinoTest, TwoWorkstationsWritingStockMovementsAtOnceEachGetNumber) {
  const std::vector<int> esiti = TuttiInsieme({"", server_, "ALFA", "2024"}, box_, [&](int p, int i) {
    tag_MMA m = Mov(1 + (i % 2), "CAR", 1 + p, 2.5);
    CTransazione tran;
    if (!tran.Inizia()) return false;
    return tran.Chiudi(mag.InsMMA(&m, 1) == 1);
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0));

  std::set<int32_t> numeri;
  orv::RecordKey key;
  tag_MMA m;
  double quantita = 0;
  for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MMA], &m, key.b, 0, nullptr, BtSilenzio::Tace); st == 0;
       st = gBtFile.GetGreaterRec(&gPB[PB_MMA], &m, key.b, 0, nullptr, BtSilenzio::Tace)) {
    EXPECT_EQ(m.Riga(), 1);
    numeri.insert(m.Numero());
    quantita += m.Quantita();
  }
  EXPECT_EQ(numeri.size(), size_t(kPostazioni * kSalvataggi));
  EXPECT_EQ(*numeri.rbegin(), kPostazioni * kSalvataggi);
  // Loads of 1 and 2 pieces, 25 each: 75 pieces on the two articles.
  EXPECT_DOUBLE_EQ(quantita, 75.0);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi() + Leggi(2).Qta().Carichi(), 75.0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
