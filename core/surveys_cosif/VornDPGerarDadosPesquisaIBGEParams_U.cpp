#include "core/surveys_cosif/VornDPGerarDadosPesquisaIBGEParams_U.h"

#include "core/surveys_cosif/CalculoPesquisaIBGE.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoItemParam;

constexpr const char* kClasseDPGerarDadosPesquisaIBGEParams = "TVornDPGerarDadosPesquisaIBGEParams";
constexpr const char* kRegraSituacaoPesquisaIBGEParams =
    "AND([DIFERENTE( PSITUACAOCADASTRAL3112 , \"01\"),DIFERENTE( PSITUACAOCADASTRAL3112 , \"02\")])";
constexpr const char* kHintValoresPesquisaIBGEParams =
    "PAC COMPLETO: valores do código 090 quando ultrapassar 30% do total - Código 091 / PAC SIMPLIFICADO: "
    "valores do código 39 quando ultrapassar 30% do total - Código 40";

fw::ItemParam CnpjPesquisaIBGEParams(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Texto,
            .regras = {.habilitado = "DIFERENTE( PMUDANCASESTRUTURAIS , \"00\")",
                       .limpar = "IGUAL( PMUDANCASESTRUTURAIS , \"00\")"}};
}

fw::ItemParam OcorrenciaPesquisaIBGEParams(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Texto,
            .regras = {.habilitado = kRegraSituacaoPesquisaIBGEParams,
                       .requerido = kRegraSituacaoPesquisaIBGEParams}};
}

fw::ItemParam DescricaoPesquisaIBGEParams(std::string alias) {
    return {.alias = std::move(alias),
            .caption = "Discrimine os principais valores quando ultrapassar 30% do total",
            .hint = kHintValoresPesquisaIBGEParams,
            .tipo = TipoItemParam::Texto};
}

fw::ItemParam ValorPesquisaIBGEParams(std::string alias) {
    return {.alias = std::move(alias), .caption = "Valor", .tipo = TipoItemParam::Texto};
}

fw::ItemParam TextoPesquisaIBGEParams(std::string alias, std::string caption) {
    return {.alias = std::move(alias), .caption = std::move(caption), .tipo = TipoItemParam::Texto};
}

const fw::DeclaracaoProcesso kDeclDPGerarDadosPesquisaIBGEParams{
    .caption = "Parâmetros",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pDataInicial",
               .caption = "Data Inicial",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = "pDataFinal",
               .caption = "Data Final",
               .tipo = TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              // Not required: the browser cannot name a server folder, and an empty folder is the data
              // folder's "ibge" (in a web run the file is the run's download).
              {.alias = "pPastaDestino", .tipo = TipoItemParam::Pasta, .dicionario = "DICDIRETORIO"},
              {.alias = "pSituacaoCadastral3112",
               .caption = "Situação Cadastral em 31/12 do Ano da Data Final",
               .tipo = TipoItemParam::Combo,
               .requerido = true,
               .listaValores =
                   "01 - Em operação=01;03 - Paralisada com informação=03 ;04 - Extinta com informação=04"},
              {.alias = "pMudancasEstruturais",
               .caption = "Mudanças Estruturais",
               .tipo = TipoItemParam::Combo,
               .requerido = true,
               .listaValores =
                   "01 - Fusão ou cisão total=01;02 - Cisão parcial=02;03 - Incorporação de/ por outra(s) "
                   "empresa(s)=03;06 - Alteração de CNPJ por outros motivos(esclareça em "
                   "\"OBSERVAÇÕES\")=06;00 - Não houve mudanças=00"},
              OcorrenciaPesquisaIBGEParams("pMesOcorSitCad",
                                           "Mês da Ocorrência para as Situações cadastrais"),
              OcorrenciaPesquisaIBGEParams("pAnoOcorSitCad",
                                           "Ano da Ocorrência para as Situações cadastrais"),
              CnpjPesquisaIBGEParams("pCNPJPrimeiro", "Primeiro CNPJ"),
              CnpjPesquisaIBGEParams("pCNPJSegundo", "Segundo CNPJ"),
              CnpjPesquisaIBGEParams("pCNPJTerceiro", "Terceiro CNPJ"),
              TextoPesquisaIBGEParams("pPrincipaisProdutos01", "Principais Mercadorias Revendidas 01"),
              TextoPesquisaIBGEParams("pPrincipaisProdutos02", "Principais Mercadorias Revendidas 02"),
              TextoPesquisaIBGEParams("pPrincipaisProdutos03", "Principais Mercadorias Revendidas 03"),
              {.alias = "pClasseComercio",
               .caption = "Classe Principal do Comércio",
               .tipo = TipoItemParam::Combo,
               .regras = {.habilitado = "IGUAL ( EXTERNO(\"BUSCARTIPOPESQUISA\" , [PCODIGOEMPRESA]), 2)"},
               .listaValores = "Comércio Varejista=1;Comércio Atacadista=2;Representação=3"},
              {.alias = "pFormaTributEmpresa",
               .caption = "Forma de Tributação Utilizada pela Empresa",
               .tipo = TipoItemParam::Combo,
               .requerido = true,
               .listaValores =
                   "Lucro Real =1;Lucro Presumido ou Arbitrado=2;Simples Nacional=3;Imune ou Isenta=4"},
              DescricaoPesquisaIBGEParams("pPOS150Dsc"),
              ValorPesquisaIBGEParams("pPOS151Valor"),
              DescricaoPesquisaIBGEParams("pPOS152Dsc"),
              ValorPesquisaIBGEParams("pPOS153Valor"),
              DescricaoPesquisaIBGEParams("pPOS154Dsc"),
              ValorPesquisaIBGEParams("pPOS155Valor"),
              {.alias = "pPOS307",
               .caption = "Outras Formas de Ligação entre Empresas",
               .tipo = TipoItemParam::Combo,
               .listaValores =
                   "A empresa fornece mão de obra que atua na atividade-fim de outra(s) empresa(s)=01;A "
                   "empresa contrata mão de obra terceirizada que atua em sua atividadefim=02;A empresa "
                   "recebe/envia valores a título de compartilhamento ou concentração de custos e "
                   "despesas=03;Não há outras formas de ligação entre a empresa=00"},
              {.alias = "pZeramento",
               .caption = "Ignorar Zeramento",
               .hint = "Informe \"Sim\" para lançamentos com Origem Zeramento",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "05 Utilitários",
               .caption = "Gerar Arquivo Pesquisa Comércio IBGE - Parâmetros",
               .ordem = 15,
               .controlaDireito = false}},
};

// The answers the result step writes into the survey line, in the order the wizard keeps them.
constexpr const char* kChavesPesquisaIBGEParams[] = {"pCodigoEmpresa",
                                                     "pDataInicial",
                                                     "pDataFinal",
                                                     "pPastaDestino",
                                                     "pSituacaoCadastral3112",
                                                     "pMudancasEstruturais",
                                                     "pMesOcorSitCad",
                                                     "pAnoOcorSitCad",
                                                     "pCNPJPrimeiro",
                                                     "pCNPJSegundo",
                                                     "pCNPJTerceiro",
                                                     "pClasseComercio",
                                                     "pPrincipaisProdutos01",
                                                     "pPrincipaisProdutos02",
                                                     "pPrincipaisProdutos03",
                                                     "pFormaTributEmpresa",
                                                     "pPOS150Dsc",
                                                     "pPOS151Valor",
                                                     "pPOS152Dsc",
                                                     "pPOS153Valor",
                                                     "pPOS154Dsc",
                                                     "pPOS155Valor",
                                                     "pPOS307"};

} // namespace

TVornDPGerarDadosPesquisaIBGEParams::TVornDPGerarDadosPesquisaIBGEParams(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarDadosPesquisaIBGEParams) {}

void TVornDPGerarDadosPesquisaIBGEParams::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (Param("pDataFinal").GetAsDate() < Param("pDataInicial").GetAsDate())
        throw fw::EnParam("pDataFinal", "A data final não pode ser anterior à data inicial.");
}

void TVornDPGerarDadosPesquisaIBGEParams::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const int empresa = static_cast<int>(Param("pCodigoEmpresa").GetAsInt64());
    GetSessao().ExigirEmpresa(empresa);
    Progresso().Texto("Calculando os valores das variáveis IBGE...");
    const auto resultado = CalcularValoresPesquisaIBGE(
        GetSessao(), {.empresa = empresa,
                      .dataInicial = Param("pDataInicial").GetAsDate(),
                      .dataFinal = Param("pDataFinal").GetAsDate(),
                      .ignorarZeramento = Param("pZeramento").GetAsString() == "1"});
    for (const auto& aviso : resultado.avisos)
        Msg(fw::TipoMensagem::Aviso, aviso);
    if (resultado.colunas == 0)
        Msg(fw::TipoMensagem::Aviso, "A empresa não possui fórmulas configuradas para a pesquisa IBGE.");
    else
        Msg(fw::TipoMensagem::Sucesso, fmt::format("{} variável(is) IBGE calculada(s).", resultado.colunas));
    if (!FWizardControl) return;
    for (const char* chave : kChavesPesquisaIBGEParams)
        FWizardControl->SetParametro(chave, Param(chave).GetAsString());
}

static const fw::RegistrarClasse<TVornDPGerarDadosPesquisaIBGEParams> regDPGerarDadosPesquisaIBGEParams{
    kClasseDPGerarDadosPesquisaIBGEParams, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarDadosPesquisaIBGEParams, kClasseDPGerarDadosPesquisaIBGEParams)};

} // namespace vorn
