// The replaceable message-box service and its scripted fake.
#include "MessageBox.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <functional>
#include <utility>

#include "Cp1252.h"

namespace win {

namespace {
ScriptedMessageBox& DefaultFake() {
  static ScriptedMessageBox fake;
  return fake;
}
// Null until a service is set; MessageBoxService() then falls back to DefaultFake(). The pointer
// is not owned, so a service must stay alive while it is installed.
IMessageBox* gMessageBoxService = nullptr;
// Atomic because refusals are counted on threads other than the GUI thread, unlike gShown and
// gQuestions.
std::atomic<int> gRefused{0};
std::function<void(const std::string&)> gPromptWatcher;
int gShown = 0, gQuestions = 0;
thread_local const char* tPlace = nullptr;
std::string& CaptionStore() {
  static std::string caption = "OrviaBtrv";
  return caption;
}

// The button a box nobody answers gets.
int SafestAnswer(unsigned type) {
  // The mask drops icon and default-button flags first, so MB_YESNO combined with an icon flag
  // still gives IDNO.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

// Counts the box and tells the watcher before Show, so both are up to date while the box is open.
// On a refused thread nothing is shown and the caller gets SafestAnswer at once.
int ShowOnGuiThread(const MessageBoxRequest& request) {
  if (IsMessageBoxThread()) {
    ++gShown;
    if ((request.type & MB_TYPEMASK) != MB_OK) ++gQuestions;
    if (gPromptWatcher) gPromptWatcher(request.text);
  }
  if (IsMessageBoxThread()) return MessageBoxService().Show(request);
  ++gRefused;
  qWarning("message box refused outside the GUI thread: %s", request.text.c_str());
  return SafestAnswer(request.type);
}
}  // namespace

IMessageBox& MessageBoxService() { return gMessageBoxService ? *gMessageBoxService : DefaultFake(); }
void SetMessageBoxService(IMessageBox* service) { gMessageBoxService = service; }

void SetMessageBoxCaption(CpText caption) { CaptionStore() = caption.Str(); }
const std::string& MessageBoxCaption() { return CaptionStore(); }

int AfxMessageBox(CpText text, unsigned type) {
  return ShowOnGuiThread({Cp1252ToUtf8(text.Str()), std::string(), type});
}

int MessageBox(CpText text, CpText caption, unsigned type) {
  return ShowOnGuiThread({Cp1252ToUtf8(text.Str()), Cp1252ToUtf8(caption.Str()), type});
}

// Reads and clears in one atomic step, so a refusal arriving meanwhile counts towards the next
// call.
int TakeRefusedMessageBoxes() { return gRefused.exchange(0); }

MessageBoxCount MessageBoxesShown() { return {gShown, gQuestions}; }

void SetPromptWatcher(std::function<void(const std::string&)> watcher) { gPromptWatcher = std::move(watcher); }

// Reports a prompt that is not a message box: the watcher hears of it, but the counts stay as they
// are.
void WatchPrompt(const std::string& what) {
  if (gPromptWatcher && IsMessageBoxThread()) gPromptWatcher(what);
}

// Places nest per thread: the destructor puts the outer one back. Only the pointer is kept, so the
// text must outlive this object.
PromptPlace::PromptPlace(const char* place) : previous_(std::exchange(tPlace, place)) {}
PromptPlace::~PromptPlace() { tPlace = previous_; }
const char* PromptPlace::Current() { return tPlace; }

// The GUI thread is the application object's; without one (a tool with no
// event loop) any thread may ask.
bool IsMessageBoxThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

int ScriptedMessageBox::Show(const MessageBoxRequest& request) {
  // Recorded before an answer is looked up, so unexpected boxes appear in the list too.
  shown.push_back(request);
  if (std::optional<int> id = answers_.Next()) return *id;
  ++unexpected;
  return SafestAnswer(request.type);
}

std::vector<std::string> ScriptedMessageBox::Texts() const {
  std::vector<std::string> texts;
  for (const auto& r : shown) texts.push_back(r.text);
  return texts;
}

// previous_ is taken before this object installs itself. Nested scopes must end in reverse order,
// or a finished one could be reinstalled.
ScopedScriptedMessageBox::ScopedScriptedMessageBox() : previous_(&MessageBoxService()) { SetMessageBoxService(this); }

ScopedScriptedMessageBox::~ScopedScriptedMessageBox() { SetMessageBoxService(previous_ == this ? nullptr : previous_); }

}  // namespace win
