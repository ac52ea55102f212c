// The window's wording of numbers, counts and dates.
#include "cli/page_words.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace hm::cli {

namespace {

// Indexed by the number of decimal places, so its last entry sets the upper limit of 3 to which
// decimal clamps.
constexpr std::array<std::uint64_t, 4> kPowersOfTen{1, 10, 100, 1000};

// Europe/Samara has kept UTC+4 all year since 2011.
constexpr std::chrono::hours kRealmZoneOffset{4};

// Russian dates put the month in the genitive, as in "5 мая". Index 0 is January, so a month
// number needs 1 subtracted.
constexpr std::array<std::string_view, 12> kMonthsGenitive{
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

// Reads exactly `width` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t width) {
  // On failure `at` stays where it was, here and at a non-digit. The widths used are 2 and 4, so
  // the value can't overflow an int.
  if (at + width > text.size()) {
    return std::nullopt;
  }
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    char c = text[at + i];
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  at += width;
  return value;
}

// Moves on only after a match, which lets callers try alternatives in turn, such as "T" and then a
// space.
bool take(std::string_view text, std::size_t& at, char expected) {
  if (at < text.size() && text[at] == expected) {
    ++at;
    return true;
  }
  return false;
}

// "YYYY-MM-DD", optionally followed by "THH:MM" (or a space for the T), ":SS", a fraction, and
// "Z" or "±HH:MM" (or "±HHMM").
std::optional<std::chrono::sys_seconds> parse_stamp(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  auto y = digits(text, at, 4);
  if (!y || !take(text, at, '-')) {
    return std::nullopt;
  }
  auto m = digits(text, at, 2);
  if (!m || !take(text, at, '-')) {
    return std::nullopt;
  }
  auto d = digits(text, at, 2);
  if (!d) {
    return std::nullopt;
  }
  if (*m < 1 || *m > 12 || *d < 1 || *d > 31) {
    return std::nullopt;
  }
  // A day past the month's end runs on into the next month ("02-30" is 2 March), as the
  // window's date parser reads it.
  year_month_day first{year{*y}, month{static_cast<unsigned>(*m)}, day{1}};
  sys_seconds moment{sys_days{first} + days{*d - 1}};
  // A bare date means midnight UTC, which date_time then shows as 04:00 of the same day.
  if (at == text.size()) {
    return moment;
  }
  if (!take(text, at, 'T') && !take(text, at, ' ')) {
    return std::nullopt;
  }
  auto hh = digits(text, at, 2);
  if (!hh || *hh > 24 || !take(text, at, ':')) {
    return std::nullopt;
  }
  auto mm = digits(text, at, 2);
  if (!mm || *mm > 59) {
    return std::nullopt;
  }
  int ss = 0;
  if (take(text, at, ':')) {
    auto seconds_read = digits(text, at, 2);
    if (!seconds_read || *seconds_read > 59) {
      return std::nullopt;
    }
    ss = *seconds_read;
    if (take(text, at, '.')) {
      // Fraction digits are checked and skipped without being added to the time, as the display
      // stops at minutes; a dot with no digit after it is refused.
      std::size_t fraction_start = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
      }
      if (at == fraction_start) {
        return std::nullopt;
      }
    }
  }
  if (*hh == 24 && (*mm != 0 || ss != 0)) {
    return std::nullopt;  // 24:00:00 alone, the end of the day
  }
  // Hour 24 needs no special case, as adding 24 hours lands on the next day's midnight.
  moment += hours{*hh} + minutes{*mm} + seconds{ss};
  // A time without a zone is read as UTC, just like one ending in "Z". Anything after the "Z"
  // makes the stamp invalid.
  if (at == text.size() || take(text, at, 'Z')) {
    return at == text.size() ? std::optional(moment) : std::nullopt;
  }
  // Reading text[at] is within bounds, because the end of the text has already returned above. An
  // unknown character yields sign 0, which is rejected once the hour digits have been tried.
  int sign = text[at] == '+' ? 1 : text[at] == '-' ? -1 : 0;
  ++at;
  auto offset_h = digits(text, at, 2);
  if (sign == 0 || !offset_h || *offset_h > 23) {
    return std::nullopt;
  }
  // The result is ignored on purpose: the colon is optional, so +0400 and +04:00 read alike.
  take(text, at, ':');
  auto offset_m = digits(text, at, 2);
  if (!offset_m || *offset_m > 59 || at != text.size()) {
    return std::nullopt;
  }
  // Subtracting the offset gives UTC: 12:00+03:00 becomes 09:00, and 12:00-05:00 becomes 17:00.
  return moment - sign * (hours{*offset_h} + minutes{*offset_m});
}

}  // namespace

std::string decimal(double value, int digits_after) {
  int places = std::clamp(digits_after, 0, 3);
  // A double times at most 1000 fits the 64-bit mantissa of long double exactly, so the tie test
  // below sees the double's own value.
  long double scaled = std::fabs(static_cast<long double>(value)) *
                       static_cast<long double>(kPowersOfTen[static_cast<std::size_t>(places)]);
  // Infinity, NaN and huge values are left to snprintf, since converting them to a 64-bit integer
  // below could be out of range, which is undefined. The decimal point is then turned into the
  // Russian comma.
  if (!std::isfinite(scaled) || scaled >= 1e18L) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string shown(text);
    if (auto point = shown.find('.'); point != std::string::npos) {
      shown[point] = ',';
    }
    return shown;
  }
  long double whole = std::floor(scaled);
  // Ties round away from zero, where printf would usually round an exact tie to even: 2.25 with
  // one place scales to 22.5, becomes 23 units and shows as "2,3".
  auto units = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
  // The sign depends on the rounded units, so -0.04 with one place shows "0,0" and not "-0,0".
  std::string shown = units != 0 && value < 0 ? "-" : "";
  std::uint64_t power = kPowersOfTen[static_cast<std::size_t>(places)];
  shown += std::to_string(units / power);
  if (places > 0) {
    std::string fraction = std::to_string(units % power);
    shown += ',';
    // Restores the zeros that to_string drops: 1.05 with two places is 105 units, whose remainder
    // 5 must be written "05" to give "1,05".
    shown.append(static_cast<std::size_t>(places) - fraction.size(), '0');
    shown += fraction;
  }
  return shown;
}

std::string gigabytes(std::uint64_t bytes) {
  return decimal(static_cast<double>(bytes) / 1e9, 1);
}

std::string megabytes(std::uint64_t bytes) {
  // One decimal below ten million bytes, none from there on: 2,500,000 gives "2,5" and 12,345,678
  // gives "12".
  return decimal(static_cast<double>(bytes) / 1e6, bytes < 10'000'000 ? 1 : 0);
}

std::string size_hint(std::uint64_t bytes) {
  // The unit is chosen by the raw byte count before rounding, so 999,999,999 bytes reads as "1000
  // МБ".
  if (bytes >= 1'000'000'000) {
    return "— " + gigabytes(bytes) + " ГБ";
  }
  return "— " + megabytes(bytes) + " МБ";
}

std::string_view plural(std::int64_t n, std::string_view one, std::string_view few,
                        std::string_view many) {
  std::int64_t last = n % 10;
  // The last two digits are needed for the teens, which take `many` whatever their last digit: 21
  // takes `one` but 11 `many`, and 22 takes `few` but 12 `many`.
  std::int64_t last_two = n % 100;
  if (last == 1 && last_two != 11) {
    return one;
  }
  if (last >= 2 && last <= 4 && !(last_two >= 12 && last_two <= 14)) {
    return few;
  }
  return many;
}

std::string date_time(std::string_view stamp) {
  using namespace std::chrono;
  auto moment = parse_stamp(stamp);
  if (!moment) {
    return "—";
  }
  // The shift comes before the split into day and clock so that the date is the local one too:
  // 2024-05-31T21:30Z becomes "1 июня в 01:30".
  auto local = *moment + kRealmZoneOffset;
  // floor goes to the earlier midnight even for moments before 1970, so the clock part is never
  // negative.
  auto day_start = floor<days>(local);
  year_month_day date{day_start};
  hh_mm_ss clock{local - day_start};
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()));
  std::string shown = std::to_string(static_cast<unsigned>(date.day()));
  shown += ' ';
  shown += kMonthsGenitive[static_cast<unsigned>(date.month()) - 1];
  shown += " в ";
  shown += time;
  return shown;
}

std::int64_t count_of(const Json& value) {
  // The library's is_number_integer is also true for unsigned numbers, hence the second test;
  // those go to the next branch, which caps values too large for a signed result.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    return value.get<std::int64_t>();
  }
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    return n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(n);
  }
  if (value.is_number_float()) {
    double n = std::trunc(value.get<double>());
    // Slightly under 2^63 (about 9.22e18), so the cast stays in range. Larger values, infinities
    // and NaN give 0, whereas oversized unsigned integers are capped at the maximum.
    constexpr double kLimit = 9.2e18;
    return std::isfinite(n) && std::fabs(n) < kLimit ? static_cast<std::int64_t>(n) : 0;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole string must be a number: "12" gives 12, but "12x", " 12" and an empty string give
    // 0.
    return error == std::errc{} && end == text.data() + text.size() ? n : 0;
  }
  return 0;
}

std::uint64_t bytes_of(const Json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>();
  }
  // Negative numbers fall through to 0 instead of wrapping to huge sizes. Floats and numeric
  // strings also give 0 here, unlike in count_of.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return 0;
}

std::string text_of(const Json& value) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_null()) {
    return "";
  }
  // Other types become compact JSON, so true reads "true". The replace handler puts U+FFFD for
  // invalid UTF-8 in nested strings, where the default would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace hm::cli
