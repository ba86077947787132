// The printer-system service on QPrinterInfo and CUPS, and its fake.
#include "PrinterSystem.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "Process.h"

namespace win {

namespace {
// Answers printer questions through one replaceable service pointer, with a Qt-backed object
// standing in while the pointer is null. The Qt side asks QPrinterInfo afresh on each call, and
// reads or changes an orientation by running the lpoptions tool. The fake installs itself when
// built, puts the earlier service back when destroyed, and turns each printer selection into a
// numbered PDF file. Both print dialogs take their presets from a PrintDialogData and write the
// choices of an accepted dialog back into it.
IPrinterSystem* gService = nullptr;
// Built on the first call and kept until the program ends. The destructor of the fake compares
// against its address to recognise the default.
QtPrinterSystem& DefaultSystem() {
  static QtPrinterSystem system;
  return system;
}

// CUPS keeps the user's default orientation as orientation-requested
// (3 portrait, 4 landscape) in the options lpoptions manages.
std::string Lpoptions() { return FindProgram("lpoptions"); }
}  // namespace

IPrinterSystem& PrinterSystem() { return gService ? *gService : DefaultSystem(); }
void SetPrinterSystem(IPrinterSystem* service) { gService = service; }

std::vector<PrinterEntry> QtPrinterSystem::Printers() {
  std::vector<PrinterEntry> list;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    list.push_back({info.printerName().toStdString(), info.description().toStdString(), info.location().toStdString(),
                    info.makeAndModel().toStdString(), info.isDefault()});
  }
  return list;
}

std::string QtPrinterSystem::DefaultPrinter() { return QPrinterInfo::defaultPrinterName().toStdString(); }

int QtPrinterSystem::DefaultOrientation(const std::string& printer) {
  if (printer.empty() || QPrinterInfo::printerInfo(QString::fromStdString(printer)).isNull()) return 0;
  std::string tool = Lpoptions();
  if (tool.empty()) return 0;
  ProcessResult r = ProcessService().Run({tool, {"-p", printer}, {}, 10000});
  if (!r.started || r.exitCode != 0) return 0;
  // Only the value 4 gives landscape. Output with 3, or with no orientation option at all, counts
  // as portrait, so 0 is kept for a printer or tool that could not be asked.
  if (r.stdoutData.find("orientation-requested=4") != std::string::npos) return DMORIENT_LANDSCAPE;
  return DMORIENT_PORTRAIT;
}

bool QtPrinterSystem::SetDefaultOrientation(const std::string& printer, int orientation) {
  // The 0 that DefaultOrientation returns for an unknown orientation is refused here, so it cannot
  // be written back as a setting.
  if (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE) return false;
  if (printer.empty() || QPrinterInfo::printerInfo(QString::fromStdString(printer)).isNull()) return false;
  std::string tool = Lpoptions();
  if (tool.empty()) return false;
  // The two numberings differ: DMORIENT_LANDSCAPE is 2 but is written as 4, and DMORIENT_PORTRAIT
  // is 1 but is written as 3.
  std::string value = orientation == DMORIENT_LANDSCAPE ? "orientation-requested=4" : "orientation-requested=3";
  ProcessResult r = ProcessService().Run({tool, {"-p", printer, "-o", value}, {}, 10000});
  return r.started && r.exitCode == 0;
}

bool QtPrinterSystem::SelectPrinter(QPrinter& printer, const std::string& name) {
  if (name.empty()) return false;
  QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) return false;
  // The format comes before the name, because switching to NativeFormat makes Qt select the
  // default printer and would undo a name set earlier.
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(info.printerName());
  // Qt leaves the format as it was when no printer is usable, so a QPrinter that still writes PDF
  // is reported as a failure.
  return printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat;
}

bool QtPrinterSystem::RunPrintDialog(QPrinter& printer, PrintDialogData& data, QWidget* parent) {
  printer.setCopyCount(data.copies);
  printer.setFromTo(data.fromPage, data.toPage);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Stampa"));
  dialog.setMinMax(data.minPage, data.maxPage);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                    QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
  // On cancel data keeps its presets, although the copies and range set above stay in the
  // QPrinter.
  if (dialog.exec() != QDialog::Accepted) return false;
  // Unless a page range was chosen, the full limits are stored, so the caller gets real page
  // numbers: with limits 1 and 12, "all pages" comes back as 1 to 12.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    data.fromPage = printer.fromPage();
    data.toPage = printer.toPage();
  } else {
    data.fromPage = data.minPage;
    data.toPage = data.maxPage;
  }
  data.copies = printer.copyCount();
  return true;
}

FakePrinterSystem::FakePrinterSystem(std::string spoolFolder)
    : spool_(std::move(spoolFolder)), previous_(&PrinterSystem()) {
  SetPrinterSystem(this);
}

FakePrinterSystem::~FakePrinterSystem() {
  // A default found at construction goes back as nullptr, which PrinterSystem() resolves to the
  // default again. Nested fakes must end in the reverse order of their creation, since each one
  // restores the pointer it found.
  SetPrinterSystem(previous_ == &DefaultSystem() || previous_ == this ? nullptr : previous_);
}

std::vector<PrinterEntry> FakePrinterSystem::Printers() {
  std::vector<PrinterEntry> list;
  for (const auto& p : printers) list.push_back({p.name, p.name, {}, {}, p.name == defaultPrinter});
  return list;
}

int FakePrinterSystem::DefaultOrientation(const std::string& printer) {
  for (const auto& p : printers)
    if (p.name == printer) return p.orientation;
  return 0;
}

bool FakePrinterSystem::SetDefaultOrientation(const std::string& printer, int orientation) {
  for (auto& p : printers) {
    if (p.name != printer) continue;
    if (!p.canChangeOrientation) return false;
    // The next SelectPrinter on this printer lays out its page with the new orientation.
    p.orientation = orientation;
    return true;
  }
  return false;
}

bool FakePrinterSystem::SelectPrinter(QPrinter& printer, const std::string& name) {
  for (const auto& p : printers) {
    if (p.name != name) continue;
    // The number counts selections, not finished prints: with two files already in jobFiles the
    // next one is job-3.pdf.
    std::string file = spool_ + "/job-" + std::to_string(jobFiles.size() + 1) + ".pdf";
    jobFiles.push_back(file);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), p.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(p.marginMm, p.marginMm, p.marginMm, p.marginMm), QPageLayout::Millimeter));
    // With full page off, painting starts inside the margins set above instead of at the paper's
    // edge.
    printer.setFullPage(false);
    return true;
  }
  return false;
}

bool FakePrinterSystem::RunPrintDialog(QPrinter& printer, PrintDialogData& data, QWidget*) {
  // Recorded before an answer is applied, so dialogs holds the presets and not the choices.
  dialogs.push_back(data);
  std::optional<DialogAnswer> next = answers_.Next();
  if (!next) {
    ++unexpectedDialogs;
    return false;
  }
  const DialogAnswer a = *next;
  if (!a.accept) return false;
  if (a.fromPage > 0) {
    data.fromPage = a.fromPage;
    data.toPage = a.toPage;
  } else {
    data.fromPage = data.minPage;
    data.toPage = data.maxPage;
  }
  if (a.copies > 0) data.copies = a.copies;
  // Printing to a file bypasses SelectPrinter, so no entry is added to jobFiles and the page
  // layout is left alone.
  if (!a.outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(a.outputFile));
    return true;
  }
  return SelectPrinter(printer, a.printer.empty() ? defaultPrinter : a.printer);
}

}  // namespace win
