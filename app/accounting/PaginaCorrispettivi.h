// CEditMovimentoContabileCorrispettivi, page "Corrispettivi" of the
// accounting-movement edit: receipts, each a gross amount on a Dare
// sub-account against a revenue sub-account, split by a VAT causal into
// taxable and VAT (VAT = gross - taxable at "&Conferma"; an exempt causal
// gives taxable = gross and VAT 0); the rows can be moved between and
// removed like the invoice page's, and "&Memorizza" stores the movement.
#pragma once

#include "PagineMovimento.h"

class CEditMovimentoContabileCorrispettivi : public CPaginaEntrata {
  Q_OBJECT
 public:
  CEditMovimentoContabileCorrispettivi(IFrameMovimento* frame, QWidget* parent);

  void AzzeraMovimento();
  void InitRighe();
  void CaricaMovimento();
  void ScorporaIVA();
  void ControllaCorrispettivo();
  void OnConferma() override;
  void OnMemorizza() override;
  void OnAnnullaRiga() override;
  void OnAnnullaTutto() override;
  void OnFieldSearch(int which);

  const CMCorArray& Corrispettivi() const { return righeCor_; }
  const CMovConArray& Righe() const { return righe_; }

  static constexpr int kDare = 1830, kCodDare = 1841, kDesDare = 1842, kCercaDare = 1843, kAvere = 1844,
                       kCodAvere = 1846, kDesAvere = 1848, kCercaAvere = 1840, kImporto = 1975, kImponibile = 1491,
                       kIVA = 1509;

 protected:
  void MostraRiga() override;
  int Ricerca(int id) const override;
  void Cerca(int which) override { OnFieldSearch(which); }

 private:
  void ContoLasciato(bool avere, bool perCodice);
  static CampiConto Campi(bool avere);
  void CausaleIVALasciata();
  void Rigenera();
  CMCorArray righeCor_;
  CMovConArray righe_;
  tag_RecAna contoDare_, contoAvere_;
  tag_CIV causaleIVA_;
};
