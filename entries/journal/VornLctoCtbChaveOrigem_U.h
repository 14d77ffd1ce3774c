#pragma once
// A short text that tells which document of another module an entry came from, read from the origin code
// and the key that module wrote in CHAVEORIGEM. Each module writes its keys in a fixed layout.

#include <string>
#include <string_view>

namespace vorn {

// Empty when the key is empty or the origin is not one whose layout is known; origins compare exactly.
std::string TextoChaveOrigem(std::string_view origem, std::string_view chave);

} // namespace vorn
