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

// Both slots index gPBTmp. The opening reads through slot 0 and the closing writes through slot 1,
// so the two runs use different file blocks.
constexpr int kSlotChiusuraPrec = 0;  // the previous year's closing file, read
constexpr int kSlotChiusura = 1;      // the open year's closing file, written
// These texts are data as well as labels. RigaDiChiusura recognises a closing by the description
// "Chiusura", and MovimentoGiaEseguito finds an opening by "Apertura", so changing either one
// would hide the movements already stored.
constexpr const char* kDesChiusura = "Chiusura";
constexpr const char* kDesApertura = "Apertura";

// Reads the account by number from the open year's file. A status other than 0 gives false and
// shows no message, so the caller has to report it.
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
  // Positive means the debit side is larger: 150 Dare and 30 Avere give 120, while 30 and 150 give
  // -120. EseguiChiusura picks the side of its rows from this sign.
  double saldo = 0;
  for (int m = 0; m < 12; ++m) saldo += gMath.AdjustDouble(a.Dare(m)) - gMath.AdjustDouble(a.Avere(m));
  return gMath.AdjustDouble(saldo);
}

// Adds one line at most. The tests run from the number to the record, since a.Tipo() has a meaning
// only once LeggiConto has filled the record.
void ControllaConto(std::vector<std::string>& out, const char* etichetta, int32_t numero) {
  tag_RecAna a;
  if (numero <= 0)
    out.push_back(win::Format("%s: manca il conto.", etichetta));
  else if (!LeggiConto(numero, &a))
    out.push_back(win::Format("%s: il conto %d non esiste.", etichetta, numero));
  else if (a.Tipo() == ANA_MASTRO)
    out.push_back(win::Format("%s: il conto %d \xE8 un mastro, non un sottoconto.", etichetta, numero));
}

// A data file of the previous year's folder, opened by its path: 0
// opened, B_FILE_NOT_FOUND not there when assente (said by nobody), other
// statuses said by the record library or in avvisi.
int ApriAnnoPrecedente(tag_BTRVFilePrm* f, const std::string& cartella, int numero, const char* descrizione,
                       bool assente, std::vector<Avviso>& avvisi) {
  const std::string path = DataFilePath(cartella, FindDataFile(numero)->diskName);
  *f = tag_BTRVFilePrm{};
  // The test is >= because the terminating zero must fit too: the longest path accepted is one
  // byte shorter than the field.
  if (path.size() >= sizeof f->FileName) {
    avvisi.push_back(Avviso::Archivio(B_OPEN, B_INVALID_FILENAME, descrizione, path));
    return B_INVALID_FILENAME;
  }
  // Looked for before opening, so that a year without the file gives a plain status and no message
  // from the record library. With assente false, a missing file goes on to OpenFile and is
  // reported.
  if (assente && !dataroot::Exists(path)) return B_FILE_NOT_FOUND;
  std::memcpy(f->FileName, path.c_str(), path.size() + 1);
  return gBtFile.OpenFile(f, 0, descrizione);
}

// The rows of movement numero in the movements file f, in order; false
// when not read (the record library has said why).
bool RigheMovimento(tag_BTRVFilePrm* f, int32_t numero, std::vector<tag_MCO>& righe) {
  // Stored rows are numbered from 1, so the key (numero, 0) lands on the first row of the
  // movement, or on a later movement if this one has none.
  orv::RecordKey k;
  k.I32(numero).I16(0);
  tag_MCO r;
  int status = gBtFile.GetGreaterEqualRec(f, &r, k.b, 0, "GetGreaterEqual MCO anno precedente");
  while (status == 0 && r.Numero() == numero) {
    righe.push_back(r);
    status = gBtFile.GetGreaterRec(f, &r, k.b, 0, "GetGreater MCO anno precedente");
  }
  // Meeting another movement's row leaves status 0, and the last movement of the file ends with
  // B_END_OF_FILE. Both are complete reads, so a number with no rows gives true and an empty list.
  return status == 0 || status == B_END_OF_FILE;
}

// Whether the rows of a closing file are those the closing movement as it
// stands wrote: each row is the movement's row of its number (the
// balance-sheet contra-account written -1, the movement number 0), and
// every balance-sheet row of the movement is there.
bool FileConcorde(const std::vector<tag_MovCon>& file, const std::vector<tag_MCO>& movimento) {
  int32_t contro = 0;  // the balance-sheet contra-account: the other account of each balance-sheet pair
  size_t patrimoniali = 0;
  for (const tag_MCO& m : movimento)
    if (m.Flags() & MCO_RIGHE_EXTRA) {
      // EseguiChiusura stores the account's own row before its contra row, so the first flagged
      // row names the contra-account as its counterpart.
      if (contro == 0) contro = m.Contropartita();
      ++patrimoniali;
    }
  // Counts only the flagged rows of the file. It may also hold unflagged ones, when the
  // balance-sheet contra-account is itself closed as an income account.
  size_t trovate = 0;
  for (const tag_MovCon& t : file) {
    // Riga is the 1-based position in the movement, so row 3 is compared with movimento[2]. The
    // range is tested before it is used as an index.
    if (t.Numero() != 0 || t.Riga() < 1 || static_cast<size_t>(t.Riga()) > movimento.size()) return false;
    const tag_MCO& m = movimento[static_cast<size_t>(t.Riga()) - 1];
    // A -1 is read back as the contra-account found above before comparing. A row with -1 on
    // neither side is refused, because the closing writes to the file only rows that touch that
    // account.
    if (m.Riga() != t.Riga() || (t.Conto() == -1 ? contro : t.Conto()) != m.Conto() ||
        (t.Contropartita() == -1 ? contro : t.Contropartita()) != m.Contropartita() ||
        (t.Conto() != -1 && t.Contropartita() != -1) || t.DareAvere() != m.DareAvere() ||
        t.ImportoDare() != m.ImportoDare() || t.ImportoAvere() != m.ImportoAvere() || t.Flags() != m.Flags() ||
        t.DataRegistrazione() != m.DataRegistrazione())
      return false;
    if (t.Flags() & MCO_RIGHE_EXTRA) ++trovate;
  }
  // The loop proves that each file row belongs to the movement. The equal counts cover the other
  // direction, so a file that has lost balance-sheet rows does not pass.
  return trovate == patrimoniali;
}

// The row a closing or opening stores, with the causal's code and flags.
void MettiCausale(tag_MovCon& r, const tag_CCO& c) {
  // The raw fixed-width bytes are copied, padding included, because the searches by causal compare
  // the whole field with memcmp.
  std::memcpy(r.CausalePtr(), c.CodicePtr(), c.kCodiceWidth);
  std::memcpy(r.FlagsCausalePtr(), c.FlagsCausalePtr(), c.kFlagsCausaleWidth);
}

}  // namespace
}  // namespace chiusure_contabili

// Walks the movements file row by row in number order and tests each row it meets. One row that
// fits the selection is enough to delete its whole movement; when a row does not fit, the next row
// of the same movement is tested in turn.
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
    // Passing the upper number is turned into the end-of-file status, so it takes the committing
    // branch below just as the real end does.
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
  // Status 0 can only mean that the running flag was cleared, and the deletions made so far are
  // then kept. Any other status, including the 1 set by a failed deletion, rolls all of them back.
  if (status == 0 || status == B_END_OF_FILE) {
    // The count is handed out only after the commit succeeds, so on every other path the caller
    // sees the 0 set at the start.
    if (!tran.Conferma()) return -1;
    *cancellati = fatti;
  } else {
    tran.Annulla();
  }
  return status;
}

// Collects the problems of all the fields instead of stopping at the first, so the user sees them
// together. Within one field the tests are chained and give one line at most.
std::vector<std::string> ControllaParametri(const ParametriChiusura& p, bool apertura) {
  std::vector<std::string> out;
  chiusure_contabili::ControllaConto(out, "Contropartita Patrimoniali", p.contoPatrimoniale);
  if (!apertura) {
    chiusure_contabili::ControllaConto(out, "Contropartita Economici", p.contoEconomico);
    // The closing file takes the rows that touch the balance-sheet contra-account. With one
    // account in both roles, the income rows would end up in it too.
    if (p.contoEconomico > 0 && p.contoEconomico == p.contoPatrimoniale)
      out.push_back("Le due contropartite devono essere conti diversi.");
  }
  tag_CCO c;
  // The register flags are tested on the causal just read from the file, not on the copy in p.
  // Both runs post with RegistroIva::Nessuno, and RigaDiChiusura accepts only rows of movement
  // type 0.
  if (IsNullField(p.causale.CodicePtr(), p.causale.kCodiceWidth))
    out.push_back("Causale: manca il codice.");
  else if (!chiusure_contabili::LeggiCausale(p.causale.CodicePtr(), &c))
    out.push_back(win::Format("Causale: la causale %s non esiste.", p.causale.Codice().c_str()));
  else if (c.RegistroIVAAcquisti() || c.RegistroIVAVendite() || c.RegistroCorrispettivi() || c.QuintoFlag())
    out.push_back(win::Format("Causale: la causale %s \xE8 di un registro IVA.", p.causale.Codice().c_str()));
  // Both ends belong to the range. For an opening gEsercizio is the new year, so the movement must
  // be dated there and not in the year that was closed.
  const double inizio = gUtil.SecondsFromYMD(gEsercizio, 1, 1), fine = gUtil.SecondsFromYMD(gEsercizio, 12, 31);
  if (p.dataRegistrazione <= 0)
    out.push_back("Data di Registrazione: manca.");
  else if (p.dataRegistrazione < inizio || p.dataRegistrazione > fine)
    out.push_back(win::Format("Data di Registrazione: fuori dall'esercizio %d.", gEsercizio));
  // The document date has no lower limit of its own and may fall in an earlier year. It is
  // compared only when a registration date is present, to avoid a second message about the same
  // gap.
  if (p.dataDocumento <= 0)
    out.push_back("Data Documento: manca.");
  else if (p.dataRegistrazione > 0 && p.dataDocumento > p.dataRegistrazione)
    out.push_back("Data Documento: successiva alla data di registrazione.");
  return out;
}

int32_t MovimentoGiaEseguito(const tag_CCO& causale, bool apertura) {
  // For a closing only the last movement of the year counts, and the causal given is not looked
  // at.
  if (!apertura) {
    tag_MCO ultima;
    int32_t chiusura = 0;
    ChiusuraDellAnno(&gPB[PB_MCO], &ultima, &chiusura);
    return chiusura;
  }
  // The text is put in a record of the stored layout so that the full field width can be compared
  // byte by byte.
  tag_MovCon modello;
  modello.SetDescrizione(apertura ? chiusure_contabili::kDesApertura : chiusure_contabili::kDesChiusura);
  orv::RecordKey k;
  tag_MCO rec;
  // Reads in number order from the start, so the lowest matching number is returned. Any nonzero
  // status ends the scan quietly with 0.
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &rec, k.b, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    if (std::memcmp(rec.DescrizionePtr(), modello.DescrizionePtr(), tag_MovCon::kDescrizioneWidth) == 0 &&
        std::memcmp(rec.CausalePtr(), causale.CodicePtr(), causale.kCodiceWidth) == 0)
      return rec.Numero();
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &rec, k.b, 0, nullptr, BtSilenzio::Tace);
  }
  return 0;
}

std::string TestoEsito(const EsitoChiusura& e, bool apertura) {
  // The year the message is about: with 2025 open, an opening speaks of 2024 and a closing of
  // 2025.
  const int anno = apertura ? gEsercizio - 1 : gEsercizio;
  switch (apertura ? e.status : -e.status) {
    case 1:
      return win::Format("L'esercizio %d non è chiuso: il suo ultimo movimento non è una chiusura contabile.\n"_cp
                         "Eseguire la chiusura contabile dell'esercizio %d, poi ripetere l'apertura.\n"
                         "Nessun movimento è stato memorizzato."_cp,
                         anno, anno);
    case 2:
      return win::Format("La chiusura contabile dell'esercizio %d non ha righe patrimoniali.\n"
                         "Nessun movimento è stato memorizzato."_cp,
                         anno);
    // The only message that uses chiusura and dataChiusura, which EseguiApertura fills in before
    // it compares the file with the movement.
    case 5:
      return win::Format("Il file della chiusura contabile dell'esercizio %d non è quello della chiusura "_cp
                         "registrata (movimento n. %d del %s).\nCancellare quel movimento ed eseguire di nuovo la "
                         "chiusura contabile dell'esercizio %d, poi ripetere l'apertura.\n"
                         "Nessun movimento è stato memorizzato."_cp,
                         anno, e.chiusura, gUtil.Format10D(e.dataChiusura).c_str(), anno);
    case -4:
      return "Nessun conto ha un saldo da chiudere.\nNessun movimento è stato memorizzato."_cp;
    case -6:
      return win::Format("Sul server dei dati manca il file delle chiusure contabili dell'esercizio %d: crearlo "
                         "spetta a un utente che lavora come proprietario dei dati, e lo fa aprendo la ditta %s.\n"
                         "Far aprire la ditta una volta da un utente che lavora come proprietario dei dati, poi "
                         "ripetere la chiusura.\nNessun movimento è stato memorizzato."_cp,
                         anno, gCodiceAzienda.c_str());
    default:
      return "";
  }
}

// Builds two rows for each account with a balance, copies the balance-sheet rows to the closing
// file, then posts all the rows as one movement. The closing file is opened before the transaction
// starts, and the balances are read only inside it.
EsitoChiusura EseguiChiusura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo) {
  EsitoChiusura e;
  CCommonTmpFile tmp;
  // The closing file is rewritten in the transaction of the movement, so
  // the two are stored together or not at all; made here only where the
  // year has none yet (on a server the owner's opening of the year makes
  // it, so a login that may only read and write never makes a table).
  const std::string finale = CCommonTmpFile::PathChiusuraContabile(gDirEsercizio);
  // Remembered because the clean-up may remove only a file that this run has made; one that was
  // already there holds an earlier closing.
  const bool creato = !dataroot::Exists(finale);
  // On a server the file is a table, which a login that may only read and
  // write the data cannot make: said before anything is touched.
  if (creato && dataroot::IsServerAddress(finale) && dataroot::MayCreate(finale) == dataroot::Result::OwnerOnly) {
    e.status = 6;
    return e;
  }
  if (creato ? !tmp.CreateChiusuraContabile(chiusure_contabili::kSlotChiusura)
             : !tmp.OpenChiusuraContabile(chiusure_contabili::kSlotChiusura)) {
    e.status = -1;
    return e;
  }
  tag_BTRVFilePrm* file = &gPBTmp[chiusure_contabili::kSlotChiusura];
  // To be called once the transaction is over or has failed to start. An existing file gets its
  // old rows back from the rollback, so only a new one is removed, after it has been closed.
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
    // A posting adds each row to the account and to its ledger account alike, so closing the
    // ledger account as well would count the same amounts twice. The jump goes to the loop
    // condition, so a stop is still noticed here.
    if (a.Tipo() == ANA_MASTRO) continue;
    tag_RecAna mastro;
    if (!gCommonRecord.GetRecordAnagrafica(&mastro, 0, a.Mastro())) {
      status = 1;
      break;
    }
    const double saldo = chiusure_contabili::SaldoConto(a);
    // What is left of rounding is taken as zero: a balance of 0.00005 produces no rows.
    if (gMath.Differenza(saldo, 0.0, 1e-4) == 0) continue;
    // The class comes from the ledger account, not from the account itself. Anything other than
    // 'P' is closed against the income contra-account.
    const bool patrimoniale = mastro.ClasseBilancio() == 'P';
    const int32_t contro = patrimoniale ? p.contoPatrimoniale : p.contoEconomico;
    tag_MovCon r;
    r.SetDataRegistrazione(p.dataRegistrazione);
    r.SetDataDocumento(p.dataDocumento);
    r.SetDescrizione(chiusure_contabili::kDesChiusura);
    // Both amount fields get the same positive value, and the D or A side decides which one the
    // totals use. This lets the opening reverse a row by changing the side alone.
    const double importo = gMath.AdjustDouble(std::fabs(saldo));
    r.SetImportoDare(importo);
    r.SetImportoAvere(importo);
    r.SetFlags(patrimoniale ? MCO_RIGHE_EXTRA : 0);
    chiusure_contabili::MettiCausale(r, p.causale);
    // Copied once the shared fields are set and before accounts and side, which are the only
    // things that differ within the pair.
    tag_MovCon c = r;
    r.SetConto(a.Numero());
    r.SetContropartita(contro);
    // An account with 1000 Dare and 400 Avere has a balance of 600: it gets an 'A' row of 600, and
    // the contra-account a 'D' row of 600.
    r.SetDareAvere(saldo > 0 ? 'A' : 'D');
    c.SetConto(contro);
    c.SetContropartita(a.Numero());
    c.SetDareAvere(saldo > 0 ? 'D' : 'A');
    // The account's row must come first, as FileConcorde reads the contra-account from the first
    // row of a pair.
    righe.push_back(r);
    righe.push_back(c);
  } while (status == 0 && running.load());

  // The scan leaves status 0 only when the running flag stopped it; reaching the last account
  // gives B_END_OF_FILE.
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
      // Deletes the record just read, so the next read finds the following one until the file is
      // empty.
      if (status == 0) status = gBtFile.DeleteRec(file, "Delete Mov Tm0 File CNT_CHCO.BIL");
    }
    for (size_t i = 0; status == 0 && i < righe.size(); ++i) {
      const tag_MovCon& r = righe[i];
      if (r.Conto() != p.contoPatrimoniale && r.Contropartita() != p.contoPatrimoniale) continue;
      tag_MovCon t = r;
      // The contra-account is stored as -1 so that the opening can put its own in its place, which
      // may be a different account.
      if (t.Conto() == p.contoPatrimoniale) t.SetConto(-1);
      if (t.Contropartita() == p.contoPatrimoniale) t.SetContropartita(-1);
      t.SetNumero(0);
      // The row number is the position in the whole movement, the same that PutMovimentoContabile
      // assigns. If an income pair takes rows 1 and 2, the balance-sheet pair after it is stored
      // as 3 and 4.
      t.SetRiga(static_cast<int16_t>(i + 1));
      status = gBtFile.InsertRec(file, &t, "Insert Mov Tm0 File CNT_CHCO.BIL");
      if (status == 0) ++e.righePatrimoniali;
    }
    CCommonContabilita cc;
    // Runs inside this transaction and commits nothing itself. It refuses when the year's last
    // movement is already a closing, so a second closing ends here with -1 and the old file rows
    // come back.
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
  // The rollback comes before the file is closed or removed, and the figures already counted are
  // then reset because nothing was stored.
  tran.Annulla();
  scarta();
  e.righePatrimoniali = 0;
  e.movimento = 0;
  // A stopped run also answers status 0, so callers must look at interrotta before taking 0 as
  // stored.
  e.status = e.interrotta ? 0 : status;
  return e;
}

// Checks that the previous year's last movement is a closing and that the closing file matches it,
// then reverses the file's balance-sheet rows into a new movement of the open year. The previous
// year's files are only read.
EsitoChiusura EseguiApertura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo) {
  EsitoChiusura e;
  const std::string cartella = dataroot::Join(gDirAzienda, std::to_string(gEsercizio - 1));
  tag_BTRVFilePrm movimenti{}, conti{};
  const int aperto = chiusure_contabili::ApriAnnoPrecedente(
      &movimenti, cartella, PB_MCO, "Movimenti di Contabilit\xE0 anno precedente", true, e.avvisi);
  if (aperto != 0) {
    // No movements there: no year, so no closing.
    e.status = aperto == B_FILE_NOT_FOUND ? 1 : -1;
    return e;
  }
  CCommonTmpFile tmp;
  tag_BTRVFilePrm* file = &gPBTmp[chiusure_contabili::kSlotChiusuraPrec];
  // A missing closing file is not an error yet. It becomes status 5 further down, after the test
  // for a closing, so a year never closed is reported as 1.
  const bool conFile = dataroot::Exists(CCommonTmpFile::PathChiusuraContabile(cartella));
  auto chiudi = [&] {
    gBtFile.CloseFile(&movimenti, BtSilenzio::Tace);
    gBtFile.CloseFile(&conti, BtSilenzio::Tace);
    if (conFile) gBtFile.CloseFile(file, BtSilenzio::Tace);
  };
  if (chiusure_contabili::ApriAnnoPrecedente(&conti, cartella, PB_PDC, "Anagrafica Contabile anno precedente", false,
                                             e.avvisi) != 0 ||
      (conFile && !tmp.OpenChiusuraContabilePrec(chiusure_contabili::kSlotChiusuraPrec))) {
    chiudi();
    e.status = -1;
    return e;
  }
  tag_RecAna contro;
  // This looks in the open year's accounts, where the opening is posted, not in the previous
  // year's file opened above.
  if (!chiusure_contabili::LeggiConto(p.contoPatrimoniale, &contro)) {
    chiudi();
    e.status = 3;
    return e;
  }
  CTransazione tran;
  if (!tran.Inizia()) {
    chiudi();
    e.status = -2;
    return e;
  }
  // The previous year's closing as it stands, under the turn its postings
  // and deletions take: one deleted meanwhile is not opened from.
  int status = gBtFile.TurnoFile(&conti, "Anagrafica anno precedente") == 0 ? 0 : -1;
  tag_MCO ultima;
  std::vector<tag_MCO> chiusura;
  if (status == 0) {
    status = ChiusuraDellAnno(&movimenti, &ultima, &e.chiusura);
    // No movements at all, or a last movement that is not a closing, both mean that the year is
    // not closed.
    if (status == B_END_OF_FILE || (status == 0 && e.chiusura == 0)) {
      status = 1;
    } else if (status != 0) {
      e.avvisi.push_back(Avviso::Archivio(B_GET_LAST, status, "Movimenti di Contabilit\xE0 anno precedente", ""));
      status = -1;
    } else {
      e.dataChiusura = ultima.DataRegistrazione();
      if (!chiusure_contabili::RigheMovimento(&movimenti, e.chiusura, chiusura)) status = -1;
    }
  }
  std::vector<tag_MovCon> scritte;  // the closing file's rows
  orv::RecordKey key;
  while (status == 0 && conFile) {
    tag_MovCon r;
    const int letto = gBtFile.GetGreaterRec(file, &r, key.b, 0, "GetGreater ChCo");
    if (letto == B_END_OF_FILE) break;
    if (letto != 0) status = -1;  // said by the record library
    if (letto == 0) scritte.push_back(r);
  }
  if (status == 0 && (!conFile || !chiusure_contabili::FileConcorde(scritte, chiusura))) status = 5;

  CMovConArray righe;
  for (size_t i = 0; status == 0 && i < scritte.size() && running.load(); ++i) {
    tag_MovCon r = scritte[i];
    // Unflagged rows belong to an income pair that happened to touch the balance-sheet
    // contra-account, and income balances are not carried into the new year.
    if (!(r.Flags() & MCO_RIGHE_EXTRA)) continue;
    if (r.Conto() == -1) r.SetConto(p.contoPatrimoniale);
    if (r.Contropartita() == -1) r.SetContropartita(p.contoPatrimoniale);
    tag_RecAna a;
    // Read only for the progress line, so a missing account is passed over here. The posting below
    // fails on it when it updates the totals.
    if (chiusure_contabili::LeggiConto(r.Conto(), &a))
      passo(win::Format("%d - %-.*s - %-.*s", a.Numero(), 15, a.Codice().c_str(), 40, a.RagioneSociale().c_str()));
    // A debit balance of 600 was closed with an 'A' row, so it becomes a 'D' row of 600 and the
    // account starts the year with the same balance.
    r.SetDareAvere(r.DareAvere() == 'A' ? 'D' : 'A');
    r.SetDataRegistrazione(p.dataRegistrazione);
    r.SetDataDocumento(p.dataDocumento);
    // The field is emptied first so that nothing of the closing's text stays in the width that
    // MovimentoGiaEseguito compares.
    std::memset(r.DescrizionePtr(), 0, tag_MovCon::kDescrizioneWidth);
    r.SetDescrizione(chiusure_contabili::kDesApertura);
    chiusure_contabili::MettiCausale(r, p.causale);
    righe.push_back(r);
  }
  // The stop is tested before the empty list, otherwise a run stopped before its first row would
  // be reported as a closing without balance-sheet rows.
  if (status == 0 && !running.load()) {
    e.interrotta = true;
  } else if (status == 0 && righe.empty()) {
    status = 2;
  } else if (status == 0) {
    CCommonContabilita cc;
    if (!cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                  NumeroMovimento::Nuovo))
      status = -1;
    e.avvisi = cc.PrendiAvvisi();
    if (status == 0) e.movimento = righe[0].Numero();  // the number it took
  }
  if (status == 0 && !e.interrotta) {
    if (!tran.Conferma()) status = -1;
  } else {
    tran.Annulla();
  }
  // Reached on every path once the transaction has started, and only after it has ended, because
  // the turn on the previous year's accounts was taken inside it.
  chiudi();
  if (status != 0 || e.interrotta) {
    e.movimento = 0;
    e.status = e.interrotta ? 0 : status;
    return e;
  }
  e.righe = static_cast<int>(righe.size());
  return e;
}

}  // namespace orv::accounting
