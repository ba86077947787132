// A document's window saves its header, an order line card saves or
// deletes its line, a print stamps its document, after another clerk
// deleted or renumbered that document (or line): refused once in the
// record layer's words, before any question, and nothing written.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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
#include "TimbriStampa.h"
#include "ZEFBtFile.h"

namespace documento_sparito {
namespace {

using namespace genfat_test;
using ::testing::PrintToString;

// Supplier code that SetUp registers before a case runs. The supplier orders and purchase notes
// carry it, and LeggiAltri reads its record.
constexpr int32_t kFornitore = 4001;

// One case: the document the window read is made, the other clerk deletes
// or renumbers it (true when done), the window saves (its answer) and what
// is stored afterwards is checked; a delete says it as a delete.
struct Caso {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop tells which case it belongs
  // to.
  const char* nome;
  std::function<void()> prepara;
  // Has to succeed without a message: the test stops on false or on a box shown here, since the
  // save would then be tried against the wrong state.
  std::function<bool()> altro;
  // Works from the copies kept by prepara, which are out of date by now. The test expects 0 from
  // it.
  std::function<int()> salva;
  std::function<void()> verifica;
  // Address of the message constant, read when the case runs and converted from code page 1252 to
  // UTF-8 before comparing. Cases that end at verifica get the ordinary refusal through this
  // default; the deletes give their own wording as a sixth value.
  const char* const* rifiuto = &kMsgRecordCancellato;
};

class DocumentoSparitoTest : public GenerazioneFixture {
 protected:
  void SetUp() override {
    GenerazioneFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this test
    // the rest would go on with a half-made archive.
    if (HasFatalFailure()) return;
    AggiungiAnagrafiche({kFornitore}, ANA_FORNITORE);
    f1.SetCausaleCaricoOrdineCliente("OCL");
    f1.SetCausaleCaricoOrdineFornitore("OFO");
    // The same code BollaAcquisto puts on its line as the stock reason.
    f1.SetCausaleCaricoAcquisto("CAR");
  }

  // Stores an invoice by inserting its only line and returns the header as stored. No number is
  // set here: it is taken from t after the insertion, so callers use the returned header for the
  // key.
  tag_FDV Fattura(double data, double quantita = 1, double prezzo = 10) {
    tag_FDV t;
    t.SetData(data);
    t.SetCliente(kRossi);
    t.SetPagamento("RD");
    tag_DFV r;
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetCausaleIVA("22");
    r.SetAliquotaIVA(22);
    EXPECT_EQ(fdv.InsRigaFDV(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    // Read back so that the caller holds the stored header, which is what an open window would
    // have, and not the one filled in above.
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&t, t.Data(), t.Numero()), 1);
    return t;
  }
  // Makes an order with a single line of quantity 2. The caller's riga is filled here and passed
  // to the insertion, then kept by the case as the line its card has open.
  tag_OCL OrdineCliente(double data, tag_DOC* riga) {
    tag_OCL t;
    t.SetData(data);
    t.SetCliente(kRossi);
    t.SetPagamento("RD");
    riga->SetArticolo(1);
    riga->SetDescrizione(Cp("Caffè € Città"));
    riga->SetQuantita(2);
    riga->SetPrezzo(10);
    riga->SetAliquotaIVA(22);
    EXPECT_EQ(ocl.InsRigaOCL(&f1, &t, riga), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&t, t.Data(), t.Numero()), 1);
    return t;
  }
  // Supplier counterpart of OrdineCliente: one line of quantity 3 left in riga. Aumento is not
  // set, which the renumbering case relies on when it expects 0 afterwards.
  tag_OFO OrdineFornitore(double data, tag_DOF* riga) {
    tag_OFO t;
    t.SetData(data);
    t.SetFornitore(kFornitore);
    riga->SetArticolo(2);
    riga->SetDescrizione(Cp("Zucchero di Città"));
    riga->SetQuantita(3);
    riga->SetPrezzo(4);
    riga->SetAliquotaIVA(22);
    EXPECT_EQ(ofo.InsRigaOFO(&f1, &t, riga), 1) << PrintToString(box_.Texts());
    // Unlike the customer order, the key is not passed apart: it comes from the date and number
    // already in t.
    EXPECT_EQ(gCommonRecord.GetRecordOrdineFornitore(&t), 1);
    return t;
  }
  tag_BDA BollaAcquisto(double data) {
    tag_BDA t;
    t.SetData(data);
    t.SetFornitore(kFornitore);
    tag_DBA r;
    r.SetArticolo(1);
    r.SetDescrizione(Cp("Caffè € Città"));
    r.SetQuantita(2);
    r.SetPrezzo(3);
    r.SetCausaleMagazzino("CAR");
    r.SetAliquotaIVA(22);
    EXPECT_EQ(bda.InsRigaBDA(&f1, &t, &r), 1) << PrintToString(box_.Texts());
    EXPECT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&t), 1);
    return t;
  }

  // A member because the cases work on the fixture's archive objects and on the arrays below,
  // where prepara leaves what the later steps need.
  std::vector<Caso> Casi();

  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  CCommonOCL ocl = ConAvvisi<CCommonOCL>();
  CCommonOFO ofo = ConAvvisi<CCommonOFO>();
  CCommonBDA bda = ConAvvisi<CCommonBDA>();
  // What the window read, by case.
  tag_BDV bolla_[5];
  tag_DBV rigaBolla_[2];
  tag_DFV rigaFattura_[6];
  tag_FDV fattura_[8];
  tag_OCL ordine_[6];
  // Same index as ordine_: the line made together with that order.
  tag_DOC rigaOrdine_[6];
  tag_OFO ordineF_[3];
  tag_DOF rigaOrdineF_[3];
  tag_BDA bollaA_[1];
};

// The first line of a note or invoice, as its card reads it.
tag_DBV RigaDi(const tag_BDV& b) {
  tag_DBV r;
  r.SetData(b.Data());
  r.SetNumero(b.Numero());
  r.SetRiga(1);
  EXPECT_EQ(gCommonRecord.CheckRecordDettaglioBollaDiVendita(&r), 1);
  return r;
}
tag_DFV RigaDi(const tag_FDV& f) {
  tag_DFV r;
  r.SetData(f.Data());
  r.SetNumero(f.Numero());
  r.SetRiga(1);
  EXPECT_EQ(gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r), 1);
  return r;
}

bool BollaPresente(double data, int32_t numero) {
  tag_BDV b;
  return gCommonRecord.CheckRecordBollaDiVendita(&b, data, numero) == 1;
}
bool FatturaPresente(double data, int32_t numero) {
  tag_FDV f;
  return gCommonRecord.CheckRecordFatturaDiVendita(&f, data, numero) == 1;
}
tag_OCL LeggiOrdine(double data, int32_t numero) {
  tag_OCL o;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. After a failure the caller still gets an order, and its own checks go on.
  EXPECT_EQ(gCommonRecord.CheckRecordOrdineCliente(&o, data, numero), 1) << numero;
  return o;
}
bool OrdinePresente(double data, int32_t numero) {
  tag_OCL o;
  return gCommonRecord.CheckRecordOrdineCliente(&o, data, numero) == 1;
}
bool OrdineFornitorePresente(double data, int32_t numero) {
  tag_OFO o;
  o.SetData(data);
  o.SetNumero(numero);
  return gCommonRecord.CheckRecordOrdineFornitore(&o) == 1;
}
tag_DOC LeggiRigaOrdine(const tag_DOC& r) {
  // Works on a copy: the key is taken from r, and the caller's line stays as it was.
  tag_DOC l = r;
  EXPECT_EQ(gCommonRecord.CheckRecordDettaglioOrdineCliente(&l), 1);
  return l;
}

// Reads of other records, more than any memory of reads would keep.
void LeggiAltri(int volte) {
  tag_RecAna a;
  // Even turns read the supplier and odd ones the customer, so the same record is not asked for
  // twice in a row. The answers are ignored, as only the number of reads matters.
  for (int i = 0; i < volte; ++i) gCommonRecord.GetRecordAnagrafica(&a, 0, i % 2 ? kRossi : kFornitore);
}

// An amount stored as summed (0,1 + 0,2), not adjusted, as another program
// may store it, into the record of pb whose key is the first chiave bytes
// of copia: read again (adjusted), the window's copy is not the bytes stored.
const double kSommato = 0.1 + 0.2;
// Puts the summed amount straight into the stored bytes, past the record layer, then reads the
// record again through leggi into copia. In doubles 0.1 + 0.2 is 0.30000000000000004, not the
// nearest value to 0.3, so a read that adjusts amounts returns different bytes. The caller must
// give the offset of an amount in R.
template <typename R>
void ImportoSommato(int pb, R* copia, size_t chiave, size_t off, const std::function<R()>& leggi) {
  // The key is copied out of copia before the lookup, and salvato gets the full record size
  // because the raw read fills it.
  std::vector<unsigned char> salvato(R::kSize), k(copia->bytes, copia->bytes + chiave);
  // Stops here if the record is not found, so that the update below cannot write a buffer that was
  // never filled.
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[pb], salvato.data(), k.data(), 0), 0);
  // Copied byte by byte since the offset need not be aligned for a double: 301, used for invoice
  // lines, is not a multiple of 8.
  std::memcpy(salvato.data() + off, &kSommato, sizeof kSommato);
  ASSERT_EQ(gBtFile.UpdateRec(&gPB[pb], salvato.data()), 0);
  *copia = leggi();
  // Proves the starting condition of the rounded cases. If the two were equal, a plain comparison
  // of bytes would pass and the cases would show nothing.
  EXPECT_NE(std::memcmp(salvato.data(), copia->bytes, R::kSize), 0);
}

std::vector<Caso> DocumentoSparitoTest::Casi() {
  // The documents made here all carry this date, so within one kind only the number tells them
  // apart.
  const double d = D(5, 3);
  // The first line of invoice i, made again with other bytes under its key.
  const auto rigaRiscritta = [this](int i) {
    tag_FDV t = fattura_[i];
    tag_DFV r = rigaFattura_[i - 3];
    if (fdv.DelRigaFDV(&f1, &t, &r) != 1) return false;
    // The header is read again after the deletion, so that the insertion below starts from what is
    // stored now and not from the window's old copy.
    if (gCommonRecord.GetRecordFatturaDiVendita(&t, t.Data(), t.Numero()) != 1) return false;
    tag_DFV altra;
    altra.SetDescrizione(Cp("Altra riga"));
    altra.SetQuantita(1);
    altra.SetPrezzo(2.5);
    altra.SetCausaleIVA("22");
    altra.SetAliquotaIVA(22);
    // True only if the new line took the old line number. Otherwise the old key would be empty and
    // the case would repeat the plain deletion instead of meeting another record under the key.
    return fdv.InsRigaFDV(&f1, &t, &altra) == 1 && altra.Riga() == rigaFattura_[i - 3].Riga();
  };
  const auto salvaRiga = [this](int i) {
    tag_FDV t = fattura_[i];
    tag_DFV r = rigaFattura_[i - 3], nuova = r;
    // The card changes quantity 1 to 4, so a 4 found in the archive later would mean the refused
    // save was written.
    nuova.SetQuantita(4);
    return fdv.UpdRigaFDV(&f1, &t, &r, &nuova);
  };
  const auto rigaAltrui = [this](int i) {
    tag_DFV r = rigaFattura_[i - 3];
    ASSERT_EQ(gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r), 1);
    // The description tells the lines apart, since both have quantity 1. The quantity check then
    // shows that the card's 4 did not reach the new line.
    EXPECT_EQ(r.Descrizione(), "Altra riga");
    EXPECT_EQ(r.Quantita(), 1);
  };
  // Invoice i with a line of adjusted amounts, as its card reads it.
  const auto fatturaArrotondata = [=, this](int i, bool sommato = true) {
    fattura_[i] = Fattura(d, 1, std::stod("1.61"));
    rigaFattura_[i - 3] = RigaDi(fattura_[i]);
    // Without the summed amount the line stays as the insertion stored it, which the renumbering
    // case needs.
    if (!sommato) return;
    const tag_FDV f = fattura_[i];
    // The first 14 bytes are the key of an invoice line and 301 is where the amount goes. The
    // header is captured by value, so the read does not depend on the slot.
    ImportoSommato<tag_DFV>(PB_DFV, &rigaFattura_[i - 3], 14, 301, [f] { return RigaDi(f); });
  };
  // Order i with an amount the read adjusts, as its window reads it.
  const auto ordineArrotondato = [=, this](int i) {
    ordine_[i] = OrdineCliente(d, &rigaOrdine_[i]);
    const tag_OCL o = ordine_[i];
    // Only the header gets the summed amount, with a 12-byte key and the amount at 70. The order
    // line is left alone.
    ImportoSommato<tag_OCL>(PB_OCL, &ordine_[i], 12, 70, [o] { return LeggiOrdine(o.Data(), o.Numero()); });
  };
  // Deleted and made again under its number as another order (no lines).
  const auto ordineRiscritto = [this](int i) {
    tag_OCL t = ordine_[i];
    // The whole order goes first, lines included. The new header is then written directly through
    // the record layer under the same date and number, without inserting a line.
    if (ocl.CancellaOrdineOCL(&t) != 1) return false;
    tag_OCL altro;
    altro.SetData(ordine_[i].Data());
    altro.SetNumero(ordine_[i].Numero());
    altro.SetCliente(kRossi);
    altro.SetRifOrdineCliente(Cp("Altro ordine"));
    return gCommonRecord.PutRecordOrdineCliente(&altro) == 1;
  };
  const auto salvaOrdine = [this](int i) {
    tag_OCL t = ordine_[i];
    t.SetRifOrdineCliente(Cp("Città 5"));
    // The slot is passed as the header read and t as the header wanted. They differ only in the
    // reference, so the save aims at the old key, where another order now stands.
    return ocl.AggiornaTestataOCL(&f1, &ordine_[i], &t);
  };
  const auto ordineAltrui = [this](int i) {
    // Still the other clerk's text: finding "Città 5" here would mean the save had overwritten a
    // different order.
    EXPECT_EQ(LeggiOrdine(ordine_[i].Data(), ordine_[i].Numero()).RifOrdineCliente(), "Altro ordine");
    // Out of the checker's way: a header of no lines.
    tag_OCL t = LeggiOrdine(ordine_[i].Data(), ordine_[i].Numero());
    EXPECT_EQ(ocl.CancellaOrdineOCL(&t), 1);
  };
  // The steps run after this function has returned, so they capture the helper lambdas and d by
  // value. Capturing those locals by reference would leave them dangling. The fixture is reached
  // through this, and it outlives the cases.
  return {
      // An invoice line and an order header whose amounts the read
      // adjusted: deleted, moved, or another record under the key (read
      // long ago or not).
      {"RigaFatturaArrotondataCancellata", [=] { fatturaArrotondata(3); },
       [this] {
         // Works on copies, so the slots stay as the window read them, whatever the deletion does
         // to its arguments.
         tag_FDV t = fattura_[3];
         tag_DFV r = rigaFattura_[0];
         return fdv.DelRigaFDV(&f1, &t, &r) == 1;
       },
       [=] { return salvaRiga(3); },
       [this] {
         tag_DFV r = rigaFattura_[0];
         EXPECT_EQ(gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r), 0);
       }},
      // (An amount stored as summed refuses the renumbering itself.)
      {"RigaFatturaSpostata", [=] { fatturaArrotondata(4, false); },
       [this] {
         tag_FDV t = fattura_[4];
         t.SetNumero(fattura_[4].Numero() + 40);
         return fdv.MemorizzaTestataFDV(&f1, &fattura_[4], &t, 0) == 1;
       },
       [=] { return salvaRiga(4); },
       [this] {
         tag_DFV r = rigaFattura_[1];
         // The line has to be found under the new number, moved along with its invoice, and still
         // with quantity 1 and not the card's 4.
         r.SetNumero(fattura_[4].Numero() + 40);
         ASSERT_EQ(gCommonRecord.CheckRecordDettaglioFatturaDiVendita(&r), 1);
         EXPECT_EQ(r.Quantita(), 1);
       }},
      {"RigaFatturaArrotondataRiscritta", [=] { fatturaArrotondata(5); }, [=] { return rigaRiscritta(5); },
       [=] { return salvaRiga(5); }, [=] { rigaAltrui(5); }},
      {"RigaFatturaArrotondataRiscrittaLettaMoltoPrima", [=] { fatturaArrotondata(6); },
       [=] { return rigaRiscritta(6); },
       [=] {
         // These reads fall between the rewriting and the save, so the refusal cannot depend on
         // the window's read still being remembered. The rest is the same as in the case before.
         LeggiAltri(70000);
         return salvaRiga(6);
       },
       [=] { rigaAltrui(6); }},
      {"OrdineClienteArrotondatoRiscritto", [=] { ordineArrotondato(4); }, [=] { return ordineRiscritto(4); },
       [=] { return salvaOrdine(4); }, [=] { ordineAltrui(4); }},
      {"OrdineClienteArrotondatoRiscrittoLettoMoltoPrima", [=] { ordineArrotondato(5); },
       [=] { return ordineRiscritto(5); },
       [=] {
         // Same purpose as for the invoice line: the order header was read 70000 reads before it
         // is saved.
         LeggiAltri(70000);
         return salvaOrdine(5);
       },
       [=] { ordineAltrui(5); }},
      {"BollaCancellata", [=, this] { bolla_[0] = Bolla(d, kRossi, 0, 'S', 1); },
       [this] {
         tag_BDV b = bolla_[0];
         return bdv.CancellaBollaBDV(&b, &f1) == 1;
       },
       [this] {
         tag_BDV t = bolla_[0];
         t.SetRifOrdineCliente(Cp("Città 1"));
         // The number is unchanged, so this is an ordinary header save under a key that no longer
         // exists. The check afterwards makes sure the note was not created again.
         return bdv.MemorizzaTestataBDV(&f1, &bolla_[0], &t);
       },
       [this] { EXPECT_FALSE(BollaPresente(bolla_[0].Data(), bolla_[0].Numero())); }},
      {"BollaRinumerata", [=, this] { bolla_[1] = Bolla(d, kRossi, 0, 'S', 1); },
       [this] {
         tag_BDV t = bolla_[1];
         // Moves the note from number n to n + 40. The window goes on holding n.
         t.SetNumero(bolla_[1].Numero() + 40);
         return bdv.MemorizzaTestataBDV(&f1, &bolla_[1], &t) == 1;
       },
       [this] {
         tag_BDV t = bolla_[1];
         t.SetRifOrdineCliente(Cp("Città 2"));
         return bdv.MemorizzaTestataBDV(&f1, &bolla_[1], &t);
       },
       [this] {
         // Both numbers are looked at: the old one must not come back, and the moved note must not
         // have received "Città 2".
         EXPECT_FALSE(BollaPresente(bolla_[1].Data(), bolla_[1].Numero()));
         tag_BDV b = bolla_[1];
         b.SetNumero(bolla_[1].Numero() + 40);
         EXPECT_EQ(LeggiBolla(b).RifOrdineCliente(), "");
       }},
      {"StampaDiUnaBollaCancellata", [=, this] { bolla_[2] = Bolla(d, kRossi, 0, 'S', 1); },
       [this] {
         tag_BDV b = bolla_[2];
         return bdv.CancellaBollaBDV(&b, &f1) == 1;
       },
       [this] {
         tag_BDV h = bolla_[2];
         TimbroStampa t;
         // The printed header is out of date, and the stamp sets just the print date. The invoice
         // case further on sets the e-mail date instead.
         t.dataStampa = D(20, 3);
         return TimbraStampa(&h, t);
       },
       [this] { EXPECT_FALSE(BollaPresente(bolla_[2].Data(), bolla_[2].Numero())); }},
      // A line card of a note or invoice deleted meanwhile.
      {"RigaDiUnaBollaCancellata",
       [=, this] {
         bolla_[3] = Bolla(d, kRossi, 0, 'S', 1);
         // The line is read while the note still exists, as a card opened before the deletion
         // would have done.
         rigaBolla_[0] = RigaDi(bolla_[3]);
       },
       [this] {
         tag_BDV b = bolla_[3];
         return bdv.CancellaBollaBDV(&b, &f1) == 1;
       },
       [this] {
         tag_BDV t = bolla_[3];
         tag_DBV r = rigaBolla_[0], nuova = r;
         nuova.SetQuantita(9);
         // Header and line are both gone by now, yet one refusal is expected, not one for each.
         return bdv.UpdRigaBDV(&f1, &t, &r, &nuova);
       },
       [this] { EXPECT_FALSE(BollaPresente(bolla_[3].Data(), bolla_[3].Numero())); }},
      {"RigaCancellataDiUnaBollaCancellata",
       [=, this] {
         bolla_[4] = Bolla(d, kRossi, 0, 'S', 1);
         rigaBolla_[1] = RigaDi(bolla_[4]);
       },
       [this] {
         tag_BDV b = bolla_[4];
         return bdv.CancellaBollaBDV(&b, &f1) == 1;
       },
       [this] {
         tag_BDV t = bolla_[4];
         tag_DBV r = rigaBolla_[1];
         // A delete of something already deleted is still refused, with the message for deletions
         // that this case names as its last value.
         return bdv.DelRigaBDV(&f1, &t, &r);
       },
       [this] { EXPECT_FALSE(BollaPresente(bolla_[4].Data(), bolla_[4].Numero())); },
       &kMsgCancellazioneRecordCancellato},
      {"FatturaCancellata", [=, this] { fattura_[0] = Fattura(d); },
       [this] { return fdv.CancellaFDV(&f1, &fattura_[0]) == 1; },
       [this] {
         tag_FDV t = fattura_[0];
         t.SetCodiceCIG("CIG1");
         return fdv.MemorizzaTestataFDV(&f1, &fattura_[0], &t, 0);
       },
       [this] { EXPECT_FALSE(FatturaPresente(fattura_[0].Data(), fattura_[0].Numero())); }},
      {"RigaDiUnaFatturaCancellata",
       [=, this] {
         fattura_[2] = Fattura(d);
         // Here the pairing is not i - 3: invoice 2 uses line slot 0, filled again after the first
         // case has finished with it.
         rigaFattura_[0] = RigaDi(fattura_[2]);
       },
       [this] { return fdv.CancellaFDV(&f1, &fattura_[2]) == 1; },
       [this] {
         tag_FDV t = fattura_[2];
         tag_DFV r = rigaFattura_[0], nuova = r;
         nuova.SetQuantita(4);
         return fdv.UpdRigaFDV(&f1, &t, &r, &nuova);
       },
       [this] { EXPECT_FALSE(FatturaPresente(fattura_[2].Data(), fattura_[2].Numero())); }},
      {"RigaCancellataDiUnaFatturaCancellata",
       [=, this] {
         // Takes over the slot of the first case, whose invoice is no longer needed.
         fattura_[3] = Fattura(d);
         rigaFattura_[1] = RigaDi(fattura_[3]);
       },
       [this] { return fdv.CancellaFDV(&f1, &fattura_[3]) == 1; },
       [this] {
         tag_FDV t = fattura_[3];
         tag_DFV r = rigaFattura_[1];
         return fdv.DelRigaFDV(&f1, &t, &r);
       },
       [this] { EXPECT_FALSE(FatturaPresente(fattura_[3].Data(), fattura_[3].Numero())); },
       &kMsgCancellazioneRecordCancellato},
      {"StampaDiUnaFatturaCancellata", [=, this] { fattura_[1] = Fattura(d); },
       [this] { return fdv.CancellaFDV(&f1, &fattura_[1]) == 1; },
       [this] {
         tag_FDV h = fattura_[1];
         TimbroStampa t;
         t.dataEmail = D(20, 3);
         return TimbraStampa(&h, t);
       },
       [this] { EXPECT_FALSE(FatturaPresente(fattura_[1].Data(), fattura_[1].Numero())); }},
      {"OrdineClienteCancellato", [=, this] { ordine_[0] = OrdineCliente(d, &rigaOrdine_[0]); },
       [this] { return ocl.CancellaOrdineOCL(&ordine_[0]) == 1; },
       [this] {
         tag_OCL t = ordine_[0];
         t.SetRifOrdineCliente(Cp("Città 3"));
         return ocl.AggiornaTestataOCL(&f1, &ordine_[0], &t);
       },
       [this] { EXPECT_FALSE(OrdinePresente(ordine_[0].Data(), ordine_[0].Numero())); }},
      {"OrdineClienteRinumerato", [=, this] { ordine_[1] = OrdineCliente(d, &rigaOrdine_[1]); },
       [this] {
         tag_OCL t = ordine_[1];
         t.SetNumero(ordine_[1].Numero() + 40);
         return ocl.AggiornaTestataOCL(&f1, &ordine_[1], &t) == 1;
       },
       [this] {
         tag_OCL t = ordine_[1];
         t.SetRifOrdineCliente(Cp("Città 4"));
         return ocl.AggiornaTestataOCL(&f1, &ordine_[1], &t);
       },
       [this] {
         EXPECT_FALSE(OrdinePresente(ordine_[1].Data(), ordine_[1].Numero()));
         // The moved order must still have an empty reference, so "Città 4" was not written under
         // the new number either.
         EXPECT_EQ(LeggiOrdine(ordine_[1].Data(), ordine_[1].Numero() + 40).RifOrdineCliente(), "");
       }},
      // The line card of a line deleted meanwhile: no question about its
      // stock movement first.
      {"RigaOrdineClienteCancellata", [=, this] { ordine_[2] = OrdineCliente(d, &rigaOrdine_[2]); },
       [this] {
         tag_OCL t = ordine_[2];
         tag_DOC r = rigaOrdine_[2];
         // Only the line is deleted through its own call, using copies, so the card keeps the line
         // as read with quantity 2.
         return ocl.DelRigaOCL(&f1, &t, &r) == 1;
       },
       [this] {
         tag_OCL t = ordine_[2];
         tag_DOC r = rigaOrdine_[2];
         r.SetQuantita(5);
         // Receives the header and the line both as read and as wanted. The headers are equal;
         // only the line's quantity changes, from 2 to 5.
         return ocl.UpdRigaOCL(&f1, &ordine_[2], &t, &rigaOrdine_[2], &r);
       },
       [this] {
         tag_DOC r = rigaOrdine_[2];
         EXPECT_EQ(gCommonRecord.CheckRecordDettaglioOrdineCliente(&r), 0);
       }},
      {"RigaDiUnOrdineClienteRinumerato", [=, this] { ordine_[3] = OrdineCliente(d, &rigaOrdine_[3]); },
       [this] {
         tag_OCL t = ordine_[3];
         t.SetNumero(ordine_[3].Numero() + 40);
         return ocl.AggiornaTestataOCL(&f1, &ordine_[3], &t) == 1;
       },
       [this] {
         tag_OCL t = ordine_[3];
         tag_DOC r = rigaOrdine_[3];
         // The order still exists under n + 40, but the card asks for its line under n. The delete
         // must be refused and not follow the order to its new number.
         return ocl.DelRigaOCL(&f1, &t, &r);
       },
       [this] {
         tag_DOC r = rigaOrdine_[3];
         r.SetNumero(ordine_[3].Numero() + 40);
         // Quantity 2, as OrdineCliente made it: the line is still there under the new number
         // after the refused delete.
         EXPECT_EQ(LeggiRigaOrdine(r).Quantita(), 2);
       },
       &kMsgCancellazioneRecordCancellato},
      {"OrdineFornitoreCancellato", [=, this] { ordineF_[0] = OrdineFornitore(d, &rigaOrdineF_[0]); },
       [this] {
         tag_OFO t = ordineF_[0];
         return ofo.CancellaOrdineOFO(&f1, &t) == 1;
       },
       [this] {
         tag_OFO s = ordineF_[0], t = ordineF_[0];
         // Changes a field other than the key, so the save looks for the old number, which has
         // been deleted.
         t.SetAumento(5);
         return ofo.MemorizzaTestataOFO(&f1, &s, &t);
       },
       [this] { EXPECT_FALSE(OrdineFornitorePresente(ordineF_[0].Data(), ordineF_[0].Numero())); }},
      {"OrdineFornitoreRinumerato", [=, this] { ordineF_[1] = OrdineFornitore(d, &rigaOrdineF_[1]); },
       [this] {
         tag_OFO s = ordineF_[1], t = ordineF_[1];
         t.SetNumero(ordineF_[1].Numero() + 40);
         return ofo.MemorizzaTestataOFO(&f1, &s, &t) == 1;
       },
       [this] {
         tag_OFO s = ordineF_[1], t = ordineF_[1];
         t.SetAumento(6);
         return ofo.MemorizzaTestataOFO(&f1, &s, &t);
       },
       [this] {
         EXPECT_FALSE(OrdineFornitorePresente(ordineF_[1].Data(), ordineF_[1].Numero()));
         tag_OFO o = ordineF_[1];
         o.SetNumero(ordineF_[1].Numero() + 40);
         ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&o), 1);
         // OrdineFornitore leaves this at 0, so a 6 here would mean the refused save had reached
         // the moved order.
         EXPECT_EQ(o.Aumento(), 0);
       }},
      {"RigaOrdineFornitoreCancellata", [=, this] { ordineF_[2] = OrdineFornitore(d, &rigaOrdineF_[2]); },
       [this] {
         tag_OFO t = ordineF_[2];
         tag_DOF r = rigaOrdineF_[2];
         return ofo.DelRigaOFO(&f1, &t, &r) == 1;
       },
       [this] {
         tag_OFO t = ordineF_[2];
         tag_DOF r = rigaOrdineF_[2];
         r.SetQuantita(7);
         // The card wants quantity 7 in place of 3 on a line that is gone. The check below makes
         // sure the update did not put it back.
         return ofo.UpdRigaOFO(&f1, &ordineF_[2], &t, &rigaOrdineF_[2], &r);
       },
       [this] {
         tag_DOF r = rigaOrdineF_[2];
         EXPECT_EQ(gCommonRecord.CheckRecordDettaglioOrdineFornitore(&r), 0);
       }},
      {"BollaAcquistoCancellata", [=, this] { bollaA_[0] = BollaAcquisto(d); },
       [this] {
         tag_BDA t = bollaA_[0];
         return bda.CancellaBollaBDA(&f1, &t) == 1;
       },
       [this] {
         tag_BDA s = bollaA_[0], t = bollaA_[0];
         t.SetVsBolla(Cp("Città 9"));
         return bda.MemorizzaTestataBDA(&f1, &s, &t);
       },
       [this] {
         tag_BDA b = bollaA_[0];
         EXPECT_EQ(gCommonRecord.CheckRecordBollaDiAcquisto(&b), 0);
       }},
  };
}

TEST_F(DocumentoSparitoTest, RifiutatoUnaVoltaNelleParoleDelloStratoDeiRecord) {
  // The cases run in order on one archive within a single test, so what one leaves behind is there
  // for the next.
  for (const Caso& c : Casi()) {
    const std::vector<std::string> cancellato = {win::Cp1252ToUtf8(*c.rifiuto)};
    SCOPED_TRACE(c.nome);
    c.prepara();
    // Fatal, so the cases after this one are not run either: without the other clerk's change the
    // rest of the case has no meaning.
    ASSERT_TRUE(c.altro()) << PrintToString(box_.Texts());
    // The box must be empty before the save, or a message from the preparation would be counted
    // with the refusal.
    ASSERT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
    // Answer prepared for the box that the refusal shows.
    box_.Answer(win::IDOK);
    EXPECT_EQ(c.salva(), 0);
    // The whole list is compared, so a second message, a question asked first or other wording
    // fails the case.
    EXPECT_EQ(box_.Texts(), cancellato);
    // Leaves the box empty for the next case, whose own check before the save requires it.
    box_.Clear();
    c.verifica();
  }
  // Run once after the last case, over everything the cases left stored. This is why ordineAltrui
  // removes its orders without lines.
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace documento_sparito
