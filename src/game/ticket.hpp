// The one-time login ticket: the site's strict reply, the carrier written into Config.wtf for the
// patched login screen ("KVQ-" + ticket + "-" + expires), and the request. Runs inside the play
// task; the request is its only network wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/context.hpp"

namespace hm {

struct TicketReply {
  std::string ticket;
  std::uint64_t ttl = 0;  // seconds
};

// A missing member, a repeated one or one of another type is an error (a short description).
Result<TicketReply> parse_ticket_reply(std::string_view body);

// 1 to 16 ASCII letters or digits.
bool is_valid_ticket(std::string_view ticket);

// The carrier expiring at now + ttl - 15 (a ttl below 15 counts as 15); nullopt for an invalid
// ticket or an expiry beyond the clock's range.
std::optional<std::string> ticket_carrier(const TicketReply& reply, std::uint64_t now_seconds);

// Asks the site for a ticket with the session token and returns its carrier. Every failure
// (transport, a status outside 200-299, a bad reply or ticket, a clock before 1970) gives nullopt.
std::optional<std::string> request_ticket_carrier(const Context& context, std::string_view token);

}  // namespace hm
