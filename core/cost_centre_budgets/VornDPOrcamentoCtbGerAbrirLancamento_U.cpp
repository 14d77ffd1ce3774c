#include "core/cost_centre_budgets/VornDPOrcamentoCtbGerAbrirLancamento_U.h"

#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPOrcamentoCtbGerAbrirLancamento = "TVornDPOrcamentoCtbGerAbrirLancamento";

const fw::DeclaracaoProcesso kDeclDPOrcamentoCtbGerAbrirLancamento{
    .caption = "Orçamento",
    .itens =
        {{.alias = "pDataIni", .caption = "Mês Inicial", .dicionario = "DICDATAMESANO", .requerido = true},
         {.alias = "pDataFim", .caption = "Mês Final", .dicionario = "DICDATAMESANO", .requerido = true},
         {.alias = "pValorLcto",
          .caption = "Valor do Lançamento",
          .dicionario = "DICVALOR",
          .requerido = true}},
    // Under the month grid that opens it: at the top it shared its caption with the accounting budget
    // register, and the joined menu keeps one entry per caption.
    .menus = {{.categoria = "01 Cadastros\\31 Orçamento",
               .caption = "Orçamento Contábil",
               .controlaDireito = false,
               .acaoPai = "actTVornDPOrcamentoCtbGer"}},
};

} // namespace

void ValidarMesesPreenchimento(fw::Data dataBase, fw::Data inicio, fw::Data fim) {
    const fw::Data primeiro(dataBase.Ano(), 1, 1);
    const fw::Data ultimo(dataBase.Ano(), 12, 31);
    if (inicio.IsNull() || inicio < primeiro || inicio > ultimo)
        throw fw::EnParam("pDataIni", "Data Inicial incompatível com a Data dos Parâmetros!");
    if (fim.IsNull() || fim < primeiro || fim > ultimo)
        throw fw::EnParam("pDataFim", "Data Final incompatível com a Data dos Parâmetros!");
    if (inicio > fim) throw fw::EnParam("pDataFim", "Data Final não pode ser inferiror a Data Inicial!");
}

TVornDPOrcamentoCtbGerAbrirLancamento::TVornDPOrcamentoCtbGerAbrirLancamento(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPOrcamentoCtbGerAbrirLancamento) {}

void TVornDPOrcamentoCtbGerAbrirLancamento::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (dataBase_.IsNull()) return;
    ValidarMesesPreenchimento(dataBase_, Param("pDataIni").TentarData().value_or(fw::Data()),
                              Param("pDataFim").TentarData().value_or(fw::Data()));
}

void TVornDPOrcamentoCtbGerAbrirLancamento::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (auto* form = GetSessao().Servico<fw::FormulariosAbertos>().FormDe(*this))
        form->SetModalResult(fw::resultado_modal::Ok);
}

static const fw::RegistrarClasse<TVornDPOrcamentoCtbGerAbrirLancamento> regDPOrcamentoCtbGerAbrirLancamento{
    kClasseDPOrcamentoCtbGerAbrirLancamento, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOrcamentoCtbGerAbrirLancamento, kClasseDPOrcamentoCtbGerAbrirLancamento)};

} // namespace vorn
