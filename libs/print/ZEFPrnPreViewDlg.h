// CZEFPrnPreViewDlg, the base of every print dialog: the three print
// commands (print through the print dialog, direct print, preview), the print
// hooks a derived dialog overrides (page count, one page per OnPrint), the
// drawing members in tenths of a millimetre, the company page header, the
// printers, and the mailing of the printed PDF.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "Dialog.h"
#include "PrnDC.h"
#include "PrnMail.h"
#include "PrnTypes.h"

class CZEFPrnView;
class QLabel;

// The print commands, as the print dialogs name them.
using win::ID_FILE_PRINT;
using win::ID_FILE_PRINT_DIRECT;
using win::ID_FILE_PRINT_PREVIEW;

class CZEFPrnPreViewDlg : public win::CDialog {
  Q_OBJECT

 public:
  CZEFPrnPreViewDlg(int templateId, QWidget* parent = nullptr);
  CZEFPrnPreViewDlg(const char* templateName, QWidget* parent = nullptr);
  ~CZEFPrnPreViewDlg() override;

  // Print hooks. OnPreparePrinting puts m_nCopies into the print dialog and
  // takes the printer (print dialog, or the default printer for direct print
  // and preview); it returns 0 when there is nothing to print on.
  virtual int OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

  // The commands ID_FILE_PRINT, ID_FILE_PRINT_DIRECT and ID_FILE_PRINT_PREVIEW
  // reach these handlers through OnCommand (buttons placed with SetDlgItem).
  // PostCommand sends a command to the dialog after the current event.
  void PostCommand(int id);

  void OnDialogPrint();
  void OnDirectPrint();
  void OnDialogPrintPreview();

  // False when the dialog's page layout could not be read: no print job,
  // preview or mail starts (the reason was said when it was read) and the
  // print and mail buttons are disabled; true again enables the print
  // buttons it disabled.
  virtual void SetStampabile(bool ok);
  bool Stampabile() const { return m_bStampabile; }
  // Why the dialog cannot print (cp1252), shown in the window under its
  // items and on its print buttons; empty takes it away.
  void MostraPercheNonStampa(const std::string& perche);
  QLabel* PercheNonStampa() const { return m_pPerche; }
  void EndPreviewMode() { m_bPreviewMode = 0; }

  // Drawing, in tenths of a millimetre on the 2100 x 2970 logical page.
  int InitializeDC(CDC* pDC, int mode);
  void GetDevPrm(tag_PrmDeviceCaps* pPrm) const;
  void AdjustRect(CRect* pRect) const;
  int OkpDC();
  void Cella(int x1, int y1, int x2, int y2, const char* text, int align);
  void Linea(int x1, int y1, int x2, int y2);
  void DrawFillRect(int x1, int y1, int x2, int y2, COLORREF colour);
  void DevOutText(int x, int y, const char* text, int length, int align, int escapement);
  void DevOutDrawText(int x1, int y1, int x2, int y2, const char* text, int length, unsigned format, int escapement);
  void SetpDCFont(int height, int weight, const char* face, int escapement);
  void ViewImage(QImage* image, CRect rect);
  int LoadImageA(QImage* image, const char* file);
  int LoadBitMap(const char* file, CRect rect);
  void StampaIntestazione(const char* name, const char* address, const char* city, const char* vat, const char* code,
                          int year, const char* title);

  // Printers.
  void GetListPrinterInfo(std::vector<win::PrinterEntry>* pInfo, int* pCount);
  int16_t SetDefaultPrinterOrientation(int16_t orientation);

  // State the derived dialogs read and write.
  QImage m_Image1;
  QImage m_Image2;
  QImage m_Image3;
  CDC* m_pDC = nullptr;
  int m_nPrintMode = 0;  // 0 print through the print dialog, 1 direct print
  int m_nCopies = 1;
  int m_nCopy = 0;      // copy being printed by direct print, from 0
  int m_bPrinted = 0;   // 1 once the last print job reached its end
  int m_bAborted = 0;   // 1 when the last print job stopped on a page error
  int m_bSendMail = 0;  // 1 = mail the printed PDF after the job
  int m_bMailSent = 0;  // 1 once the last job's PDF existed and curl reported success
  tag_PrmMail m_PrmMail;
  uint8_t m_bPreviewMode = 0;
  CZEFPrnView* m_pPreviewView = nullptr;
  QWidget* m_pPreviewFrame = nullptr;
  tag_PrmDeviceCaps m_DevPrm{};

 protected:
  void DoDataExchange(win::CDataExchange* pDX) override;

  bool m_bStampabile = true;
  bool m_bStampeSpente = false;  // SetStampabile(false) disabled the print buttons
  QLabel* m_pPerche = nullptr;

 private:
  friend class CZEFPrnView;
  int ToDevX(double v) const;
  int ToDevY(double v) const;
  void Init();

  int m_nTemplateId = 0;
  std::string m_strTemplateName;
  int m_nFontHeight = 0;                 // height of the last SetpDCFont, tenths of mm
  CZEFPrnView* m_pActiveView = nullptr;  // the job OnPreparePrinting serves
};
