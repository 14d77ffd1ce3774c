#pragma once
// What the benchmarks of one company's process against bare SQL share: the databases of the run (a SQLite
// file and, with VORN_BENCH_DB, a PostgreSQL schema of its own), each with the whole schema the program's
// libraries declare (the benchmark links them all) and its triggers on; the company with its fiscal year,
// cost centres and generated entries; and the run, which fills every database before any pass (a failure
// ends the program with its message), measures the process and its bare counterpart on each, and prints the
// ratios and whether both sides left the same state.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One database of the run and the end state each side left ("engine", "bare").
struct BancoProcesso {
    std::string nome; // "sqlite", "postgres"
    std::optional<EsquemaBench> esquema;
    std::filesystem::path arquivo; // SQLite
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;

    bool Pg() const { return esquema.has_value(); }
    fw::Conexao& Con() { return sessao->GetConexao(); }
};

// The measured pair and how to prepare and compare it. The benchmarks are "<database> <operacao>" and
// "<database> <operacao> [bare]".
struct ProcessoContraBare {
    std::string programa; // names the program in its error message
    std::string operacao;
    std::string titulo; // of the printed table
    std::string igual;  // what the comparison line says is the same, e.g. "same end state"
    double alvo = 1.5;
    // Fills the database (schema already made), once before any pass.
    std::function<void(BancoProcesso&)> preencher;
    // Each pass starts from the filled data: SQLite from a copy of the filled file, PostgreSQL from the
    // schema filled again. Otherwise `limpar` puts the data back before each pass.
    bool copiaPorPassagem = false;
    std::function<void(BancoProcesso&)> limpar;
    std::function<void(BancoProcesso&)> antesDoBare; // untimed, before the bare side's `limpar`
    std::function<void(BancoProcesso&)> motor;
    std::function<void(BancoProcesso&)> bare;
    // The end state a side left, taken untimed after it.
    std::function<std::string(fw::Conexao&)> estado;
    // Each side's peak memory over its pass, printed with the comparison.
    bool medirMemoria = false;
};

// ---- The company ----

// A date `dias` days (an SQL expression, negative before) after 01/01/2024.
inline std::string DiaDe2024Sql(bool pg, std::string_view dias) {
    return pg ? fmt::format("DATE '2024-01-01' + ({})", dias)
              : fmt::format("date('2024-01-01', ({}) || ' days')", dias);
}

// Company 1 with establishments 1..estabs, fiscal year 2024, using cost centres.
inline void CriarEmpresaBench(fw::Conexao& con, int estabs) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    auto estab = con.Preparar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, :e)");
    for (int e = 1; e <= estabs; ++e) {
        estab->BindTodos({e});
        estab->Executar();
    }
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1')");
}

// An account of company 1 ('LN'); type 1 title, 2 analytic.
inline void CriarContaBench(fw::Comando& insert, int codigo, const std::string& classif, int tipo) {
    insert.BindTodos({codigo, classif, tipo, "Conta " + classif});
    insert.Executar();
}
inline std::unique_ptr<fw::Comando> PrepararContaBench(fw::Conexao& con) {
    return con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                        "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, 'LN')");
}

// A chart of two groups (1 of debit, 2 of credit nature): titles 1 and 2, under them analytic accounts 1001..
// ("1.001"..) and 2001.. ("2.001"..).
inline void CriarPlanoDoisGruposBench(fw::Conexao& con, int contasGrupo1, int contasGrupo2) {
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    auto conta = PrepararContaBench(con);
    for (const auto& [grupo, contas] : {std::pair{1, contasGrupo1}, std::pair{2, contasGrupo2}}) {
        CriarContaBench(*conta, grupo, std::to_string(grupo), 1);
        for (int c = 1; c <= contas; ++c)
            CriarContaBench(*conta, grupo * 1000 + c, fmt::format("{}.{:03}", grupo, c), 2);
    }
}

// Histories 1..quantas, described "<descricao> <code>".
inline void CriarHistoricosBench(fw::Conexao& con, int quantas, const std::string& descricao) {
    auto historico =
        con.Preparar("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (:pCodigo, :pDescricao)");
    for (int h = 1; h <= quantas; ++h) {
        historico->BindTodos({h, fmt::format("{} {}", descricao, h)});
        historico->Executar();
    }
}

// The balance engine, created by name as the consultations create it, run on `parametros` (its saved values
// cleared first); its rows are its component "nClientDataSet".
inline fw::PtrDM RodarMotorSaldoBench(const std::vector<std::pair<std::string, std::string>>& parametros) {
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
    auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    motor.LimparParamsINI();
    motor.AplicarTextos(parametros);
    motor.Executar();
    return dm;
}

// Cost-centre groups 1 (debit nature) and 2 (credit nature), each with `porGrupo` centres "g.001".. of code
// g * 100 + 1...
inline void CriarCentrosBench(fw::Conexao& con, int porGrupo) {
    con.ExecuteDirect("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, "
                      "MASCGRUPO2) VALUES (1, 1, -1, '9.999', '9.999')");
    auto centro = con.Preparar("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                               "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, :d)");
    for (int g = 1; g <= 2; ++g) {
        centro->BindTodos({g, 1, std::to_string(g), fmt::format("Grupo {}", g)});
        centro->Executar();
        for (int i = 1; i <= porGrupo; ++i) {
            const auto classif = fmt::format("{}.{:03}", g, i);
            centro->BindTodos({g * 100 + i, 2, classif, "Centro " + classif});
            centro->Executar();
        }
    }
}

// How entry I (0-based) of the generated ones is made: SQL expressions of I.
struct LancamentosBench {
    std::int64_t quantos = 0;
    std::string estab;
    std::string dias; // after 01/01/2024
    std::string debito;
    std::string credito;
    std::string valor = "1 + (I % 99991) / 100.0";
    std::string tipo = "'LN'";
    std::string historico = "NULL";
    std::string complemento = "NULL";
};

// The entries of company 1 (of `tipo`, 'LN' by default; origin '01') with keys from the company's sequence,
// the sequence moved past them, and the stored balances written in one bulk pass. Returns the first key.
inline std::int64_t GerarLancamentosBench(fw::Conexao& con, bool pg, const LancamentosBench& l) {
    const auto primeira = vorn::ProximaChaveLctoCtb(con, 1);
    con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(1), primeira + l.quantos - 1);
    vorn::LoteSaldoCtb lote(con, 1, primeira, primeira + l.quantos - 1);
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {}) "
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, "
                    "CODIGOORIGLCTOCTB) SELECT 1, {} + I, {}, {}, {}, {}, {}, {}, {}, {}, '01' FROM SEQ",
                    l.quantos, primeira, l.estab, DiaDe2024Sql(pg, l.dias), l.debito, l.credito, l.valor,
                    l.tipo, l.historico, l.complemento));
    lote.Concluir();
    return primeira;
}

// Two cost-centre lines per entry of company 1: the debit side's in centre 101, the credit side's in 201.
inline void DuasLinhasPorLancamentoBench(fw::Conexao& con) {
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101, CONTACTBDEB, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 UNION ALL SELECT CODIGOEMPRESA, CHAVELCTOCTB, -1, "
        "201, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
}

// The values of the first row of a query as one text ("-" for null); a query without rows says so.
inline std::string PrimeiraLinhaBench(fw::Conexao& con, const std::string& sql) {
    const auto rs = con.ExecuteQuery(sql);
    if (rs->Linhas().empty()) return "(no rows) ";
    std::string r;
    for (const auto& v : rs->Linhas().front())
        r += (v.IsNull() ? std::string("-") : v.AsString()) + " ";
    return r;
}

// ---- The run ----

// An administrator's session, company 1 active, questions answered as each pass scripts them.
inline std::unique_ptr<fw::Sessao> AbrirSessaoProcesso(std::unique_ptr<fw::Conexao> con) {
    auto s = std::make_unique<fw::Sessao>(std::move(con));
    s->GetUsuario().administrador = true;
    s->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    s->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    return s;
}

namespace detalhe {

inline std::unique_ptr<fw::Conexao> AbrirBancoProcesso(const BancoProcesso& b) {
    return fw::Conexao::Abrir(b.Pg() ? b.esquema->Url() : "sqlite:" + b.arquivo.string());
}

// The schema and the data, in a fresh database; on SQLite into a file that only takes the final name once
// filled, so that no pass ever starts from half-made data.
inline void PreencherProcesso(const ProcessoContraBare& p, BancoProcesso& b) {
    b.sessao.reset();
    const auto destino = b.arquivo;
    if (b.Pg())
        b.esquema->Recriar();
    else
        b.arquivo = destino.string() + ".enchendo";
    b.sessao = AbrirSessaoProcesso(AbrirBancoProcesso(b));
    fw::GarantirEsquema(b.Con());
    {
        fw::Transacao t(b.Con());
        p.preencher(b);
        t.Confirmar();
    }
    b.Con().ExecuteDirect("ANALYZE");
    if (b.Pg()) return;
    b.sessao.reset();
    std::filesystem::rename(b.arquivo, destino);
    b.arquivo = destino;
    b.sessao = AbrirSessaoProcesso(AbrirBancoProcesso(b));
}

// The filled data again, for a pass of its own.
inline void RestaurarProcesso(const ProcessoContraBare& p, BancoProcesso& b,
                              const std::filesystem::path& modelo, bool& recemPreenchido) {
    if (b.Pg()) {
        if (!recemPreenchido) PreencherProcesso(p, b);
        recemPreenchido = false;
        return;
    }
    b.sessao.reset();
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(b.arquivo.string() + sufixo);
    std::filesystem::copy_file(modelo, b.arquivo);
    b.sessao = AbrirSessaoProcesso(AbrirBancoProcesso(b));
}

struct Rodada {
    const ProcessoContraBare* p = nullptr;
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BancoProcesso>> bancos;
    std::map<const BancoProcesso*, std::filesystem::path> modelos; // SQLite, with copiaPorPassagem
    std::map<const BancoProcesso*, bool> recemPreenchidos;         // PostgreSQL, with copiaPorPassagem
};

inline void AntesDoLado(Rodada& r, BancoProcesso& b) {
    if (r.p->copiaPorPassagem)
        RestaurarProcesso(*r.p, b, r.modelos[&b], r.recemPreenchidos[&b]);
    else if (r.p->limpar)
        r.p->limpar(b);
}

inline void RegistrarLados(Rodada& r, BancoProcesso& b) {
    const auto& p = *r.p;
    Registrar(
        b.nome + " " + p.operacao, [&r, &b] { AntesDoLado(r, b); }, [&p, &b] { p.motor(b); }, p.medirMemoria,
        [&p, &b] { b.estados["engine"] = p.estado(b.Con()); });
    Registrar(
        b.nome + " " + p.operacao + " [bare]",
        [&r, &b] {
            if (r.p->antesDoBare) r.p->antesDoBare(b);
            AntesDoLado(r, b);
        },
        [&p, &b] { p.bare(b); }, p.medirMemoria, [&p, &b] { b.estados["bare"] = p.estado(b.Con()); });
}

inline void ImprimirLados(const Rodada& r, const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : r.bancos)
        nomes.push_back(b->nome + " " + r.p->operacao);
    ImprimirContraBare(coletor, r.p->titulo, nomes, r.p->alvo);
    for (const auto& b : r.bancos) {
        const auto m = b->estados.find("engine");
        const auto d = b->estados.find("bare");
        if (m == b->estados.end() || d == b->estados.end()) continue;
        fmt::print("{}: engine {}\n{}: bare   {}\n{}: {}: {}\n", b->nome, m->second, b->nome, d->second,
                   b->nome, r.p->igual, m->second == d->second ? "yes" : "NO");
    }
    for (const auto& [nome, m] : MemoriasMedidas())
        fmt::print(
            "{}: peak resident set {:.1f} MB ({:.1f} MB over the pass's start), SQLite's own peak {:.1f} "
            "MB\n",
            nome, m.picoRssMb, m.acimaDoInicioMb, m.picoSQLiteMb);
}

inline int Rodar(const ProcessoContraBare& p, int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Rodada r;
    r.p = &p;
    r.bancos.push_back(std::make_unique<BancoProcesso>());
    r.bancos.back()->nome = "sqlite";
    r.bancos.back()->arquivo = r.pasta.Caminho() / "trabalho.db";
    if (const auto url = UrlPostgres(); !url.empty()) {
        r.bancos.push_back(std::make_unique<BancoProcesso>());
        r.bancos.back()->nome = "postgres";
        r.bancos.back()->esquema.emplace(url, p.programa);
    }
    for (auto& b : r.bancos) {
        if (p.copiaPorPassagem && !b->Pg()) {
            b->arquivo = r.pasta.Caminho() / "modelo.db";
            PreencherProcesso(p, *b);
            b->sessao.reset();
            r.modelos[b.get()] = b->arquivo;
            b->arquivo = r.pasta.Caminho() / "trabalho.db";
        } else {
            PreencherProcesso(p, *b);
            r.recemPreenchidos[b.get()] = true;
        }
        RegistrarLados(r, *b);
    }
    RodarEImprimir([&r](const Coletor& c) { ImprimirLados(r, c); });
    for (auto& b : r.bancos)
        b->sessao.reset();
    return 0;
}

} // namespace detalhe

// The program's main: fills, measures and prints; an error ends it with a message that names the program.
inline int RodarProcessoContraBare(const ProcessoContraBare& p, int argc, char** argv) {
    try {
        return detalhe::Rodar(p, argc, argv);
    } catch (const std::exception& e) {
        fmt::print(stderr, "{}: {}\n", p.programa, e.what());
        return 1;
    }
}

} // namespace bench
