// The administrators' views: race_reviews, race_log, online_now and
// download_bundle, which saves one moment bundle under
// Documents/Wendivalo/bundles. Every one needs a signed-in account ("No AI
// engineer server set" otherwise, with nothing sent), and a server failure
// reaches the page whole, never cut down to its `detail`.
//
//   commands.bodies[command_find("race_log")->id] = &race_log_body;   // the set-up's
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/commands/app_invoke_handler.h"

namespace wendivalo::app {

// "moment-{race}-{seq}.json.gz", every byte of `race` other than ASCII
// letters, digits, "-", "." and "_" as "_".
std::string bundle_file_name(std::string_view race, std::uint64_t seq);

void race_reviews_body(CommandCall& call);
void race_log_body(CommandCall& call);
void download_bundle_body(CommandCall& call);
void online_now_body(CommandCall& call);

}  // namespace wendivalo::app
