#include "company_chart/VornDCPlanoEspecPagamentoDarfFiltroDinamico_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/dm/RegistrarCadastro.h"

#include <algorithm>
#include <fmt/format.h>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kCaptionDCPlanoEspecPagamentoDarf = "Plano de Contas Específico";

// The accounts without a table (code and line 0) and, apart, each account with every table line listing it.
std::string SqlDCPlanoEspecPagamentoDarf() {
    const auto colunas = fmt::format(
        "PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, PE.DESCRCONTA, {} AS DESCRCONTAAUX, PE.APELIDOCONTA, "
        "PE.CLASSIFCONTA, PE.CONTAIMOB, CAST('LN' AS VARCHAR(2)) AS TIPOCONTROLECONTABIL",
        fw::ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA", 90));
    return fmt::format(
        "SELECT * FROM (SELECT {0}, CAST(0 AS SMALLINT) AS CODIGOTABELACTB, CAST(0 AS SMALLINT) AS "
        "SEQTABELACTB FROM PLANOESPEC PE UNION ALL SELECT DISTINCT {0}, TC.CODIGOTABCTBCTR AS "
        "CODIGOTABELACTB, TC.SEQ AS SEQTABELACTB FROM PLANOESPEC PE JOIN TABELACTBCTRLCTOCTBCONTA TC "
        "ON TC.CODIGOEMPRESA = PE.CODIGOEMPRESA AND TC.CONTACTB = PE.CONTACTB) T_T {1} ORDER BY "
        "T_T.CODIGOEMPRESA, T_T.CONTACTB",
        colunas, fw::kMarcadorSelecao);
}

fw::DeclaracaoTela DeclaracaoDCPlanoEspecPagamentoDarf() {
    using enum fw::ModuloSistema;
    auto campos = CamposContaConsultaWeb();
    for (const auto& [nome, caption] : {std::pair{"CODIGOTABELACTB", "Tabela Contábil"},
                                        std::pair{"SEQTABELACTB", "Linha da Tabela Contábil"}})
        campos.push_back(
            {.nome = nome,
             .definicao =
                 fw::TnFieldDefinicao{.caption = caption, .tipo = fw::TipoCampo::Smallint, .visible = false},
             .daTabela = false});
    std::vector<fw::EntradaMenu> menus;
    for (const auto& [modulo, categoria, ordem] :
         {std::tuple{Vorn, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", 6},
          std::tuple{Drub, "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade", 20},
          std::tuple{Nurex, "05 Utilitários\\121 Produtos e Serviços", 15}})
        menus.push_back(fw::EntradaConsulta({.modulos = {modulo},
                                             .categoria = categoria,
                                             .caption = kCaptionDCPlanoEspecPagamentoDarf,
                                             .ordem = ordem}));
    return {
        .tabela = "PLANOESPEC",
        .caption = kCaptionDCPlanoEspecPagamentoDarf,
        .sql = SqlDCPlanoEspecPagamentoDarf(),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CODIGOTABELACTB;SEQTABELACTB;CONTACTB",
        .campos = std::move(campos),
        .ordem = "CODIGOEMPRESA;CONTACTB",
        .tabelaPropria = false,
        .menus = std::move(menus),
    };
}

} // namespace

void TVornDCPlanoEspecPagamentoDarfFiltroDinamico::FetchRegistros(const std::string& filtro,
                                                                  std::string_view ordem,
                                                                  const std::vector<fw::Variant>& valores) {
    if (filtro.find_first_not_of(' ') == std::string::npos)
        return TnDCClientDataSet::FetchRegistros("1 = 0", ordem);
    auto condicoes = SepararCondicoes(filtro, valores);
    std::erase_if(condicoes, [](const CondicaoConsulta& c) {
        return (c.campo == "CODIGOTABELACTB" || c.campo == "SEQTABELACTB") && c.valores.size() == 1 &&
               InteiroDaCondicao(c.valores.front()) <= 0;
    });
    const bool porTabela = std::any_of(condicoes.begin(), condicoes.end(), [](const CondicaoConsulta& c) {
        return c.campo == "CODIGOTABELACTB";
    });
    std::string texto;
    std::vector<fw::Variant> todos;
    JuntarCondicoes(condicoes, texto, todos);
    // Without a table the accounts come once, with table and line 0.
    if (!porTabela) texto += std::string(texto.empty() ? "" : " AND ") + "T_T.CODIGOTABELACTB = 0";
    TnDCClientDataSet::FetchRegistros(texto, ordem, todos);
}

static const fw::RegistrarCadastro<TVornDCPlanoEspecPagamentoDarfFiltroDinamico> regDCPlanoEspecPagamentoDarf{
    "TVornDCPlanoEspecPagamentoDarfFiltroDinamico", DeclaracaoDCPlanoEspecPagamentoDarf()};

} // namespace vorn
