// The records the pages poll, each written as one compact JSON object with
// its keys in table order: the radio poll, the overlay state, the status
// reply with its feature state, and the import progress and update offer it
// carries. A float that is not finite is written as null; an absent value
// as null with its key. Each writer works on copies taken under the locks,
// and writes the reply straight into its text (json::Writer): a poll comes
// several times a second, and building a tree of it only to print it cost
// more than the rest of the reply.
//
//   std::string reply = radio_poll_to_json(poll);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings.h"
#include "base/json.h"
#include "collector/games/game_setup_checks.h"
#include "collector/status/live_status.h"
#include "engine/features/feature.h"

namespace wendivalo::app {

struct RadioPoll {
  std::vector<collector::RadioLine> lines;  // those above the page's `after`
  std::vector<collector::UpcomingLine> upcoming;
  collector::PttState ptt;
  collector::RoadState road;
  collector::LiveView live;
  std::vector<std::uint64_t> withdrawn;  // every number kept, whatever `after` is
};

// The poll from the live status copy: lines with a seq above `after`.
RadioPoll radio_poll_from(const collector::LiveStatus& status, std::uint64_t after);
std::string radio_poll_to_json(const RadioPoll& poll);

// The placement the overlay takes: the setting when it is one of the nine
// words, else "right".
std::string overlay_place(const std::optional<std::string>& setting);

struct OverlayState {
  bool show = false;
  std::string place;
  bool engineer_on = false;
  std::vector<collector::RadioLine> lines;
  bool listening = false;
  std::optional<base::json::Value> ptt_button;  // from the push-to-talk state
  std::optional<std::string> ui_language;
};

// From the settings and live status copies and whether a game is in front.
OverlayState overlay_state_from(const Settings& settings, const collector::LiveStatus& status,
                                bool game_in_front, std::uint64_t after);
std::string overlay_state_to_json(OverlayState state);

struct ImportProgress {
  std::uint64_t id = 0;
  std::string recording;
  double progress = 0;
  bool done = false;
  std::optional<std::uint64_t> sessions;
  std::optional<std::string> error;
};

struct UpdateOffer {
  std::string version;
  bool mandatory = false;
  std::string state;  // "ask", "later", "waiting", "downloading", "installing", "failed"
  double progress = 0;
  std::optional<std::string> error;
  // With `error`, what failed, for the driver's own words on it: "download"
  // (the package did not arrive), "check" (it arrived but failed its checks),
  // "install" (it could not be put in place) or "copy" (this copy does not
  // update itself).
  std::optional<std::string> failure = std::nullopt;
};

base::json::Value import_progress_to_value(const ImportProgress& p);
base::json::Value update_offer_to_value(const UpdateOffer& offer);

struct FeatureState {
  std::string version;  // "latest" when the set's is empty
  std::string title;
  std::map<std::string, bool> flags;            // every switch, as feature_on answers
  std::map<std::string, engine::Value> values;  // left out when empty
};

// The switches in force now: every row of the table through feature_on, and
// the installed set's version, title and values.
FeatureState feature_state_now();
base::json::Value feature_state_to_value(const FeatureState& state);

struct AppStatus {
  bool running = false;
  bool engineer_on = false;
  std::string recordings_root;
  std::optional<std::string> library_root;
  std::string backend_url;
  bool dev_server = false;
  std::optional<std::string> ui_language;
  std::string backend_language;
  bool signed_in = false;
  std::string account_email;
  bool replaying = false;
  bool debug_build = false;
  bool lmu_sync = false;
  bool lmu_extra_api = false;
  bool iracing_side_calls = false;
  collector::Ptt ptt;
  std::string overlay;
  std::uint8_t radio_volume = 100;
  std::optional<ImportProgress> import;
  std::optional<UpdateOffer> update;
  bool in_session = false;
  collector::LiveStatus lmu;
  std::vector<collector::GameSetupCheck> game_setup;
  FeatureState features;
};

// What the status reply needs besides the settings and the live status.
struct StatusInputs {
  bool running = false;
  std::string recordings_root;
  collector::Backend account;  // as engine_backend gives it
  bool replaying = false;
  bool in_session = false;
  std::optional<ImportProgress> import;
  std::optional<UpdateOffer> update;
  FeatureState features;
};

// The record from the settings and live status copies.
AppStatus app_status_from(const Settings& settings, collector::LiveStatus status,
                          StatusInputs inputs);
std::string app_status_to_json(AppStatus status);

}  // namespace wendivalo::app
