#include "core/entry_utilities/bulk_changes/VornDPRedistribuicaoLctoGer_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPRedistribuicaoLctoGer = "TVornDPRedistribuicaoLctoGer";

const fw::DeclaracaoProcesso kDeclDPRedistribuicaoLctoGer{
    .caption = "Redistribuição Lançamentos Gerencias por Percentual de Rateio",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
            {.alias = "pDataInicial",
             .caption = "Data Inicial do Movimento Contábil",
             .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pDataFinal",
             .caption = "Data Final do Movimento Contábil",
             .hint = "Informe a data final para filtro dos lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pOrigemDados",
             .caption = "Origem para Excluir",
             .hint = "Informe a origem dos lançamentos que devem ser excluídos",
             .tipo = fw::TipoItemParam::CheckList,
             .padrao = "1",
             .listaValores = "Automático=1;Digitado=2;Importado=3"},
            {.alias = "pCodigoEstab",
             .hint = "Informe os códigos da filiais para filtro dos lançamentos gerenciais",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB"},
            {.alias = "pCodigoCentroCusto",
             .hint =
                 "Informe os códigos dos centros de custos para filtro na geração dos lançamentos gerenciais",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOCENTROCUSTO"},
            {.alias = "pContaCtb",
             .hint = "Informe a conta contábil para filtro na geração dos lançamentos gerenciais",
             .dicionario = "CONTACTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = "Redistribuição Lançamentos Gerencias por Percentual de Rateio",
               .ordem = 70}},
};

constexpr const char* kLadosRedistLctoGer = "VORN_TMP_REDISTLADO";
constexpr const char* kDiferencasRedistLctoGer = "VORN_TMP_REDISTDIF";
constexpr const char* kAjustesRedistLctoGer = "VORN_TMP_REDISTAJUSTE";

// A line of `alias` that belongs to a side S being worked.
std::string DoLadoRedistLctoGer(const char* alias) {
    return fmt::format("S.CODIGOEMPRESA = {0}.CODIGOEMPRESA and S.CHAVELCTOCTB = {0}.CHAVELCTOCTB and "
                       "S.NATURLCTOCTB = {0}.NATURLCTOCTB",
                       alias);
}

} // namespace

TVornDPRedistribuicaoLctoGer::TVornDPRedistribuicaoLctoGer(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPRedistribuicaoLctoGer) {}

std::vector<std::string> TVornDPRedistribuicaoLctoGer::PegarRelatorios() const {
    return {"VornRRLctoCtbXLctoGer"};
}

void TVornDPRedistribuicaoLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    if (fw::nMessageDlg(
            "Os lançamentos gerenciais do período serão redistribuídos pelos percentuais de rateio das "
            "contas. Deseja continuar?",
            fw::TipoDialogo::Informacao, {"Sim", "Não"}, "RedistribuicaoLctoGerConfirmar") != 0)
        return;
    const auto inicio = fw::TempoInicio();
    const auto empresa = static_cast<int>(NumeroPainelLimpeza(Param("pCodigoEmpresa").GetAsString()));
    if (empresa == 0) throw fw::EnParam("pDataInicial", std::string(msg::VornSEmpresaFilialNaoSelecionado));
    const auto dataInicial = Param("pDataInicial").TentarData();
    if (!dataInicial || dataInicial->IsNull())
        throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataIniMovimentoInvalido));
    const auto dataFinal = Param("pDataFinal").TentarData();
    if (!dataFinal || dataFinal->IsNull())
        throw fw::EnParam("pDataFinal", std::string(msg::VornSLimpaDataFimMovimentoInvalido));
    if (*dataInicial > *dataFinal)
        throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataMovimentoInvalido));
    sessao.ExigirEmpresa(empresa);
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    const auto conta = NumeroPainelLimpeza(texto("pContaCtb"));
    const auto centros = texto("pCodigoCentroCusto");
    const auto origens =
        fw::FilterInterval("ORIGEMDADO", texto("pOrigemDados"), fw::TipoFiltro::Numerico, true);
    const auto centroLinha = [&](const char* alias) {
        return fw::FilterInterval(std::string(alias) + ".CODIGOCENTROCUSTO", centros,
                                  fw::TipoFiltro::Numerico, true);
    };
    // The distribution rows of the side's account (the cost-centre filter applies to them too).
    const auto rateio = "R.CODIGOEMPRESA = S.CODIGOEMPRESA and R.CONTACTB = S.CONTACTB" + centroLinha("R");

    fw::Transacao transacao(con);
    for (const auto* ddl : {"CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                            "CHAVELCTOCTB BIGINT NOT NULL, "
                            "NATURLCTOCTB INTEGER NOT NULL, CONTACTB BIGINT, DATALCTOCTB DATE, VALOR "
                            "NUMERIC(18,2), PRIMARY KEY "
                            "(CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB))"})
        con.ExecuteDirect(fmt::format(fmt::runtime(ddl), kLadosRedistLctoGer));
    // The new lines are written by distribution row: without this index each one scans every side.
    con.ExecuteDirect(fmt::format("CREATE INDEX IF NOT EXISTS {0}_CONTA ON {0} (CODIGOEMPRESA, CONTACTB)",
                                  kLadosRedistLctoGer));
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                    "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, CENTAVOS INTEGER, "
                    "SINAL INTEGER, PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB))",
                    kDiferencasRedistLctoGer));
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                    "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, CODIGOCENTROCUSTO "
                    "BIGINT NOT NULL, AJUSTE NUMERIC(18,2), PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB, "
                    "NATURLCTOCTB, CODIGOCENTROCUSTO))",
                    kAjustesRedistLctoGer));
    for (const auto* tabela : {kLadosRedistLctoGer, kDiferencasRedistLctoGer, kAjustesRedistLctoGer})
        con.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));

    // The sides to work: each entry's debit and credit side that has an account (the filter account's only).
    fw::Valores valores{fw::Variant(empresa), fw::Variant(*dataInicial), fw::Variant(*dataFinal)};
    std::string entradas =
        "from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.DATALCTOCTB between "
        ":pDataInicial and :pDataFinal" +
        fw::FilterInterval("L.CODIGOESTAB", texto("pCodigoEstab"), fw::TipoFiltro::Numerico, true);
    std::string lados;
    for (const auto& [natureza, coluna] : {std::pair{1, "CONTACTBDEB"}, std::pair{-1, "CONTACTBCRED"}}) {
        lados += fmt::format(
            "{}select L.CODIGOEMPRESA, L.CHAVELCTOCTB, {}, L.{}, L.DATALCTOCTB, {{ROUND(L.VALORLCTOCTB, "
            "2)}} {} and L.{} is not null{}",
            lados.empty() ? "" : " union all ", natureza, coluna, entradas, coluna,
            conta != 0 ? fmt::format(" and L.{} = :pConta{}", coluna, natureza == 1 ? "D" : "C") : "");
    }
    // A repeated parameter binds once: the union's second half takes only the credit account.
    if (conta != 0) valores.insert(valores.end(), 2, fw::Variant(static_cast<long long>(conta)));
    Progresso().Iniciar(6, "Redistribuindo os lançamentos gerenciais...");
    con.ExecuteDirect(
        fmt::format("insert into {} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CONTACTB, DATALCTOCTB, "
                    "VALOR) {}",
                    kLadosRedistLctoGer, lados),
        valores);
    Progresso().Avancar();
    // Chosen-origin lines whose cost centre the account's distribution lacks.
    con.ExecuteDirect(fmt::format(
        "delete from LCTOGER where 1 = 1{}{} and exists (select 1 from {} S where {} and not "
        "exists (select 1 from RATCENTROCUSTO R where {} and R.CODIGOCENTROCUSTO = "
        "LCTOGER.CODIGOCENTROCUSTO))",
        origens, centroLinha("LCTOGER"), kLadosRedistLctoGer, DoLadoRedistLctoGer("LCTOGER"), rateio));
    Progresso().Avancar();
    // Every line of the side takes the entry's date and the side's account.
    con.ExecuteDirect(
        fmt::format("update LCTOGER set DATALCTOCTB = (select S.DATALCTOCTB from {0} S where {1}), "
                    "CONTACTB = (select S.CONTACTB from {0} S where {1}) where exists (select 1 from {0} "
                    "S where {1}){2}",
                    kLadosRedistLctoGer, DoLadoRedistLctoGer("LCTOGER"), centroLinha("LCTOGER")));
    Progresso().Avancar();
    // The shares: lines already there take theirs, the missing ones are written.
    const auto share = fmt::format("from {} S join RATCENTROCUSTO R on {}", kLadosRedistLctoGer, rateio);
    con.ExecuteDirect(
        fmt::format("update LCTOGER set VALORLCTOGER = (select {{ROUND(S.VALOR * R.PERCRATEIO / 100, 2)}} "
                    "{0} where {1} and R.CODIGOCENTROCUSTO = LCTOGER.CODIGOCENTROCUSTO), ORIGEMDADO = 1 "
                    "where exists (select 1 {0} where {1} and R.CODIGOCENTROCUSTO = "
                    "LCTOGER.CODIGOCENTROCUSTO)",
                    share, DoLadoRedistLctoGer("LCTOGER")));
    con.ExecuteDirect(
        fmt::format("insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                    "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) select S.CODIGOEMPRESA, "
                    "S.CHAVELCTOCTB, S.NATURLCTOCTB, R.CODIGOCENTROCUSTO, S.CONTACTB, S.DATALCTOCTB, "
                    "{{ROUND(S.VALOR * R.PERCRATEIO / 100, 2)}}, 1 {} where not exists (select 1 from "
                    "LCTOGER G where {} and G.CODIGOCENTROCUSTO = R.CODIGOCENTROCUSTO)",
                    share, DoLadoRedistLctoGer("G")));
    Progresso().Avancar();
    // Where the account's percentages add up to 100, the difference to the entry value in cents. The lines
    // are reached from the run's sides (a cross join keeps that order on SQLite), never by reading every
    // line.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CENTAVOS, SINAL) select "
        "S.CODIGOEMPRESA, "
        "S.CHAVELCTOCTB, S.NATURLCTOCTB, CAST({{ROUND(ABS(S.VALOR - T.TOTAL) * 100, 0)}} AS INTEGER), case "
        "when S.VALOR > T.TOTAL then 1 else -1 end from {1} S join (select S.CODIGOEMPRESA, S.CHAVELCTOCTB, "
        "S.NATURLCTOCTB, SUM(round(G.VALORLCTOGER, 2)) TOTAL from {1} S cross join LCTOGER G where {5}{2}{3} "
        "group by S.CODIGOEMPRESA, S.CHAVELCTOCTB, S.NATURLCTOCTB) T on T.CODIGOEMPRESA = S.CODIGOEMPRESA "
        "and "
        "T.CHAVELCTOCTB = S.CHAVELCTOCTB and T.NATURLCTOCTB = S.NATURLCTOCTB where (select "
        "round(SUM(round(R.PERCRATEIO, 2)), 2) from RATCENTROCUSTO R where {4}) = 100 and round(S.VALOR - "
        "T.TOTAL, 2) <> 0",
        kDiferencasRedistLctoGer, kLadosRedistLctoGer,
        fw::FilterInterval("G.ORIGEMDADO", texto("pOrigemDados"), fw::TipoFiltro::Numerico, true),
        centroLinha("G"), rateio, DoLadoRedistLctoGer("G")));
    // The cents go a cent a line from the first chosen-origin line in cost-centre order, round after round.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, AJUSTE) select "
        "X.CODIGOEMPRESA, X.CHAVELCTOCTB, X.NATURLCTOCTB, X.CODIGOCENTROCUSTO, X.SINAL * (X.CENTAVOS / "
        "X.QTDE + case "
        "when X.ORDEM <= X.CENTAVOS % X.QTDE then 1 else 0 end) / 100.0 from (select G.CODIGOEMPRESA, "
        "G.CHAVELCTOCTB, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, D.CENTAVOS, D.SINAL, row_number() over "
        "(partition by "
        "G.CODIGOEMPRESA, G.CHAVELCTOCTB, G.NATURLCTOCTB order by G.CODIGOCENTROCUSTO) ORDEM, count(*) over "
        "(partition by G.CODIGOEMPRESA, G.CHAVELCTOCTB, G.NATURLCTOCTB) QTDE from {1} D cross join LCTOGER G "
        "where D.CODIGOEMPRESA = G.CODIGOEMPRESA and D.CHAVELCTOCTB = G.CHAVELCTOCTB and D.NATURLCTOCTB = "
        "G.NATURLCTOCTB{2}{3}) X",
        kAjustesRedistLctoGer, kDiferencasRedistLctoGer,
        fw::FilterInterval("G.ORIGEMDADO", texto("pOrigemDados"), fw::TipoFiltro::Numerico, true),
        centroLinha("G")));
    con.ExecuteDirect(
        fmt::format("update LCTOGER set VALORLCTOGER = {{ROUND(VALORLCTOGER + (select A.AJUSTE from {0} A "
                    "where A.CODIGOEMPRESA = LCTOGER.CODIGOEMPRESA and A.CHAVELCTOCTB = "
                    "LCTOGER.CHAVELCTOCTB and A.NATURLCTOCTB = LCTOGER.NATURLCTOCTB and "
                    "A.CODIGOCENTROCUSTO = LCTOGER.CODIGOCENTROCUSTO), 2)}} where (CODIGOEMPRESA, "
                    "CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO) in (select A.CODIGOEMPRESA, "
                    "A.CHAVELCTOCTB, A.NATURLCTOCTB, A.CODIGOCENTROCUSTO from {0} A where A.AJUSTE <> 0)",
                    kAjustesRedistLctoGer));
    Progresso().Avancar(2);
    for (const auto* tabela : {kLadosRedistLctoGer, kDiferencasRedistLctoGer, kAjustesRedistLctoGer})
        con.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Sucesso, "Redistribuição dos lançamentos gerenciais concluída com sucesso!");
    Msg(fw::TipoMensagem::Aviso,
        TextoOperacaoConcluida(fw::TempoFinal(inicio)).substr(std::string("Operação concluída! ").size()));
}

static const fw::RegistrarClasse<TVornDPRedistribuicaoLctoGer> regDPRedistribuicaoLctoGer{
    kClasseDPRedistribuicaoLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRedistribuicaoLctoGer, kClasseDPRedistribuicaoLctoGer)};

} // namespace vorn
