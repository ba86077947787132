// CEditDate, the masked date-and-time edit field: a mask such as
// "DD/MM/YYYY" whose digits are overwritten in place, date parts stepped
// with the arrow keys, and no leaving while the text is not exactly what
// the date it denotes shows. Every date shown is announced to the parent
// with the registered message "WM_DATETIME_EDIT" (posted, 1, 0).
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

// The number of the registered message "WM_DATETIME_EDIT".
unsigned WM_DATETIME_EDIT();

// A date and time as the field reads it; invalid when the text does not
// fit the mask or is no real date.
struct EditDateTime {
  int year = 1899, month = 12, day = 31, hour = 0, minute = 0, second = 0;
  bool valid = false;
};

class CEditDate : public QLineEdit {
  Q_OBJECT

 public:
  // The field shows the current date and time (from the clock service).
  explicit CEditDate(QWidget* parent = nullptr);

  void SetMask(const QString& mask);
  const QString& Mask() const { return mask_; }

  // Reads the text through the mask (parts missing from the text are
  // taken from now).
  EditDateTime GetDateTime() const;
  void SetDateTime(const EditDateTime& value);

  // Date-time values of the fixed time base. A value that is 0 or NaN, or
  // before 1900, shows 31/12/1899 00:00:00; negative values of 1900-1969
  // are dates like any other. Reading gives that day at 00:00, or 0 when
  // the year is before 1900 or the text is no date.
  void SetValue(double value);
  double GetValue() const;

  QColor m_crFocusBk = QColor(208, 255, 0);
  QColor m_crBk = Qt::white;
  QColor m_crFocusText = Qt::black;
  QColor m_crText = Qt::black;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Show(const EditDateTime& value);
  // Parses the text; typedYear receives the year as typed, before it is
  // held within the read range.
  EditDateTime Parse(int* typedYear) const;
  void OnChar(QChar c);
  void Step(int delta);
  void UpdateColors();
  bool IsFieldLetter(int pos) const;

  QString mask_ = QStringLiteral("DD/MM/YYYY");
  bool firstKey_ = true;
  bool retaking_ = false;
};
