// The notification group: the record's decoding table, and what the service
// answers and hands to the desktop's notifier.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/notification_record.h"
#include "bridge/notification_service.h"

namespace corvane::bridge {
namespace {

// Every options fault shares this prefix, and the table appends the rest of the message.
const std::string kOptionsError = "invalid args `options` for command `notify`: ";

// "title|body|sound" of what the desktop would show, or the error message.
std::string shown(std::string_view arguments) {
  auto record = decode_notify_arguments(Payload::json(arguments));
  if (!record) return record.error();
  const DesktopNotification n = desktop_notification(std::move(record).value(), "Corvane");
  return n.title + "|" + n.body + "|" + n.sound.value_or("-");
}

struct Case {
  const char* arguments;
  std::string expected;
};

// id must fit an i32, from -2147483648 to 2147483647. A schedule must be null or a map with
// exactly one of at, interval or every. In the positional form, [5,null,"Hi","There"] fills id,
// channelId, title and body, in that order.
TEST(NotificationRecord, DecodesEveryKeyWithItsTypeAndKeepsTitleBodyAndSound) {
  const std::vector<Case> cases = {
      {R"({"options":{"title":"Hi","body":"There"}})", "Hi|There|-"},
      {R"({"options":{}})", "Corvane||-"},
      {R"({"options":{"title":null,"body":null,"sound":null}})", "Corvane||-"},
      {R"({"options":{"title":"Hi","sound":"bell","silent":true}})", "Hi||bell"},
      // Unknown keys are ignored, whatever they hold.
      {R"({"options":{"title":"Hi","tag":"t","data":{"x":[1,2]},"renotify":5}})", "Hi||-"},
      // Every recognised key at once, with values of its type.
      {R"({"options":{"id":-2147483648,"channelId":"c","title":"T","body":"B",
           "schedule":{"at":{"date":"2030-01-01T00:00:00Z"}},"largeBody":"L","summary":"S",
           "actionTypeId":"a","group":"g","groupSummary":true,"sound":"s","inboxLines":["1","2"],
           "icon":"i","largeIcon":"li","iconColor":"#fff","attachments":[{"id":"x","url":"u"}],
           "extra":{"any":[null,1]},"ongoing":true,"autoCancel":false,"silent":false}})",
       "T|B|s"},
      {R"({"options":{"id":2147483647,"schedule":null,"extra":{},"attachments":[]}})",
       "Corvane||-"},
      {R"({"options":{"schedule":{"every":{"interval":"day"}}}})", "Corvane||-"},
      // By position, in the order of the record's keys.
      {R"({"options":[5,null,"Hi","There"]})", "Hi|There|-"},
      {R"({"options":[]})", "Corvane||-"},
      // Faults fail the whole call and name `options`.
      {R"({"options":{"title":"Hi","id":5000000000}})",
       kOptionsError + "member `id`: invalid value: integer `5000000000`, expected i32"},
      {R"({"options":{"id":-2147483649}})",
       kOptionsError + "member `id`: invalid value: integer `-2147483649`, expected i32"},
      {R"({"options":{"id":1.5}})",
       kOptionsError + "member `id`: invalid type: floating point `1.5`, expected i32"},
      {R"({"options":{"silent":null}})",
       kOptionsError + "member `silent`: invalid type: null, expected a boolean"},
      {R"({"options":{"inboxLines":"one"}})",
       kOptionsError + "member `inboxLines`: invalid type: string \"one\", expected a sequence"},
      {R"({"options":{"title":7}})",
       kOptionsError + "member `title`: invalid type: integer `7`, expected a string or null"},
      {R"({"options":{"schedule":{"at":{},"every":{}}}})",
       kOptionsError + "member `schedule`: invalid value: a map with 2 member(s), expected null or "
                       "a map with one member `at`, `interval` or `every`"},
      {R"({"options":{"schedule":{"later":1}}})",
       kOptionsError + "member `schedule`: invalid value: a map with 1 member(s), expected null or "
                       "a map with one member `at`, `interval` or `every`"},
      {R"({"options":{"schedule":"now"}})",
       kOptionsError + "member `schedule`: invalid type: string \"now\", expected null or a map "
                       "with one member `at`, `interval` or `every`"},
      {R"({"options":{"attachments":[{"id":"x"},"y"]}})",
       kOptionsError + "member `attachments`: invalid type: string \"y\", expected an attachment map"},
      {R"({"options":{"attachments":{}}})",
       kOptionsError + "member `attachments`: invalid type: map, expected a sequence of attachment maps"},
      {R"({"options":{"extra":[1]}})",
       kOptionsError + "member `extra`: invalid type: sequence, expected a map"},
      {R"({"options":"Hi"})",
       kOptionsError + "invalid type: string \"Hi\", expected a map or a sequence"},
      {R"({"options":null})", kOptionsError + "invalid type: null, expected a map or a sequence"},
      {R"({})", kOptionsError + "command notify missing required key options"},
  };
  // Success and failure share one string, so each case is a single comparison.
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.arguments), c.expected) << c.arguments;
  }
}

// Records what it is asked to post.
class RecordingNotifier : public Notifier {
 public:
  // The mutex is needed because post may run on the runner's thread while the test reads posted().
  void post(DesktopNotification notification) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(notification));
  }
  std::vector<DesktopNotification> posted() {
    std::lock_guard lock(mutex_);
    return posted_;
  }

 private:
  std::mutex mutex_;
  std::vector<DesktopNotification> posted_;
};

class NotificationServiceTest : public ::testing::Test {
 protected:
  // The reply to `command` with `arguments` (JSON text), once it comes.
  Reply call(std::string_view command, std::string_view arguments = "{}") {
    auto answered = std::make_shared<std::promise<Reply>>();
    PageCommandCall call{.command = "plugin:notification|" + std::string(command),
                         .payload = Payload::json(arguments),
                         .window_label = "main",
                         .webview_label = "main",
                         .origin = {},
                         .grants = {},
                         .reply = ReplyHandle([answered](Reply reply) { answered->set_value(reply); })};
    service_.handle(command, std::move(call));
    return answered->get_future().get();
  }

  // service_ takes notifier_ and runner_, so both must be declared before it.
  RecordingNotifier notifier_;
  TaskRunner runner_{1};
  NotificationService service_{notifier_, "Corvane", runner_};
};

TEST_F(NotificationServiceTest, NotifyHandsTheNotificationOverAndRepliesNull) {
  const Reply reply = call("notify", R"({"options":{"title":"Hi","body":"There","sound":"bell"}})");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.json, "null");
  const auto posted = notifier_.posted();
  ASSERT_EQ(posted.size(), 1U);
  EXPECT_EQ(posted[0].title, "Hi");
  EXPECT_EQ(posted[0].body, "There");
  EXPECT_EQ(posted[0].sound, "bell");
}

// A decode fault rejects the call before anything reaches the notifier.
TEST_F(NotificationServiceTest, AWrongRecordPostsNothing) {
  const Reply reply = call("notify", R"({"options":{"title":"Hi","inboxLines":"x"}})");
  EXPECT_FALSE(reply.ok);
  EXPECT_TRUE(reply.json.starts_with("\"invalid args `options` for command `notify`")) << reply.json;
  EXPECT_TRUE(notifier_.posted().empty());
}

// The permission commands answer fixed values. Every other name listed is rejected as not found,
// and none of them posts anything.
TEST_F(NotificationServiceTest, PermissionIsAlwaysGrantedAndTheRestIsNotFound) {
  EXPECT_EQ(call("request_permission").json, "\"granted\"");
  EXPECT_EQ(call("is_permission_granted").json, "true");
  for (const char* command :
       {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
        "get_pending", "list_channels", "permission_state", "register_action_types",
        "register_listener", "remove_active", "show"}) {
    const Reply reply = call(command);
    EXPECT_FALSE(reply.ok) << command;
    EXPECT_EQ(reply.json, "\"Command " + std::string(command) + " not found\"");
  }
  EXPECT_TRUE(notifier_.posted().empty());
}

}  // namespace
}  // namespace corvane::bridge
