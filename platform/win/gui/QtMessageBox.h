// The message-box service on QMessageBox, with Italian button texts.
#pragma once

#include "MessageBox.h"

namespace win {

class QtMessageBox : public IMessageBox {
 public:
  int Show(const MessageBoxRequest& request) override;
};

// Installs a QtMessageBox as the program's message-box service.
void InstallQtMessageBox();

}  // namespace win
