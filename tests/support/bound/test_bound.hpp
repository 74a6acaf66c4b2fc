#pragma once
// The bound on the running test (test_bound.cpp): a unit test's by default, a journey's once it starts the
// program.

namespace tandro::test {

// The running test starts the program, as a journey does: its bound is a journey's
// (TANDRO_TEST_JOURNEY_BOUND), counted from its start, where it had a shorter one. Nothing where the test
// has no bound.
void startsTheProgram();

// A process group the test started apart from its own (a desktop's server, in a group of its own so that
// what it starts ends with it) ends with the test too when the bound ends it; until it is let go.
void endsWithTheTest(int group);
void letGo(int group);

} // namespace tandro::test
