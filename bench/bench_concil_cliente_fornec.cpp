// The customer and supplier reconciliation ("Conciliar Clientes e Fornecedores",
// `TVornDPConcilClienteFornec`) in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
// Company 1 holds VORN_BENCH_ROWS open sides (1,000,000 by default) on 20,000 accounts, half customers
// ("1.02") and half suppliers ("2.02"): each document number an invoice and its payment, both with the
// document in the complement
// ("NF|12.03.2021|<number>"); one payment in five is 0.01 short, so its group stays open. Company 2 holds the
// same at a tenth (2,000 accounts), for the growth.
//
// - `<db> reconcile 1000000`: the process as the user runs it (both kinds, the year): the open sides read,
//   grouped by account and document, the marks of the closed groups written, and the statement of what stays
//   open built; against `[bare]`: one grouped SQL over the same open sides finding the closed groups
//   (account, document, debits = credits), whose sides two UPDATEs then mark, in one transaction;
// - `<db> reconcile 100000`: the same on company 2.
//
// Every side is opened again before each pass (untimed); the marks each side wrote are counted after it, and
// on SQLite its page cache's counters are printed. The entries are written 200 to a statement through the
// stored balances' bulk path, and the balances are checked against a rebuild from the entries afterwards
// (untimed).

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "bench/ModeloLctoBench.h"
#include "core/bank_reconciliation/VornDPConcilClienteFornec_U.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <cmath>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

constexpr std::size_t kClienteFornecLadosPadrao = 1'000'000;
constexpr int kClienteFornecContasGrande = 20'000;
// One group in five stays open.
constexpr int kClienteFornecAbertoACada = 5;
// The complement's fixed head before the document number: "NF|12.03.2021|".
constexpr int kClienteFornecInicioDocumento = 15;

struct BaseClienteFornec {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::int64_t marcados = 0;
};

struct ContextoClienteFornec {
    PastaTemporaria pasta;
    std::size_t lados = 0;
    // SQLite's page cache over each pass, by benchmark name.
    std::map<std::string, PaginasCacheSQLite> paginas;
    std::vector<std::unique_ptr<BaseClienteFornec>> bases;
};

ContextoClienteFornec& Ctx() {
    static ContextoClienteFornec ctx;
    return ctx;
}

std::size_t LadosClienteFornec(int empresa) {
    return empresa == 1 ? Ctx().lados : Ctx().lados / 10;
}

int ContasClienteFornec(int empresa) {
    return empresa == 1 ? kClienteFornecContasGrande : kClienteFornecContasGrande / 10;
}

// The sides of the closed groups: both sides of four groups in five.
std::int64_t MarcasEsperadasClienteFornec(int empresa) {
    const auto grupos = static_cast<std::int64_t>(LadosClienteFornec(empresa) / 2);
    return 2 * (grupos - (grupos + kClienteFornecAbertoACada - 1) / kClienteFornecAbertoACada);
}

// Accounts 1000 + n: the first half customers, the second suppliers; 10 the bank, 30 revenue, 31 expenses.
void EmpresaClienteFornec(fw::Conexao& con, int empresa) {
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql, {Variant(empresa)}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, 'M', 'M')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
         "'2026-01-01', '2026-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
         "TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, CLASSIFCLIENTE, CLASSIFFORNEC) VALUES (:e, 1, -1, "
         "-1, "
         "1, 1, 2, 3, 3, '1.02', '2.02')");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (:e, 10, '1.01', 2, 'Banco', 1), (:e, 30, '3.01', 2, 'Receitas', -1), (:e, 31, '4.01', 2, "
         "'Despesas', 1)");
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                              "DESCRCONTA, NATURSALDO) VALUES (:e, :c, :cl, 2, :d, :n)");
    const int contas = ContasClienteFornec(empresa);
    for (int n = 0; n < contas; ++n) {
        const bool cliente = n < contas / 2;
        conta->BindTodos({Variant(empresa), Variant(1000 + n), Variant(cliente ? "1.02" : "2.02"),
                          Variant(fmt::format("{} {}", cliente ? "Cliente" : "Fornecedor", n)),
                          Variant(cliente ? 1 : -1)});
        conta->Executar();
    }
}

constexpr const char* kColunasLadoClienteFornec =
    "CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
    "TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST";
constexpr std::size_t kQtdColunasLadoClienteFornec = 13;
// Rows per INSERT of the fill: one statement per row ran at a few hundred rows a second on PostgreSQL.
constexpr std::size_t kLadosPorComandoClienteFornec = 200;

// One INSERT of `linhas` entries, every value bound.
std::string InsertLadosClienteFornec(std::size_t linhas) {
    return InsertVariasLinhasBench(fmt::format("INSERT INTO LCTOCTB ({}) VALUES ", kColunasLadoClienteFornec),
                                   kQtdColunasLadoClienteFornec, linhas);
}

// Per group an invoice and its payment on one account; keys 2g + 1 and 2g + 2, drawn from the company's key
// sequence so that the stored balances take the bulk path: appended past the per-row triggers, then added
// grouped in the same transaction.
void LadosEmpresaClienteFornec(fw::Conexao& con, int empresa) {
    const int contas = ContasClienteFornec(empresa);
    const auto grupos = static_cast<int>(LadosClienteFornec(empresa) / 2);
    const auto primeira = vorn::ProximaChaveLctoCtb(con, empresa);
    if (primeira != 1) throw std::runtime_error("the company's entries must be keyed from 1");
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(empresa), 2LL * grupos);
    vorn::LoteSaldoCtb lote(con, empresa, 1, 2LL * grupos);
    const auto cheio = con.Preparar(InsertLadosClienteFornec(kLadosPorComandoClienteFornec));
    std::vector<Variant> valores;
    valores.reserve(kLadosPorComandoClienteFornec * kQtdColunasLadoClienteFornec);
    const auto gravar = [&] {
        const std::size_t linhas = valores.size() / kQtdColunasLadoClienteFornec;
        if (linhas == kLadosPorComandoClienteFornec) {
            cheio->BindTodos(valores);
            cheio->Executar();
        } else if (linhas > 0) {
            con.ExecuteDirect(InsertLadosClienteFornec(linhas), valores);
        }
        valores.clear();
    };
    const auto lado = [&](std::int64_t chave, fw::Data data, std::int64_t deb, std::int64_t cred,
                          const fw::Decimal& valor, int historico, const Variant& complemento) {
        valores.insert(valores.end(), {Variant(empresa), Variant(chave), Variant(1), Variant(data),
                                       Variant(deb), Variant(cred), Variant(valor), Variant(0), Variant("0"),
                                       Variant("0"), Variant("LN"), Variant(historico), complemento});
        if (valores.size() == kLadosPorComandoClienteFornec * kQtdColunasLadoClienteFornec) gravar();
    };
    const fw::Data inicio(2026, 1, 1);
    for (int g = 0; g < grupos; ++g) {
        const int n = g % contas;
        const bool cliente = n < contas / 2;
        const std::int64_t conta = 1000 + n;
        const auto valor = fw::Decimal::Parse(fmt::format("{}.{:02}", 10 + g % 997, g % 100));
        const auto pago = g % kClienteFornecAbertoACada == 0 ? valor - fw::Decimal::Parse("0.01") : valor;
        const auto complemento = Variant(fmt::format("NF|12.03.2021|{}", 100'000 + g));
        const auto data = inicio.AddDias(g % 300);
        const int historico = cliente ? 3 : 4;
        // The invoice moves the account one way, the payment the other.
        lado(2LL * g + 1, data, cliente ? conta : 31, cliente ? 30 : conta, valor, historico, complemento);
        lado(2LL * g + 2, data.AddDias(30), cliente ? 10 : conta, cliente ? conta : 10, pago, historico,
             complemento);
    }
    gravar();
    lote.Concluir();
}

void PrepararClienteFornec() {
    auto& ctx = Ctx();
    ctx.lados = LinhasPedidas(kClienteFornecLadosPadrao);
    ctx.bases = AbrirBasesBench<BaseClienteFornec>(ctx.pasta.Caminho(), "concil_cliente_fornec");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        {
            fw::Transacao t(con);
            con.ExecuteDirect(
                "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (3, 'NF Cliente'), "
                "(4, 'NF Fornecedor')");
            con.ExecuteDirect(
                "INSERT INTO CFGCONCILHISTCOMPL (CLIENTEFORNECEDOR, CODIGOHISTCTB, ORDEMCOMPLEM) "
                "VALUES (1, 3, 3), (2, 4, 3)");
            for (const int empresa : {1, 2}) {
                EmpresaClienteFornec(con, empresa);
                LadosEmpresaClienteFornec(con, empresa);
            }
            t.Confirmar();
        }
        // The bulk path must leave the stored balances a rebuild from the entries gives.
        if (!SaldosIguaisAoRecalculoBench(con))
            throw std::runtime_error("the stored balances differ from a rebuild from the entries");
        if (b->esquema) con.ExecuteDirect("ANALYZE");
    }
}

// Untimed, SQLite only: the page counters since they were last read, set back to zero.
std::optional<PaginasCacheSQLite> LerPaginasClienteFornec(BaseClienteFornec& b) {
    auto* sqlite = dynamic_cast<fw::ConexaoSQLite*>(&b.sessao->GetConexao());
    if (!sqlite) return std::nullopt;
    return LerEZerarPaginasSQLite(sqlite->Handle());
}

// Untimed: every side of the company open again.
void ReabrirClienteFornec(BaseClienteFornec& b, int empresa) {
    b.sessao->GetConexao().ExecuteDirect(
        "UPDATE LCTOCTB SET LCTOCONCILDEB = '0', LCTOCONCILCRED = '0' WHERE "
        "CODIGOEMPRESA = :e AND (LCTOCONCILDEB <> '0' OR LCTOCONCILCRED <> '0')",
        {Variant(empresa)});
    LerPaginasClienteFornec(b);
}

void ConciliarPeloProcesso(BaseClienteFornec& b, int empresa) {
    fw::EscopoSessao escopo(*b.sessao);
    b.sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", std::to_string(empresa));
    b.sessao->Selecao().SetParam("CodigoEmpresa", Variant(empresa));
    auto dono = fw::CriarDMNovo("TVornDPConcilClienteFornec");
    auto& p = dynamic_cast<vorn::TVornDPConcilClienteFornec&>(*dono);
    p.Param("pGrupo").SetValue("1;2");
    p.Param("pDataInicial").SetValue("01/01/2026");
    p.Param("pDataFinal").SetValue("31/12/2026");
    p.Executar();
    b.marcados = p.TotalConciliados();
}

// One side of the open sides of the customer and supplier accounts, signed (debits positive), with the
// document number as the complement holds it after its fixed head.
std::string LadoBareClienteFornec(const char* conta, const char* flag, const char* sinal) {
    return fmt::format(
        "select P.CONTACTB as CONTA, substr(L.COMPLHIST, {3}) as DOCUMENTO, {2}L.VALORLCTOCTB "
        "as VALOR from LCTOCTB L join PLANOESPEC P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "P.CONTACTB = L.{0} where L.CODIGOEMPRESA = :e and L.DATALCTOCTB <= :f and L.{1} = '0' "
        "and P.CLASSIFCONTA in ('1.02', '2.02')",
        conta, flag, sinal, kClienteFornecInicioDocumento);
}

void ConciliarBare(BaseClienteFornec& b, int empresa) {
    auto& con = b.sessao->GetConexao();
    const std::vector<Variant> valores{Variant(empresa), Variant(fw::Data(2026, 12, 31))};
    const auto fechados = fmt::format(
        "select CONTA, DOCUMENTO from ({} union all {}) S group by CONTA, DOCUMENTO having sum(VALOR) = 0",
        LadoBareClienteFornec("CONTACTBDEB", "LCTOCONCILDEB", ""),
        LadoBareClienteFornec("CONTACTBCRED", "LCTOCONCILCRED", "-"));
    fw::Transacao t(con);
    // The closed groups into a table of the transaction's own, keyed so that each side's search for its group
    // is one probe (without the key every side read the whole table: the pass did not end in 15 minutes at
    // 1,000,000 sides), then their sides marked.
    con.ExecuteDirect("create temporary table FECHADOSCLIENTEFORNEC (CONTA bigint, DOCUMENTO varchar(60), "
                      "primary key (CONTA, DOCUMENTO))");
    con.ExecuteDirect("insert into FECHADOSCLIENTEFORNEC (CONTA, DOCUMENTO) " + fechados, valores);
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) con.ExecuteDirect("analyze FECHADOSCLIENTEFORNEC");
    b.marcados = 0;
    for (const auto& [conta, flag] :
         {std::pair{"CONTACTBDEB", "LCTOCONCILDEB"}, std::pair{"CONTACTBCRED", "LCTOCONCILCRED"}})
        b.marcados += con.ExecuteDirect(
            fmt::format(
                "update LCTOCTB set {1} = '1' where CODIGOEMPRESA = :e and DATALCTOCTB <= :f and {1} = "
                "'0' and exists (select 1 from FECHADOSCLIENTEFORNEC F "
                "where F.CONTA = LCTOCTB.{0} and F.DOCUMENTO = substr(LCTOCTB.COMPLHIST, {2}))",
                conta, flag, kClienteFornecInicioDocumento),
            valores);
    con.ExecuteDirect("drop table FECHADOSCLIENTEFORNEC");
    t.Confirmar();
}

void ConferirClienteFornec(const BaseClienteFornec& b, int empresa) {
    const auto esperados = MarcasEsperadasClienteFornec(empresa);
    if (b.marcados != esperados)
        throw std::runtime_error(fmt::format("{} sides marked, {} expected", b.marcados, esperados));
}

void ImprimirClienteFornec(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int empresa : {1, 2})
            nomes.push_back(fmt::format("{} reconcile {}", b->nome, LadosClienteFornec(empresa)));
    ImprimirContraBare(coletor, "operation (open sides)", nomes, 2.0);
    const double n = static_cast<double>(LadosClienteFornec(1));
    const double limite = 10.0 * std::log(n) / std::log(n / 10);
    for (const auto& b : Ctx().bases)
        for (const char* lado : {"", " [bare]"}) {
            const auto grande =
                coletor.Ms(fmt::format("{} reconcile {}{}", b->nome, LadosClienteFornec(1), lado));
            const auto pequena =
                coletor.Ms(fmt::format("{} reconcile {}{}", b->nome, LadosClienteFornec(2), lado));
            if (!grande || !pequena) continue;
            const double crescimento = *grande / *pequena;
            fmt::print("{} growth a tenth -> all{}: {:.2f}x (n log n: {:.2f}x)  {}\n", b->nome, lado,
                       crescimento, limite, crescimento <= limite ? "PASS" : "OVER");
        }
    if (!Ctx().paginas.empty())
        fmt::print("\n{:<40} {:>12} {:>12} {:>12} {:>12}\n", "SQLite page cache per pass", "hits", "misses",
                   "writes", "spills");
    for (const auto& [nome, p] : Ctx().paginas)
        fmt::print("{:<40} {:>12} {:>12} {:>12} {:>12}\n", nome, p.acertos, p.faltas, p.escritas, p.despejos);
}

int RodarClienteFornec(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararClienteFornec();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const int empresa : {1, 2}) {
            const auto nome = fmt::format("{} reconcile {}", b->nome, LadosClienteFornec(empresa));
            const auto reabrir = [b, empresa] { ReabrirClienteFornec(*b, empresa); };
            const auto conferir = [b, empresa](const std::string& lado) {
                return [b, empresa, lado] {
                    if (const auto paginas = LerPaginasClienteFornec(*b)) Ctx().paginas[lado] = *paginas;
                    ConferirClienteFornec(*b, empresa);
                };
            };
            Registrar(
                nome, reabrir, [b, empresa] { ConciliarPeloProcesso(*b, empresa); }, false, conferir(nome));
            Registrar(
                nome + " [bare]", reabrir, [b, empresa] { ConciliarBare(*b, empresa); }, false,
                conferir(nome + " [bare]"));
        }
    }
    RodarEImprimir(ImprimirClienteFornec);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_concil_cliente_fornec", argc, argv, RodarClienteFornec);
}
