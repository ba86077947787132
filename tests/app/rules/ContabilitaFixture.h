// A small chart of accounts on a fresh data root for the accounting tests:
// ledgers with their sub-accounts, a customer and a supplier, the VAT
// causals of the entries, helpers that read the names back and restore a
// data root for the write-failure runs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "Avanzamento.h"
#include "CommonRecord.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "FileSnapshot.h"
#include "TestoAvvisi.h"
#include "TotaliPDC.h"
#include "ZEFBtFile.h"
#include "BtrTesting.h"
#include "Cp1252.h"
#include "Format.h"
#include "ZEFUtil.h"

namespace contabilita_test {

// Accounts of the fixture.
constexpr int32_t kMastroClienti = 100, kCliente = 101;
constexpr int32_t kMastroRicavi = 200, kRicavi22 = 201, kRicavi10 = 202, kRicaviPA = 203;
constexpr int32_t kMastroIVA = 300, kIVAVendite = 301, kIVAAcquisti = 302, kIVAVenditePA = 303;
constexpr int32_t kMastroFornitori = 400, kFornitore = 401;
constexpr int32_t kMastroCosti = 500, kCosti = 501;
constexpr int32_t kMastroCassa = 600, kCassa = 601;
constexpr int32_t kSenzaMastro = 700;  // an account without a ledger

class ContabilitaFixture : public DataFixture {
 protected:
  // Copies the open year's folder of ALFA to anno, empties the new year's
  // movements and account totals and opens it, as the creation of a new
  // fiscal year does.
  void NuovoAnno(const std::string& anno) {
    ChiudiTuttiIFile();
    const std::string ditta = dataroot::Join(Root(), "ALFA");
    ASSERT_EQ(dataroot::CopyFolder(dataroot::Join(ditta, anno_), dataroot::Join(ditta, anno)), dataroot::Result::Ok);
    dataroot::Remove(dataroot::Join(dataroot::Join(ditta, anno), "CNT_CHCO"));
    anno_ = anno;
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_MCO m;
    while (gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace) == 0) {
      ASSERT_EQ(gBtFile.DeleteRec(&gPB[PB_MCO], nullptr, BtSilenzio::Tace), 0);
      std::memset(key, 0, sizeof key);
    }
    struct Muto : IAvanzamento {
      void Inizio(long) override {}
      void Record(long, const std::string&) override {}
      bool Continua() override { return true; }
    } muto;
    ASSERT_EQ(AzzeraTotaliPDC(muto), 9);
  }

  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    Conto(kMastroClienti, 0, ANA_MASTRO, ANA_CLIENTE, "Clienti Città");
    Conto(kCliente, kMastroClienti, ANA_CLIENTE, 0, "Caffè Rossi");
    Conto(kMastroRicavi, 0, ANA_MASTRO, ANA_CONTO, "Ricavi");
    Conto(kRicavi22, kMastroRicavi, ANA_CONTO, 0, "Ricavi 22");
    Conto(kRicavi10, kMastroRicavi, ANA_CONTO, 0, "Ricavi 10");
    Conto(kRicaviPA, kMastroRicavi, ANA_CONTO, 0, "Ricavi P.A.");
    Conto(kMastroIVA, 0, ANA_MASTRO, ANA_CONTO, "Erario IVA");
    Conto(kIVAVendite, kMastroIVA, ANA_CONTO, 0, "IVA vendite");
    Conto(kIVAAcquisti, kMastroIVA, ANA_CONTO, 0, "IVA acquisti");
    Conto(kIVAVenditePA, kMastroIVA, ANA_CONTO, 0, "IVA vendite P.A.");
    Conto(kMastroFornitori, 0, ANA_MASTRO, ANA_FORNITORE, "Fornitori");
    Conto(kFornitore, kMastroFornitori, ANA_FORNITORE, 0, "Fornitore €");
    Conto(kMastroCosti, 0, ANA_MASTRO, ANA_CONTO, "Costi");
    Conto(kCosti, kMastroCosti, ANA_CONTO, 0, "Costi");
    Conto(kMastroCassa, 0, ANA_MASTRO, ANA_CONTO, "Cassa");
    Conto(kCassa, kMastroCassa, ANA_CONTO, 0, "Cassa");
    Conto(kSenzaMastro, 0, ANA_CONTO, 0, "Senza mastro");
    parametri.SetContoIVAVendite(kIVAVendite);
    parametri.SetContoIVAAcquisti(kIVAAcquisti);
    parametri.SetContoIVAVenditePA(kIVAVenditePA);
  }

  void Conto(int32_t numero, int32_t mastro, int16_t tipo, int16_t tipoMastro, const char* nome) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetMastro(mastro);
    a.SetTipo(tipo);
    a.SetTipoMastro(tipoMastro);
    a.SetCodice(win::Format("C%05d", numero));
    a.SetRagioneSociale(win::Utf8ToCp1252(nome));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1) << numero;
  }

  static tag_RecAna Leggi(int32_t numero) {
    tag_RecAna a;
    EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, numero), 1) << numero;
    return a;
  }
  // Dare and Avere of month m (1..12; 0 = the slot of undated rows).
  static double Dare(int32_t numero, int m) { return Leggi(numero).GetF64(275 + 16 * m); }
  static double Avere(int32_t numero, int m) { return Leggi(numero).GetF64(283 + 16 * m); }

  // Every names record, by number.
  static std::map<int32_t, tag_RecAna> TuttiINomi() {
    std::map<int32_t, tag_RecAna> out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    tag_RecAna a;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      out[a.Numero()] = a;
      status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  // Rows of a movement in key order.
  static std::vector<tag_MCO> Righe(int32_t numero) {
    std::vector<tag_MCO> out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, &numero, 4);
    tag_MCO m;
    int status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0 && m.Numero() == numero) {
      out.push_back(m);
      status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }

  // A ledger's class in the balance sheet: 'P' assets and liabilities, 'E'
  // the income statement.
  static void Classe(int32_t mastro, char classe) {
    tag_RecAna a = Leggi(mastro);
    a.SetClasseBilancio(classe);
    ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&a), 1);
  }
  // The chart made ready for a year-end closing: every ledger of the
  // fixture given its class; the closing ledger mastro (named nome, class
  // 'P') with the final balance sheet (mastro + 1), the income statement
  // (mastro + 2) and the opening balance sheet (mastro + 3); and no account
  // without a ledger (the closing scans every account: one would stop it).
  void PianoDiChiusura(int32_t mastro, const char* nome) {
    for (int32_t m : {kMastroClienti, kMastroIVA, kMastroFornitori, kMastroCassa}) Classe(m, 'P');
    for (int32_t m : {kMastroRicavi, kMastroCosti}) Classe(m, 'E');
    Conto(mastro, 0, ANA_MASTRO, ANA_CONTO, nome);
    Classe(mastro, 'P');
    Conto(mastro + 1, mastro, ANA_CONTO, 0, "Stato patrimoniale finale");
    Conto(mastro + 2, mastro, ANA_CONTO, 0, "Conto economico");
    Conto(mastro + 3, mastro, ANA_CONTO, 0, "Stato patrimoniale iniziale");
    tag_RecAna senza = Leggi(kSenzaMastro);
    ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&senza), 1);
  }
  // An entry of importo from avere to dare on 10/06/2024, in a transaction
  // of its own; the texts of a refusal in rifiuto.
  static bool Giroconto(int32_t dare, int32_t avere, double importo, std::string* rifiuto = nullptr) {
    tag_MovCon t = Modello(MCO_ORDINARIO, Data(10, 6, 2024));
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetDocumento(win::Utf8ToCp1252("Caffè"));
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CCommonContabilita c;
    CMovConArray righe;
    c.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    const bool fatto = c.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::NuoviSilenzio,
                                               Transazione::Propria, NumeroMovimento::Nuovo) == 1;
    if (rifiuto)
      for (const Avviso& a : c.PrendiAvvisi()) *rifiuto += win::Cp1252ToUtf8(a.testo) + "|";
    return fatto;
  }

  // A template row: registration and document dates, type, register code.
  static tag_MovCon Modello(int16_t tipo, double data, int16_t registro = 1) {
    tag_MovCon t;
    t.SetTipoMovimento(tipo);
    t.SetDataRegistrazione(data);
    t.SetDataDocumento(data);
    t.SetAttivita(registro);
    t.SetDocumento(win::Utf8ToCp1252("Fatt. 1/Città"));
    return t;
  }

  static tag_CPar Linea(int32_t conto, const char* causale, double aliquota, double imponibile, double iva) {
    tag_CPar l;
    l.SetConto(conto);
    l.SetDocumento("doc");
    l.SetDescrizione(win::Utf8ToCp1252("Caffè"));
    l.SetImponibile(imponibile);
    l.SetImportoIVA(iva);
    l.SetTotale(imponibile + iva);
    l.SetCodiceCausaleIVA(causale);
    l.SetAliquota(aliquota);
    return l;
  }

  // An issued or received invoice of the given lines, posted with its
  // register reference; its movement number.
  int32_t RegistraFattura(int16_t tipo, double data, CCParArray linee) {
    tag_MovCon t = Modello(tipo, data);
    cc.GetNextRiferimento(&t);
    linee.push_back(tag_CPar());
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(tipo == MCO_FATTURA_EMESSA ? kCliente : kFornitore);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    EXPECT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    EXPECT_EQ(cc.PutMovimentoContabile(righe, tipo == MCO_FATTURA_EMESSA ? RegistroIva::Vendite : RegistroIva::Acquisti,
                                       RiferimentiIva::NuoviSilenzio, Transazione::Propria, NumeroMovimento::Nuovo),
              1)
        << ::testing::PrintToString(box_.Texts());
    return cc.GetLastNumMovCon();
  }

  static double Data(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

  // Closes the files, puts every file of the snapshot back and reopens.
  void Ripristina(const FileSnapshot& s) {
    ChiudiTuttiIFile();
    ASSERT_TRUE(s.Restore(Root()));
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  }
  FileSnapshot Fotografia() {
    ChiudiTuttiIFile();
    FileSnapshot s = FileSnapshot::Saved(Root());
    EXPECT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
    return s;
  }

  // Runs op once counting its writes, then once for each write with that
  // write failing: every run must fail and leave every file as it was.
  // The files are left as they were before op.
  template <typename Op>
  void OgniScritturaFallita(Op op, int minimo) {
    const FileSnapshot prima = Fotografia();
    btr::CountWrites();
    ASSERT_EQ(op(), 1) << ::testing::PrintToString(box_.Texts());
    const int scritture = btr::WritesCounted();
    ASSERT_GE(scritture, minimo);
    for (int n = 1; n <= scritture; ++n) {
      Ripristina(prima);
      box_.Clear();
      btr::FailWriteAt(n, B_IO_ERROR);
      EXPECT_EQ(op(), 0) << "scrittura " << n;
      btr::CountWrites();
      ChiudiTuttiIFile();
      EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n;
      ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
    }
    box_.Clear();
  }

  // The supplier due dates in key-2 order.
  static std::vector<tag_SCL> ScadenzeFornitore() {
    std::vector<tag_SCL> out;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    tag_SCL s;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_SFO], &s, k, 2, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      out.push_back(s);
      status = gBtFile.GetGreaterRec(&gPB[PB_SFO], &s, k, 2, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  // The supplier pays in three instalments at 30, 60 and 90 days; flags
  // are its invoicing flags (DFC_BOLLI: charged the collection fees).
  void PagamentoTreRate(int32_t flags = 0) {
    tag_PGM p;
    p.SetCodice("RB306090");
    p.SetTipo(PGM_RICEVUTA_BANCARIA);
    const int giorni[3] = {30, 60, 90};
    for (int i = 0; i < 3; ++i) {
      p.SetGiorni(i, static_cast<int16_t>(giorni[i]));
      p.SetPercImponibile(i, i == 2 ? 34 : 33);
      p.SetPercIVA(i, i == 2 ? 34 : 33);
    }
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    tag_DFC d;
    d.SetNumeroAnagrafica(kFornitore);
    d.SetPagamento("RB306090");
    d.SetFlags(flags);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
  }

  // The texts cc left for its caller to show, as the user reads them;
  // taken, so the next call starts with none.
  std::vector<std::string> Avvisi() { return TestiAvvisi(cc.PrendiAvvisi()); }
  static std::vector<std::string> TestiAvvisi(const std::vector<Avviso>& avvisi) {
    std::vector<std::string> out;
    for (const Avviso& a : avvisi) out.push_back(win::Cp1252ToUtf8(a.testo));
    return out;
  }

  CCommonContabilita cc;
  tag_TabC1 parametri;
  std::string anno_ = "2024";  // the fiscal year the snapshots reopen
};

}  // namespace contabilita_test
