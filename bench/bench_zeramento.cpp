// The year-end closing of one company with 10 establishments and 3,000 result accounts (30,000 balances,
// Partida Simples: 60,000 closing entries) and its cancellation, among VORN_BENCH_ROWS entries of the
// company (1,000,000 by default, the closing's included), with the balance triggers on, in a SQLite file and,
// with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - close [engine]: TVornZeramentoLctoCtbMoedaNacional as the closing screen runs it, and the commit;
// - close [bare]: the same 60,000 rows by one prepared INSERT in one transaction;
// - cancel [engine]: TVornDPCancelaZeramentoCtb as a user runs it, answering "Sim";
// - cancel [bare]: one DELETE of the date's closing entries in one transaction.
// Each database is filled once (untimed); before each benchmark the closing's rows are put in or taken out
// by plain statements as that benchmark needs. The program prints whether both closings wrote the same rows.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaNacional_U.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/DemoLancamentos.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

// SQL text in kZeraCondicao, InserirZera and GarantirSemZera/GarantirComZera writes 71 out
// literally, so a new company code must be changed there as well.
constexpr int kZeraEmpresa = 71;
constexpr int kZeraEstabs = 10;
// Two groups of 1,500 accounts over 10 establishments give 30,000 balances and, at two rows each,
// 60,000 closing rows; ImprimirZera's heading has that figure as fixed text.
constexpr int kZeraContasPorGrupo = 1'500; // groups 3 and 4
// The same account is written as 231 inside the CFGZERAMENTOCTB insert; if the two differ, the
// engine and the bare side close against different accounts.
constexpr std::int64_t kZeraContrapartida = 231;
constexpr double kZeraAlvoFechar = 2.0;
constexpr double kZeraAlvoCancelar = 1.5;
// The date is repeated as text in kZeraCondicao, in InserirZera's INSERT and, as 31/12/2024, in
// CancelarZera's parameters; all four must agree for the rows to be found again.
const fw::Data kZeraBase(2024, 12, 31);

// One balance the closing zeroes: a result account of an establishment.
struct SaldoBenchZera {
    int estab;
    std::int64_t conta;
    bool despesa; // group 4 (debit nature); group 3 otherwise
    fw::Decimal valor;
};

// One database under test. It starts without a session: ConZera creates and fills the database the
// first time a benchmark asks for its connection.
struct BancoZera {
    std::string nome;
    // Empty means SQLite. It is declared before sessao, so on destruction the session, which owns
    // the connection, goes first.
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::vector<std::string>> linhas; // the closing rows each side wrote
    // Recounted by each GarantirSemZera or GarantirComZera, so it includes the closing rows only
    // when the latter ran last.
    std::int64_t lancamentos = 0;
};

// Members are destroyed in reverse order, so the databases go before the folder that holds the
// SQLite file.
struct ContextoZera {
    bench::PastaTemporaria pasta;
    std::vector<SaldoBenchZera> saldos;
    std::vector<std::unique_ptr<BancoZera>> bancos;
};

ContextoZera& CtxZera() {
    static ContextoZera ctx;
    return ctx;
}

// Revenue accounts are 30001 to 31500 and expense accounts 40001 to 41500. InserirZera gets i back
// with conta % 10'000, so i must stay below 10,000.
std::int64_t ContaResultadoZera(bool despesa, int i) {
    return (despesa ? 40'000 : 30'000) + i;
}

// Sorted by account then establishment, the order the closing writes them.
void GerarSaldosZera() {
    // The fixed seed makes runs of the same build use the same values, and one list feeds every
    // database and both sides of the comparison.
    std::mt19937_64 rng(34);
    auto& saldos = CtxZera().saldos;
    for (bool despesa : {false, true})
        for (int i = 1; i <= kZeraContasPorGrupo; ++i)
            for (int estab = 1; estab <= kZeraEstabs; ++estab) {
                // Drawn in cents and divided by 100 to two decimals: 12345 becomes 123.45. The
                // range gives 1.00 to 50,000.00, so no balance is zero and each one has something
                // to close.
                const auto centavos = std::uniform_int_distribution<long long>(100, 5'000'000)(rng);
                saldos.push_back({estab, ContaResultadoZera(despesa, i), despesa,
                                  fw::Decimal(centavos).Divide(fw::Decimal(100LL), 2)});
            }
    std::sort(saldos.begin(), saldos.end(),
              [](const SaldoBenchZera& a, const SaldoBenchZera& b) { return a.conta < b.conta; });
}

void ExecZera(fw::Conexao& con, std::string_view sql, const fw::Valores& v = {}) {
    fw::ExecutarSQLDireto(con, sql, v);
}

// A chart with a cash account, 20 balance-sheet accounts, the counterpart 2.3.01 and the result accounts;
// the fiscal year 2024; groups 3 and 4 closed in Partida Simples against 2.3.01, without the transfer.
void CriarEmpresaZera(fw::Conexao& con) {
    const fw::Valores e{kZeraEmpresa};
    ExecZera(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Zeramento')", e);
    for (int estab = 1; estab <= kZeraEstabs; ++estab)
        ExecZera(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, :s)",
                 {kZeraEmpresa, estab});
    ExecZera(con,
             "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
             "'2024-01-01', '2024-12-31')",
             e);
    ExecZera(con,
             "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
             "VALUES (:e, 1, -1, -1, 1)",
             e);
    // Codes 7 and 8 may already exist, since the demo data is loaded before this runs; removing
    // them first keeps the insert from colliding and fixes their descriptions.
    ExecZera(con, "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB IN (7, 8)");
    ExecZera(con,
             "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (7, 'Zeramento', 0), "
             "(8, 'Encerramento', 0)");
    const auto conta =
        con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                     "TIPOCONTROLECONTABIL) VALUES (:e, :c, :k, :t, :d, 'LN')");
    // Type 1 is used for the group headings and type 2 for the accounts that receive entries.
    const auto inserir = [&](std::int64_t c, const std::string& classif, int tipo) {
        conta->BindTodos({kZeraEmpresa, c, classif, tipo, "Conta " + classif});
        conta->Executar();
    };
    inserir(1, "1", 1);
    // Accounts 11 to 31, classified 1.01 to 1.21. Account 11 is the cash account that LancarZera
    // posts the balances against.
    for (int i = 0; i <= 20; ++i)
        inserir(11 + i, fmt::format("1.{:02}", i + 1), 2);
    inserir(2, "2", 1);
    inserir(230, "2.3", 1);
    inserir(kZeraContrapartida, "2.3.01", 2);
    inserir(3, "3", 1);
    inserir(4, "4", 1);
    for (bool despesa : {false, true})
        for (int i = 1; i <= kZeraContasPorGrupo; ++i)
            inserir(ContaResultadoZera(despesa, i), fmt::format("{}.{:04}", despesa ? 4 : 3, i), 2);
    // These history codes and texts must match what InserirZera writes by hand: 7 with
    // "Contrapartida" and 8 with "Zeramento" plus the account's classification, each followed by
    // the year. A change on one side alone makes the row comparison print NO.
    ExecZera(
        con,
        "INSERT INTO CFGZERAMENTOCTB (CODIGOEMPRESA, TIPOLCTOCTB, CONTACTBCONPART, CODIGOHISTCTBCONPART, "
        "COMPLHISTCONPART, CODIGOHISTCTBCONREST, COMPLHISTCONREST, ZERAGRUPO3, ZERAGRUPO4, GERALCTOAUTO) "
        "VALUES (:e, '1', 231, 7, 'Contrapartida', 8, 'Zeramento [CLACON]', '1', '1', '0')",
        e);
}

// One entry per balance against the cash account, and the other entries between balance-sheet accounts,
// both through the bulk path of the stored balances.
void LancarZera(fw::Conexao& con, std::int64_t total) {
    const auto& saldos = CtxZera().saldos;
    // Reserves one unbroken key range for the balance entries, first to last inclusive, and moves
    // the sequence to its end so that later draws start after it. The batch below is opened for
    // exactly this range, so the loop must use these keys and no others.
    const auto primeira = vorn::ProximaChaveLctoCtb(con, kZeraEmpresa);
    const auto ultima = primeira + static_cast<std::int64_t>(saldos.size()) - 1;
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(kZeraEmpresa), ultima);
    {
        // The inner block ends the batch before GerarLancamentos writes its own entries.
        vorn::LoteSaldoCtb lote(con, kZeraEmpresa, primeira, ultima);
        const auto lcto = con.Preparar(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (:e, :k, :s, '2024-06-10', "
            ":d, :c, :v, 'LN', 7)");
        std::int64_t chave = primeira;
        for (const auto& s : saldos) {
            // Revenue debits cash and credits the account, expense debits the account and credits
            // cash, so each balance falls on its group's natural side. With one entry per account
            // and establishment, the balance equals s.valor.
            lcto->BindTodos({kZeraEmpresa, chave++, s.estab, s.despesa ? s.conta : 11,
                             s.despesa ? 11 : s.conta, s.valor});
            lcto->Executar();
        }
        lote.Concluir();
    }
    // Takes off the 30,000 entries just written and the 60,000 rows the closing will add:
    // 1,000,000 requested leaves 910,000. At 90,000 or fewer nothing more is generated, and the
    // company still gets its balance entries.
    const auto outros = total - static_cast<std::int64_t>(saldos.size()) * 3;
    if (outros <= 0) return;
    vorn::GeracaoLancamentos g;
    g.codigoEmpresa = kZeraEmpresa;
    g.quantidade = outros;
    g.ano = 2024;
    // Only accounts 11 to 31 are used, never a result account, so these entries add volume without
    // changing the balances to be closed.
    for (int i = 0; i <= 20; ++i)
        g.contas.push_back(11 + i);
    for (int estab = 1; estab <= kZeraEstabs; ++estab)
        g.estabs.push_back(estab);
    g.historicos = {7};
    vorn::GerarLancamentos(con, g);
}

// The schema and demo data come first because the company is built on them. The company and its
// entries go in one transaction, and the session takes over the connection last, leaving con
// empty.
void CriarBancoZera(BancoZera& b) {
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema)
        con = fw::Conexao::Abrir(b.esquema->Url());
    else
        con = fw::Conexao::Abrir("sqlite:" + (CtxZera().pasta.Caminho() / "zeramento.db").string());
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    {
        fw::Transacao t(*con);
        CriarEmpresaZera(*con);
        LancarZera(*con, static_cast<std::int64_t>(bench::LinhasPedidas()));
        t.Confirmar();
    }
    // Refreshes the planner's statistics after the bulk load, so that PostgreSQL does not plan the
    // measured statements on outdated row counts.
    if (con->GetDialeto() == fw::Dialeto::PostgreSQL) con->ExecuteDirect("ANALYZE");
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    // CancelarZera casts the session's dialogs to this type to queue its answer; with another type
    // the cast would throw.
    b.sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
}

// The first call does the whole load, so it has to come from a benchmark's preparation step and
// not from its timed body.
fw::Conexao& ConZera(BancoZera& b) {
    if (!b.sessao) CriarBancoZera(b);
    return b.sessao->GetConexao();
}

// Picks out the closing rows by origin ZZ and date. The entries from LancarZera's own INSERT are
// dated 2024-06-10 and set no origin, so they are not matched.
constexpr const char* kZeraCondicao =
    "CODIGOEMPRESA = 71 AND DATALCTOCTB = '2024-12-31' AND CODIGOORIGLCTOCTB = 'ZZ'";

std::int64_t ContarZera(fw::Conexao& con, const std::string& condicao) {
    return con.ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE " + condicao)->Valor(0, 0).AsInt64();
}

// The closing rows apart from their keys, sorted.
std::vector<std::string> LinhasZera(fw::Conexao& con) {
    // Keys are left out because each side draws its own; user and timestamp are not compared
    // either. The query has no ORDER BY, so the sort is what makes two lists comparable.
    std::vector<std::string> r;
    const auto rs = con.ExecuteQuery(
        std::string("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
                    "TIPOLANCAMENTO FROM LCTOCTB WHERE ") +
        kZeraCondicao);
    for (const auto& l : rs->Linhas()) {
        std::string t;
        // Column 3 is VALORLCTOCTB and is read as a decimal; reordering the SELECT means moving
        // this index. Nulls become "-", which keeps an empty debit or credit side visible in the
        // text.
        for (std::size_t i = 0; i < l.size(); ++i)
            t += (l[i].IsNull() ? std::string("-")
                  : i == 3      ? l[i].AsDecimal().ToString()
                                : l[i].AsString()) +
                 "|";
        r.push_back(std::move(t));
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Serves both as the timed body of the bare cancellation and as the cleanup before a close.
void ApagarZera(fw::Conexao& con) {
    fw::Transacao t(con);
    con.ExecuteDirect(std::string("DELETE FROM LCTOCTB WHERE ") + kZeraCondicao);
    t.Confirmar();
}

// The closing's rows as the closing writes them (Partida Simples: the counterpart's side, then the
// account's), with keys drawn from the company's sequence at once.
void InserirZera(fw::Conexao& con) {
    const auto& saldos = CtxZera().saldos;
    fw::Transacao t(con);
    // Two rows per balance. If the first key is 1,000,001 and n is 60,000, the sequence is set to
    // 1,060,000, the last key the loop uses.
    const auto n = static_cast<std::int64_t>(saldos.size()) * 2;
    auto chave = vorn::ProximaChaveLctoCtb(con, kZeraEmpresa);
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(kZeraEmpresa), chave + n - 1);
    const auto agora = fw::DataHora::Agora();
    const auto lcto = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOUSUARIO, "
        "DATAHORALCTOCTB) VALUES (71, :k, :s, '2024-12-31', :d, :c, :v, :h, :p, 'LN', 'ZZ', 0, :a)");
    const fw::Variant nulo;
    for (const auto& s : saldos) {
        // The counterpart takes the side the account does not. For revenue account 30001 with
        // 123.45, the first row credits 231 and the second debits 30001; an expense account has
        // both sides swapped.
        const fw::Variant contra(kZeraContrapartida), conta(s.conta);
        lcto->BindTodos({chave++, s.estab, s.despesa ? contra : nulo, s.despesa ? nulo : contra, s.valor, 7,
                         "Contrapartida 2024", agora});
        lcto->Executar();
        // Rebuilds the classification given in CriarEmpresaZera: 30001 becomes 3.0001 and 41500
        // becomes 4.1500.
        const auto classif = fmt::format("{}.{:04}", s.despesa ? 4 : 3, s.conta % 10'000);
        lcto->BindTodos({chave++, s.estab, s.despesa ? nulo : conta, s.despesa ? conta : nulo, s.valor, 8,
                         "Zeramento " + classif + " 2024", agora});
        lcto->Executar();
    }
    t.Confirmar();
}

void GarantirSemZera(BancoZera& b) {
    auto& con = ConZera(b);
    if (ContarZera(con, kZeraCondicao) > 0) ApagarZera(con);
    b.lancamentos = ContarZera(con, "CODIGOEMPRESA = 71");
}

// Rows already present are kept, and InserirZera runs only when there are none. An empty lado
// skips the snapshot; otherwise it replaces the one stored under that name.
void GarantirComZera(BancoZera& b, const std::string& lado) {
    auto& con = ConZera(b);
    if (ContarZera(con, kZeraCondicao) == 0) InserirZera(con);
    if (!lado.empty()) b.linhas[lado] = LinhasZera(con);
    b.lancamentos = ContarZera(con, "CODIGOEMPRESA = 71");
}

// The message list is declared before the engine, which keeps a pointer to it. Success is read
// from the "Foram criados" message; without it the collected messages are thrown as the error,
// after the commit.
void FecharZera(BancoZera& b) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    vorn::TVornZeramentoLctoCtbMoedaNacional motor(*b.sessao);
    motor.FEmpresas = std::to_string(kZeraEmpresa);
    motor.FDataBase = kZeraBase;
    motor.FComplHistCtb = "2024";
    motor.FTipoSaldoCtb = 0;
    motor.FMsgTreeLista = &mensagens;
    fw::Transacao t(b.sessao->GetConexao());
    motor.Executar();
    t.Confirmar();
    const auto texto = mensagens.ParaTexto();
    if (texto.find("Foram criados") == std::string::npos) throw std::runtime_error(texto);
}

// The answer is queued before Executar because the confirmation is asked while it runs. Unlike
// FecharZera, no transaction is opened here. A run whose messages lack "Foram cancelados" is
// treated as a failure.
void CancelarZera(BancoZera& b) {
    fw::EscopoSessao escopo(*b.sessao);
    dynamic_cast<fw::DialogosRoteirizados&>(b.sessao->Dialogos())
        .Responder("CancelaZeramentoCtbConfirmar", 0);
    auto dm = fw::CriarDMNovo("TVornDPCancelaZeramentoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDataBase", "31/12/2024"},
                     {"pCodigoEmpresa", std::to_string(kZeraEmpresa)},
                     {"pTipoSaldoCtb", "0"},
                     {"pMoedaFuncional", "0"}});
    p.Executar();
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    if (texto.find("Foram cancelados") == std::string::npos) throw std::runtime_error(texto);
}

std::string MsZera(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirZera(const bench::Coletor& coletor) {
    fmt::print("\n{:<34} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>7}  {}\n", "closing, 60,000 rows",
               "engine ms", "bare ms", "ratio", "engine cpu", "bare cpu", "cpu rt", "target", "result");
    for (const auto& b : CtxZera().bancos) {
        for (const auto& [operacao, alvo] :
             {std::pair{"close", kZeraAlvoFechar}, std::pair{"cancel", kZeraAlvoCancelar}}) {
            // Results are looked up by name, so this text plus the side's suffix must match the
            // names given in RegistrarBancoZera exactly; a mismatch shows up as NOT RUN.
            const auto nome = fmt::format("{} {}", b->nome, operacao);
            const auto m = coletor.Ms(nome + " [engine]");
            const auto d = coletor.Ms(nome + " [bare]");
            const auto mc = coletor.CpuMs(nome + " [engine]");
            const auto dc = coletor.CpuMs(nome + " [bare]");
            // Needs both times. With 300 ms against 160 ms the ratio is 1.88x: PASS for a close,
            // whose limit is 2.0, and OVER for a cancel, limited to 1.5. The CPU ratio is printed
            // but does not affect the result.
            const auto razao = m && d ? std::optional(*m / *d) : std::nullopt;
            fmt::print("{:<34} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>6.1f}x  {}\n", nome, MsZera(m),
                       MsZera(d), razao ? fmt::format("{:.2f}x", *razao) : "", MsZera(mc), MsZera(dc),
                       mc && dc ? fmt::format("{:.2f}x", *mc / *dc) : "", alvo,
                       razao ? (*razao <= alvo ? "PASS" : "OVER") : "NOT RUN");
        }
        const auto motor = b->linhas.find("engine");
        const auto direto = b->linhas.find("bare");
        if (motor != b->linhas.end() && direto != b->linhas.end())
            fmt::print(
                "{}: {} entries of the company; the closing wrote {} rows, the bare side {}; same rows "
                "apart from keys: {}\n",
                b->nome, b->lancamentos, motor->second.size(), direto->second.size(),
                motor->second == direto->second ? "yes" : "NO");
    }
}

// The first function prepares the state and the second is the measured body. Both hold a reference
// to b, so it must stay alive until the benchmarks have run; the context owns it.
void RegistrarBancoZera(BancoZera& b) {
    bench::Registrar(
        b.nome + " close [engine]", [&b] { GarantirSemZera(b); }, [&b] { FecharZera(b); });
    bench::Registrar(
        b.nome + " cancel [engine]", [&b] { GarantirComZera(b, "engine"); }, [&b] { CancelarZera(b); });
    bench::Registrar(
        b.nome + " close [bare]", [&b] { GarantirSemZera(b); }, [&b] { InserirZera(ConZera(b)); });
    bench::Registrar(
        b.nome + " cancel [bare]", [&b] { GarantirComZera(b, "bare"); }, [&b] { ApagarZera(ConZera(b)); });
}

int RodarZera(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // Must come before any database is filled, since LancarZera and InserirZera both walk this
    // list.
    GerarSaldosZera();
    auto& c = CtxZera();
    c.bancos.push_back(std::make_unique<BancoZera>());
    c.bancos.back()->nome = "sqlite";
    // Without a PostgreSQL address only SQLite is registered. Setting esquema is what makes
    // CriarBancoZera connect to the schema instead of the file.
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoZera>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "zeramento");
    }
    for (auto& b : c.bancos)
        RegistrarBancoZera(*b);
    bench::RodarEImprimir(ImprimirZera);
    // Closes the sessions here, while the schema objects and the temporary folder still exist,
    // instead of leaving it to the destruction of the static context at exit. The return value is
    // 0 even when a target is exceeded.
    for (auto& b : c.bancos)
        b->sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_zeramento", argc, argv, RodarZera);
}
