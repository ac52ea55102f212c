// Config.wtf editing: the CVar editor and the login writer on a file and values from the input.
// No input adds a line of its own: every line after an edit was in the file before or is one of
// the setting lines the editor was asked to write. A simple CVar written reads back.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/ascii.hpp"
#include "base/read_file.hpp"
#include "base/unicode.hpp"
#include "fuzz_check.hpp"
#include "wow/cvars.hpp"
#include "wow/login_settings.hpp"
#include "wow/wtf_file.hpp"

namespace {

namespace fs = std::filesystem;
using hm::fuzz::check;

// One client folder for the whole run.
const fs::path& client() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "hollowmere-fuzz-wtf.XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "a temporary folder is made");
    return fs::path(pattern);
  }();
  return folder;
}

void write_file(std::string_view bytes) {
  fs::create_directories(client() / "WTF");
  std::ofstream(hm::config_wtf_path(client()), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string file_bytes() {
  return hm::read_whole_file(hm::config_wtf_path(client()), hm::kMaxConfigWtfBytes).value_or("");
}

// Printable ASCII without spaces or quotes: a name or value the reader gives back as written.
bool plain(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7F && c != '"'; });
}

// Every line after the edit was there before or is one of `written` (as the reader decodes it:
// a value that is not UTF-8 reads back with U+FFFD in place of its faults).
void check_no_line_added(const std::vector<std::string>& before,
                         const std::set<std::string>& written) {
  const std::set<std::string> old(before.begin(), before.end());
  std::set<std::string> ours;
  for (const auto& line : written) {
    ours.insert(hm::to_valid_utf8(line));
  }
  for (const auto& line : hm::read_wtf_lines(client())) {
    check(old.contains(line) || ours.contains(line), "no input adds a line of its own");
  }
}

void edit_cvars(FuzzedDataProvider& input) {
  std::vector<hm::CvarChange> changes(input.ConsumeIntegralInRange(0, 4));
  std::set<std::string> written;
  for (auto& change : changes) {
    change.name = input.ConsumeRandomLengthString(24);
    if (input.ConsumeBool()) {
      change.value = input.ConsumeRandomLengthString(24);
      written.insert(hm::setting_line(change.name, *change.value));
    }
  }
  const std::string bytes_before = file_bytes();
  const auto before = hm::read_wtf_lines(client());
  auto edited = hm::set_cvars(client(), changes);
  if (!edited) {
    check(file_bytes() == bytes_before, "a refused edit leaves the file as it was");
    return;
  }
  check_no_line_added(before, written);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const auto& change = changes[i];
    const bool first = std::ranges::none_of(
        changes.begin(), changes.begin() + i,
        [&](const auto& c) { return hm::equals_ignoring_ascii_case(c.name, change.name); });
    // Only the first change of a name counts; only plain text reads back as written.
    if (first && plain(change.name) && (!change.value || plain(*change.value))) {
      check(hm::read_cvar(client(), change.name) == change.value, "a CVar written reads back");
    }
  }
}

void write_login(FuzzedDataProvider& input) {
  hm::LoginSettings settings;
  settings.account_name = input.ConsumeRandomLengthString(24);
  settings.realm_name = input.ConsumeRandomLengthString(24);
  settings.realm_host = input.ConsumeRandomLengthString(24);
  if (input.ConsumeBool()) {
    settings.carrier = input.ConsumeRandomLengthString(24);
  }
  const std::set<std::string> written{
      hm::setting_line("accountName", settings.account_name),
      hm::setting_line("realmName", settings.realm_name),
      hm::setting_line("realmList", settings.realm_host),
      hm::setting_line("accountList", settings.carrier.value_or("")),
  };
  const auto before = hm::read_wtf_lines(client());
  hm::write_login_settings(client(), settings);
  check_no_line_added(before, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  write_file(input.ConsumeRandomLengthString(4096));
  if (input.ConsumeBool()) {
    edit_cvars(input);
  } else {
    write_login(input);
  }
  return 0;
}
