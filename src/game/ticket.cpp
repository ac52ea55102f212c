// Ticket request and carrier.
#include "game/ticket.hpp"

#include <chrono>
#include <limits>

#include "base/json.hpp"
#include "site/http.hpp"
#include "site/site_request.hpp"

namespace hm {

namespace {

// Turns a session token into the carrier string: request_ticket_carrier posts to the site,
// parse_ticket_reply reads the JSON, and ticket_carrier checks the ticket and appends an absolute
// expiry. Nothing is kept between calls. Parsing reports its error text, while the carrier
// functions reduce a failure to nullopt.
constexpr std::uint64_t kLoginScreenMargin = 15;  // seconds the game needs to reach its login

bool is_ascii_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<std::uint64_t> unix_now(const Context& context) {
  const std::int64_t seconds = unix_seconds(context.tunables);
  // Cast to unsigned, a negative time would become a huge one.
  if (seconds < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(seconds);
}

}  // namespace

Result<TicketReply> parse_ticket_reply(std::string_view body) {
  auto json = parse_json_strict(body);
  if (!json) {
    return std::unexpected(json.error());
  }
  auto ticket = member_string(*json, "ticket");
  if (!ticket) {
    return std::unexpected(ticket.error());
  }
  auto ttl = member_u64(*json, "ttl");
  if (!ttl) {
    return std::unexpected(ttl.error());
  }
  return TicketReply{std::move(*ticket), *ttl};
}

bool is_valid_ticket(std::string_view ticket) {
  return !ticket.empty() && ticket.size() <= 16 &&
         std::ranges::all_of(ticket, is_ascii_alphanumeric);
}

std::optional<std::string> ticket_carrier(const TicketReply& reply, std::uint64_t now_seconds) {
  if (!is_valid_ticket(reply.ticket)) {
    return std::nullopt;
  }
  // Raising ttl to the margin first keeps the unsigned subtraction from wrapping: 60 leaves 45
  // seconds, 10 leaves 0.
  std::uint64_t lifetime = std::max(reply.ttl, kLoginScreenMargin) - kLoginScreenMargin;
  // Tested as the room left above now_seconds, because the sum itself would wrap unnoticed.
  if (lifetime > std::numeric_limits<std::uint64_t>::max() - now_seconds) {
    return std::nullopt;
  }
  return "KVQ-" + reply.ticket + "-" + std::to_string(now_seconds + lifetime);
}

std::optional<std::string> request_ticket_carrier(const Context& context, std::string_view token) {
  auto client = http_client(context);
  if (!client) {
    return std::nullopt;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = site_url(context.realm, "/api/launcher/ticket");
  auto body = successful_body(client->send(with_token(std::move(request), token)));
  if (!body) {
    return std::nullopt;
  }
  auto reply = parse_ticket_reply(*body);
  // Read after the reply has arrived, so the lifetime counts from then.
  auto now = unix_now(context);
  if (!reply || !now) {
    return std::nullopt;
  }
  return ticket_carrier(*reply, *now);
}

}  // namespace hm
