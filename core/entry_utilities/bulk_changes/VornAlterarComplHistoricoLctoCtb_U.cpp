#include "core/entry_utilities/bulk_changes/VornAlterarComplHistoricoLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "framework/db/Conexao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <utility>

namespace vorn {

SelecaoLctoCtb TVornAlterarComplHistoricoLctoCtb::Selecao() const {
    fw::Valores valores{fw::Variant(FCodigoEstab)};
    std::string condicao = "CODIGOESTAB = :pCodigoEstab";
    if (FAlterarPalavraInteira) {
        condicao += " and COMPLHIST = :pComplHist";
        valores.emplace_back(FComplHistoricoAtual);
    } else {
        // The searched text is taken literally: "%" and "_" in it match only themselves.
        condicao += " and COMPLHIST like :pComplHist escape '\\'";
        valores.emplace_back("%" + fw::EscaparLike(FComplHistoricoAtual) + "%");
    }
    if (!FDataInicial.IsNull()) {
        condicao += " and DATALCTOCTB >= :pDataInicial";
        valores.emplace_back(FDataInicial);
    }
    if (!FDataFinal.IsNull()) {
        condicao += " and DATALCTOCTB <= :pDataFinal";
        valores.emplace_back(FDataFinal);
    }
    condicao += MontarFiltro("", valores);
    auto nomeados = NomearValoresLctoCtb(FSessao.GetConexao(), condicao, valores);
    nomeados.emplace_back("pAtual", fw::Variant(FComplHistoricoAtual));
    nomeados.emplace_back("pNovo", fw::Variant(FNovoComplHistorico));
    return {.empresa = FCodigoEmpresa, .condicao = condicao, .valores = std::move(nomeados)};
}

const std::vector<AtribuicaoLctoCtb>& TVornAlterarComplHistoricoLctoCtb::Atribuicoes() {
    static const std::vector<AtribuicaoLctoCtb> atribuicoes{
        {"COMPLHIST", "replace(COMPLHIST, :pAtual, :pNovo)"}};
    return atribuicoes;
}

std::optional<std::string> TVornAlterarComplHistoricoLctoCtb::RecusaAlteracao() {
    return RecusaAlteracaoLctoCtb(FSessao, OperacaoLctoCtb::Historico, Selecao(), Atribuicoes());
}

void TVornAlterarComplHistoricoLctoCtb::Executar() {
    fw::Transacao transacao(FSessao.GetConexao());
    const auto linhas =
        TnEscritorLctoCtb(FSessao).Alterar(OperacaoLctoCtb::Historico, Selecao(), Atribuicoes());
    transacao.Confirmar();
    FCtrlMenssagem.AddAviso(fmt::format("Complemento Histórico atualizados: {}", linhas),
                            GetIdentificacaoPai());
}

} // namespace vorn
