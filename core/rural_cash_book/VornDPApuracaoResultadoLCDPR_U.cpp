#include "core/rural_cash_book/VornDPApuracaoResultadoLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/VornApuracaoResultadoLCDPR_U.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

std::vector<fw::CampoResultado> CamposApuracaoResultadoLCDPR(bool mensal) {
    std::vector<fw::CampoResultado> campos;
    if (mensal) campos.push_back({.nome = "PERIODO", .tipo = fw::TipoCampo::Integer});
    campos.push_back({.nome = "ORDEM", .tipo = fw::TipoCampo::Integer});
    campos.push_back({.nome = "TIPOTITULO", .tipo = fw::TipoCampo::Integer});
    campos.push_back(
        {.nome = "DESCRICAO", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Descrição"});
    campos.push_back({.nome = "VALOR", .tipo = fw::TipoCampo::String, .tamanho = 20, .caption = "Valor"});
    return campos;
}

// One card per month ("JAN".."DEZ"), each showing that month's rows of the monthly grid.
fw::CartoesFiltro CartoesMesesApuracaoResultadoLCDPR() {
    fw::CartoesFiltro cartoes{.titulo = "Período para filtro", .campo = "PERIODO"};
    for (int mes = 1; mes <= 12; ++mes)
        cartoes.cartoes.push_back({.nome = "CardMes" + std::to_string(mes),
                                   .titulo = fw::MaiusculaBR(fw::MesAbreviado(mes)),
                                   .valor = std::to_string(mes)});
    return cartoes;
}

const fw::DeclaracaoProcesso kDeclDPApuracaoResultadoLCDPR{
    .caption = "Apuração Resultado",
    .itens = {{.alias = "pCompetencia", .caption = "Competência", .dicionario = "DICANO", .requerido = true},
              {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB"},
              {.alias = "pCodigoImovel", .dicionario = "CODIGOIMOVELRURAL"},
              {.alias = "pTributacaoResultado",
               .caption = "Tributação do Resultado",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Pelo limite de 20% sobre a receita bruta total=0;Pelo Resultado=1"}},
    .resultados = {{.nome = TVornDPApuracaoResultadoLCDPR::kMensal,
                    .campos = CamposApuracaoResultadoLCDPR(true),
                    .totaisGrade = false,
                    .cartoesFiltro = CartoesMesesApuracaoResultadoLCDPR()},
                   {.nome = TVornDPApuracaoResultadoLCDPR::kResultado,
                    .campos = CamposApuracaoResultadoLCDPR(false),
                    .totaisGrade = false}},
    .menus = {{.categoria = "00 Áreas de Trabalho\\05 Produtor Rural",
               .caption = "Apuração do Resultado",
               .ordem = 30,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
};

} // namespace

TVornDPApuracaoResultadoLCDPR::TVornDPApuracaoResultadoLCDPR(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPApuracaoResultadoLCDPR) {
    for (const char* nome : {kMensal, kResultado}) {
        auto& ds = Resultado(nome);
        for (const char* oculto : {"ORDEM", "TIPOTITULO"})
            ds.FieldByName(oculto).SetVisible(false);
    }
    Resultado(kMensal).FieldByName("PERIODO").SetVisible(false);
}

void TVornDPApuracaoResultadoLCDPR::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    GetSessao().ExigirEmpresa(Param("pCodigoEmpresa").GetAsInt64());
    const auto& competencia = Param("pCompetencia");
    const auto textoAno = fw::Trim(competencia.GetAsString());
    const int ano = textoAno.size() == 4 && fw::LimparStrToInteger(textoAno) == textoAno
                        ? std::stoi(textoAno)
                        : competencia.GetAsDate().Ano();
    TnConfig config{.CodigoEmpresa = Param("pCodigoEmpresa").GetAsString(),
                    .CodigoEstab = Param("pCodigoEstab").GetAsString(),
                    .Competencia = fw::Data(ano, 1, 1),
                    .CodigoImovel = Param("pCodigoImovel").GetAsString(),
                    .TributacaoResultado = Param("pTributacaoResultado").GetAsInt64() == 1
                                               ? TnTipoTributacao::tpResultado
                                               : TnTipoTributacao::tpLimite20};
    auto& con = GetSessao().GetConexao();
    TnApuracaoResultadoCarregarDadosPeriodo(con).SetConfig(config).Carregar(Resultado(kMensal));
    TnApuracaoResultadoCarregarDadosResultado(con).SetConfig(config).Carregar(Resultado(kResultado));
}

static const fw::RegistrarClasse<TVornDPApuracaoResultadoLCDPR> regDPApuracaoResultadoLCDPR{
    "TVornDPApuracaoResultadoLCDPR", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPApuracaoResultadoLCDPR, "TVornDPApuracaoResultadoLCDPR")};

} // namespace vorn
