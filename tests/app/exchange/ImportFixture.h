// What the import tests share: the data root with a customers' ledger and a
// sales account, import files written as UTF-8 (with or without the mark)
// or cp1252, the three steps run in one call, and the acquisition run with
// a write failing at each step, or interrupted, against a snapshot of
// every data file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "DataFixture.h"
#include "FileSnapshot.h"
#include "ImportTxt.h"

class ImportFixture : public DataFixture {
 protected:
  static constexpr int32_t kMastroClienti = 90, kContoVendite = 701, kMastroRicavi = 70;
  void SetUp() override;

  // A file of the lines (UTF-8 text joined by "\n"); bom adds the mark.
  std::string File(const std::string& name, const std::string& utf8, bool bom = false);
  std::string FileBytes(const std::string& name, const std::string& bytes);

  // Read, check and acquire; the acquisition's outcome (NonPermessa when
  // the read or the check refused; their texts then in Rifiuti).
  orv::exchange::CImportTxt::Esito Importa(orv::exchange::Importazione& imp, const std::string& path,
                                           std::vector<std::string>* rifiuti = nullptr);

  // Customers "C 001" (1001) and "C 002" (1002), payment types "001" (bank
  // receipt at 30 and 60 days) and "002" (direct remittance), VAT causals
  // "22" and "10" at their rates, "4" at 5 % and "0" without rate or
  // exemption.
  void Anagrafiche();
  static double D(int g, int m, int a = 2024);

  FileSnapshot Fotografia();
  void Ripristina(const FileSnapshot& s);

  // Imports the file with each write of its acquisition failing in turn,
  // then interrupted after each unit: every data file stays as it was.
  // Answers the writes of a clean acquisition.
  int OgniScritturaFallita(const std::function<std::unique_ptr<orv::exchange::Importazione>()>& crea,
                           const std::string& path);
  // Imports again and shows that no byte of any data file changed.
  void ReimportaIdentico(const std::function<std::unique_ptr<orv::exchange::Importazione>()>& crea,
                         const std::string& path);
};
