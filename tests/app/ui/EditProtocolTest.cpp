// The edit protocol on its own: one small edit of a record of a real file,
// run row by row through every choice of its policy. A row opens the edit
// in a mode, acts on it (a change, OK, Esci), answers the questions through
// the message-box fake and states the exact texts asked, what the file
// holds afterwards and how the edit ended (closed with a result, or open).
#include <gtest/gtest.h>

#include <QApplication>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ModalRunner.h"
#include "TestListDialog.h"

using namespace testdata;

namespace edit_protocol {
namespace {

constexpr int32_t kEsistente = 500;  // the record modify and delete open
constexpr int32_t kNuovo = 995;      // the record insert types (not in the file)
const std::string kNomeVecchio = NomeOf(49, 300);
const std::string kNomeNuovo = "Caffè Città €";
const std::string kNessuno = "<nessuno>";
constexpr int kAperta = -1;  // the edit is still open after the actions

const std::string kMemorizzo = "Memorizzo le variazioni ?";
const std::string kConfermi = "Confermi la cancellazione ?";
const std::string kChiudere = "Vuoi chiudere la finestra ?";
const std::string kNonValido = "Il nome non è valido.";
const std::string kInUso = "Il record è in uso: non può essere cancellato.";

// The test records' edit, with a check and a delete rule the row sets.
class CProvaEdit : public CTestEditDlg {
 public:
  using CTestEditDlg::CTestEditDlg;
  bool controlloSuperato = true;
  bool cancellabile = true;

 protected:
  bool Check() override {
    if (controlloSuperato) return true;
    ShowError("Il nome non è valido."_cp);
    return false;
  }
  bool CanDelete() override {
    if (cancellabile) return true;
    ShowError("Il record è in uso: non può essere cancellato."_cp);
    return false;
  }
};

enum class Azione { Cambia, Ok, Esci };

struct Riga {
  const char* scelta;
  EditPolicy policy;
  int modo;
  std::vector<Azione> azioni;
  std::vector<int> risposte;
  std::vector<std::string> domande;  // the texts shown, in order
  std::string salvato;               // the edited record's name in the file afterwards
  int esito;                         // kOk, kAnnulla (the dialog's result) or kAperta
  bool controlloSuperato = true;
  bool cancellabile = true;
};

const EditPolicy kSalva = EditPolicy::SaveOnOk();
const EditPolicy kChiede = EditPolicy::AskOnOk();
constexpr int kIns = EDIT_INSERIMENTO, kMod = EDIT_MODIFICA, kCanc = EDIT_CANCELLAZIONE;
constexpr int kSi = win::IDYES, kNo = win::IDNO, kAnnulla = win::IDCANCEL, kOk = win::IDOK;
using A = Azione;

// Each row: the choice, the policy, the mode, the actions, the answers,
// the texts asked, the name the file holds, how the edit ended, and
// whether the check and the delete rule pass.
// clang-format off
const std::vector<Riga>& Righe() {
  static const std::vector<Riga> righe = {
    // What OK does on a change, and with none.
    {"OkOnChange::Save", kSalva, kMod, {A::Cambia, A::Ok}, {}, {}, kNomeNuovo, kOk},
    {"OkOnChange::Save, insert", kSalva, kIns, {A::Cambia, A::Ok}, {}, {}, kNomeNuovo, kOk},
    {"OkOnChange::AskSave, Sì", kChiede, kMod, {A::Cambia, A::Ok}, {kSi}, {kMemorizzo}, kNomeNuovo, kOk},
    {"OkOnChange::AskSave, Annulla", kChiede, kMod, {A::Cambia, A::Ok}, {kAnnulla}, {kMemorizzo}, kNomeVecchio,
     kAperta},
    {"OkUnchanged::Close", kSalva, kMod, {A::Ok}, {}, {}, kNomeVecchio, kOk},
    {"OkUnchanged::Stay", kChiede, kMod, {A::Ok}, {}, {}, kNomeVecchio, kAperta},
    {"OkUnchanged::Close, asking", kChiede.With(OkUnchanged::Close), kMod, {A::Ok}, {}, {}, kNomeVecchio, kOk},
    {"OkUnchanged::Leave", kChiede.With(OkUnchanged::Leave), kMod, {A::Ok}, {}, {}, kNomeVecchio, kAnnulla},

    // What Esci does in insert and modify mode.
    {"Esci on no change", kSalva, kMod, {A::Esci}, {}, {}, kNomeVecchio, kAnnulla},
    {"Esci on no change, ThroughOk", kChiede.With(EscOnChange::ThroughOk), kMod, {A::Esci}, {}, {}, kNomeVecchio,
     kAnnulla},
    {"Esci on no change, CheckThenAsk", kSalva.With(EscOnChange::CheckThenAsk), kMod, {A::Esci}, {}, {},
     kNomeVecchio, kAnnulla, false},
    {"EscOnChange::AskSave, Sì", kSalva, kMod, {A::Cambia, A::Esci}, {kSi}, {kMemorizzo}, kNomeNuovo, kOk},
    {"EscOnChange::AskSave, No", kSalva, kMod, {A::Cambia, A::Esci}, {kNo}, {kMemorizzo}, kNomeVecchio, kAnnulla},
    {"EscOnChange::AskSave, Annulla then No", kSalva, kMod, {A::Cambia, A::Esci, A::Esci}, {kAnnulla, kNo},
     {kMemorizzo, kMemorizzo}, kNomeVecchio, kAnnulla},
    {"EscOnChange::AskSave, Sì on a refused check", kSalva, kMod, {A::Cambia, A::Esci}, {kSi, kOk},
     {kMemorizzo, kNonValido}, kNomeVecchio, kAperta, false},
    {"EscOnChange::CheckThenAsk, refused, Sì", kSalva.With(EscOnChange::CheckThenAsk), kMod, {A::Cambia, A::Esci},
     {kOk, kSi}, {kNonValido, kChiudere}, kNomeVecchio, kAnnulla, false},
    {"EscOnChange::CheckThenAsk, refused, No", kSalva.With(EscOnChange::CheckThenAsk), kMod, {A::Cambia, A::Esci},
     {kOk, kNo}, {kNonValido, kChiudere}, kNomeVecchio, kAperta, false},
    {"EscOnChange::CheckThenAsk, passed, Sì", kSalva.With(EscOnChange::CheckThenAsk), kMod, {A::Cambia, A::Esci},
     {kSi}, {kMemorizzo}, kNomeNuovo, kOk},
    {"EscOnChange::ThroughOk, Sì", kChiede.With(EscOnChange::ThroughOk), kMod, {A::Cambia, A::Esci}, {kSi},
     {kMemorizzo}, kNomeNuovo, kOk},
    {"EscOnChange::ThroughOk, refused check", kChiede.With(EscOnChange::ThroughOk), kMod, {A::Cambia, A::Esci},
     {kOk}, {kNonValido}, kNomeVecchio, kAperta, false},
    {"EscOnChange::ThroughOk, saving at once", kSalva.With(EscOnChange::ThroughOk), kMod, {A::Cambia, A::Esci}, {},
     {}, kNomeNuovo, kOk},
    {"EscOnChange::Leave", kSalva.With(EscOnChange::Leave), kMod, {A::Cambia, A::Esci}, {}, {}, kNomeVecchio,
     kAnnulla},

    // What Esci does in delete mode.
    {"EscInDelete::Leave", kSalva, kCanc, {A::Esci}, {}, {}, kNomeVecchio, kAnnulla},
    {"EscInDelete::AskSave, Sì and Sì", kSalva.With(EscInDelete::AskSave), kCanc, {A::Esci}, {kSi, kSi},
     {kMemorizzo, kConfermi}, kNessuno, kOk},
    {"EscInDelete::AskSave, No", kSalva.With(EscInDelete::AskSave), kCanc, {A::Esci}, {kNo}, {kMemorizzo},
     kNomeVecchio, kAnnulla},
    {"EscInDelete::AskSave, Annulla", kSalva.With(EscInDelete::AskSave), kCanc, {A::Esci}, {kAnnulla},
     {kMemorizzo}, kNomeVecchio, kAperta},
    {"EscInDelete::ThroughOk, Sì", kSalva.With(EscInDelete::ThroughOk), kCanc, {A::Esci}, {kSi}, {kConfermi},
     kNessuno, kOk},
    {"EscInDelete::ThroughOk, No, EndCancel", kSalva.With(EscInDelete::ThroughOk).With(DeleteRefused::EndCancel),
     kCanc, {A::Esci}, {kNo}, {kConfermi}, kNomeVecchio, kAnnulla},
    // Esci's choice on a change leaves delete mode to its own.
    {"EscOnChange::Leave in delete mode", kSalva.With(EscOnChange::Leave).With(EscInDelete::ThroughOk), kCanc,
     {A::Esci}, {kSi}, {kConfermi}, kNessuno, kOk},

    // What No at the save question does.
    {"NoAtSave::Leave at OK", kChiede, kMod, {A::Cambia, A::Ok}, {kNo}, {kMemorizzo}, kNomeVecchio, kAnnulla},
    {"NoAtSave::EndOk at OK", kChiede.With(NoAtSave::EndOk), kMod, {A::Cambia, A::Ok}, {kNo}, {kMemorizzo},
     kNomeVecchio, kOk},
    {"NoAtSave::EndOk at Esci", kChiede.With(NoAtSave::EndOk), kMod, {A::Cambia, A::Esci}, {kNo}, {kMemorizzo},
     kNomeVecchio, kOk},
    {"NoAtSave::EndOkAtOk at OK", kChiede.With(NoAtSave::EndOkAtOk), kMod, {A::Cambia, A::Ok}, {kNo},
     {kMemorizzo}, kNomeVecchio, kOk},
    {"NoAtSave::EndOkAtOk at Esci", kChiede.With(NoAtSave::EndOkAtOk), kMod, {A::Cambia, A::Esci}, {kNo},
     {kMemorizzo}, kNomeVecchio, kAnnulla},

    // What a check refused by OK does.
    {"CheckRefused::Stay", kChiede, kMod, {A::Cambia, A::Ok}, {kOk}, {kNonValido}, kNomeVecchio, kAperta, false},
    {"CheckRefused::AskToClose, Sì", kChiede.With(CheckRefused::AskToClose), kMod, {A::Cambia, A::Ok}, {kOk, kSi},
     {kNonValido, kChiudere}, kNomeVecchio, kAnnulla, false},
    {"CheckRefused::AskToClose, No", kChiede.With(CheckRefused::AskToClose), kMod, {A::Cambia, A::Ok}, {kOk, kNo},
     {kNonValido, kChiudere}, kNomeVecchio, kAperta, false},
    {"DocumentHeader, Esci on a refused check", EditPolicy::DocumentHeader(), kMod, {A::Cambia, A::Esci},
     {kOk, kSi}, {kNonValido, kChiudere}, kNomeVecchio, kAnnulla, false},

    // The delete, and what a delete refused does.
    {"Delete, Sì", kSalva, kCanc, {A::Ok}, {kSi}, {kConfermi}, kNessuno, kOk},
    {"DeleteRefused::EndOk", kSalva, kCanc, {A::Ok}, {kNo}, {kConfermi}, kNomeVecchio, kOk},
    {"DeleteRefused::Stay", kSalva.With(DeleteRefused::Stay), kCanc, {A::Ok}, {kNo}, {kConfermi}, kNomeVecchio,
     kAperta},
    {"DeleteRefused::EndCancel", kSalva.With(DeleteRefused::EndCancel), kCanc, {A::Ok}, {kNo}, {kConfermi},
     kNomeVecchio, kAnnulla},
    {"CanDelete refused, EndOk", kSalva, kCanc, {A::Ok}, {kOk}, {kInUso}, kNomeVecchio, kOk, true, false},
    {"CanDelete refused, Stay", kSalva.With(DeleteRefused::Stay), kCanc, {A::Ok}, {kOk}, {kInUso}, kNomeVecchio,
     kAperta, true, false},
    {"CanDelete refused, Esci through OK, EndCancel",
     kChiede.With(EscInDelete::ThroughOk).With(DeleteRefused::EndCancel), kCanc, {A::Esci}, {kOk}, {kInUso},
     kNomeVecchio, kAnnulla, true, false},
  };
  return righe;
}
// clang-format on

class EditProtocol : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    file_ = std::make_unique<DataFile>(300);
    ASSERT_EQ(file_->status, 0);
  }

  std::string NomeNelFile(int32_t numero) {
    unsigned char rec[kRecordLength] = {}, key[256] = {};
    std::memcpy(key, &numero, 4);
    if (gBtFile.GetEqualRec(&file_->prm, rec, key, 0, "test", BtSilenzio::Tace) != 0) return kNessuno;
    return Nome(rec);
  }

  std::unique_ptr<DataFile> file_;
  win::ScopedScriptedModalRunner runner_;
  win::ScopedScriptedMessageBox boxes_;
};

TEST_P(EditProtocol, OgniScelta) {
  const Riga& r = Righe()[GetParam()];
  SCOPED_TRACE(r.scelta);
  for (int risposta : r.risposte) boxes_.Answer(risposta);
  const int32_t numero = r.modo == kIns ? kNuovo : kEsistente;
  unsigned char record[kRecordLength] = {};
  if (r.modo != kIns) SetNumero(record, numero);

  CProvaEdit edit(&file_->prm);
  edit.m_Policy = r.policy;
  edit.m_nModo = r.modo;
  edit.m_pRecord = record;
  edit.controlloSuperato = r.controlloSuperato;
  edit.cancellabile = r.cancellabile;
  runner_.Expect([&](QDialog& d) {
    for (Azione a : r.azioni) {
      if (!d.isVisible()) break;
      switch (a) {
        case Azione::Cambia:
          if (r.modo == kIns) edit.m_Numero->setText(QString::number(numero));
          edit.m_Nome->setText(QString::fromStdString(kNomeNuovo));
          EXPECT_TRUE(edit.IsChanged());
          break;
        case Azione::Ok:
          edit.OnOK();
          break;
        case Azione::Esci:
          edit.OnCancel();
          break;
      }
      QApplication::processEvents();
    }
    return d.isVisible() ? kAperta : win::ScriptedModalRunner::kUseDialogResult;
  });
  const int esito = edit.DoModal();

  EXPECT_EQ(runner_.Pending(), 0u);
  EXPECT_EQ(boxes_.Texts(), r.domande);
  EXPECT_EQ(boxes_.unexpected, 0);
  EXPECT_EQ(esito, r.esito);
  EXPECT_EQ(NomeNelFile(numero), r.salvato);
  // Saved: the caller's buffer holds the record as saved.
  if (r.salvato == kNomeNuovo) {
    EXPECT_EQ(Nome(record), kNomeNuovo);
  }
}

INSTANTIATE_TEST_SUITE_P(Righe, EditProtocol, ::testing::Range<size_t>(0, Righe().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string nome;
                           for (const char* c = Righe()[info.param].scelta; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) nome += *c;
                           return std::to_string(info.param) + "_" + nome;
                         });

}  // namespace
}  // namespace edit_protocol
