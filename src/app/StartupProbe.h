#pragma once
// Start-up measurement, off unless KORVIDAN_REPORT_FIRST_PAINT is set in the environment. Then,
// once the first top-level window has been painted, one line goes to stderr and the process ends:
//   first-paint mono_ns=<CLOCK_MONOTONIC> since_start_ms=<since the process started> vmhwm_kb=<peak RSS>
// mono_ns lets a launcher subtract its own spawn time; since_start_ms comes from the kernel's
// process start time, which has only clock-tick (10 ms) resolution.

namespace app {

void installStartupProbe();

// The same figures, for benchmarks that measure in-process.
long long monotonicNs();
long long peakResidentKb();  // VmHWM, 0 when unreadable

}  // namespace app
