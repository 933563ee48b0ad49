#pragma once
// Standard-library pieces that not every toolchain we build with provides yet: the browser
// build's C++ library has coroutines only under std::experimental, no floating-point
// to_chars/from_chars, no bit_cast and no source_location. Everything else in the code uses these
// names, so the numbers print and parse the same on every build.

#include <version>

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif
// The header alone says nothing: clang 14 finds libstdc++'s <source_location> but has not the
// builtin it needs, so the header defines nothing there.
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace engine::portable {

namespace fallback {
// Where a call was made, from the compiler's own builtins: as a default argument it names the
// caller's line, as std::source_location::current() does.
class source_location {
public:
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             unsigned line = __builtin_LINE()) noexcept {
        source_location at;
        at.file_ = file;
        at.function_ = function;
        at.line_ = line;
        return at;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
}  // namespace fallback

#if defined(__cpp_lib_source_location)
using std::source_location;
#else
using fallback::source_location;
#endif

// Stand-ins written with the C library; always built, so the tests can hold them against the
// standard versions where those exist.
namespace fallback {
// The shortest text that reads back as exactly v, fixed or scientific, whichever is shorter.
std::to_chars_result shortest(char* first, char* last, float v);
// As printf's %.*g.
std::to_chars_result general(char* first, char* last, double v, int precision);
// The general form of std::from_chars: no leading space, '+' or hex prefix; out-of-range
// leaves v unchanged.
std::from_chars_result parse(const char* first, const char* last, float& v);
std::from_chars_result parse(const char* first, const char* last, double& v);
}  // namespace fallback

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result to_chars(char* first, char* last, float v) {
    return std::to_chars(first, last, v);
}
inline std::to_chars_result to_chars_general(char* first, char* last, double v, int precision) {
    return std::to_chars(first, last, v, std::chars_format::general, precision);
}
#else
inline std::to_chars_result to_chars(char* first, char* last, float v) {
    return fallback::shortest(first, last, v);
}
inline std::to_chars_result to_chars_general(char* first, char* last, double v, int precision) {
    return fallback::general(first, last, v, precision);
}
#endif

// std::from_chars for integers and floating point alike.
template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& v) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>)
        return fallback::parse(first, last, v);
    else
#endif
        return std::from_chars(first, last, v);
}

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To bit_cast(const From& from) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace engine::portable
