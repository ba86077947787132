// The warehouse archives by menu command and class name, and the helpers
// they share: the profile section "MAG" and the price formats.
#include <cstring>
#include <memory>

#include "ArchivioArticoli.h"
#include "DistintaBase.h"
#include "ElencoMovimenti.h"
#include "FieldText.h"
#include "ListinoArticoliDlg.h"
#include "CommonRecord.h"
#include "DataGlobals.h"
#include "Magazzino.h"
#include "Settings.h"
#include "StatisticheMagazzinoDlg.h"
#include "AggiornamentoRimanenzeIniziali.h"
#include "CambiaCausaleIVAArticoli.h"
#include "CancellaGruppoMovMag.h"
#include "RiaggiornaArticoli.h"
#include "StampaIncongruenze.h"
#include "ValorizzazioneMagazzino.h"
#include "WinTypes.h"
#include "ZEFPrnPreViewDlg.h"

namespace orv::stock {

namespace {
// Ties the menu commands and the selection class names to the functions that build the warehouse
// dialogs, and holds the helpers those dialogs share. MenuDialogs returns a table that pairs a
// command with a factory, so a dialog comes into being when its factory is called with a parent.
// RegisterSelectionDialogs puts two of the same list factories under a class name, for callers
// that pick a record. The profile helpers open the settings key anew at each call, and the
// purchase price format and the print header read the company parameters when they are asked.
std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\MAG"));
}
}  // namespace

// A key that does not open or a value that cannot be read gives def. The setting is held as an
// unsigned 32-bit number, and the two casts bring a negative one back whole: -1 is written as
// 4294967295 and read as -1.
int ProfiloInt(const char* name, int def) {
  auto key = Profilo();
  uint32_t v = 0;
  return key && key->GetDword(name, &v) ? static_cast<int>(v) : def;
}

// If the key does not open, the value is dropped and the caller is not told.
void ProfiloSetInt(const char* name, int value) {
  if (auto key = Profilo()) key->SetDword(name, static_cast<uint32_t>(value));
}

// Two decimals stand in when the company parameters cannot be read. A company value of 0 is passed
// on as it is; Fmt turns it into 2 for the edit type.
int DecimaliPrezziAcq() {
  tag_TabD1 d1;
  return gCommonRecord.GetParametriAzienda(&d1) ? d1.DecimaliPrezziAcq() : 2;
}

namespace {
// A company that keeps no decimals still edits prices as reals.
std::string Fmt(int decimali) { return "Real " + std::to_string(decimali > 0 ? decimali : 2); }
}  // namespace

// Three decimals give "Real 3"; zero gives "Real 2".
std::string FmtPrezziAcq() { return Fmt(DecimaliPrezziAcq()); }
// This one reads no record: gDecimaliPrezziVen must be set before a dialog asks for the format to
// create its fields.
std::string FmtPrezziVen() { return Fmt(gDecimaliPrezziVen); }

void Intestazione(CZEFPrnPreViewDlg* dlg, const std::string& titolo) {
  tag_TabD1 d1;
  // A failed read leaves cleared company fields, so the page still gets its title, company code
  // and year.
  if (!gCommonRecord.GetParametriAzienda(&d1)) d1.Clear();
  auto text = [](const char* p, size_t w) {
    std::string s = win::FieldText(p, w);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  // The strings made by text() live until this call returns, which is what keeps the c_str()
  // pointers valid during it.
  dlg->StampaIntestazione(
      text(d1.RagioneSocialePtr(), d1.kRagioneSocialeWidth).c_str(),
      text(d1.IndirizzoPtr(), d1.kIndirizzoWidth).c_str(), text(d1.CittaPtr(), d1.kCittaWidth).c_str(),
      text(d1.PartitaIVAPtr(), d1.kPartitaIVAWidth).c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
}

// The spelled-out return type gives the lambdas one signature, whatever class they build. The
// caller owns the dialog through the unique_ptr and should release it before the parent window
// goes, since a Qt parent deletes the children it still has.
std::vector<cmd::MenuDialog> MenuDialogs() {
  return {
      {cmd::kArchivioArticoli, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeArchivioArticoli(p); }},
      {cmd::kCodificaArticoli, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeCodificaArticoli(p); }},
      {cmd::kDistintaBase, [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CDistintaBase>(p); }},
      {cmd::kArchivioMovimenti, [](QWidget* p) -> std::unique_ptr<QDialog> { return MakeMovimenti(p); }},
      {cmd::kElencoMovimenti,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CElencoMovimentiDiMagazzino>(p); }},
      {cmd::kValorizzazioneMagazzino,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CValorizzazioneMagazzino>(p); }},
      {cmd::kValorizzazioneLIFO,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CValorizzazioneLIFO>(p); }},
      {cmd::kValorizzazioneCategorie,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CValorizzazioneCategorie>(p); }},
      {cmd::kListinoArticoli,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CListinoArticoli>(p); }},
      {cmd::kListinoArticoliImmagini,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CListinoArticoliImmagini>(p); }},
      {cmd::kIndiceDiRotazione,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CIndiceDiRotazione>(p); }},
      {cmd::kVenditePerCategorie,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CVenditePerCategorie>(p); }},
      {cmd::kArticoliPerCausali,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CArticoliPerCausali>(p); }},
      {cmd::kConfrontoEsercizioPrecedente,
       [](QWidget* p) -> std::unique_ptr<QDialog> {
         return std::make_unique<CConfrontoArticoliEsercizioPrecedente>(p);
       }},
      {cmd::kCambiaCausaleIVA,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CCambiaCausaleIVAArticoli>(p); }},
      {cmd::kCancellaGruppoMovimenti,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CCancellaGruppoMovMag>(p); }},
      {cmd::kRiaggiornamentoArticoli,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CRiaggiornaArticoli>(p); }},
      {cmd::kStampaIncongruenze,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CStampaIncongruenze>(p); }},
      {cmd::kRimanenzeIniziali,
       [](QWidget* p) -> std::unique_ptr<QDialog> { return std::make_unique<CAggiornamentoRimanenzeIniziali>(p); }},
  };
}

// Must run before a picker asks for one of these names. The strings are the link between the two
// sides, so renaming one here means renaming it where it is requested.
void RegisterSelectionDialogs() {
  RegisterTableSelection("CArchivioArticoli", [](QWidget* p) { return MakeArchivioArticoli(p); });
  RegisterTableSelection("CMovimentiDiMagazzino", [](QWidget* p) { return MakeMovimenti(p); });
}

}  // namespace orv::stock
