// Windows-like types the print dialogs are written with: colours, rectangles,
// DrawText flags, GetDeviceCaps indices, the device measures of a page and the
// print information a job hands to the dialog's print hooks.
#pragma once

#include <cstdint>

#include "PrinterSystem.h"

using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Font weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// GetDeviceCaps indices.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SCALINGFACTORX = 114;
constexpr int SCALINGFACTORY = 115;
constexpr int DT_RASPRINTER = 2;

// Device measures of the page being drawn and the scale from tenths of a
// millimetre to device pixels; fields 1-16 are GetDeviceCaps values.
struct tag_PrmDeviceCaps {
  double dTechnology;
  double dLogPixelsX;
  double dLogPixelsY;
  double dHorzSize;
  double dVertSize;
  double dHorzRes;
  double dVertRes;
  double dAspectX;
  double dAspectY;
  double dAspectXY;
  double dPhysicalWidth;
  double dPhysicalHeight;
  double dScalingFactorX;
  double dScalingFactorY;
  double dPhysicalOffsetX;
  double dPhysicalOffsetY;
  double dPixelsPerUnitX;
  double dPixelsPerUnitY;
  double dUnitsPerInch;
  double dPageWidth;
  double dPageHeight;
  double dPhysicalWidthUnits;
  double dPhysicalHeightUnits;
  double dPrintableWidth;
  double dPrintableHeight;
  double dScaleX;
  double dScaleY;
};

// What one print job or preview tells the dialog's print hooks.
class CPrintInfo {
 public:
  void SetMinPage(unsigned n) { m_pd.minPage = static_cast<int>(n); }
  void SetMaxPage(unsigned n) { m_pd.maxPage = static_cast<int>(n); }
  unsigned GetMinPage() const { return static_cast<unsigned>(m_pd.minPage); }
  unsigned GetMaxPage() const { return static_cast<unsigned>(m_pd.maxPage); }
  unsigned GetFromPage() const { return static_cast<unsigned>(m_pd.fromPage); }
  unsigned GetToPage() const { return static_cast<unsigned>(m_pd.toPage); }

  win::PrintDialogData m_pd;  // page range and copies of the print dialog
  bool m_bDirect = false;     // no print dialog: the default printer
  bool m_bPreview = false;    // drawing for the preview window
  bool m_bContinuePrinting = true;
  unsigned m_nCurPage = 1;
  unsigned m_nNumPreviewPages = 1;
  CRect m_rectDraw;  // printable area of the page, device pixels
};
