// The new fiscal year (TVornDPNovoPeriodoExercSocial, created by name as the menu does) of one company with
// VORN_BENCH_ROWS entries (1,000,000 by default) over 2024 and 2025, half before the new start (01/01/2025),
// in an order of keys that is not their dates', each with two cost-centre lines; 5 establishments, 200
// accounts; the schema's triggers on; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - new year [engine]: the process as a user runs it, answering "Sim";
// - new year [bare]: plain SQL reaching the same end state in one transaction: the fiscal year, the opening
//   balances by one grouped INSERT, the old lines, entries, opening and stored balances deleted, the keys
//   renumbered (date, establishment, old key) through a mapping table by UPDATE ... FROM, lines first, and
//   the key sequence set after the commit.
// Both passes start from the same data: a copy of the filled SQLite file, a schema filled afresh on
// PostgreSQL (untimed). Target: within 1.5x. The program prints whether both sides left the same state.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr int kNeEstabs = 5;
constexpr int kNeContasPorGrupo = 100; // 1001.. in group 1 (debit), 2001.. in group 2 (credit)
constexpr double kNeAlvo = 1.5;

struct BancoNe {
    std::string nome;
    std::string url; // PostgreSQL server; empty for SQLite
    std::optional<bench::EsquemaBench> esquema;
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados; // the end state each side left, summed
};

struct ContextoNe {
    bench::PastaTemporaria pasta;
    std::vector<std::unique_ptr<BancoNe>> bancos;
    std::filesystem::path Modelo() const { return pasta.Caminho() / "modelo.db"; }
    std::filesystem::path Trabalho() const { return pasta.Caminho() / "novoexercicio.db"; }
};

ContextoNe& CtxNe() {
    static ContextoNe ctx;
    return ctx;
}

bool EhPgNe(const BancoNe& b) {
    return !b.url.empty();
}

void PreencherNe(fw::Conexao& con, bool pg) {
    fw::GarantirEsquema(con);
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    for (int e = 1; e <= kNeEstabs; ++e)
        fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :e)", {e});
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    con.ExecuteDirect("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, 'LN')");
    for (int g = 1; g <= 2; ++g) {
        conta->BindTodos({g, std::to_string(g), 1, fmt::format("Grupo {}", g)});
        conta->Executar();
        for (int i = 1; i <= kNeContasPorGrupo; ++i) {
            const auto classif = fmt::format("{}.{:03}", g, i);
            conta->BindTodos({g * 1000 + i, classif, 2, "Conta " + classif});
            conta->Executar();
        }
    }
    for (const auto& [codigo, tipo, classif] : {std::tuple{1, 1, "1"}, std::tuple{2, 1, "2"},
                                                std::tuple{101, 2, "1.001"}, std::tuple{201, 2, "2.001"}})
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                              "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, 'Centro')",
                              {codigo, tipo, classif});
    // Entry i: day (i * 7919) % 731 from 01/01/2024, so that keys and dates run in different orders; half of
    // the days fall before 2025.
    const auto n = static_cast<std::int64_t>(bench::LinhasPedidas());
    const auto primeira = vorn::ProximaChaveLctoCtb(con, 1);
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(1), primeira + n - 1);
    {
        vorn::LoteSaldoCtb lote(con, 1, primeira, primeira + n - 1);
        fw::ExecutarSQLDireto(
            con, fmt::format(
                     "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {0}) "
                     "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                     "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) SELECT 1, "
                     "{1} + I, 1 + I % {2}, {3}, CASE WHEN I % 2 = 0 THEN 1001 ELSE 2001 END + (I * 97) % "
                     "{4}, CASE WHEN I % 2 = 0 THEN 2001 ELSE 1001 END + (I * 89 + 13) % {4}, 1 + (I % "
                     "99991) / 100.0, 'LN', '01' FROM SEQ",
                     n, primeira, kNeEstabs,
                     pg ? "DATE '2024-01-01' + ((I * 7919) % 731)"
                        : "date('2024-01-01', '+' || ((I * 7919) % 731) || ' days')",
                     kNeContasPorGrupo));
        lote.Concluir();
    }
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101, CONTACTBDEB, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 UNION ALL SELECT CODIGOEMPRESA, CHAVELCTOCTB, -1, "
        "201, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

std::unique_ptr<fw::Sessao> NovaSessaoNe(std::unique_ptr<fw::Conexao> con) {
    auto s = std::make_unique<fw::Sessao>(std::move(con));
    s->GetUsuario().administrador = true;
    s->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    s->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    return s;
}

// The same filled data before each pass.
void RestaurarNe(BancoNe& b) {
    b.sessao.reset();
    if (EhPgNe(b)) {
        if (!b.esquema)
            b.esquema.emplace(b.url, "novoexercicio");
        else
            b.esquema->Recriar();
        auto con = fw::Conexao::Abrir(b.esquema->Url());
        PreencherNe(*con, true);
        b.sessao = NovaSessaoNe(std::move(con));
        return;
    }
    auto& ctx = CtxNe();
    if (!std::filesystem::exists(ctx.Modelo())) {
        auto con = fw::Conexao::Abrir("sqlite:" + ctx.Modelo().string());
        PreencherNe(*con, false);
    }
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(ctx.Trabalho().string() + sufixo);
    std::filesystem::copy_file(ctx.Modelo(), ctx.Trabalho());
    b.sessao = NovaSessaoNe(fw::Conexao::Abrir("sqlite:" + ctx.Trabalho().string()));
}

std::string EstadoNe(fw::Conexao& con) {
    std::string r;
    for (const char* sql :
         {"SELECT COUNT(*), MIN(CHAVELCTOCTB), MAX(CHAVELCTOCTB), SUM(CHAVELCTOCTB * CONTACTBDEB), "
          "SUM(CHAVELCTOCTB * CODIGOESTAB), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1",
          "SELECT COUNT(*), SUM(CHAVELCTOCTB * CONTACTB), SUM(VALORLCTOGER) FROM LCTOGER WHERE CODIGOEMPRESA "
          "= 1",
          "SELECT COUNT(*), SUM(CONTACTB * CODIGOESTAB * NATUREZASALDO), SUM(VALORSALDO) FROM IMPLSALDOCTB "
          "WHERE "
          "CODIGOEMPRESA = 1",
          "SELECT COUNT(*), SUM(VALORDEB), SUM(VALORCRED) FROM SALDOCTB WHERE CODIGOEMPRESA = 1",
          "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"}) {
        const auto rs = con.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->Linhas()[0].size(); ++i) {
            const auto& v = rs->Valor(0, i);
            r += (v.IsNull() ? std::string("-") : v.AsString()) + " ";
        }
        r += "| ";
    }
    return r;
}

void NovoExercicioNe(BancoNe& b) {
    fw::EscopoSessao escopo(*b.sessao);
    dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos())
        .Responder("NovoPeriodoExercSocialConfirmar", 0);
    auto dm = fw::CriarDMNovo("TVornDPNovoPeriodoExercSocial");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDATAINICIALEXERC_Pad", "01/01/2025"}, {"pDATAFINALEXERC_Pad", "31/12/2025"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("sucesso") == std::string::npos) throw std::runtime_error(texto);
}

void NovoExercicioBareNe(BancoNe& b) {
    auto& con = b.sessao->GetConexao();
    const bool pg = EhPgNe(b);
    std::int64_t n = 0;
    {
        fw::Transacao t(con);
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2025-01-01', DATAFINALEXERC = "
                          "'2025-12-31' WHERE CODIGOEMPRESA = 1");
        // The balances before the new start, kept aside while the old rows go; written after, as the
        // process does.
        con.ExecuteDirect(fmt::format(
            "CREATE TEMPORARY TABLE BENCHSALDO {} AS SELECT E, C, SUM(V) AS S FROM (SELECT CODIGOESTAB AS E, "
            "CONTACTBDEB AS C, VALORLCTOCTB AS V FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < "
            "'2025-01-01' UNION ALL SELECT CODIGOESTAB, CONTACTBCRED, -VALORLCTOCTB FROM LCTOCTB WHERE "
            "CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01') X GROUP BY E, C",
            pg ? "ON COMMIT DROP" : ""));
        for (const char* sql :
             {"DELETE FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB IN (SELECT CHAVELCTOCTB FROM "
              "LCTOCTB "
              "WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01')",
              "DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB < '2025-01-01'",
              "DELETE FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND DATASALDO < '2025-01-01'",
              "DELETE FROM SALDOCTB WHERE CODIGOEMPRESA = 1 AND DATASALDO < '2025-01-01'"})
            con.ExecuteDirect(sql);
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB) SELECT "
            "1, "
            "E, 0, 'LN', C, '2024-12-31', CASE WHEN S > 0 THEN 1 ELSE -1 END, ABS(S), 1, 0, :a FROM "
            "BENCHSALDO WHERE S <> 0",
            {fw::DataHora::Agora()});
        con.ExecuteDirect(pg ? "CREATE TEMPORARY TABLE BENCHMAPA (ANTIGA BIGINT PRIMARY KEY, NOVA BIGINT NOT "
                               "NULL) ON COMMIT DROP"
                             : "CREATE TEMPORARY TABLE BENCHMAPA (ANTIGA BIGINT PRIMARY KEY, NOVA BIGINT NOT "
                               "NULL)");
        n = fw::ExecutarSQLDireto(con,
                                  "INSERT INTO BENCHMAPA SELECT CHAVELCTOCTB, ROW_NUMBER() OVER (ORDER BY "
                                  "DATALCTOCTB, CODIGOESTAB, CHAVELCTOCTB) FROM LCTOCTB WHERE "
                                  "CODIGOEMPRESA = 1");
        // Through negative keys, lines first: no new key meets an old one.
        for (const char* tabela : {"LCTOGER", "LCTOCTB"}) {
            con.ExecuteDirect(fmt::format("UPDATE {0} SET CHAVELCTOCTB = -M.NOVA FROM BENCHMAPA M WHERE "
                                          "{0}.CODIGOEMPRESA = 1 AND {0}.CHAVELCTOCTB = M.ANTIGA",
                                          tabela));
            con.ExecuteDirect(fmt::format(
                "UPDATE {} SET CHAVELCTOCTB = -CHAVELCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB < 0",
                tabela));
        }
        if (!pg) {
            con.ExecuteDirect("DROP TABLE BENCHMAPA");
            con.ExecuteDirect("DROP TABLE BENCHSALDO");
        }
        t.Confirmar();
    }
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(1), n);
}

void ImprimirNe(const bench::Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : CtxNe().bancos)
        nomes.push_back(b->nome + " new year");
    bench::ImprimirContraBare(coletor, "new fiscal year", nomes, kNeAlvo);
    for (const auto& b : CtxNe().bancos) {
        const auto m = b->estados.find("engine");
        const auto d = b->estados.find("bare");
        if (m == b->estados.end() || d == b->estados.end()) continue;
        fmt::print("{}: engine {}\n{}: bare   {}\n{}: same end state: {}\n", b->nome, m->second, b->nome,
                   d->second, b->nome, m->second == d->second ? "yes" : "NO");
    }
}

void RegistrarNe(BancoNe& b) {
    bench::Registrar(
        b.nome + " new year", [&b] { RestaurarNe(b); },
        [&b] {
            NovoExercicioNe(b);
            b.estados["engine"] = EstadoNe(b.sessao->GetConexao());
        });
    bench::Registrar(
        b.nome + " new year [bare]", [&b] { RestaurarNe(b); },
        [&b] {
            NovoExercicioBareNe(b);
            b.estados["bare"] = EstadoNe(b.sessao->GetConexao());
        });
}

int RodarNe(int argc, char** argv) {
    bench::ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    auto& ctx = CtxNe();
    ctx.bancos.push_back(std::make_unique<BancoNe>());
    ctx.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        ctx.bancos.push_back(std::make_unique<BancoNe>());
        ctx.bancos.back()->nome = "postgres";
        ctx.bancos.back()->url = url;
    }
    for (auto& b : ctx.bancos)
        RegistrarNe(*b);
    bench::RodarEImprimir(ImprimirNe);
    for (auto& b : ctx.bancos)
        b->sessao.reset();
    ctx.bancos.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_novo_exercicio", argc, argv, RodarNe);
}
