// The tracer of the crash and fault tests runs in a process of its own,
// forked from the test: the work's process is that process's only child,
// so it waits on any child (waitpid(-1)) and meets every thread and
// process it traces, wherever they go (another process group, a session
// of their own), and never one of the test's own children.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace tracetest {

// Runs trace in a forked process and answers the bytes it answered ("" when
// that process could not start or died first).
inline std::string InTracerProcess(const std::function<std::string()>& trace) {
  std::fflush(nullptr);  // nothing buffered twice
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) return {};
  const pid_t tracer = fork();
  if (tracer < 0) {
    ::close(answer[0]);
    ::close(answer[1]);
    return {};
  }
  if (tracer == 0) {
    ::close(answer[0]);
    const std::string out = trace();
    for (size_t done = 0; done < out.size();) {
      const ssize_t w = ::write(answer[1], out.data() + done, out.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) _exit(1);
      done += size_t(w);
    }
    _exit(0);
  }
  ::close(answer[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(answer[0], buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    out.append(buf, size_t(r));
  }
  ::close(answer[0]);
  int status = 0;
  while (::waitpid(tracer, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

// A plain struct as bytes, and back from the front of bytes (false when
// too short); what follows it is left in rest.
template <class T>
std::string Bytes(const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool FromBytes(const std::string& bytes, T* v, std::string* rest = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (bytes.size() < sizeof *v) return false;
  std::memcpy(v, bytes.data(), sizeof *v);
  if (rest) *rest = bytes.substr(sizeof *v);
  return true;
}

}  // namespace tracetest
