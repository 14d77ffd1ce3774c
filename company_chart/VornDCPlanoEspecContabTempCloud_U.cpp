#include "company_chart/VornDCPlanoEspecContabTempCloud_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <tuple>
#include <utility>

namespace vorn {
namespace {

constexpr const char* kCaptionDCPlanoEspecContabTempCloud = "Plano de Contas Específico";
constexpr std::pair<const char*, const char*> kFiltrosDCPlanoEspecContabTempCloud[] = {
    {"CONTACTBDEBFIXO", "Conta a Débito Fixa"},
    {"CONTACTBCREDFIXO", "Conta a Crédito Fixa"},
    {"SEQTABCTB", "Linha da Tabela Contábil"},
    {"CODIGOTABELACTB", "Tabela Contábil"}};

fw::DeclaracaoTela DeclaracaoDCPlanoEspecContabTempCloud() {
    using enum fw::ModuloSistema;
    auto campos = CamposContaConsultaWeb();
    // They carry the caller's table, line and fixed accounts in the filter.
    for (const auto& [nome, caption] : kFiltrosDCPlanoEspecContabTempCloud)
        campos.push_back(
            {.nome = nome,
             .definicao =
                 fw::TnFieldDefinicao{.caption = caption, .tipo = fw::TipoCampo::Smallint, .visible = false},
             .daTabela = false});
    std::vector<fw::EntradaMenu> menus;
    for (const auto& [modulo, categoria, ordem] :
         {std::tuple{Vorn, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", 6},
          std::tuple{Prael, "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade", 20}})
        menus.push_back(fw::EntradaConsulta({.modulos = {modulo},
                                             .categoria = categoria,
                                             .caption = kCaptionDCPlanoEspecContabTempCloud,
                                             .ordem = ordem}));
    return {
        .tabela = "PLANOESPEC",
        .caption = kCaptionDCPlanoEspecContabTempCloud,
        .sql = fmt::format(
            "SELECT * FROM (SELECT PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, PE.DESCRCONTA, {} AS "
            "DESCRCONTAAUX, PE.APELIDOCONTA, PE.CLASSIFCONTA, PE.CONTAIMOB, PE.TIPOCONTROLECONTABIL, "
            "CAST(NULL AS SMALLINT) AS CONTACTBDEBFIXO, CAST(NULL AS SMALLINT) AS CONTACTBCREDFIXO, "
            "CAST(NULL AS SMALLINT) AS SEQTABCTB, CAST(NULL AS SMALLINT) AS CODIGOTABELACTB FROM "
            "PLANOESPEC PE) T_T {} ORDER BY T_T.DESCRCONTAAUX, T_T.CODIGOEMPRESA, T_T.CONTACTB",
            fw::ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA", 90),
            fw::kMarcadorSelecao),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = std::move(campos),
        .verificaSelecao = "CodigoEmpresa",
        .ordem = "DESCRCONTAAUX;CODIGOEMPRESA;CONTACTB",
        .tabelaPropria = false,
        .menus = std::move(menus),
    };
}

} // namespace

void TVornDCPlanoEspecContabTempCloud::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                      const std::vector<fw::Variant>& valores) {
    if (filtro.find_first_not_of(' ') == std::string::npos)
        return TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
    auto condicoes = SepararCondicoes(filtro, valores);
    const auto debito = InteiroDaCondicao(RetirarCondicao(condicoes, "CONTACTBDEBFIXO"));
    const auto credito = InteiroDaCondicao(RetirarCondicao(condicoes, "CONTACTBCREDFIXO"));
    const auto sequencia = InteiroDaCondicao(RetirarCondicao(condicoes, "SEQTABCTB"));
    const auto tabela = InteiroDaCondicao(RetirarCondicao(condicoes, "CODIGOTABELACTB"));
    std::int64_t empresa = 0;
    for (const auto& c : condicoes)
        if (c.campo == "CODIGOEMPRESA" && c.valores.size() == 1 && empresa == 0)
            empresa = InteiroDaCondicao(c.valores.front());
    if (empresa == 0) empresa = InteiroDaCondicao(GetSessao().Selecao().GetParam("CodigoEmpresa"));
    std::erase_if(condicoes, [](const CondicaoConsulta& c) {
        return c.campo == "CONTACTB" && c.valores.size() == 1 && InteiroDaCondicao(c.valores.front()) < 1;
    });
    std::string texto;
    std::vector<fw::Variant> todos;
    JuntarCondicoes(condicoes, texto, todos);

    auto& con = GetSessao().GetConexao();
    const fw::Variant vEmpresa(empresa), vTabela(tabela), vSequencia(sequencia);
    const bool linhaComContas =
        fw::ExecutarSQLRO(con,
                          "SELECT 1 FROM TABELACTBFISLCTOCTBCONTA WHERE CODIGOEMPRESA = :pEmpresa AND "
                          "CODIGOTABCTBFIS = :pTabela AND SEQ = :pSeq LIMIT 1",
                          {vEmpresa, vTabela, vSequencia})
            ->RecordCount() > 0;
    if (linhaComContas) {
        std::string contas;
        std::vector<fw::Variant> valoresContas;
        if (!temDiferencaLcto_) {
            contas = "SELECT CONTACTB FROM TABELACTBFISLCTOCTBCONTA WHERE CODIGOEMPRESA = :pVornTabEmp AND "
                     "CODIGOTABCTBFIS = :pVornTab AND SEQ = :pVornTabSeq";
            valoresContas = {vEmpresa, vTabela, vSequencia};
        } else {
            // A fixed debit leaves the credit lines open, and the other way round; neither or both: all.
            std::vector<fw::Variant> naturezas{fw::Variant(-1), fw::Variant(1)};
            if (debito == 0 && credito != 0) naturezas = {fw::Variant(1), fw::Variant(1)};
            if (debito != 0 && credito == 0) naturezas = {fw::Variant(-1), fw::Variant(-1)};
            contas =
                "SELECT CONTACTB FROM TABELACTBFISLCTOCTBCONTA WHERE CODIGOEMPRESA = :pVornTabEmp AND "
                "CODIGOTABCTBFIS = :pVornTab AND SEQ IN (SELECT SEQ FROM TABELACTBFISLCTOCTB WHERE "
                "CODIGOEMPRESA = :pVornLinEmp AND CODIGOTABCTBFIS = :pVornLinTab AND ORIGEMCONTACTB = 0 AND "
                "NATURLCTOCTB IN (:pVornNatur1, :pVornNatur2) AND CONTACTB IS NULL)";
            valoresContas = {vEmpresa, vTabela, vEmpresa, vTabela, naturezas[0], naturezas[1]};
        }
        // Accounts listed for the line restrict the lookup; none leaves it open.
        if (fw::ExecutarSQLRO(con, contas, valoresContas)->RecordCount() > 0) {
            texto += (texto.empty() ? "" : " AND ") + ("T_T.CONTACTB IN (" + contas + ")");
            todos.insert(todos.end(), valoresContas.begin(), valoresContas.end());
        }
    }
    TnDCClientDataSet::FetchRegistros(texto, ordem, todos);
}

static const fw::RegistrarCadastro<TVornDCPlanoEspecContabTempCloud> regDCPlanoEspecContabTempCloud{
    "TVornDCPlanoEspecContabTempCloud", DeclaracaoDCPlanoEspecContabTempCloud()};
static const fw::RegistrarCadastro<TVornDCPlanoEspecContabTempCloudPossuiDiferenca>
    regDCPlanoEspecContabTempCloudPossuiDiferenca{"TVornDCPlanoEspecContabTempCloudPossuiDiferenca",
                                                  DeclaracaoDCPlanoEspecContabTempCloud()};

} // namespace vorn
