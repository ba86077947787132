// CZEFBtFile: each member is one engine call with the caller's descriptor
// and buffers, followed by the uniform error message unless the caller
// asked for silence or the status is one the member expects.
#include "ZEFBtFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <thread>
#include <utility>

#include <QtGlobal>

#include "Btrieve.h"
#include "Cp1252.h"
#include "DataRoot.h"
#include "ErroriImprevisti.h"
#include "Format.h"
#include "OrdineBlocchi.h"
#include "SystemPath.h"

CZEFBtFile gBtFile;

namespace {

constexpr int kNoQuietStatus = -1;  // every nonzero status is reported

// A transaction is open (read by every engine call, workers' scans too).
std::atomic<bool> gInTransazione{false};
// A collision with another workstation has been said in plain words in the
// current transaction: its further echoes (every later call of a
// transaction the server rolled back answers the same status) are not.
bool gConcorrenzaDetta = false;
// The same for a server that stopped answering: inside a transaction once,
// outside one until the server answers again or the clerk has had time to
// try anew (a call failing right after the message is its echo).
std::atomic<bool> gServerPersoDetto{false};
std::chrono::steady_clock::time_point gServerPersoQuando;
constexpr auto kEcoServerPerso = std::chrono::seconds(3);
// A write went to the engine in the current transaction: only then can a
// lost server have taken changes with it.
bool gScrittoInTransazione = false;
// ...and on a server root: its end's refusals are the server's.
bool gScrittoSulServer = false;
// A refusal of the disk or of the server (no room, read-only, an I/O
// error) has been said in the current transaction: the rest of it, its end
// included, answers the same and is not said again.
bool gGuastoDetto = false;
// The files the current transaction wrote, as the clerk knows them, in the
// order of their first write: those its end did not save.
std::vector<std::string> gFileScritti;
// Their paths, as the engine names them (which the writes are told apart by).
std::vector<std::string> gPercorsiScritti;
// The last record read on each position block in the current transaction:
// a Delete carries no record, the clerk is told which one it was.
std::unordered_map<const void*, std::string> gLetti;
// How the program names an open file and a record to a clerk (DataFiles.h
// registers them).
std::string (*gNomeArchivio)(const tag_BTRVFilePrm*) = nullptr;
std::string (*gDescriviRecord)(const tag_BTRVFilePrm*, const void*, uint32_t) = nullptr;
// What the last commit came to (EndTran, or a write outside a transaction).
std::atomic<EsitoCommit> gEsitoCommit{EsitoCommit::NonSalvato};
// The commits of this thread whose outcome was not known.
thread_local long tCommitIncerti = 0;
const char* const kMsgCommitIncerto =
    "Il disco ha dato un errore alla fine del salvataggio e non è stato possibile rileggere se le modifiche\n"
    "sono state salvate: controllare i dati prima di ripetere l'operazione."_cp;
// Who tells the clerk (see SetSegnalatore).
Interlocutore gSegnalatore;
// Where this thread's messages go instead (SegnalazioniVerso).
thread_local DestinoAvvisi* tDestino = nullptr;
// A notice for the reporter said by the thread of an open transaction
// waits for its end: the clerk sees no box in the middle of a save. A
// question is asked at once, and what the transaction's own begin, end or
// abort answers is said at once.
std::thread::id gFiloTransazione;
std::vector<std::function<void()>> gInAttesa;
// The transaction is to be rolled back at its end (NonConfermare).
bool gNonConfermare = false;
// The wait for a file's turn another workstation holds (SetAttesaTurno).
std::function<bool(const std::string&)> gAttesaTurno;

// Says what waited for the end of the transaction.
void DiciInAttesa() {
  for (const auto& dire : std::exchange(gInAttesa, {})) dire();
}

std::string NomeArchivio(const tag_BTRVFilePrm* prm) {
  std::string nome = gNomeArchivio ? gNomeArchivio(prm) : std::string();
  return nome.empty() ? std::string(prm->FileName) : nome;
}

// The record as a clerk knows it ("l'ordine cliente n. 12 del
// 03/04/2024"); without a record or a name for it, a record of the archive.
std::string NomeRecord(const tag_BTRVFilePrm* prm, const void* record, uint32_t length) {
  std::string nome = record && gDescriviRecord ? gDescriviRecord(prm, record, length) : std::string();
  return nome.empty() ? win::Format("un record dell'archivio \"%s\"", NomeArchivio(prm).c_str()) : nome;
}

// Every engine call of the class: any answer but "unreachable" is the
// server answering again, so its loss is news once more.
// With identita, the engine gives in the same call the identity of the
// record the call leaves current.
int Engine(uint16_t op, void* posBlock, void* data, uint32_t* dataLen, void* key, uint8_t keyLength, int8_t keyNumber,
           int64_t* identita = nullptr) {
  const int status = identita ? BtrCallIdentity(op, posBlock, data, dataLen, key, keyLength, keyNumber, identita)
                              : BTRCALL(op, posBlock, data, dataLen, key, keyLength, keyNumber);
  if (status != B_SERVER_UNREACHABLE && gServerPersoDetto && !gInTransazione) gServerPersoDetto = false;
  return status;
}

bool Scrittura(int op) { return op == B_INSERT || op == B_INSERT_EXTENDED || op == B_UPDATE || op == B_DELETE; }

// Notes what a commit came to: End's, or a write's outside a transaction
// (its own commit). A server lost with changes on their way may have
// taken them or not (and is said so).
void NotaEsito(int op, int status) {
  if (op != B_END_TRAN && (!Scrittura(op) || gInTransazione)) return;
  const bool perso = status == B_SERVER_UNREACHABLE && (op != B_END_TRAN || gScrittoInTransazione);
  gEsitoCommit = status == 0                           ? EsitoCommit::Salvato
                 : status == B_COMMIT_UNKNOWN || perso ? EsitoCommit::Incerto
                                                       : EsitoCommit::NonSalvato;
  if (gEsitoCommit == EsitoCommit::Incerto) ++tCommitIncerti;
}

// A Get that transfers a record (no key-only read, lock biases aside).
bool LetturaRecord(int op) {
  const int base = op % 100;
  return op < 1000 && base >= B_GET_EQUAL && base <= B_GET_LAST;
}

bool Concorrenza(int status) { return status == B_CONFLICT || status == B_DEADLOCK; }

const char* WhereOrError(const char* where) { return where ? where : "Errore!"; }

const char* OperationName(int code) {
  switch (code) {
    case 0:
      return "BtOpen";
    case 1:
      return "BtClose";
    case 2:
      return "BtInsert";
    case 3:
      return "BtUpdate";
    case 4:
      return "BtDelete";
    case 5:
      return "BtGetEqual";
    case 6:
      return "BtGetNext";
    case 7:
      return "BtGetPrevious";
    case 8:
      return "BtGetGreater";
    case 9:
      return "BtGetGreaterEqual";
    case 10:
      return "BtGetLessThan";
    case 11:
      return "BtGetLessEqual";
    case 12:
      return "BtGetFirst";
    case 13:
      return "BtGetLast";
    case 14:
      return "BtCreate";
    case 15:
      return "BtStat";
    case 16:
      return "BtExtend";
    case 17:
      return "BtSetDirectory";
    case 18:
      return "BtGetDirectory";
    case 20:
      return "BtEndTran";
    case 21:
      return "BtAbortTran";
    case 22:
      return "BtGetPosition";
    case 23:
      return "BtGetDirect";
    case 24:
      return "BtStepNext";
    case 25:
      return "BtStop";
    case 26:
      return "BtVersion";
    case 27:
      return "BtUnlock";
    case 28:
      return "BtReset";
    case 29:
      return "BtSetOwner";
    case 30:
      return "BtClearOwner";
    case 31:
      return "BtCreateSIndex";
    case 32:
      return "BtDropSIndex";
    case 33:
      return "BtStepFirst";
    case 34:
      return "BtStepLast";
    case 35:
      return "BtStepPrevious";
    case 36:
      return "BtGetNext_Ext";
    case 40:
      return "BtInsert_Ext";
    case 1019:
      return "BtBeginTran";
    default:
      return "Operazione sconosciuta";
  }
}

// The status said in Italian: the clerk reads it in the error message.
const char* StatusText(int status) {
  switch (status) {
    case 1:
      return "Operazione non valida";
    case 2:
      return "Errore di lettura o scrittura sul disco";
    case 3:
      return "Il file non \xE8 aperto";
    case 4:
      return "Il codice cercato non esiste";
    case 5:
      return "Esiste gi\xE0 un record con lo stesso codice";
    case 6:
      return "Numero di chiave non valido";
    case 7:
      return "Il numero di chiave \xE8 cambiato";
    case 8:
      return "Posizione corrente non valida";
    case 9:
      return "Fine del file";
    case 10:
      return "Il campo chiave non \xE8 modificabile";
    case 11:
      return "Nome del file non valido";
    case 12:
      return "Il file non \xE8 stato trovato";
    case 18:
      return "Il disco \xE8 pieno";
    case 14:
      return "Il giornale delle transazioni del file non \xE8 valido: il file resta chiuso";
    case 20:
      return "Il server dei dati non \xE8 raggiungibile";
    case 22:
      return "Il record letto o scritto non ha la lunghezza attesa";
    case 30:
      return "Il file \xE8 danneggiato o non \xE8 un archivio del programma";
    case 37:
      return "Una transazione \xE8 gi\xE0 in corso";
    case 39:
      return "Nessuna transazione in corso";
    case 46:
      return "Scrittura non permessa: file in sola lettura o permessi mancanti";
    case 47:
      return "Al posto del file c'\xE8 una cartella";
    case 48:
      return "Il file non si pu\xF2 leggere: mancano i permessi di lettura";
    case 51:
      return "Una cartella del percorso non si pu\xF2 leggere: mancano i permessi";
    case 52:
      return "La cartella del file non si pu\xF2 scrivere: mancano i permessi di scrittura";
    case 59:
      return "Il file esiste gi\xE0";
    case 78:
      return "Il server dei dati ha interrotto un blocco reciproco: la transazione \xE8 stata annullata";
    case 80:
      return "Il record \xE8 stato modificato da un'altra postazione dopo la lettura";
    case 84:
      return "Il record \xE8 in uso da un'altra postazione";
    case 85:
      return "Il file \xE8 in uso da un altro programma";
    case 86:
      return "Troppi file aperti nel sistema";
    case 94:
      return "Il server dei dati ha rifiutato l'accesso";
    case 95:
      return "L'utente del server dei dati non ha il permesso di leggere e scrivere questi dati: l'amministratore "
             "del server deve concedergli lettura e scrittura di tutte le tabelle del database e l'uso delle sue "
             "sequenze";
    case 96:
      return "Il database del server non \xE8 ancora pronto per il programma e questo utente non pu\xF2 prepararlo: "
             "l'amministratore del server deve avviare il programma una volta su questi dati (o copiarveli con "
             "--copia-dati) accedendo come proprietario dei dati";
    case 97:
      return "L'utente del server dei dati non ha il permesso di usare lo schema dei dati: l'amministratore del "
             "server deve concedergli l'uso dello schema (GRANT USAGE ON SCHEMA public), poi lettura e scrittura di "
             "tutte le tabelle e l'uso delle sequenze";
    case 98:
      return "Creare o cancellare archivi sul server dei dati spetta a un utente che lavora come proprietario dei "
             "dati: questo utente pu\xF2 soltanto leggere e scrivere i dati";
    case 99:
      return "Errore del disco alla fine della scrittura: non si sa se \xE8 stata salvata";
    default:
      return "Errore dell'archivio";
  }
}

void MessageServerPerso(int op, const std::string& testo = std::string());

// A record the transaction now holds, for the lock-order check: a locked
// read, a file's turn, a rewrite or a deletion (the record changed is the
// one last read, whatever key a rewrite gives it).
void Presa(int op, const tag_BTRVFilePrm* prm, const void* data, uint32_t length) {
  if (op == B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL && data) {
    bt_ordine::Presa(prm, prm->FileName, BtPresa::LetturaBloccata, data, length);
  } else if (op == B_FILE_TURN) {
    bt_ordine::Presa(prm, prm->FileName, BtPresa::Turno, nullptr, 0);
  } else if (op == B_UPDATE || op == B_DELETE) {
    const auto letto = gLetti.find(prm->PosBlock);
    if (letto != gLetti.end())
      bt_ordine::Presa(prm, prm->FileName, BtPresa::Scrittura, letto->second.data(), uint32_t(letto->second.size()));
    else if (data)
      bt_ordine::Presa(prm, prm->FileName, BtPresa::Scrittura, data, length);
    if (op == B_UPDATE) bt_ordine::Tenuto(prm, prm->FileName, data, length);
  }
}

// Whether a failure goes unreported.
bool Zitto(BtSilenzio silent) { return silent != BtSilenzio::Segnala; }

bool Identita(tag_BTRVFilePrm* prm, int64_t* id) {
  uint32_t len = sizeof *id;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  return Engine(B_GET_POSITION, prm->PosBlock, id, &len, key, KEY_BUFFER_SIZE, 0) == 0;
}

// A path of the system in a message (cp1252).
std::string Percorso(const char* path) { return win::PathToCp1252(win::SystemPath(path ? path : "")); }

// What a login of the server may not do, and what its administrator
// does about it (cosa from a small letter, to follow a colon).
struct Diritto {
  const char* cosa;
  const char* rimedio;
};
constexpr const char* kConcediTabelle =
    "lettura e scrittura di tutte le tabelle del database e l'uso delle sue sequenze (GRANT SELECT, INSERT, UPDATE, "
    "DELETE ON ALL TABLES IN SCHEMA public; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public)";
bool DirittoDelServer(int status) { return status >= B_LOGIN_REFUSED && status <= B_OWNER_ONLY; }
Diritto DirittoMancante(int status) {
  switch (status) {
    case B_LOGIN_REFUSED:
      return {"il server dei dati ha rifiutato l'accesso (utente o password non accettati)",
              "chiedere a chi amministra il server dei dati di controllare l'accesso"};
    case B_NOT_PREPARED:
      return {"il database del server non \xE8 ancora pronto per il programma e questo utente non pu\xF2 prepararlo",
              "l'amministratore del server deve avviare il programma una volta su questi dati (o copiarveli con "
              "--copia-dati) accedendo come proprietario dei dati"};
    case B_NO_SCHEMA:
      return {"l'utente del server dei dati non ha il permesso di usare lo schema dei dati",
              "l'amministratore del server deve concedergli l'uso dello schema (GRANT USAGE ON SCHEMA public), poi "
              "lettura e scrittura di tutte le tabelle e l'uso delle sequenze (GRANT SELECT, INSERT, UPDATE, DELETE ON "
              "ALL TABLES IN SCHEMA public; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public)"};
    case B_OWNER_ONLY:
      return {"creare o cancellare archivi sul server dei dati spetta a un utente che lavora come proprietario dei "
              "dati, e questo utente pu\xF2 soltanto leggere e scrivere i dati",
              "farlo accedendo al server come proprietario dei dati"};
    default:  // B_NO_RIGHTS
      return {"l'utente del server dei dati non ha il permesso di leggere questi dati", nullptr};
  }
}
std::string Maiuscola(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

// In plain words a write, a read or a transaction's end (file null) that
// the disk or the server refused: no room, read-only (a file, a disk, a
// server or transaction that may only read), a folder that may not be
// written (cartella: its path, or the folders of the files written), an
// I/O error, a right the server's login lacks; what happened, naming the
// file, then what was not done (at an end, naming the files written when
// given) and what to do. "" for any other status.
std::string TestoGuasto(int op, int status, const char* file, bool server, const std::vector<std::string>& scritti = {},
                        const std::string& cartella = {}) {
  // What needs writing: a write, a Create, a read that locks for one (or a
  // file's turn), an end.
  const bool scrive = Scrittura(op) || op == B_CREATE || op == B_END_TRAN || op == B_ABORT_TRAN ||
                      (op >= B_MULTIPLE_WAIT_LOCK && op < B_MULTIPLE_WAIT_LOCK + 100);
  const bool lettura = (file && status == B_IO_ERROR && !Scrittura(op)) || (DirittoDelServer(status) && !scrive);
  std::string cosa, rimedio;
  switch (status) {
    case B_FOLDER_WRITE_DENIED:
      if (cartella.empty())
        cosa = "Una cartella dei dati non può essere scritta: mancano i permessi di scrittura, e il salvataggio "_cp
               "crea accanto ai file un file di appoggio";
      else if (cartella.find('\n') == std::string::npos)
        cosa = win::Format("La cartella\n%s\nnon può essere scritta: mancano i permessi di scrittura, e il "_cp
                           "salvataggio crea accanto al file un file di appoggio",
                           cartella.c_str());
      else
        cosa = win::Format("Una delle cartelle\n%s\nnon può essere scritta: mancano i permessi di scrittura, e il "_cp
                           "salvataggio crea accanto ai file un file di appoggio",
                           cartella.c_str());
      cosa += file ? win::Format(": il file\n%s\nnon è stato scritto."_cp, file) : std::string(".");
      rimedio = "chiedere a chi amministra il computer di rendere scrivibile la cartella, poi ripetere l'operazione.";
      break;
    case B_NO_RIGHTS:
      if (scrive) {
        cosa = "L'utente del server dei dati può soltanto leggere i dati, e l'operazione richiede di scriverli"_cp;
        cosa += file ? win::Format(": il file\n%s\nnon è stato scritto."_cp, file) : std::string(".");
      } else {
        cosa = file ? win::Format("L'utente del server dei dati non ha il permesso di leggere il file\n%s", file)
                    : std::string("L'utente del server dei dati non ha il permesso di leggere questi dati.");
      }
      rimedio = std::string("l'amministratore del server deve concedergli ") + kConcediTabelle + ".";
      break;
    case B_LOGIN_REFUSED:
    case B_NOT_PREPARED:
    case B_NO_SCHEMA:
    case B_OWNER_ONLY: {
      const Diritto d = DirittoMancante(status);
      cosa = Maiuscola(d.cosa);
      cosa += !file     ? std::string(".")
              : lettura ? win::Format(", leggendo il file\n%s", file)
                        : win::Format(": il file\n%s\nnon è stato scritto."_cp, file);
      rimedio = std::string(d.rimedio) + ", poi ripetere l'operazione.";
      break;
    }
    case B_ACCESS_DENIED:
      if (server) {
        cosa =
            "Il server dei dati accetta soltanto letture (è un server di sola consultazione, o le sue transazioni "_cp
            "sono di sola lettura)";
        cosa += file ? win::Format(": il file\n%s\nnon è stato scritto."_cp, file) : std::string(".");
        rimedio = "chiedere a chi amministra il server dei dati di renderlo scrivibile, poi ripetere l'operazione.";
      } else {
        cosa = file ? win::Format("Il file\n%s\nnon può essere scritto: è in sola lettura o mancano i permessi di "_cp
                                  "scrittura.",
                                  file)
                    : "I dati non possono essere scritti: il disco o i file sono in sola lettura o mancano i "
                      "permessi di scrittura.";
        rimedio = file ? "chiedere a chi amministra il computer di renderlo scrivibile."
                       : "chiedere a chi amministra il computer di renderli scrivibili.";
      }
      break;
    case B_DISK_FULL:
      cosa = server ? "Il disco del server dei dati è pieno"_cp : "Il disco è pieno"_cp;
      cosa += file ? win::Format(": il file\n%s\nnon è stato scritto."_cp, file) : std::string(".");
      rimedio = server ? "chi amministra il server dei dati deve liberare spazio sul suo disco, poi ripetere "
                         "l'operazione."
                       : "liberare spazio sul disco e ripetere l'operazione.";
      break;
    case B_IO_ERROR:
      if (server)
        cosa = (file ? win::Format("Il server dei dati ha dato un errore %s il file\n%s\n",
                                   lettura ? "leggendo" : "scrivendo", file)
                     : std::string("Il server dei dati ha dato un errore durante il salvataggio ")) +
               "(un errore del suo disco o del server stesso).";
      else
        cosa = file ? win::Format("Il disco ha dato un errore %s il file\n%s", lettura ? "leggendo" : "scrivendo", file)
                    : std::string("Il disco ha dato un errore durante il salvataggio.");
      rimedio = server ? "avvisare chi amministra il server dei dati, poi ripetere l'operazione."
                       : "controllare il disco e ripetere l'operazione.";
      break;
    default:
      return std::string();
  }
  std::string esito = lettura ? "\nLa lettura non è stata eseguita: "_cp : "\nLe modifiche non sono state salvate: ";
  if (!file && !scritti.empty()) {
    esito = scritti.size() == 1 ? "\nLe modifiche al file\n" : "\nLe modifiche ai file\n";
    for (const auto& nome : scritti) esito += nome + "\n";
    esito += "non sono state salvate: ";
  }
  return cosa + esito + rimedio;
}

// The same for a Create of the file at path refused as read-only (the rest
// as at the opening: TestoRifiutoDelSistema).
std::string TestoCreazioneRifiutata(int status, const char* path) {
  const bool server = dataroot::IsServerAddress(path);
  const std::string file = win::Format("Il file\n%s\nnon è stato creato"_cp, Percorso(path).c_str());
  switch (status) {
    case B_ACCESS_DENIED:
      if (server)
        return file + ": il server dei dati accetta soltanto letture (è un server di sola consultazione, o le sue "_cp
                      "transazioni sono di sola lettura).\nChiedere a chi amministra il server dei dati di renderlo "
                      "scrivibile, poi riprovare.";
      return file +
             win::Format(": la cartella\n%s\nè in sola lettura o mancano i permessi di scrittura.\nChiedere a chi "_cp
                         "amministra il computer di renderla scrivibile, poi riprovare.",
                         Percorso(std::filesystem::path(path).parent_path().c_str()).c_str());
    default:
      return std::string();
  }
}

// One record call on prm's position block: reported unless silent, 0, or
// the status the member expects. Done, it puts in identita (when given)
// the identity of the record read or written (0: none); failed, it leaves
// it.
int RecordCall(CZEFBtFile& bt, BtOperation op, tag_BTRVFilePrm* prm, void* data, uint32_t* dataLen, void* key,
               int8_t keyNumber, const char* where, bool silent, int quietStatus, int64_t* identita = nullptr) {
  int64_t corrente = 0;
  int status =
      Engine(op, prm->PosBlock, data, dataLen, key, KEY_BUFFER_SIZE, keyNumber, identita ? &corrente : nullptr);
  if (status == 0 && identita) *identita = corrente;
  NotaEsito(op, status);
  if (gInTransazione) {
    if (Scrittura(op)) gScrittoInTransazione = true;
    if (Scrittura(op) &&
        std::find(gPercorsiScritti.begin(), gPercorsiScritti.end(), prm->FileName) == gPercorsiScritti.end()) {
      const bool server = dataroot::IsServerAddress(prm->FileName);
      gScrittoSulServer = gScrittoSulServer || server;
      gPercorsiScritti.emplace_back(prm->FileName);
      std::string nome = server ? NomeArchivio(prm) : Percorso(prm->FileName);
      if (std::find(gFileScritti.begin(), gFileScritti.end(), nome) == gFileScritti.end())
        gFileScritti.push_back(std::move(nome));
    }
    if (status == 0) Presa(op, prm, data, *dataLen);
    if (status == 0 && data && LetturaRecord(op))
      gLetti[prm->PosBlock].assign(static_cast<const char*>(data), *dataLen);
  }
  // A record another workstation changed since it was read is never
  // overwritten: the clerk reads it again, told which record it was. Any
  // other collision with another workstation (a deadlock the server broke,
  // a key taken at the same moment) is said once, in plain words.
  if (Concorrenza(status) && !silent) {
    if (gInTransazione && gConcorrenzaDetta) return status;
    if (status == B_CONFLICT && (op == B_UPDATE || op == B_DELETE)) {
      const void* record = data;
      uint32_t length = data ? *dataLen : 0;
      if (op == B_DELETE) {
        const auto letto = gLetti.find(prm->PosBlock);
        record = letto != gLetti.end() ? letto->second.data() : nullptr;
        length = letto != gLetti.end() ? uint32_t(letto->second.size()) : 0;
      }
      bt.Segnala(
          Avviso::Archivio(op, status, WhereOrError(where),
                           win::Format("Nel frattempo un'altra postazione ha modificato %s: %s.\nRileggere i dati e "
                                       "ripetere l'operazione."_cp,
                                       NomeRecord(prm, record, length).c_str(),
                                       op == B_UPDATE ? "la modifica non è stata salvata"_cp
                                                      : "la cancellazione non è stata eseguita"_cp)));
      gConcorrenzaDetta = gInTransazione;
    } else {
      bt.MessageSalvataggioConcorrente();
    }
    return status;
  }
  // Another workstation held the record (or the file's turn) beyond the
  // wait limit: said once, naming what it holds; trying again is safe.
  if (status == B_RECORD_IN_USE && !silent) {
    if (gInTransazione && gConcorrenzaDetta) return status;
    const void* record = op == B_UPDATE ? data : nullptr;
    uint32_t length = record ? *dataLen : 0;
    if (op == B_DELETE)
      if (const auto letto = gLetti.find(prm->PosBlock); letto != gLetti.end()) {
        record = letto->second.data();
        length = uint32_t(letto->second.size());
      }
    const std::string cosa = op == B_FILE_TURN ? win::Format("l'archivio \"%s\"", NomeArchivio(prm).c_str())
                                               : NomeRecord(prm, record, length);
    bt.Segnala(Avviso::Archivio(
        op, status, WhereOrError(where),
        win::Format("Un'altra postazione sta usando %s: dopo alcuni secondi di attesa l'operazione è stata "
                    "annullata.\nRiprovare tra poco."_cp,
                    cosa.c_str()),
        Avviso::Tipo::Attenzione));
    gConcorrenzaDetta = gInTransazione;
    return status;
  }
  // The server went away before or during the call: a write that may have
  // reached it names its file; anything else is said plainly (see
  // MessageServerPerso).
  if (status == B_SERVER_UNREACHABLE && !silent) {
    MessageServerPerso(op, Scrittura(op) && !gInTransazione
                               ? win::Format("Il server dei dati non risponde: l'operazione sul file\n%s\npotrebbe non "
                                             "essere stata eseguita.\nControllare la rete, rileggere i dati e ripetere "
                                             "l'operazione se serve.",
                                             NomeArchivio(prm).c_str())
                               : std::string());
    return status;
  }
  if (status != 0 && status != quietStatus && !silent) bt.ErroreDelFile(op, status, prm, WhereOrError(where));
  return status;
}

// Key-only reads transfer no record: no data buffer and a zero length.
int KeyCall(CZEFBtFile& bt, BtOperation op, tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where,
            bool silent, int quietStatus) {
  uint32_t noData = 0;
  return RecordCall(bt, op + B_GET_KEY, prm, nullptr, &noData, key, keyNumber, where, silent, quietStatus);
}

// The server stopped answering: said once in a transaction, and outside
// one not again for its echoes. Changes are said lost only when the
// transaction has written some; a read, an open or a transaction not yet
// begun lose nothing. A text given says it instead.
void MessageServerPerso(int op, const std::string& testo) {
  if (gServerPersoDetto && (gInTransazione || std::chrono::steady_clock::now() - gServerPersoQuando < kEcoServerPerso))
    return;
  gServerPersoDetto = true;
  // Lost before the commit was asked, the server rolls the transaction
  // back: its changes are not saved. Lost at the commit, they may be.
  std::string persi;
  if (gInTransazione && gScrittoInTransazione && op != B_END_TRAN) {
    persi = gFileScritti.empty()       ? "Il server dei dati non risponde: le modifiche in corso\n"
            : gFileScritti.size() == 1 ? "Il server dei dati non risponde: le modifiche al file\n"
                                       : "Il server dei dati non risponde: le modifiche ai file\n";
    for (const auto& nome : gFileScritti) persi += nome + "\n";
    persi += "non sono state salvate (il server annulla la transazione interrotta).\nControllare la rete, "
             "rileggere i dati e ripetere l'operazione.";
  }
  gBtFile.Segnala(
      Avviso::Archivio(op, B_SERVER_UNREACHABLE, std::string(),
                       !testo.empty()   ? testo
                       : !persi.empty() ? persi
                       : gInTransazione && gScrittoInTransazione
                           ? "Il server dei dati non risponde: le modifiche in corso potrebbero non essere state "
                             "salvate.\nControllare la rete, rileggere i dati e ripetere l'operazione se serve."
                           : "Il server dei dati non risponde.\nControllare la rete e ripetere l'operazione."));
  gServerPersoQuando = std::chrono::steady_clock::now();
}

// The folders of the files the transaction wrote, one a line (local
// files only).
std::string CartelleScritte() {
  std::vector<std::string> cartelle;
  for (const auto& p : gPercorsiScritti) {
    if (dataroot::IsServerAddress(p)) continue;
    std::string c = Percorso(std::filesystem::path(p).parent_path().c_str());
    if (std::find(cartelle.begin(), cartelle.end(), c) == cartelle.end()) cartelle.push_back(std::move(c));
  }
  std::string out;
  for (const auto& c : cartelle) out += (out.empty() ? "" : "\n") + c;
  return out;
}

// A rollback the engine could not finish. What failed before it was said
// already (detto: the end that failed), and the engine takes back at the
// next opening what the rollback left: the detail goes to the log, and the
// clerk hears of it only when nothing was said of the transaction, in
// plain words.
void RollbackNonRiuscito(CZEFBtFile& bt, int status, bool detto = false) {
  qWarning("%s", win::Cp1252ToUtf8(win::Format("Annullamento della transazione non riuscito: operazione %d (%s), "
                                               "errore %d - %s",
                                               B_ABORT_TRAN, OperationName(B_ABORT_TRAN), status, StatusText(status)))
                     .c_str());
  if (status == B_NO_TRANSACTION || detto) return;
  if (Concorrenza(status)) return bt.MessageSalvataggioConcorrente();
  if (status == B_SERVER_UNREACHABLE) return MessageServerPerso(B_ABORT_TRAN);
  if (gGuastoDetto || gConcorrenzaDetta) return;
  const std::string testo =
      TestoGuasto(B_ABORT_TRAN, status, nullptr, gScrittoSulServer, gFileScritti, CartelleScritte());
  if (testo.empty()) return;
  gGuastoDetto = true;
  bt.Segnala(Avviso::Archivio(B_ABORT_TRAN, status, std::string(), testo));
}

// Begin, End, Abort: no position block, no buffers, never silent. A Begin
// refused because one is open says refusal instead, when given.
bool TranCall(CZEFBtFile& bt, BtOperation op, const char* refusal = nullptr) {
  uint32_t noData = 0;
  int status = Engine(op, nullptr, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
  if (op == B_ABORT_TRAN && status != 0)
    RollbackNonRiuscito(bt, status);
  else if (refusal && status == B_TRANSACTION_ACTIVE)
    bt.Segnala(Avviso::Archivio(op, status, std::string(), refusal));
  else if (status == B_ACCESS_DENIED)
    bt.Segnala(Avviso::Archivio(op, status, std::string(), TestoGuasto(op, status, nullptr, false)));
  else if (Concorrenza(status))
    bt.MessageSalvataggioConcorrente();
  else if (status != 0)
    bt.BtError(op, status, "");
  return status == 0;
}

}  // namespace

// Reads ---------------------------------------------------------------------

int CZEFBtFile::GetEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                            BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_EQUAL, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    kNoQuietStatus, identita);
}

int CZEFBtFile::GetEqualTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                               const char* where, BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_EQUAL, prm, record, dataLen, key, keyNumber, where, Zitto(silent), kNoQuietStatus,
                    identita);
}

int CZEFBtFile::CheckExistRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                              BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_EQUAL, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    B_KEY_VALUE_NOT_FOUND, identita);
}

int CZEFBtFile::CheckExistTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                                 const char* where, BtSilenzio silent) {
  return RecordCall(*this, B_GET_EQUAL, prm, record, dataLen, key, keyNumber, where, Zitto(silent),
                    B_KEY_VALUE_NOT_FOUND);
}

int CZEFBtFile::GetEqualLockRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                                const char* where, BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, prm, record, dataLen ? dataLen : &prm->DataLen, key,
                    keyNumber, where, Zitto(silent) && silent != BtSilenzio::TaceMancante,
                    silent == BtSilenzio::TaceMancante ? B_KEY_VALUE_NOT_FOUND : kNoQuietStatus, identita);
}

int CZEFBtFile::LettureFresche() {
  uint32_t noData = 0;
  return Engine(B_FRESH_READS, nullptr, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
}

int CZEFBtFile::TurnoFile(tag_BTRVFilePrm* prm, const char* where) {
  uint32_t noData = 0;
  // With a wait installed, the turn another workstation holds is waited
  // for as long as the wait goes on, asked again between its steps; the
  // transaction stays whole meanwhile. Given up, it is said as a wait
  // beyond the limit.
  if (gAttesaTurno && gInTransazione && std::this_thread::get_id() == gFiloTransazione) {
    const std::string cosa = win::Format("l'archivio \"%s\"", NomeArchivio(prm).c_str());
    bool atteso = false;
    for (;;) {
      const int status = Engine(B_FILE_TURN_NOWAIT, prm->PosBlock, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
      if (status == B_INVALID_OPERATION) break;  // an engine without the form: the turn's own wait
      if (status != B_RECORD_IN_USE) {
        if (atteso) gAttesaTurno("");
        if (status == 0) Presa(B_FILE_TURN, prm, nullptr, 0);
        if (status != 0) BtError(B_FILE_TURN, status, WhereOrError(where));
        return status;
      }
      atteso = true;
      const bool ancora = gAttesaTurno(cosa);
      if (ancora) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!ancora) {
        gAttesaTurno("");
        if (!gConcorrenzaDetta)
          Segnala(Avviso::Archivio(
              B_FILE_TURN, B_RECORD_IN_USE, WhereOrError(where),
              win::Format("Un'altra postazione sta usando %s: l'attesa è stata interrotta e l'operazione "
                          "annullata.\nRiprovare tra poco."_cp,
                          cosa.c_str()),
              Avviso::Tipo::Attenzione));
        gConcorrenzaDetta = true;
        return B_RECORD_IN_USE;
      }
    }
  }
  return RecordCall(*this, B_FILE_TURN, prm, nullptr, &noData, nullptr, 0, where, 0, kNoQuietStatus);
}

int CZEFBtFile::GetGreaterRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                              BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_GREATER, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    B_END_OF_FILE, identita);
}

int CZEFBtFile::GetGreaterEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                                   BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_GT_OR_EQ, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    B_END_OF_FILE, identita);
}

int CZEFBtFile::GetLessThanRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                               BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_LESS_THAN, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    B_END_OF_FILE, identita);
}

int CZEFBtFile::GetLessEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where,
                                BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_GET_LT_OR_EQ, prm, record, &prm->DataLen, key, keyNumber, where, Zitto(silent),
                    B_END_OF_FILE, identita);
}

int CZEFBtFile::GetLastRec(tag_BTRVFilePrm* prm, void* record, int8_t keyNumber, const char* where, BtSilenzio silent,
                           int64_t* identita) {
  unsigned char scratchKey[KEY_BUFFER_SIZE] = {};
  return RecordCall(*this, B_GET_LAST, prm, record, &prm->DataLen, scratchKey, keyNumber, where, Zitto(silent),
                    B_END_OF_FILE, identita);
}

int CZEFBtFile::GetEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where, BtSilenzio silent) {
  return KeyCall(*this, B_GET_EQUAL, prm, key, keyNumber, where, Zitto(silent), kNoQuietStatus);
}

int CZEFBtFile::GetGraterKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where, BtSilenzio silent) {
  return KeyCall(*this, B_GET_GREATER, prm, key, keyNumber, where, Zitto(silent), B_END_OF_FILE);
}

int CZEFBtFile::GetGreaterEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where,
                                   BtSilenzio silent) {
  return KeyCall(*this, B_GET_GT_OR_EQ, prm, key, keyNumber, where, Zitto(silent), B_END_OF_FILE);
}

int CZEFBtFile::GetLessThanKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where,
                               BtSilenzio silent) {
  return KeyCall(*this, B_GET_LESS_THAN, prm, key, keyNumber, where, Zitto(silent), B_END_OF_FILE);
}

int CZEFBtFile::GetLessEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where,
                                BtSilenzio silent) {
  return KeyCall(*this, B_GET_LT_OR_EQ, prm, key, keyNumber, where, Zitto(silent), B_END_OF_FILE);
}

int CZEFBtFile::GetLastKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where, BtSilenzio silent) {
  return KeyCall(*this, B_GET_LAST, prm, key, keyNumber, where, Zitto(silent), B_END_OF_FILE);
}

// Writes --------------------------------------------------------------------

int CZEFBtFile::InsertRec(tag_BTRVFilePrm* prm, void* record, const char* where, BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_INSERT, prm, record, &prm->DataLen, nullptr, -1, where, Zitto(silent), kNoQuietStatus,
                    identita);
}

int CZEFBtFile::InsertNewNumberRec(tag_BTRVFilePrm* prm, void* record, const char* where, uint32_t* dataLen,
                                   int64_t* identita) {
  uint32_t* len = dataLen ? dataLen : &prm->DataLen;
  const int status =
      RecordCall(*this, B_INSERT, prm, record, len, nullptr, -1, where, 0, B_DUPLICATE_KEY_VALUE, identita);
  // The new number is the transaction's until it ends.
  if (status == 0 && gInTransazione) bt_ordine::Presa(prm, prm->FileName, BtPresa::NuovoNumero, record, *len);
  return status;
}

int CZEFBtFile::InsertTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, const char* where,
                             BtSilenzio silent) {
  return RecordCall(*this, B_INSERT, prm, record, dataLen, nullptr, -1, where, Zitto(silent), kNoQuietStatus);
}

int CZEFBtFile::InsertRecs(tag_BTRVFilePrm* prm, const std::vector<const void*>& records, const char* where,
                           BtSilenzio silent) {
  // Count, then each record's length and bytes (at most 64 KB a call).
  const uint16_t size = uint16_t(prm->DataLen);
  const size_t most = (0xFFFF - 2) / (2 + size_t(size));
  for (size_t from = 0; from < records.size(); from += most) {
    const size_t n = std::min(most, records.size() - from);
    std::string buffer(2 + n * (2 + size_t(size)), '\0');
    const uint16_t count = uint16_t(n);
    std::memcpy(buffer.data(), &count, 2);
    for (size_t i = 0; i < n; ++i) {
      char* at = buffer.data() + 2 + i * (2 + size_t(size));
      std::memcpy(at, &size, 2);
      std::memcpy(at + 2, records[from + i], size);
    }
    uint32_t len = uint32_t(buffer.size());
    const int status = RecordCall(*this, B_INSERT_EXTENDED, prm, buffer.data(), &len, nullptr, -1, where, Zitto(silent),
                                  kNoQuietStatus);
    if (status != 0) return status;
  }
  return 0;
}

int CZEFBtFile::UpdateRec(tag_BTRVFilePrm* prm, void* record, const char* where, BtSilenzio silent, int64_t* identita) {
  return RecordCall(*this, B_UPDATE, prm, record, &prm->DataLen, nullptr, -1, where, Zitto(silent), kNoQuietStatus,
                    identita);
}

int CZEFBtFile::UpdateTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, const char* where,
                             BtSilenzio silent) {
  return RecordCall(*this, B_UPDATE, prm, record, dataLen, nullptr, -1, where, Zitto(silent), kNoQuietStatus);
}

int CZEFBtFile::DeleteRec(tag_BTRVFilePrm* prm, const char* where, BtSilenzio silent) {
  uint32_t noData = 0;
  return RecordCall(*this, B_DELETE, prm, nullptr, &noData, nullptr, -1, where, Zitto(silent), kNoQuietStatus);
}

// Files ---------------------------------------------------------------------

int CZEFBtFile::OpenFile(tag_BTRVFilePrm* prm, int8_t openMode, const char* where, BtSilenzio silent) {
  unsigned char ownerBuffer[1024] = {};  // no owner name
  uint32_t ownerLen = sizeof ownerBuffer;
  int status = Engine(B_OPEN, prm->PosBlock, ownerBuffer, &ownerLen, prm->FileName, KEY_BUFFER_SIZE, openMode);
  if (status != 0 && Zitto(silent) && (silent != BtSilenzio::TaceMancante || status == B_FILE_NOT_FOUND)) return status;
  if (status == 0) {
    unsigned char scratchKey[KEY_BUFFER_SIZE] = {};
    uint32_t statLen = BT_STATAREA_SIZE;
    status = Engine(B_STAT, prm->PosBlock, prm->StatBuf, &statLen, scratchKey, KEY_BUFFER_SIZE, 0);
    if (status == 0) return 0;
    // A failed Stat is reported whatever silent says; the file stays open.
  }
  ErroreApertura(status, prm->FileName, where);
  return status;
}

namespace {
// TestoErroreApertura for an Open (esito "aperto") or a Create ("creato").
std::string TestoRifiutoDelSistema(int status, const char* path, const char* where, const char* esito) {
  const std::string nome = Percorso(path);
  const std::string file =
      where ? win::Format("Il file\n%s\n(%s)\n", nome.c_str(), where) : win::Format("Il file\n%s\n", nome.c_str());
  const std::string non = win::Format("non è stato %s: "_cp, esito);
  if (status == B_NOT_A_FILE)
    return file + non + "al suo posto c'è una cartella.\nSpostare o rinominare la cartella e riprovare."_cp;
  if (status == B_READ_DENIED)
    return file + non +
           "non si può leggere, mancano i permessi di lettura.\nChiedere a chi amministra il computer di renderlo "_cp
           "leggibile e scrivibile.";
  // The disk, or the server, failed or had no room.
  const bool server = dataroot::IsServerAddress(path ? path : "");
  if (status == B_IO_ERROR)
    return file + non +
           (server ? "il server dei dati ha dato un errore (del suo disco o del server stesso).\nAvvisare chi "
                     "amministra il server dei dati, poi riprovare."
                   : "il disco ha dato un errore.\nControllare il disco e riprovare.");
  if (status == B_DISK_FULL)
    return file + non +
           (server ? "il disco del server dei dati è pieno.\nChi amministra il server dei dati deve liberare spazio "_cp
                     "sul suo disco, poi riprovare."
                   : "il disco è pieno.\nLiberare spazio sul disco e riprovare."_cp);
  if (DirittoDelServer(status)) {
    const Diritto d = DirittoMancante(status);
    return file + non + d.cosa + ".\n" +
           Maiuscola(d.rimedio ? std::string(d.rimedio)
                               : std::string("l'amministratore del server deve concedergli ") + kConcediTabelle) +
           ", poi riprovare.";
  }
  if (status == B_FOLDER_DENIED) {
    char folder[512] = {};
    BtrDeniedFolder(path, folder, sizeof folder);
    return win::Format("La cartella\n%s\nnon si può leggere: mancano i permessi.\n"_cp, Percorso(folder).c_str()) +
           file + non + "chiedere a chi amministra il computer di rendere la cartella leggibile e scrivibile.";
  }
  return std::string();
}
}  // namespace

std::string TestoErroreApertura(int status, const char* path, const char* where) {
  return TestoRifiutoDelSistema(status, path, where, "aperto");
}

void CZEFBtFile::ErroreDelFile(int operation, int status, const tag_BTRVFilePrm* prm, const char* where) {
  // The status text says nothing to a clerk: said in plain words only, once
  // in a transaction.
  const bool server = prm && dataroot::IsServerAddress(prm->FileName);
  const std::string testo =
      prm ? TestoGuasto(operation, status, (server ? NomeArchivio(prm) : Percorso(prm->FileName)).c_str(), server, {},
                        server ? std::string() : Percorso(std::filesystem::path(prm->FileName).parent_path().c_str()))
          : std::string();
  if (testo.empty()) return BtError(operation, status, where);
  if (gInTransazione && gGuastoDetto) return;
  gGuastoDetto = gInTransazione;
  Segnala(Avviso::Archivio(operation, status, where ? where : "", testo));
}

void CZEFBtFile::ErroreApertura(int status, const char* path, const char* where) {
  const std::string text = TestoErroreApertura(status, path, where);
  if (text.empty())
    BtError(B_OPEN, status, (where ? win::Format("%s\n> %s <", path, where) : std::string(path)).c_str());
  else
    Segnala(Avviso::Archivio(B_OPEN, status, where ? where : "", text));
}

int CZEFBtFile::CreateFileA(tag_BTRVFilePrm* prm, tag_FileDefinition* definition, int8_t mode) {
  // Modes below -3 ask the engine not to replace an existing file.
  int8_t createKey = mode >= -3 ? 0 : -1;
  int8_t openMode = mode >= -3 ? mode : static_cast<int8_t>(mode + 100);
  uint32_t defLen = BT_STATAREA_SIZE;
  int status = Engine(B_CREATE, prm->PosBlock, definition, &defLen, prm->FileName, KEY_BUFFER_SIZE, createKey);
  if (status != 0) {
    // What the system or the server refused is said in plain words.
    std::string testo = TestoRifiutoDelSistema(status, prm->FileName, nullptr, "creato");
    if (testo.empty()) testo = TestoCreazioneRifiutata(status, prm->FileName);
    const std::string where = win::Format("File (%s)", prm->FileName);
    if (testo.empty())
      BtError(B_CREATE, status, where.c_str());
    else
      Segnala(Avviso::Archivio(B_CREATE, status, where, testo));
    return status;
  }
  return OpenFile(prm, openMode, prm->FileName);
}

int CZEFBtFile::CloseFile(tag_BTRVFilePrm* prm, BtSilenzio silent) {
  uint32_t noData = 0;
  int status = Engine(B_CLOSE, prm->PosBlock, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
  if (status != 0 && !Zitto(silent)) BtError(B_CLOSE, status, "Errore!");
  return status;
}

int CZEFBtFile::Reset(const char* where, BtSilenzio silent) {
  uint32_t noData = 0;
  int status = Engine(B_RESET, nullptr, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
  if (status != 0 && !Zitto(silent)) BtError(B_RESET, status, WhereOrError(where));
  return status;
}

int CZEFBtFile::GetFileDefinition(tag_BTRVFilePrm* prm) {
  unsigned char scratchKey[KEY_BUFFER_SIZE] = {};
  uint32_t statLen = BT_STATAREA_SIZE;
  int status = Engine(B_STAT, prm->PosBlock, prm->StatBuf, &statLen, scratchKey, KEY_BUFFER_SIZE, 0);
  if (status != 0) {
    BtError(B_STAT, status, "Get BtStat");
    return 0;
  }
  return 1;
}

long CZEFBtFile::GetRecordCount(tag_BTRVFilePrm* prm, int keyNumber) {
  if (!GetFileDefinition(prm)) return -1;
  int32_t value = 0;
  if (keyNumber == -1) {
    std::memcpy(&value, prm->StatBuf + 6, 4);
    return value;
  }
  constexpr int kSegments = (BT_STATAREA_SIZE - KEY_SEGMENT_SPEC_START) / KEY_SEGMENT_SPEC_SIZE;
  const int segment = FirstKeySegment(prm->StatBuf, kSegments, keyNumber);
  if (segment >= kSegments) return 0;
  return static_cast<int32_t>(ReadKeySegment(prm->StatBuf, segment).distinct);
}

// Transactions --------------------------------------------------------------

bool CZEFBtFile::InitTran(const char* refusal) {
  if (!TranCall(*this, B_BEGIN_TRAN + B_CONCURRENT, refusal)) return false;
  gConcorrenzaDetta = false;
  gServerPersoDetto = false;
  gScrittoInTransazione = false;
  gScrittoSulServer = false;
  gGuastoDetto = false;
  gFileScritti.clear();
  gPercorsiScritti.clear();
  gLetti.clear();
  bt_ordine::FineTransazione();
  gFiloTransazione = std::this_thread::get_id();
  gNonConfermare = false;
  gInTransazione = true;
  return true;
}

bool CZEFBtFile::EndTran() {
  // Kept from committing: rolled back, said by whoever asked it.
  if (gNonConfermare) {
    AbortTran();
    gEsitoCommit = EsitoCommit::NonSalvato;
    return false;
  }
  uint32_t noData = 0;
  const int status = Engine(B_END_TRAN, nullptr, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
  NotaEsito(B_END_TRAN, status);
  if (status == 0) {
    gInTransazione = false;
    gLetti.clear();
    bt_ordine::FineTransazione();
    DiciInAttesa();
    return true;
  }
  const std::string guasto =
      TestoGuasto(B_END_TRAN, status, nullptr, gScrittoSulServer, gFileScritti, CartelleScritte());
  if (Concorrenza(status)) {
    // Found by the server at the end, or the end of a transaction a
    // collision already rolled back: said once, in plain words.
    MessageSalvataggioConcorrente();
  } else if (!guasto.empty()) {
    // The disk or the server refused the commit, or its write said so
    // already (the end answers the same).
    if (!gGuastoDetto) Segnala(Avviso::Archivio(B_END_TRAN, status, std::string(), guasto));
  } else {
    BtError(B_END_TRAN, status, "");
  }
  // A failed End has usually rolled everything back already: the Abort
  // then finds no transaction, which is no news to the clerk.
  if (status != B_NO_TRANSACTION) {
    const int abortStatus = Engine(B_ABORT_TRAN, nullptr, nullptr, &noData, nullptr, KEY_BUFFER_SIZE, 0);
    if (abortStatus != 0) RollbackNonRiuscito(*this, abortStatus, true);
  }
  gInTransazione = false;
  gLetti.clear();
  bt_ordine::FineTransazione();
  DiciInAttesa();
  return false;
}

bool CZEFBtFile::AbortTran() {
  const bool ok = TranCall(*this, B_ABORT_TRAN);
  gInTransazione = false;
  gLetti.clear();
  bt_ordine::FineTransazione();
  DiciInAttesa();
  return ok;
}

int CZEFBtFile::CloseTran(int abort) {
  CTransazione tran{CTransazione::InCorso{}};
  if (tran.Chiudi(abort == 0)) return 0;
  return abort != 0 ? abort : 1;
}

// Raw call and messages -----------------------------------------------------

int CZEFBtFile::BtrCall(BtOperation operation, void* posBlock, void* data, uint32_t* dataLen, void* key,
                        int8_t keyNumber, const char* where, BtSilenzio silent) {
  int status = Engine(operation, posBlock, data, dataLen, key, KEY_BUFFER_SIZE, keyNumber);
  NotaEsito(operation, status);
  if (status != 0 && !Zitto(silent)) BtError(operation, status, WhereOrError(where));
  return status;
}

void CZEFBtFile::MessageBtError(BtOperation operation, int status, const char* where, BtSilenzio silent) {
  if (!Zitto(silent)) BtError(operation, status, WhereOrError(where));
}

void CZEFBtFile::SetNomeArchivio(std::string (*nome)(const tag_BTRVFilePrm*)) { gNomeArchivio = nome; }

void CZEFBtFile::SetDescriviRecord(std::string (*descrivi)(const tag_BTRVFilePrm*, const void*, uint32_t)) {
  gDescriviRecord = descrivi;
}

void CZEFBtFile::MessageSalvataggioConcorrente() {
  if (gInTransazione && gConcorrenzaDetta) return;
  gConcorrenzaDetta = gInTransazione;
  Segnala(Avviso::Archivio(0, 0, std::string(),
                           "Un'altra postazione stava salvando nello stesso momento: il salvataggio è stato "
                           "annullato.\nSalvare di nuovo."_cp,
                           Avviso::Tipo::Attenzione));
}

void CZEFBtFile::BtError(int operation, int status, const char* where) {
  // What the server root answers is said in plain words, once in a
  // transaction: an operation and a status number tell a clerk nothing.
  if (Concorrenza(status)) return MessageSalvataggioConcorrente();
  if (status == B_SERVER_UNREACHABLE) return MessageServerPerso(operation);
  // A right the server's login lacks: said as such, once in a transaction.
  if (DirittoDelServer(status)) {
    if (gInTransazione && gGuastoDetto) return;
    gGuastoDetto = gInTransazione;
    Segnala(Avviso::Archivio(operation, status, where ? where : "", TestoGuasto(operation, status, nullptr, true)));
    return;
  }
  // A commit that may or may not be stored: said so, never as a failure.
  if (status == B_COMMIT_UNKNOWN) {
    Segnala(Avviso::Archivio(operation, status, where ? where : "", kMsgCommitIncerto));
    return;
  }
  if (status == B_RECORD_IN_USE) {
    if (gInTransazione && gConcorrenzaDetta) return;
    gConcorrenzaDetta = gInTransazione;
    Segnala(Avviso::Archivio(
        operation, status, where ? where : "",
        "Un'altra postazione sta usando gli stessi dati: dopo alcuni secondi di attesa l'operazione è stata "
        "annullata.\nRiprovare tra poco."_cp,
        Avviso::Tipo::Attenzione));
    return;
  }
  if (operation > B_MULTIPLE_WAIT_LOCK && operation < B_MULTIPLE_WAIT_LOCK + 100) operation -= B_MULTIPLE_WAIT_LOCK;
  const char* keyOnly = "";
  if (operation > B_GET_KEY && operation < 100) {
    operation -= B_GET_KEY;
    keyOnly = "+BtGetKey ";
  }
  std::string text = win::Format("Operazione %d - %s%s\nErrore %d - %s\n%s", operation, OperationName(operation),
                                 keyOnly, status, StatusText(status), where ? where : "");
  Segnala(Avviso::Archivio(operation, status, where ? where : "", text));
}

bool CZEFBtFile::Segnala(const Avviso& avviso) {
  if (tDestino) return tDestino->Di(avviso);
  const int op = avviso.operazione % 1000;
  const bool dellaTransazione = op == B_BEGIN_TRAN || op == B_END_TRAN || op == B_ABORT_TRAN;
  if (gInTransazione && !avviso.Chiede() && !dellaTransazione && std::this_thread::get_id() == gFiloTransazione) {
    gInAttesa.push_back([avviso] { gBtFile.Segnala(avviso); });
    return false;
  }
  if (gSegnalatore) return gSegnalatore(avviso);
  qWarning("%s", win::Cp1252ToUtf8(avviso.testo).c_str());
  return false;
}

void CZEFBtFile::SetSegnalatore(Interlocutore segnalatore) { gSegnalatore = std::move(segnalatore); }

bool CZEFBtFile::IdentitaCorrente(tag_BTRVFilePrm* prm, int64_t* id) { return Identita(prm, id); }

namespace {
std::mutex gGuastoMu;
std::function<void(const std::string&)> gGuastoIdentita;
}  // namespace

std::function<void(const std::string&)> SetControlloIdentita(std::function<void(const std::string&)> guasto) {
  std::lock_guard<std::mutex> lock(gGuastoMu);
  return std::exchange(gGuastoIdentita, std::move(guasto));
}

void GuastoIdentita(const std::string& where) {
  std::function<void(const std::string&)> guasto;
  {
    std::lock_guard<std::mutex> lock(gGuastoMu);
    guasto = gGuastoIdentita;
  }
  const std::string testo = "record senza identit\xE0"
                            " della lettura: " +
                            where;
  if (guasto) guasto(testo);
  // A fault of the program, not of another workstation: its detail in the
  // error log, and the clerk told so once.
  const std::string file = win::FileErroriImprevisti();
  const bool scritto = win::ScriviErroreImprevisto(file, win::Cp1252ToUtf8(testo));
  gBtFile.Segnala(Avviso::Archivio(0, 0, where, win::TestoErroreImprevisto(file, scritto), Avviso::Tipo::Errore));
}

bool CZEFBtFile::TransazioneAperta() const { return gInTransazione; }

EsitoCommit CZEFBtFile::EsitoUltimoCommit() const { return gEsitoCommit; }
long CZEFBtFile::CommitIncerti() const { return tCommitIncerti; }

bool CZEFBtFile::DopoTransazione(std::function<void()> dire) {
  if (!gInTransazione || std::this_thread::get_id() != gFiloTransazione) return false;
  gInAttesa.push_back(std::move(dire));
  return true;
}

void CZEFBtFile::NonConfermare() {
  if (gInTransazione && std::this_thread::get_id() == gFiloTransazione) gNonConfermare = true;
}

void CZEFBtFile::SetAttesaTurno(std::function<bool(const std::string&)> attesa) { gAttesaTurno = std::move(attesa); }

SegnalazioniVerso::SegnalazioniVerso(DestinoAvvisi& avvisi) : m_pPrima(std::exchange(tDestino, &avvisi)) {}

SegnalazioniVerso::~SegnalazioniVerso() { tDestino = m_pPrima; }
