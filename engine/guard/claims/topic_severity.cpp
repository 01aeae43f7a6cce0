#include "engine/guard/claims/topic_severity.h"

namespace wendivalo::engine {

TopicSeverity topic_severity_single(Topic topic, std::uint8_t severity) {
  return TopicSeverity{{topic}, false, severity};
}

}  // namespace wendivalo::engine
