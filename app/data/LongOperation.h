// Long operations of the business rules seen from the user interface: the
// wait bar a scan starts and stops, and the busy state (wait cursor, the
// calling dialog disabled) kept while a scan pumps messages. The rules use
// these interfaces only; the UI supplies the widgets behind them.
#pragma once

// The wait bar of a batch dialog; CWaitBar implements it.
class IWaitBar {
 public:
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Reset() = 0;

 protected:
  ~IWaitBar() = default;
};

// Called with true when a long operation begins and with false when it
// ends; the UI sets it once (wait cursor, active window disabled so that no
// second operation starts while messages are pumped). None by default.
using BusyHook = void (*)(bool busy);
void SetBusyHook(BusyHook hook);

// Marks the lifetime of one long operation; nested scopes call the hook
// only at the outermost one.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// True while a BusyScope is alive.
bool IsBusy();
