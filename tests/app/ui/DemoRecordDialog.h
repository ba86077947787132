// A demonstration dialog of the input fields, for the tests and to look
// at by hand: it shows the fields of one 1024-byte article record through
// the data-exchange routines and tells whether the record changed, as the
// edit dialogs do (OK only when it differs from the loaded record).
#pragma once

#include <array>
#include <cstdint>

#include "Dialog.h"

class CDemoRecordDialog : public win::CDialog {
 public:
  static constexpr size_t kRecordSize = 1024;
  using Record = std::array<unsigned char, kRecordSize>;

  // Field offsets of the record.
  static constexpr size_t kCodice = 0;        // 15 bytes
  static constexpr size_t kDescrizione = 15;  // 40 bytes
  static constexpr size_t kPrezzo = 55;       // double, odd offset
  static constexpr size_t kData = 63;         // date-time value
  static constexpr size_t kScorta = 71;       // int32
  static constexpr size_t kNote = 75;         // 30 bytes, display only

  enum ItemId : int {
    IDC_CODICE = 1001,
    IDC_DESCRIZIONE,
    IDC_PREZZO,
    IDC_DATA,
    IDC_SCORTA,
    IDC_NOTE,
    IDC_STATO,
  };

  explicit CDemoRecordDialog(const Record& record, QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;

  // The record as loaded and as edited; after OK, the saved record.
  const Record& Loaded() const { return loaded_; }
  const Record& Edited() const { return edited_; }
  bool IsChanged() const { return changed_; }

  // A sample record with every kind of field filled.
  static Record Sample();

 private:
  void CheckChanged();
  Record loaded_;
  Record edited_;
  bool changed_ = false;
};
