#pragma once
// The exchange with the translator engine, created by class name: the Portuguese term goes in, the
// translation comes back.

#include "framework/session/Sessao.h"

#include <optional>
#include <string>

namespace fw {

inline constexpr const char* kClasseTradutor = "TnDPGoogleTradutor";

// The translation of `termoOriginal` into `idiomaDestino` (a code of the engine's list; empty: the engine's
// default); nullopt when the engine gave none. Raises ENError when no translator is installed.
std::optional<std::string> TraduzirTermoOriginal(const std::string& termoOriginal,
                                                 const std::string& idiomaDestino = {});

} // namespace fw
