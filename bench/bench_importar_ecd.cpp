// The ECD import of a generated year (VORN_BENCH_ROWS I250 lines, 1,000,000 by default; 5,000 accounts, 200
// cost centres) into an empty company, against the same entries handed to the posting engine from memory, in
// a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
//
// - ecd N: TGravadorECD::ImportarArquivo over the file (reading, relating, the cost centres through their
//   register, the entries through the posting engine, one transaction), its peak memory kept;
// - ecd N [bare]: the entries the reader made of the same file, read into memory before the timing, handed
//   to the posting engine in the writer's chunks in one transaction;
// - ecd N/10: the import of a tenth of the file, for the growth and the memory against the size.

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <optional>

namespace {

constexpr int kContasECD = 5'000;
constexpr int kCentrosECD = 200;
constexpr double kAlvoECD = 1.3;
constexpr const char* kCnpjECD = "11222333000181";

struct BancoECD {
    std::string nome;
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::TnClientDataSet> relacao;
    std::vector<vorn::ecd::LctoCtbImportado> lidos;
};

struct ContextoECD {
    bench::PastaTemporaria pasta;
    std::filesystem::path arquivo;
    std::filesystem::path arquivoDecimo;
    std::size_t linhas = 0;
    std::vector<std::unique_ptr<BancoECD>> bancos;
};

ContextoECD& CtxECD() {
    static ContextoECD ctx;
    return ctx;
}

std::string CodigoContaECD(int c) {
    return fmt::format("{}.01.{:04}", c * 4 / kContasECD + 1, c + 1);
}

vorn::ecd::OpcoesArquivoECD OpcoesECD(std::size_t linhas) {
    return {.cnpj = kCnpjECD,
            .nome = "EMPRESA BENCH LTDA",
            .inicio = fw::Data(2024, 1, 1),
            .fim = fw::Data(2024, 12, 31),
            .contas = kContasECD,
            .centrosCusto = kCentrosECD,
            .linhasI250 = linhas,
            .semente = 1};
}

// An empty company with the file's chart (file account n is company account 1000 + n), cost centres under
// synthetic centre 1, the expense group taking cost-centre lines.
void NovoBancoECD(BancoECD& b) {
    b.relacao.reset();
    b.sessao.reset();
    std::unique_ptr<fw::Conexao> con;
    if (b.esquema) {
        b.esquema->Recriar();
        con = fw::Conexao::Abrir(b.esquema->Url());
    } else {
        con = fw::Conexao::Abrir("sqlite:" +
                                 (CtxECD().pasta.Caminho() / fmt::format("ecd{}.db", ++b.rodada)).string());
    }
    fw::GarantirEsquema(*con);
    fw::PreencherDemoIrmaos(*con);
    {
        fw::Transacao t(*con);
        con->ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', "
            "'2024-01-01')");
        for (const char* tabela :
             {"LCTOGER", "LCTOCTB", "PLESPECCENCUS", "CENTROCUSTO", "CFGCENTROCUSTO", "PLANOESPEC"})
            con->ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        const auto conta = con->Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, "
                                         "CLASSIFCONTA, DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')");
        for (int g = 1; g <= 4; ++g) {
            conta->BindTodos({g, 1, std::to_string(g)});
            conta->Executar();
        }
        for (int c = 0; c < kContasECD; ++c) {
            conta->BindTodos({1000 + c + 1, 2, fmt::format("{}.{:04}", c * 4 / kContasECD + 1, c + 1)});
            conta->Executar();
        }
        con->ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 4)");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
            valores += fmt::format(", '99.999', {}", n % 2 == 1 ? 1 : -1);
        }
        con->ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));
        con->ExecuteDirect(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
            "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 1, 1, '01', 'Centros do arquivo')");
        t.Confirmar();
    }
    b.sessao = std::make_unique<fw::Sessao>(std::move(con));
    b.sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    auto& selecao = b.sessao->Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(1));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(2024, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(2024, 12, 31)));
    b.relacao = std::make_unique<fw::TnClientDataSet>("curRelacContas");
    auto& r = *b.relacao;
    r.AddField("COD_CTA", fw::TipoCampo::String, 100);
    r.AddField("CONTACTB", fw::TipoCampo::Float);
    r.AddField("COD_AGL", fw::TipoCampo::String, 100);
    r.AddField("CTA", fw::TipoCampo::String, 100);
    r.CreateDataSet();
    for (int c = 0; c < kContasECD; ++c) {
        r.Append();
        r.FieldByName("COD_CTA").SetValue(fw::Variant(CodigoContaECD(c)));
        r.FieldByName("CONTACTB").SetValue(fw::Variant(1000 + c + 1));
        r.Post();
    }
    r.SetIndexFieldNames("COD_CTA");
}

vorn::ecd::TnConfigImpECD ConfigECD(BancoECD& b, const std::filesystem::path& arquivo,
                                    fw::TnControleMensagem& mensagens) {
    vorn::ecd::TnConfigImpECD config;
    config.Arquivo = arquivo.string();
    config.CNPJEstab = kCnpjECD;
    config.CodigoEmpresa = 1;
    config.CodigoEstab = 1;
    config.DataInicial = fw::Data(2024, 1, 1);
    config.DataFinal = fw::Data(2024, 12, 31);
    config.ImportarLancamentos = vorn::ecd::TTipoImpLancamentoECD::tecdIndividual;
    config.CentroCusto = 1;
    config.curRelacContas = b.relacao.get();
    config.mensagens = &mensagens;
    return config;
}

void ImportarECD(BancoECD& b, const std::filesystem::path& arquivo) {
    fw::TnControleMensagem mensagens;
    auto config = ConfigECD(b, arquivo, mensagens);
    vorn::ecd::TGravadorECD::ImportarArquivo(*b.sessao, config);
}

// The entries the reader makes of the file, kept in memory (untimed); the file's cost centres written.
void PrepararMotorECD(BancoECD& b) {
    NovoBancoECD(b);
    b.lidos.clear();
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    auto config = ConfigECD(b, CtxECD().arquivo, mensagens);
    config.conexao = &b.sessao->GetConexao();
    fw::Transacao t(b.sessao->GetConexao());
    vorn::ecd::TGravadorECD centros(*b.sessao, &mensagens);
    vorn::ecd::TImportadorECD leitor(config, [&](vorn::ecd::ListaImportacaoECD& lista) {
        for (auto& o : lista)
            if (auto* l = std::get_if<vorn::ecd::LctoCtbImportado>(&o))
                b.lidos.push_back(std::move(*l));
            else if (std::holds_alternative<vorn::ecd::CentroCustoImportado>(o)) {
                vorn::ecd::ListaImportacaoECD um{o};
                centros.Gravar(um);
            }
        lista.clear();
    });
    leitor.Importar();
    t.Confirmar();
}

void RodarMotorECD(BancoECD& b) {
    fw::EscopoSessao escopo(*b.sessao);
    fw::Transacao t(b.sessao->GetConexao());
    vorn::ecd::TGravadorECD gravador(*b.sessao, nullptr);
    vorn::ecd::ListaImportacaoECD lote;
    for (auto& l : b.lidos) {
        lote.emplace_back(std::move(l));
        if (lote.size() >= vorn::ecd::TGravadorECD::kLancamentosPorContabilizacao) gravador.Gravar(lote);
    }
    gravador.Gravar(lote);
    gravador.Concluir();
    t.Confirmar();
}

std::string MsECD(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

void ImprimirECD(const bench::Coletor& coletor) {
    const auto n = CtxECD().linhas;
    fmt::print("\n{:<34} {:>10} {:>10} {:>8} {:>8}  {}\n", fmt::format("ECD import, {} I250 lines", n),
               "ecd ms", "engine ms", "ratio", "target", "result");
    for (const auto& b : CtxECD().bancos) {
        const auto ecd = coletor.Ms(fmt::format("{} ecd {}", b->nome, n));
        const auto motor = coletor.Ms(fmt::format("{} ecd {} [bare]", b->nome, n));
        const auto razao = ecd && motor ? std::optional(*ecd / *motor) : std::nullopt;
        fmt::print("{:<34} {:>10} {:>10} {:>8} {:>7.1f}x  {}\n", b->nome, MsECD(ecd), MsECD(motor),
                   razao ? fmt::format("{:.2f}x", *razao) : "", kAlvoECD,
                   razao ? (*razao <= kAlvoECD ? "PASS" : "OVER") : "NOT RUN");
    }
    fmt::print("\n{:<34} {:>12} {:>12} {:>8} {:>14} {:>14}\n", "growth and memory", "ms N/10", "ms N",
               "ratio", "peak MB N/10", "peak MB N");
    for (const auto& b : CtxECD().bancos) {
        const auto grande = fmt::format("{} ecd {}", b->nome, n);
        const auto pequeno = fmt::format("{} ecd {}", b->nome, n / 10);
        const auto g = coletor.Ms(grande);
        const auto p = coletor.Ms(pequeno);
        const auto& memorias = bench::MemoriasMedidas();
        const auto pico = [&](const std::string& nome) {
            const auto it = memorias.find(nome);
            return it == memorias.end() ? std::string("-")
                                        : fmt::format("{:.1f}", it->second.acimaDoInicioMb);
        };
        fmt::print("{:<34} {:>12} {:>12} {:>8} {:>14} {:>14}\n", b->nome, MsECD(p), MsECD(g),
                   g && p ? fmt::format("{:.2f}x", *g / *p) : "", pico(pequeno), pico(grande));
    }
}

void RegistrarBancoECD(BancoECD& b) {
    const auto n = CtxECD().linhas;
    bench::Registrar(
        fmt::format("{} ecd {}", b.nome, n / 10), [&b] { NovoBancoECD(b); },
        [&b] { ImportarECD(b, CtxECD().arquivoDecimo); }, true);
    bench::Registrar(
        fmt::format("{} ecd {}", b.nome, n), [&b] { NovoBancoECD(b); },
        [&b] { ImportarECD(b, CtxECD().arquivo); }, true);
    bench::Registrar(
        fmt::format("{} ecd {} [bare]", b.nome, n), [&b] { PrepararMotorECD(b); },
        [&b] { RodarMotorECD(b); });
}

int RodarImportarECD(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    auto& c = CtxECD();
    c.linhas = bench::LinhasPedidas();
    c.arquivo = c.pasta.Caminho() / "ecd.txt";
    c.arquivoDecimo = c.pasta.Caminho() / "ecd_decimo.txt";
    vorn::ecd::EscreverArquivoECD(c.arquivo, OpcoesECD(c.linhas));
    vorn::ecd::EscreverArquivoECD(c.arquivoDecimo, OpcoesECD(c.linhas / 10));
    c.bancos.push_back(std::make_unique<BancoECD>());
    c.bancos.back()->nome = "sqlite";
    if (const auto url = bench::UrlPostgres(); !url.empty()) {
        c.bancos.push_back(std::make_unique<BancoECD>());
        c.bancos.back()->nome = "postgres";
        c.bancos.back()->esquema.emplace(url, "importar_ecd");
    }
    for (auto& b : c.bancos)
        RegistrarBancoECD(*b);
    bench::RodarEImprimir(ImprimirECD);
    for (auto& b : c.bancos) {
        b->relacao.reset();
        b->sessao.reset();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_importar_ecd", argc, argv, RodarImportarECD);
}
