// Manifest building: list the tree, refuse a name the launcher on Windows would refuse, hash the
// files on all cores (one file per task, streamed), write the JSON atomically.
#include "realm/publish.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/file_names.hpp"
#include "base/sha256.hpp"
#include "realm/realm_server.hpp"

namespace hm::realm {

namespace {

// Describes a client folder for the launcher: a manifest of its files, then sizes and hashes
// filled into the improvements catalogue. publish picks the edition stamp, has build_manifest
// produce the JSON, writes it beside the folder and only then turns to publish_extras. An error in
// the catalogue therefore leaves the new manifest in place. The entry list is shared by the
// hashing threads, which need no lock because each index is handed out once.
constexpr std::string_view kExe = "Wow.exe";
constexpr std::string_view kRealmlist = "Data/ruRU/realmlist.wtf";

// One file of the tree. list_files sets path, file and size; hash_all then sets sha256 or, when
// the file could not be hashed, error.
struct Entry {
  // Relative to the client folder with '/' separators, as it appears in the manifest; `file` is
  // the path used to open it.
  std::string path;
  std::filesystem::path file;
  std::uint64_t size = 0;
  std::string sha256;
  std::string error;
};

// A realm publishes one manifest and one catalogue for the launcher on Windows and on Linux:
// a name that the Windows launcher cannot write, or two names that are one file there, stops the
// publish, as the Windows launcher would stop on it (the Linux launcher takes more names).
hm::Result<void> check_windows_names(const std::vector<std::string>& names) {
  // Maps a name's Windows key to the first name that had it. The pointers lead into `names`, which
  // must not change while the map is in use.
  std::unordered_map<std::string, const std::string*> seen;
  for (const std::string& name : names) {
    if (!hm::safe_relative_path(name, hm::NameSystem::kWindows)) {
      return hm::fail(name + ": a name the launcher on Windows refuses");
    }
    auto [at, fresh] = seen.emplace(hm::name_key(name, hm::NameSystem::kWindows), &name);
    // emplace keeps the first entry, so the message can give both spellings. The very same name
    // twice is let through; only different names with one key are a clash.
    if (!fresh && *at->second != name) {
      return hm::fail(*at->second + " and " + name + " are one file on Windows");
    }
  }
  return hm::ok();
}

hm::Result<std::vector<Entry>> list_files(const std::filesystem::path& client_dir) {
  std::vector<Entry> entries;
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(client_dir, error);
  if (error) {
    return hm::fail(client_dir.string() + ": " + error.message());
  }
  // The error_code form of increment is used because the ++ of a range-for would throw on an
  // unreadable folder.
  for (auto end = std::filesystem::end(walk); walk != end; walk.increment(error)) {
    if (error) {
      return hm::fail(client_dir.string() + ": " + error.message());
    }
    const auto& item = *walk;
    std::string name = item.path().filename().string();
    // Names starting with a dot are left out at every depth, but _extras only directly under the
    // client folder: Data/_extras/a.txt would be listed.
    bool skipped = name.starts_with('.') || (walk.depth() == 0 && name == "_extras");
    if (skipped || item.is_directory()) {
      if (skipped && item.is_directory()) {
        // Skipping the folder's own entry is not enough: the walk would still go down into it and
        // list files whose own names are not hidden.
        walk.disable_recursion_pending();
      }
      continue;
    }
    // Follows links, so a link to a file is listed like a file, while sockets, devices and
    // dangling links are passed over.
    if (!item.is_regular_file()) {
      continue;
    }
    Entry& entry = entries.emplace_back();
    entry.path = item.path().lexically_relative(client_dir).generic_string();
    entry.file = item.path();
    entry.size = item.file_size();
  }
  if (error) {  // a failed step ends the walk as if it were done
    return hm::fail(client_dir.string() + ": " + error.message());
  }
  // Folder iteration has no fixed order; sorting gives the same tree the same list each time.
  std::ranges::sort(entries, {}, &Entry::path);
  return entries;
}

// Hashes every entry, each thread taking the next unhashed file.
hm::Result<void> hash_all(std::vector<Entry>& entries) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Fetching and adding is one atomic step, so no two threads get the same index. Each thread
    // stops at the first index past the end, which also covers an empty list.
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      auto digest = hm::sha256_file(entries[i].file);
      if (digest) {
        entries[i].sha256 = *digest;
      } else {
        entries[i].error = entries[i].file.string() + ": " + digest.error().text;
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 thread,
  // and 64 cores become 16.
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::jthread> threads;
  for (unsigned i = 0; i < count; ++i) {
    threads.emplace_back(work);
  }
  // Destroying a jthread joins it, so all hashing is finished before the entries are read below.
  threads.clear();
  // A failed file does not stop the others. The error returned is the first in path order, not the
  // first to happen.
  for (const Entry& entry : entries) {
    if (!entry.error.empty()) {
      return hm::fail(entry.error);
    }
  }
  return hm::ok();
}

// Whether a failure matters is up to the caller: publish takes it as no earlier manifest,
// publish_extras gives up.
hm::Result<hm::Json> read_json(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return hm::fail(path.string() + ": cannot be read");
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto value = hm::parse_json_strict(text);
  if (!value) {
    return hm::fail(path.string() + ": " + value.error().text);
  }
  return value;
}

hm::Result<void> write_json(const std::filesystem::path& path, const hm::Json& value) {
  auto written = hm::write_file_atomically(path, value.dump(2) + "\n");
  if (!written) {
    return hm::fail(path.string() + ": " + written.error().text);
  }
  return hm::ok();
}

// Fills the file records of each improvement: site files from _extras/<id>/<path>, raw-file host
// files written as "{raw}/<rest>" from raw/<rest> beside the client folder.
hm::Result<void> publish_extras(const std::filesystem::path& extras_dir) {
  std::filesystem::path catalogue_path = extras_dir / "extras.json";
  auto catalogue = read_json(catalogue_path);
  if (!catalogue) {
    return hm::fail(catalogue.error().text);
  }
  if (!catalogue->is_object() || !catalogue->contains("extras") ||
      !(*catalogue)["extras"].is_array()) {
    return hm::fail(catalogue_path.string() + ": expected {\"extras\": [...]}");
  }
  // Works by reference on the catalogue in memory. Nothing is saved until all improvements have
  // passed, so an error in a later one leaves extras.json untouched.
  for (hm::Json& extra : (*catalogue)["extras"]) {
    auto id = hm::member_string(extra, "id");
    auto files = hm::member_array(extra, "files");
    if (!id || !files) {
      return hm::fail(catalogue_path.string() + ": " + (id ? files.error().text : id.error().text));
    }
    std::vector<std::string> paths;
    std::uint64_t total = 0;
    for (hm::Json& file : extra["files"]) {
      auto path = hm::member_string(file, "path");
      if (!path) {
        return hm::fail(catalogue_path.string() + ": " + path.error().text);
      }
      // Recorded before the source is known, so files hosted elsewhere have their names checked
      // too.
      paths.push_back(*path);
      std::filesystem::path source = extras_dir / *id / *path;
      if (file.contains("url") && !file["url"].is_null()) {
        std::string url = file["url"].is_string() ? file["url"].get<std::string>() : "";
        if (!url.starts_with(std::string(kRawOriginMark) + "/")) {
          // A file at another address is not hashed here: its record stays as written, and its
          // stated size, or 0 without one, still counts. A local file of 100 bytes and such a file
          // of 50 make a total of 150.
          total += file.value("size", std::uint64_t{0});
          continue;
        }
        // Two parents up from DIR/client/_extras is DIR, so "{raw}/maps/a.bin" is read from
        // DIR/raw/maps/a.bin. The + 1 drops the slash after the mark: with it the rest would be an
        // absolute path and replace the folder in front.
        source =
            extras_dir.parent_path().parent_path() / "raw" / url.substr(kRawOriginMark.size() + 1);
      }
      std::error_code error;
      std::uint64_t size = std::filesystem::file_size(source, error);
      if (error) {
        return hm::fail(source.string() + ": " + error.message());
      }
      auto digest = hm::sha256_file(source);
      if (!digest) {
        return hm::fail(source.string() + ": " + digest.error().text);
      }
      file["size"] = size;
      file["sha256"] = *digest;
      total += size;
    }
    extra["size"] = total;
    std::vector<std::string> dirs;
    if (extra.contains("dirs") && extra["dirs"].is_array()) {
      for (const hm::Json& dir : extra["dirs"]) {
        if (dir.is_string()) {
          dirs.push_back(dir.get<std::string>());
        }
      }
    }
    for (const auto* names : {&paths, &dirs}) {
      if (auto checked = check_windows_names(*names); !checked) {
        return hm::fail(catalogue_path.string() + ": " + *id + ": " + checked.error().text);
      }
    }
  }
  return write_json(catalogue_path, *catalogue);
}

}  // namespace

hm::Result<hm::Json> build_manifest(const std::filesystem::path& client_dir,
                                    std::uint64_t generated) {
  auto entries = list_files(client_dir);
  if (!entries) {
    return hm::fail(entries.error().text);
  }
  std::vector<std::string> names;
  for (const Entry& entry : *entries) {
    names.push_back(entry.path);
  }
  // Checked before hashing, so a refused name is reported without first reading the whole client.
  if (auto checked = check_windows_names(names); !checked) {
    return hm::fail(client_dir.string() + ": " + checked.error().text);
  }
  if (auto hashed = hash_all(*entries); !hashed) {
    return hm::fail(hashed.error().text);
  }
  // Made an array from the start, so a folder without files gives an empty list and not null.
  hm::Json files = hm::Json::array();
  std::uint64_t total = 0;
  for (const Entry& entry : *entries) {
    files.push_back({{"path", entry.path}, {"size", entry.size}, {"sha256", entry.sha256}});
    total += entry.size;
  }
  return hm::Json{{"generated", generated},
                  {"total", total},
                  {"exe", kExe},
                  {"realmlist", kRealmlist},
                  {"files", std::move(files)}};
}

hm::Result<void> publish(const std::filesystem::path& client_dir) {
  std::filesystem::path dir = std::filesystem::absolute(client_dir).lexically_normal();
  // A path typed as "DIR/client/" still ends in a separator here. Without this step its parent
  // would be the client folder itself, and manifest.json would land inside it.
  if (!dir.has_filename()) {
    dir = dir.parent_path();
  }
  auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
  // Each publish is a new edition, also when it follows the last one within the same second.
  std::filesystem::path target = dir.parent_path() / "manifest.json";
  if (auto previous = read_json(target); previous && previous->is_object()) {
    // With a previous stamp of 1000 and a clock at 1000 the new stamp is 1001; a clock set back to
    // 990 also gives 1001. A missing or unreadable manifest leaves the clock's time.
    if (auto stamp = hm::member_u64(*previous, "generated"); stamp && *stamp >= now) {
      now = *stamp + 1;
    }
  }
  auto manifest = build_manifest(dir, now);
  if (!manifest) {
    return hm::fail(manifest.error().text);
  }
  if (auto written = write_json(target, *manifest); !written) {
    return written;
  }
  std::error_code error;
  if (std::filesystem::exists(dir / "_extras" / "extras.json", error)) {
    return publish_extras(dir / "_extras");
  }
  return hm::ok();
}

}  // namespace hm::realm
