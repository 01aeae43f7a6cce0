// The replies of the recordings page: the list of recording folders and the
// analysis of one, each as compact JSON with its keys in table order, an
// absent value as null with its key and a float that is not finite as null.
// Objects from the files (meta.json, event data, REST bodies) keep their keys
// in byte order. Each is written straight into one growing text.
//
//   std::string reply = recordings_list_to_json(collector::recordings_list_sorted(root));
#pragma once

#include <string>
#include <vector>

#include "collector/recording/recording_analysis.h"
#include "collector/recording/recording_folders.h"

namespace wendivalo::app {

// [{"path","started_unix","duration_s","bytes","collector_version","has_game_data"}, ...]
std::string recordings_list_to_json(std::vector<collector::RecordingListEntry> list);

// {"path","meta","duration_s","files","sessions","state_changes","events","rate","endpoints"};
// a file as [name, bytes], a phase as [t_s, phase].
std::string recording_analysis_to_json(collector::RecordingAnalysis analysis);

}  // namespace wendivalo::app
