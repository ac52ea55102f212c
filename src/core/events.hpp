// Events the core pushes to the front end: progress (client download), extra (improvement
// download) and update (self-update). Sends are fire-and-forget and may come from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace hm {

struct Progress {
  std::string phase;  // "manifest", "check", "resume", "download" or "done"
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  std::string file;         // client-relative name or empty
  std::uint64_t speed = 0;  // bytes per second; 0 while not known yet
  bool retry = false;       // `file` failed and waits to be tried again ("download" only)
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

// What the core tells the front end while a job runs. Events stay these typed records until a
// front end's edge (the bridge, the terminal's --json) turns them into JSON (commands/event_json).
class Events {
 public:
  virtual ~Events() = default;
  virtual void progress(const Progress& progress) = 0;
  virtual void extra(const ExtraProgress& progress) = 0;
  virtual void update(const UpdateProgress& progress) = 0;
};

// For callers that have no front end to tell.
class NoEvents final : public Events {
 public:
  void progress(const Progress& /*progress*/) override {}
  void extra(const ExtraProgress& /*progress*/) override {}
  void update(const UpdateProgress& /*progress*/) override {}
};

}  // namespace hm
