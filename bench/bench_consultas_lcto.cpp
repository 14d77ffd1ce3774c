// The entry consultations an accountant runs when the books do not close, on SQLite files:
//
// - differences per day ("Diferenças Gerais", detail "Saldo"): VORN_BENCH_ROWS entries (1,000,000 by default)
//   of company 1 over a year and ten establishments, a few of them one-sided, and ten times fewer of company
//   2, the process run as a user runs it, against one bare grouped query of the same days through the driver
//   alone, keeping the days whose sides differ;
// - restoring deleted entries ("Restaurar Selecionados" of "Lançamentos Contábeis Excluídos"): 10,000 logged
//   entries of company 1 (and 1,000 of company 2), each with two cost-centre lines and every tenth with an
//   activity line, all listed and selected, against bare prepared insert-selects of the same rows under new
//   keys plus the delete of the log, in one transaction, each side on a fresh copy of the same file.
// The balance triggers are left out: only the consultation and the restore are measured. The program prints
// what each side found or wrote.

#include "bench/ApoioBench.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr std::size_t kDiferencasConsultasLctoPadrao = 1'000'000;
constexpr std::size_t kRestauracaoConsultasLcto = 10'000;
// One entry in this many is one-sided.
constexpr std::size_t kUmLadoConsultasLcto = 50'000;

// The consultation is declared after the session it was created under, so it is destroyed before
// it. The folder is declared first and outlives both.
struct ContextoConsultasLcto {
    PastaTemporaria pasta;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t lancamentos = 0;
    // Keyed by the name of the side. Each pass overwrites its own text, so only the last one is
    // printed.
    std::map<std::string, std::string> contagens;
    // The deleted-entry consultation a restore pass runs on, listed before the timing.
    fw::PtrDM consulta;

    // Written once and then only copied; the measured work runs on the other file.
    std::filesystem::path Modelo() const { return pasta.Caminho() / "modelo.db"; }
    std::filesystem::path Banco() const { return pasta.Caminho() / "b.db"; }
};

ContextoConsultasLcto& CtxConsultasLcto() {
    static ContextoConsultasLcto ctx;
    return ctx;
}

// An unset or empty variable gives the default. LinhasPedidas is consulted only when there is some
// text in it.
std::size_t LancamentosConsultasLcto() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : kDiferencasConsultasLctoPadrao;
}

std::size_t RestauradosConsultasLcto(int empresa) {
    return empresa == 1 ? kRestauracaoConsultasLcto : kRestauracaoConsultasLcto / 10;
}

// Entries of `empresa` with keys from `primeira`, dated over 2024, on ten establishments; one in
// kUmLadoConsultasLcto without its credit side.
void InserirLancamentosConsultasLcto(fw::Conexao& con, int empresa, std::size_t primeira,
                                     std::size_t quantidade) {
    // Both ends of the key range are included. Entry 7 is dated 8 January in establishment 8, with
    // value 3.07 and no credit account, since 7 % 50,000 = 7. Debit accounts run from 1001 to 3000
    // and credit accounts from 3001 to 3500, so the two sides never share one. Values start at
    // 3.00, so none is zero.
    con.ExecuteDirect(fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT {0} UNION ALL SELECT I + 1 FROM SEQ WHERE I < {1}) "
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "NUMERODCTO, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB, CODIGOUSUARIO, "
        "CODIGOORIGLCTOCTB, TRANSCTB) SELECT {2}, I, 1 + I % 10, date('2024-01-01', '+' || (I % 366) || ' "
        "days'), 'LN', 'NF ' || I, 1001 + I % 2000, CASE WHEN I % {3} = 7 THEN NULL ELSE 3001 + I % 500 END, "
        "1 + I % 50, 'Complemento do lançamento ' || I, (I % 99991) / 100.0 + 3, 1, 'LC', I FROM SEQ",
        primeira, primeira + quantidade - 1, empresa, kUmLadoConsultasLcto));
}

// The model: both companies' entries for the differences, then each company's entries to restore, logged by
// the service and deleted with their lines.
void CriarModeloConsultasLcto() {
    auto& ctx = CtxConsultasLcto();
    // Stored before anything else because the benchmark names and the key ranges are computed from
    // it.
    ctx.lancamentos = LancamentosConsultasLcto();
    fw::Sessao sessao(fw::Conexao::Abrir("sqlite:" + ctx.Modelo().string()));
    fw::EscopoSessao escopo(sessao);
    auto& con = sessao.GetConexao();
    fw::GarantirEsquema(con);
    // The trigger names are read into a row set first and the triggers dropped afterwards. Doing
    // it in the model means that no copy has them, for either side.
    const auto gatilhos = con.ExecuteQuery("SELECT name FROM sqlite_master WHERE type = 'trigger'");
    for (std::size_t i = 0; i < gatilhos->RecordCount(); ++i)
        con.ExecuteDirect("DROP TRIGGER " + gatilhos->Valor(i, 0).AsString());
    // Everything up to the confirmation is one transaction, so SQLite does not commit each
    // statement separately.
    fw::Transacao transacao(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
        "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '1', '2024-01-01', "
        "'2024-12-31'), (2, '2024-01-01', '2024-12-31', '1', '2024-01-01', '2024-12-31')");
    InserirLancamentosConsultasLcto(con, 1, 1, ctx.lancamentos);
    InserirLancamentosConsultasLcto(con, 2, 1, ctx.lancamentos / 10);
    // The entries to restore take keys from 10,000,000 to 10,009,999, above those of the
    // differences, so a simple lower bound tells the two groups apart. This holds while fewer than
    // 10,000,000 entries are requested. The sequence is later moved to 10,010,000, past the last
    // key used.
    const std::size_t inicioLog = 10'000'000;
    for (const int empresa : {1, 2}) {
        const auto quantidade = RestauradosConsultasLcto(empresa);
        InserirLancamentosConsultasLcto(con, empresa, inicioLog, quantidade);
        // The same condition selects the entries that receive lines and the rows deleted
        // afterwards, so the two cannot drift apart.
        const auto entre = fmt::format("CODIGOEMPRESA = {} AND CHAVELCTOCTB >= {}", empresa, inicioLog);
        // The join with N makes two lines per entry, nature 1 on the debit account and -1 on the
        // credit account. Entry 10,000,001 gives cost centre 101 on accounts 1002 and 3002.
        // One-sided entries are left out, as they have no credit account: company 1 has one, key
        // 10,000,007, so its 10,000 entries give 19,998 lines.
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
            "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, N.NAT, 100 + "
            "CHAVELCTOCTB % 20, CASE N.NAT WHEN 1 THEN CONTACTBDEB ELSE CONTACTBCRED END, DATALCTOCTB, "
            "VALORLCTOCTB, 1 FROM LCTOCTB, (SELECT 1 AS NAT UNION ALL SELECT -1) N WHERE CONTACTBCRED IS NOT "
            "NULL AND " +
            entre);
        // Keys that are multiples of ten get one line on the debit account: 1,000 for company 1
        // and 100 for company 2.
        con.ExecuteDirect(
            "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
            "NATURLCTOCTB, "
            "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, 7, 1, "
            "DATALCTOCTB, VALORLCTOCTB, 1 FROM LCTOCTB WHERE CHAVELCTOCTB % 10 = 0 AND " +
            entre);
        vorn::TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(empresa);
        vorn::TParansLctoCtbExcl filtro;
        filtro.ChaveInicial = static_cast<std::int64_t>(inicioLog);
        // The log has to be written while the entries and their lines still exist, so this comes
        // before the deletes.
        servico.InserirLctoCtbExclColetivo(filtro);
        // The lines are deleted before the entries they belong to.
        for (const char* tabela : {"LCTOGER", "LCTOATIVDIFERENC", "LCTOCTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE {}", tabela, entre));
    }
    // New keys follow the keys written here, as they follow the keys the program draws.
    for (const int empresa : {1, 2})
        con.AtualizarSequence(vorn::NomeSequenciaLctoCtb(empresa),
                              static_cast<std::int64_t>(inicioLog) + 10'000);
    // Confirmed before the session ends with this function, because the copies are made from the
    // file on disk.
    transacao.Confirmar();
    // The statistics are stored in the model, so every copy carries them and both sides are
    // planned alike.
    con.ExecuteDirect("ANALYZE");
}

// Gives the next pass an untouched database. A restore empties the log of its company, so a second
// one on the same file would find nothing to put back.
void CopiarConsultasLcto() {
    auto& ctx = CtxConsultasLcto();
    // The old session is closed first, so that the file is not open while it is overwritten.
    ctx.sessao.reset();
    std::filesystem::copy_file(ctx.Modelo(), ctx.Banco(), std::filesystem::copy_options::overwrite_existing);
    ctx.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + ctx.Banco().string()));
    // Answers, rights and dialogs belong to the session, so they are set again each time a new one
    // is opened.
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    dialogos->Responder("ProcurarDiferencasGerais", 0);
    ctx.sessao->SetDialogos(std::move(dialogos));
    // With the control of rights on, the right to the deleted entries has to be granted
    // explicitly.
    ctx.sessao->Direitos().SetControlaDireitos(true);
    ctx.sessao->Direitos().Conceder("DireitoControlaLancamentoExcluido");
}

// ---- Differences per day ----

void DiferencasConsultasLcto(int empresa) {
    auto& ctx = CtxConsultasLcto();
    // CriarDMNovo receives no session, so the scope is what ties the new process to this one.
    fw::EscopoSessao escopo(*ctx.sessao);
    // Each run asks whether to look for the differences.
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    dialogos->Responder("ProcurarDiferencasGerais", 0);
    ctx.sessao->SetDialogos(std::move(dialogos));
    auto dm = fw::CriarDMNovo("TVornDPDiferencaGeral");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(
        {{"pCodigoEmpresa", std::to_string(empresa)}, {"pTipoDetalhe", "0"}, {"pListaDiferencaZero", "0"}});
    p.Executar();
    auto& ds = p.Resultado("nClientDataSet");
    fw::Decimal soma;
    // Walking the whole result is part of the measured time, just as the bare side reads every
    // group it receives.
    for (ds.First(); !ds.Eof(); ds.Next())
        soma += ds.FieldByName("DIFERENCA").AsDecimal();
    ctx.contagens[fmt::format("differences {}", empresa)] =
        fmt::format("{} days, difference {}", ds.RecordCount(), soma.ToString());
}

void DiferencasNuaConsultasLcto(int empresa) {
    auto& ctx = CtxConsultasLcto();
    // Uses its own connection to the same copy, opened within the measured time.
    auto db = AbrirSQLiteComoCamada(ctx.Banco());
    auto st = PrepararSQLite(
        db.get(), "SELECT DATALCTOCTB, CODIGOESTAB, SUM(CASE WHEN CONTACTBDEB IS NOT NULL THEN VALORLCTOCTB "
                  "ELSE 0 END), SUM(CASE WHEN CONTACTBCRED IS NOT NULL THEN VALORLCTOCTB ELSE 0 END) FROM "
                  "LCTOCTB WHERE CODIGOEMPRESA = ? GROUP BY DATALCTOCTB, CODIGOESTAB");
    sqlite3_bind_int(st.get(), 1, empresa);
    // Counts pairs of day and establishment, as the query groups by both.
    std::size_t dias = 0;
    double soma = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const double diferenca = sqlite3_column_double(st.get(), 2) - sqlite3_column_double(st.get(), 3);
        // The sums are in floating point, so anything within half a cent counts as equal. With the
        // default size, company 2 has entries 7 and 50,007 one-sided, on different days: 3.07 +
        // 503.07 gives 2 days and a difference of 506.14.
        if (diferenca > 0.005 || diferenca < -0.005) {
            ++dias;
            soma += diferenca;
        }
    }
    ctx.contagens[fmt::format("differences {} [bare]", empresa)] =
        fmt::format("{} days, difference {:.2f}", dias, soma);
}

// ---- Restoring deleted entries ----

// The company's log listed and every row selected (untimed).
void ListarRestaurarConsultasLcto(int empresa) {
    // The fresh copy also brings a new session, and the consultation must be created under that
    // one.
    CopiarConsultasLcto();
    auto& ctx = CtxConsultasLcto();
    fw::EscopoSessao escopo(*ctx.sessao);
    // Kept in the context because the measured step runs its action later, in another function.
    ctx.consulta = fw::CriarDMNovo("TVornDPConsultaLctoExcluido");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*CtxConsultasLcto().consulta);
    p.AplicarTextos({{"pCodigoEmpresa", std::to_string(empresa)}});
    p.Executar();
    auto& mestre = p.Resultado("nClientDataSetMem");
    for (mestre.First(); !mestre.Eof(); mestre.Next()) {
        // Each row goes through its own Edit and Post. The restore works on the selected rows, so
        // all of them are marked.
        mestre.Edit();
        mestre.FieldByName("SELECIONADO").SetValue(fw::Variant(1));
        mestre.Post();
    }
}

void RestaurarConsultasLcto() {
    // The scope opened while listing ended with that function, so the restore opens another on the
    // same session.
    fw::EscopoSessao escopo(*CtxConsultasLcto().sessao);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*CtxConsultasLcto().consulta);
    // An action that does not run would otherwise be measured as a very fast restore.
    if (!p.ExecutarAction("nActRestaurarLctoExcl")) throw std::runtime_error("restore did not run");
}

// The columns the table and its log share, the entry key replaced by `chave`.
std::string ListaColunasConsultasLcto(fw::Conexao& con, const char* tabela, const char* log,
                                      const char* chave) {
    // Called twice per table, once with the key's own name for the insert list and once with ?2
    // for the select list. Both walk the table's columns in the same order and keep those also
    // found in the log, so the lists match position by position: "A, CHAVELCTOCTB, B" against "A,
    // ?2, B".
    const auto doLog = fw::ColunasNoBanco(con, log);
    std::string lista;
    for (const auto& c : fw::ColunasNoBanco(con, tabela))
        if (std::find(doLog.begin(), doLog.end(), c) != doLog.end())
            lista += (lista.empty() ? "" : ", ") + (c == "CHAVELCTOCTB" ? std::string(chave) : c);
    return lista;
}

// Per logged entry, the entry and its lines put back by prepared insert-selects under the next key; then the
// company's log deleted.
void RestaurarNuaConsultasLcto(int empresa) {
    auto& ctx = CtxConsultasLcto();
    // This connection belongs to the session, so the statements have to be built before the
    // session is closed below.
    auto& con = ctx.sessao->GetConexao();
    std::vector<std::string> sqls;
    for (const auto& [tabela, log] :
         std::vector<std::pair<const char*, const char*>>{{"LCTOCTB", "LCTOCTBEXCLUIDO"},
                                                          {"LCTOGER", "LCTOGEREXCLUIDO"},
                                                          {"LCTOATIVDIFERENC", "LCTOATIVDIFERENCEXCL"}})
        sqls.push_back(fmt::format("INSERT INTO {} ({}) SELECT {} FROM {} WHERE IDLCTOCTBEXCL = ?1", tabela,
                                   ListaColunasConsultasLcto(con, tabela, log, "CHAVELCTOCTB"),
                                   ListaColunasConsultasLcto(con, tabela, log, "?2"), log));
    // Closed so that the bare side works on the file with a single connection.
    ctx.sessao.reset();
    auto db = AbrirSQLiteComoCamada(ctx.Banco());
    ExecSQLite(db.get(), "BEGIN");
    // Each statement is prepared once and reused for every entry. Being declared after the
    // connection, they are also finalised before it closes.
    std::vector<ComandoSQLite> inserts;
    for (const auto& sql : sqls)
        inserts.push_back(PrepararSQLite(db.get(), sql));
    // The identifiers are collected in full and the reading statement ends with its block before
    // any insert starts.
    std::vector<std::int64_t> ids;
    {
        auto st =
            PrepararSQLite(db.get(), "SELECT IDLCTOCTBEXCL FROM LCTOCTBEXCLUIDO WHERE CODIGOEMPRESA = ? "
                                     "ORDER BY IDLCTOCTBEXCL");
        sqlite3_bind_int(st.get(), 1, empresa);
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st.get(), 0));
    }
    // New keys follow the highest key of the company: with the default size company 1 starts at
    // 1,000,001. A company without entries gives 0, and its first key is 1.
    std::int64_t chave = 0;
    {
        auto st = PrepararSQLite(db.get(), "SELECT COALESCE(MAX(CHAVELCTOCTB), 0) FROM LCTOCTB WHERE "
                                           "CODIGOEMPRESA = ?");
        sqlite3_bind_int(st.get(), 1, empresa);
        if (sqlite3_step(st.get()) == SQLITE_ROW) chave = sqlite3_column_int64(st.get(), 0);
    }
    for (const auto id : ids) {
        ++chave;
        // The three inserts share the log identifier and the new key, which keeps the lines
        // attached to their entry. An entry without lines in a log inserts nothing there and still
        // ends in SQLITE_DONE.
        for (auto& st : inserts) {
            sqlite3_bind_int64(st.get(), 1, id);
            sqlite3_bind_int64(st.get(), 2, chave);
            if (sqlite3_step(st.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.get()));
            // A statement has to be reset before it can be bound and run again.
            sqlite3_reset(st.get());
        }
    }
    // The line logs go first, because their rows are found through the identifiers in
    // LCTOCTBEXCLUIDO. With that table emptied first, the subquery would match none.
    for (const char* log : {"LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"})
        ExecSQLite(db.get(), fmt::format("DELETE FROM {} WHERE IDLCTOCTBEXCL IN (SELECT IDLCTOCTBEXCL FROM "
                                         "LCTOCTBEXCLUIDO WHERE CODIGOEMPRESA = {})",
                                         log, empresa));
    ExecSQLite(db.get(), fmt::format("DELETE FROM LCTOCTBEXCLUIDO WHERE CODIGOEMPRESA = {}", empresa));
    ExecSQLite(db.get(), "COMMIT");
}

void ContarRestauradosConsultasLcto(const std::string& lado, int empresa) {
    auto& ctx = CtxConsultasLcto();
    // The consultation is released before the session it was created under is replaced.
    ctx.consulta.reset();
    // A new session is opened for both sides: the bare one has closed its own, and the counts then
    // show what was really committed.
    ctx.sessao = std::make_unique<fw::Sessao>(fw::Conexao::Abrir("sqlite:" + ctx.Banco().string()));
    auto& con = ctx.sessao->GetConexao();
    std::string texto;
    // With the default size, a full restore of company 1 leaves 1,010,000 entries, 19,998
    // cost-centre lines, 1,000 activity lines and empty logs.
    for (const char* tabela :
         {"LCTOCTB", "LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO"})
        texto += fmt::format(
            "{} {}  ", tabela,
            con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = {}", tabela, empresa))
                ->Valor(0, 0)
                .AsInt64());
    // The history text carries the number the entry was first written with, and 10,000,000 to
    // 10,009,999 all begin with 1000, so the pattern finds the restored entries whatever their new
    // keys are. It also takes in a few others, such as 1000 and 10000, which are the same on both
    // sides.
    texto +=
        fmt::format("value {}", con.ExecuteQuery(fmt::format("SELECT SUM(VALORLCTOCTB) FROM LCTOCTB WHERE "
                                                             "CODIGOEMPRESA = {} AND COMPLHIST LIKE "
                                                             "'Complemento do lançamento 1000%'",
                                                             empresa))
                                    ->Valor(0, 0)
                                    .AsString());
    ctx.contagens[lado] = texto;
}

// Registration and report both build the name here, so they agree for any requested size. The
// default gives "differences per day 100000 entries" for company 2.
std::string NomeDiferencasConsultasLcto(int empresa) {
    const auto n = empresa == 1 ? CtxConsultasLcto().lancamentos : CtxConsultasLcto().lancamentos / 10;
    return fmt::format("differences per day {} entries", n);
}

std::string NomeRestaurarConsultasLcto(int empresa) {
    return fmt::format("restore {} entries", RestauradosConsultasLcto(empresa));
}

void ImprimirConsultasLcto(const Coletor& coletor) {
    ImprimirContraBare(coletor, "differences per day",
                       {NomeDiferencasConsultasLcto(2), NomeDiferencasConsultasLcto(1)}, 1.3);
    ImprimirContraBare(coletor, "deleted entries restored",
                       {NomeRestaurarConsultasLcto(2), NomeRestaurarConsultasLcto(1)}, 1.5);
    // The map is sorted by name, so each side is followed by its bare counterpart.
    for (const auto& [lado, texto] : CtxConsultasLcto().contagens)
        fmt::print("{}: {}\n", lado, texto);
}

int RodarConsultasLcto(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // The model must exist before the copy, and it also sets the entry count that the names below
    // need.
    CriarModeloConsultasLcto();
    // The differences share this single copy, as they only read it; that is why their preparation
    // steps are empty.
    CopiarConsultasLcto();
    for (const int empresa : {2, 1}) {
        const auto nome = NomeDiferencasConsultasLcto(empresa);
        Registrar(
            nome, [] {}, [empresa] { DiferencasConsultasLcto(empresa); });
        Registrar(
            nome + " [bare]", [] {}, [empresa] { DiferencasNuaConsultasLcto(empresa); });
    }
    for (const int empresa : {2, 1}) {
        const auto nome = NomeRestaurarConsultasLcto(empresa);
        // Listing and selecting are the preparation, the restore alone is timed, and the counting
        // comes after it. The values are captured by copy because the functions run after this
        // loop has ended.
        Registrar(
            nome, [empresa] { ListarRestaurarConsultasLcto(empresa); }, [] { RestaurarConsultasLcto(); },
            false, [nome, empresa] { ContarRestauradosConsultasLcto(nome, empresa); });
        // The bare side also starts from a fresh copy, but reads the list of logged entries within
        // its measured time.
        Registrar(
            nome + " [bare]", [] { CopiarConsultasLcto(); },
            [empresa] { RestaurarNuaConsultasLcto(empresa); }, false,
            [nome, empresa] { ContarRestauradosConsultasLcto(nome + " [bare]", empresa); });
    }
    RodarEImprimir(ImprimirConsultasLcto);
    // The consultation goes before the session here too, ahead of the destruction of static
    // objects.
    CtxConsultasLcto().consulta.reset();
    CtxConsultasLcto().sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_consultas_lcto", argc, argv, RodarConsultasLcto);
}
