// The records of the behaviour switches: a row of the switch table (`Feature`),
// a switch's value (`Value`) and the run-time override set (`Set`), with the
// two pure rules on them: whether a value fits a switch, and whether a value
// means "on".
//
//   Feature row;                                        // a bool switch
//   feature_value_on(row, Value{false});                // false
//   feature_value_fits(row, Value{std::string("on")});  // false: not a bool
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wendivalo::engine {

// The kinds in the table file are the words "bool", "single" and "multi"; a row
// without a kind is a bool.
enum class FeatureKind { boolean, single, multi };

// A bool; one word; a list of words. JSON writes them untagged: true/false, a
// string, an array of strings.
using Value = std::variant<bool, std::string, std::vector<std::string>>;

struct Feature {
  std::string name;    // "<stream>.<behaviour>"
  std::string stream;
  std::string about;   // for people; never read at run time
  FeatureKind kind = FeatureKind::boolean;
  std::vector<std::string> options;  // a single's first option means off
  Value default_value = false;       // the JSON key "default"
};

// The override set the server client installs. Maps compare transparently so a
// lookup by string_view makes no string.
struct Set {
  std::string version;
  std::string title;
  std::map<std::string, bool, std::less<>> flags;    // bool switches
  std::map<std::string, Value, std::less<>> values;  // single and multi switches
};

// Whether `value` fits the row's kind and options: a bool for a bool row, one of
// the options for a single, a list (maybe empty) of options for a multi.
bool feature_value_fits(const Feature& row, const Value& value);

// The answer a value gives: a bool is itself, a list is on when non-empty, a
// word is on unless the row has options and the word is the first of them.
bool feature_value_on(const Feature& row, const Value& value);

}  // namespace wendivalo::engine
