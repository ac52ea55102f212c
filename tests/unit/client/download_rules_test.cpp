// The download engine's pure rules: the manifest's names, download addresses, the manifest
// reader, and the free-space test and its wording.
#include <gtest/gtest.h>

#include "base/file_names.hpp"
#include "client/client_url.hpp"
#include "client/download.hpp"
#include "client/manifest.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_dir.hpp"
#include "transfer/disk_space.hpp"

namespace hm {
namespace {

// Pins down the rules that decide what a download fetches, from where, in which order and whether
// it may start. manifest_text builds a JSON manifest that a test can damage in one place,
// parse_manifest turns it into a parsed manifest or an error, and unsafe_manifest_text then looks
// over the names in the parsed result. The other tests cover addresses, fetch order and the
// free-space check, which takes its free byte count from FakePlatform. Player-facing sentences are
// mostly compared in full, so a change of wording must be repeated here.
TEST(ClientFileUrl, EncodesEachComponentAndKeepsTheSlashes) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Wow.exe", "https://h/client/Wow.exe"},
      {"Data/ruRU/patch-ruRU-X.MPQ", "https://h/client/Data/ruRU/patch-ruRU-X.MPQ"},
      {"a b+c~_.-/%", "https://h/client/a%20b%2Bc~_.-/%25"},
      {"Интерфейс/файл",
       "https://h/client/%D0%98%D0%BD%D1%82%D0%B5%D1%80%D1%84%D0%B5%D0%B9%D1%81/"
       "%D1%84%D0%B0%D0%B9%D0%BB"},
  };
  // Escaping works on UTF-8 bytes, not characters: И is two bytes and becomes %D0%98. A slash
  // stays because it separates components, while a literal percent sign becomes %25 so that the
  // server decodes it back to the same name.
  for (const auto& [path, url] : cases) {
    EXPECT_EQ(client_file_url("https://h", path), url);
  }
}

constexpr std::string_view kDigest =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// `without` names a top-level member to drop, and the empty default matches no member, so nothing
// is dropped. `file` is raw JSON that replaces the single files entry, which is why entry errors
// below speak of files[0].
std::string manifest_text(std::string_view without = "", std::string_view file = "") {
  Json manifest{
      {"generated", 7}, {"total", 10}, {"exe", "Wow.exe"}, {"realmlist", "r.wtf"}, {"extra", true}};
  manifest["files"] =
      Json::array({file.empty() ? Json{{"path", "Wow.exe"}, {"size", 0}, {"sha256", kDigest}}
                                : Json::parse(file)});
  manifest.erase(std::string(without));
  return manifest.dump();
}

TEST(ParseManifest, ReadsTheFiveMembersAndIgnoresOthers) {
  auto manifest = parse_manifest(manifest_text());
  ASSERT_TRUE(manifest) << manifest.error().text;
  EXPECT_EQ(manifest->generated, 7U);
  EXPECT_EQ(manifest->total, 10U);
  EXPECT_EQ(manifest->exe, "Wow.exe");
  EXPECT_EQ(manifest->realmlist, "r.wtf");
  ASSERT_EQ(manifest->files.size(), 1U);
  EXPECT_EQ(manifest->files[0], (ManifestFile{"Wow.exe", 0, std::string(kDigest), std::nullopt}));

  auto with_url = parse_manifest(
      manifest_text("", R"({"path":"a","size":1,"sha256":"x","url":"https://u/a"})"));
  ASSERT_TRUE(with_url) << with_url.error().text;
  EXPECT_EQ(with_url->files[0].url, "https://u/a");
  // An explicit null is accepted just like an absent url.
  EXPECT_TRUE(
      parse_manifest(manifest_text("", R"({"path":"a","size":1,"sha256":"x","url":null})")));
}

// An error inside an entry carries the files[0] prefix, and one at the top level does not. The
// last case also lacks total, exe and the rest, yet the repeated member is what gets reported, so
// that finding takes precedence over missing members.
TEST(ParseManifest, RejectsMissingOrMistypedMembers) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {manifest_text("generated"), R"(нет поля "generated")"},
      {manifest_text("exe"), R"(нет поля "exe")"},
      {manifest_text("files"), R"(нет поля "files")"},
      {manifest_text("", R"({"path":"a","size":1})"), R"(files[0]: нет поля "sha256")"},
      {manifest_text("", R"({"path":"a","size":-1,"sha256":"x"})"),
       R"(files[0]: поле "size" — не целое число без знака)"},
      {manifest_text("", R"({"path":"a","size":1,"sha256":"x","url":5})"),
       R"(files[0]: поле "url" — не строка и не null)"},
      {R"({"generated":1,"generated":2})", R"(поле "generated" повторяется)"},
  };
  for (const auto& [text, error] : cases) {
    auto manifest = parse_manifest(text);
    ASSERT_FALSE(manifest) << text;
    EXPECT_EQ(manifest.error().text, error);
  }
}

TEST(UnsafeManifestText, NamesTheFirstBadOrRepeatedEntry) {
  auto manifest = *parse_manifest(manifest_text());
  EXPECT_EQ(unsafe_manifest_text(manifest), std::nullopt);

  auto bad = manifest;
  // Appended after the valid Wow.exe entry, so the check has to go past a good name to find this
  // one.
  bad.files.push_back({"../evil.dll", 1, "x", std::nullopt});
  EXPECT_EQ(unsafe_manifest_text(bad),
            "Сервер прислал недопустимое имя файла «../evil.dll» — загрузка остановлена, ничего "
            "не записано. Напишите владельцу мира.");

  auto twice = manifest;
  twice.files.push_back(twice.files.front());
  ASSERT_TRUE(unsafe_manifest_text(twice));
  EXPECT_NE(unsafe_manifest_text(twice)->find("«Wow.exe»"), std::string::npos);

  // One file on Windows, two on Linux.
  auto case_twins = manifest;
  // Whether this counts as a repeat depends on the system's naming rules, so the expectation
  // branches on kThisSystem.
  case_twins.files.push_back({"WOW.EXE", 0, std::string(kDigest), std::nullopt});
  if (kThisSystem == NameSystem::kWindows) {
    ASSERT_TRUE(unsafe_manifest_text(case_twins));
    EXPECT_NE(unsafe_manifest_text(case_twins)->find("«WOW.EXE»"), std::string::npos);
  } else {
    EXPECT_EQ(unsafe_manifest_text(case_twins), std::nullopt);
  }

  auto realmlist = manifest;
  // The realmlist path is not in the files list but must pass the check too; an absolute path is
  // refused.
  realmlist.realmlist = "/etc/realmlist.wtf";
  EXPECT_TRUE(unsafe_manifest_text(realmlist));

  auto controls = manifest;
  controls.files.push_back({std::string("..\0\r\x1B[2J\u0085x", 11), 1, "x", std::nullopt});
  EXPECT_EQ(unsafe_manifest_text(controls),
            "Сервер прислал недопустимое имя файла «..\\u0000\\u000D\\u001B[2J\\u0085x» — "
            "загрузка остановлена, ничего не записано. Напишите владельцу мира.");
}

TEST(SortForFetching, PutsTheLargestFirstAndKeepsManifestOrderForEqualSizes) {
  std::vector<ManifestFile> files;
  // Sizes 9, 7, 5 and 0 give b e, f, a c, d. Within a tie the input order has to survive, so an
  // unstable sort would not do.
  for (auto [name, size] : std::vector<std::pair<std::string, std::uint64_t>>{
           {"a", 5}, {"b", 9}, {"c", 5}, {"d", 0}, {"e", 9}, {"f", 7}}) {
    files.push_back({name, size, "", std::nullopt});
  }
  sort_for_fetching(files);
  std::string order;
  for (const auto& file : files) {
    order += file.path;
  }
  EXPECT_EQ(order, "befacd");
}

TEST(FreeSpace, NeedsTheFilesPlusHalfAGibibyte) {
  test::TempDir temp;
  test::FakePlatform platform(temp.path());
  const std::uint64_t needed = 16'249'000'000;

  // Exactly the files plus the headroom is enough; the first refusal below has one byte less.
  platform.free_bytes = needed + kFreeSpaceHeadroom;
  EXPECT_TRUE(check_free_space(platform, temp.path(), needed));

  // The sentence names what has to be freed: the files and the headroom less what is free.
  const struct {
    std::uint64_t free;
    std::uint64_t needed;
    std::string_view text;
  } refusals[] = {
      {needed + kFreeSpaceHeadroom - 1, needed,
       "Не хватает места на диске: нужно ещё 0.1 ГБ, свободно 16.8 ГБ."},
      {300'000'000, 10'000'000, "Не хватает места на диске: нужно ещё 0.3 ГБ, свободно 0.3 ГБ."},
      {2'000'000'000, 16'200'000'000,
       "Не хватает места на диске: нужно ещё 14.8 ГБ, свободно 2.0 ГБ."},
  };
  // The shortfall is rounded up to a tenth of a decimal gigabyte, so a single missing byte reads
  // as 0.1. In the second case 10,000,000 + 536,870,912 - 300,000,000 leaves 246,870,912 bytes,
  // shown as 0.3 rather than 0.2.
  for (const auto& c : refusals) {
    platform.free_bytes = c.free;
    auto refused = check_free_space(platform, temp.path(), c.needed);
    ASSERT_FALSE(refused) << c.text;
    EXPECT_EQ(refused.error().code, ErrorCode::kDisk);
    EXPECT_EQ(refused.error().text, c.text);
  }

  platform.free_bytes = 0;
  EXPECT_TRUE(check_free_space(platform, temp.path(), 0)) << "nothing to fetch skips the test";
  EXPECT_FALSE(check_free_space(platform, temp.path(), UINT64_MAX)) << "no wrap-around";
}

}  // namespace
}  // namespace hm
