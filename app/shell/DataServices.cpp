// The program's data services over the record access layer: opening and
// closing all data files, company record, company list and creation.
#include "DataServices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Cp1252.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DatiIniziali.h"
#include "Riallineamenti.h"
#include "ZEFBtFile.h"
#include "ZEFMem.h"

namespace {
// What opening the files asks or refuses, shown as it arises. An older
// database is realigned by the rules once its files are open.
int ApriConAvvisi(const DataSource& source, int checkVersion) {
  // The realignment hook and the callback for messages are both set before ApriTuttiIFile runs,
  // because the open itself may need them. The avvisi object lives only for this call, so each
  // opening shows its messages afresh.
  ImpostaRiallineamentoDati(RiallineaDatiVersione);
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  return ApriTuttiIFile(source, checkVersion, avvisi);
}

// Filled by position, so the order server, path, company, year must follow the fields of
// DataSource. The user name is not passed on.
DataSource ToDataSource(const CDataSource& ds) {
  return DataSource{ds.m_szServer, ds.m_szPercorso, ds.m_szAzienda, ds.m_szEsercizio};
}

// Holds no state of its own: the open files and folders are the data layer's globals (gPB,
// gCommonRecord, gDirEsercizio), so a call acts on the company opened or set last.
class COrvDataServices : public IDataServices {
 public:
  int OpenAll(const CDataSource& ds, bool checkVersion) override {
    return ApriConAvvisi(ToDataSource(ds), checkVersion ? 1 : 0);
  }
  bool UpgradeRefused() override { return AggiornamentoRifiutato(); }
  void SayReadOnly() override {
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    AvvisaSolaLettura(avvisi);
  }
  int CloseAll() override { return ChiudiTuttiIFile(); }
  bool ReadCompanyRecord(unsigned char* record) override {
    tag_TabD1 d1;
    // On failure the caller's buffer is left untouched. On success it must have room for all of
    // d1.bytes.
    if (!gCommonRecord.GetParametriAzienda(&d1)) return false;
    std::memcpy(record, d1.bytes, sizeof d1.bytes);
    return true;
  }
  bool WriteCompanyRecord(unsigned char* record, const unsigned char* letto, const unsigned char* mostrato,
                          const orv::CampiRecord& campi) override {
    // The save works on copies of the three buffers, and record is overwritten only after the
    // transaction has succeeded. After a refusal the window still holds what the user typed.
    tag_TabD1 d1 = orv::RecordFrom<tag_TabD1>(record);
    const tag_TabD1 l = orv::RecordFrom<tag_TabD1>(letto), m = orv::RecordFrom<tag_TabD1>(mostrato);
    // Only a result of 1 counts as written; every other value reaches InTransazione as false.
    if (!InTransazione([&] { return gCommonRecord.PutParametriAziendaCampi(&d1, l, m, campi) == 1; })) return false;
    std::memcpy(record, d1.bytes, sizeof d1.bytes);
    return true;
  }
  int RecordLength(int file) override { return gPB[file].RecordLength(); }
  std::string FilePath(int file) override { return gPB[file].FileName; }
  std::string CompanyNameOf(const std::string& yearFolder) override { return NomeAziendaDi(yearFolder); }
  bool CreateCompany(const std::string& root, const std::string& code, const std::string& name,
                     const std::string& year) override {
    // Nothing has been opened yet when this fails, so returning directly leaves no file to close.
    // From here on each step runs only if the one before succeeded, and all paths meet at the
    // closing call.
    if (!CreaAziendaEsercizio(root, code, year)) return false;
    // The new company's record gets its name, its fiscal year and the
    // conventions of a firm working in euro.
    bool ok = ApriConAvvisi(DataSource{"", root, code, year}, 1) != 0;
    // Read, changed in memory and stored whole: fields not set below keep what the new file's
    // record came with. An empty name likewise leaves the company name as it is.
    tag_TabD1 d1;
    if (ok) ok = gCommonRecord.GetParametriAzienda(&d1) != 0;
    if (ok) {
      if (!name.empty()) d1.SetRagioneSociale(name);
      ImpostaNuovaAzienda(d1, std::atoi(year.c_str()));
      ok = gCommonRecord.SetParametriAzienda(&d1) != 0;
    }
    if (ok) ok = ImpostaDatiIniziali() != 0;
    // Runs after a failure too, since an opening that failed halfway leaves open the files that
    // did open.
    ChiudiTuttiIFile();
    return ok;
  }
  bool CreateDemoCompany(const std::string& root, const std::string& code, const std::string& name,
                         const std::string& year) override {
    if (!CreateCompany(root, code, name, year)) return false;
    // CreateCompany has closed the files again, so they are opened a second time. The
    // demonstration settings then go onto a record that already has its name, year and euro
    // conventions.
    bool ok = ApriConAvvisi(DataSource{"", root, code, year}, 1) != 0;
    tag_TabD1 d1;
    if (ok) ok = gCommonRecord.GetParametriAzienda(&d1) != 0;
    if (ok) {
      ImpostaAziendaDimostrativa(d1);
      ok = gCommonRecord.SetParametriAzienda(&d1) != 0;
    }
    if (ok) ok = ImpostaDatiDimostrativi() != 0;
    ChiudiTuttiIFile();
    return ok;
  }
  std::vector<std::string> UnopenableFiles(const CDataSource& ds) override {
    std::vector<std::string> failed, cartelle;
    // Points the global folders at ds before the paths below are built from them. They stay so
    // afterwards, hence the rule that no data file is open during this check.
    SetDataFolders(ToDataSource(ds));
    for (const auto& f : kDataFiles) {
      const std::string path = DataFilePath(FolderOf(f.folder), f.diskName);
      const int status = StatoFileDati(path);
      if (status == 0) continue;
      // Every status but a denied folder belongs to the single file and gets its own line, path
      // and reason.
      if (status != B_FOLDER_DENIED) {
        failed.push_back(path + ": " + Motivo(status));
        continue;
      }
      // A folder that cannot be read is named once, not by each of its files.
      char cartella[512] = {};
      BtrDeniedFolder(path.c_str(), cartella, sizeof cartella);
      // With ten files in one denied folder, the first adds the folder to cartelle and to the
      // result, and the other nine stop here.
      if (std::find(cartelle.begin(), cartelle.end(), cartella) != cartelle.end()) continue;
      cartelle.push_back(cartella);
      failed.push_back(std::string(cartella) + ": cartella non leggibile (permessi)");
    }
    return failed;
  }
  bool CompanyInUse(const CDataSource& ds) override {
    SetDataFolders(ToDataSource(ds));
    // One file stands for the whole company: the tables file of the year folder. Only a lock
    // counts as in use; a missing or damaged file gives false.
    return StatoFileDati(DataFilePath(gDirEsercizio, "Orv_Tab")) == B_FILE_LOCKED;
  }
  int NumOfCalls() override { return gMem.GetNumOfCalls(); }

 private:
  // Texts with accented letters go through _cp, as the message text is cp1252; the plain ASCII
  // ones need no conversion. A status without a case is shown by its number.
  static std::string Motivo(int status) {
    switch (status) {
      case B_FILE_NOT_FOUND:
        return "non trovato";
      case B_READ_DENIED:
        return "non leggibile (permessi)";
      case B_NOT_A_FILE:
        return "è una cartella, non un file"_cp;
      case B_INVALID_FILENAME:
        return "nome del file non valido";
      case B_IO_ERROR:
        return "errore di lettura del disco";
      case B_JOURNAL_REFUSED:
        return "una transazione rimasta in sospeso non è stata riconosciuta"_cp;
      case B_NOT_A_DATA_FILE:
        return "danneggiato o non è un archivio del programma"_cp;
      case B_FILE_LOCKED:
        return "in uso da un altro programma";
      default:
        return "errore " + std::to_string(status);
    }
  }
};
}  // namespace

// Changes the record in memory only; the caller has to store it.
void ImpostaNuovaAzienda(tag_TabD1& d1, int year) {
  d1.SetEsercizio(static_cast<int16_t>(year));
  d1.SetDecimaliPrezziAcq(kNuovaAziendaDecimali);
  d1.SetDecimaliTotaliAcq(kNuovaAziendaDecimali);
  d1.SetDecimaliPrezziVen(kNuovaAziendaDecimali);
  d1.SetDecimaliTotaliVen(kNuovaAziendaDecimali);
  d1.SetArrotondamentoPrezziAcq(kNuovaAziendaArrotondamento);
  d1.SetArrotondamentoTotaliAcq(kNuovaAziendaArrotondamento);
  d1.SetArrotondamentoPrezziVen(kNuovaAziendaArrotondamento);
  d1.SetArrotondamentoTotaliVen(kNuovaAziendaArrotondamento);
  d1.SetArrotondamentoImporti(kNuovaAziendaArrotondamento);
  // The euro flag is added with OR, so the other bits of the option field stay as they were.
  d1.SetOpzioni2(d1.Opzioni2() | D1_OPZ2_EURO);
}

IDataServices& ProgramDataServices() {
  // Built at the first call and kept until the program ends, so references handed out stay valid.
  static COrvDataServices services;
  return services;
}

namespace {
// Null means the program's own services. An installed object is not owned: whoever installs it
// must keep it alive until it is replaced or reset with nullptr.
IDataServices* gServices = nullptr;
}

IDataServices& DataServices() { return gServices ? *gServices : ProgramDataServices(); }
void SetDataServices(IDataServices* services) { gServices = services; }
