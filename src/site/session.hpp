// The account session: log in, ask the site whether the stored token still holds, log out.
// login and check_session run on task threads; logout on the thread that delivers the page's calls.
#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/context.hpp"

namespace hm {

// The site's answer to a login; other members of the reply are ignored.
struct LoginReply {
  std::string token;
  std::string username;
};

// Strict: a missing member, one of another type, a repeated member or an account name with a
// line end or NUL (it is written into Config.wtf) is an error (a short description of the fault).
Result<LoginReply> parse_login_reply(std::string_view body);

// Stores the site's token and name and returns the name as the site spells it.
Result<std::string> login(Context& context, const std::string& username,
                          const std::string& password);
// False when there is no token or the site answers 401 (the token is then forgotten); true for
// every other answer and when the site cannot be reached.
Result<bool> check_session(Context& context);
// Asks a running download to stop and forgets the token; the name stays.
Result<void> logout(Context& context);

}  // namespace hm
