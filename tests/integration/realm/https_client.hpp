// A bare libcurl request against the dev realm for these tests, which check the server itself.
// Trusts only the realm's test CA; follows no redirects. Any thread.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <filesystem>

namespace hm::test {

struct HttpsReply {
  CURLcode result = CURLE_OK;
  long status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpsRequest {
  std::string method = "GET";
  std::string path{};
  std::vector<std::string> headers{};  // "Name: value"
  std::string body{};
  std::chrono::milliseconds timeout{20000};
};

// Sends to `origin` + request.path, trusting only the CA in `ca_file`.
HttpsReply send_request(const std::string& origin, const std::filesystem::path& ca_file,
                        const HttpsRequest& request);

}  // namespace hm::test
