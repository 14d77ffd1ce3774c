// The card platform's data in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own:
//
// - `<db> receipts N`: one establishment's receipts of March 2024 imported from the platform
//   (`TVornIntegraDadosEquals` with receipts only: the establishment's status asked, N receipts read fifty a
//   page from a local server on 127.0.0.1, summed per day, acquirer, brand, modality and account into about
//   3,000 rows, the window's rows replaced in one transaction, the status row kept), against `[bare]`: the
//   same pages parsed from memory and summed into a plain map, then a bare delete of the window and the rows
//   written through one prepared INSERT in one transaction. N = 20,000 (400 pages) and 10,000.
// - `<db> card entries N`: the entries of N sales rows made by the conference (`ConferenciaEquals::Gerar`:
//   three entries a row from the configured accounting table, a savepoint per row, relation rows and the
//   row's flag), against `[bare]`: the same entries saved by the journal-entry module in import mode alone
//   (batches of about 1,000, each ending where its sides balance). N = 2,000 (6,000 entries) and 1,000.
// - `<db> conference load`: the conference screen (`TVornDPConferenciaEquals`) run over a year of 10,000
// sales
//   rows and the 30,000 entries made from them (both grids filled), against `[bare]`: its two queries (the
//   card rows with their names, the entries through their relation rows) read into rows.
// After each pass both sides' end state is compared (rows and sums).

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "bench/ProcessoEmpresaBench.h"
#include "bench/ServidorHttpBench.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "reconciliation/open_finance_cards/ConferenciaEquals.h"
#include "reconciliation/open_finance_cards/VornDPConferenciaEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegraDadosEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <optional>
#include <tuple>

namespace {

using namespace bench;
using fw::Variant;

// The passes use this size and half of it, so the report can show how time grows when the input
// doubles.
constexpr int kRecebimentosGrande = 20'000;
constexpr int kRecebimentosPorPagina = 50;
constexpr int kLinhasGeracao = 2'000;
constexpr int kLinhasConferencia = 10'000;
constexpr int kLctosPorLinha = 3;
// The two operators keep the data apart: 15 has reconciled sales that the load passes read, 16 has
// open sales that the generation passes post and reopen. Resetting 16 leaves the load's data
// alone.
constexpr int kOperadoraConferencia = 15;
constexpr int kOperadoraGeracao = 16;
// Sales keys of a day: 30 brands, two payment forms.
constexpr int kBandeiras = 30;
// Each brand appears once with each payment form, so the 60 sales of a day have distinct keys. It
// also turns a sale's number into its day: sale 125 falls on day offset 2.
constexpr int kVendasPorDia = kBandeiras * 2;
// Lower bound of a batch, not its exact size: ImportarLctosPeloModulo saves at the first balanced
// point from here on.
constexpr std::size_t kLoteModuloCartao = 1'000;

// One database with its session and what its passes hand to each other. The conference is built on
// the session, so it is declared after it and destroyed before it.
struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<vorn::ConferenciaEquals> conferencia; // the generation's, loaded before its pass
    // End state by pass, with " [bare]" appended for the bare side; Imprimir pairs the two by that
    // suffix. A repeated pass overwrites its entry.
    std::map<std::string, std::string> estados;
    // Filled after the engine's generation pass and read by the bare one, so the engine side has
    // to run first for the same number of rows.
    std::map<int, std::vector<std::vector<Variant>>> lctosGerados; // by card rows, for the bare side
};

// The folder comes first so that it is destroyed last, after the databases and the server that use
// it.
struct Contexto {
    PastaTemporaria pasta;
    std::vector<std::unique_ptr<Base>> bases;
    std::map<int, std::vector<std::string>> paginas; // receipts' pages by receipts
    // Tells the server's handler which set of pages to answer with. It is atomic because a pass
    // writes it while the handler reads it.
    std::atomic<int> recebimentosServidos{kRecebimentosGrande};
    std::unique_ptr<ServidorHttpBench> servidor;
    std::unique_ptr<fw::TnConfig> config;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

// ---- Receipts ----

// Receipt g of n, in date order over March: one of 96 keys of its day (4 acquirers, 6 brands, 2 modalities,
// 2 accounts).
nlohmann::json Recebimento(int g, int n) {
    // Spreads the receipts evenly over 31 days without leaving date order: with n = 20,000,
    // receipt 10,000 gives 1 + 310,000 / 20,000 = day 16, and the last one gives day 31.
    const int dia = 1 + static_cast<int>(static_cast<long long>(g) * 31 / n);
    // The four fields take c apart without overlap. c = 53 gives acquirer 2, brand 2, modality 1
    // and account 000999. Even the 10,000 size has over 300 receipts a day, so all 96 keys occur
    // daily and both sizes sum to 31 * 96 = 2,976 rows.
    const int c = g % 96;
    // Scatters the values between 1.00 and 999.99 without a random generator: receipt 1 gets 100 +
    // 7,919 = 8,019 cents, or 80.19.
    const long long centavos = 100 + (static_cast<long long>(g) * 7919) % 99'900;
    return {{"data", fmt::format("2024-03-{:02}T00:00:00", dia)},
            {"idAdquirente", 1 + c % 4},
            {"nomeAdquirente", fmt::format("Adquirente {}", 1 + c % 4)},
            {"idModalidade", 1 + (c / 24) % 2},
            {"idBandeira", 1 + (c / 4) % 6},
            {"idBanco", 341},
            {"agencia", "1234"},
            {"contaCorrente", c / 48 ? "000999" : "000567"},
            {"idCategoriaRecebimento", 1},
            {"idTipoTransacao", 2},
            {"valor", static_cast<double>(centavos) / 100.0}};
}

std::vector<std::string> PaginasRecebimentos(int n) {
    // Rounds up, so a remainder gets a page of its own: 20,000 receipts give 400 pages and 10,001
    // would give 201.
    const int paginas = (n + kRecebimentosPorPagina - 1) / kRecebimentosPorPagina;
    std::vector<std::string> v;
    for (int p = 0; p < paginas; ++p) {
        nlohmann::json lista = nlohmann::json::array();
        for (int g = p * kRecebimentosPorPagina; g < std::min(n, (p + 1) * kRecebimentosPorPagina); ++g)
            lista.push_back(Recebimento(g, n));
        // Each page repeats the total number of pages beside its list, and is stored as finished
        // text so that serialising costs nothing during a pass.
        v.push_back(nlohmann::json{{"pages", paginas}, {"list", lista}}.dump());
    }
    return v;
}

// Plays the platform for the import: token, client status, then pages of receipts, chosen by the
// request target alone. The method and body are ignored.
std::string ResponderPlataforma(const std::string&, const std::string& alvo, const std::string&) {
    if (alvo.rfind("/api/token", 0) == 0) return R"({"access_token": "tk-bench"})";
    if (alvo.rfind("/api/client/", 0) == 0) return R"({"equalsClientId": 77, "status": "ATIVO"})";
    const auto p = alvo.find("PaginaInicio=");
    if (alvo.find("/parceiro/recebimentos/detalhe") == std::string::npos || p == std::string::npos)
        return R"({"Error": "not found"})";
    // 13 is the length of "PaginaInicio="; stoi then reads digits and stops at the next character,
    // such as an ampersand. Pages count from 1, hence the index minus one below, and a number
    // outside the range gets an empty list.
    const auto pagina = std::stoi(alvo.substr(p + 13));
    const auto& paginas = Ctx().paginas.at(Ctx().recebimentosServidos.load());
    return pagina >= 1 && pagina <= static_cast<int>(paginas.size()) ? paginas[pagina - 1]
                                                                     : std::string(R"({"list": []})");
}

// vorn.ini and segredos.ini of the platform, pointing at the local server.
void ConfigurarPlataforma() {
    // The server must already be running, because its address goes into vorn.ini.
    auto& ctx = Ctx();
    const auto pasta = ctx.pasta.Caminho() / "dados";
    std::filesystem::create_directories(pasta / "tmp");
    {
        // The inner block closes both streams, and so flushes them, before TnConfig opens vorn.ini
        // below.
        std::ofstream ini(pasta / "vorn.ini");
        ini << "[APIEquals]\nUrl=" << ctx.servidor->Url() << "\nUrlRaioX=" << ctx.servidor->Url()
            << "/raiox/api\nUrlWebhook=" << ctx.servidor->Url() << "/webhook/\nTimeoutSegundos=10\n";
        std::ofstream segredos(pasta / "segredos.ini");
        segredos << "[APIEquals]\nUsuario=bench@fabricante.test\nSenha=senha-bench\nAUTHORIZATION_BASIC="
                    "QmVuY2g=\n";
    }
    fw::DefinirDirTempUsuario(pasta / "tmp");
    fw::DefinirPastaDados(pasta);
    ctx.config = std::make_unique<fw::TnConfig>(pasta / "vorn.ini");
}

void ImportarRecebimentos(Base& b, int n) {
    // Set before the client exists, so its first page request already meets the right set.
    Ctx().recebimentosServidos = n;
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    vorn::TVornRestRequestIntegracaoEqualsCredenciamento cliente(*Ctx().config, mensagens);
    vorn::TVornIntegraDadosEquals i(b.sessao->GetConexao(), cliente);
    i.CodigoEmpresa = 1;
    i.CodigoEstab = 1;
    i.CodigoEquals = 77;
    // Same registration number and platform code (77) that Preencher stores for the establishment;
    // the local server also answers with 77.
    i.CNPJEmpresa = "11.111.111/0001-11";
    i.DataInicio = fw::Data(2024, 3, 1);
    i.DataFim = fw::Data(2024, 3, 31);
    i.NodeMensagens = mensagens.MsgTree(fw::TipoMensagem::Titulo, "Integrando empresa: 1");
    i.ImportarRecebimento = true;
    i.Executar();
    // A partial or failed import would look like a fast one, so anything but n receipts read stops
    // the benchmark with the messages collected.
    if (i.Recebimentos().ok != n || i.Recebimentos().falhou)
        throw std::runtime_error(
            fmt::format("{} receipts read: {}", i.Recebimentos().ok, mensagens.ParaTexto()));
}

using ChaveRecebimentoBare = std::tuple<std::int32_t, int, int, int, int, std::string, std::string>;
// Running sum for one key. Category, transaction and seq come from the last receipt added, since
// each receipt overwrites them.
struct SomaRecebimentoBare {
    int categoria = 0, transacao = 0, seq = 0;
    fw::Decimal valor;
};

// Takes a field that may arrive as text or as a number: both "1234" and 1234 become 1234, without
// the quotes dump would put around a string.
std::string TextoJsonBare(const nlohmann::json& j) {
    return j.is_string() ? j.get<std::string>() : j.dump();
}

// The least work that gives the same rows: parse, sum in a map, replace the window. The pages come
// from memory, so HTTP is part of the engine's time alone.
void ImportarRecebimentosBare(Base& b, int n) {
    std::map<ChaveRecebimentoBare, SomaRecebimentoBare> somas;
    std::int32_t diaAnterior = 0;
    int seq = 0;
    for (const auto& texto : Ctx().paginas.at(n)) {
        // Kept in a variable: a range-for over a member of a temporary reads a destroyed object.
        const auto pagina = nlohmann::json::parse(texto);
        for (const auto& item : pagina.at("list")) {
            // The first ten characters hold the date; the time part is cut off before parsing.
            const auto data = fw::Data::Parse(item.at("data").get<std::string>().substr(0, 10));
            auto conta = TextoJsonBare(item.at("contaCorrente"));
            // Removes leading zeros, so "000567" becomes "567". For a text of zeros only, the
            // search returns npos and erase leaves an empty string.
            conta.erase(0, conta.find_first_not_of('0'));
            // The first receipt of a key creates a zeroed sum; later ones find it again.
            auto& s = somas[{data.Serial(), item.at("idAdquirente").get<int>(),
                             item.at("idBandeira").get<int>(), item.at("idModalidade").get<int>(),
                             item.at("idBanco").get<int>(), TextoJsonBare(item.at("agencia")), conta}];
            // Numbers the receipts within a day and restarts at 1 when the date changes, which
            // works because the pages are in date order. The row ends up with the number of the
            // last receipt summed into it.
            seq = data.Serial() == diaAnterior ? seq + 1 : 1;
            diaAnterior = data.Serial();
            s.categoria = item.at("idCategoriaRecebimento").get<int>();
            s.transacao = item.at("idTipoTransacao").get<int>();
            s.seq = seq;
            // Rounded at each addition, so no remainder of the conversion from double can build up
            // in the sum.
            s.valor = fw::RoundValor(s.valor + fw::Decimal::FromDouble(item.at("valor").get<double>()));
        }
    }
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    // Delete and inserts share one transaction, so the window is replaced as a whole and the pass
    // can be repeated without duplicate rows.
    con.ExecuteDirect(
        vorn::TVornIntegracaoApiEqualsSQL::GetSQLDeleteRecebimentoEquals(),
        {Variant(1), Variant(1), Variant(fw::Data(2024, 3, 1)), Variant(fw::Data(2024, 3, 31))});
    auto insert = con.Preparar(vorn::TVornIntegracaoApiEqualsSQL::GetSQLInsertRecebimentoEquals());
    for (const auto& [k, s] : somas) {
        // The order follows the shared insert statement. The sum goes in twice because these
        // receipts carry a single value, with no separate gross and net.
        insert->BindTodos({Variant(1), Variant(1), Variant(fw::Data::FromSerial(std::get<0>(k))),
                           Variant(std::get<1>(k)), Variant(std::get<2>(k)), Variant(std::get<3>(k)),
                           Variant(s.categoria), Variant(s.transacao), Variant(s.seq), Variant(s.valor),
                           Variant(s.valor), Variant(std::get<4>(k)), Variant(std::get<5>(k)),
                           Variant(std::get<6>(k))});
        insert->Executar();
    }
    t.Confirmar();
}

std::string EstadoRecebimentos(Base& b) {
    // SUM(SEQ) is included so that a difference in numbering shows up even when rows and amounts
    // agree.
    return PrimeiraLinhaBench(
        b.sessao->GetConexao(),
        "SELECT COUNT(*), SUM(VALORBRUTO), SUM(VALORLIQUIDO), SUM(SEQ) FROM RECEBIMENTOEQUALS "
        "WHERE CODIGOEMPRESA = 1 AND DATALCTOFIS BETWEEN '2024-03-01' AND '2024-03-31'");
}

// ---- Entries made by the conference ----

vorn::TConferenciaDadosEqualsParams ParamsCartao(int operadora) {
    // The whole of 2024 is asked for, so every generated sale of the operator falls inside the
    // period.
    return {.TipoMovimento = vorn::TipoMovimentoEquals::Vendas,
            .CodigoEmpresa = 1,
            .CodigoOperadora = operadora,
            .DataInicial = fw::Data(2024, 1, 1),
            .DataFinal = fw::Data(2024, 12, 31)};
}

// The entries the conference made from operator 16's rows carry its origin key "EO16B<brand>".
constexpr const char* kFiltroLctosGerados = "CODIGOEMPRESA = 1 AND CHAVEORIGEM LIKE 'EO16B%'";

// The generation's sales open again and their entries gone; then read by the conference.
void AbrirVendasGeracao(Base& b, bool carregar) {
    // Returns operator 16's sales to the state before generation, so that each pass posts the same
    // rows. Both sides call it as setup; the bare side passes false, as it reads entries kept in
    // memory and needs no conference.
    auto& con = b.sessao->GetConexao();
    {
        fw::Transacao t(con);
        const std::vector<Variant> op{Variant(kOperadoraGeracao)};
        // Relation rows go before the entries they point to. All three changes are committed
        // together, so no pass can start from sales that are half reopened.
        con.ExecuteDirect("DELETE FROM VENDASEQUALSCTB WHERE CODIGOEMPRESA = 1 AND CODIGOOPERADORA = :o", op);
        con.ExecuteDirect(std::string("DELETE FROM LCTOCTB WHERE ") + kFiltroLctosGerados);
        con.ExecuteDirect(
            "UPDATE VENDASEQUALS SET CONCILIADO = 0 WHERE CODIGOEMPRESA = 1 AND CODIGOOPERADORA = :o", op);
        t.Confirmar();
    }
    // Drops the conference of the previous pass, which still holds the sales as they were then.
    b.conferencia.reset();
    if (!carregar) return;
    fw::EscopoSessao escopo(*b.sessao);
    b.conferencia = std::make_unique<vorn::ConferenciaEquals>(*b.sessao);
    // Comes after the commit, so the sales are read as open. Loading here keeps it out of the
    // timed generation.
    b.conferencia->Carregar(ParamsCartao(kOperadoraGeracao));
}

// Needs the conference loaded by AbrirVendasGeracao(b, true). The rows are picked by index: with n
// = 1,000 the first half of the 2,000 loaded sales is posted and the rest stays open.
void GerarLctos(Base& b, int n) {
    fw::EscopoSessao escopo(*b.sessao);
    std::vector<std::size_t> linhas(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < linhas.size(); ++i)
        linhas[i] = i;
    const auto r = b.conferencia->Gerar(linhas);
    // Demands that all n rows were posted without an error, otherwise a pass that skipped rows
    // would count as a fast one.
    if (r.geradas != n || !r.erros.empty())
        throw std::runtime_error(
            fmt::format("{} rows posted; {}", r.geradas, r.erros.empty() ? "" : r.erros.front()));
}

// Key order puts the entries back in the sequence of their numbering, which the batching in
// ImportarLctosPeloModulo relies on to find balanced points. The column positions are used there
// as l[0] to l[7].
constexpr const char* kSqlLctosGerados =
    "SELECT CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
    "CHAVEORIGEM FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CHAVEORIGEM LIKE 'EO16B%' ORDER BY CHAVELCTOCTB";

void LerLctosGerados(Base& b, int n) {
    b.lctosGerados[n] = b.sessao->GetConexao().ExecuteQuery(kSqlLctosGerados)->Linhas();
}

void ImportarLctosPeloModulo(Base& b, int n) {
    // Throws when the engine side has not run for this n, for example under a filter that selects
    // only the bare pass.
    const auto& lctos = b.lctosGerados.at(n);
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb());
    // The module is created by its registered class name; the cast to a reference throws if that
    // class is not a TVornDMLctoCtb.
    auto& lcto = dynamic_cast<vorn::TVornDMLctoCtb&>(*dm);
    lcto.SetImportacao(true);
    lcto.SetAutomatico(true);
    lcto.Abrir();
    auto& ds = lcto.CDS();
    std::size_t pendentes = 0;
    // The module refuses a save whose days do not balance: a batch ends only where its sides do (a fee's
    // debit and credit are two one-sided entries).
    fw::Decimal saldo;
    for (const auto& l : lctos) {
        ds.Append();
        // Writes one field of the row just appended. An empty debit or credit account is passed on
        // as null, which keeps a fee entry one-sided.
        const auto definir = [&ds](const char* campo, const Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOESTAB", l[0]);
        definir("DATALCTOCTB", l[1]);
        definir("CONTACTBDEB", l[2]);
        definir("CONTACTBCRED", l[3]);
        definir("VALORLCTOCTB", l[4]);
        definir("CODIGOHISTCTB", l[5]);
        definir("COMPLHIST", l[6]);
        definir("CHAVEORIGEM", l[7]);
        definir("TIPOLANCAMENTO", Variant("LN"));
        definir("CODIGOORIGLCTOCTB", Variant("CC"));
        ds.Post();
        // A two-sided entry adds and subtracts the same value and leaves the balance alone. A fee
        // debit of 1.20 raises it to 1.20, and the matching credit brings it back to zero.
        if (!l[2].IsNull()) saldo += l[4].AsDecimal();
        if (!l[3].IsNull()) saldo -= l[4].AsDecimal();
        // If the 1,000th entry is a fee's debit, the balance is not zero and the batch waits for
        // the credit, saving 1,001 entries.
        if (++pendentes >= kLoteModuloCartao && saldo.IsZero()) {
            lcto.Salvar();
            pendentes = 0;
        }
    }
    // Saves what is left after the last full batch; nothing is called when the count ended exactly
    // on one.
    if (pendentes) lcto.Salvar();
    fw::DestruirDMDefinitivo(dm);
}

std::string EstadoLctos(Base& b) {
    // COUNT of a column skips nulls, so the last two figures tell how many entries have each side.
    // 2,000 sales should give 6,000 entries with 4,000 debits and 4,000 credits.
    return PrimeiraLinhaBench(
        b.sessao->GetConexao(),
        "SELECT COUNT(*), SUM(VALORLCTOCTB), COUNT(CONTACTBDEB), COUNT(CONTACTBCRED) FROM "
        "LCTOCTB WHERE " +
            std::string(kFiltroLctosGerados));
}

// ---- The conference's load ----

void CarregarConferencia(Base& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPConferenciaEquals");
    auto& dp = dynamic_cast<vorn::TVornDPConferenciaEquals&>(*dm);
    dp.LimparParamsINI();
    // Parameters go in as text, the way the screen takes them, with dates written day first. The
    // brand is left empty, so no single brand is chosen.
    dp.AplicarTextos({{"pTipoMovimento", "0"},
                      {"pOperadora", std::to_string(kOperadoraConferencia)},
                      {"pBandeira", ""},
                      {"pDataInicial", "01/01/2024"},
                      {"pDataFinal", "31/12/2024"},
                      {"pCodigoEmpresa", "1"}});
    dp.Executar();
    const auto& c = dp.Conferencia();
    // Normalised before printing because the two sides are compared as text, and the same amount
    // with another number of decimals would otherwise count as different.
    b.estados["conference load"] = fmt::format("{} {} {} {}", c.Linhas().size(), c.Lctos().size(),
                                               c.TotaisCartao().bruto.Normalized().ToString(),
                                               c.TotaisContabeis().bruto.Normalized().ToString());
    fw::DestruirDMDefinitivo(dm);
}

void CarregarConferenciaBare(Base& b) {
    auto& con = b.sessao->GetConexao();
    // Both queries take the same four values in the same order: company, operator, first and last
    // day.
    const std::vector<Variant> valores{Variant(1), Variant(kOperadoraConferencia),
                                       Variant(fw::Data(2024, 1, 1)), Variant(fw::Data(2024, 12, 31))};
    // Left joins keep a sale whose brand or payment form has no name, so the row count cannot
    // shrink because of a lookup table.
    const auto linhas = con.ExecuteQuery(
        "select T.CODIGOEMPRESA, T.CODIGOESTAB, T.DATALCTOFIS, T.CODIGOOPERADORA, T.CODIGOBANDEIRA, "
        "T.TIPOVENDA, "
        "B.NOMEBANDEIRA, F.NOMEPAGAMENTO, T.VALORBRUTO, T.TAXA, T.VALORLIQUIDO, T.DIVERGENTE, T.CONCILIADO "
        "from "
        "VENDASEQUALS T left join BANDEIRAEQUALS B on B.CODIGOBANDEIRA = T.CODIGOBANDEIRA left join "
        "FORMAPAGAMENTOEQUALS F on F.CODIGOPAGAMENTO = T.TIPOVENDA where T.CODIGOEMPRESA = :e and "
        "T.CODIGOOPERADORA = :o and T.DATALCTOFIS between :i and :f order by T.DATALCTOFIS, T.CODIGOESTAB, "
        "T.CODIGOBANDEIRA, T.TIPOVENDA",
        valores);
    const auto lctos = con.ExecuteQuery(
        "select L.CODIGOEMPRESA, L.CODIGOESTAB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.COMPLHIST, L.CONTACTBDEB, "
        "L.CONTACTBCRED, L.VALORLCTOCTB, R.ORIGEM, R.CODIGOESTAB, R.DATALCTOFIS, R.CODIGOOPERADORA, "
        "R.CODIGOBANDEIRA, R.TIPOVENDA from VENDASEQUALSCTB R join LCTOCTB L on L.CODIGOEMPRESA = "
        "R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB where R.CODIGOEMPRESA = :e and "
        "R.CODIGOOPERADORA = "
        ":o and R.DATALCTOFIS between :i and :f order by L.CHAVELCTOCTB",
        valores);
    fw::Decimal bruto, contabil;
    // Column 8 is VALORBRUTO; in the second loop column 5 is the debit account and 7 the value.
    // Changing either select list moves these positions.
    for (const auto& l : linhas->Linhas())
        bruto += l[8].AsDecimal();
    // Summing entries with a debit counts the net entry and the fee debit once each, and leaves
    // out the fee credit. The result is the gross: sale 25 has 121.50 + 3.50 = 125.00.
    for (const auto& l : lctos->Linhas())
        if (l[5].IsNull() == false) contabil += l[7].AsDecimal();
    b.estados["conference load [bare]"] =
        fmt::format("{} {} {} {}", linhas->RecordCount(), lctos->RecordCount(), bruto.Normalized().ToString(),
                    contabil.Normalized().ToString());
}

// ---- The data ----

// Sale J of an operator: day J / 60 of 2024, brand 1 + J % 30, payment form 1 + (J / 30) % 2.
std::string VendasSql(bool pg, int operadora, int quantas, int conciliado) {
    // The recursive query yields 0 to quantas - 1. Sale 125 becomes brand 6, payment form 1, gross
    // 225, fee 3.5 and net 221.5, so net is always gross less fee. The fee divides by 10.0 to
    // avoid integer division, while the day and payment form depend on it.
    return fmt::format(
        "WITH RECURSIVE SEQ(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM SEQ WHERE I + 1 < {}) INSERT INTO "
        "VENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, CODIGOBANDEIRA, TIPOVENDA, "
        "VALORBRUTO, TAXA, VALORLIQUIDO, DIVERGENTE, CONCILIADO) SELECT 1, 1, {}, {}, 1 + I % {}, 1 + (I / "
        "{}) % "
        "2, 100 + I % 900, 1 + (I % 50) / 10.0, 99 + I % 900 - (I % 50) / 10.0, 0, {} FROM SEQ",
        quantas, DiaDe2024Sql(pg, fmt::format("I / {}", kVendasPorDia)), operadora, kBandeiras, kBandeiras,
        conciliado);
}

// Company 1 with its establishment on the platform, year 2024, the chart, histories and accounting table 5
// (net value D20/C40 in one entry; the fee D30 and C20 in two one-sided entries), the sales configuration of
// both operators on table 5; operator 15's 10,000 sales reconciled with their 30,000 entries, operator 16's
// 2,000 sales open.
void Preencher(Base& b) {
    auto& con = b.sessao->GetConexao();
    // Creates all registered tables, before the transaction that fills them.
    fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
    const bool pg = b.esquema.has_value();
    // One transaction for the whole fill: far faster than a commit per statement, and no
    // half-filled database stays behind.
    fw::Transacao t(con);
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec(
        "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, INSCRFEDERAL) VALUES (1, 1, "
        "'Alfa Comércio', 'A', '11.111.111/0001-11')");
    exec(
        "INSERT INTO CREDENCIAMENTOEMPEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOSTATUS, CODIGOEQUALS) VALUES "
        "(1, 1, 1, 77)");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
         "'2024-01-01', "
         "'2024-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (1, '9.9.99', 1, 1, '9.9.99', "
         "2, 3, '9.9.99', 1, 3)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 20, '1.1.02', 2, 'Cartões a receber', 1), (1, 30, '4.1.01', 2, 'Taxas de cartão', 1), "
         "(1, 40, '3.1.01', 2, 'Vendas', 2)");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda'), (2, 'Taxa')");
    exec("INSERT INTO TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS) VALUES (1, 5, 'Cartão')");
    exec("INSERT INTO TABELACTBFISLCTOCTB (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, NATURLCTOCTB, CONTACTB, "
         "CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES (1, 5, 1, 1, 20, 1, 'Venda cartão', "
         "'vlrContabil'), (1, 5, 2, -1, 40, 1, 'Venda cartão', 'vlrContabil'), (1, 5, 3, 1, 30, 2, 'Taxa "
         "debitada', 'vlrTaxaCart'), (1, 5, 4, -1, 20, 2, 'Taxa creditada', 'vlrTaxaCart')");
    auto bandeira = con.Preparar("INSERT INTO BANDEIRAEQUALS (CODIGOBANDEIRA, NOMEBANDEIRA) VALUES (:c, :n)");
    for (int i = 1; i <= kBandeiras; ++i) {
        bandeira->BindTodos({Variant(i), Variant(fmt::format("Bandeira {}", i))});
        bandeira->Executar();
    }
    exec("INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (15, 'Cielo'), (16, 'Rede')");
    exec("INSERT INTO FORMAPAGAMENTOEQUALS (CODIGOPAGAMENTO, NOMEPAGAMENTO) VALUES (1, 'Crédito'), (2, "
         "'Débito')");
    exec("INSERT INTO CFGVENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA) VALUES "
         "(1, "
         "1, 15, 0), (1, 1, 16, 0)");
    // Brand 0 and payment form 0 match no generated sale by number (brands start at 1, forms are 1
    // or 2); this single row per operator serves them all.
    exec("INSERT INTO CFGVENDASEQUALSDET (CODIGOEMPRESA, CODIGOESTAB, CODIGOBANDEIRA, CODIGOOPERADORA, "
         "CODIGOPAGAMENTO, CODIGOTABCTBFIS) VALUES (1, 1, 0, 15, 0, 5), (1, 1, 0, 16, 0, 5)");
    // The last argument is the reconciled flag: set for operator 15, whose entries are generated
    // below, and clear for operator 16.
    fw::ExecutarSQLDireto(con, VendasSql(pg, kOperadoraConferencia, kLinhasConferencia, 1));
    fw::ExecutarSQLDireto(con, VendasSql(pg, kOperadoraGeracao, kLinhasGeracao, 0));
    // Entry I belongs to sale I / 3: its net value, then the fee's debit and credit.
    const std::string j = fmt::format("(I / {})", kLctosPorLinha);
    // Returns the key of the first entry, from which the relation rows are derived. Entry 7
    // belongs to sale 2 and is its fee debit: account 30, no credit, value 1 + 2 / 10.0 = 1.2. Its
    // day is worked out from the sale number, so entry and sale share a date.
    const auto primeira = GerarLancamentosBench(
        con, pg,
        {.quantos = kLinhasConferencia * kLctosPorLinha,
         .estab = "1",
         .dias = fmt::format("{} / {}", j, kVendasPorDia),
         .debito = "CASE WHEN I % 3 = 0 THEN 20 WHEN I % 3 = 1 THEN 30 ELSE NULL END",
         .credito = "CASE WHEN I % 3 = 0 THEN 40 WHEN I % 3 = 2 THEN 20 ELSE NULL END",
         .valor =
             fmt::format("CASE WHEN I % 3 = 0 THEN 99 + {0} % 900 - ({0} % 50) / 10.0 ELSE 1 + ({0} % 50) "
                         "/ 10.0 END",
                         j),
         .historico = "1 + CASE WHEN I % 3 = 0 THEN 0 ELSE 1 END",
         .complemento = "'Venda cartão'"});
    // Turns a key back into its sale number, which needs the generated keys to be consecutive: the
    // entry at primeira + 7 gives 7 / 3 = sale 2.
    const auto jr = fmt::format("((L.CHAVELCTOCTB - {}) / {})", primeira, kLctosPorLinha);
    // Selects every entry of company 1, so it has to run while the generated ones are the only
    // ones there. Brand and payment form repeat the formulas of VendasSql, otherwise a relation
    // row would point to a different sale.
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO VENDASEQUALSCTB (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CODIGOOPERADORA, "
                    "ORIGEM, CHAVELCTOCTB, CODIGOBANDEIRA, TIPOVENDA) SELECT 1, 1, L.DATALCTOCTB, {}, CASE "
                    "WHEN (L.CHAVELCTOCTB - {}) % 3 = 0 THEN 0 ELSE 1 END, L.CHAVELCTOCTB, 1 + {} % {}, 1 + "
                    "({} / {}) % 2 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = 1",
                    kOperadoraConferencia, primeira, jr, kBandeiras, jr, kBandeiras));
    t.Confirmar();
    // Gives the query planner statistics on the rows just loaded, so that neither side's joins are
    // planned as if the tables were empty.
    con.ExecuteDirect("ANALYZE");
}

void Preparar() {
    // The order matters: the pages must be complete before the server can be asked for them, and
    // the server must exist before its address is written to the configuration.
    auto& ctx = Ctx();
    for (const int n : {kRecebimentosGrande, kRecebimentosGrande / 2})
        ctx.paginas[n] = PaginasRecebimentos(n);
    ctx.servidor = std::make_unique<ServidorHttpBench>(&ResponderPlataforma);
    ConfigurarPlataforma();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "dados_cartao");
    for (auto& b : ctx.bases) {
        auto& s = *b->sessao;
        s.GetUsuario().administrador = true;
        s.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        s.Selecao().SetParam("CodigoEmpresa", Variant(1));
        s.Selecao().SetParam("CodigoEstab", Variant(1));
        // The journal-entry module's import works in the selected period.
        s.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
        s.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
        s.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        Preencher(*b);
    }
}

// Rodar registers under this name and Imprimir looks the measurement up by it, so both must go
// through the same function. The same holds for NomeGeracao.
std::string NomeRecebimentos(const Base& b, int n) {
    return fmt::format("{} receipts {}", b.nome, n);
}
std::string NomeGeracao(const Base& b, int n) {
    return fmt::format("{} card entries {}", b.nome, n);
}

void Imprimir(const Coletor& coletor) {
    // Compares a pass with its half-size twin, for the engine and then the bare side: 240 ms
    // against 100 ms is 2.40x and passes, 250 ms is OVER. If either was not measured, nothing is
    // printed.
    const auto crescimento = [&](const std::string& grande, const std::string& pequeno) {
        for (const char* lado : {"", " [bare]"}) {
            const auto g = coletor.Ms(grande + lado);
            const auto p = coletor.Ms(pequeno + lado);
            if (g && p)
                fmt::print("{}{} / {}: {:.2f}x (linear: 2.00x, target 2.4x)  {}\n", grande, lado, pequeno,
                           *g / *p, *g / *p <= 2.4 ? "PASS" : "OVER");
        }
    };
    std::vector<std::string> recebimentos, geracao, conferencia;
    for (const auto& b : Ctx().bases) {
        for (const int n : {kRecebimentosGrande, kRecebimentosGrande / 2})
            recebimentos.push_back(NomeRecebimentos(*b, n));
        for (const int n : {kLinhasGeracao, kLinhasGeracao / 2})
            geracao.push_back(NomeGeracao(*b, n));
        conferencia.push_back(b->nome + " conference load");
    }
    // The last argument is the limit for engine time over bare time, set separately for each
    // group.
    ImprimirContraBare(coletor, "receipts import", recebimentos, 1.5);
    ImprimirContraBare(coletor, "entries from card rows", geracao, 1.3);
    ImprimirContraBare(coletor, "conference load", conferencia, 1.5);
    fmt::print("\n");
    for (const auto& b : Ctx().bases) {
        crescimento(NomeRecebimentos(*b, kRecebimentosGrande), NomeRecebimentos(*b, kRecebimentosGrande / 2));
        crescimento(NomeGeracao(*b, kLinhasGeracao), NomeGeracao(*b, kLinhasGeracao / 2));
    }
    fmt::print("platform requests answered: {} over {} connections\n", Ctx().servidor->Requisicoes(),
               Ctx().servidor->Conexoes());
    for (const auto& b : Ctx().bases)
        for (const auto& [nome, estado] : b->estados) {
            // Each pair is reported from the engine's entry, so bare entries are skipped here, and
            // a pass whose other side did not run is left out.
            if (nome.ends_with(" [bare]")) continue;
            const auto bare = b->estados.find(nome + " [bare]");
            if (bare == b->estados.end()) continue;
            fmt::print("{} {}: engine {} | bare {} | same: {}\n", b->nome, nome, estado, bare->second,
                       estado == bare->second ? "yes" : "NO");
        }
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program before any data is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Preparar();
    for (auto& base : Ctx().bases) {
        // The lambdas outlive this loop, so they copy a plain pointer to the heap object instead
        // of referring to the loop variable.
        auto* b = base.get();
        for (const int n : {kRecebimentosGrande, kRecebimentosGrande / 2}) {
            const auto nome = NomeRecebimentos(*b, n);
            const auto chave = fmt::format("receipts {}", n);
            // No setup is needed, as the import replaces the rows of its own window. The state is
            // read in the closing step, after the timed body.
            Registrar(
                nome, [] {}, [b, n] { ImportarRecebimentos(*b, n); }, true,
                [b, chave] { b->estados[chave] = EstadoRecebimentos(*b); });
            Registrar(
                nome + " [bare]", [] {}, [b, n] { ImportarRecebimentosBare(*b, n); }, true,
                [b, chave] { b->estados[chave + " [bare]"] = EstadoRecebimentos(*b); });
        }
        for (const int n : {kLinhasGeracao, kLinhasGeracao / 2}) {
            const auto nome = NomeGeracao(*b, n);
            const auto chave = fmt::format("card entries {}", n);
            // Posting flags the sales, so each pass first reopens and reloads them. Afterwards the
            // entries are kept for the bare side, which is why this pass is registered ahead of
            // it.
            Registrar(
                nome, [b] { AbrirVendasGeracao(*b, true); }, [b, n] { GerarLctos(*b, n); }, false,
                [b, n, chave] {
                    b->estados[chave] = EstadoLctos(*b);
                    LerLctosGerados(*b, n);
                });
            // The same reset without the conference; the entries to save come from the engine pass
            // of the same n.
            Registrar(
                nome + " [bare]", [b] { AbrirVendasGeracao(*b, false); },
                [b, n] { ImportarLctosPeloModulo(*b, n); }, false,
                [b, chave] { b->estados[chave + " [bare]"] = EstadoLctos(*b); });
        }
        // The load changes no data, so it needs no setup and no closing step; each side stores its
        // own state while it runs.
        Registrar(
            b->nome + " conference load", [] {}, [b] { CarregarConferencia(*b); });
        Registrar(
            b->nome + " conference load [bare]", [] {}, [b] { CarregarConferenciaBare(*b); });
    }
    RodarEImprimir(Imprimir);
    // Conference before session, since it was built on it, and the server last, once no session is
    // left that could call it. Doing it here avoids relying on the destruction of the static
    // context.
    for (auto& b : Ctx().bases) {
        b->conferencia.reset();
        b->sessao.reset();
    }
    Ctx().bases.clear();
    Ctx().servidor.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_dados_cartao", argc, argv, Rodar);
}
