#pragma once
// Whether the tests and the program are built with AddressSanitizer, whose
// run-time reads /proc as a program starts: a run without /proc cannot be.

namespace logarix::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline constexpr const char* kNoProcUnderSanitizers =
    "the sanitizers' run-time reads /proc as the program starts";

}  // namespace logarix::testing
