// The invoicing-data page of the order edits.
#include "DatiFatturazioneOrdine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonTabelle.h"
#include "Dialog.h"
#include "FieldPort.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

#ifdef ORV_DATI_FATTURAZIONE
#include "EditAnaDatiFatturazione.h"

// Puts the invoicing-data page of an order behind three free functions, with ORV_DATI_FATTURAZIONE
// choosing at compile time which widget stands behind them. When it is defined they forward to
// CEditAnaDatiFatturazione; otherwise a dialog local to this unit edits the payment type alone.
// The caller creates the page once, refreshes it whenever the block changes and reads it back
// before using the block. The last two functions cast the QWidget to the page class and do nothing
// for a null pointer or another kind of widget.
QWidget* CreaDatiFatturazioneOrdine(QWidget* parent, int tipo, unsigned char* blocco, std::function<void()> onModifica,
                                    std::function<int32_t()> numeroAnagrafica) {
  auto* dati = new CEditAnaDatiFatturazione(parent);
  dati->SetOwner(tipo, blocco, std::move(onModifica), std::move(numeroAnagrafica));
  return dati;
}

void AggiornaDatiFatturazioneOrdine(QWidget* pagina, const unsigned char* blocco, const tag_TabTSPD* spedizioni,
                                    const tag_TabRINT* condizioni, const tag_TabZONE* zone) {
  if (auto* dati = qobject_cast<CEditAnaDatiFatturazione*>(pagina))
    dati->SetDatiFatturazione(blocco, spedizioni, condizioni, zone);
}

void LeggiDatiFatturazioneOrdine(QWidget* pagina) {
  if (auto* dati = qobject_cast<CEditAnaDatiFatturazione*>(pagina)) dati->GetDatiFatturazione();
}

#else

namespace {

constexpr int kPagamento = 1294, kDesPagamento = 1298, kCercaPagamento = 1660;

class CPaginaPagamento : public win::CDialog {
 public:
  CPaginaPagamento(QWidget* parent, unsigned char* blocco, std::function<void()> onModifica)
      : win::CDialog(parent), m_pBlocco(blocco), m_OnModifica(std::move(onModifica)) {
    // Replaces the dialog's own window flags, so the page is laid out inside its parent instead of
    // opening as a separate window.
    setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    auto* riga = new QHBoxLayout();
    riga->addWidget(new QLabel("Tipo Pagamento", this));
    riga->addWidget(CZEFInput::CreateTyped(this, kPagamento, "Alpha", 16).Control());
    riga->addWidget(CZEFInput::CreateTyped(this, kDesPagamento, "Alpha", 30).Control());
    riga->addWidget(orv::ui::BottoneCerca(this, kCercaPagamento, "Cerca un tipo di pagamento", {kPagamento}));
    riga->addStretch(1);
    layout->addLayout(riga);
    layout->addStretch(1);
    // The description follows from the code and is filled in by Mostra, so it cannot be typed.
    CZEFInput::FromItem(this, kDesPagamento).SetNoEdit(true);
    OnEvent(kPagamento, win::kEventLostFocus, [this] { Salva(); });
    OnCommandId(kCercaPagamento, [this] {
      CZEFInput c = CZEFInput::FromItem(this, kPagamento), d = CZEFInput::FromItem(this, kDesPagamento);
      const std::string codice = orv::FieldGetText(&c);
      tag_PGM pgm;
      // The block is written only when the selection returns true; otherwise it keeps its old
      // code.
      if (gCommonTabelle.SelectTipoPagamento(codice.c_str(), &pgm, &c, &d)) Salva();
    });
  }
  void Mostra(const unsigned char* blocco) {
    CZEFInput c = CZEFInput::FromItem(this, kPagamento), d = CZEFInput::FromItem(this, kDesPagamento);
    const tag_DFC fat = orv::RecordFrom<tag_DFC>(blocco);
    CCommonMaschere().ShowTipoPagamento(fat.PagamentoPtr(), &c, &d);
  }
  // Copies the field into the block without redrawing or calling m_OnModifica, so the owner can
  // collect the text at any moment.
  void Leggi() {
    CZEFInput c = CZEFInput::FromItem(this, kPagamento);
    CopyField(orv::FieldGetText(&c));
  }
  // The order matters: the block is written first because Mostra reads the code back from it, and
  // the callback comes last so that the owner finds the new value in place.
  void Salva() {
    CZEFInput c = CZEFInput::FromItem(this, kPagamento);
    const std::string codice = orv::FieldGetText(&c);
    CopyField(codice);
    Mostra(m_pBlocco);
    if (m_OnModifica) m_OnModifica();
  }

 private:
  // Reads the whole record, changes the payment and writes all kSize bytes back, so the other
  // fields of the block keep their values.
  void CopyField(const std::string& codice) {
    tag_DFC fat = orv::RecordFrom<tag_DFC>(m_pBlocco);
    fat.SetPagamento(codice);
    std::memcpy(m_pBlocco, fat.bytes, tag_DFC::kSize);
  }
  // Owned by the caller and written in place, so it must outlive the page.
  unsigned char* m_pBlocco;
  std::function<void()> m_OnModifica;
};

}  // namespace

QWidget* CreaDatiFatturazioneOrdine(QWidget* parent, int, unsigned char* blocco, std::function<void()> onModifica,
                                    std::function<int32_t()>) {
  return new CPaginaPagamento(parent, blocco, std::move(onModifica));
}

void AggiornaDatiFatturazioneOrdine(QWidget* pagina, const unsigned char* blocco, const tag_TabTSPD*,
                                    const tag_TabRINT*, const tag_TabZONE*) {
  // A dynamic_cast, since CPaginaPagamento has no Q_OBJECT of its own for qobject_cast to work
  // with.
  if (auto* p = dynamic_cast<CPaginaPagamento*>(pagina)) p->Mostra(blocco);
}

void LeggiDatiFatturazioneOrdine(QWidget* pagina) {
  if (auto* p = dynamic_cast<CPaginaPagamento*>(pagina)) p->Leggi();
}

#endif
