// Events the core pushes to the front end: progress (client download), extra (improvement
// download) and update (self-update). Sends are fire-and-forget and may come from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/json.hpp"

namespace hm {

struct Progress {
  std::string phase;  // "manifest", "check", "resume", "download" or "done"
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string file;         // client-relative name or empty
  std::uint64_t speed = 0;  // bytes per second
};

struct ExtraProgress {
  std::string title;
  std::uint64_t done = 0;
  std::uint64_t total = 0;
};

struct UpdateProgress {
  std::string version;
  std::uint64_t done = 0;
  std::uint64_t total = 0;  // 0 while unknown
};

Json to_json(const Progress& progress);
Json to_json(const ExtraProgress& progress);
Json to_json(const UpdateProgress& progress);

class Events {
 public:
  virtual ~Events() = default;
  // name is "progress", "extra" or "update"; payload members are in their fixed order.
  virtual void emit(std::string_view name, const Json& payload) = 0;

  void progress(const Progress& p) { emit("progress", to_json(p)); }
  void extra(const ExtraProgress& p) { emit("extra", to_json(p)); }
  void update(const UpdateProgress& p) { emit("update", to_json(p)); }
};

// For callers that have no front end to tell.
class NoEvents final : public Events {
 public:
  void emit(std::string_view /*name*/, const Json& /*payload*/) override {}
};

}  // namespace hm
