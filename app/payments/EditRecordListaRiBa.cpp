// The row edit of the bank-receipt list.
#include "EditRecordListaRiBa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "ListaRiBa.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "ScadenzePresentate.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

// Edits one row of the bank-receipt list in place: changes go straight into m_pRecord, while
// m_RecordOld keeps the row as it was opened, for comparing and for undoing. Field events lead
// through LeggiCampi to the base class, which uses ReadFields and Differs. Customer and bank
// lookups also copy into the row data that ReadFields does not take from the form. Check then
// refuses a row without customer or bank codes, and Save offers to carry the edit into the stored
// due date. caricando_ silences the handlers while the form is filled.
CEditRecordListaRiBa::CEditRecordListaRiBa(QWidget* parent) : CChangeEditDlg(parent) {
  // A row of the list being printed: OK on no change hands it back as it
  // is; Esci leaves it as it was.
  m_Policy = EditPolicy::AskOnOk().With(OkUnchanged::Close).With(EscOnChange::Leave);
  auto* g = new QGridLayout(this);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Data Fattura").Campo(kDataFattura, "Date DD MM YYYY", 10);
  righe.Etichetta("Numero Fattura").Campo(kNumeroFattura, "Alpha", 12);
  righe.Etichetta("Data Scadenza").Campo(kDataScadenza, "Date DD MM YYYY", 10);
  righe.Riga("Cliente").Campo(kCliente, "Integer", 7).Campo(kCodiceCliente, "Alpha uppercase", 15);
  righe.Campo(kNomeCliente, "Alpha", 40, 3).Pulsante(kCercaCliente, "...", "Cerca un cliente");
  righe.Riga("Filiale");
  filiali_ = new QComboBox(this);
  righe.Metti(filiali_, kFiliale, 5);
  righe.Riga("Banca").Campo(kBanca, "Integer", 7).Campo(kCodiceBanca, "Alpha uppercase", 15);
  righe.Campo(kNomeBanca, "Alpha", 40, 3).Pulsante(kCercaBanca, "...", "Cerca banca");
  righe.Riga("Banca Cliente").Campo(kBancaCliente, "Integer", 7).Campo(kABI, "Alpha", 5).Campo(kCAB, "Alpha", 5);
  righe.Campo(kNomeBancaCliente, "Alpha", 40, 2).Pulsante(kCercaBancaCliente, "...", "Cerca una banca cliente");
  righe.Riga().Colonna(4).Campo(kAgenzia, "Alpha", 40, 2);
  const std::string fmt = orv::payments::FmtTotaliVen();
  righe.Riga("Importo Fattura").Campo(kImportoFattura, fmt, 15).Etichetta("Importo Scadenza");
  righe.Campo(kImportoScadenza, fmt, 15);
  auto* dis = new QCheckBox("&Disabilitato", this);
  righe.Metti(dis, kDisabilitato);
  auto* canc = new QLabel(this);
  SetDlgItem(kCancellazione, canc);
  g->addWidget(canc, 7, 0, 1, 3);
  g->addLayout(orv::ui::RigaOkEsci(this, "OK", "Esci dal programma"), 7, 4, 1, 2);
  // The name and bank texts only show.
  for (int id : {kNomeCliente, kNomeBanca, kABI, kCAB, kNomeBancaCliente, kAgenzia}) Campo(id).SetNoEdit(true);

  // The customer and bank code fields are missing here on purpose of the flow: ReadFields takes
  // only the numbers, and the codes are handled when their fields are left.
  for (int id : {kDataFattura, kDataScadenza, kCliente, kBanca, kBancaCliente, kImportoScadenza, kImportoFattura,
                 kNumeroFattura})
    OnEvent(id, win::kEventChange, [this] { LeggiCampi(); });
  connect(dis, &QCheckBox::clicked, this, [this] { LeggiCampi(); });
  OnEvent(kCliente, win::kEventLostFocus, [this] { ClienteDigitato(); });
  OnEvent(kCodiceCliente, win::kEventLostFocus, [this] { ClienteDigitato(); });
  OnEvent(kBancaCliente, win::kEventLostFocus, [this] { BancaClienteDigitata(); });
  // m_Banca holds the account last looked up. Its number goes in as the previous one, the lookup
  // refreshes the record, and LeggiCampi then brings the number from the field into the row.
  OnEvent(kBanca, win::kEventLostFocus, [this] {
    if (caricando_) return;
    CZEFInput n = Campo(kBanca), c = Campo(kCodiceBanca), d = Campo(kNomeBanca);
    CCommonMaschere().ShowAnagraficaNumero(m_Banca.Numero(), &n, &c, &d, &m_Banca);
    LeggiCampi();
  });
  OnEvent(kCodiceBanca, win::kEventLostFocus, [this] {
    if (caricando_) return;
    CZEFInput n = Campo(kBanca), c = Campo(kCodiceBanca), d = Campo(kNomeBanca);
    CCommonMaschere().ShowAnagraficaCodice(m_Banca.CodicePtr(), &n, &c, &d, &m_Banca);
    LeggiCampi();
  });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaBanca, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaBancaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  // The first message parameter picks the search: 0 customer, 1 bank account, 2 customer's bank.
  // Posting it lets the click or key finish before the search opens.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

CZEFInput CEditRecordListaRiBa::Campo(int id) const { return CZEFInput::FromItem(this, id); }

bool CEditRecordListaRiBa::OnInitDialog() {
  caricando_ = true;
  // Copied before anything can touch the row: Differs, Discard and the key of the due date all
  // rely on this being the row as opened.
  m_RecordOld = *m_pRecord;
  tag_TmpRIBA& r = *m_pRecord;
  Campo(kDataFattura).SetEditDate(r.DataFattura());
  Campo(kNumeroFattura).SetEditText(r.NumeroFatturaTesto(), 12);
  Campo(kDataScadenza).SetEditDate(r.DataScadenza());
  CZEFInput cn = Campo(kCliente), cc = Campo(kCodiceCliente), cd = Campo(kNomeCliente);
  // A zero customer is not looked up and its fields stay empty; the bank account below follows the
  // same rule.
  if (r.Cliente() != 0) CCommonMaschere().ShowAnagrafica(r.Cliente(), nullptr, &cn, &cc, &cd, &m_Cliente);
  CZEFInput bn = Campo(kBanca), bc = Campo(kCodiceBanca), bd = Campo(kNomeBanca);
  if (r.ContoBanca() != 0) CCommonMaschere().ShowAnagrafica(r.ContoBanca(), nullptr, &bn, &bc, &bd, &m_Banca);
  Campo(kBancaCliente).SetEditValueLong(r.BancaCliente());
  // The texts of the customer's bank come from the row and not from the bank table, so the form
  // shows what the receipt itself carries.
  Campo(kABI).SetEditText(r.ABI(), 5);
  Campo(kCAB).SetEditText(r.CAB(), 5);
  Campo(kNomeBancaCliente).SetEditText(r.DescrizioneBanca(), 40);
  Campo(kAgenzia).SetEditText(r.AgenziaBanca(), 40);
  // Only the number is set, which is enough for BancaClienteDigitata to see that the field was
  // left without a change.
  m_BancaCliente.SetNumero(r.BancaCliente());
  RiempiFiliali();
  Campo(kImportoScadenza).SetEditValue(r.Importo());
  Campo(kImportoFattura).SetEditValue(r.TotaleFattura());
  CheckDlgButton(kDisabilitato, r.Disabilitata() != 0);
  // OK is off on opening; delete mode turns it on again below, as no change is awaited there.
  GetDlgItem(win::IDOK)->setEnabled(false);
  const char* modi[] = {"Inserimento", "Modifica", "Cancellazione"};
  // A mode outside 0 to 2 takes index 1, "Modifica", so the array is never read out of range.
  setWindowTitle(QString("Riga Lista Ri.Ba. - ") + modi[m_nModo >= 0 && m_nModo <= 2 ? m_nModo : 1]);
  if (m_nModo == EDIT_CANCELLAZIONE) {
    SetDlgItemText(kCancellazione, "Cancellazione del record ?");
    GetDlgItem(win::IDOK)->setEnabled(true);
    for (int id : {kDataFattura, kNumeroFattura, kDataScadenza, kCliente, kCodiceCliente, kBanca, kCodiceBanca,
                   kBancaCliente, kImportoFattura, kImportoScadenza})
      Campo(id).SetReadOnly(true);
    for (int id : {kFiliale, kDisabilitato, kCercaCliente, kCercaBanca, kCercaBancaCliente})
      GetDlgItem(id)->setEnabled(false);
  }
  caricando_ = false;
  return true;
}

// The list is built from the customer and branch in the row, so both must be set before the call.
// With a single entry there is nothing to choose and the combo is disabled.
void CEditRecordListaRiBa::RiempiFiliali() {
  CCommonCombo().FillComboFiliali(m_pRecord->Cliente(), filiali_, m_pRecord->Filiale());
  filiali_->setEnabled(filiali_->count() > 1 && m_nModo != EDIT_CANCELLAZIONE);
}

void CEditRecordListaRiBa::LeggiCampi() {
  // Events raised while the form is being filled are dropped, and in delete mode the row must stay
  // as it is.
  if (caricando_ || m_nModo == EDIT_CANCELLAZIONE) return;
  ControllaModifiche();
}

bool CEditRecordListaRiBa::ReadFields() {
  tag_TmpRIBA& r = *m_pRecord;
  // Only a new row takes its invoice date from the form. It is also marked as manual, and Save
  // reads that mark to skip the due-date update.
  if (m_nModo == EDIT_INSERIMENTO) {
    r.SetDataFattura(Campo(kDataFattura).GetEditDate());
    r.SetManuale(1);
  }
  // Only the numbers are read for customer and banks. Names, ABI and CAB are copied into the row
  // by the lookups, so a new number needs its lookup to keep them in step.
  r.SetCliente(static_cast<int32_t>(Campo(kCliente).GetEditValue()));
  r.SetContoBanca(static_cast<int32_t>(Campo(kBanca).GetEditValue()));
  r.SetBancaCliente(static_cast<int32_t>(Campo(kBancaCliente).GetEditValue()));
  r.SetImporto(Campo(kImportoScadenza).GetEditValue());
  r.SetTotaleFattura(Campo(kImportoFattura).GetEditValue());
  r.SetDisabilitata(IsDlgButtonChecked(kDisabilitato) ? 1 : 0);
  r.SetDataScadenza(Campo(kDataScadenza).GetEditDate());
  CopyStrToField(r.NumeroFatturaTestoPtr(), Campo(kNumeroFattura).GetEditText(), r.kNumeroFatturaTestoWidth);
  return true;
}

bool CEditRecordListaRiBa::Differs() const {
  // The whole row is compared, so data copied in by a lookup count as a change even where the form
  // does not show them.
  return std::memcmp(m_pRecord->bytes, m_RecordOld.bytes, tag_TmpRIBA::kSize) != 0;
}

// A customer typed by number or code: its data go into the row, so the
// receipt never keeps the previous debtor's name, VAT number or address.
void CEditRecordListaRiBa::ClienteDigitato() {
  if (caricando_ || m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = Campo(kCliente), c = Campo(kCodiceCliente), d = Campo(kNomeCliente);
  // Taken before the lookup overwrites m_Cliente; the test below needs to know which customer was
  // there before.
  const int32_t prima = m_Cliente.Numero();
  if (static_cast<int32_t>(n.GetEditValue()) != prima)
    CCommonMaschere().ShowAnagraficaNumero(prima, &n, &c, &d, &m_Cliente);
  // The row alone cannot tell that the customer changed, because the change event may already have
  // stored the typed number. Say 120 becomes 135: the row holds 135 and the lookup puts 135 in
  // m_Cliente, so the first test is false, but prima is still 120 and the second one lets the new
  // data be copied.
  if (m_Cliente.Numero() != m_pRecord->Cliente() || m_Cliente.Numero() != prima) {
    // Only a customer that matches the typed number is copied; a zero or a mismatch leaves the
    // row's customer data alone.
    if (m_Cliente.Numero() == static_cast<int32_t>(n.GetEditValue()) && m_Cliente.Numero() != 0) {
      CopiaClienteRiBa(m_pRecord, m_Cliente);
      // The branch belonged to the previous customer, so it is cleared before the combo is
      // refilled from the row.
      m_pRecord->SetFiliale(0);
      RiempiFiliali();
    }
  }
  LeggiCampi();
}

// A customer bank typed by number: ABI, CAB and names follow it.
void CEditRecordListaRiBa::BancaClienteDigitata() {
  if (caricando_ || m_nModo == EDIT_CANCELLAZIONE) return;
  const int32_t n = static_cast<int32_t>(Campo(kBancaCliente).GetEditValue());
  // Leaving the field without a change does nothing, unless the row has no ABI: then the bank is
  // looked up again even for the same number.
  if (n == m_BancaCliente.Numero() && n == m_pRecord->BancaCliente() && !m_pRecord->ABI().empty()) return;
  tag_BAN b;
  b.SetNumero(n);
  // For zero or an unknown number the bank is emptied and only the number kept. The copy below
  // then clears the previous bank's codes and names, which would otherwise stand beside the new
  // number, and Check refuses the row for its missing codes.
  if (n == 0 || !gCommonRecord.CheckRecordBanca(&b)) {
    b.Clear();
    b.SetNumero(n);
  }
  m_BancaCliente = b;
  CopiaBancaRiBa(m_pRecord, m_BancaCliente);
  Campo(kABI).SetEditText(m_BancaCliente.ABI(), 5);
  Campo(kCAB).SetEditText(m_BancaCliente.CAB(), 5);
  Campo(kNomeBancaCliente).SetEditText(m_BancaCliente.Descrizione(), 40);
  Campo(kAgenzia).SetEditText(m_BancaCliente.Agenzia(), 40);
  LeggiCampi();
}

// A chosen record is copied into the row as well as shown in the fields, while a cancelled search
// copies nothing. LeggiCampi closes every branch, so the row is compared again with its old copy.
void CEditRecordListaRiBa::OnFieldSearch(int which) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (which == 0) {
    CZEFInput n = Campo(kCliente), c = Campo(kCodiceCliente), d = Campo(kNomeCliente);
    if (gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), c.GetEditText().c_str(), &m_Cliente, &n,
                                     &c, &d)) {
      CopiaClienteRiBa(m_pRecord, m_Cliente);
      // As with a typed customer, the old branch must go before the list of branches is rebuilt.
      m_pRecord->SetFiliale(0);
      RiempiFiliali();
    }
  } else if (which == 1) {
    CZEFInput n = Campo(kBanca), c = Campo(kCodiceBanca), d = Campo(kNomeBanca);
    if (gCommonTabelle.SelectSottoconto(static_cast<int32_t>(n.GetEditValue()), c.GetEditText().c_str(), &m_Banca, &n,
                                        &c, &d))
      m_pRecord->SetContoBanca(m_Banca.Numero());
  } else if (which == 2) {
    CZEFInput n = Campo(kBancaCliente), a = Campo(kABI), c = Campo(kCAB), d = Campo(kNomeBancaCliente),
              ag = Campo(kAgenzia);
    // ABI and CAB are passed empty, so the search starts from the bank number alone.
    if (gCommonTabelle.SelectBanca(static_cast<int32_t>(n.GetEditValue()), "", "", &m_BancaCliente, &n, &a, &c, &d,
                                   &ag))
      CopiaBancaRiBa(m_pRecord, m_BancaCliente);
  }
  LeggiCampi();
}

// The key comes from the row as opened: the edited row may already hold other values, while the
// stored due date is still filed under the old ones.
tag_SCL CEditRecordListaRiBa::ChiaveScadenza() const { return ChiaveScadenzaRiBa(m_RecordOld); }

int CEditRecordListaRiBa::SalvaNellaScadenza() {
  DestinoAvvisi avvisi;
  // The old row identifies the due date and the edited one brings the new data. Save takes a
  // result of 0 as a failure.
  const int salvata = SalvaRigaNellaScadenza(m_RecordOld, m_pRecord, avvisi, m_pLista);
  MostraAvvisi(avvisi.PrendiAvvisi());
  return salvata;
}

bool CEditRecordListaRiBa::Check() {
  // The first thing missing stops the check, so the clerk sees one message at a time. Only the
  // customer, ABI and CAB are required here; dates, amounts and our bank account are not tested.
  if (m_pRecord->Cliente() == 0) {
    ShowError("Manca il cliente della ricevuta.");
    return false;
  }
  if (IsNullField(m_pRecord->ABIPtr(), m_pRecord->kABIWidth) ||
      IsNullField(m_pRecord->CABPtr(), m_pRecord->kCABWidth)) {
    ShowError("Mancano ABI e CAB della banca del cliente.");
    return false;
  }
  return true;
}

bool CEditRecordListaRiBa::Save() {
  // A row entered by hand is accepted without the question, and no due date is touched.
  if (m_pRecord->Manuale() != 0) return true;
  std::string domanda = "Salvo i dati relativi alle banche\ne la data nel record della scadenza ?";
  // A due date of a presented list: the bank holds it as it was presented.
  tag_SCL s = ChiaveScadenza();
  // Only a result of exactly 1 counts as a due date found; with any other, or when it was not
  // presented, the plain question is asked without the notice.
  if (gCommonRecord.CheckRecordScadenzaCliente(&s) == 1 && ScadenzaPresentata(s))
    domanda = PresentazioneScadenza(s) + "\n" + domanda;
  // Answering No still accepts the row: the edit stays in the list, and the stored due date keeps
  // its data.
  if (win::AfxMessageBox(domanda, win::MB_YESNO | win::MB_ICONEXCLAMATION) == win::IDYES) {
    const DettoDalPasso passo;
    // Returning false tells the base class that the save did not succeed, and the row keeps its
    // edits.
    if (!SalvaNellaScadenza()) {
      // After a commit of unknown outcome the due date may be updated.
      if (!passo.EsitoIncerto()) ShowError("La scadenza non è stata aggiornata:\nla riga resta da confermare."_cp);
      return false;
    }
  }
  return true;
}

// The edits were written straight into the list's row, so cancelling must put back the whole old
// copy, including customer and bank data brought in by lookups.
void CEditRecordListaRiBa::Discard() {
  *m_pRecord = m_RecordOld;
  EndDialog(win::IDCANCEL);
}

bool CEditRecordListaRiBa::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    // The key may reach a child widget inside the field, so a target below the field counts as the
    // field itself.
    auto in = [&](int id) {
      QWidget* w = GetDlgItem(id);
      return w && (w == target || w->isAncestorOf(target));
    };
    // Number and code lead to the same search, as do the customer bank's number, ABI and CAB;
    // these last two cannot be typed in but still answer F1.
    if (in(kCliente) || in(kCodiceCliente))
      PostMessage(WM_FIELD_SEARCH, 0, 0);
    else if (in(kBanca) || in(kCodiceBanca))
      PostMessage(WM_FIELD_SEARCH, 1, 0);
    else if (in(kBancaCliente) || in(kABI) || in(kCAB))
      PostMessage(WM_FIELD_SEARCH, 2, 0);
    else
      return win::CDialog::PreTranslateMessage(target, event);
    // F1 ends here once a search is posted; in other fields it goes on to the base class, like the
    // other keys.
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
