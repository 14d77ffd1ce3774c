// The clean-up of a year's statement data ("Limpar Lançamentos Bancários/Cartão Crédito/Investimentos",
// `TVornDPLimpezaLctoBanc`) in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
// Company 1's bank account holds VORN_BENCH_ROWS statement lines (100,000 by default) over one year and as
// many entries, one line in five reconciled with its entry (a relation row, the line flag and the entry's key
// on the line, as entry generation writes them, the entry's side flag "2"); company 2 holds a few lines and
// entries of its own that no side may touch.
//
// - `<db> clean-up 100000`: the process as a user runs it (bank statement, every line of the year, "Desmarcar
//   Conciliados", the question answered "Sim"), against `[bare]`: the reconciled entries' flags cleared by
//   one UPDATE per side through the relation rows of the year, then the relation rows and the lines deleted
//   by plain DELETEs, in one transaction.
//
// Each side starts from the same freshly written data (untimed; on PostgreSQL in freshly truncated tables,
// vacuumed and analysed, with autovacuum off for them); what each left is counted after it, and on PostgreSQL
// the server's CPU over each pass is printed.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using namespace bench;
using fw::Variant;

constexpr std::size_t kLimpezaBancLinhasPadrao = 100'000;
// One reconciled line in five.
constexpr int kLimpezaBancConciliadaACada = 5;
constexpr int kLimpezaBancOutraEmpresa = 100;

struct BaseLimpezaBanc {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> restos;
    // PostgreSQL: the server process of the session's connection, and its CPU ms over each timed pass.
    long long pidServidor = 0;
    std::map<std::string, std::vector<double>> cpuServidor;
};

struct ContextoLimpezaBanc {
    PastaTemporaria pasta;
    std::size_t linhas = 0;
    std::vector<std::unique_ptr<BaseLimpezaBanc>> bases;
};

ContextoLimpezaBanc& Ctx() {
    static ContextoLimpezaBanc ctx;
    return ctx;
}

// The CPU time (user and system, ms) the server process `pid` has used; the server runs on this machine.
double CpuServidorMsLimpezaBanc(long long pid) {
    std::ifstream arquivo(fmt::format("/proc/{}/stat", pid));
    std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is the 3rd field, utime and stime the 14th
    // and 15th.
    std::istringstream campos(texto.substr(texto.rfind(')') + 2));
    std::string campo;
    double ticks = 0;
    for (int i = 3; i <= 15 && campos >> campo; ++i)
        if (i >= 14) ticks += std::stod(campo);
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A timed pass, with the server's CPU over it taken on PostgreSQL.
void MedirLimpezaBanc(BaseLimpezaBanc& b, const std::string& lado, const std::function<void()>& limpar) {
    if (!b.esquema) return limpar();
    const double antes = CpuServidorMsLimpezaBanc(b.pidServidor);
    limpar();
    b.cpuServidor[lado].push_back(CpuServidorMsLimpezaBanc(b.pidServidor) - antes);
}

void EmpresaLimpezaBanc(fw::Conexao& con, int empresa) {
    const auto exec = [&](const char* sql) { con.ExecuteDirect(sql, {Variant(empresa)}); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:e, 1, 'M', 'M')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
         "'2024-01-01', '2024-12-31')");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (:e, 10, '1.1.01', 2, 'Banco', 1), (:e, 20, '3.1.01', 2, 'Receitas', 1), (:e, 30, '4.1.01', "
         "2, 'Despesas', 1)");
}

// Rows per INSERT of the set-up: one statement per row ran at about a thousand rows a second on PostgreSQL
// (the entries' balance triggers run once per statement).
constexpr std::size_t kLimpezaBancLinhasPorComando = 200;

// The rows of one table gathered into multi-row INSERTs, every value bound.
class InsercaoLimpezaBanc {
public:
    InsercaoLimpezaBanc(fw::Conexao& con, std::string inicio, std::size_t colunas)
        : con_(con), inicio_(std::move(inicio)), colunas_(colunas),
          cheio_(con.Preparar(InsertVariasLinhasBench(inicio_, colunas_, kLimpezaBancLinhasPorComando))) {
        valores_.reserve(kLimpezaBancLinhasPorComando * colunas_);
    }

    void Linha(std::initializer_list<Variant> valores) {
        valores_.insert(valores_.end(), valores);
        if (valores_.size() == kLimpezaBancLinhasPorComando * colunas_) Gravar();
    }

    void Gravar() {
        const std::size_t linhas = valores_.size() / colunas_;
        if (linhas == kLimpezaBancLinhasPorComando) {
            cheio_->BindTodos(valores_);
            cheio_->Executar();
        } else if (linhas > 0) {
            con_.ExecuteDirect(InsertVariasLinhasBench(inicio_, colunas_, linhas), valores_);
        }
        valores_.clear();
    }

private:
    fw::Conexao& con_;
    std::string inicio_;
    std::size_t colunas_;
    std::unique_ptr<fw::Comando> cheio_;
    std::vector<Variant> valores_;
};

// The lines, entries and relation rows of one company, written afresh.
void MovimentoLimpezaBanc(fw::Conexao& con, int empresa, std::size_t n) {
    InsercaoLimpezaBanc linha(con,
                              "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                              "SEQLCTOBANC, VALORLCTO, NATURLCTO, DESCRBANCO, CONCILLCTOCTB, CHAVELCTOCTB) "
                              "VALUES ",
                              10);
    InsercaoLimpezaBanc lcto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, "
        "TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) VALUES ",
        13);
    InsercaoLimpezaBanc rel(
        con,
        "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
        "SEQLCTOBANC, CHAVELCTOCTB) VALUES ",
        6);
    const fw::Data inicio(2024, 1, 1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto data = inicio.AddDias(static_cast<int>(i % 366));
        const auto seq = static_cast<long long>(i / 366 + 1);
        const auto chave = static_cast<long long>(i + 1);
        const bool entrada = i % 3 != 0;
        const bool conciliado = i % kLimpezaBancConciliadaACada == 0;
        const auto valor = fw::Decimal::Parse(fmt::format("{}.{:02}", 10 + i % 997, i % 100));
        linha.Linha({Variant(empresa), Variant(1), Variant(10), Variant(data), Variant(seq), Variant(valor),
                     Variant(entrada ? 1 : -1), Variant(fmt::format("PAGAMENTO {}", i)),
                     Variant(conciliado ? "1" : "0"), conciliado ? Variant(chave) : Variant()});
        lcto.Linha({Variant(empresa), Variant(chave), Variant(1), Variant(data), Variant(entrada ? 10 : 30),
                    Variant(entrada ? 20 : 10), Variant(valor), Variant(0),
                    Variant(conciliado && entrada ? "2" : "0"), Variant(conciliado && !entrada ? "2" : "0"),
                    Variant("LN"), Variant(1), Variant(fmt::format("Lancamento {}", i))});
        if (!conciliado) continue;
        rel.Linha({Variant(empresa), Variant(1), Variant(10), Variant(data), Variant(seq), Variant(chave)});
    }
    linha.Gravar();
    lcto.Gravar();
    rel.Gravar();
}

constexpr const char* kTabelasLimpezaBanc[] = {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB"};

// PostgreSQL: the tables are vacuumed and analysed by the set-up alone, so that no autovacuum of the
// previous pass's garbage runs into a timed side.
void SemAutovacuumLimpezaBanc(fw::Conexao& con) {
    for (const char* tabela : kTabelasLimpezaBanc)
        con.ExecuteDirect(fmt::format("ALTER TABLE {} SET (autovacuum_enabled = off)", tabela));
}

void PrepararLimpezaBanc() {
    auto& ctx = Ctx();
    ctx.linhas = LinhasPedidas(kLimpezaBancLinhasPadrao);
    ctx.bases = AbrirBasesBench<BaseLimpezaBanc>(ctx.pasta.Caminho(), "limpeza_lcto_banc");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        b->sessao->Selecao().SetParam("CodigoEmpresa", Variant(1));
        b->sessao->SetDialogos(std::make_unique<fw::DialogosLote>(
            std::map<std::string, std::string>{{"LimpezaLctoBancConfirmar", "Sim"}}));
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        if (b->esquema) {
            SemAutovacuumLimpezaBanc(con);
            b->pidServidor = con.ExecuteQuery("select pg_backend_pid()", {})->Valor(0, 0).AsInt64();
        }
        fw::Transacao t(con);
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Historico')");
        EmpresaLimpezaBanc(con, 1);
        EmpresaLimpezaBanc(con, 2);
        t.Confirmar();
    }
}

// Untimed: both companies' movement written again from nothing. On PostgreSQL each side gets a fresh copy:
// the deleted rows' storage truncated (the DELETEs keep the stored balances), the new rows vacuumed and
// analysed as tables in use are. Without it the side that ran second started on tables holding the dead row
// versions of the set-up and of the first side, and autovacuum could run into either pass.
void RefazerLimpezaBanc(BaseLimpezaBanc& b) {
    auto& con = b.sessao->GetConexao();
    {
        fw::Transacao t(con);
        for (const char* tabela : kTabelasLimpezaBanc)
            con.ExecuteDirect(std::string("DELETE FROM ") + tabela);
        if (b.esquema) con.ExecuteDirect("TRUNCATE CONCBANCLCTOBANC, CONCBANCLCTO, LCTOCTB");
        MovimentoLimpezaBanc(con, 1, Ctx().linhas);
        MovimentoLimpezaBanc(con, 2, kLimpezaBancOutraEmpresa);
        t.Confirmar();
    }
    if (b.esquema) con.ExecuteDirect("VACUUM ANALYZE CONCBANCLCTOBANC, CONCBANCLCTO, LCTOCTB");
}

void LimparPeloProcesso(BaseLimpezaBanc& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoBanc");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pTipoMovimento", "1"},
                     {"pTipoLancamento", "2"}});
    p.Executar();
}

void LimparBare(BaseLimpezaBanc& b) {
    auto& con = b.sessao->GetConexao();
    const std::vector<Variant> valores{Variant(1), Variant(fw::Data(2024, 1, 1)),
                                       Variant(fw::Data(2024, 12, 31))};
    fw::Transacao t(con);
    // The year's relation rows' (key, account) pairs taken once: correlated per entry, SQLite searches them
    // through the relations' key by company alone, every relation row for each entry.
    for (const char* lado : {"DEB", "CRED"})
        con.ExecuteDirect(
            fmt::format("update LCTOCTB set LCTOCONCIL{0} = '0' where CODIGOEMPRESA = :e and "
                        "(CHAVELCTOCTB, CONTACTB{0}) in (select R.CHAVELCTOCTB, R.CONTACTB from "
                        "CONCBANCLCTOBANC R where R.CODIGOEMPRESA = :e and R.DATALCTOBANC between :i and :f)",
                        lado),
            valores);
    con.ExecuteDirect(
        "delete from CONCBANCLCTOBANC where CODIGOEMPRESA = :e and DATALCTOBANC between :i and :f", valores);
    con.ExecuteDirect("delete from CONCBANCLCTO where CODIGOEMPRESA = :e and DATALCTOBANC between :i and :f",
                      valores);
    t.Confirmar();
}

// Untimed: what the side left, by company: lines, relation rows, flagged entries.
void ContarLimpezaBanc(BaseLimpezaBanc& b, const std::string& lado) {
    auto& con = b.sessao->GetConexao();
    std::string texto;
    for (const int empresa : {1, 2})
        for (const char* sql :
             {"select count(*) from CONCBANCLCTO where CODIGOEMPRESA = :e",
              "select count(*) from CONCBANCLCTOBANC where CODIGOEMPRESA = :e",
              "select count(*) from LCTOCTB where CODIGOEMPRESA = :e and (LCTOCONCILDEB = '2' or "
              "LCTOCONCILCRED = '2')"})
            texto += fmt::format("{}  ", con.ExecuteQuery(sql, {Variant(empresa)})->Valor(0, 0).AsInt64());
    b.restos[lado] = texto;
}

void ImprimirLimpezaBanc(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        nomes.push_back(fmt::format("{} clean-up {}", b->nome, Ctx().linhas));
    ImprimirContraBare(coletor, "operation (lines)", nomes, 1.5);
    fmt::print("left: company 1 lines, relation rows, flagged entries; company 2 the same\n");
    for (const auto& b : Ctx().bases) {
        for (const auto& [lado, texto] : b->restos)
            fmt::print("{} {:<10} {}\n", b->nome, lado, texto);
        if (b->restos.size() == 2 && b->restos.begin()->second != b->restos.rbegin()->second)
            fmt::print("{}: THE SIDES LEFT DIFFERENT DATA\n", b->nome);
        for (const auto& [lado, cpus] : b->cpuServidor)
            fmt::print("{} {:<10} server CPU ms per pass: {:.0f}\n", b->nome, lado, fmt::join(cpus, ", "));
    }
}

int RodarLimpezaBanc(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    PrepararLimpezaBanc();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        const auto nome = fmt::format("{} clean-up {}", b->nome, Ctx().linhas);
        const auto refazer = [b] { RefazerLimpezaBanc(*b); };
        Registrar(
            nome, refazer, [b] { MedirLimpezaBanc(*b, "process", [b] { LimparPeloProcesso(*b); }); }, false,
            [b] { ContarLimpezaBanc(*b, "process"); });
        Registrar(
            nome + " [bare]", refazer, [b] { MedirLimpezaBanc(*b, "bare", [b] { LimparBare(*b); }); }, false,
            [b] { ContarLimpezaBanc(*b, "bare"); });
    }
    RodarEImprimir(ImprimirLimpezaBanc);
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_limpeza_lcto_banc", argc, argv, RodarLimpezaBanc);
}
