// A window saves a record another clerk deleted, deleted and entered again
// under the same key, or moved to another key since the window read it, or
// the name or article its page belongs to was deleted: the save is refused
// in words, once, and nothing is made again. Two merged saves that give a
// record another one's unique key are refused with the merge's text. Each
// case on the data root of the run (local files, or the server), then on
// the server with the clerks as processes of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "AnagraficaRules.h"
#include "ArchivioGenerico.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "FixtureRecords.h"
#include "MessageBox.h"
#include "PostazioniServer.h"
#include "RecordKey.h"
#include "RegistrazioniMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace record_cancellato {
namespace {

using postazioni_test::Aspetta;
using postazioni_test::Segna;

// One case: what the window reads, what the other clerk does meanwhile,
// the window's save (1 saved), the refusal it meets (none: saved) and what
// is stored afterwards.
struct Caso {
  const char* nome;
  std::function<void()> leggi;
  std::function<bool()> altro;
  std::function<int()> salva;
  const char* const* rifiuto;
  std::function<void()> verifica;
};

tag_BAN Banca(int32_t numero, const char* abi, const char* cab, const std::string& descrizione) {
  tag_BAN b;
  b.SetNumero(numero);
  b.SetABI(abi);
  b.SetCAB(cab);
  b.SetDescrizione(win::Utf8ToCp1252(descrizione));
  return b;
}

bool BancaPresente(int32_t numero) {
  tag_BAN b;
  b.SetNumero(numero);
  return gCommonRecord.CheckRecordBanca(&b, 0) != 0;
}

tag_BAN LeggiBanca(int32_t numero) {
  tag_BAN b;
  EXPECT_EQ(gCommonRecord.GetRecordBanca(&b, 0, numero), 1) << numero;
  return b;
}

// The other clerk changes what it reads itself, through the merge.
bool CambiaBanca(int32_t numero, const std::function<void(tag_BAN&)>& varia) {
  tag_BAN b;
  if (!gCommonRecord.GetRecordBanca(&b, 0, numero)) return false;
  tag_BAN vecchia = b;
  varia(b);
  return gCommonRecord.PutRecordBanca(&b, &vecchia) == 1;
}

// Another clerk's delete of the bank as it reads it now.
bool CancellaBanca(int32_t numero) {
  tag_BAN b;
  return gCommonRecord.GetRecordBanca(&b, 0, numero) == 1 && gCommonRecord.DelRecordBanca(&b) == 1;
}

const double kDataScadenza = 1717200000.0;  // 1 June 2024

tag_SCL ScadenzaFornitore(int32_t fornitore) {
  tag_SCL s;
  s.SetDataScadenza(kDataScadenza);
  s.SetCliente(fornitore);
  s.SetNumeroFattura(5);
  s.SetImponibile(100);
  return s;
}

// The supplier's due date as read now, deleted.
bool CancellaScadenzaFornitore(int32_t fornitore) {
  tag_SCL s = ScadenzaFornitore(fornitore);
  return gCommonRecord.GetRecordScadenzaFornitore(&s) == 1 && gCommonRecord.DelRecordScadenzaFornitore(&s) == 1;
}

// What the window of each case read, in the process that saves.
struct Letti {
  tag_BAN banca[16];
  tag_MMA movimento[2];
  tag_SCL scadenza[3];
  tag_RecAna nome[8];
  tag_DFC fatturazione[8];
  tag_NPC note[8];
  RecArt_T articolo[5];
  tag_LIF lifo[5];
  bool lifoEsiste[5] = {};
  tag_RecAna scheda[9];
} gLetti;

const char* const* const kCancellato = &kMsgRecordCancellato;
const char* const* const kCambiato = &kMsgTabellaCambiata;
const char* const kMsgStessoCodice = "Esiste gi\xE0 un record con lo stesso codice:\nArchivio Banche, codice 91.";
const char* const* const kStessoCodice = &kMsgStessoCodice;
const char* const* const kNonCancellato = &kMsgCancellazioneRecordCancellato;
const char* const* const kNonCancellatoCambiato = &kMsgCancellazioneRecordCambiato;

constexpr int32_t kNome = 3001;       // 3001..3003
constexpr int32_t kArticolo = 601;    // 601..605
constexpr int32_t kFornitore = 4001;  // 4001..4003
constexpr int32_t kMovimento = 901;   // 901..902
constexpr int32_t kScheda = 3201;     // 3201..3203, 3211..3213, 3221..3223

tag_MMA Movimento(int32_t numero, double prezzo) {
  tag_MMA m;
  m.SetNumero(numero);
  m.SetRiga(1);
  m.SetArticolo(kArticolo + 2);
  m.SetQuantita(1);
  m.SetPrezzo(prezzo);
  return m;
}

// Deleted and entered again under its key with other bytes.
bool BancaRiscritta(int32_t numero, const char* descrizione) {
  const tag_BAN prima = LeggiBanca(numero);
  tag_BAN altra = Banca(numero, prima.ABI().c_str(), prima.CAB().c_str(), descrizione);
  return CancellaBanca(numero) && gCommonRecord.PutRecordBanca(&altra) == 1;
}

// Reads of other records, more than any memory of reads would keep.
void LeggiAltri(int volte) {
  tag_BAN b;
  for (int i = 0; i < volte; ++i) {
    b.SetNumero(71 + i % 2 * 6);  // 71 and 77
    gCommonRecord.GetRecordBanca(&b, 0);
    b.SetDescrizione(std::to_string(i));  // other bytes each time
  }
}

// The record layer's delete of a bank as it was read, no window around it.
int CancellaBancaLetta(int i) {
  tag_BAN letta = gLetti.banca[i];
  return gCommonRecord.DelRecordBanca(&letta);
}

// The stock movement edit's save (its baseline the movement as read).
int SalvaMovimento(int i) {
  tag_MMA vecchio = gLetti.movimento[i], nuovo = gLetti.movimento[i];
  nuovo.SetQuantita(4);
  DestinoAvvisi avvisi;
  const bool ok = ModificaMovimentoMagazzino(&vecchio, &nuovo, avvisi);
  for (const Avviso& a : avvisi.PrendiAvvisi()) gBtFile.Segnala(a);
  return ok ? 1 : 0;
}

// The records the cases start from, stored before anyone reads.
void Prepara() {
  const std::vector<tag_BAN> banche = {
      Banca(71, "11111", "22222", "Banca di Città"),  Banca(73, "01001", "01002", "Banca tre"),
      Banca(74, "01003", "01004", "Banca quattro"),   Banca(77, "33333", "44444", "Banca sette"),
      Banca(78, "01005", "01006", "Banca otto"),      Banca(72, "01234", "05678", "Banca uno"),
      Banca(91, "05555", "06666", "Banca novantuno"), Banca(92, "07777", "08888", "Banca novantadue")};
  for (tag_BAN b : banche) ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
  for (tag_BAN b : {Banca(81, "02001", "02002", "Banca uno"), Banca(82, "02003", "02004", "Banca due"),
                    Banca(83, "02005", "02006", "Banca tre"), Banca(84, "02007", "02008", "Banca quattro"),
                    Banca(85, "02009", "02010", "Banca cinque"), Banca(86, "02011", "02012", "Banca sei"),
                    Banca(87, "02013", "02014", "Banca sette")})
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);
  for (int32_t n : {kMovimento, kMovimento + 1}) {
    tag_MMA m = Movimento(n, 10);
    ASSERT_EQ(gCommonRecord.PutRecordMovimentoDiMagazzino(&m), 1);
  }
  for (int32_t f : {kFornitore, kFornitore + 1, kFornitore + 2}) {
    tag_SCL s = ScadenzaFornitore(f);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&s), 1);
  }
  AggiungiAnagrafiche({kNome, kNome + 1, kNome + 2});
  for (int32_t n : {kNome, kNome + 1}) {
    tag_DFC d;
    d.SetNumeroAnagrafica(n);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
    tag_NPC note;
    note.SetNumeroAnagrafica(n);
    note.SetNote(win::Utf8ToCp1252("Caffè"));
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);
  }
  // Names whose amounts the read adjusts: a total of 0,1 + 0,2 and an
  // amount typed as 1,61, stored as summed and typed.
  AggiungiAnagrafiche({kNome + 4, kNome + 5, kNome + 6, kNome + 7});
  for (int32_t n : {kNome + 4, kNome + 5, kNome + 6, kNome + 7}) {
    tag_RecAna r, vecchio;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, n), 1);
    vecchio = r;
    r.SetImponibile(0.1 + 0.2);
    r.SetImportoIVA(std::stod("1.61"));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r, &vecchio), 1);
  }
  // The names, ledger and sub-account cards whose delete meets another
  // clerk: a customer with its pages.
  AggiungiAnagrafiche({kScheda, kScheda + 1, kScheda + 2});
  AggiungiAnagrafiche({kScheda + 10, kScheda + 11, kScheda + 12}, ANA_MASTRO);
  AggiungiAnagrafiche({kScheda + 20, kScheda + 21, kScheda + 22}, ANA_CONTO);
  for (int32_t n : {kScheda, kScheda + 1, kScheda + 2}) {
    tag_DFC d;
    d.SetNumeroAnagrafica(n);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
    tag_NPC note;
    note.SetNumeroAnagrafica(n);
    note.SetNote(win::Utf8ToCp1252("Caffè"));
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);
  }
  AggiungiArticoli({kArticolo, kArticolo + 1, kArticolo + 2, kArticolo + 3, kArticolo + 4});
  for (int32_t a : {kArticolo, kArticolo + 3}) {
    tag_LIF lifo;
    lifo.SetArticolo(a);
    lifo.SetAnno(0, 2023);
    ASSERT_EQ(gCommonRecord.PutRecordLifo(&lifo), 1);
  }
}

void LeggiNome(int i) {
  gLetti.nome[i].SetNumero(kNome + i);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&gLetti.nome[i], 0), 1);
  gLetti.fatturazione[i].SetNumeroAnagrafica(kNome + i);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&gLetti.fatturazione[i]), 1);
  gLetti.note[i].SetNumeroAnagrafica(kNome + i);
  ASSERT_EQ(gCommonRecord.GetRecordNoteAnagrafica(&gLetti.note[i]), 1);
}

bool CancellaNome(int32_t numero);

// The window's copy of a name with adjusted amounts: not the bytes stored.
void LeggiNomeArrotondato(int i) {
  LeggiNome(i);
  std::vector<unsigned char> salvato(tag_RecAna::kSize);
  orv::RecordKey k;
  k.I32(kNome + i);
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[PB_PDC], salvato.data(), k.b, 0), 0);
  EXPECT_NE(std::memcmp(salvato.data(), gLetti.nome[i].bytes, tag_RecAna::kSize), 0);
}

// The names card's save of a new address, its pages as read.
int SalvaIndirizzo(int i) {
  tag_RecAna rec = gLetti.nome[i];
  rec.SetIndirizzo(win::Utf8ToCp1252("Via di Città"));
  tag_DFC dfc = gLetti.fatturazione[i];
  tag_NPC npc = gLetti.note[i];
  return orv::names::SalvaCliFor(&rec, &gLetti.nome[i], &dfc, &gLetti.fatturazione[i], &npc, &gLetti.note[i]);
}

// Deleted and entered again under its number as another name.
bool NomeRiscritto(int32_t numero) {
  tag_RecAna altro;
  altro.SetNumero(numero);
  altro.SetTipo(ANA_CLIENTE);
  altro.SetCodice(win::Format("ALTRO%d", numero));
  altro.SetRagioneSociale("Altro cliente");
  return CancellaNome(numero) && gCommonRecord.PutRecordAnagrafica(&altro) == 1;
}

// The name as stored: another one's, never the card's address; its pages
// not made again.
void NomeAltrui(int32_t numero) {
  tag_RecAna r;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, numero), 1);
  EXPECT_EQ(r.RagioneSociale(), "Altro cliente");
  EXPECT_EQ(r.Indirizzo(), "");
  tag_DFC d;
  d.SetNumeroAnagrafica(numero);
  EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&d), 0);
  tag_NPC n;
  n.SetNumeroAnagrafica(numero);
  EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&n), 0);
}

// The names card's save with its pages changed as given.
int SalvaNome(int i, bool fatturazione, bool note) {
  tag_RecAna rec = gLetti.nome[i];
  tag_DFC dfc = gLetti.fatturazione[i];
  tag_NPC npc = gLetti.note[i];
  if (fatturazione) dfc.SetSconto1(5);
  if (note) npc.SetNote(win::Utf8ToCp1252("Città"));
  return orv::names::SalvaCliFor(&rec, &gLetti.nome[i], &dfc, &gLetti.fatturazione[i], &npc, &gLetti.note[i]);
}

bool CancellaNome(int32_t numero) {
  tag_RecAna r;
  r.SetNumero(numero);
  return gCommonRecord.GetRecordAnagrafica(&r, 0) && orv::names::CancellaCliFor(&r) == 1;
}

void LeggiArticolo(int i) {
  gLetti.articolo[i].SetNumero(kArticolo + i);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&gLetti.articolo[i], 0), 1);
  gLetti.lifo[i].Clear();
  gLetti.lifo[i].SetArticolo(kArticolo + i);
  gLetti.lifoEsiste[i] = gCommonRecord.CheckRecordLifo(&gLetti.lifo[i]) != 0;
  if (!gLetti.lifoEsiste[i]) {
    gLetti.lifo[i].Clear();
    gLetti.lifo[i].SetArticolo(kArticolo + i);
  }
}

// The article card's save with a LIFO layer changed (and the article
// given another number, when given).
int SalvaLifo(int i, int32_t nuovoNumero = 0) {
  RecArt_T art = gLetti.articolo[i];
  if (nuovoNumero) art.SetNumero(nuovoNumero);
  tag_LIF lifo = gLetti.lifo[i];
  lifo.SetAnno(1, 2024);
  lifo.SetQuantita(1, 3);
  tag_ARC link, linkCaricato;
  return MemorizzaArticolo(false, nuovoNumero != 0, &art, gLetti.articolo[i], &link, linkCaricato, &lifo,
                           gLetti.lifo[i], gLetti.lifoEsiste[i])
             ? 1
             : 0;
}

bool CancellaArticolo(int32_t numero) {
  RecArt_T art;
  art.SetNumero(numero);
  return gCommonRecord.GetRecordArticolo(&art, 0) && CCommonMagazzino().Del_Art(&art) != 0;
}

bool LifoPresente(int32_t articolo) {
  tag_LIF l;
  return gCommonRecord.CheckRecordLifo(&l, articolo) != 0;
}

// The article and its LIFO page, changed, under the new number only.
void LifoSpostato(int32_t vecchio, int32_t nuovo) {
  RecArt_T art;
  art.SetNumero(vecchio);
  EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&art, 0), 0);
  art.SetNumero(nuovo);
  EXPECT_EQ(gCommonRecord.CheckRecordArticolo(&art, 0), 1);
  EXPECT_FALSE(LifoPresente(vecchio));
  tag_LIF l;
  ASSERT_EQ(gCommonRecord.CheckRecordLifo(&l, nuovo), 1);
  EXPECT_EQ(l.Anno(1), 2024);
  EXPECT_EQ(l.Quantita(1), 3);
}

// A card that deletes a name: the customer card, the ledger's, the
// sub-account's; each deletes the card's copy.
struct Scheda {
  const char* casi[3];  // changed meanwhile, deleted, deleted and entered again
  int16_t tipo;
  int (*cancella)(tag_RecAna*);
};
const Scheda kSchede[] = {
    {{"ClienteCambiato", "ClienteCancellato", "ClienteRiscritto"}, ANA_CLIENTE, orv::names::CancellaCliFor},
    {{"MastroCambiato", "MastroCancellato", "MastroRiscritto"}, ANA_MASTRO, orv::names::CancellaMastro},
    {{"SottocontoCambiato", "SottocontoCancellato", "SottocontoRiscritto"}, ANA_CONTO, orv::names::CancellaSottoconto}};

tag_RecAna LeggiAnagrafica(int32_t numero) {
  tag_RecAna r;
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, numero), 1) << numero;
  return r;
}

bool AnagraficaPresente(int32_t numero) {
  tag_RecAna r;
  r.SetNumero(numero);
  return gCommonRecord.CheckRecordAnagrafica(&r, 0) != 0;
}

// A customer's pages: invoicing data and notes, with the notes' text.
bool PaginePresenti(int32_t numero, const std::string& note) {
  tag_DFC d;
  d.SetNumeroAnagrafica(numero);
  tag_NPC n;
  n.SetNumeroAnagrafica(numero);
  return gCommonRecord.CheckRecordAnaFat(&d) == 1 && gCommonRecord.CheckRecordNoteAnagrafica(&n) == 1 &&
         n.Note() == win::Utf8ToCp1252(note);
}

// The three ways another clerk meets a card's delete, for each card: the
// name changed meanwhile, deleted, deleted and another entered under its
// number (a customer with pages of its own).
std::vector<Caso> CasiSchede() {
  std::vector<Caso> casi;
  for (int s = 0; s < 3; ++s) {
    const Scheda& sc = kSchede[s];
    const int i0 = 3 * s;
    const int32_t n0 = kScheda + 10 * s;
    const bool cliente = sc.tipo == ANA_CLIENTE;
    const auto leggi = [i0, n0](int k) { return [=] { gLetti.scheda[i0 + k] = LeggiAnagrafica(n0 + k); }; };
    const auto cancella = [sc, i0](int k) {
      return [=] {
        tag_RecAna copia = gLetti.scheda[i0 + k];
        return sc.cancella(&copia);
      };
    };
    casi.push_back({sc.casi[0], leggi(0),
                    [n0] {
                      tag_RecAna r = LeggiAnagrafica(n0), vecchio = r;
                      r.SetIndirizzo(win::Utf8ToCp1252("Via di Città"));
                      return gCommonRecord.PutRecordAnagrafica(&r, &vecchio) == 1;
                    },
                    cancella(0), kNonCancellatoCambiato,
                    [n0, cliente] {
                      EXPECT_EQ(LeggiAnagrafica(n0).Indirizzo(), win::Utf8ToCp1252("Via di Città"));
                      if (cliente) {
                        EXPECT_TRUE(PaginePresenti(n0, "Caffè"));
                      }
                    }});
    casi.push_back({sc.casi[1], leggi(1),
                    [sc, n0] {
                      tag_RecAna r = LeggiAnagrafica(n0 + 1);
                      return sc.cancella(&r) == 1;
                    },
                    cancella(1), kNonCancellato, [n0] { EXPECT_FALSE(AnagraficaPresente(n0 + 1)); }});
    casi.push_back({sc.casi[2], leggi(2),
                    [sc, n0, cliente] {
                      tag_RecAna r = LeggiAnagrafica(n0 + 2);
                      if (sc.cancella(&r) != 1) return false;
                      tag_RecAna altro;
                      altro.SetNumero(n0 + 2);
                      altro.SetTipo(sc.tipo);
                      altro.SetCodice(win::Format("ALTRO%d", n0 + 2));
                      altro.SetRagioneSociale("Altro nome");
                      tag_DFC d;
                      d.SetNumeroAnagrafica(n0 + 2);
                      tag_NPC n;
                      n.SetNumeroAnagrafica(n0 + 2);
                      n.SetNote(win::Utf8ToCp1252("Città"));
                      if (!cliente) return gCommonRecord.PutRecordAnagrafica(&altro) == 1;
                      return orv::names::SalvaCliFor(&altro, nullptr, &d, nullptr, &n, nullptr) == 1;
                    },
                    cancella(2), kNonCancellato,
                    [n0, cliente] {
                      EXPECT_EQ(LeggiAnagrafica(n0 + 2).RagioneSociale(), "Altro nome");
                      if (cliente) {
                        EXPECT_TRUE(PaginePresenti(n0 + 2, "Città"));
                      }
                    }});
  }
  return casi;
}

std::vector<Caso> Casi() {
  std::vector<Caso> casi = {
      // The copy of a window carries the identity of the record it read:
      // composed again after the read, or read long ago, a record deleted
      // and entered again under its key is never written with its fields.
      {"BancaCompostaDopoLaLettura", [] { gLetti.banca[8] = LeggiBanca(81); },
       [] { return BancaRiscritta(81, "Altra banca"); },
       [] {
         // The block saved meanwhile went on the baseline: not the bytes read.
         tag_BAN base = gLetti.banca[8];
         base.SetDescrizione("Banca uno bis");
         tag_BAN mia = base;
         mia.SetAgenzia("Agenzia di Banca uno");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCancellato,
       [] {
         const tag_BAN b = LeggiBanca(81);
         EXPECT_EQ(b.Descrizione(), "Altra banca");
         EXPECT_EQ(b.Agenzia(), "");
       }},
      {"BancaLettaMoltoPrima", [] { gLetti.banca[9] = LeggiBanca(82); },
       [] { return BancaRiscritta(82, "Altra banca"); },
       [] {
         LeggiAltri(70000);
         tag_BAN mia = gLetti.banca[9], base = gLetti.banca[9];
         mia.SetAgenzia("Agenzia di Banca due");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCancellato, [] { EXPECT_EQ(LeggiBanca(82).Agenzia(), ""); }},
      {"ArticoloBloccoDopoLaLettura", [] { LeggiArticolo(2); },
       [] {
         // Entered again as another article with the same number.
         RecArt_T art;
         art.SetNumero(kArticolo + 2);
         if (!gCommonRecord.GetRecordArticolo(&art, 0)) return false;
         RecArt_T altro;
         altro.SetNumero(kArticolo + 2);
         altro.SetDescrizione("Bulloni");
         return gCommonRecord.DelRecordArticolo(&art) == 1 && gCommonRecord.PutRecordArticolo(&altro) == 1;
       },
       [] {
         // The card's block saved onto the article as read.
         RecArt_T letto = gLetti.articolo[2];
         std::vector<unsigned char> blocco(letto.QtaPtr(), letto.QtaPtr() + kBloccoValori);
         blocco[0] ^= 1;
         return MemorizzaBloccoArticolo(letto, blocco.data()) ? 1 : 0;
       },
       kCancellato,
       [] {
         RecArt_T art;
         art.SetNumero(kArticolo + 2);
         ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art, 0), 1);
         EXPECT_EQ(art.Descrizione(), "Bulloni");
         EXPECT_EQ(art.QtaPtr()[0], 0);
       }},
      {"MovimentoRiscritto",
       [] {
         gLetti.movimento[0] = Movimento(kMovimento, 0);
         ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&gLetti.movimento[0], 0, 1), 1);
       },
       [] {
         tag_MMA m = Movimento(kMovimento, 0), altro = Movimento(kMovimento, 25);
         return gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1) == 1 &&
                gCommonRecord.DelRecordMovimentoDiMagazzino(&m) == 1 &&
                gCommonRecord.PutRecordMovimentoDiMagazzino(&altro) == 1;
       },
       [] { return SalvaMovimento(0); }, kCancellato,
       [] {
         tag_MMA m = Movimento(kMovimento, 0);
         ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1), 1);
         EXPECT_EQ(m.Prezzo(), 25);
         EXPECT_EQ(m.Quantita(), 1);
       }},
      {"MovimentoCancellato",
       [] {
         gLetti.movimento[1] = Movimento(kMovimento + 1, 0);
         ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&gLetti.movimento[1], 0, 1), 1);
       },
       [] {
         tag_MMA m = Movimento(kMovimento + 1, 0);
         return gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1) == 1 &&
                gCommonRecord.DelRecordMovimentoDiMagazzino(&m) == 1;
       },
       [] { return SalvaMovimento(1); }, kCancellato,
       [] {
         tag_MMA m = Movimento(kMovimento + 1, 0);
         EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 0);
       }},
      // The delete of a window deletes only the record it showed.
      {"CancellazioneDiUnaBancaCancellata", [] { gLetti.banca[10] = LeggiBanca(83); }, [] { return CancellaBanca(83); },
       [] { return CancellaBancaLetta(10); }, kNonCancellato, [] { EXPECT_FALSE(BancaPresente(83)); }},
      {"CancellazioneDiUnaBancaCambiata", [] { gLetti.banca[11] = LeggiBanca(84); },
       [] { return CambiaBanca(84, [](tag_BAN& b) { b.SetAgenzia(win::Utf8ToCp1252("Città")); }); },
       [] { return CancellaBancaLetta(11); }, kNonCancellatoCambiato,
       [] { EXPECT_EQ(LeggiBanca(84).Agenzia(), win::Utf8ToCp1252("Città")); }},
      {"CancellazioneDiUnaBancaRiscritta", [] { gLetti.banca[12] = LeggiBanca(85); },
       [] { return BancaRiscritta(85, "Banca cinque"); }, [] { return CancellaBancaLetta(12); }, kNonCancellato,
       [] { EXPECT_EQ(LeggiBanca(85).Descrizione(), "Banca cinque"); }},
      {"CancellazioneDiUnaBancaRiscrittaLettaMoltoPrima", [] { gLetti.banca[13] = LeggiBanca(86); },
       [] { return BancaRiscritta(86, "Altra banca"); },
       [] {
         LeggiAltri(70000);
         return CancellaBancaLetta(13);
       },
       kNonCancellato, [] { EXPECT_EQ(LeggiBanca(86).Descrizione(), "Altra banca"); }},
      {"CancellazioneDiUnaScadenzaFornitoreRiscritta",
       [] {
         gLetti.scadenza[2] = ScadenzaFornitore(kFornitore + 2);
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&gLetti.scadenza[2]), 1);
       },
       [] {
         tag_SCL altra = ScadenzaFornitore(kFornitore + 2);
         altra.SetImponibile(250);
         return CancellaScadenzaFornitore(kFornitore + 2) && gCommonRecord.PutRecordScadenzaFornitore(&altra) == 1;
       },
       [] {
         tag_SCL letta = gLetti.scadenza[2];
         return gCommonRecord.DelRecordScadenzaFornitore(&letta);
       },
       kNonCancellato,
       [] {
         tag_SCL s = ScadenzaFornitore(kFornitore + 2);
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&s), 1);
         EXPECT_EQ(s.Imponibile(), 250);
         // Out of the checker's way: a due date with no purchase entry.
         EXPECT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&s), 1);
       }},
      {"BancaCancellataERiscritta", [] { gLetti.banca[0] = LeggiBanca(72); },
       [] {
         tag_BAN altra = Banca(72, "01234", "05678", "Altra banca");
         return CancellaBanca(72) && gCommonRecord.PutRecordBanca(&altra) == 1;
       },
       [] {
         tag_BAN mia = gLetti.banca[0], base = gLetti.banca[0];
         mia.SetAgenzia("Agenzia di Banca uno");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCancellato,
       [] {
         const tag_BAN b = LeggiBanca(72);
         EXPECT_EQ(b.Descrizione(), "Altra banca");
         EXPECT_EQ(b.Agenzia(), "");
       }},
      {"BancaCancellata", [] { gLetti.banca[1] = LeggiBanca(73); }, [] { return CancellaBanca(73); },
       [] {
         tag_BAN mia = gLetti.banca[1], base = gLetti.banca[1];
         mia.SetAgenzia(win::Utf8ToCp1252("Città"));
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCancellato, [] { EXPECT_FALSE(BancaPresente(73)); }},
      {"BancaSpostata", [] { gLetti.banca[2] = LeggiBanca(74); },
       [] { return CambiaBanca(74, [](tag_BAN& b) { b.SetNumero(75); }); },
       [] {
         tag_BAN mia = gLetti.banca[2], base = gLetti.banca[2];
         mia.SetAgenzia("Agenzia");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCancellato,
       [] {
         EXPECT_FALSE(BancaPresente(74));
         EXPECT_EQ(LeggiBanca(75).Agenzia(), "");
       }},
      {"ChiaveUnicaDaUnione", [] { gLetti.banca[3] = LeggiBanca(77); },
       [] { return CambiaBanca(77, [](tag_BAN& b) { b.SetABI("11111"); }); },
       [] {
         // With the other's ABI, this CAB makes the ABI and CAB of bank 71.
         tag_BAN mia = gLetti.banca[3], base = gLetti.banca[3];
         mia.SetCAB("22222");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kCambiato,
       [] {
         const tag_BAN b = LeggiBanca(77);
         EXPECT_EQ(b.ABI(), "11111");
         EXPECT_EQ(b.CAB(), "44444");
       }},
      {"ChiaveUnicaDellaFinestraStessa", [] { gLetti.banca[5] = LeggiBanca(92); }, [] { return true; },
       [] {
         // The clerk alone gives bank 92 the ABI and CAB of bank 91.
         tag_BAN mia = gLetti.banca[5], base = gLetti.banca[5];
         mia.SetABI("05555");
         mia.SetCAB("06666");
         return gCommonRecord.PutRecordBanca(&mia, &base);
       },
       kStessoCodice,
       [] {
         const tag_BAN b = LeggiBanca(92);
         EXPECT_EQ(b.ABI(), "07777");
         EXPECT_EQ(b.CAB(), "08888");
       }},
      {"FinestraDiUnRecordCancellato", [] { gLetti.banca[4] = LeggiBanca(78); }, [] { return CancellaBanca(78); },
       [] {
         // The record edit window of the bank archive.
         tag_BAN mia = gLetti.banca[4];
         mia.SetAgenzia("Agenzia");
         orv::RecordKey chiave;
         chiave.Value(int32_t(78));
         int64_t identita = gLetti.banca[4].identita;
         return AggiornaRecordUnito(&gPB[PB_BAN], mia.bytes, gLetti.banca[4].bytes, &identita, tag_BAN::kSize,
                                    chiave.data(), 0, "Edit")
                    ? 1
                    : 0;
       },
       kCancellato, [] { EXPECT_FALSE(BancaPresente(78)); }},
      {"ScadenzaFornitoreCancellata",
       [] {
         gLetti.scadenza[0] = ScadenzaFornitore(kFornitore);
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&gLetti.scadenza[0]), 1);
       },
       [] { return CancellaScadenzaFornitore(kFornitore); },
       [] {
         tag_SCL mia = gLetti.scadenza[0], base = gLetti.scadenza[0];
         mia.SetImponibile(120);
         return gCommonRecord.PutRecordScadenzaFornitore(&mia, &base);
       },
       kCancellato,
       [] {
         tag_SCL s = ScadenzaFornitore(kFornitore);
         EXPECT_EQ(gCommonRecord.CheckRecordScadenzaFornitore(&s), 0);
       }},
      {"ScadenzaFornitoreSpostata",
       [] {
         gLetti.scadenza[1] = ScadenzaFornitore(kFornitore + 1);
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&gLetti.scadenza[1]), 1);
       },
       [] {
         tag_SCL s = ScadenzaFornitore(kFornitore + 1);
         if (!gCommonRecord.GetRecordScadenzaFornitore(&s)) return false;
         tag_SCL vecchia = s;
         s.SetDataScadenza(kDataScadenza + 86400 * 30);
         return gCommonRecord.PutRecordScadenzaFornitore(&s, &vecchia) == 1;
       },
       [] {
         tag_SCL mia = gLetti.scadenza[1], base = gLetti.scadenza[1];
         mia.SetImponibile(130);
         return gCommonRecord.PutRecordScadenzaFornitore(&mia, &base);
       },
       kCancellato,
       [] {
         tag_SCL s = ScadenzaFornitore(kFornitore + 1);
         s.SetDataScadenza(kDataScadenza + 86400 * 30);
         ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&s), 1);
         EXPECT_EQ(s.Imponibile(), 100);
         // Out of the checker's way: a due date with no purchase entry.
         EXPECT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&s), 1);
       }},
      {"DatiFatturazioneDiUnNomeCancellato", [] { LeggiNome(0); }, [] { return CancellaNome(kNome); },
       [] { return SalvaNome(0, true, true); }, kCancellato,
       [] {
         tag_RecAna r;
         r.SetNumero(kNome);
         EXPECT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 0), 0);
         tag_NPC note;
         note.SetNumeroAnagrafica(kNome);
         EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&note), 0);
         // Invoicing data a deletion leaves stay as they were.
         tag_DFC d;
         d.SetNumeroAnagrafica(kNome);
         if (gCommonRecord.CheckRecordAnaFat(&d)) {
           EXPECT_EQ(d.Sconto1(), 0);
         }
       }},
      {"NoteDiUnNomeCancellato", [] { LeggiNome(1); }, [] { return CancellaNome(kNome + 1); },
       [] { return SalvaNome(1, false, true); }, kCancellato,
       [] {
         tag_NPC note;
         note.SetNumeroAnagrafica(kNome + 1);
         EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&note), 0);
       }},
      {"DatiFatturazioneCreatiAllaLettura", [] { LeggiNome(2); }, [] { return true; },
       [] { return SalvaNome(2, true, true); }, nullptr,
       [] {
         tag_DFC d;
         d.SetNumeroAnagrafica(kNome + 2);
         ASSERT_EQ(gCommonRecord.CheckRecordAnaFat(&d), 1);
         EXPECT_EQ(d.Sconto1(), 5);
       }},
      // A names card whose amounts the read adjusted.
      {"NomeArrotondatoCancellato", [] { LeggiNomeArrotondato(4); }, [] { return CancellaNome(kNome + 4); },
       [] { return SalvaIndirizzo(4); }, kCancellato,
       [] {
         tag_RecAna r;
         r.SetNumero(kNome + 4);
         EXPECT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 0), 0);
         tag_DFC d;
         d.SetNumeroAnagrafica(kNome + 4);
         EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&d), 0);
       }},
      {"NomeArrotondatoSpostato", [] { LeggiNomeArrotondato(5); },
       [] {
         tag_RecAna r, vecchio;
         if (!gCommonRecord.GetRecordAnagrafica(&r, 0, kNome + 5)) return false;
         vecchio = r;
         r.SetNumero(kNome + 105);
         return gCommonRecord.PutRecordAnagrafica(&r, &vecchio) == 1;
       },
       [] { return SalvaIndirizzo(5); }, kCancellato,
       [] {
         tag_RecAna r;
         ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, kNome + 105), 1);
         EXPECT_EQ(r.Indirizzo(), "");
         // Out of the checker's way: the moved name and the pages left behind.
         EXPECT_TRUE(CancellaNome(kNome + 105));
         tag_DFC d;
         d.SetNumeroAnagrafica(kNome + 5);
         EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&d), 1);
         EXPECT_EQ(gCommonRecord.DelRecordAnaFat(&d), 1);
         tag_NPC n;
         n.SetNumeroAnagrafica(kNome + 5);
         EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&n), 1);
         EXPECT_EQ(gCommonRecord.DelRecordNoteAnagrafica(&n), 1);
       }},
      {"NomeArrotondatoRiscritto", [] { LeggiNomeArrotondato(6); }, [] { return NomeRiscritto(kNome + 6); },
       [] { return SalvaIndirizzo(6); }, kCancellato, [] { NomeAltrui(kNome + 6); }},
      {"NomeArrotondatoRiscrittoLettoMoltoPrima", [] { LeggiNomeArrotondato(7); },
       [] { return NomeRiscritto(kNome + 7); },
       [] {
         LeggiAltri(70000);
         return SalvaIndirizzo(7);
       },
       kCancellato, [] { NomeAltrui(kNome + 7); }},
      {"LifoDiUnArticoloCancellato", [] { LeggiArticolo(0); }, [] { return CancellaArticolo(kArticolo); },
       [] { return SalvaLifo(0); }, kCancellato, [] { EXPECT_FALSE(LifoPresente(kArticolo)); }},
      {"LifoNuovoDiUnArticoloCancellato", [] { LeggiArticolo(1); }, [] { return CancellaArticolo(kArticolo + 1); },
       [] { return SalvaLifo(1); }, kCancellato, [] { EXPECT_FALSE(LifoPresente(kArticolo + 1)); }},
      {"LifoNuovoDiUnArticolo", [] { LeggiArticolo(2); }, [] { return true; }, [] { return SalvaLifo(2); }, nullptr,
       [] {
         tag_LIF l;
         ASSERT_EQ(gCommonRecord.CheckRecordLifo(&l, kArticolo + 2), 1);
         EXPECT_EQ(l.Anno(1), 2024);
       }},
      {"ArticoloRinumeratoConLifo", [] { LeggiArticolo(3); }, [] { return true; },
       [] { return SalvaLifo(3, kArticolo + 13); }, nullptr, [] { LifoSpostato(kArticolo + 3, kArticolo + 13); }},
      {"ArticoloRinumeratoConLifoNuovo", [] { LeggiArticolo(4); }, [] { return true; },
       [] { return SalvaLifo(4, kArticolo + 14); }, nullptr, [] { LifoSpostato(kArticolo + 4, kArticolo + 14); }},
  };
  // A card's delete deletes only the name it showed, as it showed it.
  for (Caso& c : CasiSchede()) casi.push_back(std::move(c));
  return casi;
}

std::vector<std::string> Attesi(const Caso& c) {
  if (!c.rifiuto) return {};
  return {win::Cp1252ToUtf8(*c.rifiuto)};
}

class RecordCancellatoTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    Prepara();
    box_.Clear();
  }
};

// One clerk after the other in this process, on the data root of the run.
TEST_F(RecordCancellatoTest, RifiutatoInParoleENonRifatto) {
  for (const Caso& c : Casi()) {
    SCOPED_TRACE(c.nome);
    c.leggi();
    ASSERT_TRUE(c.altro());
    EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
    box_.Clear();
    if (c.rifiuto) box_.Answer(win::IDOK);
    EXPECT_EQ(c.salva(), c.rifiuto ? 0 : 1);
    EXPECT_EQ(box_.Texts(), Attesi(c));
    box_.Clear();
    c.verifica();
  }
  EXPECT_DATA_SOUND();
}

// A copy that does not say which record it was read from is never merged
// nor deleted: a fault of its caller, caught, and nothing written.
TEST_F(RecordCancellatoTest, CopiaSenzaIdentitaNonScritta) {
  std::vector<std::string> guasti;
  const auto prima = SetControlloIdentita([&](const std::string& testo) { guasti.push_back(testo); });
  tag_BAN base = LeggiBanca(71);
  base.identita = 0;  // composed here, as from a list row's bytes
  tag_BAN mia = base;
  mia.SetAgenzia("Agenzia");
  box_.Answer(win::IDOK);
  EXPECT_EQ(gCommonRecord.PutRecordBanca(&mia, &base), 0);
  box_.Answer(win::IDOK);
  EXPECT_EQ(gCommonRecord.DelRecordBanca(&base), 0);
  SetControlloIdentita(prima);
  EXPECT_EQ(guasti.size(), 2u);
  EXPECT_EQ(box_.Texts().size(), 2u);
  box_.Clear();
  EXPECT_EQ(LeggiBanca(71).Agenzia(), "");
  // Out of the checker's way: due dates with no purchase entry.
  for (int32_t f : {kFornitore, kFornitore + 1, kFornitore + 2}) EXPECT_TRUE(CancellaScadenzaFornitore(f));
  EXPECT_DATA_SOUND();
}

// The same with the window and the other clerk as processes of their own on
// the server: the other's change lands between the window's read and save.
class RecordCancellatoPostazioniTest : public RecordCancellatoTest {
 protected:
  // A name with its invoicing data and notes, for a round of its own.
  void NomeConPagine(int32_t numero) {
    AggiungiAnagrafiche({numero});
    tag_DFC d;
    d.SetNumeroAnagrafica(numero);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
    tag_NPC n;
    n.SetNumeroAnagrafica(numero);
    n.SetNote(win::Utf8ToCp1252("Caffè"));
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&n), 1);
  }
  void SetUp() override {
    RecordCancellatoTest::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    root_ = postazioni_test::SulServer(Root(), "2024", why);
    if (root_.empty()) PGTEST_SKIP(why);
  }
  std::string root_;
};

TEST_F(RecordCancellatoPostazioniTest, RifiutatoInParoleENonRifatto) {
  const std::vector<Caso> casi = Casi();
  const DataSource source{"", root_, "ALFA", "2024"};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // Clerk 1 the window; clerk 0 the other, once the window has read.
    const std::vector<int> esiti = postazioni_test::LettoPoiCambiato(
        source, box_, "cancellato", c.rifiuto != nullptr, Attesi(c), [&] { c.leggi(); }, [&] { return c.altro(); },
        [&] { return c.salva(); });
    EXPECT_EQ(esiti, (std::vector<int>{0, c.rifiuto ? 50 : 0}));
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(source, 1), 1);
    c.verifica();
  }
  Problems interi;
  CheckFilesWhole(interi);
  EXPECT_TRUE(interi.empty()) << ::testing::PrintToString(interi);
  EXPECT_DATA_SOUND();
}

// A names card saved while another clerk deletes that name, round after
// round, each a process of its own at the same moment: the delete is done
// (or refused in words when the save came between its read and its
// delete), the card's save is done before it or refused in words after
// it, and neither waits for the other in a circle.
TEST_F(RecordCancellatoPostazioniTest, UnNomeSalvatoMentreUnAltroLoCancellaNonSiBloccaMai) {
  constexpr int kGiri = 10;
  const DataSource source{"", root_, "ALFA", "2024"};
  const std::vector<std::string> cancellato = {win::Cp1252ToUtf8(kMsgRecordCancellato)};
  // The suppliers' due dates of the other cases, out of the checker's way.
  for (int32_t f : {kFornitore, kFornitore + 1, kFornitore + 2}) ASSERT_TRUE(CancellaScadenzaFornitore(f));
  int rifiutati = 0;
  for (int giro = 1; giro <= kGiri; ++giro) {
    SCOPED_TRACE(giro);
    const int32_t numero = kNome + 10 + giro;
    ASSERT_NO_FATAL_FAILURE(NomeConPagine(numero));
    const postazioni_test::Segni cartella("nome_" + std::to_string(giro));
    const std::string segni = cartella.Prefisso();
    // Clerk 1 the card, clerk 0 the delete, both once the card has read:
    // the card's save a moment ahead in odd rounds, behind in even ones.
    const std::vector<int> esiti = postazioni_test::TuttiInsieme(source, box_, 2, [&](int p) -> int {
      if (p == 0) {
        if (!Aspetta(segni + "letto")) return 11;
        Segna(segni + "via");
        box_.Answer(win::IDOK);
        const bool ok = CancellaNome(numero);
        const std::vector<std::string> detti = box_.Texts();
        Segna(segni + "detto0", ::testing::PrintToString(detti));
        box_.Clear();
        if (ok) return detti.empty() ? 0 : 30;
        return detti == std::vector<std::string>{win::Cp1252ToUtf8(kMsgCancellazioneRecordCambiato)} ? 50 : 31;
      }
      tag_RecAna rec, letto;
      letto.SetNumero(numero);
      tag_DFC dfc, dfcLetto;
      dfcLetto.SetNumeroAnagrafica(numero);
      tag_NPC npc, npcLetto;
      npcLetto.SetNumeroAnagrafica(numero);
      if (gCommonRecord.GetRecordAnagrafica(&letto, 0) != 1 || gCommonRecord.GetRecordAnaFat(&dfcLetto) != 1 ||
          gCommonRecord.GetRecordNoteAnagrafica(&npcLetto) != 1)
        return 12;
      rec = letto;
      dfc = dfcLetto;
      npc = npcLetto;
      rec.SetIndirizzo(win::Utf8ToCp1252("Via di Città"));
      dfc.SetSconto1(5);
      npc.SetNote(win::Utf8ToCp1252("Città"));
      Segna(segni + "letto");
      if (giro % 2 == 0 && !Aspetta(segni + "via")) return 13;
      box_.Answer(win::IDOK);
      if (orv::names::SalvaCliFor(&rec, &letto, &dfc, &dfcLetto, &npc, &npcLetto) == 1)
        return box_.shown.empty() ? 0 : 21;
      const bool detto = box_.Texts() == cancellato;
      Segna(segni + "detto1", ::testing::PrintToString(box_.Texts()));
      box_.Clear();
      return detto ? 50 : 20;
    });
    const auto detto = [&](int p) {
      std::ifstream f(segni + "detto" + std::to_string(p));
      return std::string(std::istreambuf_iterator<char>(f), {});
    };
    ASSERT_TRUE(esiti[0] == 0 || (esiti[0] == 50 && esiti[1] == 0)) << esiti[0] << " " << detto(0);
    ASSERT_TRUE(esiti[1] == 0 || esiti[1] == 50) << esiti[1] << " " << detto(1);
    rifiutati += esiti[1] == 50;
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(source, 1), 1);
    // Deleted: the name and its pages gone, none made again.
    tag_RecAna r;
    r.SetNumero(numero);
    EXPECT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 0), esiti[0] == 0 ? 0 : 1);
    tag_DFC dd;
    dd.SetNumeroAnagrafica(numero);
    EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&dd), esiti[0] == 0 ? 0 : 1);
    tag_NPC nn;
    nn.SetNumeroAnagrafica(numero);
    EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&nn), esiti[0] == 0 ? 0 : 1);
  }
  std::cout << "[ nomi     ] salvataggi rifiutati dopo la cancellazione: " << rifiutati << " di " << kGiri << "\n";
  Problems interi;
  CheckFilesWhole(interi);
  EXPECT_TRUE(interi.empty()) << ::testing::PrintToString(interi);
  EXPECT_DATA_SOUND();
}

// A names card deleting a name and another card saving it, each read
// before either acts, each a process of its own: one is done, the other
// refused in words (the delete as changed, the save as deleted), never
// both. In turn: the save done first, the delete done first, both at once.
TEST_F(RecordCancellatoPostazioniTest, CancellazioneESalvataggioDiUnNomeMaiEntrambi) {
  constexpr int kGiri = 40;
  const DataSource source{"", root_, "ALFA", "2024"};
  const std::vector<std::string> cancellato = {win::Cp1252ToUtf8(kMsgRecordCancellato)};
  const std::vector<std::string> cambiato = {win::Cp1252ToUtf8(kMsgCancellazioneRecordCambiato)};
  for (int32_t f : {kFornitore, kFornitore + 1, kFornitore + 2}) ASSERT_TRUE(CancellaScadenzaFornitore(f));
  int cancellati = 0, salvati = 0;
  for (int giro = 1; giro <= kGiri; ++giro) {
    SCOPED_TRACE(giro);
    const int32_t numero = kNome + 300 + giro;
    ASSERT_NO_FATAL_FAILURE(NomeConPagine(numero));
    const postazioni_test::Segni cartella("nomi_" + std::to_string(giro));
    const std::string segni = cartella.Prefisso();
    // Clerk 0 deletes, clerk 1 saves: each its card read, then in turn one
    // waits for the other to be done (giro % 3: 1 the save first, 2 the
    // delete first, 0 together).
    const std::vector<int> esiti = postazioni_test::TuttiInsieme(source, box_, 2, [&](int p) -> int {
      const std::string io = std::to_string(p), altro = std::to_string(1 - p);
      tag_RecAna letto;
      tag_DFC dfcLetto;
      dfcLetto.SetNumeroAnagrafica(numero);
      tag_NPC npcLetto;
      npcLetto.SetNumeroAnagrafica(numero);
      if (gCommonRecord.GetRecordAnagrafica(&letto, 0, numero) != 1 || gCommonRecord.GetRecordAnaFat(&dfcLetto) != 1 ||
          gCommonRecord.GetRecordNoteAnagrafica(&npcLetto) != 1)
        return 12;
      Segna(segni + "letto" + io);
      if (!Aspetta(segni + "letto" + altro)) return 11;
      const bool aspetto = (giro % 3 == 1 && p == 0) || (giro % 3 == 2 && p == 1);
      if (aspetto && !Aspetta(segni + "fatto" + altro)) return 13;
      box_.Answer(win::IDOK);
      int ok;
      if (p == 0) {
        tag_RecAna copia = letto;
        ok = orv::names::CancellaCliFor(&copia);
      } else {
        tag_RecAna rec = letto;
        tag_DFC dfc = dfcLetto;
        tag_NPC npc = npcLetto;
        rec.SetIndirizzo(win::Utf8ToCp1252("Via di Città"));
        dfc.SetSconto1(5);
        npc.SetNote(win::Utf8ToCp1252("Città"));
        ok = orv::names::SalvaCliFor(&rec, &letto, &dfc, &dfcLetto, &npc, &npcLetto);
      }
      const std::vector<std::string> detti = box_.Texts();
      box_.Clear();
      Segna(segni + "detto" + io, ::testing::PrintToString(detti));
      Segna(segni + "fatto" + io);
      if (ok == 1) return detti.empty() ? 0 : 21;
      return detti == (p == 0 ? cambiato : cancellato) ? 50 : 20;
    });
    const auto detto = [&](int p) {
      std::ifstream f(segni + "detto" + std::to_string(p));
      return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // One done, the other refused in words.
    ASSERT_TRUE((esiti == std::vector<int>{0, 50}) || (esiti == std::vector<int>{50, 0}))
        << ::testing::PrintToString(esiti) << " " << detto(0) << " " << detto(1);
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(source, 1), 1);
    tag_RecAna r;
    r.SetNumero(numero);
    tag_DFC dd;
    dd.SetNumeroAnagrafica(numero);
    tag_NPC nn;
    nn.SetNumeroAnagrafica(numero);
    if (esiti[0] == 0) {
      // Deleted with its pages, none made again.
      ++cancellati;
      EXPECT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 0), 0);
      EXPECT_EQ(gCommonRecord.CheckRecordAnaFat(&dd), 0);
      EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&nn), 0);
    } else {
      // Saved whole: the name and its pages as the card wrote them.
      ++salvati;
      ASSERT_EQ(gCommonRecord.CheckRecordAnagrafica(&r, 0), 1);
      EXPECT_EQ(r.Indirizzo(), win::Utf8ToCp1252("Via di Città"));
      ASSERT_EQ(gCommonRecord.CheckRecordAnaFat(&dd), 1);
      EXPECT_EQ(dd.Sconto1(), 5);
      ASSERT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&nn), 1);
      EXPECT_EQ(nn.Note(), win::Utf8ToCp1252("Città"));
    }
  }
  std::cout << "[ nomi     ] cancellati " << cancellati << ", salvati " << salvati << " di " << kGiri << "\n";
  Problems interi;
  CheckFilesWhole(interi);
  EXPECT_TRUE(interi.empty()) << ::testing::PrintToString(interi);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace record_cancellato
