#pragma once
// The demonstration installation of the tests that open every registered class: the program's module
// libraries opened as the program opens them, a database filled as `vorn demo` fills it, and a session
// selected on a demo company and the current year, as a web login selects it.

#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "shell/ComandoDb.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::teste {

// Registered by other tests of this binary as stand-ins for classes the program only names.
inline const std::set<std::string> kClassesDeTesteDemo = {"TVornDPTesteLinhaComando",
                                                          "TVornDPPeriodoMovimento", "TVornDPFiltroLctoCtb"};

// A demo company with its first establishment.
struct EmpresaDemo {
    std::int64_t empresa = 0;
    std::int64_t estab = 0;
};

// The libraries close last, after every instance of their classes is gone, and take their classes with them.
struct InstalacaoDemo {
    fw::teste::PastaTemporaria pasta;
    fw::teste::PastaDadosTeste dados{pasta.Caminho()};
    fw::BibliotecasModulo bibliotecas;
    fw::teste::BancoTeste banco;
    std::vector<EmpresaDemo> empresas; // each demo company, in code order; never empty once prepared
};

// Opens the program's libraries (beside the test ones) under the module the program declares and runs
// `vorn demo --entries 200`: the classes read no journal entries, and the full count only costs time.
// Raises when the demo fails or leaves no company.
inline void PrepararDemo(InstalacaoDemo& inst) {
    inst.bibliotecas = fw::CarregarBibliotecas(
        std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos", "npmVorn");
    std::ostringstream saida;
    if (PreencherDemo(inst.banco.Url(), {.lancamentos = 200}, saida) != 0)
        throw fw::ENError("vorn demo falhou: " + saida.str());
    auto con = inst.banco.Conectar();
    auto cmd = con->Preparar(
        "SELECT CODIGOEMPRESA, MIN(CODIGOESTAB) FROM ESTAB GROUP BY CODIGOEMPRESA ORDER BY CODIGOEMPRESA");
    cmd->Abrir();
    while (cmd->Proximo())
        inst.empresas.push_back({cmd->GetInt64(0), cmd->GetInt64(1)});
    if (inst.empresas.empty()) throw fw::ENError("a demonstração não tem empresas");
}

// Selects the company and establishment, and the working period a web session gets at login: the current
// year, where the demo's entries lie.
inline void SelecionarDemo(fw::Sessao& sessao, const EmpresaDemo& empresa) {
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(static_cast<long long>(empresa.empresa)));
    sessao.Selecao().SetParam("CodigoEstab", fw::Variant(static_cast<long long>(empresa.estab)));
    const int ano = fw::Data::Hoje().Ano();
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(ano, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(ano, 12, 31)));
}

} // namespace vorn::teste
