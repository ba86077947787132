// The warehouse archives by menu command and class name, and the helpers
// they share: the profile section "MAG" and the price formats.
#include <memory>

#include "ArchivioArticoli.h"
#include "CommonRecord.h"
#include "DataGlobals.h"
#include "Magazzino.h"
#include "Settings.h"
#include "WinTypes.h"

namespace magazzino {

namespace {
std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\MAG"));
}
}  // namespace

int ProfiloInt(const char* name, int def) {
  auto key = Profilo();
  uint32_t v = 0;
  return key && key->GetDword(name, &v) ? static_cast<int>(v) : def;
}

void ProfiloSetInt(const char* name, int value) {
  if (auto key = Profilo()) key->SetDword(name, static_cast<uint32_t>(value));
}

int DecimaliPrezziAcq() {
  tag_TabD1 d1;
  return gCommonRecord.GetParametriAzienda(&d1) ? d1.DecimaliPrezziAcq() : 2;
}

namespace {
// A company that keeps no decimals still edits prices as reals.
std::string Fmt(int decimali) { return "Real " + std::to_string(decimali > 0 ? decimali : 2); }
}  // namespace

std::string FmtPrezziAcq() { return Fmt(DecimaliPrezziAcq()); }
std::string FmtPrezziVen() { return Fmt(gDecimaliPrezziVen); }

std::vector<MenuDialog> MenuDialogs() {
  return {
      {kCmdArchivioArticoli, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeArchivioArticoli(p); }},
      {kCmdCodificaArticoli, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeCodificaArticoli(p); }},
      {kCmdArchivioMovimenti, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeMovimenti(p); }},
  };
}

void RegisterSelectionDialogs() {
  RegisterTableSelection("CArchivioArticoli", [](QWidget* p) { return MakeArchivioArticoli(p); });
  RegisterTableSelection("CMovimentiDiMagazzino", [](QWidget* p) { return MakeMovimenti(p); });
}

}  // namespace magazzino
