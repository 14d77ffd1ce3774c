// The Open Finance month import in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
//
// - `<db> card lines 20000`: a month of 20,000 credit-card transactions of one account, half of them stored
//   before, stored by the card import (one bound query of the month's lines, a set of their keys, the new
//   ones numbered per date and inserted through one prepared statement in one transaction), against
//   `[bare]`: the same lookup read into a plain set and the same new rows inserted through a prepared INSERT
//   in one transaction, numbered from the dates' maxima read in the lookup. `card lines 10000` the same at
//   half, for the growth. After each pass the stored lines are counted. On SQLite each pass starts with the
//   WAL emptied (untimed), and the pages each pass wrote are printed.
// - `bank fetch 5000`: the bank request against a local HTTP server (127.0.0.1) that answers page 1 with
//   `take` transactions until 5,000, as the service does (the take grows by 100 from 500: 46 requests),
//   against `[bare]`: the same 46 answers parsed from memory into the same records. Requests and bytes are
//   printed; `bank fetch 2500` the same at half (21 requests): the growth is printed beside the bare side's,
//   both about the square of the lines, since every page re-reads from the first item.

#include "bench/ApoioBench.h"
#include "bench/BasesBench.h"
#include "bench/ServidorHttpBench.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/TnApi.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceCartao_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <unordered_set>

namespace {

using namespace bench;
using fw::Variant;

constexpr int kCartaoGrande = 20'000;
constexpr int kCartaoPequeno = 10'000;
constexpr int kBancoGrande = 5'000;
constexpr int kBancoPequeno = 2'500;
constexpr std::int64_t kContaGrande = 20;
constexpr std::int64_t kContaPequena = 21;

// The card import with its per-account step reachable.
class CartaoBench : public vorn::TVornImportacaoBancariaOpenFinanceCartao {
public:
    using TVornImportacaoBancariaOpenFinanceCartao::ProcessarImportacao;
    using TVornImportacaoBancariaOpenFinanceCartao::TVornImportacaoBancariaOpenFinanceCartao;
};

struct Base {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL only
    std::unique_ptr<fw::Sessao> sessao;
};

struct Contexto {
    PastaTemporaria pasta;
    std::map<std::string, PaginasCacheSQLite> paginas;
    std::vector<std::unique_ptr<Base>> bases;
    std::map<int, std::vector<vorn::TnRecordTransacoes>> cartoes;
    std::map<int, std::vector<std::string>> respostasBanco;
    std::map<std::string, std::size_t> bytes;
    std::map<std::string, int> requisicoes;
};

Contexto& Ctx() {
    static Contexto ctx;
    return ctx;
}

std::int64_t ContaCartao(int n) {
    return n == kCartaoGrande ? kContaGrande : kContaPequena;
}

// n transactions of March 2024, spread over its days, debits and a few credits.
std::vector<vorn::TnRecordTransacoes> TransacoesCartao(int n) {
    std::vector<vorn::TnRecordTransacoes> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) {
        vorn::TnRecordTransacoes t;
        t.TsData = fw::Data(2024, 3, 1 + i % 31);
        t.TsDataOperacao = t.TsData;
        t.TsIdentificador = fmt::format("card-{}-{:06}", n, i);
        t.TsDescricao = fmt::format("LOJA {:04}", i % 5000);
        t.TsValor =
            fw::Decimal::Parse(fmt::format("{}.{:02}", i % 17 == 0 ? 45 + i % 100 : -(1 + i % 90), i % 100));
        t.NaturezaConta = t.TsValor.Sign() > 0 ? -1 : 1;
        t.TsCategoria = "Shopping";
        t.CcCNPJ = "12345678000190";
        v.push_back(std::move(t));
    }
    return v;
}

vorn::ContaImportacaoOpenFinance Conta(int n) {
    vorn::ContaImportacaoOpenFinance conta{.numero = "12345-6",
                                           .nome = "Banco",
                                           .empresa = 1,
                                           .estab = 1,
                                           .contaBancaria = 100,
                                           .contaCtb = ContaCartao(n)};
    for (const auto& t : Ctx().cartoes.at(n))
        conta.transacoes.push_back(&t);
    return conta;
}

vorn::ParametrosImportacaoOpenFinance ParamsCartao() {
    return {
        .empresa = 1, .estab = 1, .dataInicial = fw::Data(2024, 3, 1), .dataFinal = fw::Data(2024, 3, 31)};
}

// The account's lines of the month removed, then every other transaction stored as a run did.
void PrepararCartao(Base& b, int n) {
    fw::EscopoSessao escopo(*b.sessao);
    auto& con = b.sessao->GetConexao();
    con.ExecuteDirect("DELETE FROM OPENFINANCECONCCARTAOLCTO WHERE CONTACTB = :c", {Variant(ContaCartao(n))});
    auto metade = Conta(n);
    std::vector<const vorn::TnRecordTransacoes*> pares;
    for (std::size_t i = 0; i < metade.transacoes.size(); i += 2)
        pares.push_back(metade.transacoes[i]);
    metade.transacoes = std::move(pares);
    fw::TnControleMensagem mensagens;
    CartaoBench(*b.sessao, mensagens, ParamsCartao()).ProcessarImportacao(metade);
}

void ImportarCartao(Base& b, int n) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    const auto contagem = CartaoBench(*b.sessao, mensagens, ParamsCartao()).ProcessarImportacao(Conta(n));
    if (contagem.importadas != static_cast<std::size_t>(n / 2) ||
        contagem.existentes != static_cast<std::size_t>(n / 2))
        throw std::runtime_error(
            fmt::format("{} imported, {} existing", contagem.importadas, contagem.existentes));
}

std::string ChaveBare(fw::Data data, const std::string& id, int natureza, const fw::Decimal& valor,
                      const std::string& descricao) {
    return fmt::format("{}|{}|{}|{}|{}", data.Serial(), id, natureza,
                       fw::RoundValor(valor.Abs(), 2).Normalized().ToString(), descricao);
}

void ImportarCartaoBare(Base& b, int n) {
    auto& con = b.sessao->GetConexao();
    const auto conta = ContaCartao(n);
    fw::Transacao transacao(con);
    const auto rs = con.ExecuteQuery(
        "select DATALCTO, IDENTIFLCTO, NATURLCTO, VALORLCTO, DESCRBANCO, SEQLCTO from "
        "OPENFINANCECONCCARTAOLCTO "
        "where CODIGOEMPRESA = 1 and CODIGOESTAB = 1 and CONTACTB = :c and DATALCTO between :i and :f",
        {Variant(conta), Variant(fw::Data(2024, 3, 1)), Variant(fw::Data(2024, 3, 31))});
    std::unordered_set<std::string> existentes;
    std::map<std::int32_t, int> ultimas;
    for (const auto& l : rs->Linhas()) {
        const auto data = l[0].AsData();
        existentes.insert(ChaveBare(data, l[1].AsString(), l[2].AsInt(), l[3].AsDecimal(), l[4].AsString()));
        auto& ultima = ultimas[data.Serial()];
        ultima = std::max(ultima, l[5].AsInt());
    }
    auto insert = con.Preparar(vorn::TVornOpenFinanceApiSQL::GetSQLInsertExtratoCartao());
    int novas = 0;
    for (const auto& t : Ctx().cartoes.at(n)) {
        if (existentes.contains(
                ChaveBare(t.TsData, t.TsIdentificador, t.NaturezaConta, t.TsValor, t.TsDescricao)))
            continue;
        insert->BindTodos({Variant(1), Variant(1), Variant(conta), Variant(t.TsData),
                           Variant(++ultimas[t.TsData.Serial()]), Variant(), Variant(t.CcCNPJ),
                           Variant(t.TsIdentificador), Variant(t.NaturezaConta), Variant(t.TsValor.Abs()),
                           Variant(t.TsDescricao), Variant(std::string("0")), Variant(3),
                           Variant(t.TsDataOperacao)});
        insert->Executar();
        ++novas;
    }
    transacao.Confirmar();
    if (novas != n / 2) throw std::runtime_error(fmt::format("{} new lines", novas));
}

// Untimed: the SQLite connection's page counters read and set back to zero (none on PostgreSQL).
std::optional<PaginasCacheSQLite> LerPaginasEscritas(Base& b) {
    auto* sqlite = dynamic_cast<fw::ConexaoSQLite*>(&b.sessao->GetConexao());
    if (!sqlite) return std::nullopt;
    return LerEZerarPaginasSQLite(sqlite->Handle());
}

void ConferirCartao(Base& b, int n) {
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "select count(*) from OPENFINANCECONCCARTAOLCTO where CONTACTB = :c", {Variant(ContaCartao(n))});
    if (rs->Valor(0, 0).AsInt() != n)
        throw std::runtime_error(fmt::format("{} lines stored", rs->Valor(0, 0).AsInt()));
}

// The service's answer to a page of `take` transactions out of `total`.
std::string RespostaBanco(int take, int total) {
    nlohmann::json transacoes = nlohmann::json::array();
    for (int i = 0; i < std::min(take, total); ++i)
        transacoes.push_back({{"descricao", fmt::format("PIX RECEBIDO CLIENTE {:05}", i)},
                              {"valor", (i % 7 == 0 ? -1 : 1) * (1000 + i % 90000) / 100.0},
                              {"data", fmt::format("2024-03-{:02}T10:00:00.000Z", 1 + i % 31)},
                              {"tipoTransacao", 1},
                              {"identificador", fmt::format("bank-{:06}", i)}});
    const nlohmann::json dados{
        {"items",
         {{{"contaBancaria",
            {{"numero", "12345-6"}, {"proprietario", "Empresa"}, {"nome", "Banco"}, {"tipo", "BANK"}}},
           {"transacoes", transacoes}}}},
        {"hasNextPage", take < total}};
    return nlohmann::json{{"success", true}, {"data", dados}, {"messages", nlohmann::json::array()}}.dump();
}

// The pages of every `take` the bank request asks for `total` transactions, also kept for the bare side.
std::map<int, std::string> RespostasBanco(int total) {
    std::map<int, std::string> respostas;
    for (int take = vorn::TVornOpenFinanceApiRequestBuscarTransacoes::kTakeInicial;;
         take += vorn::TVornOpenFinanceApiRequestBuscarTransacoes::kTakeAcrescimo) {
        respostas[take] = RespostaBanco(take, total);
        Ctx().respostasBanco[total].push_back(respostas[take]);
        if (take >= total) break;
    }
    return respostas;
}

// The bank service on 127.0.0.1: the token, and the page of the `take` asked (the request sends its body on a
// GET).
class ServidorBanco {
public:
    explicit ServidorBanco(int total)
        : respostas_(RespostasBanco(total)),
          servidor_([this](const std::string& metodo, const std::string& alvo, const std::string& corpo) {
              return metodo == "POST" && alvo.rfind("/api/v1/autenticacao/token", 0) == 0
                         ? std::string(R"({"success": true, "data": {"bearerToken": "tk"}})")
                         : respostas_.at(nlohmann::json::parse(corpo).at("take").get<int>());
          }) {}
    std::string Url() const { return servidor_.Url(); }

private:
    const std::map<int, std::string> respostas_;
    bench::ServidorHttpBench servidor_;
};

std::map<int, std::unique_ptr<ServidorBanco>>& Servidores() {
    static std::map<int, std::unique_ptr<ServidorBanco>> s;
    return s;
}

void BuscarBanco(int total) {
    fw::TnControleMensagem mensagens;
    vorn::TVornOpenFinanceApiRequest api(fw::TnApi("OpenFinance", Servidores().at(total)->Url()), "chave",
                                         vorn::EscritorioOpenFinance{.codigo = 1, .cnpj = "12345678000190"},
                                         mensagens);
    api.InscrFederal("11111111000111").GerarToken();
    vorn::TVornOpenFinanceApiRequestBuscarTransacoes requisicao(api, 100);
    requisicao.DataInicio(fw::Data(2024, 3, 1))
        .DataFinal(fw::Data(2024, 3, 31))
        .InscrFederal(api.InscricaoFederal());
    vorn::DicTransacoesOpenFinance dic;
    if (!requisicao.Executar(dic) || dic.Tamanho() != static_cast<std::size_t>(total))
        throw std::runtime_error(
            fmt::format("{} transactions read: {}", dic.Tamanho(), mensagens.ParaTexto()));
    const auto nome = fmt::format("bank fetch {}", total);
    Ctx().requisicoes[nome] = requisicao.Requisicoes();
    Ctx().bytes[nome] = requisicao.BytesRecebidos();
}

void BuscarBancoBare(int total) {
    vorn::DicTransacoesOpenFinance dic;
    for (const auto& resposta : Ctx().respostasBanco.at(total)) {
        std::vector<vorn::TnRecordTransacoes> pagina;
        vorn::TVornOpenFinanceApiRequestBuscarTransacoes::LerPagina(nlohmann::json::parse(resposta), pagina);
        for (auto& registro : pagina)
            dic.AdicionarOuSubstituir(std::move(registro));
    }
    if (dic.Tamanho() != static_cast<std::size_t>(total)) throw std::runtime_error("the answers read short");
}

void Preparar() {
    auto& ctx = Ctx();
    ctx.bases = AbrirBasesBench<Base>(ctx.pasta.Caminho(), "open_finance_importacao");
    for (auto& b : ctx.bases) {
        b->sessao->GetUsuario().administrador = true;
        auto& con = b->sessao->GetConexao();
        fw::GarantirEsquema(con, fw::RegistroEsquema::Instancia().Tabelas());
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    }
    for (const int n : {kCartaoGrande, kCartaoPequeno})
        ctx.cartoes[n] = TransacoesCartao(n);
    for (const int n : {kBancoGrande, kBancoPequeno})
        Servidores()[n] = std::make_unique<ServidorBanco>(n);
}

void Imprimir(const Coletor& coletor) {
    std::vector<std::string> nomes;
    for (const auto& b : Ctx().bases)
        for (const int n : {kCartaoGrande, kCartaoPequeno})
            nomes.push_back(fmt::format("{} card lines {}", b->nome, n));
    for (const int n : {kBancoGrande, kBancoPequeno})
        nomes.push_back(fmt::format("bank fetch {}", n));
    ImprimirContraBare(coletor, "operation", nomes, 1.5);
    const auto crescimento = [&](const std::string& grande, const std::string& pequeno) {
        const auto g = coletor.Ms(grande);
        const auto p = coletor.Ms(pequeno);
        if (!g || !p) return;
        const double r = *g / *p;
        fmt::print("{} / {}: {:.2f}x (linear: 2.00x, target 2.4x)  {}\n", grande, pequeno, r,
                   r <= 2.4 ? "PASS" : "OVER");
    };
    for (const auto& b : Ctx().bases)
        crescimento(fmt::format("{} card lines {}", b->nome, kCartaoGrande),
                    fmt::format("{} card lines {}", b->nome, kCartaoPequeno));
    // Every page asks again from the first item for 100 more: the bytes, and so both sides, grow with the
    // square of the lines; the fetch is held to its bare parse instead.
    for (const char* lado : {"", " [bare]"}) {
        const auto g = coletor.Ms(fmt::format("bank fetch {}{}", kBancoGrande, lado));
        const auto p = coletor.Ms(fmt::format("bank fetch {}{}", kBancoPequeno, lado));
        if (g && p)
            fmt::print("bank fetch{} {} -> {}: {:.2f}x (the pages re-read from the first item)\n", lado,
                       kBancoPequeno, kBancoGrande, *g / *p);
    }
    if (!Ctx().paginas.empty())
        fmt::print("\n{:<40} {:>12} {:>12}\n", "SQLite pages written per pass", "writes", "spills");
    for (const auto& [nome, p] : Ctx().paginas)
        fmt::print("{:<40} {:>12} {:>12}\n", nome, p.escritas, p.despejos);
    for (const auto& [nome, requisicoes] : Ctx().requisicoes)
        fmt::print("{}: {} requests, {:.1f} MB received\n", nome, requisicoes, Ctx().bytes[nome] / 1e6);
}

int Rodar(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    Preparar();
    for (auto& base : Ctx().bases) {
        auto* b = base.get();
        for (const int n : {kCartaoGrande, kCartaoPequeno}) {
            const auto nome = fmt::format("{} card lines {}", b->nome, n);
            const auto preparar = [b, n] {
                PrepararCartao(*b, n);
                EsvaziarWalSQLite(b->sessao->GetConexao());
                LerPaginasEscritas(*b);
            };
            const auto conferir = [b, n](const std::string& lado) {
                return [b, n, lado] {
                    if (const auto paginas = LerPaginasEscritas(*b)) Ctx().paginas[lado] = *paginas;
                    ConferirCartao(*b, n);
                };
            };
            Registrar(
                nome, preparar, [b, n] { ImportarCartao(*b, n); }, true, conferir(nome));
            Registrar(
                nome + " [bare]", preparar, [b, n] { ImportarCartaoBare(*b, n); }, true,
                conferir(nome + " [bare]"));
        }
    }
    for (const int n : {kBancoGrande, kBancoPequeno}) {
        const auto nome = fmt::format("bank fetch {}", n);
        Registrar(
            nome, [] {}, [n] { BuscarBanco(n); });
        Registrar(
            nome + " [bare]", [] {}, [n] { BuscarBancoBare(n); });
    }
    RodarEImprimir(Imprimir);
    Servidores().clear();
    for (auto& b : Ctx().bases)
        b->sessao.reset();
    Ctx().bases.clear();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_open_finance_importacao", argc, argv, Rodar);
}
