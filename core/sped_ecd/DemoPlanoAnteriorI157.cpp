// The demonstration's previous chart: the retailer (company 4) took a new chart with its new office at the
// start of its fiscal year. The former office's ECD of the year before, kept in the data folder, has the
// former chart: the posting accounts under the new chart's descriptions in capitals and the former numeric
// codes, ending that year with the balances the retailer opened this one with, except that the general cash
// was then two accounts, both named after it. The maintenance, run over that file as its screen runs it
// ("Conforme saldo final do I155"), stores the two former cash accounts for the general cash (I157) and
// leaves the other proposals to the accountant; the general cash also has the K935 justification. The
// screen's panel opens with that choice and that file for the demonstration's users.

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/PlanoAnteriorI157.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "framework/session/Usuario.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace vorn::ecd {
namespace {

constexpr int kEmpresaDemoI157 = 4;
constexpr int kEstabDemoI157 = 1;
// The former chart's cash of the branch downtown, merged into the general cash by the new chart.
constexpr const char* kCaixaFilialCentroI157 = "CAIXA GERAL - FILIAL CENTRO";
constexpr int kParteCaixaFilialCentroI157 = 30; // per cent of the general cash

// The file the maintenance reads, of the year before the fiscal year.
std::filesystem::path ArquivoPlanoAnteriorI157(const fw::OpcoesDemo& opcoes, fw::Data inicioExercicio) {
    return opcoes.pastaDados /
           fmt::format("ECD_Plano_Anterior_Bento_Araujo_{}.txt", inicioExercicio.Ano() - 1);
}

// The file's group of a chart group: assets and debit memorandum accounts, liabilities and equity and credit
// memorandum accounts, revenue, and the costs, expenses and result accounts; 0 for none.
int GrupoArquivoI157(char grupo) {
    switch (grupo) {
    case '1':
    case '8':
        return 1;
    case '2':
    case '9':
        return 2;
    case '3':
        return 3;
    case '4':
    case '5':
    case '6':
    case '7':
        return 4;
    default:
        return 0;
    }
}

// The former chart from the accounts and opening balances the maintenance loads: every posting account,
// numbered per group in classification order ("1010001"), grouped under its third-level title; the general
// cash (the first posting account) split in two.
std::vector<ContaPlanoGeradoECD> PlanoAnteriorDemoI157(const std::vector<ContaI157>& contas,
                                                       std::int64_t caixa) {
    std::vector<ContaPlanoGeradoECD> plano;
    std::map<int, int> numeros;
    const auto incluir = [&](int grupo, std::string descricao, std::string aglutinacao,
                             std::int64_t centavos) {
        plano.push_back({.codigo = fmt::format("{}01{:04}", grupo, ++numeros[grupo]),
                         .descricao = std::move(descricao),
                         .grupo = grupo,
                         .aglutinacao = std::move(aglutinacao),
                         .saldoFinal = centavos});
    };
    for (const auto& c : contas) {
        if (c.sintetica || c.classificacao.empty()) continue;
        const int grupo = GrupoArquivoI157(c.classificacao[0]);
        if (grupo == 0) continue;
        const auto centavos = (c.saldo * fw::Decimal(100)).ToInt64() * c.natureza;
        const auto titulo = c.classificacao.substr(0, std::min<std::size_t>(5, c.classificacao.size()));
        if (c.conta != caixa) {
            incluir(grupo, fw::MaiusculaBR(c.descricao), titulo, centavos);
            continue;
        }
        const auto filial = centavos * kParteCaixaFilialCentroI157 / 100;
        incluir(grupo, fw::MaiusculaBR(c.descricao), titulo, centavos - filial);
        incluir(grupo, kCaixaFilialCentroI157, titulo, filial);
    }
    return plano;
}

// The proposals of the general cash accepted, as the accountant does on the screen; the other accounts'
// proposals are left for later.
void GravarCaixaGeralI157(PlanoAnteriorI157& manutencao, std::int64_t caixa) {
    auto& linhas = manutencao.Linhas();
    for (std::size_t i = linhas.size(); i-- > 0;)
        if (linhas[i].conta != caixa) manutencao.ExcluirLinha(i);
    if (linhas.size() != 2)
        throw fw::ENError("Plano anterior da demonstração: o caixa geral sem as duas propostas");
    for (std::size_t i = 0; i < linhas.size(); ++i)
        manutencao.PostarLinha(i);
    manutencao.Gravar();
}

// The office reads the former office's file of the year before, which only the I155 final balances propose
// from: every user's panel of the maintenance keeps that choice and the file, so the screen opens agreeing
// with the demonstration; the panel's own default stays for every other installation.
void GuardarPainelDemoI157(fw::Sessao& sessao, const std::filesystem::path& arquivo) {
    const auto anterior = sessao.GetUsuario();
    const auto usuarios =
        fw::ExecutarSQL(sessao.GetConexao(), "SELECT CODIGOUSUARIO FROM USUARIO ORDER BY CODIGOUSUARIO");
    for (std::size_t i = 0; i < usuarios->RecordCount(); ++i) {
        sessao.GetUsuario() =
            fw::Usuario{.codigo = usuarios->Valor(i, 0).AsInt64(), .nome = "demo", .administrador = true};
        auto modulo = fw::CriarDMNovo("TVornDPAjustarApelidoPlanoEspec");
        auto& painel = dynamic_cast<fw::TnDMPowerParam&>(*modulo);
        painel.AplicarTextos({{"pCodigoEmpresa", std::to_string(kEmpresaDemoI157)},
                              {"pCodigoEstab", std::to_string(kEstabDemoI157)},
                              {"pTipoProcessamento", "1"},
                              {"pSugerirValores", "2"},
                              {"pArquivo", arquivo.filename().string()}});
        painel.DisplayParamsSave();
    }
    sessao.GetUsuario() = anterior;
}

void PreencherDemoPlanoAnteriorI157(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const fw::Valores empresa{fw::Variant(kEmpresaDemoI157)};
    const auto cfg = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa", empresa);
    const auto estab =
        fw::ExecutarSQL(con,
                        "SELECT INSCRFEDERAL, NOMEESTABCOMPLETO FROM ESTAB WHERE CODIGOEMPRESA "
                        "= :pEmpresa AND CODIGOESTAB = :pEstab",
                        {fw::Variant(kEmpresaDemoI157), fw::Variant(kEstabDemoI157)});
    const auto primeira =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "TIPOCONTA = 2 ORDER BY CLASSIFCONTA, CONTACTB",
                        empresa);
    if (cfg->RecordCount() == 0 || cfg->Valor(0, 0).IsNull() || estab->RecordCount() == 0 ||
        primeira->RecordCount() == 0)
        return;
    const auto inicio = cfg->Valor(0, 0).AsData();
    const auto caixa = primeira->Valor(0, 0).AsInt64();

    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(kEmpresaDemoI157));
    sessao.Selecao().SetParam("CodigoEstab", fw::Variant(kEstabDemoI157));
    fw::TnControleMensagem mensagens;
    PlanoAnteriorI157 manutencao(sessao, mensagens);
    ParametrosI157 p{
        .empresa = kEmpresaDemoI157, .estab = kEstabDemoI157, .competencia = inicio, .tipoProcessamento = 2};
    manutencao.Validar(p);
    manutencao.Carregar(p);
    const auto plano = PlanoAnteriorDemoI157(manutencao.Contas(), caixa);
    if (std::ranges::find(plano, std::string(kCaixaFilialCentroI157), &ContaPlanoGeradoECD::descricao) ==
        plano.end())
        return;

    auto cnpj = estab->Valor(0, 0).AsString();
    std::erase_if(cnpj, [](unsigned char c) { return !std::isdigit(c); });
    const auto arquivo = ArquivoPlanoAnteriorI157(opcoes, inicio);
    EscreverArquivoECD(arquivo, {.cnpj = cnpj,
                                 .nome = estab->Valor(0, 1).AsString(),
                                 .inicio = fw::Data(inicio.Ano() - 1, inicio.Mes(), inicio.Dia()),
                                 .fim = inicio.AddDias(-1),
                                 .centrosCusto = 0,
                                 .linhasI250 = 300,
                                 .semente = static_cast<std::uint64_t>(inicio.Ano() - 1),
                                 .plano = plano});
    saida << "  " << arquivo.filename().string() << ": " << plano.size() << " contas do plano anterior\n";
    GuardarPainelDemoI157(sessao, arquivo);

    if (!fw::TnDMSQLDataSet(con).PegarTemRegistro("PLANOESPECPLANOANTERIOR", "CONTACTB",
                                                  "CODIGOEMPRESA = :pEmpresa", empresa)) {
        p.tipoProcessamento = 1;
        p.sugerirValores = 2;
        p.arquivo = arquivo;
        manutencao.Validar(p);
        manutencao.Carregar(p);
        GravarCaixaGeralI157(manutencao, caixa);
        if (mensagens.TemErro() || mensagens.QuantidadeAvisos() > 0)
            throw fw::ENError("Plano anterior da demonstração:\n" + mensagens.ParaTexto());
        saida << "  plano anterior (I157): conta " << caixa << " com 2 contas anteriores\n";
    }
    fw::Merge(con, "CONTAJUSTIFICATIVAREGK935", {"CODIGOEMPRESA", "CONTACTB"},
              {{"CODIGOEMPRESA", kEmpresaDemoI157},
               {"CONTACTB", caixa},
               {"JUSTIFICATIVA",
                "Saldo consolidado difere pela eliminação de operações entre as filiais do grupo."}});
}

} // namespace

// After the opening balances and the entries, which give the accounts their balances.
static const fw::RegistrarDemo demoPlanoAnteriorI157{"Plano de contas anterior (I157)", 910,
                                                     &PreencherDemoPlanoAnteriorI157};

} // namespace vorn::ecd
