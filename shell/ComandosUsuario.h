#pragma once
// `vorn user add LOGIN [--admin] [--empresa N]... [--senha-stdin]` and `vorn user passwd LOGIN
// [--senha-stdin]`. Without --senha-stdin a random password is made and printed once; a password is never
// taken from the command line, where other users of the machine could read it.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn {

struct ComandosUsuario {
    CLI::App* add = nullptr;
    CLI::App* passwd = nullptr;
    std::string login;
    bool administrador = false;
    std::vector<std::int64_t> empresas;
    bool senhaStdin = false;
};

void AdicionarComandosUsuario(CLI::App& app, ComandosUsuario& comandos);
// nullopt when no user command was given.
std::optional<int> RodarComandosUsuario(const ComandosUsuario& comandos, const std::string& url,
                                        std::istream& entrada, std::ostream& saida, std::ostream& erros);

} // namespace vorn
