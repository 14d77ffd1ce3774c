// The general client and supplier account maintenance's proposal ("Manutenção de Contas Clientes e
// Fornecedores Geral": TVornDPManutencaoContaCtbGeral, created by name as the menu does), searching by the
// partial name (phonetic word keys) for each supplier account the person it names: VORN_BENCH_ROWS accounts
// (10,000 by default) against five times as many persons of the company's group (50,000), and a tenth of both
// in another file, in SQLite files:
//
// - proposal <n> accounts: the process run once (the group read and indexed by key, then one proposal per
//   account into the result grid).
// There is no bare side: the target is the growth, n log n at most from the tenth (with n the accounts plus
// the persons). The program prints the growth, the bound, and how many accounts got a proposal at each size.

#include "bench/ApoioBench.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<std::string_view, 20> kPalavrasPp = {
    "COMERCIO", "PECAS",  "SERVICOS",   "TRANSPORTES", "ALIMENTOS", "DISTRIBUIDORA", "MATERIAIS",
    "AGRICOLA", "BRASIL", "NORDESTE",   "PAULISTA",    "MINEIRA",   "INDUSTRIA",     "CONSTRUCOES",
    "FARMACIA", "MOVEIS", "TECNOLOGIA", "QUIMICA",     "TEXTIL",    "LOGISTICA"};
constexpr std::array<std::string_view, 12> kSobrenomesPp = {"SILVA",   "SOUZA",   "OLIVEIRA", "PEREIRA",
                                                            "ALMEIDA", "COSTA",   "RIBEIRO",  "CARVALHO",
                                                            "GOMES",   "MARTINS", "ROCHA",    "BARBOSA"};

// Person p's name: two words and a surname from the lists, and its number, so that names rarely repeat.
std::string NomePp(int p) {
    return fmt::format("{} {} {} {} LTDA", kPalavrasPp[p % kPalavrasPp.size()],
                       kPalavrasPp[(p / 20) % kPalavrasPp.size()],
                       kSobrenomesPp[(p / 400) % kSobrenomesPp.size()], p);
}

struct BasePp {
    int contas = 0;
    int pessoas = 0;
    std::unique_ptr<fw::Sessao> sessao;
    std::size_t propostas = 0;
};

// Company 1 with the person group 7 (suppliers "2.1.01.001"), its persons with no account yet, and its
// supplier accounts described as a person names itself, spelled another way ("COMERSIO", lower case).
void PreencherPp(BasePp& b) {
    auto& con = b.sessao->GetConexao();
    fw::GarantirEsquema(con);
    fw::Transacao t(con);
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
    con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, "
                      "CODIGOGRUPESSOA) VALUES (1, '1.1.03.001', '2.1.01.001', 7)");
    con.ExecuteDirect("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (7, 'Grupo')");
    auto pessoa =
        con.Preparar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, TIPOINSCR) VALUES "
                     "(:p, :n, :i, 2)");
    auto grupo = con.Preparar("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) "
                              "VALUES (7, :p, :c)");
    for (int p = 1; p <= b.pessoas; ++p) {
        pessoa->BindTodos({p, NomePp(p), fmt::format("{:014}", p)});
        pessoa->Executar();
        grupo->BindTodos({p, 1'000'000 + p});
        grupo->Executar();
    }
    auto conta = con.Preparar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (1, :c, :t, :k, :d)");
    conta->BindTodos({500, 1, "2.1.01", "FORNECEDORES"});
    conta->Executar();
    for (int c = 1; c <= b.contas; ++c) {
        auto descricao = NomePp(1 + (c * 7) % b.pessoas);
        if (const auto p = descricao.find("COMERCIO"); p != std::string::npos)
            descricao.replace(p, 8, "Comersio");
        conta->BindTodos({10'000 + c, 2, "2.1.01.001", descricao});
        conta->Executar();
    }
    t.Confirmar();
    con.ExecuteDirect("ANALYZE");
}

void ProporPp(BasePp& b) {
    fw::EscopoSessao escopo(*b.sessao);
    auto dm = fw::CriarDMNovo("TVornDPManutencaoContaCtbGeral");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(
        {{"pCodigoEmpresa", "1"}, {"pTipoConta", "1"}, {"pTipoPesquisa", "2"}, {"pTipoOperacao", "2"}});
    p.Executar();
    auto& grade = p.Resultado("nClientDataSet");
    grade.SetFiltered(false);
    b.propostas = 0;
    for (grade.First(); !grade.Eof(); grade.Next())
        b.propostas += !grade.FieldByName("CodigoPessoa").IsNull();
}

std::string NomeBenchPp(const BasePp& b) {
    return fmt::format("sqlite proposal {} accounts", b.contas);
}

int RodarPp(int argc, char** argv) {
    fw::ConfigurarMemoriaDoProcesso();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const char* texto = std::getenv("VORN_BENCH_ROWS");
    const int contas = static_cast<int>(texto && *texto ? bench::LinhasPedidas() : 10'000);
    bench::PastaTemporaria pasta;
    std::vector<std::unique_ptr<BasePp>> bases;
    for (int n : {contas, std::max(1, contas / 10)}) {
        auto b = std::make_unique<BasePp>();
        b->contas = n;
        b->pessoas = 5 * n;
        auto sessao = std::make_unique<fw::Sessao>(
            fw::Conexao::Abrir("sqlite:" + (pasta.Caminho() / fmt::format("p{}.db", n)).string()));
        sessao->GetUsuario().administrador = true;
        sessao->GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        sessao->SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        b->sessao = std::move(sessao);
        PreencherPp(*b);
        auto* base = b.get();
        bench::Registrar(
            NomeBenchPp(*b), [] {}, [base] { ProporPp(*base); });
        bases.push_back(std::move(b));
    }
    bench::RodarEImprimir([&bases](const bench::Coletor& c) {
        const auto& cheia = *bases[0];
        const auto& decimo = *bases[1];
        for (const auto& b : bases)
            fmt::print("{}: {} persons, {} of {} accounts with a proposal\n", NomeBenchPp(*b), b->pessoas,
                       b->propostas, b->contas);
        const auto a = c.Ms(NomeBenchPp(cheia));
        const auto z = c.Ms(NomeBenchPp(decimo));
        if (!a || !z || *z <= 0) return;
        const double n = cheia.contas + cheia.pessoas;
        const double m = decimo.contas + decimo.pessoas;
        const double limite = n * std::log(n) / (m * std::log(m));
        fmt::print("growth from the tenth: {:.2f}x; n log n bound {:.2f}x: {}\n", *a / *z, limite,
                   *a / *z <= limite ? "PASS" : "OVER");
    });
    for (auto& b : bases)
        b->sessao.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return bench::ExecutarPrograma("bench_proposta_pessoa", argc, argv, RodarPp);
}
