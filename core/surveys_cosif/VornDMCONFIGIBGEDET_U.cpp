// The formulas of a company's survey columns (CONFIGIBGEDET): rows made by the configuration, only the
// formula typed here. Columns that take no formula for their survey type are never listed.

#include "core/surveys_cosif/VornPesquisaIBGEFuncoes_U.h"
#include "framework/dm/RegistrarCadastro.h"

#include <string>

namespace vorn {
namespace {

// The codes come from the program's constant lists, never from typed text.
std::string SqlDMCONFIGIBGEDET() {
    // Builds one bracketed condition per survey type and joins them with OR, since each type has
    // its own list of excluded codes. A row whose type is null or outside the loop's range meets
    // none of them and is not listed. MontaWhere must give at least one code for each type,
    // because an empty NOT IN list is not valid in standard SQL.
    std::string condicao;
    for (int tipo = kPesquisaPACCompleto; tipo <= kPesquisaPIASimplificado; ++tipo) {
        if (!condicao.empty()) condicao += " OR ";
        condicao += "(T_T.TIPOPESQUISA = " + std::to_string(tipo) + " AND T_T.CODIGOCOLUNAIBGE NOT IN (" +
                    TVornPesquisaIBGEFuncoes::MontaWhere(tipo) + "))";
    }
    // The outer brackets hold the OR branches together, so that a condition joined by AND at the
    // SELECAO mark would apply to every type and not just to the last.
    return "SELECT T_T.CODIGOEMPRESA, T_T.CODIGOCOLUNAIBGE, T_T.TIPOPESQUISA, T_T.FORMULA FROM CONFIGIBGEDET "
           "T_T "
           "WHERE (" +
           condicao + ") /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA, T_T.CODIGOCOLUNAIBGE";
}

// The key is company and column code without the type, so a company has one row per code. The
// description lookup does need the type, as the column table is keyed by both; that is why
// TIPOPESQUISA is selected and declared although it is hidden.
fw::DeclaracaoTela DeclaracaoDMCONFIGIBGEDET() {
    return {
        .tabela = "CONFIGIBGEDET",
        .caption = "Configuração IBGE Detalhe",
        .sql = SqlDMCONFIGIBGEDET(),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CODIGOCOLUNAIBGE",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CODIGOCOLUNAIBGE",
                    .coluna = fw::ColunaTexto(20),
                    .definicao = fw::TnFieldDefinicao{.caption = "Variável IBGE",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 20,
                                                      .required = true,
                                                      .readOnly = true,
                                                      .classeConsulta = "VornDCCONFIGIBGECOLUNAS",
                                                      .camposChave = "TIPOPESQUISA;CODIGOCOLUNAIBGE",
                                                      .camposLigacao = "TIPOPESQUISA;CODIGOCOLUNAIBGE",
                                                      .campoResultado = "DESCRICAOCOLUNAIBGE"}},
                   {.nome = "TIPOPESQUISA",
                    .coluna = fw::ColunaDe(fw::TipoColuna::Smallint),
                    .definicao =
                        fw::TnFieldDefinicao{.caption = "Tipo Pesquisa IBGE",
                                             .tipo = fw::TipoCampo::Smallint,
                                             .required = true,
                                             .listaValores = TVornPesquisaIBGEFuncoes::ListaTiposPesquisa(),
                                             .visible = false,
                                             .readOnly = true}},
                   // A plain text: the rule dictionary only helps typing, a formula is no key of it.
                   {.nome = "FORMULA",
                    .coluna = fw::ColunaTexto(4000),
                    .definicao = fw::TnFieldDefinicao{.caption = "Fórmula",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 4000,
                                                      .largura = 100}}},
        .menus = {{.categoria = "01 Cadastros",
                   .caption = "Configuração IBGE Detalhe",
                   .acaoPai = "actTVornDMCONFIGIBGE"}},
    };
}

} // namespace

// The declaration, its SQL included, is built once during program start and not per query. The
// functions it calls therefore run before main and must not rely on static objects of other source
// files, whose order of construction is not fixed.
static const fw::RegistrarCadastro<> regDMCONFIGIBGEDET{"TVornDMCONFIGIBGEDET", DeclaracaoDMCONFIGIBGEDET()};

} // namespace vorn
