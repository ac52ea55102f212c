// Errors as values: every fallible operation returns Result<T>, whose error carries a stable code
// that programs switch on and the player's sentence. Front ends show the text and act on the
// code; the text keeps the markers the page contract names ("AUTH:", "PAUSED"). A damaged file
// is told by its code (hash) alone: its sentence carries no marker.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace hm {

enum class ErrorCode {
  kFailed,       // an operation failed; the text says what and why
  kUsage,        // a wrong call: unknown command, missing or mistyped argument
  kAuth,         // the site rejected the session token
  kPaused,       // stopped on the player's request
  kBusy,         // another job holds the job slot
  kHash,         // a downloaded file failed its digest
  kNetwork,      // the site could not be reached
  kServer,       // the site answered with an error or an unreadable reply
  kDisk,         // a file or folder could not be read or written
  kConflict,     // refused because of what is installed or chosen: only the player can lift it
  kRefused,      // not possible in the current state (not logged in, own client, no client)
  kUnavailable,  // not in this build
  kInternal,     // a fault of the launcher itself
};

// The code's name as front ends send it: "failed", "usage", "auth", …
std::string_view code_name(ErrorCode code);

struct Error {
  ErrorCode code = ErrorCode::kFailed;
  std::string text;

  bool operator==(const Error&) const = default;
};

template <typename T>
using Result = std::expected<T, Error>;

// Result<void> helpers: `return ok();`, `return fail(ErrorCode::kDisk, "…");`, `return fail(e);`
inline Result<void> ok() {
  return {};
}
inline std::unexpected<Error> fail(ErrorCode code, std::string text) {
  return std::unexpected<Error>(Error{code, std::move(text)});
}
inline std::unexpected<Error> fail(std::string text) {
  return fail(ErrorCode::kFailed, std::move(text));
}
inline std::unexpected<Error> fail(Error error) {
  return std::unexpected<Error>(std::move(error));
}

// and_then and transform as free functions (GCC 12's std::expected has no monadic members).
// and_then: `f` takes the value (nothing for Result<void>) and returns a Result of its own.
template <typename T, typename F>
auto and_then(Result<T> result, F&& f) {
  if constexpr (std::is_void_v<T>) {
    using Next = std::invoke_result_t<F>;
    return result ? std::invoke(std::forward<F>(f))
                  : Next(std::unexpect, std::move(result).error());
  } else {
    using Next = std::invoke_result_t<F, T&&>;
    return result ? std::invoke(std::forward<F>(f), std::move(*result))
                  : Next(std::unexpect, std::move(result).error());
  }
}
// transform: `f` takes the value (nothing for Result<void>) and returns a plain value.
template <typename T, typename F>
auto transform(Result<T> result, F&& f) {
  return and_then(std::move(result), [&f](auto&&... value) {
    using U = std::invoke_result_t<F, decltype(value)...>;
    return Result<U>(std::invoke(std::forward<F>(f), std::forward<decltype(value)>(value)...));
  });
}

// The error of the first failed one of `results` (in argument order), if any: records read member
// by member fail with the first member that is missing or wrong.
template <typename... Ts>
std::optional<Error> first_error(const Result<Ts>&... results) {
  std::optional<Error> error;
  ((error || results ? void() : void(error = results.error())), ...);
  return error;
}

// The error of a failed result, passed on as the caller's own failure.
template <typename T>
std::unexpected<Error> forward(Result<T>&& failed) {
  return std::unexpected<Error>(std::move(failed).error());
}

// The error with `prefix` put before its text and its code kept.
inline Error prefixed(std::string_view prefix, Error error) {
  error.text.insert(0, prefix);
  return error;
}
// The result with `prefix` put before its error's text, if it failed.
template <typename T>
Result<T> prefixed(std::string_view prefix, Result<T> result) {
  if (!result) {
    return std::unexpected<Error>(prefixed(prefix, std::move(result).error()));
  }
  return result;
}

// "AUTH:" opens a text when the site rejected the session token.
inline constexpr std::string_view kAuthMarker = "AUTH:";
// A run stopped on the player's request fails with exactly this text.
inline constexpr std::string_view kPaused = "PAUSED";

inline Error paused_error() {
  return {ErrorCode::kPaused, std::string(kPaused)};
}

}  // namespace hm
