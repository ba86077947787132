// Switches the process's numeric locale to Italian (a decimal comma) for a
// scope, as an Italian desktop leaves it; ok() is false when the system has
// no Italian locale (tools/test.sh makes one and points LOCPATH at it).
#pragma once

#include <clocale>
#include <string>

class ItalianNumbers {
 public:
  ItalianNumbers() {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    old_ = old ? old : "C";
    for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "it_IT"})
      if (std::setlocale(LC_NUMERIC, name)) {
        ok_ = true;
        break;
      }
  }
  ~ItalianNumbers() { std::setlocale(LC_NUMERIC, old_.c_str()); }
  ItalianNumbers(const ItalianNumbers&) = delete;
  ItalianNumbers& operator=(const ItalianNumbers&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};
