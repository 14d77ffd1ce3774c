#include "reconciliation/statement_engine/ListaLctosContabeis.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/db/AberturaLeitura.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"

#include <fmt/format.h>

#include <map>

namespace vorn {
namespace {

// The entries of the list's accounts found first through each side's index (company, account, date), their
// row numbers sorted: read through the date index, a month's entries come in date order, each fetched from
// wherever the table keeps it, and once the table outgrows the cache its pages are read in again and again.
// Fetched by row number in order, each page is read once. A superset of the list's rows (any establishment,
// any flag): the list's own conditions still apply.
std::string NaOrdemDaTabelaListaLctosContabeis(const VarianteConciliacaoExtrato& v) {
    const auto lado = [&v](std::string_view conta) {
        return fmt::format(
            "select L.rowid from LCTOCTB L where L.CODIGOEMPRESA = :empresa and L.{} in (select "
            "A.CONTACTB from ({}) A where A.CODIGOEMPRESA = :empresa and A.CODIGOCONTABANCARIA "
            "= :conta) and L.DATALCTOCTB between :inicio and :fim",
            conta, v.contasDaConta);
    };
    // Each side's row numbers sorted in memory, then merged (an entry on both sides once), streamed to the
    // fetch. The limit keeps the order: without one SQLite drops the order of a subquery of a join and unites
    // the sides in a temporary B-tree, whose small cache past some 500,000 entries spills to a file.
    return fmt::format("with K (R) as not materialized ({} union {} order by 1 limit -1) ",
                       lado("CONTACTBDEB"), lado("CONTACTBCRED"));
}

} // namespace

ConsultaListaConferencia ListaLctosContabeis::Selecao(std::string_view colunas,
                                                      const TConciliacaoBancariaParams& params,
                                                      fw::Dialeto dialeto, bool comRelacao,
                                                      std::string_view filtro) const {
    return Filtrada(colunas, params, dialeto, comRelacao, filtro, dialeto == fw::Dialeto::SQLite);
}

ConsultaListaConferencia ListaLctosContabeis::Filtrada(std::string_view colunas,
                                                       const TConciliacaoBancariaParams& params,
                                                       fw::Dialeto dialeto, bool comRelacao,
                                                       std::string_view filtro, bool naOrdemDaTabela) const {
    const auto& v = variante_;
    ConsultaListaConferencia consulta{
        .valores = {fw::Variant(params.CodigoEmpresa),
                    fw::Variant(static_cast<long long>(params.CodigoContaBancaria)),
                    fw::Variant(params.DataInicial), fw::Variant(params.DataFinal)}};
    std::string filtros;
    // Only this account's side decides: a transfer between two bank accounts stays listed here while its
    // side on this account is open.
    if (params.ExibirLctoConciliado == 0)
        filtros += " and coalesce(case when B.CONTACTB = L.CONTACTBDEB then L.LCTOCONCILDEB else "
                   "L.LCTOCONCILCRED end, '0') <> '2'";
    if (v.porTipoInvestimento && params.CodigoInvestimento >= 0) {
        filtros += " and B.TIPOINVESTIMENTO = :tipo";
        consulta.valores.emplace_back(params.CodigoInvestimento);
    }
    if (!filtro.empty()) filtros += fmt::format(" and {}", filtro);
    const auto relacao = comRelacao
                             ? fmt::format(" left join {} R{} on R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                                           "R.CHAVELCTOCTB = L.CHAVELCTOCTB and R.CONTACTB = B.CONTACTB",
                                           v.tabelaRelacao, IndiceLctoSQLite(dialeto, v.tabelaRelacao))
                             : std::string();
    // The row numbers bind the list's names in the order the list does (:empresa, :conta, :inicio, :fim).
    consulta.sql = fmt::format(
        "{antes}select {colunas} from {lctos} join ({contas}) B on B.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "B.CODIGOESTAB = L.CODIGOESTAB and (B.CONTACTB = L.CONTACTBDEB or B.CONTACTB = L.CONTACTBCRED)"
        "{relacao} where L.CODIGOEMPRESA = :empresa and B.CODIGOCONTABANCARIA = :conta and L.DATALCTOCTB "
        "between :inicio and :fim{filtros}",
        fmt::arg("antes", naOrdemDaTabela ? NaOrdemDaTabelaListaLctosContabeis(v) : std::string()),
        fmt::arg("colunas", colunas),
        fmt::arg("lctos", naOrdemDaTabela ? "K cross join LCTOCTB L on L.rowid = K.R" : "LCTOCTB L"),
        fmt::arg("contas", v.contasDaConta), fmt::arg("relacao", relacao), fmt::arg("filtros", filtros));
    return consulta;
}

ConsultaListaConferencia ListaLctosContabeis::Consulta(std::string_view colunas,
                                                       const TConciliacaoBancariaParams& params,
                                                       fw::Dialeto dialeto, bool comRelacao,
                                                       std::string_view chaveAntes,
                                                       std::string_view filtro) const {
    auto consulta = Filtrada(colunas, params, dialeto, comRelacao, filtro, false);
    consulta.sql +=
        fmt::format(" order by {}{}", chaveAntes.empty() ? std::string() : fmt::format("{}, ", chaveAntes),
                    kOrdemListaLctosContabeis);
    return consulta;
}

std::vector<LinhaLctoConferencia>
ListaLctosContabeis::Carregar(fw::Conexao& con, const TConciliacaoBancariaParams& params) const {
    const auto& v = variante_;
    const auto consulta = Consulta(
        fmt::format("L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, "
                    "L.VALORLCTOCTB, L.LCTOCONCILDEB, L.LCTOCONCILCRED, B.CONTACTB, R.CODIGOESTAB, R.{dt}, "
                    "R.{sq}, L.CODIGOHISTCTB, L.CONTACTBDEB, L.CONTACTBCRED",
                    fmt::arg("dt", v.colunaData), fmt::arg("sq", v.colunaSequencia)),
        params, con.GetDialeto(), true);
    // Every entry is kept: read in one piece into the rows, each value by its type.
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    const auto& c = *cmd;
    std::vector<LinhaLctoConferencia> linhas;
    while (cmd->Proximo()) {
        fw::ReservarLinhas(linhas, c);
        auto& lcto = linhas.emplace_back();
        lcto.chave = {.empresa = static_cast<int>(c.GetInt64(0)), .chave = c.GetInt64(1)};
        lcto.data = c.Valor(2).AsData();
        lcto.documento = c.GetTexto(3);
        lcto.historico = c.GetTexto(4);
        lcto.historicoBanco = lcto.historico;
        lcto.contaCtb = c.GetInt64(8);
        const auto debito = c.GetInt64(13);
        const auto credito = c.GetInt64(14);
        lcto.origem = lcto.contaCtb == debito ? "D" : "C";
        lcto.natureza = lcto.origem == "C" ? -1 : 1;
        const auto valor = c.IsNull(5) ? fw::Decimal() : c.Valor(5).AsDecimal();
        lcto.valor = lcto.natureza == -1 ? -valor : valor;
        lcto.flagConciliacao = c.GetTexto(lcto.origem == "D" ? 6 : 7);
        lcto.conciliado = lcto.flagConciliacao == "2" ? 1 : 0;
        lcto.codigoHistCtb = static_cast<int>(c.GetInt64(12));
        lcto.id = c.IsNull(11) ? IdLctoAberto(lcto.chave)
                               : IdLinhaExtrato(v.tipo, {.empresa = lcto.chave.empresa,
                                                         .estab = static_cast<int>(c.GetInt64(9)),
                                                         .conta = lcto.contaCtb,
                                                         .data = c.Valor(10).AsData(),
                                                         .sequencia = c.GetInt64(11)});
        const auto cpart = lcto.valor >= fw::Decimal() ? credito : debito;
        if (cpart > 0) lcto.contaCpart = lcto.contaCpartBanco = cpart;
    }
    cmd->Fechar();
    return linhas;
}

void ListaLctosContabeis::CalcularSaldo(fw::Conexao& con, int empresa,
                                        std::vector<LinhaLctoConferencia>& linhas,
                                        const fw::Decimal& saldoAnterior) {
    if (linhas.empty()) return;
    const auto cfg = fw::PegarDadosCfgPlanoEspec(con, empresa);
    const auto rs =
        con.ExecuteQuery("select CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :empresa and "
                         "CONTACTB = :conta",
                         {fw::Variant(empresa), fw::Variant(static_cast<long long>(linhas[0].contaCtb))});
    const auto classif = rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull() ? rs->Valor(0, 0).AsString() : "";
    const auto natureza = cfg.NaturezaGrupo(fw::NumeroGrupo(classif));
    const fw::Decimal sinal = fw::Decimal(natureza.value_or(1) == 1 ? 1 : -1);
    fw::Decimal saldo = saldoAnterior;
    for (auto& l : linhas) {
        saldo += l.valor * sinal;
        l.saldo = saldo;
    }
}

} // namespace vorn
