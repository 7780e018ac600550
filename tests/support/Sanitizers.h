// What the tests must know of the sanitizer builds they may run in.
#pragma once

namespace vx::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// How long work that must end "at once" may take before a test calls it a hang (work that
// once hung, or grew with the square of its input, took minutes). A sanitizer build runs such
// work several times slower, and CI runs the tests side by side on two cores.
inline constexpr int kAtOnceMs = kSanitized ? 10000 : 1000;

} // namespace vx::test
