#include "reconciliation/statement_engine/LimpezaLctoBanc.h"

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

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

// The relation rows (alias R) of the selected lines.
std::string RelacaoSelecionadaLimpezaLctoBanc(const VarianteConciliacaoExtrato& v, const std::string& linhas,
                                              const std::string& relacao) {
    return fmt::format(
        "exists (select 1 from {0} L where L.CODIGOEMPRESA = {1}.CODIGOEMPRESA and L.CODIGOESTAB = "
        "{1}.CODIGOESTAB and L.CONTACTB = {1}.CONTACTB and L.{2} = {1}.{2} and L.{3} = {1}.{3} and {4})",
        v.tabelaLinha, relacao, v.colunaData, v.colunaSequencia, linhas);
}

// The line L has relation rows.
std::string RelacaoDaLinhaLimpezaLctoBanc(const VarianteConciliacaoExtrato& v) {
    return fmt::format("exists (select 1 from {0} RL where RL.CODIGOEMPRESA = L.CODIGOEMPRESA and "
                       "RL.CODIGOESTAB = L.CODIGOESTAB and RL.CONTACTB = L.CONTACTB and RL.{1} = L.{1} and "
                       "RL.{2} = L.{2})",
                       v.tabelaRelacao, v.colunaData, v.colunaSequencia);
}

// The (entry key, account) pairs the selected lines release: those of their relation rows and, for a
// reconciled line without relation rows (written before lines had them), the line's own entry key and
// account. An open line's key, or one its relation rows contradict, releases nothing: the entry it names may
// be held by another line. A pair may come twice; the caller groups them by entry. PostgreSQL takes them in
// one pass over the lines (a hash join with their relation rows; the union's anti-join sorted both tables
// twice); SQLite searches keys cheaply and keeps two parts, which search only the relation rows' lines and
// the reconciled lines that carry a key (found through the lines' key index; a line without one names no
// entry) instead of every selected line. The parts are not deduplicated: the grouping absorbs repeats.
std::string ParesLiberadosLimpezaLctoBanc(const VarianteConciliacaoExtrato& v, const std::string& linhas,
                                          fw::Dialeto dialeto) {
    if (dialeto == fw::Dialeto::SQLite)
        return fmt::format(
            "select R.CHAVELCTOCTB, R.CONTACTB from {0} R join {1} L on L.CODIGOEMPRESA = R.CODIGOEMPRESA "
            "and L.CODIGOESTAB = R.CODIGOESTAB and L.CONTACTB = R.CONTACTB and L.{2} = R.{2} and L.{3} = "
            "R.{3} where {4} union all select L.CHAVELCTOCTB, L.CONTACTB from {1} L where {4} and "
            "L.CHAVELCTOCTB is not null and L.CONCILLCTOCTB = '1' and not {5}",
            v.tabelaRelacao, v.tabelaLinha, v.colunaData, v.colunaSequencia, linhas,
            RelacaoDaLinhaLimpezaLctoBanc(v));
    return fmt::format(
        "select case when R.CODIGOEMPRESA is null then L.CHAVELCTOCTB else R.CHAVELCTOCTB end CHAVELCTOCTB, "
        "L.CONTACTB from {1} L left join {0} R on R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CODIGOESTAB = "
        "L.CODIGOESTAB and R.CONTACTB = L.CONTACTB and R.{2} = L.{2} and R.{3} = L.{3} where {4} and "
        "(R.CODIGOEMPRESA is not null or L.CONCILLCTOCTB = '1')",
        v.tabelaRelacao, v.tabelaLinha, v.colunaData, v.colunaSequencia, linhas);
}

// Clears, in one statement, the side flags of the entries the pairs the selection releases stand on (see
// RegistroConciliacaoExtrato::AbrirPelaConta): a transfer between two cleaned accounts has both its sides
// cleared by its one row.
void DesmarcarLadosLimpezaLctoBanc(fw::Sessao& sessao, const VarianteConciliacaoExtrato& v,
                                   const ParametrosLimpezaLctoBanc& p, const SelecaoLimpezaLctoBanc& linhas) {
    vorn::RegistroConciliacaoExtrato(sessao).AbrirPelaConta(
        {.empresa = p.CodigoEmpresa,
         .consulta = ParesLiberadosLimpezaLctoBanc(v, linhas.condicao, sessao.GetConexao().GetDialeto()),
         .valores = linhas.valores});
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

std::int64_t TVornLimpezaLctoBanc::Executar(fw::Sessao& sessao) const {
    const auto& v = variante_;
    auto& con = sessao.GetConexao();
    const auto linhas = SelecionarLimpezaLctoBanc(v, parametros_, "L.");
    if (!PodeExcluirDireto()) DesmarcarLadosLimpezaLctoBanc(sessao, v, parametros_, linhas);
    con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaRelacao,
                                  RelacaoSelecionadaLimpezaLctoBanc(v, linhas.condicao, v.tabelaRelacao)),
                      linhas.valores);
    const auto direto = SelecionarLimpezaLctoBanc(v, parametros_, "");
    return con.ExecuteDirect(fmt::format("delete from {} where {}", v.tabelaLinha, direto.condicao),
                             direto.valores);
}

} // namespace vorn
