// The company chart's two hot paths on a generated 20,000-account chart (9 groups, titles on four levels,
// analytic accounts under the fourth-level titles, descriptions with accents), each against the bare
// indexed query that answers the same question, in a SQLite file:
//
// - lookup search: TVornDCPlanoEspec, created by name as the screens do, fetching with a description filter
//   (the matching accounts, accent- and case-free, plus every title above them) against the bare query of
//   the matching accounts by company and description;
// - checker load: the classification checker reading the chart against a bare SELECT of the same columns;
// - checker checks: CheckInsert of a free analytic account (its place and its parent title looked up)
//   against the bare indexed look-ups of the same two classifications by company and classification.

#include "bench/ApoioBench.h"
#include "framework/accounting/TnCustomClassification.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnSelecao.h"

#include <chrono>
#include <random>

namespace {

using namespace bench;

constexpr int kEmpresa = 1;
constexpr std::size_t kContas = 20'000;
constexpr std::size_t kSondas = 4'096;
constexpr int kRepeticoesBusca = 20;

// GerarPlano indexes these lists with the literal moduli 12 and 8, so a change in the length of
// either list must change its modulus too.
const char* const kPalavras[] = {"Fornecedor", "Cliente",     "Banco",    "Aplicação",
                                 "Imposto",    "Depreciação", "Serviço",  "Locação",
                                 "Manutenção", "Importação",  "Comissão", "Energia"};
const char* const kLugares[] = {"São Paulo",     "Curitiba", "Ribeirão Preto", "Goiânia",
                                "Florianópolis", "Belém",    "Maceió",         "Uberlândia"};
// Terms as a user types them: a common word without its accents, a rare name, nothing that matches.
const char* const kTermos[] = {"manutencao", "GOIANIA 1234", "inexistente"};

// One row of PLANOESPEC. The generator writes tipo 1 for titles and 2 for the analytic accounts
// under them, and codes count up from 1 in creation order.
struct Conta {
    std::int64_t codigo;
    int tipo;
    std::string classificacao;
    std::string descricao;
};

// Four nested loops emit 9 + 45 + 360 + 1,800 = 2,214 titles, a parent always ahead of its
// children. Analytic accounts then fill the chart up to kContas, which leaves 17,786 of them.
// Nothing here is random, so the chart is the same on every call.
std::vector<Conta> GerarPlano() {
    std::vector<Conta> contas;
    std::vector<std::string> titulos4;
    const auto titulo = [&](std::string c, std::string d) {
        contas.push_back({static_cast<std::int64_t>(contas.size() + 1), 1, std::move(c), std::move(d)});
    };
    for (int g = 1; g <= 9; ++g) {
        titulo(std::to_string(g), fmt::format("GRUPO {}", g));
        for (int a = 1; a <= 5; ++a) {
            titulo(fmt::format("{}.{}", g, a), fmt::format("SUBGRUPO {}.{}", g, a));
            for (int b = 1; b <= 8; ++b) {
                titulo(fmt::format("{}.{}.{}", g, a, b), fmt::format("CONTAS {}.{}.{}", g, a, b));
                for (int c = 1; c <= 5; ++c) {
                    titulos4.push_back(fmt::format("{}.{}.{}.{:02}", g, a, b, c));
                    titulo(titulos4.back(),
                           fmt::format("{} {}", kPalavras[(a + b + c) % 12], kLugares[c % 8]));
                }
            }
        }
    }
    // Accounts go round the 1,800 fourth-level titles in turn, and the suffix rises by one after
    // each full round. So k = 0 gives 1.1.1.01.001 and k = 1,800 gives 1.1.1.01.002. The last
    // round is the tenth, so suffixes stop at 010.
    for (std::size_t k = 0; contas.size() < kContas; ++k) {
        const auto n = contas.size();
        // The number in the description is n, one less than the code: the first analytic account
        // has code 2215 and is "Serviço São Paulo 2214".
        contas.push_back({static_cast<std::int64_t>(n + 1), 2,
                          fmt::format("{}.{:03}", titulos4[k % titulos4.size()], k / titulos4.size() + 1),
                          fmt::format("{} {} {}", kPalavras[n % 12], kLugares[(n / 12) % 8], n)});
    }
    return contas;
}

// One prepared statement is bound again for each row inside a single transaction; without the
// transaction SQLite would commit every one of the 20,000 inserts on its own.
void Gravar(fw::Conexao& con, const std::vector<Conta>& contas) {
    con.StartTransaction();
    auto cmd =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "APELIDOCONTA) VALUES (:pE, :pC, :pT, :pCl, :pD, :pA)");
    for (const auto& c : contas) {
        cmd->Bind("pE", fw::Variant(kEmpresa));
        cmd->Bind("pC", fw::Variant(c.codigo));
        cmd->Bind("pT", fw::Variant(c.tipo));
        cmd->Bind("pCl", fw::Variant(c.classificacao));
        cmd->Bind("pD", fw::Variant(c.descricao));
        cmd->Bind("pA", fw::Variant("A" + std::to_string(c.codigo)));
        cmd->Executar();
    }
    con.Commit();
}

// State shared by the benchmark functions. Members are destroyed in reverse order, so the session
// goes before the folder that holds its database file.
struct Contexto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::vector<Conta> contas;
    std::vector<std::string> sondas; // free analytic classifications under existing titles
    // Both counters add up the rows of all the repetitions in one call and restart at zero on the
    // next, so Imprimir divides them by kRepeticoesBusca.
    std::size_t linhasBusca = 0;
    std::size_t linhasBare = 0;
};

// Built on first use, with a null session until Preparar opens it. The search, load and check
// functions dereference that session, so Preparar must come first.
Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// The order matters: the schema must exist before Gravar inserts, and the probes are drawn from
// the titles of the generated chart. The fixed seed repeats the same probes from run to run of one
// build.
void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "plano.db").string()));
    auto& con = ctx.sessao->GetConexao();
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    ctx.contas = GerarPlano();
    Gravar(con, ctx.contas);
    ctx.sessao->Selecao().SetParam("CodigoEmpresa", kEmpresa);
    std::mt19937_64 gerador(20261213);
    // These pointers stay valid because ctx.contas is not changed after this point. Three dots and
    // type 1 select the fourth-level titles; analytic classifications have four dots.
    std::vector<const Conta*> titulos;
    for (const auto& c : ctx.contas)
        if (c.tipo == 1 && std::count(c.classificacao.begin(), c.classificacao.end(), '.') == 3)
            titulos.push_back(&c);
    std::uniform_int_distribution<std::size_t> escolha(0, titulos.size() - 1);
    // Generated suffixes end at 010, so 900 to 998 cannot hit an existing account. The same probe
    // may be drawn twice.
    std::uniform_int_distribution<int> numero(900, 998);
    while (ctx.sondas.size() < kSondas)
        ctx.sondas.push_back(
            fmt::format("{}.{:03}", titulos[escolha(gerador)]->classificacao, numero(gerador)));
}

// One call creates the data module once and runs 20 x 3 = 60 fetches on it, so its creation is
// part of the call. The cast to a reference throws std::bad_cast if the name yields another kind
// of module.
void BuscarNaConsulta() {
    auto& ctx = Ctx();
    fw::EscopoSessao escopo(*ctx.sessao);
    auto dm = ctx.sessao->Servico<fw::Instancias>().CriarDMNovo("TVornDCPlanoEspec");
    auto& consulta = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    ctx.linhasBusca = 0;
    for (int r = 0; r < kRepeticoesBusca; ++r)
        for (const char* termo : kTermos) {
            consulta.FetchRegistros("T_T.DESCRCONTA LIKE :pTermo", {},
                                    {fw::Variant(fmt::format("%{}%", termo))});
            ctx.linhasBusca += consulta.CDS().RecordCount();
        }
}

// Accents and case are folded on both the column and the term, so "manutencao" finds "Manutenção".
// Only the matching accounts come back, without their titles.
void BuscarBare() {
    auto& ctx = Ctx();
    auto& con = ctx.sessao->GetConexao();
    ctx.linhasBare = 0;
    for (int r = 0; r < kRepeticoesBusca; ++r)
        for (const char* termo : kTermos) {
            auto rs = con.ExecuteQuery(
                "SELECT CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, APELIDOCONTA FROM "
                "PLANOESPEC "
                "WHERE CODIGOEMPRESA = :pE AND UPPER({SEMACENTO(DESCRCONTA)}) LIKE UPPER({SEMACENTO(:pT)})",
                {fw::Variant(kEmpresa), fw::Variant(fmt::format("%{}%", termo))});
            ctx.linhasBare += rs->RecordCount();
        }
}

// A single checker shared by CarregarChecador, which fills it, and ChecarChecador, which needs it
// filled.
fw::TnClassification& Checador() {
    static fw::TnClassification c;
    return c;
}

// Field names, key fields and table are set before Carregar reads with them. The key value passed
// to Carregar pairs with CODIGOEMPRESA.
void CarregarChecador() {
    auto& c = Checador();
    c.SetCampoClassificacao("CLASSIFCONTA");
    c.SetCampoTipo("TIPOCONTA");
    c.SetCamposChaveEstrangeira({"CODIGOEMPRESA"});
    c.SetTabela("PLANOESPEC");
    c.Carregar(Ctx().sessao->GetConexao(), {fw::Variant(kEmpresa)});
}

void CarregarBare() {
    auto rs = Ctx().sessao->GetConexao().ExecuteQuery(
        "SELECT CODIGOEMPRESA, CLASSIFCONTA, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE",
        {fw::Variant(kEmpresa)});
    // The chart has just one company, so any count other than kContas means the timing would not
    // cover the same rows as the checker's load.
    if (rs->RecordCount() != kContas) throw std::runtime_error("the bare load missed rows");
}

void ChecarChecador() {
    const fw::TnClassification::Chaves chave{fw::Variant(kEmpresa)};
    for (const auto& s : Ctx().sondas)
        Checador().CheckInsert(s, true, chave);
}

void ChecarBare() {
    auto& con = Ctx().sessao->GetConexao();
    auto cmd =
        con.Preparar("SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE AND CLASSIFCONTA = :pC");
    for (const auto& s : Ctx().sondas)
        for (const auto& classif : {s, s.substr(0, s.rfind('.'))}) {
            cmd->Bind("pE", fw::Variant(kEmpresa));
            cmd->Bind("pC", fw::Variant(classif));
            cmd->Abrir();
            while (cmd->Proximo()) {
            }
        }
}

// A benchmark with no time prints NOT RUN, and the ratio appears only when both sides have one: 30
// ms against 20 ms gives 1.50x.
void Imprimir(const Coletor& coletor) {
    const auto linha = [&](const char* operacao, const char* camada, const char* bare) {
        const auto a = coletor.Ms(camada);
        const auto b = coletor.Ms(bare);
        fmt::print("{:<34} {:>10} {:>10} {:>8}\n", operacao, a ? fmt::format("{:.1f}", *a) : "NOT RUN",
                   b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    };
    fmt::print("\n{:<34} {:>10} {:>10} {:>8}\n", "operation (20,000 accounts)", "ms", "bare ms", "ratio");
    // The formatted temporary lives until the end of the full statement, so the pointer from
    // c_str() holds for the whole call.
    linha(fmt::format("lookup search x{}", kRepeticoesBusca * std::size(kTermos)).c_str(), "lookup search",
          "lookup search [bare]");
    linha("checker load", "checker load", "checker load [bare]");
    linha(fmt::format("checker CheckInsert x{}", kSondas).c_str(), "checker checks", "checker checks [bare]");
    fmt::print("lookup rows per run {} (bare: {}, the titles above the matches make the difference)\n",
               Ctx().linhasBusca / kRepeticoesBusca, Ctx().linhasBare / kRepeticoesBusca);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    const auto nada = [] {};
    // These names are the keys Imprimir looks up, so a rename here must be repeated there.
    Registrar(
        "lookup search", [] { BuscarNaConsulta(); }, [] { BuscarNaConsulta(); });
    Registrar(
        "lookup search [bare]", [] { BuscarBare(); }, [] { BuscarBare(); });
    Registrar("checker load", nada, [] { CarregarChecador(); });
    Registrar("checker load [bare]", nada, [] { CarregarBare(); });
    // This entry brings its own load, so it does not depend on the "checker load" entry having
    // run.
    Registrar(
        "checker checks", [] { CarregarChecador(); }, [] { ChecarChecador(); });
    Registrar(
        "checker checks [bare]", [] { ChecarBare(); }, [] { ChecarBare(); });
    RodarEImprimir(Imprimir);
    // The context is static and would otherwise keep the session, and its open database, until
    // program exit.
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_plano_empresa", argc, argv, Rodar);
}
