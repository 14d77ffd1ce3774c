// The lookup of managerial lines: the cost-centre lines of the company's entries in the working period,
// read-only, ordered by entry, side and cost centre. Its fields are the register's (TVornDMLctoGer).

#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/dm/RegistrarCadastro.h"

#include <algorithm>

namespace vorn {
namespace {

fw::DeclaracaoTela DeclaracaoDCLctoGer() {
    auto cadastro = DeclaracaoLctoGer();
    cadastro.consulta =
        fw::ConsultaTela{.classe = "TVornDCLctoGer",
                         .menus = {{.categoria = "02 Movimentos\\00 Consultas",
                                    .caption = "Lançamentos Gerenciais",
                                    .ordem = 1,
                                    .controlaDireito = false}},
                         .indices = {{.nome = "Centro de Custo", .campos = "CODIGOCENTROCUSTO"}}};
    auto consulta = fw::ConsultaDaTela(cadastro);
    // The register's table, read over the working period rather than the whole company.
    consulta.tabelaPropria = false;
    consulta.verificaSelecao = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";
    // The lookup shows the company and the origin that the register's grid hides, and the amount in reais
    // before the currency's, as its query lists them.
    auto& campos = consulta.campos;
    for (auto& campo : campos)
        if (campo.nome == "CODIGOEMPRESA" || campo.nome == "ORIGEMDADO") campo.visible = true;
    const auto valor = std::ranges::find(campos, "VALORLCTOGER", &fw::CampoTela::nome);
    const auto moeda = std::ranges::find(campos, "VALORLCTOGERMOEDA", &fw::CampoTela::nome);
    if (valor != campos.end() && moeda < valor) std::rotate(moeda, valor, valor + 1);
    return consulta;
}

} // namespace

static const fw::RegistrarCadastro<fw::TnDCClientDataSet> regDCLctoGer{"TVornDCLctoGer",
                                                                       DeclaracaoDCLctoGer()};

} // namespace vorn
