// Settings members of CZEFUtil over the settings store. Reads answer the
// default and writes 0 on any failure, without a message; texts are kept
// whole whatever their length.
#include <cstring>

#include "ZEFUtil.h"

win::HKEY CZEFUtil::OpenRegistryKey(const std::string& subkey) const { return win::SettingsKey::Open(subkey); }

void CZEFUtil::CloseRegistryKey(win::HKEY key) const { delete key; }

std::string CZEFUtil::GetRegistryString(win::HKEY key, const std::string& name, const std::string& def) const {
  std::string value;
  return key && key->GetString(name, &value) ? value : def;
}

int CZEFUtil::SetRegistryString(win::HKEY key, const std::string& name, const std::string& value) const {
  return key && key->SetString(name, value) ? 1 : 0;
}

int CZEFUtil::GetRegistryInt(win::HKEY key, const std::string& name, int def) const {
  uint32_t value = 0;
  return key && key->GetDword(name, &value) ? static_cast<int>(value) : def;
}

int CZEFUtil::SetRegistryInt(win::HKEY key, const std::string& name, uint32_t value) const {
  return key && key->SetDword(name, value) ? 1 : 0;
}

double CZEFUtil::GetRegistryDouble(win::HKEY key, const std::string& name, double def) const {
  std::string bytes;
  if (!key || !key->GetBinary(name, &bytes) || bytes.size() != sizeof(double)) return def;
  double value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

int CZEFUtil::SetRegistryDouble(win::HKEY key, const std::string& name, double value) const {
  return key && key->SetBinary(name, &value, sizeof value) ? 1 : 0;
}

int CZEFUtil::GetRegistryStruct(win::HKEY key, const std::string& name, void* buffer, int length) const {
  if (!buffer || length < 0) return 0;
  std::string bytes;
  // As the registry does, a value longer than the buffer is not read.
  if (!key || !key->GetBinary(name, &bytes) || bytes.size() > static_cast<size_t>(length)) {
    std::memset(buffer, 0, static_cast<size_t>(length));
    return 0;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return 1;
}

int CZEFUtil::SetRegistryStruct(win::HKEY key, const std::string& name, const void* data, int length) const {
  if (length < 0) return 0;
  return key && key->SetBinary(name, data, static_cast<size_t>(length)) ? 1 : 0;
}
