// CRecordEditDlg: what every record edit dialog does with its mode. It
// loads the record by the key of the caller's copy, keeps the loaded copy
// to tell a change, enables OK only on a real change, asks before deleting
// and before leaving with changes, writes through the record library and
// hands the saved record back in m_pRecord.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dialog.h"

struct tag_BTRVFilePrm;

class CRecordEditDlg : public win::CDialog {
  Q_OBJECT
 public:
  // caption: the dialog's fixed text, followed at run time by the mode word.
  CRecordEditDlg(const std::string& caption, tag_BTRVFilePrm* file, int recordLength, int8_t keyNumber = 0,
                 QWidget* parent = nullptr);

  int m_nModo = 0;                      // EDIT_INSERIMENTO, EDIT_MODIFICA, EDIT_CANCELLAZIONE
  unsigned char* m_pRecord = nullptr;   // the caller's record buffer

  bool IsChanged() const { return m_bModificato; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The derived dialog calls it from every field's change event.
  void OnFieldChange();
  // The key of the dialog's key number, built from a record.
  virtual void BuildKey(const unsigned char* record, unsigned char* key) const = 0;
  // Whether the record's key field is valid (for example a number above 0).
  virtual bool IsKeyValid() const { return true; }
  // Delete mode: every field read-only, the lookup buttons disabled.
  virtual void SetFieldsReadOnly() {}
  // Reads every control back into m_Record and compares it with the loaded
  // record: sets the changed flag and OK's state; false when an exchange failed.
  bool CompareRecords();

  tag_BTRVFilePrm* m_pFile;
  int m_nRecordLength;
  int8_t m_nKeyNumber;
  std::vector<unsigned char> m_Record;  // the record being edited
  std::vector<unsigned char> m_Loaded;  // the record as loaded
  bool m_bModificato = false;

 private:
  bool WriteRecord();
  bool DeleteRecord();
  bool PositionOnLoaded();
  void Finish();
  std::string m_sCaption;
};
