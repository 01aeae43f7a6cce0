// One attempt's trace rows, held for the whole session (samples.json is
// written whole on each save). They grow in chunks of 4096 rows. A full
// chunk is packed (sample_chunk.h: a third to a half of its plain size), a
// share at each push_back that follows, so no one step pays for the whole
// chunk; packed, it never changes again. Full chunks are shared by copies and only
// the last, part-filled one is copied, so a copy handed to the saver's
// thread costs at most that chunk and stays as it was while the original
// grows or is cut. The step's push_back and a rewind's cut of recent rows
// work on plain rows.
//
// Rows are handed out as values. Walking the rows unpacks each chunk once;
// operator[] keeps a place in the last packed chunk it read, so reading on
// from there is cheap and reading back starts that chunk again. That place
// and the packing under way are the object's own: an object is used by one
// thread at a time.
//
//   SampleRows rows;
//   rows.push_back(r);
//   SampleRows taken = rows;  // shares the full chunks
//   rows.resize(n);           // a packed chunk cut into is unpacked first
//   for (const TrackerSample& row : taken) write(row);
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/session/sample_chunk.h"

namespace wendivalo::engine {

class SampleRows {
 public:
  static constexpr std::size_t kChunkRows = 4096;

  class const_iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;  // rows are values
    using value_type = TrackerSample;
    using difference_type = std::ptrdiff_t;
    using reference = TrackerSample;

    const_iterator() = default;
    TrackerSample operator*() const { return row_; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    friend class SampleRows;
    const_iterator(const SampleRows* rows, std::size_t i);
    void load();

    const SampleRows* rows_ = nullptr;
    std::size_t i_ = 0;
    SampleChunkReader reader_;
    TrackerSample row_{};
  };

  SampleRows() = default;
  SampleRows(std::initializer_list<TrackerSample> rows);
  explicit SampleRows(const std::vector<TrackerSample>& rows);
  SampleRows(const SampleRows& other);
  SampleRows& operator=(const SampleRows& other);
  SampleRows(SampleRows&& other) noexcept;
  SampleRows& operator=(SampleRows&& other) noexcept;
  ~SampleRows() = default;

  std::size_t size() const { return plain_from() + open_.size(); }
  bool empty() const { return size() == 0; }

  // i < size().
  TrackerSample operator[](std::size_t i) const;
  // std::out_of_range past the end, as std::vector's.
  TrackerSample at(std::size_t i) const;
  TrackerSample front() const { return (*this)[0]; }
  TrackerSample back() const { return (*this)[size() - 1]; }

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void push_back(const TrackerSample& row);
  // Cuts to `count` rows, or adds zero rows up to it.
  void resize(std::size_t count);
  void clear();

  // How many rows from the first on have a time (the first column) not
  // above `t_s`: where a rewind to `t_s` cuts. Packed chunks wholly before
  // it are passed over without unpacking.
  std::size_t count_not_after(double t_s) const;

  // The bytes the rows take: packed chunks (shared ones too) and the plain
  // chunk's room.
  std::size_t bytes_held() const;

  friend bool operator==(const SampleRows& a, const SampleRows& b);

 private:
  // The first row of the plain chunks: after the packed ones, and after the
  // full one being packed.
  std::size_t packed_rows() const { return packed_.size() * kChunkRows; }
  std::size_t plain_from() const { return packed_rows() + (full_ ? kChunkRows : 0); }
  void pack_a_share();
  // Row i, with `reader` kept on from where it read last (the iterator's or
  // operator[]'s own).
  TrackerSample row_at(std::size_t i, SampleChunkReader& reader) const;

  std::vector<std::shared_ptr<const SampleChunk>> packed_;
  // A full chunk not yet packed, if any, after packed_; its packing so far
  // is this object's (a copy starts it again if it grows).
  std::shared_ptr<const std::vector<TrackerSample>> full_;
  SampleChunkPacker packer_;
  std::vector<TrackerSample> open_;  // fewer than kChunkRows
  // operator[]'s place: the packed chunk it read last, and where in it;
  // dropped whenever packed chunks are dropped.
  mutable SampleChunkReader cursor_;
};

}  // namespace wendivalo::engine
