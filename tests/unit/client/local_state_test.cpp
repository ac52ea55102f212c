// The per-client state file: its all-or-nothing reading and its compact text.
#include "wow/local_state.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/path_text.hpp"
#include "core/config.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Guards the format of the per-client state file and how it reads damaged input. full_state fills
// the members with non-default values, so a member lost on the way through save_state and
// load_state breaks the comparison. parse_state and serialize_state are tested on plain text, the
// save and load pair on a temporary folder. A file that cannot be understood yields the default
// state and no error, whereas a failed save is reported to the caller.
LocalState full_state() {
  LocalState state;
  state.verified["Wow.exe"] = {7'704'216, 1'700'000'000, std::string(64, 'a')};
  state.complete_manifest = 42;
  state.total = 17'394'284'544ULL;
  state.autologin = {std::string(64, 'b'), std::string(64, 'c')};
  state.extras_on = {"hd-textures", "dxvk"};
  state.extras = {{"dxvk", "2.3"}};
  state.extras_decided = {"dxvk"};
  state.extras_partial = {{"hd-textures", 1'700'000'100}};
  state.cvars_held = {{"gxApi", "d3d9"}};
  state.cvars_before = {{"gxApi", std::nullopt}};
  state.defaults = 2;
  state.wdb_content = "phase-3";
  return state;
}

TEST(LocalStateFile, SavesCompactTextInMemberOrder) {
  test::TempDir temp;
  // The client folder does not exist yet, so saving has to create it along with the state folder
  // inside.
  ASSERT_TRUE(save_state(temp.path() / "client", full_state()));
  // The text is compared byte for byte: extras_on keeps its given order, unsorted, and a
  // cvars_before entry without a value is written as null, so the key is not lost.
  EXPECT_EQ(test::read_file(state_path(temp.path() / "client")),
            R"({"verified":{"Wow.exe":[7704216,1700000000,")" + std::string(64, 'a') +
                R"("]},"complete_manifest":42,"total":17394284544,"autologin":[")" +
                std::string(64, 'b') + R"(",")" + std::string(64, 'c') +
                R"("],"extras_on":["hd-textures","dxvk"],"extras":{"dxvk":"2.3"},)"
                R"("extras_decided":["dxvk"],"extras_partial":{"hd-textures":1700000100},)"
                R"("cvars_held":{"gxApi":"d3d9"},"cvars_before":{"gxApi":null},"defaults":2,)"
                R"("wdb_content":"phase-3"})");
  EXPECT_EQ(load_state(temp.path() / "client"), full_state());
}

// Members without a value are written as null and empty collections as [] or {}; none is left out.
TEST(LocalStateFile, DefaultStateIsWrittenWithEveryMember) {
  EXPECT_EQ(serialize_state({}),
            R"({"verified":{},"complete_manifest":null,"total":null,"autologin":[],)"
            R"("extras_on":[],"extras":{},"extras_decided":[],"extras_partial":{},)"
            R"("cvars_held":{},"cvars_before":{},"defaults":0,"wdb_content":null})");
}

// One wrong member discards the whole file, not just that member. The limits are tight: 256 is the
// first value past the allowed 255 for defaults, and a verified entry needs exactly the shape of
// number, number, text, with no negative size.
TEST(LocalStateFile, BrokenOrIncompleteFilesGiveTheDefaultState) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"empty object", "{}"},
      {"not JSON", "verified"},
      {"empty file", ""},
      {"an array", "[]"},
      {"trailing text", R"({"verified":{}} x)"},
      {"repeated member", R"({"verified":{},"verified":{}})"},
      {"entry of two values", R"({"verified":{"a":[1,2]}})"},
      {"negative size", R"({"verified":{"a":[-1,2,"x"]}})"},
      {"digest not text", R"({"verified":{"a":[1,2,3]}})"},
      {"total as text", R"({"verified":{},"total":"5"})"},
      {"defaults above 255", R"({"verified":{},"defaults":256})"},
      {"extras_on with a number", R"({"verified":{},"extras_on":["a",1]})"},
      {"cvars_before with a number", R"({"verified":{},"cvars_before":{"a":1}})"},
      {"invalid UTF-8", "{\"verified\":{},\"wdb_content\":\"\xff\"}"},
  };
  for (const auto& [name, text] : cases) {
    LocalState parsed = parse_state(text);
    EXPECT_EQ(parsed, LocalState{}) << name;
  }
}

TEST(LocalStateFile, AbsentMembersTakeDefaultsAndUnknownOnesAreIgnored) {
  // White space around the object is allowed, unlike the trailing text refused above. The unknown
  // "future" member must not trigger the all-or-nothing rule, or a file with an extra member would
  // lose its contents.
  LocalState parsed =
      parse_state(R"( {"future":1,"total":9,"verified":{"Data/a.MPQ":[3,4,"d"]}} )");
  LocalState expected;
  expected.verified["Data/a.MPQ"] = {3, 4, "d"};
  expected.total = 9;
  EXPECT_EQ(parsed, expected);
}

TEST(LocalStateFile, MissingFileLoadsAsDefaultAndABrokenOneIsOverwritten) {
  test::TempDir temp;
  EXPECT_EQ(load_state(temp.path()), LocalState{});
  // A broken file must not block later saves: it loads as the default, and the next save replaces
  // it.
  temp.write(".hollowmere/state.json", "not json");
  EXPECT_EQ(load_state(temp.path()), LocalState{});
  LocalState state;
  state.defaults = 1;
  ASSERT_TRUE(save_state(temp.path(), state));
  EXPECT_EQ(load_state(temp.path()), state);
}

TEST(LocalStateFile, SaveFailsWithASentenceNamingTheFileWhenTheFolderCannotBeMade) {
  test::TempDir temp;
  // A plain file stands where a folder is needed, so creating the state folder beneath it fails
  // whatever the user's permissions. The sentence names the full state path, followed by the
  // system's own reason.
  auto blocker = temp.write("client", "a file where the client folder should be");
  auto saved = save_state(blocker, {});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().code, ErrorCode::kDisk);
  EXPECT_EQ(saved.error().text, "Не удалось сохранить " + utf8_from_path(state_path(blocker)) +
                                    ": часть пути — не папка (Not a directory)");
}

}  // namespace
}  // namespace hm
