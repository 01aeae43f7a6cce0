/*
 * Checks the walk over an image's event list, first on plain code arrays, then on encoded bytes.
 * One table feeds the names, the notable codes and the event values, so the three views of a list
 * are held to the same end and the same skipped codes.
 */
#include "lmu/event_codes.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "lmu/testing/image_encoder.h"

namespace wendivalo::lmu {
namespace {

using Names = std::vector<std::string_view>;
using Codes = std::vector<std::uint32_t>;

TEST(lmu_event_names, walks_to_the_first_end_code_and_passes_over_unknown_codes) {
  struct Row { const char* what; EventCodes codes; Names names; Codes notable; };
  const Row rows[] = {
      {"stops at 16", {6, 10, 11, 0, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13},
       {"start_session", "update_scoring", "update_telemetry", "enter"}, {6, 0}},
      {"no end code: all sixteen",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {"enter", "exit", "startup", "shutdown", "load", "unload", "start_session",
        "end_session", "enter_realtime", "exit_realtime", "update_scoring",
        "update_telemetry", "init_application", "uninit_application", "set_environment", "ffb"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14}},
      {"codes above 16 do not end the list", {17, 3, 4'000'000'000u, 15, 16, 5},
       {"shutdown", "ffb"}, {3}},
      {"empty list", {16, 6, 7}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(lmu_event_names(row.codes), row.names);
    EXPECT_EQ(lmu_notable_events(row.codes), row.notable);
    // Unknown codes drop out here too, so both lists have equal length.
    EXPECT_EQ(lmu_events(row.codes).size(), row.names.size());
  }
}

TEST(lmu_image_event_codes, reads_the_head_of_the_image) {
  testing::LmuImage image;
  // The unnamed rest of the array becomes 0, itself a valid code, so the 16 is needed to end the
  // list. Codes take four bytes: a nine-byte prefix holds two whole ones.
  image.events = {7, 1, 0, 16};
  const std::vector<std::byte> bytes = testing::lmu_encode_image(image);
  EXPECT_EQ(lmu_event_names(lmu_image_event_codes(bytes)), (Names{"end_session", "exit", "enter"}));
  // An image too short for the list: what it lacks ends the list.
  EXPECT_EQ(lmu_event_names(lmu_image_event_codes(std::span(bytes).first(9))), (Names{"end_session", "exit"}));
}

}  // namespace
}  // namespace wendivalo::lmu
