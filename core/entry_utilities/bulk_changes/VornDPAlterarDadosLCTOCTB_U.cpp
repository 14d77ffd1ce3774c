#include "core/entry_utilities/bulk_changes/VornDPAlterarDadosLCTOCTB_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/VornAlterarComplHistoricoLctoCtb_U.h"
#include "core/entry_utilities/bulk_changes/VornAlterarDataLctoCtb_U.h"
#include "core/entry_utilities/bulk_changes/VornAlterarHistoricoLctoCtb_U.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPAlterarDadosLCTOCTB = "TVornDPAlterarDadosLCTOCTB";
constexpr const char* kDatasRequeridasAlterarDadosLCTOCTB =
    "AND([IGUAL (PALTHISTZERO, 0),IGUAL(PALTERARCAMPO, 1) ])";
constexpr const char* kHistoricoAlterarDadosLCTOCTB =
    "AND([IGUAL(PALTHISTZERO, 0), IGUAL(PALTERARCAMPO, 1)])";

fw::ItemParam ListaAlterarDadosLCTOCTB(const char* alias, const char* dicionario,
                                       fw::RegrasCampo regras = {}) {
    return {.alias = alias, .tipo = fw::TipoItemParam::Inclusao, .dicionario = dicionario, .regras = regras};
}

fw::ItemParam DataAlterarDadosLCTOCTB(const char* alias, const char* caption, fw::RegrasCampo regras) {
    return {.alias = alias,
            .caption = caption,
            .tipo = fw::TipoItemParam::Data,
            .dicionario = "DICDATA",
            .regras = regras};
}

const fw::DeclaracaoProcesso kDeclDPAlterarDadosLCTOCTB{
    .caption = "Alterar Dados Lançamento Contábil",
    .itens =
        {
            ListaAlterarDadosLCTOCTB("pCodigoEmpresa", "CODIGOEMPRESA"),
            ListaAlterarDadosLCTOCTB("pCodigoEstab", "CODIGOESTAB"),
            {.alias = "pAlterarCampo",
             .caption = "Alterar Campo",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "0",
             .requerido = true,
             .listaValores = "Data Lançamento=0;Histórico Contabil=1;Complemento Histórico=2;"},
            {.alias = "pChaveInicial", .caption = "Sequência Inicial", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pChaveFinal", .caption = "Sequência Final", .tipo = fw::TipoItemParam::Inteiro},
            ListaAlterarDadosLCTOCTB("pContaCtb", "CONTACTB"),
            ListaAlterarDadosLCTOCTB("pCodigoOrigLctoCtb", "CODIGOORIGLCTOCTB"),
            ListaAlterarDadosLCTOCTB("pCodigoLoteCtb", "CODIGOLOTECTB"),
            {.alias = "pCodigoUsuario", .dicionario = "CODIGOUSUARIO"},
            ListaAlterarDadosLCTOCTB("pCodigoHist", "CODIGOHISTCTB",
                                     {.visivel = "IN(PALTERARCAMPO, [0, 2])"}),
            DataAlterarDadosLCTOCTB(
                "pDataAtual", "Valor Atual",
                {.requerido = "IN(PALTERARCAMPO, [0])", .visivel = "IN(PALTERARCAMPO, [0])"}),
            {.alias = "pNovaData",
             .caption = "Novo Valor",
             .hint = "Informe a data a ser aplicada nos lançamentos a serem alterados",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .regras = {.requerido = "IN(PALTERARCAMPO, [0])", .visivel = "IN(PALTERARCAMPO, [0])"}},
            DataAlterarDadosLCTOCTB(
                "pDataInicial", "Data Inicial",
                {.requerido = kDatasRequeridasAlterarDadosLCTOCTB, .visivel = "IN(PALTERARCAMPO, [1,2])"}),
            DataAlterarDadosLCTOCTB(
                "pDataFinal", "Data Final",
                {.requerido = kDatasRequeridasAlterarDadosLCTOCTB, .visivel = "IN(PALTERARCAMPO, [1,2])"}),
            {.alias = "pAltHistZero",
             .caption = "Alterar para Histórico Zero",
             .hint = "Informe 'Sim' se desejar alterar todos os lançamentos para o histórico zero, caso "
                     "contrário informe 'Não'",
             .tipo = fw::TipoItemParam::SimNao,
             .dicionario = "DICSIMNAO",
             .padrao = "0",
             .regras = {.visivel = "IGUAL(PALTERARCAMPO, 1)"}},
            ListaAlterarDadosLCTOCTB(
                "pHistoricoAtual", "CODIGOHISTCTB",
                {.requerido = kHistoricoAlterarDadosLCTOCTB, .visivel = "IGUAL(PALTERARCAMPO, 1)"}),
            {.alias = "pHistoricoNovo",
             .caption = "Novo Valor",
             .dicionario = "CODIGOHISTCTB",
             .regras = {.habilitado = kHistoricoAlterarDadosLCTOCTB,
                        .requerido = kHistoricoAlterarDadosLCTOCTB,
                        .visivel = "IGUAL(PALTERARCAMPO, 1)"}},
            {.alias = "pAlterarPalavraInteira",
             .caption = "Pesquisar Complemento Exato",
             .hint = "Informe 'Sim' para pesquisar pelo complemento exato ou 'Não' para uma pesquisa parcial",
             .tipo = fw::TipoItemParam::SimNao,
             .dicionario = "DICSIMNAO",
             .regras = {.requerido = "IGUAL(PALTERARCAMPO, 2)", .visivel = "IGUAL(PALTERARCAMPO, 2)"}},
            {.alias = "pComplHistoricoAtual",
             .caption = "Valor Atual",
             .regras = {.requerido = "IGUAL(PALTERARCAMPO, 2)", .visivel = "IGUAL(PALTERARCAMPO, 2)"}},
            {.alias = "pNovoComplHistorico",
             .caption = "Novo Valor",
             .regras = {.requerido = "IGUAL(PALTERARCAMPO, 2)", .visivel = "IGUAL(PALTERARCAMPO, 2)"}},
        },
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Alterar Dados Lançamento Contábil",
               .ordem = 80}},
};

struct ParEmpresaEstabAlterarDados {
    int empresa;
    int estab;
};

} // namespace

TVornDPAlterarDadosLCTOCTB::TVornDPAlterarDadosLCTOCTB(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAlterarDadosLCTOCTB) {}

void TVornDPAlterarDadosLCTOCTB::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto data = [this](const char* alias) { return Param(alias).TentarData().value_or(fw::Data{}); };
    FAlterarCampo = static_cast<int>(NumeroPainelLimpeza(fw::Trim(Param("pAlterarCampo").GetAsString())));
    if (FAlterarCampo < 0 || FAlterarCampo > 2)
        throw fw::EnParam("pAlterarCampo", "Campo a alterar inválido!");
    FDataAtual = FNovaData = FDataInicial = FDataFinal = fw::Data{};
    if (FAlterarCampo == 0) {
        FDataAtual = data("pDataAtual");
        FNovaData = data("pNovaData");
        // Without both dates the entries would go to no date.
        if (FDataAtual.IsNull()) throw fw::EnParam("pDataAtual", "Data atual inválida!");
        if (FNovaData.IsNull()) throw fw::EnParam("pNovaData", "Nova data inválida!");
        return;
    }
    FDataInicial = data("pDataInicial");
    FDataFinal = data("pDataFinal");
    if (!FDataInicial.IsNull() && !FDataFinal.IsNull() && FDataInicial > FDataFinal)
        throw fw::EnParam("pDataFinal", "A data final deve ser igual ou posterior à data inicial!");
    if (FAlterarCampo == 2 && fw::Trim(Param("pComplHistoricoAtual").GetAsString()).empty())
        throw fw::EnParam("pComplHistoricoAtual", "Informe o complemento a ser pesquisado!");
}

std::unique_ptr<TnAlterarDadosLctoCtb> TVornDPAlterarDadosLCTOCTB::CriarAlteracao() {
    auto& sessao = GetSessao();
    std::unique_ptr<TnAlterarDadosLctoCtb> a;
    if (FAlterarCampo == 0)
        a = std::make_unique<TVornAlterarDataLctoCtb>(sessao, Progresso(), ControleMensagem());
    else if (FAlterarCampo == 1)
        a = std::make_unique<TVornAlterarHistoricoLctoCtb>(sessao, Progresso(), ControleMensagem());
    else
        a = std::make_unique<TVornAlterarComplHistoricoLctoCtb>(sessao, Progresso(), ControleMensagem());
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    a->FDataInicial = FDataInicial;
    a->FDataFinal = FDataFinal;
    a->FChaveInicial = static_cast<double>(NumeroPainelLimpeza(texto("pChaveInicial")));
    a->FChaveFinal = static_cast<double>(NumeroPainelLimpeza(texto("pChaveFinal")));
    a->FContaCtb = texto("pContaCtb");
    a->FOrigemLcto = texto("pCodigoOrigLctoCtb");
    a->FCodigoLoteCtb = texto("pCodigoLoteCtb");
    a->FCodigoUsuario = static_cast<int>(NumeroPainelLimpeza(Param("pCodigoUsuario").GetAsString()));
    a->FDataAtual = FDataAtual;
    a->FNovaData = FNovaData;
    if (FAlterarCampo != 1) a->FCodigoHist = texto("pCodigoHist");
    if (FAlterarCampo == 1) {
        a->FAltHistZero = NumeroPainelLimpeza(texto("pAltHistZero")) == 1;
        a->FHistoricoAtual = texto("pHistoricoAtual");
        a->FHistoricoNovo = static_cast<int>(NumeroPainelLimpeza(texto("pHistoricoNovo")));
    }
    if (FAlterarCampo == 2) {
        a->FAlterarPalavraInteira = NumeroPainelLimpeza(texto("pAlterarPalavraInteira")) == 1;
        a->FComplHistoricoAtual = texto("pComplHistoricoAtual");
        a->FNovoComplHistorico = texto("pNovoComplHistorico");
    }
    return a;
}

std::string TVornDPAlterarDadosLCTOCTB::VerificarPeriodo(int empresa) const {
    // The date change checks the posting window on each entry, with the entries' other date rules.
    if (FAlterarCampo == 0) return {};
    return fw::VerificarPeriodoUsuario(empresa, FDataInicial, FDataFinal);
}

void TVornDPAlterarDadosLCTOCTB::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg(
            "Deseja realmente efetuar a alteração dos lançamentos contábeis desta(s) Empresa(s) e "
            "Filial(is)?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "AlterarDadosLCTOCTBConfirmar") != 0)
        return;
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    std::string sql =
        "select E.CODIGOEMPRESA, S.CODIGOESTAB from EMPRESA E join ESTAB S on S.CODIGOEMPRESA = "
        "E.CODIGOEMPRESA where 1 = 1" +
        fw::FilterInterval("E.CODIGOEMPRESA", texto("pCodigoEmpresa"), fw::TipoFiltro::Numerico, true) +
        fw::FilterInterval("S.CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    // Only the companies the user may see are listed.
    if (const auto* limitadas = sessao.EmpresasLimitadas()) {
        std::vector<fw::Variant> codigos;
        for (const auto codigo : *limitadas)
            codigos.emplace_back(static_cast<long long>(codigo));
        sql += " and " + fw::CriarFiltroIn("E.CODIGOEMPRESA", codigos);
    }
    std::vector<ParEmpresaEstabAlterarDados> pares;
    const auto rs = fw::ExecutarSQL(con, sql + " order by E.CODIGOEMPRESA, S.CODIGOESTAB");
    for (const auto& linha : rs->Linhas())
        pares.push_back({static_cast<int>(linha[0].AsInt64()), static_cast<int>(linha[1].AsInt64())});

    auto alteracao = CriarAlteracao();
    auto& mensagens = ControleMensagem();
    fw::Transacao transacao(con);
    // Every pair is asked before any is changed: one entry that may not be changed refuses the whole run,
    // on the parameter of the new value. A pair outside the user's period is skipped below.
    const char* novoValor = FAlterarCampo == 0   ? "pNovaData"
                            : FAlterarCampo == 1 ? "pHistoricoNovo"
                                                 : "pNovoComplHistorico";
    for (const auto& par : pares) {
        sessao.ExigirEmpresa(par.empresa);
        if (!VerificarPeriodo(par.empresa).empty()) continue;
        alteracao->FCodigoEmpresa = par.empresa;
        alteracao->FCodigoEstab = par.estab;
        if (const auto recusa = alteracao->RecusaAlteracao()) throw fw::EnParam(novoValor, *recusa);
    }
    Progresso().Iniciar(static_cast<std::int64_t>(pares.size()), "Alterando lançamentos...");
    for (const auto& par : pares) {
        const auto id = fmt::format("{};{}", par.empresa, par.estab);
        Progresso().Avancar(1, fmt::format("Empresa {} - Filial {}", par.empresa, par.estab));
        mensagens.CriarNoEstab(id);
        try {
            sessao.ExigirEmpresa(par.empresa);
            if (const auto recusa = VerificarPeriodo(par.empresa); !recusa.empty()) {
                mensagens.AddInconsistencia(recusa, id);
                continue;
            }
            alteracao->FCodigoEmpresa = par.empresa;
            alteracao->FCodigoEstab = par.estab;
            fw::Transacao savepoint(con);
            alteracao->Executar();
            savepoint.Confirmar();
        } catch (const std::exception& e) {
            mensagens.AddErro(
                std::string("Problema ao atualizar os registros no Banco de Dados! Mensagem Original: ") +
                    e.what(),
                id);
        }
    }
    transacao.Confirmar();
}

static const fw::RegistrarClasse<TVornDPAlterarDadosLCTOCTB> regDPAlterarDadosLCTOCTB{
    kClasseDPAlterarDadosLCTOCTB, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAlterarDadosLCTOCTB, kClasseDPAlterarDadosLCTOCTB)};

} // namespace vorn
