// The collective deleted-entry log of a company that uses cost centres: VORN_BENCH_ROWS entries (200,000
// by default), each with a debit and a credit cost-centre line and every tenth with an activity line, in a
// SQLite file, logged whole:
//
// - per entry: the service's path, one id drawn from GEN_IDLCTOCTBEXCL per entry and the entry and its
//   lines copied by prepared statements (the key query says which entries have lines);
// - set-based: one insert-select per log table, the ids reserved as one block of the sequence and given
//   set-wise by row_number() over the entry key, the lines joined to their entry's new log row.
// Both run in one transaction and write the same rows (the program prints the counts).

#include "bench/ApoioBench.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace bench;

constexpr std::size_t kLctoExcluidoLinhasPadrao = 200'000;

struct ContextoLctoExcluido {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t lancamentos = 0;
    std::map<std::string, std::string> contagens; // rows each side wrote
};

ContextoLctoExcluido& Ctx() {
    static ContextoLctoExcluido ctx;
    return ctx;
}

std::size_t Lancamentos() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : kLctoExcluidoLinhasPadrao;
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.sessao =
        std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "b.db").string()));
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome : {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO",
                             "LCTOATIVDIFERENCEXCL", "CFGEMPRESACTB", "OPCAOIFRS"}) {
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // Only the log is measured, not the stored balances.
        t.gatilhos.clear();
        t.chavesEstrangeiras.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    ctx.lancamentos = Lancamentos();
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    const auto seq = fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) ", ctx.lancamentos);
    con.ExecuteDirect(
        seq + "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
              "NUMERODCTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, "
              "CODIGOUSUARIO, DATAHORALCTOCTB, TRANSCTB) SELECT 1, I, 1 + I % 10, date('2024-01-01', '+' "
              "|| (I % 366) || ' days'), 'LN', 'NF ' || I, 1001 + I % 2000, 3001 + I % 500, 1 + I % 50, "
              "'Complemento do lançamento ' || I, (I % 99991) / 100.0, 1, '2024-06-01 10:00:00', I FROM SEQ");
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
        "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, N.NAT, "
        "100 + CHAVELCTOCTB % 20, CASE N.NAT WHEN 1 THEN CONTACTBDEB ELSE CONTACTBCRED END, "
        "DATALCTOCTB, VALORLCTOCTB, 1 FROM LCTOCTB, (SELECT 1 AS NAT UNION ALL SELECT -1) N");
    con.ExecuteDirect(
        "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
        "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, "
        "CONTACTBDEB, 7, 1, DATALCTOCTB, VALORLCTOCTB, 1 FROM LCTOCTB WHERE CHAVELCTOCTB % 10 = 0");
    con.Commit();
    con.ExecuteDirect("ANALYZE");
}

void LimparLog() {
    auto& con = Ctx().sessao->GetConexao();
    for (const char* tabela : {"LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
        con.ExecuteDirect(std::string("DELETE FROM ") + tabela);
}

void Contar(const std::string& lado) {
    auto& con = Ctx().sessao->GetConexao();
    std::string texto;
    for (const char* tabela : {"LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
        texto += fmt::format(
            "{} {}  ", tabela,
            con.ExecuteQuery(std::string("SELECT COUNT(*) FROM ") + tabela)->Valor(0, 0).AsInt64());
    Ctx().contagens[lado] = texto;
}

void PorLancamento() {
    auto& sessao = *Ctx().sessao;
    fw::EscopoSessao escopo(sessao);
    fw::Transacao transacao(sessao.GetConexao());
    vorn::TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    servico.InserirLctoCtbExclColetivo({});
}

std::string ListaColunas(fw::Conexao& con, const char* tabela, const char* alias) {
    std::string lista;
    for (const auto& c : fw::ColunasNoBanco(con, tabela))
        lista += (lista.empty() ? "" : ", ") + std::string(alias) + c;
    return lista;
}

// The ids are one block of the sequence: safe here because SQLite's writer holds the database until commit.
void EmConjunto() {
    auto& sessao = *Ctx().sessao;
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    const auto qtd =
        con.ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt64();
    const auto primeiro = con.PegarProximaSequence("GEN_IDLCTOCTBEXCL");
    con.AtualizarSequence("GEN_IDLCTOCTBEXCL", primeiro + qtd - 1);
    const auto l = ListaColunas(con, "LCTOCTB", "");
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, " + l +
            ", DATAEXCLUSAO, USUARIOEXCLUSAO) SELECT :pPrimeiro - 1 + row_number() OVER (ORDER BY "
            "CHAVELCTOCTB), " +
            l + ", :pAgora, :pUsuario FROM LCTOCTB WHERE CODIGOEMPRESA = 1",
        {primeiro, fw::DataHora::Agora(), 1});
    for (const auto& [log, origem] : std::vector<std::pair<const char*, const char*>>{
             {"LCTOGEREXCLUIDO", "LCTOGER"}, {"LCTOATIVDIFERENCEXCL", "LCTOATIVDIFERENC"}})
        con.ExecuteDirect(
            fmt::format("INSERT INTO {} (IDLCTOCTBEXCL, {}) SELECT E.IDLCTOCTBEXCL, {} FROM {} X JOIN "
                        "LCTOCTBEXCLUIDO E ON E.CODIGOEMPRESA = X.CODIGOEMPRESA AND E.CHAVELCTOCTB = "
                        "X.CHAVELCTOCTB WHERE E.IDLCTOCTBEXCL BETWEEN :pPrimeiro AND :pUltimo",
                        log, ListaColunas(con, origem, ""), ListaColunas(con, origem, "X."), origem),
            {primeiro, primeiro + qtd - 1});
}

void Imprimir(const Coletor& coletor) {
    Contar("set-based");
    const auto a = coletor.Ms("per entry");
    const auto b = coletor.Ms("set-based");
    fmt::print("\n{:<52} {:>10} {:>10} {:>8}\n",
               fmt::format("collective log of {} entries with cost centres", Ctx().lancamentos), "per entry",
               "set-based", "ratio");
    fmt::print("{:<52} {:>10} {:>10} {:>8}\n", "ms", a ? fmt::format("{:.1f}", *a) : "NOT RUN",
               b ? fmt::format("{:.1f}", *b) : "NOT RUN", a && b ? fmt::format("{:.2f}x", *a / *b) : "");
    for (const auto& [lado, texto] : Ctx().contagens)
        fmt::print("{} rows: {}\n", lado, texto);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    Registrar(
        "per entry", [] { LimparLog(); }, [] { PorLancamento(); });
    Registrar(
        "set-based",
        [] {
            Contar("per entry");
            LimparLog();
        },
        [] { EmConjunto(); });
    RodarEImprimir(Imprimir);
    Ctx().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_lcto_excluido", argc, argv, Rodar);
}
