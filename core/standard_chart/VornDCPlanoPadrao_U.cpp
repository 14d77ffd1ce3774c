/*
 * Lists the standard chart with a composed description and rewrites searches on that description
 * so that matching accounts appear with the titles above them. The query wraps the accounts in a
 * derived table, and FetchRegistros looks in the incoming filter for the description condition,
 * swaps it for an EXISTS test and hands the result to the base class. Filters without that
 * condition go through unchanged.
 */
#include "core/standard_chart/VornDCPlanoPadrao_U.h"

#include "framework/accounting/DescricaoCompletaConta.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnActionList.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <optional>

namespace vorn {
namespace {

// Length limit given to the expression that composes the description.
constexpr int kTamanhoDescricaoDCPlanoPadrao = 85;
// The same six columns that SqlDCPlanoPadrao selects; a column added to one belongs in the other.
constexpr std::string_view kCamposDCPlanoPadrao[] = {"CODIGOPADRAO", "CONTACTB",     "TIPOCONTA",
                                                     "DESCRCONTA",   "APELIDOCONTA", "CLASSIFCONTA"};

// The span [inicio, fim) of the "contains" condition the lookup's filter holds on DESCRCONTA
// ("UPPER(col) LIKE UPPER(:p) ESCAPE '\'"), with its parameter; nothing when there is none.
struct BuscaDCPlanoPadrao {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    std::string parametro;
};

// Positions are found in the upper-cased copy but applied to the original text, which relies on
// ASCII upper-casing keeping the length. Text that only resembles the condition is skipped,
// leaving the filter as it was.
std::optional<BuscaDCPlanoPadrao> AcharBuscaDCPlanoPadrao(std::string_view filtro) {
    const auto maiusculo = fw::MaiusculasAscii(filtro);
    for (const std::string coluna : {"DESCRCONTA", "T_T.DESCRCONTA"}) {
        const auto abertura = "UPPER(" + coluna + ") LIKE UPPER(:";
        const auto inicio = maiusculo.find(abertura);
        if (inicio == std::string::npos) continue;
        auto i = inicio + abertura.size();
        auto j = i;
        // Stops at the first character that cannot belong to the parameter's name; for ":p1)" it
        // stops at the parenthesis.
        while (j < filtro.size() && fw::EhCaractereIdentificador(filtro[j]))
            ++j;
        constexpr std::string_view fechamento = ") ESCAPE '\\'";
        // An empty parameter name or a different ending means this is not the expected condition.
        // Since j never exceeds the filter's size, substr cannot throw here.
        if (j == i || filtro.substr(j, fechamento.size()) != fechamento) continue;
        // Starting at i - 1 takes the colon in as well, so the parameter is ":p1" and can be put
        // straight into the new SQL.
        return BuscaDCPlanoPadrao{.inicio = inicio,
                                  .fim = j + fechamento.size(),
                                  .parametro = std::string(filtro.substr(i - 1, j - i + 1))};
    }
    return std::nullopt;
}

} // namespace

// The selection marker stands outside the derived table, so filters see the T_T columns and not
// those of P.
std::string SqlDCPlanoPadrao() {
    // A derived table: a filter or an order on the description reads the composed text.
    return fmt::format("SELECT * FROM (SELECT P.CODIGOPADRAO, P.CONTACTB, P.TIPOCONTA, {} AS DESCRCONTA, "
                       "P.APELIDOCONTA, P.CLASSIFCONTA FROM PLANOPADRAO P) T_T {} ORDER BY T_T.CODIGOPADRAO, "
                       "T_T.CONTACTB",
                       fw::ExpressaoTextoClassificado("P.CLASSIFCONTA", "P.TIPOCONTA", "P.DESCRCONTA",
                                                      kTamanhoDescricaoDCPlanoPadrao),
                       fw::kMarcadorSelecao);
}

bool CampoDoDCPlanoPadrao(std::string_view campo) {
    for (const auto nome : kCamposDCPlanoPadrao)
        if (fw::MesmoTexto(campo, nome)) return true;
    return false;
}

// The base class configures the field first, so the labels and visibility set here prevail.
void TVornDCPlanoPadrao::ConfigurarCampo(fw::TnField& campo) {
    TnDCClientDataSet::ConfigurarCampo(campo);
    if (fw::MesmoTexto(campo.Nome(), "DESCRCONTA")) campo.SetDisplayLabel("Classificação / Descrição");
    if (fw::MesmoTexto(campo.Nome(), "TIPOCONTA")) campo.SetDisplayLabel("S/A");
    if (fw::MesmoTexto(campo.Nome(), "CLASSIFCONTA")) campo.SetVisible(false);
}

// The base setup runs first, then the description is tied to the type field for display. The
// complete-description action is added before the cloud test, so it exists in both modes.
void TVornDCPlanoPadrao::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    fw::LigarExibicaoClassificada(ds.FieldByName("DESCRCONTA"), ds.FieldByName("TIPOCONTA"));
    fw::AdicionarAcaoDescricaoCompleta(*this, [this] { ListarDescricaoDetalhada(); });
    if (!fw::EhCloud()) return;
    // The cloud front end updates the companies' charts itself; the server has nothing to do.
    Acoes()
        .AddAction("actAtualizarPlano", "Atualizar Plano", [](fw::TnAction&) {})
        .SetHint("Atualizar os planos das empresas");
}

void TVornDCPlanoPadrao::ListarDescricaoDetalhada() {
    auto& ds = CDS();
    // Without a current row there are no key values to search with.
    if (!ds.Active() || ds.IsEmpty()) return;
    // Type 1 gives "S - " and any other value "A - ", so analytic account 101 starts as "101 - A -
    // " followed by its description and nickname.
    const auto titulo =
        fmt::format("Descrição Completa da Conta:  {} - {}{} - {}", ds.FieldByName("CONTACTB").AsString(),
                    ds.FieldByName("TIPOCONTA").AsInteger() == 1 ? "S - " : "A - ",
                    ds.FieldByName("DESCRCONTA").AsString(), ds.FieldByName("APELIDOCONTA").AsString());
    const auto descricao = GetSessao().SQL().PegarValorCampo(
        "PLANOPADRAODESCR", "DESCRCOMPLCONTA", "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta",
        {ds.FieldByName("CODIGOPADRAO").Value(), ds.FieldByName("CONTACTB").Value()});
    // Lives until the method returns, so the session scope covers the dialog.
    fw::EscopoSessao escopo(GetSessao());
    // An account with no complete description opens the memo with just a line break.
    fw::ShowDialogMemo(titulo, descricao.IsNull() ? std::string("\r\n") : descricao.AsString());
}

void TVornDCPlanoPadrao::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                        const std::vector<fw::Variant>& valores) {
    const auto busca = AcharBuscaDCPlanoPadrao(filtro);
    if (!busca) return TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
    // The same parameter in the same place: the values keep their order. A title is above an account when
    // the account's classification continues it level by level.
    const auto alias = fw::AliasDaTela(Declaracao());
    // Qualifies a column with the screen's alias when there is one. Inside the EXISTS an
    // unqualified CONTACTB could be taken as P's own column.
    const auto linha = [&](std::string_view coluna) {
        return alias.empty() ? std::string(coluna) : alias + "." + std::string(coluna);
    };
    // The search reads the stored description, not the composed one. An analytic account matches
    // only through its own row. Title 1.1 is kept when 1.1.01 matches, because that fits '1.1.%';
    // 1.10 does not, as the dot is part of the pattern. Doubled braces leave a literal
    // {SEMACENTO(...)} in the SQL.
    const auto existe = fmt::format(
        "EXISTS (SELECT 1 FROM PLANOPADRAO P WHERE P.CODIGOPADRAO = {0} AND "
        "UPPER({{SEMACENTO(P.DESCRCONTA)}}) "
        "LIKE UPPER({{SEMACENTO({1})}}) ESCAPE '\\' AND (({2} = 2 AND {3} = P.CONTACTB) OR ({2} = 1 AND "
        "(P.CLASSIFCONTA = {4} OR P.CLASSIFCONTA LIKE {4} || '.%'))))",
        linha("CODIGOPADRAO"), busca->parametro, linha("TIPOCONTA"), linha("CONTACTB"),
        linha("CLASSIFCONTA"));
    // Only the span from inicio to fim is replaced; conditions before and after it are kept as
    // they came.
    TnDCClientDataSet::FetchRegistros(filtro.substr(0, busca->inicio) + existe + filtro.substr(busca->fim),
                                      ordem, valores);
}

} // namespace vorn
