// The D-Bus notifier against a real notification server on a private session
// bus (GTestDBus starts a dbus-daemon of its own): what the server receives,
// and that nothing waits for a server that is missing or never answers.

#include "platform/dbus_notifier.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/notification_recorder.h"

namespace corvane::platform {
namespace {

using namespace std::chrono_literals;
using e2e::NotificationRecorder;

constexpr const char* kAppId = "app.corvane.test";

class DbusNotifierTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  static void TearDownTestSuite() {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  // Turns the default main context (where the notifier makes its calls)
  // until `count` notifications have reached `recorder`.
  static std::vector<e2e::RecordedNotification> deliver(const NotificationRecorder& recorder,
                                                        std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (recorder.notifications().size() < count && std::chrono::steady_clock::now() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(1ms);
    }
    return recorder.notifications();
  }

  // Turns the default main context for `duration`.
  static void run_loop_for(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(1ms);
    }
  }

  DbusNotifier notifier_{"Corvane", kAppId};

 private:
  static inline GTestDBus* bus_ = nullptr;
};

TEST_F(DbusNotifierTest, SendsTitleBodyAndTheApplicationsIdentity) {
  NotificationRecorder recorder;
  notifier_.post({"Hi", "There", std::nullopt});
  const auto received = deliver(recorder, 1);
  ASSERT_EQ(received.size(), 1U);
  const e2e::RecordedNotification& shown = received.front();
  EXPECT_EQ(shown.summary, "Hi");
  EXPECT_EQ(shown.body, "There");
  EXPECT_EQ(shown.app_name, "Corvane");
  EXPECT_EQ(shown.app_icon, kAppId);
  EXPECT_EQ(shown.replaces_id, 0U);
  EXPECT_EQ(shown.expire_timeout, -1);
  EXPECT_EQ(shown.hints.at("desktop-entry"), kAppId);
  EXPECT_FALSE(shown.has_hint("sound-name"));
}

TEST_F(DbusNotifierTest, PassesTheSoundNameAsWritten) {
  NotificationRecorder recorder;
  notifier_.post({"Done", "", std::string("message-new-instant")});
  const auto received = deliver(recorder, 1);
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received.front().hints.at("sound-name"), "message-new-instant");
  EXPECT_EQ(received.front().body, "");
}

// Each notification is handed over on its own, so two posted close together
// may reach the desktop in either order.
TEST_F(DbusNotifierTest, PostsFromAnyThread) {
  NotificationRecorder recorder;
  std::thread worker([this] {
    notifier_.post({"first", "", std::nullopt});
    notifier_.post({"second", "", std::nullopt});
  });
  worker.join();
  const auto received = deliver(recorder, 2);
  ASSERT_EQ(received.size(), 2U);
  std::vector<std::string> summaries{received[0].summary, received[1].summary};
  std::sort(summaries.begin(), summaries.end());
  EXPECT_EQ(summaries, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DbusNotifierTest, AServerThatNeverAnswersHoldsNothingUp) {
  NotificationRecorder hung(NotificationRecorder::Answers::kNever);
  const auto posted = std::chrono::steady_clock::now();
  notifier_.post({"one", "", std::nullopt});
  notifier_.post({"two", "", std::nullopt});
  EXPECT_LT(std::chrono::steady_clock::now() - posted, 100ms);
  // Both calls are out, though the first was never answered.
  EXPECT_EQ(deliver(hung, 2).size(), 2U);
}

TEST_F(DbusNotifierTest, NoServerIsSilentAndALaterServerGetsTheNextOne) {
  notifier_.post({"lost", "", std::nullopt});
  run_loop_for(200ms);  // the error reply arrives and is dropped
  NotificationRecorder recorder;
  notifier_.post({"found", "", std::nullopt});
  const auto received = deliver(recorder, 1);
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received.front().summary, "found");
}

}  // namespace
}  // namespace corvane::platform
