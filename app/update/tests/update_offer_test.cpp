/*
 * Checks the rules that move an update offer from state to state: what a manifest check, a "not
 * now" and a direct state change each do to it. The tables give the offer before and the expected
 * offer after as one short text, and every row starts from a fresh Updates, so rows cannot
 * influence each other. For checks, the stored update is compared too, because the offer on show
 * and the package to install have to stay in step.
 */
#include "app/update/update_offer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>


namespace wendivalo::app {
namespace {

// The url serves as a marker for telling two stored updates apart; nothing is fetched from it. The
// configuration stays null.
PendingUpdate offered(std::string version, std::string url = "https://pkg") {
  PendingUpdate p;
  p.running_version = "0.13.8";
  p.version = std::move(version);
  p.url = std::move(url);
  return p;
}

// Renders an offer as version, "m" or "-", state, progress and error, with "-" for no error.
// Progress is cut to three characters, not rounded: 0.25 becomes "0.250000" and then "0.2", and 1
// becomes "1.0".
std::string offer_text(const std::optional<UpdateOffer>& o) {
  if (!o) return "none";
  return o->version + " " + (o->mandatory ? "m" : "-") + " " + o->state + " " +
         std::to_string(o->progress).substr(0, 3) + " " + o->error.value_or("-");
}

// Every row of the check's and the not-now's transitions: the offer before,
// the event, the offer after and the lines written.
TEST(update_offer_take, follows_every_transition_of_a_check) {
  struct Case {
    const char* name;
    std::optional<UpdateOffer> before;
    std::string version;
    bool mandatory;
    std::string after;
    std::vector<std::string> lines;
    std::string stored_url;  // the stored update's after the check
  };
  // Carries an error text on purpose: the rows that start from it expect "-" at the end, which
  // shows that a new check clears the old error along with the failed state.
  const UpdateOffer failed{"0.13.9", false, "failed", 0,
                           "Download request failed with status: 404 Not Found"};
  // A line is written only when a version is newly offered, so a change of the mandatory flag
  // alone stays silent. "later" survives a check of the same version but gives way to "waiting"
  // once it turns mandatory, and to "ask" for another version. During "downloading" and
  // "installing" the check changes neither the offer nor the stored update, even for a newer
  // version, so the run in progress keeps matching what is shown.
  const Case cases[] = {
      {"no offer, optional",
       std::nullopt,
       "0.13.9",
       false,
       "0.13.9 - ask 0.0 -",
       {"[update] 0.13.8 → 0.13.9 offered (mandatory: false)"},
       "new"},
      {"no offer, mandatory",
       std::nullopt,
       "0.13.9",
       true,
       "0.13.9 m waiting 0.0 -",
       {"[update] 0.13.8 → 0.13.9 offered (mandatory: true)"},
       "new"},
      {"later, same version",
       UpdateOffer{"0.13.9", false, "later", 0, std::nullopt},
       "0.13.9",
       false,
       "0.13.9 - later 0.0 -",
       {},
       "new"},
      {"later, same version now mandatory",
       UpdateOffer{"0.13.9", false, "later", 0, std::nullopt},
       "0.13.9",
       true,
       "0.13.9 m waiting 0.0 -",
       {},
       "new"},
      {"later, another version",
       UpdateOffer{"0.13.9", false, "later", 0, std::nullopt},
       "0.14.0",
       false,
       "0.14.0 - ask 0.0 -",
       {"[update] 0.13.8 → 0.14.0 offered (mandatory: false)"},
       "new"},
      {"ask, same version",
       UpdateOffer{"0.13.9", false, "ask", 0, std::nullopt},
       "0.13.9",
       false,
       "0.13.9 - ask 0.0 -",
       {},
       "new"},
      {"waiting, same version no longer mandatory",
       UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt},
       "0.13.9",
       false,
       "0.13.9 - ask 0.0 -",
       {},
       "new"},
      {"failed, same version", failed, "0.13.9", false, "0.13.9 - ask 0.0 -", {}, "new"},
      {"failed, same version mandatory",
       failed,
       "0.13.9",
       true,
       "0.13.9 m waiting 0.0 -",
       {},
       "new"},
      {"downloading, newer version",
       UpdateOffer{"0.13.9", false, "downloading", 0.4, std::nullopt},
       "0.14.0",
       true,
       "0.13.9 - downloading 0.4 -",
       {},
       "old"},
      {"installing, newer version",
       UpdateOffer{"0.13.9", false, "installing", 1, std::nullopt},
       "0.14.0",
       false,
       "0.13.9 - installing 1.0 -",
       {},
       "old"},
  };
  for (const Case& c : cases) {
    Updates updates;
    updates.offer.offer = c.before;
    // The stored update begins with url "old" and the check brings "new", so the url left
    // afterwards tells whether the check replaced it. It is replaced even where the offer's text
    // stays the same, as in "ask, same version".
    updates.pending.update = offered("0.13.9", "old");
    std::vector<std::string> lines;
    update_offer_take(updates, offered(c.version, "new"), c.mandatory,
                      [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(offer_text(updates.offer.offer), c.after) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
    // An assertion that stops the test, because the next line dereferences the stored update.
    ASSERT_TRUE(updates.pending.update) << c.name;
    EXPECT_EQ(updates.pending.update->url, c.stored_url) << c.name;
  }
}

TEST(update_not_now, puts_off_only_an_optional_offer_that_is_not_running) {
  struct Case {
    std::optional<UpdateOffer> before;
    std::string after;
  };
  // Putting off changes the state alone: a failed optional offer becomes "later" and keeps its
  // error "boom". Mandatory offers stay as they are, failed ones included, and so do runs already
  // downloading or installing.
  const Case cases[] = {
      {std::nullopt, "none"},
      {UpdateOffer{"0.13.9", false, "ask", 0, std::nullopt}, "0.13.9 - later 0.0 -"},
      {UpdateOffer{"0.13.9", false, "failed", 0, "boom"}, "0.13.9 - later 0.0 boom"},
      {UpdateOffer{"0.13.9", false, "later", 0, std::nullopt}, "0.13.9 - later 0.0 -"},
      {UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt}, "0.13.9 m waiting 0.0 -"},
      {UpdateOffer{"0.13.9", true, "failed", 0, "boom"}, "0.13.9 m failed 0.0 boom"},
      {UpdateOffer{"0.13.9", false, "downloading", 0.5, std::nullopt},
       "0.13.9 - downloading 0.5 -"},
      {UpdateOffer{"0.13.9", false, "installing", 1, std::nullopt}, "0.13.9 - installing 1.0 -"},
  };
  for (const Case& c : cases) {
    Updates updates;
    updates.offer.offer = c.before;
    update_not_now(updates);
    EXPECT_EQ(offer_text(updates.offer.offer), c.after);
  }
}

TEST(update_set_state, replaces_state_progress_and_error_of_an_offer_only) {
  Updates updates;
  // With no offer present the call is dropped; it must not create one out of a bare state.
  update_set_state(updates, "failed", 0, "dropped");
  EXPECT_FALSE(updates.offer.offer);
  updates.offer.offer = UpdateOffer{"0.13.9", false, "failed", 0, "old error"};
  update_set_state(updates, "downloading", 0.25, std::nullopt);
  // The old error is gone because nullopt replaces it, and 0.25 reads "0.2" through the cut in
  // offer_text.
  EXPECT_EQ(offer_text(update_offer_copy(updates)), "0.13.9 - downloading 0.2 -");
}

}  // namespace
}  // namespace wendivalo::app
