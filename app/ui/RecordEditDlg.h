// CChangeEditDlg: the edit of anything (a record, a header held in
// memory, a row of a list) and its whole exit flow: OK enabled on a
// complete change, the delete confirmation, "Memorizzo le variazioni ?"
// on leaving with changes, the check, the save and the close. The edit
// supplies the hooks (check, save, delete); an EditPolicy holds the few
// ways the edits differ from one another.
//
// CRecordEditDlg: the edit of one record of a file. It loads the record by
// the key of the caller's copy, keeps the loaded copy to tell a change,
// lets OK save only a record with a valid key, writes through the record
// layer and hands the saved record back in m_pRecord.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dialog.h"
#include "RecordKey.h"
#include "WinTypes.h"

struct tag_BTRVFilePrm;

// What "No" at the delete confirmation does: close the dialog as after
// OK (the caller reloads its list), stay in it, or close as cancelled.
enum class DeleteRefused { EndOk, Stay, EndCancel };

struct EditPolicy {
  bool deleteReadOnly = true;     // delete mode: every field display-only
  std::string okCaption = "&OK";  // OK's caption
  std::string deleteOkCaption;    // delete mode: OK's caption, when not empty
  bool askSaveOnOk = false;       // insert/modify OK asks "Memorizzo le variazioni ?" first
  DeleteRefused deleteRefused = DeleteRefused::EndOk;
  bool escAsksInDelete = false;    // Esci in delete mode asks to save (Yes goes through OK)
  bool escConfirmsDelete = false;  // Esci in delete mode goes through OK: the delete confirmation
  bool validateOnEsc = false;      // Esci on a record the checks refuse asks "Vuoi chiudere la finestra ?"
  bool escDiscards = false;        // Esci leaves without asking: only OK keeps a change
  bool noEndsOk = false;           // No at the save question ends as after OK (the caller reloads its list)
  bool escThroughOk = false;       // Esci on a change goes through OK: its checks, then its save question
  bool okUnchangedEnds = false;    // with askSaveOnOk: OK on no change ends as after a save
  bool noAtOkEndsOk = false;       // No at OK's save question (not at Esci's) ends as after OK
};

// What every edit does with a change: it reads the fields into its
// working copy, compares it with the copy as loaded and lets OK go only
// for a change that is complete (in delete mode OK is always on).
// OK: in delete mode asks "Confermi la cancellazione ?" and deletes;
// otherwise checks and saves a change (unchanged: closes, or with
// askSaveOnOk stays). Esci with a change asks "Memorizzo le variazioni ?":
// Sì checks and saves, No closes without saving, Annulla stays. A check,
// save or delete that fails keeps the dialog open, having said why.
class CChangeEditDlg : public win::CDialog {
  Q_OBJECT
 public:
  using win::CDialog::CDialog;

  int m_nModo = 0;             // EDIT_INSERIMENTO, EDIT_MODIFICA, EDIT_CANCELLAZIONE
  bool m_bModificato = false;  // OK may save: a complete change, or a delete
  EditPolicy m_Policy;

  bool IsChanged() const { return m_bModificato; }
  // Re-evaluation: reads the fields into the working copy, tells whether
  // OK may save and enables it accordingly; false when an exchange failed.
  bool ControllaModifiche();

  void OnOK() override;
  void OnCancel() override;

 protected:
  // Reads the change again before OK or Esci acts on it; false stops them.
  virtual bool RefreshChange() { return ControllaModifiche(); }
  // The edit's own checks before a save; false keeps the dialog open
  // (after the check has said why).
  virtual bool Check() { return true; }
  // Writes the change; false keeps the dialog open (after saying why).
  virtual bool Save() = 0;
  // The delete question; true deletes. An edit whose delete takes more
  // with it (a movement's other lines) asks its own questions.
  virtual bool ConfirmDelete();
  // Deletes what is edited; false keeps the dialog open. An edit without
  // a delete mode keeps the default.
  virtual bool Delete() { return false; }
  // Ends the dialog after a save or a delete, handing the result back.
  virtual void Finish() { EndDialog(win::IDOK); }
  // Leaves without saving (No at the question, Esci on no change).
  virtual void Discard() { EndDialog(win::IDCANCEL); }
  // No at the save question, asked by OK or by Esci: Discard, or with
  // noEndsOk (noAtOkEndsOk for OK's question) ends as after OK.
  virtual void Unsaved(bool daOk);
  // The fields into the working copy, in every mode (an edit that keeps
  // its copy in delete mode returns at once); false when an exchange failed.
  virtual bool ReadFields() = 0;
  // Whether the working copy differs from the copy as loaded.
  virtual bool Differs() const = 0;
  // Whether the working copy holds all a save needs: OK waits for it.
  virtual bool IsComplete() const { return true; }
};

class CRecordEditDlg : public CChangeEditDlg {
  Q_OBJECT
 public:
  // caption: the dialog's fixed text, followed at run time by the mode word.
  CRecordEditDlg(const std::string& caption, tag_BTRVFilePrm* file, int recordLength, int8_t keyNumber = 0,
                 QWidget* parent = nullptr);

  unsigned char* m_pRecord = nullptr;  // the caller's record buffer

  const std::vector<unsigned char>& WorkingRecord() const { return m_Record; }
  const std::vector<unsigned char>& LoadedRecord() const { return m_Loaded; }

  bool OnInitDialog() override;

 protected:
  // The derived dialog calls it from every field's change event.
  void OnFieldChange();
  // The key of the dialog's key number, built from a record.
  virtual orv::RecordKey BuildKey(const unsigned char* record) const = 0;
  // Whether the working record's key is valid (a number above 0, a code
  // that is not empty): a record without one is never saved.
  virtual bool IsKeyValid() const { return true; }
  // Whether records the dialog keeps beside its own (a name's notes and
  // invoicing data) differ from their loaded copies: OK may save them too.
  virtual bool HasOtherChanges() const { return false; }
  // Delete mode: every field read-only, the lookup buttons disabled.
  virtual void SetFieldsReadOnly() {}
  // After the record is loaded and shown (lookups of codes and the like).
  virtual void OnRecordLoaded() {}
  // Record access; the defaults call the record-file library on the file,
  // the archives call the record layer's operations of their file.
  virtual bool ReadRecord(unsigned char* record);
  virtual bool InsertRecord();
  virtual bool UpdateRecord();
  virtual bool DeleteRecord();
  // Every control back into m_Record; in delete mode the record stays as loaded.
  bool ReadFields() override;
  // The change: m_Record against the loaded record, with the records kept
  // beside it; complete when the key is valid.
  bool Differs() const override { return m_Record != m_Loaded || HasOtherChanges(); }
  bool IsComplete() const override { return IsKeyValid(); }
  // A write the record layer refused keeps the dialog open, with its
  // message shown, so nothing typed is lost.
  bool Save() override;
  // The record layer has said why a delete failed: the dialog closes all
  // the same and the caller reloads its list.
  bool Delete() override {
    DeleteRecord();
    return true;
  }
  void Finish() override;

  tag_BTRVFilePrm* m_pFile;
  int m_nRecordLength;
  int8_t m_nKeyNumber;
  std::vector<unsigned char> m_Record;  // the record being edited
  std::vector<unsigned char> m_Loaded;  // the record as loaded

 private:
  bool PositionOnLoaded();
  std::string m_sCaption;
};
