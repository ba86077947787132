// CDettagliBolla: what the "Dettagli" pages of the sales and purchase
// delivery-note edits share: the paged list of the note's lines with its
// columns (widths kept in the profile, section "FAT"), the reload on the
// line last touched, Enter to change a line, Escape back to the header,
// and the opening of the line edit with the header it works on. Each side
// gives its records, its extra columns and what it checks before a line.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CommonRoutines.h"
#include "MyListCtrl.h"
#include "RecordListDlg.h"
#include "RecordsTabelle.h"
#include "WinTypes.h"

// One list column: heading, alignment, profile entry of its width, default width.
struct ColonnaDettaglio {
  const char* titolo;
  int formato;
  std::string profilo;
  int larghezza;
};

class CDettagliBolla : public CRecordListDlg {
  Q_OBJECT
 public:
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void RefreshDettagli();
  void SalvaLarghezzeColonne();
  virtual void EditDettaglio(int modo) = 0;

  tag_TabF1* m_pParametriFatturazione = nullptr;
  int* m_pModo = nullptr;
  int16_t m_nRigaCorrente = 1;

 protected:
  // sigla names the side in the profile entries ("DBA", "DBV"); the
  // sales side adds the commission column.
  CDettagliBolla(QWidget* parent, const char* sigla, bool provvigioni, int file);

  // The key of the note shown; false when there is none.
  virtual bool Chiave(double* data, int32_t* numero) const = 0;
  // The header field that Escape returns to.
  virtual QWidget* CampoTestata() const = 0;

  // Opens the line edit on a new line or the selected one, with the
  // header it works on; reloads after an OK and lets the owner show the
  // new totals in any case.
  template <class TEdit, class TTestata, class TOwner>
  void ApriDettaglio(int modo, TTestata* testata, TTestata* salvata, TOwner* owner) {
    TEdit edit(this);
    if (modo != EDIT_INSERIMENTO) {
      if (m_pList->GetCurRow() < 0) return;
      std::memcpy(edit.m_Dettaglio.bytes, m_pList->GetRowRecord(-1), sizeof edit.m_Dettaglio.bytes);
    }
    edit.m_nModo = modo;
    edit.m_pParametriFatturazione = m_pParametriFatturazione;
    edit.m_pTestata = testata;
    edit.m_pTestataSalvata = salvata;
    edit.m_pModoTestata = m_pModo;
    edit.m_pRigaCorrente = &m_nRigaCorrente;
    if (edit.DoModal() == win::IDOK) RefreshDettagli();
    if (owner) {
      // A new note stored with its first line is edited as stored: so says the title.
      const QString titolo = owner->windowTitle();
      if (m_pModo && *m_pModo == EDIT_MODIFICA && titolo.endsWith(QStringLiteral("Inserimento")))
        owner->setWindowTitle(titolo.chopped(11) + QStringLiteral("Modifica"));
      owner->MostraTotali(*testata, true);
      owner->OnModificaTestata();
      if (owner->m_MostraTotaliLista) owner->m_MostraTotaliLista(*testata);
    }
  }

  // The columns both sides show, N.Art. (the article number) to Importo.
  template <class TRiga>
  void FormatRigaBolla(int row, const TRiga& r, double sconto3);

  void BuildKey(unsigned char* keyBuffer) override;
  int CheckRange(const unsigned char* record) override;
  int RunEditDialog(int, unsigned char*) override { return 0; }

 private:
  std::vector<ColonnaDettaglio> m_Colonne;
  int m_nFile;
  bool m_bCreata = false;
};

// The page over one side's header (TTestata) and its header edit (TOwner).
template <class TTestata, class TOwner>
class CDettagliBollaDi : public CDettagliBolla {
 public:
  TTestata* m_pTestata = nullptr;
  TTestata* m_pTestataSalvata = nullptr;
  TOwner* m_pOwner = nullptr;

 protected:
  using CDettagliBolla::CDettagliBolla;

  bool Chiave(double* data, int32_t* numero) const override {
    if (!m_pTestata) return false;
    *data = m_pTestata->Data();
    *numero = m_pTestata->Numero();
    return true;
  }
};
