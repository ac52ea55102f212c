// The account session against "/api/launcher/login" and "/api/launcher/me".
#include "site/session.hpp"

#include "base/json.hpp"
#include "base/unicode.hpp"
#include "core/config.hpp"
#include "site/http.hpp"
#include "site/site_request.hpp"

namespace hm {

namespace {

// Clears the token in memory, then saves the settings. With `only_if`, a token that changed
// meanwhile (a newer login) is kept.
Result<void> forget_token(Context& context, const std::optional<std::string>& only_if = {}) {
  bool cleared = false;
  context.state.update_config([&](Config& config) {
    if (!only_if || config.token == only_if) {
      config.token.reset();
      cleared = true;
    }
  });
  return cleared ? save_settings(context.state, context.platform) : ok();
}

}  // namespace

Result<LoginReply> parse_login_reply(std::string_view body) {
  auto parsed = parse_json_strict(body);
  if (!parsed) {
    return fail(parsed.error());
  }
  auto token = member_string(*parsed, "token");
  if (!token) {
    return fail(token.error());
  }
  auto username = member_string(*parsed, "username");
  if (!username) {
    return fail(username.error());
  }
  // The name goes into Config.wtf as a line of its own; a line end in it would add lines there.
  if (!fits_one_line(*username)) {
    return fail(R"(поле "username" содержит конец строки или NUL)");
  }
  return LoginReply{std::move(*token), std::move(*username)};
}

Result<std::string> login(Context& context, const std::string& username,
                          const std::string& password) {
  auto client = http_client(context);
  if (!client) {
    return fail(client.error());
  }
  const Json credentials{{"username", username}, {"password", password}};
  auto body = successful_body(
      client->send(json_post_request(site_url(context.realm, "/api/launcher/login"), credentials)));
  if (!body) {
    return fail(body.error().error);
  }
  auto reply = parse_login_reply(*body);
  if (!reply) {
    return fail(reply.error());
  }
  context.state.update_config([&reply](Config& config) {
    config.token = reply->token;
    config.username = reply->username;
  });
  if (auto saved = save_settings(context.state, context.platform); !saved) {
    return forward(std::move(saved));
  }
  return std::move(reply->username);
}

Result<bool> check_session(Context& context) {
  const std::optional<std::string> token = context.state.config().token;
  if (!token) {
    return false;
  }
  auto client = http_client(context);
  if (!client) {
    return fail(client.error());
  }
  // Only the status matters, so the body is not kept.
  long status = 0;
  client->stream(
      with_token(get_request(site_url(context.realm, "/api/launcher/me")), *token),
      [&status](const HttpReplyHead& reply) {
        status = reply.status;
        return false;
      },
      [](std::string_view) { return false; });
  if (status != 401) {
    return true;  // offline or any other answer: the session stays
  }
  // The reply may come late: a login that stored a new token meanwhile keeps it.
  if (auto saved = forget_token(context, token); !saved) {
    return forward(std::move(saved));
  }
  return false;
}

Result<void> logout(Context& context) {
  context.state.jobs.cancel();
  return forget_token(context);
}

}  // namespace hm
