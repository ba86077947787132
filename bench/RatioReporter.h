// A console reporter that keeps each benchmark's real time per iteration
// (the median of its repetitions, --benchmark_repetitions=N, on a busy
// machine) and, after the run, prints the ratio of each measured pair
// against its target: "ratio <measured> / <reference> = 1.23x (target <= 2x: met)",
// and that of their CPU times, which a loaded machine disturbs less
// ("cpu ratio ... = 1.20x"; the process's, threads included, for a benchmark
// with MeasureProcessCPUTime()).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string measured, reference;
    double atMost;  // 0: printed without a target
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
        const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
        seconds_[r.run_name.function_name].push_back(r.GetAdjustedRealTime() / unit);
        cpu_[r.run_name.function_name].push_back(r.GetAdjustedCPUTime() / unit);
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the ratio of every pair whose both benchmarks ran.
  void PrintRatios(const std::vector<Pair>& pairs) const {
    for (const Pair& p : pairs) {
      auto m = seconds_.find(p.measured), r = seconds_.find(p.reference);
      if (m == seconds_.end() || r == seconds_.end() || Median(r->second) <= 0) continue;
      const double ratio = Median(m->second) / Median(r->second);
      if (p.atMost > 0)
        std::printf("ratio %s / %s = %.2fx (target <= %.2gx: %s)\n", p.measured.c_str(), p.reference.c_str(), ratio,
                    p.atMost, ratio <= p.atMost ? "met" : "NOT met");
      else
        std::printf("ratio %s / %s = %.2fx\n", p.measured.c_str(), p.reference.c_str(), ratio);
      auto mc = cpu_.find(p.measured), rc = cpu_.find(p.reference);
      if (Median(rc->second) > 0)
        std::printf("cpu ratio %s / %s = %.2fx\n", p.measured.c_str(), p.reference.c_str(),
                    Median(mc->second) / Median(rc->second));
    }
    std::fflush(stdout);
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> seconds_, cpu_;
};

}  // namespace bench
