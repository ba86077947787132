// CDatiContribuenteAllegati, "Dati del contribuente e intermediario per
// elenchi": the taxpayer and intermediary data ("DCIA") that the telematic
// files carry. Opened from the customer/supplier lists and the spesometro.
// OK is enabled while the record differs from the one read; on OK data the
// telematic files would refuse are shown in a warning that lets the user
// go back or save anyway. The record is rewritten only if nobody changed it
// since the dialog opened; a refused or failed write keeps the dialog open.
// A record that cannot be read is shown read-only and never saved.
#pragma once

#include "RecordEditDlg.h"
#include "RecordsTabelle.h"

class CDatiContribuenteAllegati : public CChangeEditDlg {
  Q_OBJECT
 public:
  static constexpr int kPersonaGiuridica = 2052, kPersonaFisica = 2053, kCodiceFiscale = 1042, kPartitaIVA = 1034,
                       kCognome = 2056, kNome = 2057, kMaschio = 2058, kFemmina = 2059, kDataNascita = 2064,
                       kLuogoNascita = 2050, kProvinciaNascita = 1095, kDenominazione = 2054, kComuneSede = 2055,
                       kProvinciaSede = 2065, kCFIntermediario = 1046, kNumeroAlboCAF = 2051,
                       kFornituraContribuente = 2062, kFornituraIntermediario = 2063, kDataImpegno = 1059;

  explicit CDatiContribuenteAllegati(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;

  // Re-reads the items into the record, enables the block of the chosen
  // kind of taxpayer and OK when the record differs from the one read.
  void OnChange();

  bool Modificato() const { return m_bModificato; }
  bool SolaLettura() const { return !m_bLetto; }
  const tag_TabDCIA& Record() const { return m_Record; }

 private:
  bool ReadFields() override;
  bool Differs() const override;
  // Nothing read: nothing to save.
  bool IsComplete() const override { return m_bLetto; }
  bool RefreshChange() override {
    OnChange();
    return true;
  }
  // Data the telematic files cannot be made from are saved only when the
  // user says so.
  bool Check() override;
  bool Save() override;

  tag_TabDCIA m_Record;  // edited
  tag_TabDCIA m_Letto;   // as read at opening
  bool m_bLetto = false;
  bool m_bCaricamento = false;
};
