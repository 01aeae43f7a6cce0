/*
 * Checks the spoken line faster_car_events returns for a train of faster cars, and the call times
 * it leaves in the detector. Cars are built from class names by cars_of, passed on as pointers by
 * train_of, and the times are read back with recent. Two kinds of time matter: faster_named
 * decides which cars still count as new, and faster_behind belongs to each car's own call.
 */
#include "engine/events/faster_class.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendivalo::engine {
namespace {

using snapshot::CarSnapshot;

std::vector<CarSnapshot> cars_of(const std::vector<std::string>& classes) {
  std::vector<CarSnapshot> cars;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    CarSnapshot car;
    car.car_id = static_cast<std::int32_t>(i + 1);
    car.class_ = classes[i];
    cars.push_back(car);
  }
  return cars;
}

// The pointers go into cars, so that vector must outlive the train and not grow meanwhile.
std::vector<const CarSnapshot*> train_of(const std::vector<CarSnapshot>& cars) {
  std::vector<const CarSnapshot*> train;
  for (const CarSnapshot& car : cars) train.push_back(&car);
  return train;
}

double recent(const EventDetector& d, std::int32_t id, const char* kind) {
  return d.traffic.recent_calls.at({id, kind});
}

TEST(faster_car_events, a_train_is_announced_once_then_the_nearest_car_alone) {
  EventDetector d;
  const auto cars = cars_of({"Hypercar", "Hypercar", "Hypercar"});
  const auto train = train_of(cars);
  EXPECT_EQ(faster_car_events(d, 100, train, "Hypercar", {}),
            "Group of Hypercars behind. Hold your line.");
  // All three were named 10 s ago, so none counts as new and the line falls back to the nearest
  // class. The times of all three still move to 110.
  EXPECT_EQ(faster_car_events(d, 110, train, "Hypercar", {}), "Hypercar behind. Hold your line.");
  for (std::int32_t id : {1, 2, 3}) EXPECT_EQ(recent(d, id, "faster_named"), 110);
}

TEST(faster_car_events, counts_only_the_cars_not_named_in_the_last_30_s) {
  struct Row {
    const char* name;
    std::vector<std::optional<double>> named_ago;  // per car of the train
    std::vector<std::string> classes;
    const char* nearest;
    bool pt;
    const char* want;
  };
  // Exactly 30 s ago counts as new again: 30 and 31 make two cars. "lmp2" and "LMP2 Pro" count as
  // one class, while LMP2 with Hypercar gives the general wording.
  const Row rows[] = {
      {"named 31 s and 5 s ago",
       {31, 5},
       {"LMP2", "Hypercar"},
       "LMP2",
       false,
       "LMP2 behind. Hold your line."},
      {"named 30 s and 31 s ago",
       {30, 31},
       {"lmp2", "LMP2 Pro"},
       "lmp2",
       true,
       "Dois LMP2 atrás. Mantém a linha."},
      {"two classes",
       {std::nullopt, std::nullopt},
       {"LMP2", "Hypercar"},
       "LMP2",
       false,
       "Two faster cars behind. Hold your line."},
      {"one new car of three",
       {std::nullopt, 1, 1},
       {"LMP2", "LMP2", "LMP2"},
       "LMP2",
       true,
       "LMP2 atrás. Mantém a linha."},
      {"empty train", {}, {}, "Hypercar", false, "Hypercar behind. Hold your line."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EventDetector d;
    for (std::size_t i = 0; i < row.named_ago.size(); ++i)
      if (row.named_ago[i])
        d.traffic.recent_calls[{static_cast<std::int32_t>(i + 1), "faster_named"}] =
            100 - *row.named_ago[i];
    const auto cars = cars_of(row.classes);
    EXPECT_EQ(faster_car_events(d, 100, train_of(cars), row.nearest, {row.pt, false}), row.want);
    for (const CarSnapshot& car : cars) EXPECT_EQ(recent(d, car.car_id, "faster_named"), 100);
  }
}

TEST(faster_car_events, holds_each_cars_own_call_until_15_s_after_the_train_call) {
  EventDetector d;
  d.traffic.recent_calls[{1, "faster_behind"}] = 98;
  d.traffic.recent_calls[{2, "faster_behind"}] = 80;
  const auto cars = cars_of({"Hypercar", "Hypercar", "Hypercar"});
  // The call at 100 lifts each time to at least 85 and lowers none: 98 stays, 80 becomes 85, and
  // car 3 gets 85 without an earlier entry.
  faster_car_events(d, 100, train_of(cars), "Hypercar", {});
  EXPECT_EQ(recent(d, 1, "faster_behind"), 98);
  EXPECT_EQ(recent(d, 2, "faster_behind"), 85);
  EXPECT_EQ(recent(d, 3, "faster_behind"), 85);
}

}  // namespace
}  // namespace wendivalo::engine
