// The fiscal integration's F100 rows ("Módulo Fiscal", `TVornDPIntegraCtbFiscal` run by name as the menu
// runs it, kind "Demais Documentos (F100/F525)"), in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL
// schema of its own. Company 1 holds 200,000 entries of March 2026 over four establishments, each crediting
// one of 50 revenue accounts configured with a product of its own (half with CST 01, half with CST 08);
// company 2 holds a tenth of that, for the growth.
//
// - `<db> 200000 entries`: the process for company 1, establishment 1, March 2026, against `[bare]`: the same
//   entries read by the bare joined query (entries, configuration, product) and written by one bare prepared
//   insert per row in one transaction, the operation indicator and the taxes computed alike;
// - `<db> 20000 entries`: the same for company 2.
//
// Before each pass the F100 rows are deleted (untimed); after it the rows written are counted and summed.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/base/Decimal.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;
using fw::Variant;

// Measures a process that turns accounting entries into F100 rows against a hand-written query and
// insert loop doing the same work. Rodar has Preparar fill the databases kept in Ctx(), registers
// an engine and a [bare] benchmark per database and size, then runs them, with Limpar before a
// pass and Estado after it. The entry count ties the parts together: EmpresaDe turns it into a
// company, and it is part of the benchmark names and state keys. Imprimir looks times and states
// up by those texts, so the formats in Rodar and Imprimir must stay equal.
constexpr int kContasIntegraCtbFiscal = 50;
constexpr int kEstabsIntegraCtbFiscal = 4;
constexpr int kRegimeIntegraCtbFiscal = 2; // CST 08 gives INDOPER 2

// Members are destroyed in reverse order, so the session goes before the schema it works in.
// `estados` holds the text from Estado under "engine <n>" or "bare <n>".
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;
};

// `pasta` is declared first and therefore outlives the bases, which are opened inside that folder.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::size_t lancamentos = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Company 1 gets all the entries, company 2 a tenth.
int EmpresaDe(std::size_t lancamentos) {
    // The count stands for the company: by default 200000 gives company 1 and 20000 gives company
    // 2. Ctx().lancamentos must be set before this is called.
    return lancamentos == Ctx().lancamentos ? 1 : 2;
}

void PreencherEmpresa(fw::Conexao& con, int empresa, std::size_t lancamentos) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                      {empresa, fmt::format("Empresa {}", empresa)});
    for (int e = 1; e <= kEstabsIntegraCtbFiscal; ++e)
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, "
            ":s, :n, :a)",
            {empresa, e, fmt::format("Estab {}", e), fmt::format("E{}_{}", empresa, e)});
    con.ExecuteDirect("INSERT INTO OPCAOEFDCONTRIB (CODIGOEMPRESA, DATAINICIAL, REGIMEAPURACAO) VALUES (:e, "
                      "'2026-01-01', :r)",
                      {empresa, kRegimeIntegraCtbFiscal});
    auto produto = con.Preparar(
        "INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERDESCRPRODUTO, CSTSAIDA, DACONALIQPISSAI, "
        "TIPODEBITO, CSTCOFINSSAIDA, DACONALIQCOFINSSAI, TIPODEBITOCOFINS, CONTACTBEFDREC) VALUES (:e, :p, "
        ":d, "
        ":cst, :pis, '01', :cst2, :cofins, '01', :conta)");
    auto cfg = con.Preparar("INSERT INTO CFGINTEGRACTBFISCAL (CODIGOEMPRESA, CONTACTB, LANCAMENTOCTBFIS, "
                            "CODIGOPRODUTO) VALUES (:e, :c, 1, :p)");
    for (int c = 1; c <= kContasIntegraCtbFiscal; ++c) {
        // Even products get CST 08 with rates 0.65 and 3, odd ones CST 01 with 1.65 and 7.6.
        // Product c belongs to account 3000 + c, so the credit account alone decides an entry's
        // product, rates and indicator.
        const bool semIncidencia = c % 2 == 0;
        produto->BindTodos(
            {Variant(empresa), Variant(c), Variant(fmt::format("Receita {}", c)),
             Variant(semIncidencia ? 8 : 1), Variant(fw::Decimal::Parse(semIncidencia ? "0.65" : "1.65")),
             Variant(semIncidencia ? 8 : 1), Variant(fw::Decimal::Parse(semIncidencia ? "3" : "7.6")),
             Variant(fmt::format("3.01.{:03}", c))});
        produto->Executar();
        cfg->BindTodos({Variant(empresa), Variant(3000 + c), Variant(c)});
        cfg->Executar();
    }
    auto lcto =
        con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, :k, :s, :d, "
                     "1001, :cr, :v, 'LN')");
    for (std::size_t i = 1; i <= lancamentos; ++i) {
        const auto n = static_cast<std::int64_t>(i);
        // Everything derives from n, so both databases get the same data. For n = 1: establishment
        // 2, 2 March, account 3002 (CST 08), value 0.02. Days run from 1 to 31, so no entry falls
        // outside the month asked for; values run from 0.01 to 999.91, so none is zero.
        lcto->BindTodos({Variant(empresa), Variant(n),
                         Variant(1 + static_cast<int>(n % kEstabsIntegraCtbFiscal)),
                         Variant(fw::Data(2026, 3, 1 + static_cast<int>(n % 31))),
                         Variant(3001 + static_cast<int>(n % kContasIntegraCtbFiscal)),
                         Variant(fw::Decimal(n % 99991 + 1).Divide(fw::Decimal(100), 2))});
        lcto->Executar();
    }
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.lancamentos = LinhasPedidas(200'000);
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "integra_ctb_fiscal");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        b->sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        b->sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        fw::Transacao t(con);
        PreencherEmpresa(con, 1, ctx.lancamentos);
        PreencherEmpresa(con, 2, ctx.lancamentos / 10);
        t.Confirmar();
        // Runs after the commit, so that the planner's statistics describe the filled tables for
        // both sides.
        con.ExecuteDirect("ANALYZE");
    }
}

void Limpar(Base& b) {
    // Clears both companies, not just the one about to run. The bare side numbers from MAX(SEQ) +
    // 1 over the whole table, and Estado counts everything found for its company, so leftover rows
    // would shift the first and fail the second.
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM EFDF100DEMAISDOC");
}

void Integrar(Base& b, std::size_t lancamentos) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPIntegraCtbFiscal");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // Comes before AplicarTextos, so the texts below are the last parameter values set before
    // Executar. The period must stay the same as the dates bound in IntegrarBare.
    p.LimparParamsINI();
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(EmpresaDe(lancamentos))},
                     {"pCodigoEstab", "1"},
                     {"pDataInicial", "01/03/2026"},
                     {"pDataFinal", "31/03/2026"},
                     {"pLancamentos", "1"}});
    p.Executar();
}

// A null rate gives a null tax, not zero. Otherwise the quotient keeps 12 places and is rounded
// once at the end: 999.91 at 1.65 percent is 16.498515, stored as 16.50.
fw::Variant TributoBare(const fw::Decimal& valor, const fw::Comando& c, std::size_t i) {
    if (c.IsNull(i)) return {};
    return fw::Variant(fw::RoundValor((valor * c.GetDecimal(i)).Divide(fw::Decimal(100), 12), 2));
}

fw::Variant ColunaBare(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? fw::Variant() : c.Valor(i);
}

void IntegrarBare(Base& b, std::size_t lancamentos) {
    auto& con = b.sessao->GetConexao();
    const int empresa = EmpresaDe(lancamentos);
    fw::Transacao t(con);
    // The table is empty after Limpar, so COALESCE turns the null maximum into 0 and numbering
    // starts at 1.
    const auto seq = con.ExecuteQuery("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM EFDF100DEMAISDOC")->Valor(0, 0);
    std::int64_t sequencia = seq.AsInt64();
    // There is no filter on L.CODIGOESTAB: entries of all four establishments are read, and the
    // insert writes them under establishment 1, which is the count Estado expects. Without an
    // ORDER BY the SEQ an entry receives is not fixed, so Estado compares the range of SEQ and not
    // single rows. The loop reads columns by position, so the select list must keep its order.
    auto leitura = con.Preparar(
        "SELECT L.DATALCTOCTB, L.VALORLCTOCTB, C.CODIGOPRODUTO, P.CSTSAIDA, P.DACONALIQPISSAI, P.TIPODEBITO, "
        "P.CSTCOFINSSAIDA, P.DACONALIQCOFINSSAI, P.TIPODEBITOCOFINS, P.CONTACTBEFDREC FROM LCTOCTB L JOIN "
        "CFGINTEGRACTBFISCAL C ON C.CODIGOEMPRESA = L.CODIGOEMPRESA AND C.CONTACTB = L.CONTACTBCRED AND "
        "C.LANCAMENTOCTBFIS = 1 JOIN PRODUTO P ON P.CODIGOEMPRESA = C.CODIGOEMPRESA AND P.CODIGOPRODUTO = "
        "C.CODIGOPRODUTO WHERE L.CODIGOEMPRESA = :e AND L.DATALCTOCTB BETWEEN :i AND :f");
    auto inserir = con.Preparar(
        "INSERT INTO EFDF100DEMAISDOC (CODIGOEMPRESA, CODIGOESTAB, SEQ, INDOPER, CONSIDERAPROPORC, "
        "CODIGOPRODUTO, COMPENSARETENCAO, DATALCTOFIS, VALOROPER, BASECALCULO, CST, ALIQPIS, VALORPIS, "
        "TIPODEBITO, CSTCOFINS, ALIQCOFINS, VALORCOFINS, TIPODEBITOCOFINS, CONTACTB, DESCRICAO, "
        "COMPENSACRED, "
        "ORIGEMCREDITO, ORIGEMDADO, DETALHARDIMOB) VALUES (:e, 1, :s, :ind, 1, :p, 1, :d, :v, :b, :cst, :ap, "
        ":vp, :td, :cc, :ac, :vc, :tdc, :conta, 'Demais receitas auferidas', 1, 0, 1, '0')");
    leitura->BindTodos({Variant(empresa), Variant(fw::Data(2026, 3, 1)), Variant(fw::Data(2026, 3, 31))});
    leitura->Abrir();
    while (leitura->Proximo()) {
        const auto& c = *leitura;
        const auto valor = c.GetDecimal(1);
        const bool semIncidencia = !c.IsNull(3) && c.GetInt64(3) == 8;
        // Values are bound in the order the placeholders first appear. The entry's value goes in
        // twice, as operation value and as tax base. The indicator is 2 for CST 08 because the
        // regime here is not 1; a null CST gives 1.
        inserir->BindTodos({Variant(empresa), Variant(sequencia++),
                            Variant(kRegimeIntegraCtbFiscal != 1 && semIncidencia ? 2 : 1),
                            Variant(c.GetInt64(2)), c.Valor(0), Variant(valor), Variant(valor),
                            ColunaBare(c, 3), ColunaBare(c, 4), TributoBare(valor, c, 4), ColunaBare(c, 5),
                            ColunaBare(c, 6), ColunaBare(c, 7), TributoBare(valor, c, 7), ColunaBare(c, 8),
                            ColunaBare(c, 9)});
        inserir->Executar();
    }
    leitura->Fechar();
    t.Confirmar();
}

// The rows a side left: count and sums, compared between the sides and with the entries given.
std::string Estado(Base& b, std::size_t lancamentos) {
    const auto rs = fw::ExecutarSQL(
        b.sessao->GetConexao(),
        "SELECT COUNT(*), SUM(VALOROPER), SUM(VALORPIS), SUM(VALORCOFINS), SUM(INDOPER), SUM(CODIGOPRODUTO), "
        "MIN(SEQ), MAX(SEQ) FROM EFDF100DEMAISDOC WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = 1",
        {fw::Variant(EmpresaDe(lancamentos))});
    // The expected number is the company's full entry count. A mismatch throws before the text is
    // built, so no state is recorded for that side.
    if (rs->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(lancamentos))
        throw std::runtime_error(
            fmt::format("{} rows written, {} expected", rs->Valor(0, 0).AsInt64(), lancamentos));
    // Imprimir compares these texts, hence the fixed two places. For 200000 entries the bare side
    // gives indicators 300000 (half 2, half 1), products 5100000 (an average of 25.5) and seq
    // 1..200000.
    return fmt::format("{} rows, value {}, PIS {}, COFINS {}, indicators {}, products {}, seq {}..{}",
                       rs->Valor(0, 0).AsInt64(), rs->Valor(0, 1).AsDecimal().Rescale(2).ToString(),
                       rs->Valor(0, 2).AsDecimal().Rescale(2).ToString(),
                       rs->Valor(0, 3).AsDecimal().Rescale(2).ToString(), rs->Valor(0, 4).AsInt64(),
                       rs->Valor(0, 5).AsInt64(), rs->Valor(0, 6).AsInt64(), rs->Valor(0, 7).AsInt64());
}

std::vector<std::size_t> Tamanhos() {
    // Imprimir takes index 0 as the large size and index 1 as the small one.
    return {Ctx().lancamentos, Ctx().lancamentos / 10};
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const auto n : Tamanhos())
            nomes.push_back(fmt::format("{} {} entries", b->nome, n));
    ImprimirContraBare(coletor, "F100 rows", nomes, 1.3);
    for (const auto& b : Ctx().bases) {
        for (const auto n : Tamanhos()) {
            const auto m = b->estados.find(fmt::format("engine {}", n));
            const auto d = b->estados.find(fmt::format("bare {}", n));
            // A side without a recorded state, for instance one left out by a benchmark filter,
            // drops the comparison for that size.
            if (m == b->estados.end() || d == b->estados.end()) continue;
            fmt::print("{} {}: engine {}\n{} {}: bare   {}\n{} {}: same rows: {}\n", b->nome, n, m->second,
                       b->nome, n, d->second, b->nome, n, m->second == d->second ? "yes" : "NO");
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(fmt::format("{} {} entries{}", b->nome, Tamanhos()[0], lado));
            const auto pequeno = coletor.Ms(fmt::format("{} {} entries{}", b->nome, Tamanhos()[1], lado));
            if (!grande || !pequeno) continue;
            // Ten times the entries should take about ten times as long; the limit of 12 leaves
            // some room. 500 ms against 45 ms is 11.11x and prints LINEAR.
            const double crescimento = *grande / *pequeno;
            fmt::print("{} growth {} -> {} entries{}: {:.2f}x  {}\n", b->nome, Tamanhos()[1], Tamanhos()[0],
                       lado, crescimento, crescimento <= 12.0 ? "LINEAR" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The lambdas run later, in RodarEImprimir, so they copy this pointer and n. The Base
        // stays alive until Ctx().bases is cleared below.
        auto* b = base.get();
        for (const auto n : Tamanhos()) {
            const auto nome = fmt::format("{} {} entries", b->nome, n);
            const auto limpar = [b] { Limpar(*b); };
            Registrar(
                nome, limpar, [b, n] { Integrar(*b, n); }, false,
                [b, n] { b->estados[fmt::format("engine {}", n)] = Estado(*b, n); });
            Registrar(
                nome + " [bare]", limpar, [b, n] { IntegrarBare(*b, n); }, false,
                [b, n] { b->estados[fmt::format("bare {}", n)] = Estado(*b, n); });
        }
    }
    RodarEImprimir(Imprimir);
    // Sessions are closed in all bases before any Base is destroyed, and here rather than when the
    // static context is torn down at exit.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_integra_ctb_fiscal", argc, argv, Rodar);
}
