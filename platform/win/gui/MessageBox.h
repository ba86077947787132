// The message-box service: every prompt and warning of the program goes
// through one replaceable object, so tests read the texts and answer them.
// The program hands its texts in cp1252 like every char text; the request a
// service receives holds them decoded to UTF-8, as the user reads them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "ScriptedAnswers.h"
#include "WinTypes.h"

namespace win {

struct MessageBoxRequest {
  std::string text;       // UTF-8
  std::string caption;    // UTF-8; empty = the program's own title
  unsigned type = MB_OK;  // MB_* buttons | icon | default button
};

class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  // Shows the box modally and returns the button pressed (IDOK, IDYES ...).
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// The service in use. Until one is installed, the scripted fake below with
// no answers is used, which fails loudly: a program installs the Qt one.
IMessageBox& MessageBoxService();
// Installs a service (not owned); nullptr restores the default.
void SetMessageBoxService(IMessageBox* service);

// The caption every box of the program shows when none is given (cp1252).
void SetMessageBoxCaption(CpText caption);
const std::string& MessageBoxCaption();

// AfxMessageBox as the program calls it: text and caption are cp1252.
// A literal with accents is written "..."_cp (see CpText).
// A box belongs to the GUI thread (the application object's): asked from
// another thread it is refused, nothing is shown, the refusal is logged
// and counted, and the caller gets the safest button (Cancel/No/Abort/OK).
int AfxMessageBox(CpText text, unsigned type = MB_OK);
int MessageBox(CpText text, CpText caption, unsigned type = MB_OK);
// The boxes refused since the last call, the count starting again from
// zero; the test programs fail a test that leaves one.
int TakeRefusedMessageBoxes();
// True where a box may be shown: on the GUI thread, or on any thread of a
// tool with no application object.
bool IsMessageBoxThread();

// The boxes shown on the GUI thread since the start, and how many of them
// asked (any buttons but OK alone): a step that said nothing is told from
// one that has said why it stopped or asked already.
struct MessageBoxCount {
  int shown = 0;
  int questions = 0;
};
MessageBoxCount MessageBoxesShown();

// Called with the text of every box, and with what a modal dialog or a
// chooser is, before it waits for the user on the GUI thread (the test
// programs check where the program waits for a click); nullptr: none.
void SetPromptWatcher(std::function<void(const std::string& what)> watcher);
// What the dialog layers call before such a wait.
void WatchPrompt(const std::string& what);

// While it lives, names the place of this thread's prompts: a box a
// dialog shows on purpose where the test programs would not expect one
// (inside a transaction) is allowed by its place.
class PromptPlace {
 public:
  explicit PromptPlace(const char* place);
  ~PromptPlace();
  PromptPlace(const PromptPlace&) = delete;
  PromptPlace& operator=(const PromptPlace&) = delete;
  // The innermost place named on this thread; nullptr for none.
  static const char* Current();

 private:
  const char* previous_;
};

// Recording, scripted fake for tests. Each Show records the request and
// pops the next scripted answer; with none left it records an unexpected
// prompt and answers the safest button (Cancel/No/OK).
class ScriptedMessageBox : public IMessageBox {
 public:
  int Show(const MessageBoxRequest& request) override;

  void Answer(int id) { answers_.Push(id); }
  void Clear() {
    shown.clear();
    answers_.Clear();
    unexpected = 0;
  }
  // Texts shown so far, in order.
  std::vector<std::string> Texts() const;

  std::vector<MessageBoxRequest> shown;
  int unexpected = 0;  // prompts that found no scripted answer

 private:
  ScriptedAnswers<int> answers_;
};

// Installs a ScriptedMessageBox for one scope and restores the previous
// service afterwards.
class ScopedScriptedMessageBox : public ScriptedMessageBox {
 public:
  ScopedScriptedMessageBox();
  ~ScopedScriptedMessageBox() override;
  ScopedScriptedMessageBox(const ScopedScriptedMessageBox&) = delete;
  ScopedScriptedMessageBox& operator=(const ScopedScriptedMessageBox&) = delete;

 private:
  IMessageBox* previous_;
};

}  // namespace win
