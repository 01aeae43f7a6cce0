// Writes the embedded page asset table: each file as one Brotli stream, the
// script hashes, and the policy header that names them.
//
//   ui_asset_table <out.cpp> </path>=<file> ...

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Entry {
  std::string path;
  std::string file;
  std::string bytes;
  std::string brotli;
};

std::string_view content_type_of(std::string_view path) {
  struct Kind {
    std::string_view ending;
    std::string_view type;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".mp3", "audio/mpeg"},
      {".woff2", "font/woff2"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
  };
  for (const auto& kind : kinds) {
    if (path.size() > kind.ending.size() && path.ends_with(kind.ending)) {
      return kind.type;
    }
  }
  return {};
}

bool read_file(const std::string& name, std::string& out) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Files of an already compressed kind (the clips, fonts and images) gain next
// to nothing from the slowest setting, which takes seconds on the clips.
int quality_for(std::string_view path) {
  for (const std::string_view ending : {".mp3", ".woff2", ".png"}) {
    if (path.ends_with(ending)) {
      return 5;
    }
  }
  return BROTLI_MAX_QUALITY;
}

std::string compress(const std::string& bytes, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(size);
  return out;
}

std::string script_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

// The bytes as string literals of three-digit octal escapes and plain
// printable characters: a compiler reads these many times faster than a list
// of numbers, which matters with the clips in the table.
void write_bytes(std::ostream& out, const std::string& bytes) {
  static constexpr char digits[] = "01234567";
  int column = 0;
  out << '"';
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
      ++column;
    } else {
      out << '\\' << digits[c >> 6] << digits[(c >> 3) & 7] << digits[c & 7];
      column += 4;
    }
    if (column >= 96) {
      out << "\"\n\"";
      column = 0;
    }
  }
  out << '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || sodium_init() < 0) {
    std::fprintf(stderr, "usage: ui_asset_table <out.cpp> </path>=<file> ...\n");
    return 2;
  }
  std::vector<Entry> entries;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos || !arg.starts_with('/')) {
      std::fprintf(stderr, "ui_asset_table: not </path>=<file>: %s\n", argv[i]);
      return 2;
    }
    Entry entry{std::string(arg.substr(0, eq)), std::string(arg.substr(eq + 1)), {}, {}};
    if (content_type_of(entry.path).empty()) {
      std::fprintf(stderr, "ui_asset_table: no content type for %s\n", entry.path.c_str());
      return 1;
    }
    if (!read_file(entry.file, entry.bytes)) {
      std::fprintf(stderr, "ui_asset_table: cannot read %s\n", entry.file.c_str());
      return 1;
    }
    entries.push_back(std::move(entry));
  }
  // Up to four threads, each taking the next file; the results do not depend
  // on the order.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      entries[i].brotli = compress(entries[i].bytes, quality_for(entries[i].path));
    }
  };
  {
    std::vector<std::jthread> threads;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned i = 0; i < count; ++i) {
      threads.emplace_back(work);
    }
  }
  for (const auto& entry : entries) {
    if (entry.brotli.empty()) {
      std::fprintf(stderr, "ui_asset_table: cannot compress %s\n", entry.file.c_str());
      return 1;
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.path < b.path; });
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].path == entries[i - 1].path) {
      std::fprintf(stderr, "ui_asset_table: %s named twice\n", entries[i].path.c_str());
      return 1;
    }
  }

  std::string policy = "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'";
  for (const auto& entry : entries) {
    if (entry.path.ends_with(".js")) {
      policy += ' ';
      policy += script_source(entry.bytes);
    }
  }

  std::ostringstream out;
  out << "// Generated by ui_asset_table; do not edit.\n#include \"ui/asset_table.h\"\n\nnamespace "
         "{\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "// " << entries[i].path << "\nconst char asset_" << i << "[] =\n";
    write_bytes(out, entries[i].brotli);
    out << ";\n";
  }
  out << "}  // namespace\n\nnamespace wendivalo::ui {\n\n";
  out << "std::span<const Asset> generated_assets() {\n  static const Asset table[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "      {\"" << entries[i].path << "\", \"" << content_type_of(entries[i].path)
        << "\", std::string_view(asset_" << i << ", " << entries[i].brotli.size() << "), "
        << entries[i].bytes.size() << "},\n";
  }
  if (entries.empty()) {
    out << "      {},\n";
  }
  out << "  };\n  return std::span<const Asset>(table, " << entries.size() << ");\n}\n\n";
  out << "std::string_view generated_content_security_policy() {\n  return \"" << policy
      << "\";\n}\n\n";
  out << "}  // namespace wendivalo::ui\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  return file ? 0 : 1;
}
