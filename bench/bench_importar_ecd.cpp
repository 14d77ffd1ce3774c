// The ECD import of a generated year (VORN_BENCH_ROWS I250 lines, 1,000,000 by default; 5,000 accounts, no
// cost centres, so that both roads write the same rows) into an empty company, against the layout import of
// the same entries, in a SQLite file and, with VORN_BENCH_DB, in a PostgreSQL schema of its own.
//
// - ecd N: TGravadorECD::ImportarArquivo over the file (reading, relating, the entries through the posting
//   engine, one transaction), its peak memory kept;
// - ecd N [bare]: TVornDPImportarContabil over a delimited file of the entries the reader makes of the same
//   file (date, sides, amount, complement, transaction, origin), written before the timing;
// - ecd N/10: the import of a tenth of the file, for the growth and the memory against the size.
// After both passes the rows they left are compared (count, transactions, and a digest of every row).

#include "bench/ApoioBench.h"
#include "bench/EsquemaBench.h"
#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "framework/base/Formato.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"

#include <fstream>
#include <functional>
#include <optional>

namespace {

constexpr int kContasECD = 5'000;
constexpr double kAlvoECD = 1.3;
constexpr const char* kCnpjECD = "11222333000181";

// What a pass left: every entry's date, sides, amount, texts and origin, and the entries that share its
// transaction, folded into a digest that does not depend on the order the rows were written in.
struct GravadoECD {
    std::int64_t lancamentos = 0;
    std::int64_t transacoes = 0;
    std::uint64_t resumo = 0;
    fw::Decimal total;
    bool operator==(const GravadoECD&) const = default;
};

struct BancoECD {
    std::string nome;
    std::optional<bench::EsquemaBench> esquema; // PostgreSQL
    int rodada = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::unique_ptr<fw::TnClientDataSet> relacao;
    std::optional<GravadoECD> gravadoECD, gravadoLeiaute;
};

struct ContextoECD {
    bench::PastaTemporaria pasta;
    std::filesystem::path arquivo;
    std::filesystem::path arquivoDecimo;
    std::filesystem::path leiaute;
    std::filesystem::path dadosLeiaute;
    std::size_t entradas = 0;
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
            .centrosCusto = 0,
            .linhasI250 = linhas,
            // Two-sided entries only: the layout import writes its chunks where they fall, and refuses a
            // chunk that cuts a day's one-sided entries apart.
            .creditosDivididos = false,
            .semente = 1};
}

// An empty company with the file's chart (file account n is company account 1000 + n).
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
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        for (const char* tabela : {"LCTOGER", "LCTOCTB", "PLANOESPEC"})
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
    config.curRelacContas = b.relacao.get();
    config.mensagens = &mensagens;
    return config;
}

void ImportarECD(BancoECD& b, const std::filesystem::path& arquivo) {
    fw::TnControleMensagem mensagens;
    auto config = ConfigECD(b, arquivo, mensagens);
    vorn::ecd::TGravadorECD::ImportarArquivo(*b.sessao, config);
}

constexpr const char* kLeiauteECD = "[Leiaute]\nModulo=TVornDMLctoCtb\nSeparador=;\n[Campos]\n"
                                    "CODIGOEMPRESA='1',Inteiro\nCODIGOESTAB=1,Inteiro\nDATALCTOCTB=2,Data\n"
                                    "CONTACTBDEB=3,Inteiro\nCONTACTBCRED=4,Inteiro\nVALORLCTOCTB=5,Decimal\n"
                                    "CODIGOHISTCTB=6,Inteiro\nCOMPLHIST=7,Texto\nTRANSCTB=8,Inteiro\n"
                                    "CODIGOORIGLCTOCTB=9,Texto\nCHAVEORIGEM=10,Texto\n";

std::string LadoLeiauteECD(std::int64_t conta) {
    return conta == 0 ? std::string() : std::to_string(conta);
}

// The entries the reader makes of the file, as lines of the layout import (untimed, once, on a scratch
// company); answers how many.
std::size_t EscreverLeiauteECD(BancoECD& b) {
    NovoBancoECD(b);
    fw::EscopoSessao escopo(*b.sessao);
    fw::TnControleMensagem mensagens;
    auto config = ConfigECD(b, CtxECD().arquivo, mensagens);
    config.conexao = &b.sessao->GetConexao();
    std::ofstream(CtxECD().leiaute) << kLeiauteECD;
    std::ofstream dados(CtxECD().dadosLeiaute, std::ios::binary);
    std::size_t n = 0;
    fw::Transacao t(b.sessao->GetConexao());
    vorn::ecd::TImportadorECD leitor(config, [&](vorn::ecd::ListaImportacaoECD& lista) {
        for (const auto& o : lista) {
            const auto* l = std::get_if<vorn::ecd::LctoCtbImportado>(&o);
            if (!l) continue;
            if (l->ComplHist.find_first_of(";\r\n") != std::string::npos || !l->Gerenciais.empty() ||
                l->AberturaExercicio || l->CodigoHistCtb != 0)
                throw std::runtime_error("entrada do arquivo fora do que o leiaute escreve");
            dados << fmt::format("1;{};{};{};{};0;{};{};{};{}\n", l->DataLctoCtb.ToString(),
                                 LadoLeiauteECD(l->ContaCtbDeb), LadoLeiauteECD(l->ContaCtbCred),
                                 fw::FormatFloat("0.00", l->ValorLctoCtb), l->ComplHist,
                                 l->TransCtb == 0 ? std::string() : std::to_string(l->TransCtb),
                                 l->CodigoOrigLctoCtb, l->ChaveOrigem);
            ++n;
        }
        lista.clear();
    });
    leitor.Importar();
    return n;
}

void ImportarPeloLeiauteECD(BancoECD& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pLeiauteLcto", CtxECD().leiaute.string()},
                     {"pArquivo", CtxECD().dadosLeiaute.string()},
                     {"pGerarGerencial", "0"},
                     {"pPermitirErros", "0"}});
    p.Executar();
    fw::DestruirDMDefinitivo(dm);
}

GravadoECD LerGravadoECD(BancoECD& b) {
    auto& con = b.sessao->GetConexao();
    const auto cmd = con.Preparar(
        "SELECT DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
        "CODIGOORIGLCTOCTB, CHAVEORIGEM, TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY DATALCTOCTB, "
        "TRANSCTB, CHAVELCTOCTB");
    cmd->Abrir();
    GravadoECD g;
    std::string transacao;
    std::optional<std::pair<std::string, std::int64_t>> atual;
    const auto fecharTransacao = [&] {
        if (!transacao.empty()) g.resumo += std::hash<std::string>{}(transacao);
        transacao.clear();
    };
    while (cmd->Proximo()) {
        std::string linha;
        for (std::size_t i = 0; i < 8; ++i)
            linha += (cmd->IsNull(i) ? std::string("-") : cmd->GetTexto(i)) + '|';
        const std::pair chave{cmd->GetTexto(0), cmd->IsNull(8) ? -g.lancamentos : cmd->GetInt64(8)};
        if (atual != chave) {
            fecharTransacao();
            if (!cmd->IsNull(8)) ++g.transacoes;
            atual = chave;
        }
        // Within a transaction the rows' order is the file's, on both roads.
        transacao += linha + '\n';
        g.total += cmd->GetDecimal(3);
        ++g.lancamentos;
    }
    fecharTransacao();
    return g;
}

void GuardarGravadoECD(BancoECD& b, std::optional<GravadoECD>& onde) {
    onde = LerGravadoECD(b);
}

std::string MsECD(const std::optional<double>& ms) {
    return ms ? fmt::format("{:.1f}", *ms) : "NOT RUN";
}

std::string DescreverGravadoECD(const std::optional<GravadoECD>& g) {
    return g ? fmt::format("{} entries, {} transactions, total {}, digest {:016x}", g->lancamentos,
                           g->transacoes, fw::FormatFloat("0.00", g->total), g->resumo)
             : std::string("NOT RUN");
}

void ImprimirECD(const bench::Coletor& coletor) {
    const auto n = CtxECD().linhas;
    fmt::print("\n{:<34} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>8}  {}\n",
               fmt::format("ECD import, {} I250 lines", n), "ecd ms", "layout ms", "ratio", "ecd cpu",
               "layout cpu", "cpu rt", "target", "result");
    for (const auto& b : CtxECD().bancos) {
        const auto nome = fmt::format("{} ecd {}", b->nome, n);
        const auto ecd = coletor.Ms(nome);
        const auto leiaute = coletor.Ms(nome + " [bare]");
        const auto ecdCpu = coletor.CpuMs(nome);
        const auto leiauteCpu = coletor.CpuMs(nome + " [bare]");
        const auto razao = ecd && leiaute ? std::optional(*ecd / *leiaute) : std::nullopt;
        fmt::print("{:<34} {:>10} {:>10} {:>8} {:>10} {:>10} {:>8} {:>7.1f}x  {}\n", b->nome, MsECD(ecd),
                   MsECD(leiaute), razao ? fmt::format("{:.2f}x", *razao) : "", MsECD(ecdCpu),
                   MsECD(leiauteCpu),
                   ecdCpu && leiauteCpu ? fmt::format("{:.2f}x", *ecdCpu / *leiauteCpu) : "", kAlvoECD,
                   razao ? (*razao <= kAlvoECD ? "PASS" : "OVER") : "NOT RUN");
    }
    fmt::print("\nrows left ({} entries in the layout file)\n", CtxECD().entradas);
    for (const auto& b : CtxECD().bancos) {
        const bool iguais = b->gravadoECD && b->gravadoLeiaute && *b->gravadoECD == *b->gravadoLeiaute;
        fmt::print("{:<10} ecd    {}\n{:<10} layout {}\n{:<10} {}\n", b->nome,
                   DescreverGravadoECD(b->gravadoECD), "", DescreverGravadoECD(b->gravadoLeiaute), "",
                   iguais ? "SAME ROWS" : "ROWS DIFFER");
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
        [&b] { ImportarECD(b, CtxECD().arquivo); }, true, [&b] { GuardarGravadoECD(b, b.gravadoECD); });
    bench::Registrar(
        fmt::format("{} ecd {} [bare]", b.nome, n), [&b] { NovoBancoECD(b); },
        [&b] { ImportarPeloLeiauteECD(b); }, true, [&b] { GuardarGravadoECD(b, b.gravadoLeiaute); });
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
    c.leiaute = c.pasta.Caminho() / "ecd.nli";
    c.dadosLeiaute = c.pasta.Caminho() / "ecd_lancamentos.txt";
    {
        BancoECD rascunho;
        rascunho.nome = "rascunho";
        c.entradas = EscreverLeiauteECD(rascunho);
        rascunho.relacao.reset();
        rascunho.sessao.reset();
    }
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
