// The count of notices dropped unread.
#include "Avvisi.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {
// Collects, while the switch is on, the texts of notices dropped unread by any destination, under
// one mutex, until PrendiAvvisiNonLetti takes them.
std::atomic<bool> gControllo{false};
std::mutex gMutex;
std::vector<std::string> gNonLetti;
}  // namespace

DestinoAvvisi::~DestinoAvvisi() { ContaNonLetti(); }

void DestinoAvvisi::ContaNonLetti() noexcept {
  if (m_NonLetti == 0 || !gControllo.load()) return;
  std::lock_guard<std::mutex> lock(gMutex);
  // The unread notices are the last ones: 5 kept, 2 unread, start at 3.
  for (size_t i = m_Avvisi.size() - std::min(m_NonLetti, m_Avvisi.size()); i < m_Avvisi.size(); ++i)
    gNonLetti.push_back(m_Avvisi[i].testo);
}

void AttivaControlloAvvisiNonLetti(bool attivo) { gControllo = attivo; }

std::vector<std::string> PrendiAvvisiNonLetti() {
  std::lock_guard<std::mutex> lock(gMutex);
  return std::exchange(gNonLetti, {});
}
