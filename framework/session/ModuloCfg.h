#pragma once
// Per-user settings of a module: PegarPastaDados()/usuarios/<user code>/<modulo>.ini, one section per
// class name and one key per alias. Each user sees only their own file. All of them work on the current
// session (SessaoAtual()).

#include "framework/base/IniFile.h"

#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The settings file of the module for the current user; its folder is created when missing.
IniFile CriarINIModuloCfg(std::string_view modulo);

// Reads the module's file, lets `alterar` change it and saves it when it changed, one writer at a time:
// sessions of the same user may save the same file at once.
void AlterarINIModuloCfg(std::string_view modulo, const std::function<void(IniFile&)>& alterar);

// A value of the running module's file ("Vorn"); padrao when missing.
std::string LerParamModulo(std::string_view classe, std::string_view alias, std::string_view padrao = {});
// Stores the value and saves the file at once.
void GravarParamModulo(std::string_view classe, std::string_view alias, std::string_view valor);

} // namespace fw
