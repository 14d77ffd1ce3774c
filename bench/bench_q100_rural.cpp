// The Q100 generation of a rural producer's period (`vorn::TnCarregarDadosLancamentosQ100` and
// `vorn::TnGravarDadosQ100`), in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
// company 1 holds 100,000 entries of one month, half of them with a Q100 record already.
//
// - `<db> 100000 entries`: the entries loaded with their Q100 data (one bound query into the list), then
//   50,000 of them (every other one: half updates, half inserts) given their data and written in one
//   transaction, against `[bare]`, the same select (its joins and columns) read through a bare command into
//   plain rows and the same 50,000 rows written by two bare prepared statements in one transaction;
// - `<db> 10000 entries`: the same over the first 10,000 entries (5,000 written), for the growth.
//
// Before each pass the Q100 rows are put back as the fill left them (untimed); after it the rows written are
// counted and summed.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/rural_cash_book/GerarLancamentosQ100CarregarDados.h"
#include "core/rural_cash_book/GerarLancamentosQ100GravarDados.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;
using fw::Variant;

// The fill's SQL writes company 1 as a literal, so changing this constant alone would leave both
// sides selecting no entries.
constexpr int kEmpresa = 1;
// Also the highest entry key: the fill numbers entries from 1 without gaps, and Conferir computes
// its expected rows from that. The growth line in Imprimir spells the sizes out as text, so it
// must be changed along with this.
constexpr int kLancamentos = 100'000;

// Members are destroyed in reverse order, so the session goes before the schema object it was
// opened with.
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
};

// The folder is declared before the bases so that it outlives them: the databases are opened under
// its path.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// The remainder is 0 to 27, so days run from 1 to 28: entry 27 falls on March 28 and entry 28 on
// March 1. No entry falls outside the month that Parametros and the bare select ask for.
fw::Data DataDoLancamento(int i) {
    return fw::Data(2026, 3, 1 + i % 28);
}

// Runs once per database. The ESTAB row is essential, because the bare select joins it with an
// inner join and would return nothing without it; the history, property and person group rows give
// the left joins something to find.
void Preencher(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Fazenda')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
                      "'Fazenda', 'SEDE')");
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')");
    con.ExecuteDirect(
        "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
        "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Geral', 100000, 199999, 200000, 299999)");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 1)");
    con.ExecuteDirect(
        "INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, CODIGOMOEDA, CADITR) VALUES (1, 'Sede', 0, 1)");
    auto lcto = con.Preparar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                             "CONTACTBDEB, CONTACTBCRED, "
                             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) VALUES (1, :k, 1, :d, "
                             ":db, :cr, :v, 'LN', 1, :c)");
    // Values cycle by remainder, so the data is the same on each run: entry 1 gets debit 11,
    // credit 101 and value 2, while entry 1000 gets debit 10, credit 120 and value 1.
    for (int i = 1; i <= kLancamentos; ++i) {
        lcto->BindTodos({Variant(i), Variant(DataDoLancamento(i)), Variant(10 + i % 50),
                         Variant(100 + i % 70), Variant(fw::Decimal(i % 1000 + 1)),
                         Variant(fmt::format("nota {}", i))});
        lcto->Executar();
    }
    con.Commit();
}

// Half of the entries (the even ones) have a Q100 record, as the fill left them.
void RestaurarQ100(Base& b) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    // A pass both changes and adds rows, so the table is emptied and refilled. Otherwise the next
    // pass would find a record for each marked entry and do updates only.
    con.ExecuteDirect("DELETE FROM LCTOCTBQ100");
    // Origin '000', person 1 and no bank account differ from what a pass writes, so Conferir's
    // filter does not count rows that were left untouched.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
        "TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) SELECT CODIGOEMPRESA, CHAVELCTOCTB, '000', 1, 1, "
        "1, 1 FROM LCTOCTB WHERE CHAVELCTOCTB % 2 = 0");
    con.Commit();
    // Has to come after the commit, since PostgreSQL refuses VACUUM inside a transaction block. It
    // clears the rows deleted above and refreshes the planner's statistics, so passes start from a
    // similar table.
    if (b.esquema) con.ExecuteDirect("VACUUM ANALYZE LCTOCTBQ100");
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "q100_rural");
    for (auto& b : ctx.bases) {
        Preencher(b->sessao->GetConexao());
        // Gives PostgreSQL's planner statistics on the freshly loaded tables before anything is
        // timed.
        if (b->esquema) b->sessao->GetConexao().ExecuteDirect("ANALYZE");
    }
}

// The size of a run is set by the key range alone, for example "1..10000"; the dates cover the
// whole month in both sizes. GerarBare binds the same limits, and the two must stay in step.
vorn::TParamGerarQ100 Parametros(int lancamentos) {
    return {.CodigoEmpresa = kEmpresa,
            .DataInicial = fw::Data(2026, 3, 1),
            .DataFinal = fw::Data(2026, 3, 31),
            .ChaveLctoCtb = fmt::format("1..{}", lancamentos)};
}

// The rows a user marks: every fourth and every fourth plus one (half with a record, half without).
bool Marcada(std::int64_t chave) {
    // Key 4 has a record and is updated, key 5 has none and is inserted, keys 6 and 7 are skipped.
    // Up to key 10,000 that makes 2,500 of each kind. A plain even/odd test would exercise only
    // one of the two writes.
    return chave % 4 == 0 || chave % 4 == 1;
}

// The values set here must equal those bound in GerarBare and filtered on in Conferir, or the two
// sides no longer do the same work.
void Gerar(Base& b, int lancamentos) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    const auto params = Parametros(lancamentos);
    auto lista = vorn::TnCarregarDadosLancamentosQ100(con)
                     .Inicializar(params)
                     .CarregarLancamentos()
                     .CarregarListaDados();
    vorn::ListaDadosQ100 gravar;
    for (auto& [chave, d] : lista) {
        if (!Marcada(chave)) continue;
        d.CODIGOIMOVEL = 1;
        d.ORIGEMRECURSO = "111";
        d.CODIGOCONTABANCARIA = "7";
        d.TIPODOCUMENTO = 2;
        d.TIPOLANCAMENTO = 2;
        d.CODIGOPESSOA = 3;
        // The data is moved out, so the entry left in lista must not be read afterwards. The key
        // is not moved, and the loop can go on because nothing is erased from the list.
        gravar.emplace(chave, std::move(d));
    }
    vorn::TnGravarDadosQ100(con).GravarLancamentosBancoDados(gravar);
}

// Reads the whole selection into memory first, then writes the marked rows in one transaction,
// using the outer-joined Q100 key to choose between update and insert.
void GerarBare(Base& b, int lancamentos) {
    auto& con = b.sessao->GetConexao();
    // The loader's own select (the same joins and columns, the key range bound), every column read by type.
    auto leitura = con.Preparar(
        "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, "
        "L.CONTACTBCRED, "
        "L.VALORLCTOCTB, L.CODIGOHISTCTB, H.DESCRHISTCTB, L.COMPLHIST, L.CODIGOORIGLCTOCTB, Q.CHAVELCTOCTB, "
        "Q.CODIGOIMOVEL, I.NOMEIMOVEL, Q.ORIGEMRECURSO, Q.CODIGOCONTABANCARIA, Q.TIPODOCUMENTO, "
        "Q.TIPOLANCAMENTO, Q.CODIGOPESSOA, CFG.CODIGOGRUPESSOA, G.INTCONTACLIINI, G.INTCONTACLIFIM, "
        "G.INTCONTAFORINI, G.INTCONTAFORFIM, {CONCAT({CONCAT(E.NOMEESTAB, '-')}, E.APELIDOESTAB)} FROM "
        "LCTOCTB L "
        "LEFT JOIN LCTOCTBQ100 Q ON L.CODIGOEMPRESA = Q.CODIGOEMPRESA AND L.CHAVELCTOCTB = Q.CHAVELCTOCTB "
        "LEFT JOIN HISTORICOCTB H ON L.CODIGOHISTCTB = H.CODIGOHISTCTB LEFT JOIN IMOVEL I ON I.CODIGOIMOVEL "
        "= "
        "Q.CODIGOIMOVEL LEFT JOIN CFGPLANOESPEC CFG ON CFG.CODIGOEMPRESA = L.CODIGOEMPRESA LEFT JOIN "
        "GRUPESSOA G "
        "ON G.CODIGOGRUPESSOA = CFG.CODIGOGRUPESSOA JOIN ESTAB E ON L.CODIGOEMPRESA = E.CODIGOEMPRESA AND "
        "L.CODIGOESTAB = E.CODIGOESTAB WHERE L.CODIGOEMPRESA = :e AND L.DATALCTOCTB BETWEEN :i AND :f AND "
        "L.CHAVELCTOCTB BETWEEN 1 AND :n ORDER BY L.CODIGOEMPRESA, L.CHAVELCTOCTB");
    leitura->BindTodos({Variant(kEmpresa), Variant(fw::Data(2026, 3, 1)), Variant(fw::Data(2026, 3, 31)),
                        Variant(lancamentos)});
    // Null columns are skipped when reading, so their fields keep these zero or empty defaults.
    struct LinhaBare {
        std::int64_t chave = 0;
        bool existe = false;
        std::int64_t numeros[15] = {};
        fw::Data data;
        fw::Decimal valor;
        std::string textos[5];
    };
    std::vector<LinhaBare> linhas;
    leitura->Abrir();
    // Zero-based positions in the select list above. Reordering its columns means changing these
    // lists and the fixed indexes 2, 3, 6 and 11 below; the list lengths must also match the
    // arrays in LinhaBare, 15 and 5.
    constexpr std::size_t kNumeros[] = {0, 1, 4, 5, 7, 12, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    constexpr std::size_t kTextos[] = {8, 9, 13, 14, 24};
    while (leitura->Proximo()) {
        // Column 11 is the Q100 key from the left join, so null means that the entry has no record
        // yet.
        LinhaBare l{.chave = leitura->GetInt64(2), .existe = !leitura->IsNull(11)};
        for (std::size_t i = 0; i < std::size(kNumeros); ++i)
            if (!leitura->IsNull(kNumeros[i])) l.numeros[i] = leitura->GetInt64(kNumeros[i]);
        for (std::size_t i = 0; i < std::size(kTextos); ++i)
            if (!leitura->IsNull(kTextos[i])) l.textos[i] = leitura->GetTexto(kTextos[i]);
        l.data = leitura->Valor(3).AsData();
        l.valor = leitura->GetDecimal(6);
        linhas.push_back(std::move(l));
    }
    // All rows are in memory by now, so the select is no longer reading LCTOCTBQ100 when the
    // writes to it start.
    leitura->Fechar();
    con.StartTransaction();
    auto alterar =
        con.Preparar("UPDATE LCTOCTBQ100 SET ORIGEMRECURSO = :o, CODIGOIMOVEL = :i, CODIGOCONTABANCARIA = "
                     ":b, TIPODOCUMENTO = :d, CODIGOPESSOA = :p, TIPOLANCAMENTO = :t WHERE CODIGOEMPRESA = "
                     ":e AND CHAVELCTOCTB = :k");
    auto inserir =
        con.Preparar("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
                     "CODIGOCONTABANCARIA, TIPODOCUMENTO, CODIGOPESSOA, TIPOLANCAMENTO) VALUES (:e, :k, :o, "
                     ":i, :b, :d, :p, :t)");
    for (const auto& linha : linhas) {
        const auto chave = linha.chave;
        if (!Marcada(chave)) continue;
        if (linha.existe) {
            // Values follow the order of the parameters in the SQL: here the company and key come
            // last, in the insert they come first.
            alterar->BindTodos({Variant("111"), Variant(1), Variant(7), Variant(2), Variant(3), Variant(2),
                                Variant(kEmpresa), Variant(chave)});
            alterar->Executar();
        } else {
            inserir->BindTodos({Variant(kEmpresa), Variant(chave), Variant("111"), Variant(1), Variant(7),
                                Variant(2), Variant(3), Variant(2)});
            inserir->Executar();
        }
    }
    con.Commit();
}

// Both sides leave the marked rows with the bank data; untimed.
void Conferir(Base& b, int lancamentos) {
    const auto rs =
        fw::ExecutarSQL(b.sessao->GetConexao(),
                        "SELECT COUNT(*), SUM(CHAVELCTOCTB) FROM LCTOCTBQ100 WHERE ORIGEMRECURSO = '111' "
                        "AND CODIGOCONTABANCARIA = 7 AND CODIGOPESSOA = 3");
    std::int64_t n = 0, soma = 0;
    // Recomputes the expected rows from Marcada alone: for 8 entries the keys 1, 4, 5 and 8 give a
    // count of 4 and a sum of 18. The sum catches a right count made of wrong keys.
    for (std::int64_t k = 1; k <= lancamentos; ++k)
        if (Marcada(k)) {
            ++n;
            soma += k;
        }
    // The count is compared first, so the sum, which is null when no row matches, is not read in
    // that case. The message shows counts only; equal numbers in it mean that the sums differed.
    if (rs->Valor(0, 0).AsInt64() != n || rs->Valor(0, 1).AsInt64() != soma)
        throw std::runtime_error(fmt::format("{} rows written, {} expected", rs->Valor(0, 0).AsInt64(), n));
}

// Times are looked up by name, so the names built here must match those registered in Rodar,
// including the " [bare]" suffix.
void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int n : {kLancamentos, kLancamentos / 10})
            nomes.push_back(fmt::format("{} {} entries", b->nome, n));
    ImprimirContraBare(coletor, "Q100 generation", nomes, 1.5);
    for (const auto& b : Ctx().bases)
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(fmt::format("{} {} entries{}", b->nome, kLancamentos, lado));
            const auto pequeno = coletor.Ms(fmt::format("{} {} entries{}", b->nome, kLancamentos / 10, lado));
            // Without a time for both sizes there is no ratio to compute, so the line is left out.
            if (!grande || !pequeno) continue;
            // Ten times the entries should take about ten times as long; up to 12.0 still counts
            // as linear. For example, 480 ms against 40 ms is 12.0 and passes, 500 ms is 12.5 and
            // prints OVER.
            const double crescimento = *grande / *pequeno;
            fmt::print("{} growth 10,000 -> 100,000 entries{}: {:.2f}x  {}\n", b->nome, lado, crescimento,
                       crescimento <= 12.0 ? "LINEAR" : "OVER");
        }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The lambdas below keep this raw pointer, so the bases must stay alive until
        // RodarEImprimir has returned.
        auto* b = base.get();
        for (const int n : {kLancamentos, kLancamentos / 10}) {
            const auto nome = fmt::format("{} {} entries", b->nome, n);
            const auto restaurar = [b] { RestaurarQ100(*b); };
            const auto conferir = [b, n] { Conferir(*b, n); };
            // Both sides get the same restore and the same check, so they start from equal rows
            // and are held to the same result.
            Registrar(
                nome, restaurar, [b, n] { Gerar(*b, n); }, false, conferir);
            Registrar(
                nome + " [bare]", restaurar, [b, n] { GerarBare(*b, n); }, false, conferir);
        }
    }
    RodarEImprimir(Imprimir);
    // Closes the sessions of all bases before any base, with its schema object, is destroyed.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_q100_rural", argc, argv, Rodar);
}
