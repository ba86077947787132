// CStampaListaRiBa, "Stampa Lista Ricevute Bancarie": the customer due dates
// of kind bank receipt to present to one bank, collected by a worker thread
// into rows, included, excluded, added, changed and removed by hand, saved
// to a list file while their due dates are marked presented, loaded back,
// written as the CBI flow the bank imports, and printed 15 receipts a page.
// While the worker runs, the dialog's thread touches no data file: the
// selection, the row buttons, the double click and closing are locked, and
// the rows arrive through the report frame's queue.
#pragma once

#include <string>
#include <vector>

#include "ListaRiBa.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"

class CReportList;

class CStampaListaRiBa : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaNumero = 1757, kDaData = 1481, kANumero = 1759, kAData = 1486, kBanca = 1357,
                       kCodiceBanca = 1663, kNomeBanca = 1384, kCercaBanca = 1683, kDaPresentare = 1785,
                       kPresentate = 1781, kTutte = 1787, kDataPresentazione = 1493, kElabora = 2086, kAzzera = 2088,
                       kLista = 1784, kFileCBI = 1876, kSalva = 1786, kIncludi = 1592, kEscludi = 1594,
                       kModifica = 1066, kInserisci = 1118, kCancella = 1075, kTotale = 1635, kCodiceSIA = 1790;
  static constexpr int kRighePerPagina = 15;

  explicit CStampaListaRiBa(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnAzzera();
  void OnSelezione();
  void OnIncludi();
  void OnEscludi();
  void EditRecord(int modo);
  void OnSalva();
  void CaricaListaRiBa();
  void OnFileCBSTII();
  void OnFieldSearch();
  void OnBancaKillFocus();
  void OnCodiceBancaKillFocus();

  CReportList* Lista() const { return m_pLista; }

  std::vector<tag_TmpRIBA> m_arrRiBa;
  tag_RecAna m_pBanca;
  int m_nSelezione = 0;
  double m_dTotale = 0;
  // The rows of the print under way, their due dates as stored then.
  std::vector<tag_TmpRIBA> m_arrStampa;
  int m_nPagine = 0;
  int m_nRighe = 0;  // printed rows
  // The rows of the print read, said to the clerk; false when none is
  // left to print.
  bool PreparaStampa();

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_arrRiBa.empty(); }

 private:
  void MostraRiga(int index, const tag_TmpRIBA& r, bool inserisci);
  void CalcolaTotale();
  void OrdinaRighe();
  void BloccaSelezione(bool blocca);
  void AbilitaRighe(bool abilita);
  void AbilitaFile(bool abilita);
  void AggiungiRiga(const tag_TmpRIBA& r);
  void RileggiBanca(int32_t numero);
  bool ControllaBanca();
  bool SalvaCodiceSIA(const std::string& sia);
  // The firm as the creditor of the list's flow so named (the bank account
  // read again when the field changed it).
  DatiCreditoreCBI Creditore(const NomeRiBa& nome);
  int RigaSelezionata() const;
  // The list's own name when it was saved or loaded with these date and
  // bank; otherwise the next free one (nuova set; progressive -1 when the
  // day has no name left).
  NomeRiBa NomeDellaLista(bool* nuova) const;
  // Whether the CBI flow may be written: a list with collected rows is
  // saved first, unchanged since.
  bool FlussoPossibile() const;
  // Collected rows changed since the last "Salva" (or never saved).
  bool DaSalvare() const;

  EsitoRaccoltaRiBa m_Esito;  // of the last collection
  CReportList* m_pLista = nullptr;
  tag_TabSIA m_SIALetto;            // the SIA code's record as read when the dialog opened
  bool m_bDaSalvare = false;        // rows collected or changed, not yet saved
  NomeRiBa m_Nome;                  // of the list saved or loaded
  bool m_bNominata = false;         // m_Nome holds the list's name
  bool m_bStampaPreparata = false;  // m_arrStampa read for the preview opening
};
