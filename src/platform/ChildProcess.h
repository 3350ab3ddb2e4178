#pragma once

#include <sys/types.h>

namespace platform::ChildProcess {

// What every child of this program does first, between its fork and its exec: it
// dies with the program, and keeps nothing of the program's but what it was started to use.
//
// Killed with the program (PR_SET_PDEATHSIG): a child left running after a killed program would go
// on with work nobody waits for, holding what it inherited. parent is the program's process id,
// taken before the fork: a child whose program died before it could ask ends at once. The signal
// comes when the thread that forked ends, not only the program: a child is started and waited for
// by one thread.
//
// Every descriptor from 3 up that keep does not name is marked to close at the exec (the
// starter's own descriptors must live until the exec): an inherited descriptor holds what the
// program holds through it (the flock of the workstations' lock file, an open file description's
// locks) for as long as the child lives, the program gone or not. Those keep names stay as they
// are.
//
// Async-signal-safe, as the child of a program with threads must be: system calls only, nothing
// taken from the heap.
void prepare(pid_t parent, const int* keep, int count);

} // namespace platform::ChildProcess
