// The company chart's language screen on a 5,000-account chart with three languages, every cell filled, in a
// SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - load: a run of TVornDPConfigurarIdiomaPlanoEspec (the languages, the grid built and filled by its one
//   query) against one bare query of the same rows and columns, every value of every row read (the keys
//   and type as numbers, the texts as strings);
// - save: every cell of the grid changed, then the screen's save (only the save, not the reload after it)
//   against bare prepared upserts of the same 15,000 texts in one transaction (their values made untimed,
//   as the grid's edits are).

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <array>
#include <optional>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr std::int64_t kContas = 5'000;
constexpr std::array kIdiomas = {2, 3, 4};

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    int passada = 0; // each save pass writes texts of its own, so that every cell changes
    std::size_t linhasBare = 0;
    std::vector<std::vector<fw::Variant>> textosBare;
};

struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

std::string Texto(std::int64_t conta, int idioma, int passada) {
    return fmt::format("Account {} lang {} pass {} ñü", conta, idioma, passada);
}

void Preencher(fw::Conexao& con) {
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    con.StartTransaction();
    for (const int idioma : kIdiomas)
        con.ExecuteDirect("INSERT INTO IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) VALUES (:c, :d)",
                          {fw::Variant(idioma), fw::Variant(fmt::format("Idioma {}", idioma))});
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (:e, :c, 2, :k, :d)");
    auto texto =
        con.Preparar("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) "
                     "VALUES (:e, :c, :i, :d)");
    for (std::int64_t c = 1; c <= kContas; ++c) {
        conta->BindTodos({fw::Variant(kEmpresa), fw::Variant(c),
                          fw::Variant(fmt::format("1.{}.{:03}", c / 1000 + 1, c % 1000)),
                          fw::Variant(fmt::format("Conta de ativo {} ção", c))});
        conta->Executar();
        for (const int idioma : kIdiomas) {
            texto->BindTodos({fw::Variant(kEmpresa), fw::Variant(c), fw::Variant(idioma),
                              fw::Variant(Texto(c, idioma, 0))});
            texto->Executar();
        }
    }
    con.Commit();
    // Statistics, as a database in use has them: without them PostgreSQL's plan for the joins depends on
    // when its autovacuum happens to run.
    con.ExecuteDirect("ANALYZE");
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "idioma");
    for (auto& b : ctx.bases)
        Preencher(b->sessao->GetConexao());
}

vorn::TVornDPConfigurarIdiomaBase& Tela() {
    return fw::CriarDMComo<vorn::TVornDPConfigurarIdiomaBase>("TVornDPConfigurarIdiomaPlanoEspec");
}

void Carregar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& tela = Tela();
    tela.Param("pCodigoChave").SetValue(std::to_string(kEmpresa));
    tela.Param("pTraduzirPlano").SetValue("0");
    tela.Param("pCodigoIdioma").SetValue("");
    tela.Executar();
    if (tela.Grade().RecordCount() != kContas) throw std::runtime_error("the grid missed accounts");
}

void CarregarBare(Base& b) {
    auto cmd = b.sessao->GetConexao().Preparar(
        "select P.CODIGOEMPRESA, P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, P.DESCRCONTA, I0.DESCRCONTA, "
        "I1.DESCRCONTA, I2.DESCRCONTA from PLANOESPEC P "
        "left join PLANOESPECIDIOMA I0 on I0.CODIGOEMPRESA = P.CODIGOEMPRESA and I0.CONTACTB = P.CONTACTB "
        "and "
        "I0.CODIGOIDIOMA = :i0 "
        "left join PLANOESPECIDIOMA I1 on I1.CODIGOEMPRESA = P.CODIGOEMPRESA and I1.CONTACTB = P.CONTACTB "
        "and "
        "I1.CODIGOIDIOMA = :i1 "
        "left join PLANOESPECIDIOMA I2 on I2.CODIGOEMPRESA = P.CODIGOEMPRESA and I2.CONTACTB = P.CONTACTB "
        "and "
        "I2.CODIGOIDIOMA = :i2 "
        "where P.CODIGOEMPRESA = :e");
    cmd->BindTodos({fw::Variant(kIdiomas[0]), fw::Variant(kIdiomas[1]), fw::Variant(kIdiomas[2]),
                    fw::Variant(kEmpresa)});
    cmd->Abrir();
    // Every value the grid holds is read: the keys and type as numbers, the texts as strings.
    b.linhasBare = 0;
    std::size_t bytes = 0;
    while (cmd->Proximo()) {
        bytes += static_cast<std::size_t>(cmd->GetInt64(0) + cmd->GetInt64(1) + cmd->GetInt64(2));
        for (std::size_t i = 3; i < 8; ++i)
            if (!cmd->IsNull(i)) bytes += cmd->GetTexto(i).size();
        ++b.linhasBare;
    }
    benchmark::DoNotOptimize(bytes);
    if (b.linhasBare != static_cast<std::size_t>(kContas))
        throw std::runtime_error("the bare load missed rows");
}

// Every language cell of every row gets a new text; untimed.
void CarregarEEditar(Base& b) {
    Carregar(b);
    fw::EscopoSessao escopo(*b.sessao);
    ++b.passada;
    auto& ds = Tela().Grade();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        const auto conta = ds.FieldByName("CONTACTB").AsInt64();
        for (const int idioma : kIdiomas)
            ds.FieldByName(fmt::format("IDIOMA{}", idioma))
                .SetValue(fw::Variant(Texto(conta, idioma, b.passada)));
        ds.Post();
    }
}

void Gravar(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    Tela().GravarTraducao();
}

// The bare save's texts, made untimed like the grid's edits: 15,000 rows of values ready to bind.
void PrepararGravarBare(Base& b) {
    ++b.passada;
    b.textosBare.clear();
    b.textosBare.reserve(static_cast<std::size_t>(kContas) * kIdiomas.size());
    for (std::int64_t c = 1; c <= kContas; ++c)
        for (const int idioma : kIdiomas)
            b.textosBare.push_back({fw::Variant(kEmpresa), fw::Variant(c), fw::Variant(idioma),
                                    fw::Variant(Texto(c, idioma, b.passada))});
}

void GravarBare(Base& b) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    auto cmd = con.Preparar(
        "INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (:e, :c, "
        ":i, :d) "
        "ON CONFLICT (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA) DO UPDATE SET DESCRCONTA = EXCLUDED.DESCRCONTA");
    for (const auto& valores : b.textosBare) {
        cmd->BindTodos(valores);
        cmd->Executar();
    }
    con.Commit();
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const char* operacao : {"load", "save"})
            nomes.push_back(fmt::format("{} {}", b->nome, operacao));
    ImprimirContraBare(coletor, "operation (5,000 accounts x 3)", nomes, 1.5);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        // Each pair runs once untimed first, so that both sides find warm caches.
        Registrar(
            b->nome + " load", [b] { Carregar(*b); }, [b] { Carregar(*b); });
        Registrar(
            b->nome + " load [bare]", [b] { CarregarBare(*b); }, [b] { CarregarBare(*b); });
        Registrar(
            b->nome + " save", [b] { CarregarEEditar(*b); }, [b] { Gravar(*b); });
        Registrar(
            b->nome + " save [bare]", [b] { PrepararGravarBare(*b); }, [b] { GravarBare(*b); });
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
    return ExecutarPrograma("bench_idioma_plano", argc, argv, Rodar);
}
