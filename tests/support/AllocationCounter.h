// Counting heap allocations, for the tests that show a steady frame allocates nothing. A test
// program that links this replaces the global operator new and delete, so it is a program of
// its own (hr_add_allocation_test).
#pragma once

namespace hr::test {

// Counts every heap allocation from construction to destruction (all threads).
class AllocationCount {
public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  long Get() const;
};

}  // namespace hr::test
