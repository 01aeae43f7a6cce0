// A folder chooser for tests that answers at once with a set folder, or with
// none as if closed without a choice, and counts how often it was opened and
// whether each time it was on the event-loop thread.
//
//   FakeFolderPicker fake;
//   fake.answer = "/tmp/rec";
//   services.picker = fake.picker(host);
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/folder_picker.h"
#include "platform/webview/web_view_host.h"

namespace wendivalo::platform {

struct FakeFolderPickerState {
  std::optional<std::string> answer;
  std::atomic<int> opened{0};
  std::atomic<int> opened_off_loop{0};
};

// `host` tells whether an opening happens on its event-loop thread.
FolderPicker folder_picker_fake(std::shared_ptr<FakeFolderPickerState> state,
                                const WebViewHost& host);

}  // namespace wendivalo::platform
