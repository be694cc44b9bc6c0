#include "framework/runtime.hpp"

#include <algorithm>
#include <exception>
#include <thread>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace vellora::framework {

struct Runtime::Impl {
  explicit Impl(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
};

Runtime::Runtime(std::size_t threads)
    : impl_(std::make_unique<Impl>(std::max<std::size_t>(threads, 1))) {}

Runtime::~Runtime() {
  impl_->pool.join();
}

void Runtime::spawn(std::function<void()> task) {
  asio::post(impl_->pool, [task = std::move(task)] {
    try {
      task();
    } catch (...) {
      // The task's own caller has been answered by the task's wrapper, if it could be;
      // nothing else is harmed by one failing task.
    }
  });
}

Runtime& runtime() {
  // Never destroyed: tasks may still be running when the process ends.
  static Runtime* instance = new Runtime(std::thread::hardware_concurrency());
  return *instance;
}

}  // namespace vellora::framework
