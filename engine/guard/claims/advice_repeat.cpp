#include "engine/guard/claims/advice_repeat.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "engine/features/feature_registry.h"
#include "engine/guard/claims/near_repeat.h"
#include "engine/guard/review/rule_tags.h"
#include "engine/guard/text/advice_words.h"
#include "engine/guard/text/phrase_match.h"
#include "engine/guard/text/sentences.h"

namespace wendivalo::engine {
namespace {

constexpr double kRepeatWindowS = 180;
constexpr double kCornerRepeatWindowS = 600;
constexpr double kDigitsOnlyWindowS = 60;
static_assert(kCornerRepeatWindowS >= kRepeatWindowS && kCornerRepeatWindowS >= kDigitsOnlyWindowS);

std::string without_digits(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c < '0' || c > '9') out += c;
  return out;
}

// without_digits(text) == bare, without making the copy.
bool same_without_digits(std::string_view text, std::string_view bare) {
  std::size_t at = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') continue;
    if (at == bare.size() || bare[at] != c) return false;
    ++at;
  }
  return at == bare.size();
}

bool names_corner(std::string_view lower, std::span<const std::string> corner_words) {
  return std::any_of(corner_words.begin(), corner_words.end(), [&](const std::string& word) {
    return lower.find(word) != std::string_view::npos;
  });
}

}  // namespace

std::vector<AdviceRecord> advice_repeat_records(const std::deque<SaidLine>& said,
                                                std::span<const std::string> surnames) {
  if (said.empty()) return {};
  return advice_repeat_records(said, advice_key_ready(surnames));
}

std::vector<AdviceRecord> advice_repeat_records(const std::deque<SaidLine>& said,
                                                const AdviceKeyReady& ready) {
  // The keys of the lines heard, kept on this thread while the names and the
  // switches they were made with stay: every check asks for the keys of ten
  // minutes of lines, nearly all of them asked before. The records share
  // them, so a record outlives what is kept here.
  struct KeptKeys {
    std::vector<std::string> names;
    ClauseKeySwitches switches;
    // Keyed by a view into the value's own text.
    std::unordered_map<std::string_view, std::shared_ptr<const HeardAdvice>> of_line;
  };
  constexpr std::size_t kMostLinesKept = 512;
  thread_local KeptKeys kept;
  const std::vector<std::string_view>& names = ready.names.sorted;
  if (kept.switches != ready.switches || !std::equal(kept.names.begin(), kept.names.end(),
                                                     names.begin(), names.end())) {
    kept.names.assign(names.begin(), names.end());
    kept.switches = ready.switches;
    kept.of_line.clear();
  }
  if (kept.of_line.size() > kMostLinesKept) kept.of_line.clear();
  std::vector<const SaidLine*> lines;
  std::vector<const std::shared_ptr<const HeardAdvice>*> heard;
  lines.reserve(said.size());
  heard.reserve(said.size());
  std::size_t count = 0;
  for (const SaidLine& line : said) {
    auto it = kept.of_line.find(line.text);
    if (it == kept.of_line.end()) {
      auto made = std::make_shared<HeardAdvice>();
      made->text = line.text;
      for (const std::string_view sentence : guard_split_sentences(made->text))
        made->keys.push_back(advice_clause_key(sentence, ready.names, ready.switches));
      const std::string_view text = made->text;
      it = kept.of_line.emplace(text, std::move(made)).first;
    }
    lines.push_back(&line);
    heard.push_back(&it->second);
    count += it->second->keys.size();
  }
  std::vector<AdviceRecord> records;
  records.reserve(count);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::shared_ptr<const HeardAdvice>& one = *heard[l];
    for (const std::string& key : one->keys) records.push_back({key, lines[l]->t_s, one->text, one});
  }
  return records;
}

AdviceKeyReady advice_key_ready(std::span<const std::string> surnames) {
  // The order clause_key_names sorts the names into, kept on this thread
  // while the same names come: every check asks for it, and the field keeps
  // its drivers while their order changes with every pass. The views are
  // made again into the names given.
  struct KeptOrder {
    std::vector<std::string> names;
    std::bitset<256> first_bytes;
    std::vector<std::uint32_t> order;  // positions in `names`, as sorted
    // Each name's first place in the sorted order and how many hold it.
    std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>, FactKeyHash,
                       std::equal_to<>>
        places;
  };
  thread_local KeptOrder kept;
  AdviceKeyReady ready{{}, clause_key_switches()};
  std::vector<std::string_view>& sorted = ready.names.sorted;
  if (std::equal(kept.names.begin(), kept.names.end(), surnames.begin(), surnames.end())) {
    ready.names.first_bytes = kept.first_bytes;
    sorted.reserve(kept.order.size());
    for (const std::uint32_t at : kept.order) sorted.emplace_back(surnames[at]);
    return ready;
  }
  // The same names in another order: each goes to its kept place.
  sorted.assign(kept.order.size(), std::string_view());
  std::vector<std::uint32_t> placed(kept.order.size(), 0);
  std::vector<std::uint32_t> order(kept.order.size(), 0);
  std::size_t count = 0;
  bool same_names = true;
  for (std::size_t i = 0; i < surnames.size() && same_names; ++i) {
    if (surnames[i].empty()) continue;
    const auto it = kept.places.find(surnames[i]);
    if (it == kept.places.end() || placed[it->second.first] == it->second.second) {
      same_names = false;
      break;
    }
    const std::uint32_t at = it->second.first + placed[it->second.first]++;
    sorted[at] = surnames[i];
    order[at] = static_cast<std::uint32_t>(i);
    ++count;
  }
  if (same_names && count == kept.order.size()) {
    ready.names.first_bytes = kept.first_bytes;
    kept.names.assign(surnames.begin(), surnames.end());
    kept.order = std::move(order);
    return ready;
  }
  kept.names.assign(surnames.begin(), surnames.end());
  ready.names = clause_key_names(surnames);
  kept.first_bytes = ready.names.first_bytes;
  // Each sorted view is found among the names by where its bytes are.
  std::vector<std::pair<const char*, std::uint32_t>> at;
  at.reserve(surnames.size());
  for (std::size_t i = 0; i < surnames.size(); ++i)
    at.emplace_back(surnames[i].data(), static_cast<std::uint32_t>(i));
  std::ranges::sort(at);
  kept.order.clear();
  kept.places.clear();
  for (std::size_t s = 0; s < sorted.size(); ++s) {
    const auto found = std::ranges::lower_bound(at, sorted[s].data(), std::less<>{},
                                                &std::pair<const char*, std::uint32_t>::first);
    kept.order.push_back(found->second);
    const auto place =
        kept.places.try_emplace(std::string(sorted[s]), static_cast<std::uint32_t>(s), 0).first;
    ++place->second.second;
  }
  return ready;
}

std::vector<char> advice_repeat_name_news(std::span<const AdviceRecord> records,
                                          std::string_view line,
                                          std::span<const std::string_view> surnames) {
  std::vector<char> news(records.size(), 0);
  NameNews names;
  name_news_fill(names, line, surnames);
  if (names.named.empty()) return news;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0 && records[i].said_text == records[i - 1].said_text) {
      news[i] = news[i - 1];
      continue;
    }
    news[i] = name_news_in(names, records[i].said_text) ? 1 : 0;
  }
  return news;
}

void advice_name_news_fill(AdviceNameNews& out, std::span<const AdviceRecord> records,
                           std::string_view line, std::span<const std::string_view> surnames) {
  out.records = records;
  out.line = line;
  out.surnames = surnames;
  out.line_read = false;
  out.news.assign(records.size(), -1);
}

bool advice_name_news_at(AdviceNameNews& news, std::size_t record) {
  if (!news.line_read) {
    name_news_fill(news.names, news.line, news.surnames);
    news.line_read = true;
  }
  if (news.names.named.empty()) return false;
  signed char& answer = news.news[record];
  if (answer < 0) {
    // The records of one heard line share the answer.
    const bool same_line =
        record > 0 && news.records[record].said_text == news.records[record - 1].said_text;
    answer = (same_line ? advice_name_news_at(news, record - 1)
                        : name_news_in(news.names, news.records[record].said_text))
                 ? 1
                 : 0;
  }
  return answer != 0;
}

bool guard_advice_repeated(const AdviceRepeatContext& context, std::string_view sentence) {
  if (!guard_rule_on("advice_repeat") || context.skip || context.answer) return false;
  // No record young enough for the widest window: nothing to read the sentence for.
  if (std::none_of(context.records.begin(), context.records.end(), [&](const AdviceRecord& r) {
        return context.now_s - r.t_s < kCornerRepeatWindowS;
      }))
    return false;
  if (!advice_clause_has_substance(sentence)) return false;
  std::array<char, 256> lower_buffer;
  std::string lower_spill;
  const std::string_view lower = lower_case_into(sentence, lower_buffer, lower_spill);
  if (text_contains_any(lower, context.check_in) || text_contains_any(lower, context.let_by))
    return false;
  const std::string key =
      context.key_ready != nullptr
          ? advice_clause_key(sentence, context.key_ready->names, context.key_ready->switches)
          : advice_clause_key(sentence, context.surnames);
  const double window =
      names_corner(lower, context.corner_words) ? kCornerRepeatWindowS : kRepeatWindowS;
  const bool name_news = context.name_news_asked != nullptr || feature_on("pe.name_news");
  std::optional<std::string> bare_key;  // made only once a record is recent enough to need it
  const bool news_ready = context.name_news.size() == context.records.size();
  // A record about another driver is no repeat: asked only of a record whose
  // key matches, the answer being the same whichever is asked first.
  const auto names_differ = [&](std::size_t i) {
    if (context.name_news_asked != nullptr) return advice_name_news_at(*context.name_news_asked, i);
    if (news_ready) return context.name_news[i] != 0;
    return guard_text_names_differ(context.records[i].said_text, context.line, context.facts);
  };
  for (std::size_t i = 0; i < context.records.size(); ++i) {
    const AdviceRecord& record = context.records[i];
    const double age = context.now_s - record.t_s;
    bool same = record.key == key && age < window;
    if (!same && age < kDigitsOnlyWindowS) {
      if (!bare_key) bare_key = without_digits(key);
      same = same_without_digits(record.key, *bare_key);
    }
    if (same && !(name_news && names_differ(i))) return true;
  }
  return false;
}

}  // namespace wendivalo::engine
