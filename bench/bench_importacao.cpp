// A layout import of a text file of VORN_BENCH_ROWS entries (100,000 by default) through the import process
// against reading the same file alone plus a bare prepared INSERT of the rows it gives, with the balance
// triggers on, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own. Each pass's peak
// resident memory is printed after the times.
//
// - layout: TVornDPImportarContabil run on the file (every line converted, appended and posted through the
//   journal-entry module in import mode, written in chunks inside one transaction);
// - bare: the layout engine reads and converts every line, and one transaction inserts them with a
//   prepared INSERT;
// - floor: the same read and prepared INSERT with the connection's triggers off (SQLite) inside a bulk write
//   of the stored balances, whose grouped write adds them at the end: what the database itself costs the
//   import;
// - blocks: the same rows, generated in memory beside the file (not timed), written by one transaction of
//   fw::InserirEmBlocos into LCTOCTB: the floor of any road that posts entries.
// Each side starts from a fresh database with the same chart (VORN_BENCH_ACCOUNTS accounts, 200 by default).
// With VORN_BENCH_LEDGER the same entries are also written, untimed, as a journal of the `ledger` program to
// that path (bench/peers.sh compares the two loads). VORN_BENCH_ORDER=date writes the same entries in date
// order (as other systems export them); by default they fall on random days through the file.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/Esquema.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerenteImportacao.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace bench;

constexpr int kImportacaoContasPadrao = 200;
constexpr double kImportacaoAlvo = 1.5;

constexpr const char* kLeiauteImportacaoBench = "[Leiaute]\nModulo=TVornDMLctoCtb\nSeparador=;\n[Campos]\n"
                                                "CODIGOEMPRESA='1',Inteiro\nCODIGOESTAB=1,Inteiro\n"
                                                "DATALCTOCTB=2,Data\nCONTACTBDEB=3,Inteiro\n"
                                                "CONTACTBCRED=4,Inteiro\nVALORLCTOCTB=5,Decimal\n"
                                                "CODIGOHISTCTB=6,Inteiro\nCOMPLHIST=7,Texto\n";

struct BancoImportacao {
    std::string nome;
    std::optional<EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::string aConferir;
    std::map<std::string, std::string> gravados;
    std::map<std::string, std::string> saldos;
};

// A line of the file as the block insert writes it.
struct LinhaImportacao {
    fw::Data data;
    int deb;
    int cred;
    fw::Decimal valor;
};

struct ContextoImportacao {
    PastaTemporaria pasta;
    int contas = kImportacaoContasPadrao;
    // Filled only for the block insert's pass, freed after it: the other passes' memory does not hold them.
    std::vector<LinhaImportacao> linhasGeradas;
    std::filesystem::path leiaute;
    std::filesystem::path dados;
    std::size_t linhas = 0;
    std::vector<std::unique_ptr<BancoImportacao>> bancos;
};

ContextoImportacao& CtxImportacao() {
    static ContextoImportacao ctx;
    return ctx;
}

std::size_t LinhasImportacao() {
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    return texto && *texto ? LinhasPedidas() : 100'000;
}

int ContasImportacao() {
    const char* texto = std::getenv("VORN_BENCH_ACCOUNTS");
    return texto && *texto ? std::max(2, std::atoi(texto)) : kImportacaoContasPadrao;
}

// Whether the file comes in date order (VORN_BENCH_ORDER=date), as other systems export a journal or a
// layout file; by default the entries fall on random days in the file.
bool EmOrdemDeDataImportacao() {
    const char* texto = std::getenv("VORN_BENCH_ORDER");
    return texto && std::string_view(texto) == "date";
}

// An entry drawn by the generator, kept only to give the same entries in date order.
struct SorteioImportacao {
    std::uint32_t indice;
    std::uint16_t dia;
    std::int32_t deb;
    std::int32_t cred;
    std::int32_t centavos;
};

// One entry a line, debit and credit accounts apart; every day of 2024 balances within its own rows. The same
// seed gives the same entries to every caller, in the order the file takes (the entry's number stays its
// draw's in both orders).
template <typename Cada> void GerarLinhasImportacao(Cada cada) {
    const auto& c = CtxImportacao();
    std::mt19937_64 rng(1);
    const auto sorteio = [&](int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng); };
    const fw::Data inicio(2024, 1, 1);
    const auto sortear = [&](std::size_t i) {
        const auto centavos = sorteio(100, 5'000'000);
        const auto dia = sorteio(0, 365);
        const auto deb = sorteio(1, c.contas / 2);
        const auto cred = sorteio(c.contas / 2 + 1, c.contas);
        return SorteioImportacao{static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(dia), deb, cred,
                                 centavos};
    };
    const auto entregar = [&](const SorteioImportacao& s) {
        cada(s.indice, inicio.AddDias(s.dia), s.deb, s.cred, s.centavos);
    };
    if (!EmOrdemDeDataImportacao()) {
        for (std::size_t i = 0; i < c.linhas; ++i)
            entregar(sortear(i));
        return;
    }
    std::vector<SorteioImportacao> sorteios;
    sorteios.reserve(c.linhas);
    for (std::size_t i = 0; i < c.linhas; ++i)
        sorteios.push_back(sortear(i));
    std::stable_sort(sorteios.begin(), sorteios.end(),
                     [](const auto& a, const auto& b) { return a.dia < b.dia; });
    for (const auto& s : sorteios)
        entregar(s);
}

void GerarArquivo() {
    auto& c = CtxImportacao();
    c.leiaute = c.pasta.Caminho() / "lancamentos.nli";
    std::ofstream(c.leiaute) << kLeiauteImportacaoBench;
    c.dados = c.pasta.Caminho() / "lancamentos.txt";
    c.linhas = LinhasImportacao();
    c.contas = ContasImportacao();
    std::ofstream saida(c.dados);
    const char* diario = std::getenv("VORN_BENCH_LEDGER");
    std::ofstream ledger;
    if (diario && *diario) ledger.open(diario);
    GerarLinhasImportacao([&](std::size_t i, const fw::Data& data, int deb, int cred, int centavos) {
        saida << fmt::format("1;{};{};{};{},{:02};1;Lançamento {}\n", data.ToString(), deb, cred,
                             centavos / 100, centavos % 100, i + 1);
        if (ledger.is_open())
            ledger << fmt::format("{:04}/{:02}/{:02} Lançamento {}\n    D:{:04}    {}.{:02}\n    C:{:04}\n\n",
                                  data.Ano(), data.Mes(), data.Dia(), i + 1, deb, centavos / 100,
                                  centavos % 100, cred);
    });
}

void GerarLinhasEmMemoriaImportacao() {
    auto& linhas = CtxImportacao().linhasGeradas;
    linhas.clear();
    linhas.reserve(CtxImportacao().linhas);
    GerarLinhasImportacao([&](std::size_t, const fw::Data& data, int deb, int cred, int centavos) {
        linhas.push_back(
            {data, deb, cred, fw::Decimal(static_cast<long long>(centavos)).Divide(fw::Decimal(100LL), 2)});
    });
}

void ConferirPendenteImportacao(BancoImportacao& b) {
    if (b.aConferir.empty() || !b.sessao) return;
    const auto rs = b.sessao->GetConexao().ExecuteQuery(
        "SELECT COUNT(*), SUM(VALORLCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    const auto soma = [](const fw::RowSet& r, int coluna) {
        return r.Valor(0, coluna).IsNull() ? std::string("-")
                                           : fw::RoundValor(r.Valor(0, coluna).AsDecimal(), 2).ToString();
    };
    b.gravados[b.aConferir] = fmt::format("{}, sum {}", rs->Valor(0, 0).AsInt64(), soma(*rs, 1));
    // The stored balances every side keeps, its own way: the same rows and totals.
    std::string saldos;
    for (const char* tabela : {"SALDOCTB", "SALDOCTBMENSAL"}) {
        const auto s = b.sessao->GetConexao().ExecuteQuery(fmt::format(
            "SELECT COUNT(*), SUM(VALORDEB), SUM(VALORCRED) FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        saldos += fmt::format("{}{} {}, debits {}, credits {}", saldos.empty() ? "" : "; ", tabela,
                              s->Valor(0, 0).AsInt64(), soma(*s, 1), soma(*s, 2));
    }
    b.saldos[b.aConferir] = std::move(saldos);
    b.aConferir.clear();
    CtxImportacao().linhasGeradas = {};
}

void NovoBancoImportacao(BancoImportacao& b) {
    ConferirPendenteImportacao(b);
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir(
            "sqlite:" + (CtxImportacao().pasta.Caminho() / fmt::format("imp{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    fw::Transacao t(*con);
    con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
    con->ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2024-01-01', '2024-12-31')");
    con->ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    const auto conta =
        con->Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                      "DESCRCONTA) VALUES (1, :c, 2, :cl, 'Conta')");
    for (int i = 1; i <= CtxImportacao().contas; ++i) {
        conta->BindTodos({i, fmt::format("1.{:04}", i)});
        conta->Executar();
    }
    con->ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
    con->ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Lançamento', 0)");
    con->ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    t.Confirmar();
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    auto& selecao = b.sessao->Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
}

void ImportarPeloLeiaute(BancoImportacao& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pLeiauteLcto", CtxImportacao().leiaute.string()},
                     {"pArquivo", CtxImportacao().dados.string()},
                     {"pGerarGerencial", "0"},
                     {"pPermitirErros", "0"}});
    p.Executar();
    fw::DestruirDMDefinitivo(dm);
}

// How the bare side keeps the stored balances: the per-row triggers, or (the floor of the import) the rows
// written with the triggers off inside a bulk write of the balances, added by its grouped write at the end.
enum class SaldosBareImportacao { Gatilhos, Lote };

// The file read by the engine alone, then the rows it gave written with one prepared INSERT.
void LerEInserir(BancoImportacao& b, SaldosBareImportacao saldos) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnGerenteImportacao gerente(*b.sessao);
    auto& item = gerente.AddNew();
    item.LoadLayoutFromFile(CtxImportacao().leiaute);
    auto& con = b.sessao->GetConexao();
    fw::Transacao t(con);
    std::optional<vorn::LoteSaldoCtb> lote;
    std::optional<fw::EscopoSemGatilhosSQLite> semGatilhos;
    if (saldos == SaldosBareImportacao::Lote) {
        lote.emplace(con, 1, 1, static_cast<std::int64_t>(CtxImportacao().linhas));
        semGatilhos.emplace(con);
    }
    const auto agora = fw::DataHora::Agora();
    const auto insert = con.Preparar(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
        "CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, CODIGOUSUARIO, DATAHORALCTOCTB, ORIGEMDADO, "
        "CODIGOORIGLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (:e, :k, :es, :d, 'LN', :db, :cr, :v, :h, "
        ":c, "
        ":u, :a, 3, 'IP', '0', '0')");
    const auto usuario = b.sessao->GetUsuario().codigo;
    std::int64_t chave = 0;
    gerente.AbrirArquivo(CtxImportacao().dados);
    while (gerente.Next()) {
        item.Next();
        insert->BindTodos({item.GetFields(0).Valor(), ++chave, item.GetFields(1).Valor(),
                           item.GetFields(2).Valor(), item.GetFields(3).Valor(), item.GetFields(4).Valor(),
                           item.GetFields(5).Valor(), item.GetFields(6).Valor(), item.GetFields(7).Valor(),
                           usuario, agora});
        insert->Executar();
    }
    gerente.FecharArquivo();
    if (lote) {
        semGatilhos.reset();
        lote->Concluir();
    }
    t.Confirmar();
}

// The generated rows in one transaction, a block of rows per statement.
void InserirEmBlocosImportacao(BancoImportacao& b) {
    auto& con = b.sessao->GetConexao();
    const auto& linhas = CtxImportacao().linhasGeradas;
    const auto agora = fw::Variant(fw::DataHora::Agora());
    const auto usuario = fw::Variant(b.sessao->GetUsuario().codigo);
    fw::Transacao t(con);
    fw::InserirEmBlocos(con, "LCTOCTB",
                        {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOESTAB", "DATALCTOCTB", "TIPOLANCAMENTO",
                         "CONTACTBDEB", "CONTACTBCRED", "VALORLCTOCTB", "CODIGOHISTCTB", "COMPLHIST",
                         "CODIGOUSUARIO", "DATAHORALCTOCTB", "ORIGEMDADO", "CODIGOORIGLCTOCTB",
                         "LCTOCONCILDEB", "LCTOCONCILCRED"},
                        linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) {
                            const auto& l = linhas[i];
                            v.emplace_back(1);
                            v.emplace_back(static_cast<long long>(i + 1));
                            v.emplace_back(1);
                            v.emplace_back(l.data);
                            v.emplace_back("LN");
                            v.emplace_back(l.deb);
                            v.emplace_back(l.cred);
                            v.emplace_back(l.valor);
                            v.emplace_back(1);
                            v.emplace_back(fmt::format("Lançamento {}", i + 1));
                            v.push_back(usuario);
                            v.push_back(agora);
                            v.emplace_back(3);
                            v.emplace_back("IP");
                            v.emplace_back("0");
                            v.emplace_back("0");
                        });
    t.Confirmar();
}

std::string MsImportacao(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirImportacao(const Coletor& coletor) {
    for (auto& b : CtxImportacao().bancos)
        ConferirPendenteImportacao(*b);
    fmt::print("\n{:<32} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>7}  {}\n",
               fmt::format("layout import of {} lines", CtxImportacao().linhas), "layout ms", "bare ms",
               "ratio", "layout cpu", "bare cpu", "cpu rt", "target", "result");
    for (const auto& b : CtxImportacao().bancos) {
        const auto m = coletor.Ms(b->nome + " import [layout]");
        const auto d = coletor.Ms(b->nome + " import [parse + bare]");
        const auto mc = coletor.CpuMs(b->nome + " import [layout]");
        const auto dc = coletor.CpuMs(b->nome + " import [parse + bare]");
        const auto razao = m && d ? std::optional(*m / *d) : std::nullopt;
        fmt::print("{:<32} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>6.1f}x  {}\n", b->nome, MsImportacao(m),
                   MsImportacao(d), razao ? fmt::format("{:.2f}x", *razao) : "", MsImportacao(mc),
                   MsImportacao(dc), mc && dc ? fmt::format("{:.2f}x", *mc / *dc) : "", kImportacaoAlvo,
                   razao ? (*razao <= kImportacaoAlvo ? "PASS" : "OVER") : "NOT RUN");
    }
    fmt::print("\n{:<32} {:>10} {:>10} {:>8}  (floor: the file read, a bare insert without triggers, the "
               "grouped balance write)\n",
               "layout against the floor", "layout ms", "floor ms", "ratio");
    for (const auto& b : CtxImportacao().bancos) {
        const auto m = coletor.Ms(b->nome + " import [layout]");
        const auto f = coletor.Ms(b->nome + " import [floor]");
        fmt::print("{:<32} {:>10} {:>10} {:>8}\n", b->nome, MsImportacao(m), MsImportacao(f),
                   m && f ? fmt::format("{:.2f}x", *m / *f) : "");
    }
    const auto linhas = static_cast<double>(CtxImportacao().linhas);
    fmt::print("\n{:<32} {:>10} {:>10} {:>12} {:>12} {:>8}\n", "layout against block insert", "layout ms",
               "blocks ms", "layout us/row", "blocks us/row", "ratio");
    for (const auto& b : CtxImportacao().bancos) {
        const auto m = coletor.Ms(b->nome + " import [layout]");
        const auto k = coletor.Ms(b->nome + " import [blocks]");
        const auto porLinha = [&](const std::optional<double>& ms) {
            return ms ? fmt::format("{:.1f}", *ms * 1000.0 / linhas) : std::string("NOT RUN");
        };
        fmt::print("{:<32} {:>10} {:>10} {:>12} {:>12} {:>8}\n", b->nome, MsImportacao(m), MsImportacao(k),
                   porLinha(m), porLinha(k), m && k ? fmt::format("{:.1f}x", *m / *k) : "");
    }
    for (const auto& b : CtxImportacao().bancos)
        for (const auto& [lado, n] : b->gravados)
            fmt::print("{} {} rows: LCTOCTB {}\n", b->nome, lado, n);
    for (const auto& b : CtxImportacao().bancos)
        for (const auto& [lado, n] : b->saldos)
            fmt::print("{} {} balances: {}\n", b->nome, lado, n);
    const auto todosIguais = [](const std::map<std::string, std::string>& m) {
        return std::all_of(m.begin(), m.end(), [&](const auto& g) { return g.second == m.begin()->second; });
    };
    for (const auto& b : CtxImportacao().bancos)
        if (b->gravados.size() > 1)
            fmt::print("{} every side wrote the same rows and balances: {}\n", b->nome,
                       todosIguais(b->gravados) && todosIguais(b->saldos) ? "yes" : "NO");
    fmt::print("\n{:<40} {:>12} {:>12} {:>10}\n", "memory per pass", "peak RSS MB", "RSS rise MB",
               "SQLite MB");
    for (const auto& [nome, m] : MemoriasMedidas())
        fmt::print("{:<40} {:>12.1f} {:>12.1f} {:>10.1f}\n", nome, m.picoRssMb, m.acimaDoInicioMb,
                   m.picoSQLiteMb);
}

void RegistrarBancoImportacao(BancoImportacao& b) {
    Registrar(
        b.nome + " import [layout]", [&b] { NovoBancoImportacao(b); },
        [&b] {
            ImportarPeloLeiaute(b);
            b.aConferir = "layout";
        },
        true);
    Registrar(
        b.nome + " import [parse + bare]", [&b] { NovoBancoImportacao(b); },
        [&b] {
            LerEInserir(b, SaldosBareImportacao::Gatilhos);
            b.aConferir = "bare";
        },
        true);
    Registrar(
        b.nome + " import [floor]", [&b] { NovoBancoImportacao(b); },
        [&b] {
            LerEInserir(b, SaldosBareImportacao::Lote);
            b.aConferir = "floor";
        },
        true);
    Registrar(
        b.nome + " import [blocks]",
        [&b] {
            NovoBancoImportacao(b);
            GerarLinhasEmMemoriaImportacao();
        },
        [&b] {
            InserirEmBlocosImportacao(b);
            b.aConferir = "blocks";
        },
        true);
}

int RodarImportacao(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    GerarArquivo();
    auto& c = CtxImportacao();
    c.bancos.push_back(std::make_unique<BancoImportacao>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoImportacao>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "importacao");
    }
    for (auto& b : c.bancos)
        RegistrarBancoImportacao(*b);
    RodarEImprimir(ImprimirImportacao);
    for (auto& b : c.bancos)
        b->sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return ExecutarPrograma("bench_importacao", argc, argv, RodarImportacao);
}
