// The heap a benchmark binary holds and the most it held at once, counted at the allocation
// functions, which this header replaces: include it in one source file of a binary only. The
// benchmarks that use it are single-threaded.
#pragma once
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "bench/measure_time.h"

namespace bench_support {

struct HeapCount {
  std::size_t held = 0;
  std::size_t peak = 0;
};
inline HeapCount g_heap;

// Heap bytes held now.
inline std::size_t heap_held() { return g_heap.held; }
// The most held since the last start_heap_peak.
inline std::size_t heap_peak() { return g_heap.peak; }
inline void start_heap_peak() { g_heap.peak = g_heap.held; }

// Calls work(): its thread CPU time is added to seconds, and the most heap it held at once above what
// was held before it raises peak; the result is work's.
template <class Work>
auto measured_call(Work work, double& seconds, std::size_t& peak) {
  const std::size_t before = heap_held();
  start_heap_peak();
  const double t = thread_cpu_seconds();
  auto result = work();
  seconds += thread_cpu_seconds() - t;
  peak = std::max(peak, heap_peak() - before);
  return result;
}

inline void* heap_take(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (p) {
    g_heap.held += malloc_usable_size(p);
    if (g_heap.held > g_heap.peak) g_heap.peak = g_heap.held;
  }
  return p;
}

inline void heap_give(void* p) {
  if (!p) return;
  g_heap.held -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace bench_support

void* operator new(std::size_t n) {
  if (void* p = bench_support::heap_take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = bench_support::heap_take(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bench_support::heap_take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bench_support::heap_take(n); }
void operator delete(void* p) noexcept { bench_support::heap_give(p); }
void operator delete[](void* p) noexcept { bench_support::heap_give(p); }
void operator delete(void* p, std::size_t) noexcept { bench_support::heap_give(p); }
void operator delete[](void* p, std::size_t) noexcept { bench_support::heap_give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench_support::heap_give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench_support::heap_give(p); }
