// PageTurner: a widget holding pages (the tab control of the edit dialogs).
// Ctrl+Tab and Ctrl+Shift+Tab anywhere in a dialog turn the pages that hold
// the focus, or else the outermost ones of the window (CDialog's key filter).
#pragma once

namespace win {

class PageTurner {
 public:
  virtual ~PageTurner();
  // Shows the next (forward) or previous page, its first field focused.
  virtual void TurnPage(bool forward) = 0;
};

}  // namespace win
