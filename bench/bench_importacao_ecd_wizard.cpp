// The wizard's partial ECD import (the chart of the file read into the working dataset, its tree numbered,
// the company chart built from it and written in one transaction, the dataset stored for the next step) of
// a file of VORN_BENCH_ROWS accounts (20,000 by default), in a SQLite file and, with VORN_BENCH_DB, in a
// PostgreSQL schema of its own:
//
// - parcial N: the file in its worst order, every account before its superior (the deepest level first);
// - parcial N [bare]: the same accounts with every superior before its accounts (the file's usual order);
// - parcial N/10: the worst order at a tenth of the accounts, for the growth.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/ControleWizardAvulso.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>

namespace {

constexpr std::size_t kContasWizardECD = 20'000;
// The ratio handed to ImprimirContraBare as the target for the worst order against the
// parents-first pass of the same size.
constexpr double kAlvoWizardECD = 1.5;

// The wizard's shared parameters, as its steps keep them.
using ControleBenchWizardECD = fw::ControleWizardAvulso;

// One I050 record of the file. The superior is empty at level 1, and level 4 is what the writer
// marks as analytic.
struct ContaWizardECD {
    int nivel;
    std::string codigo, superior, nome;
};

// Groups 1 to 4, five accounts under each, then synthetic accounts of the third level (one per 40 accounts
// of the file) and the analytic accounts of the fourth level spread under them.
std::vector<ContaWizardECD> PlanoWizardECD(std::size_t n) {
    std::vector<ContaWizardECD> contas;
    const char* grupos[] = {"ATIVO", "PASSIVO", "RECEITAS", "DESPESAS"};
    for (int g = 1; g <= 4; ++g)
        contas.push_back({1, std::to_string(g), "", grupos[g - 1]});
    // There are 20 second-level accounts, so one subgroup per 40 accounts of the file means n /
    // (20 * 40) under each. For 20,000 accounts that is 25 each, 500 in all; a file of fewer than
    // 800 still gets one each.
    const int porSegundo = std::max(1, static_cast<int>(n / 800));
    std::vector<std::string> terceiros;
    for (int g = 1; g <= 4; ++g)
        for (int s = 1; s <= 5; ++s) {
            const auto segundo = fmt::format("{}.{}", g, s);
            contas.push_back({2, segundo, std::to_string(g), "GRUPO " + segundo});
            for (int t = 1; t <= porSegundo; ++t) {
                terceiros.push_back(fmt::format("{}.{:02}", segundo, t));
                contas.push_back({3, terceiros.back(), segundo, "SUBGRUPO " + terceiros.back()});
            }
        }
    // The fourth level takes what the upper three leave, which makes the total n, the count
    // ConferirWizardECD expects: 20,000 - (4 + 20 + 500) = 19,476.
    const auto analiticas = n - contas.size();
    std::vector<int> sob(terceiros.size(), 0);
    for (std::size_t a = 0; a < analiticas; ++a) {
        // Scaling the index spreads the accounts evenly and keeps t below the number of subgroups.
        // With 500 subgroups and 19,476 accounts, a = 0 to 38 falls in the first and a = 39
        // (19,500 / 19,476) opens the second.
        const auto t = a * terceiros.size() / analiticas;
        // The sequence restarts in each subgroup, so the first code under 1.1.01 is 1.1.01.0001.
        const auto codigo = fmt::format("{}.{:04}", terceiros[t], ++sob[t]);
        contas.push_back({4, codigo, terceiros[t], "CONTA " + codigo});
    }
    return contas;
}

// Parents first: depth-first in code order. Worst: the deepest level first, each superior after its accounts.
void EscreverArquivoWizardECD(const std::filesystem::path& arquivo, std::size_t n, bool piorOrdem) {
    auto contas = PlanoWizardECD(n);
    // Sorting by level descending puts 1.1.01.0001 before 1.1.01, then 1.1, then 1. In the other
    // branch plain text order is enough for parents first, because a superior's code is a prefix
    // of its accounts' codes and a prefix sorts before anything longer.
    if (piorOrdem)
        std::ranges::stable_sort(contas, std::greater{}, &ContaWizardECD::nivel);
    else
        std::ranges::sort(contas, {}, &ContaWizardECD::codigo);
    // Binary mode keeps the line ends as a bare line feed on every platform, so the file has the
    // same bytes everywhere.
    std::ofstream f(arquivo, std::ios::binary);
    // The period here is the one ParcialWizardECD passes as parameters, and the CNPJ is the one
    // NovoBancoWizardECD gives the establishment, there with punctuation. Change them together.
    f << "|0000|LECD|01012024|31122024|EMPRESA BENCH LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
         "|0990|2|\n";
    for (const auto& c : contas)
        f << fmt::format("|I050|01012024|01|{}|{}|{}|{}|{}|\n", c.nivel == 4 ? "A" : "S", c.nivel, c.codigo,
                         c.superior, c.nome);
    // One check after the loop is enough: a failed open or write leaves the stream in a failed
    // state through the later writes.
    if (!f) throw std::runtime_error("could not write " + arquivo.string());
}

// One database and what its latest pass left behind. Members are destroyed in reverse order, so
// the import goes before the parameters it was given and both go before the session; keep that
// order when adding fields.
struct BancoWizardECD {
    std::string nome;
    // Empty for SQLite, which NovoBancoWizardECD takes as the sign to open a new file instead of
    // recreating a schema.
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<ControleBenchWizardECD> controle;
    std::shared_ptr<vorn::ecd::IImportacaoECD> importacao;
    // Keyed by the file's account code and its classification, with the company account number as
    // the value. Filled by ConferirWizardECD.
    std::map<std::string, std::int64_t> contasGravadas;
};

// The folder is declared before the databases, so it is destroyed after them and no session still
// has a file open in it.
struct ContextoWizardECD {
    bench::PastaTemporaria pasta;
    std::size_t contas = 0;
    // Held by pointer so that each database keeps its address if the vector grows: the registered
    // passes capture references to them.
    std::vector<std::unique_ptr<BancoWizardECD>> bancos;
};

ContextoWizardECD& CtxWizardECD() {
    static ContextoWizardECD ctx;
    return ctx;
}

// The writer and the passes both build the path here, so a pass finds its file only with the same
// count and order it was written with, as in ecd_20000_pior.txt.
std::filesystem::path ArquivoWizardECD(std::size_t n, bool piorOrdem) {
    return CtxWizardECD().pasta.Caminho() / fmt::format("ecd_{}_{}.txt", n, piorOrdem ? "pior" : "pais");
}

// A company without chart nor movement, its establishment owning the file's CNPJ.
void NovoBancoWizardECD(BancoWizardECD& b) {
    // The last pass's objects go first, the session at the end with the connection it took over,
    // so the old database is let go before its schema is recreated.
    b.importacao.reset();
    b.controle.reset();
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir(
            "sqlite:" + (CtxWizardECD().pasta.Caminho() / fmt::format("wizard{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    {
        // The block ends the transaction's life before the connection it refers to is moved into
        // the session.
        fw::Transacao t(*con);
        for (const char* tabela : {"CFGEMPRESACTB", "CFGPLANOESPEC", "PLANOESPEC", "LCTOCTB"})
            con->ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        con->ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                           "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '0')");
        con->ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1 "
                           "AND CODIGOESTAB = 1");
        // The new chart's configuration names the group of clients and suppliers.
        con->ExecuteDirect("DELETE FROM GRUPESSOA WHERE CODIGOGRUPESSOA = 1");
        con->ExecuteDirect("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, "
                           "INTCONTACLIFIM, INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Padrão', 100000, "
                           "199999, 200000, 299999)");
        // Inserted only when absent, since the demo data may already hold history 0.
        if (con->ExecuteQuery("SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0")->RecordCount() == 0)
            con->ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (0, 'Geral')");
        t.Confirmar();
    }
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    b.sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
}

// The measured step. The parameters and the import are stored in b, not in locals, because
// ConferirWizardECD reads both after this returns.
void ParcialWizardECD(BancoWizardECD& b, const std::filesystem::path& arquivo) {
    fw::EscopoSessao escopo(*b.sessao);
    b.controle = std::make_unique<ControleBenchWizardECD>();
    auto& c = *b.controle;
    // All values are text, with dates as day/month/year. Only the file path changes from one pass
    // to another.
    for (const auto& [k, v] :
         std::vector<std::pair<std::string, std::string>>{{"pCodigoEmpresa", "1"},
                                                          {"pCodigoEstab", "1"},
                                                          {"pDataInicial", "01/01/2024"},
                                                          {"pDataFinal", "31/12/2024"},
                                                          {"pImportarLctos", "1"},
                                                          {"pImplantarSaldos", "0"},
                                                          {"pAtualizarCadastroHist", "0"},
                                                          {"pImportarDadosPlanoAnterior", "2"},
                                                          {"pImportarPlanoEspec", "1"},
                                                          {"pCodigoPadrao", "-1"},
                                                          {"pDefinirMascara", "0"},
                                                          {"pCaminhoArquivo", arquivo.string()}})
        c.SetParametro(k, v);
    b.importacao = vorn::ecd::ImportacaoECDFactory()->ImportacaoParcial(c);
    // The order of the chain matters: the import gets its filled parameters first, then its
    // dataset, and only then runs.
    b.importacao->WizardControl(c).CriarDataSet().Executar();
}

// What the pass wrote: the company account of each file account, from the chart and the working dataset.
void ConferirWizardECD(BancoWizardECD& b, std::size_t n) {
    auto& con = b.sessao->GetConexao();
    const auto gravadas = con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    // A pass that wrote too few or too many accounts stops with an error here, so its time is not
    // taken for that of a full import.
    if (gravadas->Valor(0, 0).AsInt64() != static_cast<std::int64_t>(n))
        throw std::runtime_error(
            fmt::format("{} accounts written for {} in the file", gravadas->Valor(0, 0).AsInt64(), n));
    if (b.controle->GetParametro("GravouPlanoEspec") != "Sim" ||
        b.controle->GetParametro("idrequest").empty())
        throw std::runtime_error("the partial import kept no chart or no dataset");
    auto& ds = b.importacao->DataSet();
    // Cleared first so that accounts of an earlier, different-sized pass do not stay in the map
    // and upset the comparison between orders.
    b.contasGravadas.clear();
    for (ds.First(); !ds.Eof(); ds.Next())
        b.contasGravadas[ds.FieldByName("Cod_Cta").AsString() + " " +
                         ds.FieldByName("Classificacao").AsString()] = ds.FieldByName("ContaCtb").AsInt64();
}

// An empty value means the collector has no time under that name, as when a benchmark filter left
// the pass out.
std::string MsWizardECD(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirWizardECD(const bench::Coletor& coletor) {
    const auto n = CtxWizardECD().contas;
    std::vector<std::string> nomes;
    for (const auto& b : CtxWizardECD().bancos)
        nomes.push_back(fmt::format("{} parcial {}", b->nome, n));
    bench::ImprimirContraBare(coletor, "partial ECD import, worst order", nomes, kAlvoWizardECD);
    // The growth an n log n import would show, printed beside the measured ratio. From 2,000 to
    // 20,000 accounts it is 10 * 14.29 / 10.97, about 13.03x, while quadratic work would come near
    // 100x.
    const double nlogn = static_cast<double>(n) * std::log2(static_cast<double>(n)) /
                         (static_cast<double>(n / 10) * std::log2(static_cast<double>(n / 10)));
    fmt::print("\n{:<34} {:>12} {:>12} {:>8} {:>12}\n", "growth, worst order", "ms N/10", "ms N", "ratio",
               "n log n");
    for (const auto& b : CtxWizardECD().bancos) {
        // Times are looked up by name, so these strings must stay equal to the ones
        // RegistrarBancoWizardECD registers.
        const auto g = coletor.Ms(fmt::format("{} parcial {}", b->nome, n));
        const auto p = coletor.Ms(fmt::format("{} parcial {}", b->nome, n / 10));
        fmt::print("{:<34} {:>12} {:>12} {:>8} {:>11.2f}x\n", b->nome, MsWizardECD(p), MsWizardECD(g),
                   g && p ? fmt::format("{:.2f}x", *g / *p) : "", nlogn);
    }
}

void RegistrarBancoWizardECD(BancoWizardECD& b) {
    const auto n = CtxWizardECD().contas;
    // Shared by the checks of the two full-size passes, which run after this function has
    // returned; each lambda holds its own pointer to the same map.
    auto resultadoPais = std::make_shared<std::map<std::string, std::int64_t>>();
    bench::Registrar(
        fmt::format("{} parcial {}", b.nome, n / 10), [&b] { NovoBancoWizardECD(b); },
        [&b, n] { ParcialWizardECD(b, ArquivoWizardECD(n / 10, true)); }, false,
        [&b, n] { ConferirWizardECD(b, n / 10); });
    // Registered before the worst order because its check fills the map the other compares with;
    // against a map still empty, that comparison would fail.
    bench::Registrar(
        fmt::format("{} parcial {} [bare]", b.nome, n), [&b] { NovoBancoWizardECD(b); },
        [&b, n] { ParcialWizardECD(b, ArquivoWizardECD(n, false)); }, false,
        [&b, n, resultadoPais] {
            ConferirWizardECD(b, n);
            *resultadoPais = b.contasGravadas;
        });
    bench::Registrar(
        fmt::format("{} parcial {}", b.nome, n), [&b] { NovoBancoWizardECD(b); },
        [&b, n] { ParcialWizardECD(b, ArquivoWizardECD(n, true)); }, false,
        [&b, n, resultadoPais] {
            ConferirWizardECD(b, n);
            // The same tree whatever the order: each file account gets the same classification and number.
            if (b.contasGravadas != *resultadoPais)
                throw std::runtime_error("the worst order built another chart than parents first");
        });
}

int RodarImportacaoECDWizard(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    auto& c = CtxWizardECD();
    // Set before the files are written and the passes registered, as both take their sizes from
    // it.
    c.contas = bench::LinhasPedidas(kContasWizardECD);
    // The files are written once, before any pass is registered, so generating them is not part of
    // a measured time.
    for (const auto n : {c.contas, c.contas / 10})
        for (const bool pior : {true, false})
            EscreverArquivoWizardECD(ArquivoWizardECD(n, pior), n, pior);
    c.bancos.push_back(std::make_unique<BancoWizardECD>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoWizardECD>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "importacao_ecd_wizard");
    }
    for (auto& b : c.bancos)
        RegistrarBancoWizardECD(*b);
    bench::RodarEImprimir(ImprimirWizardECD);
    // Sessions are closed here, while the program is still running, and not left to the
    // destruction of the static context. The import goes before its session, as in
    // NovoBancoWizardECD.
    for (auto& b : c.bancos) {
        b->importacao.reset();
        b->sessao.reset();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_importacao_ecd_wizard", argc, argv, RodarImportacaoECDWizard);
}
