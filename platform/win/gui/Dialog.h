// The dialog base of every window of the program, the Qt stand-in for the
// class library's dialog: children addressed by item number, data
// exchange (UpdateData/DoDataExchange), commands by number (OnCommand),
// event sinks per item (Change, LostFocus by DISPID), private window
// messages, and dialogs built from template data (dialog units converted
// by the dialog font, template order = tab order). DoModal runs through
// the modal-dialog service, so tests drive dialogs without exec(). Every
// text here (captions, item texts, SetDlgItemText) is cp1252.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WinMessages.h"

class QKeyEvent;
class QLayout;
class QScrollArea;

namespace win {

// Window and control styles read from templates (Windows values).
constexpr unsigned WS_TABSTOP = 0x00010000;
constexpr unsigned WS_GROUP = 0x00020000;
constexpr unsigned WS_DISABLED = 0x08000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned BS_PUSHBUTTON = 0x0;
constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
constexpr unsigned BS_CHECKBOX = 0x2;
constexpr unsigned BS_AUTOCHECKBOX = 0x3;
constexpr unsigned BS_RADIOBUTTON = 0x4;
constexpr unsigned BS_GROUPBOX = 0x7;
constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
constexpr unsigned BS_TYPEMASK = 0xF;
constexpr unsigned ES_RIGHT = 0x2;
constexpr unsigned ES_PASSWORD = 0x20;
constexpr unsigned ES_READONLY = 0x800;
constexpr unsigned SS_CENTER = 0x1;
constexpr unsigned SS_RIGHT = 0x2;
constexpr unsigned SS_BITMAP = 0xE;
constexpr unsigned SS_ETCHEDFRAME = 0x12;
constexpr unsigned SS_TYPEMASK = 0x1F;
constexpr unsigned CBS_DROPDOWN = 0x2;
constexpr unsigned CBS_DROPDOWNLIST = 0x3;
constexpr unsigned CBS_SORT = 0x100;

// Command numbers the dialogs route through OnCommand.
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;

// Event DISPIDs of the input field that dialogs subscribe to.
constexpr int kEventChange = 1;
constexpr int kEventLostFocus = 2;
constexpr int kEventSetFocus = 3;

// One child of a dialog template. Rectangles are in dialog units.
struct DialogItemTemplate {
  int id = -1;
  std::string className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX" or a registered class
  std::string text;       // cp1252
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned style = WS_VISIBLE;
  std::vector<uint8_t> data;         // initialisation data (an input field's stored settings)
  std::vector<std::string> strings;  // initial entries of a combo or list box
};

struct DialogTemplate {
  std::string caption;
  int cx = 0, cy = 0;  // client size in dialog units
  std::string fontName = "MS Sans Serif";
  int pointSize = 8;
  std::vector<DialogItemTemplate> items;  // in tab order
};

// Creates the widget of a template item of a registered class (for
// example an input field by its ProgID). The dialog places it, records
// its item number and puts it in the tab order.
using ControlCreator = std::function<QWidget*(QWidget* parent, const DialogItemTemplate& item)>;
void RegisterControlClass(const std::string& className, ControlCreator creator);
bool IsControlClassRegistered(const std::string& className);

// The Alt letter of an item's text ("&Esci" gives 'e'), lower case; a null
// QChar when the text has none ("&&" is a plain ampersand).
QChar AltLetter(const QString& text);

// Dialog base units of a font (average character width, height), and a
// dialog-unit rectangle in pixels for that font.
QSize DialogBaseUnits(const QFont& font);
QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy);

class CDialog;

// Thrown by CDataExchange::Fail; UpdateData catches it.
class DataExchangeFailure : public std::exception {
 public:
  const char* what() const noexcept override { return "data exchange failed"; }
};

// The exchange object handed to DoDataExchange: the direction, and the
// dialog whose items the routines address by number.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  // Remembers the item being exchanged, for Fail.
  QWidget* PrepareCtrl(int id);
  // Stops the exchange; the focus goes to the last prepared item.
  [[noreturn]] void Fail();

  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: items -> values; false: values -> items
  int m_idLastControl = 0;
};

class CDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CDialog(QWidget* parent = nullptr);
  ~CDialog() override;

  // Builds the caption, font, size and children of a template.
  void CreateFromTemplate(const DialogTemplate& tmpl);

  // Runs the dialog modally through the modal-dialog service.
  int DoModal();
  // Ends the dialog with a result (IDOK, IDCANCEL ...). Ended while it
  // opens (from OnInitDialog or anything it calls), the dialog never
  // reaches the screen: its show ends as soon as it is done and DoModal
  // returns the result at once.
  void EndDialog(int result);

  // Items by number. SetDlgItem registers a widget made in code (buttons
  // then send their clicks to OnCommand; input fields get their sinks).
  void SetDlgItem(int id, QWidget* widget);
  QWidget* GetDlgItem(int id) const;
  int GetDlgCtrlID(const QWidget* widget) const;  // -1 when not an item
  template <class T>
  T* Item(int id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }

  // Small helpers over items (texts UTF-8).
  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  void CheckDlgButton(int id, bool checked);
  bool IsDlgButtonChecked(int id) const;
  void GotoDlgCtrl(QWidget* widget);

  // Moves data between items and values; false when an exchange routine
  // failed (the focus is then on the failing item).
  bool UpdateData(bool saveAndValidate = true);

  // Event sink entry: calls handler when item id fires the event with the
  // given DISPID (kEventChange, kEventLostFocus ...). The item's widget
  // names its events with Q_CLASSINFO("DispEvent<n>", "Signal()").
  void OnEvent(int id, int dispid, std::function<void()> handler);
  // Command handler for a button or command number, tried by OnCommand
  // before the default IDOK/IDCANCEL handling.
  void OnCommandId(int id, std::function<void()> handler);
  // Handler of a private window message sent or posted to the dialog.
  void OnMessage(unsigned message, MessageMap::Handler handler);

  // Sends or posts a message to this dialog.
  LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Overridables, as in the class library.
  virtual bool OnInitDialog();  // default: UpdateData(false); true
  virtual void DoDataExchange(CDataExchange* pDX);
  // A button click or command; returns whether it was handled. Default:
  // the registered command handlers, then IDOK -> OnOK, IDCANCEL -> OnCancel.
  virtual bool OnCommand(int id);
  virtual void OnOK();      // default: UpdateData(true), then EndDialog(IDOK)
  virtual void OnCancel();  // default: EndDialog(IDCANCEL)
  // Sees every key press meant for a widget of the dialog before it;
  // true eats the key. Ctrl+Tab and Ctrl+Shift+Tab never reach it: they
  // turn the pages of the dialog (PageTurner.h). A letter it leaves to a
  // drop-down list picks an entry as on Windows (first entry starting with
  // it, next one at each repeat).
  virtual bool PreTranslateMessage(QWidget* target, QKeyEvent* event);

  // Enter presses this item (default IDOK, or the template's default button).
  void SetDefID(int id) { defId_ = id; }
  int GetDefID() const { return defId_; }

  // Whether OnInitDialog has run.
  bool IsInitialized() const { return initialized_; }

  // The parts of the window's layout that stay in view below its content
  // when the window is larger than its screen: the row (or grid) of its
  // totals and the row of its buttons. Named once, where the window is
  // built; the rest is the content.
  void SetTotalsPart(QLayout* totals);
  void SetButtonsPart(QLayout* buttons);

  // A window larger than its screen with its frame (a large desktop font)
  // fits it from its first show on. Wider than the screen, its fields and
  // lists narrow, the widest first, each in its own cell (their texts and
  // columns scroll inside them), so every field keeps its heading and its
  // label. Still too large, its content shows in this scroll area, as
  // large as the screen allows, its totals and buttons below it: every
  // item stays reachable, and an item that takes the focus scrolls into
  // view. Null while the window fits.
  QScrollArea* ScrollArea() const { return scroll_; }

  // QDialog's own ends go through the commands.
  void accept() override;
  void reject() override;
  // A dialog that ended while it opened enters no modal loop.
  int exec() override;
  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Sink {
    int id;
    int dispid;
    std::function<void()> handler;
    bool connected = false;
  };
  void ConnectSinks(int id);
  void FitToScreen();
  // The window grows to what its layout asks (a list's columns whole), as
  // far as its screen has room; it never shrinks.
  void CresciAlLayout();
  QWidget* CreateItem(const DialogItemTemplate& item);

  std::map<int, QWidget*> items_;
  std::vector<Sink> sinks_;
  std::map<int, std::function<void()>> commands_;
  MessageMap messages_;
  int defId_ = 1;  // IDOK
  bool initialized_ = false;
  bool opening_ = false;        // OnInitDialog running in the first show
  bool endedOpening_ = false;   // EndDialog called meanwhile
  bool showWasSilent_ = false;  // WA_ShowWithoutActivating before that show
  bool filtering_ = false;
  QScrollArea* scroll_ = nullptr;
  QPointer<QLayout> totalsPart_;
  QPointer<QLayout> buttonsPart_;
};

// The window a control talks to (its list's questions and requests, its
// notices): the nearest dialog holding it, whatever widgets lie between (the
// page a window larger than its screen scrolls, a group, a frame); a
// control that no dialog holds talks to its parent.
QWidget* OwnerWindow(const QWidget* control);

}  // namespace win
