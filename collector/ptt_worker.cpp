#include "collector/ptt_worker.h"

#include <chrono>
#include <thread>
#include <utility>

namespace wendivalo::collector {

void ptt_worker(std::shared_ptr<SessionFolder> folder, std::shared_ptr<const std::atomic<bool>> stop,
                PttConfig config) {
  (void)folder;
  (void)config;
  // No microphone intake exists yet: the worker only waits for the end of the run.
  while (!stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace wendivalo::collector
