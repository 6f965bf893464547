#pragma once

// Whether this build runs under AddressSanitizer, whose quarantine keeps
// freed memory resident: memory-growth checks stand aside for its own leak
// check there.

namespace vandrel::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace vandrel::testing
