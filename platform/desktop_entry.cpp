// The desktop module's one export: the table of its desktop functions.
#include "platform/desktop_module.h"

namespace {

const wendivalo::platform::DesktopTable kTable{
    .web_view_gtk = wendivalo::platform::web_view_gtk,
    .folder_picker_gtk = wendivalo::platform::folder_picker_gtk,
    .notifier_libnotify = wendivalo::platform::notifier_libnotify,
    .controllers_sdl_open = wendivalo::platform::controllers_sdl_open,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const wendivalo::platform::DesktopTable*
wendivalo_desktop_table() {
  return &kTable;
}
