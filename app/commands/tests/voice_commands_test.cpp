// The engineer's voice commands through the dispatcher against a loopback
// stand-in of the server: the request they send, the whole clip, and the
// stream relayed on the page's channel (the fake host records what the page
// took, and can refuse sends as a page that stopped listening).
#include "app/commands/voice_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/tests/server_rig.h"
#include "base/json.h"
#include "platform/webview/web_view_fake.h"

namespace wendivalo::app {
namespace {

// The channel number 9 is the one voice_messages expects on the messages it collects.
constexpr const char* kVoiceStreamArgs = R"({"text":"Box this lap","pieces":{"__channel":9}})";

// Checks the window label and the channel on the way, so that the tests compare only kind and
// content.
std::vector<platform::ChannelMessage> voice_messages(const ServerRig& rig) {
  std::vector<platform::ChannelMessage> out;
  for (const platform::FakeChannelMessage& m : rig.fake.channel_messages()) {
    EXPECT_EQ(m.label, "main");
    EXPECT_EQ(m.channel, 9u);
    out.push_back(m.message);
  }
  return out;
}

// The first field of a ChannelMessage tells whether it is binary: false for JSON text, true for
// samples.
platform::ChannelMessage voice_json(std::string text) { return {false, std::move(text)}; }
platform::ChannelMessage voice_bytes(std::string bytes) { return {true, std::move(bytes)}; }

// Without a rate the header is left out altogether, which is not the same case as a header with an
// unusable value.
StubReply voice_pcm(std::string body, std::optional<std::string> rate = "24000") {
  StubReply reply = StubReply::text(std::move(body), 200, "audio/pcm");
  if (rate) reply.headers.push_back({"X-Sample-Rate", *rate});
  return reply;
}

TEST(voice_commands, signed_out_both_refuse_and_the_channel_gets_nothing) {
  ServerRig rig(std::nullopt);
  EXPECT_EQ(rig.invoke("engineer_voice", R"({"text":"Box"})"), "err:No AI engineer server set");
  EXPECT_EQ(rig.invoke("engineer_voice_stream", kVoiceStreamArgs), "err:No AI engineer server set");
  // Both calls must refuse before anything reaches the server, not because the server said no.
  EXPECT_EQ(rig.server.request_count(), 0u);
  EXPECT_TRUE(rig.fake.channel_messages().empty());
}

TEST(voice_commands, the_body_carries_the_priority_as_given_or_engineer) {
  struct Case {
    const char* priority_member;
    const char* sent;
  };
  // The first column is pasted as raw JSON behind the text member, so "" leaves priority out and
  // the second row sends an explicit null; both become "engineer". An unknown word such as
  // "whenever" is passed on unchanged.
  const Case cases[] = {
      {"", "engineer"},
      {R"(,"priority":null)", "engineer"},
      {R"(,"priority":"urgent")", "urgent"},
      {R"(,"priority":"whenever")", "whenever"},
  };
  ServerRig rig;
  rig.server.on("POST", "/v1/voice", StubReply::text("ID3", 200, "audio/mpeg"));
  for (const Case& c : cases) {
    // Clears the earlier cases' requests, so the one request found below belongs to this case.
    rig.server.forget_requests();
    // The rig reports a binary reply by its length, and "ID3" has three bytes. The quotes in the
    // text check that it is escaped again on its way into the request body.
    EXPECT_EQ(rig.invoke("engineer_voice",
                         std::string(R"({"text":"Box \"now\"")") + c.priority_member + "}"),
              "bytes:3");
    const std::vector<StubRequest> sent = rig.sent_to("/v1/voice");
    ASSERT_EQ(sent.size(), 1u) << c.sent;
    auto body = base::json::parse(sent[0].body);
    ASSERT_TRUE(body) << sent[0].body;
    EXPECT_EQ(body->find("text")->text, "Box \"now\"");
    EXPECT_EQ(body->find("priority")->text, c.sent);
    EXPECT_EQ(body->find("session")->text, "app");
    EXPECT_EQ(body->find("language")->text, "en");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-1");
  }
}

TEST(voice_commands, the_whole_clip_is_the_reply_body_and_a_refusal_its_full_text) {
  ServerRig rig;
  // An empty clip with status 200 is a success of zero bytes, not an error.
  rig.server.on("POST", "/v1/voice", StubReply::text("", 200, "audio/mpeg"));
  EXPECT_EQ(rig.invoke("engineer_voice", R"({"text":"Box"})"), "bytes:0");
  // Setting the same route again replaces its reply. An HTML error page is not shown to the
  // driver; a plain sentence stands in for it, while the JSON refusal below is quoted in full.
  rig.server.on("POST", "/v1/voice", StubReply::text("<html>down</html>", 503, "text/html"));
  EXPECT_EQ(rig.invoke("engineer_voice", R"({"text":"Box"})"),
            "err:" + rig.server.url() +
                "/v1/voice: backend 503: the server is unavailable for a moment (restarting)");
  rig.server.on("POST", "/v1/voice", StubReply::json(R"({"detail":"voice is off"})", 403));
  EXPECT_EQ(rig.invoke("engineer_voice", R"({"text":"Box"})"),
            "err:" + rig.server.url() + R"(/v1/voice: backend 403: {"detail":"voice is off"})");
}

TEST(voice_commands, the_first_message_gives_the_rate_of_raw_samples_only) {
  struct Case {
    const char* content_type;  // "": no Content-Type
    std::optional<std::string> rate;
    const char* message;
  };
  // For raw samples, a rate that is missing, not a number, negative or far too large falls back to
  // 24000, while a leading plus is accepted. Parameters after the type do no harm, but the type's
  // case matters: "Audio/PCM" gives null, as do other types, whatever the header says.
  const Case cases[] = {
      {"audio/pcm", "16000", R"({"rate":16000})"},
      {"audio/pcm", std::nullopt, R"({"rate":24000})"},
      {"audio/pcm", "abc", R"({"rate":24000})"},
      {"audio/pcm", "-5", R"({"rate":24000})"},
      {"audio/pcm", "99999999999", R"({"rate":24000})"},
      {"audio/pcm", "+22050", R"({"rate":22050})"},
      {"audio/pcm;codec=s16le", "16000", R"({"rate":16000})"},
      {"audio/mpeg", "16000", R"({"rate":null})"},
      {"Audio/PCM", "16000", R"({"rate":null})"},
      {"", "16000", R"({"rate":null})"},
  };
  for (const Case& c : cases) {
    StubReply reply = voice_pcm("ab", c.rate);
    // voice_pcm has set "audio/pcm"; the case's own type takes its place.
    reply.content_type = c.content_type;
    ServerRig fresh;  // a channel of its own for each case
    fresh.server.on("POST", "/v1/voice/stream", reply);
    EXPECT_EQ(fresh.invoke("engineer_voice_stream", kVoiceStreamArgs), "ok:null") << c.content_type;
    const std::vector<platform::ChannelMessage> got = voice_messages(fresh);
    // Rate, samples, end. ASSERT, because the three are indexed below.
    ASSERT_EQ(got.size(), 3u) << c.content_type;
    EXPECT_EQ(got[0], voice_json(c.message)) << c.content_type << " " << c.rate.value_or("-");
    EXPECT_EQ(got[1], voice_bytes("ab"));
    EXPECT_EQ(got[2], voice_json(R"({"end":true})"));
  }
}

TEST(voice_commands, an_empty_body_gives_the_rate_then_the_end) {
  ServerRig rig;
  rig.server.on("POST", "/v1/voice/stream", voice_pcm("", "16000"));
  EXPECT_EQ(rig.invoke("engineer_voice_stream", kVoiceStreamArgs), "ok:null");
  // No empty binary message may appear between the two.
  EXPECT_EQ(voice_messages(rig),
            (std::vector<platform::ChannelMessage>{voice_json(R"({"rate":16000})"),
                                                   voice_json(R"({"end":true})")}));
}

TEST(voice_commands, a_long_body_arrives_in_bounded_pieces_that_join_back_in_order) {
  std::string body(40000, '\0');
  // i * 7 alone would repeat after 256 bytes, and pieces joined in the wrong order could then look
  // right. Adding i / 251 shifts the pattern: byte 0 is 0 and byte 256 is 1.
  for (std::size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  ServerRig rig;
  rig.server.on("POST", "/v1/voice/stream", voice_pcm(body));
  EXPECT_EQ(rig.invoke("engineer_voice_stream", kVoiceStreamArgs), "ok:null");
  const std::vector<platform::ChannelMessage> got = voice_messages(rig);
  // 40000 bytes in pieces of at most 16384 need three or more, and the rate and the end make five.
  ASSERT_GE(got.size(), 5u);  // rate, at least three pieces, end
  EXPECT_EQ(got.front(), voice_json(R"({"rate":24000})"));
  EXPECT_EQ(got.back(), voice_json(R"({"end":true})"));
  std::string joined;
  for (std::size_t i = 1; i + 1 < got.size(); ++i) {
    EXPECT_TRUE(got[i].binary);
    EXPECT_LE(got[i].content.size(), 16384u);
    // An empty piece would carry nothing for the page, so none may be sent.
    EXPECT_FALSE(got[i].content.empty());
    joined += got[i].content;
  }
  EXPECT_EQ(joined, body);
}

TEST(voice_commands, a_refused_request_sends_nothing_on_the_channel) {
  ServerRig rig;
  rig.server.on("POST", "/v1/voice/stream", StubReply::text("<!doctype html>", 503, "text/html"));
  // The text is checked from both ends, because the server's address in it is known only while the
  // test runs.
  const std::string got = rig.invoke("engineer_voice_stream", kVoiceStreamArgs);
  EXPECT_TRUE(got.ends_with("backend 503: the server is unavailable for a moment (restarting)"))
      << got;
  EXPECT_TRUE(got.starts_with("err:" + rig.server.url() + "/v1/voice/stream: ")) << got;
  // The rate must not go out before the server's status is known, or the page would start on a
  // stream that never comes.
  EXPECT_TRUE(rig.fake.channel_messages().empty());
}

TEST(voice_commands, a_page_that_stops_listening_ends_the_relay_and_the_end_decides) {
  StubReply slow = voice_pcm("");
  slow.pieces = {std::string(1000, 'a'), std::string(1000, 'b'), std::string(1000, 'c')};
  slow.piece_delay = std::chrono::milliseconds(60);  // one read per piece
  {
    // Takes the rate and the first piece, refuses the second, then takes again.
    ServerRig rig;
    rig.server.on("POST", "/v1/voice/stream", slow);
    // Attempts count from 0: the rate is 0, the first piece 1, the second piece 2. After that
    // refusal the relay goes straight to the end message as attempt 3, which is taken, so the call
    // succeeds and the third piece is never offered.
    rig.fake.set_channel_gate([](std::size_t attempt) { return attempt != 2; });
    EXPECT_EQ(rig.invoke("engineer_voice_stream", kVoiceStreamArgs), "ok:null");
    EXPECT_EQ(voice_messages(rig),
              (std::vector<platform::ChannelMessage>{voice_json(R"({"rate":24000})"),
                                                     voice_bytes(std::string(1000, 'a')),
                                                     voice_json(R"({"end":true})")}));
  }
  {
    // Gone for good after the first piece: the end is refused too.
    ServerRig rig;
    rig.server.on("POST", "/v1/voice/stream", slow);
    // Takes attempts 0 and 1 and refuses the rest. The refused end message is what turns the call
    // into an error; the two recorded messages are the rate and the first piece.
    rig.fake.set_channel_gate([](std::size_t attempt) { return attempt < 2; });
    EXPECT_EQ(rig.invoke("engineer_voice_stream", kVoiceStreamArgs),
              std::string("err:") + kChannelGone);
    EXPECT_EQ(voice_messages(rig).size(), 2u);
  }
}

TEST(voice_commands, a_body_cut_off_sends_no_end_message) {
  ServerRig rig;
  StubReply cut = voice_pcm("");
  cut.pieces = {std::string(500, 'a'), std::string(500, 'b')};
  cut.piece_delay = std::chrono::seconds(30);  // the second never comes: the server stops
  rig.server.on("POST", "/v1/voice/stream", cut);
  // invoke holds this thread until the stream is over, so the server has to be stopped from
  // another one. It waits for the request and then 300 ms more, so that the reply is under way
  // when it is cut.
  std::thread stopper([&] {
    rig.server.wait_for_requests(1, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rig.server.stop();
  });
  const std::string got = rig.invoke("engineer_voice_stream", kVoiceStreamArgs);
  // Joined before the checks, as the thread uses the rig.
  stopper.join();
  EXPECT_TRUE(got.starts_with("err:" + rig.server.url() + "/v1/voice/stream: ")) << got;
  // How much got through before the cut is left open. The missing end message is how a page can
  // tell a broken stream from a complete one.
  for (const platform::ChannelMessage& m : voice_messages(rig)) {
    EXPECT_NE(m, voice_json(R"({"end":true})"));
  }
}

}  // namespace
}  // namespace wendivalo::app
