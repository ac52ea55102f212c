// config.json: its exact text, its all-or-nothing reading, and the shared path rules.
#include "core/config.hpp"

#include "base/atomic_write.hpp"
#include "base/build_identity.hpp"
#include "base/json.hpp"
#include "base/path_text.hpp"
#include "base/read_file.hpp"
#include "base/system_error.hpp"
#include "base/unicode.hpp"
#include "platform/platform.hpp"

namespace hm {

namespace {

// An unset value is written as null rather than left out, so the file shows all four members
// whatever is set.
Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Reads an optional text member: absent keeps the default, null is null, anything else fails.
bool read_optional_text(const Json& object, std::string_view name,
                        std::optional<std::string>& out) {
  auto it = object.find(name);
  // `out` is left untouched here, so absent and null both mean unset only because parse_config
  // passes members of a fresh Config.
  if (it == object.end() || it->is_null()) {
    return true;
  }
  if (!it->is_string()) {
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::string serialize_config(const Config& config) {
  Json object{{"token", optional_text(config.token)},
              {"username", optional_text(config.username)},
              {"install_dir", optional_text(config.install_dir)},
              {"own_client", config.own_client}};
  // The replace handler puts U+FFFD in place of bytes that are not UTF-8. The default handler
  // would throw, and parse_config drops the whole file for one such byte.
  return object.dump(2, ' ', false, Json::error_handler_t::replace);
}

Config parse_config(std::string_view text) {
  if (!is_valid_utf8(text)) {
    return {};
  }
  auto parsed = parse_json_strict(text);
  if (!parsed || !parsed->is_object()) {
    return {};
  }
  Config config;
  // A fault returns fresh defaults, not `config`, which may be half filled by then: with a good
  // token and a username of 5, the token is dropped too.
  if (!read_optional_text(*parsed, "token", config.token) ||
      !read_optional_text(*parsed, "username", config.username) ||
      !read_optional_text(*parsed, "install_dir", config.install_dir)) {
    return {};
  }
  // Stricter than the text members: absent keeps false, but null is a fault and resets everything.
  if (auto it = parsed->find("own_client"); it != parsed->end()) {
    if (!it->is_boolean()) {
      return {};
    }
    config.own_client = it->get<bool>();
  }
  return config;
}

Result<std::filesystem::path> config_path(Platform& platform) {
  auto root = platform.settings_root();
  if (!root) {
    return fail(root.error());
  }
  auto folder = *root / path_from_utf8(build::kAppId);
  std::error_code error;
  // A failed look at the folder counts as missing, and create_directories then sets `error` anew.
  // The mode is set only on a folder created here; an existing one keeps its own.
  if (!std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      return fail(ErrorCode::kDisk, system_error_text(error));
    }
    // The folder holds the session token: only its owner may look inside (on Windows the
    // roaming folder is private to its user already).
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  }
  return folder / "config.json";
}

Config load_config(Platform& platform) {
  auto path = config_path(platform);
  if (!path) {
    return {};
  }
  auto text = read_whole_file(*path, kMaxConfigBytes);
  return text ? parse_config(*text) : Config{};
}

Result<void> save_config(Platform& platform, const Config& config) {
  // The write is skipped when the path cannot be had, and that error gets the same prefix as a
  // failed write.
  return prefixed("Не удалось сохранить настройки: ",
                  and_then(config_path(platform), [&](const std::filesystem::path& path) {
                    // The mode is octal, owner read and write only, because the text carries the
                    // session token.
                    return write_file_atomically(path, serialize_config(config), 0600);
                  }));
}

std::filesystem::path client_dir(Platform& platform, const Config& config) {
  // Only an unset install_dir selects the platform's default; an empty string still counts as
  // chosen.
  return config.install_dir ? path_from_utf8(*config.install_dir) : platform.default_install_dir();
}

std::filesystem::path hidden_dir(const std::filesystem::path& client) {
  return client / ".hollowmere";
}

std::filesystem::path state_path(const std::filesystem::path& client) {
  return hidden_dir(client) / "state.json";
}

// The id becomes part of one folder name: "abc" gives .hollowmere/extra-abc under the client
// folder.
std::filesystem::path extra_work_dir(const std::filesystem::path& client, std::string_view id) {
  return hidden_dir(client) / path_from_utf8("extra-" + std::string(id));
}

}  // namespace hm
