/*
 * Runs an httplib server on a thread of its own and answers each request from a table of scripts
 * keyed by method and path. A handler records the request and picks its reply under one mutex,
 * then waits out delays and sends the body whole or in chunks with that mutex free. Stopping
 * raises a flag that ends those waits before the server thread is joined. Apart from that server,
 * a raw socket catcher keeps one request head byte for byte.
 */
#include "collector/testing/stub_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace wendivalo::collector::testing {

namespace {

using namespace std::chrono_literals;

bool same_without_case(std::string_view a, std::string_view b) {
  // The casts matter: std::tolower is undefined for a negative char, which a header byte of 0x80
  // or above can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A key and a self-signed certificate for 127.0.0.1 and localhost, valid
// from an hour ago for a day.
struct Identity {
  // Both are owned here and freed in the destructor, which is why copying is deleted; either stays
  // null when OpenSSL fails, and the server's constructor checks for that.
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  std::string pem;

  Identity() {
    key = EVP_EC_gen("P-256");
    certificate = X509_new();
    if (!key || !certificate) return;
    // Versions count from zero, so 2 means X.509 v3, the version that may carry the extensions
    // added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, and the key signs its own certificate, which makes it
    // self-signed.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    // Clients match the host against the alternative names: the IP entry serves url(), the DNS
    // entry url_by_name(). CA:TRUE lets the certificate stand as a trust root itself.
    const std::pair<int, const char*> extensions[] = {
        {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
        {NID_basic_constraints, "critical,CA:TRUE"},
        {NID_key_usage, "critical,digitalSignature,keyCertSign"},
    };
    for (const auto& [nid, value] : extensions) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      if (ext) {
        X509_add_ext(certificate, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    // Signing comes last because the signature covers the names, dates and extensions set above; a
    // later change would make it invalid.
    X509_sign(certificate, key, EVP_sha256());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    // `data` points into the BIO's own memory, so the text is copied into `pem` before the BIO is
    // freed.
    const long n = BIO_get_mem_data(bio, &data);
    pem.assign(data, static_cast<std::size_t>(n));
    BIO_free(bio);
  }
  Identity(const Identity&) = delete;
  Identity& operator=(const Identity&) = delete;
  ~Identity() {
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

// When `answer` is set it decides alone; otherwise `next` counts the requests served so far and
// picks from `replies`.
struct Script {
  std::vector<StubReply> replies;  // in turn, the last one repeating
  std::size_t next = 0;
  std::function<StubReply(const StubRequest&)> answer;
};

}  // namespace

// The mutex guards `stopping`, `requests`, `scripts` and `fallback`; the members above it are set
// up before the server thread starts. `changed` signals both a new request and the stop.
struct StubServer::State {
  StubScheme scheme = StubScheme::http;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = -1;
  std::string pem;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::vector<StubRequest> requests;
  std::map<std::pair<std::string, std::string>, Script> scripts;
  StubReply fallback = StubReply::status_only(404);

  // Waits `d`, or less when the server stops; false when it stopped.
  bool pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex);
    // wait_for gives the predicate's value: false after the full time, so the pause reports true.
    // A wake for a new request finds `stopping` still false and goes back to waiting.
    return !changed.wait_for(lock, d, [this] { return stopping; });
  }

  StubReply answer_for(const StubRequest& request) {
    std::function<StubReply(const StubRequest&)> answer;
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(request);
      changed.notify_all();
      auto it = scripts.find({request.method, request.path});
      if (it == scripts.end()) return fallback;
      Script& s = it->second;
      if (!s.answer) {
        // With replies 503 and 200, `next` 0 gives 503, 1 gives 200, and 2 is held at index 1, so
        // 200 again. `on` never stores an empty list without an `answer`, so size() - 1 cannot
        // wrap.
        StubReply r = s.replies.at(std::min(s.next, s.replies.size() - 1));
        ++s.next;
        return r;
      }
      answer = s.answer;
    }
    // Called on a copy after the lock is released, so the function may itself call requests() or
    // on() without a deadlock. Several server threads can be in it at once.
    return answer(request);
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    StubRequest request;
    request.method = req.method;
    request.target = req.target;
    // Without a "?" find returns npos and substr takes the whole target.
    request.path = req.target.substr(0, req.target.find('?'));
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    request.body = req.body;
    request.client_port = req.remote_port;
    StubReply reply = answer_for(request);
    // A stop during the delay drops the scripted reply and answers 503 instead.
    if (reply.delay > 0ms && !pause(reply.delay)) {
      res.status = 503;
      return;
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (reply.pieces.empty()) {
      res.body = reply.body;
      if (!reply.content_type.empty()) res.set_header("Content-Type", reply.content_type);
      return;
    }
    // httplib calls the provider after this method has returned, so the pieces and the count of
    // those sent are held by shared pointers, not by locals.
    auto pieces = std::make_shared<std::vector<std::string>>(std::move(reply.pieces));
    auto sent = std::make_shared<std::size_t>(0);
    const auto piece_delay = reply.piece_delay;
    res.set_chunked_content_provider(reply.content_type, [this, pieces, sent, piece_delay](
                                                             std::size_t, httplib::DataSink& sink) {
      // Each call sends at most one piece; httplib calls again until done() closes the chunked
      // body. Returning false breaks the reply off, which is how a stop during a piece delay ends
      // it.
      if (*sent == pieces->size()) {
        sink.done();
        return true;
      }
      if (piece_delay > 0ms && !pause(piece_delay)) return false;
      const std::string& piece = (*pieces)[(*sent)++];
      // A chunk of length zero marks the end of a chunked body, so an empty piece writes nothing
      // and only its delay counts.
      if (!piece.empty() && !sink.write(piece.data(), piece.size())) return false;
      return true;
    });
  }
};

std::optional<std::string> StubRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (same_without_case(n, name)) return v;
  }
  return std::nullopt;
}

std::size_t StubRequest::header_count(std::string_view name) const {
  return static_cast<std::size_t>(std::count_if(headers.begin(), headers.end(), [&](const auto& h) {
    return same_without_case(h.first, name);
  }));
}

StubReply StubReply::json(std::string body, int status) {
  StubReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

StubReply StubReply::text(std::string body, int status, std::string content_type) {
  StubReply r;
  r.status = status;
  r.body = std::move(body);
  r.content_type = std::move(content_type);
  return r;
}

StubReply StubReply::status_only(int status) {
  StubReply r;
  r.status = status;
  // Clearing the default "application/json" keeps the Content-Type header off a reply without a
  // body.
  r.content_type.clear();
  return r;
}

StubReply StubReply::redirect(std::string location, int status) {
  StubReply r = status_only(status);
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

StubServer::StubServer(StubScheme scheme) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.scheme = scheme;
  if (scheme == StubScheme::https) {
    Identity identity;
    // Every early return leaves the thread unstarted and `port` not above zero, so up() tells the
    // test that the start failed.
    if (!identity.key || !identity.certificate || identity.pem.empty()) return;
    s.pem = identity.pem;
    // The server's SSL context takes its own references to the certificate and key, so `identity`
    // can free its own when this block ends.
    s.server = std::make_unique<httplib::SSLServer>(identity.certificate, identity.key);
  } else {
    s.server = std::make_unique<httplib::Server>();
  }
  if (!s.server->is_valid()) return;
  // Idle kept-alive connections hold a server thread each; let them go soon
  // so that stopping never waits long.
  s.server->set_keep_alive_timeout(1);
  s.server->new_task_queue = [] { return new httplib::ThreadPool(24); };
  // In this regex syntax "." does not match line breaks; the class of blanks and non-blanks
  // matches every character.
  const std::string any = R"([\s\S]*)";
  // A raw pointer, since the state owns the server that holds this handler: a shared pointer here
  // would form a cycle and keep both alive.
  auto handler = [state = state_.get()](const httplib::Request& req, httplib::Response& res) {
    state->handle(req, res);
  };
  s.server->Get(any, handler);
  s.server->Post(any, handler);
  s.server->Put(any, handler);
  s.server->Delete(any, handler);
  s.server->Patch(any, handler);
  s.server->Options(any, handler);
  s.port = s.server->bind_to_any_port("127.0.0.1");
  if (s.port <= 0) return;
  s.thread = std::thread([server = s.server.get()] { server->listen_after_bind(); });
  // Waits up to about 5 s for the listen loop, so that up() normally holds as soon as the
  // constructor returns.
  for (int i = 0; i < 5000 && !s.server->is_running(); ++i) std::this_thread::sleep_for(1ms);
}

StubServer::~StubServer() { stop(); }

// The flag and the wake come before the join, because the join waits for handlers that may still
// sit in a pause. A second call finds no joinable thread and returns.
void StubServer::stop() {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
  }
  s.changed.notify_all();
  if (s.server) s.server->stop();
  if (s.thread.joinable()) s.thread.join();
}

bool StubServer::up() const {
  return state_->port > 0 && state_->server && state_->server->is_running();
}

int StubServer::port() const { return state_->port; }

std::string StubServer::url() const {
  return std::string(state_->scheme == StubScheme::https ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(state_->port);
}

std::string StubServer::url_by_name() const {
  return std::string(state_->scheme == StubScheme::https ? "https" : "http") +
         "://localhost:" + std::to_string(state_->port);
}

const std::string& StubServer::certificate_pem() const { return state_->pem; }

void StubServer::on(std::string method, std::string path, StubReply reply) {
  on(std::move(method), std::move(path), std::vector<StubReply>{std::move(reply)});
}

void StubServer::on(std::string method, std::string path, std::vector<StubReply> replies) {
  if (replies.empty()) replies.push_back(StubReply::status_only(404));
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Setting a script again for the same method and path replaces the old one and starts its count
  // from the first reply.
  state_->scripts[{std::move(method), std::move(path)}] = Script{std::move(replies), 0, nullptr};
}

void StubServer::on(std::string method, std::string path,
                    std::function<StubReply(const StubRequest&)> answer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->scripts[{std::move(method), std::move(path)}] = Script{{}, 0, std::move(answer)};
}

void StubServer::otherwise(StubReply reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->fallback = std::move(reply);
}

std::vector<StubRequest> StubServer::requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

std::size_t StubServer::request_count() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests.size();
}

bool StubServer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The condition is checked before any waiting, so requests that already arrived count, back to
  // the last forget_requests().
  return state_->changed.wait_for(lock, limit, [&] { return state_->requests.size() >= count; });
}

void StubServer::forget_requests() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Only the record is cleared; a script with several replies goes on from where it was.
  state_->requests.clear();
}

int closed_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, and getsockname then tells which one it took.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

RawHeadCatcher::RawHeadCatcher() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    // On the listening socket this timeout also limits accept, so the thread ends by itself when
    // nobody connects, and the joins below return.
    timeval wait{5, 0};
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::string got;
    char buffer[4096];
    // Reading also ends at 1 MiB, a closed connection or 5 s of silence; without a blank line
    // `head_` stays empty.
    while (got.find("\r\n\r\n") == std::string::npos && got.size() < (1 << 20)) {
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = got.find("\r\n\r\n");
    if (end != std::string::npos) head_ = got.substr(0, end + 4);
    const std::string_view reply =
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
}

RawHeadCatcher::~RawHeadCatcher() {
  // The thread uses the listener, so it must finish before the socket is closed.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string RawHeadCatcher::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string RawHeadCatcher::head() {
  // The join waits for the request and also makes `head_` readable without a lock, as only the
  // thread writes it.
  if (thread_.joinable()) thread_.join();
  return head_;
}

}  // namespace wendivalo::collector::testing
