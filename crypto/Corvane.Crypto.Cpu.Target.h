#pragma once
// Compiles the functions between VELMORA_TARGET_BEGIN("avx2") and VELMORA_TARGET_END for extra
// instruction sets. GCC and clang spell such a region differently, and clang ignores GCC's form.

#define VELMORA_PRAGMA(...) _Pragma(#__VA_ARGS__)

#if defined(__clang__)
#define VELMORA_TARGET_BEGIN(features)                                                            \
    VELMORA_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define VELMORA_TARGET_END VELMORA_PRAGMA(clang attribute pop)
#else
#define VELMORA_TARGET_BEGIN(features)                                                            \
    VELMORA_PRAGMA(GCC push_options) VELMORA_PRAGMA(GCC target(features))
#define VELMORA_TARGET_END VELMORA_PRAGMA(GCC pop_options)
#endif
