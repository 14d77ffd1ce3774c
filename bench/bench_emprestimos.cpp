// The loans' two heavy roads, each against its baseline in the same run, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - posting: ServicoLancamentosEmprestimo::Executar over VORN_BENCH_ROWS open installments (5,000 by
//   default, 20 per contract), each provisioned from the standard loan table (two two-sided entries, their
//   relation rows and the installment's flag, a savepoint per installment), against the journal-entry module
//   in import mode saving the same entries alone (batches of 1,000);
// - payment list: "Pagamentos" run over VORN_BENCH_CONTRACTS contracts (500 by default) of 240 installments
//   each, the loan balance after every row included, against one bare window query giving the same balances
//   through the driver alone, its rows kept in memory. Both sides' balances are compared untimed.
// Each is also run on a quarter of its size, to show the growth. The program checks that both sides of a pair
// agree (entries written, balances read).

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/loans/GeradorParcelasEmprestimo.h"
#include "core/loans/ServicoLancamentosEmprestimo.h"
#include "core/loans/TabelaContabilPadraoEmprestimo.h"
#include "core/loans/VornDPGerarPagamentosEmprestimos_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

namespace {

using namespace bench;

constexpr int kParcelasPorAcordoLcto = 20;
constexpr int kParcelasPorAcordoLista = 240;
constexpr std::size_t kLoteModuloEmp = 1'000;
constexpr double kAlvoLancamentos = 1.3;
constexpr double kAlvoLista = 1.5;
// Per-row time at the full size over the quarter size: above this the growth is not linear.
constexpr double kAlvoCrescimento = 1.5;

// One entry as the journal-entry module stores it.
struct EntradaEmp {
    int estab = 0;
    fw::Data data;
    std::int64_t deb = 0, cred = 0;
    fw::Decimal valor;
    std::int64_t historico = 0;
    std::string complemento, chaveOrigem;
};

struct BancoEmp {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    // The bare side's own connection, opened before its timing.
    SQLite liteBare;
    std::unique_ptr<PGconn, decltype(&PQfinish)> pgBare{nullptr, &PQfinish};
    // Entries each posting side left, by benchmark name.
    std::map<std::string, std::int64_t> gravados;
    // The payment list's balances by (contract, number), in cents: the process's and the bare query's.
    std::map<std::string, std::map<std::pair<std::int64_t, int>, std::int64_t>> saldos;
    // The process's list, from its timed run to its comparison; the bare query's rows (contract, number,
    // cents) as read.
    fw::PtrDM lista;
    std::vector<std::tuple<std::int64_t, int, std::int64_t>> linhasBare;
};

struct ContextoEmp {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<BancoEmp>> bancos;
    // The entries the posting wrote, read back once; the import side saves these.
    std::map<std::size_t, std::vector<EntradaEmp>> entradas;
};

ContextoEmp& Ctx() {
    static ContextoEmp ctx;
    return ctx;
}

std::size_t ParcelasLancamento() {
    return LinhasPedidas(5'000);
}

std::size_t AcordosLista() {
    const char* texto = std::getenv("VORN_BENCH_CONTRACTS");
    if (!texto || !*texto) return 500;
    const auto n = std::strtoull(texto, nullptr, 10);
    if (n == 0) throw std::runtime_error("VORN_BENCH_CONTRACTS must be a positive integer");
    return n;
}

// Debit and credit accounts of each rule of the standard table.
const std::map<std::string, std::pair<int, int>>& ContasRegras() {
    static const std::map<std::string, std::pair<int, int>> contas{{"vlrContabil", {11, 22}},
                                                                   {"vlrProvJuroLongPrazo", {12, 22}},
                                                                   {"vlrProvParcCurtoPrazo", {22, 21}},
                                                                   {"vlrProvJuroCurtoPrazo", {41, 12}},
                                                                   {"vlrEncargContrat", {42, 11}},
                                                                   {"vlrIOF", {42, 11}},
                                                                   {"vlrSeguro", {42, 11}},
                                                                   {"vlrParcEmpFin", {21, 11}},
                                                                   {"vlrJuros+vlrMulta-vlrDesc", {41, 11}},
                                                                   {"vlrAproJuroEmp", {41, 12}}};
    return contas;
}

// A fresh database: the schema, the demonstration companies, company 1's year 2024, its chart and history,
// and its standard loan table with accounts.
void NovoBanco(BancoEmp& b) {
    b.liteBare.reset();
    b.pgBare.reset();
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir("sqlite:" +
                                 (Ctx().pasta.Caminho() / fmt::format("emp{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    {
        fw::Transacao t(*con);
        con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        for (const auto& [conta, classif] : std::vector<std::pair<int, const char*>>{
                 {11, "1.01"}, {12, "1.02"}, {21, "2.01"}, {22, "2.02"}, {41, "4.01"}, {42, "4.02"}})
            con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                               "DESCRCONTA) VALUES (1, :c, :k, 2, 'Conta')",
                               {fw::Variant(conta), fw::Variant(classif)});
        con->ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 30");
        con->ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (30, 'Empréstimo', 0)");
        con->ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
        t.Confirmar();
    }
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    auto& s = *b.sessao;
    s.GetUsuario().administrador = true;
    s.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    s.Selecao().SetParam("CodigoEstab", fw::Variant(1));
    // The journal-entry module's import works in the selected period.
    s.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    s.Selecao().SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    fw::EscopoSessao escopo(s);
    const auto tabela = vorn::TabelaContabilPadraoEmprestimo::Criar(s, 1);
    auto& c = s.GetConexao();
    fw::Transacao t(c);
    for (const auto& [regra, par] : ContasRegras())
        for (const int natureza : {1, -1})
            c.ExecuteDirect(
                "UPDATE TABELACTBFISLCTOCTB SET CONTACTB = :c, CODIGOHISTCTB = 30, COMPLHISTCTB = "
                "'[NUMACORDO] parcela [NUMPARCELAACORDO]' WHERE CODIGOEMPRESA = 1 AND "
                "CODIGOTABCTBFIS = :t AND REGRAVALORLCTOCTB = :r AND NATURLCTOCTB = :n",
                {fw::Variant(natureza == 1 ? par.first : par.second), fw::Variant(tabela), fw::Variant(regra),
                 fw::Variant(natureza)});
    t.Confirmar();
}

// `acordos` PRICE contracts of `parcelas` installments each, written with their plans as the plan service
// computes them; with `pagas`, that many first installments of each paid.
void InserirAcordos(BancoEmp& b, std::size_t acordos, int parcelas, int pagas) {
    auto& c = b.sessao->GetConexao();
    const auto tabela =
        c.ExecuteQuery("SELECT MAX(CODIGOTABCTBFIS) FROM TABELACTBFIS WHERE CODIGOEMPRESA = 1")
            ->Valor(0, 0)
            .AsInt64();
    fw::Transacao t(c);
    const auto acordo = c.Preparar(
        "INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NOMEBANCO, "
        "NUMEROCONTRATO, VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, "
        "DATAVENCIMENTO, "
        "PERIODPARCOPENFINANCE, PERCENTUALJUROS, VALORENCARGOS, TIPOIOF, TIPOSEGURO, CODIGOTABCTBFIS) VALUES "
        "(1, 1, :a, 0, 'BANCO', :n, :v, :dc, 1, 1, :p, :dv, 4, :t, 0, 1, 1, :tab)");
    const auto parcela = c.Preparar(
        "INSERT INTO PARCELAACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, CODIGORENEGOCIACAO, "
        "TIPOPARCELA, NUMEROPARCELA, VENCIMENTO, VALORTARIFA, VALORSEGURO, VALORIOF, VALORAMORTIZACAO, "
        "VALORJUROS, VALORPARCELA, VALOREMPRESTIMO, SITUACAO, PROVISAO, LCTOCONTABIL, RENEGOCIACAO) VALUES "
        "(1, 1, :a, 0, :tp, :n, :v, :tar, :seg, :iof, :am, :j, :p, :s, :sit, 0, 0, 0)");
    const auto pagamento = c.Preparar(
        "INSERT INTO PAGAMENTOPARCELAEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
        "CODIGORENEGOCIACAO, "
        "TIPOPARCELA, NUMEROPARCELA, SEQ, DATAPGTO, VALORPAGO, VALORJUROS, VALORMULTA, VALORDESCONTO) "
        "VALUES (1, 1, :a, 0, 1, :n, 1, :d, :v, 0, 0, 0)");
    const fw::Data contrato(2023, 12, 10);
    for (std::size_t i = 1; i <= acordos; ++i) {
        const auto capital = fw::Decimal(static_cast<long long>(10'000 + (i % 97) * 1'000));
        const auto taxa = fw::Decimal::Parse(i % 2 ? "1.2" : "0.95");
        const vorn::DadosPlanoEmprestimo dados{.capital = capital,
                                               .taxaPercentual = taxa,
                                               .parcelas = parcelas,
                                               .dataContrato = contrato,
                                               .primeiroVencimento = fw::Data(2024, 1, 10)};
        acordo->BindTodos({static_cast<std::int64_t>(i), fmt::format("C-{}", i), capital, contrato, parcelas,
                           dados.primeiroVencimento, taxa, tabela});
        acordo->Executar();
        for (const auto& p : vorn::GeradorParcelasEmprestimo::Gerar(dados)) {
            const bool paga = p.tipoParcela != 0 && p.numeroParcela <= pagas;
            parcela->BindTodos({static_cast<std::int64_t>(i), p.tipoParcela, p.numeroParcela, p.vencimento,
                                p.valorTarifa, p.valorSeguro, p.valorIOF, p.valorAmortizacao, p.valorJuros,
                                p.valorParcela, p.valorEmprestimo, paga ? 2 : 0});
            parcela->Executar();
            if (!paga) continue;
            pagamento->BindTodos(
                {static_cast<std::int64_t>(i), p.numeroParcela, p.vencimento, p.valorParcela});
            pagamento->Executar();
        }
    }
    t.Confirmar();
}

std::vector<vorn::ParcelaSelecionada> SelecaoLancamento(std::size_t parcelas) {
    std::vector<vorn::ParcelaSelecionada> selecao;
    selecao.reserve(parcelas);
    for (std::size_t k = 0; k < parcelas; ++k) {
        const auto acordo = static_cast<std::int64_t>(k / kParcelasPorAcordoLcto + 1);
        const int numero = static_cast<int>(k % kParcelasPorAcordoLcto) + 1;
        selecao.push_back({.empresa = 1,
                           .estab = 1,
                           .acordo = acordo,
                           .tipoParcela = 1,
                           .numeroParcela = numero,
                           .dataProvisao = fw::Data(2024, (numero - 1) % 12 + 1, 1)});
    }
    return selecao;
}

std::int64_t ContarLancamentos(BancoEmp& b) {
    return b.sessao->GetConexao()
        .ExecuteQuery("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
        ->Valor(0, 0)
        .AsInt64();
}

void PrepararLancamento(BancoEmp& b, std::size_t parcelas) {
    NovoBanco(b);
    InserirAcordos(b, (parcelas + kParcelasPorAcordoLcto - 1) / kParcelasPorAcordoLcto,
                   kParcelasPorAcordoLcto, 0);
}

void LancarParcelas(BancoEmp& b, std::size_t parcelas) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    const auto resumo = vorn::ServicoLancamentosEmprestimo(*b.sessao, mensagens, fw::TnControleMensagem::Raiz)
                            .Executar(SelecaoLancamento(parcelas));
    if (resumo.falhas > 0 || resumo.lancadas != static_cast<int>(parcelas))
        throw std::runtime_error("posting failed:\n" + mensagens.ParaTexto());
}

// The entries a posting of `parcelas` installments writes, read back from a scratch run (untimed).
const std::vector<EntradaEmp>& EntradasDoLancamento(BancoEmp& b, std::size_t parcelas) {
    auto& entradas = Ctx().entradas[parcelas];
    if (!entradas.empty()) return entradas;
    PrepararLancamento(b, parcelas);
    LancarParcelas(b, parcelas);
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "SELECT CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
        "CHAVEORIGEM FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
    for (const auto& l : rs->Linhas())
        entradas.push_back({.estab = l[0].AsInt(),
                            .data = l[1].AsData(),
                            .deb = l[2].IsNull() ? 0 : l[2].AsInt64(),
                            .cred = l[3].IsNull() ? 0 : l[3].AsInt64(),
                            .valor = l[4].AsDecimal(),
                            .historico = l[5].IsNull() ? 0 : l[5].AsInt64(),
                            .complemento = l[6].IsNull() ? std::string() : l[6].AsString(),
                            .chaveOrigem = l[7].IsNull() ? std::string() : l[7].AsString()});
    return entradas;
}

void ImportarPeloModulo(BancoEmp& b, const std::vector<EntradaEmp>& entradas) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    auto& lcto = dynamic_cast<vorn::TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.SetAutomatico(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    std::size_t pendentes = 0;
    for (const auto& e : entradas) {
        ds.Append();
        const auto definir = [&ds](const char* campo, const fw::Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOESTAB", fw::Variant(e.estab));
        definir("DATALCTOCTB", fw::Variant(e.data));
        definir("CHAVEORIGEM", fw::Variant(e.chaveOrigem));
        definir("CONTACTBDEB", e.deb ? fw::Variant(e.deb) : fw::Variant());
        definir("CONTACTBCRED", e.cred ? fw::Variant(e.cred) : fw::Variant());
        definir("VALORLCTOCTB", fw::Variant(e.valor));
        definir("TIPOLANCAMENTO", fw::Variant("LN"));
        definir("CODIGOORIGLCTOCTB", fw::Variant("CE"));
        definir("CODIGOHISTCTB", fw::Variant(e.historico));
        definir("COMPLHIST", e.complemento.empty() ? fw::Variant() : fw::Variant(e.complemento));
        ds.Post();
        if (++pendentes == kLoteModuloEmp) {
            lcto.Salvar();
            pendentes = 0;
        }
    }
    if (pendentes) lcto.Salvar();
    fw::DestruirDMDefinitivo(dm);
}

// Timed: the process's run, its list in its grid.
void ListarPeloProcesso(BancoEmp& b) {
    fw::EscopoSessao escopo(*b.sessao);
    b.lista = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
    auto& processo = dynamic_cast<vorn::TVornDPGerarPagamentosEmprestimos&>(*b.lista);
    processo.Param("pDataIncio").SetValue("01/01/2000");
    processo.Param("pDataFim").SetValue("31/12/2099");
    processo.Executar();
}

// Untimed: the list's balances, for the comparison with the bare query's.
void SaldosDoProcesso(BancoEmp& b, const std::string& nome) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& grade = dynamic_cast<vorn::TVornDPGerarPagamentosEmprestimos&>(*b.lista).Grade();
    auto& saldos = b.saldos[nome];
    saldos.clear();
    for (grade.First(); !grade.Eof(); grade.Next())
        if (grade.FieldByName("TIPOPARCELA").AsInteger() != 0)
            saldos[{grade.FieldByName("CODIGOACORDO").AsInt64(),
                    grade.FieldByName("NUMEROPARCELA").AsInteger()}] =
                static_cast<std::int64_t>(
                    grade.FieldByName("SALDOEMPRESTIMO").Value().AsDecimal().Rescale(2).Mantissa());
    fw::DestruirDMDefinitivo(b.lista);
}

// The balance after each installment: what the contract's later installments add up to.
constexpr const char* kSqlSaldosBare =
    "SELECT CODIGOACORDO, NUMEROPARCELA, COALESCE(SUM(VALORPARCELA) OVER (PARTITION BY CODIGOACORDO ORDER BY "
    "NUMEROPARCELA DESC ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) FROM PARCELAACORDOEMPRESTIMO "
    "WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND TIPOPARCELA <> 0";

void AbrirBare(BancoEmp& b) {
    if (!b.esquema) {
        b.liteBare = AbrirSQLiteComoCamada(Ctx().pasta.Caminho() / fmt::format("emp{}.db", b.rodada));
        return;
    }
    b.pgBare.reset(PQconnectdb(b.esquema->Url().c_str()));
    if (PQstatus(b.pgBare.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(b.pgBare.get()));
}

void ListarBareSQLite(BancoEmp& b) {
    auto* db = b.liteBare.get();
    const auto st = PrepararSQLite(db, kSqlSaldosBare);
    b.linhasBare.clear();
    int rc = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        b.linhasBare.emplace_back(sqlite3_column_int64(st.get(), 0), sqlite3_column_int(st.get(), 1),
                                  std::llround(sqlite3_column_double(st.get(), 2) * 100));
    if (rc != SQLITE_DONE) FalhaSQLite(db);
}

void ListarBarePG(BancoEmp& b) {
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(b.pgBare.get(), kSqlSaldosBare), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQresultErrorMessage(r.get()));
    b.linhasBare.clear();
    for (int i = 0; i < PQntuples(r.get()); ++i)
        b.linhasBare.emplace_back(std::strtoll(PQgetvalue(r.get(), i, 0), nullptr, 10),
                                  static_cast<int>(std::strtol(PQgetvalue(r.get(), i, 1), nullptr, 10)),
                                  std::llround(std::strtod(PQgetvalue(r.get(), i, 2), nullptr) * 100));
}

// Untimed: the bare query's balances, as the process's are compared.
void SaldosDoBare(BancoEmp& b, const std::string& nome) {
    auto& saldos = b.saldos[nome];
    saldos.clear();
    for (const auto& [acordo, numero, centavos] : b.linhasBare)
        saldos[{acordo, numero}] = centavos;
    b.linhasBare.clear();
}

std::string NomeLancamento(const BancoEmp& b, std::size_t n) {
    return fmt::format("{} post {} installments", b.nome, n);
}

std::string NomeLista(const BancoEmp& b, std::size_t acordos) {
    return fmt::format("{} list {} contracts", b.nome, acordos);
}

void RegistrarBanco(BancoEmp& b) {
    const auto parcelas = ParcelasLancamento();
    for (const auto n : {parcelas / 4, parcelas}) {
        if (n == 0) continue;
        const auto nome = NomeLancamento(b, n);
        Registrar(
            nome, [&b, n] { PrepararLancamento(b, n); }, [&b, n] { LancarParcelas(b, n); }, false,
            [&b, nome] { b.gravados[nome] = ContarLancamentos(b); });
        Registrar(
            nome + " [bare]",
            [&b, n] {
                EntradasDoLancamento(b, n);
                NovoBanco(b);
            },
            [&b, n] { ImportarPeloModulo(b, Ctx().entradas.at(n)); }, false,
            [&b, nome] { b.gravados[nome + " [bare]"] = ContarLancamentos(b); });
    }
    const auto acordos = AcordosLista();
    for (const auto n : {acordos / 4, acordos}) {
        if (n == 0) continue;
        const auto nome = NomeLista(b, n);
        const auto preparar = [&b, n] {
            NovoBanco(b);
            InserirAcordos(b, n, kParcelasPorAcordoLista, 6);
        };
        Registrar(
            nome, preparar, [&b] { ListarPeloProcesso(b); }, false,
            [&b, nome] { SaldosDoProcesso(b, nome); });
        Registrar(
            nome + " [bare]",
            [&b, preparar] {
                preparar();
                AbrirBare(b);
            },
            [&b] {
                if (b.esquema)
                    ListarBarePG(b);
                else
                    ListarBareSQLite(b);
            },
            false, [&b, nome] { SaldosDoBare(b, nome + " [bare]"); });
    }
}

void ImprimirCrescimento(const Coletor& coletor, const std::string& pequeno, const std::string& grande,
                         double fator) {
    const auto a = coletor.Ms(pequeno);
    const auto z = coletor.Ms(grande);
    if (!a || !z || *a <= 0) return;
    const double porLinha = *z / *a / fator;
    fmt::print("growth {:<40} {:>8.2f}x per row ({:.0f}x rows)  target {:.1f}x  {}\n", grande, porLinha,
               fator, kAlvoCrescimento, porLinha <= kAlvoCrescimento ? "LINEAR" : "OVER");
}

void Imprimir(const Coletor& coletor) {
    const auto parcelas = ParcelasLancamento();
    const auto acordos = AcordosLista();
    std::vector<std::string> lancamentos, listas;
    for (const auto& b : Ctx().bancos) {
        for (const auto n : {parcelas / 4, parcelas})
            if (n > 0) lancamentos.push_back(NomeLancamento(*b, n));
        for (const auto n : {acordos / 4, acordos})
            if (n > 0) listas.push_back(NomeLista(*b, n));
    }
    ImprimirContraBare(coletor, "posting vs entry-module import", lancamentos, kAlvoLancamentos);
    ImprimirContraBare(coletor, "payment list vs bare query", listas, kAlvoLista);
    fmt::print("\n");
    for (const auto& b : Ctx().bancos) {
        if (parcelas / 4 > 0)
            ImprimirCrescimento(coletor, NomeLancamento(*b, parcelas / 4), NomeLancamento(*b, parcelas), 4.0);
        if (acordos / 4 > 0)
            ImprimirCrescimento(coletor, NomeLista(*b, acordos / 4), NomeLista(*b, acordos), 4.0);
    }
    fmt::print("\n");
    for (const auto& b : Ctx().bancos) {
        for (const auto& nome : lancamentos) {
            const auto a = b->gravados.find(nome);
            const auto z = b->gravados.find(nome + " [bare]");
            if (a == b->gravados.end() || z == b->gravados.end()) continue;
            fmt::print("{} entries: posting {}  import {}  {}\n", nome, a->second, z->second,
                       a->second == z->second ? "same" : "DIFFERENT");
        }
        for (const auto& nome : listas) {
            const auto a = b->saldos.find(nome);
            const auto z = b->saldos.find(nome + " [bare]");
            if (a == b->saldos.end() || z == b->saldos.end()) continue;
            fmt::print("{} balances: {} rows, {}\n", nome, a->second.size(),
                       a->second == z->second ? "same as the bare query" : "DIFFERENT from the bare query");
        }
    }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    auto& c = Ctx();
    c.bancos.push_back(std::make_unique<BancoEmp>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoEmp>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "emprestimos");
    }
    for (auto& b : c.bancos)
        RegistrarBanco(*b);
    RodarEImprimir(Imprimir);
    for (auto& b : c.bancos) {
        b->liteBare.reset();
        b->pgBare.reset();
        b->sessao.reset();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_emprestimos", argc, argv, Rodar);
}
