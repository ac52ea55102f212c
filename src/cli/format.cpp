// The page's rules in C++, filling the words of ui/words.json.
#include "cli/format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/unicode.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

// Indexed by the number of decimals, which decimal() clamps to 0..3 to stay inside the table.
constexpr std::array<std::uint64_t, 4> kPowersOfTen{1, 10, 100, 1000};
// The largest whole number a double (and so the page) holds exactly.
constexpr std::int64_t kLargestCount = (std::int64_t{1} << 53) - 1;

std::string unknown() {
  return std::string(word({"unknown"}));
}

// ---- dates ---------------------------------------------------------------

// Reads exactly `width` digits at `at`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t width) {
  // `at` moves only when the whole field is read; a short or non-digit field leaves it where it
  // was.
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

// Moves past `expected` only on a match, so a caller can try another character at the same place,
// as read_stamp does with 'T' and then a space.
bool take(std::string_view text, std::size_t& at, char expected) {
  if (at < text.size() && text[at] == expected) {
    ++at;
    return true;
  }
  return false;
}

// The fields as written. read_stamp checks the range of the zone alone; date_time checks the date
// and the clock before it calculates with them.
struct Stamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int zone_minutes = 0;  // east of UTC
};

// "YYYY", "YYYY-MM" or "YYYY-MM-DD", optionally followed by "T" (or a space), "HH:MM",
// optionally ":SS" with a fraction, and "Z", "±HH:MM" or "±HHMM" (format.js's STAMP).
std::optional<Stamp> read_stamp(std::string_view text) {
  // Month and day start at 1 so that a shorter stamp is still a date: "2024" means 1 January 2024.
  Stamp s{.month = 1, .day = 1};
  std::size_t at = 0;
  auto y = digits(text, at, 4);
  if (!y) {
    return std::nullopt;
  }
  s.year = *y;
  for (int* part : {&s.month, &s.day}) {
    // No '-' simply ends the date part, but a '-' without two digits after it refuses the whole
    // stamp.
    if (!take(text, at, '-')) {
      break;
    }
    auto read = digits(text, at, 2);
    if (!read) {
      return std::nullopt;
    }
    *part = *read;
  }
  if (at == text.size()) {
    return s;
  }
  if (!take(text, at, 'T') && !take(text, at, ' ')) {
    return std::nullopt;
  }
  auto hh = digits(text, at, 2);
  // An hour needs its ":MM": "T10" alone leaves `mm` empty and is refused by the same test as a
  // bad hour.
  auto mm = hh && take(text, at, ':') ? digits(text, at, 2) : std::nullopt;
  if (!mm) {
    return std::nullopt;
  }
  s.hour = *hh;
  s.minute = *mm;
  if (take(text, at, ':')) {
    auto ss = digits(text, at, 2);
    if (!ss) {
      return std::nullopt;
    }
    s.second = *ss;
    if (take(text, at, '.')) {
      // The fraction's digits are passed over and dropped, but a '.' needs at least one:
      // "10:00:05.9" reads as second 5, "10:00:05." is refused.
      const std::size_t fraction = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
      }
      if (at == fraction) {
        return std::nullopt;
      }
    }
  }
  // A time without a zone keeps zone_minutes at 0 and so counts as UTC.
  if (at == text.size()) {
    return s;
  }
  if (take(text, at, 'Z')) {
    return at == text.size() ? std::optional(s) : std::nullopt;
  }
  // The end of the text was ruled out above, so text[at] is in range. Any character but a sign
  // gives 0, which leaves zone_h empty and the stamp refused.
  int sign = text[at] == '+' ? 1 : text[at] == '-' ? -1 : 0;
  ++at;
  auto zone_h = sign != 0 ? digits(text, at, 2) : std::nullopt;
  // The result is ignored because the colon is optional: "+03:30" and "+0330" both give 210
  // minutes, "-0330" gives -210.
  take(text, at, ':');
  auto zone_m = zone_h ? digits(text, at, 2) : std::nullopt;
  if (!zone_m || at != text.size() || *zone_h > 23 || *zone_m > 59) {
    return std::nullopt;
  }
  s.zone_minutes = sign * (*zone_h * 60 + *zone_m);
  return s;
}

// ---- paragraphs --------------------------------------------------------------

// The length of a line break at `at`: CR LF, LF or CR; 0 when there is none.
std::size_t line_break(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return 0;
  }
  // CR LF must count as one break of two bytes; taken as two breaks, a plain Windows line end
  // would look like an empty line and split a paragraph.
  if (text[at] == '\r') {
    return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  }
  return text[at] == '\n' ? 1 : 0;
}

// The length of a paragraph break at `at`: a line break, then one or more lines of nothing but
// spaces and tabs, each ended by a line break; 0 when there is none.
std::size_t separator(std::string_view text, std::size_t at) {
  std::size_t end = at + line_break(text, at);
  if (end == at) {
    return 0;
  }
  // `matched` moves on only when a blank line is complete, so a single line break returns 0. For
  // "\n \n\nB", `end` goes 1, 3, 4 and the result is 4. Spaces that lead into a line with text are
  // not part of the separator.
  std::size_t matched = at;
  for (;;) {
    std::size_t next = end;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
      ++next;
    }
    std::size_t ended = line_break(text, next);
    if (ended == 0) {
      break;
    }
    end = next + ended;
    matched = end;
  }
  return matched - at;
}

// `text` without the white space String.prototype.trim takes off both ends.
std::string_view trim_as_the_page(std::string_view text) {
  // JavaScript's trim differs from White_Space in two places: it keeps U+0085 and removes U+FEFF.
  auto trimmed = [](char32_t c) { return (is_white_space(c) && c != 0x85) || c == 0xFEFF; };
  std::size_t start = 0;
  while (start < text.size()) {
    auto c = decode_utf8(text, start);
    if (!c || !trimmed(c->value)) {
      break;
    }
    start += c->length;
  }
  std::size_t end = text.size();
  // The same from the back, one code point at a time. `end > start` stops it when the text was all
  // white space, and bytes that do not decode end the trimming at either side.
  while (end > start) {
    std::size_t at = previous_code_point(text, end);
    auto c = decode_utf8(text, at);
    if (!c || !trimmed(c->value)) {
      break;
    }
    end = at;
  }
  return text.substr(start, end - start);
}

// ---- the client rows -------------------------------------------------------

// Whether every fact a row names holds: the status's members, and the page's own two.
bool holds(const Json& when, const Json& status, std::string_view last_run, bool outdated) {
  // All named facts must match, so an empty `when` holds for any status. A fact the status lacks
  // compares as null, and the names lastRun and outdated are taken from the arguments even if the
  // status has members so named.
  for (const auto& [name, value] : when.items()) {
    Json fact = name == "lastRun"    ? Json(std::string(last_run))
                : name == "outdated" ? Json(outdated)
                : status.is_object() ? status.value(name, Json())
                                     : Json();
    if (fact != value) {
      return false;
    }
  }
  return true;
}

// The timeline entry of the current phase, when the document names one that is listed.
std::optional<Json> current_phase(const Json& answer) {
  // `answer` must be an object, as value() throws on other types; realm_view calls this only once
  // it has found `online` true in it.
  const Json phase = answer.value("phase", Json());
  const Json current = phase.is_object() ? phase.value("current", Json()) : Json();
  const Json timeline = phase.is_object() ? phase.value("timeline", Json()) : Json();
  if (!current.is_string() || current.get_ref<const std::string&>().empty() ||
      !timeline.is_array()) {
    return std::nullopt;
  }
  for (const auto& entry : timeline) {
    if (entry.is_object() && entry.value("id", Json()) == current) {
      return entry;
    }
  }
  return std::nullopt;
}

// Null and "" count as not given, while 0 and false count as given; realm_view rules those two out
// itself for `since`.
bool given(const Json& value) {
  return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

}  // namespace

std::string decimal(double value, int digits_after) {
  int places = std::clamp(digits_after, 0, 3);
  // A double times at most 1000 fits the 64-bit mantissa of long double exactly, so the tie test
  // below sees the double's own value.
  long double scaled = std::fabs(static_cast<long double>(value)) *
                       static_cast<long double>(kPowersOfTen[static_cast<std::size_t>(places)]);
  // Infinities, NaN and figures from 1e18 up go through snprintf. Below that limit the floor fits
  // a 64-bit unsigned integer, so the cast further down cannot overflow.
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
  // The sign was taken off above, so a half rounds away from zero: 2.25 with one place scales to
  // 22.5, gives 23 units and shows as "2,3", and -2.25 as "-2,3".
  auto units = static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
  std::string shown = value < 0 ? "-" : "";
  std::uint64_t power = kPowersOfTen[static_cast<std::size_t>(places)];
  shown += std::to_string(units / power);
  if (places > 0) {
    std::string fraction = std::to_string(units % power);
    shown += ',';
    // The remainder loses its leading zeros as a number and gets them back here: 1.05 with two
    // places is 105 units, a remainder of "5", and so "1,05".
    shown.append(static_cast<std::size_t>(places) - fraction.size(), '0');
    shown += fraction;
  }
  return shown;
}

// Decimal gigabytes of 10^9 bytes: 1,500,000,000 gives "1,5".
std::string gigabytes(std::uint64_t bytes) {
  return decimal(static_cast<double>(bytes) / 1e9, 1);
}

std::string megabytes(std::uint64_t bytes) {
  // The byte count, not the rounded figure, decides on the decimal: 9,999,999 shows as "10,0" and
  // 10,000,000 as "10".
  return decimal(static_cast<double>(bytes) / 1e6, bytes < 10'000'000 ? 1 : 0);
}

std::string speed_text(std::uint64_t bytes_per_second) {
  // Bytes become megabits: 1,250,000 bytes a second is "10,0". The cast comes before the
  // multiplication by 8, which could overflow in 64 bits.
  return fill(word({"figures", "speed"}),
              {{"n", decimal(static_cast<double>(bytes_per_second) * 8 / 1e6, 1)}});
}

std::string time_left(std::uint64_t bytes_left, std::uint64_t bytes_per_second) {
  // No speed means no estimate, and the divisions below need a divisor above zero.
  if (bytes_per_second == 0) {
    return "";
  }
  // Rounded to the nearest second, a half up, without overflow for any 64-bit figures.
  const std::uint64_t rest = bytes_left % bytes_per_second;
  // The comparison stands for 2 * rest >= bytes_per_second, whose doubling could overflow; the
  // subtraction cannot, since rest is the smaller. 7 bytes at 2 a second give 3 with rest 1, and 1
  // >= 1 makes it 4.
  const std::uint64_t seconds =
      bytes_left / bytes_per_second + (rest >= bytes_per_second - rest ? 1 : 0);
  // Seconds are cut off, not rounded, when split: 5399 gives 1 hour and 29 minutes.
  const std::uint64_t hours = seconds / 3600;
  const std::uint64_t minutes = seconds % 3600 / 60;
  if (hours > 0) {
    return fill(word({"figures", "hoursLeft"}),
                {{"h", std::to_string(hours)}, {"m", std::to_string(minutes)}});
  }
  // Less than a minute still shows as 1, so the line never says that 0 minutes are left.
  return fill(word({"figures", "minutesLeft"}),
              {{"m", std::to_string(std::max<std::uint64_t>(minutes, 1))}});
}

// `forms` holds the Russian noun forms in the order one, few, many: 1 and 21 take the first, 2 to
// 4 and 22 the second, 0, 5 and 11 to 14 the third. The result is a view into `forms`, so that
// list must outlive it; a missing form gives "".
std::string_view plural(std::int64_t n, const Json& forms) {
  std::int64_t last = n % 10;
  std::int64_t last_two = n % 100;
  std::size_t form = 2;
  if (last == 1 && last_two != 11) {
    form = 0;
  } else if (last >= 2 && last <= 4 && !(last_two >= 12 && last_two <= 14)) {
    form = 1;
  }
  if (!forms.is_array() || form >= forms.size() || !forms[form].is_string()) {
    return "";
  }
  return forms[form].get_ref<const std::string&>();
}

// Reads a count from a number or a string of digits. What is out of range or unreadable becomes 0
// rather than the nearest limit, so callers can print the result without a check.
std::int64_t count_of(const Json& value) {
  auto fits = [](auto n) { return n >= -kLargestCount && n <= kLargestCount; };
  // Comes before the signed branch because is_number_integer() is true for unsigned values too,
  // and a large one must be compared before it is cast to signed.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    return n <= static_cast<std::uint64_t>(kLargestCount) ? static_cast<std::int64_t>(n) : 0;
  }
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    return fits(n) ? n : 0;
  }
  if (value.is_number_float()) {
    // Cuts toward zero, so 3.9 gives 3; the finite test and the range test must both pass before
    // the cast, which is undefined for values that do not fit.
    double n = std::trunc(value.get<double>());
    return std::isfinite(n) && fits(n) ? static_cast<std::int64_t>(n) : 0;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number must fill the whole string: "12" gives 12, while "12 ", "+12" and "" give 0.
    return error == std::errc{} && end == text.data() + text.size() && fits(n) ? n : 0;
  }
  return 0;
}

std::string date_time(const Json& stamp) {
  using namespace std::chrono;
  // A number or any other type that is not a string ends in the unknown word, like a stamp that
  // does not parse.
  auto read = stamp.is_string() ? read_stamp(stamp.get_ref<const std::string&>()) : std::nullopt;
  if (!read) {
    return unknown();
  }
  const Stamp& s = *read;
  const year_month_day date{year{s.year}, month{static_cast<unsigned>(s.month)},
                            day{static_cast<unsigned>(s.day)}};
  // date.ok() refuses days such as 30 February. 24:00:00 is let through as the end of a day and
  // becomes 00:00 of the next one in the sum below.
  const bool fits = date.ok() && s.minute <= 59 && s.second <= 59 &&
                    (s.hour < 24 || (s.hour == 24 && s.minute == 0 && s.second == 0));
  const Json& offset = words({"dates", "utcOffsetMinutes"});
  if (!fits || !offset.is_number_integer()) {
    return unknown();
  }
  // Taking the stamp's own zone off gives UTC, then the offset from the words file gives the shown
  // time, whatever the computer's zone. "2024-05-01T01:30+05:00" is 20:30 UTC on 30 April; with an
  // offset of 180 it shows 23:30 on 30 April.
  const sys_seconds moment = sys_days{date} + hours{s.hour} + minutes{s.minute} +
                             seconds{s.second} - minutes{s.zone_minutes};
  const sys_seconds local = moment + minutes{offset.get<int>()};
  // floor goes to the earlier midnight even before 1970, where a plain cast would round toward
  // zero and leave a negative clock time.
  const sys_days local_day = floor<days>(local);
  const year_month_day shown{local_day};
  const hh_mm_ss clock{local - local_day};
  auto two_digits = [](auto n) {
    std::string text = std::to_string(n.count());
    return text.size() < 2 ? "0" + text : text;
  };
  const std::string time = two_digits(clock.hours()) + ":" + two_digits(clock.minutes());
  const Json& months = words({"dates", "months"});
  // Calendar months start at 1, the list at 0. A list too short for the month leaves the name
  // empty.
  const auto month_index = static_cast<unsigned>(shown.month()) - 1;
  const std::string month_name = months.is_array() && month_index < months.size()
                                     ? text_of(months[month_index])
                                     : std::string();
  return fill(word({"dates", "dateTime"}),
              {{"day", std::to_string(static_cast<unsigned>(shown.day()))},
               {"month", month_name},
               {"time", time}});
}

std::vector<std::string> paragraphs(std::string_view body) {
  std::vector<std::string> found;
  std::size_t start = 0;
  std::size_t at = 0;
  for (;;) {
    std::size_t length = 0;
    // Steps byte by byte to the next separator; CR and LF never occur inside a multi-byte UTF-8
    // sequence, so no letter is split. In "A\n\nB" it stops at 1 with length 2, and the next piece
    // starts at 3.
    while (at < body.size() && (length = separator(body, at)) == 0) {
      ++at;
    }
    // Pieces that are empty after trimming are dropped, so breaks at the start or end of the body
    // add no paragraph.
    if (std::string_view text = trim_as_the_page(body.substr(start, at - start)); !text.empty()) {
      found.emplace_back(text);
    }
    // Tested after the piece is stored, so the text behind the last separator is kept too.
    if (at >= body.size()) {
      return found;
    }
    at += length;
    start = at;
  }
}

// The unit follows the exact size, before rounding: 999,999,999 shows as "1000" in megabytes,
// 1,000,000,000 as "1,0" in gigabytes.
std::string extra_hint(std::uint64_t size) {
  if (size >= 1'000'000'000) {
    return fill(word({"figures", "sizeInGigabytes"}), {{"n", gigabytes(size)}});
  }
  return fill(word({"figures", "sizeInMegabytes"}), {{"n", megabytes(size)}});
}

std::string extras_summary(const Json& list) {
  std::size_t on = 0;
  std::size_t all = list.is_array() ? list.size() : 0;
  for (std::size_t i = 0; i < all; ++i) {
    // The total takes in every entry of the list; `on` counts just the objects whose member is a
    // JSON true.
    on += list[i].is_object() && list[i].value("on", Json()) == Json(true) ? 1 : 0;
  }
  return fill(word({"extras", "summary"}),
              {{"on", std::to_string(on)}, {"all", std::to_string(all)}});
}

std::string extra_line(const ExtraProgress& event) {
  return fill(
      word({"extras", "installing"}),
      {{"title", event.title},
       {"figures", fill(word({"figures", "megabytes"}),
                        {{"done", megabytes(event.done)}, {"total", megabytes(event.total)}})}});
}

std::string answer_text(std::string_view command, const Json& value) {
  // `kind` is the key of the command's wording. Numbers, arrays and objects have none and give "",
  // which leaves it to the caller to show them another way.
  std::string_view kind = value.is_boolean()  ? (value.get<bool>() ? "true" : "false")
                          : value.is_null()   ? "null"
                          : value.is_string() ? "text"
                                              : "";
  if (kind.empty()) {
    return "";
  }
  return fill(word({"answers", command, kind}),
              {{"result", value.is_string() ? value.get<std::string>() : std::string(kind)}});
}

// The order of the tests decides: a pause comes before an error, an error before the command's own
// sentence, and the standard wording for `on` is used when none of them is there. One of the two
// strings is filled and the other left empty.
Outcome extra_outcome(std::string_view title, bool on, const Json& answer) {
  auto member = [&answer](std::string_view name) {
    return answer.is_object() ? answer.value(name, Json()) : Json();
  };
  if (member("paused") == Json(true)) {
    return {fill(word({"answers", "set_extra", "paused"}), {{"title", std::string(title)}}), ""};
  }
  if (Json error = member("error"); error.is_string()) {
    return {"", error.get<std::string>()};
  }
  if (Json value = member("value");
      value.is_string() && !value.get_ref<const std::string&>().empty()) {
    return {value.get<std::string>(), ""};
  }
  return {
      fill(word({"answers", "set_extra", on ? "true" : "false"}), {{"title", std::string(title)}}),
      ""};
}

std::string gigabytes_of(std::uint64_t done, std::uint64_t total) {
  return fill(word({"figures", "gigabytes"}),
              {{"done", gigabytes(done)}, {"total", gigabytes(total)}});
}

std::optional<std::string> progress_line(const Progress& event) {
  if (event.phase == "manifest") {
    return std::string(word({"progress", "manifest"}));
  }
  if (event.phase == "check") {
    return fill(word({"progress", "check"}), {{"file", event.file}});
  }
  if (event.phase == "resume") {
    return fill(word({"progress", "resume"}), {{"figures", gigabytes_of(event.done, event.total)}});
  }
  if (event.phase != "download") {
    // A phase not named here has no line, which differs from an empty one.
    return std::nullopt;
  }
  std::string figures = gigabytes_of(event.done, event.total);
  // Tested before the speed, so a retry shows its own wording even when a speed is still reported.
  if (event.retry) {
    return fill(word({"progress", "retry"}), {{"figures", figures}});
  }
  // Without a speed the time left would be empty, so the figures stand alone.
  if (event.speed == 0) {
    return figures;
  }
  // Unsigned subtraction would wrap to a huge figure if `done` passed `total`.
  const std::uint64_t left = event.total > event.done ? event.total - event.done : 0;
  return fill(word({"progress", "pace"}), {{"figures", figures},
                                           {"speed", speed_text(event.speed)},
                                           {"left", time_left(left, event.speed)}});
}

std::string update_line(const UpdateProgress& event) {
  // A total of 0 means the size is not known; without the first test, 0 of 0 would count as
  // finished.
  if (event.total > 0 && event.done >= event.total) {
    return std::string(word({"update", "installing"}));
  }
  if (event.total > 0) {
    // One decimal at any size, unlike megabytes(), so the figure keeps its form as it passes 10
    // MB: 12,340,000 shows as "12,3".
    return fill(word({"figures", "megabytes"}),
                {{"done", decimal(static_cast<double>(event.done) / 1e6, 1)},
                 {"total", decimal(static_cast<double>(event.total) / 1e6, 1)}});
  }
  return std::string(word({"update", "downloading"}));
}

ClientView client_view(const Json& status, std::string_view last_run, bool outdated) {
  const Json& rows = words({"client", "rows"});
  // The first row that holds wins, so narrower rows must stand before wider ones; a row without
  // `when` matches always and hides those after it.
  auto row = std::ranges::find_if(rows, [&](const Json& r) {
    return r.is_object() && holds(r.value("when", Json::object()), status, last_run, outdated);
  });
  // With no matching row an empty object stands in: flags read as false and texts as "".
  const Json chosen = row == rows.end() ? Json::object() : *row;
  auto flag = [&](std::string_view name) { return chosen.value(name, Json()) == Json(true); };
  auto fact = [&](std::string_view name) {
    return status.is_object() ? status.value(name, Json()) : Json();
  };
  ClientView view;
  view.state = word({"client", "states", text_of(chosen.value("state", Json()))});
  view.meter = text_of(chosen.value("meter", Json()));
  if (flag("note")) {
    view.note = text_of(fact("client_note"));
  }
  // While the status says busy, the foreign client is not reported.
  view.foreign = fact("foreign_client") == Json(true) && fact("busy") != Json(true);
  view.download = text_of(chosen.value("download", Json()));
  view.session = flag("session");
  return view;
}

OnDisk paused_on_disk(const Json& status) {
  auto fact = [&](std::string_view name) {
    return status.is_object() ? status.value(name, Json()) : Json();
  };
  const std::uint64_t done = bytes_of(fact("partial_done"));
  const std::uint64_t total = bytes_of(fact("partial_total"));
  // Keeps the division from a zero total; without one there is no fraction, just the plain words
  // for a pause.
  if (total > 0) {
    return {static_cast<double>(done) / static_cast<double>(total),
            fill(word({"client", "pausedOnDisk"}), {{"figures", gigabytes_of(done, total)}})};
  }
  return {std::nullopt, std::string(word({"answers", "download", "paused"}))};
}

RealmView realm_view(const Json& answer, std::string_view failure_code) {
  RealmView view;
  const bool known = answer.is_object();
  // Any object whose `online` is not true counts as down; an answer that is no object is unknown.
  view.state = !known ? "unknown" : answer.value("online", Json()) == Json(true) ? "up" : "down";
  // A server failure changes the title and the note but not `state`, which stays "unknown".
  const std::string told = !known && failure_code == "server" ? "siteError" : view.state;
  view.title = word({"realm", "titles", told});
  if (std::string_view note = word({"realm", "notes", told}); !note.empty()) {
    view.note = std::string(note);
  }
  if (view.state != "up") {
    return view;
  }
  const std::int64_t players = count_of(answer.value("players", Json()));
  const std::int64_t bots = count_of(answer.value("bots", Json()));
  view.summary = fill(word({"realm", "summary"}),
                      {{"players", std::to_string(players)},
                       {"playersNoun", std::string(plural(players, words({"realm", "players"})))},
                       {"bots", std::to_string(bots)},
                       {"botsNoun", std::string(plural(bots, words({"realm", "bots"})))}});
  if (auto entry = current_phase(answer)) {
    const Json title = entry->value("title", Json());
    const Json cap = entry->value("cap", Json());
    // The plain summary becomes one part of the longer one, so it must be filled first. A missing
    // title or cap shows as the unknown word.
    view.summary = fill(
        word({"realm", "summaryWithPhase"}),
        {{"summary", view.summary},
         {"phase", given(title) ? text_of(title) : unknown()},
         {"cap", given(cap) ? fill(word({"realm", "cap"}), {{"cap", text_of(cap)}}) : unknown()}});
  }
  // As the page's `answer.since ?`: any value but null, false, 0 and "".
  if (Json since = answer.value("since", Json());
      given(since) && since != Json(false) && since != Json(0)) {
    // A `since` that is no readable stamp, such as the number 5, still gets its line, with
    // date_time's unknown word as the date.
    view.since = fill(word({"realm", "since"}), {{"date", date_time(since)}});
  }
  return view;
}

std::uint64_t bytes_of(const Json& value) {
  // Unsigned values go first, as they also pass is_number_integer() and one above the signed range
  // would turn negative there. Negative numbers, fractions, strings and null give 0.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>();
  }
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
  // Other types come out as compact JSON, so 60 gives "60" and true gives "true". The `replace`
  // handler puts U+FFFD for invalid UTF-8, where the default one would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace hm::cli
