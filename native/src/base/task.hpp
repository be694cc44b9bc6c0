#pragma once
// Coroutines for work that waits on something slow (a database statement) without holding the
// thread it started on. A Task is lazy: it runs when it is awaited (or handed to
// `wait`). Whoever completes the awaited work decides on which thread the coroutine
// goes on; the database pool, for one, resumes it on the runtime's workers.

#include <coroutine>
#include <exception>
#include <future>
#include <optional>
#include <type_traits>
#include <utility>

namespace vellora {

template <class T>
class Task;

namespace detail {

// Hands control back to whoever awaited the finished coroutine (symmetric transfer, so long
// chains of awaits do not grow the stack).
struct ResumeAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
    if (auto next = done.promise().continuation) return next;
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr failure;

  std::suspend_always initial_suspend() const noexcept { return {}; }
  ResumeAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { failure = std::current_exception(); }
  void rethrow_failure() const {
    if (failure) std::rethrow_exception(failure);
  }
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <class U = T>
  void return_value(U&& result) {
    value.emplace(std::forward<U>(result));
  }
  T take() {
    rethrow_failure();
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void take() const { rethrow_failure(); }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  // The coroutine's result, or the exception that ended it.
  T await_resume() { return handle_.promise().take(); }

 private:
  friend promise_type;
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {

template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace detail

// A coroutine that starts at once, on the calling thread, and frees itself when it ends; nobody
// awaits it. What it does not catch ends the process, as in a plain thread.
struct Detached {
  struct promise_type {
    Detached get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept { std::terminate(); }
  };
};

// Blocks the calling thread until the awaitable has finished and answers its result (or
// rethrows what ended it). For start-up and tests: never call it from inside a coroutine.
template <class Awaitable>
auto wait(Awaitable awaitable) -> decltype(std::declval<Awaitable&>().await_resume()) {
  using Result = decltype(std::declval<Awaitable&>().await_resume());
  std::promise<Result> promise;
  std::future<Result> result = promise.get_future();
  [](Awaitable owned, std::promise<Result> answer) -> Detached {
    try {
      if constexpr (std::is_void_v<Result>) {
        co_await std::move(owned);
        answer.set_value();
      } else {
        answer.set_value(co_await std::move(owned));
      }
    } catch (...) {
      answer.set_exception(std::current_exception());
    }
  }(std::move(awaitable), std::move(promise));
  return result.get();
}

}  // namespace vellora
