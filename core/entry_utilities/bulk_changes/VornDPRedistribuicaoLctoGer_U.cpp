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

#include <algorithm>
#include <cstdlib>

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
constexpr const char* kPartesRedistLctoGer = "VORN_TMP_REDISTPARTE";
constexpr const char* kOutrasRedistLctoGer = "VORN_TMP_REDISTOUTRA";

// The key of a line of `alias` equal to that of the share P.
std::string DaParteRedistLctoGer(const char* alias) {
    return fmt::format("P.CODIGOEMPRESA = {0}.CODIGOEMPRESA and P.CHAVELCTOCTB = {0}.CHAVELCTOCTB and "
                       "P.NATURLCTOCTB = {0}.NATURLCTOCTB and P.CODIGOCENTROCUSTO = {0}.CODIGOCENTROCUSTO",
                       alias);
}

// A line of `alias` that belongs to a side S being worked.
std::string DoLadoRedistLctoGer(const char* alias) {
    return fmt::format("S.CODIGOEMPRESA = {0}.CODIGOEMPRESA and S.CHAVELCTOCTB = {0}.CHAVELCTOCTB and "
                       "S.NATURLCTOCTB = {0}.NATURLCTOCTB",
                       alias);
}

// Whether automatic lines are among the chosen origins (none chosen is all). Every redistributed line becomes
// automatic and the correcting cents go to chosen-origin lines, so without this origin no side gets them.
bool CorrigeCentavosRedistLctoGer(const std::string& origens) {
    const auto itens = fw::ParseIntervalo(origens);
    return itens.empty() || std::any_of(itens.begin(), itens.end(), [](const auto& item) {
               return std::strtod(item.first.c_str(), nullptr) <= 1 &&
                      1 <= std::strtod(item.second.c_str(), nullptr);
           });
}

// Each share's final value: rounded to cents, and where the account's percentages add up to 100 the
// difference to the side's value spread a cent a line from the first line in cost-centre order, round after
// round.
std::string ValorParteRedistLctoGer(bool corrige) {
    if (!corrige) return "X.PARTE";
    return "case when round(X.PERCTOTAL, 2) = 100 and round(X.VALOR - X.TOTAL, 2) <> 0 then {ROUND(X.PARTE + "
           "X.SINAL * (X.CENTAVOS / X.QTDE + case when X.ORDEM <= X.CENTAVOS % X.QTDE then 1 else 0 end) / "
           "100.0, 2)} else X.PARTE end";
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
    const auto centroLinha = [&](const char* alias) {
        return fw::FilterInterval(std::string(alias) + ".CODIGOCENTROCUSTO", centros,
                                  fw::TipoFiltro::Numerico, true);
    };
    // The distribution rows of the side's account (the cost-centre filter applies to them too).
    const auto rateio = "R.CODIGOEMPRESA = S.CODIGOEMPRESA and R.CONTACTB = S.CONTACTB" + centroLinha("R");

    fw::Transacao transacao(con);
    con.ExecuteDirect(
        fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                    "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, CONTACTB "
                    "BIGINT, DATALCTOCTB DATE, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOEMPRESA, "
                    "CHAVELCTOCTB, NATURLCTOCTB))",
                    kLadosRedistLctoGer));
    con.ExecuteDirect(fmt::format(
        "CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, CHAVELCTOCTB BIGINT NOT "
        "NULL, NATURLCTOCTB INTEGER NOT NULL, CODIGOCENTROCUSTO BIGINT NOT NULL, CONTACTB BIGINT, "
        "DATALCTOCTB DATE, VALOR NUMERIC(18,2), PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
        "CODIGOCENTROCUSTO))",
        kPartesRedistLctoGer));
    con.ExecuteDirect(fmt::format("CREATE TEMPORARY TABLE IF NOT EXISTS {} (CODIGOEMPRESA INTEGER NOT NULL, "
                                  "CHAVELCTOCTB BIGINT NOT NULL, NATURLCTOCTB INTEGER NOT NULL, "
                                  "CODIGOCENTROCUSTO BIGINT NOT NULL, EXCLUIR INTEGER NOT NULL, PRIMARY KEY "
                                  "(CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO))",
                                  kOutrasRedistLctoGer));
    for (const auto* tabela : {kLadosRedistLctoGer, kPartesRedistLctoGer, kOutrasRedistLctoGer})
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
    // Every share of every side, with its correcting cents, computed once in side and cost-centre order (a
    // cross join keeps that order on SQLite); the lines are then written from it, each once.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALOR) select X.CODIGOEMPRESA, X.CHAVELCTOCTB, X.NATURLCTOCTB, X.CODIGOCENTROCUSTO, "
        "X.CONTACTB, X.DATALCTOCTB, {2} from (select Z.*, CAST({{ROUND(ABS(Z.VALOR - Z.TOTAL) * 100, 0)}} "
        "AS INTEGER) CENTAVOS, case when Z.VALOR > Z.TOTAL then 1 else -1 end SINAL from (select Y.*, "
        "SUM(Y.PARTE) over W TOTAL, SUM(Y.PERC) over W PERCTOTAL, row_number() over (W order by "
        "Y.CODIGOCENTROCUSTO) ORDEM, "
        "count(*) over W QTDE from (select S.CODIGOEMPRESA, S.CHAVELCTOCTB, S.NATURLCTOCTB, "
        "R.CODIGOCENTROCUSTO, S.CONTACTB, S.DATALCTOCTB, S.VALOR, {{ROUND(S.VALOR * R.PERCRATEIO / 100, 2)}} "
        "PARTE, round(R.PERCRATEIO, 2) PERC from {1} S cross join RATCENTROCUSTO R where {3}) Y window W as "
        "(partition by Y.CODIGOEMPRESA, Y.CHAVELCTOCTB, Y.NATURLCTOCTB)) Z) X",
        kPartesRedistLctoGer, kLadosRedistLctoGer,
        ValorParteRedistLctoGer(CorrigeCentavosRedistLctoGer(texto("pOrigemDados"))), rateio));
    Progresso().Avancar();
    // The side's lines outside its distribution, read once: those of the chosen origins go, the others take
    // the entry's date and the side's account.
    con.ExecuteDirect(fmt::format(
        "insert into {0} (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, EXCLUIR) select "
        "G.CODIGOEMPRESA, G.CHAVELCTOCTB, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, case when 1 = 1{1} then 1 "
        "else 0 end from {2} S cross join LCTOGER G where {3}{4} and not exists (select 1 from {5} P where "
        "{6})",
        kOutrasRedistLctoGer,
        fw::FilterInterval("G.ORIGEMDADO", texto("pOrigemDados"), fw::TipoFiltro::Numerico, true),
        kLadosRedistLctoGer, DoLadoRedistLctoGer("G"), centroLinha("G"), kPartesRedistLctoGer,
        DaParteRedistLctoGer("G")));
    con.ExecuteDirect(fmt::format(
        "delete from LCTOGER where (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO) in (select "
        "O.CODIGOEMPRESA, O.CHAVELCTOCTB, O.NATURLCTOCTB, O.CODIGOCENTROCUSTO from {} O where O.EXCLUIR = 1)",
        kOutrasRedistLctoGer));
    con.ExecuteDirect(fmt::format(
        "update LCTOGER set DATALCTOCTB = S.DATALCTOCTB, CONTACTB = S.CONTACTB from {0} O join {1} S on {2} "
        "where O.EXCLUIR = 0 and O.CODIGOEMPRESA = LCTOGER.CODIGOEMPRESA and O.CHAVELCTOCTB = "
        "LCTOGER.CHAVELCTOCTB and O.NATURLCTOCTB = LCTOGER.NATURLCTOCTB and O.CODIGOCENTROCUSTO = "
        "LCTOGER.CODIGOCENTROCUSTO",
        kOutrasRedistLctoGer, kLadosRedistLctoGer, DoLadoRedistLctoGer("O")));
    Progresso().Avancar(2);
    // The lines of the distribution: those there take their share, the missing ones are written.
    con.ExecuteDirect(fmt::format("update LCTOGER set DATALCTOCTB = P.DATALCTOCTB, CONTACTB = P.CONTACTB, "
                                  "VALORLCTOGER = P.VALOR, ORIGEMDADO = 1 from {} P where {}",
                                  kPartesRedistLctoGer, DaParteRedistLctoGer("LCTOGER")));
    con.ExecuteDirect(fmt::format(
        "insert into LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) select P.CODIGOEMPRESA, P.CHAVELCTOCTB, P.NATURLCTOCTB, "
        "P.CODIGOCENTROCUSTO, P.CONTACTB, P.DATALCTOCTB, P.VALOR, 1 from {} P where not exists (select 1 "
        "from LCTOGER G where {})",
        kPartesRedistLctoGer, DaParteRedistLctoGer("G")));
    Progresso().Avancar(2);
    // Dropped, not emptied: deleting their rows one by one cost more.
    for (const auto* tabela : {kLadosRedistLctoGer, kPartesRedistLctoGer, kOutrasRedistLctoGer})
        con.ExecuteDirect(fmt::format("DROP TABLE {}", tabela));
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Sucesso, "Redistribuição dos lançamentos gerenciais concluída com sucesso!");
    Msg(fw::TipoMensagem::Aviso,
        TextoOperacaoConcluida(fw::TempoFinal(inicio)).substr(std::string("Operação concluída! ").size()));
}

static const fw::RegistrarClasse<TVornDPRedistribuicaoLctoGer> regDPRedistribuicaoLctoGer{
    kClasseDPRedistribuicaoLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRedistribuicaoLctoGer, kClasseDPRedistribuicaoLctoGer)};

} // namespace vorn
