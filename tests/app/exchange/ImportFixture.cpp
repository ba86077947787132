// The import tests' fixture.
#include "ImportFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Btrieve.h"
#include "BtrTesting.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

void ImportFixture::SetUp() {
  DataFixture::SetUp();
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  c1.SetMastriDa(1);
  c1.SetMastriA(99);
  c1.SetContiDa(100);
  c1.SetContiA(999);
  c1.SetClientiDa(1000);
  c1.SetClientiA(4999);
  c1.SetFornitoriDa(5000);
  c1.SetFornitoriA(6999);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  auto Put = [](int32_t n, int16_t tipo, int32_t mastro, int16_t tipoMastro, const char* codice, const char* nome) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetTipo(tipo);
    r.SetMastro(mastro);
    r.SetTipoMastro(tipoMastro);
    r.SetCodice(codice);
    r.SetRagioneSociale(nome);
    tag_RecAna c = r;
    if (!gCommonRecord.CheckRecordAnagrafica(&c, 0, n)) {
      ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1);
    }
  };
  Put(kMastroClienti, ANA_MASTRO, 0, ANA_CLIENTE, "M90", "Clienti");
  Put(kMastroRicavi, ANA_MASTRO, 0, ANA_CONTO, "M70", "Ricavi");
  Put(kContoVendite, ANA_CONTO, kMastroRicavi, 0, "S7001", "Vendite merci");
  box_.Clear();
}

double ImportFixture::D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

void ImportFixture::Anagrafiche() {
  for (int32_t n : {1001, 1002}) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetMastro(kMastroClienti);
    r.SetTipo(ANA_CLIENTE);
    r.SetCodice(n == 1001 ? "C 001" : "C 002");
    r.SetRagioneSociale(n == 1001 ? "Caffè Città S.r.l."_cp : "Bar Sport"_cp);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1);
  }
  for (const char* codice : {"001", "002"}) {
    tag_PGM p;
    p.SetCodice(codice);
    const bool riba = codice[2] == '1';
    p.SetDescrizione(riba ? "Ri.Ba. 30/60" : "Rimessa diretta");
    p.SetTipo(riba ? PGM_RICEVUTA_BANCARIA : PGM_RIMESSA_DIRETTA);
    for (int i = 0; i < (riba ? 2 : 1); ++i) {
      p.SetGiorni(i, static_cast<int16_t>(30 * (i + 1)));
      p.SetPercImponibile(i, riba ? 50 : 100);
      p.SetPercIVA(i, riba ? 50 : 100);
    }
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }
  for (auto [codice, aliquota] : {std::pair<const char*, double>{"22", 22}, {"10", 10}, {"4", 5}, {"0", 0}}) {
    tag_CIV civ;
    civ.SetCodice(codice);
    civ.SetDescrizione(std::string("Iva ") + codice);
    civ.SetAliquota(aliquota);
    tag_CIV c = civ;
    if (!gCommonRecord.CheckRecordCausaleIVA(&c, codice)) {
      ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
    }
  }
  box_.Clear();
}

std::string ImportFixture::File(const std::string& name, const std::string& utf8, bool bom) {
  return FileBytes(name, (bom ? "\xEF\xBB\xBF" : "") + utf8);
}

std::string ImportFixture::FileBytes(const std::string& name, const std::string& bytes) {
  const std::string path = dir_.path().toStdString() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

orv::exchange::CImportTxt::Esito ImportFixture::Importa(orv::exchange::Importazione& imp, const std::string& path,
                                                        std::vector<std::string>* rifiuti) {
  orv::exchange::CImportTxt f(imp);
  if (!f.Leggi(path) || !f.Controlla()) {
    if (rifiuti) {
      *rifiuti = f.Rifiuti();
      if (!f.Messaggio().empty()) rifiuti->insert(rifiuti->begin(), f.Messaggio());
    }
    return orv::exchange::CImportTxt::Esito::NonPermessa;
  }
  return f.Acquisisci();
}

FileSnapshot ImportFixture::Fotografia() {
  ChiudiTuttiIFile();
  FileSnapshot s = FileSnapshot::Saved(Root());
  EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
  return s;
}

void ImportFixture::Ripristina(const FileSnapshot& s) {
  ChiudiTuttiIFile();
  ASSERT_TRUE(s.Restore(Root()));
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

int ImportFixture::OgniScritturaFallita(const std::function<std::unique_ptr<orv::exchange::Importazione>()>& crea,
                                        const std::string& path) {
  const FileSnapshot prima = Fotografia();
  using E = orv::exchange::CImportTxt::Esito;
  int writes = 0;
  {
    auto imp = crea();
    orv::exchange::CImportTxt f(*imp);
    EXPECT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
    btr::CountWrites();
    EXPECT_EQ(f.Acquisisci(), E::Completa) << f.Messaggio() << ::testing::PrintToString(box_.Texts());
    writes = btr::WritesCounted();
  }
  EXPECT_GT(writes, 0);
  for (int w = 1; w <= writes; ++w) {
    Ripristina(prima);
    box_.Clear();
    auto imp = crea();
    orv::exchange::CImportTxt f(*imp);
    EXPECT_TRUE(f.Leggi(path) && f.Controlla());
    btr::FailWriteAt(w, B_IO_ERROR);
    EXPECT_EQ(f.Acquisisci(), E::Errore) << "write " << w;
    // The failed write is said to the caller, after the transaction.
    const std::vector<Avviso> detti = f.PrendiSegnalazioni();
    EXPECT_TRUE(std::any_of(detti.begin(), detti.end(), [](const Avviso& a) { return a.stato == B_IO_ERROR; }))
        << "write " << w;
    EXPECT_EQ(f.Messaggio().rfind("Acquisizione non riuscita.\nNessuna modifica \xE8 stata registrata.", 0), 0u)
        << f.Messaggio();
    btr::CountWrites();
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "write " << w;
    EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  // Interrupted after the first unit, and after the last.
  for (int dopo : {1, 1000000}) {
    Ripristina(prima);
    box_.Clear();
    auto imp = crea();
    orv::exchange::CImportTxt f(*imp);
    EXPECT_TRUE(f.Leggi(path) && f.Controlla());
    int n = 0;
    const size_t unita = f.Unita_().size();
    EXPECT_EQ(f.Acquisisci([&] { return ++n < std::min<int>(dopo, static_cast<int>(unita)); }), E::Interrotta);
    EXPECT_EQ(f.Messaggio(), "Acquisizione interrotta.\nNessuna modifica \xE8 stata registrata.");
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "interrupted after " << dopo;
    EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  Ripristina(prima);
  box_.Clear();
  return writes;
}

void ImportFixture::ReimportaIdentico(const std::function<std::unique_ptr<orv::exchange::Importazione>()>& crea,
                                      const std::string& path) {
  const FileSnapshot prima = Fotografia();
  auto imp = crea();
  EXPECT_EQ(Importa(*imp, path), orv::exchange::CImportTxt::Esito::Completa) << ::testing::PrintToString(box_.Texts());
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
}
