// Visits a std::variant with one lambda per alternative:
//   std::visit(base::Overloaded{[](const A&) {...}, [](const B&) {...}}, v);
#pragma once

namespace wendivalo::base {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace wendivalo::base
