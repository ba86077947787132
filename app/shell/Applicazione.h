// The program's QApplication: an exception that escapes an event handler
// is written to the error log of the user's private data folder and shown
// with one message, and the program goes on.
#pragma once

#include <QApplication>
#include <functional>
#include <string>

class CApplicazione : public QApplication {
 public:
  CApplicazione(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

namespace orv::shell {

// The error log: errori.log in the user's private data folder.
std::string FileErroriImprevisti();
// Runs one event delivery; an exception it throws is logged (time and
// what()) and reported, and the answer is false.
bool ConsegnaProtetta(const std::function<bool()>& consegna);

}  // namespace orv::shell
