#include "core/cost_centre_budgets/VornDPExcluirRatCentroCusto_U.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <exception>
#include <string>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPExcluirRatCentroCusto = "TVornDPExcluirRatCentroCusto";
constexpr const char* kEmpresasDPExcluirRatCentroCusto = "pCodigoEmpresa";
constexpr const char* kCaptionDPExcluirRatCentroCusto =
    "Exclusão da Definição de Contas Específicas com Distribuição Gerencial Automática";
constexpr const char* kCanceladoDPExcluirRatCentroCusto = "Operação cancelada pelo Usuário.";

const fw::DeclaracaoProcesso kDeclDPExcluirRatCentroCusto{
    .caption = kCaptionDPExcluirRatCentroCusto,
    .itens = {{.alias = kEmpresasDPExcluirRatCentroCusto,
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA"}},
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = kCaptionDPExcluirRatCentroCusto,
               .ordem = 50}},
};

} // namespace

TVornDPExcluirRatCentroCusto::TVornDPExcluirRatCentroCusto(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPExcluirRatCentroCusto) {}

void TVornDPExcluirRatCentroCusto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    try {
        fw::ParseIntervalo(fw::Trim(Param(kEmpresasDPExcluirRatCentroCusto).GetAsString()));
    } catch (const fw::EFiltroInvalido& e) {
        throw fw::EnParam(kEmpresasDPExcluirRatCentroCusto, e.what());
    }
}

// Two questions, as the deletion cannot be undone; either refusal stops the run.
bool TVornDPExcluirRatCentroCusto::Confirmado() {
    return fw::nMessageDlg("Você excluirá todos os dados do cadastro Contas Específicas com Distribuição "
                           "Gerencial Automática. Esta operação é irreversível. Confirma??",
                           fw::TipoDialogo::Confirmacao, {"Sim excluir ", "Não excluir"},
                           std::string(kClasseDPExcluirRatCentroCusto) + ".Confirmar") == 0 &&
           fw::nMessageDlg("**** Muita atenção ****\nEsta operação é irreversível. Se não houver realmente "
                           "mais necessidade destes dados, confirme!!!",
                           fw::TipoDialogo::Confirmacao, {"Cancelar", "Confirmar"},
                           std::string(kClasseDPExcluirRatCentroCusto) + ".ConfirmarNovamente") == 1;
}

void TVornDPExcluirRatCentroCusto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (!Confirmado()) {
        Msg(fw::TipoMensagem::Aviso, kCanceladoDPExcluirRatCentroCusto);
        return;
    }
    const auto inicio = fw::TempoInicio();
    const auto selecao = fw::Trim(Param(kEmpresasDPExcluirRatCentroCusto).GetAsString());
    const auto empresas = GetSessao().GetConexao().ExecuteQuery(
        "SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA");
    Progresso().Iniciar(static_cast<std::int64_t>(empresas->RecordCount()),
                        "Excluindo Contas Específicas com Distribuição Gerencial Automática...");
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        // The chosen companies, and only those the user may work on.
        if (!selecao.empty() && !fw::CheckInInclusion(selecao, empresa)) continue;
        if (!GetSessao().EmpresaPermitida(empresa)) continue;
        const auto nome = empresas->Valor(i, 1).IsNull() ? std::string() : empresas->Valor(i, 1).AsString();
        Progresso().Avancar(1, nome);
        ExcluirDaEmpresa(empresa, nome);
    }
    const auto s = fw::TempoFinal(inicio) / 1000;
    Msg(fw::TipoMensagem::Aviso,
        fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60));
    fw::AtualizarDM("TVornDMRatCentroCusto");
}

// The database's own text goes to the log, never to the user.
void TVornDPExcluirRatCentroCusto::ExcluirDaEmpresa(int empresa, const std::string& nome) {
    const auto linha = fmt::format("{:05} {}  -  ", empresa, nome);
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        const auto excluidos = con.ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = :pEmpresa",
                                                 {Variant(empresa)});
        transacao.Confirmar();
        Msg(fw::TipoMensagem::Titulo, linha + fmt::format("Foram excluídos {} registros.", excluidos));
    } catch (const std::exception& e) {
        fw::Log::Erro("Exclusão das distribuições gerenciais da empresa {}: {}", empresa, e.what());
        Msg(fw::TipoMensagem::Titulo, linha + "Erro durante a limpeza! Processo cancelado para esta empresa. "
                                              "Nenhum registro foi excluído.");
    }
}

static const fw::RegistrarClasse<TVornDPExcluirRatCentroCusto> regDPExcluirRatCentroCusto{
    kClasseDPExcluirRatCentroCusto, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPExcluirRatCentroCusto, kClasseDPExcluirRatCentroCusto)};

} // namespace vorn
