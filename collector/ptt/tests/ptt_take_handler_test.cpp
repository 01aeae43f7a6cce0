/*
 * Follows a finished take from the worker into the session folder, and checks when a worker
 * configuration exists at all. The handler writes a ptt_clip event to the timeline for a take and,
 * if it holds speech, queues a question with the clip and its lines. The tests read the events
 * back from the file and look at the queue under its mutex. Writing and queueing are independent:
 * a failed timeline does not lose the question.
 */
#include "collector/ptt/ptt_take_handler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "collector/ptt/ptt_worker_config.h"
#include "collector/session/session_folder.h"
#include "collector/status/timeline_writer.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::collector {
namespace {

// A failed create is reported by a non-fatal check, because a fatal one cannot be used in a
// function that returns a value. The guard below it then keeps the missing writer from being
// dereferenced, and the folder comes back without a timeline.
std::shared_ptr<SessionFolder> folder_with_timeline(const std::filesystem::path& path) {
  auto folder = std::make_shared<SessionFolder>();
  folder->path = path;
  folder->start = std::chrono::steady_clock::now();
  folder->status = std::make_shared<SharedLiveStatus>();
  auto timeline = TimelineWriter::create(path / "timeline.jsonl");
  EXPECT_TRUE(timeline) << timeline.error();
  if (timeline) folder->timeline = std::move(*timeline);
  return folder;
}

// The "data" of every ptt_clip line, as written.
std::vector<std::string> clip_events(SessionFolder& folder) {
  // Flushed first, so that lines still held by the writer are in the file before it is read.
  EXPECT_TRUE(timeline_flush(folder));
  std::vector<std::string> out;
  const auto text = base::read_file(*folder.path / "timeline.jsonl");
  if (!text) return out;
  std::size_t at = 0;
  while ((at = text->find(R"("event":"ptt_clip","data":)", at)) != std::string::npos) {
    // 26 is the length of the text searched for, so `at` now stands on the opening brace of the
    // data.
    at += 26;
    // The object is taken up to the first closing brace, which works because the data of this
    // event is flat. A nested object would be cut short.
    out.push_back(text->substr(at, text->find('}', at) + 1 - at));
  }
  return out;
}

PttTake take_of(std::string ended, float seconds, bool speech, int clip_byte) {
  PttTake take;
  // The clip is one byte repeated, so a test can tell from the content which take ended up at
  // which place in the queue.
  take.clip = std::vector<std::byte>(50, static_cast<std::byte>(clip_byte));
  take.heard = {{"Box this lap", -1.5, 2.0}};
  take.waiting = {{9, "Gap behind 0.8"}};
  take.ended = std::move(ended);
  take.seconds = seconds;
  take.speech = speech;
  return take;
}

TEST(ptt_take_handler, writes_every_take_and_queues_the_ones_with_speech_in_order) {
  testing::TempFolder tmp;
  auto folder = folder_with_timeline(tmp.path());
  ptt_take_handler(*folder, take_of("silence", 2.1f, true, 1));
  ptt_take_handler(*folder, take_of("no speech", 3.0f, false, 2));
  ptt_take_handler(*folder, take_of("tap", 1.5f, true, 3));

  // Seconds are written with one decimal: 2.1f must not show up as 2.0999999. The take without
  // speech has its event here but no place in the queue below.
  EXPECT_EQ(clip_events(*folder),
            (std::vector<std::string>{R"({"ended":"silence","seconds":2.1,"speech":true})",
                                      R"({"ended":"no speech","seconds":3.0,"speech":false})",
                                      R"({"ended":"tap","seconds":1.5,"speech":true})"}));
  std::lock_guard<std::mutex> lock(folder->ptt_takes_mutex);
  // Fatal on failure, because both entries are indexed next.
  ASSERT_EQ(folder->ptt_takes.size(), 2u);
  const PttQuestion& first = folder->ptt_takes[0];
  EXPECT_EQ(first.clip, std::vector<std::byte>(50, std::byte{1}));
  EXPECT_EQ(first.heard, (std::vector<HeardLine>{{"Box this lap", -1.5, 2.0}}));
  // The waiting lines of the take become the pending lines of the question.
  EXPECT_EQ(first.pending, (std::vector<WaitingLine>{{9, "Gap behind 0.8"}}));
  EXPECT_EQ(folder->ptt_takes[1].clip, std::vector<std::byte>(50, std::byte{3}));
}

TEST(ptt_take_handler, a_timeline_that_cannot_be_written_still_queues_the_question) {
  auto folder = std::make_shared<SessionFolder>();  // no folder, no timeline
  folder->status = std::make_shared<SharedLiveStatus>();
  // clip_events() is no use here, since it dereferences the folder path, which is not set. The
  // queue alone shows that the take was handled.
  ptt_take_handler(*folder, take_of("cap", 6.0f, true, 4));
  std::lock_guard<std::mutex> lock(folder->ptt_takes_mutex);
  EXPECT_EQ(folder->ptt_takes.size(), 1u);
}

TEST(ptt_worker_config, is_given_only_when_push_to_talk_is_on_and_a_button_is_set) {
  const PttButton f9 = ptt_button_from_saved(PttDevice::keyboard, "", "F9", 0x43, {}, {});
  const std::filesystem::path app = "/home/driver/Documents/Wendivalo";
  struct Row {
    const char* why;
    Ptt settings;
    std::optional<std::filesystem::path> app_folder;
    bool given;
    std::optional<std::filesystem::path> takes_folder;
  };
  const Row rows[] = {
      {"off with a button", {false, f9, std::nullopt}, app, false, std::nullopt},
      {"on without a button", {true, std::nullopt, "USB Mic"}, app, false, std::nullopt},
      {"on with a button", {true, f9, "USB Mic"}, app, true, app / "questions"},
      {"no application folder", {true, f9, std::nullopt}, std::nullopt, true, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    int told = 0;
    std::optional<std::filesystem::path> questions_dir;
    if (r.app_folder) questions_dir = *r.app_folder / "questions";
    auto config = ptt_worker_config(r.settings, questions_dir, [&](const PttState&) { ++told; });
    ASSERT_EQ(config.has_value(), r.given);
    if (!config) continue;
    EXPECT_EQ(config->button, f9);
    EXPECT_EQ(config->microphone, r.settings.microphone);
    EXPECT_EQ(config->takes_folder, r.takes_folder);
    ASSERT_TRUE(config->page_hook);
    // Calling the configured hook shows that it is the one passed in, not merely that some hook is
    // set.
    config->page_hook(PttState{});
    EXPECT_EQ(told, 1);
  }
}

}  // namespace
}  // namespace wendivalo::collector
