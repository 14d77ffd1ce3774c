// The functional-currency conversion (TVornDPGerarMoedaFuncional, created by name as the menu does) of one
// company's VORN_BENCH_ROWS entries (1,000,000 by default) of 2024, each with two cost-centre lines, its head
// office keeping its books in a currency quoted every day, every account at the monthly average of the buy
// rate; the schema's triggers on; in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its
// own:
//
// - convert [engine]: the process as a user runs it ("Alterar Existentes" on), in its own transaction;
// - convert [bare]: the same values from a table of precomputed rates and values (the engine's, taken
//   untimed), written by one UPDATE of the entries and one of the lines in one transaction.
// Before each pass the converted values are cleared (untimed), so both start from unconverted entries.
// Target: within 1.5x. The program prints whether both sides wrote the same values.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace {

constexpr int kMfMoeda = 2;
constexpr int kMfContas = 200;
constexpr double kMfAlvo = 1.5;

struct BancoMf {
    std::string nome;
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> somas; // what each side wrote, summed
    bool precomputado = false;
};

struct ContextoMf {
    bench::PastaTemporaria pasta;
    std::vector<std::unique_ptr<BancoMf>> bancos;
};

ContextoMf& CtxMf() {
    static ContextoMf ctx;
    return ctx;
}

fw::Conexao& ConMf(BancoMf& b) {
    return b.sessao->GetConexao();
}

// Company 1, establishment 1 in the currency from 2024 on, daily quotations from December 2023; accounts
// 1001.. at the monthly average of the buy rate; cost centres 101 and 201.
void PrepararMf(BancoMf& b) {
    if (b.esquema)
        b.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir(b.esquema->Url()));
    else
        b.sessao = std::make_unique<fw::Sessao>(
            fw::Conexao::Abrir("sqlite:" + (CtxMf().pasta.Caminho() / "moedafuncional.db").string()));
    b.sessao->GetUsuario().administrador = true;
    auto& con = ConMf(b);
    fw::GarantirEsquema(con);
    const bool pg = b.esquema.has_value();
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)");
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1')");
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, '9.999')");
    fw::ExecutarSQLDireto(
        con, "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (:m, 'Dólar', 1)", {kMfMoeda});
    fw::ExecutarSQLDireto(con,
                          "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, "
                          "DATAINICIAL) VALUES (1, 1, :m, '2024-01-01')",
                          {kMfMoeda});
    auto cotacao = con.Preparar("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, "
                                "VALORCOTACAOVENDA) VALUES (:m, :d, :c, :v)");
    int i = 0;
    for (fw::Data d(2023, 12, 1); d <= fw::Data(2024, 12, 31); d = d.AddDias(1), ++i) {
        const auto valor = fw::Decimal::Parse("5.1") +
                           fw::Decimal(static_cast<long long>(i % 97)).Divide(fw::Decimal(1000LL), 4);
        cotacao->BindTodos({kMfMoeda, d, valor, valor + fw::Decimal::Parse("0.0006")});
        cotacao->Executar();
    }
    auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                     "DESCRCONTA, TIPOCONTROLECONTABIL, TIPOCOTACAO, COTACAO) VALUES (1, :c, :k, :t, "
                     ":d, 'LN', 2, 3)");
    conta->BindTodos({1, "1", 1, "Ativo"});
    conta->Executar();
    for (int c = 1; c <= kMfContas; ++c) {
        const auto classif = fmt::format("1.{:03}", c);
        conta->BindTodos({1000 + c, classif, 2, "Conta " + classif});
        conta->Executar();
    }
    for (const auto& [codigo, tipo, classif] : {std::tuple{1, 1, "1"}, std::tuple{2, 1, "2"},
                                                std::tuple{101, 2, "1.001"}, std::tuple{201, 2, "2.001"}})
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                              "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, 'Centro')",
                              {codigo, tipo, classif});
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
                     "{1} + I, 1, {2}, 1001 + (I * 97) % {3}, 1001 + (I * 89 + 13) % {3}, 1 + (I % 99991) / "
                     "100.0, 'LN', '01' FROM SEQ",
                     n, primeira,
                     pg ? "DATE '2024-01-01' + (I % 366)" : "date('2024-01-01', '+' || (I % 366) || ' days')",
                     kMfContas));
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

// Unconverted entries and lines, as before any conversion.
void LimparMf(BancoMf& b) {
    auto& con = ConMf(b);
    fw::Transacao t(con);
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOMOEDA = NULL, COTACAOMOEDA = NULL, VALORLCTOMOEDA = NULL "
                      "WHERE CODIGOEMPRESA = 1 AND VALORLCTOMOEDA IS NOT NULL");
    con.ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGERMOEDA = NULL WHERE CODIGOEMPRESA = 1 AND "
                      "VALORLCTOGERMOEDA IS NOT NULL");
    t.Confirmar();
}

std::string SomasMf(fw::Conexao& con) {
    const auto l = con.ExecuteQuery("SELECT COUNT(VALORLCTOMOEDA), SUM(VALORLCTOMOEDA), SUM(COTACAOMOEDA), "
                                    "SUM(CODIGOMOEDA) FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    const auto g = con.ExecuteQuery(
        "SELECT COUNT(VALORLCTOGERMOEDA), SUM(VALORLCTOGERMOEDA) FROM LCTOGER WHERE CODIGOEMPRESA = 1");
    const auto texto = [](const fw::Variant& v) { return v.IsNull() ? std::string("-") : v.AsString(); };
    return fmt::format("{} entries, {} in currency, rates {}, currencies {}; {} lines, {} in currency",
                       texto(l->Valor(0, 0)), texto(l->Valor(0, 1)), texto(l->Valor(0, 2)),
                       texto(l->Valor(0, 3)), texto(g->Valor(0, 0)), texto(g->Valor(0, 1)));
}

void ConverterMf(BancoMf& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPGerarMoedaFuncional");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pAlterarExistentes", "1"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Total de lançamentos contábeis atualizados") == std::string::npos)
        throw std::runtime_error(texto);
}

// The rates and values the conversion gives, kept in tables of their own: the engine's, from a pass run
// untimed when none ran yet.
void PrecomputarMf(BancoMf& b) {
    auto& con = ConMf(b);
    if (b.precomputado) return;
    if (con.ExecuteQuery("SELECT COUNT(VALORLCTOMOEDA) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64() == 0) {
        fw::Transacao t(con);
        ConverterMf(b);
        t.Confirmar();
    }
    fw::Transacao t(con);
    con.ExecuteDirect("CREATE TABLE BENCHTAXALCTO (CHAVELCTOCTB BIGINT PRIMARY KEY, CODIGOMOEDA SMALLINT, "
                      "COTACAOMOEDA NUMERIC(18,8), VALORLCTOMOEDA NUMERIC(18,2))");
    con.ExecuteDirect(
        "INSERT INTO BENCHTAXALCTO SELECT CHAVELCTOCTB, CODIGOMOEDA, COTACAOMOEDA, VALORLCTOMOEDA "
        "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND VALORLCTOMOEDA IS NOT NULL");
    con.ExecuteDirect("CREATE TABLE BENCHTAXAGER (CHAVELCTOCTB BIGINT NOT NULL, CODIGOCENTROCUSTO BIGINT NOT "
                      "NULL, NATURLCTOCTB SMALLINT NOT NULL, VALORLCTOGERMOEDA NUMERIC(18,2), PRIMARY KEY "
                      "(CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB))");
    con.ExecuteDirect(
        "INSERT INTO BENCHTAXAGER SELECT CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, "
        "VALORLCTOGERMOEDA FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND VALORLCTOGERMOEDA IS NOT NULL");
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
    b.precomputado = true;
}

void ConverterBareMf(BancoMf& b) {
    auto& con = ConMf(b);
    fw::Transacao t(con);
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET CODIGOMOEDA = T.CODIGOMOEDA, COTACAOMOEDA = T.COTACAOMOEDA, "
        "VALORLCTOMOEDA = T.VALORLCTOMOEDA FROM BENCHTAXALCTO T WHERE LCTOCTB.CODIGOEMPRESA = 1 "
        "AND LCTOCTB.CHAVELCTOCTB = T.CHAVELCTOCTB");
    con.ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGERMOEDA = T.VALORLCTOGERMOEDA FROM BENCHTAXAGER T WHERE "
                      "LCTOGER.CODIGOEMPRESA = 1 AND LCTOGER.CHAVELCTOCTB = T.CHAVELCTOCTB AND "
                      "LCTOGER.CODIGOCENTROCUSTO = T.CODIGOCENTROCUSTO AND LCTOGER.NATURLCTOCTB = "
                      "T.NATURLCTOCTB");
    t.Confirmar();
}

void ImprimirMf(const bench::Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : CtxMf().bancos)
        nomes.push_back(b->nome + " convert");
    bench::ImprimirContraBare(coletor, "functional-currency conversion", nomes, kMfAlvo);
    for (const auto& b : CtxMf().bancos) {
        const auto m = b->somas.find("engine");
        const auto d = b->somas.find("bare");
        if (m == b->somas.end() || d == b->somas.end()) continue;
        fmt::print("{}: engine {}\n{}: bare   {}\n{}: same values: {}\n", b->nome, m->second, b->nome,
                   d->second, b->nome, m->second == d->second ? "yes" : "NO");
    }
}

void RegistrarMf(BancoMf& b) {
    bench::Registrar(
        b.nome + " convert", [&b] { LimparMf(b); },
        [&b] {
            {
                fw::Transacao t(ConMf(b));
                ConverterMf(b);
                t.Confirmar();
            }
            b.somas["engine"] = SomasMf(ConMf(b));
        });
    bench::Registrar(
        b.nome + " convert [bare]",
        [&b] {
            PrecomputarMf(b);
            LimparMf(b);
        },
        [&b] {
            ConverterBareMf(b);
            b.somas["bare"] = SomasMf(ConMf(b));
        });
}

int RodarMf(int argc, char** argv) {
    bench::ManterMemoriaNoHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    auto& ctx = CtxMf();
    ctx.bancos.push_back(std::make_unique<BancoMf>());
    ctx.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        ctx.bancos.push_back(std::make_unique<BancoMf>());
        ctx.bancos.back()->nome = "postgres";
        ctx.bancos.back()->esquema.emplace(url, "moedafuncional");
    }
    for (auto& b : ctx.bancos) {
        PrepararMf(*b);
        RegistrarMf(*b);
    }
    bench::RodarEImprimir(ImprimirMf);
    for (auto& b : ctx.bancos)
        b->sessao.reset();
    ctx.bancos.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_moeda_funcional", argc, argv, RodarMf);
}
