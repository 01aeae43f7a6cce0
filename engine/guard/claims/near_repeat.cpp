#include "engine/guard/claims/near_repeat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/numbers.h"
#include "base/unicode.h"
#include "base/utf.h"
#include "engine/guard/grounding/number_forms.h"
#include "engine/guard/text/number_tokens.h"
#include "engine/guard/text/text_trims.h"

namespace wendivalo::engine {
namespace {

constexpr double kSimilarShare = 0.6;
// Decimals this close are the same figure said again, not news.
constexpr double kDecimalSlack = 0.5;

// The number tokens of the text, as written ("1:23.4", "12", "0.5").
std::vector<std::string_view> number_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  NumberTokenReader reader{text};
  while (const std::optional<std::string_view> token = text_words_next(reader))
    tokens.push_back(*token);
  return tokens;
}

// The numbers of minutes a text gives: the word before each later word that
// begins with "min" ("min", "mins", "minutes", "minutos"), trimmed to digits.
std::vector<std::string_view> minute_counts(std::string_view text) {
  std::vector<std::string_view> counts;
  const std::vector<std::string_view> words = base::split_white_space(text);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string lower = base::to_lower(words[i]);
    if (lower.size() > 2 && lower.starts_with("min"))
      counts.push_back(trim_to_digits(words[i - 1]));
  }
  return counts;
}

bool holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

bool is_decimal(std::string_view token) { return holds(token, '.') && !holds(token, ':'); }

bool numbers_match(std::string_view said, std::string_view told) {
  if (is_decimal(told) && holds(said, '.')) {
    const std::optional<double> t = base::parse_double(told);
    const std::optional<double> s = base::parse_double(said);
    if (t && s && std::abs(*t - *s) < kDecimalSlack) return true;
  }
  return said == told;
}

}  // namespace

std::unordered_set<std::string> text_word_set(std::string_view text) {
  const std::string lower = base::to_lower(text);
  const std::string_view view = lower;
  std::unordered_set<std::string> words;
  std::size_t start = view.size();  // no word open
  for (std::size_t pos = 0; pos < view.size();) {
    const base::Utf8Char c = base::utf8_char_at(view, pos);
    const bool inside = base::is_alphanumeric(c.code_point);
    if (inside && start == view.size()) start = pos;
    if (!inside && start != view.size()) {
      words.emplace(view.substr(start, pos - start));
      start = view.size();
    }
    pos += c.length;
  }
  if (start != view.size()) words.emplace(view.substr(start));
  return words;
}

bool guard_text_words_similar(std::string_view a, std::string_view b) {
  const std::unordered_set<std::string> wa = text_word_set(a);
  const std::unordered_set<std::string> wb = text_word_set(b);
  const std::unordered_set<std::string>& smaller = wa.size() <= wb.size() ? wa : wb;
  const std::unordered_set<std::string>& larger = wa.size() <= wb.size() ? wb : wa;
  const auto shared = std::count_if(smaller.begin(), smaller.end(),
                                    [&](const std::string& w) { return larger.contains(w); });
  const double base = static_cast<double>(std::max<std::size_t>(1, smaller.size()));
  return static_cast<double>(shared) / base >= kSimilarShare;
}

bool guard_text_numbers_differ(std::string_view a, std::string_view b) {
  const std::string na = normalize_number_text(a);
  const std::string nb = normalize_number_text(b);
  const std::vector<std::string_view> said = number_tokens(na);
  const std::vector<std::string_view> minutes = minute_counts(nb);
  for (const std::string_view told : number_tokens(nb)) {
    if (std::find(minutes.begin(), minutes.end(), told) != minutes.end()) continue;
    const bool matched = std::any_of(said.begin(), said.end(),
                                     [&](std::string_view s) { return numbers_match(s, told); });
    if (!matched) return true;
  }
  return false;
}

bool guard_text_names_differ(std::string_view a, std::string_view b, const Facts& facts) {
  const std::optional<std::string_view> drivers = fact_text(facts, "drivers");
  if (!drivers) return false;
  const std::unordered_set<std::string> wa = text_word_set(a);
  const std::unordered_set<std::string> wb = text_word_set(b);
  std::string_view rest = *drivers;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> words = base::split_white_space(line);
    if (words.empty()) continue;
    const std::string surname = base::to_lower(words.back());
    if (base::utf8_to_u32(surname).size() < 2) continue;
    if (wb.contains(surname) && !wa.contains(surname)) return true;
  }
  return false;
}

}  // namespace wendivalo::engine
