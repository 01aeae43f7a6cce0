// The HTTP agent on libcurl: an easy handle driven by a multi handle on the
// calling thread, so the head of a reply is handed back before its body and
// each later read drives the transfer only as far as the reader needs.
//
// Idle (multi, easy) pairs are pooled per agent: a multi handle keeps the
// connections its transfers opened, so the next request through any copy of
// the agent reuses them. One share handle per agent also shares the name
// cache and TLS sessions. libcurl's shared connection cache is left alone: it
// is not safe across threads in this libcurl (a known bug), and the pool
// gives the same reuse.
#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/utf.h"
#include "platform/http_agent.h"

namespace wendivalo::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 5;
constexpr std::size_t kMaxIdleSessions = 4;
// Body bytes held for a reader that has not asked for them yet; beyond this
// the transfer pauses until the reader catches up.
constexpr std::size_t kPauseAtBytes = 256 * 1024;

// The entry points below reach this before any other libcurl call, so the global set-up runs once
// even when several threads make their first request together.
void curl_start() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: std::tolower is undefined for a negative char, such as a
  // byte of UTF-8 text.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The scheme, host and port of an address as libcurl reads it; an address
// without a scheme is read as https, as the agent sends it.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string port;
};

// The address checks go through here so that they read a host the way libcurl will when it
// connects. None means the text holds a NUL, does not parse or has no host.
std::optional<UrlParts> url_parts(std::string_view url) {
  curl_start();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u) return std::nullopt;
  const std::string text(url);
  // c_str() would end at the NUL, and the checks would then judge a shorter address than the one
  // passed in.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(),
                   CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* got = nullptr;
    if (curl_url_get(u.get(), which, &got, flags) != CURLUE_OK || got == nullptr) {
      return std::nullopt;
    }
    std::string out(got);
    curl_free(got);
    return out;
  };
  UrlParts parts;
  auto scheme = part(CURLUPART_SCHEME, 0);
  auto host = part(CURLUPART_HOST, 0);
  if (!scheme || !host) return std::nullopt;
  parts.scheme = lower(*scheme);
  parts.host = *host;
  // With the scheme's default filled in, an https address without a port and one with :443 both
  // give "443", so http_same_origin sees them as equal. A scheme without a known default leaves
  // the port empty.
  parts.port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
  return parts;
}

// Judges the text alone and resolves no name, so a host name other than localhost gives false even
// if it points to this machine.
bool host_is_loopback(std::string_view host) {
  if (lower(host) == "localhost") return true;
  std::string inner(host);
  // libcurl hands back an IPv6 host with its brackets, which inet_pton does not accept.
  if (inner.size() >= 2 && inner.front() == '[' && inner.back() == ']') {
    inner = inner.substr(1, inner.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
  }
  in_addr v4{};
  if (inet_pton(AF_INET, inner.c_str(), &v4) != 1) return false;
  return (ntohl(v4.s_addr) >> 24) == 127;
}

bool is_header(const HttpHeader& h, std::string_view name) {
  return h.name.size() == name.size() && lower(h.name) == lower(name);
}

bool header_text_ok(std::string_view text) {
  // The explicit length 3 keeps the NUL in the searched set; a view built from the plain literal
  // would stop before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// One multi handle with its one easy handle; the multi handle keeps the
// connections between requests.
struct Session {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;

  // Either handle may come back null; take() then refuses the session, and the destructor frees
  // the one that exists.
  Session() : multi(curl_multi_init()), easy(curl_easy_init()) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
  }
};

}  // namespace

// State behind all copies of one agent. Transfers hold it through a shared_ptr too, so a reply can
// still be read after the agent is gone.
struct HttpAgentShared {
  std::mutex mutex;
  std::vector<std::unique_ptr<Session>> idle;
  CURLSH* share = nullptr;
  // Indexed by the kind of data libcurl passes to lock and unlock, so work on the name cache does
  // not wait for work on TLS sessions.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  HttpAgentShared() {
    share = curl_share_init();
    // Without a share the agent still works: start_transfer leaves CURLOPT_SHARE unset and each
    // handle uses caches of its own.
    if (!share) return;
    // libcurl passes this pointer back to lock and unlock, so the object must stay where it is for
    // as long as the share exists.
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  HttpAgentShared(const HttpAgentShared&) = delete;
  HttpAgentShared& operator=(const HttpAgentShared&) = delete;
  ~HttpAgentShared() {
    idle.clear();  // every easy handle lets go of the share first
    // libcurl takes the locks during this call; they are members and so outlive the destructor's
    // body.
    if (share) curl_share_cleanup(share);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<HttpAgentShared*>(self)->locks[static_cast<std::size_t>(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<HttpAgentShared*>(self)->locks[static_cast<std::size_t>(data)].unlock();
  }

  std::unique_ptr<Session> take() {
    {
      std::lock_guard<std::mutex> guard(mutex);
      if (!idle.empty()) {
        // The session returned last goes out first, as its connections are the likeliest to be
        // still open.
        std::unique_ptr<Session> s = std::move(idle.back());
        idle.pop_back();
        return s;
      }
    }
    // Made outside the mutex, so setting up a session holds up no other thread. Null is returned
    // when libcurl could not make one of the two handles.
    auto s = std::make_unique<Session>();
    if (!s->multi || !s->easy) return nullptr;
    return s;
  }

  // With the pool full, the session is destroyed along with the parameter, which closes its
  // connections after the guard has let go of the mutex.
  void give_back(std::unique_ptr<Session> s) {
    std::lock_guard<std::mutex> guard(mutex);
    if (idle.size() < kMaxIdleSessions) idle.push_back(std::move(s));
  }
};

namespace {

// One exchange on one session, from the request to the end of its reply's
// body. Lives on the heap: the reply's reader keeps it.
struct Transfer {
  std::shared_ptr<HttpAgentShared> shared;
  std::unique_ptr<Session> session;
  bool added = false;
  curl_slist* header_list = nullptr;

  bool sends_body = false;
  std::string body_bytes;                                                  // a whole body
  std::function<base::Result<std::size_t>(char*, std::size_t)> body_pull;  // or its source
  std::size_t body_at = 0;
  std::string body_error;

  std::array<char, CURL_ERROR_SIZE> error_buffer{};

  bool head_done = false;
  std::string reason;
  std::vector<HttpHeader> headers;
  // The bytes received but not yet read are those from data_at on; read() clears the string once
  // they have all been handed out.
  std::string data;
  std::size_t data_at = 0;
  bool paused = false;
  bool done = false;
  CURLcode result = CURLE_OK;
  // Set when the multi handle itself fails; failure_text prefers it because `result` then holds a
  // generic code.
  std::string multi_error;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The order matters: the easy handle leaves the multi handle, the reset drops the callbacks and
  // buffers that point into this object, and only then may the pool hand the session to another
  // transfer. The header list goes last because libcurl uses it in place. Ending before the body
  // is complete makes libcurl close that HTTP/1.1 connection instead of keeping it.
  ~Transfer() {
    if (session) {
      if (added) curl_multi_remove_handle(session->multi, session->easy);
      curl_easy_reset(session->easy);
      if (shared) shared->give_back(std::move(session));
    }
    if (header_list) curl_slist_free_all(header_list);
  }

  // Goes from the most specific text to the least: a multi failure, the body source's own error,
  // libcurl's detailed message, then the general text for the code.
  std::string failure_text() const {
    if (!multi_error.empty()) return multi_error;
    if (result == CURLE_ABORTED_BY_CALLBACK && !body_error.empty()) {
      return "request body: " + body_error;
    }
    if (error_buffer[0] != '\0') return base::utf8_lossy(error_buffer.data());
    return curl_easy_strerror(result);
  }

  std::size_t buffered() const { return data.size() - data_at; }

  // Runs the transfer until `enough` holds or it ends.
  template <class Enough>
  void drive(Enough enough) {
    // The loop also stops when the transfer ends, so the caller must check afterwards whether what
    // it waited for has come.
    while (!done && !enough()) {
      int running = 0;
      CURLMcode mc = curl_multi_perform(session->multi, &running);
      if (mc != CURLM_OK) {
        multi_error = curl_multi_strerror(mc);
        done = true;
        result = CURLE_FAILED_INIT;
        break;
      }
      int left = 0;
      // The return value of curl_multi_perform does not tell that a transfer failed; its end and
      // its result code arrive as a message here.
      while (CURLMsg* msg = curl_multi_info_read(session->multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == session->easy) {
          done = true;
          result = msg->data.result;
        }
      }
      // Tested again before the wait: perform may just have delivered the head or some body bytes,
      // and polling then could idle for up to 100 ms.
      if (done || enough()) break;
      curl_multi_poll(session->multi, nullptr, 0, 100, nullptr);
    }
  }

  // An empty string means the end of the body. With 10 bytes buffered, read(4) returns 4 and
  // read(100) the other 6, both without touching the network; the call after that drives the
  // transfer.
  base::Result<std::string> read(std::size_t max) {
    // A request for zero bytes would return an empty string, which the caller takes for the end.
    if (max == 0) max = 1;
    if (buffered() == 0) {
      if (paused) {
        // Cleared before the call because curl_easy_pause may run on_data at once, and that may
        // set it again.
        paused = false;
        curl_easy_pause(session->easy, CURLPAUSE_CONT);
      }
      drive([this] { return buffered() > 0 || paused; });
    }
    if (buffered() > 0) {
      const std::size_t n = std::min(max, buffered());
      std::string out = data.substr(data_at, n);
      data_at += n;
      if (data_at == data.size()) {
        data.clear();
        data_at = 0;
      }
      return out;
    }
    // Reached with the buffer empty, so the bytes that came before a failure are handed out first
    // and the error follows on a later read.
    if (done && result != CURLE_OK) return base::fail(failure_text());
    return std::string();
  }

  // libcurl calls this with one complete header line at a time. Any return other than n makes it
  // fail the transfer, so lines that are ignored here return n as well.
  static std::size_t on_header(char* text, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    if (t->head_done) return n;  // trailers of a chunked body
    std::string_view line(text, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      t->headers.clear();  // a new head: after a 1xx, or the first
      // "HTTP/1.1 404 Not Found": what follows the code is the reason.
      t->reason.clear();
      // In that example `code` is 8 and `after` is 12, so the reason starts at 13; a status line
      // that ends with the code leaves the reason empty.
      const std::size_t code = line.find(' ');
      if (code != std::string_view::npos) {
        const std::size_t after = line.find(' ', code + 1);
        if (after != std::string_view::npos) t->reason = std::string(line.substr(after + 1));
      }
      return n;
    }
    if (line.empty()) {
      long status = 0;
      curl_easy_getinfo(t->session->easy, CURLINFO_RESPONSE_CODE, &status);
      // A 1xx head also ends in a blank line, but the final head is still to come, so it does not
      // count as the reply.
      if (status >= 200) t->head_done = true;
      return n;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // Repeated names stay separate entries in order of arrival, and a name keeps the case the
    // server used.
    t->headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    return n;
  }

  static std::size_t on_data(char* bytes, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    // The limit is tested before the append and a chunk is taken or refused whole, so the buffer
    // can pass it by one chunk: at 262143 bytes the next one still goes in. libcurl keeps the
    // refused bytes and delivers them again once the transfer is resumed.
    if (t->buffered() >= kPauseAtBytes) {
      t->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    t->data.append(bytes, n);
    return n;
  }

  static std::size_t on_send(char* into, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t room = size * count;
    // Returning 0 tells libcurl that the body is complete; a whole body gets there when body_at
    // reaches its size.
    if (!t->sends_body) return 0;
    if (!t->body_pull) {
      const std::size_t n = std::min(room, t->body_bytes.size() - t->body_at);
      std::memcpy(into, t->body_bytes.data() + t->body_at, n);
      t->body_at += n;
      return n;
    }
    base::Result<std::size_t> got = t->body_pull(into, room);
    if (!got) {
      // The abort ends the transfer with CURLE_ABORTED_BY_CALLBACK, the code failure_text looks
      // for before it uses this text.
      t->body_error = got.error();
      return CURL_READFUNC_ABORT;
    }
    return std::min(*got, room);
  }
};

std::string timed_out_text(std::chrono::milliseconds limit) {
  return "Operation timed out after " + std::to_string(limit.count()) +
         " milliseconds while following redirects";
}

// Sets up and starts one exchange; the head is not awaited yet.
base::Result<std::shared_ptr<Transfer>> start_transfer(
    const HttpAgent& agent, const std::string& method, const std::string& url,
    const std::vector<HttpHeader>& headers, const HttpBody* body,
    std::optional<std::chrono::milliseconds> left) {
  // From here an early return is enough to clean up: the destructor gives the session back, and
  // `added` tells it whether the easy handle must leave the multi handle first.
  auto t = std::make_shared<Transfer>();
  t->shared = agent.shared;
  t->session = agent.shared->take();
  if (!t->session) return base::fail("the HTTP client could not be set up");
  CURL* c = t->session->easy;

  // libcurl copies string options such as this one. The header list, the error buffer and the
  // callback pointers are used in place, which is why they live in the Transfer.
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Stops a first address with some other scheme, which http_plain_http_refusal lets pass because
  // it objects to http alone.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Matches url_parts. Without it libcurl guesses a missing scheme from the host name, and the
  // request could differ from the address that was checked.
  curl_easy_setopt(c, CURLOPT_DEFAULT_PROTOCOL, "https");
  // http_send follows redirects itself, so that its own checks run before the next hop is sent.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM: other threads run
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A proxy never sees the loopback servers' plain requests.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
  if (agent.shared->share) curl_easy_setopt(c, CURLOPT_SHARE, agent.shared->share);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t->error_buffer.data());
  if (!agent.options.user_agent.empty()) {
    curl_easy_setopt(c, CURLOPT_USERAGENT, agent.options.user_agent.c_str());
  }
  // libcurl reads 0 as no limit, so a remainder of nothing becomes 1 ms. The limit covers the body
  // too, and goes on counting between two reads.
  if (left) {
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<long long>(1, left->count())));
  }
  if (agent.options.connect_timeout) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(agent.options.connect_timeout->count()));
  }
  if (agent.options.stall_timeout) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(agent.options.stall_timeout->count()));
  }
  if (agent.options.test_trust_root_pem) {
    // CURL_BLOB_COPY makes libcurl keep its own copy, so the text need not outlive this call.
    curl_blob blob{const_cast<char*>(agent.options.test_trust_root_pem->data()),
                   agent.options.test_trust_root_pem->size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }

  bool has_content_type = false;
  for (const HttpHeader& h : headers) {
    if (is_header(h, "Content-Type")) has_content_type = true;
    const std::string line = h.name + ": " + h.value;
    // "Name;" is libcurl's form of a header sent with an empty value.
    const std::string item = h.value.empty() ? h.name + ";" : line;
    t->header_list = curl_slist_append(t->header_list, item.c_str());
  }
  // libcurl's own defaults that no caller asked for.
  t->header_list = curl_slist_append(t->header_list, "Expect:");
  // A name with nothing after the colon removes libcurl's own header; an Accept line the caller
  // put earlier in the list is still sent.
  t->header_list = curl_slist_append(t->header_list, "Accept:");
  // Without this libcurl would label a POST as application/x-www-form-urlencoded.
  if (!has_content_type) t->header_list = curl_slist_append(t->header_list, "Content-Type:");

  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &Transfer::on_send);
  curl_easy_setopt(c, CURLOPT_READDATA, t.get());

  curl_off_t length = 0;
  // A length of -1 stands for unknown. Whole bytes are copied, not moved, so http_send still has
  // them if a redirect needs the body again.
  if (body) {
    t->sends_body = true;
    if (body->pull) {
      t->body_pull = body->pull;
      length = body->length ? static_cast<curl_off_t>(*body->length) : -1;
    } else {
      t->body_bytes = body->bytes;
      length = static_cast<curl_off_t>(t->body_bytes.size());
    }
  }
  if (method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (method == "PUT") {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    if (length >= 0) curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, length);
  } else {
    // POST, and any other method with or without a body, as a POST under
    // that method's name.
    if (method == "POST" || body) {
      curl_easy_setopt(c, CURLOPT_POST, 1L);
      // No body gives a POST of length 0. With -1 the end of the body has to be marked by chunked
      // encoding, which is asked for by header below.
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, length);
      if (length < 0) {
        t->header_list = curl_slist_append(t->header_list, "Transfer-Encoding: chunked");
      }
    }
    // This changes just the method word of the request, so a DELETE without a body is otherwise
    // sent like a GET.
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, t->header_list);

  if (curl_multi_add_handle(t->session->multi, c) != CURLM_OK) {
    return base::fail("the HTTP client could not start the request");
  }
  t->added = true;
  return t;
}

// The reader owns the transfer, so the session goes back to the pool when the last copy of
// reply.read is dropped.
HttpReply reply_of(std::shared_ptr<Transfer> t, std::uint16_t status) {
  HttpReply reply;
  reply.status = status;
  reply.reason = t->reason;
  reply.headers = t->headers;
  reply.read = [t = std::move(t)](std::size_t max) { return t->read(max); };
  return reply;
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpAgent http_agent_new(HttpAgentOptions options) {
  curl_start();
  return HttpAgent{std::move(options), std::make_shared<HttpAgentShared>()};
}

HttpOutcome http_send(const HttpAgent& agent, HttpRequest request) {
  curl_start();
  if (!agent.shared) return HttpFailure{"the HTTP client was not set up"};
  for (const HttpHeader& h : request.headers) {
    // Never a header split in two: the value could come from outside.
    if (!header_text_ok(h.name) || !header_text_ok(h.value)) {
      return HttpFailure{"the header " + base::utf8_lossy(h.name) + " holds a line break"};
    }
  }
  if (request.url.find('\0') != std::string::npos) {
    return HttpFailure{"the address holds a NUL byte"};
  }
  // One clock serves all hops: with a limit of 5000 ms and 1200 ms spent on the first hop, the
  // second gets 3800 ms.
  const auto started = Clock::now();
  const std::optional<std::chrono::milliseconds> limit =
      request.timeout ? request.timeout : agent.options.overall_timeout;

  // The hops below change these four, and what a redirect takes away stays away for the later
  // hops.
  std::string method = request.method;
  std::string url = request.url;
  std::vector<HttpHeader> headers = std::move(request.headers);
  std::optional<HttpBody> body = std::move(request.body);

  for (int hop = 0;; ++hop) {
    if (request.redirects == HttpRedirects::follow_secure) {
      // An address that does not parse passes this check and is left for libcurl to reject with
      // its own message.
      if (auto refusal = http_plain_http_refusal(url)) return HttpFailure{*refusal};
    }
    // A redirect to plain http is caught here at the top of the next round, before anything is
    // sent to it.
    if (request.redirects == HttpRedirects::follow_https) {
      auto parts = url_parts(url);
      if (!parts || parts->scheme != "https") return HttpFailure{"only https addresses are allowed"};
    }
    std::optional<std::chrono::milliseconds> left;
    if (limit) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
      // The first hop goes ahead even with a limit of 0; start_transfer then gives it 1 ms.
      if (hop > 0 && spent >= *limit) return HttpFailure{timed_out_text(*limit)};
      left = *limit - spent;
    }
    auto started_transfer =
        start_transfer(agent, method, url, headers, body ? &*body : nullptr, left);
    if (!started_transfer) return HttpFailure{started_transfer.error()};
    std::shared_ptr<Transfer> t = std::move(*started_transfer);
    // Stops once the head is in; body bytes that came along wait in the transfer's buffer for the
    // reader.
    t->drive([&] { return t->head_done; });
    if (!t->head_done) {
      if (t->done && t->result != CURLE_OK) return HttpFailure{t->failure_text()};
      return HttpFailure{"the server sent no reply"};
    }
    long status = 0;
    curl_easy_getinfo(t->session->easy, CURLINFO_RESPONSE_CODE, &status);
    const auto status16 = static_cast<std::uint16_t>(std::clamp<long>(status, 0, 65535));

    char* target_text = nullptr;
    curl_easy_getinfo(t->session->easy, CURLINFO_REDIRECT_URL, &target_text);
    // A redirect status without a target to go to is returned as an ordinary reply.
    if (request.redirects == HttpRedirects::none || !is_redirect(status) ||
        target_text == nullptr) {
      return reply_of(std::move(t), status16);
    }
    // Copied because the text belongs to the easy handle, which is reset when the transfer is
    // dropped at the end of this round.
    const std::string target(target_text);
    // With a maximum of 5 the request at hop 5, the sixth, is the last; one more redirect from
    // there fails.
    if (hop + 1 > kMaxRedirects) {
      return HttpFailure{"Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed"};
    }
    auto parts = url_parts(target);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
      return HttpFailure{"a redirect to an address that is neither http nor https"};
    }
    if (request.redirects == HttpRedirects::follow_secure) {
      if (auto refusal = http_plain_http_refusal(target)) return HttpFailure{*refusal};
    }
    // Credentials given for one origin are not carried to another, and they are not restored if a
    // later hop leads back. A step from http to https on the same host counts as a change of
    // origin.
    if (!http_same_origin(url, target)) {
      std::erase_if(headers, [](const HttpHeader& h) { return is_header(h, "Authorization"); });
    }
    // A POST answered by 302 becomes a GET, a PUT answered by 302 stays a PUT, and 303 turns both
    // into a GET; 307 and 308 change nothing.
    const bool becomes_get = (status == 303 && method != "HEAD") ||
                             ((status == 301 || status == 302) && method == "POST");
    if (becomes_get) {
      method = "GET";
      body.reset();
      std::erase_if(headers, [](const HttpHeader& h) { return is_header(h, "Content-Type"); });
    } else if (body && body->pull) {
      // The source may already have been read during this hop and has no way to start over, unlike
      // a body held as bytes.
      return HttpFailure{"a redirect would send the streamed request body a second time"};
    }
    url = target;
  }
}

// No text means no objection, which includes addresses that do not parse and schemes other than
// http; it does not mean the address is usable.
std::optional<std::string> http_plain_http_refusal(std::string_view url) {
  std::optional<UrlParts> parts = url_parts(url);
  if (!parts || parts->scheme != "http") return std::nullopt;
  if (host_is_loopback(parts->host)) return std::nullopt;
  return "plain http is allowed only to this computer (" + base::utf8_lossy(parts->host) + ")";
}

// Unlike url_parts, this assumes no default scheme, so a base without one fails. A base with the
// path /x/y and the reference z give /x/z on the same host.
std::optional<std::string> http_url_resolve(std::string_view base, std::string_view reference) {
  curl_start();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  const std::string from(base);
  const std::string to(reference);
  if (!u || from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  // Set over a whole address, a relative one is resolved against it.
  if (curl_url_set(u.get(), CURLUPART_URL, from.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
      curl_url_set(u.get(), CURLUPART_URL, to.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  char* got = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &got, 0) != CURLUE_OK || got == nullptr) {
    return std::nullopt;
  }
  std::string out(got);
  curl_free(got);
  return out;
}

bool http_same_origin(std::string_view from, std::string_view to) {
  std::optional<UrlParts> a = url_parts(from);
  std::optional<UrlParts> b = url_parts(to);
  // An address that does not parse matches nothing, so doubt counts as a different origin.
  return a && b && a->scheme == b->scheme && lower(a->host) == lower(b->host) && a->port == b->port;
}

}  // namespace wendivalo::platform
