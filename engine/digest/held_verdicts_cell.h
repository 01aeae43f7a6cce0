// The digest's held verdicts behind a single-owner guard. The facts build
// updates them while it only reads the rest of the state, so the cell can be
// borrowed through a read-only digest; a second borrow while one is live is a
// programming error and throws an EngineFault at once rather than letting two
// writers interleave (the engineer's tick catches it).
//
//   { auto held = cell.borrow(); verdict_hold(held->repair, ...); }  // released here
#pragma once

#include "base/engine_fault.h"
#include "engine/verdicts/verdict_hold.h"

namespace wendivalo::engine {

class HeldVerdictsCell {
 public:
  class Borrow {
   public:
    explicit Borrow(const HeldVerdictsCell& cell) : cell_(&cell) { cell_->borrowed_ = true; }
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    ~Borrow() { cell_->borrowed_ = false; }
    HeldVerdicts& operator*() const { return cell_->value_; }
    HeldVerdicts* operator->() const { return &cell_->value_; }

   private:
    const HeldVerdictsCell* cell_;
  };

  HeldVerdictsCell() = default;
  // A copy never inherits a live borrow: the borrow belongs to the original.
  HeldVerdictsCell(const HeldVerdictsCell& other) : value_(other.value_) {}
  HeldVerdictsCell& operator=(const HeldVerdictsCell& other) {
    if (borrowed_) throw base::EngineFault("held verdicts assigned while borrowed");
    value_ = other.value_;
    return *this;
  }

  [[nodiscard]] Borrow borrow() const {
    if (borrowed_) throw base::EngineFault("held verdicts borrowed twice");
    return Borrow(*this);
  }
  bool borrowed() const { return borrowed_; }
  // Read access for code that does not update the verdicts.
  const HeldVerdicts& value() const { return value_; }

 private:
  mutable HeldVerdicts value_;
  mutable bool borrowed_ = false;
};

}  // namespace wendivalo::engine
