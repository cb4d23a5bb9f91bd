#pragma once

// The shared asynchronous task runner: a small pool of worker threads that
// runs posted tasks in order of arrival. Tasks may be move-only (a task often
// owns a call's reply handle).

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::bridge {

class TaskRunner {
 public:
  explicit TaskRunner(unsigned workers);
  // Runs every task already posted, then joins the workers.
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // The process-wide pool. Never destroyed: a worker may still be busy with
  // a task when the process exits.
  static TaskRunner& shared();

  // Queues `task`; any thread. The caller keeps no handle on it.
  template <class F>
  void post(F&& task) {
    struct Model final : Task {
      explicit Model(std::decay_t<F> f) : f_(std::move(f)) {}
      void run() override { f_(); }
      std::decay_t<F> f_;
    };
    enqueue(std::make_unique<Model>(std::forward<F>(task)));
  }

 private:
  struct Task {
    virtual ~Task() = default;
    virtual void run() = 0;
  };
  void enqueue(std::unique_ptr<Task> task);
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Task>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace corvane::bridge
