#include "engine/moments/look_closer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "base/unicode.h"
#include "base/utf.h"
#include "engine/digest/car_view.h"
#include "engine/digest/corner_reference_lines.h"
#include "engine/digest/digest_state.h"
#include "engine/digest/facts/damage_finding.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/look_corner_row.h"
#include "engine/moments/target_verdicts.h"

namespace wendivalo::engine {
namespace {

constexpr std::size_t kItemsTakenPerDecision = 2;
constexpr std::uint8_t kItemLife = 3;  // routine calls that carry an item's rows

void append(std::vector<Finding>& to, std::vector<Finding> rows) {
  std::move(rows.begin(), rows.end(), std::back_inserter(to));
}

}  // namespace

void looks_drop_same_text(std::vector<LookItem>& looks, std::string_view text) {
  std::erase_if(looks, [text](const LookItem& item) { return item.text == text; });
}

void digest_look_closer(DigestState& digest, std::span<const std::string> items) {
  if (!feature_on("s4.look_closer")) return;
  std::vector<LookItem>& looks = digest.moment.looks;
  std::size_t taken = 0;
  for (const std::string& item : items) {
    if (taken == kItemsTakenPerDecision) break;
    const std::string_view text = base::trim_white_space(item);
    if (text.empty()) continue;
    looks_drop_same_text(looks, text);
    looks.push_back(LookItem{std::string(text), kItemLife});
    ++taken;
  }
  if (looks.size() > kLookItemsHeld)
    looks.erase(looks.begin(),
                looks.begin() + static_cast<std::ptrdiff_t>(looks.size() - kLookItemsHeld));
}

void digest_look_rows(DigestState& digest, const snapshot::GameSnapshot& snapshot,
                      const Facts& facts, EngineerContext& context) {
  bool car_shown = false;
  for (LookItem& item : digest.moment.looks) {
    if (item.life > 0) --item.life;
    const std::string_view text = item.text;
    const std::size_t colon = text.find(':');
    const std::string kind = base::to_lower(base::trim_white_space(text.substr(0, colon)));
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);

    if (kind == "car" || kind == "tyres" || kind == "tires") {
      if (car_shown) continue;
      car_shown = true;
      context.you.car = digest_player_car_view(digest, snapshot);
      context.look.push_back(digest_car_look_row(facts));
    } else if (kind == "track") {
      if (feature_on("s4.corner_book"))
        append(context.look, digest_corner_book_text(digest, facts));
    } else if (kind == "fight") {
      append(context.look, target_verdicts(facts));
    } else if (kind == "corner") {
      if (std::optional<Finding> row = look_corner_row(digest, value, facts))
        context.look.push_back(std::move(*row));
    }
  }
  std::erase_if(digest.moment.looks, [](const LookItem& item) { return item.life == 0; });
}

}  // namespace wendivalo::engine
