// The Wine prefix the Windows suites run in: the dev realm's CA is a trusted root of the current
// user there (what WinHTTP checks the realm's certificate against), added by the fixture.
#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> der_of_pem(const std::string& pem) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                            nullptr, &size, nullptr, nullptr)) {
    return {};
  }
  std::vector<BYTE> der(size);
  CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                       der.data(), &size, nullptr, nullptr);
  return der;
}

TEST(WinePrefix, TheRealmsCaIsARootOfTheCurrentUser) {
  std::ifstream file(HOLLOWMERE_WINE_REALM_TLS "/ca.pem", std::ios::binary);
  const std::vector<BYTE> ca = der_of_pem(std::string(std::istreambuf_iterator<char>(file), {}));
  ASSERT_FALSE(ca.empty());

  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                    CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG, L"Root");
  ASSERT_NE(store, nullptr);
  bool found = false;
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert != nullptr;
       cert = CertEnumCertificatesInStore(store, cert)) {
    if (std::vector<BYTE>(cert->pbCertEncoded, cert->pbCertEncoded + cert->cbCertEncoded) == ca) {
      found = true;
      CertFreeCertificateContext(cert);
      break;
    }
  }
  CertCloseStore(store, 0);
  EXPECT_TRUE(found);
}

}  // namespace
