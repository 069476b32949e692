#pragma once

// Marks a hot pixel loop to be built a second and third time for wider
// vector units (AVX2 with FMA, AVX-512); the loader picks the best one the
// machine has. Contracting multiply-adds is allowed inside: the kernels
// round once at the end and need no bit-exact intermediate sums.
// Not under ThreadSanitizer: it instruments the resolver that picks the
// version, which the loader runs before the sanitizer's runtime is set up.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define QM_VECTOR_KERNEL                                                                                              \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), optimize("fp-contract=fast")))
#else
#define QM_VECTOR_KERNEL
#endif
