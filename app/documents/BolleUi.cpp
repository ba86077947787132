// Layout helpers of the delivery-note dialogs.
#include "BolleUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "RecordsDocumenti.h"
#include "ZEFInputCtrl.h"

namespace orv::documents {

// Creates labelled fields and turns settings, field texts and table lookups into values the note
// dialogs can use directly. A field takes the cell to the right of its label, so col + 1 must be
// free.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label, const char* editType,
                int width, int span) {
  if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), dlg), row, col);
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, editType, width);
  grid->addWidget(f.Control(), row, col + 1, 1, span);
  return f;
}

// A setting of 3 gives "Real 3"; zero or less falls back to "Real 2".
std::string TipoTotali() { return "Real " + std::to_string(gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2); }
std::string TipoPrezzi() { return "Real " + std::to_string(gDecimaliPrezziVen > 0 ? gDecimaliPrezziVen : 2); }

std::string TestoCampo(const win::CDialog* dlg, int id, size_t n) {
  std::string t = CZEFInput::FromItem(dlg, id).GetEditText();
  // Longer text is cut to n bytes; shorter text comes back at its own length.
  if (t.size() > n) t.resize(n);
  return t;
}

int16_t CausaleProposta(int16_t numero) {
  tag_CausaleTrasporto voce;
  gCommonTabelle.CheckCausaleTrasporto(numero, voce.bytes, 0);
  // The lookup's result is judged by the description: a blank one gives 0.
  return IsNullField(voce.DescrizionePtr(), voce.kDescrizioneWidth) ? 0 : numero;
}

}  // namespace orv::documents
