// The page command handler against the real download store, in a scratch home.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/download_command_handler.h"
#include "framed_body.h"

namespace corvane::bridge {
namespace {

namespace fs = std::filesystem;

// Answers with a folder once the test lets it; remembers its thread.
class GatedPicker : public downloads::FolderPicker {
 public:
  // Records the calling thread, then blocks until the test fulfils the gate. The pick test uses
  // this to show the picker runs off the test thread and that the reply waits for it.
  std::optional<std::string> pick_folder() override {
    thread = std::this_thread::get_id();
    gate.get_future().wait();
    return answer;
  }
  // A promise can be fulfilled once, so each test opens the gate at most one time.
  std::promise<void> gate;
  std::optional<std::string> answer;
  std::thread::id thread;
};

// The test thread and a runner worker can both append replies, so the mutex guards both vectors.
// threads[i] is the thread that delivered replies[i].
struct Answers {
  std::mutex mutex;
  std::vector<Reply> replies;
  std::vector<std::thread::id> threads;
};

class DownloadDispatch : public ::testing::Test {
 protected:
  // The process id and the test name keep concurrent test runs from sharing a home. The handler
  // takes folders_ and picker_ by construction, so these members must stay declared before
  // handler_.
  DownloadDispatch()
      : home_(fs::path(::testing::TempDir()) /
              ("bridge-dispatch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        folders_(downloads::Environment{
            // Resolves only HOME, to the scratch directory. Every other variable name looks unset.
            [this](const char* name) -> std::optional<std::string> {
              if (std::string(name) == "HOME") return home_.string();
              return std::nullopt;
            },
            [] { return std::optional<std::string>(); }}),
        runner_(2),
        handler_(downloads::DownloadContext{folders_, picker_, "app.corvane.test"}, runner_) {
    // Clears anything left from an earlier run with the same pid and test name. Then it creates an
    // empty Downloads folder, which downloads() lists.
    fs::remove_all(home_);
    fs::create_directories(home_ / "Downloads");
  }
  ~DownloadDispatch() override { fs::remove_all(home_); }

  // Calls `command`; returns false when the service did not know it (and
  // answered so at once). Replies land in answers_.
  bool call(const std::string& command, Payload payload = Payload()) {
    PageCommandCall c{command, std::move(payload), "main", "main", {}, {},
                      ReplyHandle([this](Reply reply) {
                        std::lock_guard lock(answers_.mutex);
                        answers_.replies.push_back(std::move(reply));
                        answers_.threads.push_back(std::this_thread::get_id());
                      })};
    handler_.handle(command, std::move(c));
    return last() != "error " + json_string(not_found_message(command));
  }

  std::string last() {
    std::lock_guard lock(answers_.mutex);
    if (answers_.replies.empty()) return "<none>";
    const Reply& reply = answers_.replies.back();
    return (reply.ok ? "ok " : "error ") + reply.json;
  }

  std::vector<std::string> downloads() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home_ / "Downloads")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  fs::path home_;
  downloads::UserFolders folders_;
  GatedPicker picker_;
  TaskRunner runner_;
  DownloadCommandHandler handler_;
  Answers answers_;
};

// The bytes 104 and 105 are 'h' and 'i'. The reply comes on the test's own thread because saving
// runs inline. An empty byte list still creates a zero-length file.
TEST_F(DownloadDispatch, SaveWritesTheBytesAndAnswersTheFullPath) {
  ASSERT_TRUE(call("save_download", Payload::json(R"({"filename":"a.txt","bytes":[104,105]})")));
  const fs::path written = home_ / "Downloads" / "a.txt";
  EXPECT_EQ(last(), "ok \"" + written.string() + "\"");
  EXPECT_EQ(read(written), "hi");
  EXPECT_EQ(answers_.threads.back(), std::this_thread::get_id());

  ASSERT_TRUE(call("save_download", Payload::json(R"({"filename":"empty.bin","bytes":[]})")));
  EXPECT_EQ(read(home_ / "Downloads" / "empty.bin"), "");
}

// Each error names the argument at fault. Bytes must be whole numbers from 0 to 255, so 256, -1,
// 1.5 and a string all fail. A bytes-only payload fails on filename because filename needs a JSON
// value.
TEST_F(DownloadDispatch, ArgumentErrorsWriteNothing) {
  struct Case {
    std::string json;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"bytes":[1]})",
       "invalid args `filename` for command `save_download`: command save_download missing "
       "required key filename"},
      {R"({"filename":"x"})",
       "invalid args `bytes` for command `save_download`: command save_download missing required "
       "key bytes"},
      {R"({"filename":"x","bytes":[256]})",
       "invalid args `bytes` for command `save_download`: invalid value: integer `256`, expected u8"},
      {R"({"filename":"x","bytes":[-1]})",
       "invalid args `bytes` for command `save_download`: invalid value: integer `-1`, expected u8"},
      {R"({"filename":"x","bytes":[1.5]})",
       "invalid args `bytes` for command `save_download`: invalid type: floating point `1.5`, "
       "expected u8"},
      {R"({"filename":"x","bytes":["a"]})",
       "invalid args `bytes` for command `save_download`: invalid type: string \"a\", expected u8"},
      {R"({"filename":5,"bytes":[1]})",
       "invalid args `filename` for command `save_download`: invalid type: integer `5`, expected "
       "a string"},
      {R"({"filename":null,"bytes":[1]})",
       "invalid args `filename` for command `save_download`: invalid type: null, expected a string"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(call("save_download", Payload::json(c.json)));
    EXPECT_EQ(last(), "error " + json_string(c.message)) << c.json;
  }
  const std::uint8_t raw[] = {1, 2};
  ASSERT_TRUE(call("save_download", Payload::raw_bytes(ByteBuffer::copy_of(raw))));
  EXPECT_EQ(last(), "error " + json_string("invalid args `filename` for command `save_download`: "
                                           "command save_download expected a value for key "
                                           "filename but the IPC call used a bytes payload"));
  EXPECT_TRUE(downloads().empty());
}

// The malformed and hostile bodies of the fuzz dictionary, by name.
std::vector<std::pair<std::string, std::string>> hostile_bodies() {
  std::ifstream in(CORVANE_HOSTILE_BODIES);
  std::vector<std::pair<std::string, std::string>> bodies;
  for (std::string line; std::getline(in, line);) {
    const auto quote = line.find("=\"");
    if (line.starts_with('#') || quote == std::string::npos || !line.ends_with('"')) continue;
    std::string body;
    // Stopping at size-1 leaves out the closing quote.
    for (std::size_t i = quote + 2; i + 1 < line.size(); ++i) {
      if (line[i] != '\\') {
        body += line[i];
      } else if (line[++i] == 'x') {
        body += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        body += line[i];
      }
    }
    bodies.emplace_back(line.substr(0, quote), body);
  }
  return bodies;
}

// Each body is sent twice: once as plain JSON and once framed with one byte member, "content".
// Both must end as argument errors, and nothing may be written either way.
TEST_F(DownloadDispatch, MalformedAndHostileBodiesAreArgumentErrorsAndWriteNothing) {
  const auto bodies = hostile_bodies();
  ASSERT_FALSE(bodies.empty()) << CORVANE_HOSTILE_BODIES;
  for (const auto& [name, body] : bodies) {
    ASSERT_TRUE(call("save_download", Payload::json(body)));
    EXPECT_TRUE(last().starts_with("error \"invalid args `")) << name << ": " << last();
    EXPECT_NE(last().find("for command `save_download`"), std::string::npos) << name;
    // The JSON part of a body with the bytes beside it is held to the same rules.
    ASSERT_TRUE(call("save_download", framed(body, {{"content", "\x01"}})));
    EXPECT_TRUE(last().starts_with("error \"invalid args `")) << name << " (framed): " << last();
  }
  EXPECT_TRUE(downloads().empty());
}

// The whole text is validated before any argument is read, and every fault is reported under
// `filename`. In the first case, bytes 0 to 28 end with the first "]" closing the array, so the
// stray "]" at byte 29 is the fault.
TEST_F(DownloadDispatch, TheWholeTextIsCheckedBeforeAnyArgumentIsUsed) {
  struct Case {
    std::string json;
    std::string reason;  // byte offsets count from 0
  };
  const std::vector<Case> cases = {
      {R"({"filename":"a","bytes":[1,2]]]]})",
       "invalid JSON at byte 29: expected `,` or `}`"},
      {R"({"filename":"a","bytes":[1],"z":tru})", "invalid JSON at byte 32: expected a value"},
      {R"({"filename":"a","bytes":[1] "x" 5})", "invalid JSON at byte 28: expected `,` or `}`"},
      {R"({"filename":"a","bytes":[1]} {})",
       "invalid JSON at byte 29: trailing characters after the value"},
      {R"({"filename":"a","bytes":[1],"filename":"b"})", "duplicate member `filename`"},
      {"{\"filename\":\"a\xff\",\"bytes\":[1]}", "invalid JSON: not valid UTF-8"},
      {R"({"filename":"\udc00","bytes":[1]})", "invalid JSON at byte 19: lone surrogate escape"},
      // A fault in the text outranks a member that does not fit.
      {R"({"filename":5,"bytes":[1],"n":1e400})", "invalid JSON at byte 30: number out of range"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(call("save_download", Payload::json(c.json)));
    EXPECT_EQ(last(), "error " + json_string("invalid args `filename` for command `save_download`: " +
                                             c.reason))
        << c.json;
  }
  EXPECT_TRUE(downloads().empty());
}

// The rounds pass no payload, an object with stray keys, an array, and raw bytes. get_download_dir
// answers null because no folder has been chosen in the fresh home.
TEST_F(DownloadDispatch, FolderCommandsIgnoreWhateverPayloadTheyGet) {
  const std::uint8_t raw[] = {9};
  for (int round = 0; round < 4; ++round) {
    Payload payload = round == 0   ? Payload()
                      : round == 1 ? Payload::json(R"({"extra":[1,2],"filename":7})")
                      : round == 2 ? Payload::json("[1,2,3]")
                                   : Payload::raw_bytes(ByteBuffer::copy_of(raw));
    ASSERT_TRUE(call("get_download_dir", std::move(payload)));
    EXPECT_EQ(last(), "ok null");
    ASSERT_TRUE(call("reset_download_dir", Payload::raw_bytes(ByteBuffer::copy_of(raw))));
    EXPECT_EQ(last(), "ok null");
  }
}

// The pick is handed to a worker, so call returns before the picker answers. Once the gate opens,
// the test polls up to 500 × 10 ms = 5 s. The reply must come from the picker's own thread, and
// the chosen folder then shows up in get_download_dir until reset clears it.
TEST_F(DownloadDispatch, PickRunsOnAWorkerAndReturnsAtOnce) {
  const fs::path chosen = home_ / "chosen";
  fs::create_directories(chosen);
  picker_.answer = chosen.string();
  ASSERT_TRUE(call("pick_download_dir", Payload::json(R"({"ignored":true})")));
  // The picker is still open: no reply yet, and the calling thread is free.
  EXPECT_EQ(last(), "<none>");
  picker_.gate.set_value();
  for (int i = 0; i < 500 && last() == "<none>"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(last(), "ok " + json_string(chosen.string()));
  EXPECT_NE(picker_.thread, std::this_thread::get_id());
  {
    std::lock_guard lock(answers_.mutex);
    EXPECT_EQ(answers_.threads.back(), picker_.thread);
  }
  ASSERT_TRUE(call("get_download_dir"));
  EXPECT_EQ(last(), "ok " + json_string(chosen.string()));
  ASSERT_TRUE(call("reset_download_dir"));
  ASSERT_TRUE(call("get_download_dir"));
  EXPECT_EQ(last(), "ok null");
}

// Case, spacing, plurals, an empty name and a plugin-prefixed name all get the not-found answer at
// once. Clearing replies first keeps an earlier reply from deciding the result.
TEST_F(DownloadDispatch, OnlyTheFourExactNamesAreTaken) {
  for (const char* name : {"Save_Download", "save_download ", " get_download_dir", "GET_DOWNLOAD_DIR",
                           "pick_download_dirs", "reset", "", "plugin:x|save_download"}) {
    answers_.replies.clear();
    EXPECT_FALSE(call(name)) << name;
  }
  EXPECT_TRUE(downloads().empty());
}

}  // namespace
}  // namespace corvane::bridge
