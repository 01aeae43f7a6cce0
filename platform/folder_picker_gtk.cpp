#include <gtk/gtk.h>

#include <future>
#include <memory>
#include <utility>

#include "platform/folder_picker.h"

namespace wendivalo::platform {

FolderPicker folder_picker_gtk(WebViewHost host) {
  return [host = std::move(host)]() -> std::optional<std::string> {
    auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> got = answer->get_future();
    host.post([answer] {
      GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
          nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
      auto* held = new std::shared_ptr<std::promise<std::optional<std::string>>>(answer);
      g_signal_connect(
          dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
            auto* promise =
                static_cast<std::shared_ptr<std::promise<std::optional<std::string>>>*>(data);
            std::optional<std::string> folder;
            if (response == GTK_RESPONSE_ACCEPT) {
              if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                folder = name;
                g_free(name);
              }
            }
            (*promise)->set_value(std::move(folder));
            delete promise;
            g_object_unref(d);
          }),
          held);
      gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    });
    return got.get();
  };
}

}  // namespace wendivalo::platform
