#include "engine/guard/claims/line_topic_severity.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wendivalo::engine {
namespace {

struct LineCase {
  std::string_view text;
  bool portuguese;
  TopicSeverity want;
};

TEST(line_topic_severity, topics_and_severity_ladder) {
  using T = Topic;
  const LineCase cases[] = {
      // A box call for next lap: strategy from the claim, high at once.
      {"Box next lap.", false, {{T::strategy}, false, 3}},
      {"Box box, puncture!", false, {{T::strategy}, false, 3}},
      {"Limiter on in the lane.", false, {{}, false, 3}},
      {"Heavy damage on the front.", false, {{T::car}, false, 3}},
      {"Checkered flag, well done.", false, {{T::race_info}, false, 3}},
      // Only asking after the driver counts as important car talk.
      {"You OK?", false, {{T::car}, false, 3}},
      {"You OK? He is 0.8 behind.", false, {{T::near_cars}, false, 2}},
      // A penalty still to serve is important; one served is not.
      {"Penalty still to serve.", false, {{T::race_info}, false, 3}},
      {"Penalty served.", false, {{T::race_info}, false, 2}},
      {"Nice move!", false, {{}, false, 0}},
      {"Lost two places, down to P6.", false, {{T::pace}, false, 2}},
      {"Caímos pra P7.", true, {{T::pace}, false, 2}},
      // A close gap is worth more than a far one; the first gap said decides.
      {"He is 0.8 behind", false, {{T::near_cars}, false, 2}},
      {"He is 1.4 behind", false, {{T::near_cars}, false, 1}},
      {"Ele está 0,8 atrás", true, {{T::near_cars}, false, 2}},
      {"Gap 1.4 behind, 0.6 ahead", false, {{T::near_cars}, false, 1}},
      {"Attack him into the chicane.", false, {{T::near_cars, T::corners}, false, 2}},
      {"Brake later into turn 4.", false, {{T::corners}, false, 1}},
      // The blanks added at both ends let " tc " match at either end.
      {"Tc down one.", false, {{T::car}, false, 1}},
      {"Two clicks less tc", false, {{T::car}, false, 1}},
      // A lap time needs a character after its seconds.
      {"Aim for 1:23.4 this time.", false, {{T::pace}, false, 1}},
      {"Aim for 1:23", false, {{}, false, 1}},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(line_topic_severity(c.text, c.portuguese, {}), c.want) << c.text;
}

TEST(line_topic_severity, given_records_merge) {
  using T = Topic;
  const TopicSeverity pace_medium{{T::pace}, false, 2};
  const TopicSeverity tyres_high{{T::tyres}, false, 3};
  const TopicSeverity outside_high{{}, true, 3};
  const TopicSeverity near_low{{T::near_cars}, false, 1};

  // Praise with a topic from its maker is no longer praise only.
  EXPECT_EQ(line_topic_severity("Nice move!", false, std::vector{pace_medium}),
            (TopicSeverity{{T::pace}, false, 2}));
  EXPECT_EQ(line_topic_severity("Brake later into turn 4.", false, std::vector{tyres_high}),
            (TopicSeverity{{T::tyres, T::corners}, false, 3}));
  // An outside record makes the line outside but lends it no severity.
  EXPECT_EQ(line_topic_severity("Brake later into turn 4.", false, std::vector{outside_high}),
            (TopicSeverity{{T::corners}, true, 1}));
  EXPECT_EQ(line_topic_severity("Brake later into turn 4.", false,
                                std::vector{outside_high, pace_medium}),
            (TopicSeverity{{T::corners, T::pace}, true, 2}));
  // The given topics join the line's own without repeats; a lower given
  // severity does not lower the line's.
  EXPECT_EQ(line_topic_severity("He is 0.8 behind", false, std::vector{near_low}),
            (TopicSeverity{{T::near_cars}, false, 2}));
}

}  // namespace
}  // namespace wendivalo::engine
