/*
 * Checks `run_on_thread`, which runs a task on a newly created thread with a given stack size and
 * name. The task sees the requested stack and name on a thread other than the caller's. Names that
 * are too long are cut. A thread that cannot be created gives an error with text, and the task
 * does not run. The results are read right after the call returns, so the task has finished by
 * then.
 */
#include "app/context_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>
#include <string>

namespace corvane::app {
namespace {

TEST(ContextThread, RunsTheTaskOnAThreadWithTheRequestedStackAndName) {
  std::size_t stack = 0;
  std::string name;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  Result<void> ran = run_on_thread(kContextStackSize, kContextThreadName, [&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    other_thread = pthread_equal(pthread_self(), caller) == 0;
  });
  ASSERT_TRUE(ran.ok()) << ran.error();
  // 8388608 bytes is 8 MiB, the stack the test expects `kContextStackSize` to request.
  EXPECT_EQ(stack, 8388608u);
  EXPECT_EQ(name, "build-context");
  EXPECT_TRUE(other_thread);
}

TEST(ContextThread, ALongNameIsCutToWhatAThreadNameHolds) {
  std::string name;
  // A Linux thread name holds 15 characters plus the terminating null, so only the first 15
  // survive: "a-name-longer-t".
  ASSERT_TRUE(run_on_thread(kContextStackSize, "a-name-longer-than-fifteen", [&] {
                char buffer[16] = {};
                pthread_getname_np(pthread_self(), buffer, sizeof buffer);
                name = buffer;
              }).ok());
  EXPECT_EQ(name, "a-name-longer-t");
}

TEST(ContextThread, AThreadThatCannotBeCreatedIsAFailureWithTheSystemsReason) {
  bool ran_task = false;
  // Half the address space cannot be granted as a stack, so creating the thread fails before the
  // task could run.
  Result<void> ran = run_on_thread(std::numeric_limits<std::size_t>::max() / 2, "huge",
                                   [&] { ran_task = true; });
  ASSERT_FALSE(ran.ok());
  EXPECT_FALSE(ran.error().empty());
  EXPECT_FALSE(ran_task);
}

}  // namespace
}  // namespace corvane::app
