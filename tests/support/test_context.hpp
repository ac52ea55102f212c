// TestContext: a complete command context around a temporary folder and the fake platform,
// with a realm record for a dev origin and the events recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "commands/event_json.hpp"
#include "core/context.hpp"
#include "support/fake_platform.hpp"
#include "support/temp_dir.hpp"

namespace hm::test {

class RecordingEvents final : public Events {
 public:
  struct Sent {
    std::string name;
    Json payload;
  };
  void progress(const Progress& p) override { record("progress", to_json(p)); }
  void extra(const ExtraProgress& p) override { record("extra", to_json(p)); }
  void update(const UpdateProgress& p) override { record("update", to_json(p)); }
  void record(std::string_view name, const Json& payload) {
    std::lock_guard lock(mutex_);
    sent_.push_back({std::string(name), payload});
  }
  std::vector<Sent> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
};

struct TestContext {
  explicit TestContext(std::string origin = "https://127.0.0.1:1")
      : platform(temp.path()), realm(realm_config_for(std::move(origin), "community.example")) {}

  TempDir temp;
  FakePlatform platform;
  RealmConfig realm;
  AppState state;
  RecordingEvents events;
  Context context{state, platform, realm, events, Tunables{}};
};

}  // namespace hm::test
