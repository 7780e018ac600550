// One reset of the process-wide state for the tests: every test that touches the g_* values
// calls it in SetUp (and TearDown where a later test of another suite must not see its values)
// instead of putting values back by hand.
#pragma once

// Puts the screen set-up, the device link, the editing state, the send state and the output
// window's state back to their start values (each object's Reset). The mutexes stay as they
// are, an open device connection is not closed and the language texts are left as chosen.
// Only while no worker thread of the program runs.
void ResetProcessState();
