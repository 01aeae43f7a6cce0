// The voice, recordings and sessions commands as the pages call them: through
// the test bridge, the stream's channel messages read from its event stream,
// and the sessions the bridge's own collector saves while it replays the
// sample race.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/tests/server_bridge.h"
#include "base/json.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::app {
namespace {

using collector::testing::StubReply;
using collector::testing::StubRequest;
using collector::testing::StubServer;

// The event stream can carry lines other than channel messages. The test is on the raw start of
// the line, so "channel" has to be the first key.
std::vector<std::string> voice_bridge_channel_lines(const ServerBridgeEvents& events) {
  std::vector<std::string> out;
  for (const std::string& line : events.lines()) {
    if (line.starts_with(R"({"channel":)")) out.push_back(line);
  }
  return out;
}

// Standard padded Base64 back to bytes.
std::string voice_bridge_unbase64(const std::string& text) {
  // A character's position in this string is its six-bit value. In "Qm94", Q is 16 and m is 38;
  // together they make 12 bits, of which the upper eight are 66, the letter B, and four are kept
  // for the next byte.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    // Padding ends the text, and any bits left over that do not fill a byte are dropped.
    if (c == '=') break;
    // Bits already written out are not cleared: they move up and fall off the unsigned value, and
    // the mask below keeps them out of the next byte. The text must hold only characters of the
    // alphabet.
    bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xff));
    }
  }
  return out;
}

TEST(voice_bridge_calls, the_clip_comes_as_bytes_and_the_stream_on_the_pages_channel) {
  StubServer server;
  // The length is given because the clip holds a zero byte, at which a plain C string would end
  // after five bytes. With 0xff in it too, a reply that handled the clip as text would show.
  const std::string clip("ID3\x01\xff\x00z", 7);
  server.on("POST", "/v1/voice", StubReply::text(clip, 200, "audio/mpeg"));
  StubReply pcm = StubReply::text("", 200, "audio/pcm");
  pcm.headers.push_back({"X-Sample-Rate", "16000"});
  pcm.pieces = {std::string(20000, 'a'), std::string(3, 'b')};
  server.on("POST", "/v1/voice/stream", pcm);
  ServerBridge bridge;
  ASSERT_GT(bridge.port, 0);
  ASSERT_EQ(bridge.use_dev_server(server.url(), "tok-1"), R"({"ok":null})");

  EXPECT_EQ(bridge.invoke("engineer_voice", R"({"text":"Box"})"),
            R"({"ok_bytes":")" + collector::base64_standard(clip) + R"("})");

  // Opened before the stream is asked for, so that somebody is listening on the channel when its
  // first message is sent.
  ServerBridgeEvents events(bridge);
  EXPECT_EQ(bridge.invoke("engineer_voice_stream",
                          R"({"text":"Box","priority":"urgent","pieces":{"__channel":4}})"),
            R"({"ok":null})");
  ASSERT_TRUE(events.wait_lines(1, std::chrono::seconds(5)));
  // wait_lines only makes sure of one line; the pause gives the others time to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::vector<std::string> lines = voice_bridge_channel_lines(events);
  // The rate, at least two messages of samples, and the end.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), R"({"channel":4,"json":{"rate":16000}})");
  EXPECT_EQ(lines.back(), R"({"channel":4,"json":{"end":true}})");
  std::string joined;
  // Skips the first and last lines, which carry JSON and not bytes.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    auto line = base::json::parse(lines[i]);
    ASSERT_TRUE(line) << lines[i];
    const base::json::Value* bytes = line->find("bytes");
    ASSERT_NE(bytes, nullptr) << lines[i];
    joined += voice_bridge_unbase64(bytes->text);
  }
  // How the samples were cut is left open; only the joined 20003 bytes and their order count.
  EXPECT_EQ(joined, std::string(20000, 'a') + "bbb");
  // The bridge's own calls to the server may come after the stream's.
  const std::vector<StubRequest> sent = server.requests();
  const auto stream = std::find_if(sent.rbegin(), sent.rend(),
                                   [](const StubRequest& r) { return r.path == "/v1/voice/stream"; });
  ASSERT_NE(stream, sent.rend());
  auto body = base::json::parse(stream->body);
  ASSERT_TRUE(body) << stream->body;
  EXPECT_EQ(body->find("priority")->text, "urgent");
}

TEST(voice_bridge_calls, a_stream_nobody_listens_to_ends_at_once_and_rejects) {
  StubServer server;
  StubReply pcm = StubReply::text(std::string(50000, 'a'), 200, "audio/pcm");
  server.on("POST", "/v1/voice/stream", pcm);
  ServerBridge bridge;
  ASSERT_GT(bridge.port, 0);
  ASSERT_EQ(bridge.use_dev_server(server.url(), "tok-1"), R"({"ok":null})");
  // No event stream is opened in this test, so channel 4 has no reader and the call rejects
  // although the server answered with 200.
  EXPECT_EQ(bridge.invoke("engineer_voice_stream", R"({"text":"Box","pieces":{"__channel":4}})"),
            R"({"err":"the page no longer listens on its channel"})");
}

TEST(voice_bridge_calls, the_sessions_the_replay_saved_are_listed_and_charted) {
  ServerBridge bridge;
  ASSERT_GT(bridge.port, 0);
  std::string listed;
  // The collector saves sessions while the replay runs, so the list is asked for every 250 ms, for
  // up to a minute.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    listed = bridge.invoke("list_sessions");
    // The brace after the bracket means at least one session; an empty list would read {"ok":[]}.
    if (listed.starts_with(R"({"ok":[{)")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(listed.starts_with(R"({"ok":[{)")) << listed;
  auto sessions = base::json::parse(listed);
  ASSERT_TRUE(sessions);
  const std::string id = sessions->find("ok")->items.at(0).find("id")->text;
  // The id is pasted into the JSON unescaped, which works as long as it holds no quote or
  // backslash.
  const std::string samples = bridge.invoke("session_samples", R"({"id":")" + id + R"("})");
  EXPECT_TRUE(samples.starts_with(R"({"ok":[)")) << samples.substr(0, 200);
  // An id that could climb out of the sessions folder is refused as an id. A root that does not
  // exist, on the next call, is no error and gives an empty list.
  EXPECT_EQ(bridge.invoke("session_samples", R"({"id":"../x"})"), R"({"err":"bad session id"})");
  EXPECT_EQ(bridge.invoke("list_recordings", R"({"root":"/nonexistent/wendivalo"})"),
            R"({"ok":[]})");
}

}  // namespace
}  // namespace wendivalo::app
