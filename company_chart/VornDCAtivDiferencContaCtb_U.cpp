/*
 * Joins activities to the accounts they share revenue with and rewrites the filter so that an
 * entry date selects by validity period. The declaration supplies a derived table with a
 * placeholder date column, and FetchRegistros takes the condition on that column out before the
 * base class runs the query. The two are tied by the alias T_T and the column names, so a rename
 * has to be made in both.
 */
#include "company_chart/VornDCAtivDiferencContaCtb_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/base/Data.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDCAtivDiferencContaCtb = "Atividades";

// Builds one entry per module instead of a single entry for the three, because the order differs:
// 10 for Vorn and 0 for the others.
std::vector<fw::EntradaMenu> MenusDCAtivDiferencContaCtb() {
    using enum fw::ModuloSistema;
    std::vector<fw::EntradaMenu> menus;
    for (const auto modulo : {Vorn, Prael, Lomba})
        menus.push_back(fw::EntradaConsulta({.modulos = {modulo},
                                             .categoria = "01 Cadastros\\20 Atividades\\000 Consulta",
                                             .caption = kCaptionDCAtivDiferencContaCtb,
                                             .ordem = modulo == Vorn ? 10 : 0}));
    return menus;
}

fw::TnFieldDefinicao DataOcultaDCAtivDiferencContaCtb(const char* caption) {
    return {.caption = caption, .tipo = fw::TipoCampo::Date, .visible = false};
}

// The left join keeps an activity that has no share, with a null CONTACTB. CONTACTB is part of the
// key because an activity shared by two accounts yields two rows. It and DATALCTOCTB are marked as
// not from the table, since ATIVDIFERENC supplies neither.
const fw::DeclaracaoTela kDeclDCAtivDiferencContaCtb{
    .tabela = "ATIVDIFERENC",
    .caption = kCaptionDCAtivDiferencContaCtb,
    // A derived table: the filter names the joined account and the date like any other column.
    .sql = "SELECT * FROM (SELECT A.CODIGOEMPRESA, A.CODIGOATIVDIF, A.DESCRATIVDIF, A.DATAINICIAL, "
           "A.DATAFINAL, R.CONTACTB, CAST(NULL AS DATE) AS DATALCTOCTB FROM ATIVDIFERENC A LEFT JOIN "
           "ATIVDIFERENCPLESPECRATEIO R ON R.CODIGOEMPRESA = A.CODIGOEMPRESA AND R.CODIGOATIVDIF = "
           "A.CODIGOATIVDIF) T_T /*SELECAO*/ ORDER BY T_T.DESCRATIVDIF, T_T.CODIGOATIVDIF",
    .alias = "T_T",
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOATIVDIF",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CODIGOATIVDIF"},
               fw::CampoDefinido("DESCRATIVDIF",
                                 {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 100}),
               fw::CampoDefinido("DATAINICIAL", DataOcultaDCAtivDiferencContaCtb("Data Inicial")),
               fw::CampoDefinido("DATAFINAL", DataOcultaDCAtivDiferencContaCtb("Data Final")),
               {.nome = "CONTACTB", .visible = false, .daTabela = false},
               {.nome = "DATALCTOCTB",
                .definicao = DataOcultaDCAtivDiferencContaCtb("Data do Lançamento"),
                .daTabela = false}},
    .ordem = "DESCRATIVDIF;CODIGOATIVDIF",
    .tabelaPropria = false,
    .menus = MenusDCAtivDiferencContaCtb(),
};

} // namespace

void TVornDCAtivDiferencContaCtb::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                 const std::vector<fw::Variant>& valores) {
    auto condicoes = SepararCondicoes(filtro, valores);
    // The date condition has to leave the list before the rest is joined again: the column is null
    // in every row, so a comparison left on it would match nothing.
    const auto data = RetirarCondicao(condicoes, "DATALCTOCTB");
    std::string texto;
    std::vector<fw::Variant> todos;
    JuntarCondicoes(condicoes, texto, todos);
    // A missing condition and a null value end in the same fallback date, so both parameters below
    // always receive a value.
    const auto dia = data && !data->IsNull() ? *data : fw::Variant(fw::Data(1899, 12, 30));
    // Both ends are inclusive: 15/03/2026 selects an activity valid from 01/01/2026 to 31/12/2026.
    // The " AND " is added only when other conditions remain.
    texto += std::string(texto.empty() ? "" : " AND ") +
             "T_T.DATAINICIAL <= :pVornDataLctoIni AND T_T.DATAFINAL >= :pVornDataLctoFim";
    // The day goes in twice, once per parameter, after the values of the remaining conditions to
    // match their order in the text.
    todos.push_back(dia);
    todos.push_back(dia);
    TnDCClientDataSet::FetchRegistros(texto, ordem, todos);
}

static const fw::RegistrarCadastro<TVornDCAtivDiferencContaCtb> regDCAtivDiferencContaCtb{
    "TVornDCAtivDiferencContaCtb", kDeclDCAtivDiferencContaCtb};

} // namespace vorn
