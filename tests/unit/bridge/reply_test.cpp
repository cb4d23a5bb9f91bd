// One reply per call, whatever happens to the handle; the shared task runner.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/reply.h"
#include "bridge/task_runner.h"

namespace corvane::bridge {
namespace {

// Collects every reply in the order it arrives. Each handle captures this, so the Recorder must
// outlive the handles it makes.
struct Recorder {
  std::vector<Reply> replies;
  ReplyHandle handle() {
    return ReplyHandle([this](Reply reply) { replies.push_back(std::move(reply)); });
  }
};

// The string answer is JSON-encoded, with its inner quotes escaped. Once a handle has answered, it
// converts to false.
TEST(ReplyHandle, AnswersOnceWithJson) {
  Recorder r;
  {
    ReplyHandle reply = r.handle();
    EXPECT_TRUE(reply);
    std::move(reply).resolve_string("/home/u/Downloads/a \"b\".txt");
    EXPECT_FALSE(reply);  // NOLINT(bugprone-use-after-move): the point of the test
  }
  ASSERT_EQ(r.replies.size(), 1U);
  EXPECT_TRUE(r.replies[0].ok);
  EXPECT_EQ(r.replies[0].json, R"("/home/u/Downloads/a \"b\".txt")");
}

// Each temporary handle answers at once, in order. reject sets ok false and sends the message as a
// JSON string.
TEST(ReplyHandle, ValuesAndRejections) {
  Recorder r;
  r.handle().resolve_null();
  r.handle().resolve_json("[1,2]");
  r.handle().reject("Pisanje nije uspelo: No space left on device");
  r.handle().resolve_string("\xff" "bad utf-8");
  ASSERT_EQ(r.replies.size(), 4U);
  EXPECT_EQ(r.replies[0].json, "null");
  EXPECT_EQ(r.replies[1].json, "[1,2]");
  EXPECT_FALSE(r.replies[2].ok);
  EXPECT_EQ(r.replies[2].json, R"("Pisanje nije uspelo: No space left on device")");
  // The invalid byte 0xff is replaced by U+FFFD, encoded as EF BF BD, so the reply stays valid
  // UTF-8.
  EXPECT_EQ(r.replies[3].json, "\"\xef\xbf\xbd" "bad utf-8\"");
}

// Moving a handle moves its single answer. The moved-from handles add nothing when they are
// destroyed, which is why only two replies arrive.
TEST(ReplyHandle, MovesCarryTheOneAnswerAndDropsReject) {
  Recorder r;
  {
    ReplyHandle first = r.handle();
    ReplyHandle second = std::move(first);
    ReplyHandle third(std::move(second));
    EXPECT_TRUE(r.replies.empty());
    // Overwriting an unanswered handle answers it, so no call is left pending.
    third = r.handle();
    EXPECT_EQ(r.replies.size(), 1U);
    std::move(third).resolve_null();
  }
  ASSERT_EQ(r.replies.size(), 2U);
  EXPECT_FALSE(r.replies[0].ok);
  EXPECT_EQ(r.replies[0].json, R"("call dropped without a reply")");
  EXPECT_TRUE(r.replies[1].ok);
}

// post accepts a task that can only be moved. The task runs on a worker, not on the test's own
// thread.
TEST(TaskRunner, RunsMoveOnlyTasksOnWorkerThreads) {
  std::promise<std::thread::id> ran;
  auto future = ran.get_future();
  {
    TaskRunner runner(2);
    auto owned = std::make_unique<int>(42);
    runner.post([owned = std::move(owned), &ran]() mutable {
      EXPECT_EQ(*owned, 42);
      ran.set_value(std::this_thread::get_id());
    });
  }
  EXPECT_NE(future.get(), std::this_thread::get_id());
}

// Destroying the runner waits for all 500 queued tasks, not only the ones already running.
TEST(TaskRunner, FinishesEveryPostedTaskBeforeItIsDestroyed) {
  std::atomic<int> done{0};
  {
    TaskRunner runner(3);
    for (int i = 0; i < 500; ++i) runner.post([&done] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 500);
}

// With two workers, one task can block while the other still runs.
TEST(TaskRunner, ABlockedTaskDoesNotHoldUpOthers) {
  TaskRunner runner(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> other_ran;
  runner.post([released] { released.wait(); });
  runner.post([&other_ran] { other_ran.set_value(); });
  other_ran.get_future().wait();  // would hang with a single worker
  // Unblocks the first task before the runner is destroyed, since the previous test shows
  // destruction waits for queued tasks to finish.
  release.set_value();
}

}  // namespace
}  // namespace corvane::bridge
