// Report list over QTableWidget: no own editing, whole-row single
// selection, fixed row height, formats kept on the header items.
#include "Cp1252.h"
#include "ReportList.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

namespace {
// Turns a Qt table widget into a report list whose texts are CP1252 strings, converted to QString
// on the way in and back on the way out. A column's format is kept on its header item and cells
// created later take their alignment from it, so a column has to exist before its texts are set. A
// row's data value sits on its column 0 cell and therefore moves with the row when others are
// inserted or removed. The fit methods only ever widen a column, and each width change makes the
// layout ask for the size hint again.
constexpr int kFormatRole = Qt::UserRole + 1;  // column format on a header item
constexpr int kDataRole = Qt::UserRole;        // row's item data, on column 0
}  // namespace

// A value that is neither right nor centre, an unknown one included, falls back to left.
Qt::Alignment AlignmentOfFormat(int format) {
  switch (format) {
    case LVCFMT_RIGHT:
      return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

CReportList::CReportList(QWidget* parent) : QTableWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next field, as a list view in a dialog.
  setTabKeyNavigation(false);
  setWordWrap(false);
  // A column made wider asks its window's layout for the room again.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
  connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
  verticalHeader()->hide();
  // Fixed stops the user from dragging row heights; SetRowHeight can still change them.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Without this the style's own minimum would hold rows higher than SetRowHeight asks.
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // At least 17 pixels, more for a larger font: a font height of 20 gives rows of 24.
  SetRowHeight(std::max(17, fontMetrics().height() + 4));
  m_crTextBk = palette().color(QPalette::Base);
}

// Adds the frame, the shown columns and the scroll bar: columns of 80 and 120 with a frame of 1
// give 202 before the bar. The bar is counted even while it is not on screen, unless the policy
// rules it out, so that its appearance later does not cover a column. The height stays the base
// class's.
QSize CReportList::sizeHint() const {
  int larghezza = 2 * frameWidth();
  for (int c = 0; c < columnCount(); ++c)
    if (!isColumnHidden(c)) larghezza += columnWidth(c);
  if (verticalHeader()->isVisible()) larghezza += verticalHeader()->width();
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    larghezza += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return {larghezza, QTableWidget::sizeHint().height()};
}

// An index out of range is clamped, so a large one appends; the caller must go on with the
// returned index, not the one it passed. The last parameter is ignored.
int CReportList::InsertColumn(int col, const std::string& heading, int format, int width, int) {
  col = std::clamp(col, 0, columnCount());
  insertColumn(col);
  auto* item = new QTableWidgetItem(win::Cp1252ToQString(heading));
  setHorizontalHeaderItem(col, item);
  // The header item must already be set, because SetColumnFormat does nothing on a column without
  // one.
  SetColumnFormat(col, format);
  setColumnWidth(col, width);
  // The heading reads whole in any font.
  FitColumnToHeading(col);
  return col;
}

void CReportList::FitColumnToText(int col, const std::string& widest, bool icon) {
  if (col < 0 || col >= columnCount()) return;
  // The item view's text margin on each side of the text and of the icon.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // With a margin of 3, a text 50 pixels wide needs 50 + 6 + 2 = 58; a 16-pixel icon adds 16 + 6
  // and makes it 80.
  int needed = fontMetrics().horizontalAdvance(win::Cp1252ToQString(widest)) + 2 * margin + 2;
  if (icon) {
    // An invalid icon size means the view uses the style's small icon, so that size is measured
    // instead.
    const int side = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    needed += side + 2 * margin;
  }
  if (columnWidth(col) < needed) setColumnWidth(col, needed);
}

void CReportList::FitColumnsToRow(int row) {
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int side = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
  for (int c = 0; c < columnCount(); ++c) {
    const QTableWidgetItem* it = item(row, c);
    // A width of zero is treated as hidden, since widening such a column would bring it into view.
    // A row out of range yields null items and changes nothing.
    if (it == nullptr || it->text().isEmpty() || isColumnHidden(c) || columnWidth(c) == 0) continue;
    int needed = fontMetrics().horizontalAdvance(it->text()) + 2 * margin + 2;
    if (!it->icon().isNull()) needed += side + 2 * margin;
    if (columnWidth(c) < needed) setColumnWidth(c, needed);
  }
}

void CReportList::FitColumnToHeading(int col) {
  const QTableWidgetItem* h = horizontalHeaderItem(col);
  if (h == nullptr) return;
  const QHeaderView* header = horizontalHeader();
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // Measured in the header's font, which can differ from the font of the cells.
  const int needed = header->fontMetrics().horizontalAdvance(h->text()) + 2 * margin + 4;
  if (columnWidth(col) < needed) setColumnWidth(col, needed);
}

int CReportList::GetColumnFormat(int col) const {
  const QTableWidgetItem* h = horizontalHeaderItem(col);
  return h ? h->data(kFormatRole).toInt() : LVCFMT_LEFT;
}

void CReportList::SetColumnFormat(int col, int format) {
  QTableWidgetItem* h = horizontalHeaderItem(col);
  if (h == nullptr) return;
  // Stored for cells created later by SetItemText; the loop below realigns the ones that already
  // exist.
  h->setData(kFormatRole, format);
  h->setTextAlignment(AlignmentOfFormat(format));
  for (int r = 0; r < rowCount(); ++r)
    if (QTableWidgetItem* it = item(r, col)) it->setTextAlignment(AlignmentOfFormat(format));
}

// The row is clamped like a column index and the real one is returned. In a list without columns
// the row is added but its text is dropped.
int CReportList::InsertItem(int row, const std::string& text) {
  row = std::clamp(row, 0, rowCount());
  insertRow(row);
  setRowHeight(row, verticalHeader()->defaultSectionSize());
  SetItemText(row, 0, text);
  return row;
}

bool CReportList::DeleteItem(int row) {
  if (row < 0 || row >= rowCount()) return false;
  removeRow(row);
  return true;
}

void CReportList::SetItemText(int row, int col, const std::string& text) {
  if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) return;
  QTableWidgetItem* it = item(row, col);
  // Cells are created on their first text, so a row may have null items in columns never written.
  if (it == nullptr) {
    it = new QTableWidgetItem;
    it->setTextAlignment(AlignmentOfFormat(GetColumnFormat(col)));
    setItem(row, col, it);
  }
  it->setText(win::Cp1252ToQString(text));
}

std::string CReportList::GetItemText(int row, int col) const {
  const QTableWidgetItem* it = item(row, col);
  return it ? win::QStringToCp1252(it->text()) : std::string();
}

void CReportList::SetItemData(int row, intptr_t data) {
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  // The value needs a cell to live on, so a missing one is created with an empty text.
  if (item(row, 0) == nullptr) SetItemText(row, 0, "");
  item(row, 0)->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
}

// Zero comes back both for a stored zero and for a row with no cell or no value; the result cannot
// tell them apart.
intptr_t CReportList::GetItemData(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  return it ? static_cast<intptr_t>(it->data(kDataRole).toLongLong()) : 0;
}

void CReportList::SetRowHeight(int pixels) {
  verticalHeader()->setDefaultSectionSize(pixels);
  for (int r = 0; r < rowCount(); ++r) setRowHeight(r, pixels);
}

int CReportList::GetCountPerPage() const {
  const int h = verticalHeader()->defaultSectionSize();
  // Whole rows only, whether or not the list has that many: a viewport of 100 with rows of 17
  // gives 5.
  return h > 0 ? std::max(0, viewport()->height() / h) : 0;
}

int CReportList::GetTopIndex() const {
  // rowAt answers -1 on an empty list, which is reported as row 0.
  const int r = rowAt(0);
  return r < 0 ? 0 : r;
}

int CReportList::GetSelectedRow() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

bool CReportList::SetSelectedRow(int n) {
  if (n < 0 || n >= rowCount()) {
    clearSelection();
    return false;
  }
  // Keeps the table from emitting its selection signals, so handlers connected to them do not run
  // for a selection made by code.
  const QSignalBlocker block(this);
  setCurrentCell(n, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
}

void CReportList::SetTextColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Text, c);
  setPalette(pal);
}

QColor CReportList::GetTextColor() const { return palette().color(QPalette::Text); }

void CReportList::SetBkColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, c);
  setPalette(pal);
}

QColor CReportList::GetBkColor() const { return palette().color(QPalette::Base); }
