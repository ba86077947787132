// A print stamps the document it printed, a card adds a line to the
// document it shows, a page is written on the name its card shows: the
// window's copy (its bytes and identity) is the argument. Each path meets
// the record changed meanwhile (done, the other's change kept), deleted,
// or deleted and another entered under its key (refused once in words,
// nothing stamped or stored on another record, no document stored again,
// the card's number as it was). Each case on the data root of the run,
// then on the server with the clerks as processes of their own. A copy
// without identity is a fault of the program: logged and said as one.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AnagraficaRules.h"
#include "CommonBDA.h"
#include "CommonFDV.h"
#include "CommonMagazzino.h"
#include "CommonOCL.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ErroriImprevisti.h"
#include "FixtureRecords.h"
#include "GenerazioneFattureFixture.h"
#include "LetturaDocumenti.h"
#include "PostazioniServer.h"
#include "RecordKey.h"
#include "TimbriStampa.h"
#include "ZEFBtFile.h"

namespace copia_finestra {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

constexpr int32_t kFornitore = 4001, kAltroFornitore = 4002;
constexpr int32_t kNome = 3101;  // a name per path and case: kNome + 10 * path + case

// What the other clerk does between the window's read and its act.
enum Altro { kCambiato, kCancellato, kRiscritto };
constexpr int kCasi = 3;
const char* const kNomiCasi[kCasi] = {"Cambiato", "Cancellato", "Riscritto"};

// One path: its record for case k made before anyone reads, the window's
// read, the other clerk's act, the window's act (1 done, 7 the card's
// number changed) and what is stored afterwards. testate: the file whose
// records are counted (none stored again); the window's act done adds
// fatto of them, the other's delete takes tolti away.
struct Percorso {
  const char* nome;
  int testate, fatto, tolti;
  std::function<void(int k)> prepara;
  std::function<void(int k)> leggi;
  std::function<bool(int k)> altro;
  std::function<int(int k)> agisci;
  std::function<void(int k)> verifica;
};

long Conta(int pb) { return gBtFile.GetRecordCount(&gPB[pb], -1); }

tag_DatiTrasporto TreColli(tag_DatiTrasporto t) {
  t.SetColli(3);
  return t;
}

tag_FDV LeggiFattura(const tag_FDV& f) {
  tag_FDV l;
  EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&l, f.Data(), f.Numero()), 1);
  return l;
}

// The other clerk's act on a name: its address changed through the merge,
// the name deleted with its pages, or deleted and another entered under
// its number.
bool AltroNome(int32_t numero, int k) {
  tag_RecAna r;
  if (gCommonRecord.GetRecordAnagrafica(&r, 0, numero) != 1) return false;
  if (k == kCambiato) {
    tag_RecAna vecchio = r;
    r.SetIndirizzo(win::Utf8ToCp1252("Via di Città 9"));
    return gCommonRecord.PutRecordAnagrafica(&r, &vecchio) == 1;
  }
  if (orv::names::CancellaCliFor(&r) != 1) return false;
  if (k == kCancellato) return true;
  tag_RecAna altro;
  altro.SetNumero(numero);
  altro.SetTipo(ANA_CLIENTE);
  altro.SetCodice(win::Format("ALTRO%d", numero));
  altro.SetRagioneSociale("Altro cliente");
  return gCommonRecord.PutRecordAnagrafica(&altro) == 1;
}

void NomeDopo(int32_t numero, int k) {
  tag_RecAna r;
  r.SetNumero(numero);
  const bool c = gCommonRecord.CheckRecordAnagrafica(&r, 0) == 1;
  EXPECT_EQ(c, k != kCancellato);
  if (c) {
    EXPECT_EQ(r.RagioneSociale() == "Altro cliente", k == kRiscritto);
  }
}

class CopiaDellaFinestraTest : public GenerazioneFixture {
 protected:
  void SetUp() override {
    GenerazioneFixture::SetUp();
    if (HasFatalFailure()) return;
    AggiungiAnagrafiche({kFornitore, kAltroFornitore}, ANA_FORNITORE);
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    f1.SetCausaleCaricoAcquisto("CAR");
    for (const Percorso& p : Percorsi())
      for (int k = 0; k < kCasi; ++k) p.prepara(k);
    // No case's note or invoice is the last: its delete leaves the counter.
    Bolla(D(6, 3), kRossi, 0, 'S', 1);
    Fattura(kRossi);
    box_.Clear();
  }

  // Documents of one line, entered through their rules, as stored.
  tag_FDV Fattura(int32_t cliente, tag_FDV t = {}) {
    if (t.Data() == 0) t.SetData(D(5, 3));
    t.SetCliente(cliente);
    t.SetPagamento("RD");
    tag_DFV r;
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(1);
    r.SetPrezzo(10);
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    EXPECT_EQ(fdv.InsRigaFDV(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&t, t.Data(), t.Numero()), 1);
    return t;
  }
  tag_DBV RigaBolla() {
    tag_DBV r;
    r.SetArticolo(1);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(2.5);
    r.SetCausaleMagazzino("VEN");
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_DBA RigaBollaAcquisto() {
    tag_DBA r;
    r.SetArticolo(1);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(3);
    r.SetCausaleMagazzino("CAR");
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_DOC RigaOrdine() {
    tag_DOC r;
    r.SetArticolo(1);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(10);
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_DOF RigaOrdineFornitore() {
    tag_DOF r;
    r.SetArticolo(2);
    r.SetDescrizione(Cp("Zucchero di Città"));
    r.SetQuantita(3);
    r.SetPrezzo(4);
    r.SetAliquotaIVA(22);
    return r;
  }
  tag_BDA BollaAcquisto(int32_t fornitore, tag_BDA t = {}) {
    if (t.Data() == 0) t.SetData(D(5, 3));
    t.SetFornitore(fornitore);
    // The supplier's own note number is the supplier's: one each.
    if (t.VsBolla().empty()) t.SetVsBolla(win::Format("DDT %d", ++bolleFornitore_));
    tag_DBA r = RigaBollaAcquisto();
    EXPECT_EQ(bda.InsRigaBDA(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&t), 1);
    return t;
  }
  tag_OCL OrdineCliente(int32_t cliente, tag_OCL t = {}) {
    if (t.Data() == 0) t.SetData(D(5, 3));
    t.SetCliente(cliente);
    t.SetPagamento("RD");
    tag_DOC r = RigaOrdine();
    EXPECT_EQ(ocl.InsRigaOCL(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&t, t.Data(), t.Numero()), 1);
    return t;
  }
  tag_OFO OrdineFornitore(int32_t fornitore, tag_OFO t = {}) {
    if (t.Data() == 0) t.SetData(D(5, 3));
    t.SetFornitore(fornitore);
    tag_DOF r = RigaOrdineFornitore();
    EXPECT_EQ(ofo.InsRigaOFO(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordOrdineFornitore(&t), 1);
    return t;
  }

  // Another clerk's document of another customer or supplier under the key
  // of one just deleted: its header stored under that key, then its line.
  bool AltraBolla(const tag_BDV& chiave) {
    tag_BDV h;
    h.SetData(chiave.Data());
    h.SetNumero(chiave.Numero());
    h.SetCliente(kBianchi);
    h.SetPagamento("RD");
    h.SetFlagFatturazione('S');
    tag_DBV r = RigaBolla();
    return gCommonRecord.PutRecordBollaDiVendita(&h) == 1 && bdv.InsRigaBDV(&f1, &h, &r) == 1;
  }
  bool AltraFattura(const tag_FDV& chiave) {
    tag_FDV h;
    h.SetData(chiave.Data());
    h.SetNumero(chiave.Numero());
    h.SetCliente(kBianchi);
    h.SetPagamento("RD");
    if (gCommonRecord.PutRecordFatturaDiVendita(&h) != 1) return false;
    return Fattura(kBianchi, h).Numero() == chiave.Numero();
  }
  bool AltraBollaAcquisto(const tag_BDA& chiave) {
    tag_BDA h;
    h.SetData(chiave.Data());
    h.SetNumero(chiave.Numero());
    h.SetFornitore(kAltroFornitore);
    if (gCommonRecord.PutRecordBollaDiAcquisto(&h) != 1) return false;
    return BollaAcquisto(kAltroFornitore, h).Numero() == chiave.Numero();
  }
  bool AltroOrdineCliente(const tag_OCL& chiave) {
    tag_OCL h;
    h.SetData(chiave.Data());
    h.SetNumero(chiave.Numero());
    h.SetCliente(kBianchi);
    h.SetPagamento("RD");
    if (gCommonRecord.PutRecordOrdineCliente(&h) != 1) return false;
    return OrdineCliente(kBianchi, h).Numero() == chiave.Numero();
  }
  bool AltroOrdineFornitore(const tag_OFO& chiave) {
    tag_OFO h;
    h.SetData(chiave.Data());
    h.SetNumero(chiave.Numero());
    h.SetFornitore(kAltroFornitore);
    if (gCommonRecord.PutRecordOrdineFornitore(&h) != 1) return false;
    return OrdineFornitore(kAltroFornitore, h).Numero() == chiave.Numero();
  }

  // The lines stored under a document's key.
  template <typename Riga>
  static int Righe(int pb, double data, int32_t numero) {
    std::vector<Riga> righe;
    LeggiRigheDocumento(pb, data, numero, &righe, "test", BtSilenzio::Tace, DallaRiga::Zero);
    return static_cast<int>(righe.size());
  }

  std::vector<Percorso> Percorsi();

  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  CCommonOCL ocl = ConAvvisi<CCommonOCL>();
  CCommonOFO ofo = ConAvvisi<CCommonOFO>();
  CCommonBDA bda = ConAvvisi<CCommonBDA>();
  // The records of each case, made before anyone reads.
  tag_BDV bolla_[2][kCasi];
  tag_FDV fattura_[2][kCasi];
  tag_BDA bollaA_[kCasi];
  int bolleFornitore_ = 0;
  tag_OCL ordine_[kCasi];
  tag_OFO ordineF_[kCasi];
  // What the window read, in the process that acts.
  tag_BDV copiaBolla_[2][kCasi];
  tag_FDV copiaFattura_[2][kCasi];
  tag_BDA copiaBollaA_[kCasi];
  tag_OCL copiaOrdine_[kCasi];
  tag_OFO copiaOrdineF_[kCasi];
  tag_RecAna copiaNome_[2][kCasi];
};

// The note and invoice paths of one kind (stamp or new line): the other
// clerk's act on document d of case k.
std::vector<Percorso> CopiaDellaFinestraTest::Percorsi() {
  const double d = D(5, 3);
  const auto altroBolla = [this](const tag_BDV& b, int k) {
    tag_BDV s = LeggiBolla(b), t = s;
    if (k == kCambiato) {
      t.SetRifOrdineCliente(Cp("Città 7"));
      return bdv.MemorizzaTestataBDV(&f1, &s, &t) == 1;
    }
    return bdv.CancellaBollaBDV(&s, &f1) == 1 && (k == kCancellato || AltraBolla(b));
  };
  const auto altroFattura = [this](const tag_FDV& f, int k) {
    tag_FDV s;
    if (gCommonRecord.GetRecordFatturaDiVendita(&s, f.Data(), f.Numero()) != 1) return false;
    if (k == kCambiato) {
      tag_FDV t = s;
      t.SetCodiceCIG("CIG7");
      return fdv.MemorizzaTestataFDV(&f1, &s, &t, 0) == 1;
    }
    return fdv.CancellaFDV(&f1, &s) == 1 && (k == kCancellato || AltraFattura(f));
  };
  const auto bollaDopo = [](const tag_BDV& b) {
    tag_BDV l;
    const bool c = gCommonRecord.CheckRecordBollaDiVendita(&l, b.Data(), b.Numero()) == 1;
    return std::make_pair(c, l);
  };
  const auto fatturaDopo = [](const tag_FDV& f) {
    tag_FDV l;
    const bool c = gCommonRecord.CheckRecordFatturaDiVendita(&l, f.Data(), f.Numero()) == 1;
    return std::make_pair(c, l);
  };
  // The stamp: the print date and 3 parcels "Memorizza" kept.
  const auto timbroBolla = [this](int k) {
    tag_BDV h = copiaBolla_[0][k];
    TimbroStampa t;
    t.dataStampa = D(20, 3);
    t.trasporto = TrasportoMemorizzato(h.Trasporto(), TreColli(h.Trasporto()));
    return TimbraStampa(&h, t);
  };
  const auto timbroFattura = [this](int k) {
    tag_FDV h = copiaFattura_[0][k];
    TimbroStampa t;
    t.dataStampa = D(20, 3);
    t.trasporto = TrasportoMemorizzato(h.Trasporto(), TreColli(h.Trasporto()));
    return TimbraStampa(&h, t);
  };
  // The card's "+": the line added through the card's own copy.
  const auto piu = [](auto& copia, auto inserisci) {
    auto t = copia;
    const int ok = inserisci(&t);
    return t.Numero() == copia.Numero() ? ok : 7;
  };
  return {
      {"StampaBolla", PB_BDV, 0, 1, [=, this](int k) { bolla_[0][k] = Bolla(d, kRossi, 0, 'S', 1); },
       [this](int k) { copiaBolla_[0][k] = LeggiBolla(bolla_[0][k]); },
       [=, this](int k) { return altroBolla(bolla_[0][k], k); }, timbroBolla,
       [=, this](int k) {
         const auto [c, l] = bollaDopo(bolla_[0][k]);
         if (k == kCancellato) {
           EXPECT_FALSE(c);
           return;
         }
         ASSERT_TRUE(c);
         EXPECT_EQ(l.Cliente(), k == kCambiato ? kRossi : kBianchi);
         EXPECT_EQ(l.DataStampa(), k == kCambiato ? D(20, 3) : 0);
         EXPECT_EQ(l.Trasporto().Colli(), k == kCambiato ? 3 : 0);
         if (k == kCambiato) {
           EXPECT_EQ(l.RifOrdineCliente(), Cp("Città 7"));
         }
       }},
      {"StampaFattura", PB_FDV, 0, 1, [this](int k) { fattura_[0][k] = Fattura(kRossi); },
       [this](int k) { copiaFattura_[0][k] = LeggiFattura(fattura_[0][k]); },
       [=, this](int k) { return altroFattura(fattura_[0][k], k); }, timbroFattura,
       [=, this](int k) {
         const auto [c, l] = fatturaDopo(fattura_[0][k]);
         if (k == kCancellato) {
           EXPECT_FALSE(c);
           return;
         }
         ASSERT_TRUE(c);
         EXPECT_EQ(l.Cliente(), k == kCambiato ? kRossi : kBianchi);
         EXPECT_EQ(l.DataStampa(), k == kCambiato ? D(20, 3) : 0);
         EXPECT_EQ(l.Trasporto().Colli(), k == kCambiato ? 3 : 0);
         if (k == kCambiato) {
           EXPECT_EQ(l.CodiceCIG(), "CIG7");
         }
       }},
      {"RigaBolla", PB_BDV, 0, 1, [=, this](int k) { bolla_[1][k] = Bolla(d, kRossi, 0, 'S', 1); },
       [this](int k) { copiaBolla_[1][k] = LeggiBolla(bolla_[1][k]); },
       [=, this](int k) { return altroBolla(bolla_[1][k], k); },
       [=, this](int k) {
         return piu(copiaBolla_[1][k], [this](tag_BDV* t) {
           tag_DBV r = RigaBolla();
           return bdv.InsRigaBDV(&f1, t, &r);
         });
       },
       [=, this](int k) {
         const tag_BDV& b = bolla_[1][k];
         const auto [c, l] = bollaDopo(b);
         EXPECT_EQ(c, k != kCancellato);
         EXPECT_EQ(Righe<tag_DBV>(PB_DBV, b.Data(), b.Numero()), k == kCambiato ? 2 : k == kRiscritto ? 1 : 0);
         if (c) {
           EXPECT_EQ(l.Cliente(), k == kCambiato ? kRossi : kBianchi);
         }
       }},
      {"RigaBollaAcquisto", PB_BDA, 0, 1, [this](int k) { bollaA_[k] = BollaAcquisto(kFornitore); },
       [this](int k) {
         copiaBollaA_[k] = bollaA_[k];
         ASSERT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&copiaBollaA_[k]), 1);
       },
       [this](int k) {
         tag_BDA s = bollaA_[k];
         if (gCommonRecord.GetRecordBollaDiAcquisto(&s) != 1) return false;
         if (k == kCambiato) {
           tag_BDA t = s;
           t.SetVsBolla(Cp("Città 9"));
           return bda.MemorizzaTestataBDA(&f1, &s, &t) == 1;
         }
         return bda.CancellaBollaBDA(&f1, &s) == 1 && (k == kCancellato || AltraBollaAcquisto(bollaA_[k]));
       },
       [=, this](int k) {
         return piu(copiaBollaA_[k], [this](tag_BDA* t) {
           tag_DBA r = RigaBollaAcquisto();
           return bda.InsRigaBDA(&f1, t, &r);
         });
       },
       [this](int k) {
         tag_BDA l = bollaA_[k];
         const bool c = gCommonRecord.CheckRecordBollaDiAcquisto(&l) == 1;
         EXPECT_EQ(c, k != kCancellato);
         EXPECT_EQ(Righe<tag_DBA>(PB_DBA, l.Data(), l.Numero()), k == kCambiato ? 2 : k == kRiscritto ? 1 : 0);
         if (c) {
           EXPECT_EQ(l.Fornitore(), k == kCambiato ? kFornitore : kAltroFornitore);
         }
       }},
      {"RigaFattura", PB_FDV, 0, 1, [this](int k) { fattura_[1][k] = Fattura(kRossi); },
       [this](int k) { copiaFattura_[1][k] = LeggiFattura(fattura_[1][k]); },
       [=, this](int k) { return altroFattura(fattura_[1][k], k); },
       [=, this](int k) {
         return piu(copiaFattura_[1][k], [this](tag_FDV* t) {
           tag_DFV r;
           r.SetDescrizione(Cp("Tè di Città"));
           r.SetQuantita(1);
           r.SetPrezzo(4);
           r.SetCausaleIVA("22");
           r.SetAliquotaIVA(22);
           return fdv.InsRigaFDV(&f1, t, &r);
         });
       },
       [=, this](int k) {
         const tag_FDV& f = fattura_[1][k];
         const auto [c, l] = fatturaDopo(f);
         EXPECT_EQ(c, k != kCancellato);
         EXPECT_EQ(Righe<tag_DFV>(PB_DFV, f.Data(), f.Numero()), k == kCambiato ? 2 : k == kRiscritto ? 1 : 0);
         if (c) {
           EXPECT_EQ(l.Cliente(), k == kCambiato ? kRossi : kBianchi);
         }
       }},
      {"RigaOrdineCliente", PB_OCL, 0, 1, [this](int k) { ordine_[k] = OrdineCliente(kRossi); },
       [this](int k) {
         ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&copiaOrdine_[k], ordine_[k].Data(), ordine_[k].Numero()), 1);
       },
       [this](int k) {
         tag_OCL s;
         if (gCommonRecord.GetRecordOrdineCliente(&s, ordine_[k].Data(), ordine_[k].Numero()) != 1) return false;
         if (k == kCambiato) {
           tag_OCL t = s;
           t.SetRifOrdineCliente(Cp("Città 5"));
           return ocl.AggiornaTestataOCL(&f1, &s, &t) == 1;
         }
         return ocl.CancellaOrdineOCL(&s) == 1 && (k == kCancellato || AltroOrdineCliente(ordine_[k]));
       },
       [=, this](int k) {
         return piu(copiaOrdine_[k], [this](tag_OCL* t) {
           tag_DOC r = RigaOrdine();
           return ocl.InsRigaOCL(&f1, t, &r);
         });
       },
       [this](int k) {
         tag_OCL l;
         const bool c = gCommonRecord.CheckRecordOrdineCliente(&l, ordine_[k].Data(), ordine_[k].Numero()) == 1;
         EXPECT_EQ(c, k != kCancellato);
         EXPECT_EQ(Righe<tag_DOC>(PB_DOC, ordine_[k].Data(), ordine_[k].Numero()), k == kCambiato    ? 2
                                                                                   : k == kRiscritto ? 1
                                                                                                     : 0);
         if (c) {
           EXPECT_EQ(l.Cliente(), k == kCambiato ? kRossi : kBianchi);
         }
       }},
      {"RigaOrdineFornitore", PB_OFO, 0, 1, [this](int k) { ordineF_[k] = OrdineFornitore(kFornitore); },
       [this](int k) {
         copiaOrdineF_[k] = ordineF_[k];
         ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&copiaOrdineF_[k]), 1);
       },
       [this](int k) {
         tag_OFO s = ordineF_[k];
         if (gCommonRecord.GetRecordOrdineFornitore(&s) != 1) return false;
         if (k == kCambiato) {
           // Printed meanwhile.
           TimbroStampa t;
           t.dataStampa = D(19, 3);
           return TimbraStampa(&s, t) == 1;
         }
         return ofo.CancellaOrdineOFO(&f1, &s) == 1 && (k == kCancellato || AltroOrdineFornitore(ordineF_[k]));
       },
       [=, this](int k) {
         return piu(copiaOrdineF_[k], [this](tag_OFO* t) {
           tag_DOF r = RigaOrdineFornitore();
           return ofo.InsRigaOFO(&f1, t, &r);
         });
       },
       [this](int k) {
         tag_OFO l = ordineF_[k];
         const bool c = gCommonRecord.CheckRecordOrdineFornitore(&l) == 1;
         EXPECT_EQ(c, k != kCancellato);
         EXPECT_EQ(Righe<tag_DOF>(PB_DOF, l.Data(), l.Numero()), k == kCambiato ? 2 : k == kRiscritto ? 1 : 0);
         if (c) {
           EXPECT_EQ(l.Fornitore(), k == kCambiato ? kFornitore : kAltroFornitore);
         }
       }},
      // A new branch and a new history record of the name the card shows.
      {"Filiale", PB_FIL, 1, 0, [](int k) { AggiungiAnagrafiche({kNome + k}); },
       [this](int k) { ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&copiaNome_[0][k], 0, kNome + k), 1); },
       [](int k) { return AltroNome(kNome + k, k); },
       [this](int k) {
         tag_FIL f;
         f.SetNumeroAnagrafica(kNome + k);
         f.SetNumeroFiliale(1);
         f.SetDescrizione(Cp("Filiale di Città"));
         return gCommonRecord.PutRecordFiliale(&f, nullptr, copiaNome_[0][k].identita);
       },
       [](int k) {
         tag_FIL f;
         f.SetNumeroAnagrafica(kNome + k);
         f.SetNumeroFiliale(1);
         EXPECT_EQ(gCommonRecord.CheckRecordFiliale(&f), k == kCambiato ? 1 : 0);
         NomeDopo(kNome + k, k);
       }},
      {"Storico", PB_STO, 1, 0, [](int k) { AggiungiAnagrafiche({kNome + 10 + k}); },
       [this](int k) { ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&copiaNome_[1][k], 0, kNome + 10 + k), 1); },
       [](int k) { return AltroNome(kNome + 10 + k, k); },
       [this](int k) {
         tag_STO s;
         s.SetNumeroAnagrafica(kNome + 10 + k);
         s.SetValidoFino(D(31, 12, 2023));
         s.SetRagioneSociale(Cp("Caffè di Città"));
         return gCommonRecord.PutRecordStorico(&s, nullptr, copiaNome_[1][k].identita);
       },
       [](int k) {
         tag_STO s;
         s.SetNumeroAnagrafica(kNome + 10 + k);
         s.SetValidoFino(D(31, 12, 2023));
         EXPECT_EQ(gCommonRecord.CheckRecordStorico(&s), k == kCambiato ? 1 : 0);
         NomeDopo(kNome + 10 + k, k);
       }},
  };
}

std::vector<std::string> Attesi(int k) {
  if (k == kCambiato) return {};
  return {win::Cp1252ToUtf8(kMsgRecordCancellato)};
}

// One clerk after the other in this process, on the data root of the run.
TEST_F(CopiaDellaFinestraTest, SoloSulRecordDellaFinestra) {
  for (const Percorso& p : Percorsi()) {
    for (int k = 0; k < kCasi; ++k) {
      SCOPED_TRACE(std::string(p.nome) + " " + kNomiCasi[k]);
      const long prima = Conta(p.testate);
      p.leggi(k);
      ASSERT_TRUE(p.altro(k)) << PrintToString(box_.Texts());
      ASSERT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
      const long dopoAltro = Conta(p.testate);
      if (k != kCambiato) box_.Answer(win::IDOK);
      EXPECT_EQ(p.agisci(k), k == kCambiato ? 1 : 0);
      EXPECT_EQ(box_.Texts(), Attesi(k));
      box_.Clear();
      // No document stored again: the other's acts alone.
      EXPECT_EQ(Conta(p.testate) - dopoAltro, k == kCambiato ? p.fatto : 0);
      EXPECT_EQ(dopoAltro - prima, k == kCancellato ? -p.tolti : 0) << "altro";
      p.verifica(k);
      EXPECT_DATA_SOUND();
    }
  }
}

// A card's print reads the document it shows again: changed meanwhile, it
// is printed as stored; deleted, or another one entered under its number,
// it is not printed, said once.
TEST_F(CopiaDellaFinestraTest, LaStampaDellaSchedaSoloSulSuoDocumento) {
  // The card's copy read again, and whether it is now as stored.
  const auto ora = [](auto copia, auto leggi) {
    auto stampata = copia;
    const int ok = TestataDaStampare(&stampata);
    if (ok) {
      auto memorizzata = copia;
      EXPECT_TRUE(leggi(&memorizzata));
      EXPECT_EQ(std::memcmp(stampata.bytes, memorizzata.bytes, sizeof stampata.bytes), 0);
      EXPECT_EQ(stampata.identita, copia.identita);
    }
    return ok;
  };
  const std::map<std::string, std::function<int(int)>> stampe = {
      {"StampaBolla",
       [&, this](int k) {
         return ora(copiaBolla_[0][k],
                    [](tag_BDV* t) { return gCommonRecord.GetRecordBollaDiVendita(t, t->Data(), t->Numero()) == 1; });
       }},
      {"StampaFattura",
       [&, this](int k) {
         return ora(copiaFattura_[0][k],
                    [](tag_FDV* t) { return gCommonRecord.GetRecordFatturaDiVendita(t, t->Data(), t->Numero()) == 1; });
       }},
      {"RigaOrdineCliente",
       [&, this](int k) {
         return ora(copiaOrdine_[k],
                    [](tag_OCL* t) { return gCommonRecord.GetRecordOrdineCliente(t, t->Data(), t->Numero()) == 1; });
       }},
      {"RigaOrdineFornitore",
       [&, this](int k) {
         return ora(copiaOrdineF_[k], [](tag_OFO* t) { return gCommonRecord.GetRecordOrdineFornitore(t) == 1; });
       }},
  };
  int provati = 0;
  for (const Percorso& p : Percorsi()) {
    const auto stampa = stampe.find(p.nome);
    if (stampa == stampe.end()) continue;
    ++provati;
    for (int k = 0; k < kCasi; ++k) {
      SCOPED_TRACE(std::string(p.nome) + " " + kNomiCasi[k]);
      p.leggi(k);
      ASSERT_TRUE(p.altro(k)) << PrintToString(box_.Texts());
      box_.Clear();
      if (k != kCambiato) box_.Answer(win::IDOK);
      EXPECT_EQ(stampa->second(k), k == kCambiato ? 1 : 0);
      EXPECT_EQ(box_.Texts(), k == kCambiato ? std::vector<std::string>{}
                                             : std::vector<std::string>{win::Cp1252ToUtf8(kMsgStampaRecordCancellato)});
      box_.Clear();
      EXPECT_DATA_SOUND();
    }
  }
  EXPECT_EQ(provati, 4);
}

// The same with the window and the other clerk as processes of their own on
// the server: the other's act lands between the window's read and its act.
class CopiaDellaFinestraPostazioniTest : public CopiaDellaFinestraTest {
 protected:
  void SetUp() override {
    CopiaDellaFinestraTest::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    root_ = postazioni_test::SulServer(Root(), "2024", why);
    if (root_.empty()) PGTEST_SKIP(why);
  }
  std::string root_;
};

TEST_F(CopiaDellaFinestraPostazioniTest, SoloSulRecordDellaFinestra) {
  const DataSource source{"", root_, "ALFA", "2024"};
  for (const Percorso& p : Percorsi()) {
    for (int k = 0; k < kCasi; ++k) {
      SCOPED_TRACE(std::string(p.nome) + " " + kNomiCasi[k]);
      const long prima = Conta(p.testate);
      // Clerk 1 the window (7: the card's number changed); clerk 0 the other, once the window has read.
      const std::vector<int> esiti = postazioni_test::LettoPoiCambiato(
          source, box_, "copia", k != kCambiato, Attesi(k), [&] { p.leggi(k); }, [&] { return p.altro(k); },
          [&] { return p.agisci(k); });
      EXPECT_EQ(esiti, (std::vector<int>{0, k == kCambiato ? 0 : 50}));
      ChiudiTuttiIFile();
      ASSERT_EQ(ApriTuttiIFile(source, 1), 1);
      EXPECT_EQ(Conta(p.testate) - prima, k == kCambiato ? p.fatto : k == kCancellato ? -p.tolti : 0);
      p.verifica(k);
      EXPECT_DATA_SOUND();
    }
  }
  Problems interi;
  CheckFilesWhole(interi);
  EXPECT_TRUE(interi.empty()) << PrintToString(interi);
}

// A copy that does not say which record it was read from: never stamped nor
// merged, written to the error log and said as a fault of the program, not
// as another workstation's change.
TEST_F(CopiaDellaFinestraTest, CopiaSenzaIdentitaGuastoDelProgramma) {
  std::vector<std::string> guasti;
  const auto prima = SetControlloIdentita([&](const std::string& testo) { guasti.push_back(testo); });
  const std::string file = win::FileErroriImprevisti();
  const std::vector<std::string> detto = {win::Cp1252ToUtf8(win::TestoErroreImprevisto(file, true))};
  ASSERT_NE(detto[0].find("errori.log"), std::string::npos);
  // The log is the test program's: only what this test adds is read.
  const qint64 giaScritto = QFileInfo(QString::fromStdString(file)).size();
  const auto senza = [](auto r) {
    r.identita = 0;  // composed from a list row's bytes
    return r;
  };
  const tag_BDV bolla = LeggiBolla(bolla_[0][0]);
  const tag_OCL ordine = senza(ordine_[0]);
  const std::vector<std::pair<const char*, std::function<int()>>> casi = {
      {"stampa",
       [&] {
         tag_BDV h = senza(bolla);
         TimbroStampa t;
         t.dataStampa = D(20, 3);
         return TimbraStampa(&h, t);
       }},
      {"unione",
       [&] {
         tag_OCL base = ordine, mia = ordine;
         mia.SetRifOrdineCliente(Cp("Città"));
         return gCommonRecord.PutRecordOrdineCliente(&mia, &base);
       }},
      {"movimento",
       [&] {
         tag_DBV r;
         r.SetData(bolla.Data());
         r.SetNumero(bolla.Numero());
         r.SetRiga(1);
         EXPECT_EQ(gCommonRecord.CheckRecordDettaglioBollaDiVendita(&r), 1);
         tag_MMA m;
         EXPECT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1, r.NumeroMMA(), r.RigaMMA()), 1);
         tag_MMA vecchio = senza(m), nuovo = m;
         nuovo.SetQuantita(9);
         return CCommonMagazzino().UpdMMA(&vecchio, &nuovo);
       }},
  };
  for (const auto& [nome, fai] : casi) {
    SCOPED_TRACE(nome);
    box_.Answer(win::IDOK);
    EXPECT_EQ(fai(), 0);
    EXPECT_EQ(box_.Texts(), detto);
    box_.Clear();
  }
  SetControlloIdentita(prima);
  EXPECT_EQ(guasti.size(), casi.size());
  QFile log(QString::fromStdString(file));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  ASSERT_TRUE(log.seek(giaScritto));
  const QString righe = QString::fromUtf8(log.readAll());
  EXPECT_EQ(righe.count(QStringLiteral("record senza identità della lettura")), 3) << righe.toStdString();
  EXPECT_TRUE(righe.contains(QStringLiteral("Bolla di Vendita (stampa)")));
  // Nothing written.
  const tag_BDV b = LeggiBolla(bolla_[0][0]);
  EXPECT_EQ(b.DataStampa(), 0);
  tag_OCL o;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&o, ordine.Data(), ordine.Numero()), 1);
  EXPECT_EQ(o.RifOrdineCliente(), "");
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace copia_finestra
