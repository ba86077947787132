// The sample print dialog of the print tests.
#include "SampleDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

// Prepares what the pages need before any printing starts: the three buttons tied to their print
// command ids, a blue image held in memory, and a green BMP on disk that page two loads by path.
CSampleDlg::CSampleDlg(QWidget* parent) : CZEFPrnPreViewDlg(100, parent) {
  setWindowTitle(QStringLiteral("Stampa di prova"));
  auto* layout = new QHBoxLayout(this);
  struct {
    const char* text;
    int id;
  } buttons[] = {{"Diretta", ID_FILE_PRINT_DIRECT}, {"&Stampa", ID_FILE_PRINT}, {"&Anteprima", ID_FILE_PRINT_PREVIEW}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    layout->addWidget(button);
    SetDlgItem(b.id, button);
  }
  m_Image1 = QImage(40, 20, QImage::Format_RGB32);
  m_Image1.fill(QColor(0, 0, 255));
  bitmapFile = pictures.filePath("verde.bmp").toStdString();
  QImage green(30, 15, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  green.save(QString::fromStdString(bitmapFile), "BMP");
}

int CSampleDlg::OnPreparePrinting(CPrintInfo* pInfo) {
  // Leaves before pInfo is touched and before the base class runs, so a refused job has no page
  // range set.
  if (m_bFailPrepare) return 0;
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPages));
  // Any nonzero print mode counts as direct. Range and flag are set first because the base class
  // receives the same pInfo.
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Page 1 draws the first layout and any other page number the second, so with m_nPages = 3 page 3
// repeats page 2. The two vectors grow in step, one entry per call, and are not cleared here: a
// second run appends to the first.
void CSampleDlg::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  InitializeDC(pDC, 1);
  GetDevPrm(&lastCaps);
  printedPages.push_back(pInfo->m_nCurPage);
  copyOfPage.push_back(m_nCopy);
  if (pInfo->m_nCurPage == 1) {
    StampaIntestazione("Ditta Prova Srl", "Via Roma 1", "Milano", "01234567890", "001", 2015, "Elenco di prova");
    Cella(100, 300, 1000, 400, "Sinistra", 0);
    Cella(1000, 300, 2000, 400, "Destra", 2);
    Cella(100, 400, 2000, 500, "Centro", 1);
    Cella(100, 500, 2000, 560, nullptr, 0);
    Linea(100, 600, 2000, 600);
    DrawFillRect(100, 700, 600, 900, RGB(255, 0, 0));
    ViewImage(&m_Image1, CRect(1200, 700, 1600, 900));
    SetpDCFont(40, 700, "Arial", 0);
    DevOutText(100, 1000, "Testo in grassetto", 0, 0, 0);
    DevOutText(100, 1100, "Parziale", 3, 0, 0);
    SetpDCFont(31, 0, "Arial Narrow", 0);
    DevOutDrawText(100, 1200, 2000, 0, "Fine & riquadro", 0, DT_RIGHT, 0);
    DevOutText(2000, 1300, "Allineato a destra", 0, 2, 0);
    SetpDCFont(40, 0, "Arial", 0);
    DevOutText(200, 2500, "Ruotato", 0, 0, 900);
  } else {
    Cella(0, 0, 2100, 2970, nullptr, 0);
    // Only this result is kept; the one for the missing file below is dropped.
    loadResult = LoadImageA(&m_Image2, bitmapFile.c_str());
    ViewImage(&m_Image2, CRect(100, 100, 300, 200));
    LoadImageA(&m_Image3, "/nessuna/immagine.bmp");
    ViewImage(&m_Image3, CRect(400, 100, 600, 200));  // empty: nothing drawn
    LoadBitMap(bitmapFile.c_str(), CRect(700, 100, 200, 100));
    CRect r(1000, 100, 1200, 200);
    AdjustRect(&r);
    pDC->FillSolidRect(r, RGB(0, 0, 0));
    SetpDCFont(38, 0, "Arial", 0);
    DevOutText(1050, 1500, "Pagina numero due", 0, 1, 0);
  }
}

void CSampleDlg::OnEndPrinting(CDC*, CPrintInfo*) {
  // Calling an empty std::function throws, so the hook is optional only through this check.
  if (onEndPrinting) onEndPrinting();
}
