// One page call as the dispatcher receives it, whatever carried it (the
// web view's message handler, the test bridge): the command's name, its
// payload (the named arguments as JSON text, or raw bytes), the calling page
// and the reply handle that settles the page's promise.
//
//   Call call{"radio_since", std::string(R"({"after":12})"), "main",
//             Reply([](ReplyOutcome o) { ... })};
//
// A reply settles once: the first resolve or reject counts and later ones are
// ignored. A reply whose every copy is gone unsettled rejects with
// "task failed: the command gave no reply", so no promise waits for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/json.h"

namespace wendivalo::app {

struct BytesPayload {
  std::vector<std::uint8_t> bytes;
};

// JSON text (empty when the page passed no arguments), or bytes.
using Payload = std::variant<std::string, BytesPayload>;

struct ReplyJson {
  std::string json;  // compact JSON text
  bool operator==(const ReplyJson&) const = default;
};
struct ReplyBytes {
  std::vector<std::uint8_t> bytes;
  bool operator==(const ReplyBytes&) const = default;
};
struct ReplyError {
  std::string text;
  bool operator==(const ReplyError&) const = default;
};
using ReplyOutcome = std::variant<ReplyJson, ReplyBytes, ReplyError>;

inline constexpr const char* kNoReplyText = "task failed: the command gave no reply";

// Copies share one settlement; any thread may settle it.
class Reply {
 public:
  Reply() = default;  // settles nowhere
  explicit Reply(std::function<void(ReplyOutcome)> settle);

  void resolve(const base::json::Value& value);
  void resolve_null();
  void resolve_bytes(std::vector<std::uint8_t> bytes);
  void reject(std::string text);
  // False when an earlier settlement already counted.
  bool settle(ReplyOutcome outcome);
  bool settled() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct Call {
  std::string name;
  Payload payload;
  std::string page;  // "main" or "overlay"
  Reply reply;
};

}  // namespace wendivalo::app
