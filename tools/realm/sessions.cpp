// Tokens and tickets from OpenSSL's random generator.
#include "realm/sessions.hpp"

#include <openssl/rand.h>

#include <array>
#include <vector>

#include "base/sha256.hpp"

namespace hm::realm {

// Issues, looks up and revokes session tokens, and makes separate random tickets. A token is 32
// random bytes written as 64 hex digits, and it is the key under which the map keeps the account
// name. Random bytes and hex text are made before the lock is taken, so the lock covers just the
// map.
std::string Sessions::issue(std::string_view username) {
  std::array<unsigned char, 32> bytes{};
  RAND_bytes(bytes.data(), bytes.size());
  std::string token = to_hex(bytes);
  std::lock_guard lock(mutex_);
  users_by_token_[token] = std::string(username);
  return token;
}

std::optional<std::string> Sessions::username_of(std::string_view token) const {
  std::lock_guard lock(mutex_);
  auto found = users_by_token_.find(std::string(token));
  if (found == users_by_token_.end()) {
    return std::nullopt;
  }
  // The name is copied out while the lock is still held, so a later revoke_all cannot pull it from
  // under the caller.
  return found->second;
}

void Sessions::revoke_all() {
  std::lock_guard lock(mutex_);
  users_by_token_.clear();
}

std::string random_ticket(std::size_t length) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<unsigned char> bytes(length);
  RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
  std::string ticket;
  for (unsigned char byte : bytes) {
    ticket.push_back(kAlphabet[byte % kAlphabet.size()]);
  }
  return ticket;
}

}  // namespace hm::realm
