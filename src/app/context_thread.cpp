/*
 * Runs a task synchronously on a new pthread with a chosen stack size. The start record stays on
 * the caller's stack, which works because the caller joins before returning. The new thread names
 * itself before it runs the task.
 */
#include "app/context_thread.h"

#include <pthread.h>

#include <cstring>

namespace corvane::app {
namespace {

struct ThreadStart {
  const std::function<void()>* task;
  std::string name;
};

void* thread_main(void* data) {
  const auto* start = static_cast<ThreadStart*>(data);
  pthread_setname_np(pthread_self(), start->name.c_str());
  (*start->task)();
  return nullptr;
}

}  // namespace

Result<void> run_on_thread(std::size_t stack_size, const std::string& name,
                           const std::function<void()>& task) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) return fail(std::strerror(error));
  // Thread names hold at most 16 bytes, terminator included.
  ThreadStart start{&task, name.substr(0, 15)};
  pthread_t thread;
  int error = pthread_attr_setstacksize(&attributes, stack_size);
  if (error == 0) error = pthread_create(&thread, &attributes, &thread_main, &start);
  // The attributes are destroyed whether creation succeeded or not.
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(std::strerror(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace corvane::app
