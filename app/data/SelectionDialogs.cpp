// The registry of selection dialogs: a map from class name to its runner.
#include "SelectionDialogs.h"

#include <map>

namespace {
std::map<std::string, SelectionDialog>& Registry() {
  static std::map<std::string, SelectionDialog> registry;
  return registry;
}
}  // namespace

void RegisterSelectionDialog(const std::string& name, SelectionDialog run) { Registry()[name] = std::move(run); }

bool IsSelectionDialogRegistered(const std::string& name) {
  auto it = Registry().find(name);
  return it != Registry().end() && it->second;
}

int RunSelectionDialog(const std::string& name, SelectionRequest& request) {
  auto it = Registry().find(name);
  if (it == Registry().end() || !it->second) return -1;
  return it->second(request);
}
