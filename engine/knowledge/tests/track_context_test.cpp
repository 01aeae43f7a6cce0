/*
 * Checks how a track document, a game snapshot and a digest of measured corners combine into the
 * list of corners ahead of the player. The context tests build a library from JSON text, place the
 * player on the lap and read back which corners are kept and how far off they are. Two helpers are
 * also called directly: one places a corner from the document or else from the measured guide, the
 * other tells whether that corner cost the time lost on the last lap.
 */
#include "engine/knowledge/track_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/knowledge/tests/track_fixture.h"

namespace wendivalo::engine {
namespace {

using testing::library_of;
using testing::ring_document;
using testing::ring_snapshot;

// A key corner (heavy braking with a note) at `distance_m`.
std::string key_corner(std::string_view id, double distance_m, std::string_view turns = "[1]") {
  // Heavy braking with a note is enough to make the corner count. `turns` goes in as raw JSON, so
  // it must bring its own brackets, and `id` is not escaped.
  return "{\"id\": \"" + std::string(id) + "\", \"turns\": " + std::string(turns) +
         ", \"braking\": {\"level\": \"heavy\", \"note\": \"Brake hard.\"}" +
         ", \"distance_m\": {\"v\": " + std::to_string(distance_m) + "}}";
}

// The primary layout stands second: taking the first would give 3,000 m, which does not fit the
// 5,000 m snapshots and would leave no corners ahead.
const char* kLayouts = R"("layouts": [{"id": "short", "length_m": {"v": 3000}},
                                      {"id": "gp", "length_m": {"v": 5000, "conf": "V"}, "primary": true}])";

std::vector<std::string> ahead_ids(const TrackContext& context) {
  std::vector<std::string> ids;
  for (const CornerAhead& a : context.ahead) ids.push_back(a.corner->id);
  return ids;
}

TEST(track_context, needs_a_player_car_and_a_known_track) {
  const TrackLibrary library = library_of({ring_document(kLayouts)});
  const DigestState digest;
  snapshot::GameSnapshot snap = ring_snapshot(5000, 0);
  EXPECT_TRUE(track_context(library, snap, digest));
  snap.cars[1].is_player = false;
  EXPECT_FALSE(track_context(library, snap, digest));
  snap = ring_snapshot(5000, 0);
  snap.session.track_name = "Elsewhere";
  EXPECT_FALSE(track_context(library, snap, digest));
}

// With the corner at 2,000 m, a car at 1,980 is exactly 20 m away and too near, while one at 500
// is exactly 1,500 m away and still counts. A car at 2,010 has passed it, so the corner is 4,990 m
// ahead round the lap and out of range.
TEST(track_context, keeps_key_corners_more_than_20_and_up_to_1500_m_ahead) {
  const TrackLibrary library = library_of({ring_document(
      std::string(kLayouts) + ", \"corners\": [" + key_corner("c1", 2000) + "]")});
  const DigestState digest;
  struct Row {
    double car_m;
    bool kept;
  };
  const Row rows[] = {{1980, false}, {1979.5, true}, {500, true}, {499.5, false}, {2010, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.car_m);
    auto context = track_context(library, ring_snapshot(5000, row.car_m), digest);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->ahead.size(), row.kept ? 1u : 0u);
    if (row.kept) {
      EXPECT_DOUBLE_EQ(context->ahead[0].distance, 2000 - row.car_m);
    }
  }
}

// From 4,900 m on a 5,000 m lap, the corner at 100 m is 100 - 4,900 + 5,000 = 200 m ahead; the
// others kept follow at 250, 500 and 1,000 m. A famous corner without a tip is left out, and so is
// a medium braking zone even with a note.
TEST(track_context, wraps_at_the_lap_and_sorts_nearest_first) {
  const TrackLibrary library = library_of({ring_document(
      std::string(kLayouts) + ", \"corners\": [" + key_corner("late", 900) + ", " +
      key_corner("early", 100) + ", " +
      R"({"id": "no_tip", "turns": [3], "famous": true, "distance_m": {"v": 200}}, )" +
      R"({"id": "medium", "turns": [4], "braking": {"level": "medium", "note": "Dab."}, "distance_m": {"v": 300}}, )" +
      R"({"id": "famous", "turns": [5], "famous": true, "line": {"exit": {"text": "Wide."}}, "distance_m": {"v": 150}}, )" +
      R"({"id": "key", "turns": [6], "lap_time": {"key": true, "note": "Matters."}, "distance_m": {"v": 400}}])")});
  const DigestState digest;
  auto context = track_context(library, ring_snapshot(5000, 4900), digest);
  ASSERT_TRUE(context);
  EXPECT_EQ(ahead_ids(*context), (std::vector<std::string>{"early", "famous", "key", "late"}));
  EXPECT_DOUBLE_EQ(context->ahead[0].distance, 200);
  EXPECT_EQ(context->class_, "gt3");
  EXPECT_EQ(context->document->id, "ring");
}

// A misfit still yields a context, only with `ahead` empty. The corner is 500 m from the car in
// each row, so layout and length alone decide. A layout that states no length accepts even 9,999
// m, but a session length of 0 is refused when the layout states one.
TEST(track_context, leaves_ahead_empty_when_the_layout_or_length_does_not_fit) {
  const std::string corners = ", \"corners\": [" + key_corner("c1", 1000) + "]";
  struct Row {
    std::string name;
    std::string layouts;
    std::string track_name;
    double length;
    bool corners_ahead;
  };
  const Row rows[] = {
      {"2.98 % longer", kLayouts, "Test Ring", 5149, true},
      {"3.02 % longer", kLayouts, "Test Ring", 5151, false},
      {"3.02 % shorter", kLayouts, "Test Ring", 4849, false},
      {"length unknown", kLayouts, "Test Ring", 0, false},
      {"no layouts", R"("layouts": [])", "Test Ring", 5000, false},
      {"only layout is not primary",
       R"("layouts": [{"id": "gp", "length_m": {"v": 5000}}])", "Test Ring", 5000, true},
      {"layout without length", R"("layouts": [{"id": "gp", "primary": true}])", "Test Ring", 9999,
       true},
      {"alias names another layout", kLayouts, "Test Ring Short", 5000, false},
      {"alias names the used layout", kLayouts, "Test Ring GP", 5000, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TrackLibrary library = library_of({ring_document(row.layouts + corners)});
    snapshot::GameSnapshot snap = ring_snapshot(row.length, 500);
    // The fixture lists the other two names under iRacing only, so the sim has to change with the
    // name or the track would be unknown.
    if (row.track_name != "Test Ring") snap.sim = snapshot::Sim::iracing;
    snap.session.track_name = row.track_name;
    auto context = track_context(library, snap, DigestState{});
    ASSERT_TRUE(context);
    EXPECT_EQ(!context->ahead.empty(), row.corners_ahead);
    // The class is worked out whether or not corners are ahead.
    EXPECT_EQ(context->class_, "gt3");
  }
}

// A measured guide of a 5,000 m lap.
struct Measured {
  TrackGuide guide;
  DigestState digest;
  explicit Measured(std::vector<GuideCorner> corners, std::optional<double> lap_m = 5000) {
    guide.name = "Test Ring";
    guide.lap_m = lap_m;
    guide.corners = std::move(corners);
    // The digest holds addresses inside `guide`, so the corner list must be complete before they
    // are taken, and a copied Measured would still point into the one it came from.
    digest.corners.guide = &guide;
    for (const GuideCorner& c : guide.corners)
      if (c.at) digest.corners.corners.push_back(&c);
  }
};

GuideCorner at(std::string name, std::string turns, std::optional<double> start_m) {
  GuideCorner c;
  c.name = std::move(name);
  c.turns = std::move(turns);
  if (start_m) c.at = GuideCornerSpan{*start_m, *start_m + 100};
  return c;
}

TrackCorner doc_corner(std::vector<std::int64_t> turns, std::optional<double> distance = std::nullopt) {
  TrackCorner c;
  c.id = "c";
  c.turns = std::move(turns);
  if (distance) c.distance_m = KnowledgeNumber{*distance, 'U'};
  return c;
}

// A document distance wins and is not checked against the lap. Otherwise the first number of a
// guide label must equal the corner's first turn, and the guide's lap must be less than 3 % off
// the current one: 5,145 against 5,000 passes, while 5,150 is exactly 3 % off and fails.
TEST(track_corner_distance, takes_the_document_then_the_measured_first_turn) {
  const Measured measured({at("Curva", "T12", 1800), at("Parabolica", "12-13", 2500),
                           at("Ascari", "8-8A", 1200), at("Lesmo", "+6", std::nullopt)});
  struct Row {
    std::string name;
    TrackCorner corner;
    double lap;
    std::optional<double> want;
  };
  const Row rows[] = {
      {"label 12-13 serves turns 12 and 13", doc_corner({12, 13}), 5000, 2500},
      {"document distance wins", doc_corner({12, 13}, 777), 5000, 777},
      {"document distance even on another length", doc_corner({12}, 777), 9000, 777},
      {"8-8A reads as 8", doc_corner({8}), 5000, 1200},
      {"first match without a position stops the search", doc_corner({6}), 5000, std::nullopt},
      {"no turns", doc_corner({}), 5000, std::nullopt},
      {"no measured corner has the number", doc_corner({99}), 5000, std::nullopt},
      {"measured on a lap 2.9 % off", doc_corner({12}), 5145, 2500},
      {"measured on a lap 3 % off", doc_corner({12}), 5150, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(track_corner_distance(row.corner, measured.digest, row.lap), row.want);
  }
  // The label "T12" is not read as turn 12 even when it is the only candidate, which is why the
  // table above gets 2,500 from Parabolica and not 1,800 from Curva.
  const Measured only_t12({at("Curva", "T12", 1800)});
  EXPECT_EQ(track_corner_distance(doc_corner({12}), only_t12.digest, 5000), std::nullopt);
  const Measured no_length({at("Parabolica", "12-13", 2500)}, std::nullopt);
  EXPECT_EQ(track_corner_distance(doc_corner({12}), no_length.digest, 5000), std::nullopt);
  EXPECT_EQ(track_corner_distance(doc_corner({12}), DigestState{}, 5000), std::nullopt);
}

// The corner has no distance of its own, so it is placed through its first turn, 12, and the
// measured start: 2,500 - 2,000 = 500 m.
TEST(track_context, finds_corners_the_digest_measured) {
  const Measured measured({at("Parabolica", "12-13", 2500)});
  const TrackLibrary library = library_of({ring_document(
      std::string(kLayouts) + R"(, "corners": [{"id": "c12", "turns": [12, 13], "famous": true,
          "line": {"tips": [{"text": "Patience.", "conf": "S"}]}}])")});
  auto context = track_context(library, ring_snapshot(5000, 2000), measured.digest);
  ASSERT_TRUE(context);
  ASSERT_EQ(context->ahead.size(), 1u);
  EXPECT_DOUBLE_EQ(context->ahead[0].distance, 500);
}

// The loss names a corner; that name is looked up in the guide and the first number of its label
// is compared with the first of `turns`. Both 0.15 and 1.5 s still count. Turn 0 against the
// unnumbered entry shows that a missing number must not pass for 0.
TEST(track_corner_lost_last_lap, matches_the_costliest_corner_by_its_first_turn) {
  const Measured measured({at("Variante", "4", 900), at("Parabolica", "12-13", 2500),
                           at("Nameless", "", 3000)});
  const std::vector<std::int64_t> parabolica = {12, 13};
  struct Row {
    std::string name;
    std::vector<std::int64_t> turns;
    std::optional<CornerLoss> loss;
    bool want;
  };
  const Row rows[] = {
      {"0.15 s counts", parabolica, CornerLoss{"Parabolica", 0.15}, true},
      {"1.5 s counts", parabolica, CornerLoss{"Parabolica", 1.5}, true},
      {"0.149 s is too little", parabolica, CornerLoss{"Parabolica", 0.149}, false},
      {"1.51 s is too much", parabolica, CornerLoss{"Parabolica", 1.51}, false},
      {"another corner lost it", {4}, CornerLoss{"Parabolica", 0.5}, false},
      {"the other corner", {4}, CornerLoss{"Variante", 0.5}, true},
      {"no turns", {}, CornerLoss{"Parabolica", 0.5}, false},
      {"no loss", parabolica, std::nullopt, false},
      {"a name the book lacks", parabolica, CornerLoss{"Lesmo", 0.5}, false},
      {"an entry without a number", {0}, CornerLoss{"Nameless", 0.5}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(track_corner_lost_last_lap(measured.digest, row.turns, row.loss), row.want);
  }
}

}  // namespace
}  // namespace wendivalo::engine
