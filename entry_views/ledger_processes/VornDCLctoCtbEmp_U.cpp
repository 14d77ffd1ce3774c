/*
 * Registers two lookups of a company's journal entries over one screen declaration, the second of
 * which loads only within a closed date period. For that one, the filter is cut into AND
 * conditions, each is matched to its bound value, and the resulting start and end dates feed a
 * query written here, so the caller's filter text is not passed on. Filters that do not reduce to
 * one start and one end are refused with a single field error; a blank filter loads no rows.
 */
#include "entry_views/ledger_processes/VornDCLctoCtbEmp_U.h"

#include "entry_views/ledger_processes/CamposConsultaLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/data/ConversaoCampo.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace vorn {
namespace {

// Compared with upper-cased filter text, so it must stay in capitals; it is also the field named
// in the error.
constexpr const char* kCampoDataDCLctoCtbEmp = "DATALCTOCTB";
constexpr const char* kPeriodoInvalidoDCLctoCtbEmp =
    "Informe o período: a data inicial e a data final do lançamento (DATALCTOCTB)";

fw::DeclaracaoTela DeclaracaoDCLctoCtbEmp() {
    return {.tabela = "LCTOCTB",
            .sql = SqlConsultaLctoCtb(TipoConsultaLctoCtb::Empresa),
            .alias = "T_T",
            .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
            .campos = CamposConsultaLctoCtb(TipoConsultaLctoCtb::Empresa),
            .indices = {IndiceTransacaoConsultaLctoCtb()},
            .verificaSelecao = "CodigoEmpresa",
            .ordem = kOrdemConsultaLctoCtb,
            .tabelaPropria = false,
            .menus = {fw::EntradaConsulta({.categoria = "02 Movimentos\\00 Consultas",
                                           .caption = "Lançamentos Contábeis Empresa",
                                           .ordem = 1})}};
}

// Both registrations at the end use this object, so it has to be defined above them to be
// initialised first.
const fw::DeclaracaoTela kDeclDCLctoCtbEmp = DeclaracaoDCLctoCtbEmp();

[[noreturn]] void RecusarPeriodoDCLctoCtbEmp() {
    throw fw::EnField(kCampoDataDCLctoCtbEmp, kPeriodoInvalidoDCLctoCtbEmp);
}

// The cast matters: isalnum is undefined for negative values, which accented bytes give where char
// is signed.
bool EhCaractereNomeDCLctoCtbEmp(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The pieces of the filter joined by AND at its top level (outside parentheses).
std::vector<std::string> PartesDCLctoCtbEmp(std::string_view filtro) {
    std::vector<std::string> partes;
    const auto maiusculo = fw::MaiusculaASCII(filtro);
    int nivel = 0;
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < filtro.size(); ++i) {
        if (filtro[i] == '(') ++nivel;
        if (filtro[i] == ')') --nivel;
        // Stops at a closing parenthesis with no opener, so ")(" is refused although its counts
        // balance.
        if (nivel < 0) RecusarPeriodoDCLctoCtbEmp();
        // AND must stand as a whole word: the one inside "BRAND" or "AND_X" does not split. A
        // filter wholly inside parentheses stays one piece and is refused later, when its
        // parameter is read.
        const bool palavra = nivel == 0 && maiusculo.compare(i, 3, "AND") == 0 &&
                             (i == 0 || !EhCaractereNomeDCLctoCtbEmp(filtro[i - 1])) &&
                             (i + 3 >= filtro.size() || !EhCaractereNomeDCLctoCtbEmp(filtro[i + 3]));
        if (!palavra) continue;
        partes.emplace_back(filtro.substr(inicio, i - inicio));
        inicio = i + 3;
        i += 2;
    }
    if (nivel != 0) RecusarPeriodoDCLctoCtbEmp();
    partes.emplace_back(filtro.substr(inicio));
    return partes;
}

// The ":name" parameters in order of first appearance, upper-cased, as the connection binds them.
std::vector<std::string> ParametrosDCLctoCtbEmp(std::string_view filtro) {
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < filtro.size(); ++i) {
        // In "::X" the first colon has no name after it and the second is skipped here, so no
        // parameter is listed.
        if (filtro[i] != ':' || (i > 0 && filtro[i - 1] == ':')) continue;
        std::size_t j = i + 1;
        while (j < filtro.size() && EhCaractereNomeDCLctoCtbEmp(filtro[j]))
            ++j;
        if (j == i + 1) continue;
        auto nome = fw::MaiusculaASCII(filtro.substr(i + 1, j - i - 1));
        // A repeated name keeps its first position, so "= :d AND = :d" needs just one value.
        if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) nomes.push_back(std::move(nome));
        i = j - 1;
    }
    return nomes;
}

struct CondicaoDataDCLctoCtbEmp {
    std::string operador; // ">=", "<=" or "="
    fw::Data data;
};

// "[alias.]DATALCTOCTB op :param" with its parameter's date, parentheses and blanks aside.
CondicaoDataDCLctoCtbEmp LerCondicaoDCLctoCtbEmp(std::string parte, const std::vector<std::string>& nomes,
                                                 const std::vector<fw::Variant>& valores) {
    std::erase_if(parte, [](char c) { return c == '(' || c == ')'; });
    auto texto = fw::MaiusculaASCII(fw::Trim(parte));
    // Drops an alias only when the dot comes before the operator: "T_T.DATALCTOCTB >= :P1" becomes
    // "DATALCTOCTB >= :P1".
    if (const auto ponto = texto.find('.'); ponto != std::string::npos && ponto < texto.find_first_of("<>="))
        texto.erase(0, ponto + 1);
    const std::string_view campo = kCampoDataDCLctoCtbEmp;
    if (texto.compare(0, campo.size(), campo) != 0) RecusarPeriodoDCLctoCtbEmp();
    auto resto = fw::Trim(std::string_view(texto).substr(campo.size()));
    std::string operador;
    // A bare "<" or ">" matches none of these and is refused, as is a longer column name, whose
    // extra letters come before the operator.
    for (const std::string_view op : {">=", "<=", "="})
        if (resto.compare(0, op.size(), op) == 0) {
            operador = op;
            break;
        }
    if (operador.empty()) RecusarPeriodoDCLctoCtbEmp();
    const auto parametro = fw::Trim(std::string_view(resto).substr(operador.size()));
    if (parametro.size() < 2 || parametro[0] != ':' ||
        !std::all_of(parametro.begin() + 1, parametro.end(), EhCaractereNomeDCLctoCtbEmp))
        RecusarPeriodoDCLctoCtbEmp();
    // The name's position in nomes is its value's position in valores, so both must keep the same
    // order.
    const auto indice =
        static_cast<std::size_t>(std::find(nomes.begin(), nomes.end(), parametro.substr(1)) - nomes.begin());
    if (indice >= valores.size()) RecusarPeriodoDCLctoCtbEmp();
    fw::Variant data;
    // A value that cannot be converted to a date gets the same period error as a malformed filter.
    try {
        data = fw::ConverterParaCampo(valores[indice], fw::TipoCampo::Date, 0, kCampoDataDCLctoCtbEmp);
    } catch (const fw::ENError&) {
        RecusarPeriodoDCLctoCtbEmp();
    }
    if (data.IsNull()) RecusarPeriodoDCLctoCtbEmp();
    return {operador, data.AsData()};
}

} // namespace

TVornDCLctoCtbEmpPeriodoCloud::Periodo
TVornDCLctoCtbEmpPeriodoCloud::LerPeriodo(std::string_view filtro, const std::vector<fw::Variant>& valores) {
    const auto nomes = ParametrosDCLctoCtbEmp(filtro);
    std::optional<fw::Data> inicio;
    std::optional<fw::Data> fim;
    bool primeiraIgualdade = true;
    for (auto& parte : PartesDCLctoCtbEmp(filtro)) {
        const auto condicao = LerCondicaoDCLctoCtbEmp(std::move(parte), nomes, valores);
        // Two equalities name the start and then the end.
        const bool inferior = condicao.operador == ">=" || (condicao.operador == "=" && primeiraIgualdade);
        if (condicao.operador == "=") primeiraIgualdade = false;
        auto& limite = inferior ? inicio : fim;
        if (limite) RecusarPeriodoDCLctoCtbEmp();
        limite = condicao.data;
    }
    // A lone condition leaves one limit empty and is refused; equal dates pass as a one-day
    // period.
    if (!inicio || !fim || *fim < *inicio) RecusarPeriodoDCLctoCtbEmp();
    return {*inicio, *fim};
}

void TVornDCLctoCtbEmpPeriodoCloud::FetchRegistros(const std::string& filtro, std::string_view,
                                                   const std::vector<fw::Variant>& valores) {
    // Without a filter there is no period to read, so a condition that is false for every row
    // opens the lookup empty instead of raising the error.
    if (fw::Trim(filtro).empty()) {
        TVornDCLctoCtbEmp::FetchRegistros("1 = 0");
        return;
    }
    const auto periodo = LerPeriodo(filtro, valores);
    // The qualified call runs the base version; an unqualified one would re-enter this override.
    // Values follow the order of the parameters in the text, and both limits are inclusive.
    TVornDCLctoCtbEmp::FetchRegistros(
        "T_T.DATALCTOCTB >= :pVornInicioPeriodo AND T_T.DATALCTOCTB <= :pVornFimPeriodo", {},
        {fw::Variant(periodo.inicio), fw::Variant(periodo.fim)});
    CDS().SetIndexFieldNames("TRANSCTB");
}

static const fw::RegistrarCadastro<TVornDCLctoCtbEmp> regDCLctoCtbEmp{"TVornDCLctoCtbEmp", kDeclDCLctoCtbEmp};
static const fw::RegistrarCadastro<TVornDCLctoCtbEmpPeriodoCloud> regDCLctoCtbEmpPeriodoCloud{
    "TVornDCLctoCtbEmpPeriodoCloud", kDeclDCLctoCtbEmp};

} // namespace vorn
