// Automatic matching of statement lines with entries (`vorn::ConciliacaoExtratoAutomatica`) in a SQLite file
// and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. Company 1's bank account holds, in one month,
// 5,000 open statement lines (VORN_BENCH_ROWS sets them) and four times as many open entries, each line
// matching one entry by date and value (every fourth entry); company 2 the same at a tenth. Settings: date
// and value compared, description not.
//
// - `<db> match 5000`: the open lines and entries read and paired as the run does it
//   (`ConciliacaoExtratoAutomatica::Pares`), against `[bare]`: one SQL join of the lines with the entries on
//   account, date and value, the pairs read;
// - `<db> match 500`: the same on company 2, for the growth (linear);
// - `<db> run 5000`: the whole run as "Conciliar" starts it (lists, pairs, relation rows, line and entry
//   flags in one transaction), against `[bare]`: the same join written by three set statements (relation
//   rows inserted from the join, the lines' and the entries' flags updated).
//
// Each pass's pairs are counted against the lines: both sides produce the same 5,000 (500) pairs.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr std::size_t kLinhasPadraoAutomatica = 5'000;
// One line in four entries.
constexpr int kLctosPorLinhaAutomatica = 4;
const fw::Data kInicioAutomatica(2024, 3, 1);
const fw::Data kFimAutomatica(2024, 3, 31);

struct BaseAutomatica {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t pares = 0;
};

struct ContextoAutomatica {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BaseAutomatica>> bases;
};

ContextoAutomatica& Ctx() {
    static ContextoAutomatica ctx;
    return ctx;
}

std::int64_t ContaBancariaAutomatica(int empresa) {
    return 100 * empresa;
}

int LinhasAutomatica(int empresa) {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    const auto grande = static_cast<int>(texto && *texto ? LinhasPedidas() : kLinhasPadraoAutomatica);
    return empresa == 1 ? grande : std::max(grande / 10, 1);
}

void PreencherEmpresaAutomatica(fw::Conexao& con, int empresa) {
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql, {Variant(empresa)}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, 'M', 'M')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
         "'2024-01-01', '2024-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (:e, '9.9.99', 1, 1, "
         "'9.9.99', 2, 3, '9.9.99', 1, 3)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (:e, 10, '1.1.01', 2, 'Banco', 1), (:e, 20, '3.1.01', 2, 'Receitas', 1), (:e, 30, '4.1.01', "
         "2, 'Despesas', 1)");
    exec("INSERT INTO CFGCONCILIACAOBANCARIA (CODIGOEMPRESA, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
         "CONCBANCAUTO, DATA, VALOR, NUMERODOCUMENTO, DESCRICAOBANCARIA, VALIDARSALDO, GERARCOMPLDESCCLIENT) "
         "VALUES (:e, '0', '0', '0', '1', '1', '0', 0, '0', '0')");
    const auto conta = Variant(static_cast<long long>(ContaBancariaAutomatica(empresa)));
    con.ExecuteDirect("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO) VALUES (:c, 1)", {conta});
    con.ExecuteDirect(
        "INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (:c, "
        ":c, :e)",
        {conta, Variant(empresa)});
    con.ExecuteDirect("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) "
                      "VALUES (:c, :e, 1, 10)",
                      {conta, Variant(empresa)});
    auto linha =
        con.Preparar("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                     "SEQLCTOBANC, VALORLCTO, "
                     "NATURLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (:e, 1, 10, :d, :s, :v, :n, :ds, '0')");
    auto lcto = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, CODIGOHISTCTB, "
        "COMPLHIST) VALUES (:e, :k, 1, :d, :deb, :cred, :v, 0, '0', '0', 'LN', 1, :h)");
    const int lctos = LinhasAutomatica(empresa) * kLctosPorLinhaAutomatica;
    for (int i = 0; i < lctos; ++i) {
        // Every entry its own value: each line finds exactly one candidate, and the join the same pair.
        const auto data = kInicioAutomatica.AddDias(i % 31);
        const auto valor = fw::Decimal(static_cast<long long>(1'000 + i)).Divide(fw::Decimal(100LL), 2);
        const bool entrada = i % 3 != 0;
        lcto->BindTodos({Variant(empresa), Variant(i + 1), Variant(data), Variant(entrada ? 10 : 30),
                         Variant(entrada ? 20 : 10), Variant(valor),
                         Variant(fmt::format("Lancamento {}", i))});
        lcto->Executar();
        if (i % kLctosPorLinhaAutomatica != 0) continue;
        linha->BindTodos({Variant(empresa), Variant(data), Variant(i + 1), Variant(valor),
                          Variant(entrada ? 1 : -1), Variant(fmt::format("PAGAMENTO {}", i))});
        linha->Executar();
    }
}

void PrepararAutomatica() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<BaseAutomatica>(ctx.pasta.Caminho(), "conciliacao_automatica");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        con.StartTransaction();
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Historico')");
        PreencherEmpresaAutomatica(con, 1);
        PreencherEmpresaAutomatica(con, 2);
        con.Commit();
        if (b->esquema) con.ExecuteDirect("ANALYZE");
    }
}

// Untimed: every line and entry open again.
void ReabrirAutomatica(BaseAutomatica& b) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM CONCBANCLCTOBANC");
    con.ExecuteDirect("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '0', CHAVELCTOCTB = NULL");
    con.ExecuteDirect("UPDATE LCTOCTB SET LCTOCONCILDEB = '0', LCTOCONCILCRED = '0'");
    t.Confirmar();
}

vorn::ConciliacaoExtratoAutomatica AutomaticaDe(BaseAutomatica& b, int empresa) {
    auto automatica =
        vorn::ConciliacaoExtratoFactory(vorn::TnTipoMovimento::ExtratoBancario).Automatica(*b.sessao);
    automatica.CodigoEmpresa(empresa)
        .CodigoContaBancaria(ContaBancariaAutomatica(empresa))
        .DataInicial(kInicioAutomatica)
        .DataFinal(kFimAutomatica);
    return automatica;
}

void ParearAutomatica(BaseAutomatica& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    b.pares = AutomaticaDe(b, empresa).Pares().size();
}

void RodarAutomatica(BaseAutomatica& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    auto automatica = AutomaticaDe(b, empresa);
    automatica.Executar();
    b.pares = static_cast<std::size_t>(automatica.QtdLctosConciliados());
}

// The open lines of the bank account joined with the open entries of its establishment moving its ledger
// account on the same date for the same value, `{}` naming the entries. The bare side runs on the product's
// schema, which has no index on the entries' value. (The entries' values are all positive; compared without
// sign on both sides, PostgreSQL plans a merge join of both lists sorted, about three times slower.)
constexpr const char* kJuncaoAutomatica =
    "from CONCBANCLCTO C join BANCOCONTA B on B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOESTAB = "
    "C.CODIGOESTAB and B.CONTACTB = C.CONTACTB join {} L on L.CODIGOEMPRESA = C.CODIGOEMPRESA and "
    "L.CODIGOESTAB = C.CODIGOESTAB and "
    "L.DATALCTOCTB = C.DATALCTOBANC and L.VALORLCTOCTB = abs(C.VALORLCTO) and ((L.CONTACTBDEB = C.CONTACTB "
    "and L.LCTOCONCILDEB = '0') or (L.CONTACTBCRED = C.CONTACTB and L.LCTOCONCILCRED = '0')) where "
    "C.CODIGOEMPRESA = :e and B.CODIGOCONTABANCARIA = :c and C.DATALCTOBANC between :i and :f and "
    "C.CONCILLCTOCTB = '0'";

// The entries the bare join reads. PostgreSQL hashes the month's entries by itself. SQLite, with no index
// on the value, joins through the date index and reads every entry of a day (or of the month) per line:
// the bare side reads the month's open entries once into a table keyed by date and value, as the matching
// reads them once, and joins the lines to it.
std::string EntradasBareAutomatica(fw::Conexao& con, int empresa) {
    if (con.GetDialeto() != fw::Dialeto::SQLite) return "LCTOCTB";
    con.ExecuteDirect("drop table if exists temp.LCTOBAREAUTOMATICA");
    con.ExecuteDirect(
        "create temp table LCTOBAREAUTOMATICA as select CODIGOEMPRESA, CHAVELCTOCTB, "
        "CODIGOESTAB, DATALCTOCTB, VALORLCTOCTB, CONTACTBDEB, CONTACTBCRED, LCTOCONCILDEB, LCTOCONCILCRED "
        "from LCTOCTB where CODIGOEMPRESA = :e and DATALCTOCTB between :i and :f and "
        "(LCTOCONCILDEB = '0' or LCTOCONCILCRED = '0')",
        {Variant(empresa), Variant(kInicioAutomatica), Variant(kFimAutomatica)});
    con.ExecuteDirect("create index temp.IX_LCTOBAREAUTOMATICA on LCTOBAREAUTOMATICA (DATALCTOCTB, "
                      "VALORLCTOCTB)");
    return "temp.LCTOBAREAUTOMATICA";
}

std::string JuncaoBareAutomatica(fw::Conexao& con, int empresa) {
    return fmt::format(kJuncaoAutomatica, EntradasBareAutomatica(con, empresa));
}

std::vector<Variant> ValoresAutomatica(int empresa) {
    return {Variant(empresa), Variant(static_cast<long long>(ContaBancariaAutomatica(empresa))),
            Variant(kInicioAutomatica), Variant(kFimAutomatica)};
}

void ParearBareAutomatica(BaseAutomatica& b, int empresa) {
    auto& con = b.sessao->GetConexao();
    const auto rs =
        con.ExecuteQuery("select C.CODIGOESTAB, C.CONTACTB, C.DATALCTOBANC, C.SEQLCTOBANC, L.CHAVELCTOCTB " +
                             JuncaoBareAutomatica(con, empresa),
                         ValoresAutomatica(empresa));
    std::size_t pares = 0;
    std::int64_t soma = 0;
    for (const auto& l : rs->Linhas()) {
        ++pares;
        soma += l[4].AsInt64();
    }
    if (soma == 0) throw std::runtime_error("the bare join read nothing");
    b.pares = pares;
}

void RodarBareAutomatica(BaseAutomatica& b, int empresa) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect(
        std::string("insert into CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
                    "DATALCTOBANC, SEQLCTOBANC, CHAVELCTOCTB) select C.CODIGOEMPRESA, "
                    "C.CODIGOESTAB, C.CONTACTB, C.DATALCTOBANC, C.SEQLCTOBANC, L.CHAVELCTOCTB ") +
            JuncaoBareAutomatica(con, empresa),
        ValoresAutomatica(empresa));
    const auto valores = std::vector<Variant>{Variant(empresa)};
    con.ExecuteDirect(
        "update CONCBANCLCTO set CONCILLCTOCTB = '1' where CODIGOEMPRESA = :e and exists (select "
        "1 from CONCBANCLCTOBANC R where R.CODIGOEMPRESA = CONCBANCLCTO.CODIGOEMPRESA and "
        "R.CODIGOESTAB = CONCBANCLCTO.CODIGOESTAB and R.CONTACTB = CONCBANCLCTO.CONTACTB and "
        "R.DATALCTOBANC = CONCBANCLCTO.DATALCTOBANC and R.SEQLCTOBANC = CONCBANCLCTO.SEQLCTOBANC)",
        valores);
    // The relation rows' (key, account) pairs taken once: correlated per entry, SQLite searches them through
    // the relations' primary key by company alone, every relation row for each entry.
    for (const char* lado : {"DEB", "CRED"})
        con.ExecuteDirect(
            fmt::format("update LCTOCTB set LCTOCONCIL{0} = '2' where CODIGOEMPRESA = :e and "
                        "(CHAVELCTOCTB, CONTACTB{0}) in (select R.CHAVELCTOCTB, R.CONTACTB from "
                        "CONCBANCLCTOBANC R where R.CODIGOEMPRESA = :e)",
                        lado),
            valores);
    t.Confirmar();
    b.pares = static_cast<std::size_t>(
        con.ExecuteQuery("select count(*) from CONCBANCLCTOBANC where CODIGOEMPRESA = :e", valores)
            ->Valor(0, 0)
            .AsInt64());
}

// The pairs a pass found, and after a run the flags it left.
void ConferirAutomatica(const BaseAutomatica& b, int empresa, bool gravou) {
    const auto esperados = static_cast<std::size_t>(LinhasAutomatica(empresa));
    if (b.pares != esperados)
        throw std::runtime_error(fmt::format("{} pairs, {} expected", b.pares, esperados));
    if (!gravou) return;
    auto& con = b.sessao->GetConexao();
    const auto contar = [&](const char* sql) {
        return static_cast<std::size_t>(con.ExecuteQuery(sql, {Variant(empresa)})->Valor(0, 0).AsInt64());
    };
    const auto linhas =
        contar("select count(*) from CONCBANCLCTO where CODIGOEMPRESA = :e and CONCILLCTOCTB = '1'");
    const auto lctos =
        contar("select count(*) from LCTOCTB where CODIGOEMPRESA = :e and (LCTOCONCILDEB = '2' "
               "or LCTOCONCILCRED = '2')");
    if (linhas != esperados || lctos != esperados)
        throw std::runtime_error(
            fmt::format("{} lines and {} entries flagged, {} expected", linhas, lctos, esperados));
}

void ImprimirAutomatica(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases) {
        for (const int empresa : {1, 2})
            nomes.push_back(fmt::format("{} match {}", b->nome, LinhasAutomatica(empresa)));
        nomes.push_back(fmt::format("{} run {}", b->nome, LinhasAutomatica(1)));
    }
    ImprimirContraBare(coletor, "operation (lines)", nomes, 2.0);
    const double linear = static_cast<double>(LinhasAutomatica(1)) / LinhasAutomatica(2);
    for (const auto& b : Ctx().bases)
        for (const char* lado : {"", " [bare]"}) {
            const auto grande = coletor.Ms(fmt::format("{} match {}{}", b->nome, LinhasAutomatica(1), lado));
            const auto pequena = coletor.Ms(fmt::format("{} match {}{}", b->nome, LinhasAutomatica(2), lado));
            if (!grande || !pequena) continue;
            const double crescimento = *grande / *pequena;
            // Linear, with a fifth of slack for what does not grow with the rows.
            fmt::print("{} growth {} -> {} lines{}: {:.2f}x (linear: {:.0f}x)  {}\n", b->nome,
                       LinhasAutomatica(2), LinhasAutomatica(1), lado, crescimento, linear,
                       crescimento <= 1.2 * linear ? "PASS" : "OVER");
        }
}

int RodarBenchAutomatica(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararAutomatica();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const int empresa : {1, 2}) {
            const auto nome = fmt::format("{} match {}", b->nome, LinhasAutomatica(empresa));
            const auto conferir = [b, empresa] { ConferirAutomatica(*b, empresa, false); };
            Registrar(
                nome, [] {}, [b, empresa] { ParearAutomatica(*b, empresa); }, false, conferir);
            Registrar(
                nome + " [bare]", [] {}, [b, empresa] { ParearBareAutomatica(*b, empresa); }, false,
                conferir);
        }
        const auto nome = fmt::format("{} run {}", b->nome, LinhasAutomatica(1));
        const auto conferir = [b] { ConferirAutomatica(*b, 1, true); };
        const auto reabrir = [b] { ReabrirAutomatica(*b); };
        Registrar(
            nome, reabrir, [b] { RodarAutomatica(*b, 1); }, false, conferir);
        Registrar(
            nome + " [bare]", reabrir, [b] { RodarBareAutomatica(*b, 1); }, false, conferir);
    }
    RodarEImprimir(ImprimirAutomatica);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_conciliacao_automatica", argc, argv, RodarBenchAutomatica);
}
