// The delete of a document card (delivery note, purchase note, invoice,
// customer and supplier order) and of a line card of each, when another
// clerk changed the record the card read, deleted it, or deleted it and
// entered another one under its key or row number: nothing is deleted, the
// refusal is said once in words, no stock movement is left without its
// line. Unchanged, the card deletes its record with what hangs on it. Each
// case on the data root of the run, then on the server with the card and
// the other clerk as processes of their own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommonBDA.h"
#include "CommonFDV.h"
#include "CommonOCL.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "FixtureRecords.h"
#include "GenerazioneFattureFixture.h"
#include "PostazioniServer.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace cancellazione_documenti {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

constexpr int32_t kFornitore = 4001, kAltroFornitore = 4002;
const tag_TabF1* gF1 = nullptr;

std::string Cp(const std::string& utf8) { return win::Utf8ToCp1252(utf8); }

// The record layer of each document kind, as the cases use it: its rules
// object, header and line files, the header field a save changes, and
// whose the document is (customer or supplier).
template <typename T>
struct Doc;

template <>
struct Doc<tag_BDV> {
  using R = tag_DBV;
  static CCommonBDV Regole() { return ConAvvisi<CCommonBDV>(); }
  static int Leggi(tag_BDV* t) { return gCommonRecord.GetRecordBollaDiVendita(t, t->Data(), t->Numero()); }
  static int Check(tag_BDV* t) { return gCommonRecord.CheckRecordBollaDiVendita(t, t->Data(), t->Numero()); }
  static int Inserisci(tag_BDV* t) { return gCommonRecord.PutRecordBollaDiVendita(t); }
  static void Nome(tag_BDV* t, bool altro) { t->SetCliente(altro ? kBianchi : kRossi); }
  static int32_t Nome(const tag_BDV& t) { return t.Cliente(); }
  static void Cambia(tag_BDV* t) { t->SetRifOrdineCliente(Cp("Città 1")); }
  static bool Cambiata(const tag_BDV& t) { return t.RifOrdineCliente() == Cp("Città 1"); }
  static int Salva(tag_BDV* salvata, tag_BDV* t) { return Regole().MemorizzaTestataBDV(gF1, salvata, t); }
  static int Cancella(tag_BDV* t) { return Regole().CancellaBollaBDV(t, gF1); }
  static int InsRiga(tag_BDV* t, R* r) { return Regole().InsRigaBDV(gF1, t, r); }
  static int UpdRiga(tag_BDV* t, const tag_BDV&, const R* vecchia, R* nuova) {
    return Regole().UpdRigaBDV(gF1, t, vecchia, nuova);
  }
  static int DelRiga(tag_BDV* t, R* r) { return Regole().DelRigaBDV(gF1, t, r); }
  static int LeggiRiga(R* r) { return gCommonRecord.CheckRecordDettaglioBollaDiVendita(r); }
  static void Causale(R* r) { r->SetCausaleMagazzino("VEN"); }
};

template <>
struct Doc<tag_FDV> {
  using R = tag_DFV;
  static CCommonFDV Regole() { return ConAvvisi<CCommonFDV>(); }
  static int Leggi(tag_FDV* t) { return gCommonRecord.GetRecordFatturaDiVendita(t, t->Data(), t->Numero()); }
  static int Check(tag_FDV* t) { return gCommonRecord.CheckRecordFatturaDiVendita(t, t->Data(), t->Numero()); }
  static int Inserisci(tag_FDV* t) { return gCommonRecord.PutRecordFatturaDiVendita(t); }
  static void Nome(tag_FDV* t, bool altro) { t->SetCliente(altro ? kBianchi : kRossi); }
  static int32_t Nome(const tag_FDV& t) { return t.Cliente(); }
  static void Cambia(tag_FDV* t) { t->SetCodiceCIG("CIG1"); }
  static bool Cambiata(const tag_FDV& t) { return t.CodiceCIG() == "CIG1"; }
  static int Salva(tag_FDV* salvata, tag_FDV* t) { return Regole().MemorizzaTestataFDV(gF1, salvata, t, 0); }
  static int Cancella(tag_FDV* t) { return Regole().CancellaFDV(gF1, t); }
  static int InsRiga(tag_FDV* t, R* r) { return Regole().InsRigaFDV(gF1, t, r); }
  static int UpdRiga(tag_FDV* t, const tag_FDV&, const R* vecchia, R* nuova) {
    return Regole().UpdRigaFDV(gF1, t, vecchia, nuova);
  }
  static int DelRiga(tag_FDV* t, R* r) { return Regole().DelRigaFDV(gF1, t, r); }
  static int LeggiRiga(R* r) { return gCommonRecord.CheckRecordDettaglioFatturaDiVendita(r); }
  static void Causale(R*) {}
};

template <>
struct Doc<tag_OCL> {
  using R = tag_DOC;
  static CCommonOCL Regole() { return ConAvvisi<CCommonOCL>(); }
  static int Leggi(tag_OCL* t) { return gCommonRecord.GetRecordOrdineCliente(t, t->Data(), t->Numero()); }
  static int Check(tag_OCL* t) { return gCommonRecord.CheckRecordOrdineCliente(t, t->Data(), t->Numero()); }
  static int Inserisci(tag_OCL* t) { return gCommonRecord.PutRecordOrdineCliente(t); }
  static void Nome(tag_OCL* t, bool altro) { t->SetCliente(altro ? kBianchi : kRossi); }
  static int32_t Nome(const tag_OCL& t) { return t.Cliente(); }
  static void Cambia(tag_OCL* t) { t->SetRifOrdineCliente(Cp("Città 3")); }
  static bool Cambiata(const tag_OCL& t) { return t.RifOrdineCliente() == Cp("Città 3"); }
  static int Salva(tag_OCL* salvata, tag_OCL* t) { return Regole().AggiornaTestataOCL(gF1, salvata, t); }
  static int Cancella(tag_OCL* t) { return Regole().CancellaOrdineOCL(t); }
  static int InsRiga(tag_OCL* t, R* r) { return Regole().InsRigaOCL(gF1, t, r); }
  static int UpdRiga(tag_OCL* t, const tag_OCL& salvata, const R* vecchia, R* nuova) {
    return Regole().UpdRigaOCL(gF1, &salvata, t, vecchia, nuova);
  }
  static int DelRiga(tag_OCL* t, R* r) { return Regole().DelRigaOCL(gF1, t, r); }
  static int LeggiRiga(R* r) { return gCommonRecord.CheckRecordDettaglioOrdineCliente(r); }
  static void Causale(R*) {}
};

template <>
struct Doc<tag_OFO> {
  using R = tag_DOF;
  static CCommonOFO Regole() { return ConAvvisi<CCommonOFO>(); }
  static int Leggi(tag_OFO* t) { return gCommonRecord.GetRecordOrdineFornitore(t); }
  static int Check(tag_OFO* t) { return gCommonRecord.CheckRecordOrdineFornitore(t); }
  static int Inserisci(tag_OFO* t) { return gCommonRecord.PutRecordOrdineFornitore(t); }
  static void Nome(tag_OFO* t, bool altro) { t->SetFornitore(altro ? kAltroFornitore : kFornitore); }
  static int32_t Nome(const tag_OFO& t) { return t.Fornitore(); }
  static void Cambia(tag_OFO* t) { t->SetAumento(5); }
  static bool Cambiata(const tag_OFO& t) { return t.Aumento() == 5; }
  static int Salva(tag_OFO* salvata, tag_OFO* t) { return Regole().MemorizzaTestataOFO(gF1, salvata, t); }
  static int Cancella(tag_OFO* t) { return Regole().CancellaOrdineOFO(gF1, t); }
  static int InsRiga(tag_OFO* t, R* r) { return Regole().InsRigaOFO(gF1, t, r); }
  static int UpdRiga(tag_OFO* t, const tag_OFO& salvata, const R* vecchia, R* nuova) {
    return Regole().UpdRigaOFO(gF1, &salvata, t, vecchia, nuova);
  }
  static int DelRiga(tag_OFO* t, R* r) { return Regole().DelRigaOFO(gF1, t, r); }
  static int LeggiRiga(R* r) { return gCommonRecord.CheckRecordDettaglioOrdineFornitore(r); }
  static void Causale(R*) {}
};

template <>
struct Doc<tag_BDA> {
  using R = tag_DBA;
  static CCommonBDA Regole() { return ConAvvisi<CCommonBDA>(); }
  static int Leggi(tag_BDA* t) { return gCommonRecord.GetRecordBollaDiAcquisto(t); }
  static int Check(tag_BDA* t) { return gCommonRecord.CheckRecordBollaDiAcquisto(t); }
  static int Inserisci(tag_BDA* t) { return gCommonRecord.PutRecordBollaDiAcquisto(t); }
  static void Nome(tag_BDA* t, bool altro) { t->SetFornitore(altro ? kAltroFornitore : kFornitore); }
  static int32_t Nome(const tag_BDA& t) { return t.Fornitore(); }
  static void Cambia(tag_BDA* t) { t->SetVsBolla(Cp("Città 9")); }
  static bool Cambiata(const tag_BDA& t) { return t.VsBolla() == Cp("Città 9"); }
  static int Salva(tag_BDA* salvata, tag_BDA* t) { return Regole().MemorizzaTestataBDA(gF1, salvata, t); }
  static int Cancella(tag_BDA* t) { return Regole().CancellaBollaBDA(gF1, t); }
  static int InsRiga(tag_BDA* t, R* r) { return Regole().InsRigaBDA(gF1, t, r); }
  static int UpdRiga(tag_BDA* t, const tag_BDA&, const R* vecchia, R* nuova) {
    return Regole().UpdRigaBDA(gF1, t, vecchia, nuova);
  }
  static int DelRiga(tag_BDA* t, R* r) { return Regole().DelRigaBDA(gF1, t, r); }
  static int LeggiRiga(R* r) { return gCommonRecord.CheckRecordDettaglioBollaDiAcquisto(r); }
  static void Causale(R* r) { r->SetCausaleMagazzino("CAR"); }
};

// What another clerk does between the card's read and its delete.
enum class Altro { Nulla, Cambia, Cancella, Riscrive };
const char* const kAltri[] = {"Invariato", "Cambiato", "Cancellato", "Riscritto"};

struct Caso {
  std::string nome;
  std::function<void()> prepara;  // before anyone reads
  std::function<void()> leggi;    // the card, as it opens
  std::function<bool()> altro;
  std::function<int()> cancella;  // the card's delete
  const char* const* rifiuto;     // none: deleted
  std::function<void()> verifica;
};

const char* const* Rifiuto(Altro a) {
  switch (a) {
    case Altro::Nulla:
      return nullptr;
    case Altro::Cambia:
      return &kMsgCancellazioneRecordCambiato;
    default:
      return &kMsgCancellazioneRecordCancellato;
  }
}

template <typename T>
typename Doc<T>::R NuovaRiga(int32_t articolo, double quantita, const std::string& descrizione) {
  typename Doc<T>::R r;
  r.SetArticolo(articolo);
  r.SetDescrizione(Cp(descrizione));
  r.SetQuantita(quantita);
  r.SetPrezzo(2.5);
  r.SetCausaleIVA("22");
  r.SetAliquotaIVA(22);
  Doc<T>::Causale(&r);
  return r;
}

template <typename T>
T Testata(const T& chiave) {
  T t = chiave;
  EXPECT_EQ(Doc<T>::Leggi(&t), 1) << chiave.Numero();
  return t;
}

// Line riga of the document, as stored now (false: none).
template <typename T>
bool Riga(const T& t, int16_t riga, typename Doc<T>::R* r) {
  r->SetData(t.Data());
  r->SetNumero(t.Numero());
  r->SetRiga(riga);
  return Doc<T>::LeggiRiga(r) == 1;
}

// What a new header needs: a payment type, or the supplier's own note
// number (one note of a supplier per number).
template <typename T>
void Intestazione(T* t) {
  static int vs = 0;
  if constexpr (requires { t->SetPagamento("RD"); }) t->SetPagamento("RD");
  if constexpr (requires { t->SetVsBolla(""); }) {
    t->SetVsBolla("VS-" + std::to_string(++vs));
    t->SetDataVsBolla(t->Data());
  }
}

// The document of case i: a header and two lines with stock movements.
template <typename T>
T Crea(double data) {
  T t;
  t.SetData(data);
  Doc<T>::Nome(&t, false);
  Intestazione(&t);
  typename Doc<T>::R a = NuovaRiga<T>(1, 3, "Caffè € Città"), b = NuovaRiga<T>(2, 3, "Zucchero di Città");
  EXPECT_EQ(Doc<T>::InsRiga(&t, &a), 1);
  EXPECT_EQ(Doc<T>::InsRiga(&t, &b), 1);
  EXPECT_EQ(b.Riga(), 2);
  return Testata(t);
}

// The cases of a document kind: the card of the document and the card of
// its line 2, each against every move of the other clerk.
template <typename T>
void CasiDi(const char* nome, double data, std::vector<Caso>* casi) {
  using R = typename Doc<T>::R;
  for (Altro a : {Altro::Nulla, Altro::Cambia, Altro::Cancella, Altro::Riscrive}) {
    for (bool riga : {false, true}) {
      struct Stato {
        T chiave, letta;
        R rigaLetta;
      };
      auto s = std::make_shared<Stato>();
      Caso c;
      c.nome = std::string(riga ? "Riga" : "") + nome + kAltri[static_cast<int>(a)];
      c.rifiuto = Rifiuto(a);
      c.prepara = [s, data] { s->chiave = Crea<T>(data); };
      c.leggi = [s, riga] {
        s->letta = Testata(s->chiave);
        if (riga) {
          ASSERT_TRUE(Riga(s->letta, 2, &s->rigaLetta));
        }
      };
      // The other clerk reads for itself what it changes or deletes.
      c.altro = [s, a, riga]() -> bool {
        T t = Testata(s->chiave);
        if (a == Altro::Nulla) return true;
        if (!riga) {
          if (a == Altro::Cambia) {
            T salvata = t, nuova = t;
            Doc<T>::Cambia(&nuova);
            return Doc<T>::Salva(&salvata, &nuova) == 1;
          }
          if (Doc<T>::Cancella(&t) != 1) return false;
          if (a == Altro::Cancella) return true;
          // Another one under the same key, of someone else.
          T altra;
          altra.SetData(s->chiave.Data());
          altra.SetNumero(s->chiave.Numero());
          Doc<T>::Nome(&altra, true);
          Intestazione(&altra);
          if (Doc<T>::Inserisci(&altra) != 1) return false;
          R r = NuovaRiga<T>(2, 1, "Altra riga");
          return Doc<T>::InsRiga(&altra, &r) == 1 && altra.Numero() == s->chiave.Numero();
        }
        R r;
        if (!Riga(t, 2, &r)) return false;
        if (a == Altro::Cambia) {
          R nuova = r;
          nuova.SetQuantita(7);
          return Doc<T>::UpdRiga(&t, t, &r, &nuova) == 1;
        }
        if (Doc<T>::DelRiga(&t, &r) != 1) return false;
        if (a == Altro::Cancella) return true;
        // A new line that takes the row number.
        R nuova = NuovaRiga<T>(2, 1, "Altra riga");
        return Doc<T>::InsRiga(&t, &nuova) == 1 && nuova.Riga() == 2;
      };
      c.cancella = [s, riga] {
        T t = s->letta;
        if (!riga) return Doc<T>::Cancella(&t);
        R r = s->rigaLetta;
        return Doc<T>::DelRiga(&t, &r);
      };
      c.verifica = [s, a, riga] {
        T t = s->chiave;
        const bool presente = Doc<T>::Check(&t) == 1;
        R r;
        if (!riga) {
          switch (a) {
            case Altro::Nulla:
            case Altro::Cancella:
              EXPECT_FALSE(presente);
              EXPECT_FALSE(Riga(s->chiave, 1, &r));
              break;
            case Altro::Cambia:
              ASSERT_TRUE(presente);
              EXPECT_TRUE(Doc<T>::Cambiata(t));
              EXPECT_TRUE(Riga(s->chiave, 2, &r));
              break;
            case Altro::Riscrive:
              ASSERT_TRUE(presente);
              T altro;
              Doc<T>::Nome(&altro, true);
              EXPECT_EQ(Doc<T>::Nome(t), Doc<T>::Nome(altro));
              ASSERT_TRUE(Riga(s->chiave, 1, &r));
              EXPECT_EQ(r.Descrizione(), "Altra riga");
              break;
          }
          return;
        }
        ASSERT_TRUE(presente);
        EXPECT_TRUE(Riga(s->chiave, 1, &r));
        const bool due = Riga(s->chiave, 2, &r);
        switch (a) {
          case Altro::Nulla:
          case Altro::Cancella:
            EXPECT_FALSE(due);
            break;
          case Altro::Cambia:
            ASSERT_TRUE(due);
            EXPECT_EQ(r.Quantita(), 7);
            break;
          case Altro::Riscrive:
            ASSERT_TRUE(due);
            EXPECT_EQ(r.Descrizione(), "Altra riga");
            break;
        }
      };
      casi->push_back(std::move(c));
    }
  }
}

std::vector<Caso> Casi() {
  std::vector<Caso> casi;
  const double d = gUtil.SecondsFromYMD(2024, 3, 5);
  CasiDi<tag_BDV>("Bolla", d, &casi);
  CasiDi<tag_FDV>("Fattura", d, &casi);
  CasiDi<tag_OCL>("OrdineCliente", d, &casi);
  CasiDi<tag_OFO>("OrdineFornitore", d, &casi);
  CasiDi<tag_BDA>("BollaAcquisto", d, &casi);
  return casi;
}

std::vector<std::string> Attesi(const Caso& c) {
  if (!c.rifiuto) return {};
  return {win::Cp1252ToUtf8(*c.rifiuto)};
}

class CancellazioneDocumentiTest : public GenerazioneFixture {
 protected:
  void SetUp() override {
    GenerazioneFixture::SetUp();
    if (HasFatalFailure()) return;
    AggiungiAnagrafiche({kFornitore, kAltroFornitore}, ANA_FORNITORE);
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    f1.SetCausaleCaricoAcquisto("CAR");
    gF1 = &f1;
    casi_ = Casi();
    for (const Caso& c : casi_) {
      SCOPED_TRACE(c.nome);
      c.prepara();
    }
    ASSERT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  }
  void TearDown() override {
    gF1 = nullptr;
    GenerazioneFixture::TearDown();
  }
  std::vector<Caso> casi_;
};

// The card and the other clerk one after the other in this process, on
// the data root of the run.
TEST_F(CancellazioneDocumentiTest, SoloIlRecordLettoERifiutoInParole) {
  for (const Caso& c : casi_) {
    SCOPED_TRACE(c.nome);
    c.leggi();
    const bool fatto = c.altro();
    EXPECT_TRUE(fatto && box_.shown.empty()) << PrintToString(box_.Texts());
    box_.Clear();
    if (!fatto) continue;
    if (c.rifiuto) box_.Answer(win::IDOK);
    EXPECT_EQ(c.cancella(), c.rifiuto ? 0 : 1);
    EXPECT_EQ(box_.Texts(), Attesi(c));
    box_.Clear();
    c.verifica();
    EXPECT_DATA_SOUND();
  }
}

// The same with the card and the other clerk as processes of their own on
// the server: the other's move lands between the card's read and delete.
class CancellazioneDocumentiPostazioniTest : public CancellazioneDocumentiTest {
 protected:
  void SetUp() override {
    CancellazioneDocumentiTest::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    root_ = postazioni_test::SulServer(Root(), "2024", why);
    if (root_.empty()) PGTEST_SKIP(why);
  }
  std::string root_;
};

TEST_F(CancellazioneDocumentiPostazioniTest, SoloIlRecordLettoERifiutoInParole) {
  const DataSource source{"", root_, "ALFA", "2024"};
  for (const Caso& c : casi_) {
    SCOPED_TRACE(c.nome);
    // Clerk 1 the card; clerk 0 the other, once the card has read.
    const std::vector<int> esiti = postazioni_test::LettoPoiCambiato(
        source, box_, "cancella", c.rifiuto != nullptr, Attesi(c), [&] { c.leggi(); }, [&] { return c.altro(); },
        [&] { return c.cancella(); });
    EXPECT_EQ(esiti, (std::vector<int>{0, c.rifiuto ? 50 : 0}));
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(source, 1), 1);
    c.verifica();
    EXPECT_DATA_SOUND();
  }
}

}  // namespace
}  // namespace cancellazione_documenti
