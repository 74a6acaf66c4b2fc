#pragma once
// The bound on the running test (test_bound.cpp): a unit test's by default, a journey's once it starts the
// program.

namespace tandro::test {

// The running test starts the program, as a journey does: its bound is a journey's
// (TANDRO_TEST_JOURNEY_BOUND), counted from its start, where it had a shorter one. Nothing where the test
// has no bound.
void startsTheProgram();

} // namespace tandro::test
