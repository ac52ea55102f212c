// Signing launcher packages with Debian's minisign, for the dev realm's publish-launcher and the
// tests: a throwaway key pair without a password, a signature in the current ("ED") or legacy
// ("Ed") format, and the Base64 a build is configured with. One thread per call.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace hm::realm {

struct SigningKeys {
  std::filesystem::path public_key;  // the .pub file
  std::filesystem::path secret_key;  // unencrypted
};

// Makes dir/launcher.pub and dir/launcher.key (replacing any there).
hm::Result<SigningKeys> make_signing_keys(const std::filesystem::path& dir);

enum class SignatureFormat { kPrehashed, kLegacy };

// The text of the .minisig file for `file`, signed with `secret_key`.
hm::Result<std::string> sign_file(const std::filesystem::path& secret_key,
                                  const std::filesystem::path& file, SignatureFormat format,
                                  std::string_view trusted_comment);

// Standard padded Base64 (what RealmConfig::updater_key and the description's signature hold).
std::string base64_encode(std::string_view bytes);

}  // namespace hm::realm
