// Numbers, counts and dates worded as the launcher window words them: a decimal comma, gigabytes
// and megabytes of 10^9 and 10^6 bytes, Russian plural forms, and dates in the realm's time zone.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace hm::cli {

// `value` with `digits` decimals (0 to 3) after a comma. Rounded as the window rounds: to the
// nearest, a tie away from zero, on the exact value of the double.
std::string decimal(double value, int digits);

// 16200000000 -> "16,2"
std::string gigabytes(std::uint64_t bytes);
// One decimal below 10 MB ("1,2"), none from there ("12").
std::string megabytes(std::uint64_t bytes);
// "— 2,5 ГБ" from 10^9 bytes, else "— 12 МБ": the size hint after an improvement's title.
std::string size_hint(std::uint64_t bytes);

// The form of a Russian noun for `n`: `one` (1, 21, 101), `few` (2-4, 22-24), `many` (the rest,
// 11-14 included). Negative counts take the form of their last digits as written.
std::string_view plural(std::int64_t n, std::string_view one, std::string_view few,
                        std::string_view many);

// An ISO 8601 time stamp as day, month and time in Europe/Samara: "2025-05-03T10:00:00Z" ->
// "3 мая в 14:00". A stamp without an offset counts as UTC; an empty or unreadable one is "—".
std::string date_time(std::string_view stamp);

// A count from an outside document: integers as they are, other numbers without their fraction,
// text that is a whole number read as one; anything else is 0.
std::int64_t count_of(const Json& value);

// A size in bytes from a record: a whole number from 0 up as it is; anything else is 0.
std::uint64_t bytes_of(const Json& value);

// A document member as text: a string as it is, null or absent as "", anything else as JSON.
std::string text_of(const Json& value);

}  // namespace hm::cli
