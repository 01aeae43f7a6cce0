/*
 * Filters the field list down to the other classes, as tab-joined lines or as copied entries. Both
 * functions compare the class text exactly, so a difference in case counts as another class, and
 * return an empty list when no entry differs.
 */
#include "engine/digest/field_entry_rows.h"

namespace wendivalo::engine {

std::vector<std::string> facts_format_collect(std::span<const FieldEntry> entries,
                                              std::string_view player_class) {
  std::vector<std::string> lines;
  for (const FieldEntry& entry : entries)
    if (entry.class_ != player_class) lines.push_back(entry.class_ + '\t' + entry.driver);
  return lines;
}

std::vector<FieldEntry> standings_rows_copy(std::span<const FieldEntry> entries,
                                            std::string_view player_class) {
  std::vector<FieldEntry> others;
  for (const FieldEntry& entry : entries)
    if (entry.class_ != player_class) others.push_back(entry);
  return others;
}

}  // namespace wendivalo::engine
