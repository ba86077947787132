// The creation of the next fiscal year.
#include "CreaNuovoEsercizio.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataRoot.h"
#include "DataGlobals.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "TotaliPDCDlg.h"
#include "UtilitaMagazzino.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"
#include "Cp1252.h"

namespace fs = std::filesystem;

namespace {

struct FileVuoto {
  const char* nome;
  int tipo;
};
const FileVuoto kDocumenti[] = {{"BDA_INT", PB_BDA}, {"BDA_Det", PB_DBA}, {"BDV_Int", PB_BDV},
                                {"BDV_Det", PB_DBV}, {"FDV_INT", PB_FDV}, {"FDV_DET", PB_DFV}};

bool FinisceConBtr(const std::string& nome) {
  if (nome.size() < 4) return false;
  std::string ext = nome.substr(nome.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".btr";
}

bool StessoNome(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A fresh name beside the year folder for the year being built: never a
// year's name, so no selection shows it and no attempt of its own meets
// it ("2025.nuovo-<random>").
std::string NomeProvvisorio(const std::string& cartellaNuova) {
  std::random_device rd;
  char coda[20];
  std::snprintf(coda, sizeof coda, "%08x%08x", unsigned(rd()), unsigned(rd()));
  return dataroot::Join(dataroot::Parent(cartellaNuova), dataroot::FileName(cartellaNuova) + ".nuovo-" + coda);
}

// A program holding a file of the year is waited for this long before the
// year is refused.
constexpr auto kAttesaFile = std::chrono::seconds(5);

// The year's data files held open by the record engine while they are
// copied: its lock keeps every other program out of them, and its opening
// settles what a program cut off left half written (its journal rolled
// back), so each copy is a state the year's commits left.
class FileTenuti {
 public:
  FileTenuti() = default;
  FileTenuti(const FileTenuti&) = delete;
  FileTenuti& operator=(const FileTenuti&) = delete;
  ~FileTenuti() { Rilascia(); }
  // Opens path, waiting a few seconds while another program holds it; the
  // engine's status (0 = held).
  int Apri(const std::string& path) {
    auto prm = std::make_unique<tag_BTRVFilePrm>();
    if (path.size() >= sizeof prm->FileName) return B_INVALID_FILENAME;
    std::memcpy(prm->FileName, path.c_str(), path.size() + 1);
    const auto limite = std::chrono::steady_clock::now() + kAttesaFile;
    int status;
    while ((status = gBtFile.OpenFile(prm.get(), 0, nullptr, BtSilenzio::Tace)) == B_FILE_LOCKED &&
           std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (status == 0) tenuti_.push_back(std::move(prm));
    return status;
  }
  void Rilascia() {
    for (auto& p : tenuti_) gBtFile.CloseFile(p.get(), BtSilenzio::Tace);
    tenuti_.clear();
  }

 private:
  std::vector<std::unique_ptr<tag_BTRVFilePrm>> tenuti_;
};

// What kept a file of the year from opening, in a few words.
const char* StatoFile(int status) {
  switch (status) {
    case B_NOT_A_DATA_FILE:
      return "danneggiato o non \xE8 un archivio del programma";
    case B_JOURNAL_REFUSED:
      return "una transazione rimasta in sospeso non \xE8 stata riconosciuta";
    case B_FILE_NOT_FOUND:
      return "non trovato";
    case B_NOT_A_FILE:
      return "al suo posto c'\xE8 una cartella";
    case B_FOLDER_DENIED:
      return "la sua cartella non si pu\xF2 leggere, permessi mancanti";
    case B_FOLDER_WRITE_DENIED:
      return "la sua cartella non si pu\xF2 scrivere, permessi mancanti";
    case B_INVALID_FILENAME:
    case B_READ_DENIED:
    case B_ACCESS_DENIED:
      return "permessi mancanti";
    default:
      return "errore di lettura o scrittura";
  }
}

// Why a file of the year could not be taken, for the clerk.
void FileNonPreso(const std::string& anno, const std::string& path, int status) {
  if (status == B_FILE_LOCKED) {
    const std::string chi = dataroot::HeldBy(path);
    ShowError(FormatStr("L'esercizio %s non è stato creato:\nil file\n%s\nè in uso da %s.\n"
                        "Chiudere la ditta nell'altro programma e riprovare."_cp,
                        anno.c_str(), path.c_str(), chi.empty() ? "un altro programma" : chi.c_str()));
    return;
  }
  ShowError(FormatStr("L'esercizio %s non è stato creato:\nil file\n%s\nnon si è potuto leggere (%s)."_cp, anno.c_str(),
                      path.c_str(), StatoFile(status)));
}

// Whether name is one NomeProvvisorio gives.
bool NomeProvvisorioDi(const std::string& nome) {
  const size_t punto = nome.find(".nuovo-");
  if (punto == 0 || punto == std::string::npos || punto + 7 == nome.size()) return false;
  const auto cifra = [](unsigned char c) { return std::isdigit(c) != 0; };
  const auto esadecimale = [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); };
  return std::all_of(nome.begin(), nome.begin() + punto, cifra) &&
         std::all_of(nome.begin() + punto + 7, nome.end(), esadecimale);
}

// Folders of the company left by a creation cut off (the program stopped
// while building): removed when no live program is building them, and
// named with what to do when that cannot be told (a share without locks,
// a server out of reach).
void Rimasugli(const std::string& azienda) {
  std::vector<dataroot::Entry> entries;
  if (dataroot::List(azienda, entries) != dataroot::Result::Ok) return;
  std::string nominate;
  for (const auto& e : entries) {
    if (!e.folder || !NomeProvvisorioDi(e.name)) continue;
    const std::string cartella = dataroot::Join(azienda, e.name);
    // Exists: another program is building a year there right now.
    if (dataroot::RemoveUnheld(cartella) == dataroot::Result::Failed) nominate += "\n" + cartella;
  }
  if (!nominate.empty())
    ShowWarning(FormatStr("Cartelle rimaste da una creazione dell'esercizio interrotta:%s\n"
                          "Non fanno parte di nessun esercizio: se nessuno sta creando un esercizio, "
                          "vanno cancellate con tutto il loro contenuto."_cp,
                          nominate.c_str()));
}

// Removes the folder a failed creation built aside; when it cannot, says
// which folder is left and what to do with it.
void Rimuovi(const std::string& cartella) {
  if (!dataroot::Exists(cartella)) return;
  const dataroot::Result r = dataroot::RemoveAll(cartella);
  if (r == dataroot::Result::Ok || r == dataroot::Result::NotFound) return;
  ShowError(FormatStr("La cartella provvisoria\n%s\nnon si è potuta cancellare.\n"
                      "Non fa parte di nessun esercizio: va cancellata con tutto il suo contenuto."_cp,
                      cartella.c_str()));
}

// The year not made: what failed and why, and the folder built aside
// removed.
int Fallito(const std::string& provvisoria, int codice, const std::string& fallito) {
  ShowSystemError(codice, fallito);
  Rimuovi(provvisoria);
  return 0;
}

std::string NonCreato(const std::string& anno) {
  return FormatStr("L'esercizio %s non è stato creato:\n"_cp, anno.c_str());
}

int Codice(dataroot::Result r) {
  switch (r) {
    case dataroot::Result::Denied:
    case dataroot::Result::NoRights:
    case dataroot::Result::NoSchema:
    case dataroot::Result::OwnerOnly:
      return EACCES;
    case dataroot::Result::Exists:
      return EEXIST;
    case dataroot::Result::NotFound:
      return ENOENT;
    case dataroot::Result::Unreachable:
      return EHOSTUNREACH;
    default:
      return EIO;
  }
}

// The articles' and the customer links' movement totals cleared in the
// year folder given, its two files opened and closed here.
bool AzzeraProgressiviIn(const std::string& cartella) {
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore([](const Avviso& a) { return !a.Chiede() && MostraAvviso(a); });
  bool ok = true;
  for (const int pb : {PB_MAG, PB_ARC}) {
    const DataFileInfo* info = FindDataFile(pb);
    ok = ok && info && OpenDataFile(cartella, info->diskName, pb, info->description, 0, avvisi) == 0;
  }
  ok = ok && AzzeraProgressiviMagazzino();
  ChiudiTuttiIFile();
  return ok;
}

}  // namespace

int CCreaNuovoEsercizio::CreaFileVuoto(const std::string& cartella, const char* nome, int tipo) {
  // Copied data may carry the name in any case: the copy goes, the empty
  // file takes the name the program opens.
  const std::string voluto = std::string(nome) + ".Btr";
  std::vector<dataroot::Entry> entries;
  dataroot::List(cartella, entries);
  for (const auto& e : entries)
    if (StessoNome(e.name, voluto)) dataroot::Remove(dataroot::Join(cartella, e.name));
  return CreaFileDatiVuoto(DataFilePath(cartella, nome), tipo);
}

namespace orv::shell {

int CreaCartellaEsercizio(const std::string& cartellaCorrente, const std::string& cartellaNuova, bool azzeraDocumenti,
                          bool azzeraMagazzino) {
  const std::string anno = dataroot::FileName(cartellaNuova);
  const std::string azienda = dataroot::Parent(cartellaNuova);
  // A year's files are tables on a server: a login that may only read and
  // write the data is told it is the owner's work, before anything is made.
  if (const dataroot::Result may = dataroot::MayCreate(cartellaNuova); may != dataroot::Result::Ok) {
    ShowError(NonCreato(anno) + dataroot::Describe(may, azienda));
    return 0;
  }
  // One creation at a time in a company, whichever program runs it; the
  // mark lasts until the end of this one (or of its program).
  const dataroot::FolderHold creazione(azienda);
  if (creazione.Outcome() == dataroot::Result::Exists) {
    const std::string chi = dataroot::FolderHolder(azienda);
    ShowError(FormatStr("L'esercizio %s non è stato creato:\nla creazione di un esercizio della ditta è già in corso "
                        "da %s.\nAttendere che finisca e riprovare."_cp,
                        anno.c_str(), chi.empty() ? "un altro programma" : chi.c_str()));
    return 0;
  }
  if (dataroot::Exists(cartellaNuova)) {
    // Never into a folder that was there before: it is not ours to remove.
    ShowError(NonCreato(anno) + FormatStr("la cartella\n%s\nesiste già."_cp, cartellaNuova.c_str()));
    return 0;
  }
  Rimasugli(azienda);
  std::vector<dataroot::Entry> entries;
  const dataroot::Result listed = dataroot::List(cartellaCorrente, entries);
  std::vector<std::string> dati;
  for (const auto& e : entries)
    if (!e.folder && FinisceConBtr(e.name)) dati.push_back(e.name);
  if (listed != dataroot::Result::Ok || dati.empty()) {
    ShowSystemError(
        listed == dataroot::Result::Ok ? ENOENT : Codice(listed),
        NonCreato(anno) + FormatStr("gli archivi dell'esercizio in uso non si sono trovati nella cartella\n%s\n"_cp,
                                    cartellaCorrente.c_str()));
    return 0;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Every file of the year held before the first is copied, so the copies
  // are one state of the year. On a server the copy is one transaction
  // that sees the files as the commits before it left them.
  FileTenuti tenuti;
  if (!dataroot::IsServerAddress(cartellaCorrente)) {
    for (const std::string& nome : dati) {
      const std::string path = dataroot::Join(cartellaCorrente, nome);
      if (const int status = tenuti.Apri(path); status != 0) {
        tenuti.Rilascia();
        QApplication::restoreOverrideCursor();
        FileNonPreso(anno, path, status);
        return 0;
      }
    }
  }
  // Built beside the year under a name of its own and renamed into place
  // when whole.
  const std::string provvisoria = NomeProvvisorio(cartellaNuova);
  if (dataroot::Result made = dataroot::MakeFolder(provvisoria); made != dataroot::Result::Ok) {
    tenuti.Rilascia();
    QApplication::restoreOverrideCursor();
    ShowSystemError(Codice(made),
                    NonCreato(anno) + FormatStr("la cartella\n%s\nnon si è potuta creare"_cp, cartellaNuova.c_str()));
    Rimuovi(provvisoria);
    return 0;
  }
  // Held while it is built: a creation started meanwhile elsewhere never
  // takes it for a folder left behind.
  const dataroot::FolderHold inCostruzione(provvisoria);
  const dataroot::Result copied = dataroot::CopyFiles(cartellaCorrente, dati, provvisoria);
  tenuti.Rilascia();
  QApplication::restoreOverrideCursor();
  if (copied != dataroot::Result::Ok)
    return Fallito(
        provvisoria, Codice(copied),
        NonCreato(anno) + FormatStr("gli archivi di\n%s\nnon si sono potuti copiare"_cp, cartellaCorrente.c_str()));
  std::vector<FileVuoto> vuoti = {{"Mov_Con", PB_MCO}};
  if (azzeraDocumenti) vuoti.insert(vuoti.end(), std::begin(kDocumenti), std::end(kDocumenti));
  if (azzeraMagazzino) vuoti.push_back({"MovMag", PB_MMA});
  for (const FileVuoto& f : vuoti) {
    if (CCreaNuovoEsercizio::CreaFileVuoto(provvisoria, f.nome, f.tipo) != 0) {
      // The record-file library has said why.
      Rimuovi(provvisoria);
      return 0;
    }
  }
  // Without its movements an article keeps no totals of the year before:
  // a year whose totals cannot be cleared is not made.
  if (azzeraMagazzino && !AzzeraProgressiviIn(provvisoria)) {
    ShowError(FormatStr("L'esercizio %s non è stato creato:\ni progressivi degli articoli non sono stati azzerati."_cp,
                        dataroot::FileName(cartellaNuova).c_str()));
    Rimuovi(provvisoria);
    return 0;
  }
  // On a server the year's closing file is made with the year, not by its
  // first opening once the year is in place.
  if (!FileChiusuraSulServer(provvisoria)) {
    // The record-file library has said why.
    Rimuovi(provvisoria);
    return 0;
  }
  const dataroot::Result renamed = dataroot::Rename(provvisoria, cartellaNuova);
  if (renamed == dataroot::Result::Ok) return 1;
  if (!dataroot::Exists(provvisoria) && dataroot::IsFolder(cartellaNuova)) {
    // Renamed, though the disk then failed: the year is in place whole, as
    // built. Should the new name not last, the folder built aside is back
    // and the next creation removes it: the year is never half there.
    ShowWarning(FormatStr("L'esercizio %s è stato creato ed è completo,\nma il disco ha segnalato un errore "
                          "alla fine:\nse dopo un riavvio del computer l'esercizio non c'è, crearlo di nuovo."_cp,
                          anno.c_str()));
    return 1;
  }
  ShowSystemError(Codice(renamed),
                  NonCreato(anno) + FormatStr("la cartella\n%s\nnon si è potuta creare"_cp, cartellaNuova.c_str()));
  Rimuovi(provvisoria);
  return 0;
}

}  // namespace orv::shell

CCreaNuovoEsercizio::CCreaNuovoEsercizio(CDataSource& ds, ArchiviDitta archivi, QWidget* parent)
    : win::CDialog(parent), ds_(ds), archivi_(std::move(archivi)) {
  setWindowTitle("Crea un nuovo esercizio");
  auto* layout = new QGridLayout(this);
  auto* esercizio = new QLineEdit(this);
  esercizio->setReadOnly(true);
  esercizio->setMaxLength(4);
  auto* documenti = new QCheckBox("Azzera i documenti (Ordini, DDT, Fatture ...)", this);
  auto* magazzino = new QCheckBox("Azzera i movimenti di magazzino", this);
  documenti->setLayoutDirection(Qt::RightToLeft);
  magazzino->setLayoutDirection(Qt::RightToLeft);
  auto* ok = new QPushButton("OK", this);
  auto* esci = new QPushButton("Esci", this);
  layout->addWidget(new QLabel("Esercizio", this), 0, 0);
  layout->addWidget(esercizio, 0, 1);
  layout->addWidget(documenti, 1, 0, 1, 2);
  layout->addWidget(magazzino, 2, 0, 1, 2);
  layout->addWidget(ok, 3, 0);
  layout->addWidget(esci, 3, 1);
  SetDlgItem(1033, esercizio);
  SetDlgItem(2021, documenti);
  SetDlgItem(1319, magazzino);
  SetDlgItem(win::IDOK, ok);
  SetDlgItem(win::IDCANCEL, esci);
}

namespace {
// The year after the source's, and the folder it gets; 0 when the source
// names no valid year.
int AnnoNuovo(const CDataSource& ds) {
  return orv::shell::IsValidYear(ds.m_szEsercizio) ? std::stoi(ds.m_szEsercizio) + 1 : 0;
}
std::string CartellaAnno(const CDataSource& ds, int anno) {
  return dataroot::Join(orv::shell::CompanyFolderOf(ds), std::to_string(anno));
}
}  // namespace

bool CCreaNuovoEsercizio::OnInitDialog() {
  win::CDialog::OnInitDialog();
  const int anno = AnnoNuovo(ds_);
  SetDlgItemText(1033, anno ? std::to_string(anno) : std::string());
  if (!anno) return true;
  const std::string cartella = CartellaAnno(ds_, anno);
  if (dataroot::IsFolder(cartella))
    ShowWarning(FormatStr("L'esercizio %d esiste già nella cartella\n%s"_cp, anno, cartella.c_str()));
  return true;
}

void CCreaNuovoEsercizio::OnOK() {
  // Folders from the data source in force now, never from globals that a
  // refused change of source may have left behind.
  const CDataSource corrente = ds_;
  const int anno = AnnoNuovo(corrente);
  if (anno == 0 || anno > 9999 || orv::shell::CompanyFolderOf(corrente).empty()) {
    ShowError(
        FormatStr("Il nuovo esercizio non è stato creato:\nla ditta (%s) o l'esercizio in uso (%s) non sono validi."_cp,
                  corrente.m_szAzienda.c_str(), corrente.m_szEsercizio.c_str()));
    EndDialog(win::IDOK);
    return;
  }
  const std::string nuova = CartellaAnno(corrente, anno);
  if (orv::shell::CreaCartellaEsercizio(orv::shell::YearFolderOf(corrente), nuova, IsDlgButtonChecked(2021),
                                        IsDlgButtonChecked(1319))) {
    // The reset runs on the year just made, then everything is as before.
    const std::string dati = gDirDati, azienda = gDirAzienda, esercizio = gDirEsercizio, codice = gCodiceAzienda;
    const int annoGlobale = gEsercizio;
    archivi_.chiudi();
    ds_.m_szEsercizio = std::to_string(anno);
    if (archivi_.apri(true) != 0) {
      CAzzeraTotaliPDC azzera;
      azzera.m_bNuovoEsercizio = 1;
      azzera.DoModal();
    }
    archivi_.chiudi();
    ds_ = corrente;
    gDirDati = dati;
    gDirAzienda = azienda;
    gDirEsercizio = esercizio;
    gCodiceAzienda = codice;
    gEsercizio = annoGlobale;
  }
  EndDialog(win::IDOK);
}
