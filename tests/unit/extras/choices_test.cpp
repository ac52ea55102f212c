// Defaults, conflicts and the check boxes of the list, as tables over a small catalogue.
#include <gtest/gtest.h>

#include "extras/choices.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

// Checks which improvements are switched on by default, which ones exclude each other, and how
// both show in the list. The tests build a catalogue and a LocalState in memory and pass them to
// the real functions. In the state, `extras` maps an installed id to its version, while
// `extras_on` and `extras_decided` hold ids. The list test joins the other two: a pending default
// is shown on, and installed improvements that conflict with it are shown off. This helper uses
// the id as the title and gives each path a file of size 1.
Extra extra_with(std::string id, std::vector<std::string> paths, bool default_on = false,
                 bool needs_vulkan = false) {
  Extra extra;
  extra.id = id;
  extra.title = id;
  extra.version = "1";
  for (auto& path : paths) {
    extra.files.push_back({std::move(path), 1, std::string(64, 'a'), {}});
  }
  extra.default_on = default_on;
  extra.needs_vulkan = needs_vulkan;
  return extra;
}

class ChoicesTest : public ::testing::Test {
 protected:
  // Must stay above `platform`, which is built from its path; members are set up in the order they
  // are declared.
  test::TempDir temp;
  test::FakePlatform platform{temp.path()};
};

TEST_F(ChoicesTest, DefaultCandidateFollowsEachConditionInTurn) {
  struct Case {
    const char* what;
    bool own_client;
    bool default_on;
    bool needs_vulkan;
    bool vulkan;
    std::vector<std::string> decided;
    std::vector<std::string> on;
    bool candidate;
  };
  // A refused row breaks a single condition and leaves the others satisfied, so it shows that this
  // condition is enough. The first row also shows that missing Vulkan does no harm to an
  // improvement that does not need it.
  const std::vector<Case> cases = {
      {"fresh client", false, true, false, false, {}, {}, true},
      {"own client", true, true, false, true, {}, {}, false},
      {"not a default", false, false, false, true, {}, {}, false},
      {"decided", false, true, false, true, {"x"}, {}, false},
      {"already on", false, true, false, true, {}, {"x"}, false},
      {"needs Vulkan, none", false, true, true, false, {}, {}, false},
      {"needs Vulkan, present", false, true, true, true, {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform.vulkan = c.vulkan;
    LocalState state;
    state.extras_decided = c.decided;
    state.extras_on = c.on;
    EXPECT_EQ(is_default_candidate(state, extra_with("x", {"a.txt"}, c.default_on, c.needs_vulkan),
                                   c.own_client, platform),
              c.candidate);
  }
}

TEST_F(ChoicesTest, ConflictsOnlyWithInstalledImprovementsSharingASingleSlotName) {
  const Extra target = extra_with("dxvk", {"d3d9.dll", "Interface/AddOns/A/a.lua"});
  struct Case {
    const char* what;
    Extra other;
    bool installed;
    bool conflicts;
  };
  // A conflict needs an installed improvement with another id and a shared root file. Sharing an
  // add-on file is allowed, and D3D9.dll counts as a different name from d3d9.dll.
  const std::vector<Case> cases = {
      {"same root file", extra_with("reshade", {"d3d9.dll"}), true, true},
      {"same root file, not installed", extra_with("reshade", {"d3d9.dll"}), false, false},
      {"same id", extra_with("dxvk", {"d3d9.dll"}), true, false},
      {"same add-on file only", extra_with("ui", {"Interface/AddOns/A/a.lua"}), true, false},
      {"name differing in case", extra_with("low", {"D3D9.dll"}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalState state;
    if (c.installed) {
      state.extras[c.other.id] = "1";
    }
    EXPECT_EQ(conflicts_with(target, state, c.other), c.conflicts);
  }

  // "both" collides with two installed improvements through different files. "free" is installed
  // too but shares no name, and the result follows catalogue order.
  const std::vector<Extra> catalogue = {
      extra_with("patch", {"Data/patch-M.MPQ"}), extra_with("reshade", {"d3d9.dll"}),
      extra_with("both", {"Data/patch-M.MPQ", "d3d9.dll"}), extra_with("free", {"version.dll"})};
  LocalState state;
  state.extras = {{"patch", "1"}, {"reshade", "1"}, {"free", "1"}};
  auto found = conflicting_installed(catalogue, catalogue[2], state);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->id, "patch");
  EXPECT_EQ(found[1]->id, "reshade");
}

TEST_F(ChoicesTest, ListShowsPendingDefaultsOnAndWhatTheyWillDisplaceOff) {
  const std::vector<Extra> catalogue = {
      extra_with("reshade", {"d3d9.dll"}),
      extra_with("dxvk", {"d3d9.dll"}, true),
      extra_with("clock", {"Interface/AddOns/C/c.lua"}),
  };
  // reshade is installed and switched on, and dxvk is an undecided default that wants the same
  // d3d9.dll.
  LocalState state;
  state.extras = {{"reshade", "0.9"}, {"clock", "2"}};
  state.extras_on = {"reshade", "clock"};
  auto items = extra_items(catalogue, state, false, platform);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0].on) << "pushed out by the pending default";
  // Shown off, but still with its installed version: the list tells what will happen, and nothing
  // has been removed yet.
  EXPECT_EQ(items[0].installed, "0.9");
  EXPECT_TRUE(items[1].on);
  EXPECT_EQ(items[1].installed, std::nullopt);
  EXPECT_TRUE(items[2].on);
  // An improvement that is not installed gets an explicit null, not a missing member.
  EXPECT_EQ(to_json(items[1]).dump(),
            R"({"id":"dxvk","title":"dxvk","note":"","version":"1","size":0,"on":true,)"
            R"("installed":null})");

  // With the same state, own client mode leaves dxvk no longer a candidate, so the boxes follow
  // extras_on again.
  items = extra_items(catalogue, state, true, platform);
  EXPECT_TRUE(items[0].on) << "own client: no defaults, nothing displaced";
  EXPECT_FALSE(items[1].on);
}

}  // namespace
}  // namespace hm
