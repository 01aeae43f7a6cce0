// The push-to-talk worker of a collector run: it listens to the microphone
// while push-to-talk is configured and hands each finished take to the
// session folder's queue, and it ends by itself once the run's stop flag is
// raised. Whoever raises the flag while the worker runs also calls its
// notify_all, since the worker sleeps on it.
#pragma once

#include <atomic>
#include <memory>

#include "collector/collector_config.h"
#include "collector/session_folder.h"

namespace wendivalo::collector {

void ptt_worker(std::shared_ptr<SessionFolder> folder, std::shared_ptr<const std::atomic<bool>> stop,
                PttConfig config);

}  // namespace wendivalo::collector
