// The input field of every dialog: a QLineEdit whose keys go through the
// widget-free InputEngine. Its dispatch properties are Q_PROPERTYs and can
// also be read and written by DISPID, its methods are members and can be
// invoked by DISPID, its events (Change, LostFocus, SetFocus) are signals.
// Colours follow the focus and the enabled state; a read-only field takes
// no clicks and passes the focus on in tab order.
#pragma once

#include <QLineEdit>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "FieldStream.h"
#include "InputEngine.h"

namespace zef {

// The ProgIDs of the control and of its property page.
constexpr const char* kProgIdInput = "ZEFINPUT.ZEFInputCtrl.1";
constexpr const char* kProgIdPropPage = "ZEFINPUT.ZEFInputPropPage.1";
// Fixed identities of the module's classes and interfaces.
constexpr const char* kClsidInput = "{5B0E61C2-7A1D-4E3B-9C2F-1D6E8A4B3C01}";
constexpr const char* kClsidPropPage = "{5B0E61C2-7A1D-4E3B-9C2F-1D6E8A4B3C02}";
constexpr const char* kLibidInput = "{5B0E61C2-7A1D-4E3B-9C2F-1D6E8A4B3C03}";

// DISPIDs of the dispatch interface.
enum DispId : int {
  DISPID_NOEDITBACKCOLOR = 1,
  DISPID_NOEDITFORECOLOR = 2,
  DISPID_BORDER = 3,
  DISPID_STATICEDGE = 4,
  DISPID_CLIENTEDGE = 5,
  DISPID_MODALFRAME = 6,
  DISPID_NOEDIT = 7,
  DISPID_HIPHEN = 8,
  DISPID_FORMATTED = 9,
  DISPID_WIDTH = 10,
  DISPID_EDITTYPE = 11,
  DISPID_AUTOSIZE = 12,
  DISPID_SETEDITTEXT = 13,
  DISPID_SETEDITVALUE = 14,
  DISPID_GETEDITTEXT = 15,
  DISPID_COPYEDITTEXT = 16,
  DISPID_GETEDITVALUE = 17,
  DISPID_GETEDITDATE = 18,
  DISPID_GETEDITTIME = 19,
  DISPID_SETEDITDATE = 20,
  DISPID_SETEDITTIME = 21,
  DISPID_SETEDITDMY = 22,
  DISPID_SETEDITHMS = 23,
  DISPID_SETREADONLY = 24,
  DISPID_SETENABLE = 25,
  DISPID_ISCHANGED = 26,
  DISPID_BACKCOLOR = -501,
  DISPID_FONT = -512,
  DISPID_FORECOLOR = -513,
  DISPID_ENABLED = -514,
  DISPID_ABOUTBOX = -552,
};

// OLE colour (0x00BBGGRR, or a system colour with the top bit) to Qt.
QColor ColorFromOle(uint32_t ole, const QPalette& palette);

class CZEFInputCtrl : public QLineEdit {
  Q_OBJECT
  Q_CLASSINFO("DispEvent1", "Change()")
  Q_CLASSINFO("DispEvent2", "LostFocus()")
  Q_CLASSINFO("DispEvent3", "SetFocus()")
  Q_PROPERTY(uint NoEditBackColor READ NoEditBackColor WRITE SetNoEditBackColor)
  Q_PROPERTY(uint NoEditForeColor READ NoEditForeColor WRITE SetNoEditForeColor)
  Q_PROPERTY(bool Border READ Border WRITE SetBorder)
  Q_PROPERTY(bool StaticEdge READ StaticEdge WRITE SetStaticEdge)
  Q_PROPERTY(bool ClientEdge READ ClientEdge WRITE SetClientEdge)
  Q_PROPERTY(bool ModalFrame READ ModalFrame WRITE SetModalFrame)
  Q_PROPERTY(bool NoEdit READ NoEdit WRITE SetNoEdit)
  Q_PROPERTY(bool Hiphen READ Hiphen WRITE SetHiphen)
  Q_PROPERTY(bool Formatted READ Formatted WRITE SetFormatted)
  Q_PROPERTY(QString Width READ Width WRITE SetWidth)
  Q_PROPERTY(QString EditType READ EditType WRITE SetEditType)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(uint BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(uint ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(QFont Font READ font WRITE SetFont)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabledProperty)

 public:
  // A field with the given settings (a template's stored ones, or the
  // defaults of a new field). Window creation takes its length here.
  explicit CZEFInputCtrl(QWidget* parent = nullptr, const FieldSettings& settings = FieldSettings());

  // The settings as stored in a template.
  FieldSettings Settings() const;

  // Properties.
  uint NoEditBackColor() const { return noEditBackColor_; }
  void SetNoEditBackColor(uint c);
  uint NoEditForeColor() const { return noEditForeColor_; }
  void SetNoEditForeColor(uint c);
  bool Border() const { return border_; }
  void SetBorder(bool on);
  bool StaticEdge() const { return staticEdge_; }
  void SetStaticEdge(bool on);
  bool ClientEdge() const { return clientEdge_; }
  void SetClientEdge(bool on);
  bool ModalFrame() const { return modalFrame_; }
  void SetModalFrame(bool on);
  bool NoEdit() const { return noEdit_; }
  void SetNoEdit(bool on);
  bool Hiphen() const { return engine_.Hiphen(); }
  void SetHiphen(bool on);
  bool Formatted() const { return engine_.Formatted(); }
  void SetFormatted(bool on);
  QString Width() const { return width_; }
  void SetWidth(const QString& width);
  QString EditType() const { return engine_.EditType(); }
  void SetEditType(const QString& type);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  uint BackColor() const { return backColor_; }
  void SetBackColor(uint c);
  uint ForeColor() const { return foreColor_; }
  void SetForeColor(uint c);
  void SetFont(const QFont& font);
  bool Enabled() const { return stockEnabled_; }
  void SetEnabledProperty(bool on);

  // Methods.
  void SetEditText(const QString& text, int16_t len);
  void SetEditValue(double value);
  QString GetEditText() const { return engine_.GetEditText(); }
  void CopyEditText(char* out, int16_t len) const;
  double GetEditValue() const { return engine_.GetEditValue(); }
  double GetEditDate() const { return engine_.GetEditDate(); }  // automation DATE
  double GetEditTime() const { return engine_.GetEditTime(); }
  void SetEditDate(double date);
  void SetEditTime(double time);
  void SetEditDMY(int16_t day, int16_t month, int16_t year);
  void SetEditHMS(int16_t hour, int16_t minute, int16_t second);
  void SetReadOnly(bool readOnly);
  void SetEnable(bool enable);
  bool IsChanged() const { return engine_.IsChanged(); }
  void AboutBox();

  // Calls by DISPID, as a container's dispatch call. Invoke runs a
  // method; false when the DISPID is no method or the arguments do not
  // match (count or type). GetProperty/SetProperty read and write a
  // property; SetProperty is false for an unknown DISPID.
  bool Invoke(int dispid, const QVariantList& args, QVariant* result = nullptr);
  QVariant GetProperty(int dispid) const;
  bool SetProperty(int dispid, const QVariant& value);

  // Whether a property changed since the settings were loaded.
  bool IsModified() const { return modified_; }
  // The field's length as taken at creation.
  int Length() const { return engine_.Length(); }
  const InputEngine& Engine() const { return engine_; }

  // As wide as its number of characters (the design-time sizing rule),
  // at most kMaxShownChars; longer texts scroll.
  static constexpr int kMaxShownChars = 64;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Pastes text through the field's typing checks (Ctrl+V, Shift+Insert
  // and the context menu come here).
  void PasteText(const QString& text);

 signals:
  void Change();
  void LostFocus();
  void SetFocus();
  // A bound property changed by the field itself (width normalisation,
  // the edge flags that exclude each other).
  void OnChanged(int dispid);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ApplyTypeStyle();
  void ApplyEditStyles();
  void UpdateColors();
  void NormalizeWidthProperty();
  void Modified() { modified_ = true; }
  // An edge style the one being turned on excludes.
  struct ExcludedEdge {
    bool* flag;
    int dispid;
  };
  void SetEdge(bool& edge, bool on, std::initializer_list<ExcludedEdge> excluded);
  void SyncFromEdit();  // selection of the edit into the engine
  void ShowEngine();    // the engine's text and selection into the edit
  void Feed(const std::function<bool()>& step);
  void PassFocus(QWidget* old);
  QWidget* NextTabStop(bool forward) const;
  // Enter: on to the next field of the window, or on the last one the
  // dialog's OK when it is the default button.
  void EnterKey();
  // The field's own gain of the focus: whole text selected, SetFocus fired.
  void Enter();

  InputEngine engine_;
  uint noEditBackColor_ = 0x00FFFFFF;
  uint noEditForeColor_ = 0;
  uint backColor_ = 0x00FFFFFF;
  uint foreColor_ = 0;
  bool border_ = false, staticEdge_ = true, clientEdge_ = false, modalFrame_ = false;
  bool noEdit_ = false, autoSize_ = true;
  bool stockEnabled_ = true;
  bool fontFromSettings_ = false;
  QString width_ = QStringLiteral("10");
  int32_t extentX_ = 0, extentY_ = 0;
  bool modified_ = false;
  bool focused_ = false;  // has the field's own focus (between accepted gain and loss)
};

// Creates a control by ProgID: the field, or its property page. Null for
// any other ProgID.
QWidget* CreateControlByProgId(const std::string& progId, QWidget* parent);
// Registers the field's ProgID with the dialog templates (done when the
// library loads; callable again without harm).
void RegisterZEFInputClasses();

}  // namespace zef
