#include "base/json_buffers.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace wendivalo::base::json {
namespace {

// Per size (a power of two and the sizes up to the next), the buffers kept.
// A race context has a few hundred; more than the store holds are freed.
constexpr std::size_t kSlots = 64;
// Bytes kept by one thread at most, so a thread that only drops large trees
// does not hold on to them.
constexpr std::size_t kKeptBytesMost = std::size_t{512} << 10;

template <class Buffer, std::size_t Sizes>
struct Shelf {
  std::array<std::array<Buffer, kSlots>, Sizes> slots;
  std::array<std::size_t, Sizes> count{};
};

// Members and items by their count (up to 127), texts by their bytes (16 up
// to 4095).
constexpr std::size_t kContainerSizes = 7;
constexpr std::size_t kTextSizes = 8;
constexpr std::size_t kSmallestText = 4;  // as a power of two: 16 bytes

struct Store {
  Shelf<std::vector<Member>, kContainerSizes> members;
  Shelf<std::vector<Value>, kContainerSizes> items;
  Shelf<std::string, kTextSizes> texts;
  std::size_t kept_bytes = 0;
};

// The thread's store once made, and whether it is gone: values dropped later
// in the thread's end are freed as usual. Both are plain values, so reading
// them costs no check of a thread_local object's construction.
thread_local Store* current = nullptr;
thread_local bool store_gone = false;

struct StoreOwner {
  std::unique_ptr<Store> store;
  ~StoreOwner() {
    current = nullptr;
    store_gone = true;
  }
};

Store* make_store() {
  if (store_gone) return nullptr;
  thread_local StoreOwner owner;
  // Made when first needed, often in a destructor: without the memory the
  // buffers are freed as before.
  if (!owner.store) owner.store.reset(new (std::nothrow) Store);
  current = owner.store.get();
  return current;
}

Store* store() { return current != nullptr ? current : make_store(); }

// The shelf of a buffer that holds `capacity` elements or bytes: the power of
// two at or below it, counted from `smallest`.
std::size_t shelf_of(std::size_t capacity, std::size_t smallest) {
  return static_cast<std::size_t>(std::bit_width(capacity)) - 1 - smallest;
}

template <class Buffer, std::size_t Sizes>
void keep(Store& s, Shelf<Buffer, Sizes>& shelf, Buffer& buffer, std::size_t smallest,
          std::size_t bytes) {
  const std::size_t capacity = buffer.capacity();
  if (capacity < (std::size_t{1} << smallest)) return;
  const std::size_t at = shelf_of(capacity, smallest);
  if (at >= Sizes || shelf.count[at] == kSlots || s.kept_bytes + bytes > kKeptBytesMost) return;
  shelf.slots[at][shelf.count[at]++] = std::move(buffer);
  s.kept_bytes += bytes;
}

// A kept buffer of at least `n`, moved into `out`: the last kept of the
// shelf of `n` if it is large enough, else of the next two shelves, whose
// buffers all are.
template <class Buffer, std::size_t Sizes>
bool take(Store& s, Shelf<Buffer, Sizes>& shelf, Buffer& out, std::size_t n, std::size_t smallest,
          std::size_t element_bytes) {
  if (n < (std::size_t{1} << smallest)) n = std::size_t{1} << smallest;
  const std::size_t first = shelf_of(n, smallest);
  for (std::size_t at = first; at < first + 3 && at < Sizes; ++at) {
    if (shelf.count[at] == 0) continue;
    Buffer& top = shelf.slots[at][shelf.count[at] - 1];
    if (top.capacity() < n) continue;
    s.kept_bytes -= top.capacity() * element_bytes;
    out = std::move(top);
    --shelf.count[at];
    return true;
  }
  return false;
}

}  // namespace

void reserve_members(std::vector<Member>& members, std::size_t n) {
  if (members.capacity() >= n) return;
  if (members.empty() && n > 0) {
    if (Store* s = store(); s != nullptr && take(*s, s->members, members, n, 0, sizeof(Member)))
      return;
  }
  members.reserve(n);
}

void reserve_items(std::vector<Value>& items, std::size_t n) {
  if (items.capacity() >= n) return;
  if (items.empty() && n > 0) {
    if (Store* s = store(); s != nullptr && take(*s, s->items, items, n, 0, sizeof(Value))) return;
  }
  items.reserve(n);
}

void assign_text(std::string& text, const char* p, std::size_t n) {
  if (text.capacity() < n && n >= (std::size_t{1} << kSmallestText)) {
    if (Store* s = store(); s != nullptr) take(*s, s->texts, text, n, kSmallestText, 1);
  }
  text.assign(p, n);
}

namespace detail {

void keep_members(std::vector<Member>& members) noexcept {
  members.clear();
  if (Store* s = store(); s != nullptr)
    keep(*s, s->members, members, 0, members.capacity() * sizeof(Member));
}

void keep_items(std::vector<Value>& items) noexcept {
  items.clear();
  if (Store* s = store(); s != nullptr)
    keep(*s, s->items, items, 0, items.capacity() * sizeof(Value));
}

void keep_text(std::string& text) noexcept {
  if (Store* s = store(); s != nullptr) {
    text.clear();
    keep(*s, s->texts, text, kSmallestText, text.capacity());
  }
}

}  // namespace detail
}  // namespace wendivalo::base::json
