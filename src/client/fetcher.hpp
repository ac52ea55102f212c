// fetch_file: brings one file from an HTTP source into its ".part" file, resuming what an
// earlier attempt left there, and proves it by size and SHA-256 while writing (no second pass).
// It never retries and never moves the ".part" file into place; the caller does both.
// Any thread may call it; several calls run at once, each on its own ".part" file and client.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/result.hpp"
#include "client/manifest.hpp"
#include "site/http.hpp"

namespace hm {

// Told of every byte counted: fresh is false for bytes re-read from an existing ".part" file and
// true for bytes received from the network.
using FetchSink = std::function<void(std::uint64_t bytes, bool fresh)>;

struct FetchJob {
  HttpClient& http;
  std::string url;                   // absolute source address
  std::optional<std::string> token;  // sent as a bearer header when set
  std::filesystem::path part;        // the ".part" file beside the final place
  const ManifestFile& file;          // path (for messages), size, sha256
  const std::atomic<bool>& pause;    // the player's pause request
  // Set when the caller gives up on this transfer (another file failed): it stops like a pause.
  const std::atomic<bool>* abandon = nullptr;
  FetchSink sink;
  std::uint64_t pace_bytes_per_second = 0;  // through the process-wide pacer; 0 is unpaced
};

// Success: the ".part" file holds exactly `size` bytes whose digest is `sha256`. Errors: "PAUSED",
// the session text ("AUTH: …"), "HASH: Файл … пришёл повреждённым.", the short-file text, the
// server reply text, disk texts and the site's transport-failure texts.
Result<void> fetch_file(const FetchJob& job);

}  // namespace hm
