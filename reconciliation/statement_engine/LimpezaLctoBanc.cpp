#include "reconciliation/statement_engine/LimpezaLctoBanc.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// The selected lines' condition over the columns with `prefixo`, and its values in order of first appearance.
struct SelecaoLimpezaLctoBanc {
    std::string condicao;
    std::vector<fw::Variant> valores;
};

// The codes of an interval text as bound conditions; a text outside the grammar is refused on its item.
std::string IntervaloLimpezaLctoBanc(const std::string& coluna, const std::string& texto, const char* item,
                                     std::vector<fw::Variant>& valores) {
    std::vector<std::pair<std::string, std::string>> intervalos;
    try {
        intervalos = fw::ParseIntervalo(fw::Trim(texto));
    } catch (const std::exception& e) {
        throw fw::EnParam(item, e.what());
    }
    if (intervalos.empty()) return {};
    std::string partes;
    for (const auto& [de, ate] : intervalos) {
        const auto nome = fmt::format("{}{}", item, valores.size());
        if (!partes.empty()) partes += " or ";
        if (de == ate) {
            partes += fmt::format("{} = :{}", coluna, nome);
            valores.emplace_back(static_cast<long long>(std::stoll(de)));
        } else {
            partes += fmt::format("{} between :{}a and :{}b", coluna, nome, nome);
            valores.emplace_back(static_cast<long long>(std::stoll(de)));
            valores.emplace_back(static_cast<long long>(std::stoll(ate)));
        }
    }
    return " and (" + partes + ")";
}

SelecaoLimpezaLctoBanc SelecionarLimpezaLctoBanc(const VarianteConciliacaoExtrato& v,
                                                 const ParametrosLimpezaLctoBanc& p,
                                                 const std::string& prefixo) {
    SelecaoLimpezaLctoBanc s{
        .valores = {fw::Variant(p.CodigoEmpresa), fw::Variant(p.DataInicial), fw::Variant(p.DataFinal)}};
    s.condicao =
        fmt::format("{0}CODIGOEMPRESA = :empresa and {0}{1} between :inicio and :fim", prefixo, v.colunaData);
    s.condicao += IntervaloLimpezaLctoBanc(prefixo + "CODIGOESTAB", p.CodigoEstab, "pCodigoEstab", s.valores);
    s.condicao += IntervaloLimpezaLctoBanc(prefixo + "CONTACTB", p.ContaCtb, "pContaCtb", s.valores);
    if (p.Conciliados != p.NaoConciliados)
        s.condicao +=
            fmt::format(" and coalesce({}CONCILLCTOCTB, '0') {} '1'", prefixo, p.Conciliados ? "=" : "<>");
    return s;
}

// The line L has relation rows.
std::string RelacaoDaLinhaLimpezaLctoBanc(const VarianteConciliacaoExtrato& v) {
    return fmt::format("exists (select 1 from {0} RL where RL.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                       "RL.CODIGOESTAB = L.CODIGOESTAB and RL.CONTACTB = L.CONTACTB and RL.{1} = L.{1} and "
                       "RL.{2} = L.{2})",
                       v.tabelaRelacao, v.colunaData, v.colunaSequencia);
}

// The relation rows (alias R) of the selected lines.
std::string RelacaoSelecionadaLimpezaLctoBanc(const VarianteConciliacaoExtrato& v, const std::string& linhas,
                                              const std::string& relacao) {
    return fmt::format(
        "exists (select 1 from {0} L where L.CODIGOEMPRESA = {1}.CODIGOEMPRESA and L.CODIGOESTAB = "
        "{1}.CODIGOESTAB and L.CONTACTB = {1}.CONTACTB and L.{2} = {1}.{2} and L.{3} = {1}.{3} and {4})",
        v.tabelaLinha, relacao, v.colunaData, v.colunaSequencia, linhas);
}

// The entries whose side `coluna` stands on the account of a selected line they are related with, by a
// relation row or, for a reconciled line without relation rows (written before lines had them), by the
// line's own entry key. An open line's key, or one its relation rows contradict, reconciles nothing: the
// entry it names may be held by another line.
std::string LadoRelacionadoLimpezaLctoBanc(const VarianteConciliacaoExtrato& v, fw::Dialeto dialeto,
                                           const std::string& linhas, const char* coluna) {
    return fmt::format(
        "(exists (select 1 from {0} R{6} where R.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA and R.CHAVELCTOCTB = "
        "LCTOCTB.CHAVELCTOCTB and R.CONTACTB = LCTOCTB.{1} and {2}) or exists (select 1 from {3} L{7} where "
        "L.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA and L.CHAVELCTOCTB = LCTOCTB.CHAVELCTOCTB and L.CONTACTB = "
        "LCTOCTB.{1} and L.CONCILLCTOCTB = '1' and not {5} and {4}))",
        v.tabelaRelacao, coluna, RelacaoSelecionadaLimpezaLctoBanc(v, linhas, "R"), v.tabelaLinha, linhas,
        RelacaoDaLinhaLimpezaLctoBanc(v), IndiceLctoSQLite(dialeto, v.tabelaRelacao),
        IndiceLctoSQLite(dialeto, v.tabelaLinha));
}

} // namespace

std::vector<TnTipoMovimento> TiposDaLimpeza(TnTipoMovimentoLimpeza tipo) {
    switch (tipo) {
    case TnTipoMovimentoLimpeza::ExtratoBancario:
        return {TnTipoMovimento::ExtratoBancario};
    case TnTipoMovimentoLimpeza::CartaoCredito:
        return {TnTipoMovimento::CartaoCredito};
    case TnTipoMovimentoLimpeza::Investimentos:
        return {TnTipoMovimento::Investimento};
    case TnTipoMovimentoLimpeza::Todos:
        return {TnTipoMovimento::ExtratoBancario, TnTipoMovimento::CartaoCredito,
                TnTipoMovimento::Investimento};
    default:
        return {};
    }
}

bool TVornLimpezaLctoBanc::PodeExcluirDireto() const {
    return parametros_.TipoLancamento == TnTipoLancamentoLimpeza::ManterConciliados ||
           (parametros_.NaoConciliados && !parametros_.Conciliados);
}

std::int64_t TVornLimpezaLctoBanc::Executar(fw::Conexao& con) const {
    const auto& v = variante_;
    const auto linhas = SelecionarLimpezaLctoBanc(v, parametros_, "L.");
    if (!PodeExcluirDireto()) {
        // The debit side when the account is on both, as the reconcile flags it.
        const auto debito =
            LadoRelacionadoLimpezaLctoBanc(v, con.GetDialeto(), linhas.condicao, "CONTACTBDEB");
        const auto credito =
            "(coalesce(LCTOCTB.CONTACTBDEB, 0) <> LCTOCTB.CONTACTBCRED and " +
            LadoRelacionadoLimpezaLctoBanc(v, con.GetDialeto(), linhas.condicao, "CONTACTBCRED") + ")";
        // PostgreSQL costs the update's correlated tests far above its compile thresholds and spends
        // seconds compiling them, many times the statement's own work; for the run's transaction only.
        if (con.GetDialeto() == fw::Dialeto::PostgreSQL) con.ExecuteDirect("SET LOCAL jit = off");
        // Only the entries the selection's relation rows or lines name are tested, through the entries' key:
        // not every entry of the company.
        const auto candidatos = fmt::format(
            "LCTOCTB.CHAVELCTOCTB in (select R.CHAVELCTOCTB from {0} R where R.CODIGOEMPRESA = :empresa and "
            "{1} union all select L.CHAVELCTOCTB from {2} L where {3})",
            v.tabelaRelacao, RelacaoSelecionadaLimpezaLctoBanc(v, linhas.condicao, "R"), v.tabelaLinha,
            linhas.condicao);
        con.ExecuteDirect(
            fmt::format("update LCTOCTB set LCTOCONCILDEB = case when {0} then '0' else "
                        "LCTOCONCILDEB end, LCTOCONCILCRED = case when {1} then '0' else "
                        "LCTOCONCILCRED end where LCTOCTB.CODIGOEMPRESA = :empresa and {2} and ({0} or {1})",
                        debito, credito, candidatos),
            linhas.valores);
    }
    con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaRelacao,
                                  RelacaoSelecionadaLimpezaLctoBanc(v, linhas.condicao, v.tabelaRelacao)),
                      linhas.valores);
    const auto direto = SelecionarLimpezaLctoBanc(v, parametros_, "");
    return con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaLinha, direto.condicao),
                             direto.valores);
}

} // namespace vorn
