// Saving the referential links of a whole 20,000-account standard chart (every row given a referential
// account, so every row is written) against a bare prepared INSERT of the same 20,000 rows in one
// transaction, in a SQLite file. The save includes the reload of the grid it ends with.

#include "bench/ApoioBench.h"
#include "core/standard_chart/VornDPRelacPlanoReferPlanoPadrao_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

namespace {

using namespace bench;

constexpr std::int64_t kContas = 20'000;

struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "refer.db").string()));
    auto& con = ctx.sessao->GetConexao();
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
}

vorn::TVornDPRelacPlanoReferPlanoPadrao& Processo() {
    return fw::CriarDMComo<vorn::TVornDPRelacPlanoReferPlanoPadrao>("TVornDPRelacPlanoReferPlanoPadrao");
}

// Every row of the grid gets its referential account; untimed.
void CarregarEEditar() {
    auto& ctx = Ctx();
    fw::EscopoSessao escopo(*ctx.sessao);
    ctx.sessao->GetConexao().ExecuteDirect("DELETE FROM PLANOPADRAOPLANOREFER");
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

void Gravar() {
    fw::EscopoSessao escopo(*Ctx().sessao);
    Processo().Gravar();
}

void PrepararBare() {
    Ctx().sessao->GetConexao().ExecuteDirect("DELETE FROM PLANOPADRAOPLANOREFER");
}

void GravarBare() {
    auto& con = Ctx().sessao->GetConexao();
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
    const auto a = coletor.Ms("referential save");
    const auto b = coletor.Ms("referential save [bare]");
    fmt::print("\n{:<40} {:>10} {:>10} {:>8}\n", "operation (20,000 accounts)", "ms", "bare ms", "ratio");
    fmt::print("{:<40} {:>10} {:>10} {:>8}\n", "save every row (+ reload)",
               a ? fmt::format("{:.1f}", *a) : "NOT RUN", b ? fmt::format("{:.1f}", *b) : "NOT RUN",
               a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    const auto linhas = Ctx().sessao->SQL().PegarQtdRegistro("PLANOPADRAOPLANOREFER");
    fmt::print("links after the last run: {}\n", linhas);
}

int Rodar(int argc, char** argv) {
    ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    Preparar();
    Registrar(
        "referential save", [] { CarregarEEditar(); }, [] { Gravar(); });
    Registrar(
        "referential save [bare]", [] { PrepararBare(); }, [] { GravarBare(); });
    RodarEImprimir(Imprimir);
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_relac_plano_refer", argc, argv, Rodar);
}
