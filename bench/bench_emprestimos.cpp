// The loans' two heavy roads, each against its baseline in the same run, in a SQLite file and, with
// VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - posting: ServicoLancamentosEmprestimo::Executar over VORN_BENCH_ROWS open installments (5,000 by
//   default, 20 per contract), each provisioned from the standard loan table (two two-sided entries, their
//   relation rows and the installment's flag, a savepoint per installment), against the journal-entry module
//   in import mode saving the same entries alone (batches of 1,000);
// - payment list: "Pagamentos" run over VORN_BENCH_CONTRACTS contracts (500 by default) of 240 installments
//   each, the loan balance after every row included, against one bare query giving the rows the list shows
//   with the same values (the contract's text, the payments' sums, the balance by a window) through the
//   driver alone, its rows kept in memory. Both sides' rows are compared untimed, every value in order.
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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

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

// The payment list's values as the bare side reads them, column by column: whole numbers, amounts in cents
// and texts (dates as ISO text); a null number is kNuloBare, a null text empty.
constexpr std::int64_t kNuloBare = std::numeric_limits<std::int64_t>::min();
struct LinhasListaBare {
    std::vector<std::int64_t> numeros;
    std::vector<std::string> textos;
    // Cents by contract and number (the number in the low 16 bits), and by contract the whole plan's.
    std::unordered_map<std::int64_t, std::int64_t> saldos, totais;
};

// Where the balance sits among the list's columns; the rows query gives the others in order.
constexpr std::size_t kColunaSaldoLista = 15;

std::int64_t ChaveSaldoBare(std::int64_t acordo, std::int64_t numero) {
    return acordo << 16 | numero;
}

// The balance of the row whose numbers start at `inicio`: its contract's, type's and number's.
std::int64_t SaldoBare(const LinhasListaBare& linhas, std::size_t inicio) {
    const auto acordo = linhas.numeros[inicio + 2];
    const auto tipo = linhas.numeros[inicio + 4];
    const auto numero = linhas.numeros[inicio + 5];
    const auto& mapa = tipo == 0 ? linhas.totais : linhas.saldos;
    const auto it = mapa.find(tipo == 0 ? acordo : ChaveSaldoBare(acordo, numero));
    return it == mapa.end() ? 0 : it->second;
}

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
    // The payment list's rows, each as one text of its values in the list's order: the process's and the
    // bare query's.
    std::map<std::string, std::vector<std::string>> listas;
    // The process's list, from its timed run to its comparison; the bare query's rows as read.
    fw::PtrDM lista;
    LinhasListaBare linhasBare;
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
    EsvaziarWalSQLite(b.sessao->GetConexao());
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

// The list's columns in the order the bare query gives them: 'i' a whole number, 'c' an amount, 't' a text.
constexpr std::array<std::pair<const char*, char>, 27> kColunasLista{
    {{"CODIGOEMPRESA", 'i'},      {"CODIGOESTAB", 'i'},       {"CODIGOACORDO", 'i'},
     {"CODIGORENEGOCIACAO", 'i'}, {"TIPOPARCELA", 'i'},       {"NUMEROPARCELA", 'i'},
     {"CONTRATO", 't'},           {"DATAVENCIMENTO", 't'},    {"VALORTARIFA", 'c'},
     {"VALORSEGURO", 'c'},        {"VALORIOF", 'c'},          {"VALORAMORTIZACAO", 'c'},
     {"VALORJUROS", 'c'},         {"PARCELAEMPRESTIMO", 'c'}, {"SALDOAMORTIZACAO", 'c'},
     {"SALDOEMPRESTIMO", 'c'},    {"SITUACAO", 'i'},          {"LCTOCONTABIL", 'i'},
     {"PROVISAO", 'i'},           {"DATAPROVCURTO", 't'},     {"VALORPAGO", 'c'},
     {"JUROSPGTO", 'c'},          {"VALORMULTA", 'c'},        {"VALORDESCONTO", 'c'},
     {"DATAPGTO", 't'},           {"DATALCTO", 't'},          {"VALORTOTAL", 'c'}}};

// Untimed: the list's rows as texts, for the comparison with the bare query's.
void ListaDoProcesso(BancoEmp& b, const std::string& nome) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& grade = dynamic_cast<vorn::TVornDPGerarPagamentosEmprestimos&>(*b.lista).Grade();
    std::vector<const fw::TnField*> campos;
    for (const auto& [campo, tipo] : kColunasLista)
        campos.push_back(&grade.FieldByName(campo));
    auto& linhas = b.listas[nome];
    linhas.clear();
    for (grade.First(); !grade.Eof(); grade.Next()) {
        std::string texto;
        for (std::size_t c = 0; c < campos.size(); ++c) {
            const auto v = campos[c]->Value();
            if (!v.IsNull()) {
                const char tipo = kColunasLista[c].second;
                if (tipo == 'i')
                    texto += std::to_string(v.AsInt64());
                else if (tipo == 'c')
                    texto += std::to_string(static_cast<std::int64_t>(v.AsDecimal().Rescale(2).Mantissa()));
                else
                    texto += v.Tipo() == fw::TipoValor::Data ? v.AsData().ToISO() : v.AsString();
            }
            texto += ';';
        }
        linhas.push_back(std::move(texto));
    }
    fw::DestruirDMDefinitivo(b.lista);
}

// The balance after each installment number: what the contract's later numbers add up to; the contract's
// own row takes the whole plan, added up from the same rows.
constexpr const char* kSqlSaldosBare =
    "SELECT CODIGOACORDO, NUMEROPARCELA, VALORPARCELA, COALESCE(SUM(VALORPARCELA) OVER (PARTITION BY "
    "CODIGOACORDO ORDER BY NUMEROPARCELA DESC RANGE BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) FROM "
    "PARCELAACORDOEMPRESTIMO WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 AND TIPOPARCELA <> 0";

// The list's rows but their balance: each installment with its contract's text and its payments' sums, in
// the list's order.
constexpr const char* kSqlListaBare =
    "SELECT P.CODIGOEMPRESA, P.CODIGOESTAB, P.CODIGOACORDO, P.CODIGORENEGOCIACAO, P.TIPOPARCELA, "
    "P.NUMEROPARCELA, A.NOMEBANCO || '-' || A.NUMEROCONTRATO || "
    "CASE WHEN P.CODIGORENEGOCIACAO > 0 THEN ' - R' ELSE '' END, P.VENCIMENTO, "
    "CASE WHEN P.TIPOPARCELA = 0 THEN P.VALORTARIFA END, CASE WHEN P.VALORSEGURO > 0 THEN P.VALORSEGURO END, "
    "CASE WHEN P.VALORIOF > 0 THEN P.VALORIOF END, P.VALORAMORTIZACAO, P.VALORJUROS, P.VALORPARCELA, "
    "P.VALOREMPRESTIMO, P.SITUACAO, P.LCTOCONTABIL, P.PROVISAO, P.DATAPROVCURTO, G.PAGO, G.JUROS, G.MULTA, "
    "G.DESCONTO, G.DATAPGTO, COALESCE(G.DATAPGTO, P.VENCIMENTO), "
    "CASE WHEN P.TIPOPARCELA = 0 THEN P.VALOREMPRESTIMO ELSE P.VALORPARCELA END "
    "FROM PARCELAACORDOEMPRESTIMO P JOIN ACORDOEMPRESTIMO A ON A.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
    "A.CODIGOESTAB = P.CODIGOESTAB AND A.CODIGOACORDO = P.CODIGOACORDO "
    "LEFT JOIN (SELECT CODIGOACORDO, CODIGORENEGOCIACAO, TIPOPARCELA, NUMEROPARCELA, SUM(VALORPAGO) PAGO, "
    "SUM(VALORJUROS) JUROS, SUM(VALORMULTA) MULTA, SUM(VALORDESCONTO) DESCONTO, MAX(DATAPGTO) DATAPGTO FROM "
    "PAGAMENTOPARCELAEMPRESTIMO WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 GROUP BY CODIGOACORDO, "
    "CODIGORENEGOCIACAO, TIPOPARCELA, NUMEROPARCELA) G ON G.CODIGOACORDO = P.CODIGOACORDO AND "
    "G.CODIGORENEGOCIACAO = P.CODIGORENEGOCIACAO AND G.TIPOPARCELA = P.TIPOPARCELA AND "
    "G.NUMEROPARCELA = P.NUMEROPARCELA WHERE P.CODIGOEMPRESA = 1 AND P.CODIGOESTAB = 1 "
    "ORDER BY P.CODIGOACORDO, P.TIPOPARCELA, P.NUMEROPARCELA, P.CODIGORENEGOCIACAO";

void AbrirBare(BancoEmp& b) {
    if (!b.esquema) {
        b.liteBare = AbrirSQLiteComoCamada(Ctx().pasta.Caminho() / fmt::format("emp{}.db", b.rodada));
        return;
    }
    b.pgBare.reset(PQconnectdb(b.esquema->Url().c_str()));
    if (PQstatus(b.pgBare.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(b.pgBare.get()));
}

std::int64_t CentavosBare(double valor) {
    return std::llround(valor * 100);
}

// A value of the rows query into the row, by its kind.
template <class Ler> void LerValorBare(LinhasListaBare& linhas, char tipo, bool nulo, const Ler& ler) {
    if (tipo == 't')
        linhas.textos.emplace_back(nulo ? std::string() : ler.Texto());
    else
        linhas.numeros.push_back(nulo ? kNuloBare : tipo == 'i' ? ler.Inteiro() : CentavosBare(ler.Real()));
}

// One row of the rows query, its balance put in its place.
template <class Ler> void LerLinhaBare(LinhasListaBare& linhas, const Ler& ler) {
    const auto inicio = linhas.numeros.size();
    for (std::size_t c = 0, coluna = 0; c < kColunasLista.size(); ++c) {
        if (c == kColunaSaldoLista) {
            linhas.numeros.push_back(SaldoBare(linhas, inicio));
            continue;
        }
        ler.coluna = static_cast<int>(coluna++);
        LerValorBare(linhas, kColunasLista[c].second, ler.Nulo(), ler);
    }
}

struct LeitorSQLiteBare {
    sqlite3_stmt* st;
    mutable int coluna = 0;
    bool Nulo() const { return sqlite3_column_type(st, coluna) == SQLITE_NULL; }
    std::int64_t Inteiro() const { return sqlite3_column_int64(st, coluna); }
    double Real() const { return sqlite3_column_double(st, coluna); }
    std::string Texto() const { return reinterpret_cast<const char*>(sqlite3_column_text(st, coluna)); }
};

struct LeitorPGBare {
    PGresult* r;
    int linha = 0;
    mutable int coluna = 0;
    bool Nulo() const { return PQgetisnull(r, linha, coluna); }
    const char* Valor() const { return PQgetvalue(r, linha, coluna); }
    std::int64_t Inteiro() const { return std::strtoll(Valor(), nullptr, 10); }
    double Real() const { return std::strtod(Valor(), nullptr); }
    std::string Texto() const { return Valor(); }
};

// The balances query's row: contract, number, the installment's amount and the balance after its number.
void SaldoLidoBare(LinhasListaBare& linhas, std::int64_t acordo, std::int64_t numero, double valor,
                   double saldo) {
    linhas.saldos[ChaveSaldoBare(acordo, numero)] = CentavosBare(saldo);
    linhas.totais[acordo] += CentavosBare(valor);
}

void ListarBareSQLite(BancoEmp& b) {
    auto* db = b.liteBare.get();
    auto& linhas = b.linhasBare;
    linhas = {};
    const auto saldos = PrepararSQLite(db, kSqlSaldosBare);
    int rc = 0;
    while ((rc = sqlite3_step(saldos.get())) == SQLITE_ROW)
        SaldoLidoBare(linhas, sqlite3_column_int64(saldos.get(), 0), sqlite3_column_int64(saldos.get(), 1),
                      sqlite3_column_double(saldos.get(), 2), sqlite3_column_double(saldos.get(), 3));
    if (rc != SQLITE_DONE) FalhaSQLite(db);
    const auto st = PrepararSQLite(db, kSqlListaBare);
    const LeitorSQLiteBare ler{st.get()};
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        LerLinhaBare(linhas, ler);
    if (rc != SQLITE_DONE) FalhaSQLite(db);
}

void ListarBarePG(BancoEmp& b) {
    auto& linhas = b.linhasBare;
    linhas = {};
    const auto executar = [&](const char* sql) {
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(b.pgBare.get(), sql), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(PQresultErrorMessage(r.get()));
        return r;
    };
    const auto saldos = executar(kSqlSaldosBare);
    for (int l = 0; l < PQntuples(saldos.get()); ++l)
        SaldoLidoBare(linhas, std::strtoll(PQgetvalue(saldos.get(), l, 0), nullptr, 10),
                      std::strtoll(PQgetvalue(saldos.get(), l, 1), nullptr, 10),
                      std::strtod(PQgetvalue(saldos.get(), l, 2), nullptr),
                      std::strtod(PQgetvalue(saldos.get(), l, 3), nullptr));
    const auto r = executar(kSqlListaBare);
    LeitorPGBare ler{r.get()};
    for (; ler.linha < PQntuples(r.get()); ++ler.linha)
        LerLinhaBare(linhas, ler);
}

// Untimed: the bare query's rows as texts, as the process's are compared.
void ListaDoBare(BancoEmp& b, const std::string& nome) {
    auto& linhas = b.listas[nome];
    linhas.clear();
    auto numero = b.linhasBare.numeros.begin();
    auto texto = b.linhasBare.textos.begin();
    while (numero != b.linhasBare.numeros.end()) {
        std::string linha;
        for (const auto& [campo, tipo] : kColunasLista) {
            if (tipo == 't')
                linha += *texto++;
            else if (const auto v = *numero++; v != kNuloBare)
                linha += std::to_string(v);
            linha += ';';
        }
        linhas.push_back(std::move(linha));
    }
    b.linhasBare = {};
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
                EsvaziarWalSQLite(b.sessao->GetConexao());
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
            // The planner sees the just filled tables as they are, as the server's own analysis would leave
            // them (before it, a join of the tables planned for nearly empty ones).
            if (b.esquema)
                b.sessao->GetConexao().ExecuteDirect(
                    "ANALYZE ACORDOEMPRESTIMO, PARCELAACORDOEMPRESTIMO, PAGAMENTOPARCELAEMPRESTIMO");
        };
        Registrar(
            nome, preparar, [&b] { ListarPeloProcesso(b); }, false, [&b, nome] { ListaDoProcesso(b, nome); });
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
            false, [&b, nome] { ListaDoBare(b, nome + " [bare]"); });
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
            const auto a = b->listas.find(nome);
            const auto z = b->listas.find(nome + " [bare]");
            if (a == b->listas.end() || z == b->listas.end()) continue;
            fmt::print("{} rows: {}, {}\n", nome, a->second.size(),
                       a->second == z->second ? "every value the same as the bare query's"
                                              : "DIFFERENT from the bare query");
            if (a->second != z->second)
                for (std::size_t i = 0; i < std::min(a->second.size(), z->second.size()); ++i)
                    if (a->second[i] != z->second[i]) {
                        fmt::print("  first difference, row {}:\n  list {}\n  bare {}\n", i, a->second[i],
                                   z->second[i]);
                        break;
                    }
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
