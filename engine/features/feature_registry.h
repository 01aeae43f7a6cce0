// The answer to "is this behaviour on?" for every switchable behaviour.
//
// Three sources decide, strongest first: WENDIVALO_FEATURES, the override set
// the server client installs, and the row's default. Nothing is cached: every
// lookup resolves afresh, so an installed set counts at the next lookup in
// every thread. The only lock is the installed set's reader-writer lock.
//
// The functions without a registry argument use the program's own registry:
// the embedded features.json and the process environment, each read once on
// first use. A broken table stops the program with "features.json: {message}",
// a malformed variable with "WENDIVALO_FEATURES: {message}" (on stderr, exit
// status 2). The overloads taking a FeatureRegistry serve tests that bring
// their own table and environment text.
//
//   if (feature_on("s14.f1")) open_f1_port();
#pragma once

#include <atomic>
#include <memory>

#include <cstdint>
#include <map>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/features/feature.h"
#include "engine/features/feature_env.h"
#include "engine/features/feature_table.h"

namespace wendivalo::engine {

// The installed set with, per table row, what a lookup takes from it, so a
// lookup under the lock is one index and no string compare.
struct InstalledSet {
  Set set;                           // as filtered at install
  std::vector<std::int8_t> flags;    // bool rows: -1 none, 0 off, 1 on
  std::vector<const Value*> values;  // single and multi rows: into set.values, or null
};

struct FeatureRegistry {
  FeatureRegistry(const FeatureTable& t, FeatureEnv e);

  const FeatureTable* table;  // outlives the registry
  FeatureEnv env;
  std::vector<const Value*> env_by_row;  // into env, or null
  mutable std::shared_mutex set_lock;
  InstalledSet installed;  // guarded by set_lock; empty until the first install
  // The installed set's flags again, read without the lock by the single
  // switch asked on the radio's every step; written under set_lock.
  std::unique_ptr<std::atomic<std::int8_t>[]> flags_now;
};

// Whether the named switch is on now; a name that is no row is off.
bool feature_on(const FeatureRegistry& registry, std::string_view name);
// What answering the same switches again and again needs of the table, read
// once: each name's row and the answers no installed set can change (the
// environment's, a name that is no row).
struct FeatureRowsReader {
  std::vector<std::size_t> rows;  // the table's row; the table's size for no row
  // 0 or 1: the answer; -1: the installed set's flag decides (a bool row),
  // -2: its value does (any other row).
  std::vector<std::int8_t> fixed;
  std::vector<std::uint8_t> answers;  // the row's answer when the set has nothing for it
};
FeatureRowsReader feature_rows_reader(const FeatureRegistry& registry,
                                      std::span<const std::string_view> names);
// Whether each name of the reader is on now, what feature_on answers for it;
// the installed set is read under one lock, so the answers are of one moment.
// `on` has one place per name.
void feature_rows_on(const FeatureRegistry& registry, const FeatureRowsReader& reader,
                     std::span<bool> on);
// The row's value: the environment's, else the installed set's when it fits the
// row (a bool row reads `flags`, the others `values`), else the default.
Value feature_resolve(const FeatureRegistry& registry, const Feature& row);
// Every row's name and answer, in byte order of the names.
std::map<std::string, bool> feature_states(const FeatureRegistry& registry);
// Keeps the set's flags that name a row and its values that fit their row, and
// puts the result in place of the installed set.
void feature_overrides_install(FeatureRegistry& registry, Set set);
// A copy of the installed set; an empty version reads "latest".
Set feature_overrides_current(const FeatureRegistry& registry);
std::string feature_overrides_version(const FeatureRegistry& registry);
// The installed set's version as it came: empty before any install.
std::string feature_overrides_installed_version(const FeatureRegistry& registry);

// The program's registry.
bool feature_on(std::string_view name);
FeatureRowsReader feature_rows_reader(std::span<const std::string_view> names);
void feature_rows_on(const FeatureRowsReader& reader, std::span<bool> on);
std::span<const Feature> feature_table();  // checked rows in file order
std::map<std::string, bool> feature_states();
Value feature_resolve(const Feature& row);
void feature_overrides_install(Set set);
Set feature_overrides_current();
std::string feature_overrides_version();
// Sent in the header "X-Wendivalo-Engineer-Version" ("" before any install).
std::string feature_overrides_installed_version();

}  // namespace wendivalo::engine
