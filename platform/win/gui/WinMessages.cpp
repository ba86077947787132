// Window messages as Qt events: send, post and registered message numbers.
#include "WinMessages.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace win {

// Moves numbered messages through Qt's event system. SendMessage reads the answer from its own
// stack event after delivery, while PostMessage returns before there is an answer.
// MessageMap::Dispatch looks the handler up by number, stores its answer and accepts the event. Qt
// events begin accepted, so the constructor clears that flag to let an unhandled message show.
WindowMessageEvent::WindowMessageEvent(unsigned message, WPARAM w, LPARAM l)
    : QEvent(static_cast<QEvent::Type>(message)), wParam(w), lParam(l) {
  Q_ASSERT(message >= kFirstMessageNumber && message <= kLastMessageNumber);
  setAccepted(false);
}

LRESULT SendMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam) {
  if (!receiver) return 0;
  WindowMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(receiver, &event);
  return event.result;
}

bool PostMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam) {
  if (!receiver) return false;
  // The event must be on the heap, because Qt's queue takes ownership and deletes it.
  QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
  return true;
}

unsigned RegisterWindowMessage(const std::string& name) {
  static QMutex mutex;
  static std::map<std::string, unsigned> numbers;
  // Held over both lookup and registration, so two threads asking for one name cannot get
  // different numbers.
  QMutexLocker lock(&mutex);
  auto it = numbers.find(name);
  if (it != numbers.end()) return it->second;
  // Qt hands out free event types from the top of the user range down.
  unsigned number = static_cast<unsigned>(QEvent::registerEventType());
  numbers.emplace(name, number);
  return number;
}

bool MessageMap::Dispatch(QEvent* event) {
  unsigned type = static_cast<unsigned>(event->type());
  if (type < kFirstMessageNumber || type > kLastMessageNumber) return false;
  // Other events may use types in this range too, so the number alone does not prove the class.
  auto* message = dynamic_cast<WindowMessageEvent*>(event);
  if (!message) return false;
  auto it = handlers_.find(type);
  if (it == handlers_.end()) return false;
  message->result = it->second(message->wParam, message->lParam);
  message->accept();
  return true;
}

}  // namespace win
