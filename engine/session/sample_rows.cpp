#include "engine/session/sample_rows.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace wendivalo::engine {
namespace {

// Rows of the packer's passes a push_back goes through: a full chunk is
// packed within 2 * 4096 / 64 = 128 pushes, long before the next fills.
constexpr std::size_t kPackShare = 64;

}  // namespace

SampleRows::const_iterator::const_iterator(const SampleRows* rows, std::size_t i)
    : rows_(rows), i_(i) {
  load();
}

SampleRows::const_iterator& SampleRows::const_iterator::operator++() {
  ++i_;
  load();
  return *this;
}

// Reads row i_ into row_: from a packed chunk, the next row of the reader.
void SampleRows::const_iterator::load() {
  if (i_ < rows_->size()) row_ = rows_->row_at(i_, reader_);
}

SampleRows::SampleRows(std::initializer_list<TrackerSample> rows) {
  for (const TrackerSample& row : rows) push_back(row);
}

SampleRows::SampleRows(const std::vector<TrackerSample>& rows) {
  for (const TrackerSample& row : rows) push_back(row);
}

SampleRows::SampleRows(const SampleRows& other)
    : packed_(other.packed_), full_(other.full_), open_(other.open_) {}

SampleRows& SampleRows::operator=(const SampleRows& other) {
  if (this == &other) return *this;
  packed_ = other.packed_;
  full_ = other.full_;
  packer_ = {};
  open_ = other.open_;
  cursor_ = {};
  return *this;
}

// The packer's rows live in the full chunk, which moves with its pointer.
SampleRows::SampleRows(SampleRows&& other) noexcept
    : packed_(std::move(other.packed_)),
      full_(std::move(other.full_)),
      packer_(std::move(other.packer_)),
      open_(std::move(other.open_)) {
  other.clear();
}

SampleRows& SampleRows::operator=(SampleRows&& other) noexcept {
  if (this == &other) return *this;
  packed_ = std::move(other.packed_);
  full_ = std::move(other.full_);
  packer_ = std::move(other.packer_);
  open_ = std::move(other.open_);
  cursor_ = {};
  other.clear();
  return *this;
}

TrackerSample SampleRows::row_at(std::size_t i, SampleChunkReader& reader) const {
  const std::size_t packed_rows = this->packed_rows();
  if (i >= packed_rows) {
    const std::size_t in_plain = i - packed_rows;
    return full_ && in_plain < kChunkRows ? (*full_)[in_plain] : open_[i - plain_from()];
  }
  const SampleChunk* chunk = packed_[i / kChunkRows].get();
  const std::size_t in_chunk = i % kChunkRows;
  // The reader's last row is row `reader.row - 1`: it may be asked again.
  if (reader.chunk != chunk || reader.row > in_chunk + 1) reader = SampleChunkReader{chunk};
  while (reader.row <= in_chunk) sample_chunk_next(reader);
  return std::bit_cast<TrackerSample>(reader.last);
}

TrackerSample SampleRows::operator[](std::size_t i) const { return row_at(i, cursor_); }

TrackerSample SampleRows::at(std::size_t i) const {
  if (i >= size()) throw std::out_of_range("SampleRows::at");
  return (*this)[i];
}

void SampleRows::pack_a_share() {
  if (packer_.rows.data() != full_->data()) packer_ = sample_chunk_packer(*full_);
  if (!sample_chunk_pack_some(packer_, kPackShare)) return;
  packed_.push_back(std::make_shared<const SampleChunk>(std::move(packer_.chunk)));
  packer_ = {};
  full_.reset();
}

void SampleRows::push_back(const TrackerSample& row) {
  if (full_) pack_a_share();
  // Room for the whole chunk at once: no step copies the rows to grow.
  if (open_.capacity() < kChunkRows) open_.reserve(kChunkRows);
  open_.push_back(row);
  if (open_.size() < kChunkRows) return;
  // A copy that grew without packing: the old full chunk is packed now.
  while (full_) pack_a_share();
  full_ = std::make_shared<const std::vector<TrackerSample>>(std::move(open_));
  open_ = {};
}

void SampleRows::resize(std::size_t count) {
  if (count >= size()) {
    while (size() < count) push_back(TrackerSample{});
    return;
  }
  const std::size_t plain_from = this->plain_from();
  if (count >= plain_from) {
    open_.resize(count - plain_from);
    return;
  }
  // Cut into a full chunk: its rows before the cut become the plain chunk
  // (unpacked first when packed); copies sharing it keep it whole.
  std::vector<TrackerSample> kept;
  kept.reserve(kChunkRows);
  const std::size_t packed_rows = this->packed_rows();
  if (count >= packed_rows) {
    kept.assign(full_->begin(), full_->begin() + static_cast<std::ptrdiff_t>(count - packed_rows));
  } else {
    const std::size_t whole = count / kChunkRows;
    SampleChunkReader reader{packed_[whole].get()};
    while (reader.row < count % kChunkRows) kept.push_back(sample_chunk_next(reader));
    packed_.resize(whole);
    cursor_ = {};
  }
  full_.reset();
  packer_ = {};
  open_ = std::move(kept);
}

void SampleRows::clear() {
  packed_.clear();
  full_.reset();
  packer_ = {};
  open_ = {};
  cursor_ = {};
}

std::size_t SampleRows::count_not_after(double t_s) const {
  std::size_t kept = 0;
  for (const std::shared_ptr<const SampleChunk>& chunk : packed_) {
    if (!(chunk->time_max > t_s)) {
      kept += chunk->rows;
      continue;
    }
    SampleChunkReader reader{chunk.get()};
    while (reader.row < chunk->rows && !(sample_chunk_next(reader)[0] > t_s)) ++kept;
    return kept;
  }
  for (const std::vector<TrackerSample>* rows : {full_.get(), &open_}) {
    if (!rows) continue;
    for (const TrackerSample& row : *rows) {
      if (row[0] > t_s) return kept;
      ++kept;
    }
  }
  return kept;
}

std::size_t SampleRows::bytes_held() const {
  std::size_t bytes = packed_.capacity() * sizeof(packed_[0]) +
                      open_.capacity() * sizeof(TrackerSample) + packer_.chunk.bytes.capacity();
  if (full_) bytes += full_->capacity() * sizeof(TrackerSample);
  for (const std::shared_ptr<const SampleChunk>& chunk : packed_) {
    bytes += sizeof(SampleChunk) + chunk->bytes.capacity();
  }
  return bytes;
}

bool operator==(const SampleRows& a, const SampleRows& b) {
  if (a.size() != b.size()) return false;
  const SampleRows::const_iterator end = a.end();
  for (auto i = a.begin(), j = b.begin(); i != end; ++i, ++j) {
    if (!(*i == *j)) return false;
  }
  return true;
}

}  // namespace wendivalo::engine
