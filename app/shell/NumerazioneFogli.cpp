// The sheet-numbering print dialog.
#include "NumerazioneFogli.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessaggiStandard.h"
#include "ReportFrame.h"
#include "WinTypes.h"

namespace {
// Builds a print dialog whose controls are registered under numeric ids and read back through
// those ids, so the widgets hold the settings until printing needs them. OnPreparePrinting checks
// the sheet range and turns it into a page count; OnPrint then draws one line for the current
// page, rereading the fields each time to work out the sheet number, the alignment and the
// position. The line's font is reduced until the text fits, and the height reached is kept in
// m_nAltezza.
constexpr int kTesto = 2017, kDa = 2018, kA = 2019, kDopo = 2022, kMargine = 2010;
constexpr int kSinistra = 2079, kCentro = 2071, kDestra = 2083, kTesta = 2080, kPiede = 2072;
// Shared by the field validator and the check in OnPreparePrinting, and matched by the
// five-character limit of the page fields.
constexpr long kMaxPagina = 99999;  // five digits

// The validator keeps out letters but still lets a field be left empty; such a field reads as 0
// where it is converted with atol.
QLineEdit* Campo(QWidget* parent, int width, bool numero) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(width);
  e->setFrame(true);
  if (numero) e->setValidator(new QIntValidator(0, kMaxPagina, e));
  return e;
}
}  // namespace

CNumerazioneFogli::CNumerazioneFogli(QWidget* parent) : CZEFPrnPreViewDlg(347, parent) {
  setWindowTitle("Numerazione Fogli");
  auto* layout = new QGridLayout(this);
  QLineEdit* testo = Campo(this, 150, false);
  QLineEdit* da = Campo(this, 5, true);
  QLineEdit* a = Campo(this, 5, true);
  QLineEdit* dopo = Campo(this, 15, false);
  QLineEdit* margine = Campo(this, 5, true);
  layout->addWidget(testo, 0, 0, 1, 4);
  layout->addWidget(new QLabel("Da pagina", this), 1, 0);
  layout->addWidget(da, 1, 1);
  layout->addWidget(new QLabel("A pagina", this), 1, 2);
  layout->addWidget(a, 1, 3);
  layout->addWidget(new QLabel("Testo dopo pagina", this), 2, 0);
  layout->addWidget(dopo, 2, 1);
  layout->addWidget(new QLabel("margine alto/basso (mm)", this), 2, 2);
  layout->addWidget(margine, 2, 3);
  SetDlgItem(kTesto, testo);
  SetDlgItem(kDa, da);
  SetDlgItem(kA, a);
  SetDlgItem(kDopo, dopo);
  SetDlgItem(kMargine, margine);

  auto* orizzontale = new QGroupBox(" Allineamento orizzontale", this);
  auto* oLayout = new QVBoxLayout(orizzontale);
  auto* verticale = new QGroupBox(" Allineamento verticale", this);
  auto* vLayout = new QVBoxLayout(verticale);
  // Radio buttons exclude one another among those with the same parent, so each group box must be
  // the parent of its own buttons. With a common parent, choosing "Al piede" would clear the
  // horizontal choice.
  for (auto [id, text] : {std::pair{kSinistra, "A sinistra"}, {kCentro, "Al centro"}, {kDestra, "A destra"}}) {
    auto* r = new QRadioButton(text, orizzontale);
    oLayout->addWidget(r);
    SetDlgItem(id, r);
  }
  for (auto [id, text] : {std::pair{kTesta, "In testa"}, {kPiede, "Al piede"}}) {
    auto* r = new QRadioButton(text, verticale);
    vLayout->addWidget(r);
    SetDlgItem(id, r);
  }
  layout->addWidget(orizzontale, 3, 0, 1, 2);
  layout->addWidget(verticale, 3, 2, 1, 2);

  // No tooltips; auto-default as a dialog's buttons are.
  layout->addLayout(RigaBottoni(this, new QHBoxLayout,
                                {{ID_FILE_PRINT_DIRECT, "Diretta", nullptr, true},
                                 {ID_FILE_PRINT, "&Stampa", nullptr, true},
                                 {ID_FILE_PRINT_PREVIEW, "&Anteprima", nullptr, true},
                                 {win::IDCANCEL, "Esci", nullptr, true}}),
                    4, 0, 1, 4);
  connect(da, &QLineEdit::editingFinished, this, [this] { OnLostFocusDa(); });
  connect(a, &QLineEdit::editingFinished, this, [this] { OnLostFocusA(); });
}

// The base class runs first, then the defaults are set: a single sheet, centred, at the top.
bool CNumerazioneFogli::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  SetDlgItemText(kDa, "1");
  SetDlgItemText(kA, "1");
  CheckDlgButton(kCentro, true);
  CheckDlgButton(kTesta, true);
  return true;
}

long CNumerazioneFogli::DaPagina() const { return std::atol(GetDlgItemText(kDa).c_str()); }
long CNumerazioneFogli::APagina() const { return std::atol(GetDlgItemText(kA).c_str()); }

// The field just left wins and the other follows: with 7 entered here and 3 in "A pagina", both
// become 7. Once they are equal, neither handler has anything more to change.
void CNumerazioneFogli::OnLostFocusDa() {
  if (DaPagina() > APagina()) SetDlgItemText(kA, std::to_string(DaPagina()));
}

// The mirror case: with "Da pagina" at 7 and 3 entered here, both become 3. A 0 entered here also
// lowers the first page to 0, which OnPreparePrinting then refuses.
void CNumerazioneFogli::OnLostFocusA() {
  if (APagina() < DaPagina()) SetDlgItemText(kDa, std::to_string(APagina()));
}

int CNumerazioneFogli::OnPreparePrinting(CPrintInfo* pInfo) {
  // Checked here too: a field edited and not left would otherwise give a
  // negative range, read as an enormous page count.
  const long da = DaPagina(), a = APagina();
  if (da < 1 || a < da || a > kMaxPagina) {
    ShowWarning("Intervallo di pagine non valido:\n\"Da pagina\" deve essere almeno 1\n"
                "e \"A pagina\" non inferiore a \"Da pagina\".");
    return 0;
  }
  // Print pages count from 1 whatever the first sheet is: sheets 5 to 8 give pages 1 to 4. The
  // check above keeps the difference from being negative before the cast to unsigned.
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(a - da + 1));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CNumerazioneFogli::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  UpdateData(true);
  // Turns the print page back into a sheet number: page 3 of a run starting at 5 is sheet 7.
  const long foglio = static_cast<long>(pInfo->m_nCurPage) + DaPagina() - 1;
  if (!InitializeDC(pDC, 1)) return;
  tag_PrmDeviceCaps caps{};
  GetDevPrm(&caps);
  // Centre is the fallback when neither of the other two buttons is checked.
  m_nAllineamento = IsDlgButtonChecked(kSinistra) ? 0 : IsDlgButtonChecked(kDestra) ? 2 : 1;
  m_nVerticale = IsDlgButtonChecked(kPiede) ? 8 : 0;
  const std::string testo = win::Format("%s - Pag. %ld%s", win::Utf8ToCp1252(GetDlgItemText(kTesto)).c_str(), foglio,
                                        win::Utf8ToCp1252(GetDlgItemText(kDopo)).c_str());
  // Millimetres to the tenths used for drawing: 15 becomes 150, and an empty field gives 0.
  const int margine = static_cast<int>(std::atol(GetDlgItemText(kMargine).c_str())) * 10;
  int altezza = 40;
  SetpDCFont(altezza, 0, "Arial Narrow", 0);
  // The text must fit the rectangle it is drawn into, not the whole device.
  const double larghezza = (2050 - 50) * caps.dPixelsPerUnitX * caps.dScaleX;
  // The font has to be set again after each step, because the width is measured with the font
  // currently selected. The lower bound ends the loop even for a text that never fits.
  while (altezza > 1 && m_pDC->GetTextWidth(testo) > larghezza) {
    --altezza;
    SetpDCFont(altezza, 0, "Arial Narrow", 0);
  }
  m_nAltezza = altezza;
  // Uses the final height, so a reduced line still keeps its margin at the foot: margin 150 and
  // height 40 give 2970 - 150 - 40 = 2780, and the rectangle ends at 2820. At the top the margin
  // is simply the start.
  const int y1 = m_nVerticale == 8 ? 2970 - margine - altezza : margine;
  DevOutDrawText(50, y1, 2050, y1 + altezza, testo.c_str(), 0, static_cast<unsigned>(m_nAllineamento), 0);
}
