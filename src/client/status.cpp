// The status record: settings copy, state file, ".part" files and, in own-client mode, the
// client check.
#include "client/status.hpp"

#include <filesystem>
#include <vector>

#include "base/path_text.hpp"
#include "base/unicode.hpp"
#include "wow/inspect.hpp"
#include "wow/local_state.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Running totals that several folder scans add to. The flag is separate from the byte sum because
// a zero-length ".part" file still marks an unfinished download.
struct PartFiles {
  bool any = false;
  std::uint64_t bytes = 0;
};

// The ".part" entries directly inside `folder`, with the sizes its listing reports.
void add_part_files(const fs::path& folder, PartFiles& found) {
  std::error_code error;
  // The error_code form makes a folder that is missing or can't be opened count as having no
  // ".part" files, instead of throwing.
  fs::directory_iterator listing(folder, error);
  if (error) {
    return;
  }
  for (const auto& entry : listing) {
    if (entry.path().extension() != ".part") {
      continue;
    }
    found.any = true;
    std::error_code size_error;
    auto size = entry.file_size(size_error);
    // An entry whose size can't be read adds 0 bytes, but it has already set the flag.
    found.bytes += size_error ? 0 : size;
  }
}

Json optional_text(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Status read_status(Context& context) {
  // One local copy serves the whole record, so mode, token and username come from the same
  // settings.
  Config config = context.state.config();
  fs::path folder = client_dir(context.platform, config);
  LocalState local = load_state(folder);
  bool has_exe = has_wow_exe(folder);

  PartFiles parts;
  // The scan does not descend into subfolders, so each folder is passed on its own.
  add_part_files(folder, parts);
  add_part_files(folder / "Data", parts);
  for (const auto& locale : locale_dirs(folder)) {
    add_part_files(locale, parts);
  }

  Status status;
  if (config.own_client) {
    if (auto checked = check_client(folder); !checked) {
      status.client_note = std::move(checked).error().text;
    }
  }
  bool complete = local.complete_manifest.has_value();
  if (config.token) {
    status.username = config.username;
  }
  status.install_dir = to_valid_utf8(utf8_from_path(folder));
  // In own-client mode a missing note means the check passed; otherwise both the executable and a
  // completed manifest are needed.
  status.installed = config.own_client ? !status.client_note : has_exe && complete;
  status.busy = context.state.jobs.busy();
  status.own_client = config.own_client;
  status.foreign_client = !config.own_client && has_exe && local.verified.empty() && !complete;
  status.partial = !config.own_client && !complete && (parts.any || !local.verified.empty());
  // Sums unfinished and verified bytes: ".part" files of 30 bytes plus verified entries of 100 and
  // 50 give 180.
  status.partial_done = parts.bytes;
  for (const auto& [name, entry] : local.verified) {
    status.partial_done += entry.size;
  }
  // 0 stands for a total the state file does not hold.
  status.partial_total = local.total.value_or(0);
  status.version = context.realm.version;
  return status;
}

Json to_json(const Status& status) {
  return Json{{"username", optional_text(status.username)},
              {"install_dir", status.install_dir},
              {"installed", status.installed},
              {"busy", status.busy},
              {"own_client", status.own_client},
              {"client_note", optional_text(status.client_note)},
              {"foreign_client", status.foreign_client},
              {"partial", status.partial},
              {"partial_done", status.partial_done},
              {"partial_total", status.partial_total},
              {"version", status.version}};
}

}  // namespace hm
