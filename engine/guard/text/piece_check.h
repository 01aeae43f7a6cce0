// A borrowed reference to a caller's test of one piece of text (a clause or a
// sentence). It neither owns nor copies the callable, so handing a rule's
// check with all its captures to a filter costs no allocation. Meant for
// parameters only: the callable must outlive the call it is passed to.
//
//   int seen = 0;
//   auto count = [&](std::string_view) { return ++seen > 1; };
//   advice_filter_sentences("A. B.", count);  // the lambda keeps its state
#pragma once

#include <concepts>
#include <memory>
#include <string_view>
#include <type_traits>

namespace wendivalo::engine {

class PieceCheck {
 public:
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, PieceCheck> &&
           !std::is_function_v<std::remove_reference_t<F>> &&  // pass a lambda instead
           std::is_invocable_r_v<bool, F&, std::string_view>)
      PieceCheck(F&& check)  // NOLINT: converts implicitly, as a parameter type
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(check)))),
        call_([](void* object, std::string_view piece) -> bool {
          return (*static_cast<std::remove_reference_t<F>*>(object))(piece);
        }) {}

  bool operator()(std::string_view piece) const { return call_(object_, piece); }

 private:
  void* object_;
  bool (*call_)(void*, std::string_view);
};

}  // namespace wendivalo::engine
