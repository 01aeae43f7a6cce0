#include "collector/server/gzip.h"

#include <zlib.h>

#include <limits>

namespace wendivalo::collector {

base::Result<std::string> gzip_compress(std::string_view text, int level) {
  if (text.size() > std::numeric_limits<uInt>::max()) {
    return base::fail("gzip: a text of " + std::to_string(text.size()) + " bytes is too long");
  }
  z_stream z{};
  // 15 window bits, plus 16 for a gzip header instead of zlib's.
  if (int r = deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY); r != Z_OK) {
    return base::fail(std::string("gzip: ") + (z.msg ? z.msg : zError(r)));
  }
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = deflate(&z, Z_FINISH);
  const std::string message = z.msg ? z.msg : zError(r);
  const uLong written = z.total_out;
  deflateEnd(&z);
  // deflateBound leaves room for the whole output, so one call finishes.
  if (r != Z_STREAM_END) return base::fail("gzip: " + message);
  out.resize(written);
  return out;
}

}  // namespace wendivalo::collector
