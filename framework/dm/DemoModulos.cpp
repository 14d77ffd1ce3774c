/*
 * Keeps a process-wide list of named demo fillers and runs them in order against a connection.
 * RegistrarDemo objects add and remove entries, DemosRegistradas hands out a sorted copy, and one
 * mutex guards the list.
 */
#include "framework/dm/DemoModulos.h"

#include "framework/base/Arquivos.h"

#include <algorithm>
#include <mutex>

namespace fw {
namespace {

struct TabelaDemos {
    std::mutex mutex;
    std::vector<DemoRegistrada> demos;
};

// A local static is built on first use, so registrations made by static objects of other units
// find it ready whatever the initialization order.
TabelaDemos& Tabela() {
    static TabelaDemos tabela;
    return tabela;
}

} // namespace

std::vector<DemoRegistrada> DemosRegistradas() {
    auto& t = Tabela();
    std::vector<DemoRegistrada> demos;
    {
        std::lock_guard trava(t.mutex);
        demos = t.demos;
    }
    std::stable_sort(demos.begin(), demos.end(), [](const DemoRegistrada& a, const DemoRegistrada& b) {
        return a.ordem != b.ordem ? a.ordem < b.ordem : a.nome < b.nome;
    });
    return demos;
}

void PreencherDemosModulos(Conexao& con, const OpcoesDemo& opcoes, std::ostream& saida) {
    OpcoesDemo completas = opcoes;
    if (completas.pastaDados.empty()) completas.pastaDados = PegarPastaDados();
    for (const auto& demo : DemosRegistradas()) {
        saida << "Demonstração: " << demo.nome << "\n";
        // If a filler throws, its Confirmar is not reached and the loop stops; the fillers before
        // it are already confirmed.
        Transacao transacao(con);
        demo.preencher(con, completas, saida);
        transacao.Confirmar();
    }
}

RegistrarDemo::RegistrarDemo(std::string nome, int ordem, PreenchedorDemo preencher) : nome_(nome) {
    auto& t = Tabela();
    std::lock_guard trava(t.mutex);
    std::erase_if(t.demos, [&](const DemoRegistrada& d) { return d.nome == nome_; });
    t.demos.push_back({std::move(nome), ordem, std::move(preencher)});
}

RegistrarDemo::~RegistrarDemo() {
    auto& t = Tabela();
    std::lock_guard trava(t.mutex);
    std::erase_if(t.demos, [&](const DemoRegistrada& d) { return d.nome == nome_; });
}

} // namespace fw
