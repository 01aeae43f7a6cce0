// The reply of the pages' upload pipeline view: this PC's name for the
// server, the saved sessions whose last send failed, and the upload state of
// every recording folder seen since the program started. A free-form JSON
// object, so its keys (and each upload item's) come out in byte order:
//
//   {"device":"RIG-1","sync_errors":{"1718-race1":"backend 500: …"},
//    "uploads":[{"error":null,"name":"1718-lmu","sent":0,"state":"recording","total":4096}]}
//
// Built from copies taken under the sync and upload locks; no lock is held
// while it is written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "collector/records/request_pieces.h"

namespace wendivalo::app {

struct PipelineState {
  std::string device;                              // driver_identity()
  std::map<std::string, std::string> sync_errors;  // session id -> message
  std::vector<collector::UploadStatus> uploads;    // in ascending name order
};

// The state now: the device name, and copies of the session sync's errors
// and of the process's upload states.
PipelineState pipeline_state_now();

std::string pipeline_state_to_json(const PipelineState& state);

}  // namespace wendivalo::app
