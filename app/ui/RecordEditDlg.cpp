// Record edit dialogs in their three modes: insert, modify, delete.
#include "RecordEditDlg.h"

#include <QPushButton>
#include <cstring>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

CRecordEditDlg::CRecordEditDlg(const std::string& caption, tag_BTRVFilePrm* file, int recordLength, int8_t keyNumber,
                               QWidget* parent)
    : win::CDialog(parent),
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
  if (m_nModo != EDIT_INSERIMENTO) {
    unsigned char key[256] = {};
    if (m_pRecord) BuildKey(m_pRecord, key);
    if (gBtFile.GetEqualRec(m_pFile, m_Record.data(), key, m_nKeyNumber, "Edit") != 0) {
      // Gone since the list was read: the library has said so.
      EndDialog(win::IDCANCEL);
      return true;
    }
  } else if (m_pRecord) {
    std::memcpy(m_Record.data(), m_pRecord, m_nRecordLength);
  }
  m_Loaded = m_Record;
  UpdateData(false);
  if (m_nModo == EDIT_CANCELLAZIONE) SetFieldsReadOnly();
  CompareRecords();
  return true;
}

bool CRecordEditDlg::CompareRecords() {
  if (!UpdateData(true)) return false;
  m_bModificato = m_nModo == EDIT_CANCELLAZIONE || m_Record != m_Loaded;
  const bool okEnabled = m_nModo == EDIT_CANCELLAZIONE || (m_Record != m_Loaded && IsKeyValid());
  if (QWidget* ok = GetDlgItem(win::IDOK)) ok->setEnabled(okEnabled);
  return true;
}

void CRecordEditDlg::OnFieldChange() { CompareRecords(); }

bool CRecordEditDlg::PositionOnLoaded() {
  unsigned char key[256] = {};
  std::vector<unsigned char> scratch(m_nRecordLength, 0);
  BuildKey(m_Loaded.data(), key);
  return gBtFile.GetEqualRec(m_pFile, scratch.data(), key, m_nKeyNumber, "Edit") == 0;
}

bool CRecordEditDlg::WriteRecord() {
  m_pFile->DataLen = static_cast<uint32_t>(m_nRecordLength);
  if (m_nModo == EDIT_INSERIMENTO) return gBtFile.InsertRec(m_pFile, m_Record.data(), "Edit") == 0;
  if (!PositionOnLoaded()) return false;
  m_pFile->DataLen = static_cast<uint32_t>(m_nRecordLength);
  return gBtFile.UpdateRec(m_pFile, m_Record.data(), "Edit") == 0;
}

bool CRecordEditDlg::DeleteRecord() {
  if (!PositionOnLoaded()) return false;
  return gBtFile.DeleteRec(m_pFile, "Edit") == 0;
}

void CRecordEditDlg::Finish() {
  if (m_pRecord) std::memcpy(m_pRecord, m_Record.data(), m_nRecordLength);
  EndDialog(win::IDOK);
}

void CRecordEditDlg::OnOK() {
  if (m_nModo == EDIT_CANCELLAZIONE) {
    if (AskConfirmDelete() == win::IDYES) DeleteRecord();
    Finish();  // the caller reloads its list either way
    return;
  }
  if (!CompareRecords()) return;
  // A write the library refused keeps the dialog open, with the message shown.
  if (m_bModificato && !WriteRecord()) return;
  Finish();
}

void CRecordEditDlg::OnCancel() {
  if (m_nModo == EDIT_CANCELLAZIONE) {
    EndDialog(win::IDCANCEL);
    return;
  }
  if (!CompareRecords()) return;
  if (!m_bModificato) {
    EndDialog(win::IDCANCEL);
    return;
  }
  switch (AskSaveChanges()) {
    case win::IDYES: OnOK(); break;
    case win::IDNO: EndDialog(win::IDCANCEL); break;
    default: break;  // back to the dialog
  }
}
