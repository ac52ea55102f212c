// Downloads the update package into a file while the signature verifier reads every piece, so the
// package is never read twice. fetch_file does not fit here: it needs the file's size and SHA-256
// beforehand, and an update package is known only by its signature, its size at most by the
// reply's length. The caller owns the file and removes it. One thread per call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "base/result.hpp"
#include "site/http.hpp"
#include "update/minisign.hpp"

namespace hm {

// Told of every piece received: its length and the total the reply announced (0 when none).
using PieceSink = std::function<void(std::uint64_t piece, std::uint64_t total)>;

struct PackageDownload {
  HttpClient& http;
  std::string url;
  std::filesystem::path file;  // created or truncated; refused when it is a symbolic link
  MinisignVerifier& verifier;
  PieceSink on_piece;
  std::uint64_t max_bytes = 512ULL << 20;
};

// Success: the file holds the whole package and its signature verified. The error texts are the
// player's reasons (to follow "Не удалось обновить лаунчер: ").
Result<void> download_package(const PackageDownload& download);

}  // namespace hm
