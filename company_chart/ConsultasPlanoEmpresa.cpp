/*
 * Takes a lookup's filter text apart, lets a caller remove conditions by field, and puts the rest
 * together again. SepararCondicoes gives each condition the slice of the value list that its
 * parameters use, RetirarCondicao takes conditions out of that list, and JuntarCondicoes rebuilds
 * text and values side by side. Values are matched to parameters by position alone, so a condition
 * and its values must move together. InteiroDaCondicao turns a removed condition's value into a
 * number. The dialog and the web field list do not depend on the splitting.
 */
#include "company_chart/ConsultasPlanoEmpresa.h"

#include "framework/base/Erros.h"
#include "framework/db/EscapesSQL.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

// `i` is the position of the space before the word, and the match covers five characters: space,
// AND in any case, space. The length test comes first because it keeps the reads at i and i + 4
// inside the text.
bool PalavraAndConsultasPlano(std::string_view texto, std::size_t i) {
    return i + 5 <= texto.size() && texto[i] == ' ' && texto[i + 4] == ' ' &&
           fw::MaiusculasAscii(texto.substr(i + 1, 3)) == "AND";
}

// The first column the condition names: past "(" and function names, without the alias.
std::string CampoDaCondicaoConsultasPlano(std::string_view texto) {
    // For "UPPER(P.DESCRCONTA) LIKE :p" the scan passes UPPER because "(" follows it, reads
    // "P.DESCRCONTA" as one name, and returns DESCRCONTA.
    std::size_t i = 0;
    while (i < texto.size()) {
        if (!fw::EhInicioIdentificador(texto[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < texto.size() && (fw::EhCaractereIdentificador(texto[j]) || texto[j] == '.'))
            ++j;
        const auto nome = texto.substr(i, j - i);
        if (j < texto.size() && texto[j] == '(') {
            i = j; // a function: its argument names the column
            continue;
        }
        const auto ponto = nome.rfind('.');
        return fw::MaiusculasAscii(ponto == std::string_view::npos ? nome : nome.substr(ponto + 1));
    }
    // No identifier outside a function name was found, so the condition gets an empty field and a
    // search for a column name will not match it.
    return {};
}

} // namespace

// "A = :p1 AND (B = :p2 OR C = :p3)" with three values gives two conditions: A with the first
// value, and the parenthesised one with field B and the other two.
std::vector<CondicaoConsulta> SepararCondicoes(std::string_view filtro,
                                               const std::vector<fw::Variant>& valores) {
    std::vector<CondicaoConsulta> condicoes;
    // `usados` counts the values already given to closed conditions, and `parametros` those met in
    // the condition still open. Their sum is the end of the open condition's slice.
    std::size_t usados = 0;
    std::size_t inicio = 0;
    int nivel = 0;
    std::size_t parametros = 0;
    // Closes the condition that runs from `inicio` up to `fim`. The count is checked before the
    // slice is built, since iterators past the end of `valores` would be undefined behaviour. A
    // blank stretch adds no condition, so an empty filter with no values gives an empty list.
    const auto fechar = [&](std::size_t fim) {
        const auto texto = filtro.substr(inicio, fim - inicio);
        const auto limpo = texto.find_first_not_of(' ');
        if (limpo != std::string_view::npos) {
            if (usados + parametros > valores.size())
                throw fw::ENError("Filtro da consulta com mais parâmetros que valores");
            CondicaoConsulta c{
                .texto = std::string(texto.substr(limpo)),
                .valores = {valores.begin() + static_cast<std::ptrdiff_t>(usados),
                            valores.begin() + static_cast<std::ptrdiff_t>(usados + parametros)},
                .campo = CampoDaCondicaoConsultasPlano(texto)};
            while (!c.texto.empty() && c.texto.back() == ' ')
                c.texto.pop_back();
            condicoes.push_back(std::move(c));
        }
        usados += parametros;
        parametros = 0;
    };
    for (std::size_t i = 0; i < filtro.size();) {
        // A stretch reported as inert is jumped over whole, so an AND, a parenthesis or a colon
        // inside it changes neither the split nor the counts.
        if (const auto fim = fw::FimTrechoInerte(filtro, i); fim != i) {
            i = fim;
            continue;
        }
        const char c = filtro[i];
        if (c == '(') ++nivel;
        if (c == ')') --nivel;
        // Only a single colon followed by a name counts. In a cast such as X::INTEGER the first
        // colon is followed by another colon and the second is preceded by one, so neither is
        // taken for a parameter.
        if (c == ':' && i + 1 < filtro.size() && fw::EhInicioIdentificador(filtro[i + 1]) &&
            (i == 0 || filtro[i - 1] != ':')) {
            ++parametros; // the framework names each value once
            // Stops on the last character of the name; the common step at the end of the loop
            // moves past it.
            while (i + 1 < filtro.size() && fw::EhCaractereIdentificador(filtro[i + 1]))
                ++i;
        } else if (nivel == 0 && PalavraAndConsultasPlano(filtro, i)) {
            fechar(i);
            inicio = i + 5;
            i += 5;
            continue;
        }
        ++i;
    }
    // The last condition has no AND after it, so it is closed here.
    fechar(filtro.size());
    // `fechar` raises when values run short; this catches the opposite case, values left over
    // after the last condition.
    if (usados != valores.size()) throw fw::ENError("Filtro da consulta com menos parâmetros que valores");
    return condicoes;
}

// Both outputs are overwritten, and an empty list leaves them empty. The order of the list is
// kept, so the nth parameter in the text still meets the nth value.
void JuntarCondicoes(const std::vector<CondicaoConsulta>& condicoes, std::string& texto,
                     std::vector<fw::Variant>& valores) {
    texto.clear();
    valores.clear();
    for (const auto& c : condicoes) {
        texto += (texto.empty() ? "" : " AND ") + c.texto;
        valores.insert(valores.end(), c.valores.begin(), c.valores.end());
    }
}

// Each condition on the field is removed, including those with no value or several. An empty
// result therefore does not prove that nothing was taken out.
std::optional<fw::Variant> RetirarCondicao(std::vector<CondicaoConsulta>& condicoes, std::string_view campo) {
    std::optional<fw::Variant> valor;
    const auto nome = fw::MaiusculasAscii(campo);
    std::erase_if(condicoes, [&](const CondicaoConsulta& c) {
        if (c.campo != nome) return false;
        // The value is copied out here because its condition is about to be erased.
        if (!valor && c.valores.size() == 1) valor = c.valores.front();
        return true;
    });
    return valor;
}

bool ModulosDoEscritorio(const std::set<int>& modulos) {
    return modulos.count(static_cast<int>(fw::ModuloSistema::Mesto)) > 0 ||
           modulos.count(static_cast<int>(fw::ModuloSistema::Veska)) > 0;
}

void MostrarDescricaoCompleta(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta,
                              const std::string& titulo) {
    const auto descricao =
        sessao.SQL().PegarValorCampo("PLANOESPECDESCR", "DESCRCOMPLCONTA",
                                     "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta});
    // ShowDialogMemo is given no session, so the scope on `sessao` has to be open around the call.
    fw::EscopoSessao escopo(sessao);
    fw::ShowDialogMemo(titulo, descricao.IsNull() ? std::string("\r\n") : descricao.AsString());
}

// Accepts what RetirarCondicao returns as it is. Absent, null and non-numeric values all give 0,
// so a caller cannot tell them from a real 0.
std::int64_t InteiroDaCondicao(const std::optional<fw::Variant>& valor) {
    if (!valor || valor->IsNull()) return 0;
    try {
        return valor->AsInt64();
    } catch (const std::exception&) {
        return 0; // not a number
    }
}

// In `listaValores` each pair is the label shown and then the stored value: a TIPOCONTA of 2
// appears as A.
std::vector<fw::CampoTela> CamposContaConsultaWeb() {
    using fw::CampoDefinido;
    using fw::TipoCampo;
    return {{.nome = "CODIGOEMPRESA", .required = true},
            CampoDefinido("CONTACTB", {.caption = "Código da Conta",
                                       .tipo = TipoCampo::Largeint,
                                       .tamanho = 14,
                                       .required = true,
                                       .mensagemErro = "Conta contábil inválida!"}),
            CampoDefinido("TIPOCONTA",
                          {.caption = "S/A", .tipo = TipoCampo::Smallint, .listaValores = "S=1;A=2"}),
            CampoDefinido("DESCRCONTA", {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 85}),
            CampoDefinido("DESCRCONTAAUX",
                          {.caption = "Classificação / Descrição", .tipo = TipoCampo::String, .tamanho = 90}),
            CampoDefinido(
                "APELIDOCONTA",
                {.caption = "Apelido Conta", .tipo = TipoCampo::String, .tamanho = 30, .upperCase = true}),
            CampoDefinido(
                "CLASSIFCONTA",
                {.caption = "Classificação", .tipo = TipoCampo::String, .tamanho = 30, .visible = false}),
            CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                        .tipo = TipoCampo::String,
                                        .tamanho = 1,
                                        .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                        .visible = false}),
            CampoDefinido("TIPOCONTROLECONTABIL", {.caption = "Tipo de Controle Contábil",
                                                   .tipo = TipoCampo::String,
                                                   .tamanho = 2,
                                                   .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF"})};
}

} // namespace vorn
