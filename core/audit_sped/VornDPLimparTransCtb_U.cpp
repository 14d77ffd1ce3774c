#include "core/audit_sped/VornDPLimparTransCtb_U.h"

#include "entries/journal/EscritorLctoCtb.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseDPLimparTransCtb = "TVornDPLimparTransCtb";

const fw::DeclaracaoProcesso kDeclDPLimparTransCtb{
    .caption = "Limpar Transações Contábeis",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            {.alias = "pCodigoOrigLctoCtb",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
            {.alias = "pTransCtb",
             .caption = "Transação",
             .tipo = fw::TipoItemParam::Inteiro,
             .dicionario = "TRANSCTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\150 ECD - SPED Contábil",
               .caption = "Limpar Transações Contábeis",
               .ordem = 60}},
};

} // namespace

TVornDPLimparTransCtb::TVornDPLimparTransCtb(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPLimparTransCtb) {}

void TVornDPLimparTransCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = Param("pCodigoEmpresa").GetAsInteger();
    if (FCodigoEmpresa == 0) throw fw::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa");
    FDataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    if (FDataInicial.IsNull()) throw fw::EnParam("pDataInicial", "Valor inválido para Data Inicial");
    FDataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    if (FDataFinal.IsNull()) throw fw::EnParam("pDataFinal", "Valor inválido para Data Final");
}

void TVornDPLimparTransCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg(
            "Este processo apagará todas as transações que são compreendidas pelo filtro informado, "
            "sendo que os devidos lançamentos ficarão sem transação!\r\nTem certeza que deseja efetuar "
            "a limpeza?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "LimparTransCtbConfirma") == 1)
        return;
    // The codes of the interval items become escaped literals; the rest is bound. Only entries that hold a
    // number change, so only they pass the numbering's rules.
    std::string condicao =
        "LCTOCTB.DATALCTOCTB BETWEEN :pDataInicial AND :pDataFinal AND LCTOCTB.TRANSCTB IS "
        "NOT NULL";
    condicao += fw::FilterInterval("LCTOCTB.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                                   fw::TipoFiltro::Numerico, true);
    condicao +=
        fw::FilterInterval("LCTOCTB.CODIGOORIGLCTOCTB", fw::Trim(Param("pCodigoOrigLctoCtb").GetAsString()),
                           fw::TipoFiltro::Texto, true);
    condicao += fw::FilterInterval("LCTOCTB.CODIGOUSUARIO", fw::Trim(Param("pCodigoUsuario").GetAsString()),
                                   fw::TipoFiltro::Numerico, true);
    SelecaoLctoCtb selecao{
        .empresa = FCodigoEmpresa,
        .condicao = std::move(condicao),
        .valores = {{"pDataInicial", fw::Variant(FDataInicial)}, {"pDataFinal", fw::Variant(FDataFinal)}}};
    if (!Param("pTransCtb").Vazio()) {
        selecao.condicao += " AND LCTOCTB.TRANSCTB = :pTransCtb";
        selecao.valores.emplace_back("pTransCtb", fw::Variant(Param("pTransCtb").GetAsInt64()));
    }
    auto& sessao = GetSessao();
    const auto emExecucao = fw::TomarNumeracaoTransacoes(sessao, FCodigoEmpresa);
    try {
        fw::Transacao transacao(sessao.GetConexao());
        const auto alterados = TnEscritorLctoCtb(sessao).Alterar(OperacaoLctoCtb::NumeroTransacao, selecao,
                                                                 {{"TRANSCTB", "NULL"}});
        transacao.Confirmar();
        Msg(fw::TipoMensagem::Sucesso, fmt::format("Registros alterados: {}", alterados));
    } catch (const fw::EBancoDados& e) {
        Msg(fw::TipoMensagem::Erro,
            "Problema ao limpar as transações contábeis: " + fw::TextoErroParaUsuario(e));
    }
}

static const fw::RegistrarClasse<TVornDPLimparTransCtb> regDPLimparTransCtb{
    kClasseDPLimparTransCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimparTransCtb, kClasseDPLimparTransCtb)};

} // namespace vorn
