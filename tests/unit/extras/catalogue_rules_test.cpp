// The catalogue's reader and safety filter: one table of improvements, each accepted or refused
// by one rule (on Windows also by the names Windows cannot hold or takes for one); the faults that
// refuse the whole file and the entries the reader drops while keeping the others; and the locale
// filter.
#include <gtest/gtest.h>

#include "base/file_names.hpp"
#include "extras/extra_paths.hpp"
#include "extras/filter.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

// Runs small catalogues through the same two steps: parse_extras_index decodes the text, then
// validate_extra judges a decoded entry against a realm's rules. Entries start as one acceptable
// add-on from addon(), and a case's edit changes what it is about, so a refusal can be traced to
// that edit. The reader tests stop after the first step and look at what was kept. The last two
// tests call classify_path and fits_client_locales directly, without a catalogue.
const std::string kKnownD3d9(64, 'd');
// Differs from both digests in test_realm, so a file carrying it matches no known build.
const std::string kOtherDigest(64, 'e');

// The two known DLLs have different digests, so a case can pair one DLL's name with the other's
// digest and show that both must match together. The origin has no closing slash, which matters
// for the look-alike host case below.
RealmConfig test_realm() {
  RealmConfig realm;
  realm.raw_file_origin = "https://raw.example";
  realm.known_builds = {{"d3d9.dll", kKnownD3d9}, {"version.dll", std::string(64, 'f')}};
  return realm;
}

// An add-on with one file, changed by `edit` into the case under test.
Json addon(const std::function<void(Json&)>& edit = {}) {
  // This entry must pass the filter unedited; the first case checks that. Its size equals its one
  // file's size, but cases that add a file leave it at 3 and are still accepted, so the filter
  // does not demand that the sum agree.
  Json extra{
      {"id", "clock"},
      {"title", "Часы"},
      {"note", ""},
      {"version", "1"},
      {"size", 3},
      {"files",
       {{{"path", "Interface/AddOns/Clock/Clock.lua"}, {"size", 3}, {"sha256", kOtherDigest}}}},
      {"dirs", {"Interface/AddOns/Clock"}}};
  // An empty std::function must not be called: it would throw std::bad_function_call.
  if (edit) {
    edit(extra);
  }
  return extra;
}

// Makes a file entry of one byte. The default digest is an unknown one, so a DLL case that needs a
// known build has to pass its digest explicitly.
Json file(std::string path, std::optional<std::string> url = std::nullopt,
          const std::string& digest = kOtherDigest) {
  Json value{{"path", std::move(path)}, {"size", 1}, {"sha256", digest}};
  // Without a url the member is left out altogether, not written as null.
  if (url) {
    value["url"] = *url;
  }
  return value;
}

void add_file(Json& extra, Json value) {
  extra["files"].push_back(std::move(value));
}

// One row of the filter table. An empty edit means the plain add-on, and an empty on_windows means
// that accepted holds on every system.
struct FilterCase {
  const char* what;
  std::function<void(Json&)> edit;
  bool accepted;
  std::optional<bool> on_windows = std::nullopt;  // when Windows answers otherwise
};

TEST(CatalogueFilter, AcceptsOrRefusesEachImprovementByItsRules) {
  const std::string raw = "https://raw.example/owner/repo/main/";
  // Many refused rows have an accepted neighbour that differs in one respect: d3d9.dll passes with
  // its known digest and fails with another, and a patch slot passes without a url but fails with
  // one from the raw host. The lambdas that use raw capture it by reference, which holds because
  // the table is used up inside this test.
  const std::vector<FilterCase> cases = {
      {"a plain add-on", {}, true},
      {"id with a dot", [](Json& e) { e["id"] = "a.b"; }, false},
      {"empty id", [](Json& e) { e["id"] = ""; }, false},
      {"no files", [](Json& e) { e["files"] = Json::array(); }, false},
      {"dir is AddOns itself", [](Json& e) { e["dirs"] = {"Interface/AddOns"}; }, false},
      {"dir inside an add-on", [](Json& e) { e["dirs"] = {"Interface/AddOns/Clock/Skins"}; },
       false},
      {"dir in another case", [](Json& e) { e["dirs"] = {"interface/addons/Clock"}; }, false},
      {"dir with ..", [](Json& e) { e["dirs"] = {"Interface/AddOns/.."}; }, false},
      {"file outside dirs", [](Json& e) { add_file(e, file("Interface/AddOns/Other/a.lua")); },
       false},
      {"file escaping", [](Json& e) { add_file(e, file("Interface/AddOns/Clock/../../x")); },
       false},
      {"back-slash in a path", [](Json& e) { add_file(e, file("Interface/AddOns/Clock\\a.lua")); },
       false},
      {"raw-host add-on file",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b.lua")); }, true},
      {"url on another host",
       [](Json& e) {
         add_file(e, file("Interface/AddOns/Clock/b.lua", "https://raw.example.org/b.lua"));
       },
       false},
      {"url with ?",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b.lua?x=1")); },
       false},
      {"url with #",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b.lua#x")); }, false},
      {"url with a space",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b c.lua")); }, false},
      {"url with a no-break space",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b\u00A0.lua")); },
       false},
      {"url with a C1 control",
       [&](Json& e) { add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b\u0085.lua")); },
       false},
      {"root file from the raw host",
       [&](Json& e) { add_file(e, file("wow_optimize.sym", raw + "wow_optimize.sym")); }, false},
      {"patch slot from the raw host",
       [&](Json& e) { add_file(e, file("Data/patch-M.MPQ", raw + "patch-M.MPQ")); }, false},
      {"known d3d9.dll", [](Json& e) { add_file(e, file("d3d9.dll", {}, kKnownD3d9)); }, true},
      {"unknown d3d9.dll", [](Json& e) { add_file(e, file("d3d9.dll")); }, false},
      {"known digest under another DLL's name",
       [](Json& e) { add_file(e, file("version.dll", {}, kKnownD3d9)); }, false},
      {"root file off the list", [](Json& e) { add_file(e, file("dinput8.dll")); }, false},
      {"licence text", [](Json& e) { add_file(e, file("LICENSE-dxvk.txt")); }, true},
      {"patch slot", [](Json& e) { add_file(e, file("Data/patch-W.MPQ")); }, true},
      {"locale patch", [](Json& e) { add_file(e, file("Data/ruRU/patch-ruRU-X.MPQ")); }, true},
      {"seed of a site file", [](Json& e) { e["seed"] = {"Interface/AddOns/Clock/Clock.lua"}; },
       true},
      {"seed naming no file", [](Json& e) { e["seed"] = {"Interface/AddOns/Clock/x"}; }, false},
      {"seed of a raw-host file",
       [&](Json& e) {
         add_file(e, file("Interface/AddOns/Clock/b.lua", raw + "b.lua"));
         // The raw-host file is acceptable by itself, as an earlier row shows, so the refusal
         // comes from naming it as a seed.
         e["seed"] = {"Interface/AddOns/Clock/b.lua"};
       },
       false},
      {"gxMultisample 8",
       [](Json& e) {
         e["cvars"] = {{"gxMultisample", "8"}};
       },
       true},
      {"cvars null", [](Json& e) { e["cvars"] = nullptr; }, true},
      {"gxMultisample 8x",
       [](Json& e) {
         // One stray letter after the digit is enough to refuse the value; "8" alone passes.
         e["cvars"] = {{"gxMultisample", "8x"}};
       },
       false},
      {"five digits",
       [](Json& e) {
         e["cvars"] = {{"gxMultisample", "12345"}};
       },
       false},
      {"empty value",
       [](Json& e) {
         e["cvars"] = {{"gxMultisample", ""}};
       },
       false},
      {"another setting",
       [](Json& e) {
         // The value would do for gxMultisample; it is the setting's name that is refused.
         e["cvars"] = {{"gxWindow", "1"}};
       },
       false},
      {"the same path twice",
       [](Json& e) { add_file(e, file("Interface/AddOns/Clock/Clock.lua")); }, false},
      {"the same patch slot twice",
       [](Json& e) {
         add_file(e, file("Data/patch-W.MPQ"));
         // A single patch-W.MPQ is accepted above, so the repetition alone causes the refusal,
         // even though both entries are identical.
         add_file(e, file("Data/patch-W.MPQ"));
       },
       false},
      {"a file where another's folder is",
       [](Json& e) { add_file(e, file("Interface/AddOns/Clock/Clock.lua/x")); }, false},
      {"a file where another's folder is, a name between them",
       [](Json& e) {
         // In byte order '.' comes just before '/', so the sorted names run Clock.lua,
         // Clock.lua.bak, Clock.lua/x. A check that compared only direct neighbours would miss
         // that Clock.lua is both a file and a folder.
         add_file(e, file("Interface/AddOns/Clock/Clock.lua.bak"));
         add_file(e, file("Interface/AddOns/Clock/Clock.lua/x"));
       },
       false},
      {"a file as large as a disk may be",
       [](Json& e) {
         // The limit is inclusive: exactly kMaxExtraBytes passes, and the next row fails with one
         // byte more.
         e["files"][0]["size"] = kMaxExtraBytes;
         e["size"] = kMaxExtraBytes;
       },
       true},
      {"a file larger than any disk", [](Json& e) { e["files"][0]["size"] = kMaxExtraBytes + 1; },
       false},
      {"files together larger than any disk",
       [](Json& e) {
         // Either file fits alone, but the added b.lua has one byte, so the sum is kMaxExtraBytes
         // + 1. The entry's own size stays at 3, so the total has to be taken from the files.
         e["files"][0]["size"] = kMaxExtraBytes;
         add_file(e, file("Interface/AddOns/Clock/b.lua"));
       },
       false},
      {"a size larger than any disk", [](Json& e) { e["size"] = UINT64_MAX; }, false},
      // Names Linux holds and Windows does not, or holds as one.
      {"two files differing only in case",
       [](Json& e) { add_file(e, file("Interface/AddOns/Clock/clock.lua")); }, true, false},
      {"a file where another's folder is, in another case",
       [](Json& e) { add_file(e, file("Interface/AddOns/Clock/CLOCK.LUA/x")); }, true, false},
      {"two dirs differing only in case",
       [](Json& e) {
         // Linux holds these as two folders, while Windows by default takes them for one.
         e["dirs"] = {"Interface/AddOns/Clock", "Interface/AddOns/clock"};
       },
       true, false},
      {"a device name", [](Json& e) { add_file(e, file("Interface/AddOns/Clock/aux.lua")); }, true,
       false},
      {"a name ending in a dot",
       [](Json& e) { add_file(e, file("Interface/AddOns/Clock/readme.")); }, true, false},
      {"a question mark", [](Json& e) { add_file(e, file("Interface/AddOns/Clock/why?.lua")); },
       true, false},
      {"a dir ending in a space",
       [](Json& e) {
         // Windows strips a trailing space from a name, so "Old " would end up as another folder
         // than the one listed. On Linux the entry passes although no file lies in that folder.
         e["dirs"] = {"Interface/AddOns/Clock", "Interface/AddOns/Old "};
       },
       true, false},
  };
  const RealmConfig realm = test_realm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The entry is dumped to text and read back, so the filter sees what the reader produces and
    // not a hand-built Extra.
    Json index{{"extras", {addon(c.edit)}}};
    auto parsed = parse_extras_index(index.dump());
    ASSERT_TRUE(parsed) << parsed.error().text;
    // The reader has to keep the entry even where the filter will refuse it. Otherwise a row
    // expecting false would really be testing the decoder.
    ASSERT_EQ(parsed->extras.size(), 1u);
    // True only on Windows and for a row with its own Windows answer, which is also what makes
    // reading *c.on_windows below valid.
    const bool windows = kThisSystem == NameSystem::kWindows && c.on_windows;
    EXPECT_EQ(validate_extra(parsed->extras[0], realm), windows ? *c.on_windows : c.accepted);
  }
}

TEST(CatalogueReader, RefusesTheWholeFileOnlyWhenTheFileIsBroken) {
  // These faults concern the text as a whole or its "extras" list, so there is no entry that could
  // be dropped to save the rest.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"not JSON", "{\"extras\": ["},
      {"no extras", R"({"other": []})"},
      {"extras not a list", R"({"extras": {}})"},
      {"repeated member", R"({"extras": [], "extras": []})"},
      // The strict reader refuses a repeated member at any depth, so the file does not read.
      {"repeated member in an entry", R"({"extras": [{"id": "a", "id": "b"}]})"},
  };
  for (const auto& [what, text] : broken) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(parse_extras_index(text));
  }
  // Unknown members are tolerated both inside an entry and beside "extras"; neither may cost the
  // entry.
  Json full = addon([](Json& e) {
    e["unknown"] = 1;
    e["default_on"] = true;
    e["cvars"] = {{"gxMultisample", "4"}};
  });
  auto parsed = parse_extras_index(Json{{"extras", {full}}, {"more", 2}}.dump());
  ASSERT_TRUE(parsed) << parsed.error().text;
  EXPECT_TRUE(parsed->extras[0].default_on);
  // The entry does not mention needs_vulkan, so this shows that an absent flag reads as false.
  EXPECT_FALSE(parsed->extras[0].needs_vulkan);
  EXPECT_EQ(parsed->extras[0].cvars,
            (std::vector<std::pair<std::string, std::string>>{{"gxMultisample", "4"}}));
}

TEST(CatalogueReader, DropsAnEntryThatDoesNotDecodeAndKeepsTheOthersInOrder) {
  auto broken = [](std::function<void(Json&)> edit) { return addon(std::move(edit)); };
  // The first three rows are not objects at all; the others are the good add-on with one member
  // removed or given a wrong type. The numeric rows show that a size must be a whole number from
  // zero up that fits 64 bits: -1, 2.5 and 1e30 all lose the entry.
  const std::vector<std::pair<const char*, Json>> entries = {
      {"a number", 1},
      {"null", nullptr},
      {"a list", Json::array()},
      {"id a number", broken([](Json& e) { e["id"] = 7; })},
      {"no title", broken([](Json& e) { e.erase("title"); })},
      {"size as text", broken([](Json& e) { e["size"] = "3"; })},
      {"negative size", broken([](Json& e) { e["size"] = -1; })},
      {"fractional size", broken([](Json& e) { e["size"] = 2.5; })},
      {"size beyond 64 bits", broken([](Json& e) { e["size"] = 1e30; })},
      {"dirs missing", broken([](Json& e) { e.erase("dirs"); })},
      {"dirs a string", broken([](Json& e) { e["dirs"] = "Interface/AddOns/Clock"; })},
      {"files a string", broken([](Json& e) { e["files"] = "x"; })},
      {"files an object", broken([](Json& e) { e["files"] = Json::object(); })},
      {"a file that is a number", broken([](Json& e) { e["files"] = {1}; })},
      {"a file without sha256", broken([](Json& e) { e["files"][0].erase("sha256"); })},
      {"a file of negative size", broken([](Json& e) { e["files"][0]["size"] = -3; })},
      {"a file url a number", broken([](Json& e) { e["files"][0]["url"] = 5; })},
      {"seed not a list", broken([](Json& e) { e["seed"] = "x"; })},
      {"cvars a list", broken([](Json& e) { e["cvars"] = {"gxMultisample"}; })},
      {"cvar value a number", broken([](Json& e) {
         // The number 8 is not converted to the text "8", which the filter would have accepted.
         e["cvars"] = {{"gxMultisample", 8}};
       })},
      {"default_on as text", broken([](Json& e) { e["default_on"] = "true"; })},
  };
  for (const auto& [what, entry] : entries) {
    SCOPED_TRACE(what);
    // The faulty entry stands between two good ones, so the test sees both that the reader goes on
    // after it and that the order is kept.
    Json index{{"extras", {addon([](Json& e) { e["id"] = "before"; }), entry, addon([](Json& e) {
                             e["id"] = "after";
                           })}}};
    auto parsed = parse_extras_index(index.dump());
    ASSERT_TRUE(parsed) << parsed.error().text;
    ASSERT_EQ(parsed->extras.size(), 2u);
    EXPECT_EQ(parsed->extras[0].id, "before");
    EXPECT_EQ(parsed->extras[1].id, "after");
  }
}

TEST(CataloguePaths, SortsNamesIntoTheirClassesInOrder) {
  // Matching is case-sensitive and the two locale names in a path must agree: patch-m.MPQ and
  // enUS/patch-ruRU-X.MPQ match no special form. They come out as kAddonFile, the fallback class,
  // so that class does not by itself prove that a path lies under Interface/AddOns.
  const std::vector<std::pair<std::string_view, PathClass>> cases = {
      {"d3d9.dll", PathClass::kRootFile},
      {"Data/patch-M.MPQ", PathClass::kPatchSlot},
      {"Data/patch-m.MPQ", PathClass::kAddonFile},
      {"Data/patch-A.MPQ", PathClass::kAddonFile},
      {"Data/xxXX/patch-xxXX-U.MPQ", PathClass::kLocaleTemplate},
      {"Data/enUS/patch-enUS-X.MPQ", PathClass::kLocalePatch},
      {"Data/enUS/patch-ruRU-X.MPQ", PathClass::kAddonFile},
      {"Interface/AddOns/A/a.lua", PathClass::kAddonFile},
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(classify_path(name), kind) << name;
  }
}

TEST(CatalogueLocales, KeepsALocalePatchOnlyForAClientWithThatLocale) {
  test::TempDir client;
  Extra extra;
  extra.files = {{"Data/ruRU/patch-ruRU-X.MPQ", 1, kOtherDigest, {}}};
  // The client's locales are judged by the folders under Data, so a client with enUS alone has no
  // place for a ruRU patch.
  std::filesystem::create_directories(client.path() / "Data/enUS");
  EXPECT_FALSE(fits_client_locales(extra, client.path()));
  // enUS is still there: one matching locale among several is enough.
  std::filesystem::create_directories(client.path() / "Data/ruRU");
  EXPECT_TRUE(fits_client_locales(extra, client.path()));
  extra.files = {{"Data/patch-M.MPQ", 1, kOtherDigest, {}}};
  // A patch slot names no locale and so fits even an empty client folder. The temporary TempDir
  // lives until the whole check has been evaluated.
  EXPECT_TRUE(fits_client_locales(extra, test::TempDir().path()));
}

}  // namespace
}  // namespace hm
