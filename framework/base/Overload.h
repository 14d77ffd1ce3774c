#pragma once
// A visitor made of lambdas, one call operator each, for std::visit.

namespace fw {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace fw
