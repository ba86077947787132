// What the shell asks of the data layer: opening and closing every data
// file of a company and year, the company record, the record-size check,
// the company list, the creation of a company and the allocation counter.
// One replaceable object, so start-up and the command wrapper are tested.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CampiRecord.h"
#include "DataSource.h"

class IDataServices {
 public:
  virtual ~IDataServices() = default;

  // Opens every data file of the source's company and year (with the
  // database-version check when asked); 1 when all opened, else 0 after
  // the layer's own messages. Files that opened stay open until CloseAll.
  virtual int OpenAll(const CDataSource& ds, bool checkVersion) = 0;
  // Whether the last OpenAll failed because the clerk refused the database
  // upgrade (said by the layer: the company stays closed).
  virtual bool UpgradeRefused() { return false; }
  // With the files open: says that the company may only be read, when so.
  virtual void SayReadOnly() {}
  // Closes every data file of the process; returns the engine status.
  virtual int CloseAll() = 0;

  // Company record "D  1" of the open tables file (1024 bytes).
  virtual bool ReadCompanyRecord(unsigned char* record) = 0;
  // A window's save: only the fields of campi changed from letto (see
  // orv::UnisciCampi, mostrato what it showed) are written, onto the record
  // as stored; record then holds it. False when refused (another
  // workstation changed one of them) or on a failure (shown).
  virtual bool WriteCompanyRecord(unsigned char* record, const unsigned char* letto, const unsigned char* mostrato,
                                  const orv::CampiRecord& campi) = 0;

  // Record length and path of an open data file (for the size check).
  virtual int RecordLength(int file) = 0;
  virtual std::string FilePath(int file) = 0;

  // Company name of one year folder, from its tables file ("" when it
  // cannot be read; the layer reports why).
  virtual std::string CompanyNameOf(const std::string& yearFolder) = 0;

  // Creates a company folder with its first fiscal year under the root;
  // the name (cp1252) goes into its company record.
  virtual bool CreateCompany(const std::string& root, const std::string& code, const std::string& name,
                             const std::string& year) = 0;
  // The same with the demonstration data: the sample chart of accounts,
  // the bank, customers, supplier and articles, the firm's own data.
  virtual bool CreateDemoCompany(const std::string& root, const std::string& code, const std::string& name,
                                 const std::string& year) {
    return CreateCompany(root, code, name, year);
  }

  // Every data file of the source's company and year that cannot be
  // opened now, as "path: reason", tried one by one without messages while
  // no data file is open. Empty by default.
  virtual std::vector<std::string> UnopenableFiles(const CDataSource&) { return {}; }

  // Whether another program or workstation has the source's company open.
  virtual bool CompanyInUse(const CDataSource&) { return false; }

  // Outstanding counted memory blocks.
  virtual int NumOfCalls() = 0;
};

// File numbers of the two 1024-byte records checked at start-up.
constexpr int kFilePDC = 1;
constexpr int kFileMAG = 3;

// What a new company gets besides its name: its fiscal year, two decimals
// for prices and totals, rounding steps of one cent, work in euro.
constexpr int16_t kNuovaAziendaDecimali = 2;
constexpr double kNuovaAziendaArrotondamento = 0.01;
struct tag_TabD1;
void ImpostaNuovaAzienda(tag_TabD1& d1, int year);

IDataServices& DataServices();
// Installs a service (not owned); nullptr restores the program's own.
void SetDataServices(IDataServices* services);
