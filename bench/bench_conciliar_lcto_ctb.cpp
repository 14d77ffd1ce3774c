// The entry reconciliation screen's list (`vorn::ConciliacaoLctoCtb`) in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own. Company 1 holds 50,000 entries over one year on its bank
// account 10 against 20 and 30, company 2 the same at a tenth; a fifth of the bank sides are reconciled.
//
// - `<db> load 50000`: the sides of the year read as the screen reads them (one bound query of both sides,
//   nicknames, histories, order, the counter-line index, the balance engine and the running balance),
//   against `[bare]`, the plain union query of the same sides, every value read;
// - `<db> load 5000`: the same on company 2, for the growth;
// - `<db> mark all 50000`: "Marcar Todas" (invert) and "Desmarcar" over the loaded lines, against the load.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/bank_reconciliation/ConciliacaoLctoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <cmath>

namespace {

using namespace bench;
using fw::Variant;

// The sizes fill the two companies, set the expected counts in Conferir and form the benchmark
// names. Imprimir looks timings up by those same names, so Rodar and Imprimir must format them
// alike.
constexpr int kLctosGrande = 50'000;
constexpr int kLctosPequena = 5'000;

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    vorn::ConciliacaoLctoCtb conciliacao;
    // Written by Carregar and CarregarBare alike and read by Conferir, so one check serves both
    // sides of the comparison.
    std::size_t linhasLidas = 0;
};

// Members are destroyed in reverse order, so the bases go before the temporary folder whose path
// Preparar opened them with.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Fills one company inside the caller's transaction. The accounts 10, 20 and 30 created here are
// repeated as literals in the entries below, in Filtro and in the bare query, so they must change
// together.
void PreencherEmpresa(fw::Conexao& con, int empresa, int lctos) {
    // Binds the company as the sole value, so a statement passed here may have no placeholder
    // other than :e.
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql, {Variant(empresa)}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, 'M', 'M')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
         "'2024-01-01', "
         "'2024-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, "
         "TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (:e, '9.9.99', 1, 1, '9.9.99', -1, 3, "
         "'9.9.99', 1, "
         "3)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES "
         "(:e, 10, '1.1.01', 2, 'Banco', 1), (:e, 20, '3.1.01', 2, 'Receitas', 1), (:e, 30, '4.1.01', 2, "
         "'Despesas', 1)");
    // Prepared once and rebound for each entry. BindTodos lists its nine values in the order the
    // placeholders first appear, so a new placeholder needs its value at the same position.
    auto lcto =
        con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, "
                     "TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) VALUES (:e, :k, 1, :d, :deb, :cred, :v, 0, "
                     ":cd, :cc, 'LN', 1, :h)");
    const fw::Data inicio(2024, 1, 1);
    for (int i = 0; i < lctos; ++i) {
        // Account 10 stands on exactly one side of each entry: the debit against 20, or the credit
        // against 30 when i is a multiple of 3. One entry therefore gives one side to read, which
        // is what lets Conferir compare sides with entries.
        const bool entrada = i % 3 != 0;
        const bool conciliado = i % 5 == 0;
        // For i = 5 the entry is dated 6 January, debits 10, credits 20, is worth 15.05 and gets
        // '1' in LCTOCONCILDEB. For i = 0 it debits 30, credits 10, is worth 10.00 and gets '2' in
        // LCTOCONCILCRED. The remainder by 360 keeps the dates between 1 January and 25 December,
        // inside the period of Filtro.
        lcto->BindTodos({Variant(empresa), Variant(i + 1), Variant(inicio.AddDias(i % 360)),
                         Variant(entrada ? 10 : 30), Variant(entrada ? 20 : 10),
                         Variant(fw::Decimal::Parse(fmt::format("{}.{:02}", 10 + i % 997, i % 100))),
                         Variant(conciliado && entrada ? "1" : "0"),
                         Variant(conciliado && !entrada ? "2" : "0"),
                         Variant(fmt::format("Lancamento {}", i))});
        lcto->Executar();
    }
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "conciliar_lcto_ctb");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        con.StartTransaction();
        // The one history row that the entries refer to by code 1, inserted once because it
        // belongs to no company.
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Historico')");
        PreencherEmpresa(con, 1, kLctosGrande);
        PreencherEmpresa(con, 2, kLctosPequena);
        con.Commit();
        // Run after the commit and on PostgreSQL only, so that the planner has statistics for the
        // rows just inserted in bulk.
        if (b->esquema) con.ExecuteDirect("ANALYZE");
    }
}

// The period covers every filled date and both reconciled kinds are shown. A narrower filter would
// make the count differ from the one Conferir expects.
vorn::FiltroConciliacaoLctoCtb Filtro(int empresa) {
    return {.empresa = empresa,
            .dataInicial = fw::Data(2024, 1, 1),
            .dataFinal = fw::Data(2024, 12, 31),
            .contas = "10",
            .exibirConcNormal = true,
            .exibirConcBanc = true};
}

void Carregar(Base& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    // The list stays in the Base after the load, and MarcarTodas works on whatever company was
    // loaded last.
    b.conciliacao.Carregar(*b.sessao, Filtro(empresa), true);
    b.linhasLidas = b.conciliacao.Linhas().size();
}

void CarregarBare(Base& b, int empresa) {
    // One branch per side of the entry, joined by UNION ALL so that no duplicate removal is added
    // to the cost. The three values serve both branches, and the ordering is by column position: 3
    // is the date and 4 the entry key.
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "select 'D', L.CODIGOESTAB, L.DATALCTOCTB, L.CHAVELCTOCTB, L.CONTACTBDEB, L.CODIGOHISTCTB, "
        "L.COMPLHIST, "
        "L.VALORLCTOCTB, L.LCTOCONCILDEB, H.DESCRHISTCTB, L.CONTACTBCRED from LCTOCTB L left join "
        "HISTORICOCTB H on "
        "H.CODIGOHISTCTB = L.CODIGOHISTCTB where L.CODIGOEMPRESA = :e and L.DATALCTOCTB between :i and :f "
        "and "
        "L.CONTACTBDEB = 10 union all select 'C', L.CODIGOESTAB, L.DATALCTOCTB, L.CHAVELCTOCTB, "
        "L.CONTACTBCRED, "
        "L.CODIGOHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, L.LCTOCONCILCRED, H.DESCRHISTCTB, L.CONTACTBDEB from "
        "LCTOCTB "
        "L left join HISTORICOCTB H on H.CODIGOHISTCTB = L.CODIGOHISTCTB where L.CODIGOEMPRESA = :e and "
        "L.DATALCTOCTB between :i and :f and L.CONTACTBCRED = 10 order by 3, 4",
        {Variant(empresa), Variant(fw::Data(2024, 1, 1)), Variant(fw::Data(2024, 12, 31))});
    std::size_t lidas = 0;
    std::size_t valores = 0;
    for (const auto& l : rs->Linhas()) {
        ++lidas;
        // Visits every value rather than just counting rows; the total feeds the check below, so
        // the reading has a used result.
        for (const auto& v : l)
            valores += v.IsNull() ? 0 : 1;
    }
    if (valores == 0) throw std::runtime_error("the bare query read nothing");
    b.linhasLidas = lidas;
}

// Throws when a load returned another number of sides, so a timing over missing or extra rows is
// not taken as a result.
void Conferir(const Base& b, int empresa) {
    const auto esperadas = static_cast<std::size_t>(empresa == 1 ? kLctosGrande : kLctosPequena);
    if (b.linhasLidas != esperadas)
        throw std::runtime_error(fmt::format("{} sides read, {} expected", b.linhasLidas, esperadas));
}

// Needs the lines loaded beforehand with none marked, so that inverting marks them all. Desmarcar
// then clears them, and a nonzero quantity in the totals stops the run.
void MarcarTodas(Base& b) {
    b.conciliacao.Executar(vorn::ComandoMarcas::Inverter);
    b.conciliacao.Executar(vorn::ComandoMarcas::Desmarcar);
    if (b.conciliacao.Totais().quantidade != 0) throw std::runtime_error("lines left marked");
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int n : {kLctosGrande, kLctosPequena})
            nomes.push_back(fmt::format("{} load {}", b->nome, n));
    ImprimirContraBare(coletor, "operation (sides)", nomes, 2.0);
    // Ten times the rows under n log n growth: 10 * ln 50000 / ln 5000 is about 12.70. A small
    // load of 10 ms thus lets the large one take up to about 127 ms.
    const double limite = 10.0 * std::log(kLctosGrande) / std::log(kLctosPequena);
    for (const auto& b : Ctx().bases) {
        const auto grande = coletor.Ms(fmt::format("{} load {}", b->nome, kLctosGrande));
        const auto pequena = coletor.Ms(fmt::format("{} load {}", b->nome, kLctosPequena));
        // A benchmark without a timing yields no value, and its line is left out instead of being
        // divided by.
        if (grande && pequena) {
            const double crescimento = *grande / *pequena;
            fmt::print("{} growth 5000 -> 50000 sides: {:.2f}x (n log n: {:.2f}x)  {}\n", b->nome,
                       crescimento, limite, crescimento <= limite ? "PASS" : "OVER");
        }
        // Compared with the large load on the same database: with a load of 200 ms, marking passes
        // up to 300 ms.
        const auto marcar = coletor.Ms(fmt::format("{} mark all {}", b->nome, kLctosGrande));
        if (grande && marcar)
            fmt::print("{} mark all / load: {:.2f}x (target 1.5x)  {}\n", b->nome, *marcar / *grande,
                       *marcar <= 1.5 * *grande ? "PASS" : "OVER");
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The lambdas keep this raw pointer. It stays valid because the Base is held by a
        // unique_ptr, but the benchmarks must run before the bases are cleared.
        auto* b = base.get();
        for (const int empresa : {1, 2}) {
            const auto nome = fmt::format("{} load {}", b->nome, empresa == 1 ? kLctosGrande : kLctosPequena);
            const auto conferir = [b, empresa] { Conferir(*b, empresa); };
            Registrar(
                nome, [] {}, [b, empresa] { Carregar(*b, empresa); }, false, conferir);
            Registrar(
                nome + " [bare]", [] {}, [b, empresa] { CarregarBare(*b, empresa); }, false, conferir);
        }
        // The setup reloads company 1, since the load benchmarks may have left company 2 in the
        // list.
        Registrar(
            fmt::format("{} mark all {}", b->nome, kLctosGrande), [b] { Carregar(*b, 1); },
            [b] { MarcarTodas(*b); });
    }
    RodarEImprimir(Imprimir);
    // Done after the printing, which still walks the bases. Every session is closed before any
    // Base, with the schema it may own, is destroyed.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_conciliar_lcto_ctb", argc, argv, Rodar);
}
