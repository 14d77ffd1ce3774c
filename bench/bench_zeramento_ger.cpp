// The managerial closing (TVornDPZeramentoLctoGer, created by name as the menu does) of one company whose
// result balances make VORN_BENCH_ROWS closing rows (300,000 by default): 10 establishments x 100 cost
// centres x N/1,000 result accounts, one entry and one managerial line per leaf, the schema's triggers on,
// in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - close [engine]: the process as a user runs it, in its own transaction;
// - close [bare]: the managerial balance generator run with the same inputs, then its rows written by one
//   prepared INSERT in one transaction, without the process's checks.
// The closing's rows are removed (untimed) before each pass. Target: within 1.3x. The program prints whether
// both sides wrote the same rows.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr int kZgEstabs = 10;
constexpr int kZgCentrosPorGrupo = 50; // cost-centre groups 1 (debit) and 2 (credit)
constexpr double kZgAlvo = 1.3;
constexpr const char* kZgBase = "31/12/2024";

struct BancoZg {
    std::string nome;
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::vector<std::string>> linhas; // the rows each side wrote
};

struct ContextoZg {
    bench::PastaTemporaria pasta;
    int contas = 0; // result accounts
    std::vector<std::unique_ptr<BancoZg>> bancos;
};

// VORN_BENCH_ROWS, else 300,000.
std::size_t LinhasPedidasZg() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? bench::LinhasPedidas() : 300'000;
}

ContextoZg& CtxZg() {
    static ContextoZg ctx;
    return ctx;
}

// Company 1, fiscal year 2024; chart: group 1 (debit, balance sheet) with the cash account 10, group 3
// (credit, result) with accounts 3001.. "3.0001"..; cost centres 1.001.. and 2.001.. from code 101.
void PrepararZg(BancoZg& b) {
    auto& ctx = CtxZg();
    if (b.esquema)
        b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(b.esquema->Url()));
    else
        b.sessao = std::make_unique<fw::Sessao>(
            fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "zeramentoger.db").string()));
    b.sessao->GetUsuario().administrador = true;
    auto& con = b.sessao->GetConexao();
    fw::GarantirEsquema(con);
    const bool pg = b.esquema.has_value();
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    for (int e = 1; e <= kZgEstabs; ++e)
        fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :e)", {e});
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO3, MASCGRUPO1, "
                      "MASCGRUPO3, TIPOGRUPO1, TIPOGRUPO3) VALUES (1, 1, -1, '9.9999', '9.9999', 1, 3)");
    con.ExecuteDirect("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, 'LN')");
    const auto gravarConta = [&](int codigo, const std::string& classif, int tipo) {
        conta->BindTodos({codigo, classif, tipo, "Conta " + classif});
        conta->Executar();
    };
    gravarConta(1, "1", 1);
    gravarConta(10, "1.0001", 2);
    gravarConta(3, "3", 1);
    ctx.contas = std::max<int>(1, static_cast<int>(LinhasPedidasZg() / (kZgEstabs * 2 * kZgCentrosPorGrupo)));
    for (int i = 1; i <= ctx.contas; ++i)
        gravarConta(3000 + i, fmt::format("3.{:04}", i), 2);
    auto centro = con.Preparar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                               "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, :d)");
    for (int g = 1; g <= 2; ++g) {
        centro->BindTodos({g, 1, std::to_string(g), fmt::format("Grupo {}", g)});
        centro->Executar();
        for (int i = 1; i <= kZgCentrosPorGrupo; ++i) {
            const auto classif = fmt::format("{}.{:03}", g, i);
            centro->BindTodos({g * 100 + i, 2, classif, "Centro " + classif});
            centro->Executar();
        }
    }
    // Leaf i: establishment, centre and account from i; a result account debited or credited against cash.
    const auto n = static_cast<std::int64_t>(ctx.contas) * kZgEstabs * 2 * kZgCentrosPorGrupo;
    fw::ExecutarSQLDireto(
        con, fmt::format(
                 "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                 "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) SELECT 1, I + 1, 1 + I % "
                 "{1}, {2}, CASE WHEN I % 3 = 0 THEN 10 ELSE 3001 + (I / {1}) % {3} END, CASE WHEN I % 3 = "
                 "0 THEN 3001 + (I / {1}) % {3} ELSE 10 END, 1 + (I % 9973) / 100.0, 'LN', '01' FROM SEQ",
                 n, kZgEstabs,
                 pg ? "DATE '2024-01-01' + (I % 365)" : "date('2024-01-01', '+' || (I % 365) || ' days')",
                 ctx.contas));
    // The result side's line; the centre walks with the leaf so that every (centre, account, establishment)
    // gets one.
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                    "CONTACTB, DATALCTOCTB, VALORLCTOGER) SELECT 1, CHAVELCTOCTB, CASE WHEN CONTACTBDEB = "
                    "10 THEN -1 ELSE 1 END, CASE WHEN ((CHAVELCTOCTB - 1) / {0}) % 2 = 0 THEN 101 ELSE "
                    "201 END + ((CHAVELCTOCTB - 1) / ({0} * 2)) % {1}, CASE WHEN CONTACTBDEB = 10 "
                    "THEN CONTACTBCRED ELSE CONTACTBDEB END, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB "
                    "WHERE CODIGOEMPRESA = 1",
                    kZgEstabs * ctx.contas, kZgCentrosPorGrupo));
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

std::vector<std::string> LinhasZg(fw::Conexao& con) {
    std::vector<std::string> r;
    const auto rs = con.ExecuteQuery("SELECT CODIGOESTAB, CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, "
                                     "VALORZERAGER FROM ZERAMENTOGER WHERE CODIGOEMPRESA = 1");
    for (const auto& l : rs->Linhas())
        r.push_back(fmt::format("{}|{}|{}|{}|{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                l[3].AsInt64(), l[4].AsDecimal().ToString()));
    std::sort(r.begin(), r.end());
    return r;
}

void ApagarZg(BancoZg& b) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM ZERAMENTOGER WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
}

void FecharZg(BancoZg& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPZeramentoLctoGer");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataBase", kZgBase}, {"pMoedaFuncional", "0"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Processo concluído!") == std::string::npos) throw std::runtime_error(texto);
}

// The generator as the closing runs it, and its non-zero result leaves written as they come.
void FecharBareZg(BancoZg& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    auto& instancias = b.sessao->Servico<fw::Instancias>();
    auto& g = instancias.CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "Bench");
    g.LimparParamsINI();
    g.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pCodigoEstab", ""},
                     {"pDataInicial", kZgBase},
                     {"pDataFinal", kZgBase},
                     {"pCodigoMoeda", "0"},
                     {"pRelacionarEstab", "1"},
                     {"pTipoAgruparData", "0"},
                     {"pTipoMesclarPlano", "1"},
                     {"pConsiderarFiltroLctoCtb", "0"},
                     {"pListarContasMovimentoZero", "1"},
                     {"pListarSinteticasSemAnaliticas", "0"}});
    g.Executar();
    auto& cds = g.Componente<fw::TnClientDataSet>("nClientDataSet");
    fw::Transacao t(con);
    auto insert =
        con.Preparar("INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, "
                     "CODIGOCENTROCUSTO, CONTACTB, NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (1, "
                     ":s, '2024-12-31', :c, :a, :n, :v, 1)");
    auto& estab = cds.FieldByName("CODIGOESTAB");
    auto& centro = cds.FieldByName("CODIGOCENTROCUSTO");
    auto& conta = cds.FieldByName("CONTACTB");
    auto& classif = cds.FieldByName("CLASSIFCONTA");
    auto& saldo = cds.FieldByName("SALDOATUAL");
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (estab.IsNull() || estab.AsInt64() == 0 || centro.IsNull() || conta.IsNull() || saldo.IsNull())
            continue;
        const auto s = saldo.AsDecimal();
        // Result accounts only; the leaf's classification is its cost centre's, whose group gives the nature.
        if (s.IsZero() || conta.AsInt64() <= 3000) continue;
        const int natureza = classif.AsString().rfind('1', 0) == 0 ? 1 : -1;
        const bool devedor = s >= fw::Decimal{};
        insert->BindTodos({estab.Value(), centro.Value(), conta.Value(), (natureza == 1) == devedor ? -1 : 1,
                           devedor ? s : -s});
        insert->Executar();
    }
    t.Confirmar();
    instancias.DestruirDM("TVornDPGerarSaldoGerIndividual", "Bench");
}

void ImprimirZg(const bench::Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : CtxZg().bancos)
        nomes.push_back(b->nome + " close");
    bench::ImprimirContraBare(coletor, "managerial closing", nomes, kZgAlvo);
    for (const auto& b : CtxZg().bancos) {
        const auto& l = b->linhas;
        const auto m = l.find("engine");
        const auto d = l.find("bare");
        if (m != l.end() && d != l.end())
            fmt::print("{}: the closing wrote {} rows, the bare side {}; same rows: {}\n", b->nome,
                       m->second.size(), d->second.size(), m->second == d->second ? "yes" : "NO");
    }
}

void RegistrarZg(BancoZg& b) {
    bench::Registrar(
        b.nome + " close", [&b] { ApagarZg(b); },
        [&b] {
            FecharZg(b);
            b.linhas["engine"] = LinhasZg(b.sessao->GetConexao());
        });
    bench::Registrar(
        b.nome + " close [bare]", [&b] { ApagarZg(b); },
        [&b] {
            FecharBareZg(b);
            b.linhas["bare"] = LinhasZg(b.sessao->GetConexao());
        });
}

int RodarZg(int argc, char** argv) {
    bench::ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    auto& ctx = CtxZg();
    ctx.bancos.push_back(std::make_unique<BancoZg>());
    ctx.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        ctx.bancos.push_back(std::make_unique<BancoZg>());
        ctx.bancos.back()->nome = "postgres";
        ctx.bancos.back()->esquema.emplace(url, "zeramentoger");
    }
    for (auto& b : ctx.bancos) {
        PrepararZg(*b);
        RegistrarZg(*b);
    }
    bench::RodarEImprimir(ImprimirZg);
    for (auto& b : ctx.bancos)
        b->sessao.reset();
    ctx.bancos.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_zeramento_ger", argc, argv, RodarZg);
}
