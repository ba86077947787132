// The e-invoice files of invoices collected by one clerk while another adds
// a line to each, on the server data root, one after the other and at
// once: every file is its invoice as stored when the file was written,
// checked against the schema.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "ContabilizzazioniFixture.h"
#include "EstrazioneXml.h"
#include "FatturaPAChecker.h"
#include "OperazioniFattura.h"
#include "PostazioniServer.h"
#include "RaccoltaFatture.h"

namespace postazioni_efattura {
namespace {

using namespace contabilizza_test;
using ::testing::PrintToString;

constexpr int kFatture = 6;
constexpr int32_t kCliente = 1001;

double D(int g) { return gUtil.SecondsFromYMD(2024, 6, g); }

std::string Contenuto(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Conta(const std::string& xml, const std::string& testo) {
  int n = 0;
  for (size_t p = xml.find(testo); p != std::string::npos; p = xml.find(testo, p + 1)) ++n;
  return n;
}

double Somma(const std::string& xml, const std::string& elemento) {
  double somma = 0;
  const std::string apre = "<" + elemento + ">";
  for (size_t p = xml.find(apre); p != std::string::npos; p = xml.find(apre, p + 1))
    somma += std::stod(xml.substr(p + apre.size()));
  return somma;
}

class PostazioniEFatturaTest : public ContabilizzazioniTest {
 protected:
  void SetUp() override {
    ContabilizzazioniTest::SetUp();
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    NuovoCliente(kCliente, "Società Né Più", 0, "ABC1234");
    for (int i = 1; i <= kFatture; ++i) Documento(800 + i, D(i), kCliente, 0, "RB 30 60", {{100, "22", 22, kRicavi22}});
    ASSERT_EQ(CCommonFDV().SetNumFDV(800 + kFatture, nullptr), 1);
    std::string why;
    server_ = postazioni_test::SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
    gCapAzienda = "06012";
    gProvinciaAzienda = "PG";
    gNazioneAzienda = "ITA";
    gRegimeFiscaleAzienda = "RF01";
    ASSERT_TRUE(cartella_.isValid());
  }

  // The other clerk: a line of 7,00 at 22 % on each invoice.
  static int AggiungiRighe() {
    tag_TabF1 parametri;
    for (int i = 1; i <= kFatture; ++i) {
      tag_FDV f;
      if (!gCommonRecord.GetRecordFatturaDiVendita(&f, D(i), CCommonDocumenti().CodificaNumSerie(800 + i, "  ")))
        return 10 + i;
      tag_DFV riga;
      riga.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
      riga.SetQuantita(1);
      riga.SetPrezzo(7);
      riga.SetImporto(7);
      riga.SetCausaleIVA("22");
      riga.SetAliquotaIVA(22);
      riga.SetContoVendite(kRicavi22);
      DestinoAvvisi avvisi;
      if (!orv::invoicing::InserisciRiga(&parametri, &f, &riga, avvisi)) return 20 + i;
    }
    return 0;
  }

  // Each file holds its invoice whole: with one line for 122,00 or with two
  // for 130,54, its due dates asking the same. The totals of the files.
  std::vector<double> Controlla(const std::vector<std::string>& file) {
    std::vector<double> totali;
    for (const std::string& p : file) {
      SCOPED_TRACE(p);
      EXPECT_EQ(fatturapa::ValidaSchema(p), "");
      EXPECT_EQ(PrintToString(fatturapa::ControllaRegole(p)), "{}");
      const std::string xml = Contenuto(p);
      const double totale = Somma(xml, "ImportoTotaleDocumento");
      const int linee = Conta(xml, "<NumeroLinea>");
      EXPECT_NEAR(Somma(xml, "ImportoPagamento"), totale, 0.001);
      if (linee == 2) {
        EXPECT_NEAR(totale, 130.54, 0.001);
        EXPECT_EQ(Conta(xml, "<Descrizione>Caffè EUR Città</Descrizione>"), 1);
      } else {
        EXPECT_EQ(linee, 1);
        EXPECT_NEAR(totale, 122.0, 0.001);
      }
      totali.push_back(totale);
    }
    return totali;
  }

  std::vector<DatiFatturaXML> Raccogli() {
    EsitoRaccolta e = RaccogliFatture({}, false, [] { return true; });
    EXPECT_TRUE(e.completo) << e.errore;
    EXPECT_EQ(e.fatture.size(), size_t(kFatture));
    return std::move(e.fatture);
  }

  std::string Cartella() const { return cartella_.path().toStdString(); }
  QTemporaryDir cartella_;
};

// The lines come after the collection and before "Estrai": every file is
// the invoice as stored, with the new line.
TEST_F(PostazioniEFatturaTest, ALineAddedAfterTheCollectionIsInTheFile) {
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return AggiungiRighe(); }),
            std::vector<int>{0});
  const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_TRUE(e.rifiutate.empty()) << RapportoEstrazione(e);
  ASSERT_EQ(e.scritti.size(), size_t(kFatture));
  EXPECT_EQ(Controlla(e.scritti), std::vector<double>(kFatture, 130.54));
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Deleted after the collection: left out and named.
TEST_F(PostazioniEFatturaTest, AnInvoiceDeletedAfterTheCollectionIsNamed) {
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const int esito = postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) {
    tag_TabF1 parametri;
    tag_FDV f;
    if (!gCommonRecord.GetRecordFatturaDiVendita(&f, D(2), CCommonDocumenti().CodificaNumSerie(802, "  "))) return 1;
    DestinoAvvisi avvisi;
    return orv::invoicing::CancellaDocumento(&parametri, &f, avvisi) ? 0 : 2;
  })[0];
  ASSERT_EQ(esito, 0);
  const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
  EXPECT_EQ(e.scritti.size(), size_t(kFatture - 1));
  ASSERT_EQ(e.rifiutate.size(), 1u);
  const std::string rapporto = RapportoEstrazione(e);
  EXPECT_NE(rapporto.find("\n\nFatture rifiutate: 1\nFattura 802 del 02/06/2024: fattura cancellata dopo "
                          "l'elaborazione"),
            std::string::npos)
      << rapporto;
  Controlla(e.scritti);
  EXPECT_DATA_SOUND();
}

// The extraction and the lines at once: each file is its invoice before or
// after its line, never a mix; every invoice has its file.
TEST_F(PostazioniEFatturaTest, LinesAddedWhileTheFilesAreWrittenNeverMixInAFile) {
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  const std::string elenco = Cartella() + "/scritti.txt";
  const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 2, [&](int p) {
    if (p == 1) return AggiungiRighe();
    const EsitoEstrazione e = EstraiFatture(raccolte, win::SystemPath(Cartella()), "");
    std::ofstream out(elenco);
    for (const std::string& s : e.scritti) out << s << '\n';
    return e.rifiutate.empty() ? 0 : 50;
  });
  EXPECT_EQ(esiti, std::vector<int>(2, 0));
  std::vector<std::string> scritti;
  std::ifstream in(elenco);
  for (std::string riga; std::getline(in, riga);) scritti.push_back(riga);
  EXPECT_EQ(scritti.size(), size_t(kFatture));
  Controlla(scritti);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_efattura
