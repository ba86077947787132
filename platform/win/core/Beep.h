// The beep service: the sounds fields make on refused keys. MessageBeep
// takes the Windows sound types; tests install the recording fake and read
// which sounds were made, in order.
#pragma once

#include <vector>

namespace win {

// Sound types of MessageBeep (the message-box icon values).
constexpr unsigned kBeepDefault = 0x00000000;       // MB_OK: the default beep
constexpr unsigned kBeepCriticalStop = 0x00000010;  // MB_ICONHAND: the error beep

class IBeep {
 public:
  virtual ~IBeep() = default;
  virtual void Beep(unsigned type) = 0;
};

// The service in use; until one is installed, a silent recorder.
IBeep& BeepService();
// Installs a service (not owned); nullptr restores the silent default.
void SetBeepService(IBeep* service);

void MessageBeep(unsigned type = kBeepDefault);

// Recording fake: keeps every sound type asked for.
class RecordingBeep : public IBeep {
 public:
  void Beep(unsigned type) override { beeps.push_back(type); }
  void Clear() { beeps.clear(); }
  std::vector<unsigned> beeps;
};

// A RecordingBeep installed for one scope.
class ScopedRecordingBeep : public RecordingBeep {
 public:
  ScopedRecordingBeep();
  ~ScopedRecordingBeep() override;
  ScopedRecordingBeep(const ScopedRecordingBeep&) = delete;
  ScopedRecordingBeep& operator=(const ScopedRecordingBeep&) = delete;

 private:
  IBeep* previous_;
};

// The system beep through QApplication::beep (in winplat_gui).
class QtBeep : public IBeep {
 public:
  void Beep(unsigned type) override;
};
void InstallQtBeep();

}  // namespace win
