#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif !defined(__aarch64__)
#include <thread>
#endif

namespace brisel::fast {

// One step of a busy wait: tells the core that this thread only spins, so
// that the other hardware thread of the core, or the one being waited for,
// runs on. Where the processor has no such hint the thread gives way.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield" ::: "memory");
#else
  std::this_thread::yield();
#endif
}

}  // namespace brisel::fast
