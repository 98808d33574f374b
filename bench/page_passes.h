// Printing a document's pages one by one, the layout running from the start for each page, against
// the baseline of the same pages in one layout pass, both into one recording device context. Sets
// the counters "pages", "page_by_page_ms", "one_pass_ms", "ratio" (page by page / one pass),
// "device_calls" and "calls_one_pass".
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/device_context.h"

namespace bench_support {

// print_page(p) draws page p (from 1); print_all(page_done) draws every page, calling page_done after
// each but the last.
inline void time_page_passes(benchmark::State& state, plat::RecordingDC& dc, int pages,
                             const std::function<void(int)>& print_page,
                             const std::function<void(const std::function<void()>&)>& print_all) {
  using clock = std::chrono::steady_clock;
  double by_page = 0, one_pass = 0;
  std::size_t calls_by_page = 0, calls_one_pass = 0;
  for (auto _ : state) {
    calls_by_page = calls_one_pass = 0;
    const auto t0 = clock::now();
    for (int p = 1; p <= pages; ++p) {
      print_page(p);
      calls_by_page += dc.calls.size();
      dc.clear();
    }
    const auto t1 = clock::now();
    print_all([&] {
      calls_one_pass += dc.calls.size();
      dc.clear();
    });
    calls_one_pass += dc.calls.size();
    dc.clear();
    const auto t2 = clock::now();
    by_page += std::chrono::duration<double>(t1 - t0).count();
    one_pass += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = pages;
  state.counters["page_by_page_ms"] = 1000 * by_page / n;
  state.counters["one_pass_ms"] = 1000 * one_pass / n;
  state.counters["ratio"] = by_page / one_pass;
  state.counters["device_calls"] = static_cast<double>(calls_by_page);
  state.counters["calls_one_pass"] = static_cast<double>(calls_one_pass);
}

}  // namespace bench_support
