/*
 * Replaces the program's global operator new and delete with versions built on malloc and free
 * that can count allocations. The new operators share one helper, which adds to a global counter
 * while a switch is on. AllocationCount resets the counter and turns the switch on, and its
 * destructor turns it off, so keep only one alive at a time.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC pairs the replaced operators below with its built-in ones and warns about a mismatch that
// is not there: both sides of the pair are replaced here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* CountedAllocation(std::size_t size) noexcept {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so at least one byte is
  // requested.
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace hr::test {

AllocationCount::AllocationCount() {
  gAllocations = 0;
  gCounting = true;
}

AllocationCount::~AllocationCount() { gCounting = false; }

long AllocationCount::Get() const { return gAllocations.load(); }

}  // namespace hr::test
