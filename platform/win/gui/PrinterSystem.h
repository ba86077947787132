// The printer-system service: the installed printers, the default printer,
// its default orientation, binding a QPrinter to a printer and the print
// dialog. The system's default printer is never changed through it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ScriptedAnswers.h"

class QPrinter;
class QWidget;

namespace win {

constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

struct PrinterEntry {
  std::string name;
  std::string description;
  std::string location;
  std::string makeAndModel;
  bool isDefault = false;
};

// What the print dialog shows and what the user chose.
struct PrintDialogData {
  int minPage = 1;
  int maxPage = 0xFFFF;
  int fromPage = 1;  // preset to minPage; with "all pages" left at min/max
  int toPage = 0xFFFF;
  int copies = 1;
};

class IPrinterSystem {
 public:
  virtual ~IPrinterSystem() = default;
  virtual std::vector<PrinterEntry> Printers() = 0;
  // Name of the default printer, empty when there is none.
  virtual std::string DefaultPrinter() = 0;
  // Default orientation of a printer (DMORIENT_*), 0 when unknown.
  virtual int DefaultOrientation(const std::string& printer) = 0;
  // Changes the user's default orientation of a printer; false when refused.
  virtual bool SetDefaultOrientation(const std::string& printer, int orientation) = 0;
  // Points the QPrinter at the named printer; false when it cannot print there.
  virtual bool SelectPrinter(QPrinter& printer, const std::string& name) = 0;
  // Shows the print dialog over the QPrinter (printer, range, copies, print
  // to file); false when cancelled. The choices are left in the QPrinter and data.
  virtual bool RunPrintDialog(QPrinter& printer, PrintDialogData& data, QWidget* parent) = 0;
};

// The service in use: the Qt one (QPrinterInfo, CUPS) unless another is installed.
IPrinterSystem& PrinterSystem();
void SetPrinterSystem(IPrinterSystem* service);

class QtPrinterSystem : public IPrinterSystem {
 public:
  std::vector<PrinterEntry> Printers() override;
  std::string DefaultPrinter() override;
  int DefaultOrientation(const std::string& printer) override;
  bool SetDefaultOrientation(const std::string& printer, int orientation) override;
  bool SelectPrinter(QPrinter& printer, const std::string& name) override;
  bool RunPrintDialog(QPrinter& printer, PrintDialogData& data, QWidget* parent) override;
};

// Fake for tests: a list of printers whose jobs are written as PDF files
// into a spool folder (job-1.pdf, job-2.pdf ...), and a scripted print dialog.
class FakePrinterSystem : public IPrinterSystem {
 public:
  struct Printer {
    std::string name;
    int orientation = DMORIENT_PORTRAIT;
    double marginMm = 0;  // same margin on every side
    bool canChangeOrientation = true;
  };
  // One scripted answer of the print dialog.
  struct DialogAnswer {
    bool accept = true;
    int fromPage = 0;  // 0: all pages
    int toPage = 0;
    int copies = 0;          // 0: keep the preset
    std::string printer;     // empty: the preset printer
    std::string outputFile;  // non-empty: print to this PDF file
  };

  explicit FakePrinterSystem(std::string spoolFolder);
  ~FakePrinterSystem() override;
  FakePrinterSystem(const FakePrinterSystem&) = delete;
  FakePrinterSystem& operator=(const FakePrinterSystem&) = delete;

  std::vector<PrinterEntry> Printers() override;
  std::string DefaultPrinter() override { return defaultPrinter; }
  int DefaultOrientation(const std::string& printer) override;
  bool SetDefaultOrientation(const std::string& printer, int orientation) override;
  bool SelectPrinter(QPrinter& printer, const std::string& name) override;
  bool RunPrintDialog(QPrinter& printer, PrintDialogData& data, QWidget* parent) override;

  void AnswerDialog(const DialogAnswer& a) { answers_.Push(a); }

  std::vector<Printer> printers;
  std::string defaultPrinter;
  std::vector<PrintDialogData> dialogs;  // what each print dialog was shown
  std::vector<std::string> jobFiles;     // spool file of each selected job
  int unexpectedDialogs = 0;

 private:
  std::string spool_;
  ScriptedAnswers<DialogAnswer> answers_;
  IPrinterSystem* previous_;
};

}  // namespace win
