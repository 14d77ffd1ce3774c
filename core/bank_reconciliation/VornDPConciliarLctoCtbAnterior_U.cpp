#include "core/bank_reconciliation/VornDPConciliarLctoCtbAnterior_U.h"

#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPConciliarLctoCtbAnterior = "TVornDPConciliarLctoCtbAnterior";
constexpr const char* kDataDPConciliarLctoCtbAnterior = "pDataBase";
constexpr const char* kContaDPConciliarLctoCtbAnterior = "pContaCtb";
constexpr const char* kEstabDPConciliarLctoCtbAnterior = "pCodigoEstab";
constexpr const char* kHistDPConciliarLctoCtbAnterior = "pCodigoHistCtb";

const fw::DeclaracaoProcesso kDeclDPConciliarLctoCtbAnterior{
    .caption = "Conciliar Lançamentos Contábeis Anteriores",
    .itens =
        {// Kept on the panel; the run takes the active company (and the framework checks this one too).
         {.alias = "pCodigoEmpresa",
          .tipo = fw::TipoItemParam::Inteiro,
          .dicionario = "CODIGOEMPRESA",
          .visivel = false},
         {.alias = kDataDPConciliarLctoCtbAnterior,
          .caption = "Conciliar até Data",
          .hint = "Informe a data limite para conciliar os lançamentos contábeis anteriores",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = kContaDPConciliarLctoCtbAnterior,
          .hint = "Informe as contas contábeis para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = kEstabDPConciliarLctoCtbAnterior,
          .hint = "Informe as filiais para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOESTAB"},
         {.alias = kHistDPConciliarLctoCtbAnterior,
          .hint = "Informe os históricos para filtro dos lançamentos contábeis",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOHISTCTB"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Conciliar Lançamentos Contábeis Anteriores",
               .ordem = 10}},
};

} // namespace

TVornDPConciliarLctoCtbAnterior::TVornDPConciliarLctoCtbAnterior(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConciliarLctoCtbAnterior) {}

int TVornDPConciliarLctoCtbAnterior::EmpresaAtiva() {
    return static_cast<int>(GetSessao().GetGlobais().LerInteiro("gCodigoEmpresaAtiva", -1));
}

void TVornDPConciliarLctoCtbAnterior::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const int empresa = EmpresaAtiva();
    if (empresa <= 0) throw fw::ENError("Código da empresa inválido!");
    GetSessao().ExigirEmpresa(empresa);
    if (!Param(kDataDPConciliarLctoCtbAnterior).TentarData())
        throw fw::EnParam(kDataDPConciliarLctoCtbAnterior, "Conciliar até Data: data inválida!");
    // The selections are parsed here, before anything is written.
    std::vector<fw::Variant> valores;
    for (const char* alias : {kContaDPConciliarLctoCtbAnterior, kEstabDPConciliarLctoCtbAnterior,
                              kHistDPConciliarLctoCtbAnterior})
        FiltroSelecaoOrcamento("C", fw::Trim(Param(alias).GetAsString()), alias, valores);
}

// One side's marks: the open flags ("0" or never set) of the sides that carry an account.
std::int64_t TVornDPConciliarLctoCtbAnterior::MarcarLado(vorn::RegistroConciliacaoExtrato& registro,
                                                         vorn::LadoConciliacao lado, const char* conta,
                                                         fw::Data limite) {
    vorn::SelecaoLctosConciliacao selecao{
        .empresa = EmpresaAtiva(),
        .condicao = fmt::format("DATALCTOCTB <= :pDataBase and {} is not null", conta),
        .valores = {fw::Variant(limite)}};
    selecao.condicao +=
        FiltroSelecaoOrcamento("CODIGOESTAB", fw::Trim(Param(kEstabDPConciliarLctoCtbAnterior).GetAsString()),
                               kEstabDPConciliarLctoCtbAnterior, selecao.valores);
    selecao.condicao += FiltroSelecaoOrcamento("CODIGOHISTCTB",
                                               fw::Trim(Param(kHistDPConciliarLctoCtbAnterior).GetAsString()),
                                               kHistDPConciliarLctoCtbAnterior, selecao.valores);
    selecao.condicao +=
        FiltroSelecaoOrcamento(conta, fw::Trim(Param(kContaDPConciliarLctoCtbAnterior).GetAsString()),
                               kContaDPConciliarLctoCtbAnterior, selecao.valores);
    return registro.MarcarSelecao(selecao, lado, vorn::FlagConciliacao::Conciliada,
                                  vorn::FlagLidaConciliacao::Aberta());
}

void TVornDPConciliarLctoCtbAnterior::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    contagem_ = {};
    const auto limite = *Param(kDataDPConciliarLctoCtbAnterior).TentarData();
    try {
        fw::Transacao transacao(GetSessao().GetConexao());
        vorn::RegistroConciliacaoExtrato registro(GetSessao());
        Contagem contagem;
        contagem.debito = MarcarLado(registro, vorn::LadoConciliacao::Debito, "CONTACTBDEB", limite);
        contagem.credito = MarcarLado(registro, vorn::LadoConciliacao::Credito, "CONTACTBCRED", limite);
        transacao.Confirmar();
        contagem_ = contagem;
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        MsgTree(fw::TipoMensagem::Erro, "Erro durante a conciliação! Processo cancelado");
        throw fw::ENError(fw::TextoErroParaUsuario(e));
    }
    InformarContagem();
}

// A run that marked nothing says so instead of confirming a success.
void TVornDPConciliarLctoCtbAnterior::InformarContagem() {
    if (contagem_.Total() > 0)
        MsgTree(fw::TipoMensagem::Sucesso, "Conciliação concluída com sucesso!");
    else
        MsgTree(fw::TipoMensagem::Aviso, "Nenhum lançamento contábil em aberto para conciliar.");
    const int grupo = MsgTree(fw::TipoMensagem::Informacao2,
                              fmt::format("Foram conciliados {} lançamentos", contagem_.Total()));
    MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Débito: {}", contagem_.debito), grupo);
    MsgTree(fw::TipoMensagem::Informacao2, fmt::format("Crédito: {}", contagem_.credito), grupo);
}

static const fw::RegistrarClasse<TVornDPConciliarLctoCtbAnterior> regDPConciliarLctoCtbAnterior{
    kClasseDPConciliarLctoCtbAnterior, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConciliarLctoCtbAnterior, kClasseDPConciliarLctoCtbAnterior)};

} // namespace vorn
