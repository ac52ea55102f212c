// The login writer. Unlike the CVar editor it recognises only lines that start with exactly
// "SET " or "set ", so a line the player wrote another way is left as it is.
#include "wow/login_settings.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "wow/wtf_file.hpp"

namespace hm {

namespace {

struct PendingLine {
  std::string_view key;  // the lower-case name it replaces
  std::string line;
  bool placed = false;
};

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return lower;
}

// The lower-cased name of a line that starts with "SET " or "set "; empty for any other line.
std::string setting_key(std::string_view line) {
  std::string_view rest = trim_white(line);
  if (!rest.starts_with("SET ") && !rest.starts_with("set ")) {
    return {};
  }
  return ascii_lower(leading_word(trim_white(rest.substr(4))));
}

}  // namespace

Result<void> write_login_settings(const std::filesystem::path& client_dir,
                                  const LoginSettings& settings) {
  std::vector<PendingLine> pending{
      {"accountname", setting_line("accountName", settings.account_name)},
      {"realmname", setting_line("realmName", settings.realm_name)},
  };
  if (settings.carrier) {
    pending.push_back({"accountlist", setting_line("accountList", *settings.carrier)});
  }
  std::vector<std::string> kept;
  for (auto& line : read_wtf_lines(client_dir)) {
    std::string key = setting_key(line);
    if (key == "realmlist") {
      kept.push_back(setting_line("realmList", settings.realm_host));
      continue;
    }
    if (key == "accountlist" && !settings.carrier && line.find("\"KVQ-") != std::string::npos) {
      continue;
    }
    auto match = std::find_if(pending.begin(), pending.end(), [&](const PendingLine& p) {
      return !p.placed && !key.empty() && p.key == key;
    });
    if (match != pending.end()) {
      match->placed = true;
      kept.push_back(match->line);
      continue;
    }
    kept.push_back(std::move(line));
  }
  for (const auto& p : pending) {
    if (!p.placed) {
      kept.push_back(p.line);
    }
  }
  return write_wtf_lines(client_dir, kept);
}

}  // namespace hm
