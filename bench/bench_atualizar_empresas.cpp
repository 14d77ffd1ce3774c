// The update of companies from the standard chart: a 3,000-account standard chart (two languages per account,
// referential and group-chart links, complete descriptions, sub-accounts, definitions) pushed into 200
// companies by TVornDPAtualizarEmpresaPlano with every account option, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - first push: the companies have no chart yet;
// - nothing changed: the same chart again;
// - 10 % changed: a tenth of the standard accounts have a new description and nickname;
//
// each against bare INSERT ... SELECT, UPDATE ... FROM and DELETE statements that reach the same end state,
// one transaction per company, in the same run. VORN_BENCH_ROWS: the number of companies (200 by default),
// for profiling at a smaller size.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;

// Measures how fast a standard chart reaches the companies, once through the framework's data
// module and once through plain SQL, on each database opened. Preparar creates the tables and
// fills the chart and the companies; Rodar then registers three pairs of cases per database, each
// with a setup step and a measured step that ends in Conferir. The cases share the rows of one
// database, so their order counts: the ones after "first push" need companies that already hold
// the chart. Ctx() holds the databases and the company count for all the functions.
constexpr int kPadrao = 1;
// 3 + 27 + 270 + 2,700 accounts over the four levels. PreencherPadrao checks its loops against
// this number and Conferir multiplies it by the companies, so a change to the loops needs a change
// here.
constexpr int kContasEsperadas = 3'000;

// Members are destroyed in reverse order, so the session goes before the schema it works in.
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    // Goes up with each Alterar, so that each round writes a text the companies do not have yet.
    int passada = 0;
};

// The bases are declared after the folder and so are destroyed before it, while their files still
// have a place to be.
struct Contexto {
    int empresas = static_cast<int>(LinhasPedidas(200));
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

// Built on the first call, which is also when the number of companies is read; later calls give
// the same object.
Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Levels 1 (3), 2 (9 each), 3 (10 each) synthetic, level 4 analytic (10 each): 3,000 accounts.
void PreencherPadrao(fw::Conexao& con) {
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
        "MASCGRUPO2, MASCGRUPO3) VALUES (1, 'Padrão', 1, 50000, '9.9.99.9999', '9.9.99.9999', "
        "'9.9.99.9999')");
    // The statements are prepared once and bound again for each account, as the fill writes over
    // 17,000 chart rows.
    auto conta = con.Preparar(
        "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, APELIDOCONTA, "
        "TIPOCONTACALC, NATURSALDO, EMITIRBALANCO) VALUES (1, :c, :t, :k, :d, :a, 1, 1, 1)");
    auto idioma =
        con.Preparar("INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) "
                     "VALUES (1, :c, :i, :d)");
    auto refer = con.Preparar("INSERT INTO PLANOPADRAOPLANOREFER (CODIGOPADRAO, CONTACTB, CODIGOPLANOREFER, "
                              "CODIGOCONTA) VALUES (1, :c, 10, :r)");
    auto grupo = con.Preparar("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, "
                              "CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP) VALUES (1, :c, 1, :r)");
    auto descr = con.Preparar(
        "INSERT INTO PLANOPADRAODESCR (CODIGOPADRAO, CONTACTB, DESCRCOMPLCONTA) VALUES (1, :c, :d)");
    auto sub = con.Preparar("INSERT INTO PLANOPADRAOSUBCONTA (CODIGOPADRAO, CONTACTB, CODIDENTGRUPO, "
                            "CONTACTBSUB, NATUREZA) VALUES (1, :c, 1, :s, 1)");
    // Codes follow the order of insertion, each title before its children: "1" is 1, "1.1" is 2,
    // "1.1.01" is 3, its analytic accounts are 4 to 13 and "1.1.02" is 14. A level 1 branch takes
    // 1,000 codes, so "2" is 1001.
    std::int64_t codigo = 0;
    int contas = 0;
    const auto inserir = [&](int tipo, const std::string& classif) {
        ++codigo;
        ++contas;
        conta->BindTodos({fw::Variant(codigo), fw::Variant(tipo), fw::Variant(classif),
                          fw::Variant(fmt::format("Conta {} ção", classif)),
                          fw::Variant(fmt::format("AP{}", codigo))});
        conta->Executar();
        // Two languages for titles and analytic accounts alike: 6,000 rows.
        for (const int i : {2, 3}) {
            idioma->BindTodos(
                {fw::Variant(codigo), fw::Variant(i), fw::Variant(fmt::format("Account {} {}", classif, i))});
            idioma->Executar();
        }
        // Only the 2,700 analytic accounts have links and a complete description. Account 4 points
        // to 100004 in the referential chart and to 4 in the group chart.
        if (tipo == 2) {
            refer->BindTodos({fw::Variant(codigo), fw::Variant(codigo + 100000)});
            refer->Executar();
            grupo->BindTodos({fw::Variant(codigo), fw::Variant(codigo)});
            grupo->Executar();
            descr->BindTodos(
                {fw::Variant(codigo), fw::Variant(fmt::format("Descrição completa {}", codigo))});
            descr->Executar();
        }
        return codigo;
    };
    // A single transaction holds the whole fill from here on, which spares a commit per row.
    con.StartTransaction();
    for (int g = 1; g <= 3; ++g) {
        inserir(1, std::to_string(g));
        for (int s = 1; s <= 9; ++s) {
            inserir(1, fmt::format("{}.{}", g, s));
            for (int t = 1; t <= 10; ++t) {
                const auto titulo = inserir(1, fmt::format("{}.{}.{:02}", g, s, t));
                for (int a = 1; a <= 10; ++a)
                    inserir(2, fmt::format("{}.{}.{:02}.{:04}", g, s, t, a));
                // titulo + 1 is the first analytic account under the title, as the inner loop has
                // just numbered it: title 3 gets sub-account 4. It must stay after that loop, so
                // that both accounts exist.
                sub->BindTodos({fw::Variant(titulo), fw::Variant(titulo + 1)});
                sub->Executar();
            }
        }
    }
    // Thrown before the commit, so a chart of another size is never measured.
    if (contas != kContasEsperadas) throw std::runtime_error("the chart is not of the size measured");
    // Codes 5 and 6 are analytic accounts, "1.1.01.0002" and "1.1.01.0003".
    con.ExecuteDirect("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (1, 5, 1)");
    con.ExecuteDirect("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (1, 6, 2)");
    for (int e = 1; e <= Ctx().empresas; ++e) {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                          {fw::Variant(e), fw::Variant(fmt::format("Empresa {}", e))});
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, 1)",
                          {fw::Variant(e)});
    }
    con.Commit();
}

// Must run before the cases are registered, since Rodar loops over the bases opened here.
void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "atualizar");
    for (auto& b : ctx.bases) {
        fw::GarantirEsquema(b->sessao->GetConexao(), fw::RegistroEsquema::Instancia().Tabelas());
        PreencherPadrao(b->sessao->GetConexao());
    }
}

// Every company row the update writes goes, the rows that name an account before the accounts (PostgreSQL
// checks the foreign keys); untimed.
void Limpar(Base& b) {
    // The deletes need no filter: PreencherPadrao writes to none of these tables, so their rows
    // come from the updates alone.
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    for (const char* tabela :
         {"PLANOESPECSUBCONTA", "PLANOESPECIDIOMA", "PLANOESPECPLANOREFER", "PLANOGRUPOEMPRELACESPEC",
          "PLANOESPECDESCR", "DEFPLANOESPEC", "PLANOESPECPLANOANTERIOR", "PLANOESPEC", "CFGPLANOESPEC"})
        con.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));
    t.Confirmar();
}

// A tenth of the accounts get a new description and nickname; untimed.
void Alterar(Base& b) {
    // Codes 10, 20 ... 3000 match, 300 accounts, with "Alterada 1" and "P1" on the first round.
    // With a fixed text, the second round would find nothing to change.
    ++b.passada;
    b.sessao->GetConexao().ExecuteDirect(
        "UPDATE PLANOPADRAO SET DESCRCONTA = :d, APELIDOCONTA = :a WHERE CODIGOPADRAO = 1 AND CONTACTB % 10 "
        "= 0",
        {fw::Variant(fmt::format("Alterada {}", b.passada)), fw::Variant(fmt::format("P{}", b.passada))});
}

// Not inlined, so a profiler can collect each side's calls alone.
[[gnu::noinline]] void Atualizar(Base& b) {
    // The scope is opened first, so the module is created and run within this base's session.
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPAtualizarEmpresaPlano");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pCodigoPadrao").SetValue("1");
    p.Param("pListaAtualizar").SetValue("4;7");
    p.Executar();
    // Errors left in the message control become an exception; otherwise a push that failed early
    // would count as a fast one.
    if (p.ControleMensagem().TemErro()) throw std::runtime_error(p.ControleMensagem().ParaTexto());
}

// The same end state in plain statements: the configuration, then per company the accounts changed and
// added, the complete descriptions, languages and links replaced, missing sub-accounts, the definitions.
[[gnu::noinline]] void AtualizarBare(Base& b) {
    auto& con = b.sessao->GetConexao();
    std::string sets;
    std::string diferencas;
    std::string colunas;
    // The lists come from the registered schema, so a new column of PLANOESPEC enters the
    // statements by itself, provided PLANOPADRAO has one of the same name. CODIGOEMPRESA is left
    // out because its value is the :e parameter. IS DISTINCT FROM also sees a change from or to
    // NULL, which <> would miss.
    for (const auto& c : fw::RegistroEsquema::Instancia().Achar("PLANOESPEC")->colunas) {
        if (c.nome == "CODIGOEMPRESA") continue;
        sets += fmt::format("{}{} = PP.{}", sets.empty() ? "" : ", ", c.nome, c.nome);
        diferencas +=
            fmt::format("{}PE.{} IS DISTINCT FROM PP.{}", diferencas.empty() ? "" : " OR ", c.nome, c.nome);
        colunas += ", " + c.nome;
    }
    std::string origem = colunas;
    // ", CONTACTB, TIPOCONTA" becomes ", PP.CONTACTB, PP.TIPOCONTA". The step of 5 is the length
    // of ", PP."; a shorter one could find the same comma again and never end.
    for (std::size_t i = 0; (i = origem.find(", ", i)) != std::string::npos; i += 5)
        origem.replace(i, 2, ", PP.");
    // The order matters: accounts come before the rows that name them, and the UPDATE before the
    // INSERT, so it does not compare rows just added. The NOT EXISTS filters and the DELETE before
    // each full copy let the list run again on a filled company. Each statement takes :e as its
    // only parameter, and the CAST gives it a type in the SELECT list.
    const std::vector<std::string> comandos{
        "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2, MASCGRUPO3) SELECT CAST(:e AS "
        "INTEGER), MASCGRUPO1, MASCGRUPO2, MASCGRUPO3 FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = 1 AND NOT "
        "EXISTS "
        "(SELECT 1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :e)",
        fmt::format("UPDATE PLANOESPEC AS PE SET {} FROM PLANOPADRAO PP WHERE PE.CODIGOEMPRESA = :e AND "
                    "PP.CODIGOPADRAO = 1 AND PP.CONTACTB = PE.CONTACTB AND ({})",
                    sets, diferencas),
        fmt::format(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA{}) SELECT CAST(:e AS INTEGER){} FROM PLANOPADRAO PP "
            "WHERE PP.CODIGOPADRAO = 1 AND NOT EXISTS (SELECT 1 FROM PLANOESPEC X WHERE X.CODIGOEMPRESA "
            "= :e AND X.CONTACTB = PP.CONTACTB)",
            colunas, origem),
        "UPDATE PLANOESPECDESCR AS D SET DESCRCOMPLCONTA = S.DESCRCOMPLCONTA FROM PLANOPADRAODESCR S WHERE "
        "D.CODIGOEMPRESA = :e AND S.CODIGOPADRAO = 1 AND S.CONTACTB = D.CONTACTB AND D.DESCRCOMPLCONTA <> "
        "S.DESCRCOMPLCONTA",
        "INSERT INTO PLANOESPECDESCR (CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA) SELECT CAST(:e AS INTEGER), "
        "S.CONTACTB, S.DESCRCOMPLCONTA FROM PLANOPADRAODESCR S WHERE S.CODIGOPADRAO = 1 AND NOT EXISTS "
        "(SELECT "
        "1 FROM PLANOESPECDESCR D WHERE D.CODIGOEMPRESA = :e AND D.CONTACTB = S.CONTACTB)",
        "DELETE FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = :e",
        "INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CODIGOIDIOMA, CONTACTB, DESCRCONTA) SELECT CAST(:e AS "
        "INTEGER), CODIGOIDIOMA, CONTACTB, DESCRCONTA FROM PLANOPADRAOIDIOMA WHERE CODIGOPADRAO = 1",
        "DELETE FROM PLANOESPECPLANOREFER WHERE CODIGOEMPRESA = :e",
        "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) SELECT "
        "CAST(:e AS INTEGER), CONTACTB, CODIGOPLANOREFER, CODIGOCONTA FROM PLANOPADRAOPLANOREFER WHERE "
        "CODIGOPADRAO = 1",
        "DELETE FROM PLANOGRUPOEMPRELACESPEC WHERE CODIGOEMPRESA = :e",
        "INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) "
        "SELECT CAST(:e AS INTEGER), CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP FROM "
        "PLANOGRUPOEMPRELACPADRAO WHERE CODIGOPADRAO = 1",
        "INSERT INTO PLANOESPECSUBCONTA (CODIGOEMPRESA, CONTACTB, CODIDENTGRUPO, CONTACTBSUB, NATUREZA) "
        "SELECT "
        "CAST(:e AS INTEGER), S.CONTACTB, S.CODIDENTGRUPO, S.CONTACTBSUB, S.NATUREZA FROM "
        "PLANOPADRAOSUBCONTA S "
        "WHERE S.CODIGOPADRAO = 1 AND NOT EXISTS (SELECT 1 FROM PLANOESPECSUBCONTA E WHERE E.CODIGOEMPRESA = "
        ":e "
        "AND E.CONTACTB = S.CONTACTB AND E.CODIDENTGRUPO = S.CODIDENTGRUPO AND E.CONTACTBSUB = "
        "S.CONTACTBSUB)",
        "DELETE FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = :e",
        "INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) SELECT CAST(:e AS INTEGER), "
        "CONTACTB, "
        "TIPOCONTA FROM DEFPLANOPADRAO WHERE CODIGOPADRAO = 1"};
    for (int e = 1; e <= Ctx().empresas; ++e) {
        fw::Transacao t(con);
        for (const auto& sql : comandos)
            con.ExecuteDirect(sql, {fw::Variant(e)});
        t.Confirmar();
    }
}

// Both sides must leave every company with the whole chart.
void Conferir(Base& b) {
    // Counts the rows of all companies together, 600,000 for 200 of them, which holds because
    // Limpar empties the whole table.
    const auto rs = b.sessao->GetConexao().ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC");
    if (rs->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(Ctx().empresas) * kContasEsperadas)
        throw std::runtime_error("the companies missed accounts");
}

// These must match the names registered in Rodar word for word, as Imprimir builds its result
// names from them.
const char* const kOperacoes[] = {"first push", "nothing changed", "10% changed"};

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const char* operacao : kOperacoes)
            nomes.push_back(fmt::format("{} {}", b->nome, operacao));
    // The 3,000 in the heading is plain text and does not follow kContasEsperadas.
    ImprimirContraBare(coletor, fmt::format("operation (3,000 accounts x {})", Ctx().empresas), nomes, 1.5);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    // Takes the benchmark library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The closures keep this plain pointer, which stays valid until the bases are cleared
        // after the run.
        auto* b = base.get();
        // Joins an update function with the check, so both sides carry the same cost for the
        // count.
        const auto medir = [b](auto atualizar) {
            return [b, atualizar] {
                atualizar(*b);
                Conferir(*b);
            };
        };
        Registrar(
            b->nome + " first push", [b] { Limpar(*b); }, medir(Atualizar));
        Registrar(
            b->nome + " first push [bare]", [b] { Limpar(*b); }, medir(AtualizarBare));
        // The empty setup leaves the companies as the case before left them, already with the full
        // chart.
        Registrar(
            b->nome + " nothing changed", [] {}, medir(Atualizar));
        Registrar(
            b->nome + " nothing changed [bare]", [] {}, medir(AtualizarBare));
        // Each side has its own Alterar before it; otherwise the second would find the changes
        // already pushed. With 200 companies that is 60,000 account rows to update.
        Registrar(
            b->nome + " 10% changed", [b] { Alterar(*b); }, medir(Atualizar));
        Registrar(
            b->nome + " 10% changed [bare]", [b] { Alterar(*b); }, medir(AtualizarBare));
    }
    RodarEImprimir(Imprimir);
    // All sessions end before the bases, and with them the PostgreSQL schemas, are destroyed.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_atualizar_empresas", argc, argv, Rodar);
}
