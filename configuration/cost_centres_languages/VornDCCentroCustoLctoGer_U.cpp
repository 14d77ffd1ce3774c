/*
 * Lists the cost centres that one account accepts. FetchRegistros reads account and company out of
 * the filter text and its bound values, asks ProcurarConta for the matching restriction, and opens
 * a query in which the account is a constant column. The original filter is then applied outside
 * that derived table, so its condition on CONTACTB finds a column to compare with. The parsing
 * helpers number parameters by first appearance, and the value list must follow that same order.
 */
#include "configuration/cost_centres_languages/VornDCCentroCustoLctoGer_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/TextoCentroCusto.h"
#include "framework/accounting/CentroCustoDaConta.h"
#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fmt/format.h>
#include <optional>

namespace vorn {
namespace {

using fw::Variant;

// Stands in the inner query, ahead of the filter's parameters, so its value is bound first. A
// filter must not use this name itself: equal names share one position, which would shift the
// values after it.
constexpr const char* kParametroConta = "pVornContaLinha";

// The zero cast to BIGINT gives this query the same CONTACTB column as the real one, so the
// declared fields fit both.
fw::DeclaracaoTela MontarDeclaracaoDCCentroCustoLctoGer() {
    fw::DeclaracaoTela d{
        .tabela = "CENTROCUSTO",
        // Opened only by FetchRegistros, with the account's query.
        .sql =
            "SELECT CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, DESCRCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "CAST(0 AS BIGINT) AS CONTACTB FROM CENTROCUSTO T_T /*SELECAO*/",
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   fw::CampoDefinido("CODIGOCENTROCUSTO", DefinicaoCodigoCentroCusto())},
        .tabelaPropria = false,
        .menus = {{.modulos = ModulosConsultaCentroCusto(),
                   .categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                   .caption = "Centro de Custo",
                   .ordem = 1,
                   .controlaDireito = false}},
    };
    for (auto& campo : CamposExibicaoCentroCusto())
        d.campos.push_back(std::move(campo));
    // CONTACTB is computed by the query and is no column of CENTROCUSTO, hence daTabela is false.
    d.campos.push_back({.nome = "CONTACTB",
                        .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                                          .tipo = fw::TipoCampo::Largeint,
                                                          .tamanho = 14,
                                                          .visible = false},
                        .daTabela = false});
    return d;
}

// ---- Reading the filter ----

// The ":name" parameters of the text in order of first appearance (upper-cased), as the connection binds
// them.
std::vector<std::string> NomesParametros(std::string_view sql) {
    // For "A = :x AND B = :y AND C = :X" the result is X, Y: the third use repeats a known name
    // and takes no new position.
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < sql.size();) {
        // Stretches reported as inert are jumped over whole, so a colon inside one does not count
        // as a parameter.
        if (const auto fim = fw::FimTrechoInerte(sql, i); fim != i) {
            i = fim;
            continue;
        }
        // Neither colon of "::" starts a parameter: the first is not followed by an identifier,
        // the second is preceded by a colon.
        const bool parametro = sql[i] == ':' && i + 1 < sql.size() && fw::EhInicioIdentificador(sql[i + 1]) &&
                               (i == 0 || sql[i - 1] != ':');
        if (!parametro) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < sql.size() && fw::EhCaractereIdentificador(sql[j]))
            ++j;
        auto nome = fw::MaiusculasAscii(sql.substr(i + 1, j - i - 1));
        if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) nomes.push_back(std::move(nome));
        i = j;
    }
    return nomes;
}

// Tells a whole name from part of a longer one: CONTACTB is refused inside CONTACTBX. The start
// and end of the text count as boundaries.
bool FronteiraIdentificador(std::string_view texto, std::size_t pos, std::size_t tamanho) {
    const bool antes = pos == 0 || !fw::EhCaractereIdentificador(texto[pos - 1]);
    const bool depois = pos + tamanho >= texto.size() || !fw::EhCaractereIdentificador(texto[pos + tamanho]);
    return antes && depois;
}

// The integer the first "coluna = value" of the filter compares with: a bound parameter's value or a
// number written by code; nullopt when the filter has no such condition or the value is not a number.
std::optional<std::int64_t> InteiroDaCondicao(std::string_view filtro, const std::vector<Variant>& valores,
                                              std::string_view coluna) {
    // Upper-casing ASCII letters keeps the length, so positions found here are also valid in the
    // filter as it came.
    const auto maiusculo = fw::MaiusculasAscii(filtro);
    const auto procurada = fw::MaiusculasAscii(coluna);
    auto pos = maiusculo.find(procurada);
    while (pos != std::string::npos && !FronteiraIdentificador(maiusculo, pos, procurada.size()))
        pos = maiusculo.find(procurada, pos + 1);
    if (pos == std::string::npos) return std::nullopt;
    std::size_t i = pos + procurada.size();
    const auto pular = [&] {
        while (i < filtro.size() && std::isspace(static_cast<unsigned char>(filtro[i])))
            ++i;
    };
    pular();
    // Other comparisons, such as ">=" or IN, give no value; the search does not go on to a later
    // mention of the column.
    if (i >= filtro.size() || filtro[i] != '=') return std::nullopt;
    ++i;
    pular();
    try {
        if (i < filtro.size() && filtro[i] == ':') {
            std::size_t j = i + 1;
            while (j < filtro.size() && fw::EhCaractereIdentificador(filtro[j]))
                ++j;
            const auto nome = fw::MaiusculasAscii(filtro.substr(i + 1, j - i - 1));
            // The whole filter is numbered, not just this condition. In "CODIGOEMPRESA = :e AND
            // CONTACTB = :c" with values 1 and 4711, C has index 1 and yields 4711. A missing or
            // null value yields nullopt.
            const auto nomes = NomesParametros(filtro);
            const auto indice =
                static_cast<std::size_t>(std::find(nomes.begin(), nomes.end(), nome) - nomes.begin());
            if (indice >= valores.size() || valores[indice].IsNull()) return std::nullopt;
            return valores[indice].AsInt64();
        }
        // Only digits are read, so a leading minus sign or a quote yields nullopt. A number too
        // large for stoll throws and ends in the catch below.
        std::size_t j = i;
        while (j < filtro.size() && std::isdigit(static_cast<unsigned char>(filtro[j])))
            ++j;
        if (j == i) return std::nullopt;
        return std::stoll(std::string(filtro.substr(i, j - i)));
    } catch (const std::exception&) {
        return std::nullopt; // not a number
    }
}

} // namespace

void TVornDCCentroCustoLctoGer::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    // Runs after the base configuration, because both fields are looked up in the dataset by name.
    LigarExibicaoCentroCusto(CDS().FieldByName("DESCRCENTROCUSTO"), CDS().FieldByName("TIPOCENTROCUSTO"));
}

void TVornDCCentroCustoLctoGer::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                               const std::vector<Variant>& valores) {
    // Configures and empties the dataset; an empty filter stops here.
    TnDCClientDataSet::FetchRegistros("1 = 0");
    if (fw::Trim(filtro).empty()) return;

    auto& sessao = GetSessao();
    // A filter without a usable account falls back to account 0, which then also fills CONTACTB in
    // each row.
    const auto conta = InteiroDaCondicao(filtro, valores, "CONTACTB").value_or(0);
    auto empresa = InteiroDaCondicao(filtro, valores, "CODIGOEMPRESA");
    if (!empresa) {
        const auto selecionada = sessao.Selecao().GetParam("CodigoEmpresa");
        if (!selecionada.IsNull()) empresa = selecionada.AsInt64();
    }
    // With no company known, or an empty answer from ProcurarConta, the inner query gets no WHERE
    // and the filter alone narrows the rows.
    const auto restricao =
        empresa ? fw::ProcurarConta(sessao.GetConexao(), static_cast<int>(*empresa), conta) : std::string();
    // The account is a column of every row, so the filter's own condition on it holds as it came.
    const auto sql = fmt::format(
        "SELECT * FROM (SELECT CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, {} AS DESCRCENTROCUSTO, "
        "CLASSIFCENTROCUSTO, CAST(:{} AS BIGINT) AS CONTACTB FROM CENTROCUSTO{}) T_T WHERE ({}) ORDER BY "
        "T_T.CODIGOEMPRESA, T_T.CODIGOCENTROCUSTO",
        ExpressaoTextoCentroCusto({}), kParametroConta, restricao.empty() ? "" : " WHERE " + restricao,
        filtro);
    // The account goes in front of the filter's values, in line with the parameter's place in the
    // SQL.
    std::vector<Variant> todos{Variant(conta)};
    todos.insert(todos.end(), valores.begin(), valores.end());
    auto& ds = CDS();
    ds.Abrir(sessao.GetConexao(), sql, todos);
    ds.SetIndexFieldNames(ordem.empty() ? std::string_view("DESCRCENTROCUSTO;CODIGOCENTROCUSTO") : ordem);
}

// A lookup of its own, over a table the cost-centre register owns.
static const fw::RegistrarCadastro<TVornDCCentroCustoLctoGer> regDCCentroCustoLctoGer{
    "TVornDCCentroCustoLctoGer", MontarDeclaracaoDCCentroCustoLctoGer()};

} // namespace vorn
