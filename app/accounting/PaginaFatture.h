// CEditMovimentoContabileFatture, page "Fattura" of the accounting-movement
// edit: an issued (sales) or received (purchase) invoice entered as the
// customer or supplier and its contra lines (sub-account, VAT causal,
// taxable, VAT, total), with the VAT summary per causal and the totals;
// "&Memorizza" stores it with its register reference and, for purchases,
// the supplier due dates. The name must be a customer on a sales page and
// a supplier on a purchase page; the lines of a customer flagged for the
// public administration or split payment carry the P.A. byte.
#pragma once

#include "PagineMovimento.h"

class CEditMovimentoContabileFatture : public CPaginaEntrata {
  Q_OBJECT
 public:
  CEditMovimentoContabileFatture(IFrameMovimento* frame, QWidget* parent);

  void AzzeraMovimento();
  void InitRighe();
  void CaricaMovimento();
  void AggiornaRighe();
  void SalvaLarghezzeColonne();
  void ImpostaTipoFattura(int tipo);
  void ControllaContropartita();
  void CalcolaIVA();
  void OnConferma() override;
  void OnMemorizza() override;
  void OnAnnullaRiga() override;
  void OnAnnullaTutto() override;
  void OnFieldSearch(int which);
  // A corrected VAT for summary entry n (the double click's popup).
  void CorreggiIVA(int n, double iva);

  // Whether the page holds anything but what it loaded (or, empty, what it
  // was emptied to): confirmed lines, corrected VAT, the name, or a line
  // typed and not confirmed.
  bool Modificata() const;

  const CCParArray& Linee() const { return linee_; }
  const CTipIVAArray& Riepilogo() const { return riepilogo_; }
  const CMovConArray& Righe() const { return righe_; }
  const tag_TotFat& Totali() const { return totali_; }
  int TipoFattura() const { return tipo_; }

  static constexpr int kEtichettaCliFor = 1808, kCliFor = 1809, kCodCliFor = 1800, kDesCliFor = 1811,
                       kCercaCliFor = 1813, kEtichettaConto = 1819, kConto = 1847, kCodConto = 1849, kDesConto = 1851,
                       kCercaConto = 1845, kImponibile = 1491, kIVA = 1509, kTotale = 1635, kRiepilogo = 1753,
                       kTotImponibile = 1499, kTotIVA = 1853, kTotTotale = 1642;

 protected:
  void MostraRiga() override;
  int Ricerca(int id) const override;
  void Cerca(int which) override { OnFieldSearch(which); }

 private:
  void CliForLasciato(bool perCodice);
  void ContoLasciato(bool perCodice);
  void CausaleIVALasciata();
  void LeggiCausaleIVA(const std::string& codice);
  void ImpostaPA();
  void AggiornaTotali(bool ricalcola);
  // The totals summed again over the VAT summary as it stands.
  void SommaRiepilogo();
  void MostraLinea(int n);
  void AccettaCliFor(const tag_RecAna& letto);
  bool PA() const;
  void OnDblClkRiepilogo();
  void RicordaCaricata();
  CCParArray linee_;
  CTipIVAArray riepilogo_;
  CMovConArray righe_;
  tag_RecAna cliFor_, conto_;
  tag_CIV causaleIVA_;
  tag_TotFat totali_;
  int tipo_ = MCO_FATTURA_EMESSA;
  bool corretto_ = false;  // the summary holds a corrected VAT
  class CReportList* riepilogoLista_ = nullptr;
  // The page as loaded or emptied.
  CCParArray lineeCaricate_;
  CTipIVAArray riepilogoCaricato_;
  int32_t cliForCaricato_ = 0;
};
