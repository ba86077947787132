// Group delete, year-end closing and opening of the accounting movements.
#include "ChiusureContabili.h"

#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTmpFile.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "Format.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::accounting {

namespace chiusure_contabili {
namespace {

constexpr int kSlotChiusuraPrec = 0;  // the previous year's closing file, read
constexpr int kSlotChiusura = 1;      // the open year's closing file, written
constexpr const char* kDesChiusura = "Chiusura";
constexpr const char* kDesApertura = "Apertura";

bool LeggiConto(int32_t numero, tag_RecAna* a) {
  orv::RecordKey key;
  key.I32(numero);
  return gBtFile.GetEqualRec(&gPB[PB_PDC], a, key.b, 0, nullptr, BtSilenzio::Tace) == 0;
}

bool LeggiCausale(const char* codice, tag_CCO* c) {
  orv::RecordKey key;
  key.Add(codice, 12);
  return gBtFile.GetEqualRec(&gPB[PB_CCO], c, key.b, 0, nullptr, BtSilenzio::Tace) == 0;
}

// The balance of an account over the twelve months of the year, each
// total rounded to five decimals, and the sum rounded again.
double SaldoConto(const tag_RecAna& a) {
  double saldo = 0;
  for (int m = 0; m < 12; ++m) saldo += gMath.AdjustDouble(a.Dare(m)) - gMath.AdjustDouble(a.Avere(m));
  return gMath.AdjustDouble(saldo);
}

void ControllaConto(std::vector<std::string>& out, const char* etichetta, int32_t numero) {
  tag_RecAna a;
  if (numero <= 0)
    out.push_back(win::Format("%s: manca il conto.", etichetta));
  else if (!LeggiConto(numero, &a))
    out.push_back(win::Format("%s: il conto %d non esiste.", etichetta, numero));
  else if (a.Tipo() == ANA_MASTRO)
    out.push_back(win::Format("%s: il conto %d \xE8 un mastro, non un sottoconto.", etichetta, numero));
}

// Whether the movements of a year folder hold a closing: 1 yes, 0 no, -1
// not read (the record library has said why). The last row of each
// movement, from the end, where the closing stands.
int ChiusuraRegistrata(const std::string& cartella) {
  const std::string path = DataFilePath(cartella, FindDataFile(PB_MCO)->diskName);
  tag_BTRVFilePrm f{};
  // Three letters longer than the closing file's path, which opened: only
  // a folder within three letters of the limit fails here, and the caller
  // says the run did not end.
  if (path.size() >= sizeof f.FileName) return -1;
  std::memcpy(f.FileName, path.c_str(), path.size() + 1);
  if (gBtFile.OpenFile(&f, 0, "Movimenti di Contabilit\xE0 anno precedente") != 0) return -1;
  tag_MCO rec;
  int status = gBtFile.GetLastRec(&f, &rec, 0, "GetLast MCO");
  while (status == 0 && !RigaDiChiusura(rec.MovCon())) {
    orv::RecordKey k;
    k.I32(rec.Numero()).I16(0);
    status = gBtFile.GetLessThanRec(&f, &rec, k.b, 0, "GetLessThan MCO");
  }
  gBtFile.CloseFile(&f, BtSilenzio::Tace);
  return status == 0 ? 1 : status == B_END_OF_FILE ? 0 : -1;
}

// The row a closing or opening stores, with the causal's code and flags.
void MettiCausale(tag_MovCon& r, const tag_CCO& c) {
  std::memcpy(r.CausalePtr(), c.CodicePtr(), c.kCodiceWidth);
  std::memcpy(r.FlagsCausalePtr(), c.FlagsCausalePtr(), c.kFlagsCausaleWidth);
}

}  // namespace
}  // namespace chiusure_contabili

int CancellaGruppoMovCon(const SelGruppoMovCon& sel, std::atomic<int>& running,
                         const std::function<void(int32_t numero)>& passo, int* cancellati, DestinoAvvisi& avvisi) {
  *cancellati = 0;
  CTransazione tran;
  if (!tran.Inizia()) return -1;
  CCommonContabilita cc;
  cc.InoltraA(avvisi);
  const bool ogniCausale = IsNullField(sel.causale, 12) != 0;
  orv::RecordKey k;
  k.I32(sel.daNumero).I16(0);
  int status = 0;
  int fatti = 0;
  do {
    passo(k.I32At(0));
    tag_MCO rec;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &rec, k.b, 0, "CCancellaGruppoMovCon");
    if (status != 0) break;
    if (rec.Numero() > sel.aNumero) {
      status = B_END_OF_FILE;
      break;
    }
    const double reg = rec.DataRegistrazione(), doc = rec.DataDocumento();
    const bool scelta = reg >= sel.daRegistrazione && reg <= sel.aRegistrazione && doc >= sel.daDocumento &&
                        doc <= sel.aDocumento &&
                        (ogniCausale || std::memcmp(rec.CausalePtr(), sel.causale, rec.kCausaleWidth) == 0);
    if (scelta) {
      const tag_MovCon riga = rec.MovCon();
      if (!cc.CancellaMovimentoContabile(&riga, Transazione::DelChiamante, MarcaOrigine::Rilascia)) {
        status = 1;
        break;
      }
      ++fatti;
      passo(rec.Numero());
    }
  } while (status == 0 && running.load());
  if (status == 0 || status == B_END_OF_FILE) {
    if (!tran.Conferma()) return -1;
    *cancellati = fatti;
  } else {
    tran.Annulla();
  }
  return status;
}

std::vector<std::string> ControllaParametri(const ParametriChiusura& p, bool apertura) {
  std::vector<std::string> out;
  chiusure_contabili::ControllaConto(out, "Contropartita Patrimoniali", p.contoPatrimoniale);
  if (!apertura) {
    chiusure_contabili::ControllaConto(out, "Contropartita Economici", p.contoEconomico);
    if (p.contoEconomico > 0 && p.contoEconomico == p.contoPatrimoniale)
      out.push_back("Le due contropartite devono essere conti diversi.");
  }
  tag_CCO c;
  if (IsNullField(p.causale.CodicePtr(), p.causale.kCodiceWidth))
    out.push_back("Causale: manca il codice.");
  else if (!chiusure_contabili::LeggiCausale(p.causale.CodicePtr(), &c))
    out.push_back(win::Format("Causale: la causale %s non esiste.", p.causale.Codice().c_str()));
  else if (c.RegistroIVAAcquisti() || c.RegistroIVAVendite() || c.RegistroCorrispettivi() || c.QuintoFlag())
    out.push_back(win::Format("Causale: la causale %s \xE8 di un registro IVA.", p.causale.Codice().c_str()));
  const double inizio = gUtil.SecondsFromYMD(gEsercizio, 1, 1), fine = gUtil.SecondsFromYMD(gEsercizio, 12, 31);
  if (p.dataRegistrazione <= 0)
    out.push_back("Data di Registrazione: manca.");
  else if (p.dataRegistrazione < inizio || p.dataRegistrazione > fine)
    out.push_back(win::Format("Data di Registrazione: fuori dall'esercizio %d.", gEsercizio));
  if (p.dataDocumento <= 0)
    out.push_back("Data Documento: manca.");
  else if (p.dataRegistrazione > 0 && p.dataDocumento > p.dataRegistrazione)
    out.push_back("Data Documento: successiva alla data di registrazione.");
  return out;
}

int32_t MovimentoGiaEseguito(const tag_CCO& causale, bool apertura) {
  tag_MovCon modello;
  modello.SetDescrizione(apertura ? chiusure_contabili::kDesApertura : chiusure_contabili::kDesChiusura);
  orv::RecordKey k;
  tag_MCO rec;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &rec, k.b, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    if (std::memcmp(rec.DescrizionePtr(), modello.DescrizionePtr(), tag_MovCon::kDescrizioneWidth) == 0 &&
        std::memcmp(rec.CausalePtr(), causale.CodicePtr(), causale.kCodiceWidth) == 0)
      return rec.Numero();
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &rec, k.b, 0, nullptr, BtSilenzio::Tace);
  }
  return 0;
}

EsitoChiusura EseguiChiusura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo) {
  EsitoChiusura e;
  CCommonTmpFile tmp;
  // The closing file is rewritten in the transaction of the movement, so
  // the two are stored together or not at all; made here only where the
  // year has none yet (on a server the owner's opening of the year makes
  // it, so a login that may only read and write never makes a table).
  const std::string finale = CCommonTmpFile::PathChiusuraContabile(gDirEsercizio);
  const bool creato = !dataroot::Exists(finale);
  if (creato ? !tmp.CreateChiusuraContabile(chiusure_contabili::kSlotChiusura)
             : !tmp.OpenChiusuraContabile(chiusure_contabili::kSlotChiusura)) {
    e.status = -1;
    return e;
  }
  tag_BTRVFilePrm* file = &gPBTmp[chiusure_contabili::kSlotChiusura];
  auto scarta = [&] {
    gBtFile.CloseFile(file, BtSilenzio::Tace);
    if (creato) dataroot::Remove(finale);
  };
  CTransazione tran;
  if (!tran.Inizia()) {
    scarta();
    e.status = -2;
    return e;
  }
  // The accounts' turn before the balances are read, as a posting takes it
  // before its totals: an entry being saved ends first and is counted, one
  // saved later waits for the closing and is numbered after it.
  if (gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") != 0) {
    tran.Annulla();
    scarta();
    e.status = -1;
    return e;
  }
  CMovConArray righe;
  orv::RecordKey key;
  int status = 0;
  do {
    tag_RecAna a;
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, key.b, 0, "GetGreater PDC");
    if (status != 0) break;
    passo(win::Format("%d - %-.*s - %-.*s", a.Numero(), 15, a.Codice().c_str(), 40, a.RagioneSociale().c_str()));
    if (a.Tipo() == ANA_MASTRO) continue;
    tag_RecAna mastro;
    if (!gCommonRecord.GetRecordAnagrafica(&mastro, 0, a.Mastro())) {
      status = 1;
      break;
    }
    const double saldo = chiusure_contabili::SaldoConto(a);
    if (gMath.Differenza(saldo, 0.0, 1e-4) == 0) continue;
    const bool patrimoniale = mastro.ClasseBilancio() == 'P';
    const int32_t contro = patrimoniale ? p.contoPatrimoniale : p.contoEconomico;
    tag_MovCon r;
    r.SetDataRegistrazione(p.dataRegistrazione);
    r.SetDataDocumento(p.dataDocumento);
    r.SetDescrizione(chiusure_contabili::kDesChiusura);
    const double importo = gMath.AdjustDouble(std::fabs(saldo));
    r.SetImportoDare(importo);
    r.SetImportoAvere(importo);
    r.SetFlags(patrimoniale ? MCO_RIGHE_EXTRA : 0);
    chiusure_contabili::MettiCausale(r, p.causale);
    tag_MovCon c = r;
    r.SetConto(a.Numero());
    r.SetContropartita(contro);
    r.SetDareAvere(saldo > 0 ? 'A' : 'D');
    c.SetConto(contro);
    c.SetContropartita(a.Numero());
    c.SetDareAvere(saldo > 0 ? 'D' : 'A');
    righe.push_back(r);
    righe.push_back(c);
  } while (status == 0 && running.load());

  if (status == 0) {
    e.interrotta = true;
  } else if (status == B_END_OF_FILE) {
    status = righe.empty() ? 4 : 0;
    // The rows of an earlier closing go.
    for (orv::RecordKey k; status == 0;) {
      tag_MovCon vecchia;
      status = gBtFile.GetGreaterEqualRec(file, &vecchia, k.b, 0, nullptr, BtSilenzio::Tace);
      if (status == B_END_OF_FILE) {
        status = 0;
        break;
      }
      if (status == 0) status = gBtFile.DeleteRec(file, "Delete Mov Tm0 File CNT_CHCO.BIL");
    }
    for (size_t i = 0; status == 0 && i < righe.size(); ++i) {
      const tag_MovCon& r = righe[i];
      if (r.Conto() != p.contoPatrimoniale && r.Contropartita() != p.contoPatrimoniale) continue;
      tag_MovCon t = r;
      if (t.Conto() == p.contoPatrimoniale) t.SetConto(-1);
      if (t.Contropartita() == p.contoPatrimoniale) t.SetContropartita(-1);
      t.SetNumero(0);
      t.SetRiga(static_cast<int16_t>(i + 1));
      status = gBtFile.InsertRec(file, &t, "Insert Mov Tm0 File CNT_CHCO.BIL");
      if (status == 0) ++e.righePatrimoniali;
    }
    CCommonContabilita cc;
    if (status == 0 && !cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni,
                                                 Transazione::DelChiamante, NumeroMovimento::Nuovo))
      status = -1;
    e.avvisi = cc.PrendiAvvisi();
    if (status == 0) e.movimento = righe[0].Numero();  // the number it took
  }
  if (status == 0 && !e.interrotta) {
    if (!tran.Conferma()) {
      scarta();
      e.status = -1;
      return e;
    }
    gBtFile.CloseFile(file, BtSilenzio::Tace);
    e.righe = static_cast<int>(righe.size());
    return e;
  }
  tran.Annulla();
  scarta();
  e.righePatrimoniali = 0;
  e.movimento = 0;
  e.status = e.interrotta ? 0 : status;
  return e;
}

EsitoChiusura EseguiApertura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo) {
  EsitoChiusura e;
  const std::string cartella = dataroot::Join(gDirAzienda, std::to_string(gEsercizio - 1));
  const std::string precedente = CCommonTmpFile::PathChiusuraContabile(cartella);
  if (!dataroot::Exists(precedente)) {
    e.status = 1;
    return e;
  }
  CCommonTmpFile tmp;
  if (!tmp.OpenChiusuraContabilePrec(chiusure_contabili::kSlotChiusuraPrec)) {
    e.status = -1;
    return e;
  }
  tag_BTRVFilePrm* file = &gPBTmp[chiusure_contabili::kSlotChiusuraPrec];
  tag_RecAna contro;
  if (!chiusure_contabili::LeggiConto(p.contoPatrimoniale, &contro)) {
    gBtFile.CloseFile(file, BtSilenzio::Tace);
    e.status = 3;
    return e;
  }
  CTransazione tran;
  if (!tran.Inizia()) {
    gBtFile.CloseFile(file, BtSilenzio::Tace);
    e.status = -2;
    return e;
  }
  CMovConArray righe;
  orv::RecordKey key;
  int status = 0;
  bool lette = false;  // a row read, the mark apart
  do {
    tag_MovCon r;
    status = gBtFile.GetGreaterRec(file, &r, key.b, 0, "GetGreater ChCo");
    if (status != 0) break;
    lette = true;
    if (!(r.Flags() & MCO_RIGHE_EXTRA)) continue;
    if (r.Conto() == -1) r.SetConto(p.contoPatrimoniale);
    if (r.Contropartita() == -1) r.SetContropartita(p.contoPatrimoniale);
    tag_RecAna a;
    if (chiusure_contabili::LeggiConto(r.Conto(), &a))
      passo(win::Format("%d - %-.*s - %-.*s", a.Numero(), 15, a.Codice().c_str(), 40, a.RagioneSociale().c_str()));
    r.SetDareAvere(r.DareAvere() == 'A' ? 'D' : 'A');
    r.SetDataRegistrazione(p.dataRegistrazione);
    r.SetDataDocumento(p.dataDocumento);
    std::memset(r.DescrizionePtr(), 0, tag_MovCon::kDescrizioneWidth);
    r.SetDescrizione(chiusure_contabili::kDesApertura);
    chiusure_contabili::MettiCausale(r, p.causale);
    righe.push_back(r);
  } while (status == 0 && running.load());

  CCommonContabilita cc;
  bool vuoto = false;  // neither a row nor the mark
  if (status == 0) {
    e.interrotta = true;
  } else if (status == B_END_OF_FILE && righe.empty()) {
    // No balance-sheet row: a file that still holds the mark of the year's
    // first opening on a server (key 0, 0, read past by the scan) was
    // written by no closing; one with rows by a closing that found none.
    tag_MovCon segno;
    orv::RecordKey zero;
    const int letto = gBtFile.GetEqualRec(file, &segno, zero.b, 0, "GetEqual ChCo", BtSilenzio::TaceMancante);
    status = letto == 0 ? 1 : letto == B_KEY_VALUE_NOT_FOUND ? 2 : letto;
    vuoto = !lette && letto == B_KEY_VALUE_NOT_FOUND;
  } else if (status == B_END_OF_FILE) {
    status = 0;
    if (status == 0 && !cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni,
                                                 Transazione::DelChiamante, NumeroMovimento::Nuovo))
      status = -1;
    e.avvisi = cc.PrendiAvvisi();
    if (status == 0) e.movimento = righe[0].Numero();  // the number it took
  }
  if (status == 0 && !e.interrotta) {
    if (!tran.Conferma()) status = -1;
  } else {
    tran.Annulla();
  }
  gBtFile.CloseFile(file, BtSilenzio::Tace);
  if (vuoto) {
    // Empty without the mark: written so by a closing that found none, or
    // made so with the year on a server by an earlier version and never
    // closed. The year's movements tell.
    const int chiusa = chiusure_contabili::ChiusuraRegistrata(cartella);
    status = chiusa == 1 ? 2 : chiusa == 0 ? 1 : -1;
  }
  if (status != 0 || e.interrotta) {
    e.movimento = 0;
    e.status = e.interrotta ? 0 : status;
    return e;
  }
  e.righe = static_cast<int>(righe.size());
  return e;
}

}  // namespace orv::accounting
