#include "core/entry_utilities/bulk_changes/VornAlterarHistoricoLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/VornDPAlterarHistoricoLctoCtb_U.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace vorn {
namespace {

// The description of a history code; nullopt for a code that is no number or not registered.
std::optional<std::string> DescricaoAlterarHistoricoLctoCtb(fw::Sessao& sessao, const std::string& texto) {
    const auto codigo = NumeroPainelLimpeza(texto);
    if (codigo == 0 && fw::Trim(texto) != "0") return std::nullopt;
    const auto valor =
        sessao.SQL().PegarValorCampo("HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pCodigo",
                                     {fw::Variant(static_cast<long long>(codigo))});
    if (valor.IsNull()) return std::nullopt;
    return valor.AsString();
}

} // namespace

SelecaoLctoCtb TVornAlterarHistoricoLctoCtb::Selecao() const {
    fw::Valores valores{fw::Variant(FCodigoEstab)};
    std::string condicao = "CODIGOESTAB = :pCodigoEstab";
    if (FAltHistZero) {
        condicao += " and CODIGOHISTCTB <> 0" +
                    fw::FilterInterval("CODIGOHISTCTB", FHistoricoAtual, fw::TipoFiltro::Numerico, true, 1);
    } else {
        condicao += " and CODIGOHISTCTB = :pHistoricoAtual";
        valores.emplace_back(static_cast<long long>(NumeroPainelLimpeza(FHistoricoAtual)));
    }
    condicao += FiltroPeriodo(valores) + MontarFiltro("", valores);
    auto nomeados = NomearValoresLctoCtb(FSessao.GetConexao(), condicao, valores);
    nomeados.emplace_back("pHistoricoNovo", fw::Variant(FHistoricoNovo));
    return {.empresa = FCodigoEmpresa, .condicao = condicao, .valores = std::move(nomeados)};
}

std::optional<std::string> TVornAlterarHistoricoLctoCtb::RecusaAlteracao() {
    return RecusaAlteracaoLctoCtb(FSessao, OperacaoLctoCtb::Historico, Selecao(),
                                  {{"CODIGOHISTCTB", ":pHistoricoNovo"}});
}

void TVornAlterarHistoricoLctoCtb::Executar() {
    if (FAltHistZero) {
        AlterarParaHistoricoZero();
        return;
    }
    if (!ValidarHistoricos()) return;
    fw::Transacao transacao(FSessao.GetConexao());
    const auto linhas = TnEscritorLctoCtb(FSessao).Alterar(OperacaoLctoCtb::Historico, Selecao(),
                                                           {{"CODIGOHISTCTB", ":pHistoricoNovo"}});
    transacao.Confirmar();
    FCtrlMenssagem.AddAviso(fmt::format("Lançamentos atualizados: {}", linhas), GetIdentificacaoPai());
}

std::string TVornAlterarHistoricoLctoCtb::FiltroPeriodo(fw::Valores& valores) const {
    std::string s;
    if (!FDataInicial.IsNull()) {
        s += " and DATALCTOCTB >= :pDataInicial";
        valores.emplace_back(FDataInicial);
    }
    if (!FDataFinal.IsNull()) {
        s += " and DATALCTOCTB <= :pDataFinal";
        valores.emplace_back(FDataFinal);
    }
    return s;
}

bool TVornAlterarHistoricoLctoCtb::ValidarHistoricos() {
    const auto pai = GetIdentificacaoPai();
    bool valido = true;
    const auto textoAtual = DescricaoAlterarHistoricoLctoCtb(FSessao, FHistoricoAtual);
    if (!textoAtual) {
        FCtrlMenssagem.AddErro("Histórico atual inválido!", pai);
        valido = false;
    }
    const auto textoNovo = DescricaoAlterarHistoricoLctoCtb(FSessao, std::to_string(FHistoricoNovo));
    if (!textoNovo) {
        FCtrlMenssagem.AddErro("Novo histórico inválido!", pai);
        valido = false;
    }
    if (!valido) return false;
    const auto dicAtual = ExtrairDicionariosHistorico(*textoAtual);
    const auto dicNovo = ExtrairDicionariosHistorico(*textoNovo);
    if (dicAtual.size() != dicNovo.size()) {
        FCtrlMenssagem.AddErro("Os históricos diferem no número de dicionários utilizados!", pai);
        return false;
    }
    for (std::size_t i = 0; i < dicAtual.size(); ++i)
        if (!CompativelHistoricoLctoCtb(dicAtual[i], dicNovo[i])) {
            FCtrlMenssagem.AddErro("Os dicionários dos históricos utilizados são imcompatíveis!", pai);
            valido = false;
        }
    return valido;
}

void TVornAlterarHistoricoLctoCtb::AlterarParaHistoricoZero() {
    const auto pai = GetIdentificacaoPai();
    if (FSessao.SQL().PegarValorCampo("HISTORICOCTB", "CODIGOHISTCTB", "CODIGOHISTCTB = 0").IsNull()) {
        FCtrlMenssagem.AddErro("O Histórico Zero não existe, inclua-o em Cadastros\\Históricos Contábeis!",
                               pai);
        return;
    }
    fw::Valores valores{fw::Variant(FCodigoEstab)};
    std::string condicao =
        " and CODIGOESTAB = :pCodigoEstab" + FiltroPeriodo(valores) +
        fw::FilterInterval("CODIGOHISTCTB", FHistoricoAtual, fw::TipoFiltro::Numerico, true, 1) +
        MontarFiltro("", valores);
    fw::Transacao transacao(FSessao.GetConexao());
    const auto [lidos, atualizados] =
        ConverterHistoricoZeroLctoCtb(FSessao, FProgresso, FCodigoEmpresa, condicao, valores,
                                      [&](const std::string& erro) { FCtrlMenssagem.AddErro(erro, pai); });
    transacao.Confirmar();
    if (lidos == 0) {
        FCtrlMenssagem.AddAviso("Não foi encontrado lançamentos com o código do histórico diferente de zero!",
                                pai);
        return;
    }
    if (atualizados != 0)
        FCtrlMenssagem.AddAviso(fmt::format("Lançamentos atualizados: {}", atualizados), pai);
    if (lidos != atualizados)
        FCtrlMenssagem.AddAviso(fmt::format("Lançamentos ignorados: {}", lidos - atualizados), pai);
}

} // namespace vorn
