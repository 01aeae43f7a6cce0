#include "engine/features/feature_registry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "base/resources.h"
#include "engine/features/internal/embedded_table.h"

namespace wendivalo::engine {
namespace {

// Finds the value of row `i` without copying it and returns `use(value)`. The
// set's read lock is held only for the set lookup (and `use`, when the value
// comes from the set).
template <class F>
auto with_value(const FeatureRegistry& r, std::size_t i, F&& use) {
  const Feature& row = r.table->rows[i];
  if (const Value* v = r.env_by_row[i]) return use(*v);
  if (row.kind == FeatureKind::boolean) {
    const std::int8_t flag = r.flags_now[i].load(std::memory_order_acquire);
    if (flag >= 0) return use(Value{flag == 1});
  } else {
    std::shared_lock lock(r.set_lock);
    if (const Value* v = r.installed.values[i]) return use(*v);
  }
  return use(row.default_value);
}

InstalledSet empty_installed(std::size_t rows) {
  InstalledSet installed;
  installed.flags.assign(rows, -1);
  installed.values.assign(rows, nullptr);
  return installed;
}

// A broken table or variable leaves no sound answer to give: say why and end
// the process. _Exit, because other threads may be inside the registry's
// run-once guard or using static objects that exit() would destroy.
[[noreturn]] void feature_stop(std::string_view source, std::string_view message) {
  std::string line;
  line.append(source).append(": ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::_Exit(2);
}

const FeatureTable& program_table() {
  static const FeatureTable table = [] {
    const auto text = base::find_resource(internal::feature_table_resources(), "features.json");
    if (!text) feature_stop("features.json", "not embedded in the program");
    auto loaded = feature_table_load(*text);
    if (!loaded) feature_stop("features.json", loaded.error());
    return std::move(*loaded);
  }();
  return table;
}

FeatureEnv program_env() {
  const char* raw = std::getenv("WENDIVALO_FEATURES");
  auto env = feature_env_overrides(program_table(),
                                   raw ? std::optional<std::string_view>(raw) : std::nullopt);
  if (!env) feature_stop("WENDIVALO_FEATURES", env.error());
  return std::move(*env);
}

FeatureRegistry& program_registry() {
  static FeatureRegistry registry(program_table(), program_env());
  return registry;
}

}  // namespace

FeatureRegistry::FeatureRegistry(const FeatureTable& t, FeatureEnv e)
    : table(&t), env(std::move(e)), installed(empty_installed(t.rows.size())) {
  env_by_row.assign(t.rows.size(), nullptr);
  flags_now = std::make_unique<std::atomic<std::int8_t>[]>(t.rows.size());
  for (std::size_t i = 0; i < t.rows.size(); ++i) flags_now[i].store(-1, std::memory_order_relaxed);
  for (const auto& [name, value] : env) {
    if (const auto it = t.index.find(name); it != t.index.end()) env_by_row[it->second] = &value;
  }
}

namespace {

// A row the fast path of row_on leaves: the value is found and judged.
[[gnu::noinline]] bool row_value_on(const FeatureRegistry& registry, std::size_t row) {
  const Feature& found = registry.table->rows[row];
  return with_value(registry, row, [&found](const Value& v) { return feature_value_on(found, v); });
}

bool row_on(const FeatureRegistry& registry, std::size_t row) {
  const Feature& found = registry.table->rows[row];
  // Nearly every switch asked is a bool row the environment leaves alone: its
  // flag, else its default, answers without a value made for the question.
  if (found.kind == FeatureKind::boolean && registry.env_by_row[row] == nullptr) {
    const std::int8_t flag = registry.flags_now[row].load(std::memory_order_acquire);
    if (flag >= 0) return flag == 1;
    if (const bool* on = std::get_if<bool>(&found.default_value)) return *on;
  }
  return row_value_on(registry, row);
}

}  // namespace

bool feature_on(const FeatureRegistry& registry, std::string_view name) {
  const auto it = registry.table->index.find(name);
  if (it == registry.table->index.end()) return false;
  return row_on(registry, it->second);
}

FeatureRowsReader feature_rows_reader(const FeatureRegistry& registry,
                                      std::span<const std::string_view> names) {
  FeatureRowsReader reader;
  const std::size_t none = registry.table->rows.size();
  for (const std::string_view name : names) {
    const auto it = registry.table->index.find(name);
    if (it == registry.table->index.end()) {
      reader.rows.push_back(none);
      reader.fixed.push_back(0);  // a name that is no row is off
      reader.answers.push_back(0);
      continue;
    }
    const std::size_t r = it->second;
    const Feature& row = registry.table->rows[r];
    reader.rows.push_back(r);
    // As with_value reads a row: the environment, else the installed set,
    // else the default. Only a bool row reads the set's flags.
    if (const Value* v = registry.env_by_row[r]) {
      reader.fixed.push_back(feature_value_on(row, *v) ? 1 : 0);
    } else {
      reader.fixed.push_back(row.kind == FeatureKind::boolean ? -1 : -2);
    }
    reader.answers.push_back(feature_value_on(row, row.default_value) ? 1 : 0);
  }
  return reader;
}

void feature_rows_on(const FeatureRegistry& registry, const FeatureRowsReader& reader,
                     std::span<bool> on) {
  const std::size_t count = std::min(on.size(), reader.rows.size());
  std::shared_lock lock(registry.set_lock);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int8_t fixed = reader.fixed[i];
    if (fixed >= 0) {
      on[i] = fixed == 1;
    } else if (fixed == -1) {
      const std::int8_t flag = registry.installed.flags[reader.rows[i]];
      on[i] = flag >= 0 ? flag == 1 : reader.answers[i] != 0;
    } else if (const Value* v = registry.installed.values[reader.rows[i]]) {
      on[i] = feature_value_on(registry.table->rows[reader.rows[i]], *v);
    } else {
      on[i] = reader.answers[i] != 0;
    }
  }
}

Value feature_resolve(const FeatureRegistry& registry, const Feature& row) {
  // Only a row of the table can have an override.
  const auto it = registry.table->index.find(row.name);
  if (it == registry.table->index.end()) return row.default_value;
  return with_value(registry, it->second, [](const Value& v) { return v; });
}

std::map<std::string, bool> feature_states(const FeatureRegistry& registry) {
  std::map<std::string, bool> states;
  const std::vector<Feature>& rows = registry.table->rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    states.emplace(rows[i].name, with_value(registry, i, [&row = rows[i]](const Value& v) {
                     return feature_value_on(row, v);
                   }));
  }
  return states;
}

void feature_overrides_install(FeatureRegistry& registry, Set set) {
  const FeatureTable& table = *registry.table;
  std::erase_if(set.flags,
                [&](const auto& e) { return feature_table_find(table, e.first) == nullptr; });
  std::erase_if(set.values,
                [&](const auto& e) { return !feature_set_value_fits(table, e.first, e.second); });
  InstalledSet next = empty_installed(table.rows.size());
  next.set = std::move(set);
  // A bool row reads only flags, the other kinds only values.
  for (const auto& [name, on] : next.set.flags) {
    const std::size_t i = table.index.find(name)->second;
    if (table.rows[i].kind == FeatureKind::boolean) next.flags[i] = on ? 1 : 0;
  }
  for (const auto& [name, value] : next.set.values) {
    const std::size_t i = table.index.find(name)->second;
    if (table.rows[i].kind != FeatureKind::boolean) next.values[i] = &value;
  }
  {
    std::unique_lock lock(registry.set_lock);
    std::swap(registry.installed, next);
    for (std::size_t i = 0; i < table.rows.size(); ++i)
      registry.flags_now[i].store(registry.installed.flags[i], std::memory_order_release);
  }
  // `next` now holds the replaced set and is dropped outside the lock.
}

Set feature_overrides_current(const FeatureRegistry& registry) {
  Set copy;
  {
    std::shared_lock lock(registry.set_lock);
    copy = registry.installed.set;
  }
  if (copy.version.empty()) copy.version = "latest";
  return copy;
}

std::string feature_overrides_version(const FeatureRegistry& registry) {
  std::string version;
  {
    std::shared_lock lock(registry.set_lock);
    version = registry.installed.set.version;
  }
  return version.empty() ? "latest" : version;
}

std::string feature_overrides_installed_version(const FeatureRegistry& registry) {
  std::shared_lock lock(registry.set_lock);
  return registry.installed.set.version;
}

namespace {

// The names asked for are mostly literals, asked on every step: the row of
// one is kept by where its bytes lie, and the name is still compared with
// the row's, so bytes that moved or changed are looked up again.
struct SeenName {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t row = 0;
};

// The row of a name its slot does not hold, which then holds it; none for a
// name that is no row.
[[gnu::noinline]] std::optional<std::size_t> seen_row_find(const FeatureRegistry& registry,
                                                           SeenName& slot, std::string_view name) {
  const auto it = registry.table->index.find(name);
  if (it == registry.table->index.end()) return std::nullopt;
  slot = SeenName{name.data(), name.size(), it->second};
  return it->second;
}

}  // namespace

bool feature_on(std::string_view name) {
  // Literals lie packed together: the address is mixed so that neighbours
  // spread over the slots. The program asks a few hundred names; with
  // fewer slots two of them asked in the same step took each other's.
  constexpr int kSeenBits = 11;
  thread_local std::array<SeenName, std::size_t{1} << kSeenBits> seen{};
  const FeatureRegistry& registry = program_registry();
  const std::uint64_t at = reinterpret_cast<std::uintptr_t>(name.data()) + name.size();
  SeenName& slot = seen[(at * 0x9E3779B97F4A7C15ULL) >> (64 - kSeenBits)];
  std::size_t row = slot.row;
  if (slot.data == nullptr || slot.data != name.data() || slot.size != name.size() ||
      registry.table->rows[row].name != name) {
    const std::optional<std::size_t> found = seen_row_find(registry, slot, name);
    if (!found) return false;
    row = *found;
  }
  return row_on(registry, row);
}

FeatureRowsReader feature_rows_reader(std::span<const std::string_view> names) {
  return feature_rows_reader(program_registry(), names);
}

void feature_rows_on(const FeatureRowsReader& reader, std::span<bool> on) {
  feature_rows_on(program_registry(), reader, on);
}

std::span<const Feature> feature_table() { return program_table().rows; }

std::map<std::string, bool> feature_states() { return feature_states(program_registry()); }

Value feature_resolve(const Feature& row) { return feature_resolve(program_registry(), row); }

void feature_overrides_install(Set set) {
  feature_overrides_install(program_registry(), std::move(set));
}

Set feature_overrides_current() { return feature_overrides_current(program_registry()); }

std::string feature_overrides_version() { return feature_overrides_version(program_registry()); }

std::string feature_overrides_installed_version() {
  return feature_overrides_installed_version(program_registry());
}

}  // namespace wendivalo::engine
