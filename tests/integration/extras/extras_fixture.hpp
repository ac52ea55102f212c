// The improvement tests' setting: the game tests' realm, client and login, plus the realm's second
// server standing in for the raw-file host, and a realm record whose known builds and retired
// ReShade digest are those of the dev realm's stand-in DLLs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/sha256.hpp"
#include "extras/catalogue.hpp"
#include "integration/game/game_fixture.hpp"
#include "realm/demo_extras.hpp"
#include "wow/client_state.hpp"

namespace hm::test {

class ExtrasTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto raw = realm::RealmServer::start_raw_files(realm_dir());
    ASSERT_TRUE(raw) << raw.error().text;
    raw_ = std::move(*raw);
    server().set_raw_file_origin(raw_->origin());
    RealmConfig& record = fixture().realm;
    record.raw_file_origin = raw_->origin();
    record.known_builds.clear();
    for (auto name : realm::kFakeDllNames) {
      record.known_builds.push_back({std::string(name), sha256_hex(realm::fake_dll(name))});
    }
    record.reshade_d3d9_sha256 = sha256_hex(realm::fake_reshade_d3d9());
    context().tunables.retry_sleeper = [this](std::chrono::seconds wait) {
      waits_.push_back(wait);
    };
    platform().vulkan = false;
  }

  FakePlatform& platform() { return fixture().platform; }

  static void write_to(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  realm::RealmServer& raw_files() { return *raw_; }

  // The command's answer, or its error.
  Result<Json> set_extra(const std::string& id, bool on) {
    return dispatch(context(), "set_extra", Json{{"id", id}, {"on", on}});
  }
  Result<Json> extras() { return dispatch(context(), "extras", Json::object()); }

  // The realm's published catalogue, to be changed and served in its place.
  Json published_catalogue() {
    auto catalogue = parse_json_strict(read_file(realm_dir() / "client/_extras/extras.json"));
    EXPECT_TRUE(catalogue) << catalogue.error().text;
    return catalogue ? *catalogue : Json::object();
  }
  // Serves `body` as the catalogue, with the raw-file host's addresses filled in as the realm
  // fills them in its own.
  void serve_catalogue(std::string body) {
    const std::string origin = raw_->origin();
    for (auto at = body.find(realm::kRawOriginMark); at != std::string::npos;
         at = body.find(realm::kRawOriginMark, at + origin.size())) {
      body.replace(at, realm::kRawOriginMark.size(), origin);
    }
    faults().clear();
    faults().add(forced_reply(std::string(kCataloguePath), 200, std::move(body)));
  }

  // Requests the site received for one file of an improvement.
  std::size_t site_requests(const std::string& id, const std::string& path) {
    return faults().requests_to("/client/_extras/" + id + "/" + path).size();
  }
  // The extra events sent so far.
  std::vector<Json> extra_events() {
    std::vector<Json> found;
    for (const auto& sent : fixture().events.sent()) {
      if (sent.name == "extra") {
        found.push_back(sent.payload);
      }
    }
    return found;
  }

  std::vector<std::chrono::seconds> waits_;

 private:
  std::unique_ptr<realm::RealmServer> raw_;
};

}  // namespace hm::test
