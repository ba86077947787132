// CExplorerPrint: the view of an XML report. The report file is turned
// into HTML by its stylesheet (only stylesheets shipped with the program,
// under the transform's security preferences) and shown in CExplorer1, a
// text browser; "&Stampa" and "&Anteprima" print and preview it through
// the print library, page by page.
#pragma once

#include <QTextBrowser>
#include <memory>
#include <string>

#include "PosEx.h"
#include "ZEFPrnPreViewDlg.h"

class QTextDocument;

// The browser control: shows the HTML of a report file.
class CExplorer1 : public QTextBrowser {
  Q_OBJECT
 public:
  explicit CExplorer1(QWidget* parent = nullptr);
  // Loads and shows the report at url (a path or a file URL). On failure
  // the browser shows why and holds no document.
  void Navigate(const std::string& url);
  // The document shown, or null before a report loaded.
  QTextDocument* get_Document() const { return m_bLoaded ? document() : nullptr; }
  const std::string& Html() const { return m_strHtml; }

 private:
  bool m_bLoaded = false;
  std::string m_strHtml;
};

class CExplorerPrint : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int IDD = 341;
  static constexpr int IDC_EXPLORER = 1989;
  static constexpr int IDC_STAMPA = 1996;
  static constexpr int IDC_ANTEPRIMA = 1991;

  explicit CExplorerPrint(QWidget* parent = nullptr);
  ~CExplorerPrint() override;

  std::string m_strFile;  // full path of the report, set before the run
  CExplorer1* m_Browser;
  CPosEx m_PosEx;

  bool OnInitDialog() override;
  void OnStampa();
  void OnAnteprima();

  // Printing: the browser's document laid out on the page of the device.
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut(QPaintDevice* device, const QRect& page);
  std::unique_ptr<QTextDocument> m_pPrintDoc;
  QPaintDevice* m_pLaidOutFor = nullptr;
  QRect m_rectPage;
};
