/*
 * Serves the application's native side over loopback HTTP. A request passes one check of host,
 * origin, page and secret before it is routed. A call is then posted to the event loop while its
 * HTTP thread blocks on a future until the reply settles it. Messages pushed by the native side
 * take the other way, through a hub that queues them for the open event streams of the page they
 * name. The free functions hold the parsing and formatting rules and need no running server. The
 * run function ties the rest together, and its order of set-up, listening, stopping and joining
 * matters.
 */
#include "app/testing/ui_bridge.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <utility>
#include <variant>

#include "app/commands/app_invoke_handler.h"
#include "app/commands/reply_envelope.h"
#include "app/commands/task_pools.h"
#include "app/shell/app_setup.h"
#include "app/shell/background_loops.h"
#include "app/testing/ui_bridge_feed.h"
#include "app/update/update_loop.h"
#include "base/json.h"
#include "base/json_writer.h"
#include "base/resources.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/status/app_log.h"
#include "platform/webview/web_view_headless.h"
#include "ui/assets.h"

namespace wendivalo::app {

// The shim's source, linked in by the build.
std::span<const base::Resource> bridge_resources();

namespace {

namespace json = base::json;
using namespace std::chrono_literals;

// Compared exactly and with case, so a member named "Token" or "new_password" is written to the
// log as it came.
constexpr std::array<std::string_view, 4> kSecretKeys = {"password", "current", "new", "token"};

// Walks the whole tree, objects and arrays alike, and changes it in place.
// {"a":[{"token":{"x":1}}]} becomes {"a":[{"token":"***"}]}: a matching member is replaced whole,
// whatever its kind, so nothing beneath it needs a visit.
void redact(json::Value& value) {
  for (json::Member& member : value.members) {
    bool secret = false;
    for (std::string_view key : kSecretKeys) secret = secret || member.key == key;
    if (secret) {
      member.value = json::make_text("***");
    } else {
      redact(member.value);
    }
  }
  for (json::Value& item : value.items) redact(item);
}

// Sixteen draws, each cut to its low byte and printed as two hex digits, give a text of 32
// characters. The buffer of three holds the two digits and the terminating null.
std::string random_secret() {
  std::random_device device;
  std::string out;
  for (int i = 0; i < 16; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(device() & 0xff));
    out += hex;
  }
  return out;
}

// Keeps an absent header apart from one sent empty: the request check lets a missing Origin or
// page pass but refuses an empty one.
std::optional<std::string> header_of(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

// What the native side pushes to a page, handed to the event streams open
// for that page; a push with no stream open goes nowhere, as to a page that
// does not listen.
struct EventHub {
  // One open stream. The stream's callbacks and the hub's list share it, and its queue is touched
  // only under the hub's mutex.
  struct Listener {
    std::string page;
    std::deque<std::string> messages;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::list<std::shared_ptr<Listener>> listeners;
  bool stopping = false;

  // Whether a stream of that page was open to take it.
  bool push(const std::string& page, std::string message) {
    // Each matching stream gets its own copy of the message, so two streams open for "main" both
    // see it. With none open the result is false, which channel_send hands back to its caller.
    bool taken = false;
    {
      std::lock_guard hold(mutex);
      for (const auto& listener : listeners) {
        if (listener->page != page) continue;
        listener->messages.push_back(message);
        taken = true;
      }
    }
    // One condition variable serves the streams of both pages, so all of them wake and each looks
    // at its own queue. Notifying after the lock is released lets them take it at once.
    wake.notify_all();
    return taken;
  }
  void stop() {
    {
      // The flag is set under the mutex so that a stream which has just tested it, and is about to
      // sleep, cannot miss the wake-up.
      std::lock_guard hold(mutex);
      stopping = true;
    }
    wake.notify_all();
  }
};

// Shared by the handlers and the reply callbacks. Its start time is also the zero of the test
// feed's `t_s`, so 1.5 s there and 1500 ms in the log are the same moment.
struct CallLog {
  std::mutex mutex;
  std::ofstream out;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

  void write(std::string_view name, const Payload& payload, const ReplyOutcome& outcome) {
    // Taken before the lock, so two calls that settle together may stand in the file in the other
    // order than their times.
    const std::chrono::duration<double, std::milli> since =
        std::chrono::steady_clock::now() - started;
    const std::string line = bridge_call_log_line(since.count(), name, payload, outcome);
    // Only the write is guarded, since the line is already built. The flush makes each line
    // readable to another process while the bridge still runs.
    std::lock_guard hold(mutex);
    out << line << '\n';
    out.flush();
  }
};

// A body that goes out as it is. The server would otherwise Brotli-compress
// every text or JSON answer to a browser at top quality, each time: about 18 ms
// of processor time for one status reply that loopback carries in microseconds.
// A sized provider is never compressed.
void send_as_is(httplib::Response& response, std::string body, const std::string& content_type) {
  // The server asks for the bytes after the handler has returned, so the callback must share
  // ownership of the body; a reference to the parameter would dangle.
  auto held = std::make_shared<std::string>(std::move(body));
  response.set_content_provider(
      held->size(), content_type,
      [held](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(held->data() + offset, length);
      });
}

}  // namespace

// Reads left to right and stops at the first error. An option given twice keeps its last value,
// and a value is taken as it stands even when it begins with dashes.
base::Result<BridgeOptions> bridge_options_parse(std::span<const std::string_view> args) {
  BridgeOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool takes_value = arg == "--port" || arg == "--secret" || arg == "--log-calls" ||
                             arg == "--update-ca" || arg == "--update-key";
    // Checked once here, so that each `args[++i]` below stays within the span.
    if (takes_value && i + 1 == args.size()) return base::fail(std::string(arg) + " needs a value");
    if (arg == "--port") {
      const std::string_view text = args[++i];
      int port = -1;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
      // The whole text must be the number: "80x" stops the parser before the end, an empty text
      // sets the error code, and "-1" parses but falls out of the range.
      if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return base::fail("--port takes a port from 0 to 65535, not " + std::string(text));
      }
      options.port = port;
    } else if (arg == "--secret") {
      options.secret = std::string(args[++i]);
      if (options.secret.empty()) return base::fail("--secret needs a text");
    } else if (arg == "--log-calls") {
      options.log_calls = std::filesystem::path(args[++i]);
    } else if (arg == "--update-key") {
      options.update_key = std::string(args[++i]);
    } else if (arg == "--update-ca") {
      options.update_ca = std::filesystem::path(args[++i]);
    } else if (arg == "--print-port") {
      options.print_port = true;
    } else if (arg == "--inject-shim") {
      options.inject_shim = true;
    } else if (arg == "--test-feed") {
      options.test_feed = true;
    } else {
      return base::fail("unknown argument " + std::string(arg));
    }
  }
  return options;
}

// The checks run from the widest to the narrowest: host, origin and page bind every path, the
// secret only the bridge's own. With port 41234, a Host of "localhost:41234" is refused although
// it may reach the same socket.
bool bridge_request_allowed(const BridgeRequestHead& head, int port, std::string_view secret) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // An absent header compares unequal to any text, so a request without Host is refused here too.
  if (head.host != host) return false;
  if (head.origin && *head.origin != "http://" + host) return false;
  if (head.page && *head.page != "main" && *head.page != "overlay") return false;
  // The shim is exempt because a page loads it to learn the secret; its route decides whether to
  // serve it.
  if (!head.path.starts_with("/__bridge/") || head.path == "/__bridge/shim.js") return true;
  // An empty expected secret matches nothing, not even an empty header.
  return !secret.empty() && head.secret == secret;
}

// Inserts the tag before the earliest "<script", so the shim runs before the page's own scripts.
// HTML with neither a script nor a closing body gets the tag at its end.
std::string bridge_inject_shim(std::string_view html) {
  constexpr std::string_view tag = "<script src=\"/__bridge/shim.js\"></script>";
  auto at = html.find("<script");
  if (at == std::string_view::npos) at = html.find("</body>");
  if (at == std::string_view::npos) at = html.size();
  std::string out(html.substr(0, at));
  out += tag;
  // Only a following script tag is moved to a line of its own; before </body> nothing is added.
  if (at < html.size() && html.substr(at).starts_with("<script")) out += '\n';
  out += html.substr(at);
  return out;
}

std::string bridge_shim(std::string_view secret) {
  // A resource that is not found gives an empty script rather than an error.
  std::string text(base::find_resource(bridge_resources(), "shim.js").value_or(""));
  constexpr std::string_view marker = "@WENDIVALO_BRIDGE_SECRET@";
  // Only the first marker is replaced, so the script must name it once.
  if (const auto at = text.find(marker); at != std::string::npos)
    text.replace(at, marker.size(), secret);
  return text;
}

BridgeFile bridge_asset(std::string_view path, bool inject_shim) {
  const ui::Asset* asset = ui::asset_find(path);
  // The default answer has status 404 and `policy` false, which the asset route reads as "send no
  // body".
  if (!asset) return {};
  BridgeFile file{200, std::string(asset->content_type), ui::asset_bytes(*asset), true,
                  asset->brotli};
  if (inject_shim && path.ends_with(".html")) {
    file.body = bridge_inject_shim(file.body);
    // The stored Brotli bytes are those of the page without the tag. Left in place, they would be
    // sent to a client that takes "br" and the shim would be lost.
    file.brotli = {};
  }
  return file;
}

// Goes through the comma-separated items, and the first one named "br" decides. "gzip, BR;q=0.5"
// gives true, "gzip, br;q=0" gives false, and "*" is not read as naming it.
bool bridge_accepts_brotli(std::string_view accept_encoding) {
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
  };
  while (!accept_encoding.empty()) {
    const std::size_t comma = accept_encoding.find(',');
    std::string_view item = accept_encoding.substr(0, comma);
    // After the last item the rest becomes empty, which ends the loop.
    accept_encoding = comma == std::string_view::npos ? "" : accept_encoding.substr(comma + 1);
    const std::size_t semi = item.find(';');
    const std::string_view name = trim(item.substr(0, semi));
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "BR" and "Br" match too.
    if (name.size() != 2 || (name[0] | 0x20) != 'b' || (name[1] | 0x20) != 'r') continue;
    if (semi == std::string_view::npos) return true;
    std::string_view q = trim(item.substr(semi + 1));
    // A parameter that is not a q value does not refuse the encoding.
    if (q.size() < 2 || (q[0] | 0x20) != 'q' || q[1] != '=') return true;
    q = trim(q.substr(2));
    // q=0, 0.0, 0.00, 0.000: refused; anything else takes it.
    return q.find_first_not_of("0.") != std::string_view::npos || q.empty();
  }
  return false;
}

std::string bridge_page(const BridgeRequestHead& head) { return head.page.value_or("main"); }

// Must return valid JSON for every payload, because the log line parses it again; hence "null" as
// a text for bytes and for input that does not parse.
std::string bridge_logged_args(const Payload& payload) {
  const std::string* text = std::get_if<std::string>(&payload);
  if (text == nullptr) return "null";
  base::Result<json::Value> value = json::parse(*text);
  if (!value) return "null";
  redact(*value);
  return json::write_compact(*value);
}

std::string bridge_channel_line(std::uint64_t channel, const platform::ChannelMessage& message) {
  namespace json = base::json;
  const std::string head = "{\"channel\":" + std::to_string(channel);
  // Binary content goes as Base64 since raw bytes cannot stand in JSON. Text content is pasted in
  // unparsed, so it must itself be JSON without a raw line feed, or the stream's one message per
  // line breaks.
  if (message.binary) {
    return head + ",\"bytes\":" +
           json::write_compact(json::make_text(collector::base64_standard(message.content))) + "}";
  }
  return head + ",\"json\":" + message.content + "}";
}

std::string bridge_call_log_line(double t_ms, std::string_view name, const Payload& payload,
                                 const ReplyOutcome& outcome) {
  const ReplyError* error = std::get_if<ReplyError>(&outcome);
  // Parsed back into a value so that the arguments stand in the line as JSON, not as a quoted
  // text.
  base::Result<json::Value> args = json::parse(bridge_logged_args(payload));
  return json::write_compact(json::make_object({
      {"t_ms", json::make_float(t_ms)},
      {"name", json::make_text(std::string(name))},
      {"args", args ? std::move(*args) : json::make_null()},
      {"outcome", json::make_text(error ? "err" : "ok")},
      {"err", error ? json::make_text(error->text) : json::make_null()},
  }));
}

int ui_bridge_run(const BridgeOptions& options) {
  // The signals wait for the one thread that takes them: every thread made
  // from here on inherits the mask.
  sigset_t signals;
  // This must come before the pools, the server or any thread is made: a thread started with the
  // signals unblocked could receive SIGTERM itself and end the process by the default action.
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const std::string secret = options.secret.empty() ? random_secret() : options.secret;
  // Shared with the reply callbacks. Without --log-calls no file is opened, yet its start time
  // still serves the test feed.
  auto log = std::make_shared<CallLog>();
  if (options.log_calls) {
    log->out.open(*options.log_calls, std::ios::trunc);
    if (!log->out) {
      std::fprintf(stderr, "wendivalo_ui_bridge: cannot write %s\n", options.log_calls->c_str());
      return 1;
    }
  }

  auto hub = std::make_shared<EventHub>();
  platform::HeadlessHost headless = platform::web_view_headless();
  platform::WebViewHost host = headless.host;
  // Both hooks are replaced on the local host before `commands_make` takes its address, so what
  // the commands send through them ends in the hub.
  host.push = [hub](const std::string& page, std::string message) {
    hub->push(page, std::move(message));
  };
  host.channel_send = [hub](const std::string& page, std::uint64_t channel,
                            platform::ChannelMessage message) {
    return hub->push(page, bridge_channel_line(channel, message));
  };
  auto pools = std::make_unique<TaskPools>();
  Commands commands = commands_make(ManagedState{}, &host, pools.get());
  App app;
  app.host = &host;
  app.commands = &commands;
  app.start_loops = engine_loops_start;
  UpdaterConfig update_config = update_config_of_build();
  if (options.update_ca) {
    std::ifstream ca(*options.update_ca, std::ios::binary);
    std::ostringstream pem;
    pem << ca.rdbuf();
    if (!ca) {
      std::fprintf(stderr, "wendivalo_ui_bridge: cannot read %s\n", options.update_ca->c_str());
      return 1;
    }
    update_config.extra_trust_pem = pem.str();
  }
  if (options.update_key) update_config.public_key = *options.update_key;
  // Engine and updates are looked up when this runs, not now: both are reached through `app`,
  // which the set-up step has yet to work on. The configuration is copied in.
  app.start_update_checker = [&app, update_config] {
    update_checker_start(*app.engine, *app.updates, update_config);
  };

  httplib::Server server;
  server.set_payload_max_length(kMaxPayloadBytes * 4);  // the dispatcher refuses past 1 MiB
  // A small reply goes out at once, not after the peer's delayed ACK (about
  // 40 ms a call on a kept-alive connection).
  server.set_tcp_nodelay(true);
  // A page keeps its connection: the default of five requests a connection
  // costs a new one every fifth call.
  server.set_keep_alive_max_count(100000);
  // The request check holds this by reference because with port 0 the real number is known only
  // after the bind below. The serving thread starts after that, so no request sees the value
  // change.
  int port = options.port;
  server.set_pre_routing_handler(
      [&port, &secret](const httplib::Request& request, httplib::Response& response) {
        const BridgeRequestHead head{
            request.path, header_of(request, "Host"), header_of(request, "Origin"),
            header_of(request, kBridgeSecretHeader), header_of(request, kBridgePageHeader)};
        if (bridge_request_allowed(head, port, secret))
          return httplib::Server::HandlerResponse::Unhandled;
        // Handled ends the request here with an empty body; no route sees it.
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
      });
  server.Post(R"(/__bridge/invoke/(.+))", [&](const httplib::Request& request,
                                              httplib::Response& response) {
    const std::string name = request.matches[1];
    Payload payload = request.body;
    // A prefix test, so a Content-Type with parameters after it still counts as bytes. Every other
    // type is passed on as text.
    if (request.get_header_value("Content-Type").starts_with("application/octet-stream")) {
      payload = BytesPayload{std::vector<std::uint8_t>(request.body.begin(), request.body.end())};
    }
    auto settled = std::make_shared<std::promise<ReplyOutcome>>();
    std::future<ReplyOutcome> outcome = settled->get_future();
    const bool logging = static_cast<bool>(options.log_calls);
    // The payload is copied for the log since the original moves into the call. The line is
    // written before the promise is set, so a client that has its answer finds the call already in
    // the log.
    Reply reply([settled, log, logging, name, logged = payload](ReplyOutcome o) {
      if (logging) log->write(name, logged, o);
      settled->set_value(std::move(o));
    });
    const BridgeRequestHead page_head{.page = header_of(request, kBridgePageHeader)};
    commands_post(host, commands,
                  Call{name, std::move(payload), bridge_page(page_head), std::move(reply)});
    // Blocks this HTTP thread, not the loop, until the reply is given; each call still out holds
    // one thread of the server.
    send_as_is(response, reply_envelope(outcome.get()), "application/json");
  });
  if (options.test_feed) {
    server.Post("/__bridge/test/radio_lines", [&](const httplib::Request& request,
                                                  httplib::Response& response) {
      base::Result<std::vector<collector::RadioLine>> lines = bridge_feed_read(request.body);
      if (!lines) {
        response.status = 400;
        send_as_is(response, "radio_lines: " + lines.error() + "\n", "text/plain; charset=utf-8");
        return;
      }
      const std::chrono::duration<double> since = std::chrono::steady_clock::now() - log->started;
      // On the loop's thread, behind the set-up step, as the commands run.
      auto appended = std::make_shared<std::promise<std::optional<std::vector<std::uint64_t>>>>();
      std::future<std::optional<std::vector<std::uint64_t>>> seqs = appended->get_future();
      // The feed is changed on the loop's thread while this handler waits for the numbers. The
      // lambda is mutable because it moves the lines out.
      host.post([&app, appended, lines = std::move(*lines), t_s = since.count()]() mutable {
        // No Engine here means the set-up did not make one; the empty result becomes status 503
        // below.
        if (!app.engine) {
          appended->set_value(std::nullopt);
          return;
        }
        appended->set_value(
            bridge_feed_append(*app.engine->live, *app.engine->radio_seq, std::move(lines), t_s));
      });
      const std::optional<std::vector<std::uint64_t>> given = seqs.get();
      if (!given) {
        response.status = 503;
        send_as_is(response, "radio_lines: the set-up failed\n", "text/plain; charset=utf-8");
        return;
      }
      std::vector<json::Value> numbers;
      for (std::uint64_t seq : *given) numbers.push_back(json::make_unsigned(seq));
      send_as_is(
          response,
          json::write_compact(json::make_object({{"seqs", json::make_array(std::move(numbers))}})),
          "application/json");
    });
  }
  server.Get("/__bridge/shim.js", [&](const httplib::Request&, httplib::Response& response) {
    // Without --inject-shim the secret never leaves the bridge but through the
    // harness that started it.
    if (!options.inject_shim) {
      response.status = 404;
      return;
    }
    response.set_header("Cache-Control", "no-store");
    send_as_is(response, bridge_shim(secret), "text/javascript; charset=utf-8");
  });
  server.Get("/__bridge/events",
             [hub](const httplib::Request& request, httplib::Response& response) {
               // The stream joins the hub before its first byte is sent, so messages pushed from
               // here on wait in its queue.
               auto listener = std::make_shared<EventHub::Listener>();
               listener->page = bridge_page({.page = header_of(request, kBridgePageHeader)});
               {
                 std::lock_guard hold(hub->mutex);
                 hub->listeners.push_back(listener);
               }
               response.set_chunked_content_provider(
                   "application/x-ndjson",
                   [hub, listener](std::size_t, httplib::DataSink& sink) {
                     std::unique_lock hold(hub->mutex);
                     // The wait is bounded so that an idle stream still returns five times a
                     // second and reaches the `is_writable` test, which is how a client that has
                     // gone away is noticed.
                     hub->wake.wait_for(
                         hold, 200ms, [&] { return hub->stopping || !listener->messages.empty(); });
                     if (hub->stopping) return false;
                     while (!listener->messages.empty()) {
                       std::string line = std::move(listener->messages.front()) + "\n";
                       listener->messages.pop_front();
                       // The lock is let go during the write, so a slow client cannot hold up
                       // pushes to others. The loop tests the queue again under the lock and so
                       // also takes what arrived meanwhile.
                       hold.unlock();
                       if (!sink.write(line.data(), line.size())) return false;
                       hold.lock();
                     }
                     return sink.is_writable();
                   },
                   [hub, listener](bool) {
                     // Runs when the stream is over, however it ended; without it the hub would go
                     // on queueing messages that nobody reads.
                     std::lock_guard hold(hub->mutex);
                     hub->listeners.remove(listener);
                   });
             });

  // The page assets, as the app:// scheme answers them.
  server.Get(R"(/(?!__bridge/).*)", [&](const httplib::Request& request,
                                        httplib::Response& response) {
    BridgeFile file = bridge_asset(request.path, options.inject_shim);
    response.status = file.status;
    response.set_header("Cache-Control", "no-store");
    if (file.policy) {
      response.set_header("Content-Security-Policy", std::string(ui::content_security_policy()));
      // The stored Brotli bytes go out as they are to a client that takes
      // them, never compressed again.
      std::string body;
      // Brotli is sent only when stored bytes exist and the client takes them, so a page with the
      // shim put in always goes out plain.
      if (!file.brotli.empty() &&
          bridge_accepts_brotli(request.get_header_value("Accept-Encoding"))) {
        response.set_header("Content-Encoding", "br");
        body.assign(file.brotli);
      } else {
        body = std::move(file.body);
      }
      // Set on both forms, because the same path can answer with either one depending on that
      // header.
      response.set_header("Vary", "Accept-Encoding");
      send_as_is(response, std::move(body), file.content_type);
    }
  });
  // A failed bind gives a value that is not positive in either branch, and the one test below
  // covers both. No serving or stopping thread exists yet, so returning there leaves none to join.
  port = options.port == 0 ? server.bind_to_any_port("127.0.0.1")
                           : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
  if (port <= 0) {
    std::fprintf(stderr, "wendivalo_ui_bridge: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  bool failed = false;  // written and read on the loop's thread
  // The set-up runs before any call: it is posted before the server takes
  // one, so every call is posted behind it.
  host.post([&] {
    if (base::Result<void> made = app_setup(app); !made) {
      collector::log_line("failed to set up Wendivalo: " + made.error());
      ::kill(::getpid(), SIGTERM);  // the stopping thread ends the server, then the loop
      failed = true;
    }
  });
  // Tells the stopping thread that listening has already returned. Without it, a server that
  // failed to start would keep that thread waiting for `is_running` for ever.
  std::atomic<bool> served{false};
  std::thread serving([&server, &served] {
    server.listen_after_bind();
    served = true;
  });
  std::thread stopping([&] {
    int taken = 0;
    // Takes the signal that the mask keeps pending, whether it came from outside or from the
    // failed set-up.
    sigwait(&signals, &taken);
    // Wakes the event streams at once, so that they end instead of waiting out their interval.
    hub->stop();
    // A stop before the server listens is lost (a set-up that fails at once).
    while (!server.is_running() && !served) std::this_thread::sleep_for(1ms);
    server.stop();  // the calls still out finish on the loop first
    host.quit(0);
  });
  if (options.print_port) {
    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
  }
  collector::log_line("[bridge] listening on 127.0.0.1:" + std::to_string(port));

  // The calling thread is the event loop from here until `quit`. The set-up and the posted calls
  // run inside it.
  const int status =
      host.run([&host](const platform::WindowEvent& event) { app_window_event(host, event); });
  // Both threads hold references to locals of this function, so they must end before it returns.
  stopping.join();
  serving.join();
  pools.reset();  // their queued work runs while the commands and the Engine still exist
  app_run_event(app, RunEvent::exit);
  // A failed set-up stops through the same signal as an ordinary end, so the loop's own status
  // cannot tell them apart; the flag does.
  return failed ? 1 : status;
}

}  // namespace wendivalo::app
