/*
 * Validates and runs the import of card movements for a range of companies and branches.
 * Validation checks the dates, asks before replacing stored rows and refuses a period that has
 * rows in the CTB tables. The run then lists the establishments, writes a waiting status for them
 * in one transaction and imports them in sequence through a shared service client. An ENError in
 * one establishment is reported under its node and the loop goes on; other exceptions end the run.
 * The panel parameters are the common input of these steps, and FTreeNodePaiErrors holds the
 * message node of the establishment in progress.
 */
#include "reconciliation/open_finance_cards/VornDPIntegracaoDadosEquals_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsTipos_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kClasseDPIntegracaoDadosEquals = "TVornDPIntegracaoDadosEquals";
constexpr const char* kMenuIntegracaoDadosEquals =
    "00 Áreas de Trabalho\\05 Conciliação de Cartão\\02 Integração";

// A function, not a constant: the job variant's declaration, in another unit, is built from it.
std::vector<fw::ItemParam> ItensIntegracaoDadosEquals() {
    // The codes in the pMovimento list are the ones Marcado is asked for: 0 for sales, 1 for
    // receipts, 2 for advances. Changing them here means changing ValidarDado and Integrar too.
    // The log file item starts hidden and is not saved, because its value is produced by the run,
    // in Integrar.
    return {{.alias = "pCodigoEmpresa",
             .caption = "Empresa",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOEMPRESA",
             .requerido = true},
            {.alias = "pCodigoEstab",
             .caption = "Filial",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB",
             .requerido = true},
            {.alias = "pMovimento",
             .caption = "Movimento",
             .tipo = fw::TipoItemParam::CheckList,
             .requerido = true,
             .listaValores = "Vendas=0;Recebimento=1;Antecipação=2"},
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pArquivoLogErro",
             .caption = "Download Arquivo Log",
             .tipo = fw::TipoItemParam::ArquivoSalvar,
             .dicionario = "DICARQUIVOSALVAR",
             .visivel = false,
             .salvar = false}};
}

const fw::DeclaracaoProcesso kDeclDPIntegracaoDadosEquals =
    TVornDPIntegracaoDadosEquals::DeclaracaoIntegracao({{.categoria = kMenuIntegracaoDadosEquals,
                                                         .caption = "Integração",
                                                         .ordem = 2,
                                                         .controlaDireito = false}});

constexpr const char* kPerguntaSubstituirEquals =
    "Deseja substituir os lançamentos de recebimentos/antecipações/vendas ?";

// Tells whether a table has at least one row under the condition, asking for a single row instead
// of a count. The table name and condition become part of the statement text, so they must come
// from code; what the user typed travels in valores.
bool TemLinhasIntegracaoEquals(fw::Conexao& con, const std::string& tabela, const std::string& condicao,
                               const std::vector<fw::Variant>& valores) {
    return !con.ExecuteQuery("SELECT 1 FROM " + tabela + " WHERE " + condicao + " {LIMIT(1)}", valores)
                ->IsEmpty();
}

} // namespace

// The item list is the same whatever menus are passed, which lets the job variant inherit methods
// that look parameters up by alias.
fw::DeclaracaoProcesso
TVornDPIntegracaoDadosEquals::DeclaracaoIntegracao(std::vector<fw::EntradaMenu> menus) {
    return {.caption = "Integração",
            .itens = ItensIntegracaoDadosEquals(),
            .verificaSelecao = "CodigoEmpresa",
            .menus = std::move(menus)};
}

TVornDPIntegracaoDadosEquals::TVornDPIntegracaoDadosEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPIntegracaoDadosEquals) {}

TVornDPIntegracaoDadosEquals::TVornDPIntegracaoDadosEquals(fw::Sessao& s,
                                                           const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

void TVornDPIntegracaoDadosEquals::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    // The company lookup offers only companies with a credentialed establishment.
    Param("pCodigoEmpresa").SetFiltroExtra([] {
        // COALESCE turns a missing code into 0, so a null and a stored zero are both left out. The
        // filter works per company: a branch without a code still enters the run if another branch
        // of its company has one.
        return "CODIGOEMPRESA IN (SELECT CODIGOEMPRESA FROM CREDENCIAMENTOEMPEQUALS WHERE "
               "COALESCE(CODIGOEQUALS, "
               "0) > 0)";
    });
}

bool TVornDPIntegracaoDadosEquals::Marcado(const char* codigo) {
    const auto marcados = Param("pMovimento").Marcados();
    return std::find(marcados.begin(), marcados.end(), codigo) != marcados.end();
}

// Builds the window condition and appends its values to valores, so text and vector must be used
// together. ValidarDado reuses one pair for six tables, which works because the condition names
// just columns they share: company, branch and DATALCTOFIS.
std::string TVornDPIntegracaoDadosEquals::CondicaoJanela(std::vector<fw::Variant>& valores) {
    // One statement per filter: values are bound in the order their names appear in the text.
    std::string condicao = "1 = 1";
    // The filter text is glued right after 1 = 1, so it has to bring its own AND.
    condicao += fw::FiltroIntervaloVinculado("CODIGOEMPRESA", fw::Trim(Param("pCodigoEmpresa").GetAsString()),
                                             valores);
    condicao +=
        fw::FiltroIntervaloVinculado("CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()), valores);
    valores.push_back(fw::Variant(Param("pDataInicial").GetAsDate()));
    valores.push_back(fw::Variant(Param("pDataFinal").GetAsDate()));
    // The date names take the positions of their values in the vector. If the two filters bound
    // one value apiece, n is 4 and the names are pJanela2 and pJanela3, distinct from one another
    // and in binding order.
    const auto n = valores.size();
    return condicao + " AND DATALCTOFIS BETWEEN :pJanela" + std::to_string(n - 2) + " AND :pJanela" +
           std::to_string(n - 1);
}

// Runs its checks from cheapest to most final: dates, then the replace question, then the refusal
// of a reconciled period. A user who agrees to replace can therefore still be refused. Equal dates
// pass, giving a one-day window.
void TVornDPIntegracaoDadosEquals::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (Param("pDataInicial").GetAsDate() > Param("pDataFinal").GetAsDate())
        throw fw::EnParam("pDataFinal", "A Data Final deve ser maior ou igual à Data Inicial.");
    // Jobs run unattended: each establishment is checked by the import itself.
    if (fw::EhExecutorJobs()) return;
    auto& con = GetSessao().GetConexao();
    std::vector<fw::Variant> valores;
    const auto condicao = CondicaoJanela(valores);
    // The three tables are searched whichever movements are ticked, and the search stops at the
    // first one with rows. The reconciled check further down does look at the ticks.
    const bool temDados = TemLinhasIntegracaoEquals(con, "RECEBIMENTOEQUALS", condicao, valores) ||
                          TemLinhasIntegracaoEquals(con, "ANTECIPACAOEQUALS", condicao, valores) ||
                          TemLinhasIntegracaoEquals(con, "VENDASEQUALS", condicao, valores);
    // The answer is the index of the button, so 0 is "Sim" and any other result cancels. The
    // default is 1, "Não", so replacing data takes a deliberate choice.
    if (temDados && GetSessao().Dialogos().Perguntar({.id = "TVornDPIntegracaoDadosEquals.Substituir",
                                                      .texto = kPerguntaSubstituirEquals,
                                                      .tipo = fw::TipoDialogo::Aviso,
                                                      .botoes = {"Sim", "Não"},
                                                      .padrao = 1}) != 0)
        throw fw::ENError(kOperacaoCancelada);
    // Collects the names of the ticked movements that have reconciled rows, so one error lists
    // them together. With sales and advances affected the text becomes "- Vendas - Antecipação".
    std::string tipos;
    if (Marcado("0") && TemLinhasIntegracaoEquals(con, "VENDASEQUALSCTB", condicao, valores))
        tipos += "- Vendas ";
    if (Marcado("1") && TemLinhasIntegracaoEquals(con, "RECEBIMENTOEQUALSCTB", condicao, valores))
        tipos += "- Recebimento ";
    if (Marcado("2") && TemLinhasIntegracaoEquals(con, "ANTECIPACAOEQUALSCTB", condicao, valores))
        tipos += "- Antecipação";
    if (!tipos.empty())
        throw fw::ENError(std::string(TVornIntegraDadosEquals::kPeriodoConciliado) + " \r\n" + tipos);
}

// The left join keeps branches that have no credential row, and they come back with codigoEquals 0
// instead of disappearing. An empty result means that no branch matched the panel's filters.
std::vector<TVornDPIntegracaoDadosEquals::EstabIntegracaoEquals>
TVornDPIntegracaoDadosEquals::Estabelecimentos() {
    std::vector<fw::Variant> valores;
    // One statement per filter: values are bound in the order their names appear in the text.
    std::string sql =
        "SELECT E.CODIGOEMPRESA, S.CODIGOESTAB, S.INSCRFEDERAL, COALESCE(C.CODIGOEQUALS, 0) AS CODIGOEQUALS "
        "FROM "
        "EMPRESA E JOIN ESTAB S ON E.CODIGOEMPRESA = S.CODIGOEMPRESA LEFT JOIN CREDENCIAMENTOEMPEQUALS C ON "
        "C.CODIGOEMPRESA = E.CODIGOEMPRESA AND C.CODIGOESTAB = S.CODIGOESTAB WHERE 1 = 1";
    sql += fw::FiltroIntervaloVinculado("E.CODIGOEMPRESA", fw::Trim(Param("pCodigoEmpresa").GetAsString()),
                                        valores);
    sql +=
        fw::FiltroIntervaloVinculado("S.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()), valores);
    sql += " ORDER BY E.CODIGOEMPRESA, S.CODIGOESTAB";
    const auto rs = GetSessao().GetConexao().ExecuteQuery(sql, valores);
    std::vector<EstabIntegracaoEquals> estabs;
    // Fields are read by position, so the order of the SELECT list and of these reads must change
    // together.
    for (rs->First(); !rs->Eof(); rs->Next())
        estabs.push_back({.empresa = rs->Field(0).AsInt(),
                          .estab = rs->Field(1).AsInt(),
                          .inscricao = rs->Field(2).AsString(),
                          .codigoEquals = rs->Field(3).AsInt()});
    return estabs;
}

// Replaces the status row of the establishments before the first import starts, so the whole queue
// is visible as waiting. The delete is keyed by company, branch and start date; the end date takes
// no part in it.
void TVornDPIntegracaoDadosEquals::EnfileirarStatus(const std::vector<EstabIntegracaoEquals>& estabs) {
    auto& con = GetSessao().GetConexao();
    const auto inicio = Param("pDataInicial").GetAsDate();
    const auto fim = Param("pDataFinal").GetAsDate();
    const auto agora = fw::DataHora::Agora();
    fw::Transacao transacao(con);
    for (const auto& e : estabs) {
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLDeleteDadosIntegradosEquals(),
                          {fw::Variant(e.empresa), fw::Variant(e.estab), fw::Variant(inicio)});
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertDadosIntegradosEquals(),
                          {fw::Variant(e.empresa), fw::Variant(e.estab), fw::Variant(inicio),
                           fw::Variant(fim), fw::Variant(agora),
                           fw::Variant(static_cast<int>(TTipoStatusCodigoEquals::stLocalAguardando)),
                           fw::Variant("Na fila aguardando API")});
    }
    // Confirmed once after the loop, so the queue is recorded as a whole and not branch by branch.
    transacao.Confirmar();
}

// Failures are turned into messages here: the method returns normally with the node marked as
// failed. Cancellation is the exception, and is passed on to the caller.
void TVornDPIntegracaoDadosEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    try {
        const auto estabs = Estabelecimentos();
        // A run that found nothing to import says so.
        if (estabs.empty()) {
            ControleMensagem().MarcarFalha(MsgTree(
                fw::TipoMensagem::Aviso, "Nenhum estabelecimento encontrado para a empresa e a filial "
                                         "informadas."));
            return;
        }
        EnfileirarStatus(estabs);
        TVornRestRequestIntegracaoEqualsCredenciamento cliente(GetSessao().Config(), ControleMensagem());
        for (const auto& estab : estabs) {
            // Cancellation is looked at between establishments, so at this level one that has
            // started is carried through before the run stops.
            VerificarCancelamento();
            Integrar(estab, cliente);
        }
    } catch (const fw::EnOperacaoCancelada&) {
        // This handler must stay ahead of the general one, so that a cancelled run is not reported
        // as an error.
        throw;
    } catch (const std::exception& e) {
        const int no =
            MsgTree(fw::TipoMensagem::Erro, std::string("Problemas ao executar a rotina! ") + e.what());
        ControleMensagem().MarcarFalha(no);
    }
}

// Imports one establishment with an integration object of its own, while the client is shared by
// the loop. The window, keys and movement flags have to be set before Executar, and Reportar
// follows it. If either raises ENError, the log path is not updated.
void TVornDPIntegracaoDadosEquals::Integrar(const EstabIntegracaoEquals& estab,
                                            TVornRestRequestIntegracaoEqualsCredenciamento& cliente) {
    FTreeNodePaiErrors =
        MsgTree(fw::TipoMensagem::Titulo,
                "Integrando empresa: " + std::to_string(estab.empresa) + " - " + estab.inscricao);
    try {
        TVornIntegraDadosEquals integracao(GetSessao().GetConexao(), cliente);
        integracao.DataInicio = Param("pDataInicial").GetAsDate();
        integracao.DataFim = Param("pDataFinal").GetAsDate();
        integracao.CodigoEmpresa = estab.empresa;
        integracao.CodigoEstab = estab.estab;
        integracao.CNPJEmpresa = estab.inscricao;
        integracao.CodigoEquals = estab.codigoEquals;
        integracao.NodeMensagens = FTreeNodePaiErrors;
        integracao.ImportarAntecipacao = Marcado("2");
        integracao.ImportarRecebimento = Marcado("1");
        integracao.ImportarVendas = Marcado("0");
        integracao.Executar();
        integracao.Reportar();
        Param("pArquivoLogErro").SetValue(integracao.NomeArquivoLogErro.string());
    } catch (const fw::ENError& e) {
        // Catching ENError at this level is what lets the next establishment be tried. The message
        // goes under the establishment's node, and that node is then marked as failed.
        MsgTree(fw::TipoMensagem::Erro, std::string("Houve um problema na importação: ") + e.what(),
                FTreeNodePaiErrors);
        ControleMensagem().MarcarFalha(FTreeNodePaiErrors);
    }
    // Reached after success and after a reported ENError alike, so the finished establishment's
    // node is no longer the current one.
    FTreeNodePaiErrors = 0;
}

static const fw::RegistrarClasse<TVornDPIntegracaoDadosEquals> regDPIntegracaoDadosEquals{
    kClasseDPIntegracaoDadosEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoDadosEquals, kClasseDPIntegracaoDadosEquals)};

} // namespace vorn
