// The program's data services over the record access layer: opening and
// closing all data files, company record, company list and creation.
#include "DataServices.h"

#include <cstring>
#include <filesystem>

#include "Cp1252.h"
#include "MessageBox.h"

#include "CommonRecord.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFMem.h"

namespace {
DataSource ToDataSource(const CDataSource& ds) {
  return DataSource{ds.m_szServer, ds.m_szPercorso, ds.m_szAzienda, ds.m_szEsercizio};
}

class COrvDataServices : public IDataServices {
 public:
  int OpenAll(const CDataSource& ds, bool checkVersion) override {
    return ApriTuttiIFile(ToDataSource(ds), checkVersion ? 1 : 0);
  }
  int CloseAll() override { return ChiudiTuttiIFile(); }
  bool ReadCompanyRecord(unsigned char* record) override {
    tag_TabD1 d1;
    if (!gCommonRecord.GetParametriAzienda(&d1)) return false;
    std::memcpy(record, d1.bytes, sizeof d1.bytes);
    return true;
  }
  bool WriteCompanyRecord(const unsigned char* record) override {
    tag_TabD1 d1;
    std::memcpy(d1.bytes, record, sizeof d1.bytes);
    return gCommonRecord.SetParametriAzienda(&d1) != 0;
  }
  int RecordLength(int file) override { return gPB[file].RecordLength(); }
  std::string FilePath(int file) override { return gPB[file].FileName; }
  std::string CompanyNameOf(const std::string& yearFolder) override {
    tag_BTRVFilePrm prm{};
    const std::string path = DataFilePath(yearFolder, "Orv_Tab");
    if (path.size() >= sizeof prm.FileName) return std::string();
    std::memcpy(prm.FileName, path.c_str(), path.size() + 1);
    if (gBtFile.OpenFile(&prm, 0, nullptr, 0) != 0) return std::string();
    tag_TabD1 d1;
    uint32_t length = sizeof d1.bytes;
    char key[4] = {'D', ' ', ' ', '1'};
    std::string name;
    if (gBtFile.GetEqualTabRec(&prm, d1.bytes, &length, key, 0, "Get PrmAZI", 0) == 0) name = d1.RagioneSociale();
    gBtFile.CloseFile(&prm, 1);
    return name;
  }
  bool CreateCompany(const std::string& root, const std::string& code, const std::string& name,
                     const std::string& year) override {
    if (!CreaAziendaEsercizio(root, code, year)) return false;
    if (name.empty()) return true;
    // The new company's name goes into its company record.
    bool ok = ApriTuttiIFile(DataSource{"", root, code, year}, 1) != 0;
    tag_TabD1 d1;
    if (ok) ok = gCommonRecord.GetParametriAzienda(&d1) != 0;
    if (ok) {
      d1.SetText(4, 40, name);
      ok = gCommonRecord.SetParametriAzienda(&d1) != 0;
    }
    ChiudiTuttiIFile();
    return ok;
  }
  int NumOfCalls() override { return gMem.GetNumOfCalls(); }
};
}  // namespace

IDataServices& ProgramDataServices() {
  static COrvDataServices services;
  return services;
}

namespace {
IDataServices* gServices = nullptr;
}

IDataServices& DataServices() { return gServices ? *gServices : ProgramDataServices(); }
void SetDataServices(IDataServices* services) { gServices = services; }
