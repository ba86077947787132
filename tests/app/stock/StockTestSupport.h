// Shared set-up of the warehouse tests: a category, a VAT causal and the
// warehouse causals on a fresh data root, and helpers to drive the edits.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <string>
#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "Dialog.h"
#include "ModalRunner.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace stocktest {

inline void PressOk(QDialog& d) {
  static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK))->click();
}
inline bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(win::IDOK)->isEnabled(); }
inline CZEFInput In(QDialog& d, int id) { return CZEFInput::FromItem(&static_cast<win::CDialog&>(d), id); }
// Types into a field and leaves it, as the user does.
inline void Type(QDialog& d, int id, const std::string& text, int16_t width) {
  CZEFInput f = In(d, id);
  f.SetEditText(text, width);
  emit f.Control()->LostFocus();
}
inline void TypeValue(QDialog& d, int id, double value) {
  CZEFInput f = In(d, id);
  f.SetEditValue(value);
  emit f.Control()->LostFocus();
}

// Category 1 "Caffè" (with colours when asked), VAT causal "22" at 22 %,
// causals "CAR" (load, sets the purchase price), "SCA" (unload) and "PRO"
// (load with the bill of materials) and their component causal "SCO".
inline void Tabelle(bool coloriCategoria = false) {
  tag_CTG ctg;
  ctg.SetNumero(1);
  ctg.SetDescrizione(std::string("Caff\xE8"));
  if (coloriCategoria) {
    ctg.SetI32(35, 0x0000FF);
    ctg.SetI32(39, 0x00FFFF);
  }
  ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg, nullptr), 1);
  tag_CIV civ;
  civ.SetCodice("22");
  civ.SetDescrizione("Aliquota 22%");
  civ.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ, nullptr), 1);
  auto causale = [](const char* codice, const char* des, char car, char sca, char diba) {
    tag_CMA c;
    c.SetCodice(codice);
    c.SetDescrizione(des);
    c.SetSegnoCarichi(car);
    c.SetSegnoScarichi(sca);
    c.SetGestioneDistintaBase(diba);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&c, nullptr), 1);
  };
  causale("CAR", "Carico", '+', ' ', 0);
  causale("SCA", "Scarico", ' ', '+', 0);
  causale("PRO", "Produzione", '+', ' ', 'S');
  causale("SCO", "Scarico componenti", ' ', '+', 0);
}

// An article stored directly (number, code, description, category 1).
inline RecArt_T Articolo(int32_t numero, const std::string& codice, const std::string& descrizione,
                         double prezzoAcquisto = 0) {
  RecArt_T a;
  a.SetNumero(numero);
  a.SetCodice(win::Utf8ToCp1252(codice));
  a.SetDescrizione(win::Utf8ToCp1252(descrizione));
  a.SetCategoria(1);
  tag_QtaArt q = a.Qta();
  q.SetUltimoPrezzoAcquisto(prezzoAcquisto);
  a.SetQta(q);
  EXPECT_EQ(gCommonRecord.PutRecordArticolo(&a, nullptr), 1);
  return a;
}

inline RecArt_T Leggi(int32_t numero) {
  RecArt_T a;
  a.SetNumero(numero);
  gCommonRecord.CheckRecordArticolo(&a, 0);
  return a;
}

// Every record of a file by key 0.
template <typename R>
std::vector<R> Tutti(int pb) {
  std::vector<R> out;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  R rec;
  int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  while (st == 0) {
    out.push_back(rec);
    st = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  }
  return out;
}

}  // namespace stocktest
