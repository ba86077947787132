// Private window messages between controls and dialogs, as Qt events whose
// type is the message number. "Send" delivers at once and carries the
// answer back; "post" queues the message for the event loop.
#pragma once

#include <QEvent>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QObject;

namespace win {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// First number a private message may use (Qt reserves the lower event types).
constexpr unsigned kFirstMessageNumber = QEvent::User;    // 1000
constexpr unsigned kLastMessageNumber = QEvent::MaxUser;  // 65535

// One window message. The receiver sets result (the answer of a send) and
// accepts the event when it handled it; an unhandled message answers 0.
class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam);

  unsigned message() const { return static_cast<unsigned>(type()); }
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
};

// Delivers the message synchronously and returns the receiver's answer
// (0 when the receiver is null or does not handle it).
LRESULT SendMessage(QObject* receiver, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; it is delivered after the current event. Returns
// false when the receiver is null. A receiver deleted before delivery
// simply never gets it.
bool PostMessage(QObject* receiver, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

// A message number for a name, the same for every call with that name in
// the process (RegisterWindowMessage). Never one of the fixed numbers
// below 0x8000 that the program uses.
unsigned RegisterWindowMessage(const std::string& name);

// Message-map helper for any receiver: register handlers by number, then
// call Dispatch from the receiver's event() override.
class MessageMap {
 public:
  using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
  void On(unsigned message, Handler handler) { handlers_[message] = std::move(handler); }
  bool Handles(unsigned message) const { return handlers_.count(message) != 0; }
  // Runs the handler of a WindowMessageEvent; returns whether one ran.
  bool Dispatch(QEvent* event);

 private:
  std::map<unsigned, Handler> handlers_;
};

}  // namespace win
