/*
 * Shared ground of the loan processes that read from Open Finance: the parameter declaration, the
 * preselected company and establishment, the validation and the authenticated request. Parametros
 * turns the screen's values into one structure, on which both the validation and the tax number
 * lookup rely. A derived process runs its own step with that structure and the request from
 * Requisicao, which has to be obtained before any data is asked for because it generates the
 * token.
 */
#include "reconciliation/open_finance_cards/VornDPEmprestimosOpenFinanceBase_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

#include <fmt/format.h>

#include <tuple>

namespace vorn {
namespace {

// A value that cannot be read as a date becomes a default Data instead of raising an error here.
fw::Data DataEmprestimosOpenFinance(const fw::TnpqParamItem& item) {
    return item.TentarData().value_or(fw::Data{});
}

} // namespace

// Derived processes differ only in caption and menu category. The log file parameter is hidden and
// not saved, since Requisicao fills it during the run.
fw::DeclaracaoProcesso DeclaracaoEmprestimosOpenFinance(std::string caption, std::string categoria) {
    return {.caption = caption,
            .itens = {{.alias = "pCodigoEmpresa",
                       .caption = "Empresa",
                       .tipo = fw::TipoItemParam::Inteiro,
                       .dicionario = "CODIGOEMPRESA",
                       .requerido = true},
                      {.alias = "pCodigoEstab",
                       .caption = "Filial",
                       .tipo = fw::TipoItemParam::Inteiro,
                       .dicionario = "CODIGOESTAB",
                       .requerido = true},
                      {.alias = "pDataInicial",
                       .caption = "Data Inicial",
                       .tipo = fw::TipoItemParam::Data,
                       .requerido = true},
                      {.alias = "pDataFinal",
                       .caption = "Data Final",
                       .tipo = fw::TipoItemParam::Data,
                       .requerido = true},
                      {.alias = "pArquivoLogErro",
                       .caption = "Download Arquivo Log",
                       .tipo = fw::TipoItemParam::ArquivoSalvar,
                       .dicionario = "DICARQUIVOSALVAR",
                       .visivel = false,
                       .salvar = false}},
            .verificaSelecao = "CodigoEmpresa;CodigoEstab",
            .menus = {{.categoria = std::move(categoria), .caption = caption, .controlaDireito = false}}};
}

TVornDPEmprestimosOpenFinanceBase::TVornDPEmprestimosOpenFinanceBase(fw::Sessao& s,
                                                                     const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

void TVornDPEmprestimosOpenFinanceBase::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The user's selection, else the globals a caller set; "0" when neither names one.
    for (const auto& [alias, selecao, global] :
         {std::tuple{"pCodigoEmpresa", "CodigoEmpresa", "gCodigoEmpresa"},
          std::tuple{"pCodigoEstab", "CodigoEstab", "gCodigoEstab"}}) {
        // The selection wins over the global whenever it is not null. With establishment 3
        // selected and the global at 7, the parameter gets "3"; with no selection it gets "7", and
        // with a blank global "0".
        const auto selecionado = GetSessao().Selecao().GetParam(selecao);
        auto valor = selecionado.IsNull() ? fw::Trim(GetSessao().GetGlobais().Ler(global))
                                          : std::to_string(selecionado.AsInt64());
        Param(alias).SetAsString(valor.empty() ? "0" : valor);
    }
}

fw::ParametrosOpenFinanceEmprestimo TVornDPEmprestimosOpenFinanceBase::Parametros() {
    return {.empresa = static_cast<int>(fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()))),
            .estab = static_cast<int>(fw::InteiroOuZero(fw::Trim(Param("pCodigoEstab").GetAsString()))),
            .dataInicial = DataEmprestimosOpenFinance(Param("pDataInicial")),
            .dataFinal = DataEmprestimosOpenFinance(Param("pDataFinal"))};
}

// Reads the establishment's tax number afresh from the current parameters on each call; a null
// result becomes an empty string.
std::string TVornDPEmprestimosOpenFinanceBase::InscricaoFederal() {
    const auto p = Parametros();
    const auto v = GetSessao().SQL().PegarValorCampo(
        "ESTAB", "INSCRFEDERAL", "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab",
        {fw::Variant(p.empresa), fw::Variant(p.estab)});
    return v.IsNull() ? std::string() : v.AsString();
}

// The checks run from cheap to costly: the inherited ones, access to the company, the order of the
// dates, and last the consent lookup in the database. Equal start and end dates pass.
void TVornDPEmprestimosOpenFinanceBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto p = Parametros();
    GetSessao().ExigirEmpresa(p.empresa);
    if (p.dataInicial > p.dataFinal)
        throw fw::EnParam("pDataFinal", "A data final deve ser maior ou igual à data inicial.");
    const auto inscricao = InscricaoFederal();
    // Consent may be stored under the tax number as written in ESTAB or in its cleaned form, so
    // both are searched, and the earliest date found counts.
    const auto consentimento = GetSessao().SQL().PegarValorCampo(
        "OPENFINANCECADASTROEMPDET", "min(DATACONSENTIMENTO)",
        "INSCRFEDERAL = :pInscrFederal or INSCRFEDERAL = :pInscrFederalDigitos",
        {fw::Variant(inscricao), fw::Variant(fw::LimparStrToInscricaoFederal(inscricao))});
    // Months are compared, not days: with consent on 20 May, a start on 1 May passes and one on 30
    // April is refused. Having no consent at all is refused with the same message.
    if (consentimento.IsNull() || p.dataInicial.PrimeiroDiaMes() < consentimento.AsData().PrimeiroDiaMes())
        throw fw::EnParam(
            "pDataInicial",
            fmt::format(
                "Atenção! Verifique a data de consentimento, pois os dados só serão disponibilizados a "
                "partir dessa data. Acesse a rotina Configurações >Open Finance >Cadastros Empresas ({}) "
                "para conferir as informações.",
                inscricao));
}

TVornOpenFinanceApiRequest TVornDPEmprestimosOpenFinanceBase::Requisicao() {
    auto api = TnOpenFinanceFuncoes::Requisicao(GetSessao(), ControleMensagem(), false);
    // The tax number is set on the request before the token is generated.
    api.InscrFederal(InscricaoFederal()).GerarToken();
    // The token step's failure file, or none: the later requests name theirs in the message tree only.
    Param("pArquivoLogErro").SetValue(api.NomeArquivoLogErro());
    return api;
}

} // namespace vorn
