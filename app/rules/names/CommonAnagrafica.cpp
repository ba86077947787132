// The names rules of CCommonAnagrafica: field checks, the archives that
// keep a customer or supplier from being deleted, the complete deletion,
// address lines, totals reset, free numbers and the customers' ledger.
#include "CommonAnagrafica.h"

#include <cstring>
#include <limits>

#include "Avvisi.h"
#include "Btrieve.h"
#include "FieldText.h"
#include "Identificativi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RanghiBlocchi.h"
#include "ZEFBtFile.h"
#include "RecordKey.h"

using namespace win;

namespace {

// A number's presence by key 1 of a file whose key 1 begins with it. Only
// the end of the file means absent; any other failure is shown by the
// record library and answers present, so a name is never deleted on a
// read that did not happen.
int Presente(int pb, int32_t numero, const char* where, int8_t key = 1) {
  orv::RecordKey k;
  k.I32(numero);
  int status = gBtFile.GetGraterKey(&gPB[pb], k.b, key, where);
  if (status == B_END_OF_FILE) return 0;
  if (status != 0) return 1;
  return k.I32At(0) == numero ? 1 : 0;
}

// "%s%-.*s%s": ZIP and hyphen, town, province in brackets.
std::string Citta(const char* cap, const char* citta, const char* provincia) {
  std::string out;
  if (!IsBlankField(cap, 5)) out += Format("%-5.5s - ", cap);
  out += Format("%-.*s", 38, citta);
  if (!IsBlankField(provincia, 2)) out += Format(" (%-.2s)", provincia);
  return out;
}

// The nation line: empty for a blank code or the company's own nation.
std::string Nazione(const char* sigla, DestinoAvvisi* avvisi) {
  if (IsBlankField(sigla, tag_RecAna::kNazioneWidth)) return std::string();
  std::string codice = win::FieldText(sigla, tag_RecAna::kNazioneWidth);
  if (codice == gNazioneAzienda.substr(0, 3)) return std::string();
  std::string nome;
  tag_TabNAZI tab;
  if (gCommonRecord.GetRecordNazioni(&tab)) {
    bool trovata = false;
    for (int i = 0; i < tag_TabNAZI::kEntries && !trovata; ++i) {
      if (std::memcmp(tab.SiglaPtr(i), sigla, tab.kSiglaWidth) != 0) continue;
      nome = tab.Nome(i);
      trovata = true;
    }
    if (!trovata && avvisi)
      avvisi->Attenzione(Format("La nazione con sigla \"%-.3s\" non è presente nella tabella."_cp,
                                win::FieldText(sigla, tag_RecAna::kNazioneWidth).c_str()));
  }
  return Format("%-.*s - %-.*s", 3, sigla, 25, nome.c_str());
}

}  // namespace

// ---- Field checks ----

int CCommonAnagrafica::CheckPartitaIVA(const char* partitaIVA, DestinoAvvisi& avvisi) {
  char buf[12] = {};
  std::memcpy(buf, partitaIVA, strnlen(partitaIVA, tag_RecAna::kPartitaIVAWidth));
  if (IsNullField(buf, 11)) return 1;
  if (PartitaIVAValida(NormalizzaPartitaIVA(buf))) return 1;
  avvisi.Attenzione("Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n"_cp);
  return 0;
}

int CCommonAnagrafica::CheckIBAN(const char* iban, DestinoAvvisi& avvisi) {
  const std::string s = NormalizzaCodice(win::FieldText(iban, tag_RecAna::kIBANWidth));
  if (s.empty() || IBANValido(s)) return 1;
  avvisi.Attenzione("Attenzione!\nIl codice IBAN inserito non è corretto\nControllare.\n"_cp);
  return 0;
}

int CCommonAnagrafica::CheckCodiceFiscale(const char* codiceFiscale, DestinoAvvisi& avvisi) {
  char buf[17] = {};
  std::memcpy(buf, codiceFiscale, strnlen(codiceFiscale, tag_RecAna::kCodiceFiscaleWidth));
  if (IsNullField(buf, 16)) return 1;
  const std::string cf = NormalizzaCodice(buf);
  const bool undiciCifre = cf.size() == 11 && cf.find_first_not_of("0123456789") == std::string::npos;
  // A person's code, or the 11 digits of an entity that has no VAT number
  // (beginning with 8 or 9).
  if (!undiciCifre || cf[0] == '8' || cf[0] == '9') {
    if (CodiceFiscaleValido(cf)) return 1;
    avvisi.Attenzione("Attenzione!\nIl codice fiscale inserito non è corretto\nControllare.\n"_cp);
    return 0;
  }
  // Eleven characters of VAT-number form: a firm's fiscal code (a wrong
  // one gets the VAT number's warning).
  if (CheckPartitaIVA(buf, avvisi)) avvisi.Nota("Il codice fiscale inserito è una Partita IVA"_cp);
  return 1;
}

// ---- Presence and deletion checks ----

int CCommonAnagrafica::CheckBDAPerFornitore(int32_t n) { return Presente(PB_BDA, n, "CheckBDAPerFornitore"); }
int CCommonAnagrafica::CheckOFOPerFornitore(int32_t n) { return Presente(PB_OFO, n, "CheckOFOPerFornitore"); }
int CCommonAnagrafica::CheckOCLPerCliente(int32_t n) { return Presente(PB_OCL, n, "CheckOCLPerCliente"); }
int CCommonAnagrafica::CheckBDVPerCliente(int32_t n) { return Presente(PB_BDV, n, "CheckBDVPerCliente"); }
int CCommonAnagrafica::CheckFDVPerCliente(int32_t n) { return Presente(PB_FDV, n, "CheckFDVPerCliente"); }
int CCommonAnagrafica::CheckMCOPerConto(int32_t n) { return Presente(PB_MCO, n, "CheckMCOPerConto"); }

int CCommonAnagrafica::CheckCancellaCliente(int32_t numero, DestinoAvvisi& avvisi) {
  std::string archivi;
  if (CheckOCLPerCliente(numero)) archivi += "Archivio Ordini Clienti\n";
  if (CheckBDVPerCliente(numero)) archivi += "Archivio Bolle di Vendita\n";
  if (CheckFDVPerCliente(numero)) archivi += "Archivio Fatture di Vendita\n";
  if (CheckMCOPerConto(numero)) archivi += "Archivio Movimenti Contabili\n";
  // Due dates (key 2 begins with the name) would be left without their name.
  if (Presente(PB_SCL, numero, "CheckSCLPerCliente", 2)) archivi += "Archivio Scadenze Clienti\n";
  if (archivi.empty()) return 1;
  avvisi.Messaggio("Cliente non cancellabile in quanto presente in\n" + archivi);
  return 0;
}

int CCommonAnagrafica::CheckCancellaFornitore(int32_t numero, DestinoAvvisi& avvisi) {
  std::string archivi;
  if (CheckOFOPerFornitore(numero)) archivi += "Archivio Ordini Fornitori\n";
  if (CheckBDAPerFornitore(numero)) archivi += "Archivio Bolle di Acquisto\n";
  if (CheckBDVPerCliente(numero)) archivi += "Archivio D.D.T. \n";
  if (CheckMCOPerConto(numero)) archivi += "Archivio Movimenti Contabili\n";
  if (Presente(PB_SFO, numero, "CheckSFOPerFornitore", 2)) archivi += "Archivio Scadenze Fornitori\n";
  if (archivi.empty()) return 1;
  avvisi.Messaggio("Fornitore non cancellabile in quanto presente in\n" + archivi);
  return 0;
}

// ---- Deletion ----

int CCommonAnagrafica::DelFilialiAnagrafica(const tag_RecAna* rec) {
  const int32_t numero = rec->Numero();
  orv::RecordKey k;
  k.I32(numero);
  for (;;) {
    tag_FIL fil;
    int status = gBtFile.GetGreaterRec(&gPB[PB_FIL], &fil, k.b, 0, "Del FIL");
    if (status == B_END_OF_FILE) return 1;
    if (status != 0) return 0;
    if (fil.NumeroAnagrafica() != numero) return 1;
    if (!gCommonRecord.DelRecordFiliale(&fil)) return 0;
  }
}

namespace {

// Every history record of a name.
int DelStoricoAnagrafica(int32_t numero) {
  orv::RecordKey k;
  k.I32(numero).F64(std::numeric_limits<double>::lowest());
  for (;;) {
    tag_STO sto;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_STO], &sto, k.b, 0, "Del STO");
    if (status == B_END_OF_FILE) return 1;
    if (status != 0) return 0;
    if (sto.NumeroAnagrafica() != numero) return 1;
    if (!gCommonRecord.DelRecordStorico(&sto)) return 0;
  }
}

}  // namespace

int CCommonAnagrafica::DelAnagraficaCompleta(tag_RecAna* rec) {
  // Only the name the card showed, as it showed it (checked under its lock,
  // as its card's save takes it); its pages then, the invoicing data and
  // the history too, so that a new name given the freed number inherits
  // none; the name last.
  const int32_t numero = rec->Numero();
  return gCommonRecord.DelRecordAnagrafica(rec, [&] {
    // A page never written is nothing to delete.
    tag_NPC note;
    note.SetNumeroAnagrafica(numero);
    if (gCommonRecord.CheckRecordNoteAnagrafica(&note)) {
      if (!gCommonRecord.DelRecordNoteAnagrafica(orv::PerChiave{}, &note)) return 0;
    } else if (!gCommonRecord.LastCheckNotFound()) {
      return 0;
    }
    tag_DFC dfc;
    dfc.SetNumeroAnagrafica(numero);
    if (gCommonRecord.CheckRecordAnaFat(&dfc)) {
      if (!gCommonRecord.DelRecordAnaFat(orv::PerChiave{}, &dfc)) return 0;
    } else if (!gCommonRecord.LastCheckNotFound()) {
      return 0;
    }
    return DelStoricoAnagrafica(numero) && DelFilialiAnagrafica(rec) ? 1 : 0;
  });
}

// ---- Address lines ----

void CCommonAnagrafica::GetCittaAnagrafica(std::string& out, const tag_RecAna* r) {
  out = Citta(r->CAPPtr(), r->CittaPtr(), r->ProvinciaPtr());
}
void CCommonAnagrafica::GetCittaFiliale(std::string& out, const tag_FIL* r) {
  out = Citta(r->CAPPtr(), r->CittaPtr(), r->ProvinciaPtr());
}
void CCommonAnagrafica::GetCittaRiBa(std::string& out, const tag_TmpRIBA* r) {
  out = Citta(r->CAPPtr(), r->CittaPtr(), r->ProvinciaPtr());
}
void CCommonAnagrafica::GetNazioneAnagrafica(std::string& out, const tag_RecAna* r) {
  out = Nazione(r->NazionePtr(), nullptr);
}
void CCommonAnagrafica::GetNazioneFiliale(std::string& out, const tag_FIL* r, DestinoAvvisi& avvisi) {
  out = Nazione(r->NazionePtr(), &avvisi);
}
void CCommonAnagrafica::GetNazioneRiBa(std::string& out, const tag_TmpRIBA* r, DestinoAvvisi& avvisi) {
  out = Nazione(r->NazionePtr(), &avvisi);
}

// ---- Totals, numbers, ledger ----

void CCommonAnagrafica::AzzeraProgressiviAnagrafica(tag_RecAna* rec) {
  // Months 1..12; the opening slot stays.
  for (int i = 0; i < tag_RecAna::kMesi; ++i) {
    rec->SetDare(i, 0.0);
    rec->SetAvere(i, 0.0);
  }
  // VAT counters of both year sets, non-taxable and out of scope.
  rec->SetNumeroDocumenti(0);
  rec->SetNumeroDocumentiPrec(0);
  for (auto set : {&tag_RecAna::SetImponibile, &tag_RecAna::SetImportoIVA, &tag_RecAna::SetEsente,
                   &tag_RecAna::SetEsenteArt8, &tag_RecAna::SetImponibilePrec, &tag_RecAna::SetImportoIVAPrec,
                   &tag_RecAna::SetEsentePrec, &tag_RecAna::SetEsenteArt8Prec, &tag_RecAna::SetNonImponibile,
                   &tag_RecAna::SetFuoriCampoIVA, &tag_RecAna::SetNonImponibilePrec, &tag_RecAna::SetFuoriCampoIVAPrec})
    (rec->*set)(0.0);
}

int32_t CCommonAnagrafica::SearchNumAnagrafica(int32_t predefinito, int32_t inizio, DestinoAvvisi& avvisi) {
  int32_t numero = inizio > 0 ? inizio : predefinito;
  for (;;) {
    orv::RecordKey k;
    k.I32(numero);
    int status = gBtFile.GetEqualKey(&gPB[PB_PDC], k.b, 0, nullptr, BtSilenzio::Tace);
    if (status == 0) {
      ++numero;
      continue;
    }
    if (status == B_KEY_VALUE_NOT_FOUND) return numero;
    if (status == B_END_OF_FILE) return 0;
    avvisi.Di(Avviso::Archivio(B_GET_EQUAL + B_GET_KEY, status, "Search NUM", ""));
    return -1;
  }
}

int32_t CCommonAnagrafica::SrcMastroClienti(int32_t limite, tag_RecAna* rec) {
  orv::RecordKey k;
  for (;;) {
    tag_RecAna ana;
    int status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &ana, k.b, 0, "Src Mas Cli");
    if (status == B_END_OF_FILE) return 0;
    if (status != 0) return -1;
    if (ana.Numero() > limite) return 0;
    if (ana.Tipo() == ANA_MASTRO && ana.TipoMastro() == ANA_CLIENTE) {
      if (rec && ana.Numero() > 0) *rec = ana;
      return ana.Numero();
    }
  }
}
