// Saving the statement-line relations of a whole 20,000-account company chart (every account given a line,
// so every row is written, as every save does) against bare prepared UPDATEs of the same 20,000 rows in one
// transaction, in a SQLite file. The save includes its checks of the rows against the plan.

#include "bench/ApoioBench.h"
#include "core/statements/plans/VornDPPlEspConfigurarDRE_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnSelecao.h"

namespace {

using namespace bench;

constexpr std::int64_t kContas = 20'000;
constexpr std::int64_t kLinhas = 10;

// Holds what both sides of the comparison share. sessao is declared after pasta, so it is
// destroyed first, while the folder holding its database file still exists.
struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// Builds the chart once, before either side is registered. Both sides then only overwrite
// CODIGODRE and CONTADRE in these rows, so passes can repeat without inserting again.
void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "configurar_dre.db").string()));
    // Company 1 is the one used in every insert below and in the bare UPDATE's key.
    ctx.sessao->Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    auto& con = ctx.sessao->GetConexao();
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    // One transaction covers all the inserts; without it SQLite would commit each of the 20,000
    // account rows on its own.
    con.StartTransaction();
    con.ExecuteDirect(
        "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES (1, 'DRE', "
        "'99', 1)");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, TIPOGRUPO3) VALUES (1, 1, 3)");
    auto linha =
        con.Preparar("INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
                     "TIPOCONTADRE) VALUES (1, :c, 1, :k, 'Linha', 1)");
    for (std::int64_t l = 1; l <= kLinhas; ++l) {
        linha->BindTodos({fw::Variant(l), fw::Variant(std::to_string(l))});
        linha->Executar();
    }
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (1, :c, 2, :k, 'Conta de resultado')");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        // The quotient and remainder together identify c, so no two accounts share a
        // classification: account 5 gets "3.0.5" and account 1234 gets "3.12.34".
        conta->BindTodos({fw::Variant(c), fw::Variant(fmt::format("3.{}.{}", c / 100, c % 100))});
        conta->Executar();
    }
    con.Commit();
}

// CarregarEEditar and Gravar both reach the process through this call, and the save depends on
// finding the grid the former left edited.
vorn::TVornDPPlEspConfigurarDRE& Processo() {
    return fw::CriarDMComo<vorn::TVornDPPlEspConfigurarDRE>("TVornDPPlEspConfigurarDRE");
}

// Every row of the grid gets a line; untimed.
void CarregarEEditar() {
    auto& ctx = Ctx();
    fw::EscopoSessao escopo(*ctx.sessao);
    // Clears the relations before the grid is loaded, so each pass starts from null lines and the
    // values set below are real changes even after an earlier save.
    ctx.sessao->GetConexao().ExecuteDirect("UPDATE PLANOESPEC SET CODIGODRE = NULL, CONTADRE = NULL");
    auto& p = Processo();
    p.Param("pTipoPlano").SetValue("1");
    p.Executar();
    auto& ds = p.Grade();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("CONTADRE").SetValue(fw::Variant(ds.FieldByName("CONTACTB").AsInt64() % kLinhas + 1));
        ds.Post();
    }
}

// The measured step: loading and editing have already happened in CarregarEEditar, so only the
// save itself is counted.
void Gravar() {
    fw::EscopoSessao escopo(*Ctx().sessao);
    Processo().Gravar();
}

void PrepararBare() {
    Ctx().sessao->GetConexao().ExecuteDirect("UPDATE PLANOESPEC SET CODIGODRE = NULL, CONTADRE = NULL");
}

void GravarBare() {
    auto& con = Ctx().sessao->GetConexao();
    con.StartTransaction();
    // Prepared once and rebound per row. The line formula is the one CarregarEEditar uses, so both
    // sides store the same relations.
    auto cmd = con.Preparar("UPDATE PLANOESPEC SET CODIGODRE = :p, CONTADRE = :l WHERE CONTACTB = :c AND "
                            "CODIGOEMPRESA = :e");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        cmd->BindTodos({fw::Variant(1), fw::Variant(c % kLinhas + 1), fw::Variant(c), fw::Variant(1)});
        cmd->Executar();
    }
    con.Commit();
}

void Imprimir(const Coletor& coletor) {
    const auto a = coletor.Ms("statement relations save");
    const auto b = coletor.Ms("statement relations save [bare]");
    fmt::print("\n{:<40} {:>10} {:>10} {:>8}\n", "operation (20,000 accounts)", "ms", "bare ms", "ratio");
    fmt::print("{:<40} {:>10} {:>10} {:>8}\n", "save every row", a ? fmt::format("{:.1f}", *a) : "NOT RUN",
               b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    // Counts what the last pass to run left in the table, whichever side it was; 20,000 means that
    // every account has a line.
    const auto relacionadas = Ctx().sessao->SQL().PegarQtdRegistro("PLANOESPEC", "CONTADRE IS NOT NULL");
    fmt::print("accounts related after the last run: {}\n", relacionadas);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    Registrar(
        "statement relations save", [] { CarregarEEditar(); }, [] { Gravar(); });
    Registrar(
        "statement relations save [bare]", [] { PrepararBare(); }, [] { GravarBare(); });
    RodarEImprimir(Imprimir);
    // Ends the session here rather than leaving it to the destruction of the static context at
    // program exit.
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_configurar_dre", argc, argv, Rodar);
}
