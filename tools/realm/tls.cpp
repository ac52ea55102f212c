// Makes a P-256 CA and a server certificate signed by it with OpenSSL, valid for ten years.
#include "realm/tls.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "base/atomic_write.hpp"

namespace hm::realm {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// Builds a small certificate chain and stores it as PEM files, or reuses the files when all of
// them are present. ensure_tls makes two keys, then a self-signed CA, then a server certificate
// signed with the CA key, and writes the results last. The CA has to come first because the server
// certificate takes its issuer name and key identifier from it. The CA's private key is never
// written, so it is gone once ensure_tls returns and no further certificate can be signed by that
// CA.
constexpr long kTenYears = 10L * 365 * 24 * 3600;

Key new_key() {
  return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

bool add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // Values such as "hash" and "keyid:always" are computed from the certificates in this context:
  // the subject's public key for the first, the issuer's key identifier for the second.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) {
    return false;
  }
  // X509_add_ext stores its own copy, so the extension made here is freed whether or not adding
  // worked.
  bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A certificate for `key` named `common_name`, signed by the issuer (itself when issuer is null).
Cert new_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key,
                     bool is_ca) {
  Cert cert(X509_new(), &X509_free);
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the serial a positive number that fits in 16 bytes: a first byte of
  // 0xF3 becomes 0x73.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
  BN_free(number);
  // Starting a day in the past lets a client whose clock runs somewhat behind accept a certificate
  // made just now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kTenYears);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Hollowmere dev realm"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // Without an issuer the certificate is its own signer, so subject and issuer names match. The
  // subject must be filled in before this point, or a self-signed certificate would copy an empty
  // name.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  // The chain stops at the first extension that fails. The public key must already be set, since
  // the subject key identifier is a hash of it. The server's authority identifier in turn needs
  // the CA to carry a subject identifier, which the CA branch adds.
  bool extended =
      is_ca
          ? add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
                add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                add_extension(cert.get(), signer, NID_subject_key_identifier, "hash")
          : add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                add_extension(cert.get(), signer, NID_key_usage,
                              "critical,digitalSignature,keyEncipherment") &&
                add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
                add_extension(cert.get(), signer, NID_subject_alt_name,
                              "IP:127.0.0.1,DNS:localhost") &&
                add_extension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
                add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  // Signing comes last because the signature covers the names, dates, key and extensions; changing
  // one of them later would invalidate it. A null issuer_key means the certificate signs itself
  // with its own key.
  if (!extended ||
      X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) == 0) {
    return Cert(nullptr, &X509_free);
  }
  return cert;
}

std::string pem_of(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  // data points into the BIO's own memory, so the text is copied before the BIO is freed.
  std::string text(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return text;
}

std::string pem_of(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // The null cipher and password arguments mean the key is written unencrypted; its protection is
  // the file mode given in ensure_tls.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return text;
}

}  // namespace

hm::Result<TlsFiles> ensure_tls(const std::filesystem::path& root) {
  std::filesystem::path dir = std::filesystem::absolute(root) / "tls";
  TlsFiles files{dir / "ca.pem", dir / "server.pem", dir / "server-key.pem"};
  std::error_code error;
  // Existence alone decides, and a failed check counts as missing. If one file is gone, all three
  // are replaced under a new CA, so clients that trusted the old ca.pem need the new one.
  if (std::filesystem::exists(files.ca, error) && std::filesystem::exists(files.cert, error) &&
      std::filesystem::exists(files.key, error)) {
    return files;
  }
  std::filesystem::create_directories(dir, error);
  if (error) {
    return hm::fail(dir.string() + ": " + error.message());
  }
  Key ca_key = new_key();
  Key server_key = new_key();
  if (!ca_key || !server_key) {
    return hm::fail("cannot generate a key");
  }
  Cert ca = new_certificate(ca_key.get(), "Hollowmere dev realm CA", nullptr, nullptr, true);
  if (!ca) {
    return hm::fail("cannot make the test CA");
  }
  Cert server = new_certificate(server_key.get(), "127.0.0.1", ca.get(), ca_key.get(), false);
  if (!server) {
    return hm::fail("cannot make the server certificate");
  }
  // In an empty folder, ca.pem is written last, so a failure partway leaves at least one file
  // missing and the next call starts again. Just the private key gets the owner-only mode 0600.
  for (auto [path, bytes, mode] :
       {std::tuple{files.key, pem_of(server_key.get()), 0600u},
        std::tuple{files.cert, pem_of(server.get()) + pem_of(ca.get()), 0644u},
        std::tuple{files.ca, pem_of(ca.get()), 0644u}}) {
    if (auto written = hm::write_file_atomically(path, bytes, mode); !written) {
      return hm::fail(path.string() + ": " + written.error().text);
    }
  }
  return files;
}

}  // namespace hm::realm
