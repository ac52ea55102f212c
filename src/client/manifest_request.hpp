// The manifest request: GET "/api/launcher/manifest" with the session token, read as Manifest.
// Any thread; the client belongs to the caller's thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/result.hpp"
#include "client/manifest.hpp"
#include "core/context.hpp"
#include "site/http.hpp"

namespace hm {

// Errors: the transport-failure texts, "AUTH: Сессия устарела, войдите снова." for 401, the
// server-error sentence for any other status outside 200–299, "Неверный ответ сервера: …" for a
// body that cannot be read or is not a manifest.
Result<Manifest> fetch_manifest(HttpClient& http, const RealmConfig& realm, std::string_view token);

// The longest manifest read. An entry takes about 150 bytes, so a client of 10,000 files is some
// 1.5 MB; 64 MiB holds 400,000 files and keeps a hostile reply from taking the process's memory.
inline constexpr std::size_t kMaxManifestBytes = 64 << 20;

// The request itself (body capped at kMaxManifestBytes), shared with the update check (which
// reads only `generated`).
HttpRequest manifest_request(const RealmConfig& realm, std::string_view token);

}  // namespace hm
