// The dev realm's private test CA and its server certificate for 127.0.0.1 and localhost, kept in
// ROOT/tls/ and made on first use. Call from one thread at a time per folder.
#pragma once

#include <filesystem>

#include "base/result.hpp"

namespace hm::realm {

struct TlsFiles {
  std::filesystem::path ca;    // ca.pem: the CA certificate a client trusts
  std::filesystem::path cert;  // server.pem: the server certificate followed by the CA's
  std::filesystem::path key;   // server-key.pem
};

// The files under root/tls, created (CA, key and certificate together) when any is missing.
hm::Result<TlsFiles> ensure_tls(const std::filesystem::path& root);

}  // namespace hm::realm
