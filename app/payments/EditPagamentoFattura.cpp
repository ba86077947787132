// The invoice payment edit.
#include "EditPagamentoFattura.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonFDV.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PagamentiFattura.h"
#include "ZEFBtFile.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {
// Moves one payment between the form and its record, then hands it to RegistraPagamentoFattura to
// be written or deleted. m_pRecordLavoro is the working copy and m_pRecordOld the payment as
// stored; the edit counts as a change when their bytes differ. OnInitDialog fills the form with
// caricando_ set, and later changes reach the base class through OnModifica. The base protocol
// works through the overrides: ReadFields, Differs and IsComplete judge the form, Check may ask
// the clerk, and Save and Delete both end in Registra.
const char* const kNonRegistrato = "Il pagamento non è stato registrato."_cp;
}  // namespace

// Both records are allocated here and freed in the destructor. The mode, the invoice and the
// chosen payment must be set before OnInitDialog, which reads them.
CEditPagamentoFattura::CEditPagamentoFattura(QWidget* parent)
    : CChangeEditDlg(parent), m_pRecordLavoro(new tag_PFV()), m_pRecordOld(new tag_PFV()) {
  // Esci in delete mode asks the delete question, as OK does; a delete
  // refused closes as cancelled.
  // Esci checks first: a change the check confirms is asked about once.
  m_Policy =
      EditPolicy::AskOnOk().With(EscOnChange::CheckThenAsk).With(EscInDelete::ThroughOk).With(DeleteRefused::EndCancel);
  auto* grid = new QGridLayout(this);
  orv::ui::CRighe righe(this, grid);
  righe.Riga("Data del pagamento").Campo(kData, "Date DD MM YYYY", 10);
  righe.Etichetta("N.Dett.").Campo(kProgressivo, "Integer", 5);
  righe.Riga("Descrizione").Campo(kDescrizione, "Alpha", 40, 3);
  righe.Riga("Importo").Campo(kImporto, orv::payments::FmtTotaliVen(), 15);
  righe.Ultimo().Control()->SetHiphen(true);  // a returned receipt is negative
  righe.Riga("Conto o Banca").Campo(kContoNumero, "Integer", 6).Campo(kContoCodice, "Alpha uppercase", 15);
  righe.Riga().Campo(kContoNome, "Alpha", 40, 3);
  righe.Vai(3, 3).Cerca(kCercaConto, "Cerca un sottoconto");
  auto* box = new QCheckBox("Contabilizzato", this);
  SetDlgItem(kContabilizzato, box);
  grid->addWidget(box, 5, 1);
  connect(box, &QCheckBox::clicked, this, [this] { OnModifica(); });
  grid->addLayout(orv::ui::RigaOkEsci(this, "OK", "Esci dal programma"), 6, 2, 1, 2);
  for (int id : {kData, kDescrizione, kImporto}) OnEvent(id, win::kEventChange, [this] { OnModifica(); });
  // Number and code are two ways to name the same sub-account: leaving either field looks the
  // account up by that value and passes all three fields to be shown.
  OnEvent(kContoNumero, win::kEventLostFocus, [this] {
    CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
    CCommonMaschere().ShowAnagraficaNumero(-1, &n, &c, &d);
  });
  OnEvent(kContoCodice, win::kEventLostFocus, [this] {
    CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
    CCommonMaschere().ShowAnagraficaCodice(nullptr, &n, &c, &d);
  });
  // The search is posted, not called, so it opens after the click has been handled. The second
  // message parameter tells where it starts: 0 from the number, 1 from the code.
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
  // Filling the fields can raise change events. While this is set OnModifica drops them, so a
  // half-filled form is not compared with the record.
  caricando_ = true;
  if (m_nModo == EDIT_INSERIMENTO) {
    if (m_pTestataFattura) {
      // Date, number and customer tie the payment to its invoice. No field on the form shows them,
      // so they must be set here; IsComplete refuses a record where one is zero.
      m_pRecordLavoro->SetDataFattura(m_pTestataFattura->Data());
      m_pRecordLavoro->SetNumeroFattura(m_pTestataFattura->Numero());
      m_pRecordLavoro->SetChiave(m_pTestataFattura->Cliente());
      Campo(kData).SetEditDate(gUtil.DatNow());
      // What the invoice still asks, its payments as stored: unread, no
      // payment is entered.
      double residuo = 0;
      DestinoAvvisi avvisi;
      const bool letto = ResiduoFattura(*m_pTestataFattura, nullptr, &residuo, avvisi);
      MostraAvvisi(avvisi.PrendiAvvisi());
      if (!letto) {
        ShowError(kPagamentiNonLeggibili);
        EndDialog(win::IDCANCEL);
        return false;
      }
      // The whole residue is proposed: an invoice of 100.00 with 60.00 already paid opens with
      // 40.00.
      Campo(kImporto).SetEditValue(residuo);
    }
  } else {
    if (m_pRecord) *m_pRecordLavoro = *m_pRecord;
    // The caller's record is only the starting point. The payment is read again, and m_pRecordOld
    // is copied from that reading, so later comparisons are against the stored data and not
    // against what a list was showing.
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
    // A delete waits for no change, so OK is enabled at once.
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  return true;
}

void CEditPagamentoFattura::OnModifica() {
  if (!IsInitialized() || caricando_) return;
  ControllaModifiche();
}

bool CEditPagamentoFattura::ReadFields() {
  // In delete mode the record must stay as it was read, since it is the one to be deleted.
  if (m_nModo == EDIT_CANCELLAZIONE) return true;
  tag_PFV& p = *m_pRecordLavoro;
  p.SetDataPagamento(Campo(kData).GetEditDate());
  p.SetDescrizione(Campo(kDescrizione).GetEditText());
  p.SetImporto(Campo(kImporto).GetEditValue());
  p.SetConto(static_cast<int32_t>(Campo(kContoNumero).GetEditValue()));
  p.SetProgressivo(static_cast<int16_t>(Campo(kProgressivo).GetEditValue()));
  // Only the posted bit follows the check box; the other bits of the flags go back as they were
  // read.
  int32_t flags = p.FlagPagamento();
  SetBitFlag(flags, PAG_CONTABILIZZATO, IsDlgButtonChecked(kContabilizzato));
  p.SetFlagPagamento(flags);
  // Differs compares bytes, so an amount that comes back from its field with a tiny rounding
  // difference would look like an edit. This step evens out differences within 0.000001 against
  // the old record, and must follow all the setters.
  CCommonDocumenti().EqualizzaRecPFV(&p, m_pRecordOld, 0.000001);
  return true;
}

bool CEditPagamentoFattura::Differs() const {
  // The comparison covers the whole record, including what the form does not show; this works
  // because m_pRecordOld is a full copy of the working record.
  return std::memcmp(m_pRecordLavoro->bytes, m_pRecordOld->bytes, sizeof m_pRecordLavoro->bytes) != 0;
}

bool CEditPagamentoFattura::IsComplete() const {
  // A description, the invoice's keys and the payment date are required. A zero amount or a
  // missing account does not make the record incomplete.
  const tag_PFV& p = *m_pRecordLavoro;
  return !IsBlankField(p.DescrizionePtr(), p.kDescrizioneWidth) && p.NumeroFattura() != 0 && p.Chiave() != 0 &&
         p.DataFattura() != 0 && p.DataPagamento() != 0;
}

void CEditPagamentoFattura::OnFieldSearch(int which) {
  tag_RecAna rec;
  CZEFInput n = Campo(kContoNumero), c = Campo(kContoCodice), d = Campo(kContoNome);
  const std::string codice = c.GetEditText();
  // Only the value the search starts from is passed: from the code, the number goes as 0; from the
  // number, the code goes as null. An old value in the other field thus cannot steer the search.
  const int32_t numero = which == 0 ? static_cast<int32_t>(n.GetEditValue()) : 0;
  // The account fields have no change event connected, so a chosen account must be reported to
  // OnModifica here.
  if (gCommonTabelle.SelectSottoconto(numero, which == 1 ? codice.c_str() : nullptr, &rec, &n, &c, &d) == win::IDOK)
    OnModifica();
}

// F1 in the account number or code posts the same search as the button. The key still goes on to
// the base class.
bool CEditPagamentoFattura::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    const int id = GetDlgCtrlID(target);
    if (id == kContoNumero)
      PostMessage(WM_FIELD_SEARCH, 0, 0);
    else if (id == kContoCodice)
      PostMessage(WM_FIELD_SEARCH, 0, 1);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

bool CEditPagamentoFattura::Check() {
  // A delete cannot exceed the residue, and without the invoice there is nothing to measure the
  // payment against.
  if (m_nModo == EDIT_CANCELLAZIONE || !m_pTestataFattura) return true;
  DestinoAvvisi avvisi;
  // On a modify the old payment goes along, so that its own amount is not held against the new
  // one.
  const std::optional<std::string> domanda = DomandaPagamentoOltreResiduo(
      *m_pRecordLavoro, m_nModo == EDIT_MODIFICA ? m_pRecordOld : nullptr, *m_pTestataFattura, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  // There are three outcomes: no value means the payments could not be read and the save is
  // refused, an empty text means nothing to ask, and any other text is a question whose default
  // button is No.
  if (!domanda) {
    ShowError(kPagamentiNonLeggibili);
    return false;
  }
  return domanda->empty() ||
         win::AfxMessageBox(*domanda, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) == win::IDYES;
}

// The payment and the invoice's paid amount, in one transaction.
bool CEditPagamentoFattura::Registra(bool cancella) {
  // Created before the write, so that the general message below is added only when the failure has
  // not already been told.
  const DettoDalPasso passo;
  DestinoAvvisi avvisi;
  const bool ok = RegistraPagamentoFattura(m_pRecordLavoro, m_nModo == EDIT_INSERIMENTO ? nullptr : m_pRecordOld,
                                           cancella, m_pTestataFattura, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  if (ok) return true;
  passo.SeNonDetto(kNonRegistrato);
  return false;
}
