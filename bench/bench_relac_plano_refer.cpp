// Saving the referential links of a whole 20,000-account standard chart (every row given a referential
// account, so every row is written) against a bare prepared INSERT of the same 20,000 rows in one
// transaction, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. The save
// includes the reload of the grid it ends with.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/standard_chart/VornDPRelacPlanoReferPlanoPadrao_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

namespace {

using namespace bench;

constexpr std::int64_t kContas = 20'000;

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

void Preencher(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER) VALUES (1, 'RFB')");
    auto refer =
        con.Preparar("INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "TIPOCONTA) VALUES (1, :c, :k, 'Conta', 2)");
    auto conta =
        con.Preparar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (1, :c, 2, :k, 'Conta')");
    for (std::int64_t c = 1; c <= kContas; ++c)
        for (auto* cmd : {refer.get(), conta.get()}) {
            cmd->BindTodos({fw::Variant(c), fw::Variant(fmt::format("1.{}.{}", c / 100, c % 100))});
            cmd->Executar();
        }
    con.Commit();
    // Statistics, as a database in use has them.
    con.ExecuteDirect("ANALYZE");
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "refer");
    for (auto& b : ctx.bases)
        Preencher(b->sessao->GetConexao());
}

vorn::TVornDPRelacPlanoReferPlanoPadrao& Processo() {
    return fw::CriarDMComo<vorn::TVornDPRelacPlanoReferPlanoPadrao>("TVornDPRelacPlanoReferPlanoPadrao");
}

// Every row of the grid gets its referential account; untimed.
void CarregarEEditar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM PLANOPADRAOPLANOREFER");
    auto& p = Processo();
    p.Param("pCodigoPlanoPadrao").SetValue("1");
    p.Param("pCodigoPlanoRefer").SetValue("1");
    p.Param("pListarSomenteSemCfg").SetValue("0");
    p.Executar();
    auto& ds = p.Plano();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("CodigoConta").SetValue(ds.FieldByName("ContaCtb").Value());
        ds.Post();
    }
}

void Gravar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    Processo().Gravar();
}

void PrepararBare(Base& b) {
    b.sessao->GetConexao().ExecuteDirect("DELETE FROM PLANOPADRAOPLANOREFER");
}

void GravarBare(Base& b) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    auto cmd = con.Preparar(
        "INSERT INTO PLANOPADRAOPLANOREFER (CODIGOPADRAO, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
        "VALUES (1, :c, 1, :r)");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        cmd->BindTodos({fw::Variant(c), fw::Variant(c)});
        cmd->Executar();
    }
    con.Commit();
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        nomes.push_back(b->nome + " save every row (+ reload)");
    ImprimirContraBare(coletor, "operation (20,000 accounts)", nomes, 3.0);
    for (const auto& b : Ctx().bases)
        fmt::print("{} links after the last run: {}\n", b->nome,
                   b->sessao->SQL().PegarQtdRegistro("PLANOPADRAOPLANOREFER"));
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        const auto nome = b->nome + " save every row (+ reload)";
        Registrar(
            nome, [b] { CarregarEEditar(*b); }, [b] { Gravar(*b); });
        Registrar(
            nome + " [bare]", [b] { PrepararBare(*b); }, [b] { GravarBare(*b); });
    }
    RodarEImprimir(Imprimir);
    // Sessions close before their schemas are dropped.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_relac_plano_refer", argc, argv, Rodar);
}
