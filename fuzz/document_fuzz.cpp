// The site's documents (realm status, news) and its error replies: an accepted document prints
// as JSON that reads back equal, and the sentence made of an error reply carries no raw control
// character.
#include "base/json.hpp"
#include "fuzz_check.hpp"
#include "site/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  const std::string_view body = hm::fuzz::as_text(data, size);
  if (auto document = hm::parse_json_strict(body)) {
    // As the terminal and the page print it.
    const std::string printed = document->dump(-1, ' ', false, hm::Json::error_handler_t::replace);
    auto again = hm::parse_json_strict(printed);
    check(again && *again == *document, "a printed document reads back equal");
  } else {
    check(!hm::fuzz::has_ascii_control(hm::bad_reply_error(document.error().text).text),
          "the bad-reply sentence has no raw control character");
  }
  for (long status : {400L, 500L, 503L}) {
    check(!hm::fuzz::has_ascii_control(hm::server_error(status, body).text),
          "the server-error sentence has no raw control character");
  }
  return 0;
}
