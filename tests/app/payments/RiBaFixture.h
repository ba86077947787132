// Customers, banks and invoices with bank-receipt due dates on a fresh data
// root, for the due-date lists, the bank-receipt list and the schedules: an
// accented company ("Società Né Più", Forlì) with a VAT number, a private
// customer with only a fiscal code, their banks, the firm's bank account
// with its IBAN, and invoices whose two instalments are bank receipts.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CommonDocumenti.h"
#include "CommonFDV.h"
#include "ContabilitaFixture.h"
#include "ExportSink.h"
#include "ListaRiBa.h"
#include "TestoAvvisi.h"
#include "ZEFMath.h"

namespace riba_test {

using namespace contabilita_test;

constexpr int32_t kSocieta = 102, kPrivato = 103, kMastroBanche = 800, kBancaAzienda = 801;
constexpr int32_t kBancaSocieta = 1, kBancaPrivato = 2;

class RiBaFixture : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    gRagioneSocialeAzienda = win::Utf8ToCp1252("Ditta Caffè Srl");
    gIndirizzoAzienda = "Via Roma 1";
    gComuneAzienda = win::Utf8ToCp1252("Città di Castello");
    gPartitaIVAAzienda = "01234567897";
    gCodiceFiscaleAzienda = "01234567897";
    gArrotondamentoTotaliVen = 0.01;
    gDecimaliTotaliVen = 2;
    gDirEsercizio = Root();
    Cliente(kSocieta, "Società Né Più", "12345678903", "", "Forlì", "FC");
    Cliente(kPrivato, "Mario Rossi", "", "RSSMRA80A01H501U", "Roma", "RM");
    Conto(kMastroBanche, 0, ANA_MASTRO, ANA_CONTO, "Banche");
    Conto(kBancaAzienda, kMastroBanche, ANA_CONTO, 0, "Banca Popolare");
    tag_RecAna b = Leggi(kBancaAzienda);
    tag_RecAna vecchio = b;
    b.SetIBAN("IT60X0542811101000000123456");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&b, &vecchio), 1);
    Banca(kBancaSocieta, "03069", "13200", "Banca Forlì");
    Banca(kBancaPrivato, "02008", "05077", "Banca di Roma");
    tag_PGM p;
    p.SetCodice("RB 30 60");
    p.SetTipo(PGM_RICEVUTA_BANCARIA);
    p.SetGiorni(0, 30);
    p.SetGiorni(1, 60);
    p.SetPercImponibile(0, 50);
    p.SetPercImponibile(1, 50);
    p.SetPercIVA(0, 50);
    p.SetPercIVA(1, 50);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    // The firm's SIA code as stored, the one Creditore gives.
    tag_TabSIA sia;
    ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&sia), 1);
    sia.SetCodiceSIA("A1B2C");
    ASSERT_EQ(gCommonRecord.PutRecordCodiceSIA(&sia), 1);
  }

  void Cliente(int32_t n, const char* nome, const char* piva, const char* cf, const char* citta, const char* prov) {
    Conto(n, kMastroClienti, ANA_CLIENTE, 0, nome);
    tag_RecAna a = Leggi(n);
    tag_RecAna vecchio = a;
    a.SetPartitaIVA(piva);
    a.SetCodiceFiscale(cf);
    a.SetIndirizzo(win::Utf8ToCp1252("Corso Mazzini 7"));
    a.SetCAP("47121");
    a.SetCitta(win::Utf8ToCp1252(citta));
    a.SetProvincia(prov);
    a.SetNazione("IT ");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &vecchio), 1);
  }
  void Banca(int32_t n, const char* abi, const char* cab, const char* nome) {
    tag_BAN b;
    b.SetNumero(n);
    b.SetABI(abi);
    b.SetCAB(cab);
    b.SetDescrizione(win::Utf8ToCp1252(nome));
    b.SetAgenzia("Ag. 1");
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
  }
  // An invoice paid by two bank receipts at 30 and 60 days.
  tag_FDV Fattura(int32_t numero, double data, int32_t cliente, int32_t banca, double imponibile,
                  const char* serie = "  ") {
    tag_FDV f;
    f.SetData(data);
    f.SetNumero(CCommonDocumenti().CodificaNumSerie(numero, serie));
    f.SetCliente(cliente);
    f.SetImponibile(imponibile);
    f.SetIVA(gMath.AdjustDouble(imponibile * 0.22));
    f.SetTotale(gMath.AdjustDouble(imponibile * 1.22));
    f.SetPagamento("RB 30 60");
    f.SetBanca(banca);
    f.SetBancaEffetti(kBancaAzienda);
    EXPECT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
    EXPECT_EQ(CCommonFDV().GeneraScadenzeCliente(&f), 1);
    return f;
  }
  std::vector<tag_SCL> Scadenze() {
    std::vector<tag_SCL> out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_SCL s;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_SCL], &s, key, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      out.push_back(s);
      st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, key, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  static std::string Leggi(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  using ContabilitaFixture::Leggi;
  // The rows saved as a list presented on data to the bank of its first
  // row (the day's first list unless told), no file: 1 when committed.
  static int MarcaPresentate(std::vector<tag_TmpRIBA> righe, double data, int progressivo = 0) {
    DestinoAvvisi avvisi;
    const NomeRiBa nome{data, righe.empty() ? 0 : righe[0].ContoBanca(), progressivo};
    const int fatto = SalvaListaRiBa(&righe, nome, false, nullptr, avvisi);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
    return fatto;
  }
  // The firm as the creditor of a CBI flow presented on the given date.
  DatiCreditoreCBI Creditore(double dataPresentazione = Data(1, 4, 2024)) {
    DatiCreditoreCBI c;
    c.sia = "A1B2C";
    c.iban = "IT60 X054 2811 1010 0000 0123 456";
    c.ragioneSociale = gRagioneSocialeAzienda;
    c.indirizzo = gIndirizzoAzienda;
    c.comune = gComuneAzienda;
    c.partitaIVA = gPartitaIVAAzienda;
    c.codiceFiscale = gCodiceFiscaleAzienda;
    c.dataPresentazione = dataPresentazione;
    c.banca = kBancaAzienda;
    c.arrotondamento = 0.01;
    return c;
  }
  // The flow composed and written through the export sink, read back; ""
  // with the refusal's text in errore.
  std::string Flusso(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c, std::string* errore,
                     const CodiceDebitore& debitore = Fiscale) {
    std::vector<CFixedRecord> record;
    DestinoAvvisi avvisi;
    const bool composto = ComponiCBI(righe, c, debitore, &record, avvisi);
    *errore = TestoAvvisi(avvisi);
    if (!composto) return "";
    const std::string path = dir_.path().toStdString() + "/flusso.CBS";
    CExportSink sink;
    EXPECT_TRUE(sink.Open(path));
    EXPECT_TRUE(ScriviCBI(sink, record, avvisi));
    *errore = TestoAvvisi(avvisi);
    EXPECT_EQ(*errore, "");
    EXPECT_TRUE(sink.Commit());
    return Leggi(path);
  }
  static std::string Fiscale(int32_t cliente) {
    tag_RecAna a;
    if (!gCommonRecord.CheckRecordAnagrafica(&a, 0, cliente)) return "";
    return a.CodiceFiscale();
  }
  static std::vector<tag_TmpRIBA> Raccogli(const SelezioneRiBa& sel, bool* completo = nullptr) {
    std::vector<tag_TmpRIBA> righe;
    std::atomic<int> inCorso{1};
    EsitoRaccoltaRiBa e = RaccogliRiBa(sel, inCorso, [&](const tag_TmpRIBA& r) { righe.push_back(r); });
    if (completo) *completo = e.completo;
    return righe;
  }
};

}  // namespace riba_test

#include <QTemporaryDir>

#include "PrinterSystem.h"

namespace riba_test {
// A printer whose jobs become PDF files in a spool folder.
struct StampanteDiProva {
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};
}  // namespace riba_test
