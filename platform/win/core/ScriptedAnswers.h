// The answers a test scripts for a fake service: queued by the test, taken
// by the fake one at a time in the order they were given.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace win {

template <typename Answer>
class ScriptedAnswers {
 public:
  void Push(Answer answer) { queue_.push_back(std::move(answer)); }
  // The next answer, or nothing when the script is used up.
  std::optional<Answer> Next() {
    if (queue_.empty()) return std::nullopt;
    std::optional<Answer> answer(std::move(queue_.front()));
    queue_.pop_front();
    return answer;
  }
  void Clear() { queue_.clear(); }
  size_t Pending() const { return queue_.size(); }

 private:
  std::deque<Answer> queue_;
};

}  // namespace win
