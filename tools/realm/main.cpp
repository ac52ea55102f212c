// hollowmere-realm: the dev realm's command line (init, serve, control, publish, sample-client,
// fault, revoke, tls, publish-launcher). Runs on the main thread; `serve` waits there for SIGINT or
// SIGTERM.
#include <fcntl.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_write.hpp"
#include "realm/control.hpp"
#include "realm/demo_realm.hpp"
#include "realm/faults.hpp"
#include "realm/publish.hpp"
#include "realm/publish_launcher.hpp"
#include "realm/realm_server.hpp"
#include "realm/sample_client.hpp"
#include "realm/tls.hpp"

namespace {

// Turns a command word and its options into one call on the realm library and an exit status. main
// parses what follows the command into Arguments and hands that to a run_ function, which checks
// the options it needs before it acts on the folder. Status 2 means wrong usage, 1 a failed
// operation and 0 success. The commands share no state in memory: fault and revoke reach a running
// serve through files in the root folder. serve and control leave through std::_Exit once they
// have run, so no cleanup placed after their calls would happen.
constexpr std::string_view kUsage = R"(hollowmere-realm: the Hollowmere dev realm.

  init DIR [--client-size BYTES]
      Makes a complete demo realm folder: accounts.json (account demo, password demo),
      status.json, news.json, media/, download/launcher.json, a sample client in DIR/client
      with one improvement in DIR/client/_extras, and DIR/manifest.json.
  serve --root DIR [--port N] [--raw-port N]
      Serves DIR over HTTPS on 127.0.0.1 (any free port without --port), and DIR/raw/ as the
      raw-file host of improvement files on a second port. Prints
        export HOLLOWMERE_ORIGIN=https://127.0.0.1:PORT
        export HOLLOWMERE_CA_FILE=DIR/tls/ca.pem
        export HOLLOWMERE_RAW_FILE_ORIGIN=https://127.0.0.1:RAW_PORT
      then logs one line per request on stderr: method, path, status and the body bytes the
      client received ("raw " before the raw-file host's). Stops on SIGINT or SIGTERM.
  control --root DIR [--raw-files] [--port N]
      One server for a test program that cannot host it (the Windows tests under Wine): DIR
      (or with --raw-files DIR/raw/ alone) on 127.0.0.1, driven by one JSON command per line on
      stdin, each answered on stdout: the first line out is {"port": N}, then faults, the
      request log and revoked sessions as tools/realm/control.hpp says. Stops at the end of
      stdin.
  publish DIR/client
      Writes DIR/manifest.json (every file but _extras and hidden ones, with size and SHA-256)
      and fills the file records of DIR/client/_extras/extras.json: site files from
      DIR/client/_extras/<id>/<path>, raw-file host files ("url": "{raw}/<rest>") from
      DIR/raw/<rest>.
  sample-client DIR --size BYTES [--unpatched]
      Writes a deterministic fake client of about BYTES; --unpatched gives a stock Wow.exe.
  fault --root DIR --path PATH [--status N --body TEXT] [--stall-before-answer-ms N]
        [--stall-before-body-ms N] [--cut-after N] [--flip-at N] [--ignore-range]
        [--no-length] [--bytes-per-second N] [--redirect-to ORIGIN] [--times N]
      Adds a fault to DIR/faults.json; a running serve applies it from the next request.
      PATH is exact, or a prefix when it ends in '*'. --times N: only the first N requests
      (counted again whenever faults.json changes).
  fault --root DIR --clear
      Removes every fault.
  revoke --root DIR
      Every session token issued so far by the running serve answers 401.
  tls --root DIR
      Makes DIR/tls (the CA, the server's key and certificate) as serve would, when missing, and
      prints the CA's path: the Windows tests add that CA to their Wine prefix before any serve.
  publish-launcher --root DIR --bundle FILE --key SECRET_KEY_FILE --version V
                   [--platform linux-x86_64|windows-x86_64]
      Copies the bundle FILE (a .tar.gz for linux-x86_64, the default; a .zip for
      windows-x86_64) to DIR/download/, signs it with minisign's SECRET_KEY_FILE (no password)
      and writes DIR/download/launcher.json offering version V; the other platform's package
      of the same V stays offered.
)";

// The problem comes first and the whole usage text after it, both on stderr, so stdout stays free
// for what a caller captures. Callers return the 2 straight out of main.
int usage_error(std::string_view problem) {
  std::cerr << "hollowmere-realm: " << problem << "\n\n" << kUsage;
  return 2;
}

// For an operation that was asked for correctly but did not work: no usage text, and status 1 so
// that scripts can tell it from a wrong command line.
int failed(std::string_view problem) {
  std::cerr << "hollowmere-realm: " << problem << "\n";
  return 1;
}

// Arguments after the command: positional words and "--name value" options; flags take no value.
struct Arguments {
  std::vector<std::string> words;
  // Keyed by the name without its dashes. A repeated option keeps the last value, and a flag is
  // stored with an empty value, so its presence is what counts.
  std::map<std::string, std::string> options;
  // Empty unless parsing failed; main checks it before it runs any command.
  std::string problem;

  std::optional<std::string> option(const std::string& name) const {
    auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second);
  }
  bool flag(const std::string& name) const { return options.contains(name); }
};

// Starts at 2 because argv[0] is the program and argv[1] the command. For "fault --root d
// --no-length" it stores root = "d" and no-length as a flag. Names are not checked against the
// command, so an option that a command does not know is stored and never read.
Arguments parse(int argc, char** argv, std::initializer_list<std::string_view> flags) {
  Arguments arguments;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (!word.starts_with("--")) {
      arguments.words.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    // Flags must be recognised before the value branch, or they would swallow the next word:
    // without this, "--unpatched DIR" would store DIR as the value and leave no positional word.
    if (std::ranges::find(flags, name) != flags.end()) {
      arguments.options[name] = "";
    } else if (i + 1 < argc) {
      // The increment consumes the value, so the loop does not see it again as a word. The value
      // is taken as it stands, even when it begins with dashes.
      arguments.options[name] = argv[++i];
    } else {
      // Only the last argument can get here, so at most one problem is recorded.
      arguments.problem = word + " needs a value";
    }
  }
  return arguments;
}

// An absent text and a malformed one both give nullopt, so a caller with a default must look for
// the option first, as run_init and port_option do.
std::optional<std::uint64_t> number(const std::optional<std::string>& text) {
  // The digits-only test comes before std::stoull because that function also takes leading spaces,
  // a sign and trailing text: "-1" would wrap to a huge value and "12x" would pass as 12.
  if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoull(*text);
}

int run_init(const Arguments& arguments) {
  if (arguments.words.size() != 1) {
    return usage_error("init needs DIR");
  }
  std::uint64_t size = hm::realm::kDefaultClientSize;
  // The default size stands only when the option is absent; a malformed value is an error and does
  // not fall back to it.
  if (auto text = arguments.option("client-size")) {
    auto value = number(text);
    if (!value) {
      return usage_error("--client-size must be a number of bytes");
    }
    size = *value;
  }
  auto made = hm::realm::init_realm(arguments.words[0], size);
  return made ? 0 : failed(made.error().text);
}

// Three outcomes: 0 when the option is absent, which leaves the choice of a free port to the
// server; the number when it fits; nullopt when it is malformed or too large. "65535" passes and
// "65536" does not, so the cast below cannot cut anything off.
std::optional<std::uint16_t> port_option(const Arguments& arguments, const std::string& name) {
  auto text = arguments.option(name);
  if (!text) {
    return 0;
  }
  auto value = number(text);
  if (!value || *value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*value);
}

int run_serve(const Arguments& arguments) {
  auto root = arguments.option("root");
  if (!root) {
    return usage_error("serve needs --root DIR");
  }
  auto port = port_option(arguments, "port");
  auto raw_port = port_option(arguments, "raw-port");
  if (!port || !raw_port) {
    return usage_error("--port and --raw-port must be port numbers");
  }
  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t stop_signals;
  // Threads inherit the signal mask of the thread that creates them, so this has to stay above
  // both server starts. A thread with the signals unblocked could take SIGINT with its default
  // action and end the process outside sigwait.
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  auto server = hm::realm::RealmServer::start(
      *root, *port, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  if (!server) {
    return failed(server.error().text);
  }
  // The second server has its own port and marks its log lines with "raw ", so the two logs can
  // share stderr and still be told apart.
  auto raw = hm::realm::RealmServer::start_raw_files(*root, *raw_port, [](const std::string& line) {
    std::fprintf(stderr, "raw %s\n", line.c_str());
  });
  if (!raw) {
    return failed(raw.error().text);
  }
  (*server)->set_raw_file_origin((*raw)->origin());
  // Printed only when both servers have started, because the ports may have been chosen by them.
  // std::endl flushes the lines: a script reading them through a pipe would otherwise wait for as
  // long as serve runs, and std::_Exit does not flush.
  std::cout << "export HOLLOWMERE_ORIGIN=" << (*server)->origin() << "\n"
            << "export HOLLOWMERE_CA_FILE=" << (*server)->ca_file().string() << "\n"
            << "export HOLLOWMERE_RAW_FILE_ORIGIN=" << (*raw)->origin() << std::endl;
  int received = 0;
  // The main thread sleeps here until one of the two blocked signals is pending; which one it was
  // makes no difference.
  sigwait(&stop_signals, &received);
  // Ends at once: stopping the servers would wait out the keep-alive time of every connection a
  // client still holds (realm_server.cpp), and nothing of theirs outlives the process.
  std::_Exit(0);
}

int run_control(const Arguments& arguments) {
  auto root = arguments.option("root");
  auto port = port_option(arguments, "port");
  if (!root || !port) {
    return usage_error("control needs --root DIR; --port must be a port number");
  }
  // A Windows test under Wine hands over one socket as stdin and stdout, and Wine's sockets are
  // non-blocking: the first read would find no line yet and end the input.
  for (int fd : {0, 1}) {
    // The flags are read first so that only O_NONBLOCK is cleared and the others are kept. A
    // negative result means the descriptor cannot be queried, for instance because it is closed,
    // and it is then left alone.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  // No log callback is passed, unlike in serve: the driving program asks for the request log by
  // command.
  auto server = arguments.flag("raw-files") ? hm::realm::RealmServer::start_raw_files(*root, *port)
                                            : hm::realm::RealmServer::start(*root, *port);
  if (!server) {
    // The failure goes to stdout as JSON, not through failed(), because the driving program reads
    // its first line there: it finds either "error" or "port".
    std::cout << hm::Json{{"error", server.error().text}}.dump() << std::endl;
    return 1;
  }
  std::cout << hm::Json{{"port", (*server)->port()}}.dump() << std::endl;
  // Runs on this thread and keeps the process alive; when it returns, the input has ended and the
  // process goes with it.
  hm::realm::answer_commands(**server, std::cin, std::cout);
  std::_Exit(0);  // at once, as serve ends
}

int run_publish(const Arguments& arguments) {
  if (arguments.words.size() != 1) {
    return usage_error("publish needs DIR/client");
  }
  auto published = hm::realm::publish(arguments.words[0]);
  return published ? 0 : failed(published.error().text);
}

int run_sample_client(const Arguments& arguments) {
  // A missing --size and a malformed one are both nullopt here, which suits an option that has no
  // default.
  auto size = number(arguments.option("size"));
  if (arguments.words.size() != 1 || !size) {
    return usage_error("sample-client needs DIR and --size BYTES");
  }
  auto written =
      hm::realm::write_sample_client(arguments.words[0], *size, !arguments.flag("unpatched"));
  return written ? 0 : failed(written.error().text);
}

// The fault options turned into faults.json's member names and types.
hm::Result<hm::Json> fault_from_arguments(const Arguments& arguments) {
  hm::Json value{{"path", arguments.option("path").value_or("")}};
  // Each name is a copy, so it can be rewritten in place. It keeps its dashes while the option is
  // looked up and the error is worded, and gets underscores only for the JSON member: --cut-after
  // 100 becomes "cut_after": 100. Options that are absent add no member.
  for (std::string name : {"status", "stall-before-answer-ms", "stall-before-body-ms", "cut-after",
                           "flip-at", "bytes-per-second", "times"}) {
    if (auto text = arguments.option(name)) {
      auto parsed = number(text);
      if (!parsed) {
        return hm::fail("--" + name + " must be a number");
      }
      std::ranges::replace(name, '-', '_');
      value[name] = *parsed;
    }
  }
  for (std::string name : {"body", "redirect-to"}) {
    if (auto text = arguments.option(name)) {
      value[name == "body" ? "body" : "redirect_to"] = *text;
    }
  }
  for (std::string name : {"ignore-range", "no-length"}) {
    if (arguments.flag(name)) {
      std::ranges::replace(name, '-', '_');
      value[name] = true;
    }
  }
  // The round trip through the Fault type checks the values by the same reader that takes JSON
  // faults, and what is returned is that type's own written form.
  auto fault = hm::realm::fault_from_json(value);
  if (!fault) {
    return hm::fail(fault.error().text);
  }
  return hm::realm::fault_to_json(*fault);
}

int run_fault(const Arguments& arguments) {
  auto root = arguments.option("root");
  if (!root) {
    return usage_error("fault needs --root DIR");
  }
  std::filesystem::path file = std::filesystem::path(*root) / "faults.json";
  // The empty list is the starting point for both uses: --clear writes it as it is without reading
  // the old file, and a new fault is appended to it when there is no usable old document.
  hm::Json document{{"faults", hm::Json::array()}};
  if (!arguments.flag("clear")) {
    if (!arguments.option("path")) {
      return usage_error("fault needs --path PATH or --clear");
    }
    // Built before the file is opened, so wrong options leave faults.json as it was.
    auto fault = fault_from_arguments(arguments);
    if (!fault) {
      return usage_error(fault.error().text);
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as no text, fails to parse and leaves the empty list in place.
    // Otherwise the whole old document is taken over, so earlier faults stay ahead of the new one.
    if (auto existing = hm::parse_json_strict(text);
        existing && existing->is_object() && existing->contains("faults")) {
      document = *existing;
    }
    document["faults"].push_back(*fault);
  }
  // A running serve may read this file at any moment; replacing it atomically keeps it from seeing
  // half a document.
  auto written = hm::write_file_atomically(file, document.dump(2) + "\n");
  return written ? 0 : failed(file.string() + ": " + written.error().text);
}

int run_revoke(const Arguments& arguments) {
  auto root = arguments.option("root");
  if (!root) {
    return usage_error("revoke needs --root DIR");
  }
  std::filesystem::path file = std::filesystem::path(*root) / "revoked";
  // The count is in the clock's own ticks and is not cast to seconds, as publish does for its
  // stamp, so two revokes close together still tend to differ.
  auto now = std::chrono::system_clock::now().time_since_epoch().count();
  auto written = hm::write_file_atomically(file, std::to_string(now) + "\n");
  return written ? 0 : failed(file.string() + ": " + written.error().text);
}

int run_tls(const Arguments& arguments) {
  auto root = arguments.option("root");
  if (!root) {
    return usage_error("tls needs --root DIR");
  }
  auto files = hm::realm::ensure_tls(*root);
  if (!files) {
    return failed(files.error().text);
  }
  // The path is the only thing on stdout, so a script can capture it directly.
  std::cout << files->ca.string() << "\n";
  return 0;
}

int run_publish_launcher(const Arguments& arguments) {
  auto root = arguments.option("root");
  auto bundle = arguments.option("bundle");
  auto key = arguments.option("key");
  auto version = arguments.option("version");
  if (!root || !bundle || !key || !version) {
    return usage_error("publish-launcher needs --root, --bundle, --key and --version");
  }
  auto published = hm::realm::publish_launcher(
      *root, *bundle, *key, *version,
      arguments.option("platform").value_or(std::string(hm::realm::kLinuxPlatform)));
  return published ? 0 : failed(published.error().text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command.empty() || command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    // Both cases print the same text on stdout, but a call without a command still counts as wrong
    // usage, while asking for help succeeds.
    return command.empty() ? 2 : 0;
  }
  Arguments arguments =
      parse(argc, argv, {"unpatched", "ignore-range", "no-length", "clear", "raw-files"});
  if (!arguments.problem.empty()) {
    return usage_error(arguments.problem);
  }
  if (command == "init") {
    return run_init(arguments);
  }
  if (command == "serve") {
    return run_serve(arguments);
  }
  if (command == "control") {
    return run_control(arguments);
  }
  if (command == "publish") {
    return run_publish(arguments);
  }
  if (command == "sample-client") {
    return run_sample_client(arguments);
  }
  if (command == "fault") {
    return run_fault(arguments);
  }
  if (command == "revoke") {
    return run_revoke(arguments);
  }
  if (command == "tls") {
    return run_tls(arguments);
  }
  if (command == "publish-launcher") {
    return run_publish_launcher(arguments);
  }
  return usage_error("unknown command " + command);
}
