// The bank-receipt list without widgets: collection, list file, marking and
// the CBI flow.
#include "ListaRiBa.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "CodiceSIA.h"
#include "CommonDocumenti.h"
#include "Cp1252.h"
#include "DaPagare.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "ExportSink.h"
#include "FixedRecordWriter.h"
#include "Format.h"
#include "Identificativi.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ScadenzePresentate.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

constexpr int kBloccate = SCAD_PAGATA | SCAD_SOSPESA;

struct ImportiRiBa {
  double importo = 0, totale = 0;
  // What the invoice asks (its header's total, less the VAT its customer
  // does not pay), when the invoice was read.
  double fattura = 0;
  bool fatturaLetta = false;
};

std::string Campo(const char* p, size_t n) { return win::StrippedText(win::FieldText(p, n)); }

void AvvisoLettura(EsitoRaccoltaRiBa* e, int op, int st, const char* where) {
  e->avvisi.Di(Avviso::Archivio(op, st, where, ""));
}

// A bank-receipt due date of the invoices chosen that stayed out, by why.
void ContaEsclusa(const tag_SCL& s, const SelezioneRiBa& sel, EsitoRaccoltaRiBa* e) {
  SelezioneRiBa tutte = sel;
  tutte.banca = 0;
  tutte.selezione = 2;
  if (!ScadenzaDaPresentare(s, tutte)) return;
  if (sel.banca != 0 && s.BancaEffetti() != sel.banca)
    ++(s.BancaEffetti() == 0 ? e->senzaBanca : e->altraBanca);
  else
    ++e->presentate;
}

// What a due date gives its row: the amount it asks and its "Fattura" (the
// invoice total the due date holds), read by the rule of its invoice when
// the invoice (f) and the flags of the due date's customer were read (under
// split payment without the VAT the customer does not pay), else as the due
// date holds them. The collection and every check of a row against its due
// date read this one.
ImportiRiBa ImportiScadenza(const tag_SCL& s, const tag_FDV* f, int32_t flags) {
  tag_SCL regola = s;
  if (f) orv::scadenze::ScadenzaSecondoRegola(&regola, *f, flags);
  return {orv::scadenze::DaPagareScadenza(regola), gMath.AdjustDouble(regola.TotaleFattura()),
          f ? orv::scadenze::DaPagareFattura(*f, flags) : 0.0, f != nullptr};
}

// The invoice total a collected row stands on, as stored now. A row keeps
// the due date's "Fattura" (ora.totale); lists saved before kept what the
// invoice asks (its header's total) in its place. Their rows hold no mark
// of which: such a row whose total is what its invoice asks now, and not
// the due date's "Fattura", was collected by the earlier rule and is read
// by it.
double TotaleOraRiBa(const tag_TmpRIBA& r, const ImportiRiBa& ora) {
  const double raccolto = r.TotaleFatturaRaccolto();
  // A row collected by this version says so: the due date's "Fattura" typed
  // or emptied since is a change.
  if (r.Raccolta() == kRaccoltaFatturaScadenza) return ora.totale;
  if (gMath.AdjustDouble(ora.totale - raccolto) != 0 && ora.fatturaLetta &&
      gMath.AdjustDouble(ora.fattura - raccolto) == 0)
    return ora.fattura;
  return ora.totale;
}

int LeggiFattura(const tag_SCL& s, tag_FDV* f) {
  orv::RecordKey k;
  k.F64(s.DataFattura()).I32(s.NumeroFattura());
  return gBtFile.GetEqualRec(FileOf(PB_FDV), f->bytes, k.b, 0, nullptr, BtSilenzio::Tace);
}

int LeggiCliente(int32_t numero, tag_RecAna* a) {
  orv::RecordKey k;
  k.I32(numero);
  return gBtFile.GetEqualRec(FileOf(PB_PDC), a->bytes, k.b, 0, nullptr, BtSilenzio::Tace);
}

// The same, its invoice and customer read silently.
ImportiRiBa ImportiScadenzaLetti(const tag_SCL& s) {
  tag_FDV f;
  tag_RecAna a;
  if (LeggiFattura(s, &f) == 0 && LeggiCliente(s.Cliente(), &a) == 0) return ImportiScadenza(s, &f, a.Flags());
  return ImportiScadenza(s, nullptr, 0);
}

}  // namespace

std::string MotivoNessunaRiBa(const EsitoRaccoltaRiBa& esito) {
  std::string t = "Nessuna ricevuta bancaria trovata.\n";
  if (esito.senzaBanca + esito.altraBanca + esito.presentate == 0)
    return t + "Le fatture scelte non hanno scadenze con pagamento Ri.Ba.";
  if (esito.senzaBanca)
    t += win::Format("\nScadenze Ri.Ba. senza banca di presentazione: %d\n(per presentarle indicare la banca nelle "
                     "loro scadenze, poi elaborare di nuovo)",
                     esito.senzaBanca);
  if (esito.altraBanca) t += win::Format("\nScadenze Ri.Ba. di un'altra banca di presentazione: %d", esito.altraBanca);
  if (esito.presentate)
    t += win::Format("\nScadenze Ri.Ba. già presentate: %d (per vederle scegliere \"Tutte\")"_cp, esito.presentate);
  return t;
}

bool ScadenzaDaPresentare(const tag_SCL& s, const SelezioneRiBa& sel) {
  if (s.TipoPagamento() != 1) return false;
  // A credit note's instalment asks the bank for nothing: the flow refuses it.
  if (orv::scadenze::DaPagareScadenza(s) <= 0) return false;
  if (sel.daData != 0 && s.DataFattura() < sel.daData) return false;
  if (sel.aData != 0 && s.DataFattura() > sel.aData) return false;
  if (sel.daNumero != 0 && s.NumeroFattura() < sel.daNumero) return false;
  if (sel.aNumero != 0 && s.NumeroFattura() > sel.aNumero) return false;
  if (sel.banca != 0 && s.BancaEffetti() != sel.banca) return false;
  if (sel.selezione == 0 && (s.FlagScadenza() & SCAD_PRESENTATA) != 0) return false;
  return true;
}

void CopiaClienteRiBa(tag_TmpRIBA* r, const tag_RecAna& a) {
  r->SetCodiceCliente(a.Codice());
  r->SetRagioneSociale(a.RagioneSociale());
  r->SetPartitaIVA(a.PartitaIVA());
  r->SetIndirizzo(a.Indirizzo());
  r->SetCAP(a.CAP());
  r->SetCitta(a.Citta());
  r->SetProvincia(a.Provincia());
  r->SetNazione(a.Nazione());
}

void CopiaBancaRiBa(tag_TmpRIBA* r, const tag_BAN& b) {
  r->SetABI(b.ABI());
  r->SetCAB(b.CAB());
  r->SetDescrizioneBanca(b.Descrizione());
  r->SetAgenziaBanca(b.Agenzia());
  r->SetIndirizzoBanca(b.Indirizzo());
  r->SetCAPBanca(b.GetText(134, 5));
  r->SetCittaBanca(b.Citta());
  r->SetProvinciaBanca(b.GetText(177, 2));
  r->SetNazioneBanca(b.GetText(179, 3));
}

EsitoRaccoltaRiBa RaccogliRiBa(const SelezioneRiBa& sel, const std::atomic<int>& inCorso,
                               const std::function<void(const tag_TmpRIBA&)>& dopoRiga) {
  EsitoRaccoltaRiBa esito;
  const char* where = "Stampa Lista Ri.Ba.";
  CCommonDocumenti doc;
  orv::RecordKey k;
  k.F64(sel.daData).I32(0).I32(0).F64(0).I16(0);
  tag_SCL s;
  int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 3, where, BtSilenzio::Tace);
  while (st == 0 && inCorso.load() == 1) {
    if (ScadenzaDaPresentare(s, sel)) {
      tag_TmpRIBA r;
      tag_FDV f;
      const int sf = LeggiFattura(s, &f);
      if (sf == 0)
        r.SetFiliale(f.Filiale());
      else
        AvvisoLettura(&esito, B_GET_EQUAL, sf, "Fattura di vendita");
      r.SetCliente(s.Cliente());
      r.SetDataFattura(s.DataFattura());
      r.SetNumeroFattura(s.NumeroFattura());
      r.SetDataScadenza(s.DataScadenza());
      r.SetTipoPagamento(s.TipoPagamento());
      r.SetContoBanca(s.BancaEffetti());
      r.SetBancaCliente(s.Banca());
      char testo[13] = {};
      doc.FormatNumSerie(s.NumeroFattura(), testo, sizeof testo);
      r.SetNumeroFatturaTesto(std::string(testo, 12));
      // A due date paid or suspended is listed, but not presented.
      if ((s.FlagScadenza() & kBloccate) != 0) r.SetDisabilitata(1);
      tag_RecAna a;
      const int sa = LeggiCliente(s.Cliente(), &a);
      if (sa == 0)
        CopiaClienteRiBa(&r, a);
      else
        AvvisoLettura(&esito, B_GET_EQUAL, sa, "Anagrafica");
      // What the due date and its invoice ask by the rule of the invoice,
      // whatever VAT share the due date holds.
      const ImportiRiBa importi = ImportiScadenza(s, sf == 0 && sa == 0 ? &f : nullptr, a.Flags());
      r.SetImporto(importi.importo);
      r.SetTotaleFattura(importi.totale);
      if (s.Banca() != 0) {
        tag_BAN b;
        orv::RecordKey kb;
        kb.I32(s.Banca());
        const int sb = gBtFile.GetEqualRec(FileOf(PB_BAN), b.bytes, kb.b, 0, nullptr, BtSilenzio::Tace);
        if (sb == 0)
          CopiaBancaRiBa(&r, b);
        else
          AvvisoLettura(&esito, B_GET_EQUAL, sb, "Banche");
      }
      SegnaRaccoltaRiBa(&r);
      dopoRiga(r);
    } else {
      ContaEsclusa(s, sel, &esito);
    }
    st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 3, where, BtSilenzio::Tace);
  }
  if (st != 0 && st != B_END_OF_FILE) AvvisoLettura(&esito, B_GET_NEXT, st, where);
  esito.completo = st == B_END_OF_FILE;
  return esito;
}

void SegnaRaccoltaRiBa(tag_TmpRIBA* r) {
  r->SetRaccolta(kRaccoltaFatturaScadenza);
  r->SetDataScadenzaRaccolta(r->DataScadenza());
  r->SetClienteRaccolto(r->Cliente());
  r->SetContoBancaRaccolto(r->ContoBanca());
  r->SetBancaClienteRaccolta(r->BancaCliente());
  r->SetImportoRaccolto(r->Importo());
  r->SetTotaleFatturaRaccolto(r->TotaleFattura());
}

bool RigaSegnataRiBa(const tag_TmpRIBA& r) { return r.Raccolta() == 1 || r.Raccolta() == kRaccoltaFatturaScadenza; }

tag_SCL ChiaveScadenzaRiBa(const tag_TmpRIBA& r) {
  const bool raccolta = RigaSegnataRiBa(r);
  tag_SCL s;
  s.SetDataScadenza(raccolta ? r.DataScadenzaRaccolta() : r.DataScadenza());
  s.SetTipoPagamento(r.TipoPagamento());
  s.SetCliente(raccolta ? r.ClienteRaccolto() : r.Cliente());
  s.SetDataFattura(r.DataFattura());
  s.SetNumeroFattura(r.NumeroFattura());
  return s;
}

double TotaleRiBa(const std::vector<tag_TmpRIBA>& righe) {
  double t = 0;
  for (const auto& r : righe)
    if (r.Disabilitata() == 0) t = gMath.AdjustDouble(t + r.Importo());
  return t;
}

void OrdinaRiBa(std::vector<tag_TmpRIBA>* righe) {
  auto& v = *righe;
  for (size_t i = 0; i + 1 < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      if (v[i].DataFattura() > v[j].DataFattura()) std::swap(v[i], v[j]);
}

// ---- List file ----

std::string CodificaListaRiBa(const TestataListaRiBa& t, const std::vector<tag_TmpRIBA>& righe) {
  std::string out(kTestataLRB, '\0');
  const int32_t n = static_cast<int32_t>(righe.size());
  std::memcpy(&out[0], &t.daData, 8);
  std::memcpy(&out[8], &t.aData, 8);
  std::memcpy(&out[16], &t.dataPresentazione, 8);
  std::memcpy(&out[24], &t.daNumero, 4);
  std::memcpy(&out[28], &t.aNumero, 4);
  std::memcpy(&out[32], &t.banca, 4);
  std::memcpy(&out[36], &n, 4);
  for (const auto& r : righe) out.append(reinterpret_cast<const char*>(r.bytes), kRigaLRB);
  return out;
}

namespace {

// A date of the file: none (0) or a day of the years the program shows
// (1980 to 2080).
bool DataListaValida(double d) { return d == 0 || (std::isfinite(d) && d >= 315648000.0 && d <= 3471321600.0); }

// An amount of the file: finite and within what a CBI record can carry
// (thirteen digits of cents).
bool ImportoListaValido(double v) { return std::isfinite(v) && std::fabs(v) < 1e11; }

bool FlagListaValido(int16_t v) { return v == 0 || v == 1; }

// Whether the bytes [da, a) of a row are all zero.
bool Zeri(const tag_TmpRIBA& r, size_t da, size_t a) {
  return std::all_of(r.bytes + da, r.bytes + a, [](unsigned char c) { return c == 0; });
}

// The bytes after the disabled flag, up to the customer's code: reserved
// (zero) in the rows of earlier versions; this version keeps there how a
// collected row was collected, its mark first.
constexpr size_t kInizioRaccolta = 62, kFineValoriRaccolta = 100, kFineRiservati = 126;

// Whether the collected mark and the values beside it are what a version
// writes: none of them (an earlier version's row, or one added by hand), or
// a collected row's mark with its due date's key and the rest zero.
bool RaccoltaIntegra(const tag_TmpRIBA& r) {
  if (r.Raccolta() == 0) return Zeri(r, kInizioRaccolta, kFineRiservati);
  return RigaSegnataRiBa(r) && r.Manuale() == 0 && r.DataScadenzaRaccolta() != 0 && r.ClienteRaccolto() > 0 &&
         Zeri(r, kFineValoriRaccolta, kFineRiservati);
}

}  // namespace

bool DecodificaListaRiBa(const std::string& dati, TestataListaRiBa* t, std::vector<tag_TmpRIBA>* righe,
                         DestinoAvvisi& avvisi) {
  int32_t n = -1;
  if (dati.size() >= kTestataLRB) std::memcpy(&n, dati.data() + 36, 4);
  if (dati.size() < kTestataLRB || n < 0 || dati.size() != kTestataLRB + kRigaLRB * static_cast<uint64_t>(n)) {
    avvisi.Errore("Il file non è una lista Ri.Ba. valida:\nla sua lunghezza non corrisponde al numero di righe."_cp);
    return false;
  }
  // Every field is checked before anything is handed back.
  TestataListaRiBa letta;
  std::memcpy(&letta.daData, dati.data(), 8);
  std::memcpy(&letta.aData, dati.data() + 8, 8);
  std::memcpy(&letta.dataPresentazione, dati.data() + 16, 8);
  std::memcpy(&letta.daNumero, dati.data() + 24, 4);
  std::memcpy(&letta.aNumero, dati.data() + 28, 4);
  std::memcpy(&letta.banca, dati.data() + 32, 4);
  if (!DataListaValida(letta.daData) || !DataListaValida(letta.aData) || !DataListaValida(letta.dataPresentazione) ||
      letta.daNumero < 0 || letta.aNumero < 0 || letta.banca < 0) {
    avvisi.Errore("Il file non è una lista Ri.Ba. valida:\nla testata ha una data o un numero fuori dai limiti."_cp);
    return false;
  }
  std::vector<tag_TmpRIBA> lette;
  lette.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    tag_TmpRIBA r;
    std::memcpy(r.bytes, dati.data() + kTestataLRB + kRigaLRB * static_cast<size_t>(i), kRigaLRB);
    if (!DataListaValida(r.DataFattura()) || !DataListaValida(r.DataScadenza()) || !ImportoListaValido(r.Importo()) ||
        !ImportoListaValido(r.TotaleFattura()) || !FlagListaValido(r.Manuale()) || !FlagListaValido(r.Disabilitata()) ||
        r.NumeroFattura() < 0 || r.Cliente() < 0 || r.ContoBanca() < 0 || r.BancaCliente() < 0 || r.Raccolta() < 0 ||
        r.Raccolta() > kRaccoltaFatturaScadenza ||
        (RigaSegnataRiBa(r) &&
         (!DataListaValida(r.DataScadenzaRaccolta()) || !ImportoListaValido(r.ImportoRaccolto()) ||
          !ImportoListaValido(r.TotaleFatturaRaccolto()) || r.ClienteRaccolto() < 0 || r.ContoBancaRaccolto() < 0 ||
          r.BancaClienteRaccolta() < 0))) {
      avvisi.Errore(std::string("Il file non è una lista Ri.Ba. valida:\nla riga "_cp) + std::to_string(i + 1) +
                    " ha una data, un importo o un numero fuori dai limiti.");
      return false;
    }
    if (!RaccoltaIntegra(r)) {
      avvisi.Errore(std::string("Il file non è una lista Ri.Ba. valida:\nla riga "_cp) + std::to_string(i + 1) +
                    " è danneggiata: i dati della sua raccolta non sono coerenti."_cp);
      return false;
    }
    lette.push_back(r);
  }
  // A list of this version keeps how every collected row was collected; an
  // earlier version's none: a list holding both is damaged.
  const auto segnata = [](const tag_TmpRIBA& r) { return RigaSegnataRiBa(r); };
  const auto raccolta = [](const tag_TmpRIBA& r) { return r.Manuale() == 0; };
  const bool nuove = std::any_of(lette.begin(), lette.end(), segnata);
  for (size_t i = 0; nuove && i < lette.size(); ++i)
    if (raccolta(lette[i]) && !segnata(lette[i])) {
      avvisi.Errore(std::string("Il file non è una lista Ri.Ba. valida:\nla riga "_cp) + std::to_string(i + 1) +
                    " è danneggiata: non riporta come è stata raccolta, le altre righe sì."_cp);
      return false;
    }
  *t = letta;
  *righe = std::move(lette);
  return true;
}

namespace {

orv::RecordKey ChiaveScadenza(const tag_SCL& s) {
  orv::RecordKey k;
  k.Add(s.bytes, tag_SCL::kKeySize);
  return k;
}

constexpr const char* kWhereScadenza = "Scadenza Cliente";
constexpr const char* kNessunaRiga = "Nessuna riga della lista resta da presentare:\n";

// Reads a collected row's due date as stored, silently: the engine's
// status. Bloccata: under its lock until the transaction ends, a missing
// one silent and any other failure said by the record layer.
int LeggiScadenza(const tag_TmpRIBA& r, tag_SCL* s, bool bloccata = false) {
  *s = ChiaveScadenzaRiBa(r);
  orv::RecordKey k = ChiaveScadenza(*s);
  // The due date read, with its identity: a merge onto it acts on it only.
  return bloccata
             ? gBtFile.GetEqualLockRec(FileOf(PB_SCL), s, nullptr, k.b, 0, kWhereScadenza, BtSilenzio::TaceMancante)
             : gBtFile.GetEqualRec(FileOf(PB_SCL), s, k.b, 0, nullptr, BtSilenzio::Tace);
}

// Each presented due date's list by its name, from the start of the file.
template <typename F>
int PerOgniPresentata(F f) {
  orv::RecordKey k;
  k.F64(-1e300).I16(INT16_MIN).I32(INT32_MIN).F64(-1e300).I32(INT32_MIN);
  tag_SCL s;
  int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 0, nullptr, BtSilenzio::Tace);
  for (; st == 0; st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 0, nullptr, BtSilenzio::Tace))
    if (ScadenzaPresentata(s) && DataPresentazioneRegistrata(s)) f(s);
  return st == B_END_OF_FILE ? 0 : st;
}

// The heading and the due dates, one a line: the first ten, then how many
// more, so that the box fits the screen whatever the list holds.
std::string ElencoScadenze(std::string testa, const std::vector<std::string>& voci) {
  constexpr size_t kMostrate = 10;
  for (size_t i = 0; i < voci.size() && i < kMostrate; ++i) testa += "\n" + voci[i];
  if (voci.size() > kMostrate)
    testa += win::Format("\n... e altre %d scadenze.", static_cast<int>(voci.size() - kMostrate));
  return testa;
}

bool NomeInUso(const NomeRiBa& nome) {
  bool usato = false;
  PerOgniPresentata([&](const tag_SCL& s) { usato = usato || PresentataNellaLista(s, nome); });
  return usato;
}

// "La scadenza del ... della fattura ... del ... (cliente) ": a collected
// row's due date as the messages name it, as it was collected (the
// customer by number when the clerk gave the row another).
std::string LaScadenza(const tag_TmpRIBA& r) {
  const tag_SCL k = ChiaveScadenzaRiBa(r);
  const std::string cliente = k.Cliente() == r.Cliente() ? Campo(r.RagioneSocialePtr(), r.kRagioneSocialeWidth)
                                                         : win::Format("cliente %ld", static_cast<long>(k.Cliente()));
  return win::Format("La scadenza del %s della fattura %s del %s (%s) ", gUtil.Format10D(k.DataScadenza()).c_str(),
                     CCommonDocumenti().GetNumSerie(r.NumeroFattura()).c_str(),
                     gUtil.Format10D(r.DataFattura()).c_str(), cliente.c_str());
}

// "... è già presentata nella lista Ri.Ba. ... (flusso CBI ...)".
std::string GiaPresentata(const tag_SCL& s, const tag_TmpRIBA& r) {
  if (ScadenzaEsclusa(s))
    return LaScadenza(r) + "è stata esclusa da un'altra lista Ri.Ba.: è segnata presentata e sospesa."_cp;
  if (!DataPresentazioneRegistrata(s))
    return LaScadenza(r) + "è già presentata in una lista Ri.Ba. di cui non è registrata la data."_cp;
  return LaScadenza(r) + "è già presentata nella lista Ri.Ba. "_cp + ListaEFlussoScadenza(s) + ".";
}

// The name of a record of the names file by number; "" when not read.
std::string RagioneSocialeDi(int32_t numero) {
  tag_RecAna a;
  return LeggiCliente(numero, &a) == 0 ? Campo(a.RagioneSocialePtr(), a.kRagioneSocialeWidth) : "";
}

// "801 Banca Popolare": a bank account of the names file by number;
// "nessuna" for none.
std::string NomeConto(int32_t numero) {
  if (numero == 0) return "nessuna";
  const std::string nome = RagioneSocialeDi(numero);
  return win::Format("%ld", static_cast<long>(numero)) + (nome.empty() ? "" : " " + nome);
}

// "2 Banca di Roma": a bank of the banks file by number; "nessuna" for none.
std::string NomeBanca(int32_t numero) {
  if (numero == 0) return "nessuna";
  tag_BAN b;
  orv::RecordKey k;
  k.I32(numero);
  const int st = gBtFile.GetEqualRec(FileOf(PB_BAN), b.bytes, k.b, 0, nullptr, BtSilenzio::Tace);
  const std::string nome = st == 0 ? Campo(b.DescrizionePtr(), b.kDescrizioneWidth) : "";
  return win::Format("%ld", static_cast<long>(numero)) + (nome.empty() ? "" : " " + nome);
}

// What changed in a collected row's due date as stored since the row was
// collected (what it asks, its banks, its invoice's total); "" when
// nothing did. What the clerk changed in the row is the row's own and goes
// as the clerk left it, but for its customer and its due date, which the
// due date must hold (the row edit saves the date back). A row of a list
// an earlier version saved is what that list presented: its amount, by the
// rule of then, may differ from what the due date asks now (said in note,
// the row kept).
std::string Differenza(const tag_TmpRIBA& r, const tag_SCL& s, std::vector<std::string>* note = nullptr) {
  const ImportiRiBa ora = ImportiScadenzaLetti(s);
  if (!RigaSegnataRiBa(r)) {
    if (note && gMath.AdjustDouble(ora.importo - r.Importo()) != 0)
      note->push_back(LaScadenza(r) + "chiede ora " + TestoImporto(ora.importo) + ", la lista " +
                      TestoImporto(r.Importo()) + ".");
    return "";
  }
  // The key of the due date changed in the row alone: the due date is
  // another's, or due another day, than what the row would ask.
  if (r.Cliente() != r.ClienteRaccolto())
    return LaScadenza(r) + win::Format("ha nella lista un altro cliente (%s), che la scadenza non ha.",
                                       Campo(r.RagioneSocialePtr(), r.kRagioneSocialeWidth).c_str());
  if (r.DataScadenza() != r.DataScadenzaRaccolta())
    return LaScadenza(r) + win::Format("ha nella lista la data di scadenza %s, non salvata nella scadenza "
                                       "(per presentarla salvare la data nella scadenza con \"Modifica\").",
                                       gUtil.Format10D(r.DataScadenza()).c_str());
  std::string cosa;
  auto aggiungi = [&cosa](const std::string& t) { cosa += (cosa.empty() ? "" : ", ") + t; };
  if (gMath.AdjustDouble(ora.importo - r.ImportoRaccolto()) != 0)
    aggiungi("chiede " + TestoImporto(ora.importo) + " invece di " + TestoImporto(r.ImportoRaccolto()));
  if (s.BancaEffetti() != r.ContoBancaRaccolto())
    aggiungi("ha un'altra banca di presentazione: " + NomeConto(s.BancaEffetti()) + " invece di " +
             NomeConto(r.ContoBancaRaccolto()));
  if (s.Banca() != r.BancaClienteRaccolta())
    aggiungi("ha un'altra banca del cliente: " + NomeBanca(s.Banca()) + " invece di " +
             NomeBanca(r.BancaClienteRaccolta()));
  const double totale = TotaleOraRiBa(r, ora);
  if (gMath.AdjustDouble(totale - r.TotaleFatturaRaccolto()) != 0)
    aggiungi("la fattura ha un totale di " + TestoImporto(totale) + " invece di " +
             TestoImporto(r.TotaleFatturaRaccolto()));
  return cosa.empty() ? "" : LaScadenza(r) + "è cambiata dopo la raccolta della lista: "_cp + cosa + ".";
}

// The notes of Differenza, where the rows went (the flow, the print, the
// list saved again).
void DiNote(const char* dove, const std::vector<std::string>& note, DestinoAvvisi& avvisi) {
  if (note.empty()) return;
  avvisi.Attenzione(
      ElencoScadenze(win::Format("%s riporta gli importi presentati nella lista, salvata da una versione precedente;\n"
                                 "queste scadenze chiedono ora un altro importo:\n",
                                 dove),
                     note));
}

// Whether no row of the list goes to the bank (all excluded or left out).
bool SenzaRicevute(const std::vector<tag_TmpRIBA>& righe) {
  for (const auto& r : righe)
    if (r.Disabilitata() == 0) return false;
  return true;
}

}  // namespace

bool StampaVuota(const std::vector<tag_TmpRIBA>& righe, const std::vector<tag_TmpRIBA>& stampa) {
  return SenzaRicevute(stampa) && (righe.empty() || !SenzaRicevute(righe));
}

bool FlussoSvuotato(const std::vector<tag_TmpRIBA>& righe, const std::vector<tag_TmpRIBA>& flusso) {
  return SenzaRicevute(flusso) && !SenzaRicevute(righe);
}

namespace {

using ChiaveRiBa = std::tuple<double, int16_t, int32_t, double, int32_t>;

ChiaveRiBa ChiaveDi(const tag_SCL& k) {
  return {k.DataScadenza(), k.TipoPagamento(), k.Cliente(), k.DataFattura(), k.NumeroFattura()};
}

// The keys of the due dates of the list's collected rows.
std::set<ChiaveRiBa> ChiaviLista(const std::vector<tag_TmpRIBA>& righe) {
  std::set<ChiaveRiBa> out;
  for (const auto& r : righe)
    if (r.Manuale() != 1) out.insert(ChiaveDi(ChiaveScadenzaRiBa(r)));
  return out;
}

// "cliente 12 (Rossi Mario)".
std::string NomeCliente(int32_t numero) {
  const std::string nome = RagioneSocialeDi(numero);
  return win::Format("cliente %ld", static_cast<long>(numero)) + (nome.empty() ? "" : " (" + nome + ")");
}

using PresentazioneRiBa = std::tuple<double, int32_t, int>;

PresentazioneRiBa PresentazioneDi(const tag_SCL& s) {
  return {s.DataPresentazione(), s.BancaPresentazione(), s.ProgressivoPresentazione()};
}

// Whether the due date was given back to be presented again by the list so
// named (RestituisciScadenze): no longer presented, its presentation still
// the list's.
bool ResaDallaLista(const tag_SCL& s, const NomeRiBa& nome) {
  return !ScadenzaPresentata(s) && DataPresentazioneRegistrata(s) && s.DataPresentazione() == nome.data &&
         s.BancaPresentazione() == nome.banca && s.ProgressivoPresentazione() == nome.progressivo;
}

// Where a vanished due date went, and the due dates of its invoice it may
// now be.
struct Dove {
  std::string testo;
  std::vector<tag_SCL> altre;
};

// "presentata nella lista Ri.Ba. ... (flusso CBI ...)", "da presentare":
// how a due date of the invoice stands now.
std::string ComeSta(const tag_SCL& s) {
  if (!ScadenzaPresentata(s)) return "da presentare";
  if (ScadenzaEsclusa(s)) return "esclusa da una lista Ri.Ba.";
  if (!DataPresentazioneRegistrata(s)) return "presentata in una lista Ri.Ba. di cui non è registrata la data"_cp;
  return "presentata nella lista Ri.Ba. " + ListaEFlussoScadenza(s);
}

// A collected row whose due date is no longer under its key (righe: the
// rows of the list as collected; nome: the list's, when saved). Where it
// went is a due date of its invoice and kind that no row stands on and
// that is as the row's own due date was: presented in this list when the
// list's due dates are (a presented due date moved in its card keeps its
// mark) or given back by it, else presented in none. One another list
// presented, or left out of this one when it was saved, stayed where it
// was. With none left, the row's due date was deleted when the invoice has
// no other due date; a saved list names those it has, as they stand (the
// row's may be one, given back and presented again). Of several, those
// asking what the row was collected at. Says what changed and where.
Dove Scomparsa(const tag_TmpRIBA& r, const std::vector<tag_TmpRIBA>& righe, const NomeRiBa* nome = nullptr) {
  std::set<ChiaveRiBa> lista = ChiaviLista(righe);
  const tag_SCL k = ChiaveScadenzaRiBa(r);
  lista.insert(ChiaveDi(k));
  // The presentations of the list's due dates as stored: a saved list's.
  std::set<PresentazioneRiBa> presentazioni;
  if (nome) presentazioni.insert({nome->data, nome->banca, nome->progressivo});
  for (const tag_TmpRIBA& q : righe) {
    tag_SCL p;
    if (q.Manuale() != 1 && LeggiScadenza(q, &p) == 0 && ScadenzaPresentata(p) && DataPresentazioneRegistrata(p))
      presentazioni.insert(PresentazioneDi(p));
  }
  auto comeLaSua = [&](const tag_SCL& s) {
    if (presentazioni.empty()) return !ScadenzaPresentata(s);
    if (nome && ResaDallaLista(s, *nome)) return true;
    return ScadenzaPresentata(s) && DataPresentazioneRegistrata(s) && presentazioni.count(PresentazioneDi(s)) != 0;
  };
  std::vector<tag_SCL> altre, restanti;
  orv::RecordKey chiave;
  chiave.F64(k.DataFattura()).I32(k.NumeroFattura()).I32(INT32_MIN).F64(-1e300).I16(INT16_MIN);
  tag_SCL s;
  for (int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, chiave.b, 3, nullptr, BtSilenzio::Tace);
       st == 0 && s.DataFattura() == k.DataFattura() && s.NumeroFattura() == k.NumeroFattura();
       st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, chiave.b, 3, nullptr, BtSilenzio::Tace)) {
    if (s.TipoPagamento() != k.TipoPagamento() || lista.count(ChiaveDi(s))) continue;
    (comeLaSua(s) ? altre : restanti).push_back(s);
  }
  if (altre.size() > 1) {
    const double importo = RigaSegnataRiBa(r) ? r.ImportoRaccolto() : r.Importo();
    std::vector<tag_SCL> pari;
    for (const tag_SCL& a : altre)
      if (gMath.AdjustDouble(ImportiScadenzaLetti(a).importo - importo) == 0) pari.push_back(a);
    if (!pari.empty()) altre = std::move(pari);
  }
  const std::string dopo = " dopo la raccolta della lista";
  if (altre.empty()) {
    if (!nome || restanti.empty())
      return {LaScadenza(r) + "non è più tra le scadenze della fattura: è stata cancellata"_cp + dopo + ".", {}};
    std::string t = LaScadenza(r) + "non è più tra le scadenze della fattura"_cp + dopo +
                    "; la fattura ha ora queste altre scadenze:";
    for (size_t i = 0; i < restanti.size(); ++i)
      t += (i ? "," : "") + std::string(" ") + gUtil.Format10D(restanti[i].DataScadenza()) + " (" +
           ComeSta(restanti[i]) + ")";
    return {t + ".", {}};
  }
  const int32_t banca = RigaSegnataRiBa(r) ? r.ContoBancaRaccolto() : r.ContoBanca();
  auto dove = [&](const tag_SCL& a) {
    std::vector<std::string> cosa;
    if (a.DataScadenza() != k.DataScadenza()) cosa.push_back("spostata al " + gUtil.Format10D(a.DataScadenza()));
    if (a.Cliente() != k.Cliente()) cosa.push_back("data al " + NomeCliente(a.Cliente()));
    if (a.BancaEffetti() != banca) cosa.push_back("data alla banca di presentazione " + NomeConto(a.BancaEffetti()));
    std::string t;
    for (size_t i = 0; i < cosa.size(); ++i) t += (i == 0 ? "" : i + 1 == cosa.size() ? " e " : ", ") + cosa[i];
    return t;
  };
  // Given back by this list since, it stands as any due date to present.
  auto ora = [&](const tag_SCL& a) {
    return nome && !ScadenzaPresentata(a) ? std::string(" ed è tra le scadenze da presentare"_cp) : std::string();
  };
  if (altre.size() == 1) return {LaScadenza(r) + "è stata "_cp + dove(altre[0]) + dopo + ora(altre[0]) + ".", altre};
  std::string t = LaScadenza(r) + "non è più tra le scadenze della fattura: è stata spostata o data a un altro "
                                  "cliente dopo la raccolta della lista; la fattura ha ora queste altre scadenze:"_cp;
  for (size_t i = 0; i < altre.size(); ++i)
    t += (i ? "," : "") + std::string(" ") + gUtil.Format10D(altre[i].DataScadenza()) +
         (altre[i].Cliente() != k.Cliente() ? " (" + NomeCliente(altre[i].Cliente()) + ")" : "");
  return {t + ".", altre};
}

// Whether a due date may be in the list so named: not presented, or (a
// list saved before, loaded again) presented in it or before presentations
// were recorded.
bool DellaLista(const tag_SCL& s, const NomeRiBa& nome, bool nuova) {
  if (!ScadenzaPresentata(s)) return true;
  if (nuova) return false;
  return PresentataNellaLista(s, nome) || !DataPresentazioneRegistrata(s);
}

}  // namespace

bool PresentataNellaLista(const tag_SCL& s, const NomeRiBa& nome) {
  return ScadenzaPresentata(s) && DataPresentazioneRegistrata(s) && s.DataPresentazione() == nome.data &&
         s.BancaPresentazione() == nome.banca && s.ProgressivoPresentazione() == nome.progressivo;
}

int ProgressivoNuovaListaRiBa(double data, int32_t banca, const std::function<bool(int)>& esiste) {
  int prossimo = 0;
  PerOgniPresentata([&](const tag_SCL& s) {
    if (s.DataPresentazione() == data && s.BancaPresentazione() == banca)
      prossimo = std::max(prossimo, s.ProgressivoPresentazione() + 1);
  });
  while (prossimo <= kUltimoProgressivoRiBa && esiste && esiste(prossimo)) ++prossimo;
  return prossimo <= kUltimoProgressivoRiBa ? prossimo : -1;
}

namespace {

// The first due date of the invoices of the list's collected rows (of
// their kind) for which f answers true; false when none.
bool NelleFatture(const std::vector<tag_TmpRIBA>& righe, const std::function<bool(const tag_SCL&)>& f,
                  tag_SCL* trovata) {
  std::set<std::tuple<double, int32_t, int16_t>> viste;
  for (const auto& r : righe) {
    if (r.Manuale() == 1 || !viste.insert({r.DataFattura(), r.NumeroFattura(), r.TipoPagamento()}).second) continue;
    orv::RecordKey chiave;
    chiave.F64(r.DataFattura()).I32(r.NumeroFattura()).I32(INT32_MIN).F64(-1e300).I16(INT16_MIN);
    tag_SCL s;
    for (int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, chiave.b, 3, nullptr, BtSilenzio::Tace);
         st == 0 && s.DataFattura() == r.DataFattura() && s.NumeroFattura() == r.NumeroFattura();
         st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, chiave.b, 3, nullptr, BtSilenzio::Tace))
      if (s.TipoPagamento() == r.TipoPagamento() && f(s)) {
        *trovata = s;
        return true;
      }
  }
  return false;
}

}  // namespace

bool ListaRiBaNonSalvata(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome) {
  bool raccolte = false;
  for (const auto& r : righe) {
    if (r.Manuale() == 1) continue;
    raccolte = true;
    tag_SCL s;
    if (LeggiScadenza(r, &s) != 0) continue;
    // A row the list excluded: its due date was marked with no list name.
    if (PresentataNellaLista(s, nome) || ResaDallaLista(s, nome) || (r.Disabilitata() == 1 && ScadenzaEsclusa(s)))
      return false;
  }
  // Its due dates moved in their card since, or given back.
  tag_SCL s;
  if (raccolte &&
      NelleFatture(
          righe, [&](const tag_SCL& a) { return PresentataNellaLista(a, nome) || ResaDallaLista(a, nome); }, &s))
    return false;
  return raccolte;
}

int ProgressivoListaCaricata(const std::vector<tag_TmpRIBA>& righe, double data, int32_t banca, int dalNome) {
  bool vecchia = false, esclusa = false;
  for (const auto& r : righe) {
    if (r.Manuale() == 1) continue;
    tag_SCL s;
    if (LeggiScadenza(r, &s) != 0 || !ScadenzaPresentata(s)) continue;
    if (DataPresentazioneRegistrata(s) && s.DataPresentazione() == data && s.BancaPresentazione() == banca)
      return s.ProgressivoPresentazione();
    // Presented before presentations were recorded (or ticked by hand): a
    // list of that age, the day's first.
    if (r.Disabilitata() == 0 && !DataPresentazioneRegistrata(s) && !ScadenzaEsclusa(s)) vecchia = true;
    // Excluded by the list: it names no list, its file's name does.
    if (r.Disabilitata() == 1 && ScadenzaEsclusa(s)) esclusa = true;
  }
  if (vecchia) return 0;
  // Due dates moved in their card since keep the list's presentation;
  // those it gave back keep it too, no longer presented.
  auto della = [&](bool presentata) {
    return [=](const tag_SCL& a) {
      return ScadenzaPresentata(a) == presentata && DataPresentazioneRegistrata(a) && a.DataPresentazione() == data &&
             a.BancaPresentazione() == banca && (dalNome < 0 || a.ProgressivoPresentazione() == dalNome);
    };
  };
  tag_SCL s;
  if (NelleFatture(righe, della(true), &s)) return s.ProgressivoPresentazione();
  if (esclusa) return dalNome;
  if (NelleFatture(righe, della(false), &s)) return s.ProgressivoPresentazione();
  return -1;
}

namespace {

constexpr const char* kTorna = " Torna tra le scadenze da presentare.";

// A due date a list left out, said: why, and the due dates it stands on
// now (its own when still under its key, where it went when moved).
struct Fuori {
  size_t riga;
  std::string perche;
  std::vector<ChiaveRiBa> scadenze;
};

// Gives back to be presented by a new list every due date presented in the
// list so named that it no longer holds (tenute: the keys of the due dates
// it keeps): moved in its card, or changed since, it would stand in no flow
// and in no list. Each is read again under its lock, in the caller's
// transaction, and loses its "Presentata" mark (its presentation stays, to
// tell where it was given back from). rese gets their keys as they stand;
// false when a read or write failed (said by the record layer).
bool RestituisciScadenze(const NomeRiBa& nome, const std::set<ChiaveRiBa>& tenute, std::set<ChiaveRiBa>* rese) {
  std::vector<tag_SCL> daRendere;
  const int st = PerOgniPresentata([&](const tag_SCL& s) {
    if (PresentataNellaLista(s, nome) && !tenute.count(ChiaveDi(s))) daRendere.push_back(s);
  });
  if (st != 0) {
    gBtFile.ErroreDelFile(B_GET_NEXT, st, FileOf(PB_SCL), kWhereScadenza);
    return false;
  }
  for (const tag_SCL& k : daRendere) {
    tag_SCL s = k;
    orv::RecordKey chiave = ChiaveScadenza(s);
    const int letta =
        gBtFile.GetEqualLockRec(FileOf(PB_SCL), &s, nullptr, chiave.b, 0, kWhereScadenza, BtSilenzio::TaceMancante);
    if (letta == B_KEY_VALUE_NOT_FOUND) continue;
    if (letta != 0) return false;
    if (!PresentataNellaLista(s, nome)) continue;
    s.SetFlagScadenza(s.FlagScadenza() & ~SCAD_PRESENTATA);
    if (gCommonRecord.UpdateRecordScadenzaCliente(&s) != 1) return false;
    rese->insert(ChiaveDi(s));
  }
  return true;
}

// The texts of the due dates left out, those given back saying so; a due
// date given back that no row's text names (its invoice changed in its
// card) said on its own.
std::vector<std::string> TestiFuori(const std::vector<Fuori>& fuori, const std::set<ChiaveRiBa>& rese) {
  std::vector<std::string> out;
  std::set<ChiaveRiBa> dette;
  for (const Fuori& f : fuori) {
    bool resa = false;
    for (const ChiaveRiBa& k : f.scadenze)
      if (rese.count(k)) {
        resa = true;
        dette.insert(k);
      }
    out.push_back(resa ? f.perche + kTorna : f.perche);
  }
  for (const ChiaveRiBa& k : rese) {
    if (dette.count(k)) continue;
    tag_SCL s;
    s.SetDataScadenza(std::get<0>(k));
    s.SetTipoPagamento(std::get<1>(k));
    s.SetCliente(std::get<2>(k));
    s.SetDataFattura(std::get<3>(k));
    s.SetNumeroFattura(std::get<4>(k));
    out.push_back(win::Format("La scadenza del %s della fattura %s del %s (%s) non è più tra le righe della lista."_cp,
                              gUtil.Format10D(s.DataScadenza()).c_str(),
                              CCommonDocumenti().GetNumSerie(s.NumeroFattura()).c_str(),
                              gUtil.Format10D(s.DataFattura()).c_str(), NomeCliente(s.Cliente()).c_str()) +
                  kTorna);
  }
  return out;
}

// The keys of the due dates of the collected rows.
std::set<ChiaveRiBa> ChiaviTenute(const std::vector<tag_TmpRIBA>& righe) {
  std::set<ChiaveRiBa> out;
  for (const auto& r : righe)
    if (r.Manuale() != 1) out.insert(ChiaveDi(ChiaveScadenzaRiBa(r)));
  return out;
}

}  // namespace

int SalvaListaRiBa(std::vector<tag_TmpRIBA>* righe, const NomeRiBa& nome, bool nuova,
                   const std::function<bool(const std::vector<tag_TmpRIBA>&)>& scrivi, DestinoAvvisi& avvisi) {
  CTransazione tran;
  if (!tran.Inizia("Una transazione è già aperta: scadenze non marcate."_cp)) return 0;
  // One list at a time takes its name and its due dates; the due-date
  // import waits for it too.
  if (gBtFile.TurnoFile(FileOf(PB_SCL), kWhereScadenza) != 0) return tran.Chiudi(false);
  const std::vector<tag_TmpRIBA>& v = *righe;
  // The collected rows in the key order of their due dates.
  std::vector<size_t> ordine;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].Manuale() != 1) ordine.push_back(i);
  auto chiave = [&v](size_t i) {
    const tag_SCL k = ChiaveScadenzaRiBa(v[i]);
    return std::make_tuple(k.DataScadenza(), k.TipoPagamento(), k.Cliente(), k.DataFattura(), k.NumeroFattura());
  };
  std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return chiave(a) < chiave(b); });
  // Each due date as stored, under its lock until the end: one gone,
  // presented in another list or changed since the list was collected
  // stays out of it, and the clerk is told which.
  std::vector<bool> persa(v.size(), false), intatta(v.size(), false);
  std::vector<Fuori> fuori;
  std::vector<std::string> note;
  bool soloPresentate = true;
  for (size_t i : ordine) {
    tag_SCL s;
    const int st = LeggiScadenza(v[i], &s, true);
    if (st != 0 && st != B_KEY_VALUE_NOT_FOUND) return tran.Chiudi(false);
    std::string perche;
    std::vector<ChiaveRiBa> dove;
    bool presentata = false;
    if (st == B_KEY_VALUE_NOT_FOUND) {
      const Dove d = Scomparsa(v[i], v, nuova ? nullptr : &nome);
      perche = d.testo;
      for (const tag_SCL& a : d.altre) dove.push_back(ChiaveDi(a));
    } else if (v[i].Disabilitata() == 1 && !ScadenzaPresentata(s) && (s.FlagScadenza() & kBloccate) != 0) {
      // Listed disabled because paid or suspended: left as it is.
      intatta[i] = true;
    } else if (!DellaLista(s, nome, nuova)) {
      // A new list holds no due date yet: one presented under its name is
      // another workstation's list that took the name meanwhile.
      perche = GiaPresentata(s, v[i]);
      presentata = true;
    } else {
      perche = Differenza(v[i], s, &note);
      dove.push_back(ChiaveDi(s));
    }
    if (perche.empty()) continue;
    soloPresentate = soloPresentate && presentata;
    persa[i] = true;
    fuori.push_back({i, perche, dove});
  }
  std::vector<tag_TmpRIBA> tenute;
  for (size_t i = 0; i < v.size(); ++i)
    if (!persa[i]) tenute.push_back(v[i]);
  // A list saved before gives back what it no longer holds: its due dates
  // moved or changed since in their card.
  std::set<ChiaveRiBa> rese;
  if (!nuova && !RestituisciScadenze(nome, ChiaviTenute(tenute), &rese)) return tran.Chiudi(false);
  const std::vector<std::string> perse = TestiFuori(fuori, rese);
  auto diPerse = [&] {
    if (perse.empty()) return;
    avvisi.Attenzione(ElencoScadenze(perse.size() == 1 ? "Questa scadenza è stata tolta dalla lista:\n"_cp
                                                       : "Queste scadenze sono state tolte dalla lista:\n"_cp,
                                     perse));
  };
  if (!ordine.empty() && fuori.size() == ordine.size() && rese.empty()) {
    // No due date of the list can go to the bank: nothing to save.
    tran.Chiudi(false);
    avvisi.Errore(ElencoScadenze(soloPresentate
                                     ? "La lista non è stata salvata: le sue scadenze sono già presentate.\n"_cp
                                     : "La lista non è stata salvata: le sue scadenze sono cambiate dopo la raccolta "
                                       "o sono già presentate.\n"_cp,
                                 perse));
    *righe = std::move(tenute);
    return 0;
  }
  if (SenzaRicevute(tenute) && !SenzaRicevute(v) && rese.empty()) {
    // The check left out every receipt the clerk meant to present: what
    // stays is no presentation. A list the clerk excluded whole is saved:
    // its due dates are marked so that no later list takes them.
    tran.Chiudi(false);
    diPerse();
    avvisi.Errore(kNessunaRiga + std::string("la lista non è stata salvata."_cp));
    return 0;
  }
  if (nuova && NomeInUso(nome)) {
    tran.Chiudi(false);
    avvisi.Errore(win::Format("Il nome %s è stato appena dato a una lista di un'altra postazione:\n"
                              "la lista non è stata salvata, salvarla di nuovo."_cp,
                              NomeListaRiBa(nome.data, nome.banca, nome.progressivo).c_str()));
    return 0;
  }
  // The list file is in place, synced, before a due date is marked: a
  // failure or a kill from here on leaves the marking undone.
  if (scrivi && !scrivi(tenute)) return tran.Chiudi(false);
  bool ok = true;
  for (size_t i : ordine) {
    if (persa[i] || intatta[i]) continue;
    const tag_TmpRIBA& r = v[i];
    tag_SCL s;
    if (LeggiScadenza(r, &s, true) != 0) {
      ok = false;
      break;
    }
    if (r.Disabilitata() == 1) {
      // Left out by the clerk: suspended, and in no list or flow.
      s.SetFlagScadenza(s.FlagScadenza() | SCAD_PRESENTATA | SCAD_SOSPESA);
      s.SetDataPresentazione(0);
      s.SetBancaPresentazione(0);
      s.SetProgressivoPresentazione(0);
    } else {
      // A row excluded when the list was saved before, included now: its
      // due date goes to the bank and is no longer suspended.
      const int32_t sospesa = ScadenzaEsclusa(s) ? SCAD_SOSPESA : 0;
      s.SetFlagScadenza((s.FlagScadenza() & ~sospesa) | SCAD_PRESENTATA);
      s.SetDataPresentazione(nome.data);
      s.SetBancaPresentazione(nome.banca);
      s.SetProgressivoPresentazione(static_cast<int16_t>(nome.progressivo));
    }
    if (gCommonRecord.UpdateRecordScadenzaCliente(&s) != 1) {
      ok = false;
      break;
    }
  }
  if (!ok) return tran.Chiudi(false);
  if (tran.Conferma()) {
    diPerse();
    DiNote("La lista", note, avvisi);
    *righe = std::move(tenute);
    return 1;
  }
  // The commit failed: the record layer read back that it did not land,
  // or could not tell (said so); then the due dates may be marked.
  if (!tran.Incerto()) return 0;
  avvisi.Errore("Dopo l'errore del salvataggio non è stato possibile rileggere le scadenze:\nnon si sa se sono "
                "marcate come presentate."_cp);
  return -1;
}

int SalvaFileListaRiBa(std::vector<tag_TmpRIBA>* righe, const NomeRiBa& nome, bool nuova,
                       const TestataListaRiBa& testata, const std::string& path, DestinoAvvisi& avvisi) {
  CExportSink sink;
  bool inPosto = false;
  DestinoAvvisi detti;
  const int fatto = SalvaListaRiBa(
      righe, nome, nuova,
      [&](const std::vector<tag_TmpRIBA>& tenute) {
        inPosto = sink.Open(path) && sink.Write(CodificaListaRiBa(testata, tenute)) && sink.Commit();
        return inPosto;
      },
      detti);
  std::vector<Avviso> prima = detti.PrendiAvvisi();
  const bool taciuto = prima.empty();
  for (Avviso& a : prima) avvisi.Di(std::move(a));
  if (fatto == 1) return 1;
  if (fatto < 0) {
    // Some due dates may be marked: their list file stays.
    avvisi.Errore(win::Format("Il file della lista %s resta:\ncontrollare le scadenze (scelta \"Tutte\") prima di "
                              "salvare di nuovo."_cp,
                              path.c_str()));
    return 0;
  }
  if (sink.Failed()) avvisi.Di(sink.AvvisoErrore());
  if (inPosto && !sink.Retract()) {
    avvisi.Errore(win::Format("Le scadenze non sono state marcate come presentate,\nma il file della lista %s è "
                              "rimasto e non vale:\ncancellarlo prima di salvare di nuovo."_cp,
                              path.c_str()));
    return 0;
  }
  if (!inPosto && !sink.LeftBehind().empty())
    avvisi.Errore("Le scadenze non sono state marcate come presentate."_cp);
  else if (taciuto || inPosto)
    avvisi.Errore(
        inPosto ? "Le scadenze non sono state marcate come presentate:\nil file della lista è stato cancellato."_cp
                : "Le scadenze non sono state marcate come presentate:\nil file della lista non è stato "
                  "scritto."_cp);
  return 0;
}

std::vector<tag_TmpRIBA> RigheStampaRiBa(const std::vector<tag_TmpRIBA>& righe, DestinoAvvisi& avvisi,
                                         const NomeRiBa* nome) {
  std::vector<tag_TmpRIBA> out = righe;
  std::vector<std::string> fuori, note;
  for (tag_TmpRIBA& r : out) {
    if (r.Manuale() == 1 || r.Disabilitata() != 0) continue;
    tag_SCL s;
    const int st = LeggiScadenza(r, &s);
    const std::string perche = st == 0                       ? Differenza(r, s, &note)
                               : st == B_KEY_VALUE_NOT_FOUND ? Scomparsa(r, righe, nome).testo
                                                             : LaScadenza(r) + "non si è potuta leggere."_cp;
    if (perche.empty()) continue;
    r.SetDisabilitata(1);
    fuori.push_back(perche);
  }
  // The check that leaves nothing to print says so once, with the due
  // dates it took away.
  const bool vuota = StampaVuota(righe, out);
  if (!fuori.empty())
    avvisi.Di(Avviso::Di(vuota ? Avviso::Tipo::Errore : Avviso::Tipo::Attenzione,
                         ElencoScadenze(vuota ? kNessunaRiga + std::string("non c'è nulla da stampare. Queste "
                                                                           "scadenze ne sono state tolte:\n"_cp)
                                              : std::string("La stampa non contiene queste scadenze:\n"_cp),
                                        fuori)));
  DiNote("La stampa", note, avvisi);
  if (vuota && fuori.empty()) avvisi.Errore(kNessunaRiga + std::string("non c'è nulla da stampare."_cp));
  return out;
}

int SalvaRigaNellaScadenza(const tag_TmpRIBA& aperta, tag_TmpRIBA* riga, DestinoAvvisi& avvisi,
                           const std::vector<tag_TmpRIBA>* lista) {
  CTransazione tran;
  if (!tran.Inizia("Una transazione è già aperta: la scadenza non è stata aggiornata."_cp)) return 0;
  if (gBtFile.TurnoFile(FileOf(PB_SCL), kWhereScadenza) != 0) return 0;
  tag_SCL s;
  const int st = LeggiScadenza(aperta, &s, true);
  if (st == B_KEY_VALUE_NOT_FOUND) {
    // Moved to another day or customer, or deleted, in its card.
    avvisi.Errore(Scomparsa(aperta, lista ? *lista : std::vector<tag_TmpRIBA>{aperta}).testo);
    return 0;
  }
  if (st != 0) return 0;
  // The baseline of the merge: the due date as the row was collected (as
  // the edit opened it, for a row of an earlier version), as far as the row
  // tells it: its key, its banks, what it asked and its invoice's total.
  const bool raccolta = RigaSegnataRiBa(aperta);
  tag_SCL base = s;
  base.SetBancaEffetti(raccolta ? aperta.ContoBancaRaccolto() : aperta.ContoBanca());
  base.SetBanca(raccolta ? aperta.BancaClienteRaccolta() : aperta.BancaCliente());
  if (raccolta) {
    const ImportiRiBa ora = ImportiScadenzaLetti(s);
    const double importo = gMath.AdjustDouble(aperta.ImportoRaccolto() - ora.importo);
    const double totale = gMath.AdjustDouble(aperta.TotaleFatturaRaccolto() - TotaleOraRiBa(aperta, ora));
    if (importo != 0) base.SetImponibile(gMath.AdjustDouble(s.Imponibile() + importo));
    if (totale != 0) base.SetTotaleFattura(gMath.AdjustDouble(s.TotaleFattura() + totale));
  }
  // What the clerk set in the row: its bank account, customer bank and due
  // date. The record layer's merge writes what differs from the baseline
  // on the due date as stored, and refuses a field changed meanwhile to
  // another value, or a new date for a due date changed meanwhile.
  tag_SCL nuova = base;
  nuova.SetBancaEffetti(riga->ContoBanca());
  nuova.SetBanca(riga->BancaCliente());
  nuova.SetDataScadenza(riga->DataScadenza());
  if (gCommonRecord.PutRecordScadenzaCliente(&nuova, &base) != 1 || !tran.Conferma()) return 0;
  // What the due date now holds from the row is what the row stands on.
  if (raccolta) {
    if (riga->ContoBanca() != base.BancaEffetti()) riga->SetContoBancaRaccolto(nuova.BancaEffetti());
    if (riga->BancaCliente() != base.Banca()) riga->SetBancaClienteRaccolta(nuova.Banca());
    riga->SetDataScadenzaRaccolta(nuova.DataScadenza());
  }
  return 1;
}

namespace {

// The rows of the flow, their due dates read under their lock when
// bloccate; fuori gets the due dates it leaves out.
std::vector<tag_TmpRIBA> RigheFlusso(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome, bool bloccate,
                                     std::vector<Fuori>* fuori, std::vector<std::string>* note) {
  std::vector<tag_TmpRIBA> out = righe;
  for (size_t i = 0; i < out.size(); ++i) {
    tag_TmpRIBA& r = out[i];
    if (r.Manuale() == 1 || r.Disabilitata() != 0) continue;
    tag_SCL s;
    const int st = LeggiScadenza(r, &s, bloccate);
    std::string perche;
    std::vector<ChiaveRiBa> dove;
    if (st == B_KEY_VALUE_NOT_FOUND) {
      const Dove d = Scomparsa(r, righe, &nome);
      perche = d.testo;
      for (const tag_SCL& a : d.altre) dove.push_back(ChiaveDi(a));
    } else if (st != 0) {
      perche = LaScadenza(r) + "non si è potuta leggere."_cp;
    } else if (ResaDallaLista(s, nome)) {
      perche = LaScadenza(r) + "non è più presentata in questa lista: è tra le scadenze da presentare."_cp;
    } else if (!ScadenzaPresentata(s)) {
      perche = LaScadenza(r) + "non è presentata in questa lista."_cp;
    } else if (ScadenzaEsclusa(s)) {
      perche = LaScadenza(r) + "è esclusa dalla lista: è segnata presentata e sospesa."_cp;
    } else if (!DellaLista(s, nome, false)) {
      perche = GiaPresentata(s, r);
    } else {
      perche = Differenza(r, s, note);
      dove.push_back(ChiaveDi(s));
    }
    if (perche.empty()) continue;
    r.SetDisabilitata(1);
    fuori->push_back({i, perche, dove});
  }
  return out;
}

// The rows the flow left out, said: the one refusal of the flow when none
// is left (FlussoSvuotato), else a warning.
void DiFlusso(bool svuotato, const std::vector<std::string>& fuori, const std::vector<std::string>& note,
              DestinoAvvisi& avvisi) {
  if (!fuori.empty())
    avvisi.Di(Avviso::Di(svuotato ? Avviso::Tipo::Errore : Avviso::Tipo::Attenzione,
                         ElencoScadenze(svuotato ? kNessunaRiga + std::string("il file CBI non è stato scritto. Queste "
                                                                              "scadenze ne sono state tolte:\n"_cp)
                                                 : std::string("Il file CBI non contiene queste scadenze:\n"_cp),
                                        fuori)));
  DiNote("Il file CBI", note, avvisi);
}

}  // namespace

std::vector<tag_TmpRIBA> RigheFlussoRiBa(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome,
                                         DestinoAvvisi& avvisi) {
  std::vector<Fuori> fuori;
  std::vector<std::string> note;
  std::vector<tag_TmpRIBA> out = RigheFlusso(righe, nome, false, &fuori, &note);
  DiFlusso(FlussoSvuotato(righe, out), TestiFuori(fuori, {}), note, avvisi);
  return out;
}

bool ScriviFlussoRiBa(const std::vector<tag_TmpRIBA>& righe, const NomeRiBa& nome, const DatiCreditoreCBI& c,
                      const CodiceDebitore& codiceDebitore, const std::string& path, DestinoAvvisi& avvisi) {
  CTransazione tran;
  if (!tran.Inizia("Una transazione è già aperta: il file CBI non è stato scritto."_cp)) return false;
  // The due dates as stored, under their lock while the flow is written.
  if (gBtFile.TurnoFile(FileOf(PB_SCL), kWhereScadenza) != 0) return false;
  std::vector<Fuori> fuori;
  std::vector<std::string> note;
  const std::vector<tag_TmpRIBA> flusso = RigheFlusso(righe, nome, true, &fuori, &note);
  const bool svuotato = FlussoSvuotato(righe, flusso);
  // The due dates of the list the flow leaves out (moved or changed in
  // their card since) go back to be presented by a new list, with the flow.
  // The rows the clerk excluded stay the list's.
  std::vector<bool> lasciata(righe.size(), false);
  for (const Fuori& f : fuori) lasciata[f.riga] = true;
  std::set<ChiaveRiBa> tenute;
  for (size_t i = 0; i < righe.size(); ++i)
    if (righe[i].Manuale() != 1 && !lasciata[i]) tenute.insert(ChiaveDi(ChiaveScadenzaRiBa(righe[i])));
  std::set<ChiaveRiBa> rese;
  if (!RestituisciScadenze(nome, tenute, &rese)) return false;
  // What is said: the give-back only once it is committed.
  auto di = [&](bool resi) {
    DiFlusso(svuotato, TestiFuori(fuori, resi ? rese : std::set<ChiaveRiBa>{}), note, avvisi);
  };
  if (svuotato) {
    // No receipt left: no file, and what was given back stays so.
    const bool resi = !rese.empty() && tran.Conferma();
    di(resi);
    return false;
  }
  if (path.empty()) {
    // Asked only for the give-back of a flow with no receipt left, and
    // receipts came back meanwhile.
    avvisi.Errore("Le scadenze della lista sono cambiate nel frattempo:\nil file CBI non è stato scritto, "
                  "scriverlo di nuovo."_cp);
    return false;
  }
  // The firm's SIA code goes as stored: one another workstation stored
  // since the window showed it refuses the flow.
  std::string sia;
  const int stSia = LeggiCodiceSIA(&sia);
  if (stSia != 0 && stSia != B_KEY_VALUE_NOT_FOUND) {
    avvisi.Di(Avviso::Archivio(B_GET_EQUAL, stSia, "Codice SIA", ""));
    return false;
  }
  if (stSia == 0 && NormalizzaCodice(sia) != NormalizzaCodice(c.sia)) {
    const std::string salvato = NormalizzaCodice(sia);
    const std::string cambio = salvato.empty() ? std::string("cancellato il codice SIA dell'azienda")
                                               : "cambiato il codice SIA dell'azienda in " + salvato;
    avvisi.Errore(win::Format("Un'altra postazione ha %s (la finestra mostra %s):\nil file CBI non è stato "
                              "scritto. Controllare il codice e scrivere di nuovo il file."_cp,
                              cambio.c_str(), NormalizzaCodice(c.sia).c_str()));
    return false;
  }
  std::vector<CFixedRecord> record;
  if (!ComponiCBI(flusso, c, codiceDebitore, &record, avvisi)) return false;
  // The file in place before the give-back is committed, and out again
  // when the commit fails: the flow and what it gave back land together.
  CExportSink sink;
  if (!sink.Open(path) || !ScriviCBI(sink, record, avvisi) || !sink.Commit()) {
    if (sink.Failed()) avvisi.Di(sink.AvvisoErrore());
    sink.Abandon();
    return false;
  }
  if (rese.empty() || tran.Conferma()) {
    di(!rese.empty());
    return true;
  }
  if (!sink.Retract()) {
    avvisi.Errore(win::Format("Le scadenze non sono state restituite, ma il file CBI %s è rimasto:\n"
                              "cancellarlo prima di scriverlo di nuovo."_cp,
                              path.c_str()));
    return false;
  }
  avvisi.Errore(tran.Incerto() ? "Dopo l'errore non è stato possibile rileggere le scadenze:\nil file CBI è stato "
                                 "cancellato, scriverlo di nuovo."_cp
                               : "Le scadenze non sono state restituite:\nil file CBI è stato cancellato."_cp);
  return false;
}

std::string NomeFileListaRiBa(const std::string& cartella, double data, int32_t banca, int progressivo) {
  return cartella + "/" + NomeListaRiBa(data, banca, progressivo);
}

std::string NomeFileCBI(const std::string& cartella, double data, int32_t banca, int progressivo) {
  return cartella + "/" + NomeFileFlussoCBI(data, banca, progressivo);
}

// ---- CBI ----

bool CoordinateIBAN(const std::string& iban, std::string* abi, std::string* cab, std::string* conto) {
  const std::string s = NormalizzaCodice(iban);
  if (s.size() != 27 || s.compare(0, 2, "IT") != 0 || !IBANValido(s)) return false;
  *abi = s.substr(5, 5);
  *cab = s.substr(10, 5);
  *conto = s.substr(15, 12);
  return true;
}

std::vector<int64_t> NumeriRicevuta(const std::vector<tag_TmpRIBA>& righe) {
  std::vector<int64_t> out;
  std::set<int64_t> usati;
  for (const auto& r : righe) {
    if (r.Disabilitata() != 0) continue;
    int32_t numero = 0;
    CCommonDocumenti().DecodificaNumSerie(r.NumeroFattura(), &numero, nullptr);
    const int64_t giorno = static_cast<int64_t>(std::floor(r.DataScadenza() / 86400.0 + 0.5)) % 100000;
    int64_t n = giorno * 100000 + (numero % 100000 + 100000) % 100000;
    while (usati.count(n)) n = (n + 1) % 10000000000LL;
    usati.insert(n);
    out.push_back(n);
  }
  return out;
}

namespace {

constexpr size_t kRecordCBI = 120;

// A record of the flow: its code at 2-3, blank-filled.
CFixedRecord RecordCBI(const char* codice) {
  CFixedRecord r(kRecordCBI);
  r.Code(2, codice);
  return r;
}

}  // namespace

bool ComponiCBI(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c, const CodiceDebitore& codiceDebitore,
                std::vector<CFixedRecord>* flusso, DestinoAvvisi& avvisi) {
  flusso->clear();
  // The firm's data, then every row, checked before a record is composed.
  const std::string sia = NormalizzaCodice(c.sia);
  if (sia.empty()) {
    avvisi.Errore("Manca il codice SIA dell'azienda.");
    return false;
  }
  if (!SIAValido(sia)) {
    avvisi.Errore(win::Format("Il codice SIA dell'azienda (%s) non è valido:\nservono 5 lettere o cifre, non 00000."_cp,
                              sia.c_str()));
    return false;
  }
  std::string abiC, cabC, contoC;
  if (NormalizzaCodice(c.iban).empty()) {
    avvisi.Errore("Manca l'IBAN della banca di presentazione\n(servono ABI, CAB e conto del creditore).");
    return false;
  }
  if (!CoordinateIBAN(c.iban, &abiC, &cabC, &contoC) || !CodiceBancaValido(abiC) || !CodiceBancaValido(cabC)) {
    avvisi.Errore(win::Format("L'IBAN della banca di presentazione (%s) non è valido:\n"
                              "controllare le cifre di controllo, il CIN, ABI e CAB."_cp,
                              NormalizzaCodice(c.iban).c_str()));
    return false;
  }
  if (Campo(c.ragioneSociale.c_str(), c.ragioneSociale.size()).empty()) {
    avvisi.Errore("Manca la ragione sociale dell'azienda.");
    return false;
  }
  const std::string pivaC = NormalizzaPartitaIVA(c.partitaIVA);
  const std::string cfC = NormalizzaCodice(c.codiceFiscale);
  if (pivaC.empty() && cfC.empty()) {
    avvisi.Errore("Mancano la partita IVA e il codice fiscale dell'azienda.");
    return false;
  }
  if (!pivaC.empty() && !PartitaIVAValida(pivaC)) {
    avvisi.Errore(win::Format("La partita IVA dell'azienda (%s) è errata."_cp, pivaC.c_str()));
    return false;
  }
  if (!cfC.empty() && !CodiceFiscaleValido(cfC)) {
    avvisi.Errore(win::Format("Il codice fiscale dell'azienda (%s) è errato."_cp, cfC.c_str()));
    return false;
  }
  const std::string codiceCreditore = !pivaC.empty() ? pivaC : cfC;

  const std::vector<int64_t> numeri = NumeriRicevuta(righe);
  struct Ricevuta {
    const tag_TmpRIBA* r;
    int64_t centesimi;
    std::string debitore;
  };
  std::vector<Ricevuta> ricevute;
  for (size_t i = 0; i < righe.size(); ++i) {
    const tag_TmpRIBA& r = righe[i];
    if (r.Disabilitata() != 0) continue;
    const std::string riga = win::Format("Riga %d (%s): ", static_cast<int>(i + 1),
                                         Campo(r.RagioneSocialePtr(), r.kRagioneSocialeWidth).c_str());
    auto rifiuta = [&](const std::string& campo) {
      avvisi.Errore(riga + campo);
      return false;
    };
    double importo = r.Importo();
    if (c.arrotondamento != 0) importo = gMath.Arrotondamento(importo, c.arrotondamento, 0);
    const int64_t cent = std::llround(importo * 100.0);
    if (cent <= 0) return rifiuta("l'importo della scadenza deve essere maggiore di zero.");
    if (cent > 9999999999999LL) return rifiuta("l'importo della scadenza è troppo grande."_cp);
    if (r.DataScadenza() == 0) return rifiuta("manca la data di scadenza.");
    if (r.DataScadenza() < c.dataPresentazione)
      return rifiuta(win::Format("la scadenza del %s è precedente alla data di creazione del flusso (%s)."_cp,
                                 gUtil.Format10D(r.DataScadenza()).c_str(),
                                 gUtil.Format10D(c.dataPresentazione).c_str()));
    if (Campo(r.RagioneSocialePtr(), r.kRagioneSocialeWidth).empty())
      return rifiuta("manca la ragione sociale del cliente.");
    if (!CodiceBancaValido(Campo(r.ABIPtr(), r.kABIWidth)) || !CodiceBancaValido(Campo(r.CABPtr(), r.kCABWidth)))
      return rifiuta("ABI e CAB della banca del cliente mancanti o errati (5 cifre, non 00000).");
    if (Campo(r.IndirizzoPtr(), r.kIndirizzoWidth).empty()) return rifiuta("manca l'indirizzo del cliente.");
    const std::string cap = Campo(r.CAPPtr(), r.kCAPWidth);
    if (!CAPValido(cap)) return rifiuta(win::Format("CAP del cliente (%s) mancante o errato.", cap.c_str()));
    if (Campo(r.CittaPtr(), r.kCittaWidth).empty()) return rifiuta("manca la città del cliente."_cp);
    const std::string piva = NormalizzaPartitaIVA(Campo(r.PartitaIVAPtr(), r.kPartitaIVAWidth));
    if (!piva.empty() && !PartitaIVAValida(piva))
      return rifiuta(win::Format("partita IVA del cliente (%s) errata.", piva.c_str()));
    const std::string cf = codiceDebitore ? NormalizzaCodice(codiceDebitore(r.Cliente())) : std::string();
    if (!cf.empty() && !CodiceFiscaleValido(cf))
      return rifiuta(win::Format("codice fiscale del cliente (%s) errato.", cf.c_str()));
    const std::string deb = !cf.empty() ? cf : piva;
    if (deb.empty()) return rifiuta("manca il codice fiscale o la partita IVA del cliente.");
    ricevute.push_back({&r, cent, deb});
  }
  // A flow with no receipt asks the bank for nothing.
  if (ricevute.empty()) {
    avvisi.Errore(kNessunaRiga + std::string("il file CBI non è stato scritto."_cp));
    return false;
  }

  const std::string data = gUtil.Format6D(c.dataPresentazione);
  const std::string nome = NomeFlussoCBI(c.dataPresentazione, c.banca, c.progressivo).substr(0, 20);
  auto testa = [&](const char* tipo) {
    CFixedRecord x = RecordCBI(tipo);
    x.Text(4, 5, sia).Digits(9, 5, abiC).Digits(14, 6, data).Text(20, 20, nome).Code(114, "E");
    return x;
  };
  std::vector<CFixedRecord> out;
  out.push_back(testa("IB"));
  int64_t totale = 0;
  int progressivo = 0;
  for (size_t i = 0; i < ricevute.size(); ++i) {
    const Ricevuta& q = ricevute[i];
    const tag_TmpRIBA& r = *q.r;
    ++progressivo;
    totale += q.centesimi;
    auto rec = [&](const char* tipo) {
      CFixedRecord x = RecordCBI(tipo);
      x.Number(4, 7, progressivo);
      return x;
    };
    CFixedRecord r14 = rec("14");
    r14.Digits(23, 6, gUtil.Format6D(r.DataScadenza())).Code(29, "30000").Number(34, 13, q.centesimi).Code(47, "-");
    r14.Digits(48, 5, abiC).Digits(53, 5, cabC).Text(58, 12, contoC);
    r14.Digits(70, 5, Campo(r.ABIPtr(), r.kABIWidth)).Digits(75, 5, Campo(r.CABPtr(), r.kCABWidth));
    r14.Text(92, 5, sia).Code(97, "4").Text(98, 16, win::Format("%012d", static_cast<int>(r.Cliente())));
    r14.Code(120, "E");
    out.push_back(r14);

    CFixedRecord r20 = rec("20");
    r20.Text(11, 24, c.ragioneSociale).Text(35, 24, c.indirizzo).Text(59, 24, c.comune).Text(83, 24, codiceCreditore);
    out.push_back(r20);

    CFixedRecord r30 = rec("30");
    const std::string debitore = CFixedRecord::Ascii(Campo(r.RagioneSocialePtr(), r.kRagioneSocialeWidth), false);
    r30.Text(11, 30, debitore);
    if (debitore.size() > 30) r30.Text(41, 30, debitore.substr(30));
    r30.Text(71, 16, q.debitore);
    out.push_back(r30);

    CFixedRecord r40 = rec("40");
    r40.Text(11, 30, Campo(r.IndirizzoPtr(), r.kIndirizzoWidth)).Digits(41, 5, Campo(r.CAPPtr(), r.kCAPWidth));
    const std::string citta = CFixedRecord::Ascii(Campo(r.CittaPtr(), r.kCittaWidth), false);
    r40.Text(46, 25,
             citta.substr(0, std::min<size_t>(22, citta.size())) + " " + Campo(r.ProvinciaPtr(), r.kProvinciaWidth));
    std::string banca = Campo(r.DescrizioneBancaPtr(), r.kDescrizioneBancaWidth);
    const std::string agenzia = Campo(r.AgenziaBancaPtr(), r.kAgenziaBancaWidth);
    if (!agenzia.empty()) banca += " " + agenzia;
    r40.Text(71, 50, banca);
    out.push_back(r40);

    CFixedRecord r50 = rec("50");
    r50.Text(11, 40,
             "RIF. FATT. N. " + Campo(r.NumeroFatturaTestoPtr(), r.kNumeroFatturaTestoWidth) + " DEL " +
                 gUtil.Format10D(r.DataFattura()));
    r50.Text(101, 16, codiceCreditore);
    out.push_back(r50);

    CFixedRecord r51 = rec("51");
    r51.Number(11, 10, numeri[i]).Text(21, 20, c.ragioneSociale);
    out.push_back(r51);

    out.push_back(rec("70"));
  }
  CFixedRecord ef = testa("EF");
  ef.Number(46, 7, progressivo).Number(53, 15, totale).Number(68, 15, 0).Number(83, 7, 7 * progressivo + 2);
  out.push_back(ef);
  for (const CFixedRecord& x : out)
    if (!x.Ok()) {
      avvisi.Errore("Il file CBI non è stato composto:\n"_cp + x.Error());
      return false;
    }
  *flusso = std::move(out);
  return true;
}

bool ControllaFlussoCBI(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c,
                        const CodiceDebitore& codiceDebitore, DestinoAvvisi& avvisi) {
  std::vector<CFixedRecord> flusso;
  return ComponiCBI(righe, c, codiceDebitore, &flusso, avvisi);
}

bool ScriviCBI(CExportSink& sink, const std::vector<CFixedRecord>& flusso, DestinoAvvisi& avvisi) {
  CFixedRecordWriter out(sink, kRecordCBI, "");
  for (const CFixedRecord& r : flusso)
    if (!out.Write(r)) {
      avvisi.Errore(out.Error().empty() ? sink.Error() : out.Error());
      return false;
    }
  return true;
}
