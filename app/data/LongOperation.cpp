// The busy hook of long operations and its scope.
#include "LongOperation.h"

namespace {
BusyHook gBusyHook = nullptr;
int gBusyDepth = 0;
}  // namespace

void SetBusyHook(BusyHook hook) { gBusyHook = hook; }

BusyScope::BusyScope() {
  if (gBusyDepth++ == 0 && gBusyHook) gBusyHook(true);
}

BusyScope::~BusyScope() {
  if (--gBusyDepth == 0 && gBusyHook) gBusyHook(false);
}

bool IsBusy() { return gBusyDepth > 0; }
