#include "framework/accounting/ControleExercicioSocialCtb.h"

#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/VersoesEmpresa.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::string_view kTabelaControleExercicioSocialCtb = "STATUSEXERCSOCIALCTB";

template <class... Args> ENError Erro(std::string_view texto, Args&&... args) {
    return ENError(fmt::format(fmt::runtime(texto), std::forward<Args>(args)...));
}

} // namespace

const std::vector<PeriodoExercicio>& TControleExercicioSocialCtb::Periodos() {
    const auto versao = versoes_empresa::Versao(kTabelaControleExercicioSocialCtb, empresa_);
    if (const auto it = empresas_.find(empresa_); it != empresas_.end() && it->second.versao == versao)
        return it->second.periodos;
    Empresa empresa{.versao = versao};
    const auto rs = ExecutarSQL(sessao_.GetConexao(),
                                "SELECT DATAINICIAL, DATAFINAL, SITUACAO FROM STATUSEXERCSOCIALCTB "
                                "WHERE CODIGOEMPRESA = :pEmpresa ORDER BY DATAINICIAL",
                                {empresa_});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        PeriodoExercicio p{.inicio = rs->Valor(i, 0).AsData(), .situacao = rs->Valor(i, 2).AsInt()};
        if (!rs->Valor(i, 1).IsNull()) p.fim = rs->Valor(i, 1).AsData();
        empresa.periodos.push_back(p);
    }
    auto& destino = empresas_[empresa_];
    destino = std::move(empresa);
    return destino.periodos;
}

std::optional<PeriodoExercicio> TControleExercicioSocialCtb::PeriodoDaData(Data data) {
    const auto& periodos = Periodos();
    const auto it = std::find_if(periodos.rbegin(), periodos.rend(),
                                 [data](const PeriodoExercicio& p) { return p.Contem(data); });
    if (it == periodos.rend()) return std::nullopt;
    return *it;
}

int TControleExercicioSocialCtb::GetSituacaoExercicio(Data data) {
    const auto periodo = PeriodoDaData(data);
    return periodo ? periodo->situacao : 0;
}

bool TControleExercicioSocialCtb::ExistePeriodoEmAberto() {
    const auto& periodos = Periodos();
    return std::any_of(periodos.begin(), periodos.end(), [this](const PeriodoExercicio& p) {
        return p.situacao == static_cast<int>(SituacaoExercicio::Aberto) && p.inicio != data_;
    });
}

void TControleExercicioSocialCtb::Gravar(const PeriodoExercicio& periodo, std::int64_t usuario, bool novo) {
    const Variant fim = periodo.fim ? Variant(*periodo.fim) : Variant();
    const Valores valores{fim, periodo.situacao, usuario, DataHora::Agora(), empresa_, periodo.inicio};
    if (novo)
        ExecutarSQLDireto(
            sessao_.GetConexao(),
            "INSERT INTO STATUSEXERCSOCIALCTB (DATAFINAL, SITUACAO, CODIGOUSUARIO, DATAHORALCTO, "
            "CODIGOEMPRESA, DATAINICIAL) VALUES (:pFim, :pSituacao, :pUsuario, :pAgora, "
            ":pEmpresa, :pInicio)",
            valores);
    else
        ExecutarSQLDireto(sessao_.GetConexao(),
                          "UPDATE STATUSEXERCSOCIALCTB SET DATAFINAL = :pFim, SITUACAO = :pSituacao, "
                          "CODIGOUSUARIO = :pUsuario, DATAHORALCTO = :pAgora "
                          "WHERE CODIGOEMPRESA = :pEmpresa AND DATAINICIAL = :pInicio",
                          valores);
}

void TControleExercicioSocialCtb::Excluir(Data inicio) {
    ExecutarSQLDireto(
        sessao_.GetConexao(),
        "DELETE FROM STATUSEXERCSOCIALCTB WHERE CODIGOEMPRESA = :pEmpresa AND DATAINICIAL = :pInicio",
        {empresa_, inicio});
}

void TControleExercicioSocialCtb::Alterado() {
    NotificarAlteracao(empresa_);
    empresas_.erase(empresa_);
}

void TControleExercicioSocialCtb::CriarPeriodoEmAberto(Data data, std::int64_t usuario) {
    const auto& periodos = Periodos();
    const auto mesmoInicio = std::find_if(periodos.begin(), periodos.end(),
                                          [data](const PeriodoExercicio& p) { return p.inicio == data; });
    constexpr int aberto = static_cast<int>(SituacaoExercicio::Aberto);
    if (mesmoInicio != periodos.end()) {
        if (mesmoInicio->situacao == aberto) return;
        throw Erro(msg::PeriodoExercicioJaExiste, data.ToString());
    }
    if (std::any_of(periodos.begin(), periodos.end(), [](const auto& p) { return p.situacao == aberto; }))
        throw ENError(std::string(msg::PeriodoEmAbertoJaExiste));
    Gravar({.inicio = data, .situacao = aberto}, usuario, true);
    Alterado();
}

void TControleExercicioSocialCtb::AlterarPeriodoParaZeramento(Data data, std::int64_t usuario) {
    auto periodo = PeriodoDaData(data);
    if (!periodo) throw Erro(msg::PeriodoExercicioInexistente, data.ToString());
    const auto situacao = static_cast<SituacaoExercicio>(periodo->situacao);
    if (situacao == SituacaoExercicio::Zeramento) return;
    if (situacao != SituacaoExercicio::Aberto) throw Erro(msg::PeriodoExercicioFechado, data.ToString());
    const auto seguinte = data.AddDias(1);
    const bool criarSeguinte = !PeriodoDaData(seguinte) || PeriodoDaData(seguinte)->inicio == periodo->inicio;
    periodo->fim = data;
    periodo->situacao = static_cast<int>(SituacaoExercicio::Zeramento);
    {
        Transacao transacao(sessao_.GetConexao());
        Gravar(*periodo, usuario, false);
        // Posting goes on in the next period.
        if (criarSeguinte)
            Gravar({.inicio = seguinte, .situacao = static_cast<int>(SituacaoExercicio::Aberto)}, usuario,
                   true);
    }
    Alterado();
}

void TControleExercicioSocialCtb::CancelarZeramentoPeriodo(Data data, std::int64_t usuario) {
    auto periodo = PeriodoDaData(data);
    if (!periodo) return;
    const auto situacao = static_cast<SituacaoExercicio>(periodo->situacao);
    if (situacao == SituacaoExercicio::Aberto) return;
    if (situacao != SituacaoExercicio::Zeramento)
        throw ENError(std::string(msg::PeriodoFechadoNaoCancelaZeramento));
    std::optional<PeriodoExercicio> seguinte;
    if (periodo->fim) seguinte = PeriodoDaData(periodo->fim->AddDias(1));
    if (seguinte && seguinte->situacao != static_cast<int>(SituacaoExercicio::Aberto))
        throw Erro(msg::PeriodoSeguinteNaoAberto, seguinte->inicio.ToString());
    periodo->fim.reset();
    periodo->situacao = static_cast<int>(SituacaoExercicio::Aberto);
    {
        Transacao transacao(sessao_.GetConexao());
        if (seguinte) Excluir(seguinte->inicio);
        Gravar(*periodo, usuario, false);
    }
    Alterado();
}

void TControleExercicioSocialCtb::NotificarAlteracao(int empresa) {
    versoes_empresa::Alterada(kTabelaControleExercicioSocialCtb, empresa);
}

TControleExercicioSocialCtb& ControleExercicioSocialCtb() {
    return SessaoAtual().Servico<TControleExercicioSocialCtb>();
}

} // namespace fw
