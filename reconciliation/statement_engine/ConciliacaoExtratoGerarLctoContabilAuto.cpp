/*
 * Posts journal entries for the open statement lines of one account and period in a single
 * unattended call. Executar reads the company's settings, loads the lines, drops those whose entry
 * is still stored and hands the rest to ConciliacaoExtratoGerarLctoContabil, which posts them and,
 * if told to, reconciles them. The setters have to run before Executar, and the two counts
 * describe its latest call only.
 */
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabilAuto.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabil.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/ListaLctosExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <fmt/format.h>

#include <set>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

struct CfgGerarLctoAuto {
    bool conciliar = false;
    bool apenasComRelacao = false;
};

// No settings row: entries for every open line, not reconciled.
CfgGerarLctoAuto LerCfgGerarLctoAuto(fw::Conexao& con, int empresa) {
    const auto rs = con.ExecuteQuery("select CONCBANCAUTO, GERARAPENASLCTOCOMRELAC from "
                                     "CFGCONCILIACAOBANCARIA where CODIGOEMPRESA = :empresa",
                                     {fw::Variant(empresa)});
    if (rs->RecordCount() == 0) return {};
    // The flags are stored as text and only "1" means yes; null or any other text reads as false.
    const auto sim = [&](int c) { return !rs->Valor(0, c).IsNull() && rs->Valor(0, c).AsString() == "1"; };
    return {.conciliar = sim(0), .apenasComRelacao = sim(1)};
}

using ChaveLinhaGerarLctoAuto = std::tuple<int, std::int64_t, std::int32_t, std::int64_t>;

// The period's lines that name an entry still stored (one made from them by an earlier run).
std::set<ChaveLinhaGerarLctoAuto> LinhasComLctoGerarLctoAuto(fw::Conexao& con,
                                                             const VarianteConciliacaoExtrato& v, int empresa,
                                                             const fw::Data& inicio, const fw::Data& fim) {
    // The inner join does the test: a line with no entry key, or whose entry has since been
    // deleted, finds no match and so can get an entry again. The query covers every account of the
    // company, which is why the account is part of the key.
    const auto rs = con.ExecuteQuery(
        fmt::format(
            "select C.CODIGOESTAB, C.CONTACTB, C.{0}, C.{1} from {2} C join LCTOCTB L on "
            "L.CODIGOEMPRESA = C.CODIGOEMPRESA and L.CHAVELCTOCTB = C.CHAVELCTOCTB where C.CODIGOEMPRESA = "
            ":empresa and C.{0} between :inicio and :fim",
            v.colunaData, v.colunaSequencia, v.tabelaLinha),
        {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(fim)});
    std::set<ChaveLinhaGerarLctoAuto> chaves;
    for (const auto& l : rs->Linhas())
        chaves.insert({l[0].AsInt(), l[1].AsInt64(), l[2].AsData().Serial(), l[3].AsInt64()});
    return chaves;
}

} // namespace

// Both counts are zeroed before the access check, so a call that throws leaves 0 and not the
// figures of the run before.
ConciliacaoExtratoGerarLctoContabilAuto& ConciliacaoExtratoGerarLctoContabilAuto::Executar() {
    gerados_ = semValor_ = 0;
    fw::ExigirEmpresas(sessao_, {{empresa_, empresa_}});
    // No bank account, no lines (the list would read every account of the company).
    if (contaBancaria_ <= 0) return *this;
    auto& con = sessao_.GetConexao();
    const auto cfg = LerCfgGerarLctoAuto(con, empresa_);
    const auto& variante = VarianteDe(tipo_);
    const TConciliacaoBancariaParams params{.CodigoEmpresa = empresa_,
                                            .CodigoContaBancaria = contaBancaria_,
                                            .DataInicial = inicio_,
                                            .DataFinal = fim_,
                                            .ExibirLctoConciliado = 0,
                                            .TipoMovimento = static_cast<int>(tipo_),
                                            .CodigoInvestimento = -1};
    const auto linhas = ListaLctosExtrato(variante).Carregar(con, params);
    const auto comLcto = LinhasComLctoGerarLctoAuto(con, variante, empresa_, inicio_, fim_);
    std::vector<TRecLctoExtrato> lista;
    lista.reserve(linhas.size());
    for (const auto& l : linhas) {
        // A line can be open and still have its entry: with CONCBANCAUTO other than "1", a first
        // run posts 5 entries and leaves their 5 lines open, and a second run would post them
        // again without this test. The parts must follow the order of the set's tuple.
        if (comLcto.contains({l.chave.estab, l.chave.conta, l.chave.data.Serial(), l.chave.sequencia}))
            continue;
        lista.push_back(RecLctoExtratoDe(
            l, l.descricaoBanco + (complDescClient_
                                       ? TVornConciliacaoBancariaFuncoes::VerificarValorCampo(l.nome)
                                       : std::string())));
    }
    ConciliacaoExtratoGerarLctoContabil geracao(sessao_, variante);
    geracao.LstLctoExtrato(lista)
        .ValidarRelacionamento(cfg.apenasComRelacao)
        .ConciliarLcto(cfg.conciliar)
        .Executar();
    // Reached only when generation succeeded, as a failure there undoes the run and throws past
    // this point.
    gerados_ = geracao.QtdLctosContabeisGerados();
    semValor_ = geracao.QtdLinhasSemValor();
    return *this;
}

} // namespace vorn
