#pragma once
// The async task runtime: a pool of worker threads (one per core) shared by every command task.
// Created by its first use and alive for the rest of the process.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "base/task.hpp"

namespace vellora::framework {

class Runtime {
 public:
  explicit Runtime(std::size_t threads);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs the task on a worker thread. An exception that escapes the task ends that task only.
  void spawn(std::function<void()> task);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide runtime, created on first use with one worker per core.
Runtime& runtime();

// Blocks the calling thread until an asynchronous start-up step has ended and answers its
// result, after making sure the runtime exists.
template <class Step>
auto block_on(Step step) {
  runtime();
  return wait(std::move(step));
}

}  // namespace vellora::framework
