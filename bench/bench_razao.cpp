// The ledger (TVornDPConsultaContaCtb, created by name as its callers do) of every account of a company for
// a year of VORN_BENCH_ROWS entries (1,000,000 by default, each listed under its debit and its credit
// account), streamed to its CSV file, in a SQLite file; against one bare SQL query giving the same entry
// lines with the running balance by a window function, its rows written to a CSV file by hand. The peak
// resident memory of each pass shows whether the export holds the year in memory.
// Target: within 1.5x of the bare query; cost linear from 100,000 to 1,000,000 entries (run twice with
// VORN_BENCH_ROWS); memory flat while streaming.

#include "bench/ApoioBench.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using bench::AbrirSQLiteComoCamada;
using bench::Coletor;
using bench::LinhasPedidas;
using bench::MemoriasMedidas;
using bench::PastaTemporaria;
using bench::PrepararSQLite;

// Besides sizing the chart, this feeds the entry formula: entry i debits 1001 + (i * 7919) % 500
// and credits the account 1 + i % 499 places further on, wrapping round, so the two cannot
// coincide. Entry 1 debits 1420 (7919 % 500 = 419) and credits 1422. The value must be at least 2,
// because the formula also divides by it minus one.
constexpr int kContasRazao = 500;

// State shared by the preparation, both passes and the report. Members are destroyed in reverse
// order of declaration, so the scope goes before the session it was built on, and the session
// before the folder holding its database file.
struct ContextoRazao {
    PastaTemporaria pasta;
    std::size_t lancamentos = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::EscopoSessao> escopo;
    std::int64_t linhasRazao = 0;
    std::int64_t linhasBare = 0;
};

// Built on the first call, so the temporary folder belongs to the first use and not to program
// load.
ContextoRazao& CtxRazao() {
    static ContextoRazao ctx;
    return ctx;
}

void PrepararRazao() {
    auto& ctx = CtxRazao();
    ctx.lancamentos = LinhasPedidas();
    ctx.sessao = std::make_unique<fw::Sessao>(
        fw::Conexao::Abrir("sqlite:" + (ctx.pasta.Caminho() / "razao.db").string()));
    ctx.escopo = std::make_unique<fw::EscopoSessao>(*ctx.sessao);
    auto& con = ctx.sessao->GetConexao();
    std::vector<fw::TabelaDef> tabelas;
    for (const char* nome :
         {"EMPRESA", "ESTAB", "PLANOESPEC", "PLANOESPECIDIOMA", "CFGPLANOESPEC", "CFGEMPRESACTB",
          "CFGPLANOPADRAO", "OPCAOIFRS", "OPCAOMOEDAFUNCIONAL", "SALDOCTB", "SALDOCTBMENSAL",
          "SALDOCTBMESDEFASADO", "SALDOCTBMENSALHIST", "LCTOCTB", "LCTOCTBPARTICIPANTE", "PARTICIPANTE",
          "USUARIO", "HISTORICOCTB", "IMPLSALDOCTB"}) {
        // This is a copy, so clearing its triggers leaves the registered definition as it was. The
        // name must be a registered one, since the result is dereferenced directly.
        auto t = *fw::RegistroEsquema::Instancia().Achar(nome);
        // The year starts the books: no stored balance is read before it.
        t.gatilhos.clear();
        tabelas.push_back(std::move(t));
    }
    fw::GarantirEsquema(con, tabelas);
    // One transaction around the whole load: outside it SQLite would commit each account insert on
    // its own.
    con.StartTransaction();
    // The natures 1, -1, -1, 1 make balances of groups 1 and 4 grow with debits and those of
    // groups 2 and 3 with credits; the bare query reads the same row for its signs.
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')",
          "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz')",
          "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
          "VALUES "
          "(1, 1, -1, -1, 1)",
          "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (1, 'ANA')",
          "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Pagamento conforme "
          "documento')"})
        con.ExecuteDirect(sql);
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA, TIPOCONTROLECONTABIL) VALUES (1, :pC, :pT, :pCl, :pD, 'LN')");
    // The values are listed in the order of the statement's parameters, and one prepared statement
    // serves every account.
    const auto gravar = [&](std::int64_t codigo, int tipo, const std::string& classif) {
        conta->BindTodos(
            {fw::Variant(codigo), fw::Variant(tipo), fw::Variant(classif), fw::Variant("Conta " + classif)});
        conta->Executar();
    };
    // Group accounts 1 to 4 receive no entries, whose account codes start at 1001.
    for (int g = 1; g <= 4; ++g)
        gravar(g, 1, std::to_string(g));
    // Accounts go round the four groups: a = 0 gives 1001 "1.001", a = 5 gives 1006 "2.002", a =
    // 499 gives 1500 "4.125".
    for (int a = 0; a < kContasRazao; ++a)
        gravar(1001 + a, 2, fmt::format("{}.{:03}", a % 4 + 1, a / 4 + 1));
    // Entries spread over the year, each between two different accounts.
    con.ExecuteDirect(
        fmt::format(
            "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < :pN) "
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, "
            "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, CODIGOUSUARIO) "
            "SELECT 1, i, 1, date('2024-01-01', '+' || (i % 366) || ' days'), 1001 + (i * 7919) % {0}, "
            "1001 + ((i * 7919) % {0} + 1 + (i % ({0} - 1))) % {0}, round(((i * 37) % 100000) / 100.0 + 1, "
            "2), 'LN', "
            "'CB', 1, 'doc ' || i, 1 FROM s",
            kContasRazao),
        {fw::Variant(static_cast<long long>(ctx.lancamentos))});
    // The bare pass opens a connection of its own and sees these rows only once they are
    // committed.
    con.Commit();
    // Run after the load, because the planner statistics are taken from the rows present; they are
    // stored in the file, so both connections can use them.
    con.ExecuteDirect("ANALYZE");
}

void RazaoStreaming() {
    auto& ctx = CtxRazao();
    auto& dp =
        ctx.sessao->Servico<fw::Instancias>().CriarDMComo<fw::TnDMPowerParam>("TVornDPConsultaContaCtb");
    // The entries' day offset, i % 366, runs from 0 to 365, which in the leap year 2024 is 1
    // January to 31 December, so this period takes in every entry.
    dp.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "2024-01-01"}, {"pDataFinal", "2024-12-31"}});
    // The screen's command "Exportar CSV"; the file is named in its message.
    dp.ExecutarAction("nActExportarDadosCSV");
    const auto mensagens = dp.ControleMensagem().ParaTexto();
    // This must match the text of the export's message exactly, with its final space, as the path
    // is taken from the character right after it.
    const std::string marca = "Dados da consulta gerados em: ";
    const auto pos = mensagens.find(marca);
    // Without the marker there is no file to count, so the messages themselves become the error
    // text.
    if (pos == std::string::npos) throw std::runtime_error(mensagens);
    // The path runs from the end of the marker to the end of its line: with the 30-character
    // marker at 0 and the newline at 42, 12 characters are taken. If no newline follows, the count
    // becomes huge and substr stops at the end of the text.
    const std::filesystem::path arquivo =
        mensagens.substr(pos + marca.size(), mensagens.find('\n', pos) - pos - marca.size());
    std::ifstream f(arquivo, std::ios::binary);
    // Counted through the stream buffer, so the file is not loaded whole and adds little to the
    // peak memory being measured.
    ctx.linhasRazao = std::count(std::istreambuf_iterator<char>(f), {}, '\n');
    // The export's folder is the process's own temporary one, which outlives the run.
    f.close();
    std::filesystem::remove(arquivo);
    // Destroys by name the instance created above; dp must not be used after this.
    fw::DestruirDM("TVornDPConsultaContaCtb");
}

// Both sides of each entry with the running balance per account in the ledger's order 1, read and written.
void RazaoBare() {
    auto& ctx = CtxRazao();
    const auto db = AbrirSQLiteComoCamada(ctx.pasta.Caminho() / "razao.db");
    // Mapped, as the ledger reads the file.
    bench::ExecSQLite(db.get(), fmt::format("PRAGMA mmap_size = {}", fw::kMapaArquivoSQLiteBytes).c_str());
    // Template for one side of the entries: {0} is the column of the account being listed, {1} the
    // side's letter and {2} the column of the opposite account. The LEFT JOIN keeps entries whose
    // history code has no match.
    const char* lado =
        "SELECT C.{0} CONTA, PE.CLASSIFCONTA CLASSIF, C.CHAVELCTOCTB CHAVE, C.DATALCTOCTB DATA, '{1}' "
        "ORIGEM, "
        "C.VALORLCTOCTB VALOR, C.{2} CONTRA, H.DESCRHISTCTB || ' ' || C.COMPLHIST HIST, "
        "CASE substr(PE.CLASSIFCONTA, 1, 1) WHEN '1' THEN CFG.NATURGRUPO1 WHEN '2' THEN CFG.NATURGRUPO2 "
        "WHEN '3' THEN CFG.NATURGRUPO3 ELSE CFG.NATURGRUPO4 END NAT FROM LCTOCTB C JOIN PLANOESPEC PE ON "
        "PE.CODIGOEMPRESA = C.CODIGOEMPRESA AND PE.CONTACTB = C.{0} JOIN CFGPLANOESPEC CFG ON "
        "CFG.CODIGOEMPRESA = C.CODIGOEMPRESA LEFT JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = C.CODIGOHISTCTB "
        "WHERE C.CODIGOEMPRESA = 1 AND C.DATALCTOCTB BETWEEN '2024-01-01' AND '2024-12-31' AND "
        "C.TIPOLANCAMENTO IN ('LN', 'LS')";
    // An amount is added when its side agrees with the account's nature and subtracted otherwise:
    // in a group 2 account (nature -1) a credit of 100 gives +100 and a debit of 30 then leaves
    // 70. The window's order must stay equal to the outer order within an account, or the balances
    // would not follow the lines as written. Within a day, the amounts that increase the balance
    // come first.
    const auto sql = fmt::format(
        "SELECT DATA, CHAVE, HIST, CONTRA, VALOR, ORIGEM, SUM(CASE WHEN (ORIGEM = 'D') = (NAT = 1) THEN "
        "VALOR "
        "ELSE -VALOR END) OVER (PARTITION BY CONTA ORDER BY DATA, (ORIGEM = 'D') = (NAT = 1) DESC, ORIGEM, "
        "CHAVE ROWS UNBOUNDED PRECEDING) FROM ({} UNION ALL {}) ORDER BY CLASSIF, CONTA, DATA, "
        "(ORIGEM = 'D') = (NAT = 1) DESC, ORIGEM, CHAVE",
        fmt::format(fmt::runtime(lado), "CONTACTBDEB", "D", "CONTACTBCRED"),
        fmt::format(fmt::runtime(lado), "CONTACTBCRED", "C", "CONTACTBDEB"));
    auto st = PrepararSQLite(db.get(), sql);
    // Each pass overwrites the file. Binary mode keeps the "\r\n" written below from being
    // translated on Windows.
    std::ofstream saida(ctx.pasta.Caminho() / "bare.csv", std::ios::binary | std::ios::trunc);
    std::string linha;
    std::int64_t linhas = 0;
    char numero[64];
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        linha.clear();
        for (int c = 0; c < 4; ++c) {
            // A null, such as the history text when either of its parts is null, is written as an
            // empty quoted field.
            const auto* texto = sqlite3_column_text(st.get(), c);
            linha += '"';
            if (texto) linha += reinterpret_cast<const char*>(texto);
            linha += "\";";
        }
        // The side's letter is joined to the amount in one field, so a debit of 12.5 becomes
        // "12.50D".
        std::snprintf(numero, sizeof numero, "\"%.2f%s\";", sqlite3_column_double(st.get(), 4),
                      reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 5)));
        linha += numero;
        std::snprintf(numero, sizeof numero, "\"%.2f\";", sqlite3_column_double(st.get(), 6));
        linha += numero;
        linha += "\r\n";
        saida << linha;
        ++linhas;
    }
    // Every entry falls in the period and both its accounts exist, so this is twice the number of
    // entries.
    ctx.linhasBare = linhas;
}

// The labels must equal those given to bench::Registrar in RodarRazao, since results are looked up
// by them. A pass without a result prints NOT RUN, and a ratio needs both sides.
void ImprimirRazao(const Coletor& coletor) {
    auto& ctx = CtxRazao();
    const auto a = coletor.Ms("ledger to CSV");
    const auto b = coletor.Ms("ledger to CSV [bare]");
    const auto ca = coletor.CpuMs("ledger to CSV");
    const auto cb = coletor.CpuMs("ledger to CSV [bare]");
    fmt::print("\nledger of {} accounts, {} entries\n", kContasRazao, ctx.lancamentos);
    fmt::print("{:<24} {:>10} {:>10} {:>8} {:>10}\n", "", "ms", "bare ms", "ratio", "CPU ratio");
    fmt::print("{:<24} {:>10} {:>10} {:>8} {:>10}\n", "ledger to CSV",
               a ? fmt::format("{:.1f}", *a) : "NOT RUN", b ? fmt::format("{:.1f}", *b) : "NOT RUN",
               a && b ? fmt::format("{:.2f}x", *a / *b) : "",
               ca && cb ? fmt::format("{:.2f}x", *ca / *cb) : "");
    fmt::print("lines: ledger {} (with header and account lines), bare {}\n", ctx.linhasRazao,
               ctx.linhasBare);
    for (const auto& [nome, m] : MemoriasMedidas())
        fmt::print("{:<24} peak RSS {:.1f} MB, {:.1f} MB above the start\n", nome, m.picoRssMb,
                   m.acimaDoInicioMb);
}

// Arguments are checked before the costly load, so an unknown one ends the program with code 2 and
// no database built. The data must be ready before the passes run.
int RodarRazao(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    PrepararRazao();
    bench::Registrar("ledger to CSV", RazaoStreaming, RazaoStreaming, true);
    bench::Registrar("ledger to CSV [bare]", RazaoBare, RazaoBare, true);
    bench::RodarEImprimir(ImprimirRazao);
    // The scope refers to the session and so is released first; both go here, ahead of the static
    // context's destruction at exit.
    CtxRazao().escopo.reset();
    CtxRazao().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_razao", argc, argv, RodarRazao);
}
