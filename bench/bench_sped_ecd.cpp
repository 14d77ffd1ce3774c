// The ECD preparation over a year of one company's entries in a SQLite file (60 % two-sided, the rest
// one-sided pairs that balance on their day), balance triggers on, each side on a fresh copy of one model:
//
// - numbering: the automatic transaction numbering of VORN_BENCH_ROWS / 2 entries without a number (500,000
//   by default) against one set-based UPDATE giving each entry a number computed beforehand (target 2x);
// - renumbering: VORN_BENCH_ROWS numbered entries (1,000,000) renumbered from 1 against one UPDATE from a
//   window function (target 1.5x);
// - LANCA.TXT of VORN_BENCH_ROWS entries against the bare query walked with the driver and its lines written
//   (target 1.5x);
// each also at a tenth of the entries, for the growth (linear: about 10x).

#include "bench/ModeloLctoBench.h"
#include "core/audit_sped/ArquivosSINCO.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace bench;

// Times three jobs over one company's ledger entries, each against a hand-written SQL or driver
// counterpart. The entries are first built into model databases, one per size and per numbered or
// unnumbered state, and these are not changed afterwards. Before a step runs, its preparation
// copies a model over one working database and opens the session that the step, and the count
// taken after it, find in the shared context. A step therefore relies on its own preparation
// having run last. Timings reach the printer through the collector, keyed by operation name and
// size, while the context carries what each side left behind.
struct ContextoSpedEcd {
    // Declared before the session, so it is destroyed after it: the database inside is closed
    // first.
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t linhas = 0;
    // What each side left in the database or file, by operation name, printed at the end so that
    // the two sides can be compared.
    std::map<std::string, std::string> restos;

    // The count and the state are both in the name, so numbered and unnumbered models of equal
    // size stay apart: 1000 numbered entries give modelo-1000-n.db.
    std::filesystem::path Modelo(std::size_t n, bool numerado) const {
        return pasta.Caminho() / fmt::format("modelo-{}-{}.db", n, numerado ? "n" : "s");
    }
    // One path for every copy, so only one session at a time may have it open.
    std::filesystem::path Banco() const { return pasta.Caminho() / "b.db"; }
    std::filesystem::path Saida() const { return pasta.Caminho() / "saida"; }
};

ContextoSpedEcd& CtxSpedEcd() {
    static ContextoSpedEcd ctx;
    return ctx;
}

// Entry I: two-sided when I % 5 < 3; else a debit (I % 5 == 3) and the credit of the same value the next key
// gives, on one day. Numbered entries carry sparse numbers, the pair's shared.
void CriarModeloSpedEcd(std::size_t n, bool numerado) {
    const auto arquivo = CtxSpedEcd().Modelo(n, numerado);
    // The inserts below would repeat their keys in a model already built.
    if (std::filesystem::exists(arquivo)) return;
    fw::Sessao sessao(fw::Conexao::Abrir("sqlite:" + arquivo.string()));
    auto& con = sessao.GetConexao();
    fw::GarantirEsquema(con);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Bench')");
    // Accounts 1001 to 3000 take the debits and 3001 to 3500 the credits, matching the 1001 + I %
    // 2000 and 3001 + I % 500 of the entries below.
    con.ExecuteDirect(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1001 UNION ALL SELECT I + 1 FROM SEQ WHERE I < 3500) INSERT INTO "
        "PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) SELECT 1, I, 2, CASE WHEN "
        "I <= 3000 THEN '1.1.' ELSE '2.1.' END || I, 'Conta ' || I FROM SEQ");
    con.ExecuteDirect(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < 50) INSERT "
        "INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) SELECT I, 'Histórico ' || I FROM SEQ");
    // The day comes from I / 5, so keys 5k to 5k + 4 share it and a pair never straddles two days;
    // 366 covers the leap year 2024. Entries 8 and 9 both fall on 2024-01-02 with value 3.08 and,
    // when numbered, transaction 56: 8 debits account 1009 and 9 credits account 3010.
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) "
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOUSUARIO, "
        "CODIGOORIGLCTOCTB, "
        "TRANSCTB) SELECT 1, I, 1, date('2024-01-01', '+' || ((I / 5) % 366) || ' days'), 'LN', CASE WHEN I "
        "% 5 = 4 THEN NULL ELSE 1001 + I % 2000 END, CASE WHEN I % 5 = 3 THEN NULL ELSE 3001 + I % 500 END, "
        "1 + I % 50, 'NF ' || I, ((CASE WHEN I % 5 = 4 THEN I - 1 ELSE I END) % 99991) / 100.0 + 3, 1, 'LC', "
        "{} FROM SEQ",
        n, numerado ? "7 * (CASE WHEN I % 5 = 4 THEN I - 1 ELSE I END)" : "NULL"));
    con.Commit();
    // The statistics are stored in the database file, so each copy inherits them without paying
    // for its own ANALYZE.
    con.ExecuteDirect("ANALYZE");
}

void CopiarSpedEcd(std::size_t n, bool numerado) {
    auto& ctx = CtxSpedEcd();
    // The previous session holds the working file open and has to let go of it before the file is
    // replaced.
    ctx.sessao.reset();
    ctx.sessao = AbrirCopiaBench(ctx.Modelo(n, numerado), ctx.Banco());
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    // The scripted answers belong to the session, so each new copy needs them again; they let both
    // processes run with nobody at the keyboard.
    for (const char* pergunta : {"GerarTransCtbAutoConfirma", "RenumerarTransCtbConfirma"})
        dialogos->Responder(pergunta, 0);
    ctx.sessao->SetDialogos(std::move(dialogos));
}

// Runs either process by class name on the current copy. The period spans every day the model
// uses, so no entry is left out, and a class that is not a TnDMPowerParam ends in std::bad_cast.
void RodarProcessoSpedEcd(const char* classe) {
    auto& sessao = *CtxSpedEcd().sessao;
    fw::EscopoSessao escopo(sessao);
    auto dm = fw::CriarDMNovo(classe);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    p.Executar();
}

// COUNT of the column skips NULL, so the first figure shows how many entries got a number and the
// second how many groups they form. With 500,000 entries the bare numbering leaves 400,000
// transactions, since one entry in five shares its neighbour's number.
void ContarSpedEcd(const std::string& lado) {
    auto& con = CtxSpedEcd().sessao->GetConexao();
    const auto rs = con.ExecuteQuery("SELECT COUNT(TRANSCTB), COUNT(DISTINCT TRANSCTB), MAX(TRANSCTB) FROM "
                                     "LCTOCTB WHERE CODIGOEMPRESA = 1");
    CtxSpedEcd().restos[lado] =
        fmt::format("numbered {}, transactions {}, highest {}", rs->Valor(0, 0).AsInt64(),
                    rs->Valor(0, 1).AsInt64(), rs->Valor(0, 2).AsString());
}

// The numbers the numbering gives, worked out beforehand: a two-sided entry alone, a pair together.
void PrepararNumerosSpedEcd() {
    auto& con = CtxSpedEcd().sessao->GetConexao();
    // Created in the working copy and not in the model, so the next copy starts without it. The
    // integer primary key is SQLite's row id, which makes the UPDATE's lookup by entry a direct
    // one.
    con.ExecuteDirect("CREATE TABLE NUMEROSBENCH (CHAVE INTEGER PRIMARY KEY, NUMERO INTEGER)");
    con.ExecuteDirect("INSERT INTO NUMEROSBENCH SELECT CHAVELCTOCTB, CASE WHEN CHAVELCTOCTB % 5 = 4 THEN "
                      "CHAVELCTOCTB - 1 ELSE CHAVELCTOCTB END FROM LCTOCTB");
}

void NumerarNuaSpedEcd() {
    auto& con = CtxSpedEcd().sessao->GetConexao();
    fw::Transacao transacao(con);
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET TRANSCTB = N.NUMERO FROM NUMEROSBENCH N WHERE LCTOCTB.CODIGOEMPRESA = "
        "1 AND LCTOCTB.CHAVELCTOCTB = N.CHAVE");
    // The commit belongs to the measured step, so the cost of making the changes durable counts
    // too.
    transacao.Confirmar();
}

void RenumerarNuaSpedEcd() {
    auto& con = CtxSpedEcd().sessao->GetConexao();
    fw::Transacao transacao(con);
    // DENSE_RANK gives equal numbers the same rank and leaves no gaps, so pairs stay together: 7,
    // 14, 21, 21, 35 become 1, 2, 3, 3, 4. The last condition spares rows that already hold their
    // rank.
    con.ExecuteDirect("UPDATE LCTOCTB SET TRANSCTB = R.N FROM (SELECT CHAVELCTOCTB CHAVE, DENSE_RANK() OVER "
                      "(ORDER BY TRANSCTB) N FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND DATALCTOCTB BETWEEN "
                      "'2024-01-01' AND '2024-12-31') R WHERE LCTOCTB.CODIGOEMPRESA = 1 AND "
                      "LCTOCTB.CHAVELCTOCTB = R.CHAVE AND LCTOCTB.TRANSCTB <> R.N");
    transacao.Confirmar();
}

void LancaSpedEcd() {
    auto& ctx = CtxSpedEcd();
    // The bare side writes into this directory too and does not create it, so this step has to
    // come before it.
    std::filesystem::create_directories(ctx.Saida());
    fw::EscopoSessao escopo(*ctx.sessao);
    vorn::ParametrosSINCO p{.empresa = 1,
                            .estabs = "1",
                            .dataInicial = fw::Data(2024, 1, 1),
                            .dataFinal = fw::Data(2024, 12, 31)};
    const auto r = vorn::GerarLancamentosSINCO(*ctx.sessao, p, ctx.Saida());
    // The key carries no size, so the count of the latest run replaces the earlier one.
    ctx.restos["LANCA.TXT"] = fmt::format("{} lines", r.arquivos.at(0).linhas);
}

// The same rows read with the driver and each side written as a fixed-width line.
void LancaNuaSpedEcd() {
    auto& ctx = CtxSpedEcd();
    auto db = AbrirSQLiteComoCamada(ctx.Banco());
    sqlite3_stmt* bruto = nullptr;
    // The left joins keep one-sided entries, whose missing account gives a NULL classification
    // that the loop tests. Rows come by date, then by key.
    if (sqlite3_prepare_v2(
            db.get(),
            "SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, PD.CLASSIFCONTA, PC.CLASSIFCONTA, "
            "L.CONTACTBDEB, L.CONTACTBCRED, H.DESCRHISTCTB, L.COMPLHIST FROM LCTOCTB L LEFT JOIN PLANOESPEC "
            "PD "
            "ON PD.CODIGOEMPRESA = L.CODIGOEMPRESA AND PD.CONTACTB = L.CONTACTBDEB LEFT JOIN PLANOESPEC PC "
            "ON "
            "PC.CODIGOEMPRESA = L.CODIGOEMPRESA AND PC.CONTACTB = L.CONTACTBCRED LEFT JOIN HISTORICOCTB H ON "
            "H.CODIGOHISTCTB = L.CODIGOHISTCTB WHERE L.CODIGOEMPRESA = 1 AND L.CODIGOESTAB IN (1) AND "
            "L.DATALCTOCTB BETWEEN '2024-01-01' AND '2024-12-31' ORDER BY 2, 1",
            -1, &bruto, nullptr) != SQLITE_OK)
        FalhaSQLite(db.get());
    ComandoSQLite consulta(bruto);
    std::unique_ptr<FILE, int (*)(FILE*)> saida(std::fopen((ctx.Saida() / "BARE.TXT").c_str(), "wb"),
                                                &std::fclose);
    std::string linha;
    // The view points into SQLite's own memory and holds only until the next sqlite3_step, so
    // nothing may keep it past the current row. NULL reads as empty text.
    const auto texto = [&](int c) {
        const auto* t = sqlite3_column_text(consulta.get(), c);
        return t ? std::string_view(reinterpret_cast<const char*>(t)) : std::string_view();
    };
    while (sqlite3_step(consulta.get()) == SQLITE_ROW) {
        // Whole cents: adding 0.5 before the cut rounds to nearest, so a 3.08 held as slightly
        // less still gives 308. This holds for values of zero or more, and the model's start at
        // 3.00.
        const auto valor = static_cast<long long>(sqlite3_column_double(consulta.get(), 2) * 100 + 0.5);
        const auto data = texto(1);
        const auto historico = fmt::format("{} {}", texto(7), texto(8));
        // Writes one side of the entry, or nothing if that side has no account. The ISO date is
        // turned round, 2024-01-02 into 02012024, and a one-sided entry leaves the counterpart
        // field blank. The widths only pad: a longer text would push the later fields along.
        const auto lado = [&](int classif, int conta, int outraClassif, int outra, char natureza) {
            if (sqlite3_column_type(consulta.get(), classif) == SQLITE_NULL) return;
            linha.clear();
            fmt::format_to(std::back_inserter(linha), "{}{}{}{:<28}{:<28}{:<28}{:017}{}{:<24}{:<150}\r\n",
                           data.substr(8, 2), data.substr(5, 2), data.substr(0, 4),
                           fmt::format("{}{}", texto(classif), texto(conta)), "",
                           fmt::format("{}{}", texto(outraClassif), texto(outra)), valor, natureza, "",
                           historico);
            std::fwrite(linha.data(), 1, linha.size(), saida.get());
        };
        // Columns 3 and 5 are the debit's classification and account, 4 and 6 the credit's. Five
        // consecutive entries give eight lines: two for each of the three two-sided ones and one
        // for each half of the pair.
        lado(4, 6, 3, 5, 'C');
        lado(3, 5, 4, 6, 'D');
    }
}

// Registration and printing must both build names here, since a result is looked up by the exact
// text, such as "numbering 500000".
std::string NomeSpedEcd(const char* operacao, std::size_t n) {
    return fmt::format("{} {}", operacao, n);
}

// Registers the three operations and their bare sides for one size. The models for n / 2
// unnumbered and n numbered entries must exist by the time the steps run, because each preparation
// copies one of them.
void RegistrarSpedEcd(std::size_t n) {
    const auto numeracao = n / 2;
    Registrar(
        NomeSpedEcd("numbering", numeracao), [=] { CopiarSpedEcd(numeracao, false); },
        [] { RodarProcessoSpedEcd("TVornDPGerarTransCtbAuto"); }, false,
        [=] { ContarSpedEcd(NomeSpedEcd("numbering", numeracao)); });
    Registrar(
        NomeSpedEcd("numbering", numeracao) + " [bare]",
        [=] {
            // The numbers are worked out in the preparation, so the bare step is charged for the
            // UPDATE alone.
            CopiarSpedEcd(numeracao, false);
            PrepararNumerosSpedEcd();
        },
        [] { NumerarNuaSpedEcd(); }, false,
        [=] { ContarSpedEcd(NomeSpedEcd("numbering", numeracao) + " [bare]"); });
    Registrar(
        NomeSpedEcd("renumbering", n), [=] { CopiarSpedEcd(n, true); },
        [] { RodarProcessoSpedEcd("TVornDPRenumerarTransCtb"); }, false,
        [=] { ContarSpedEcd(NomeSpedEcd("renumbering", n)); });
    Registrar(
        NomeSpedEcd("renumbering", n) + " [bare]", [=] { CopiarSpedEcd(n, true); },
        [] { RenumerarNuaSpedEcd(); }, false,
        [=] { ContarSpedEcd(NomeSpedEcd("renumbering", n) + " [bare]"); });
    Registrar(
        NomeSpedEcd("LANCA.TXT", n), [=] { CopiarSpedEcd(n, true); }, [] { LancaSpedEcd(); }, true);
    Registrar(
        NomeSpedEcd("LANCA.TXT", n) + " [bare]", [=] { CopiarSpedEcd(n, true); }, [] { LancaNuaSpedEcd(); });
}

void ImprimirSpedEcd(const Coletor& coletor) {
    const auto n = CtxSpedEcd().linhas;
    // Same integer divisions as in the registration, so that the names match for counts that are
    // not multiples of 20 as well.
    const auto decimo = n / 10;
    ImprimirContraBare(coletor, "numbering",
                       {NomeSpedEcd("numbering", n / 2), NomeSpedEcd("numbering", decimo / 2)}, 2.0);
    ImprimirContraBare(coletor, "renumbering / LANCA.TXT",
                       {NomeSpedEcd("renumbering", n), NomeSpedEcd("renumbering", decimo),
                        NomeSpedEcd("LANCA.TXT", n), NomeSpedEcd("LANCA.TXT", decimo)},
                       1.5);
    fmt::print("\n{:<24} {:>10}\n", "growth from a tenth", "ratio");
    for (const auto& [operacao, grande, pequeno] :
         {std::tuple{"numbering", n / 2, decimo / 2}, std::tuple{"renumbering", n, decimo},
          std::tuple{"LANCA.TXT", n, decimo}}) {
        const auto a = coletor.Ms(NomeSpedEcd(operacao, grande));
        const auto b = coletor.Ms(NomeSpedEcd(operacao, pequeno));
        // A benchmark left out of the run has no time, and either one missing leaves no ratio to
        // show.
        fmt::print("{:<24} {:>10}\n", operacao, a && b ? fmt::format("{:.2f}x", *a / *b) : "NOT RUN");
    }
    for (const auto& [nome, m] : MemoriasMedidas())
        fmt::print("{:<24} peak {:.1f} MB, {:.1f} MB over the start\n", nome, m.picoRssMb, m.acimaDoInicioMb);
    fmt::print("\nleft by each side:\n");
    // The map is sorted by name, which puts each bare side right below the side it is compared
    // with.
    for (const auto& [lado, texto] : CtxSpedEcd().restos)
        fmt::print("{:<28} {}\n", lado, texto);
}

int RodarSpedEcd(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    auto& ctx = CtxSpedEcd();
    ctx.linhas = LancamentosPedidos(1'000'000);
    // Both sizes are built before anything is registered or run, so model building stays out of
    // the timings.
    for (const auto n : {ctx.linhas / 10, ctx.linhas}) {
        CriarModeloSpedEcd(n / 2, false);
        CriarModeloSpedEcd(n, true);
    }
    RegistrarSpedEcd(ctx.linhas / 10);
    RegistrarSpedEcd(ctx.linhas);
    RodarEImprimir(ImprimirSpedEcd);
    // The context is static: without this the last session would stay open until the process
    // exits.
    ctx.sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_sped_ecd", argc, argv, RodarSpedEcd);
}
