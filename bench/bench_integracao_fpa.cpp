// The integration files, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - `<db> import 100000 lines`: `TVornDPIntegracaoFPA` run by name on a format-2 file (a leading tax-id
//   column) of 100,000 lines for 200 companies, 30 % of them cost-centre split lines ("XX;D"), against
//   `[bare]`: the same entries and lines handed to the posting engine from memory (`TnDMContabilizaContabil`,
//   one company at a time in its own transaction, as the import posts them); the file is written once,
//   untimed, and filling the engine's input is not timed;
// - `<db> export 500000 entries`: `TVornDPExportaLctoCtb` (layout 0, cost-centre lines on, no key) of a
//   company of 500,000 entries of 2024 with 1,000,000 cost-centre lines, against `[bare]`: the same rows
//   read by one bare joined query (entries, history, lines) and written as the same text into a file;
// - the same at a tenth of each (10,000 lines over 20 companies; a company of 50,000 entries), for the
//   growth.
//
// Before each import pass the companies' entries and lines are deleted (untimed; on PostgreSQL the tables are
// vacuumed after); after it they are counted and summed. The companies' key and transaction generators are
// created in the set-up, so that the side measured first does not pay their creation. Both exports must
// write the same bytes.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/integrations/LoteIntegracao.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/db/Comando.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <fstream>
#include <optional>

namespace {

using namespace bench;
using fw::Variant;

// Compares a file import and a file export with bare counterparts that produce the same entries or
// the same text. Preparar generates the import data in memory, writes it to files and fills each
// database; RegistrarBase then registers both pairs at two sizes, and Imprimir reports times, end
// states and growth. The in-memory ArquivoFPA serves three ends: it is the source of the file, the
// input of the bare import and the basis of the expected row count. Ctx() is shared by all steps,
// and the size passed around selects the file or the exported company.
constexpr int kPrimeiraEmpresaFPA = 1001;
constexpr int kEmpresasFPA = 200;
// The exported companies lie outside the range LimparImportacao deletes, so their entries survive
// the import passes.
constexpr int kEmpresaExportaGrande = 2001;
constexpr int kEmpresaExportaPequena = 2002;

// One cost-centre share of an entry; the shares of an entry add up to its value.
struct RateioFPA {
    int centro;
    fw::Decimal valor;
};

struct LctoFPA {
    fw::Data data;
    fw::Decimal valor;
    std::string complemento;
    std::vector<RateioFPA> rateios; // debit side
};

struct EmpresaFPA {
    int codigo;
    std::string cnpj;
    std::vector<LctoFPA> lctos;
};

// `linhas` is the number of lines asked for, entries and split lines together.
struct ArquivoFPA {
    std::string nome; // in the data folder
    std::size_t linhas = 0;
    std::vector<EmpresaFPA> empresas;
};

// The session is declared after the schema and so is destroyed before it. `estados` keys carry the
// operation, the size and the side, such as "import 100000 bare".
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::map<std::string, std::string> estados;
};

// `pasta` comes first, so the folder outlives the bases opened in it. `linhas` and `exportados`
// are the large sizes; the small ones are a tenth of each.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::vector<ArquivoFPA> arquivos; // big, small
    std::size_t linhas = 0;
    std::size_t exportados = 0;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// A valid CNPJ of the company: the check digits found by trial.
std::string CnpjFPA(int empresa) {
    // Eight digits of root plus 0001 make twelve, and the loop tries 00 to 99 as the last two;
    // company 1001 has root 11001001. Preparar registers the establishment with this same
    // function, so the tax id at the head of a file line matches its company.
    const auto raiz = fmt::format("{:08}0001", 11'000'000 + empresa);
    for (int dv = 0; dv < 100; ++dv)
        if (const auto cnpj = fmt::format("{}{:02}", raiz, dv); fw::ValidarCNPJ(cnpj)) return cnpj;
    throw std::runtime_error("no CNPJ for company " + std::to_string(empresa));
}

fw::Decimal CentavosFPA(std::int64_t centavos) {
    return fw::Decimal(centavos).Divide(fw::Decimal(100), 2);
}

// Ten lines in every group: an entry with two split lines, one with one, five without (30 % split lines).
ArquivoFPA GerarArquivoFPA(const std::string& nome, std::size_t linhas, int empresas) {
    ArquivoFPA a{nome, linhas, {}};
    // Integer division: 100000 lines over 200 companies, or 10000 over 20, give 500 each. A
    // remainder is not generated.
    const auto porEmpresa = linhas / static_cast<std::size_t>(empresas);
    for (int e = 0; e < empresas; ++e) {
        EmpresaFPA emp{kPrimeiraEmpresaFPA + e, CnpjFPA(kPrimeiraEmpresaFPA + e), {}};
        std::size_t n = 0;
        // `i` counts entries and `n` counts lines. The checks on n below stop splits from passing
        // the quota, so the loop ends exactly on it: 500 lines are 350 entries and 150 splits.
        for (std::int64_t i = 0; n < porEmpresa; ++i) {
            // Values run from 1.00 to 5000.99 and differ between companies through e. For company
            // 0, entry 1 is 100 + 7919 = 8019 cents, or 80.19.
            const auto centavos = 100 + (i * 7919 + e) % 500'000;
            // Days stop at 28, so any month, February included, gives a valid date.
            LctoFPA l{fw::Data(2024, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28)),
                      CentavosFPA(centavos),
                      fmt::format("Folha {}", i),
                      {}};
            ++n;
            const auto posicao = i % 7;
            // The entry's own line is already in n, so this asks whether two more fit. Without
            // room, the entry is kept and simply has no splits.
            if (posicao == 0 && n + 2 <= porEmpresa) {
                // The second share is the remainder, not another half, so an odd number of cents
                // is not lost: 555.33 splits into 277.66 and 277.67.
                l.rateios = {{101, CentavosFPA(centavos / 2)}, {102, CentavosFPA(centavos - centavos / 2)}};
                n += 2;
            } else if (posicao == 1 && n + 1 <= porEmpresa) {
                l.rateios = {{101, l.valor}};
                n += 1;
            }
            emp.lctos.push_back(std::move(l));
        }
        a.empresas.push_back(std::move(emp));
    }
    return a;
}

// A split line carries no key of its entry; it belongs to the entry line written just before it,
// so the order matters. The file is opened as binary so that the explicit CR LF is written
// unchanged on any platform.
void EscreverArquivoFPA(const ArquivoFPA& a) {
    std::ofstream f(Ctx().pasta.Caminho() / a.nome, std::ios::binary);
    for (const auto& emp : a.empresas)
        for (const auto& l : emp.lctos) {
            f << emp.cnpj << ",1," << l.data.ToString() << ",1101,2201," << l.valor.Rescale(2).ToString()
              << ",1," << l.complemento << "\r\n";
            for (const auto& r : l.rateios)
                f << "XX;D,       " << r.centro << ", " << r.valor.Rescale(2).ToString() << ",\r\n";
        }
}

// `centros` is true for the import companies, which need cost centres set up to take split lines.
// The exported companies get only the basic records, and their cost-centre lines are inserted
// directly by PreencherExportacao.
void PreencherEmpresaFPA(fw::Conexao& con, int empresa, const std::string& cnpj, bool centros) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                      {empresa, fmt::format("Empresa {}", empresa)});
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) "
                      "VALUES (:e, 1, :n, :a, :c)",
                      {empresa, fmt::format("Matriz {}", empresa), fmt::format("M{}", empresa), cnpj});
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILLOTE) VALUES (:e, '2024-01-01', "
                      "'2024-12-31', :g, '2024-01-01', '0')",
                      {empresa, centros ? "1" : "0"});
    // Accounts 1101 and 2201 are the debit and credit that the file, the bare import and the
    // exported entries all use; 1 and 2 are the parents in the classification.
    for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
             {1, 1, "1"}, {1101, 2, "1.01"}, {2, 1, "2"}, {2201, 2, "2.01"}})
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (:e, :c, :t, :cl, 'Conta')",
            {empresa, conta, tipo, std::string(classif)});
    if (!centros) return;
    con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (:e, 1)", {empresa});
    std::string colunas = "CODIGOEMPRESA", valores = std::to_string(empresa);
    // Builds nine column pairs with their values side by side, so both lists stay in step. The
    // nature alternates: group 1 gets 1, group 2 gets -1.
    for (int n = 1; n <= 9; ++n) {
        colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
        valores += fmt::format(", '999', {}", n % 2 == 1 ? 1 : -1);
    }
    con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));
    // The centres GerarArquivoFPA splits into; a new centre there needs a row here.
    for (const int centro : {101, 102})
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, 2, :cl, 'Centro')",
                          {empresa, centro, std::to_string(centro)});
}

// The exported company: `quantos` entries of 2024, two cost-centre lines each.
void PreencherExportacao(fw::Conexao& con, bool pg, int empresa, std::size_t quantos) {
    PreencherEmpresaFPA(con, empresa, CnpjFPA(empresa), false);
    // Date arithmetic differs between the two databases. 2024 has 366 days, so I % 366 covers 1
    // January to 31 December and the export's period takes in all entries.
    const auto data = pg ? std::string("DATE '2024-01-01' + (I % 366)")
                         : std::string("date('2024-01-01', (I % 366) || ' days')");
    // The numbers run from 0 to quantos - 1 and the keys from 1 to quantos. Dividing by 100.0
    // rather than 100 keeps the cents: I = 250 gives 3.50.
    fw::ExecutarSQLDireto(
        con,
        fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {}) "
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, "
                    "CODIGOORIGLCTOCTB) SELECT {}, I + 1, 1, {}, 1101, 2201, 1 + (I % 99991) / 100.0, "
                    "'LN', 1, 'Nota ' || I, '01' FROM SEQ",
                    quantos, empresa, data));
    // Each entry yields a debit line (nature 1, centre 101) and a credit line (nature -1, centre
    // 201), both for the full value. It reads LCTOCTB, so it must follow the insert above.
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, 101, CONTACTBDEB, DATALCTOCTB, "
        "VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e UNION ALL SELECT CODIGOEMPRESA, CHAVELCTOCTB, "
        "-1, "
        "201, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
        {empresa});
}

// A company's first posting creates its key and transaction generators (on PostgreSQL a sequence each, by a
// connection of its own); created here, neither side of the pair pays that once-only cost in its pass.
void CriarGeradoresFPA(fw::Conexao& con) {
    // Covers the companies of both files, since the small file uses the first 20 of the same 200.
    for (int e = 0; e < kEmpresasFPA; ++e) {
        vorn::ProximasChavesLctoCtb(con, kPrimeiraEmpresaFPA + e, 1);
        fw::TnControleTransacao controle(con);
        controle.SetCodigoEmpresa(kPrimeiraEmpresaFPA + e);
        controle.PegarProximos(1);
    }
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.linhas = LinhasPedidas(100'000);
    // One requested size drives both operations: 100000 lines mean 500000 exported entries.
    ctx.exportados = ctx.linhas * 5;
    // The import is given a bare file name and the export a relative path, while this program
    // reads and writes under `pasta`; the data folder must therefore be the same one before a
    // process runs.
    fw::DefinirPastaDados(ctx.pasta.Caminho());
    ctx.arquivos.push_back(GerarArquivoFPA("grande.fpa", ctx.linhas, kEmpresasFPA));
    ctx.arquivos.push_back(GerarArquivoFPA("pequeno.fpa", ctx.linhas / 10, kEmpresasFPA / 10));
    for (const auto& a : ctx.arquivos)
        EscreverArquivoFPA(a);
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "integracao_fpa");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        b->sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        b->sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        fw::Transacao t(con);
        for (int e = 0; e < kEmpresasFPA; ++e)
            PreencherEmpresaFPA(con, kPrimeiraEmpresaFPA + e, CnpjFPA(kPrimeiraEmpresaFPA + e), true);
        // The file, the bare import and the exported entries all use history code 1, so whatever
        // row holds that code is replaced by a known one.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Folha', 0)");
        PreencherExportacao(con, b->esquema.has_value(), kEmpresaExportaGrande, ctx.exportados);
        PreencherExportacao(con, b->esquema.has_value(), kEmpresaExportaPequena, ctx.exportados / 10);
        t.Confirmar();
        // Follows the commit because, on PostgreSQL, another connection sees only committed rows.
        CriarGeradoresFPA(con);
        con.ExecuteDirect("ANALYZE");
    }
}

// ---- Import ----

const ArquivoFPA& ArquivoDe(std::size_t linhas) {
    // Any size other than the large one selects the small file.
    return linhas == Ctx().linhas ? Ctx().arquivos[0] : Ctx().arquivos[1];
}

void LimparImportacao(Base& b) {
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    con.ExecuteDirect("DELETE FROM LCTOGER WHERE CODIGOEMPRESA BETWEEN :a AND :b",
                      {kPrimeiraEmpresaFPA, kPrimeiraEmpresaFPA + kEmpresasFPA});
    con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA BETWEEN :a AND :b",
                      {kPrimeiraEmpresaFPA, kPrimeiraEmpresaFPA + kEmpresasFPA});
    // Must come before the vacuum: PostgreSQL refuses VACUUM inside a transaction block.
    t.Confirmar();
    // Each pass starts from the same tables: the deleted rows' dead versions do not slow the next pass.
    if (b.esquema)
        for (const char* tabela : {"LCTOGER", "LCTOCTB", "SALDOCTB"})
            con.ExecuteDirect(fmt::format("VACUUM {}", tabela));
}

void Importar(Base& b, std::size_t linhas) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPIntegracaoFPA");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.Param("pArquivo").SetValue(ArquivoDe(linhas).nome);
    p.Param("pFormatoArquivo").SetValue("2");
    // One company is given as the parameter, although the lines name many through their leading
    // tax ids.
    p.Param("pCodigoEmpresa").SetValue(std::to_string(kPrimeiraEmpresaFPA));
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pCodigoOrigLctoCtb").SetValue("FP");
    p.Executar();
    // Executar can return normally after a cancelled import, so the message list is searched and a
    // cancellation becomes an exception. The text is cut to 2000 characters.
    if (p.GetMsgTreeLista().ParaTexto().find("Cancelada") != std::string::npos)
        throw std::runtime_error(p.GetMsgTreeLista().ParaTexto().substr(0, 2000));
}

// What the import gives the engine for one company; not timed.
void EncherMotorFPA(vorn::TnDMContabilizaContabil& motor, const EmpresaFPA& emp) {
    auto& ds = motor.cdsLctoCtb();
    auto& ger = motor.cdsLctoGer();
    // A running number that ties split lines to their entry within this input. It restarts at 1
    // for each company, which works because ImportarMotor empties the data sets in between.
    std::int64_t chave = 0;
    for (const auto& l : emp.lctos) {
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(emp.codigo));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(++chave));
        ds.FieldByName("CodigoEstab").SetValue(Variant(1));
        ds.FieldByName("CodigoLoteCtb").SetValue(Variant(std::int64_t{0}));
        ds.FieldByName("DataLctoCtb").SetValue(Variant(l.data));
        ds.FieldByName("CodigoOrigLctoCtb").SetValue(Variant("FP"));
        ds.FieldByName("ContaCtbDeb").SetValue(Variant(std::int64_t{1101}));
        ds.FieldByName("ContaCtbCred").SetValue(Variant(std::int64_t{2201}));
        ds.FieldByName("CodigoHistCtb").SetValue(Variant(1));
        ds.FieldByName("ComplHist").SetValue(Variant(l.complemento));
        ds.FieldByName("ValorLctoCtb").SetValue(Variant(l.valor));
        ds.Post();
        // Runs after the entry's Post and uses the same `chave`. Nature 1 and account 1101 put the
        // shares on the debit side, as the "XX;D" lines do in the file.
        for (const auto& r : l.rateios) {
            ger.Append();
            ger.FieldByName("CodigoEmpresa").SetValue(Variant(emp.codigo));
            ger.FieldByName("ChaveLctoCtb").SetValue(Variant(chave));
            ger.FieldByName("CodigoCentroCusto").SetValue(Variant(std::int64_t{r.centro}));
            ger.FieldByName("NaturLctoCtb").SetValue(Variant(1));
            ger.FieldByName("ContaCtb").SetValue(Variant(std::int64_t{1101}));
            ger.FieldByName("DataLctoCtb").SetValue(Variant(l.data));
            ger.FieldByName("ValorLctoGer").SetValue(Variant(r.valor));
            ger.Post();
        }
    }
}

// The engine's input is filled for each company while the clock is paused, as the bare side of
// bench_contabiliza leaves filling out.
void ImportarMotor(Base& b, std::size_t linhas, benchmark::State* estado) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    // One engine serves all companies in turn, so its input must be emptied after each.
    vorn::TnDMContabilizaContabil motor(*b.sessao);
    fw::TnControleMensagem mensagens;
    motor.SetMsgTreeLista(&mensagens);
    for (const auto& emp : ArquivoDe(linhas).empresas) {
        // `estado` may be null, in which case nothing is paused and filling counts as part of the
        // run.
        if (estado) estado->PauseTiming();
        EncherMotorFPA(motor, emp);
        if (estado) estado->ResumeTiming();
        // Declared before the transaction, so it is destroyed after it: the company scope covers
        // the posting, the commit and the clearing.
        const vorn::integracao::EscopoEmpresaIntegracao empresa(*b.sessao, emp.codigo);
        fw::Transacao t(con);
        motor.Contabilizar();
        t.Confirmar();
        // Without this the next company's rows would be appended to those already posted, with the
        // same keys starting at 1.
        motor.LimparCDS();
    }
}

std::string EstadoImportacao(Base& b, std::size_t linhas) {
    auto& con = b.sessao->GetConexao();
    const fw::Valores faixa{kPrimeiraEmpresaFPA, kPrimeiraEmpresaFPA + kEmpresasFPA};
    const auto l = con.ExecuteQuery("SELECT COUNT(*), SUM(VALORLCTOCTB), COUNT(DISTINCT CODIGOEMPRESA) FROM "
                                    "LCTOCTB WHERE CODIGOEMPRESA BETWEEN :a AND :b",
                                    faixa);
    const auto g = con.ExecuteQuery(
        "SELECT COUNT(*), SUM(VALORLCTOGER) FROM LCTOGER WHERE CODIGOEMPRESA BETWEEN :a AND :b", faixa);
    // One row per entry plus one per split: the large file expects 70000 + 30000 = 100000. The
    // check is on the total; the returned text shows entries and lines apart, so a shift between
    // the two appears there.
    std::size_t esperadas = 0;
    for (const auto& emp : ArquivoDe(linhas).empresas)
        for (const auto& lc : emp.lctos)
            esperadas += 1 + lc.rateios.size();
    const auto lidas = static_cast<std::size_t>(l->Valor(0, 0).AsInt64() + g->Valor(0, 0).AsInt64());
    if (lidas != esperadas)
        throw std::runtime_error(fmt::format("{} entries and lines written, {} expected", lidas, esperadas));
    return fmt::format("{} entries of {} companies, {}; {} lines, {}", l->Valor(0, 0).AsInt64(),
                       l->Valor(0, 2).AsInt64(), l->Valor(0, 1).AsDecimal().Rescale(2).ToString(),
                       g->Valor(0, 0).AsInt64(), g->Valor(0, 1).AsDecimal().Rescale(2).ToString());
}

// ---- Export ----

int EmpresaExportada(std::size_t entradas) {
    // Any count other than the large one means the small company.
    return entradas == Ctx().exportados ? kEmpresaExportaGrande : kEmpresaExportaPequena;
}

// For the engine side the result must match the path given in Exportar, saida/motor.ctb under the
// data folder.
std::filesystem::path SaidaExportacao(const char* lado) {
    return Ctx().pasta.Caminho() / "saida" / (std::string(lado) + ".ctb");
}

void Exportar(Base& b, std::size_t entradas) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPExportaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.Param("pCodigoEmpresa").SetValue(std::to_string(EmpresaExportada(entradas)));
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pLayout").SetValue("0");
    p.Param("pDataInicial").SetValue("01/01/2024");
    p.Param("pDataFinal").SetValue("31/12/2024");
    p.Param("pArquivoDestino").SetValue("saida/motor.ctb");
    p.Executar();
}

// A null column is written as 0, not left blank.
std::string TextoColunaFPA(const fw::Comando& c, std::size_t i) {
    return c.IsNull(i) ? std::string("0") : c.GetTexto(i);
}

void ExportarBare(Base& b, std::size_t entradas) {
    auto& con = b.sessao->GetConexao();
    // The join gives one row per cost-centre line, and a single row with null G columns for an
    // entry without lines. Ordering by key keeps an entry's rows together, which the loop relies
    // on, and the descending nature puts the debit line before the credit one. The history join is
    // a LEFT JOIN, so it drops no entry.
    auto leitura = con.Preparar(
        "SELECT L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB, "
        "L.CODIGOHISTCTB, L.COMPLHIST, G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.VALORLCTOGER FROM LCTOCTB L "
        "LEFT "
        "JOIN HISTORICOCTB H ON H.CODIGOHISTCTB = L.CODIGOHISTCTB LEFT JOIN LCTOGER G ON G.CODIGOEMPRESA = "
        "L.CODIGOEMPRESA AND G.CHAVELCTOCTB = L.CHAVELCTOCTB WHERE L.CODIGOEMPRESA = :e AND L.CODIGOESTAB = "
        "1 "
        "AND L.DATALCTOCTB BETWEEN :i AND :f ORDER BY L.CHAVELCTOCTB, G.NATURLCTOCTB DESC, "
        "G.CODIGOCENTROCUSTO");
    leitura->BindTodos({Variant(EmpresaExportada(entradas)), Variant(fw::Data(2024, 1, 1)),
                        Variant(fw::Data(2024, 12, 31))});
    // The folder is created here because an ofstream does not create it, and this side may run
    // without the engine side before it.
    std::filesystem::create_directories(SaidaExportacao("bare").parent_path());
    std::ofstream f(SaidaExportacao("bare"), std::ios::binary);
    std::string texto;
    // Keys start at 1, so -1 makes the first row open an entry.
    std::int64_t anterior = -1;
    leitura->Abrir();
    while (leitura->Proximo()) {
        const auto& c = *leitura;
        if (const auto chave = c.GetInt64(0); chave != anterior) {
            anterior = chave;
            const auto data = c.Valor(2).AsData();
            // The entry line is written once, at the first row of its key. The first entry reads `
            // 1, 01012024, 1101, 2201, 1.00,1,"Nota 0"`; a null complement leaves out the quotes
            // as well.
            texto += fmt::format(" {}, {:02d}{:02d}{:04d}, {}, {}, {},{},", c.GetTexto(1), data.Dia(),
                                 data.Mes(), data.Ano(), TextoColunaFPA(c, 3), TextoColunaFPA(c, 4),
                                 c.GetDecimal(5).Rescale(2).ToString(), TextoColunaFPA(c, 6));
            if (!c.IsNull(7)) texto += "\"" + c.GetTexto(7) + "\"";
            texto += "\r\n";
        }
        // A null nature means the entry has no cost-centre line. The centre is right-aligned to
        // ten characters, so the debit line above is `XX;D,       101, 1.00,`.
        if (!c.IsNull(8))
            texto += fmt::format("XX;{},{:>10}, {},\r\n", c.GetInt64(8) == 1 ? "D" : "C", c.GetTexto(9),
                                 c.GetDecimal(10).Rescale(2).ToString());
        // Text is gathered and written in pieces of about 1 MiB, so memory does not grow with the
        // export; what is left goes out after the loop.
        if (texto.size() > (1u << 20)) {
            f << texto;
            texto.clear();
        }
    }
    leitura->Fechar();
    f << texto;
}

std::string EstadoExportacao(const char* lado) {
    std::ifstream f(SaidaExportacao(lado), std::ios::binary);
    std::size_t bytes = 0, linhas = 0, soma = 0;
    // get() reads single characters without skipping white space, so spaces and line ends count.
    // The hash is order-sensitive and wraps around, which is well defined for unsigned values: "A"
    // and a line feed give 65 * 31 + 10 = 2025, hex 7e9.
    for (char ch; f.get(ch);) {
        ++bytes;
        linhas += ch == '\n';
        soma = soma * 31 + static_cast<unsigned char>(ch);
    }
    return fmt::format("{} lines, {} bytes, hash {:016x}", linhas, bytes, soma);
}

// ---- Run ----

void Imprimir(const Coletor& coletor) {
    const auto& ctx = Ctx();
    std::vector<std::string> importacoes, exportacoes;
    for (const auto& b : ctx.bases) {
        for (const auto n : {ctx.linhas, ctx.linhas / 10})
            importacoes.push_back(fmt::format("{} import {} lines", b->nome, n));
        for (const auto n : {ctx.exportados, ctx.exportados / 10})
            exportacoes.push_back(fmt::format("{} export {} entries", b->nome, n));
    }
    ImprimirContraBare(coletor, "format-2 import", importacoes, 1.2);
    ImprimirContraBare(coletor, "layout-0 export", exportacoes, 1.5);
    // The map is sorted by key, so the bare and engine states of one operation and size print on
    // adjacent lines, ready to be compared by eye.
    for (const auto& b : ctx.bases)
        for (const auto& [nome, estado] : b->estados)
            fmt::print("{} {}: {}\n", b->nome, nome, estado);
    for (const auto& b : ctx.bases)
        for (const auto& [operacao, grande, pequeno] :
             {std::tuple{std::string("import"), fmt::format("{} lines", ctx.linhas),
                         fmt::format("{} lines", ctx.linhas / 10)},
              std::tuple{std::string("export"), fmt::format("{} entries", ctx.exportados),
                         fmt::format("{} entries", ctx.exportados / 10)}})
            for (const char* lado : {"", " [bare]"}) {
                // These names must match the ones built in RegistrarBase character by character; a
                // time that is not found drops the growth line.
                const auto g = coletor.Ms(fmt::format("{} {} {}{}", b->nome, operacao, grande, lado));
                const auto p = coletor.Ms(fmt::format("{} {} {}{}", b->nome, operacao, pequeno, lado));
                if (!g || !p) continue;
                // Ten times the data should take about ten times as long; up to 12 still counts as
                // linear.
                fmt::print("{} {} growth {} -> {}{}: {:.2f}x  {}\n", b->nome, operacao, pequeno, grande, lado,
                           *g / *p, *g / *p <= 12.0 ? "LINEAR" : "OVER");
            }
}

// The import pair records its end state under the size; the export pair compares the files.
void RegistrarBase(Base& b) {
    // The lambdas outlive this call, so they copy a pointer to the Base, which Ctx() owns until
    // the end of Rodar.
    auto* base = &b;
    for (const auto n : {Ctx().linhas, Ctx().linhas / 10}) {
        const auto nome = fmt::format("{} import {} lines", b.nome, n);
        const auto limpar = [base] { LimparImportacao(*base); };
        Registrar(
            nome, limpar, [base, n] { Importar(*base, n); }, false,
            [base, n] { base->estados[fmt::format("import {} engine", n)] = EstadoImportacao(*base, n); });
        // Registered directly because ImportarMotor needs the benchmark state to pause the clock
        // while it fills its input. It runs one iteration and is measured in wall time, since a
        // database server's work does not show in this process's CPU time.
        benchmark::RegisterBenchmark((nome + " [bare]").c_str(),
                                     [base, n, limpar](benchmark::State& estado) {
                                         for ([[maybe_unused]] auto _ : estado) {
                                             try {
                                                 estado.PauseTiming();
                                                 limpar();
                                                 estado.ResumeTiming();
                                                 ComandarPerf("enable");
                                                 ImportarMotor(*base, n, &estado);
                                                 ComandarPerf("disable");
                                                 estado.PauseTiming();
                                                 // Read back while the clock is paused, and before
                                                 // another pass can delete the rows.
                                                 base->estados[fmt::format("import {} bare", n)] =
                                                     EstadoImportacao(*base, n);
                                                 estado.ResumeTiming();
                                             } catch (const std::exception& e) {
                                                 // An exception marks this benchmark as failed with
                                                 // its message instead of ending the whole run.
                                                 estado.SkipWithError(e.what());
                                             }
                                         }
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // Nothing needs deleting before an export. Both sizes write to the same file per side, so the
    // state has to be taken right after each pass.
    for (const auto n : {Ctx().exportados, Ctx().exportados / 10}) {
        const auto nome = fmt::format("{} export {} entries", b.nome, n);
        Registrar(
            nome, [] {}, [base, n] { Exportar(*base, n); }, false,
            [base, n] { base->estados[fmt::format("export {} engine", n)] = EstadoExportacao("motor"); });
        Registrar(
            nome + " [bare]", [] {}, [base, n] { ExportarBare(*base, n); }, false,
            [base, n] { base->estados[fmt::format("export {} bare", n)] = EstadoExportacao("bare"); });
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& b : Ctx().bases)
        RegistrarBase(*b);
    RodarEImprimir(Imprimir);
    // All sessions are closed before any Base is destroyed, and before the static context is torn
    // down at exit.
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_integracao_fpa", argc, argv, Rodar);
}
