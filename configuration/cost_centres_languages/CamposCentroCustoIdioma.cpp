/*
 * Supplies the field definitions and module set that the cost-centre screens share. Each call
 * returns a fresh value, so a screen can adjust its own copy without affecting the others.
 */
#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"

#include "configuration/cost_centres_languages/MensagensCentroCusto.h"
#include "configuration/cost_centres_languages/TextoCentroCusto.h"

#include <cstdint>

namespace vorn {

fw::TnFieldDefinicao DefinicaoCodigoCentroCusto() {
    // Ten digits, in step with tamanho, and beyond a 32-bit integer, hence the 64-bit type here
    // and in the lower bound.
    constexpr std::int64_t maximo = 9999999999;
    return {.caption = "Centro de Custo",
            .tipo = fw::TipoCampo::Largeint,
            .tamanho = 10,
            .required = true,
            .minimo = fw::Variant(std::int64_t{1}),
            .maximo = fw::Variant(maximo),
            .mensagemErro = std::string(msg::VornSCodigoCentroCustoInvalido)};
}

std::vector<fw::CampoTela> CamposExibicaoCentroCusto() {
    // The list shows type 1 as "S" and type 2 as a blank. DESCRCENTROCUSTO is marked as not coming
    // from the table because its text is built.
    return {
        fw::CampoDefinido(
            "TIPOCENTROCUSTO",
            {.caption = "S/A", .tipo = fw::TipoCampo::Smallint, .tamanho = 1, .listaValores = "S=1; =2"}),
        {.nome = "DESCRCENTROCUSTO",
         .definicao = fw::TnFieldDefinicao{.caption = "Classificação / Descrição",
                                           .tipo = fw::TipoCampo::String,
                                           .tamanho = kTamanhoTextoCentroCusto},
         .daTabela = false},
        fw::CampoDefinido(
            "CLASSIFCENTROCUSTO",
            {.caption = "Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30, .visible = false})};
}

std::set<fw::ModuloSistema> ModulosConsultaCentroCusto() {
    using enum fw::ModuloSistema;
    return {Vorn, Mesto, Lomba, static_cast<fw::ModuloSistema>(13)};
}

} // namespace vorn
