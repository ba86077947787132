// The exit flow every edit shares, run over three real edits of the
// tables (a numbered entry, a sigla entry, the transport causal with its
// own controls): a change left with Esci asks "Memorizzo le variazioni ?"
// and Sì saves, No leaves without saving, Annulla stays (a sigla entry
// closes without a question, keeping nothing: only its OK saves); a
// delete asks "Confermi la cancellazione ?" and deletes only on Sì; OK
// saves a change without asking and closes on none; Esci in delete mode
// just leaves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "ModalRunner.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "WinTypes.h"
#include "ZEFInput.h"

namespace edit_exit_flow {
namespace {

struct Caso {
  const char* cls;
  int campo;               // the declared text field the test changes
  bool esciChiede = true;  // Esci on a change asks to save
};

class EditExitFlow : public DataFixture, public ::testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    orv::tables::RegisterSelectionDialogs();
    for (const auto& t : orv::tables::SlotTables())
      if (t.className == std::string(GetParam().cls)) decl_ = t.decl();
    ASSERT_FALSE(decl_.className.empty());
    for (const orv::ui::SlotField& f : decl_.fields)
      if (f.id == GetParam().campo) campo_ = &f;
    ASSERT_NE(campo_, nullptr);
    // One entry: the changed field, and a sigla where the entry is known
    // by one.
    std::vector<unsigned char> t(static_cast<size_t>(decl_.recordSize), 0);
    ASSERT_EQ(decl_.read(t.data()), 1);
    for (const orv::ui::SlotField* f : std::initializer_list<const orv::ui::SlotField*>{&decl_.fields[0], campo_}) {
      const std::string s = f == campo_ ? "Città"_cp : "ABC";
      std::memcpy(t.data() + f->base + kPos * f->stride, s.data(), s.size());
    }
    ASSERT_EQ(decl_.write(t.data()), 1);
    for (const auto& t : orv::tables::SlotTables())
      if (t.className == decl_.className) list_ = orv::tables::MakeSlotList(t);
    list_->show();
    QApplication::processEvents();
  }

  std::string Stored() {
    std::vector<unsigned char> t(static_cast<size_t>(decl_.recordSize), 0);
    EXPECT_EQ(decl_.read(t.data()), 1);
    const char* p = reinterpret_cast<const char*>(t.data() + campo_->base + pos_ * campo_->stride);
    return std::string(p, strnlen(p, static_cast<size_t>(campo_->size)));
  }

  // Opens the entry in a mode, runs act on the edit, and tells whether the
  // edit was still open after it (esito_: how it ended, kAperta while open).
  bool Run(int mode, const std::function<void(win::CDialog&)>& act) {
    bool aperta = false;
    runner.Expect([&](QDialog& q) {
      pos_ = static_cast<CSlotEntryDlg&>(q).m_nSlot;
      act(static_cast<win::CDialog&>(q));
      aperta = q.isVisible();
      esito_ = aperta ? kAperta : q.result();
      return aperta ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
    });
    list_->List()->SetSelectedRow(0);
    list_->ApriEdit(mode);
    EXPECT_EQ(runner.Pending(), 0u);
    return aperta;
  }

  // Types text into the changed field and leaves it.
  void Cambia(win::CDialog& d, const std::string& testo) {
    CZEFInput campo = CZEFInput::FromItem(&d, campo_->id);
    campo.SetEditText(testo, static_cast<int16_t>(campo_->size));
    QMetaObject::invokeMethod(d.GetDlgItem(campo_->id), "LostFocus");
  }

  static constexpr int kAperta = -1;
  int esito_ = kAperta;

  static void Press(win::CDialog& d, int id) { static_cast<QPushButton*>(d.GetDlgItem(id))->click(); }

  static constexpr int kPos = 3;
  int pos_ = kPos;  // the entry's position as the edit has it
  orv::ui::SlotDecl decl_;
  const orv::ui::SlotField* campo_ = nullptr;
  std::unique_ptr<CSlotListDlg> list_;
  win::ScopedScriptedModalRunner runner;
};

TEST_P(EditExitFlow, EsciOnAChangeAsksAndDeleteAsks) {
  struct Risposta {
    int risposta;
    bool resta;
    std::string salvato;
    int esito;
  };
  std::vector<Risposta> risposte = {Risposta{win::IDCANCEL, true, "Città"_cp, kAperta},
                                    Risposta{win::IDNO, false, "Città"_cp, win::IDCANCEL},
                                    Risposta{win::IDYES, false, "Caffè €"_cp, win::IDOK}};
  if (!GetParam().esciChiede) risposte = {Risposta{0, false, "Città"_cp, win::IDCANCEL}};
  for (const Risposta& r : risposte) {
    SCOPED_TRACE(r.risposta);
    box_.Clear();
    if (r.risposta) box_.Answer(r.risposta);
    const bool resta = Run(EDIT_MODIFICA, [&](win::CDialog& d) {
      CZEFInput campo = CZEFInput::FromItem(&d, campo_->id);
      EXPECT_EQ(campo.GetEditText(), "Città"_cp);
      campo.SetEditText("Caffè €"_cp, static_cast<int16_t>(campo_->size));
      QMetaObject::invokeMethod(d.GetDlgItem(campo_->id), "LostFocus");
      Press(d, win::IDCANCEL);
    });
    EXPECT_EQ(box_.Texts(), GetParam().esciChiede ? std::vector<std::string>{"Memorizzo le variazioni ?"}
                                                  : std::vector<std::string>{});
    EXPECT_EQ(resta, r.resta);
    EXPECT_EQ(esito_, r.esito);
    EXPECT_EQ(Stored(), r.salvato);
  }

  for (int risposta : {win::IDNO, win::IDYES}) {
    box_.Clear();
    box_.Answer(risposta);
    EXPECT_FALSE(Run(EDIT_CANCELLAZIONE, [&](win::CDialog& d) { Press(d, win::IDOK); }));
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
    EXPECT_EQ(Stored(), risposta == win::IDYES ? "" : GetParam().esciChiede ? "Caffè €"_cp : "Città"_cp);
  }
  EXPECT_DATA_SOUND();
}

// OK writes a change at once and closes; OK with nothing changed closes
// with OK as well; Esci in delete mode leaves without a question.
TEST_P(EditExitFlow, OkSavesWithoutAskingAndEsciLeavesADelete) {
  EXPECT_FALSE(Run(EDIT_MODIFICA, [&](win::CDialog& d) {
    Cambia(d, "Caffè €"_cp);
    static_cast<CChangeEditDlg&>(d).OnOK();
  }));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(esito_, win::IDOK);
  EXPECT_EQ(Stored(), "Caffè €"_cp);

  EXPECT_FALSE(Run(EDIT_MODIFICA, [&](win::CDialog& d) { static_cast<CChangeEditDlg&>(d).OnOK(); }));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(esito_, win::IDOK);

  EXPECT_FALSE(Run(EDIT_CANCELLAZIONE, [&](win::CDialog& d) { Press(d, win::IDCANCEL); }));
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(esito_, win::IDCANCEL);
  EXPECT_EQ(Stored(), "Caffè €"_cp);
  EXPECT_DATA_SOUND();
}

// Another clerk saves the table while the edit is open: the edit writes
// its own entry onto the table as stored, so another entry saved meanwhile
// stays; the same entry saved meanwhile refuses the edit's save, which
// stays open. A table kept sorted by its sigla moves its entries: there
// any entry saved meanwhile refuses the save.
TEST_P(EditExitFlow, AnotherClerksEntrySavedMeanwhile) {
  const bool sigla = decl_.start == orv::ui::SlotStart::Sigla;
  auto altroImpiegato = [&](int pos, const std::string& sigla, const std::string& testo) {
    std::vector<unsigned char> t(static_cast<size_t>(decl_.recordSize), 0);
    ASSERT_EQ(decl_.read(t.data()), 1);
    const orv::ui::SlotField& primo = decl_.fields[0];
    if (&primo != campo_) {
      std::memset(t.data() + primo.base + pos * primo.stride, 0, static_cast<size_t>(primo.size));
      std::memcpy(t.data() + primo.base + pos * primo.stride, sigla.data(), sigla.size());
    }
    std::memset(t.data() + campo_->base + pos * campo_->stride, 0, static_cast<size_t>(campo_->size));
    std::memcpy(t.data() + campo_->base + pos * campo_->stride, testo.data(), testo.size());
    ASSERT_EQ(decl_.write(t.data()), 1);
  };
  auto testoIn = [&](int pos) {
    std::vector<unsigned char> t(static_cast<size_t>(decl_.recordSize), 0);
    EXPECT_EQ(decl_.read(t.data()), 1);
    const char* p = reinterpret_cast<const char*>(t.data() + campo_->base + pos * campo_->stride);
    return std::string(p, strnlen(p, static_cast<size_t>(campo_->size)));
  };
  const std::vector<std::string> rifiuto = {win::Cp1252ToUtf8(kMsgTabellaCambiata)};
  const int altro = sigla ? 0 : kPos + 2;  // sorted: blank entries first
  EXPECT_EQ(Run(EDIT_MODIFICA,
                [&](win::CDialog& d) {
                  altroImpiegato(altro, "ZZZ", "Altro impiegato");
                  Cambia(d, "Caffè €"_cp);
                  static_cast<CChangeEditDlg&>(d).OnOK();
                }),
            sigla);
  EXPECT_EQ(box_.Texts(), sigla ? rifiuto : std::vector<std::string>{});
  if (sigla) {
    // Sorted again: the entries are looked for by their text.
    int citta = 0, caffe = 0, altri = 0;
    for (int pos = 0; pos < decl_.entries; ++pos) {
      citta += testoIn(pos) == "Città"_cp;
      caffe += testoIn(pos) == "Caffè €"_cp;
      altri += testoIn(pos) == "Altro impiegato";
    }
    EXPECT_EQ(std::vector<int>({citta, caffe, altri}), std::vector<int>({1, 0, 1}));
    return;
  }
  EXPECT_EQ(Stored(), "Caffè €"_cp);
  EXPECT_EQ(testoIn(altro), "Altro impiegato");
  box_.Clear();

  EXPECT_TRUE(Run(EDIT_MODIFICA, [&](win::CDialog& d) {
    altroImpiegato(pos_, "ABC", "Stessa voce");
    Cambia(d, "Città"_cp);
    static_cast<CChangeEditDlg&>(d).OnOK();
  }));
  EXPECT_EQ(box_.Texts(), rifiuto);
  EXPECT_EQ(Stored(), "Stessa voce");
  EXPECT_DATA_SOUND();
}

INSTANTIATE_TEST_SUITE_P(TreEdit, EditExitFlow,
                         ::testing::Values(Caso{"CSettoriDiProduzione", 1168}, Caso{"CNazioni", 1168, false},
                                           Caso{"CCausaliDiTrasporto", 1603}),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.cls + 1); });

}  // namespace
}  // namespace edit_exit_flow
