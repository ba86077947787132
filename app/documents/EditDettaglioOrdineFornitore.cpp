// The supplier-order line edit.
#include "EditDettaglioOrdineFornitore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CommonCombo.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "OrdiniClienti.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

constexpr int kBlocco = 133;  // the order's invoicing-data block

}  // namespace

CEditDettaglioOrdineFornitore::CEditDettaglioOrdineFornitore(QWidget* parent) : CEditDettaglioOrdine(parent) {
  auto* outer = new QVBoxLayout(this);
  QGridLayout* grid = CreaCampi(outer, false);
  grid->addWidget(new QLabel("Cliente", this), 7, 0);
  m_pCliente = new QComboBox(this);
  SetDlgItem(kCliente, m_pCliente);
  grid->addWidget(m_pCliente, 7, 1, 1, 5);
  Campo(grid, kNumeroMMA, "MMA", "Integer", 8, 8, 0);
  Campo(grid, kRigaMMA, "", "Integer", 4, 8, 2);
  Bottone(grid, kCercaMovimento, "...", "Ricerca movimento di magazzino", 8, 4);
  Campo(grid, kImponibile, "Imponibile", "Real 2", 14, 9, 0);
  Campo(grid, kUnitario, "Prezzo Unitario", "Real 3", 14, 9, 2);
  CreaFondo(outer);

  CollegaEventi();
  connect(m_pCliente, &QComboBox::activated, this, [this] { OnSelChangeCliente(); });
}

void CEditDettaglioOrdineFornitore::PreparaCampi() {
  CZEFInput::FromItem(this, kPrezzo).SetEditType(TipoReale(3));
  CZEFInput::FromItem(this, kUnitario).SetEditType(TipoReale(3));
  CZEFInput::FromItem(this, kImponibile).SetEditType(TipoReale(2));
  for (int id : {kImponibile, kUnitario, kDesEsenzione, kNumeroMMA, kRigaMMA, kConsegnato})
    CZEFInput::FromItem(this, id).SetNoEdit(true);
}

bool CEditDettaglioOrdineFornitore::LeggiRiga(tag_DOF* riga) {
  return gCommonRecord.GetRecordDettaglioOrdineFornitore(riga, 0) != 0;
}

void CEditDettaglioOrdineFornitore::RiempiClienti() {
  QSignalBlocker block(m_pCliente);
  CCommonCombo().FillComboArtCli(m_pCliente, m_Dettaglio.Articolo(), 0);
}

void CEditDettaglioOrdineFornitore::DoDataExchange(win::CDataExchange* pDX) {
  CEditDettaglioOrdine::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate)
    m_Dettaglio.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
}

void CEditDettaglioOrdineFornitore::MostraAltri() {
  CZEFInput num = CZEFInput::FromItem(this, kEsenzione), des = CZEFInput::FromItem(this, kDesEsenzione);
  gCommonTabelle.CheckEsenzione(m_Dettaglio.Esenzione(), nullptr, 0, &num, &des);
}

void CEditDettaglioOrdineFornitore::CalcolaImporto() { CCommonOFO().CalcImportoRigaOFO(m_pTestata, &m_Dettaglio); }

int CEditDettaglioOrdineFornitore::Inserisci() {
  return CCommonOFO().InsRigaOFO(m_pParametriFatturazione, m_pTestata, &m_Dettaglio);
}

int CEditDettaglioOrdineFornitore::Aggiorna() {
  return CCommonOFO().UpdRigaOFO(m_pParametriFatturazione, m_pTestataSalvata, m_pTestata, &m_DettaglioSalvato,
                                 &m_Dettaglio);
}

int CEditDettaglioOrdineFornitore::Elimina(tag_DOF* riga) {
  return CCommonOFO().DelRigaOFO(m_pParametriFatturazione, m_pTestata, riga);
}

void CEditDettaglioOrdineFornitore::ArticoloScelto() {
  m_Dettaglio.SetArticolo(m_Articolo.Numero());
  RiempiClienti();
}

void CEditDettaglioOrdineFornitore::CaricaArticolo() {
  tag_DOF& r = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  r.SetCodiceArticolo(a.Codice());
  r.SetDescrizione(a.Descrizione());
  tag_CAC cac;
  const bool codifica =
      m_pTestata && gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), m_pTestata->Fornitore());
  if (codifica) ApplicaCodifica(r, cac);
  r.SetArticolo(a.Numero());
  r.SetBarCode(a.BarCode());
  r.SetUM(a.UM());
  CausaleEPrezzo(m_pTestata ? reinterpret_cast<const char*>(m_pTestata->bytes + kBlocco + 159) : nullptr,
                 a.Qta().UltimoPrezzoAcquisto(), codifica, cac);
  int32_t conto = a.ContoAcquisti();
  if (conto == 0 && a.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.GetRecordCategoria(&ctg, a.Categoria())) conto = ctg.GetI32(31);
  }
  if (conto == 0 && m_pTestata) conto = m_pTestata->GetI32(kBlocco + 143);
  r.SetI32(417, conto);  // purchase account
  m_DettaglioArticolo = r;
  MostraDettaglio();
}

void CEditDettaglioOrdineFornitore::OnSelChangeCliente() {
  m_Dettaglio.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
  if (m_Articolo.Numero() != 0) CaricaArticolo();
  OnModificaDettaglio();
}
