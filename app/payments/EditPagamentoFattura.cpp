// The invoice payment edit.
#include "EditPagamentoFattura.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonFDV.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "ZEFBtFile.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {
const char* const kNonRegistrato = "Il pagamento non è stato registrato."_cp;
}  // namespace

CEditPagamentoFattura::CEditPagamentoFattura(QWidget* parent)
    : win::CDialog(parent), m_pRecordLavoro(new tag_PFV()), m_pRecordOld(new tag_PFV()) {
  auto* grid = new QGridLayout(this);
  auto campo = [&](int id, const char* label, const std::string& type, int width, int r, int c = 1, int span = 1) {
    if (label) grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, c - 1);
    grid->addWidget(CZEFInput::CreateTyped(this, id, type.c_str(), width).Control(), r, c, 1, span);
  };
  campo(kData, "Data del pagamento", "Date DD MM YYYY", 10, 0);
  campo(kProgressivo, "N.Dett.", "Integer", 5, 0, 3);
  campo(kDescrizione, "Descrizione", "Alpha", 40, 1, 1, 3);
  campo(kImporto, "Importo", orv::payments::FmtTotaliVen(), 15, 2);
  CZEFInput::FromItem(this, kImporto).Control()->SetHiphen(true);  // a returned receipt is negative
  campo(kContoNumero, "Conto o Banca", "Integer", 6, 3);
  campo(kContoCodice, nullptr, "Alpha uppercase", 15, 3, 2);
  campo(kContoNome, nullptr, "Alpha", 40, 4, 1, 3);
  grid->addWidget(orv::ui::BottoneCerca(this, kCercaConto, "Cerca un sottoconto"), 3, 3);
  auto* box = new QCheckBox("Contabilizzato", this);
  SetDlgItem(kContabilizzato, box);
  grid->addWidget(box, 5, 1);
  connect(box, &QCheckBox::clicked, this, [this] { OnModifica(); });
  auto* ok = new QPushButton("OK", this);
  ok->setToolTip("Conferma");
  ok->setEnabled(false);
  SetDlgItem(win::IDOK, ok);
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Esci dal programma");
  esci->setAutoDefault(false);
  SetDlgItem(win::IDCANCEL, esci);
  grid->addWidget(ok, 6, 2);
  grid->addWidget(esci, 6, 3);
  for (int id : {kData, kDescrizione, kImporto}) OnEvent(id, win::kEventChange, [this] { OnModifica(); });
  OnEvent(kContoNumero, win::kEventLostFocus, [this] {
    CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
    CCommonMaschere().ShowAnagraficaNumero(-1, &n, &c, &d);
  });
  OnEvent(kContoCodice, win::kEventLostFocus, [this] {
    CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
    CCommonMaschere().ShowAnagraficaCodice(nullptr, &n, &c, &d);
  });
  OnCommandId(kCercaConto, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(l));
    return 0;
  });
}

CEditPagamentoFattura::~CEditPagamentoFattura() {
  delete m_pRecordLavoro;
  delete m_pRecordOld;
}

CZEFInput CEditPagamentoFattura::Campo(int id) const { return CZEFInput::FromItem(this, id); }

bool CEditPagamentoFattura::OnInitDialog() {
  std::string caption = "Scheda Pagamento Fattura - ";
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(win::Cp1252ToQString(caption));
  caricando_ = true;
  if (m_nModo == EDIT_INSERIMENTO) {
    if (m_pTestataFattura) {
      m_pRecordLavoro->SetDataFattura(m_pTestataFattura->Data());
      m_pRecordLavoro->SetNumeroFattura(m_pTestataFattura->Numero());
      m_pRecordLavoro->SetChiave(m_pTestataFattura->Cliente());
      Campo(kData).SetEditDate(gUtil.DatNow());
      Campo(kImporto).SetEditValue(m_pTestataFattura->Totale() - m_pTestataFattura->Pagato());
    }
  } else {
    if (m_pRecord) *m_pRecordLavoro = *m_pRecord;
    if (gCommonRecord.GetRecordPagamentoFattura(m_pRecordLavoro)) {
      *m_pRecordOld = *m_pRecordLavoro;
      const tag_PFV& p = *m_pRecordLavoro;
      Campo(kData).SetEditDate(p.DataPagamento());
      Campo(kDescrizione).SetEditText(p.Descrizione(), 40);
      Campo(kImporto).SetEditValue(p.Importo());
      Campo(kProgressivo).SetEditValueLong(p.Progressivo());
      CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
      CCommonMaschere().ShowAnagrafica(p.Conto(), nullptr, &n, &c, &d);
      CheckDlgButton(kContabilizzato, (p.FlagPagamento() & PAG_CONTABILIZZATO) != 0);
    }
  }
  caricando_ = false;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kDescrizione, kImporto}) Campo(id).SetReadOnly(true);
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  return true;
}

void CEditPagamentoFattura::OnModifica() {
  if (!IsInitialized() || caricando_) return;
  QWidget* ok = GetDlgItem(win::IDOK);
  if (m_nModo == EDIT_CANCELLAZIONE) {
    m_bModificato = 1;
    ok->setEnabled(true);
    return;
  }
  tag_PFV& p = *m_pRecordLavoro;
  p.SetDataPagamento(Campo(kData).GetEditDate());
  p.SetDescrizione(Campo(kDescrizione).GetEditText());
  p.SetImporto(Campo(kImporto).GetEditValue());
  p.SetConto(static_cast<int32_t>(Campo(kContoNumero).GetEditValue()));
  p.SetProgressivo(static_cast<int16_t>(Campo(kProgressivo).GetEditValue()));
  int32_t flags = p.FlagPagamento();
  SetBitFlag(flags, PAG_CONTABILIZZATO, IsDlgButtonChecked(kContabilizzato));
  p.SetFlagPagamento(flags);
  CCommonDocumenti().EqualizzaRecPFV(&p, m_pRecordOld, 0.000001);
  const bool completo = std::memcmp(p.bytes, m_pRecordOld->bytes, sizeof p.bytes) != 0 &&
                        !IsBlankField(p.DescrizionePtr(), p.kDescrizioneWidth) && p.NumeroFattura() != 0 && p.Chiave() != 0 &&
                        p.DataFattura() != 0 && p.DataPagamento() != 0;
  m_bModificato = completo ? 1 : 0;
  ok->setEnabled(completo);
}

void CEditPagamentoFattura::OnFieldSearch(int which) {
  tag_RecAna rec;
  CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
  const std::string codice = c.GetEditText();
  const int32_t numero = which == 0 ? static_cast<int32_t>(n.GetEditValue()) : 0;
  if (gCommonTabelle.SelectSottoconto(numero, which == 1 ? codice.c_str() : nullptr, &rec, &n, &c, &d) == win::IDOK)
    OnModifica();
}

bool CEditPagamentoFattura::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    const int id = GetDlgCtrlID(target);
    if (id == kContoNumero) PostMessage(WM_FIELD_SEARCH, 0, 0);
    else if (id == kContoCodice) PostMessage(WM_FIELD_SEARCH, 0, 1);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The payment and the invoice's paid amount, in one transaction.
int CEditPagamentoFattura::Registra(int cancella) {
  if (gBtFile.InitTran() != 1) return 0;
  int ok = 0;
  if (cancella) {
    ok = gCommonRecord.DelRecordPagamentoFattura(m_pRecordLavoro);
  } else if (m_nModo == EDIT_INSERIMENTO) {
    ok = gCommonRecord.PutRecordPagamentoFattura(m_pRecordLavoro);
  } else {
    tag_PFV vecchio = *m_pRecordOld;
    ok = gCommonRecord.PutRecordPagamentoFattura(m_pRecordLavoro, &vecchio);
  }
  tag_FDV testata;
  if (m_pTestataFattura) testata = *m_pTestataFattura;
  if (ok && m_pTestataFattura) ok = CCommonFDV().AggPagatoFDV(&testata);
  const int esito = gBtFile.CloseTran(ok ? 0 : 1);
  if (!ok || esito != 0) return 0;
  if (m_pTestataFattura) m_pTestataFattura->SetPagato(testata.Pagato());
  return 1;
}

void CEditPagamentoFattura::OnOK() {
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() != win::IDYES) {
      EndDialog(win::IDCANCEL);
      return;
    }
    if (!Registra(1)) {
      ShowError(kNonRegistrato);
      return;
    }
    EndDialog(win::IDOK);
    return;
  }
  const int risposta = AskSaveChanges();
  if (risposta == win::IDNO) {
    EndDialog(win::IDCANCEL);
    return;
  }
  if (risposta != win::IDYES) return;
  if (!Registra(0)) {
    ShowError(kNonRegistrato);
    return;
  }
  EndDialog(win::IDOK);
}

void CEditPagamentoFattura::OnCancel() {
  OnModifica();
  if (m_bModificato) OnOK();
  else EndDialog(win::IDCANCEL);
}
