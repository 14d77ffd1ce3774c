// The duplication of statement/entry relations to other companies (`vorn::DuplicarRelacConciliacao`), in a
// SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own: company 1 holds 2,000 relations
// over 20 bank accounts and 100 counterparts; companies 2 to 201 have the same 120 accounts in their charts.
//
// - `<db> 200 companies`: the duplication into the 200 companies in one transaction, as the run does it
//   (per company the missing-account notices and one bound INSERT ... SELECT), against `[bare]`, one plain
//   INSERT ... SELECT of the same 400,000 rows (the origin's rows crossed with the destination companies);
// - `<db> 20 companies`: the same into the first 20, for the growth.
//
// Before each pass the destinations' rows are deleted (untimed); after it the rows written are compared with
// the origin's (count and a sum over the key's accounts and texts' lengths).

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/DuplicarRelacConciliacao.h"

#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kOrigem = 1;
constexpr int kDestinosMaximo = 200;
constexpr int kRelacoes = 2'000;
constexpr int kContasBanco = 20;
constexpr int kContrapartidas = 100;
constexpr std::int64_t kPrimeiraContaBanco = 100;
constexpr std::int64_t kPrimeiraContrapartida = 1'000;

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
    con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Tarifa')");
    auto empresa = con.Preparar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, NATURSALDO) VALUES (:e, :c, :k, 2, :d, 1)");
    std::vector<std::int64_t> contas;
    for (std::int64_t c = 0; c < kContasBanco; ++c)
        contas.push_back(kPrimeiraContaBanco + c);
    for (std::int64_t c = 0; c < kContrapartidas; ++c)
        contas.push_back(kPrimeiraContrapartida + c);
    for (int e = kOrigem; e <= kOrigem + kDestinosMaximo; ++e) {
        empresa->BindTodos({Variant(e), Variant(fmt::format("Empresa {}", e))});
        empresa->Executar();
        for (const auto c : contas) {
            conta->BindTodos({Variant(e), Variant(c), Variant(fmt::format("1.1.{}", c)),
                              Variant(fmt::format("Conta {}", c))});
            conta->Executar();
        }
    }
    auto relacao = con.Preparar(
        "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, "
        "AVALIARDESCR, CONTACTBCPART) VALUES (:e, :c, :d, 1, :a, :p)");
    for (int i = 0; i < kRelacoes; ++i) {
        relacao->BindTodos({Variant(kOrigem), Variant(kPrimeiraContaBanco + i % kContasBanco),
                            Variant(fmt::format("DESCRICAO BANCARIA {:05}", i)), Variant(1 + i % 2),
                            Variant(kPrimeiraContrapartida + i % kContrapartidas)});
        relacao->Executar();
    }
    con.Commit();
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "duplicar_relac");
    for (auto& b : ctx.bases) {
        Preencher(b->sessao->GetConexao());
        // The planner's statistics, as a server that has run for a while has them.
        if (b->esquema) b->sessao->GetConexao().ExecuteDirect("ANALYZE");
    }
}

void LimparDestinos(Base& b) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    con.ExecuteDirect("DELETE FROM RELACAOEXTRATOLCTO WHERE CODIGOEMPRESA <> :o", {Variant(kOrigem)});
    con.Commit();
    if (b.esquema) con.ExecuteDirect("VACUUM ANALYZE RELACAOEXTRATOLCTO");
}

void Duplicar(Base& b, int destinos) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    vorn::ParametrosDuplicacao p{.empresaOrigem = kOrigem};
    for (int e = kOrigem + 1; e <= kOrigem + destinos; ++e)
        p.destinos.push_back({e, fmt::format("Empresa {}", e)});
    fw::TnControleMensagem msgs;
    con.StartTransaction();
    const auto contagens = vorn::DuplicarRelacConciliacao(con, vorn::TipoExtratoDuplicar::BancarioCartao)
                               .Executar(p, msgs, fw::TnControleMensagem::Raiz);
    con.Commit();
    for (const auto& c : contagens)
        if (c.inseridos != kRelacoes) throw std::runtime_error("a destination missed relations");
}

void DuplicarBare(Base& b, int destinos) {
    auto& con = b.sessao->GetConexao();
    con.StartTransaction();
    con.ExecuteDirect(
        "INSERT INTO RELACAOEXTRATOLCTO (CODIGOEMPRESA, CONTACTB, DESCRICAOBANCARIA, CODIGOHISTCTB, "
        "AVALIARDESCR, CONTACTBCPART, CATEGORIALCTOCTB, DIGEXIBEINFO) SELECT E.CODIGOEMPRESA, O.CONTACTB, "
        "O.DESCRICAOBANCARIA, O.CODIGOHISTCTB, O.AVALIARDESCR, O.CONTACTBCPART, O.CATEGORIALCTOCTB, "
        "O.DIGEXIBEINFO FROM RELACAOEXTRATOLCTO O CROSS JOIN EMPRESA E WHERE O.CODIGOEMPRESA = :o AND "
        "E.CODIGOEMPRESA > :o AND E.CODIGOEMPRESA <= :u",
        {Variant(kOrigem), Variant(kOrigem + destinos)});
    con.Commit();
}

// Both sides leave, in every destination, the origin's rows; untimed.
void Conferir(Base& b, int destinos) {
    const auto resumo = [&](const char* filtro) {
        const auto rs =
            fw::ExecutarSQL(b.sessao->GetConexao(),
                            fmt::format("SELECT COUNT(*), SUM(CONTACTB + CONTACTBCPART + AVALIARDESCR + "
                                        "LENGTH(DESCRICAOBANCARIA)) FROM RELACAOEXTRATOLCTO WHERE {}",
                                        filtro),
                            {Variant(kOrigem)});
        return std::pair{rs->Valor(0, 0).AsInt64(), rs->Valor(0, 1).AsInt64()};
    };
    const auto [n, soma] = resumo("CODIGOEMPRESA = :o");
    const auto [nd, somad] = resumo("CODIGOEMPRESA <> :o");
    if (nd != n * destinos || somad != soma * destinos)
        throw std::runtime_error(fmt::format("{} rows in the destinations, {} expected", nd, n * destinos));
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int n : {kDestinosMaximo, kDestinosMaximo / 10})
            nomes.push_back(fmt::format("{} {} companies", b->nome, n));
    ImprimirContraBare(coletor, "operation (2,000 relations)", nomes, 1.5);
    // Ten times the companies: linear growth is about 10x; the fixed part of a run makes it less.
    for (const auto& b : Ctx().bases)
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(fmt::format("{} {} companies{}", b->nome, kDestinosMaximo, lado));
            const auto pequeno =
                coletor.Ms(fmt::format("{} {} companies{}", b->nome, kDestinosMaximo / 10, lado));
            if (!grande || !pequeno) continue;
            const double crescimento = *grande / *pequeno;
            fmt::print("{} growth 20 -> 200 companies{}: {:.2f}x  {}\n", b->nome, lado, crescimento,
                       crescimento <= 12.0 ? "LINEAR" : "OVER");
        }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const int n : {kDestinosMaximo, kDestinosMaximo / 10}) {
            const auto nome = fmt::format("{} {} companies", b->nome, n);
            const auto limpar = [b] { LimparDestinos(*b); };
            const auto conferir = [b, n] { Conferir(*b, n); };
            Registrar(
                nome, limpar, [b, n] { Duplicar(*b, n); }, false, conferir);
            Registrar(
                nome + " [bare]", limpar, [b, n] { DuplicarBare(*b, n); }, false, conferir);
        }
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
    return ExecutarPrograma("bench_duplicar_relac_conciliacao", argc, argv, Rodar);
}
