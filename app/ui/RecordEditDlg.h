// CChangeEditDlg: the edit of anything (a record, a header held in
// memory, a row of a list) and its whole exit flow: OK enabled on a
// complete change, the delete confirmation, "Memorizzo le variazioni ?"
// on leaving with changes, the check, the save and the close. The edit
// supplies the hooks (check, save, delete); its EditPolicy names the
// choices where the edits differ from one another.
//
// CRecordEditDlg: the edit of one record of a file. It loads the record by
// the key of the caller's copy, keeps the loaded copy to tell a change,
// lets OK save only a record with a valid key, writes through the record
// layer and hands the saved record back in m_pRecord.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Dialog.h"
#include "RecordBytes.h"
#include "RecordKey.h"
#include "WinTypes.h"

struct tag_BTRVFilePrm;

// The edit protocol: one named choice per way the edits differ. Each
// edit takes a preset (EditPolicy::SaveOnOk() and the like) and names the
// choices it makes beyond it (.With(...)). Every choice is read in one
// place of the flow, and no two of them decide the same step.

// What OK does on a change (insert, modify).
enum class OkOnChange {
  Save,     // checks and saves
  AskSave,  // checks, then asks "Memorizzo le variazioni ?" (not when the check asked its own question):
            // Sì saves, No as NoAtSave, Annulla stays
};

// What OK does with nothing changed (insert, modify).
enum class OkUnchanged {
  Close,  // closes as after a save
  Stay,   // nothing happens
  Leave,  // closes as cancelled
};

// What Esci does in insert and modify mode. With nothing changed Esci
// always closes as cancelled, without asking.
enum class EscOnChange {
  AskSave,       // "Memorizzo le variazioni ?": Sì checks and saves, No as NoAtSave, Annulla stays
  CheckThenAsk,  // the checks first: refused, "Vuoi chiudere la finestra ?" (Sì closes
                 // as cancelled, No stays); passed after asking their own question, saves;
                 // passed, as AskSave
  ThroughOk,     // as OK: its checks, then its save question when it asks one
  Leave,         // closes as cancelled without reading the fields: only OK keeps a change
};

// What Esci does in delete mode.
enum class EscInDelete {
  Leave,      // closes as cancelled
  AskSave,    // "Memorizzo le variazioni ?": Sì goes on as OK (the delete question), No closes
              // as cancelled, Annulla stays
  ThroughOk,  // as OK: the delete question
};

// What No at "Memorizzo le variazioni ?" does.
enum class NoAtSave {
  Leave,      // closes as cancelled
  EndOk,      // closes as after OK, nothing saved: the caller reloads its list
  EndOkAtOk,  // OK's question as EndOk, Esci's as Leave
};

// What a check refused on OK's way to a save does (the check has said why).
enum class CheckRefused {
  Stay,        // back to the dialog
  AskToClose,  // "Vuoi chiudere la finestra ?": Sì closes as cancelled, No stays
};

// What a delete refused does: No at the delete confirmation, or an edit
// whose CanDelete refused (after saying why).
enum class DeleteRefused {
  EndOk,      // closes as after OK: the caller reloads its list
  Stay,       // back to the dialog
  EndCancel,  // closes as cancelled
};

struct EditPolicy {
  OkOnChange okOnChange = OkOnChange::Save;
  OkUnchanged okUnchanged = OkUnchanged::Close;
  EscOnChange escOnChange = EscOnChange::AskSave;
  EscInDelete escInDelete = EscInDelete::Leave;
  NoAtSave noAtSave = NoAtSave::Leave;
  CheckRefused checkRefused = CheckRefused::Stay;
  DeleteRefused deleteRefused = DeleteRefused::EndOk;

  // OK saves a change at once and closes on none; Esci on a change asks.
  static constexpr EditPolicy SaveOnOk() { return {}; }
  // OK asks before it saves and does nothing on no change.
  static constexpr EditPolicy AskOnOk() {
    EditPolicy p;
    p.okOnChange = OkOnChange::AskSave;
    p.okUnchanged = OkUnchanged::Stay;
    return p;
  }
  // A line of a document whose header the caller holds: as AskOnOk, and
  // No ends as after OK, so the caller shows its lines again.
  static constexpr EditPolicy DocumentLine() { return AskOnOk().With(NoAtSave::EndOk); }
  // A document header whose lines are stored as they are typed: as
  // AskOnOk, Esci on a change goes through OK, and a check refused (no
  // lines) asks whether to leave.
  static constexpr EditPolicy DocumentHeader() {
    return AskOnOk().With(EscOnChange::ThroughOk).With(CheckRefused::AskToClose);
  }

  constexpr EditPolicy With(OkOnChange c) const { return Set(&EditPolicy::okOnChange, c); }
  constexpr EditPolicy With(OkUnchanged c) const { return Set(&EditPolicy::okUnchanged, c); }
  constexpr EditPolicy With(EscOnChange c) const { return Set(&EditPolicy::escOnChange, c); }
  constexpr EditPolicy With(EscInDelete c) const { return Set(&EditPolicy::escInDelete, c); }
  constexpr EditPolicy With(NoAtSave c) const { return Set(&EditPolicy::noAtSave, c); }
  constexpr EditPolicy With(CheckRefused c) const { return Set(&EditPolicy::checkRefused, c); }
  constexpr EditPolicy With(DeleteRefused c) const { return Set(&EditPolicy::deleteRefused, c); }

 private:
  template <class C>
  constexpr EditPolicy Set(C EditPolicy::*choice, C c) const {
    EditPolicy p = *this;
    p.*choice = c;
    return p;
  }
};

// What every edit does with a change: it reads the fields into its
// working copy, compares it with the copy as loaded and lets OK go only
// for a change that is complete (in delete mode OK is always on).
// OK in delete mode: CanDelete, then "Confermi la cancellazione ?", then
// the delete; a refusal as DeleteRefused. OK on a change: the checks (a
// refusal as CheckRefused), the save question when OkOnChange asks one,
// the save. Esci as EscOnChange and EscInDelete; No at the save question
// as NoAtSave. A save or delete that fails keeps the dialog open, having
// said why.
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
  // The edit's own checks before a save; false (after the check has said
  // why, if it has something to say) goes on as CheckRefused.
  virtual bool Check() { return true; }
  // Writes the change; false keeps the dialog open (after saying why).
  virtual bool Save() = 0;
  // Whether what is edited may go, asked before the delete question;
  // false (after saying why) is handled as No there.
  virtual bool CanDelete() { return true; }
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
  // Ends as after OK with nothing saved (NoAtSave::EndOk): the caller
  // reloads its list.
  virtual void EndUnsaved() { EndDialog(win::IDOK); }
  // The fields into the working copy, in every mode (an edit that keeps
  // its copy in delete mode returns at once); false when an exchange failed.
  virtual bool ReadFields() = 0;
  // Whether the working copy differs from the copy as loaded.
  virtual bool Differs() const = 0;
  // Whether the working copy holds all a save needs: OK waits for it.
  virtual bool IsComplete() const { return true; }

 private:
  // No at the save question, asked by OK or by Esci: as NoAtSave.
  void Unsaved(bool daOk);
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
  // A read gives the record's bytes and the identity of the stored record.
  virtual bool ReadRecord(unsigned char* record, int64_t* identita);
  virtual bool InsertRecord();
  virtual bool UpdateRecord();
  virtual bool DeleteRecord();
  // The save of a record of data file pb read before (m_Letto) through put, the record
  // layer's merge (rec the record wanted, old the baseline; rec then holds
  // the record as stored), in one transaction: what the clerk changed
  // since the record was shown; a value shown otherwise than read (a
  // default) is no change of the clerk's, written as shown only where the
  // record is still stored as read. m_Record and m_Letto then hold the
  // record as stored.
  bool SalvaUnito(int pb, const std::function<bool(unsigned char* rec, unsigned char* old, int64_t* identita)>& put);
  // The baseline as a typed record, with the identity it was read with.
  template <typename R>
  R Letto() const {
    R r = orv::RecordFrom<R>(m_Letto.data());
    r.identita = m_nIdentita;
    return r;
  }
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
  std::vector<unsigned char> m_Loaded;  // the record as loaded (and shown: defaults a dialog puts in)
  // The record as read from the file, before any default was shown in it:
  // the baseline of the record layer's merge when the dialog saves.
  std::vector<unsigned char> m_Letto;
  // The identity of the stored record m_Letto was read from: it stays when
  // parts of m_Letto are composed again (a block saved, read again).
  int64_t m_nIdentita = 0;

 private:
  std::string m_sCaption;
};
