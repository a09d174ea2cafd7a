#pragma once
// Start-up measurement, off unless KORVIDAN_REPORT_FIRST_PAINT is set in the environment. Then,
// once the first top-level window has been painted, one line goes to stderr and the process ends:
//   first-paint mono_ns=<CLOCK_MONOTONIC> since_start_ms=<since the process started> cpu_ns=<CPU
//   time of all threads> vmhwm_kb=<peak RSS>
// mono_ns lets a launcher subtract its own spawn time; since_start_ms comes from the kernel's
// process start time, which has only clock-tick (10 ms) resolution.
// With KORVIDAN_REPORT_FIRST_PAINT=ready the process goes on after its first paint until the
// program reports its start-up complete, and a second line follows:
//   ready mono_ns=<…> cpu_ns=<…> vmhwm_kb=<…>

namespace app {

void installStartupProbe();
// Every window is built: the end of start-up work (a no-op unless the probe waits for it).
void reportStartupComplete();

// The same figures, for benchmarks that measure in-process.
long long monotonicNs();
long long peakResidentKb();  // VmHWM, 0 when unreadable

}  // namespace app
