// The realm's accounts (accounts.json): salted PBKDF2-SHA-256 password records and the login check.
// Pure functions over JSON values; any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"

namespace hm::realm {

// One account record: {"username", "salt", "iterations", "pbkdf2_sha256"}; the password itself is
// never stored.
hm::Json make_account(std::string_view username, std::string_view password);

// Looks the name up in an accounts document ({"accounts": [records]}) without regard to letter
// case and checks the password. Gives the account's name as stored, or nothing.
std::optional<std::string> check_login(const hm::Json& accounts, std::string_view username,
                                       std::string_view password);

}  // namespace hm::realm
