#pragma once
// The program's start-up on the command line: it reads the command, opens the module libraries of the
// module folder for the program's module and runs the command with them.

#include "framework/session/TnConfig.h"
#include "shell/ComandoServe.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct Projeto {
    std::string titulo;                               // "CTB - Morvane"
    std::function<std::vector<std::string>()> splash; // the suite's other products, shown with the title
    FabricaMenu menu;                                 // the main form, for the web front
    std::string modulo;                               // "npmVorn": chooses the module libraries
};

// Answers the process's exit code: 0 when the command succeeded and every library opened.
int ExecutarProjeto(const Projeto& projeto, int argc, const char* const* argv);

// The folder the running program's file is in (bin/ of the build or of an installation).
std::filesystem::path PastaDoPrograma();

// The folder given on the command line, otherwise the setting Vorn/PastaModulos, otherwise
// <the program's folder>/../lib/modulos.
std::filesystem::path PastaModulos(const std::string& opcao, const fw::TnConfig& config);

} // namespace vorn
