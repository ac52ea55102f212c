// The ticket reply: an accepted reply reads back equal from its own members, and a carrier made
// from it is one line of the fixed shape the login screen reads.
#include "base/json.hpp"
#include "base/unicode.hpp"
#include "fuzz_check.hpp"
#include "game/ticket.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hm::fuzz::check;
  auto reply = hm::parse_ticket_reply(hm::fuzz::as_text(data, size));
  if (!reply) {
    return 0;
  }
  auto again =
      hm::parse_ticket_reply(hm::Json{{"ticket", reply->ticket}, {"ttl", reply->ttl}}.dump());
  check(again && again->ticket == reply->ticket && again->ttl == reply->ttl,
        "the reply's members read back equal");
  for (std::uint64_t now : {0ULL, 1'800'000'000ULL, ~0ULL - 5}) {
    auto carrier = hm::ticket_carrier(*reply, now);
    if (!carrier) {
      continue;
    }
    check(hm::is_valid_ticket(reply->ticket), "only a valid ticket makes a carrier");
    check(carrier->starts_with("KVQ-" + reply->ticket + "-"), "the carrier names its ticket");
    check(hm::fits_one_line(*carrier) && !hm::fuzz::has_ascii_control(*carrier),
          "the carrier is one line without control characters");
  }
  return 0;
}
