// The pages of the accounting-movement edit: the rows page, which shows
// read-only the rows the active entry page built with their totals, and
// the three entry pages (ordinary pairs, invoice contra lines, receipts).
// Each entry page keeps one blank line at the end of its list, stores the
// current line with "&Conferma", rebuilds the rows after every change and
// saves through the entry rules, which build the rows again from the
// header as it is at the save.
#pragma once

#include <vector>

#include "CommonContabilita.h"
#include "Dialog.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RegistrazioniContabili.h"

class CEditMovimentoContabile;
class CReportList;

class CEditMovimentoContabileListMov : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditMovimentoContabileListMov(CEditMovimentoContabile* frame, QWidget* parent);
  // Shows the rows (not owned; kept until the next call).
  void MostraRighe(const CMovConArray* righe);
  void SalvaLarghezzeColonne();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  CReportList* Lista() const { return lista_; }

  static constexpr int kLista = 1128, kTotDare = 1866, kTotAvere = 1867, kDifferenza = 1868;

 private:
  CEditMovimentoContabile* frame_;
  CReportList* lista_;
  const CMovConArray* righe_ = nullptr;
};

// Common frame of the three entry pages: the line list with its current
// line, Up/Down/Esc/Page Up, and the hand-over of the rows.
class CPaginaEntrata : public win::CDialog {
  Q_OBJECT
 public:
  CPaginaEntrata(CEditMovimentoContabile* frame, QWidget* parent);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  CReportList* Lista() const { return lista_; }
  int Corrente() const { return corrente_; }
  // Moves to line n (within the list) and shows it.
  void VaiARiga(int n);
  // The page shows a movement it cannot save.
  bool SolaLettura() const { return solaLettura_; }

 protected:
  virtual void MostraRiga() = 0;
  // F1 in a code field: the lookup of that field (-1 none).
  virtual int Ricerca(int id) const { (void)id; return -1; }
  virtual void Cerca(int which) { (void)which; }
  void ConsegnaRighe(const CMovConArray& righe);
  // The message of a refused or failed save.
  void MostraEsito(contabilita::Esito e);
  void ImpostaSolaLettura(const char* motivo);
  CEditMovimentoContabile* frame_;
  CReportList* lista_ = nullptr;
  int corrente_ = 0;
  bool solaLettura_ = false;
};

class CEditMovimentoContabileNormale : public CPaginaEntrata {
  Q_OBJECT
 public:
  CEditMovimentoContabileNormale(CEditMovimentoContabile* frame, QWidget* parent);

  void AzzeraMovimento();
  void InitRighe();
  void CaricaMovimento();
  void SalvaLarghezzeColonne();
  void ControllaCoppia();
  void OnConferma();
  void OnMemorizza();
  void OnAnnullaRiga();
  void OnAnnullaTutto();
  void OnFieldSearch(int lato);
  void CopiaTestiTestata();

  const CMConArray& Coppie() const { return coppie_; }
  const CMovConArray& Righe() const { return righe_; }

  static constexpr int kLista = 1128, kDare = 1830, kCodDare = 1841, kDesDare = 1842, kCercaDare = 1843,
                       kAvere = 1844, kCodAvere = 1846, kDesAvere = 1848, kCercaAvere = 1840, kImpDare = 1837,
                       kImpAvere = 1838, kDocumento = 1852, kDescrizione = 1366, kConferma = 1839,
                       kMemorizza = 1414, kAnnullaRiga = 1854, kAnnullaTutto = 1855, kTotDare = 1866,
                       kTotAvere = 1867, kDifferenza = 1868, kAvviso = 1900;

 protected:
  void MostraRiga() override;
  int Ricerca(int id) const override;
  void Cerca(int which) override { OnFieldSearch(which); }

 private:
  void ContoLasciato(bool avere, bool perCodice);
  void MostraCoppia(int n);
  void AggiornaTotali();
  void Rigenera();
  tag_MCon Lavoro() const;
  CMConArray coppie_;
  CMovConArray righe_;
  tag_RecAna contoDare_, contoAvere_;
};
