#pragma once
// The demonstration installation's data of each module: a module registers its filler at the end of its
// unit, and `vorn demo` runs them all, by their order, after the sibling modules' data. A filler must be safe
// to run again (it adds what is missing).
//     static const fw::RegistrarDemo demo{"Plano de contas", 100, &PreencherDemoPlano};

#include "framework/db/Conexao.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct OpcoesDemo {
    // How many journal entries the entries module generates (benchmarks ask for more).
    std::int64_t lancamentos = 2000;
    // The installation's data folder, where fillers put files (layouts, import files); empty: the
    // program's data folder (PegarPastaDados), filled in before the fillers run.
    std::filesystem::path pastaDados;
};

using PreenchedorDemo = std::function<void(Conexao&, const OpcoesDemo&, std::ostream& saida)>;

struct DemoRegistrada {
    std::string nome;
    int ordem = 0;
    PreenchedorDemo preencher;
};

// In the order they run: by ordem, then by name.
std::vector<DemoRegistrada> DemosRegistradas();
// Runs every registered filler, each in a transaction of its own, saying its name on `saida`.
void PreencherDemosModulos(Conexao& con, const OpcoesDemo& opcoes, std::ostream& saida);

class RegistrarDemo {
public:
    RegistrarDemo(std::string nome, int ordem, PreenchedorDemo preencher);
    ~RegistrarDemo();
    RegistrarDemo(const RegistrarDemo&) = delete;
    RegistrarDemo& operator=(const RegistrarDemo&) = delete;

private:
    std::string nome_;
};

} // namespace fw
