// The bank statement conference (`vorn::ConferenciaExtrato`) in a SQLite file and, with VORN_BENCH_DB, in a
// PostgreSQL schema of its own. Company 1's bank account holds 10,000 statement lines and 10,000 entries over
// one year, 2,000 of them reconciled (one relation row each); company 2's the same at a tenth.
//
// - `<db> load 10000`: the conference loaded as its screen runs it (checks, both balance panels, both lists
//   with identifiers, counterparts and running balances, the marking index), against `[bare]`, the two plain
//   list queries that read the same rows (lines joined to their bank account, entries joined to it and to
//   their relation rows), every value read;
// - `<db> load 1000`: the same on company 2, for the growth;
// - `<db> 1000 clicks`: a reconciled line marked and unmarked 500 times (its entry marked with it), each
// click
//   followed by the entries shown and the totals, as the screen asks them.
//
// After each load the rows read are compared with the bare side's count.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConferenciaExtrato.h"

#include <cmath>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kLinhasGrande = 10'000;
constexpr int kLinhasPequena = 1'000;
// One relation in five lines.
constexpr int kRelacoesPorLinha = 5;
constexpr int kCliques = 1'000;
constexpr std::int64_t kContaBanco = 10;
constexpr std::int64_t kReceita = 20;
constexpr std::int64_t kDespesa = 30;

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<vorn::ConferenciaExtrato> conferencia;
    std::size_t linhasLidas = 0;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Company `empresa` holds bank account 100 * empresa on its account 10.
std::int64_t ContaBancaria(int empresa) {
    return 100 * empresa;
}

void PreencherEmpresa(fw::Conexao& con, int empresa, int linhas) {
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql, {Variant(empresa)}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, 'M', 'M')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
         "'2024-01-01', '2024-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (:e, '9.9.99', 1, 1, "
         "'9.9.99', 2, "
         "3, '9.9.99', 1, 3)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (:e, 10, '1.1.01', 2, 'Banco', 1), (:e, 20, '3.1.01', 2, 'Receitas', 1), (:e, 30, '4.1.01', "
         "2, 'Despesas', 1)");
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (:e, '0', '0', '0', '1', '1', '1', 0, '0', '0')");
    const auto conta = Variant(static_cast<long long>(ContaBancaria(empresa)));
    con.ExecuteDirect("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (:c, 1)", {conta});
    con.ExecuteDirect(
        "INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (:c, "
        ":c, :e)",
        {conta, Variant(empresa)});
    con.ExecuteDirect("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) "
                      "VALUES (:c, :e, 1, 10)",
                      {conta, Variant(empresa)});
    // Fifty description rules, one of them contained in every line's description.
    auto relacao = con.Preparar(
        "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, "
        "AVALIARDESCR, CONTACTBCPART) VALUES (:e, 10, :d, 1, 2, :p)");
    for (int i = 0; i < 50; ++i) {
        relacao->BindTodos(
            {Variant(empresa), Variant(fmt::format("TIPO {:02}", i)), Variant(i % 2 ? kReceita : kDespesa)});
        relacao->Executar();
    }
    auto linha =
        con.Preparar("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                     "SEQLCTOBANC, VALORLCTO, "
                     "NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (:e, 1, 10, :d, :s, :v, :n, :ds, :c)");
    auto lcto = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, CODIGOHISTCTB, "
        "COMPLHIST) VALUES (:e, :k, 1, :d, :deb, :cred, :v, 0, :cd, :cc, 'LN', 1, :h)");
    auto rel =
        con.Preparar("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                     "SEQLCTOBANC, CHAVELCTOCTB) VALUES (:e, 1, 10, :d, :s, :k)");
    const fw::Data inicio(2024, 1, 1);
    for (int i = 0; i < linhas; ++i) {
        const auto data = inicio.AddDias(i % 360);
        const int seq = i / 360 + 1;
        const int natureza = i % 3 ? 1 : -1;
        const auto valor = fw::Decimal::Parse(fmt::format("{}.{:02}", 10 + i % 997, i % 100));
        const bool conciliado = i % kRelacoesPorLinha == 0;
        linha->BindTodos({Variant(empresa), Variant(data), Variant(seq), Variant(valor), Variant(natureza),
                          Variant(fmt::format("PAGAMENTO TIPO {:02} NUMERO {}", i % 50, i)),
                          Variant(conciliado ? "1" : "0")});
        linha->Executar();
        const bool debito = natureza == 1;
        lcto->BindTodos({Variant(empresa), Variant(i + 1), Variant(data),
                         Variant(debito ? kContaBanco : kDespesa), Variant(debito ? kReceita : kContaBanco),
                         Variant(valor), Variant(conciliado && debito ? "2" : "0"),
                         Variant(conciliado && !debito ? "2" : "0"),
                         Variant(fmt::format("Lancamento {}", i))});
        lcto->Executar();
        if (conciliado) {
            rel->BindTodos({Variant(empresa), Variant(data), Variant(seq), Variant(i + 1)});
            rel->Executar();
        }
    }
}

void Preencher(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Historico')");
    PreencherEmpresa(con, 1, kLinhasGrande);
    PreencherEmpresa(con, 2, kLinhasPequena);
    con.Commit();
    // The months the fill's entries marked are grouped, as the first balance read after any posting groups
    // them: every load then reads the stored balances, the first as the later ones.
    vorn::GarantirSaldosCtb(con, 1);
    vorn::GarantirSaldosCtb(con, 2);
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "conferencia_extrato");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        Preencher(b->sessao->GetConexao());
        // The planner's statistics, as a server that has run for a while has them.
        if (b->esquema) b->sessao->GetConexao().ExecuteDirect("ANALYZE");
    }
}

vorn::TConciliacaoBancariaParams Params(int empresa) {
    return {.CodigoEmpresa = empresa,
            .CodigoContaBancaria = ContaBancaria(empresa),
            .DataInicial = fw::Data(2024, 1, 1),
            .DataFinal = fw::Data(2024, 12, 31),
            .ExibirLctoConciliado = 1};
}

void Carregar(Base& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    b.conferencia =
        std::make_unique<vorn::ConferenciaExtrato>(*b.sessao, vorn::TnTipoMovimento::ExtratoBancario);
    b.conferencia->Carregar(Params(empresa));
    b.linhasLidas = b.conferencia->Linhas().size() + b.conferencia->Lctos().size();
}

// The rows both lists show, in their order, through the plain queries; every value read.
void CarregarBare(Base& b, int empresa) {
    auto& con = b.sessao->GetConexao();
    const std::vector<Variant> valores{Variant(empresa),
                                       Variant(static_cast<long long>(ContaBancaria(empresa))),
                                       Variant(fw::Data(2024, 1, 1)), Variant(fw::Data(2024, 12, 31))};
    // As the conference does: without statistics SQLite would read every relation row of the company for
    // each entry through the relations' primary key.
    const std::string indiceRelacao = b.esquema ? "" : " INDEXED BY IX_CONCBANCLCTOBANC_LCTO";
    std::size_t lidas = 0;
    std::size_t valoresLidos = 0;
    for (const std::string& sql :
         {std::string(
              "select C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.DATALCTOBANC, C.SEQLCTOBANC, "
              "C.DESCRBANCO, "
              "C.NUMERODCTO, C.IDENTIFLCTOBANC, C.VALORLCTO, C.NATURLCTO, C.CONCILLCTOCTB, C.CODIGOCATLAN, "
              "C.NOME "
              "from CONCBANCLCTO C join BANCOCONTA B on B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB "
              "= "
              "C.CODIGOESTAB and B.CONTACTB = C.CONTACTB where C.CODIGOEMPRESA = :e and "
              "B.CODIGOCONTABANCARIA = "
              ":c "
              "and C.DATALCTOBANC between :i and :f order by C.DATALCTOBANC, C.DESCRBANCO, C.CONTACTB, "
              "C.CODIGOESTAB, C.SEQLCTOBANC"),
          "select L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.NUMERODCTO, L.COMPLHIST, L.VALORLCTOCTB, "
          "L.LCTOCONCILDEB, L.LCTOCONCILCRED, B.CONTACTB, R.CODIGOESTAB, R.DATALCTOBANC, R.SEQLCTOBANC, "
          "L.CODIGOHISTCTB, L.CONTACTBDEB, L.CONTACTBCRED from LCTOCTB L join BANCOCONTA B on "
          "B.CODIGOEMPRESA = "
          "L.CODIGOEMPRESA and B.CODIGOESTAB = L.CODIGOESTAB and (B.CONTACTB = L.CONTACTBDEB or B.CONTACTB = "
          "L.CONTACTBCRED) left join CONCBANCLCTOBANC R" +
              indiceRelacao +
              " on R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
              "R.CHAVELCTOCTB = L.CHAVELCTOCTB and R.CONTACTB = B.CONTACTB where L.CODIGOEMPRESA = :e and "
              "B.CODIGOCONTABANCARIA = :c and L.DATALCTOCTB between :i and :f order by L.DATALCTOCTB, "
              "L.COMPLHIST, L.CHAVELCTOCTB"}) {
        const auto rs = con.ExecuteQuery(sql, valores);
        for (const auto& l : rs->Linhas()) {
            ++lidas;
            for (const auto& v : l)
                valoresLidos += v.IsNull() ? 0 : 1;
        }
    }
    if (valoresLidos == 0) throw std::runtime_error("the bare queries read nothing");
    b.linhasLidas = lidas;
}

void Conferir(const Base& b, int empresa) {
    const auto esperadas = static_cast<std::size_t>(2 * (empresa == 1 ? kLinhasGrande : kLinhasPequena));
    if (b.linhasLidas != esperadas)
        throw std::runtime_error(fmt::format("{} rows read, {} expected", b.linhasLidas, esperadas));
}

// A reconciled line marked and unmarked, each click followed by what the screen asks then.
void Clicar(Base& b) {
    auto& c = *b.conferencia;
    std::size_t mostrados = 0;
    for (int i = 0; i < kCliques; ++i) {
        c.SelecionarLinha(0, i % 2 == 0);
        mostrados += c.LctosVisiveis().size();
        if (i % 2 == 0 && c.Totais().contabil.IsZero()) throw std::runtime_error("the click marked no entry");
    }
    if (mostrados == 0) throw std::runtime_error("no entry shown");
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int n : {kLinhasGrande, kLinhasPequena})
            nomes.push_back(fmt::format("{} load {}", b->nome, n));
    ImprimirContraBare(coletor, "operation (lines + entries)", nomes, 1.5);
    const double limite = 10.0 * std::log(kLinhasGrande) / std::log(kLinhasPequena);
    for (const auto& b : Ctx().bases) {
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(fmt::format("{} load {}{}", b->nome, kLinhasGrande, lado));
            const auto pequena = coletor.Ms(fmt::format("{} load {}{}", b->nome, kLinhasPequena, lado));
            if (!grande || !pequena) continue;
            const double crescimento = *grande / *pequena;
            fmt::print("{} growth 1000 -> 10000 lines{}: {:.2f}x (n log n: {:.2f}x)  {}\n", b->nome, lado,
                       crescimento, limite, crescimento <= limite ? "PASS" : "OVER");
        }
        if (const auto cliques = coletor.Ms(fmt::format("{} {} clicks", b->nome, kCliques))) {
            const double porClique = *cliques / kCliques;
            fmt::print("{} one click on 10000 lines: {:.3f} ms (target 5 ms)  {}\n", b->nome, porClique,
                       porClique < 5.0 ? "PASS" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const int empresa : {1, 2}) {
            const auto nome =
                fmt::format("{} load {}", b->nome, empresa == 1 ? kLinhasGrande : kLinhasPequena);
            const auto conferir = [b, empresa] { Conferir(*b, empresa); };
            // The conference of the pass before (of the other size) is released untimed.
            Registrar(
                nome, [b] { b->conferencia.reset(); }, [b, empresa] { Carregar(*b, empresa); }, false,
                conferir);
            Registrar(
                nome + " [bare]", [] {}, [b, empresa] { CarregarBare(*b, empresa); }, false, conferir);
        }
        Registrar(
            fmt::format("{} {} clicks", b->nome, kCliques), [b] { Carregar(*b, 1); }, [b] { Clicar(*b); });
    }
    RodarEImprimir(Imprimir);
    // Sessions close before their schemas are dropped.
    for (auto& b : Ctx().bases) {
        b->conferencia.reset();
        b->sessao.reset();
    }
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_conferencia_extrato", argc, argv, Rodar);
}
