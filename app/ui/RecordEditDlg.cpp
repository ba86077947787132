// Record edit dialogs in their three modes: insert, modify, delete.
#include "RecordEditDlg.h"

#include <cstring>

#include "ArchivioGenerico.h"
#include "CampiRecord.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MessaggiStandard.h"
#include "WinTypes.h"

CRecordEditDlg::CRecordEditDlg(const std::string& caption, tag_BTRVFilePrm* file, int recordLength, int8_t keyNumber,
                               QWidget* parent)
    : CChangeEditDlg(parent),
      m_pFile(file),
      m_nRecordLength(recordLength),
      m_nKeyNumber(keyNumber),
      m_Record(recordLength, 0),
      m_Loaded(recordLength, 0),
      m_sCaption(caption) {}

bool CRecordEditDlg::OnInitDialog() {
  std::string caption = m_sCaption;
  AppendEditModeText(caption, m_nModo);
  setWindowTitle(win::Cp1252ToQString(caption));
  m_bModificato = false;
  if (m_nModo != EDIT_INSERIMENTO) {
    if (m_pRecord) std::memcpy(m_Record.data(), m_pRecord, m_nRecordLength);
    if (!ReadRecord(m_Record.data(), &m_nIdentita)) {
      // Gone since the list was read: the record layer has said so.
      EndDialog(win::IDCANCEL);
      return true;
    }
  } else if (m_pRecord) {
    std::memcpy(m_Record.data(), m_pRecord, m_nRecordLength);
  }
  m_Loaded = m_Record;
  m_Letto = m_Record;
  UpdateData(false);
  OnRecordLoaded();
  if (m_nModo == EDIT_CANCELLAZIONE) SetFieldsReadOnly();
  ControllaModifiche();
  return true;
}

bool CChangeEditDlg::ControllaModifiche() {
  if (!ReadFields()) return false;
  // Savable: a delete, or a copy that differs from the loaded one and is
  // complete. An incomplete one is never stored.
  m_bModificato = m_nModo == EDIT_CANCELLAZIONE || (Differs() && IsComplete());
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(m_bModificato);
  return true;
}

bool CRecordEditDlg::ReadFields() { return m_nModo == EDIT_CANCELLAZIONE || UpdateData(true); }

void CRecordEditDlg::OnFieldChange() { ControllaModifiche(); }

bool CRecordEditDlg::ReadRecord(unsigned char* record, int64_t* identita) {
  orv::RecordKey key = BuildKey(record);
  return LeggiRecordUguale(m_pFile, record, key.data(), m_nKeyNumber, "Edit", identita);
}

bool CRecordEditDlg::InsertRecord() {
  return InserisciRecord(m_pFile, m_Record.data(), static_cast<uint32_t>(m_nRecordLength), "Edit");
}

bool CRecordEditDlg::SalvaUnito(
    int pb, const std::function<bool(unsigned char* rec, unsigned char* old, int64_t* identita)>& put) {
  const orv::CampiRecord* campi = pb >= 0 && pb < PB_SIZE ? orv::CampiDelFile(pb) : nullptr;
  const orv::CampiRecord intero{{0, static_cast<uint32_t>(m_nRecordLength), false}};
  const orv::CampiRecord& unita = campi ? *campi : intero;
  // First what the clerk changed: the fields left as shown go as read.
  std::vector<unsigned char> mio = m_Record, old = m_Letto;
  orv::SoloCambiati(mio.data(), m_Letto.data(), m_Loaded.data(), mio.size(), unita);
  int64_t identita = m_nIdentita;
  CTransazione tran;
  if (!tran.Inizia() || !put(mio.data(), old.data(), &identita)) return false;
  // Then, on the record as now held, a value shown otherwise than read (a
  // default) as shown, where it is still stored as read.
  std::vector<unsigned char> mostrati = mio;
  if (!orv::UnisciCampi(mostrati.data(), m_Letto.data(), m_Loaded.data(), m_Record.data(), unita)) return false;
  if (mostrati != mio) {
    old = mio;
    if (!put(mostrati.data(), old.data(), &identita)) return false;
    mio = mostrati;
  }
  if (!tran.Chiudi(true)) return false;
  m_Record = mio;
  m_Letto = m_Record;
  m_nIdentita = identita;
  return true;
}

bool CRecordEditDlg::UpdateRecord() {
  orv::RecordKey key = BuildKey(m_Letto.data());
  const int pb = NumeroDelFile(m_pFile);
  return SalvaUnito(pb, [&](unsigned char* rec, unsigned char* old, int64_t* identita) {
    return AggiornaRecordUnito(m_pFile, rec, old, identita, static_cast<uint32_t>(m_nRecordLength), key.data(),
                               m_nKeyNumber, "Edit");
  });
}

// Only the record shown, while it is stored as shown.
bool CRecordEditDlg::DeleteRecord() {
  orv::RecordKey key = BuildKey(m_Letto.data());
  return CancellaRecordLetto(m_pFile, m_Letto.data(), m_nIdentita, static_cast<uint32_t>(m_nRecordLength), key.data(),
                             m_nKeyNumber, "Edit");
}

bool CRecordEditDlg::Save() { return m_nModo == EDIT_INSERIMENTO ? InsertRecord() : UpdateRecord(); }

void CRecordEditDlg::Finish() {
  if (m_pRecord) std::memcpy(m_pRecord, m_Record.data(), m_nRecordLength);
  EndDialog(win::IDOK);
}

void CChangeEditDlg::OnOK() {
  if (!RefreshChange()) return;
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (CanDelete() && ConfirmDelete()) {
      if (Delete()) Finish();
      return;
    }
    switch (m_Policy.deleteRefused) {
      case DeleteRefused::EndOk:
        Finish();
        break;
      case DeleteRefused::Stay:
        break;
      case DeleteRefused::EndCancel:
        Discard();
        break;
    }
    return;
  }
  if (!m_bModificato) {
    switch (m_Policy.okUnchanged) {
      case OkUnchanged::Close:
        Finish();  // nothing to write
        break;
      case OkUnchanged::Stay:
        break;
      case OkUnchanged::Leave:
        Discard();
        break;
    }
    return;
  }
  const DettoDalPasso controllo;
  if (!Check()) {
    if (m_Policy.checkRefused == CheckRefused::AskToClose && AskExitDialog() == win::IDYES) Discard();
    return;
  }
  // A check that asked its own question has had the change confirmed.
  if (m_Policy.okOnChange == OkOnChange::AskSave && !controllo.HaChiesto()) {
    switch (AskSaveChanges()) {
      case win::IDYES:
        break;
      case win::IDNO:
        Unsaved(true);
        return;
      default:
        return;  // back to the dialog
    }
  }
  if (Save()) Finish();
}

bool CChangeEditDlg::ConfirmDelete() { return AskConfirmDelete() == win::IDYES; }

void CChangeEditDlg::Unsaved(bool daOk) {
  switch (m_Policy.noAtSave) {
    case NoAtSave::EndOk:
      EndUnsaved();
      break;
    case NoAtSave::EndOkAtOk:
      if (daOk)
        EndUnsaved();
      else
        Discard();
      break;
    case NoAtSave::Leave:
      Discard();
      break;
  }
}

void CChangeEditDlg::OnCancel() {
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (!RefreshChange()) return;
    switch (m_Policy.escInDelete) {
      case EscInDelete::Leave:
        Discard();
        break;
      case EscInDelete::ThroughOk:
        OnOK();
        break;
      case EscInDelete::AskSave:
        switch (AskSaveChanges()) {
          case win::IDYES:
            OnOK();
            break;
          case win::IDNO:
            Discard();
            break;
          default:
            break;
        }
        break;
    }
    return;
  }
  // Reads the change again; true when Esci is done with it: an exchange
  // failed, or nothing changed and the edit has closed.
  auto senzaVariazioni = [this] {
    if (!RefreshChange()) return true;
    if (m_bModificato) return false;
    Discard();
    return true;
  };
  switch (m_Policy.escOnChange) {
    case EscOnChange::Leave:
      Discard();
      return;
    case EscOnChange::ThroughOk:
      if (!senzaVariazioni()) OnOK();
      return;
    case EscOnChange::CheckThenAsk: {
      if (senzaVariazioni()) return;
      const DettoDalPasso controllo;
      if (!Check()) {
        if (AskExitDialog() == win::IDYES) Discard();
        return;
      }
      // Confirmed by the check's own question: saved without another.
      if (controllo.HaChiesto()) {
        if (Save()) Finish();
        return;
      }
      break;
    }
    case EscOnChange::AskSave:
      if (senzaVariazioni()) return;
      break;
  }
  switch (AskSaveChanges()) {
    case win::IDYES:
      // Asked once: the save goes on without a second prompt.
      if (Check() && Save()) Finish();
      break;
    case win::IDNO:
      Unsaved(false);
      break;
    default:
      break;  // back to the dialog
  }
}
