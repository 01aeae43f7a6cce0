#include "collector/ptt/ptt_worker.h"

#include <utility>

namespace wendivalo::collector {

void ptt_worker(std::shared_ptr<SessionFolder> folder, std::shared_ptr<const std::atomic<bool>> stop,
                PttConfig config) {
  (void)folder;
  (void)config;
  // No microphone intake exists yet: the worker only waits for the end of the
  // run, asleep until the run raises the flag and wakes it.
  stop->wait(false);
}

}  // namespace wendivalo::collector
