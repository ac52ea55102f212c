// How site failures are worded for the player: transport failures, replies outside 200–299 and
// unreadable replies. Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "site/http.hpp"

namespace hm {

inline constexpr std::string_view kNoConnectionText =
    "Нет связи с сервером. Проверьте интернет и попробуйте ещё раз.";
// The site rejected the token of a download, manifest or catalogue request.
inline constexpr std::string_view kSessionExpiredText = "AUTH: Сессия устарела, войдите снова.";
inline Error session_expired_error() {
  return {ErrorCode::kAuth, std::string(kSessionExpiredText)};
}

// The no-connection sentence for connect and name failures and every timeout; otherwise
// "Ошибка сети: " and the client's description. Code: network.
Error network_error(const TransportError& error);

// "404 Not Found": the code and its registered reason phrase, or "<unknown status code>".
std::string status_text(long status);

// The body's string member `detail` when there is one, else the generic sentence with the status.
// Code: server.
Error server_error(long status, std::string_view body);

// A 2xx reply that could not be read or decoded; control characters in the description are
// escaped. Code: server.
Error bad_reply_error(std::string_view description);

}  // namespace hm
