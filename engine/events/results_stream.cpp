/*
 * Turns raw lines of the stream into typed facts by plain text search, with no XML parser behind
 * it. A penalty line with a Driver attribute is read from its attributes and one without it from
 * its sentence; both ways build a given penalty in penalty_given, so the kinds agree. Incident
 * lines are cut at fixed phrases and the names in them cleaned before comparing. State stays with
 * the caller: the contact collector updates the SeenLines it is handed, while the disqualification
 * lookup leaves its set alone and returns the same keys until the caller records them.
 */
#include "engine/events/results_stream.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/features/feature_registry.h"

namespace wendivalo::engine {
namespace {

constexpr std::string_view kReportedContact = " reported contact ";
constexpr std::string_view kWith = ") with ";
constexpr std::string_view kAnotherVehicle = "another vehicle ";

// The element's text: after the line's first '>' up to the closing tag, or to
// the end of the line when the tag is missing. None without a '>'.
std::optional<std::string_view> element_text(std::string_view line, std::string_view closing) {
  const std::size_t open = line.find('>');
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view text = line.substr(open + 1);
  return text.substr(0, text.find(closing));
}

// True for an empty text too, so a caller that needs at least one digit has to check the length
// itself.
bool ascii_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The first word after "added " in a "finished before serving" sentence.
double seconds_added(std::string_view rest) {
  constexpr std::string_view kAdded = "added ";
  const std::size_t at = rest.find(kAdded);
  // Zero stands for "no amount found" here and below, so a TimeAdded of 0 seconds still tells that
  // the penalty went unserved.
  if (at == std::string_view::npos) return 0;
  const std::vector<std::string_view> words =
      base::split_white_space(rest.substr(at + kAdded.size()));
  if (words.empty()) return 0;
  return base::parse_finite_double(words.front()).value_or(0);
}

// A character reference of the stream's XML, without its '&' and ';': the
// five named ones and numeric ones. None for anything else.
std::optional<char32_t> xml_entity(std::string_view name) {
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (!name.starts_with('#')) return std::nullopt;
  name.remove_prefix(1);
  int radix = 10;
  if (name.starts_with('x') || name.starts_with('X')) {
    radix = 16;
    name.remove_prefix(1);
  }
  // Unsigned, so from_chars refuses a minus sign. "#39" and "#x27" both end as 39, the apostrophe.
  std::uint32_t code = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), code, radix);
  // The whole name must be digits of the radix: "#39a" stops early and is refused. Code 0 is
  // refused as well, which keeps a NUL out of the decoded text.
  if (name.empty() || error != std::errc{} || end != name.data() + name.size() || code == 0)
    return std::nullopt;
  return static_cast<char32_t>(code);  // out of range is written as U+FFFD
}

constexpr std::size_t kEntityMax = 12;  // "&#x10FFFF;" and a little more

// The element text with its character references decoded; a '&' that starts
// none stays as written.
std::string xml_unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (true) {
    const std::size_t amp = text.find('&');
    // Runs before the npos test because substr(0, npos) is the whole remainder, which also has to
    // be copied.
    out.append(text.substr(0, amp));
    if (amp == std::string_view::npos) return out;
    text.remove_prefix(amp);
    // Entity names are short: looking further would scan a line of bare '&'s
    // over and over.
    const std::size_t semicolon = text.substr(0, kEntityMax).find(';');
    // The text starts with '&', so a semicolon found is at index 1 or later and the length cannot
    // wrap. "&;" gives an empty name, which decodes to nothing.
    const std::optional<char32_t> c = semicolon == std::string_view::npos
                                          ? std::nullopt
                                          : xml_entity(text.substr(1, semicolon - 1));
    if (c) {
      // Decoded characters go straight to the output and are not scanned again: "&amp;lt;" becomes
      // "&lt;", not "<".
      base::append_utf8(out, *c);
      text.remove_prefix(semicolon + 1);
    } else {
      // Only the '&' is consumed, so a reference right behind it is still found: "&&lt;" becomes
      // "&<".
      out.push_back('&');
      text.remove_prefix(1);
    }
  }
}

PenaltyItem penalty_given(std::string_view kind, std::string_view reason, double seconds) {
  // An exact match, case included. The reason and the seconds are dropped, as Disqualified carries
  // neither.
  if (kind == "Disqualify") return Disqualified{};
  return Penalty{std::string(kind), std::string(reason), seconds};
}

// What follows "NAME received ": "KIND penalty, 10s, 0laps for "REASON". Result:
// ...", the seconds and the reason each optional. The laps say nothing the
// driver needs.
std::optional<PenaltyItem> penalty_received(std::string_view rest) {
  constexpr std::string_view kPenalty = " penalty";
  constexpr std::string_view kFor = " for ";
  const std::size_t kind_end = rest.find(kPenalty);
  if (kind_end == std::string_view::npos) return std::nullopt;
  const std::string_view kind = base::trim_white_space(rest.substr(0, kind_end));
  if (kind.empty()) return std::nullopt;
  const std::string_view after = rest.substr(kind_end + kPenalty.size());
  const std::size_t reason_at = after.find(kFor);

  double seconds = 0;
  if (after.starts_with(',')) {
    // The field ends at the next comma or at " for ", whichever is first, so a comma inside the
    // reason is not taken for its end. For ", 10s, 0laps for ..." the comma is at 5, the field is
    // " 10s" and the result 10. Both positions are at least 1 because index 0 is the comma; when
    // neither exists, substr clamps to the end.
    std::string_view field = after.substr(1, std::min(after.find(',', 1), reason_at) - 1);
    field = base::trim_white_space(field);
    if (field.ends_with('s')) field.remove_suffix(1);
    seconds = base::parse_finite_double(field).value_or(0);
  }

  std::string_view reason;
  if (reason_at != std::string_view::npos) {
    reason = after.substr(reason_at + kFor.size());
    if (reason.starts_with('"')) {
      reason.remove_prefix(1);
      // Without a closing quote the rest of the text is the reason.
      reason = reason.substr(0, reason.find('"'));
    } else {
      // An unquoted reason ends at the first full stop followed by a space: "Speeding. Result:
      // ..." gives "Speeding". A stop at the very end of the text has no space after it and is
      // removed below.
      reason = base::trim_white_space(reason.substr(0, reason.find(". ")));
      if (reason.ends_with('.')) reason.remove_suffix(1);
    }
  }
  return penalty_given(kind, reason, seconds);
}

// Expects the name already trimmed and lower-cased; the text is lowered here before each
// comparison.
std::optional<PenaltyItem> penalty_from_sentence(std::string_view escaped, std::string_view name) {
  // Decoding comes first, so names compare as real characters and a reason wrapped in &quot; is
  // recognised as quoted. The views below point into this local text; the items returned hold
  // their own strings.
  const std::string text = xml_unescape(escaped);
  // The name is what stands before " received "; as a name may hold those
  // words too, each place is tried.
  constexpr std::string_view kReceived = " received ";
  for (std::size_t at = text.find(kReceived); at != std::string::npos;
       at = text.find(kReceived, at + 1)) {
    const std::string_view before = base::trim_white_space(std::string_view(text).substr(0, at));
    if (base::to_lower(before) == name)
      return penalty_received(std::string_view(text).substr(at + kReceived.size()));
  }
  // The other two wordings are matched in lower case throughout, so the name's length is cut from
  // the lowered text and "added " is found in any case.
  const std::string lower = base::to_lower(text);
  if (!std::string_view(lower).starts_with(name)) return std::nullopt;
  // The verb must come directly after the name. For the player "ana", the line "Anabel served ..."
  // leaves "bel served ..." and gives nothing.
  const std::string_view rest = base::trim_white_space(std::string_view(lower).substr(name.size()));
  if (rest.starts_with("served ")) return Served{};
  constexpr std::string_view kUnserved = "finished before serving";
  if (rest.size() >= kUnserved.size() && rest.starts_with(kUnserved))
    return TimeAdded{seconds_added(rest)};
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> results_attribute(std::string_view line, std::string_view name) {
  // Looks for ` name="` without building a text for it.
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(name, from);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t value_at = at + name.size() + 2;
    // The space before and the =" after keep tag names and longer attribute names out. In <Penalty
    // Driver="Ana" Penalty="Time"> the name Penalty is first met after '<' and skipped, then found
    // with the value Time.
    if (at > 0 && line[at - 1] == ' ' && line.substr(at + name.size()).starts_with("=\"")) {
      const std::size_t end = line.find('"', value_at);
      if (end == std::string_view::npos) return std::nullopt;
      return line.substr(value_at, end - value_at);
    }
    from = at + 1;
  }
}

std::optional<double> results_attribute_number(std::string_view line, std::string_view name) {
  const std::optional<std::string_view> value = results_attribute(line, name);
  if (!value) return std::nullopt;
  return base::parse_finite_double(*value);
}

std::string incident_name_clean(std::string_view text) {
  // Cutting at the last bracket keeps earlier ones in the name: "Ana (B)(4)" becomes "Ana (B)".
  // Without a bracket the whole text stays.
  std::string_view name = text.substr(0, text.rfind('('));
  name = base::trim_white_space(name);
  if (feature_on("s1.online_tag_cut")) {
    // "Ana #12" becomes "Ana"; "Ana #1b" and a '#' with nothing after it are left as they are.
    const std::size_t hash = name.rfind('#');
    if (hash != std::string_view::npos && hash + 1 < name.size() &&
        ascii_digits(name.substr(hash + 1)))
      name = base::trim_white_space(name.substr(0, hash));
  }
  return std::string(name);
}

bool incident_name_is(std::string_view player_name, std::string_view text) {
  return incident_name_clean(text) == base::trim_white_space(player_name);
}

std::optional<PenaltyItem> lmu_results_penalties(std::string_view line,
                                                 std::string_view player_name) {
  const std::optional<std::string_view> raw = element_text(line, "</Penalty>");
  if (!raw) return std::nullopt;
  const std::string_view text = base::trim_white_space(*raw);
  const std::string name = base::to_lower(base::trim_white_space(player_name));

  // This attribute decides how the line is read. Once it is present the sentence is not tried,
  // even if the name or the kind then fails.
  const std::optional<std::string_view> driver = results_attribute(line, "Driver");
  if (!driver) return penalty_from_sentence(text, name);
  if (base::to_lower(base::trim_white_space(*driver)) != name) return std::nullopt;
  const std::optional<std::string_view> kind = results_attribute(line, "Penalty");
  if (!kind) return std::nullopt;
  return penalty_given(*kind, results_attribute(line, "Reason").value_or(""),
                       results_attribute_number(line, "Time").value_or(0));
}

std::optional<IncidentContact> lmu_incident_contact(std::string_view line,
                                                    std::string_view player_name) {
  const std::optional<std::string_view> text = element_text(line, "</Incident>");
  if (!text) return std::nullopt;
  const std::size_t reported = text->find(kReportedContact);
  if (reported == std::string_view::npos) return std::nullopt;
  const std::string_view reporter = text->substr(0, reported);
  const std::size_t magnitude_at = reported + kReportedContact.size();
  const std::size_t with = text->find(kWith, magnitude_at);
  if (with == std::string_view::npos) return std::nullopt;
  // The separator searched for begins with ')', so "(375.85) with " leaves "(375.85" here and only
  // opening brackets remain to be removed.
  std::string_view magnitude_text = text->substr(magnitude_at, with - magnitude_at);
  while (magnitude_text.starts_with('(')) magnitude_text.remove_prefix(1);
  const std::optional<double> magnitude = base::parse_finite_double(magnitude_text);
  if (!magnitude) return std::nullopt;

  const std::string_view after = text->substr(with + kWith.size());
  if (after.size() > 15 && after.starts_with(kAnotherVehicle)) {
    const std::string_view other = after.substr(kAnotherVehicle.size());
    // The partner is whichever side is not the player, so the same reader serves both directions.
    // A contact between two other cars falls through to nothing.
    if (incident_name_is(player_name, reporter))
      return IncidentContact{incident_name_clean(other), *magnitude};
    if (incident_name_is(player_name, other))
      return IncidentContact{incident_name_clean(reporter), *magnitude};
    return std::nullopt;
  }
  if (incident_name_is(player_name, reporter)) return IncidentContact{std::nullopt, *magnitude};
  return std::nullopt;
}

std::vector<IncidentContact> incident_contacts_collect(const std::vector<std::string>& lines,
                                                       SeenLines& seen,
                                                       const snapshot::CarSnapshot& player) {
  const std::size_t start = stream_first_unread(lines, seen.mark);
  std::vector<IncidentContact> out;
  for (std::size_t i = start; i < lines.size(); ++i) {
    // insert reports false for a line already in the set. This covers old lines met again when the
    // stream is read from an earlier point, and a line repeated within one batch.
    if (!seen.lines.insert(lines[i]).second) continue;
    if (auto contact = lmu_incident_contact(lines[i], player.driver))
      out.push_back(std::move(*contact));
  }
  // Moves the mark only after the lines from start on are in the set.
  stream_mark_read(lines, start, seen.mark);
  return out;
}

std::vector<std::string> dq_notices_unseen(const std::vector<std::string>& penalty_lines,
                                           const std::vector<snapshot::F1PenaltyEvent>& notices,
                                           const std::unordered_set<std::string>& seen_notices,
                                           const snapshot::CarSnapshot& player) {
  std::vector<std::string> out;
  for (const std::string& line : penalty_lines) {
    // Stream lines and notice ids share this one set as plain strings. A disqualification reported
    // both ways can therefore return two keys, and the caller has to record both.
    if (seen_notices.contains(line)) continue;
    const std::optional<PenaltyItem> item = lmu_results_penalties(line, player.driver);
    if (item && std::holds_alternative<Disqualified>(*item)) out.push_back(line);
  }
  for (const snapshot::F1PenaltyEvent& notice : notices) {
    if (static_cast<std::int32_t>(notice.car_id) != player.car_id) continue;
    if (!std::holds_alternative<snapshot::F1PenaltyDisqualified>(notice.kind)) continue;
    if (!seen_notices.contains(notice.id)) out.push_back(notice.id);
  }
  return out;
}

}  // namespace wendivalo::engine
