#pragma once
// How the process's heap behaves, set once at startup by the program (and by the benchmarks, so that they
// measure what the program runs with).

namespace fw {

// Freed memory stays in the heap instead of going back to the system: a bulk run that frees and allocates
// a chunk's rows again and again would otherwise pay the system's page faults for the same memory each
// time (on a virtual machine they cost more than most of the work). Large blocks come from the heap too.
void ConfigurarMemoriaDoProcesso();

} // namespace fw
