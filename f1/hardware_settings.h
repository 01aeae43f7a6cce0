// The game's hardware settings file on disk: finding it under the documents
// folder, reading its UDP telemetry settings and turning telemetry on.
//
// A rewrite changes only the values of the `<udp` element and keeps the file's
// encoding and byte order mark. Before the first rewrite the file is copied
// once to "hardware_settings_config.xml.wendivalo-backup" beside it; that copy
// is never overwritten. Both files are saved through a temporary file and a
// rename, so a crash leaves the old file or the new one. A file whose bytes do
// not decode is never written. Errors are the file layer's own texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/result.h"
#include "f1/udp_settings.h"

namespace wendivalo::f1 {

// "My Games/F1 25/hardwaresettings/hardware_settings_config.xml", else the same
// under the first folder of My Games whose ASCII letters and digits read
// "f125" in any case (F1_25, f1-25). Unreadable folders just give nothing.
std::optional<std::filesystem::path> f1_find_hardware_settings(
    const std::filesystem::path& documents);

// A read failure is an error; a file that does not decode or has no `<udp`
// element gives no settings.
base::Result<std::optional<F1UdpSettings>> f1_read_udp_settings(
    const std::filesystem::path& settings_file);

// True when the file was rewritten to send to 127.0.0.1:`port`; false when
// there was nothing to write (undecodable text, no element, values already
// set). Errors from reading, the backup or the replacement are returned as is.
base::Result<bool> f1_enable_udp_telemetry(const std::filesystem::path& settings_file,
                                           std::uint16_t port);

}  // namespace wendivalo::f1
