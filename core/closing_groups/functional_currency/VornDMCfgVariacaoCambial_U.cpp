/*
 * Holds what the company and standard-chart registers share: the screen declaration and the check
 * of a row. Both work from a TPlanoCfgVariacaoCambial, whose chart column goes into the key, the
 * field links and the value lookup, so one body of code serves both tables. The declaration is
 * built first and handed to the data module; later ValidarDado reads the current row and turns a
 * refusal into an error on the field concerned.
 */
#include "core/closing_groups/functional_currency/VornDMCfgVariacaoCambial_U.h"

#include "framework/data/Dicionario.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

fw::TnFieldDefinicao ContaCfgVariacao(const std::string& tipoConta, const std::string& colunaPlano,
                                      const char* coluna, const char* caption) {
    // The definition is copied, so the caption, required flag and link set below belong to this
    // field alone and leave the dictionary entry as it was.
    auto d = fw::GetDefinicao(tipoConta);
    // A null caption keeps the dictionary's own; the CONTACTB field relies on this.
    if (caption) d.caption = caption;
    d.required = true;
    // Links the lookup through chart and account together. With CODIGOEMPRESA and CONTACTBDEB this
    // gives "CODIGOEMPRESA;CONTACTBDEB", so the account picked belongs to the row's chart.
    d.camposLigacao = colunaPlano + ";" + coluna;
    return d;
}

fw::TnFieldDefinicao HistoricoCfgVariacao(const char* coluna, const char* caption) {
    auto d = fw::GetDefinicao("CODIGOHISTCTBATIVO");
    d.caption = caption;
    d.required = true;
    d.camposLigacao = coluna;
    return d;
}

} // namespace

fw::DeclaracaoTela DeclaracaoCfgVariacaoCambial(const std::string& tabela,
                                                const TPlanoCfgVariacaoCambial& plano,
                                                const std::string& tipoConta, fw::EntradaMenu menu,
                                                fw::ConsultaTela consulta, std::string verificaSelecao) {
    const auto& p = plano.colunaPlano;
    // Decides only visibility. A standard chart's code is shown, while a company's code is hidden
    // but still required, so it has to be filled by other means than typing.
    const bool padrao = p == "CODIGOPADRAO";
    return {.tabela = tabela,
            .caption = "Configuração Variação Cambial",
            .chave = p + ";CONTACTB",
            .campos = {{.nome = p, .required = true, .visible = padrao},
                       {.nome = "CONTACTB", .definicao = ContaCfgVariacao(tipoConta, p, "CONTACTB", nullptr)},
                       {.nome = "CONTACTBDEB",
                        .definicao = ContaCfgVariacao(tipoConta, p, "CONTACTBDEB", "Conta Débito")},
                       {.nome = "CODIGOHISTDEB",
                        .definicao = HistoricoCfgVariacao("CODIGOHISTDEB", "Histórico Débito")},
                       {.nome = "CONTACTBCRED",
                        .definicao = ContaCfgVariacao(tipoConta, p, "CONTACTBCRED", "Conta Crédito")},
                       {.nome = "CODIGOHISTCRED",
                        .definicao = HistoricoCfgVariacao("CODIGOHISTCRED", "Histórico Crédito")}},
            .verificaSelecao = std::move(verificaSelecao),
            .ordem = p + ";CONTACTB",
            .menus = {std::move(menu)},
            .consulta = std::move(consulta)};
}

TVornDMCfgVariacaoCambial::TVornDMCfgVariacaoCambial(fw::Sessao& s, const fw::DeclaracaoTela& d,
                                                     TPlanoCfgVariacaoCambial plano)
    : TnDMClientDataSet(s, d), plano_(std::move(plano)) {}

void TVornDMCfgVariacaoCambial::ValidarDado() {
    // The inherited checks come first, so the chart check below runs on a row that has already
    // passed them.
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto valor = [&ds](const char* campo) { return ds.FieldByName(campo).Value(); };
    // The braces fill the values by position: account, debit account, debit history, credit
    // account, credit history. Swapping two would check the wrong column and still compile. An
    // empty result accepts the row; otherwise the field and message of the refusal go into the
    // exception.
    if (const auto recusa =
            RecusarCfgVariacaoCambial(GetSessao().GetConexao(), plano_, valor(plano_.colunaPlano.c_str()),
                                      {valor("CONTACTB"), valor("CONTACTBDEB"), valor("CODIGOHISTDEB"),
                                       valor("CONTACTBCRED"), valor("CODIGOHISTCRED")}))
        throw fw::EnField(recusa->campo, recusa->mensagem);
}

} // namespace vorn
