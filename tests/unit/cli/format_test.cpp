// The terminal's half of the page's rules held to the table of cases the page's tests read too
// (tests/cases/format.json): the same call gives the same words in both front ends.
#include "cli/format.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/read_file.hpp"
#include "cli/words.hpp"

namespace hm::cli {
namespace {

using Call = std::function<Json(const Json& args)>;

// Absent members take the defaults given here, so a case lists only what it is about. value()
// returns the type of its default, which is why the counts pass std::uint64_t{0}: a plain 0 would
// read them as int and lose large byte counts. The order of the values must follow the order of
// Progress's fields.
Progress progress_of(const Json& e) {
  return {
      e.value("phase", ""), e.value("done", std::uint64_t{0}),  e.value("total", std::uint64_t{0}),
      e.value("file", ""),  e.value("speed", std::uint64_t{0}), e.value("retry", false)};
}

// A missing text becomes JSON null, which a case can tell apart from an empty string.
Json text_or_null(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json();
}

// format.js's functions by their names, each called with the case's arguments.
const std::map<std::string, Call, std::less<>>& calls() {
  // Built once, on the first call. The test takes find() and end() from two separate calls of
  // calls(), and comparing those iterators is valid only because both calls return this same map.
  static const std::map<std::string, Call, std::less<>> by_name{
      {"fill",
       [](const Json& a) {
         // The second argument is an object of placeholder names and values. Each value goes
         // through text_of first, so a case may give a number as well as a string.
         std::vector<Filling> fillings;
         for (const auto& [name, value] : a[1].items()) {
           fillings.push_back({name, text_of(value)});
         }
         std::string text = a[0].get<std::string>();
         return Json(fill(text, fillings));
       }},
      {"decimal", [](const Json& a) { return Json(decimal(a[0].get<double>(), a[1].get<int>())); }},
      {"gb", [](const Json& a) { return Json(gigabytes(a[0].get<std::uint64_t>())); }},
      {"mb", [](const Json& a) { return Json(megabytes(a[0].get<std::uint64_t>())); }},
      {"speedText", [](const Json& a) { return Json(speed_text(a[0].get<std::uint64_t>())); }},
      {"timeLeft",
       [](const Json& a) {
         return Json(time_left(a[0].get<std::uint64_t>(), a[1].get<std::uint64_t>()));
       }},
      {"plural", [](const Json& a) { return Json(plural(a[0].get<std::int64_t>(), a[1])); }},
      {"count", [](const Json& a) { return Json(count_of(a[0])); }},
      {"dateTime", [](const Json& a) { return Json(date_time(a[0])); }},
      {"paragraphs", [](const Json& a) { return Json(paragraphs(text_of(a[0]))); }},
      {"extraHint", [](const Json& a) { return Json(extra_hint(a[0].get<std::uint64_t>())); }},
      {"extrasSummary", [](const Json& a) { return Json(extras_summary(a[0])); }},
      {"extraLine",
       [](const Json& a) {
         return Json(extra_line({a[0].value("title", ""), a[0].value("done", std::uint64_t{0}),
                                 a[0].value("total", std::uint64_t{0})}));
       }},
      {"answerText",
       [](const Json& a) { return Json(answer_text(a[0].get<std::string>(), a[1])); }},
      {"extraOutcome",
       [](const Json& a) {
         // The outcome is returned as an object, so expect_like compares it member by member and a
         // case may name the message, the error flag or both.
         Outcome said = extra_outcome(a[0].get<std::string>(), a[1].get<bool>(), a[2]);
         return Json{{"message", said.message}, {"error", said.error}};
       }},
      {"progressLine",
       [](const Json& a) { return text_or_null(progress_line(progress_of(a[0]))); }},
      {"updateLine",
       [](const Json& a) {
         return Json(update_line({a[0].value("version", ""), a[0].value("done", std::uint64_t{0}),
                                  a[0].value("total", std::uint64_t{0})}));
       }},
      {"clientView",
       [](const Json& a) {
         // The keys written below decide what is checked: expect_like passes over a name that this
         // object lacks. A new ClientView field is compared with the cases only once it is added
         // here under the name the table uses.
         ClientView v = client_view(a[0], a[1].get<std::string>(), a[2].get<bool>());
         return Json{
             {"state", v.state},     {"meter", v.meter},       {"note", text_or_null(v.note)},
             {"foreign", v.foreign}, {"download", v.download}, {"session", v.session}};
       }},
      {"pausedOnDisk",
       [](const Json& a) {
         OnDisk disk = paused_on_disk(a[0]);
         // No fraction becomes null and not 0, so a case can tell an unknown share from a download
         // that has got nowhere.
         return Json{{"fraction", disk.fraction ? Json(*disk.fraction) : Json()},
                     {"line", disk.line}};
       }},
      {"realmView",
       [](const Json& a) {
         // The note is optional and turns into null when there is none; the other members are
         // copied as they are.
         RealmView v = realm_view(a[0], a[1].get<std::string>());
         return Json{{"state", v.state},
                     {"title", v.title},
                     {"summary", v.summary},
                     {"since", v.since},
                     {"note", text_or_null(v.note)}};
       }},
  };
  return by_name;
}

// An object case names only the members it is about, and the terminal's views hold only the
// members the terminal shows (the page's buttons are the page's own): each member both name is
// compared. Anything else is compared whole.
void expect_like(const Json& got, const Json& want, const std::string& call) {
  if (!want.is_object()) {
    EXPECT_EQ(got, want) << call;
    return;
  }
  for (const auto& [name, value] : want.items()) {
    // For example, a case wanting {"state": …, "button": …} from clientView has its state compared
    // and its button passed over, because the object built for clientView has no such key.
    if (got.contains(name)) {
      EXPECT_EQ(got[name], value) << call << ": " << name;
    }
  }
}

TEST(Format, FollowsTheCasesThePageFollows) {
  auto text = read_whole_file(HOLLOWMERE_FORMAT_CASES, 1 << 20);
  // These are ASSERTs because the following lines dereference the results; the text of the error
  // says whether reading or parsing failed.
  ASSERT_TRUE(text) << text.error().text;
  auto table = parse_json_strict(*text);
  ASSERT_TRUE(table) << table.error().text;
  for (const auto& [name, rule] : table->items()) {
    auto call = calls().find(name);
    // A function named in the table but not in calls() stops the test here, before the end
    // iterator is dereferenced. The reverse is not noticed: an entry in calls() that the table
    // does not name is never run.
    ASSERT_NE(call, calls().end()) << "no call for " << name;
    for (const auto& c : rule.at("cases")) {
      // Each case is a pair: the array of arguments, then the expected result. The label joins the
      // name and the arguments, so a failing gb case reads like gb[1500000000].
      expect_like(call->second(c.at(0)), c.at(1), name + c.at(0).dump());
    }
  }
}

}  // namespace
}  // namespace hm::cli
