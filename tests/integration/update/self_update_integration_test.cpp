// self_update end to end against the dev realm over HTTPS: a bundle published and signed by
// hollowmere-realm's publish-launcher (Debian's minisign) is found, downloaded, verified and
// installed into a bundle layout under a throwaway home, and every tampered package is refused
// with the installed version, `current` and the job slot left as they were, as is a full disk. The
// new version's first start is watched with real programs: one that fails is rolled back and
// skipped once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "base/atomic_write.hpp"
#include "commands/commands.hpp"
#include "integration/site/realm_fixture.hpp"
#include "platform/linux.hpp"
#include "realm/launcher_signing.hpp"
#include "realm/publish_launcher.hpp"
#include "support/file_size_limit.hpp"
#include "support/tar_gz.hpp"
#include "update/base64.hpp"
#include "update/first_start.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

// Runs the self_update command against a local realm and checks both its answer and what is left
// on disk. The suite makes the keys and the bundle once; before each test SetUp builds an
// installed 0.5.4 and publishes a correctly signed 0.6.0. Tests then spoil the served files, the
// replies or the install before calling self_update, and read the `current` link to see which
// version won. The last two tests hand the installed layout to watch_first_start, which decides
// whether the new version stays.
constexpr std::string_view kDescriptionPath = "/download/launcher.json";
constexpr std::string_view kPackagePath = "/download/hollowmere-0.6.0-linux-x86_64.tar.gz";

// The realm folder, the keys and the bundle are shared by the whole suite, while the install under
// root_ belongs to one test. Whatever a test does to the published files is undone by the publish
// in the next SetUp.
class SelfUpdateRealmTest : public test::RealmTest {
 protected:
  static void SetUpTestSuite() {
    RealmTest::SetUpTestSuite();
    keys_ = new realm::SigningKeys(*realm::make_signing_keys(realm_dir() / "keys/ours"));
    // A second, equally valid key pair that the launcher is never told about, for a package whose
    // signature is sound but comes from the wrong signer.
    other_keys_ = new realm::SigningKeys(*realm::make_signing_keys(realm_dir() / "keys/theirs"));
    test::TarGz()
        .directory("hollowmere-0.6.0/")
        .file("hollowmere-0.6.0/bin/hollowmere", "new program", 0755)
        .file("hollowmere-0.6.0/share/hollowmere/page.html", "<p>new</p>")
        .write(realm_dir() / "bundle.tar.gz");
  }
  static void TearDownTestSuite() {
    // The keys go before the base class tears down the realm they were made in.
    delete other_keys_;
    delete keys_;
    RealmTest::TearDownTestSuite();
  }

  void SetUp() override {
    RealmTest::SetUp();
    root_ = fixture().temp.path() / "home/.local/share/hollowmere";
    fs::create_directories(root_ / "versions/0.5.4/bin");
    // The link target is relative, and read_symlink returns it as stored, so tests compare it with
    // "versions/0.5.4" and not with an absolute path.
    fs::create_directory_symlink("versions/0.5.4", root_ / "current");
    fixture().temp.write("home/.local/share/hollowmere/versions/0.5.4/bin/hollowmere", "old");
    // The program's place inside versions/<version>/bin is what marks this as a bundle install; a
    // path such as /usr/bin/hollowmere makes self_update do nothing.
    fixture().platform.program = root_ / "versions/0.5.4/bin/hollowmere";
    fixture().realm.version = "0.5.4";
    // Only the public key of keys_ is configured, so anything signed with other_keys_ has to be
    // refused.
    fixture().realm.updater_key = realm::base64_encode(test::read_file(keys_->public_key));
    publish(*keys_);
  }

  // No platform is passed, so the default applies; kPackagePath expects it to be the Linux one. A
  // failed ASSERT here ends only this function, not the test that called it.
  static void publish(const realm::SigningKeys& keys) {
    auto published = realm::publish_launcher(realm_dir(), realm_dir() / "bundle.tar.gz",
                                             keys.secret_key, "0.6.0");
    ASSERT_TRUE(published) << published.error().text;
  }
  // The leading slash is cut because an absolute right side would replace realm_dir() in the join.
  static fs::path served_package() { return realm_dir() / std::string(kPackagePath).substr(1); }
  static fs::path description_file() { return realm_dir() / "download/launcher.json"; }

  // The description with its signature changed by `change` (given and giving the .minisig text).
  static void edit_signature(const std::function<std::string(std::string)>& change) {
    // The signature is stored as base64 of the whole .minisig text, so it is decoded before the
    // change and encoded again after it. The package itself is not touched.
    auto description = *parse_json_strict(test::read_file(description_file()));
    auto& signature = description["platforms"]["linux-x86_64"]["signature"];
    signature = realm::base64_encode(change(*base64_decode(signature.get<std::string>())));
    ASSERT_TRUE(write_file_atomically(description_file(), description.dump()));
  }

  Result<Json> self_update() { return dispatch(context(), "self_update", Json(nullptr)); }
  fs::path current_target() const { return fs::read_symlink(root_ / "current"); }

  static inline realm::SigningKeys* keys_ = nullptr;
  static inline realm::SigningKeys* other_keys_ = nullptr;
  fs::path root_;
};

TEST_F(SelfUpdateRealmTest, InstallsTheSignedBundleKeepsThePreviousOneAndAsksForARestart) {
  auto result = self_update();
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(*result, Json(nullptr));
  EXPECT_TRUE(fixture().platform.restart_requested());
  EXPECT_EQ(current_target(), "versions/0.6.0");
  EXPECT_EQ(test::read_file(root_ / "current/bin/hollowmere"), "new program");
  EXPECT_EQ(test::read_file(root_ / "versions/0.5.4/bin/hollowmere"), "old");
  EXPECT_EQ(test::read_file(root_ / "versions/0.6.0/share/hollowmere/page.html"), "<p>new</p>");
  const auto sent = fixture().events.sent();
  ASSERT_FALSE(sent.empty());
  // The first event already names the new version, with both counters at 0, before any byte is
  // reported.
  EXPECT_EQ(sent.front().payload, to_json(UpdateProgress{"0.6.0", 0, 0}));
  // Only the new version, the kept one and `current` remain: no package, staging or link left.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(root_)) {
    left.push_back(entry.path().filename());
  }
  // directory_iterator gives entries in no fixed order, so they are sorted before the comparison.
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{"current", "versions"}));
}

TEST_F(SelfUpdateRealmTest, RefusesEveryTamperedPackageAndLeavesTheInstallAsItWas) {
  struct Case {
    std::string name;
    std::function<void()> tamper;
  };
  const std::vector<Case> cases{
      {"flipped byte in the package",
       [this] {
         // The fault changes the reply on its way out, so the file on the realm's disk stays
         // intact.
         faults().add(
             test::fault_on(std::string(kPackagePath), [](realm::Fault& f) { f.flip_at = 100; }));
       }},
      {"truncated package",
       [] { fs::resize_file(served_package(), fs::file_size(served_package()) - 10); }},
      {"cut off while downloading",
       [this] {
         faults().add(
             test::fault_on(std::string(kPackagePath), [](realm::Fault& f) { f.cut_after = 50; }));
       }},
      {"signed by another key", [] { publish(*other_keys_); }},
      {"changed trusted comment",
       [] {
         edit_signature([](std::string minisig) {
           // The searched text, newline included, is 18 characters long, so `at` is where the
           // comment's own text begins: "abc" becomes "xabc". Minisign's global signature covers
           // this text, so the edit must break verification.
           const auto at = minisig.find("\ntrusted comment: ") + 18;
           minisig.insert(at, "x");
           return minisig;
         });
       }},
      {"wrong key id",
       [] {
         edit_signature([](std::string minisig) {
           // The second line of a .minisig is base64 of 2 algorithm bytes, 8 key id bytes and then
           // the signature. Index 5 therefore lies inside the key id (2 to 9), and flipping one
           // bit leaves the signature bytes as they were.
           const auto start = minisig.find('\n') + 1;
           const auto end = minisig.find('\n', start);
           auto bytes = *base64_decode(minisig.substr(start, end - start));
           bytes[5] ^= 1;
           return minisig.replace(start, end - start, realm::base64_encode(bytes));
         });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Publishing and clearing the faults come before the tampering, so each case starts from a
    // good package and fails for its own reason alone.
    publish(*keys_);
    faults().clear();
    c.tamper();
    auto result = self_update();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().text.starts_with("Не удалось обновить лаунчер: "))
        << result.error().text;
    EXPECT_EQ(current_target(), "versions/0.5.4");
    EXPECT_FALSE(fs::exists(root_ / "versions/0.6.0"));
    EXPECT_FALSE(context().state.jobs.busy());
    EXPECT_FALSE(fixture().platform.restart_requested());
  }
}

TEST_F(SelfUpdateRealmTest, AFullDiskEndsTheUpdateAtOnceWithTheDisksCause) {
  // The result is declared outside the block so that the limit, which holds for the whole process,
  // is lifted before the checks run.
  Result<Json> result;
  {
    test::FileSizeLimit disk(16);  // the package is a few hundred bytes
    result = self_update();
  }
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ErrorCode::kDisk);
  EXPECT_TRUE(result.error().text.starts_with("Не удалось обновить лаунчер: "));
  EXPECT_THAT(result.error().text,
              testing::HasSubstr(": файл больше, чем разрешают диск или система (File too large)"));
  // Exactly one request shows that a disk error is not treated like a broken connection and
  // downloaded again.
  EXPECT_EQ(faults().requests_to(kPackagePath).size(), 1u);
  EXPECT_EQ(current_target(), "versions/0.5.4");
  EXPECT_FALSE(fs::exists(root_ / "versions/0.6.0"));
  EXPECT_FALSE(context().state.jobs.busy());
}

TEST_F(SelfUpdateRealmTest, AcceptsLegacySignaturesToo) {
  // Signs the already published package again in the legacy format, in which minisign signs the
  // file's bytes and not their hash. The lambda below ignores the old signature text and puts this
  // one in its place.
  auto legacy = realm::sign_file(keys_->secret_key, served_package(),
                                 realm::SignatureFormat::kLegacy, "legacy");
  ASSERT_TRUE(legacy) << legacy.error().text;
  edit_signature([&](const std::string&) { return *legacy; });
  auto result = self_update();
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_EQ(current_target(), "versions/0.6.0");
}

TEST_F(SelfUpdateRealmTest, APlantedPackageLinkIsRefusedAndWhatItNamesStaysAsItWas) {
  const fs::path outside = fixture().temp.write("elsewhere/.bashrc", "the player's own file");
  // The link sits at the hidden name the updater uses for its download. Writing through it would
  // overwrite a file outside the install.
  fs::create_symlink(outside, root_ / ".package-0.6.0.tar.gz");
  auto result = self_update();
  // The outside file and `current` are checked before the ASSERT, so damage is reported even if
  // the update wrongly succeeds.
  EXPECT_EQ(test::read_file(outside), "the player's own file");
  EXPECT_EQ(current_target(), "versions/0.5.4");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().text.starts_with("Не удалось обновить лаунчер: "))
      << result.error().text;
  EXPECT_NE(result.error().text.find("символическая ссылка"), std::string::npos)
      << result.error().text;
}

TEST_F(SelfUpdateRealmTest, AskNothingWhenNotABundleInstallOrBusy) {
  struct Case {
    std::string name;
    std::function<void()> setup;
  };
  // Declared outside the cases because the claim has to outlive the setup lambda that makes it.
  std::optional<JobSlot::Claim> download;
  const std::vector<Case> cases{
      {"package manager install", [this] { fixture().platform.program = "/usr/bin/hollowmere"; }},
      {"build tree",
       [this] { fixture().platform.program = "/work/build/dev/src/window/hollowmere"; }},
      {"a download runs",
       [&] { download.emplace(context().state.jobs.claim(JobKind::kDownload)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    auto result = self_update();
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(*result, Json(nullptr));
  }
  // Checked once after the loop: in none of the cases was the realm asked for the description or
  // an event sent.
  EXPECT_TRUE(faults().requests_to(kDescriptionPath).empty());
  EXPECT_TRUE(fixture().events.sent().empty());
  EXPECT_EQ(current_target(), "versions/0.5.4");
}

TEST_F(SelfUpdateRealmTest, ACheckFailureIsTheUpdatersOwnTextAndNoEvent) {
  // The reply is well-formed JSON with status 200, so the version text alone causes the refusal.
  // It comes before the download, hence the exact message without the usual prefix and no progress
  // event.
  faults().add(test::forced_reply(std::string(kDescriptionPath), 200, "{\"version\":\"next\"}"));
  auto result = self_update();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "Неверный номер версии лаунчера «next»: обновления нет.");
  EXPECT_TRUE(fixture().events.sent().empty());
  EXPECT_FALSE(context().state.jobs.busy());
}

// A bundle of 0.6.0 whose window is `program` (a shell script), published and installed by
// self_update; then the kept 0.5.4 starts it and watches its first start.
TEST_F(SelfUpdateRealmTest, ANewVersionThatDoesNotStartIsRolledBackAndSkippedOnce) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  struct Case {
    std::string name;
    std::string program;
    int mode;
    seconds clock_step;  // how far the clock moves at each wait of the watch
    FirstStart outcome;
  };
  // A step of 0 s means the watch can never time out, so the outcome comes from the program
  // itself. With 31 s the first wait already passes the 30 s limit, and `sleep 600` is never
  // waited for. The last script creates .started in its version folder, which is the sign that its
  // page was shown; exiting afterwards no longer counts as a failed start.
  const std::vector<Case> cases{
      {"exits at once", "#!/bin/sh\nexit 3\n", 0755, seconds{0}, FirstStart::kKeptStarts},
      {"cannot be executed", "#!/bin/sh\nexit 0\n", 0644, seconds{0}, FirstStart::kKeptStarts},
      {"shows no page within 30 s", "#!/bin/sh\nexec sleep 600\n", 0755, seconds{31},
       FirstStart::kKeptStarts},
      {"shows its page and ends later",
       "#!/bin/sh\n: > \"$(dirname \"$0\")/../.started\"\nexit 0\n", 0755, seconds{0},
       FirstStart::kNewRuns},
  };
  // Every run is a new launcher process, with a job slot of its own.
  const auto run_self_update = [this] {
    AppState state;
    Context run{state, fixture().platform, fixture().realm, fixture().events, Tunables{}};
    return dispatch(run, "self_update", Json(nullptr));
  };
  // The watch gets the real platform because it must start and stop real processes; self_update
  // keeps using the fake one.
  LinuxPlatform platform({});
  const BundleLayout kept{root_, "0.5.4", "bin/hollowmere"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A symlink cannot be created over an existing name, so a new link is made beside `current`
    // and renamed over it. This also works when `current` dangles after the previous case removed
    // 0.6.0.
    fs::create_directory_symlink("versions/0.5.4", root_ / ".reset");
    fs::rename(root_ / ".reset", root_ / "current");
    test::TarGz().file("bin/hollowmere", c.program, c.mode).write(realm_dir() / "failing.tar.gz");
    ASSERT_TRUE(realm::publish_launcher(realm_dir(), realm_dir() / "failing.tar.gz",
                                        keys_->secret_key, "0.6.0"));
    auto updated = run_self_update();
    ASSERT_TRUE(updated) << updated.error().text;
    ASSERT_EQ(current_target(), "versions/0.6.0");

    auto clock_now = std::chrono::steady_clock::time_point{};
    const StartClock clock{[&] { return clock_now; },
                           [&](milliseconds pause) {
                             // The real sleep gives the script time to run, while the watch's own
                             // time moves only by the case's step.
                             std::this_thread::sleep_for(pause);
                             clock_now += c.clock_step;
                           }};
    auto started = watch_first_start(platform, kept, {"--automation"}, clock);
    ASSERT_TRUE(started) << started.error().text;
    EXPECT_EQ(*started, c.outcome);
    if (c.outcome == FirstStart::kNewRuns) {
      EXPECT_EQ(current_target(), "versions/0.6.0");
      // The watch keeps a version that runs, so the test removes it here; the checks below are
      // only for a rollback.
      fs::remove_all(root_ / "versions/0.6.0");
      continue;
    }
    EXPECT_EQ(current_target(), "versions/0.5.4");
    EXPECT_FALSE(fs::exists(root_ / "versions/0.6.0"));
    // The kept version skips the failed one at its next check, and only then.
    const auto events_before = fixture().events.sent().size();
    // The first check after a rollback sends no event and installs nothing; the second installs
    // the same 0.6.0 again, so the skip is used up by one check.
    auto skipped = run_self_update();
    ASSERT_TRUE(skipped) << skipped.error().text;
    EXPECT_EQ(fixture().events.sent().size(), events_before);
    EXPECT_EQ(current_target(), "versions/0.5.4");
    auto again = run_self_update();
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_EQ(current_target(), "versions/0.6.0");
    fs::remove_all(root_ / "versions/0.6.0");
  }
}

TEST_F(SelfUpdateRealmTest, ACurrentLinkThatNamesNoVersionFolderIsLeftAloneAndNothingIsRemoved) {
  LinuxPlatform platform({});
  const BundleLayout kept{root_, "0.5.4", "bin/hollowmere"};
  // Time stands still and waits return at once, so no outcome here can come from the 30 s limit.
  const StartClock clock{[] { return std::chrono::steady_clock::time_point{}; },
                         [](std::chrono::milliseconds) {}};
  // The first two targets resolve to the versions folder and "versions/.." to the install root, so
  // rolling back by removing the target would delete every version. The last one is the kept
  // version itself, which must not be removed as a failed one.
  for (const std::string target : {"versions/", "versions/.", "versions/..", "versions/0.5.4"}) {
    SCOPED_TRACE(target);
    fs::create_directory_symlink(target, root_ / ".reset");
    fs::rename(root_ / ".reset", root_ / "current");
    auto started = watch_first_start(platform, kept, {"--automation"}, clock);
    ASSERT_TRUE(started) << started.error().text;
    EXPECT_EQ(*started, FirstStart::kKeptStarts);
    EXPECT_EQ(current_target(), target);
    EXPECT_TRUE(fs::exists(root_ / "versions/0.5.4/bin/hollowmere"));
  }
}

}  // namespace
}  // namespace hm
