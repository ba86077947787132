// The data-file table, the opening and closing of all data files of a
// company and year, and the creation of a new company and fiscal year.
#include "DataFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonTmpFile.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "Format.h"
#include "NomiRecord.h"
#include "RanghiBlocchi.h"
#include "RecordsContabilita.h"
#include "ZEFMem.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"

namespace fs = std::filesystem;
using win::Format;

tag_BTRVFilePrm gPB[PB_SIZE];

const DataFileInfo kDataFiles[kDataFileCount] = {
    {PB_TAB, "Orv_Tab", DataFolder::Year, 0, "Tabelle della procedura", nullptr},
    {PB_PDC, "Ana_PDC", DataFolder::Year, 1024, "Anagrafica Piano dei Conti", "Anagrafica"},
    {PB_STO, "Sto_PDC", DataFolder::Year, 1024, "Storico Anagrafica", "Storico"},
    {PB_MCO, "Mov_Con", DataFolder::Year, 1024, "Movimenti di Contabilità"_cp, "Movimento Contabile"},
    {PB_DFC, "AnaFat", DataFolder::Year, 256, "Dati di Fatturazione Cienti/Fornitori", "AnaFat"},
    {PB_FIL, "DesCli", DataFolder::Year, 512, "Filiali Clienti/Fornitori", "Filiale"},
    {PB_NPC, "Not_PDC", DataFolder::Year, 2048, "Note del Piano dei Conti", "Note Anagrafica"},
    {PB_FDV, "FDV_INT", DataFolder::Year, 1182, "Intestazioni Fatture Vendita", "Fattura di Vendita"},
    {PB_DFV, "FDV_DET", DataFolder::Year, 1024, "Dettagli Fatture Vendita", "Dettaglio Fattura di Vendita"},
    {PB_PFV, "Det_Pgm", DataFolder::Year, 128, "Dettagli Pagamenti Fatture di Vendita", "Pagamento Fattura"},
    {PB_PIV, "ProIVA", DataFolder::Year, 1024, "Progressivi IVA", nullptr},
    {PB_CTG, "CatMag", DataFolder::Year, 128, "Categorie di Magazzino", "GetRecordCategoria"},
    {PB_MAG, "Ana_Mag", DataFolder::Year, 1024, "Archivio Articoli di Magazzino", "Articolo"},
    {PB_ARC, "ArtCli", DataFolder::Year, 256, "Collegamenti Articoli -> Clienti", "Articolo/Cliente"},
    {PB_CAC, "CoArCl", DataFolder::Year, 536, "Codifica Articoli -> Clienti/Fornitori",
     "Codifica Articolo Cliente PB_CAC"},
    {PB_MAC, "MacMag", DataFolder::Year, 256, "Archivio Macchine", "GetRecordMacchina"},
    {PB_MAR, "MacArt", DataFolder::Year, 256, "Archivio Macchine per Articoli", nullptr},
    {PB_LIF, "ArtLIFO", DataFolder::Year, 1024, "Archivio LIFO", "Lifo"},
    {PB_DIB, "DisBas", DataFolder::Year, 512, "Distinta Base", "Distinta Base"},
    {PB_MMA, "MovMag", DataFolder::Year, 512, "Movimenti di Magazzino", "Movimento di Magazzino"},
    {PB_OFO, "OFO_Int", DataFolder::Year, 1024, "Intestazioni Ordini Fornitori", "Ordine Fornitore"},
    {PB_DOF, "OFO_Det", DataFolder::Year, 1024, "Dettagli Ordini Fornitori", "Dettaglio Ordine Fornitore"},
    {PB_OCL, "OCL_Int", DataFolder::Year, 1024, "Intestazioni Ordini Clienti", "Ordine Cliente"},
    {PB_DOC, "OCL_Det", DataFolder::Year, 1024, "Dettagli Ordini Clienti", "Dettaglio Ordine Cliente"},
    {PB_BDA, "BDA_INT", DataFolder::Year, 1026, "Intestazioni Bolle Acquisto", "Bolla di Acquisto"},
    {PB_DBA, "BDA_Det", DataFolder::Year, 1024, "Dettagli Bolle Acquisto", "Dettaglio Bolla di Acquisto"},
    {PB_BDV, "BDV_Int", DataFolder::Year, 1024, "Intestazioni Bolle Vendita", "Bolla di Vendita"},
    {PB_DBV, "BDV_Det", DataFolder::Year, 1224, "Dettagli Bolle Vendita", "Dettaglio Bolla di Vendita"},
    {PB_SCL, "ScaCli", DataFolder::Year, 256, "Scadenze Clienti", "Scadenza Cliente"},
    {PB_SFO, "ScaFor", DataFolder::Year, 256, "Scadenze Fornitori", "Scadenza Fornitore"},
    {PB_Lav, "Lavoraz", DataFolder::Year, 1024, "Archivio Lavorazioni", nullptr},
    {PB_MLa, "MovLavo", DataFolder::Year, 512, "Movimenti Lavorazioni", nullptr},
    {PB_PGM, "Pagam", DataFolder::Company, 256, "Tipi Pagamento", "Tipo Pagamento"},
    {PB_CIV, "CauIva", DataFolder::Company, 552, "Causali IVA", "Causali IVA(0)"},
    {PB_CMA, "CauMag", DataFolder::Company, 512, "Causali di Magazzino", "Causali Magazzino(0)"},
    {PB_CCO, "CauCon", DataFolder::Company, 512, "Causali Contabili", "Causali Contabili(0)"},
    {PB_TabCONAI, "CONAITab", DataFolder::Company, 128, "Tabella CONAI", "GetRecordTabCONAI"},
    {PB_DisCONAI, "CONAIDis", DataFolder::Company, 128, "Distinta CONAI", nullptr},
    {PB_CMN, "Comuni", DataFolder::Root, 128, "Archivio Comuni", "Comune"},
    {PB_BAN, "Banche", DataFolder::Root, 256, "Archivio Banche", "Banca"},
    {PB_TXT, "Testi", DataFolder::Root, 2048, "Archivio Testi per ordini/bolle/fatture", "Testo"},
};

const DataFileInfo* FindDataFile(int number) {
  for (const auto& f : kDataFiles)
    if (f.number == number) return &f;
  return nullptr;
}

namespace {
// A data file of gPB is named to a clerk by its description, never by its
// path (on a server, the server's whole address).
std::string NomeArchivio(const tag_BTRVFilePrm* prm) {
  if (prm < gPB || prm >= gPB + PB_SIZE) return "";
  const DataFileInfo* f = FindDataFile(int(prm - gPB));
  return f ? f->description : "";
}
[[maybe_unused]] const bool kNomiRegistrati =
    (gBtFile.SetNomeArchivio(NomeArchivio), gBtFile.SetDescriviRecord(NomeRecord), SetRanghiBlocchi(RangoBlocco), true);
}  // namespace

std::string DataFilePath(const std::string& folder, const char* diskName) {
  const std::string name = std::string(diskName) + ".Btr";
  const std::string exact = dataroot::Join(folder, name);
  if (dataroot::Exists(exact)) return exact;
  // Files copied from elsewhere may carry the name in another case.
  std::vector<dataroot::Entry> entries;
  dataroot::List(folder, entries);
  for (const auto& entry : entries) {
    const std::string& found = entry.name;
    if (found.size() == name.size() && std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return dataroot::Join(folder, found);
  }
  return exact;
}

const std::string& FolderOf(DataFolder folder) {
  switch (folder) {
    case DataFolder::Root:
      return gDirDati;
    case DataFolder::Company:
      return gDirAzienda;
    default:
      return gDirEsercizio;
  }
}

namespace {

std::string Cut(const std::string& s, size_t width) {
  std::string t = s.substr(0, std::min(width, s.size()));
  size_t z = t.find('\0');
  return z == std::string::npos ? t : t.substr(0, z);
}

// Writes a path into a descriptor; a path that does not fit is refused.
bool SetFileName(tag_BTRVFilePrm* prm, const std::string& path) {
  if (path.size() >= sizeof prm->FileName) return false;
  std::memset(prm->FileName, 0, sizeof prm->FileName);
  std::memcpy(prm->FileName, path.data(), path.size());
  return true;
}

// A tables file that cannot be reached: the problem and the data the
// files were looked for with.
void ShowDataPlace(int status, const char* problem, const char* codeLabel) {
  gBtFile.Segnala(Avviso::Archivio(
      B_OPEN, status, "Orv_Tab",
      Format("%s.\nControllare i seguenti dati:\nPercorso (%s)\n%s (%-.*s)\nEsercizio (%-.*s)\n", problem,
             gDirDati.c_str(), codeLabel, 51, gCodiceAzienda.c_str(), 5, dataroot::FileName(gDirEsercizio).c_str())));
}

}  // namespace

bool SenzaDomande(const Avviso& avviso) {
  if (!avviso.Chiede()) gBtFile.Segnala(avviso);
  return false;
}

void SetDataFolders(const DataSource& source) {
  std::string server = Cut(source.server, 51);
  std::string path = Cut(source.path, 256);
  // A drive letter has no meaning here: the data path is the folder. Any
  // other server name is the folder the server's share is reached by.
  if (server.empty() || (server.size() >= 2 && server[1] == ':') || dataroot::IsServerAddress(path))
    gDirDati = path;
  else
    gDirDati = (fs::path(server) / path).string();
  gCodiceAzienda = Cut(source.company, 51);
  std::string year = Cut(source.year, 5);
  gDirAzienda = dataroot::Join(gDirDati, gCodiceAzienda);
  gDirEsercizio = dataroot::Join(gDirAzienda, year);
  gEsercizio = std::atoi(year.c_str());
}

// Opens data file prm by its name in folder (path: the path opened). On a
// server the exact name is opened first, in the engine's own session: the
// data-root layer, a session of its own on the server, is asked for the
// name in another case only when the exact one is not there, so a
// workstation that only opens its files holds one session, not two.
int ApriPerNome(tag_BTRVFilePrm* prm, const std::string& folder, const char* diskName, const char* where,
                BtSilenzio silent, std::string& path) {
  if (dataroot::IsServerAddress(folder)) {
    path = dataroot::Join(folder, std::string(diskName) + ".Btr");
    if (SetFileName(prm, path)) {
      const int status =
          gBtFile.OpenFile(prm, 0, where, silent == BtSilenzio::Segnala ? BtSilenzio::TaceMancante : silent);
      if (status != B_FILE_NOT_FOUND) return status;
    }
  }
  path = DataFilePath(folder, diskName);
  return SetFileName(prm, path) ? gBtFile.OpenFile(prm, 0, where, silent) : B_INVALID_FILENAME;
}

int ApriFileTabelle() {
  std::string path;
  int status = ApriPerNome(&gPB[PB_TAB], gDirEsercizio, "Orv_Tab", nullptr, BtSilenzio::Tace, path);
  if (status == B_INVALID_FILENAME) {
    ShowDataPlace(status, "Probabile errore nel percorso degli archivi", "Codice");
  } else if (status == B_FILE_NOT_FOUND) {
    ShowDataPlace(status, "File tabelle non trovato", "Codice ditta");
  } else if (status == B_FILE_LOCKED) {
    // Another program or workstation has the company open: said once, plainly.
    gBtFile.Segnala(
        Avviso::Archivio(B_OPEN, status, path,
                         Format("La ditta %s \xE8 in uso da un altro programma.\nChiuderla nell'altro programma o "
                                "sull'altra postazione e riprovare.",
                                gCodiceAzienda.c_str())));
  } else if (status != 0) {
    gBtFile.ErroreApertura(status, path.c_str(), "File Tabelle");
  }
  return status;
}

// Creates only when no file of that name exists: an existing one is never
// replaced by an empty file.
int CreaDataFile(int number) { return gOrvFile.CreateDBOrvFile(&gPB[number], number, -100); }

int OpenDataFile(const std::string& folder, const char* diskName, int number, const char* description,
                 int createWithoutAsking, DestinoAvvisi& avvisi) {
  if (number < 0 || number >= PB_SIZE) return B_INVALID_OPERATION;
  std::string path;
  int status = ApriPerNome(&gPB[number], folder, diskName, description, BtSilenzio::Segnala, path);
  if (status == B_INVALID_FILENAME && !SetFileName(&gPB[number], path)) {
    gBtFile.BtError(B_OPEN, B_INVALID_FILENAME, Format("%s\n> %s <", path.c_str(), description).c_str());
    return B_INVALID_FILENAME;
  }
  if (status != B_FILE_NOT_FOUND) return status;
  // A login that may only read and write the server's data is not asked
  // what it cannot do: told once whose work making the file is.
  if (dataroot::IsServerAddress(folder) && dataroot::MayCreate(folder) == dataroot::Result::OwnerOnly) {
    avvisi.Errore(Format("Il file %s non è stato creato:\n%s"_cp, description,
                         dataroot::Describe(dataroot::Result::OwnerOnly, folder).c_str()));
    return status;
  }
  if (!createWithoutAsking &&
      !avvisi.Domanda(
          Format("Il file %s non è stato trovato.\nLo vuoi creare nel percorso %s ?"_cp, description, folder.c_str())))
    return status;
  // A created file is left open with its status area filled.
  return CreaDataFile(number);
}

int OpenArticoliAnnoPrecedente(DestinoAvvisi& avvisi) {
  return OpenDataFile(Format("%s/%d", gDirAzienda.c_str(), gEsercizio - 1), "Ana_Mag", PB_MAG_PREC,
                      "Anagrafica Magazzino anno precedente", 0, avvisi);
}

int OpenAnagraficaAnnoSuccessivo(DestinoAvvisi& avvisi) {
  return OpenDataFile(Format("%s/%d", gDirAzienda.c_str(), gEsercizio + 1), "Ana_PDC", PB_PDC_SUCC,
                      "Anagrafica Contabile anno successivo", 0, avvisi);
}

namespace {

// The empty closing file at path, made and closed; false when the
// record-file library said why not.
bool CreaFileChiusura(const std::string& path) {
  tag_BTRVFilePrm prm{};
  tag_FileDefinition def;
  CCommonTmpFile::MakeFileDefChiusuraContabile(&def);
  if (!SetFileName(&prm, path)) {
    gBtFile.BtError(B_CREATE, B_INVALID_FILENAME, path.c_str());
    return false;
  }
  if (gBtFile.CreateFileA(&prm, &def, 0) != 0) return false;
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return true;
}

}  // namespace

bool FileChiusuraSulServer(const std::string& cartellaEsercizio) {
  const std::string path = CCommonTmpFile::PathChiusuraContabile(cartellaEsercizio);
  if (!dataroot::IsServerAddress(path) || dataroot::Exists(path) || dataroot::MayCreate(path) != dataroot::Result::Ok)
    return true;
  return CreaFileChiusura(path);
}

std::vector<std::string> FileChiusuraInOgniEsercizio(const std::string& azienda) {
  std::vector<std::string> mancati;
  std::vector<dataroot::Entry> cartelle;
  if (!dataroot::IsServerAddress(azienda) || dataroot::List(azienda, cartelle) != dataroot::Result::Ok) return mancati;
  int puo = -1;  // whether this login may make tables: asked once, when a file is missing
  for (const dataroot::Entry& e : cartelle) {
    // A year is a folder named by four digits (a year being created has
    // more to its name).
    if (!e.folder || e.name.size() != 4 ||
        !std::all_of(e.name.begin(), e.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string path = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(azienda, e.name));
    if (dataroot::Exists(path)) continue;
    if (puo < 0) puo = dataroot::MayCreate(path) == dataroot::Result::Ok;
    if (!puo) break;
    if (!CreaFileChiusura(path)) mancati.push_back(e.name);
  }
  return mancati;
}

dataroot::Result CopiaCartellaDati(const std::string& from, const std::string& to, std::string& error,
                                   std::string& avviso, bool clearUnfinished) {
  avviso.clear();
  const dataroot::Result r = dataroot::CopyDataRoot(from, to, error, clearUnfinished);
  std::vector<dataroot::Entry> aziende;
  if (r != dataroot::Result::Ok || !dataroot::IsServerAddress(to) ||
      dataroot::List(to, aziende) != dataroot::Result::Ok)
    return r;
  for (const dataroot::Entry& e : aziende) {
    if (!e.folder) continue;
    for (const std::string& anno : FileChiusuraInOgniEsercizio(dataroot::Join(to, e.name)))
      avviso += Format("Il file delle chiusure contabili dell'esercizio %s della ditta %s non \xE8 stato creato: "
                       "lo crea la prima apertura della ditta da parte di un utente che lavora come proprietario "
                       "dei dati.\n",
                       anno.c_str(), e.name.c_str());
  }
  return r;
}

namespace {

PassoRiallineamentoDati gPassoRiallineamento = nullptr;
bool gAggiornamentoRifiutato = false;

// The realignment of a database recorded at versione, every file open: in
// one transaction with the new version record.
bool RiallineaDati(int versione, bool chiesto, DestinoAvvisi& avvisi) {
  const int D = gVersioneDatabase;
  if (!chiesto && !avvisi.Conferma(Format("È necessario aggiornare il database dalla versione %.02lf alla versione "
                                          "%.02lf?\nProcedo con l'aggiornamento del database"_cp,
                                          versione / 100.0, D / 100.0)))
    return false;
  std::string esito;
  CTransazione tran;
  const bool fatto = tran.Inizia() && tran.Chiudi(gPassoRiallineamento(versione, &esito, avvisi) == 0 &&
                                                  gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, D) == 0);
  if (!fatto && tran.Incerto()) {
    // The record layer said the commit may or may not be stored: the
    // version read at the next opening tells, and asks again if need be.
    avvisi.Errore(Format("Non si sa se l'aggiornamento del database alla versione %.02lf è stato salvato:\n"_cp
                         "riaprire la ditta quando il disco funziona di nuovo.",
                         D / 100.0));
    return false;
  }
  if (!fatto) {
    avvisi.Errore(Format("L'aggiornamento del database alla versione %.02lf non è riuscito:\n"_cp
                         "i dati sono rimasti come erano.",
                         D / 100.0));
    return false;
  }
  avvisi.Messaggio(Format("Il database è stato aggiornato alla versione %.02lf.\n%s"_cp, D / 100.0, esito.c_str()));
  return true;
}

// The data root is a server that takes only reads (a standby, read-only
// transactions by default).
bool ServerDiSolaLettura() {
  bool soloLettura = false;
  return dataroot::IsServerAddress(gPB[PB_TAB].FileName) &&
         BtrReadOnly(gPB[PB_TAB].PosBlock, &soloLettura) == B_NO_ERROR && soloLettura;
}

}  // namespace

void AvvisaSolaLettura(DestinoAvvisi& avvisi) {
  // A server that takes only reads holds them all so: said as the server.
  if (dataroot::IsServerAddress(gPB[PB_TAB].FileName)) {
    if (!ServerDiSolaLettura()) return;
    avvisi.Attenzione(Format("La ditta %s, esercizio %d, si può consultare ma non modificare: il server dei dati "_cp
                             "accetta soltanto letture (è un server di sola consultazione, o le sue transazioni sono "
                             "di sola lettura).\n\nNessuna modifica potrà essere salvata: chiedere a chi amministra il "
                             "server dei dati di renderlo scrivibile.",
                             gCodiceAzienda.c_str(), gEsercizio));
    return;
  }
  std::string elenco;
  for (DataFolder cartella : {DataFolder::Year, DataFolder::Company, DataFolder::Root}) {
    std::vector<std::string> file;
    size_t tutti = 0;
    for (const auto& f : kDataFiles) {
      if (f.folder != cartella) continue;
      ++tutti;
      bool soloLettura = false;
      if (BtrReadOnly(gPB[f.number].PosBlock, &soloLettura) == B_NO_ERROR && soloLettura)
        file.push_back(gPB[f.number].FileName);
    }
    if (file.empty()) continue;
    if (file.size() == tutti) {
      elenco += Format("tutti gli archivi della cartella %s\n", FolderOf(cartella).c_str());
      continue;
    }
    for (const auto& f : file) elenco += f + "\n";
  }
  if (elenco.empty()) return;
  avvisi.Attenzione(Format("La ditta %s, esercizio %d, si può consultare ma non modificare: questi archivi sono in "
                           "sola lettura o mancano i permessi di scrittura:\n\n%s\nNessuna modifica potrà essere "
                           "salvata: chiedere a chi amministra il computer di renderli scrivibili."_cp,
                           gCodiceAzienda.c_str(), gEsercizio, elenco.c_str()));
}

void ImpostaRiallineamentoDati(PassoRiallineamentoDati passo) { gPassoRiallineamento = passo; }

bool AggiornamentoRifiutato() { return gAggiornamentoRifiutato; }

int ApriTuttiIFile(const DataSource& source, int checkVersion, DestinoAvvisi& avvisi) {
  gAggiornamentoRifiutato = false;
  std::memset(gPB, 0, sizeof gPB);
  SetDataFolders(source);
  // A No to a question of the upgrade keeps the company closed: said once,
  // whichever question it was.
  bool rifiutato = false;
  DestinoAvvisi controllo;
  controllo.SetInterlocutore([&](const Avviso& a) {
    const bool si = avvisi.Di(a);
    rifiutato = rifiutato || (a.Chiede() && !si);
    return si;
  });
  auto chiusa = [&] {
    ChiudiTuttiIFile();
    if (!rifiutato) return 0;
    gAggiornamentoRifiutato = true;
    avvisi.Attenzione(Format("Il database della ditta %s, esercizio %d, non è stato aggiornato:\n"_cp
                             "la ditta resta chiusa finché non viene aggiornato alla versione %.02lf."_cp,
                             gCodiceAzienda.c_str(), gEsercizio, gVersioneDatabase / 100.0));
    return 0;
  };
  int status = ApriFileTabelle();
  // A tables file that did not open has been reported: its version is not read.
  if (status != 0) return 0;
  // The realignment of what earlier rules stored needs every file open: the
  // files' upgrade stops at the version before it.
  int registrata = 0;
  bool riallinea = false;
  if (checkVersion && gVersioneDatabase >= kVersioneRiallineamentoDati) {
    int programma = 0;
    if (gOrvFile.GetDBVersion(&gPB[PB_TAB], &programma, &registrata) != 0) {
      ChiudiTuttiIFile();
      return 0;
    }
    riallinea = registrata < kVersioneRiallineamentoDati;
  }
  const int versioneFile = riallinea ? std::max(registrata, kVersioneRiallineamentoDati - 1) : gVersioneDatabase;
  if (checkVersion &&
      !gOrvFile.CheckDB(&gPB[PB_TAB], gDirEsercizio, gDirAzienda, gVersioneProgramma, versioneFile, 1, controllo))
    return chiusa();
  for (const auto& f : kDataFiles)
    if (OpenDataFile(FolderOf(f.folder), f.diskName, f.number, f.description, 0, avvisi) != 0) return 0;
  if (!gCommonRecord.GetParametriFatturazione(&gParametriFatturazione)) return 0;
  // Without the rules' step (a tool) the database stays at the version
  // before. The files' upgrade asked already when it ran.
  if (riallinea && gPassoRiallineamento && !RiallineaDati(versioneFile, registrata < versioneFile, controllo))
    return chiusa();
  // A server that takes only reads gets nothing made.
  if (checkVersion && !ServerDiSolaLettura()) FileChiusuraInOgniEsercizio(gDirAzienda);
  return 1;
}

int ApriTuttiIFile(const DataSource& source, int checkVersion) {
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(SenzaDomande);
  return ApriTuttiIFile(source, checkVersion, avvisi);
}

int ChiudiTuttiIFile() { return gBtFile.Reset(nullptr, BtSilenzio::Segnala); }

int StatoFileDati(const std::string& path) {
  tag_BTRVFilePrm prm{};
  if (!SetFileName(&prm, path)) return B_INVALID_FILENAME;
  const int status = gBtFile.OpenFile(&prm, 0, nullptr, BtSilenzio::Tace);
  if (status == 0) gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return status;
}

std::string NomeAziendaDi(const std::string& yearFolder) {
  tag_BTRVFilePrm prm{};
  if (!SetFileName(&prm, DataFilePath(yearFolder, "Orv_Tab"))) return std::string();
  // A company another program holds is listed as such, without a box.
  if (const int status = gBtFile.OpenFile(&prm, 0, nullptr, BtSilenzio::Tace); status != 0) {
    if (status == B_FILE_LOCKED) return "(in uso da un altro programma)";
    gBtFile.ErroreApertura(status, prm.FileName, nullptr);
    return std::string();
  }
  tag_TabD1 d1;
  uint32_t length = sizeof d1.bytes;
  char key[4] = {'D', ' ', ' ', '1'};
  std::string name;
  if (gBtFile.GetEqualTabRec(&prm, d1.bytes, &length, key, 0, "Get PrmAZI", BtSilenzio::Segnala) == 0)
    name = d1.RagioneSociale();
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return name;
}

int CreaFileDatiVuoto(const std::string& path, int tipo) {
  tag_BTRVFilePrm prm{};
  if (!SetFileName(&prm, path)) return 1;
  const int status = gOrvFile.CreateDBOrvFile(&prm, tipo, 0);
  gBtFile.CloseFile(&prm);
  return status;
}

int RegistraMemoria() { return gMem.GetNumOfCalls(); }

void ControllaMemoria(int initial) {
  int now = gMem.GetNumOfCalls();
  if (now != initial)
    gBtFile.Segnala(
        Avviso::Archivio(0, 0, "", Format("Differenza tra blochi di memoria\nIniziali = %d\nFinali = %d", initial, now),
                         Avviso::Tipo::Messaggio));
}

namespace {

// A folder name that stays one level below its parent.
bool IsPlainName(const std::string& name, size_t width) {
  return !name.empty() && name.size() <= width && name != "." && name != ".." &&
         name.find_first_of("/\\:*?\"<>|") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

int CreaAziendaEsercizio(const std::string& dataRoot, const std::string& company, const std::string& year) {
  if (!IsPlainName(company, 51)) {
    gBtFile.Segnala(Avviso::Archivio(B_CREATE, 0, "", Format("Codice azienda non valido: %s", company.c_str())));
    return 0;
  }
  if (year.size() != 4 || year.find_first_not_of("0123456789") != std::string::npos) {
    gBtFile.Segnala(Avviso::Archivio(B_CREATE, 0, "", Format("Esercizio non valido: %s", year.c_str())));
    return 0;
  }
  DataSource source{"", dataRoot, company, year};
  SetDataFolders(source);
  if (dataroot::Exists(DataFilePath(gDirEsercizio, "Orv_Tab"))) {
    gBtFile.Segnala(Avviso::Archivio(
        B_CREATE, 0, "", Format("L'esercizio %s dell'azienda %s esiste già."_cp, year.c_str(), company.c_str())));
    return 0;
  }
  // Its files are tables on a server: made only by a login that may.
  if (const dataroot::Result may = dataroot::MayCreate(dataRoot); may != dataroot::Result::Ok) {
    gBtFile.Segnala(Avviso::Archivio(B_CREATE, 0, "",
                                     Format("L'esercizio %s dell'azienda %s non è stato creato:\n%s"_cp, year.c_str(),
                                            company.c_str(), dataroot::Describe(may, dataRoot).c_str())));
    return 0;
  }
  // A company folder made here goes again with a year that fails.
  const bool nuovaAzienda = !dataroot::Exists(gDirAzienda);
  if (dataroot::Result made = dataroot::MakeFolder(gDirEsercizio); made != dataroot::Result::Ok) {
    gBtFile.Segnala(Avviso::Archivio(B_CREATE, 0, "",
                                     Format("Impossibile creare la cartella %s:\n%s", gDirEsercizio.c_str(),
                                            dataroot::Describe(made, gDirEsercizio).c_str())));
    if (nuovaAzienda) dataroot::Remove(gDirAzienda);
    return 0;
  }

  std::memset(gPB, 0, sizeof gPB);
  std::vector<int> opened;
  std::vector<std::string> created;
  bool ok = true;
  for (const auto& f : kDataFiles) {
    std::string path = DataFilePath(FolderOf(f.folder), f.diskName);
    // The files of the data root and of the company are shared by every
    // company or year: only missing ones are made.
    if (f.folder != DataFolder::Year && dataroot::Exists(path)) continue;
    if (!SetFileName(&gPB[f.number], path)) {
      gBtFile.BtError(B_CREATE, B_INVALID_FILENAME, Format("File (%s)", path.c_str()).c_str());
      ok = false;
      break;
    }
    // Mode -100: create only where no file exists, then open normally.
    int status = gOrvFile.CreateDBOrvFile(&gPB[f.number], f.number, -100);
    if (status != 0) {
      ok = false;
      break;
    }
    opened.push_back(f.number);
    created.push_back(path);
  }
  if (ok) {
    int program = 0, database = 0;
    ok = gOrvFile.GetDBVersion(&gPB[PB_TAB], &program, &database) == 0 &&
         gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, gVersioneDatabase) == 0;
    tag_TabD1 d1;
    ok = ok && gCommonRecord.GetParametriAzienda(&d1);
  }
  for (int n : opened) gBtFile.CloseFile(&gPB[n], BtSilenzio::Tace);
  std::memset(gPB, 0, sizeof gPB);
  if (!ok) {
    for (const auto& path : created) dataroot::Remove(path);
    dataroot::Remove(gDirEsercizio);  // only when left empty
    if (nuovaAzienda) dataroot::Remove(gDirAzienda);
  }
  return ok ? 1 : 0;
}
