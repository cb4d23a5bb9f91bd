/*
 * Runs posted tasks on a fixed pool of threads that pull from one mutex-guarded FIFO queue;
 * enqueue pushes a task and wakes one worker, and work pops each task and runs it outside the
 * lock.
 */
#include "bridge/task_runner.h"

#include <algorithm>

namespace corvane::bridge {

TaskRunner::TaskRunner(unsigned workers) {
  // A count of zero still gets one worker, so posted tasks have a thread to run them.
  workers = std::max(workers, 1U);
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) {
    workers_.emplace_back([this] { work(); });
  }
}

TaskRunner::~TaskRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) {
    worker.join();
  }
}

TaskRunner& TaskRunner::shared() {
  // Enough workers that pickers and notifications waiting on the main thread
  // never starve one another.
  static TaskRunner* const runner =
      new TaskRunner(std::max(4U, std::thread::hardware_concurrency()));
  return *runner;
}

void TaskRunner::enqueue(std::unique_ptr<Task> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskRunner::work() {
  for (;;) {
    std::unique_ptr<Task> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The queue is empty here only once stopping is set, so workers finish the whole queue
      // before the destructor's joins return.
      if (queue_.empty()) {
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task->run();
  }
}

}  // namespace corvane::bridge
