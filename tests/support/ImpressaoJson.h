#pragma once
// How a failed assertion shows a JSON value: its compact text. GoogleTest would otherwise print it as a
// container, element by element, after probing every conversion the value offers: code instantiated again
// in every test batch that compares JSON. Found by argument-dependent lookup; every test unit sees it,
// through the test binaries' precompiled header or included first (cmake/VornTests.cmake).

#include <iosfwd>
#include <nlohmann/json.hpp>

namespace nlohmann {

void PrintTo(const json& valor, std::ostream* saida);

} // namespace nlohmann
