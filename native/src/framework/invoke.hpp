#pragma once
// One command call from the page: its name, its arguments and the handle through which exactly
// one answer goes back. Knows nothing of the application's commands.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app_handle.hpp"

namespace vellora::framework {

// Results keep their keys in the order they were written (records serialise in declaration order).
using Value = nlohmann::ordered_json;

// A result as it travels to the page: JSON text. Most results are written from a Value; a
// command with a large answer (the whole job list) writes its text itself, without building a
// document first. Text that is not valid UTF-8 is written with U+FFFD in its place.
class JsonText {
 public:
  JsonText(const Value& value)  // NOLINT(google-explicit-constructor): a Value is JSON text
      : text_(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) {}
  // Text that the caller has written as valid JSON itself.
  static JsonText written(std::string text) { return JsonText(std::move(text)); }
  const std::string& text() const { return text_; }

 private:
  explicit JsonText(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// What a call answers: a value that fulfils the page's promise, or a text that rejects it.
using Outcome = std::expected<JsonText, std::string>;

// The answer channel of one call. Copies share one channel; only the first answer is delivered,
// so a call is answered at most once whichever thread gets there first. Delivery itself (handing
// the answer to the main loop) belongs to whoever created the reply.
class Reply {
 public:
  using Deliver = std::function<void(Outcome)>;

  Reply() = default;
  explicit Reply(Deliver deliver) : state_(std::make_shared<State>(std::move(deliver))) {}

  void resolve(const Value& value) { send(Outcome(JsonText(value))); }
  void reject(std::string error) { send(std::unexpected(std::move(error))); }
  void send(Outcome outcome) {
    if (!state_) return;
    Deliver deliver;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->answered) return;
      state_->answered = true;
      deliver = std::move(state_->deliver);
    }
    if (deliver) deliver(std::move(outcome));
  }
  bool answered() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->answered;
  }

 private:
  struct State {
    explicit State(Deliver d) : deliver(std::move(d)) {}
    std::mutex mutex;
    bool answered = false;
    Deliver deliver;
  };
  std::shared_ptr<State> state_;
};

// The call's arguments: normally a parsed JSON value; a raw byte payload is possible on the
// channel's side but the page never sends one.
using Payload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

struct Invoke {
  std::string command;
  Payload args;
  AppHandle app;
  Reply reply;
};

}  // namespace vellora::framework
