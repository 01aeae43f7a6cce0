// The error value of every server call: a root message, the failure itself,
// inside context messages added on the way out (the URL of the request, or
// "backend JSON"). Log lines show the full text; code that acts on a failure
// tests the beginning of the root message only.
//
//   BackendResult<void> sent = backend_post_race_events(client, batch);
//   if (!sent && sent.error().root.starts_with("backend 401")) backlog.clear();
//   if (!sent) log_line("[laps] not sent: " + backend_error_text(sent.error()));
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wendivalo::collector {

struct BackendError {
  std::string root;
  std::vector<std::string> context;  // the innermost first; the last one added is the outermost

  bool operator==(const BackendError&) const = default;
};

inline BackendError backend_error(std::string root) { return BackendError{std::move(root), {}}; }

// `error` with `context` wrapped around it as its new outermost message.
inline BackendError backend_error_context(BackendError error, std::string context) {
  error.context.push_back(std::move(context));
  return error;
}

// Every message from the outermost to the root, joined by ": ".
inline std::string backend_error_text(const BackendError& error) {
  std::string text;
  for (auto it = error.context.rbegin(); it != error.context.rend(); ++it) text += *it + ": ";
  return text + error.root;
}

// A value or a BackendError, with base::Result's member names.
template <class T>
class [[nodiscard]] BackendResult {
 public:
  BackendResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  BackendResult(BackendError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  const BackendError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, BackendError> v_;
};

template <>
class [[nodiscard]] BackendResult<void> {
 public:
  BackendResult() = default;
  BackendResult(BackendError error) : failed_(true), error_(std::move(error)) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const BackendError& error() const { return error_; }

 private:
  bool failed_ = false;
  BackendError error_;
};

}  // namespace wendivalo::collector
