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

#include "base/result.hpp"
#include "core/pacer.hpp"
#include "site/http.hpp"

namespace hm {

// One file to bring: where from, where to, and what it must be.
struct TransferItem {
  std::string name;                  // for the player's sentences and progress, e.g. "Data/a.MPQ"
  std::string url;                   // absolute source address
  std::optional<std::string> token;  // sent as a bearer header when set
  std::filesystem::path part;        // the ".part" file beside the final place
  std::filesystem::path final_path;  // where the proven file is renamed to
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// Told of every byte counted: fresh is false for bytes re-read from an existing ".part" file and
// true for bytes received from the network.
using FetchSink = std::function<void(std::uint64_t bytes, bool fresh)>;

struct FetchJob {
  HttpClient& http;
  const TransferItem& item;
  const std::atomic<bool>& cancel;  // the job's cancel request (the player's pause)
  // Set when the caller gives up on this transfer (another file failed): it stops like a pause.
  const std::atomic<bool>* abandon = nullptr;
  FetchSink sink;
  // The ".part" file has been read back: every byte it holds went to `sink` (none when it was
  // missing, or longer than the file and deleted). Before the request.
  std::function<void()> read_back;
  // The server ignored the range: the bytes counted from the ".part" file are gone.
  std::function<void()> restart;
  Pacer* pacer = nullptr;                   // the process's shared pace; none is unpaced
  std::uint64_t pace_bytes_per_second = 0;  // 0 is unpaced
  // How many transfers share the pace. While paced, the socket holds two round trips of this
  // transfer's share ahead of the reader, at least 1/16 s of it and kMinReceiveBuffer: it keeps
  // the pace on a distant link, and a pause or a kill throws away little of what the server
  // already sent.
  std::size_t pace_sharers = 1;
};

inline constexpr std::size_t kMinReceiveBuffer = 64 * 1024;

// The socket receive buffer of a paced transfer; none (the kernel's own) when unpaced.
ReceiveBuffer paced_receive_buffer(const FetchJob& job);

// Success: the ".part" file holds exactly `size` bytes whose digest is `sha256`. Errors (code):
// "PAUSED" (paused), the session text "AUTH: …" (auth), the damaged-file sentence "Файл … пришёл
// повреждённым." (hash), the short-file text (network), the server reply text (server), disk texts
// (disk; a ".part" file that is a symbolic link is refused, never followed) and the site's
// transport-failure texts (network).
Result<void> fetch_file(const FetchJob& job);

}  // namespace hm
