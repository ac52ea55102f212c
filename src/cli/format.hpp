// The rules of the page's ui/format.js that the terminal follows too, in C++: numbers with a
// decimal comma, Russian plurals, dates in the realm's zone, the progress lines, the client's
// state rows and the realm block, each filling the words of ui/words.json. The function of the
// same name in format.js (in camel case) is the other half; tests/cases/format.json holds both
// to the same cases. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "core/events.hpp"

namespace hm::cli {

// `value` with `digits` decimals (0 to 3) after a comma, rounded as toFixed rounds: to the
// nearest, a tie away from zero, on the exact value of the double.
std::string decimal(double value, int digits);
// 16200000000 -> "16,2" (gb)
std::string gigabytes(std::uint64_t bytes);
// One decimal below 10 MB ("1,2"), none from there ("12") (mb).
std::string megabytes(std::uint64_t bytes);
// 12'500'000 -> "100,0 Мбит/с" (speedText).
std::string speed_text(std::uint64_t bytes_per_second);
// "≈ 2 ч 5 мин", "≈ 7 мин"; at least one minute; empty while the speed is 0 (timeLeft).
std::string time_left(std::uint64_t bytes_left, std::uint64_t bytes_per_second);
// The form for `n` of `forms` [one, few, many], e.g. words({"realm", "players"}).
std::string_view plural(std::int64_t n, const Json& forms);
// A count from an outside document (count): a number without its fraction, text that is a
// whole number read as one; anything else, and anything past 2^53, is 0.
std::int64_t count_of(const Json& value);
// An ISO 8601 stamp as day, month and time in Europe/Samara (dateTime): "2025-05-03T10:00:00Z"
// -> "3 мая в 14:00". A stamp without a zone counts as UTC; anything else is "—".
std::string date_time(const Json& stamp);
// News text's paragraphs: split at every run of two or more line breaks, each trimmed.
std::vector<std::string> paragraphs(std::string_view body);

// "— 2,5 ГБ" from 10^9 bytes, else "— 12 МБ" (extraHint).
std::string extra_hint(std::uint64_t size);
// "включено 2 из 3" (extrasSummary).
std::string extras_summary(const Json& list);
// "Ставлю «HD textures»: 10 из 100 МБ" (extraLine).
std::string extra_line(const ExtraProgress& event);
// The sentence for a command's answer by its kind ("true", "false", "null", or "text" with the
// answer as {result}); "" when words.json has none (answerText).
std::string answer_text(std::string_view command, const Json& value);

// After an improvement was switched: a message, or an error for the error line (extraOutcome).
// `answer` is {"value": result}, {"paused": true} or {"error": text}.
struct Outcome {
  std::string message;
  std::string error;
};
Outcome extra_outcome(std::string_view title, bool on, const Json& answer);

// The words of a `progress` event; nullopt for a phase the window keeps its line on (progressLine).
std::optional<std::string> progress_line(const Progress& event);
// "1,5 из 9,8 МБ", "Скачиваю…", "Устанавливаю и перезапускаю…" (updateLine).
std::string update_line(const UpdateProgress& event);
// "5,4 из 16,2 ГБ".
std::string gigabytes_of(std::uint64_t done, std::uint64_t total);

// The client block drawn from a status record: the first row of words.json's client rows that
// holds (clientView), with the members the terminal shows. `download` names the terminal's
// sentence for what `download` would do, `session` whether that needs one.
struct ClientView {
  std::string state;
  std::string meter;
  std::optional<std::string> note;
  bool foreign = false;
  std::string download;
  bool session = false;
};
ClientView client_view(const Json& status, std::string_view last_run = "", bool outdated = false);

// What is on disk of a paused download (pausedOnDisk).
struct OnDisk {
  std::optional<double> fraction;
  std::string line;
};
OnDisk paused_on_disk(const Json& status);

// The realm block from the site's status document (realmView), with the members the terminal
// shows; `failure_code` is "server" when the site answered with an error.
struct RealmView {
  std::string state;
  std::string title;
  std::string summary;
  std::string since;
  std::optional<std::string> note;
};
RealmView realm_view(const Json& answer, std::string_view failure_code = "");

// A size in bytes from a record: a whole number from 0 up as it is; anything else is 0.
std::uint64_t bytes_of(const Json& value);
// A document member as text: a string as it is, null or absent as "", anything else as JSON.
std::string text_of(const Json& value);

}  // namespace hm::cli
