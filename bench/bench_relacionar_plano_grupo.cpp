// Relating a 10,000-account standard chart to a 20,000-account group chart, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own. Every account is related before anything is timed.
//
// - load: a run of TVornDPGrupoEmpresaRelacionarPlanoPadrao (panel checks, the chart query, the grid filled)
//   against one bare query of the same rows and columns, every value read into memory;
// - save: every row of the grid given another group account, then the screen's save (the group accounts
//   checked against the group chart, one transaction of bound updates, the rows marked saved) against bare
//   prepared updates of the same 10,000 rows in one transaction.
//
// Each save pass moves every relation to the other half of the group chart, so every row changes on both
// sides; after each pass the stored relations are compared with what that pass should have written.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/closing_groups/holding/VornDPGrupoEmpresaRelacionarPlanoBase_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <optional>

namespace {

using namespace bench;

constexpr int kPadrao = 1;
constexpr int kPlanoGrupo = 1;
constexpr std::int64_t kContas = 10'000;

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    int passada = 0; // the group chart's half the last save moved the relations to
    std::vector<std::vector<fw::Variant>> linhasBare;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

std::string Classificacao(std::int64_t conta) {
    return fmt::format("1.{}.{:03}", conta / 1000 + 1, conta % 1000);
}

// The group account of a standard account after a pass: the first half of the group chart on even passes.
std::int64_t ContaGrupo(std::int64_t conta, int passada) {
    return passada % 2 == 0 ? conta : conta + kContas;
}

void Preencher(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (:p, 'Padrão')",
                      {fw::Variant(kPadrao)});
    con.ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, "
                      "MASCCLASSIFPLANO) VALUES (:g, 'Grupo', '9.99.999')",
                      {fw::Variant(kPlanoGrupo)});
    auto padrao =
        con.Preparar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (:p, :c, 2, :k, :d)");
    auto grupo = con.Preparar(
        "INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
        "DESCRCONTA, TIPOCONTA) VALUES (:g, :c, :k, :d, 2)");
    auto relacao = con.Preparar(
        "INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) VALUES (:p, :c, :g, :r)");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        padrao->BindTodos({fw::Variant(kPadrao), fw::Variant(c), fw::Variant(Classificacao(c)),
                           fw::Variant(fmt::format("Conta padrão {} ção", c))});
        padrao->Executar();
        for (const int metade : {0, 1}) {
            grupo->BindTodos({fw::Variant(kPlanoGrupo), fw::Variant(ContaGrupo(c, metade)),
                              fw::Variant(Classificacao(c)),
                              fw::Variant(fmt::format("Conta do grupo {} ({})", c, metade))});
            grupo->Executar();
        }
        relacao->BindTodos(
            {fw::Variant(kPadrao), fw::Variant(c), fw::Variant(kPlanoGrupo), fw::Variant(ContaGrupo(c, 0))});
        relacao->Executar();
    }
    con.Commit();
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "grupo");
    for (auto& b : ctx.bases) {
        Preencher(b->sessao->GetConexao());
        // The planner's statistics, as a server that has run for a while has them.
        if (b->esquema) b->sessao->GetConexao().ExecuteDirect("ANALYZE");
    }
}

vorn::TVornDPGrupoEmpresaRelacionarPlanoBase& Tela() {
    return fw::CriarDMComo<vorn::TVornDPGrupoEmpresaRelacionarPlanoBase>(
        "TVornDPGrupoEmpresaRelacionarPlanoPadrao");
}

void Carregar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& tela = Tela();
    tela.Param("pCodigoPadrao").SetValue(std::to_string(kPadrao));
    tela.Param("pCodigoPlanoGrupoEmp").SetValue(std::to_string(kPlanoGrupo));
    tela.Param("pListar").SetValue("3");
    tela.Param("pContaCtb").SetValue("");
    tela.Executar();
    if (tela.CdsPlano().RecordCount() != kContas) throw std::runtime_error("the grid missed accounts");
}

void CarregarBare(Base& b) {
    auto cmd = b.sessao->GetConexao().Preparar(
        "SELECT PP.CODIGOPADRAO, PP.CONTACTB, PP.TIPOCONTA, PP.CLASSIFCONTA, PP.DESCRCONTA, "
        "R.CODIGOCONTAGRUPOEMP, G.TIPOCONTA, G.CLASSIFCONTA, G.DESCRCONTA FROM PLANOPADRAO PP "
        "LEFT JOIN PLANOGRUPOEMPRELACPADRAO R ON R.CODIGOPADRAO = PP.CODIGOPADRAO AND R.CONTACTBPADRAO = "
        "PP.CONTACTB AND R.CODIGOPLANOGRUPOEMP = :g "
        "LEFT JOIN PLANOGRUPOEMPRESACONTAS G ON G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP AND "
        "G.CODIGOCONTAGRUPOEMP = R.CODIGOCONTAGRUPOEMP "
        "WHERE PP.CODIGOPADRAO = :p ORDER BY PP.CLASSIFCONTA, PP.DESCRCONTA, PP.TIPOCONTA");
    cmd->BindTodos({fw::Variant(kPlanoGrupo), fw::Variant(kPadrao)});
    cmd->Abrir();
    b.linhasBare.clear();
    b.linhasBare.reserve(kContas);
    const auto colunas = cmd->QtdColunas();
    while (cmd->Proximo()) {
        auto& linha = b.linhasBare.emplace_back();
        linha.reserve(colunas);
        for (std::size_t i = 0; i < colunas; ++i)
            linha.push_back(cmd->Valor(i));
    }
    if (b.linhasBare.size() != static_cast<std::size_t>(kContas))
        throw std::runtime_error("the bare load missed rows");
}

// Every row moved to the other half of the group chart; untimed.
void CarregarEEditar(Base& b) {
    Carregar(b);
    fw::EscopoSessao escopo(*b.sessao);
    ++b.passada;
    auto& ds = Tela().CdsPlano();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("GrupoEmpCodigoConta")
            .SetValue(fw::Variant(ContaGrupo(ds.FieldByName("ContaCtb").AsInt64(), b.passada)));
        ds.Post();
    }
}

void Gravar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    if (!Tela().SalvarRelacionamento()) throw std::runtime_error("the screen's save failed");
}

void GravarBare(Base& b) {
    auto& con = b.sessao->GetConexao();
    ++b.passada;
    con.StartTransaction();
    auto cmd = con.Preparar("UPDATE PLANOGRUPOEMPRELACPADRAO SET CODIGOCONTAGRUPOEMP = :r WHERE CODIGOPADRAO "
                            "= :p AND CONTACTBPADRAO = :c AND CODIGOPLANOGRUPOEMP = :g");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        cmd->BindTodos({fw::Variant(ContaGrupo(c, b.passada)), fw::Variant(kPadrao), fw::Variant(c),
                        fw::Variant(kPlanoGrupo)});
        cmd->Executar();
    }
    con.Commit();
}

// Both sides leave every relation on the pass's half of the group chart; untimed.
void ConferirGravado(Base& b) {
    const auto certas =
        fw::ExecutarSQL(
            b.sessao->GetConexao(),
            "SELECT COUNT(*) FROM PLANOGRUPOEMPRELACPADRAO WHERE CODIGOPADRAO = :p "
            "AND CODIGOPLANOGRUPOEMP = :g AND CODIGOCONTAGRUPOEMP = CONTACTBPADRAO "
            "+ :d",
            {fw::Variant(kPadrao), fw::Variant(kPlanoGrupo), fw::Variant(ContaGrupo(0, b.passada))})
            ->Valor(0, 0)
            .AsInt64();
    if (certas != kContas)
        throw std::runtime_error(fmt::format("{} relations as the save left them", certas));
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const char* operacao : {"load", "save"})
            nomes.push_back(fmt::format("{} {}", b->nome, operacao));
    ImprimirContraBare(coletor, "operation (10,000 accounts)", nomes, 1.5);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    const auto nada = [] {};
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        const auto conferir = [b] { ConferirGravado(*b); };
        // Each load runs once untimed first, so that both sides find warm caches.
        Registrar(
            b->nome + " load", [b] { Carregar(*b); }, [b] { Carregar(*b); });
        Registrar(
            b->nome + " load [bare]", [b] { CarregarBare(*b); }, [b] { CarregarBare(*b); });
        Registrar(
            b->nome + " save", [b] { CarregarEEditar(*b); }, [b] { Gravar(*b); }, false, conferir);
        Registrar(
            b->nome + " save [bare]", nada, [b] { GravarBare(*b); }, false, conferir);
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
    return ExecutarPrograma("bench_relacionar_plano_grupo", argc, argv, Rodar);
}
