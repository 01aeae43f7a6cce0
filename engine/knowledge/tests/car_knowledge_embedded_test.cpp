// The embedded car knowledge loads whole: a fault in a document or in the
// car-system table would otherwise only show as a silent radio.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/resources.h"
#include "engine/knowledge/car_system_rows.h"
#include "engine/knowledge/cars_kb.h"
#include "engine/knowledge/control_direction.h"
#include "engine/knowledge/internal/car_knowledge_resources.h"
#include "engine/knowledge/tests/car_documents.h"

namespace wendivalo::engine {
namespace {

// Compares two independent counts, the resources stored under cars/ and the entries in the loaded
// library, so a document the loader drops shows up as a difference of one.
TEST(car_knowledge_embedded, every_document_loads) {
  std::size_t documents = 0;
  for (const base::Resource& r : internal::car_knowledge_resources()) {
    // The same resource list also holds car_systems.json, which the next test looks up, so the
    // prefix keeps anything but car documents out of the count.
    if (r.path.starts_with("cars/")) ++documents;
  }
  EXPECT_EQ(cars_kb().size(), documents);
  for (const CarKnowledge& car : cars_kb()) {
    SCOPED_TRACE(car.id);
    // Each document must name one of these three sims exactly. A document for a further sim fails
    // here until its word is added.
    EXPECT_TRUE(car.sim == "lmu" || car.sim == "f1" || car.sim == "iracing");
  }
}

// Parses the raw table a second time and uses its number of items as the measure for
// car_systems(). A row the reader skips makes the two sizes differ, even though nothing else
// reports it.
TEST(car_knowledge_embedded, the_car_system_table_reads_whole) {
  const auto text = base::find_resource(internal::car_knowledge_resources(), "car_systems.json");
  // Each ASSERT in this test guards the line after it: the text is dereferenced next, then the
  // parsed document, and only an array has items worth counting.
  ASSERT_TRUE(text.has_value());
  const auto doc = base::json::parse(*text);
  ASSERT_TRUE(doc) << doc.error();
  ASSERT_EQ(doc->kind, base::json::Kind::array);
  EXPECT_EQ(car_systems().size(), doc->items.size());
}

// Walks the table and the library side by side, so it pins positions as well as contents. A
// document that lands between two of the listed ones shifts all later entries and fails every row
// from there on.
TEST(car_knowledge_embedded, holds_the_documents_the_engine_names) {
  struct Doc {
    std::string_view id;
    std::string_view sim;
    std::string_view radio_name;
    std::size_t controls;
  };
  // Rows stand in ascending order of id, and a new row has to keep its place in it. Zero controls
  // is a valid count, as f1_f2 shows.
  const Doc docs[] = {
      {"f1_2025", "f1", "the car", 11},
      {"f1_2026", "f1", "the 2026 car", 7},
      {"f1_f2", "f1", "the F2 car", 0},
      {"iracing_formula_vee", "iracing", "the Formula Vee", 1},
      {"iracing_gr86", "iracing", "the GR86", 3},
      {"iracing_gt3", "iracing", "the GT3", 8},
      {"iracing_gt4", "iracing", "the GT4", 7},
      {"iracing_gtp", "iracing", "the GTP", 9},
      {"iracing_lmp2", "iracing", "the LMP2", 4},
      {"iracing_mx5", "iracing", "the MX-5", 4},
      {"iracing_porsche_cup", "iracing", "the Cup car", 6},
      {"iracing_tcr", "iracing", "the TCR car", 2},
      {"lmu_gte", "lmu", "the GTE", 3},
      {"lmu_hypercar", "lmu", "the Hypercar", 10},
      {"lmu_lmgt3", "lmu", "the GT3", 8},
      {"lmu_lmp2", "lmu", "the LMP2", 4},
      {"lmu_lmp3", "lmu", "the LMP3", 6},
  };
  // There are 17 rows and the library may hold more, so this is a lower bound. It must stop the
  // test, because the loop indexes cars_kb() by row number.
  ASSERT_GE(cars_kb().size(), std::size(docs));
  for (std::size_t i = 0; i < std::size(docs); ++i) {
    SCOPED_TRACE(docs[i].id);
    const CarKnowledge& car = cars_kb()[i];  // the order decides which a lookup finds
    EXPECT_EQ(car.id, docs[i].id);
    EXPECT_EQ(car.sim, docs[i].sim);
    EXPECT_EQ(car.radio_name, docs[i].radio_name);
    EXPECT_EQ(car.controls.size(), docs[i].controls);
  }
}

// The traction-control and ABS controls and what the direction reader makes
// of them: the radio's TC and ABS advice rests on these answers.
TEST(car_knowledge_embedded, tc_and_abs_directions_read_as_researched) {
  using D = ControlDirection;
  // The id finds the control and the kind is then checked, since the two can differ: tc_gain and
  // abs_tc_esc are both of kind tc.
  struct Control {
    std::string_view document;
    std::string_view id;
    std::string_view kind;
    bool adjustable;
    char letter;  // 0: no direction
    D answer;
  };
  // The letter and the answer are independent. The iracing_gt3 tc text carries V and still reads
  // as unknown, while the lmu_gte one carries S and reads as higher.
  const Control controls[] = {
      {"f1_2025", "tc", "tc", false, 'V', D::unknown},
      {"f1_2025", "abs", "abs", false, 0, D::unknown},
      {"f1_2026", "tc", "tc", false, 'V', D::unknown},
      {"iracing_gr86", "tc", "tc", true, 'V', D::higher},
      {"iracing_gr86", "abs", "abs", true, 'V', D::higher},
      {"iracing_gt3", "tc", "tc", true, 'V', D::unknown},
      {"iracing_gt3", "abs", "abs", true, 'V', D::higher},
      {"iracing_gt4", "abs", "abs", true, 'V', D::unknown},
      {"iracing_gt4", "tc", "tc", true, 'V', D::unknown},
      {"iracing_gt4", "abs_tc_esc", "tc", true, 'V', D::unknown},
      {"iracing_gtp", "tc_gain", "tc", true, 'V', D::higher},
      {"iracing_gtp", "tc_slip", "tc_slip", true, 'V', D::unknown},
      {"iracing_lmp2", "tc_gain", "tc", true, 'V', D::higher},
      {"iracing_lmp2", "tc_slip", "tc_slip", true, 'V', D::unknown},
      {"iracing_mx5", "abs", "abs", false, 0, D::unknown},
      {"iracing_porsche_cup", "abs", "abs", true, 'V', D::higher},
      {"iracing_porsche_cup", "tc", "tc", true, 'V', D::higher},
      {"iracing_tcr", "abs", "abs", true, 'V', D::higher},
      {"lmu_gte", "tc", "tc", true, 'S', D::higher},
      {"lmu_hypercar", "tc", "tc", true, 'V', D::higher},
      {"lmu_hypercar", "tc_slip", "tc_slip", true, 'U', D::unknown},
      {"lmu_hypercar", "tc_cut", "tc_cut", true, 'U', D::unknown},
      {"lmu_lmgt3", "tc", "tc", true, 'V', D::higher},
      {"lmu_lmgt3", "tc_slip", "tc_slip", true, 'U', D::unknown},
      {"lmu_lmgt3", "tc_cut", "tc_cut", true, 'U', D::unknown},
      {"lmu_lmgt3", "abs", "abs", false, 'U', D::unknown},
      {"lmu_lmp2", "tc", "tc", true, 'S', D::higher},
      {"lmu_lmp2", "abs", "abs", false, 0, D::unknown},
      {"lmu_lmp3", "tc", "tc", true, 'S', D::higher},
      {"lmu_lmp3", "abs", "abs", false, 0, D::unknown},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(std::string(c.document) + " " + std::string(c.id));
    const CarKnowledge* car = document(c.document);
    ASSERT_NE(car, nullptr);
    const CarControl* control = nullptr;
    // Points into the car's own list instead of copying. There is no break, so if an id came twice
    // the last one would be checked.
    for (const CarControl& candidate : car->controls) {
      if (candidate.id == c.id) control = &candidate;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->adjustable, c.adjustable);
    // Letter 0 demands that the direction is absent altogether; one that is present with any
    // letter fails.
    if (c.letter == 0) {
      EXPECT_FALSE(control->direction.has_value());
    } else {
      ASSERT_TRUE(control->direction.has_value());
      EXPECT_EQ(control->direction->conf, c.letter);
      // The reader gets the text alone, so the expected answer has to follow from the wording and
      // not from the letter.
      EXPECT_EQ(control_direction(control->direction->text), c.answer);
    }
  }
}

}  // namespace
}  // namespace wendivalo::engine
