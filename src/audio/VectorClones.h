#pragma once

// Marks a hot loop to be built twice, for the baseline x86-64 and for AVX2 processors; the loader
// picks one for the processor it runs on. No fused multiply-add is enabled, so as long as a loop
// keeps the order of its sums, both versions give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SKERRYVALE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SKERRYVALE_VECTOR_CLONES
#endif
