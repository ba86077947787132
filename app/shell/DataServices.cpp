// The program's data services. Until the data layer is linked in, every
// opening fails with a clear message, so the shell still starts and says why.
#include "DataServices.h"

#include "MessageBox.h"

#ifdef ORV_HAVE_ORVDATA
IDataServices& ProgramDataServices();
#else
namespace {
class CMissingDataServices : public IDataServices {
 public:
  int OpenAll(const CDataSource&, bool) override {
    win::AfxMessageBox("Gli archivi non sono disponibili: questa versione del programma\n"
                       "è stata compilata senza lo strato di accesso ai dati.",
                       win::MB_ICONERROR);
    return 0;
  }
  int CloseAll() override { return 0; }
  bool ReadCompanyRecord(unsigned char*) override { return false; }
  bool WriteCompanyRecord(const unsigned char*) override { return false; }
  int RecordLength(int) override { return 0; }
  std::string FilePath(int) override { return std::string(); }
  std::string CompanyNameOf(const std::string&) override { return std::string(); }
  bool CreateCompany(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  int NumOfCalls() override { return 0; }
};
}  // namespace
IDataServices& ProgramDataServices() {
  static CMissingDataServices services;
  return services;
}
#endif

namespace {
IDataServices* gServices = nullptr;
}

IDataServices& DataServices() { return gServices ? *gServices : ProgramDataServices(); }
void SetDataServices(IDataServices* services) { gServices = services; }
