/*
 * Feeds hand-built live statuses to setup_game_checks and compares the entries it returns with the
 * ones each table row wants, then pins the JSON and the words those entries are written with. The
 * three row tests share one path: a fresh LiveStatus gets one installed game and its link data,
 * the row's optional want becomes a list of zero or one entries, and the two lists are compared.
 * Later tests put several games in one status, because there the state of one game decides whether
 * the entry of another is shown.
 */
#include "collector/games/game_setup_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/json_writer.h"

namespace wendivalo::collector {

// Failures print the entry as the pages would get it.
void PrintTo(const GameSetupCheck& check, std::ostream* os) {
  *os << base::json::write_compact(game_setup_check_to_value(check));
}

namespace {

namespace json = base::json;
using S = GameSetupState;
using H = GameSetupHint;

// Leaves name and supported at their defaults, so the wanted entries rest on id, installed and
// running alone.
GameEntry game(std::string id, bool installed, bool running) {
  GameEntry g;
  g.id = std::move(id);
  g.installed = installed;
  g.running = running;
  return g;
}

// The fields not passed here keep their defaults, so a want built by this call alone also claims
// that port, ours, ip and error are unset and broadcast is false. An entry that comes back with a
// stray port fails the comparison.
GameSetupCheck check(std::string game, S state, H hint) {
  GameSetupCheck c;
  c.game = std::move(game);
  c.state = state;
  c.hint = hint;
  return c;
}

// Works on its own copy and returns it, which lets a table row nest the calls in one expression:
// with_port(check("f1_25", S::ok, H::ready), 20777).
GameSetupCheck with_port(GameSetupCheck c, std::uint16_t port) {
  c.port = port;
  return c;
}

// Goes through the list writer, so a comparison of two results covers the keys that reach the
// JSON, and a mismatch shows up as readable text.
std::string written(const std::vector<GameSetupCheck>& list) {
  return json::write_compact(game_setup_checks_to_value(list));
}

TEST(setup_game_checks, le_mans_ultimate_rows) {
  struct Row {
    bool running, shm_connected, plugins_needed;
    std::optional<GameSetupCheck> want;
  };
  // The eight rows are the full set of 2 x 2 x 2 combinations. A connection with the game running
  // gives ready whatever plugins_needed says. Without the connection a running game splits on that
  // flag: needs_user when it is set, waiting when it is not. A closed game gives the unread entry,
  // unless the connection is still up, which gives no entry.
  const Row rows[] = {
      {true, true, false, check("lmu", S::ok, H::ready)},
      {true, true, true, check("lmu", S::ok, H::ready)},
      {true, false, true, check("lmu", S::needs_user, H::lmu_plugins)},
      {true, false, false, check("lmu", S::unknown, H::waiting)},
      {false, false, false, check("lmu", S::unread, H::lmu_check)},
      {false, false, true, check("lmu", S::unread, H::lmu_check)},
      {false, true, false, std::nullopt},
      {false, true, true, std::nullopt},
  };
  for (const Row& row : rows) {
    // Message writes a bool as a word, so the row {true, false, true} is traced as truefalsetrue.
    SCOPED_TRACE(::testing::Message() << row.running << row.shm_connected << row.plugins_needed);
    LiveStatus s;
    s.games = {game("lmu", true, row.running)};
    s.shm_connected = row.shm_connected;
    s.plugins_needed = row.plugins_needed;
    // A row without a want turns into an empty list, so it fails on an unexpected entry just as
    // the others fail on a wrong one.
    std::vector<GameSetupCheck> want;
    if (row.want) want.push_back(*row.want);
    EXPECT_EQ(setup_game_checks(s), want);
  }
}

TEST(setup_game_checks, f1_rows) {
  const F1SetupElsewhere unicast{"192.168.1.20", 20999, false};
  const F1SetupElsewhere broadcast{"192.168.1.255", 20999, true};
  // For this verdict, port is the one found in the game's setup (20999) and ours is the port of
  // the link (20777). The ip is passed on from the verdict as well.
  GameSetupCheck elsewhere_want = check("f1_25", S::needs_user, H::f1_elsewhere);
  elsewhere_want.ip = "192.168.1.20";
  elsewhere_want.port = 20999;
  elsewhere_want.ours = 20777;
  GameSetupCheck broadcast_want = check("f1_25", S::needs_user, H::f1_broadcast);
  broadcast_want.ip = "192.168.1.255";
  broadcast_want.port = 20999;
  broadcast_want.ours = 20777;
  broadcast_want.broadcast = true;
  // Here ours comes from the verdict, F1SetupOtherApp{20777, 20778}, and not from the link, whose
  // port is 20777 in each row. Port is the one the other program holds, so the two numbers differ
  // from the elsewhere case in both place and source.
  GameSetupCheck other_app_want = check("f1_25", S::needs_user, H::f1_other_app);
  other_app_want.port = 20777;
  other_app_want.ours = 20778;
  // The error text is carried in the entry just for a running game. The closed rows that also have
  // err set want either a plain f1_check entry or none.
  GameSetupCheck port_error = with_port(check("f1_25", S::needs_user, H::f1_port), 20777);
  port_error.error = "port 20777: Address already in use";

  struct Row {
    const char* name;
    bool running;
    bool connected;
    std::optional<std::string> error;
    std::optional<F1Setup> setup;
    std::optional<GameSetupCheck> want;
  };
  const std::optional<std::string> no_error;
  const std::optional<std::string> err = "port 20777: Address already in use";
  // The rows pin an order of precedence. A connected link wins over everything, then turn_on wins
  // whether or not the game runs and despite an error. After that a closed game gives the unread
  // entry for no verdict or not_found and nothing for the other verdicts. A running game reports
  // the error ahead of no verdict, ready and not_found, and without an error each verdict has its
  // own hint.
  const Row rows[] = {
      {"connected wins over an error", true, true, err, F1SetupCloseGame{},
       with_port(check("f1_25", S::ok, H::ready), 20777)},
      {"connected while closed", false, true, no_error, std::nullopt,
       with_port(check("f1_25", S::ok, H::ready), 20777)},
      {"turn_on while closed", false, false, no_error, F1SetupTurnOn{20777},
       with_port(check("f1_25", S::fixing, H::setting_up), 20777)},
      {"turn_on while running, with an error", true, false, err, F1SetupTurnOn{20777},
       with_port(check("f1_25", S::fixing, H::setting_up), 20777)},
      {"no verdict, closed", false, false, err, std::nullopt,
       with_port(check("f1_25", S::unread, H::f1_check), 20777)},
      {"no verdict, running, error", true, false, err, std::nullopt, port_error},
      {"no verdict, running", true, false, no_error, std::nullopt,
       with_port(check("f1_25", S::unknown, H::waiting), 20777)},
      {"closed, not_found", false, false, no_error, F1SetupNotFound{},
       with_port(check("f1_25", S::unread, H::f1_check), 20777)},
      {"closed, ready", false, false, no_error, F1SetupReady{20777}, std::nullopt},
      {"closed, close_game", false, false, err, F1SetupCloseGame{}, std::nullopt},
      {"closed, other_app", false, false, no_error, F1SetupOtherApp{20777, 20778}, std::nullopt},
      {"closed, elsewhere", false, false, no_error, unicast, std::nullopt},
      {"running, error over ready", true, false, err, F1SetupReady{20777}, port_error},
      {"running, error over not_found", true, false, err, F1SetupNotFound{}, port_error},
      {"running, not_found", true, false, no_error, F1SetupNotFound{},
       with_port(check("f1_25", S::needs_user, H::f1_udp), 20777)},
      {"running, ready", true, false, no_error, F1SetupReady{20777},
       with_port(check("f1_25", S::unknown, H::waiting), 20777)},
      {"running, close_game", true, false, no_error, F1SetupCloseGame{},
       with_port(check("f1_25", S::needs_restart, H::f1_close), 20777)},
      {"running, other_app", true, false, no_error, F1SetupOtherApp{20777, 20778}, other_app_want},
      {"running, elsewhere", true, false, no_error, unicast, elsewhere_want},
      {"running, broadcasting", true, false, no_error, broadcast, broadcast_want},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LiveStatus s;
    s.games = {game("f1_25", true, row.running)};
    F1Link link;
    // Rows without a verdict can take their 20777 from nowhere but this field, so they show that
    // the link's port is passed on even before a setup has been read.
    link.port = 20777;
    link.connected = row.connected;
    link.error = row.error;
    link.setup = row.setup;
    s.f1 = link;
    std::vector<GameSetupCheck> want;
    if (row.want) want.push_back(*row.want);
    // Compares the written lists, so a failure prints both as JSON, including the ip, ours and
    // error values that set the F1 entries apart.
    EXPECT_EQ(written(setup_game_checks(s)), written(want));
  }
}

TEST(setup_game_checks, iracing_rows) {
  struct Row {
    bool running;
    bool connected;
    std::optional<IracingSetup> setup;
    std::optional<GameSetupCheck> want;
  };
  using I = IracingSetup;
  // Connected and turn_on take precedence as they do for F1, but two cases differ. not_found stays
  // an unread entry even while the sim runs, where F1 asks the user to act, and a closed sim
  // without a verdict gives no entry at all, where F1 gives its unread one.
  const Row rows[] = {
      {true, true, I::close_sim, check("iracing", S::ok, H::ready)},
      {false, true, std::nullopt, check("iracing", S::ok, H::ready)},
      {false, false, I::turn_on, check("iracing", S::fixing, H::setting_up)},
      {true, false, I::turn_on, check("iracing", S::fixing, H::setting_up)},
      {false, false, I::not_found, check("iracing", S::unread, H::ir_check)},
      {false, false, I::ready, std::nullopt},
      {false, false, I::close_sim, std::nullopt},
      {false, false, std::nullopt, std::nullopt},
      {true, false, I::close_sim, check("iracing", S::needs_restart, H::ir_close)},
      {true, false, I::not_found, check("iracing", S::unread, H::ir_check)},
      {true, false, I::ready, check("iracing", S::unknown, H::waiting)},
      {true, false, std::nullopt, check("iracing", S::unknown, H::waiting)},
  };
  for (const Row& row : rows) {
    // The verdict is traced by its number, with -1 for a row that has none.
    SCOPED_TRACE(::testing::Message()
                 << row.running << row.connected << (row.setup ? int(*row.setup) : -1));
    LiveStatus s;
    s.games = {game("iracing", true, row.running)};
    IracingLink link;
    link.connected = row.connected;
    link.setup = row.setup;
    s.iracing = link;
    std::vector<GameSetupCheck> want;
    if (row.want) want.push_back(*row.want);
    EXPECT_EQ(setup_game_checks(s), want);
  }
}

TEST(setup_game_checks, needs_an_installed_game_and_its_link) {
  LiveStatus s;
  EXPECT_TRUE(setup_game_checks(s).empty()) << "no game known";

  // All three are running and both links exist, which leaves the missing install as the reason for
  // the empty list.
  s.games = {game("lmu", false, true), game("f1_25", false, true), game("iracing", false, true)};
  s.f1 = F1Link{};
  s.iracing = IracingLink{};
  EXPECT_TRUE(setup_game_checks(s).empty()) << "running but not installed";

  // lmu is left out on purpose of this step: it has no optional link to be missing, and a running,
  // installed lmu would give an entry of its own with or without the connection.
  s.games = {game("f1_25", true, true), game("iracing", true, true)};
  s.f1.reset();
  s.iracing.reset();
  EXPECT_TRUE(setup_game_checks(s).empty()) << "installed, but no link part yet";
}

// Both other games get data that would produce an entry on their own: a running F1 with an error
// gives f1_port, and a running iRacing with close_sim gives ir_close. Their absence therefore
// comes from the lmu connection and not from a lack of anything to say.
TEST(setup_game_checks, le_mans_ultimate_attached_hides_the_other_games) {
  LiveStatus s;
  s.games = {game("lmu", true, true), game("f1_25", true, true), game("iracing", true, true)};
  s.shm_connected = true;
  F1Link f1;
  f1.error = "port 20777: Address already in use";
  f1.setup = F1SetupCloseGame{};
  s.f1 = f1;
  IracingLink ir;
  ir.setup = IracingSetup::close_sim;
  s.iracing = ir;
  EXPECT_EQ(setup_game_checks(s), std::vector<GameSetupCheck>{check("lmu", S::ok, H::ready)});

  s.games[0].running = false;  // attached but its program not seen: no entry at all
  // The other two games still run with the same links, so the empty list shows that the connection
  // hides them even when lmu itself has no entry to put in their place.
  EXPECT_TRUE(setup_game_checks(s).empty());
}

// An unread entry of a closed game is shown just as long as no game runs. The test moves through
// three states of one status: nothing runs, a listed game runs, and a game outside the three runs.
TEST(setup_game_checks, unread_entries_of_closed_games_go_once_a_game_runs) {
  LiveStatus s;
  s.games = {game("lmu", true, false), game("f1_25", true, false), game("iracing", true, false)};
  F1Link f1;
  f1.port = 20777;
  s.f1 = f1;  // no verdict yet
  IracingLink ir;
  ir.setup = IracingSetup::not_found;
  s.iracing = ir;
  EXPECT_EQ(setup_game_checks(s),
            (std::vector<GameSetupCheck>{check("lmu", S::unread, H::lmu_check),
                                         with_port(check("f1_25", S::unread, H::f1_check), 20777),
                                         check("iracing", S::unread, H::ir_check)}))
      << "nothing runs: every unread entry stays, in the fixed game order";

  // Index 2 is iracing. lmu and f1_25 stay closed, so their unread entries drop out, while
  // not_found on the running sim still gives its own.
  s.games[2].running = true;
  EXPECT_EQ(setup_game_checks(s),
            std::vector<GameSetupCheck>{check("iracing", S::unread, H::ir_check)})
      << "the running game's own unread entry stays";

  s.games[2].running = false;
  // This entry is not installed and has no checks, yet its running flag is enough to clear all
  // three unread entries.
  s.games.push_back(game("other", false, true));  // any running entry counts
  EXPECT_TRUE(setup_game_checks(s).empty());
}

TEST(game_setup_check_to_value, writes_every_key_in_order_with_nulls) {
  // An entry with nothing optional filled in shows that unset fields are written as null and keep
  // their keys, so a reader of the JSON finds the same eight keys in every entry.
  GameSetupCheck bare = check("lmu", S::needs_restart, H::lmu_plugins);
  EXPECT_EQ(json::write_compact(game_setup_check_to_value(bare)),
            R"({"game":"lmu","state":"needs_restart","hint":"lmu_plugins","port":null,)"
            R"("ours":null,"ip":null,"broadcast":false,"error":null})");

  GameSetupCheck full = check("f1_25", S::needs_user, H::f1_broadcast);
  full.port = 20999;
  // The largest 16-bit value, which would come out negative if it passed through a signed 16-bit
  // number on its way to the text.
  full.ours = 65535;
  full.ip = "192.168.1.255";
  full.broadcast = true;
  full.error = "port 20777: x";
  EXPECT_EQ(written({full}),
            R"([{"game":"f1_25","state":"needs_user","hint":"f1_broadcast","port":20999,)"
            R"("ours":65535,"ip":"192.168.1.255","broadcast":true,"error":"port 20777: x"}])");
  // No entries means an empty array, not null.
  EXPECT_EQ(written({}), "[]");
}

// The words are spelled out here in full, so that renaming one in the code fails a test before it
// changes what readers of the JSON have to match.
TEST(game_setup_words, are_the_documented_words) {
  const std::pair<S, const char*> states[] = {{S::ok, "ok"},
                                              {S::fixing, "fixing"},
                                              {S::needs_restart, "needs_restart"},
                                              {S::needs_user, "needs_user"},
                                              {S::unknown, "unknown"},
                                              {S::unread, "unread"}};
  for (const auto& [state, word] : states) EXPECT_EQ(game_setup_state_word(state), word);
  const std::pair<H, const char*> hints[] = {{H::waiting, "waiting"},
                                             {H::setting_up, "setting_up"},
                                             {H::ready, "ready"},
                                             {H::lmu_check, "lmu_check"},
                                             {H::lmu_plugins, "lmu_plugins"},
                                             {H::f1_check, "f1_check"},
                                             {H::f1_udp, "f1_udp"},
                                             {H::f1_close, "f1_close"},
                                             {H::f1_other_app, "f1_other_app"},
                                             {H::f1_elsewhere, "f1_elsewhere"},
                                             {H::f1_broadcast, "f1_broadcast"},
                                             {H::f1_port, "f1_port"},
                                             {H::ir_check, "ir_check"},
                                             {H::ir_close, "ir_close"}};
  for (const auto& [hint, word] : hints) EXPECT_EQ(game_setup_hint_word(hint), word);
}

// The event form sorts its keys, so ours comes before port and state comes last:
// F1SetupOtherApp{20777, 20778} gives ours, port, state. The last check sets it against the status
// form of the same elsewhere verdict, which has state, ip, port, broadcast. The two orders must
// not be mixed up when a field is added.
TEST(f1_setup_event_value, writes_the_keys_in_byte_order) {
  struct Row {
    F1Setup setup;
    const char* want;
  };
  const Row rows[] = {
      {F1SetupNotFound{}, R"({"state":"not_found"})"},
      {F1SetupReady{20777}, R"({"port":20777,"state":"ready"})"},
      {F1SetupTurnOn{20778}, R"({"port":20778,"state":"turn_on"})"},
      {F1SetupCloseGame{}, R"({"state":"close_game"})"},
      {F1SetupOtherApp{20777, 20778}, R"({"ours":20778,"port":20777,"state":"other_app"})"},
      {F1SetupElsewhere{"10.0.0.2", 20777, true},
       R"({"broadcast":true,"ip":"10.0.0.2","port":20777,"state":"elsewhere"})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.want);
    EXPECT_EQ(json::write_compact(f1_setup_event_value(row.setup)), row.want);
  }
  // The status form of the same verdict keeps `state` first.
  EXPECT_EQ(json::write_compact(f1_setup_to_value(F1SetupElsewhere{"10.0.0.2", 20777, true})),
            R"({"state":"elsewhere","ip":"10.0.0.2","port":20777,"broadcast":true})");
}

}  // namespace
}  // namespace wendivalo::collector
