// Session tokens and one-time tickets of the dev realm. Tokens live in memory only; any thread may
// call every member (one lock inside).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hm::realm {

class Sessions {
 public:
  // A fresh random token (64 hex digits) for this account.
  std::string issue(std::string_view username);
  // The account of a live token, or nothing for an unknown or revoked one.
  std::optional<std::string> username_of(std::string_view token) const;
  // Every token issued so far stops working.
  void revoke_all();

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> users_by_token_;
};

// A fresh ticket of `length` ASCII letters and digits.
std::string random_ticket(std::size_t length);

}  // namespace hm::realm
