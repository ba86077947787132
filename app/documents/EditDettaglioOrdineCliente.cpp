// The customer-order line edit.
#include "EditDettaglioOrdineCliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "FieldPort.h"
#include "ListMessages.h"
#include "RecordExchange.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "TipoReale.h"
#include "ZEFUtil.h"

// Builds the customer-order line dialog on the shared base and adds the sales account, agent,
// commission and margin to it. The fields are created first and their events connected afterwards.
// Typed changes lead to OnModificaDettaglio, a lost focus resolves an account or agent from its
// number or code, and buttons and F1 ask for a numbered search that OnFieldSearch serves.
// DoDataExchange moves the added values between fields and m_Dettaglio, while MostraAltri and
// MostraImporti show what is derived from them.
CEditDettaglioOrdineCliente::CEditDettaglioOrdineCliente(QWidget* parent) : CEditDettaglioOrdine(parent) {
  m_bFocusQuantita = true;
  auto* outer = new QVBoxLayout(this);
  QGridLayout* grid = CreaCampi(outer, true);
  Campo(grid, kConto, "Conto Ven.", "Integer", 8, 7, 0);
  Campo(grid, kCodiceConto, "", "Alpha", 15, 7, 2);
  Campo(grid, kNomeConto, "", "Alpha", 40, 7, 4, 2);
  Bottone(grid, kCercaConto, "...", "Ricerca conto vendite", 7, 7);
  Campo(grid, kAgente, "Agente", "Integer", 8, 8, 0);
  Campo(grid, kCodiceAgente, "", "Alpha", 15, 8, 2);
  Campo(grid, kNomeAgente, "", "Alpha", 40, 8, 4, 2);
  Bottone(grid, kCercaAgente, "...", "Ricerca agente", 8, 7);
  Campo(grid, kProvvigione, "%", "Real 2", 6, 9, 0);
  Campo(grid, kNumeroMMA, "MMA", "Integer", 8, 9, 2);
  Campo(grid, kRigaMMA, "", "Integer", 4, 9, 4);
  Bottone(grid, kCercaMovimento, "...", "Ricerca movimento di magazzino", 9, 6);
  orv::ui::F1Preme(this, kNumeroMMA, kCercaMovimento);
  Campo(grid, kImponibile, "Imponibile", "Real 2", 14, 10, 0);
  Campo(grid, kUnitario, "Prezzo Unitario", "Real 3", 14, 10, 2);
  m_pMargine = new QLabel(this);
  SetDlgItem(kMargine, m_pMargine);
  grid->addWidget(m_pMargine, 10, 5, 1, 2);
  CreaFondo(outer);

  CollegaEventi();
  for (int id : {kProvvigione, kConto, kCodiceConto, kAgente, kCodiceAgente})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  // One lookup serves both account and agent: perCodice decides whether the code or the number is
  // the key, and all three fields are handed over to be filled.
  auto anagrafica = [this](int numero, int codice, int nome, bool perCodice) {
    CZEFInput n = CZEFInput::FromItem(this, numero), c = CZEFInput::FromItem(this, codice),
              d = CZEFInput::FromItem(this, nome);
    CCommonMaschere m;
    if (perCodice)
      m.ShowAnagraficaCodice(nullptr, &n, &c, &d);
    else
      m.ShowAnagrafica(static_cast<int32_t>(n.GetEditValue()), nullptr, &n, &c, &d);
  };
  // The handlers outlive the constructor, so the local lambda is captured by value; a reference to
  // it would dangle.
  OnEvent(kConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, false); });
  OnEvent(kCodiceConto, win::kEventLostFocus, [=] { anagrafica(kConto, kCodiceConto, kNomeConto, true); });
  OnEvent(kAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, false); });
  OnEvent(kCodiceAgente, win::kEventLostFocus, [=] { anagrafica(kAgente, kCodiceAgente, kNomeAgente, true); });
  // The first parameter is the search (4 account, 5 agent, 6 texts), the second how it starts.
  // These two buttons pass 0, so a code already typed is not used as a key.
  OnCommandId(kCercaConto, [this] { PostMessage(WM_FIELD_SEARCH, 4, 0); });
  OnCommandId(kCercaAgente, [this] { PostMessage(WM_FIELD_SEARCH, 5, 0); });
  OnCommandId(kCercaTesto, [this] { PostMessage(WM_FIELD_SEARCH, 6, 0); });
  OnCommandId(kCercaTestoAgg, [this] { PostMessage(WM_FIELD_SEARCH, 6, 1); });
}

// The edit types set here replace the "Real 2" and "Real 3" of the constructor, because the
// decimals come from the sales settings.
void CEditDettaglioOrdineCliente::PreparaCampi() {
  CZEFInput::FromItem(this, kPrezzo).SetEditType(TipoReale(gDecimaliPrezziVen));
  CZEFInput::FromItem(this, kUnitario).SetEditType(TipoReale(gDecimaliPrezziVen));
  CZEFInput::FromItem(this, kImponibile).SetEditType(TipoReale(gDecimaliTotaliVen));
  for (int id : {kImponibile, kUnitario, kNomeConto, kNomeAgente, kDesEsenzione, kNumeroMMA, kRigaMMA, kConsegnato})
    CZEFInput::FromItem(this, id).SetNoEdit(true);
}

// The numbers alone are exchanged: codes and names are looked up from them again in MostraAltri.
void CEditDettaglioOrdineCliente::DoDataExchange(win::CDataExchange* pDX) {
  CEditDettaglioOrdine::DoDataExchange(pDX);
  orv::ui::RecordExchange<tag_DOC> x(pDX, m_Dettaglio.bytes);
  x.Whole(kConto, &tag_DOC::ContoVendite, &tag_DOC::SetContoVendite);
  x.Whole(kAgente, &tag_DOC::Agente, &tag_DOC::SetAgente);
  x.Double(kProvvigione, &tag_DOC::PercProvvigione, &tag_DOC::SetPercProvvigione);
}

void CEditDettaglioOrdineCliente::MostraAltri() {
  CCommonMaschere m;
  for (auto [numero, codice, nome, valore] : {std::tuple{kConto, kCodiceConto, kNomeConto, m_Dettaglio.ContoVendite()},
                                              std::tuple{kAgente, kCodiceAgente, kNomeAgente, m_Dettaglio.Agente()}}) {
    CZEFInput n = CZEFInput::FromItem(this, numero), c = CZEFInput::FromItem(this, codice),
              d = CZEFInput::FromItem(this, nome);
    // Without a number there is nothing to look up, so code and name are blanked; otherwise those
    // of an earlier account or agent would stay beside an empty number.
    if (valore > 0) {
      m.ShowAnagrafica(valore, nullptr, &n, &c, &d);
    } else {
      c.SetEditText("", 15);
      d.SetEditText("", 40);
    }
  }
}

void CEditDettaglioOrdineCliente::MostraImporti() {
  CEditDettaglioOrdine::MostraImporti();
  const tag_DOC& r = m_Dettaglio;
  // With no quantity there is no cost to compare, and the old margin text must not remain.
  if (r.Quantita() == 0) {
    m_pMargine->clear();
    return;
  }
  // The cost is the last purchase price for the whole quantity: at 4.00 for 10 pieces it is 40.00,
  // set against a line amount of, say, 55.00.
  const double costo = m_Articolo.Qta().UltimoPrezzoAcquisto() * r.Quantita();
  m_pMargine->setText(QString::fromStdString(TestoMargine(r.Importo(), costo)));
}

void CEditDettaglioOrdineCliente::OnFieldSearch(int quale, int come) {
  if (quale != 4 && quale != 5) {
    CEditDettaglioOrdine::OnFieldSearch(quale, come);
    return;
  }
  const bool conto = quale == 4;
  CZEFInput n = CZEFInput::FromItem(this, conto ? kConto : kAgente),
            c = CZEFInput::FromItem(this, conto ? kCodiceConto : kCodiceAgente),
            d = CZEFInput::FromItem(this, conto ? kNomeConto : kNomeAgente);
  // With come at 1 the typed code is a key beside the number; an empty code is passed as a null
  // pointer.
  const std::string codice = come == 1 ? orv::FieldGetText(&c) : std::string();
  tag_RecAna a;
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  if (conto)
    gCommonTabelle.SelectSottoconto(numero, codice.empty() ? nullptr : codice.c_str(), &a, &n, &c, &d);
  else
    gCommonTabelle.SelectFornitore(numero, codice.empty() ? nullptr : codice.c_str(), &a, &n, &c, &d);
  OnModificaDettaglio();
}

// Each entry pairs a field with its search and start mode; code fields use 1, so that
// OnFieldSearch reads the code.
void CEditDettaglioOrdineCliente::RicercheF1(QWidget* target) {
  PostaRicerca(target, {{kConto, 4, 0}, {kCodiceConto, 4, 1}, {kAgente, 5, 0}, {kCodiceAgente, 5, 1}});
}
