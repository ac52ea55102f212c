// hollowmere-webview-standin: a Linux stand-in for the Windows window's host, so that the page
// can be tested in headless Chromium (WebView2 is Chromium). It serves the assembled page folder
// with the window's page policy and MIME types, serves the script that gives the page
// chrome.webview, and runs each call through the command table as the window does: a Context
// with the Linux platform, dispatch_async, and web_message's reading of the call and writing of
// its answer and of the events.
//
//   hollowmere-webview-standin --page DIR    prints "http://127.0.0.1:PORT", then serves until
//                                            it is killed
//   GET  /index.html, /art/..., ...          the page's files, with the Content-Security-Policy
//   GET  /webview-standin.js                 the script to run before any page script (the tests
//                                            add it through CDP's addScriptToEvaluateOnNewDocument)
//   POST /call                               one call message of the page; 204 at once
//   GET  /messages                           the answers and events, as Server-Sent Events
//
// What the real WebView2 host does differently:
// - the page is packed into the program's resources and served through WebResourceRequested
//   under https://hollowmere.example/; here it is the built page folder on disk, at
//   http://127.0.0.1:PORT (loopback, so a secure context all the same);
// - chrome.webview is WebView2's own (WebMessageReceived, PostWebMessageAsJson), and the host
//   answers only messages whose source is the packed page; here a script carries the same
//   messages over loopback HTTP (a POST per call, one event stream back), any POST to /call is
//   taken, and the 'message' events carry only `data`;
// - the host names the site origin with AddScriptToExecuteOnDocumentCreated; here the same
//   script does it, added by the test through CDP;
// - pick_dir shows the Windows folder dialog; here the answer is scripted by
//   HOLLOWMERE_TEST_PICK_DIR (a folder, or cancelled when unset or empty), as in the Linux
//   window's automation mode;
// - the platform is the Windows one; here LinuxPlatform (settings under XDG_CONFIG_HOME, the
//   game through Wine), and a restart after a self-update does nothing;
// - the host has a window (its size and minimum, refused navigation and new windows, no context
//   menu); Chromium runs headless here, and trusts the dev realm's certificate because the test
//   tells it to accept any, where WebView2 goes by the Windows certificate store;
// - calls are delivered on the host's UI thread; here on the HTTP server's threads, one at a time.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/read_file.hpp"
#include "commands/commands.hpp"
#include "commands/event_json.hpp"
#include "core/config.hpp"
#include "core/context.hpp"
#include "core/dev_overrides.hpp"
#include "core/events.hpp"
#include "core/tasks.hpp"
#include "message_outbox.hpp"
#include "platform/linux.hpp"
#include "standin_script.hpp"
#include "window/page_policy.hpp"
#include "window/web_message.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::uint64_t kMaxPageFile = 64 << 20;

// The events, in the messages a window that posts JSON sends.
class PageEvents final : public hm::Events {
 public:
  explicit PageEvents(hm::standin::MessageOutbox& outbox) : outbox_(outbox) {}
  void progress(const hm::Progress& progress) override { send("progress", hm::to_json(progress)); }
  void extra(const hm::ExtraProgress& progress) override { send("extra", hm::to_json(progress)); }
  void update(const hm::UpdateProgress& progress) override {
    send("update", hm::to_json(progress));
  }

 private:
  void send(std::string_view name, const hm::Json& payload) {
    outbox_.post(hm::window::event_text(name, payload));
  }
  hm::standin::MessageOutbox& outbox_;
};

// The folder pick_dir is answered with, as the Linux window's automation mode does.
std::optional<fs::path> scripted_folder(const std::string& /*title*/) {
  const char* folder = hm::dev_override("HOLLOWMERE_TEST_PICK_DIR");
  if (folder == nullptr || *folder == '\0') {
    return std::nullopt;
  }
  return fs::path(folder);
}

// The page's file that `path` of the host's `origin` names, by the windows' own address rule.
std::optional<fs::path> page_file(const fs::path& page, const std::string& origin,
                                  const std::string& path) {
  const auto packed = hm::window::packed_path(origin + "/", origin + path);
  constexpr std::string_view kPacked = "/page/";
  if (!packed || !packed->starts_with(kPacked)) {
    return std::nullopt;
  }
  return page / packed->substr(kPacked.size());
}

struct Host {
  hm::Context& context;
  hm::TaskPool& pool;
  hm::standin::MessageOutbox& outbox;
  std::mutex delivering;  // calls are delivered one at a time, as on a window's UI thread
};

// Starts the call in `text`; its answer goes to the outbox. A call that does not read is still
// answered when it names an id, as the window answers it.
void deliver(Host& host, const std::string& text) {
  std::lock_guard lock(host.delivering);
  auto call = hm::window::read_page_call(text);
  if (!call) {
    if (const hm::Json id = hm::window::call_id(text); !id.is_null()) {
      host.outbox.post(hm::window::answer_text(id, hm::forward(std::move(call))));
    }
    return;
  }
  hm::dispatch_async(host.context, host.pool, call->cmd, std::move(call->args),
                     [&outbox = host.outbox, id = call->id](hm::Result<hm::Json> result) {
                       outbox.post(hm::window::answer_text(id, result));
                     });
}

// Streams the outbox to the page until the page goes away or a newer stream takes over; a
// message that could not be written waits for the next stream.
void serve_messages(hm::standin::MessageOutbox& outbox, httplib::Response& response) {
  const std::uint64_t reader = outbox.open_reader();
  auto provide = [&outbox, reader](std::size_t, httplib::DataSink& sink) {
    if (!outbox.is_current(reader) || !sink.is_writable()) {
      return false;
    }
    if (auto message = outbox.next(reader, 500ms)) {
      const std::string frame = "data: " + *message + "\n\n";
      if (!sink.write(frame.data(), frame.size())) {
        outbox.give_back(std::move(*message));
        return false;
      }
    }
    return true;
  };
  response.set_header("Cache-Control", "no-store");
  response.set_chunked_content_provider("text/event-stream", std::move(provide));
}

int run(const fs::path& page) {
  hm::standin::MessageOutbox outbox;
  PageEvents events(outbox);
  hm::LinuxPlatform platform(scripted_folder);
  hm::AppState state(hm::load_config(platform));
  const hm::RealmConfig realm = hm::realm_config_from_environment();
  hm::Context context{state, platform, realm, events, hm::Tunables{}};
  hm::TaskPool pool;
  Host host{context, pool, outbox, {}};

  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "hollowmere-webview-standin: cannot listen on 127.0.0.1\n";
    return EXIT_FAILURE;
  }
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const std::string policy = hm::window::page_policy(realm.site_origin);
  const std::string script = hm::standin::standin_script(realm.site_origin, origin);

  server.Get("/webview-standin.js", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(script, "text/javascript");
  });
  server.Post("/call", [&](const httplib::Request& request, httplib::Response& response) {
    deliver(host, request.body);
    response.status = 204;
  });
  server.Get("/messages", [&](const httplib::Request&, httplib::Response& response) {
    serve_messages(outbox, response);
  });
  server.Get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
    const auto file = page_file(page, origin, request.path);
    auto bytes = file ? hm::read_whole_file(*file, kMaxPageFile)
                      : hm::Result<std::string>(hm::fail("not a page address"));
    if (!bytes) {
      response.status = 404;
      return;
    }
    response.set_header("Content-Security-Policy", policy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(*bytes),
                         std::string(hm::window::mime_type_for(request.path)).c_str());
  });

  std::cout << origin << std::endl;
  server.listen_after_bind();
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[1]) != "--page") {
    std::cerr << "usage: hollowmere-webview-standin --page DIR\n";
    return 2;
  }
  return run(argv[2]);
}
