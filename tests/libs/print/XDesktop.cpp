// The test desktop: Xvfb and openbox started and ended by the test, and
// what the window manager shows, read through Xlib.
#include "XDesktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

// Each step of the start may take this long on a busy machine.
constexpr int kReadyLimitMs = 60000;

// A window gone between two questions gives an empty answer, not an exit.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Display* D(void* display) { return static_cast<Display*>(display); }

// Asks politely first and kills only after the limit. The wait after kill lets the process be
// reaped before its QProcess is deleted. Taking the pointer by reference leaves it null, so a
// second call does nothing.
void End(QProcess*& process) {
  if (!process) return;
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(kReadyLimitMs)) {
      process->kill();
      process->waitForFinished(kReadyLimitMs);
    }
  }
  delete process;
  process = nullptr;
}

}  // namespace

// Empty means both programs were found; with neither installed the answer is "Xvfb, openbox".
std::string TestDesktop::Missing() {
  std::string missing;
  for (const char* program : {"Xvfb", "openbox"}) {
    if (!QStandardPaths::findExecutable(program).isEmpty()) continue;
    if (!missing.empty()) missing += ", ";
    missing += program;
  }
  return missing;
}

TestDesktop::TestDesktop() { Start(); }

// The window manager is a client of the server, so it ends first, while its display still exists.
TestDesktop::~TestDesktop() {
  End(manager_);
  End(server_);
}

// Runs in strict order: server, display number, window manager, then the wait until that manages
// the screen. A failing step sets error_ and returns, leaving processes already created to the
// destructor.
void TestDesktop::Start() {
  // Xvfb picks a free display and writes its number on this pipe once it
  // takes connections.
  int ends[2];
  // Close-on-exec keeps both ends out of other programs the test starts; only Xvfb gets the write
  // end back, in the modifier below.
  if (pipe2(ends, O_CLOEXEC) != 0) {
    error_ = "no pipe for Xvfb";
    return;
  }
  const int writeEnd = ends[1];
  server_ = new QProcess;
  server_->setProgram(QStandardPaths::findExecutable("Xvfb"));
  server_->setArguments({"-displayfd", QString::number(writeEnd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
  server_->setStandardOutputFile(QProcess::nullDevice());
  // Runs in the child between fork and exec, so clearing the flag changes the child's descriptor
  // only. Keep to plain system calls here, since other threads' locks may be held at the fork.
  server_->setChildProcessModifier([writeEnd] {
    fcntl(writeEnd, F_SETFD, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, even a crashed one
  });
  // The child has its copy of the write end once this returns, so the parent closes its own. Left
  // open, it would keep read from seeing end of file when Xvfb dies.
  server_->start();
  ::close(writeEnd);
  std::string number;
  bool done = false;
  if (server_->waitForStarted(kReadyLimitMs)) {
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < kReadyLimitMs) {
      pollfd p{ends[0], POLLIN, 0};
      // Waits for what is left of the limit, not a new limit per byte: 15000 ms in, poll gets
      // 45000.
      const int ready = poll(&p, 1, int(kReadyLimitMs - clock.elapsed()));
      if (ready < 0 && errno == EINTR) continue;
      char c = 0;
      if (ready <= 0 || read(ends[0], &c, 1) != 1) break;  // no answer, or the server ended
      if (c == '\n')
        done = true;
      else
        number += c;
    }
  }
  ::close(ends[0]);
  // The newline is required too, since digits without it may be cut short, such as "1" of "12".
  if (!done || number.empty()) {
    error_ = "Xvfb gave no display: " + server_->readAllStandardError().toStdString();
    return;
  }
  display_ = ":" + QString::fromStdString(number);

  manager_ = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set only in the manager's environment; the test's own DISPLAY stays as it was.
  env.insert("DISPLAY", display_);
  manager_->setProcessEnvironment(env);
  manager_->setProgram(QStandardPaths::findExecutable("openbox"));
  manager_->setArguments({"--sm-disable"});
  manager_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  manager_->setStandardOutputFile(QProcess::nullDevice());
  manager_->start();
  if (!manager_->waitForStarted(kReadyLimitMs)) {
    error_ = "openbox did not start";
    return;
  }
  XDesktop desktop(display_);
  if (!desktop.IsOpen()) {
    error_ = "no connection to Xvfb on " + display_.toStdString();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  // A started process is not yet a working manager, so this polls for the root window property
  // that openbox sets.
  while (!desktop.HasWindowManager()) {
    // Waits a little for openbox to end, which it does only on a failure.
    if (manager_->waitForFinished(20) || clock.elapsed() > kReadyLimitMs) {
      error_ = "openbox did not take the screen: " + manager_->readAllStandardError().toStdString();
      return;
    }
  }
}

// The error handler is process-wide and stays after this object is gone; Xlib's default one would
// exit the program. An empty name makes Xlib use DISPLAY.
XDesktop::XDesktop(const QString& display) {
  XSetErrorHandler(IgnoreErrors);
  const QByteArray name = display.toLocal8Bit();
  display_ = XOpenDisplay(display.isEmpty() ? nullptr : name.constData());
  if (display_) root_ = DefaultRootWindow(D(display_));
}

XDesktop::~XDesktop() {
  if (display_) XCloseDisplay(D(display_));
}

unsigned long XDesktop::Intern(const char* name) { return XInternAtom(D(display_), name, False); }

// A missing property, a vanished window and a format other than 32 all give an empty vector. The
// length limit counts 32-bit units, so items past 4096 are left out.
std::vector<unsigned long> XDesktop::WindowsProperty(unsigned long window, const char* name) {
  std::vector<unsigned long> values;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(D(display_), window, Intern(name), 0, 4096, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // 32-bit items come as longs.
    if (format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    // Xlib allocated the data, so it is freed here even when the format was not used.
    XFree(data);
  }
  return values;
}

bool XDesktop::HasWindowManager() { return !WindowsProperty(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

// IsViewable also requires every ancestor to be mapped, so a window inside an unmapped frame gives
// false.
bool XDesktop::Viewable(unsigned long window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(D(display_), window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Tests that the four extents exist, not their size: 0, 0, 0, 0 still counts.
bool XDesktop::Framed(unsigned long window) { return WindowsProperty(window, "_NET_FRAME_EXTENTS").size() == 4; }

// Translates the window's own corner to root coordinates, because a managed window may sit inside
// a frame. With a frame at 100, 100, a 1 pixel border and a 20 pixel title, the result is 101,
// 120.
QPoint XDesktop::Position(unsigned long window) {
  int x = -1, y = -1;
  Window child = 0;
  if (!XTranslateCoordinates(D(display_), window, root_, 0, 0, &x, &y, &child)) return {-1, -1};
  return {x, y};
}

unsigned long XDesktop::Active() {
  const auto active = WindowsProperty(root_, "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

std::vector<unsigned long> XDesktop::Stacking() { return WindowsProperty(root_, "_NET_CLIENT_LIST_STACKING"); }

// The list runs from bottom to top, so a later place means higher: in {a, b, c}, c is over a. A
// window not in the list, or compared with itself, gives false.
bool XDesktop::Over(unsigned long upper, unsigned long lower) {
  const auto order = Stacking();
  const auto u = std::find(order.begin(), order.end(), upper), l = std::find(order.begin(), order.end(), lower);
  return u != order.end() && l != order.end() && u > l;
}

// The sync makes the server take the event selection before this returns, so an unmap caused next
// is not missed. Watching again restarts the count at 0.
void XDesktop::WatchUnmaps(unsigned long window) {
  XSelectInput(D(display_), window, StructureNotifyMask);
  XSync(D(display_), False);
  unmaps_[window] = 0;
}

int XDesktop::Unmaps(unsigned long window) {
  ReadEvents();
  return unmaps_[window];
}

// The sync brings in events the server has already produced, and XPending keeps XNextEvent from
// blocking on an empty queue. Events other than unmaps of watched windows are discarded.
void XDesktop::ReadEvents() {
  XSync(D(display_), False);
  while (XPending(D(display_)) > 0) {
    XEvent event;
    XNextEvent(D(display_), &event);
    if (event.type != UnmapNotify) continue;
    auto watched = unmaps_.find(event.xunmap.window);
    if (watched != unmaps_.end()) ++watched->second;
  }
}
