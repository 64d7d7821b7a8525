#pragma once
// A check inside a fuzz target: a failure names its line and condition on
// standard error before it stops the run, so the finding says what broke.
#include <cstdio>
#include <cstdlib>

#define Check(ok)                                                          \
  do {                                                                     \
    if (!(ok)) {                                                           \
      std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #ok); \
      std::abort();                                                        \
    }                                                                      \
  } while (false)
