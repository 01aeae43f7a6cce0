// The voice stream: its header message and its data, piece by piece.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collector/server/endpoints_engineer.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/testing/stub_server.h"

namespace wendivalo::collector {
namespace {

using testing::StubReply;
using testing::StubServer;

struct PageRecord {
  std::vector<PageMessage> header;
  std::vector<PageMessage> data;
  // The default lies far above any piece count these tests reach, so a page takes everything
  // unless a test lowers it.
  std::size_t refuse_data_from = 1 << 30;  // the first data piece refused, counted from 0
};

// Both channels hold `page` by reference and run while the call lasts, so the caller reads the
// record only after this returns. The text, priority and session are fixed here because the first
// test checks them in the request body.
BackendResult<void> stream_to(const BackendClient& client, PageRecord& page) {
  PageChannel header = [&page](PageMessage m) {
    page.header.push_back(std::move(m));
    return true;
  };
  PageChannel data = [&page](PageMessage m) {
    // Tested before the push, so a refused piece leaves no trace in the record. With
    // `refuse_data_from` at 2, the calls that find 0 and 1 pieces pass and the one that finds 2 is
    // refused.
    if (page.data.size() >= page.refuse_data_from) return false;
    page.data.push_back(std::move(m));
    return true;
  };
  return backend_voice_stream(client, "Box now", "urgent", "s1", header, data);
}

TEST(voice_sample_rate, reads_digits_with_one_plus_and_else_24000) {
  struct Row {
    std::optional<std::string_view> header;
    std::uint32_t rate;
  };
  // The edges matter most: 4294967295 is the largest 32-bit value and is kept, while one more
  // falls back to 24000 instead of wrapping to 0. A plain "0" is a valid number, not a missing
  // one, and digits outside ASCII do not count.
  const Row rows[] = {
      {"48000", 48000},
      {std::nullopt, 24000},
      {"", 24000},
      {"+22050", 22050},
      {"+", 24000},
      {"-1", 24000},
      {"22.05", 24000},
      {"99999999999", 24000},
      {"4294967295", 4294967295u},
      {"4294967296", 24000},
      {"0", 0},
      {"0044100", 44100},
      {"++1", 24000},
      {" 1", 24000},
      {"1 ", 24000},
      {"١٢", 24000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.header.value_or("(none)"));
    EXPECT_EQ(voice_sample_rate(row.header), row.rate);
  }
}

TEST(backend_voice_stream, sends_the_rate_for_raw_pcm_and_streams_the_bytes_in_order) {
  StubServer server;
  const BackendClient client = backend_client_new(account_on(server));
  struct Row {
    std::optional<std::string> content_type;  // nothing: no Content-Type header
    std::optional<std::string> rate_header;
    std::string message;
  };
  // A missing or unreadable rate still gives 24000 for raw PCM, whereas any other type gives null
  // even when the rate header is good. The type is matched exactly up to the semicolon: capitals,
  // or a blank before the semicolon, make it another type.
  const Row rows[] = {
      {"audio/pcm; codec=x", "48000", R"({"rate":48000})"},
      {"audio/pcm", std::nullopt, R"({"rate":24000})"},
      {"audio/pcm", "+22050", R"({"rate":22050})"},
      {"audio/pcm", "22.05", R"({"rate":24000})"},
      {"Audio/PCM", "48000", R"({"rate":null})"},
      {"audio/pcm ;", "48000", R"({"rate":null})"},
      {"audio/wav", "48000", R"({"rate":null})"},
      {std::nullopt, "48000", R"({"rate":null})"},
  };
  // More than four pieces' worth, arriving in odd-sized chunks.
  std::string audio;
  // The pattern repeats every 251 bytes, which does not divide 16384, so two full pieces swapped
  // or one dropped would change the joined text. It also contains zero bytes and bytes above 127,
  // which must pass through unaltered.
  for (int i = 0; i < 70000; ++i) audio += static_cast<char>(i * 7 % 251);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content_type.value_or("(none)"));
    StubReply reply = StubReply::text("", 200, row.content_type.value_or(""));
    if (row.rate_header) reply.headers.emplace_back("X-Sample-Rate", *row.rate_header);
    // Chunks of 5000, 30000 and 35000 bytes, none a multiple of 16384, so piece borders cannot
    // simply follow the chunk borders.
    reply.pieces = {audio.substr(0, 5000), audio.substr(5000, 30000), audio.substr(35000)};
    server.on("POST", "/v1/voice/stream", reply);
    PageRecord page;
    ASSERT_TRUE(stream_to(client, page));
    // An assertion that stops the test, since the next lines index the first header message.
    ASSERT_EQ(page.header.size(), 1u);
    EXPECT_EQ(page.header[0].kind, PageMessage::Kind::json_text);
    EXPECT_EQ(page.header[0].content, row.message);
    std::string got;
    for (const PageMessage& m : page.data) {
      EXPECT_EQ(m.kind, PageMessage::Kind::bytes);
      EXPECT_GT(m.content.size(), 0u);
      EXPECT_LE(m.content.size(), 16384u);
      got += m.content;
    }
    EXPECT_EQ(got, audio);
  }
  // Each row sends the same body, so looking at the last request is enough. `stream_to` passes no
  // language, so "pt-BR" has to come from the client's side.
  const auto sent = server.requests().back();
  EXPECT_EQ(compact_json(sent.body),
            R"({"language":"pt-BR","priority":"urgent","session":"s1","text":"Box now"})");
}

TEST(backend_voice_stream, stops_reading_when_the_page_refuses_a_piece_and_still_succeeds) {
  StubServer server;
  // At no more than 16384 bytes a piece, 100000 bytes need at least seven, so the refusal of the
  // third comes with audio still left.
  StubReply reply = StubReply::text(std::string(100000, 'a'), 200, "audio/pcm");
  server.on("POST", "/v1/voice/stream", reply);
  PageRecord page;
  page.refuse_data_from = 2;  // the third piece
  // A page that stops listening is a normal end, not an error.
  ASSERT_TRUE(stream_to(backend_client_new(account_on(server)), page));
  EXPECT_EQ(page.data.size(), 2u);
}

TEST(backend_voice_stream, sends_nothing_to_the_page_when_the_request_fails) {
  StubServer server;
  server.on("POST", "/v1/voice/stream", StubReply::text("no voice", 500));
  PageRecord page;
  auto got = stream_to(backend_client_new(account_on(server)), page);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().root, "backend 500: no voice");
  // The header message must wait until the reply's status is known; sent earlier, it would show up
  // here.
  EXPECT_TRUE(page.header.empty());
  EXPECT_TRUE(page.data.empty());
}

}  // namespace
}  // namespace wendivalo::collector
