// Split payment decided once: for every mix of the invoice's P.A. mark and
// the customer's flags, the e-invoice's format, office-code check,
// EsigibilitaIVA and payment lines agree with what the posting asks the
// customer and with what the due dates ask. Every file written passes the
// published schema and the content rules.
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "ContabilizzazioniFixture.h"
#include "DaPagare.h"
#include "EFatturaDiProva.h"

namespace {

using namespace contabilizza_test;

int Conta(const std::string& xml, const std::string& s) {
  int n = 0;
  for (size_t p = xml.find(s); p != std::string::npos; p = xml.find(s, p + 1)) ++n;
  return n;
}

// The sum of the ImportoPagamento values of a file.
double ImportiPagamento(const std::string& xml) {
  double somma = 0;
  const std::string apre = "<ImportoPagamento>";
  for (size_t p = xml.find(apre); p != std::string::npos; p = xml.find(apre, p + 1))
    somma += std::stod(xml.substr(p + apre.size()));
  return somma;
}

class ScissionePagamentiTest : public ContabilizzazioniTest {
 protected:
  void SetUp() override {
    ContabilizzazioniTest::SetUp();
    if (HasFatalFailure()) return;
    gCapAzienda = "06012";
    gProvinciaAzienda = "PG";
    gNazioneAzienda = "ITA";
    gRegimeFiscaleAzienda = "RF01";
    ASSERT_TRUE(dir_.isValid());
  }

  QTemporaryDir dir_;
};

TEST_F(ScissionePagamentiTest, TheEInvoiceDecidesSplitPaymentAsThePostingDoes) {
  const std::string ufficio = "codice univoco ufficio (6 caratteri) del cliente P.A. mancante o errato";
  const std::string privato = "codice destinatario del cliente (UFE123) errato";
  struct Caso {
    bool fatturaPA;
    int32_t flags;
    const char* codice;
    const char* formato;  // empty: refused with motivo
    std::string motivo;
    bool esigibilitaS;
    double chiesto;  // taxable 150 + VAT 27
  };
  const Caso casi[] = {
      {false, 0, "UFE123", "", privato, false, 177},
      {false, 0, "ABC1234", "FPR12", "", false, 177},
      {false, ANA_CLIENTE_PA, "UFE123", "FPA12", "", true, 150},
      {false, ANA_CLIENTE_PA, "ABC1234", "", ufficio, true, 150},
      {false, ANA_SPLIT_PAYMENT, "UFE123", "", privato, true, 150},
      {false, ANA_SPLIT_PAYMENT, "ABC1234", "FPR12", "", true, 150},
      {true, 0, "UFE123", "FPA12", "", true, 150},
      {true, 0, "ABC1234", "", ufficio, true, 150},
      {true, ANA_CLIENTE_PA, "UFE123", "FPA12", "", true, 150},
      {true, ANA_CLIENTE_PA, "ABC1234", "", ufficio, true, 150},
      {true, ANA_SPLIT_PAYMENT, "UFE123", "FPA12", "", true, 150},
      {true, ANA_SPLIT_PAYMENT, "ABC1234", "", ufficio, true, 150},
  };
  int32_t numero = 0;
  for (const Caso& c : casi) {
    // With two bank-receipt due dates, and with none (the invoice's own
    // payment line).
    for (const char* pagamento : {"RB 30 60", " "}) {
      SCOPED_TRACE(win::Format("fattura P.A. %d, flags %d, codice %s, pagamento '%s'", c.fatturaPA, c.flags, c.codice,
                               pagamento));
      ++numero;
      // A customer of its own for each case: its flags decide its invoices
      // for good.
      NuovoCliente(1000 + numero, "Società Né Più", c.flags, c.codice);
      const tag_FDV f = Documento(numero, Data(5, 3, 2024) + numero * 86400.0, 1000 + numero, c.fatturaPA ? FDV_PA : 0,
                                  pagamento, {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}});
      ASSERT_EQ(Posta().status, 9);
      const double chiesto = orv::scadenze::DaPagareFattura(f);
      EXPECT_NEAR(chiesto, c.chiesto, 0.001);
      EXPECT_NEAR(ChiestoDallaContabilita(f), chiesto, 0.001);

      std::string motivo;
      const std::string xml = EFatturaDiProva(f, dir_.path().toStdString(), &motivo);
      EXPECT_EQ(motivo, c.motivo);
      if (!*c.formato) continue;
      ASSERT_FALSE(xml.empty());
      EXPECT_EQ(Conta(xml, win::Format("versione=\"%s\"", c.formato)), 1);
      EXPECT_EQ(Conta(xml, win::Format("<FormatoTrasmissione>%s</FormatoTrasmissione>", c.formato)), 1);
      EXPECT_EQ(Conta(xml, win::Format("<CodiceDestinatario>%s</CodiceDestinatario>", c.codice)), 1);
      EXPECT_EQ(Conta(xml, "<EsigibilitaIVA>S</EsigibilitaIVA>"), c.esigibilitaS ? 2 : 0);
      EXPECT_EQ(Conta(xml, "<DettaglioPagamento>"), pagamento[0] == ' ' ? 1 : 2);
      EXPECT_NEAR(ImportiPagamento(xml), chiesto, 0.001) << xml;
      EXPECT_EQ(Conta(xml, "<Denominazione>Società Né Più</Denominazione>"), 1);
      EXPECT_EQ(Conta(xml, "<Descrizione>Caffè di Città</Descrizione>"), 2);
    }
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
