#include "framework/siblings/TitularesContaBancaria.h"

#include "framework/db/ListaParametros.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <mutex>
#include <set>

namespace fw {
namespace {

struct TabelasTitularesContaBancaria {
    std::mutex trava;
    std::multiset<std::string> tabelas;
};

TabelasTitularesContaBancaria& RegistroTitularesContaBancaria() {
    static TabelasTitularesContaBancaria registro;
    return registro;
}

std::vector<std::string> TabelasTitulares() {
    auto& registro = RegistroTitularesContaBancaria();
    const std::lock_guard trava(registro.trava);
    std::vector<std::string> tabelas;
    std::unique_copy(registro.tabelas.begin(), registro.tabelas.end(), std::back_inserter(tabelas));
    return tabelas;
}

} // namespace

RegistrarTitularesContaBancaria::RegistrarTitularesContaBancaria(std::string tabela)
    : tabela_(std::move(tabela)) {
    auto& registro = RegistroTitularesContaBancaria();
    const std::lock_guard trava(registro.trava);
    registro.tabelas.insert(tabela_);
}

RegistrarTitularesContaBancaria::~RegistrarTitularesContaBancaria() {
    auto& registro = RegistroTitularesContaBancaria();
    const std::lock_guard trava(registro.trava);
    if (const auto it = registro.tabelas.find(tabela_); it != registro.tabelas.end())
        registro.tabelas.erase(it);
}

std::string FiltroContasBancariasDoUsuario(const Sessao& sessao, const std::string& filtro,
                                           std::string_view coluna, std::vector<Variant>& valores) {
    const auto* empresas = sessao.EmpresasLimitadas();
    if (!empresas) return filtro;
    const auto tabelas = TabelasTitulares();
    if (tabelas.empty()) return filtro;
    // Held by one of the user's companies in any table, or held in none.
    std::string deAlguma;
    std::string semTitular;
    for (const auto& tabela : tabelas) {
        const auto ligacao = fmt::format(
            "SELECT 1 FROM {} VORNTITULAR WHERE VORNTITULAR.CODIGOCONTABANCARIA = {}", tabela, coluna);
        deAlguma +=
            fmt::format("{}EXISTS ({} AND {})", deAlguma.empty() ? "" : " OR ", ligacao,
                        CondicaoNaLista("VORNTITULAR.CODIGOEMPRESA", "pVornTitular", *empresas, valores));
        semTitular += fmt::format("{}NOT EXISTS ({})", semTitular.empty() ? "" : " AND ", ligacao);
    }
    const auto condicao = fmt::format("({} OR ({}))", deAlguma, semTitular);
    return filtro.empty() ? condicao : fmt::format("({}) AND {}", filtro, condicao);
}

void ExigirContaBancariaDoUsuario(Sessao& sessao, const Variant& conta) {
    const auto* empresas = sessao.EmpresasLimitadas();
    if (!empresas || conta.IsNull()) return;
    std::set<std::int64_t> titulares;
    for (const auto& tabela : TabelasTitulares()) {
        const auto rs = sessao.GetConexao().ExecuteQuery(
            fmt::format("SELECT CODIGOEMPRESA FROM {} WHERE CODIGOCONTABANCARIA = :pConta", tabela), {conta});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            if (!rs->Valor(i, 0).IsNull()) titulares.insert(rs->Valor(i, 0).AsInt64());
    }
    if (titulares.empty()) return;
    if (std::any_of(titulares.begin(), titulares.end(), [&](auto e) { return empresas->contains(e); }))
        return;
    throw ESemAcessoEmpresa(*titulares.begin());
}

} // namespace fw
