// The receiving of the small-business product's (Lumo) cash movements (`TVornDPLumoReceberLctoCtb` run by
// name, every establishment of the company, the year 2024), in a SQLite file and, with VORN_BENCH_DB, in a
// PostgreSQL schema of its own. The product's databases are SQLite files named in vorn.ini (an outside system
// either way).
//
// - `<db> 250000 movements`: company 601, 50 establishments of 5,000 movements each (a fifth of them of a
//   client or supplier, 2,000 persons the suite does not know yet; a receipt and a payment of one value each
//   day, so that the engine's day check passes), against `[bare]`: the same persons, their account
//   reservations and the chart accounts the movements use written by bare prepared inserts, and the same
//   entries handed to the posting engine (`TnDMContabilizaContabil`), in one transaction as the receiving has
//   it; filling the engine's input is not timed;
// - `<db> 25000 movements`: the same for company 602, 50 establishments of 500 movements and 200 new persons,
//   for the growth.
//
// Before each pass what a pass writes is deleted (untimed: entries, persons above the filled ones,
// reservations, the persons' chart accounts); after it the entries, persons, reservations and accounts are
// counted and summed, which must match between the two sides.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "core/integrations/LoteIntegracao.h"
#include "core/integrations/TnGerenteLumo.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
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
#include <set>

namespace {

using namespace bench;
using fw::Variant;

// Divisor of the movement counts and number of product companies, establishments and small-size
// ini keys, so changing it changes every one of these together.
constexpr int kEstabsLumo = 50;
constexpr int kGrupoLumo = 1;
// Start of the persons' accounts. The fixed chart accounts have to stay below it: `Limpar`
// deletes, and `Estado` counts, whatever has a number from here up.
constexpr std::int64_t kPrimeiraContaCliLumo = 10001;
// The client numbers end just before this one, so more than 9,999 persons met would run client
// accounts into the supplier range.
constexpr std::int64_t kPrimeiraContaForLumo = 20001;
constexpr std::int64_t kCaixaLumo = 1101;
constexpr std::int64_t kReceitaLumo = 3101;
// Both classifications go into the company's chart configuration and onto the accounts the bare
// side creates, so they have to fit the mask `9.9.99` set there.
constexpr const char* kClassifCliLumo = "1.1.02";
constexpr const char* kClassifForLumo = "2.1.01";

// One movement as the product holds it and as the receiving turns it into an entry.
struct MovimentoBenchLumo {
    int estab;
    // Counts from 1 through the whole size, not per establishment, so the origin mark `WL<numero>`
    // is distinct within a company.
    std::int64_t numero;
    fw::Data data;
    int tipo;                          // 1 receipt (debit), -1 payment (credit)
    std::optional<std::size_t> pessoa; // index into the size's persons
    // Positive for both kinds; the direction is in `tipo` alone.
    fw::Decimal valor;
    std::string complemento;
};

// One size: a company, its product database and what it holds.
struct Tamanho {
    int empresa;
    // The count really generated, which can be below the one asked for. It is also the key by
    // which `TamanhoDe` and `PlanoDe` find the size.
    std::size_t movimentos;
    std::filesystem::path banco;
    std::vector<std::string> cnpjs; // the persons' tax ids, digits only
    // Ordered by establishment, then number; the plan of persons depends on this order.
    std::vector<MovimentoBenchLumo> lista;
};

// One database under test with its session. The engine is built on the session and is declared
// after it, so that it is also destroyed before it.
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::int64_t ultimaPessoa = 0; // the persons of the fill end here
    // Set only between `EncherMotorLumo` and the end of `ReceberBare`: each bare pass uses up one
    // filled engine.
    std::unique_ptr<vorn::TnDMContabilizaContabil> motor;
    // Keyed `<movements> engine` and `<movements> bare`; a later pass overwrites the text of an
    // earlier one.
    std::map<std::string, std::string> estados;
};

// The folder comes first so that it is destroyed last, after the bases and their sessions.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::vector<Tamanho> tamanhos; // large, small
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// A valid CNPJ: the check digits found by trial.
std::string CnpjBenchLumo(std::int64_t raiz, int filial) {
    // Eight digits of root and four of branch, to which two check digits are added: root 30000000
    // and branch 1 give `300000000001`, tried with the endings 00 to 99.
    const auto base = fmt::format("{:08}{:04}", raiz, filial);
    for (int dv = 0; dv < 100; ++dv)
        if (const auto cnpj = fmt::format("{}{:02}", base, dv); fw::ValidarCNPJ(cnpj)) return cnpj;
    throw std::runtime_error("no CNPJ for " + base);
}

// A fifth of the movements carry a person: receipts from clients, payments to suppliers. Movements come in
// pairs of one day and one value, a receipt and a payment, so that each day's one-sided entries balance,
// which the posting engine requires of an import.
Tamanho GerarTamanho(int empresa, std::size_t movimentos, std::size_t pessoas, std::int64_t raizPessoas,
                     const std::string& arquivo) {
    // Integer division rounds down to an even count, so that no receipt lacks its payment, with
    // one pair as the minimum. 1,150 movements give 23 per establishment, cut to 22, hence 1,100
    // in all.
    const auto porEstab = std::max<std::size_t>(2, movimentos / kEstabsLumo / 2 * 2);
    Tamanho t{empresa, porEstab * kEstabsLumo, Ctx().pasta.Caminho() / arquivo, {}, {}};
    // One root per person. The sizes start at 30,000,000 and 31,000,000 and the establishments use
    // roots above 40,000,000, so the tax ids do not collide while a size has at most a million
    // persons.
    for (std::size_t p = 0; p < pessoas; ++p)
        t.cnpjs.push_back(CnpjBenchLumo(raizPessoas + static_cast<std::int64_t>(p), 1));
    for (int e = 1; e <= kEstabsLumo; ++e)
        for (std::size_t i = 0; i < porEstab; ++i) {
            // Position in the whole size. `porEstab` is even, so `idx` and `i` have the same
            // parity, and the two movements of a pair share `idx / 2` as well as `i / 2`.
            const auto idx = static_cast<std::size_t>(e - 1) * porEstab + i;
            // The date moves on one day per pair and wraps after the 366 days of 2024: `i` 0 and 1
            // fall on 1 January, and so do 732 and 733. The value runs from 1.00 to 1,000.90 in
            // cents: `idx` 5000 and 5001 both give (100 + 2500) / 100 = 26.00.
            MovimentoBenchLumo m{
                e,
                static_cast<std::int64_t>(idx + 1),
                fw::Data(2024, 1, 1).AddDias(static_cast<int>(i / 2 % 366)),
                i % 2 == 0 ? 1 : -1,
                std::nullopt,
                fw::Decimal(static_cast<std::int64_t>(100 + idx / 2 % 99'991)).Divide(fw::Decimal(100), 2),
                fmt::format("Movimento {}", idx + 1)};
            // Every fifth movement alternates between receipt (`i` 0, 10) and payment (`i` 5, 15).
            // At the default sizes a person therefore stays on one side: even indexes are clients
            // only, odd ones suppliers only, with 25 movements each.
            if (i % 5 == 0) m.pessoa = (idx / 5) % pessoas;
            t.lista.push_back(std::move(m));
        }
    return t;
}

// Fills the product's side from the same generated list the bare side posts, so both sides start
// from equal data. One transaction covers all the rows, and the connection ends with the function.
void EscreverBancoLumo(const Tamanho& t) {
    auto lumo = fw::Conexao::Abrir("sqlite:" + t.banco.string());
    fw::GarantirEsquema(*lumo, vorn::TnGerenteLumo::EsquemaLumo());
    fw::Transacao transacao(*lumo);
    // Product company `e` maps to establishment `e` of the size's company, which is why a movement
    // can carry `m.estab` as its product company.
    for (int e = 1; e <= kEstabsLumo; ++e)
        lumo->ExecuteDirect("INSERT INTO TBL_EMPRESAS (CD_EMPRESA, CD_EMPRESA_INTEGRACAO_CONTABIL, "
                            "CD_FILIAL_INTEGRACAO_CONTABIL) VALUES (:p, :e, :f)",
                            {e, t.empresa, e});
    for (const auto conta : {kCaixaLumo, kReceitaLumo})
        lumo->ExecuteDirect("INSERT INTO TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA (CD_CONTA, DS_CONTA, "
                            "CD_MODALIDADE_CONTA, X_REGISTRO_EXCLUIDO) VALUES (:c, 'Conta', 0, 0)",
                            {conta});
    // The tax id and postal code are stored as plain digits here, while the suite's rows written
    // by `ReceberBare` carry them formatted.
    auto pessoa = lumo->Preparar("INSERT INTO PESSOA (NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO, "
                                 "CEPENDERPESSOA, EMAIL) VALUES (:n, 2, :i, 'SP', '01010000', :m)");
    for (std::size_t p = 0; p < t.cnpjs.size(); ++p) {
        pessoa->BindTodos({Variant(fmt::format("Pessoa Lumo {} Comércio", p + 1)), Variant(t.cnpjs[p]),
                           Variant(fmt::format("pessoa{}@exemplo.com.br", p + 1))});
        pessoa->Executar();
    }
    auto movimento = lumo->Preparar(
        "INSERT INTO TBL_FINANCEIRO_TRANSACAO_CAIXA (CD_CAIXA, CD_EMPRESA, DT_CAIXA, NR_TIPO_MOVIMENTO, "
        "CD_CONTA_CTB, CD_HISTORICO, DS_HISTORICO, VL_LANCAMENTO, CD_TRANSACAO, NR_CPFCNPJ, "
        "CD_LANCAMENTO_CR, "
        "CD_LANCAMENTO_CP, X_REGISTRO_EXCLUIDO) VALUES (:n, :e, :d, :t, :c, 1, :ds, :v, :tr, :i, :cr, :cp, "
        "0)");
    for (const auto& m : t.lista) {
        // A client's receipt fills the `CR` column and a supplier's payment the `CP` column;
        // without a person both stay null, as does the tax id. The account column holds the cash
        // or the revenue even when there is a person. The bare side books such a movement on the
        // person's account, so the account sums in `Estado` agree only if the receiving does so
        // too.
        const bool cliente = m.pessoa && m.tipo == 1, fornecedor = m.pessoa && m.tipo == -1;
        movimento->BindTodos(
            {Variant(m.numero), Variant(m.estab), Variant(m.data), Variant(m.tipo),
             Variant(m.tipo == 1 ? kCaixaLumo : kReceitaLumo), Variant(m.complemento), Variant(m.valor),
             Variant(m.numero), m.pessoa ? Variant(t.cnpjs[*m.pessoa]) : Variant(),
             cliente ? Variant(m.numero) : Variant(), fornecedor ? Variant(m.numero) : Variant()});
        movimento->Executar();
    }
    transacao.Confirmar();
}

// The company keeps its persons in the standard group: clients from 10001 at 1.1.02, suppliers from 20001 at
// 2.1.01 (the analytic classifications the persons' accounts share, under the titles 1.1 and 2.1); its chart
// has the cash 1101 and the revenue 3101.
void PreencherEmpresaLumo(fw::Conexao& con, int empresa) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                      {empresa, fmt::format("Empresa Lumo {}", empresa)});
    // The company number goes into the root and the establishment into the branch, so the hundred
    // establishments of the two companies get distinct tax ids.
    for (int e = 1; e <= kEstabsLumo; ++e)
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, TIPOINSCR, "
            "INSCRFEDERAL) VALUES (:e, :s, :n, :a, 2, :c)",
            {empresa, e, fmt::format("Loja {}", e), fmt::format("L{}-{}", empresa, e),
             fw::FormatarInscrFederal(CnpjBenchLumo(40'000'000 + empresa, e))});
    // The financial year covers all of 2024, the span over which `GerarTamanho` spreads the dates.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                      "UTILCENTROCUSTO, UTILLOTE) VALUES (:e, '2024-01-01', '2024-12-31', '0', '0')",
                      {empresa});
    // The titles 1.1 and 2.1 must be there for the persons' accounts, classified 1.1.02 and
    // 2.1.01, to have a parent. The accounts of type 2 are the two that movements without a person
    // use.
    for (const auto& [conta, tipo, classif] :
         std::vector<std::tuple<std::int64_t, int, const char*>>{{1, 1, "1"},
                                                                 {11, 1, "1.1"},
                                                                 {kCaixaLumo, 2, "1.1.01"},
                                                                 {2, 1, "2"},
                                                                 {21, 1, "2.1"},
                                                                 {3, 1, "3"},
                                                                 {31, 1, "3.1"},
                                                                 {kReceitaLumo, 2, "3.1.01"}})
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (:e, :c, :t, :cl, 'Conta')",
            {empresa, conta, tipo, std::string(classif)});
    std::string colunas = "CODIGOEMPRESA, CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC",
                valores =
                    fmt::format("{}, {}, '{}', '{}'", empresa, kGrupoLumo, kClassifCliLumo, kClassifForLumo);
    // Adds three numbered column groups and their values in step: for `n` = 2 the columns
    // `MASCGRUPO2, NATURGRUPO2, TIPOGRUPO2` and the values `'9.9.99', -1, 2`. Both strings must
    // grow by the same number of items, or the insert fails.
    for (int n = 1; n <= 3; ++n) {
        colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
        valores += fmt::format(", '9.9.99', {}, {}", n == 1 ? 1 : -1, n);
    }
    con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
    con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (:e, '1')",
                      {empresa});
}

void Preparar() {
    auto& ctx = Ctx();
    const auto movimentos = LinhasPedidas(250'000);
    // One person per 125 movements, so the persons grow with the size: 100,000 movements give 800.
    // The floor of 10 leaves the small size, which takes a tenth, at least one person, and
    // `GerarTamanho` takes a remainder by that number.
    const auto pessoas = std::max<std::size_t>(10, movimentos * 2'000 / 250'000);
    fw::DefinirPastaDados(ctx.pasta.Caminho());
    ctx.tamanhos.push_back(GerarTamanho(601, movimentos, pessoas, 30'000'000, "lumo_grande.db"));
    ctx.tamanhos.push_back(GerarTamanho(602, movimentos / 10, pessoas / 10, 31'000'000, "lumo_pequeno.db"));
    // Company 601 has no keys of its own and relies on the general `Banco`. Company 602 gets a key
    // per establishment, each pointing to the one small file.
    std::ofstream ini(ctx.pasta.Caminho() / "vorn.ini");
    ini << "[Lumo]\nBanco=sqlite:" << ctx.tamanhos[0].banco.string() << "\n";
    for (int e = 1; e <= kEstabsLumo; ++e)
        ini << "Banco_602_" << e << "=sqlite:" << ctx.tamanhos[1].banco.string() << "\n";
    // Closed here so that the text is on disk before a session or a process can read it.
    ini.close();
    for (const auto& t : ctx.tamanhos)
        EscreverBancoLumo(t);
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "lumo_receber");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        b->sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "601");
        b->sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        fw::Transacao t(con);
        for (const auto& tamanho : ctx.tamanhos)
            PreencherEmpresaLumo(con, tamanho.empresa);
        // The demo fill may have left its own group 1, so reservations and group are removed, in
        // that order, and the group is inserted again with the number ranges the bare side counts
        // on: 10001 to 19999 for clients, 20001 to 29999 for suppliers.
        con.ExecuteDirect("DELETE FROM GRUPESSOACONTACTB");
        con.ExecuteDirect("DELETE FROM GRUPESSOA WHERE CODIGOGRUPESSOA = :g", {kGrupoLumo});
        con.ExecuteDirect(
            "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (:g, 'Grupo', :ci, 19999, :fi, 29999)",
            {kGrupoLumo, kPrimeiraContaCliLumo, kPrimeiraContaForLumo});
        // The engine posts through the entry rules, which want the receiving's origin registered.
        con.ExecuteDirect("DELETE FROM ORIGEMLCTOCTB WHERE CODIGOORIGLCTOCTB = 'WL'");
        con.ExecuteDirect(
            "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('WL', 'Lumo')");
        // History 1 is the one each generated movement names, in the product's file and in the
        // engine's input.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Caixa', 0)");
        t.Confirmar();
        // Run after the commit, so that the planner's statistics cover the filled rows.
        con.ExecuteDirect("ANALYZE");
        // Read once the fill is complete: a higher code belongs to a pass, and `Limpar` deletes by
        // that rule. An empty table gives 0.
        b->ultimaPessoa =
            con.ExecuteQuery("SELECT COALESCE(MAX(CODIGOPESSOA), 0) FROM PESSOA")->Valor(0, 0).AsInt64();
    }
}

// A count that is not the large one yields the small size, so the two counts have to differ; they
// do from 200 movements asked for upwards.
const Tamanho& TamanhoDe(std::size_t movimentos) {
    return movimentos == Ctx().tamanhos[0].movimentos ? Ctx().tamanhos[0] : Ctx().tamanhos[1];
}

// What a pass writes, deleted before the next one.
void Limpar(Base& b) {
    // Both companies are cleared whichever size comes next, because the persons and the
    // reservations of group 1 are shared between them. Entries go first, then accounts,
    // reservations and persons, so that a row is deleted before what it refers to. Codes and
    // accounts can then start from the same numbers in each bare pass.
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    for (const auto& tamanho : Ctx().tamanhos) {
        con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = :e", {tamanho.empresa});
        con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB >= :c",
                          {tamanho.empresa, kPrimeiraContaCliLumo});
    }
    con.ExecuteDirect("DELETE FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :g", {kGrupoLumo});
    con.ExecuteDirect("DELETE FROM PESSOA WHERE CODIGOPESSOA > :p", {b.ultimaPessoa});
    t.Confirmar();
}

void Receber(Base& b, std::size_t movimentos) {
    // The session is made current before the process is created by name, and stays so until the
    // process is gone.
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPLumoReceberLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.LimparParamsINI();
    p.Param("pCodigoEmpresa").SetValue(std::to_string(TamanhoDe(movimentos).empresa));
    p.Param("pCodigoEstab").SetValue("");
    p.Param("pDataInicial").SetValue("01/01/2024");
    p.Param("pDataFinal").SetValue("31/12/2024");
    p.Param("pConsiderarModalidade").SetValue("0");
    p.Executar();
    // Returning without an exception is not taken as success: the message list must say that
    // movements were received. Otherwise the pass stops with the first 2,000 characters of the
    // messages instead of leaving a meaningless time.
    if (const auto texto = p.GetMsgTreeLista().ParaTexto();
        texto.find("Foram recebidos") == std::string::npos)
        throw std::runtime_error(texto.substr(0, 2000));
}

// ---- Bare side ----

// The persons, reservations and chart accounts the movements need, in the order the receiving meets them
// (establishment, then movement number): each new person takes the next client and supplier numbers; the
// account a movement uses is created once.
struct PlanoPessoasLumo {
    std::vector<std::size_t> novas;                   // person indexes in the order first met
    std::map<std::size_t, std::size_t> ordem;         // person index -> position in `novas`
    std::vector<std::pair<std::int64_t, int>> contas; // chart accounts created, with their kind (1 client)
    // Keeps `contas` free of duplicates. A person with both a receipt and a payment still gets two
    // accounts, one in each range.
    std::set<std::int64_t> criadas;
};

// Requires a movement with a person already in the plan; `at` throws for one that is not. The
// third person met has position 2, hence account 10003 as a client and 20003 as a supplier.
std::int64_t ContaDoMovimentoLumo(const PlanoPessoasLumo& plano, const MovimentoBenchLumo& m) {
    const auto posicao = static_cast<std::int64_t>(plano.ordem.at(*m.pessoa));
    return m.tipo == 1 ? kPrimeiraContaCliLumo + posicao : kPrimeiraContaForLumo + posicao;
}

PlanoPessoasLumo PlanejarPessoasLumo(const Tamanho& t) {
    PlanoPessoasLumo plano;
    for (const auto& m : t.lista) {
        if (!m.pessoa) continue;
        // The position is the length of `novas` before the push, and it must be recorded before
        // the account is worked out from it. With the default data, movement 1 brings person 0 and
        // account 10001, and movement 6, a payment, brings person 1 and account 20002.
        if (plano.ordem.emplace(*m.pessoa, plano.novas.size()).second) plano.novas.push_back(*m.pessoa);
        const auto conta = ContaDoMovimentoLumo(plano, m);
        if (plano.criadas.insert(conta).second) plano.contas.emplace_back(conta, m.tipo == 1 ? 1 : 2);
    }
    return plano;
}

// The engine's input, filled before the timing.
void EncherMotorLumo(Base& b, const Tamanho& t, const PlanoPessoasLumo& plano) {
    fw::EscopoSessao escopo(*b.sessao);
    // A new engine for each pass, so no rows of an earlier one remain in its input.
    b.motor = std::make_unique<vorn::TnDMContabilizaContabil>(*b.sessao);
    auto& ds = b.motor->cdsLctoCtb();
    std::int64_t chave = 0;
    for (const auto& m : t.lista) {
        // The person's account replaces the cash or revenue account when there is a person.
        const auto conta =
            m.pessoa ? ContaDoMovimentoLumo(plano, m) : (m.tipo == 1 ? kCaixaLumo : kReceitaLumo);
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(t.empresa));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(++chave));
        ds.FieldByName("CodigoEstab").SetValue(Variant(m.estab));
        ds.FieldByName("CodigoLoteCtb").SetValue(Variant(std::int64_t{0}));
        ds.FieldByName("DataLctoCtb").SetValue(Variant(m.data));
        ds.FieldByName("CodigoOrigLctoCtb").SetValue(Variant("WL"));
        // Each entry has one side only, with 0 on the other: a receipt debits its account, a
        // payment credits it. The pair's other movement balances the day.
        ds.FieldByName("ContaCtbDeb").SetValue(Variant(m.tipo == 1 ? conta : std::int64_t{0}));
        ds.FieldByName("ContaCtbCred").SetValue(Variant(m.tipo == 1 ? std::int64_t{0} : conta));
        ds.FieldByName("CodigoHistCtb").SetValue(Variant(1));
        ds.FieldByName("ComplHist").SetValue(Variant(m.complemento));
        ds.FieldByName("ValorLctoCtb").SetValue(Variant(m.valor));
        ds.FieldByName("ChaveOrigem").SetValue(Variant(fmt::format("WL{}", m.numero)));
        ds.Post();
    }
}

// Plans by movement count, kept for the whole run. A plan depends on the size alone, so the
// databases share it.
std::map<std::size_t, PlanoPessoasLumo>& PlanosLumo() {
    static std::map<std::size_t, PlanoPessoasLumo> planos;
    return planos;
}

const PlanoPessoasLumo& PlanoDe(std::size_t movimentos) {
    auto& planos = PlanosLumo();
    auto it = planos.find(movimentos);
    // The plan is built on first use, which is the untimed preparation of a bare pass; the timed
    // `ReceberBare` then only looks it up. References into a `std::map` survive later insertions,
    // so returning one is valid.
    if (it == planos.end()) it = planos.emplace(movimentos, PlanejarPessoasLumo(TamanhoDe(movimentos))).first;
    return it->second;
}

// Needs the engine filled by `EncherMotorLumo` for the same size, since it uses `b.motor` without
// a check and drops it at the end.
void ReceberBare(Base& b, std::size_t movimentos) {
    const auto& t = TamanhoDe(movimentos);
    const auto& plano = PlanoDe(movimentos);
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    fw::TnControleMensagem mensagens;
    b.motor->SetMsgTreeLista(&mensagens);
    // Its messages explain a refused row.
    b.motor->SetMsgExibir(true);
    // `Preparar` sets 601 as the active company; this scope is given the size's own, which is 602
    // for the small one.
    const vorn::integracao::EscopoEmpresaIntegracao empresa(*b.sessao, t.empresa);
    fw::Transacao transacao(con);
    auto pessoa =
        con.Preparar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, SIGLAESTADO, "
                     "CEPENDERPESSOA, EMAIL) VALUES (:c, :n, 2, :i, 'SP', '01.010-000', :m)");
    auto reserva = con.Preparar("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, "
                                "CONTACTBFOR) VALUES (:g, :p, :cli, :for)");
    // `k` is the position in the plan and gives the numbers; `p` is the person's index and gives
    // name, tax id and e-mail. If the fill ended at code 40, the first new person gets code 41 and
    // accounts 10001 and 20001. Both accounts are reserved even if only one is used, and they must
    // follow the formula of `ContaDoMovimentoLumo`, by which the engine's rows were filled.
    for (std::size_t k = 0; k < plano.novas.size(); ++k) {
        const auto p = plano.novas[k];
        const auto codigo = b.ultimaPessoa + static_cast<std::int64_t>(k) + 1;
        pessoa->BindTodos({Variant(codigo), Variant(fmt::format("Pessoa Lumo {} Comércio", p + 1)),
                           Variant(fw::FormatarInscrFederal(t.cnpjs[p])),
                           Variant(fmt::format("pessoa{}@exemplo.com.br", p + 1))});
        pessoa->Executar();
        reserva->BindTodos({Variant(kGrupoLumo), Variant(codigo),
                            Variant(kPrimeiraContaCliLumo + static_cast<std::int64_t>(k)),
                            Variant(kPrimeiraContaForLumo + static_cast<std::int64_t>(k))});
        reserva->Executar();
    }
    // Eight values are bound, in the order in which the names first appear; `:n` occurs twice and
    // takes one value for both nature columns.
    auto conta = con.Preparar(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, DESCRCONTA, TIPOCONTACALC, "
        "EMITIRBALANCO, "
        "CTRLSALDO, TIPOCOTACAO, COTACAO, CONTAIMOB, TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO, APELIDOCONTA, "
        "DATAHORACADAST, CODIGOUSUARIO, CLASSIFCONTA, NATURSALDO, NATURIMOB, TIPOCONTROLECONTABIL, "
        "AJUSTEVALORPRESENTE, AJUSTEPATRIMONIAL, IMPAIRMENT) VALUES (:e, :c, 2, :d, 1, 2, 3, 1, 1, '0', 1, "
        "0, 0, "
        ":a, :h, :u, :cl, :n, :n, 'LN', '0', '0', '0')");
    // One timestamp for all the accounts, taken once outside the loop.
    const Variant agora(fw::DataHora::Agora());
    for (const auto& [numero, tipo] : plano.contas) {
        // The inverse of `ContaDoMovimentoLumo`: supplier account 20002 less 20001 is position 1,
        // the second person met.
        const auto posicao = numero - (tipo == 1 ? kPrimeiraContaCliLumo : kPrimeiraContaForLumo);
        const auto p = plano.novas[static_cast<std::size_t>(posicao)];
        conta->BindTodos(
            {Variant(t.empresa), Variant(numero), Variant(fmt::format("Pessoa Lumo {} Comércio", p + 1)),
             Variant(fmt::format("PL{}C", p + 1)), agora, Variant(con.CodigoUsuario()),
             Variant(tipo == 1 ? kClassifCliLumo : kClassifForLumo), Variant(tipo == 1 ? 1 : -1)});
        conta->Executar();
    }
    // The accounts have to be in the chart before this call, as the entries refer to them. An
    // engine error is thrown again with the start of the message list, which names the reason.
    try {
        b.motor->Contabilizar();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + ": " + mensagens.ParaTexto().substr(0, 2000));
    }
    // Reached only when the posting has succeeded, so persons, accounts and entries are confirmed
    // together.
    transacao.Confirmar();
    // The engine was given a pointer to the local message list, so it is released while the list
    // still exists.
    b.motor.reset();
}

// Sums up what a pass wrote as one line of text, which `Imprimir` compares between the sides.
// These are totals, not a row by row comparison.
std::string Estado(Base& b, std::size_t movimentos) {
    auto& con = b.sessao->GetConexao();
    const auto empresa = TamanhoDe(movimentos).empresa;
    // Summing the account numbers shows whether the entries reached the same accounts: one receipt
    // booked on 10003 instead of 10001 raises the debit sum by 2. The null side of an entry counts
    // as 0.
    const auto l = con.ExecuteQuery(
        "SELECT COUNT(*), SUM(VALORLCTOCTB), SUM(COALESCE(CONTACTBDEB, 0)), SUM(COALESCE(CONTACTBCRED, 0)), "
        "COUNT(DISTINCT CHAVEORIGEM), COUNT(DISTINCT CODIGOESTAB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
        {empresa});
    // A wrong number of entries ends the run here, before the sums are read, which would be null
    // over no rows.
    if (l->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(movimentos))
        throw std::runtime_error(
            fmt::format("{} entries written, {} expected", l->Valor(0, 0).AsInt64(), movimentos));
    const auto contar = [&](const std::string& sql, const fw::Valores& valores) {
        return con.ExecuteQuery(sql, valores)->Valor(0, 0).AsInt64();
    };
    // The value is brought to two decimals so that equal amounts give equal text. Persons and
    // reservations are counted without a company, which is right only because `Limpar` empties
    // both companies before a pass.
    return fmt::format(
        "{} entries of {} establishments, value {}, debit accounts {}, credit accounts {}, origin marks {}; "
        "{} persons, {} reservations, {} accounts",
        l->Valor(0, 0).AsInt64(), l->Valor(0, 5).AsInt64(), l->Valor(0, 1).AsDecimal().Rescale(2).ToString(),
        l->Valor(0, 2).AsInt64(), l->Valor(0, 3).AsInt64(), l->Valor(0, 4).AsInt64(),
        contar("SELECT COUNT(*) FROM PESSOA WHERE CODIGOPESSOA > :p", {b.ultimaPessoa}),
        contar("SELECT COUNT(*) FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :g", {kGrupoLumo}),
        contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB >= :c",
               {empresa, kPrimeiraContaCliLumo}));
}

// ---- Run ----

void Imprimir(const Coletor& coletor) {
    const auto& ctx = Ctx();
    std::vector<std::string> nomes;
    // The names must be spelled as in `Rodar`, since the collector finds the times by them.
    for (const auto& b : ctx.bases)
        for (const auto& t : ctx.tamanhos)
            nomes.push_back(fmt::format("{} {} movements", b->nome, t.movimentos));
    ImprimirContraBare(coletor, "Lumo receiving", nomes, 1.5);
    for (const auto& b : ctx.bases) {
        for (const auto& [nome, estado] : b->estados)
            fmt::print("{} {}: {}\n", b->nome, nome, estado);
        for (const auto& t : ctx.tamanhos) {
            const auto m = b->estados.find(fmt::format("{} engine", t.movimentos));
            const auto d = b->estados.find(fmt::format("{} bare", t.movimentos));
            // Compared only when both sides have run; otherwise no line is printed for the size.
            if (m != b->estados.end() && d != b->estados.end())
                fmt::print("{} {}: same rows: {}\n", b->nome, t.movimentos,
                           m->second == d->second ? "yes" : "NO");
        }
        for (const char* lado : {"", " [bare]"}) {
            const auto g =
                coletor.Ms(fmt::format("{} {} movements{}", b->nome, ctx.tamanhos[0].movimentos, lado));
            const auto p =
                coletor.Ms(fmt::format("{} {} movements{}", b->nome, ctx.tamanhos[1].movimentos, lado));
            // A side without a time for both sizes is left out.
            if (!g || !p) continue;
            // The small size is about a tenth of the large one, so linear growth is near 10x, and
            // up to 12x is accepted: 500 ms against 5,500 ms prints 11.00x and `LINEAR`.
            fmt::print("{} growth {} -> {} movements{}: {:.2f}x  {}\n", b->nome, ctx.tamanhos[1].movimentos,
                       ctx.tamanhos[0].movimentos, lado, *g / *p, *g / *p <= 12.0 ? "LINEAR" : "OVER");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        // The registered functions keep this pointer. It stays valid because the bases are held by
        // `unique_ptr` and the list is not cleared until `RodarEImprimir` has returned.
        auto* b = base.get();
        for (const auto& t : Ctx().tamanhos) {
            const auto n = t.movimentos;
            const auto nome = fmt::format("{} {} movements", b->nome, n);
            // Preparation, timed body and check after the pass, in that order; only the middle
            // function is measured.
            Registrar(
                nome, [b] { Limpar(*b); }, [b, n] { Receber(*b, n); }, false,
                [b, n] { b->estados[fmt::format("{} engine", n)] = Estado(*b, n); });
            Registrar(
                nome + " [bare]",
                [b, n] {
                    // Clearing and filling the engine belong to the untimed part, and the filling
                    // has to be repeated for each pass because the body consumes the engine.
                    Limpar(*b);
                    EncherMotorLumo(*b, TamanhoDe(n), PlanoDe(n));
                },
                [b, n] { ReceberBare(*b, n); }, false,
                [b, n] { b->estados[fmt::format("{} bare", n)] = Estado(*b, n); });
        }
    }
    RodarEImprimir(Imprimir);
    // An engine refers to its session, so it goes first, and the sessions are closed before the
    // bases are destroyed.
    for (auto& b : Ctx().bases) {
        b->motor.reset();
        b->sessao.reset();
    }
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_lumo_receber", argc, argv, Rodar);
}
