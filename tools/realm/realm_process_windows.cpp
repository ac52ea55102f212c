// The dev realm's server for the Windows tests under Wine: cpp-httplib and OpenSSL do not build
// for Windows, so each RealmServer is a `hollowmere-realm control` process of the host (its Linux
// build), and its faults, request log and sessions are reached by that command's line protocol
// (control.hpp).
#include <iostream>
#include <mutex>

#include "base/json.hpp"
#include "realm/host_process_windows.hpp"
#include "realm/realm_server.hpp"

namespace hm::realm {

namespace {

// The faults of the realm process, each call one command and its answer. A command that gets no
// answer means the realm process has gone, after which no test result could be trusted: the
// test program stops there, saying why.
class RemoteFaults final : public Faults {
 public:
  explicit RemoteFaults(HostProcess& process) : process_(process) {}

  void add(Fault fault) override { call(Json{{"add", fault_to_json(fault)}}); }
  void clear() override { call(Json{{"clear", true}}); }
  std::vector<RecordedRequest> requests() const override {
    std::vector<RecordedRequest> requests;
    const Json answer = call(Json{{"requests", true}});
    for (const auto& value : answer["requests"]) {
      auto request = request_from_json(value);
      if (!request) {
        stop(request.error().text);
      }
      requests.push_back(std::move(*request));
    }
    return requests;
  }
  void watch(std::string prefix) override { call(Json{{"watch", std::move(prefix)}}); }
  std::size_t peak(std::string_view prefix) const override {
    return call(Json{{"peak", prefix}})["peak"].get<std::size_t>();
  }

  Json call(const Json& command) const {
    std::lock_guard lock(mutex_);
    auto written = process_.write_line(command.dump());
    auto line = written ? process_.read_line() : Result<std::string>(fail(written.error().text));
    if (!line) {
      stop(line.error().text);
    }
    auto answer = parse_json_strict(*line);
    if (!answer || !answer->is_object() || answer->contains("error")) {
      stop(command.dump() + " answered " + *line);
    }
    return *answer;
  }

 private:
  [[noreturn]] static void stop(const std::string& problem) {
    std::cerr << "hollowmere-realm control: " << problem << std::endl;
    std::abort();
  }

  HostProcess& process_;
  mutable std::mutex mutex_;
};

}  // namespace

struct RealmServer::Impl {
  Impl(std::unique_ptr<HostProcess> realm_process, std::filesystem::path root_dir,
       std::uint16_t listening)
      : process(std::move(realm_process)), root(std::move(root_dir)), port(listening) {}

  std::unique_ptr<HostProcess> process;
  RemoteFaults faults{*process};
  std::filesystem::path root;
  std::uint16_t port;
};

RealmServer::RealmServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The process stops at the end of its input and closes its output last.
RealmServer::~RealmServer() = default;

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start(const std::filesystem::path& root,
                                                            std::uint16_t port, RequestLog log) {
  return start_serving(root, port, std::move(log), false);
}

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start_raw_files(
    const std::filesystem::path& root, std::uint16_t port, RequestLog log) {
  return start_serving(root, port, std::move(log), true);
}

hm::Result<std::unique_ptr<RealmServer>> RealmServer::start_serving(
    const std::filesystem::path& root, std::uint16_t port, RequestLog log, bool raw_files) {
  if (log) {
    return fail("a request log callback cannot reach a realm process; read faults().requests()");
  }
  auto host_root = host_path(root);
  if (!host_root) {
    return fail(host_root.error().text);
  }
  std::vector<std::string> argv{HOLLOWMERE_REALM_TOOL, "control", "--root", *host_root};
  if (raw_files) {
    argv.emplace_back("--raw-files");
  }
  if (port != 0) {
    argv.insert(argv.end(), {"--port", std::to_string(port)});
  }
  auto process = HostProcess::start(argv);
  if (!process) {
    return fail(process.error().text);
  }
  auto line = (*process)->read_line();
  if (!line) {
    return fail("hollowmere-realm control: " + line.error().text);
  }
  auto started = parse_json_strict(*line);
  auto listening = started ? member_u64(*started, "port") : Result<std::uint64_t>(0);
  if (!listening || *listening == 0 || *listening > 65535) {
    return fail("hollowmere-realm control: " + *line);
  }
  return std::unique_ptr<RealmServer>(
      new RealmServer(std::make_unique<Impl>(std::move(*process), std::filesystem::absolute(root),
                                             static_cast<std::uint16_t>(*listening))));
}

void RealmServer::set_raw_file_origin(std::string origin) {
  impl_->faults.call(Json{{"raw_file_origin", std::move(origin)}});
}

std::string RealmServer::origin() const {
  return "https://" + std::string(kServerHost) + ":" + std::to_string(impl_->port);
}

std::uint16_t RealmServer::port() const {
  return impl_->port;
}

std::filesystem::path RealmServer::ca_file() const {
  return impl_->root / "tls" / "ca.pem";
}

Faults& RealmServer::faults() {
  return impl_->faults;
}

void RealmServer::revoke_tokens() {
  impl_->faults.call(Json{{"revoke", true}});
}

}  // namespace hm::realm
