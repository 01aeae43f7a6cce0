// Text pieces of the Le Mans Ultimate image: the lines of the results stream
// that carry an incident or a penalty element, and the driver name without the
// car number some servers append to it. None of these fails.
//
//   lmu_incident_lines("<Incident et=\"1.0\">A</Incident>\r\n<Score/>\n")
//       == {"<Incident et=\"1.0\">A</Incident>"}
//   lmu_driver_name("A. Driver #12") == "A. Driver"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendivalo::lmu {

// Every line (split at line feeds, a carriage return before the feed dropped)
// that contains "<Incident", case-sensitive, in text order. A text ending in a
// line feed has no empty last line. The text may be raw bytes: what is not
// valid UTF-8 comes out as U+FFFD, exactly as if the whole text had been
// decoded first (decoding never touches ASCII bytes), but only the kept lines
// are decoded.
std::vector<std::string> lmu_incident_lines(std::string_view results_text);
// The same for "<Penalty"; a line holding both tags is in both lists.
std::vector<std::string> lmu_penalty_lines(std::string_view results_text);
// Both lists in one pass over the text, appended to the two vectors.
void lmu_tagged_lines(std::string_view results_text, std::vector<std::string>& incidents,
                      std::vector<std::string>& penalties);

// `name` without a trailing "#" and ASCII digits ("Name #12", "Name#12" ->
// "Name"), trimmed of white space. Anything else stays as it is: a text that
// is only "#12", "Name#", "Name #1a", "Name # 12".
std::string lmu_driver_name(std::string_view name);

// The same as a view into `name`, for callers that copy it themselves.
std::string_view lmu_driver_name_view(std::string_view name);

}  // namespace wendivalo::lmu
