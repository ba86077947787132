// CZEFPrnView carries one print job or preview for a print dialog: it
// forwards the print hooks to the dialog, prepares the printer (print
// dialog, default printer or the mail PDF), runs the page loop and the mail
// step. CZEFPrnPreviewFrame is the preview window with its toolbar.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "PrnDC.h"
#include "PrnTypes.h"

class QPrinter;
class QPrintPreviewWidget;
class CZEFPrnPreViewDlg;

class CZEFPrnView {
 public:
  explicit CZEFPrnView(CZEFPrnPreViewDlg* dlg = nullptr, QPrinter* target = nullptr);
  ~CZEFPrnView();
  CZEFPrnView(const CZEFPrnView&) = delete;
  CZEFPrnView& operator=(const CZEFPrnView&) = delete;

  int OnPreparePrinting(CPrintInfo* pInfo);
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
  void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

  // One print job; directCommand: the job runs for the direct-print command.
  void PrintDocument(bool directCommand);
  // The standard prepare step: takes the printer of the job; false when none.
  bool DoPreparePrinting(CPrintInfo* pInfo);
  // Draws every page of the preview on the preview's printer.
  void RenderPreview(QPrinter* printer, CPrintInfo* pInfo);

  // Changes the default orientation of the default printer; the old one or 0.
  static int ChangePrinterOrientation(int16_t orientation);

  CZEFPrnPreViewDlg* m_pDlg = nullptr;
  QWidget* m_pOldMainWnd = nullptr;  // the main window under the preview

 private:
  void MailStep();

  std::unique_ptr<QPrinter> ownPrinter_;
  QPrinter* target_ = nullptr;
};

// The device measures of a printer at its resolution.
CDC::Metrics MetricsOf(QPrinter& printer);
// Prints to a PDF file: A4 portrait, the whole sheet printable.
void SetupPdfOutput(QPrinter& printer, const std::string& file);
// The window that acts as the program's main window for a dialog.
QWidget* ApplicationMainWindow(QWidget* dialog);

class CZEFPrnPreviewFrame : public QMainWindow {
  Q_OBJECT

 public:
  CZEFPrnPreviewFrame(CZEFPrnPreViewDlg* dlg, QWidget* oldMainWnd);
  ~CZEFPrnPreviewFrame() override;

  // Prepares the job; false when the preview cannot start.
  bool Start();
  // Gives the dialog back (enabled, on top, active) and ends the preview.
  void EndPrintPreview();
  CZEFPrnView* View() { return view_.get(); }
  QPrintPreviewWidget* PreviewWidget() { return preview_; }
  int PageCount() const;
  void Detach() { dlg_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnPreviewPrint();
  void ToggleTwoPages();

  CZEFPrnPreViewDlg* dlg_;
  QPointer<QWidget> focus_;  // the dialog's focus item before the preview
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<CZEFPrnView> view_;
  CPrintInfo info_;
  QPrintPreviewWidget* preview_ = nullptr;
  bool ended_ = false;
  bool twoPages_ = false;
};
