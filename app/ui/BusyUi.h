// The user interface of the rules' long operations: while one runs the
// wait cursor shows and the active window takes no input, so that the
// messages pumped by the scan cannot start a second operation.
#pragma once

// Sets the busy hook of the rules (LongOperation.h) to the widgets' side.
void InstallBusyUi();
