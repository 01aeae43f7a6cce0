// The account tokens at rest: settings.json holds a token as "wv1:" followed
// by the Base64 of a random nonce and the libsodium secretbox of the token,
// under a 32-byte key in token.key beside it. The key file is made on the
// first protect (mode 0600, never over an existing one) in a folder of mode
// 0700; a text without the mark is a clear token and stays as it is.
//
//   SecretStore tokens = secret_store_key_file(config_folder / "token.key");
//   auto stored = tokens.protect("tok");            // "wv1:…", "" for ""
//   std::optional<std::string> clear = tokens.open(*stored);  // none: does not open here
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::platform {

inline constexpr std::string_view kSecretMark = "wv1:";

struct SecretStore {
  // The stored form of a clear token; an empty token stays empty. Fails only
  // when the key cannot be made or read.
  std::function<base::Result<std::string>(std::string_view clear)> protect;
  // The clear token of a stored form that carries the mark; none when it does
  // not open (another key, a damaged text, no key).
  std::function<std::optional<std::string>(std::string_view stored)> open;
};

// Whether a stored text carries the mark.
bool secret_is_protected(std::string_view stored);

// The libsodium store with its key at `key_path`, read once and kept.
SecretStore secret_store_key_file(std::filesystem::path key_path);

// Narrows the folder to 0700 and, when present, the key file to 0600 where
// their modes are wider; a missing folder is left missing.
void secret_store_narrow(const std::filesystem::path& folder,
                         const std::filesystem::path& key_path);

// For tests: "wv1:<" + token + ">", opened back when the brackets are there.
SecretStore secret_store_fake();

}  // namespace wendivalo::platform
