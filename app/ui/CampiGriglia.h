// The items of the dialogs that lay themselves out in a grid: a labelled
// input field, a push button with its tooltip, an item as an input field,
// a look-up button bound to F1 of its fields, a report list, and the rows
// of labels, fields and buttons.
#pragma once

#include <QPushButton>
#include <functional>
#include <initializer_list>
#include <string>

#include "Dialog.h"
#include "ZEFInput.h"

class CReportList;
class QGridLayout;
class QHBoxLayout;

namespace orv::ui {

// A label (UTF-8, may be empty) and an input field (item id) in a grid.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label, const char* editType,
                int width, int span = 1);
// A push button as item id with its tooltip (UTF-8, may be null); never the
// default.
QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip);
// The OK/Esci row of an edit dialog, right-aligned: OK (caption ok, tooltip
// "Conferma", disabled until there is something to save) and Esci (tooltip
// esci) as items IDOK and IDCANCEL, the window's row of buttons
// (CDialog::SetButtonsPart). Answers the row for the dialog to place.
QHBoxLayout* RigaOkEsci(win::CDialog* dlg, const char* ok = "&OK", const char* esci = "Annulla l'operazione");
// A look-up button "..." as item id with its tooltip (UTF-8, may be null):
// no Tab stop (Tab goes from field to field), pressed by a click or by F1 in
// the fields campi (item ids, made before it; none where the dialog routes
// F1 itself).
QPushButton* BottoneCerca(win::CDialog* dlg, int id, const char* tooltip, std::initializer_list<int> campi = {});
// F1 in the field campo presses the button id when it is enabled; the
// command runs after the key is handled.
void F1Preme(win::CDialog* dlg, int campo, int id);
// A report list as item id: whole rows selected, grid lines, at least
// width x height.
CReportList* ListaReport(win::CDialog* dlg, int id, int width, int height);
inline CZEFInput F(const win::CDialog* dlg, int id) { return CZEFInput::FromItem(dlg, id); }

// Lays out a grid row by row, left to right: each item goes into the next
// free column of the current row, a field over span columns. The fields
// take the settings in force when they are made.
class CRighe {
 public:
  CRighe(win::CDialog* dlg, QGridLayout* grid) : m_pDlg(dlg), m_pGrid(grid) {}

  // Starts the next row (row 0 first) with its label (UTF-8) in column 0;
  // without a label (null or empty) column 0 stays empty.
  CRighe& Riga(const char* etichetta = nullptr);
  // Goes to column c of the row, or to row r and column c.
  CRighe& Colonna(int c);
  CRighe& Vai(int r, int c);
  // A label (UTF-8), as item id unless 0.
  CRighe& Etichetta(const char* testo, int id = 0);
  // An input field as item id; a Vista cannot be edited.
  CRighe& Campo(int id, const std::string& tipo, int larghezza, int span = 1);
  CRighe& Vista(int id, const std::string& tipo, int larghezza, int span = 1);
  // A look-up button (see BottoneCerca), a push button (see Bottone).
  CRighe& Cerca(int id, const char* tooltip, std::initializer_list<int> campi = {});
  CRighe& Pulsante(int id, const char* testo, const char* tooltip);
  // Another item, as item id unless 0.
  CRighe& Metti(QWidget* w, int id = 0, int span = 1);

  // Settings of the fields made after: numbers and dates formatted; width
  // fitted to the field's length up to caratteri characters (0: as the grid
  // gives); a change of the field's text calls modifica.
  CRighe& Formattati(bool si = true);
  CRighe& Adatta(int caratteri);
  CRighe& AlCambio(std::function<void()> modifica);

  int NumeroRiga() const { return m_nRiga; }
  // The last field made.
  CZEFInput Ultimo() const { return m_Ultimo; }

 private:
  void Aggiungi(QWidget* w, int span);

  win::CDialog* m_pDlg;
  QGridLayout* m_pGrid;
  int m_nRiga = -1, m_nColonna = 0;
  bool m_bFormattati = false;
  int m_nAdatta = 0;
  std::function<void()> m_Modifica;
  CZEFInput m_Ultimo;
};

}  // namespace orv::ui
