// libcurl easy interface, one handle per request.
#include "https_client.hpp"

#include <algorithm>
#include <cctype>

namespace hm::test {

namespace {

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// than the one received would make it abort the transfer.
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* reply) {
  static_cast<HttpsReply*>(reply)->body.append(data, size * count);
  return size * count;
}

// Called once for each header line. "Content-Range: bytes 10-19/500" is stored under
// content-range; a status line such as "HTTP/1.1 200 OK" has no colon and is skipped. A repeated
// name keeps its last value.
std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* reply) {
  std::string line(data, size * count);
  std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // For an empty value nothing but the line end is left: the search gives npos, plus one wraps
    // to 0, and the whole string is erased.
    value.erase(value.find_last_not_of("\r\n") + 1);
    static_cast<HttpsReply*>(reply)->headers[name] = value;
  }
  return size * count;
}

}  // namespace

HttpsReply send_request(const std::string& origin, const std::filesystem::path& ca_file,
                        const HttpsRequest& request) {
  HttpsReply reply;
  CURL* curl = curl_easy_init();
  std::string url = origin + request.path;
  std::string ca = ca_file.string();
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) {
    headers = curl_slist_append(headers, header.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "POST") {
    // libcurl keeps this pointer without copying, so the body must live until the transfer ends.
    // The explicit size lets it hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  // Tests send from several threads at once, where timeouts by signal would be unsafe.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
  reply.result = curl_easy_perform(curl);
  // The status belongs to the handle, so it must be read before cleanup. It stays 0 if no response
  // arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

}  // namespace hm::test
