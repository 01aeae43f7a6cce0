#include "platform/folder_picker_fake.h"

#include <utility>

namespace wendivalo::platform {

FolderPicker folder_picker_fake(std::shared_ptr<FakeFolderPickerState> state,
                                const WebViewHost& host) {
  return FolderPicker{
      [state = std::move(state), on_loop = host.on_loop_thread](FolderChosen chosen) {
        ++state->opened;
        if (!on_loop || !on_loop()) ++state->opened_off_loop;
        chosen(state->answer);
      }};
}

}  // namespace wendivalo::platform
