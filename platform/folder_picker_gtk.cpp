#include <gtk/gtk.h>

#include <utility>

#include "platform/folder_picker.h"

namespace wendivalo::platform {

FolderPicker folder_picker_gtk() {
  return FolderPicker{[](FolderChosen chosen) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    auto* held = new FolderChosen(std::move(chosen));
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       auto* answer = static_cast<FolderChosen*>(data);
                       std::optional<std::string> folder;
                       if (response == GTK_RESPONSE_ACCEPT) {
                         if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                           folder = name;
                           g_free(name);
                         }
                       }
                       (*answer)(std::move(folder));
                       delete answer;
                       g_object_unref(d);
                     }),
                     held);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }};
}

}  // namespace wendivalo::platform
