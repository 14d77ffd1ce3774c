/*
 * Turns a process declaration into menu actions and empty result datasets. A field with a written
 * type is added as declared, while one without goes through ResolverDefinicao, where the
 * declaration's own caption, format and nature field win over the dictionary's.
 */
#include "framework/dm/DeclaracaoProcesso.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"

#include <fmt/format.h>

namespace fw {

GeradorAcoes AcoesDoProcesso(const DeclaracaoProcesso& declaracao, std::string classe) {
    return AcoesDasEntradas(declaracao.menus, std::move(classe), declaracao.verificaSelecao);
}

void CriarResultado(const ResultadoProcesso& resultado, TnClientDataSet& ds) {
    ds.SetNome(resultado.nome);
    for (const auto& campo : resultado.campos) {
        if (campo.tipo != TipoCampo::Desconhecido) {
            auto& f = ds.AddField(campo.nome, campo.tipo, campo.tamanho, campo.escala);
            if (!campo.caption.empty()) f.SetDisplayLabel(campo.caption);
            if (!campo.formato.empty()) f.SetDisplayFormat(campo.formato);
            f.SetCampoNatureza(campo.campoNatureza);
            continue;
        }
        CampoTela comoTela{.nome = campo.nome, .dicionario = campo.dicionario};
        if (!campo.caption.empty()) comoTela.caption = campo.caption;
        const auto def = ResolverDefinicao(comoTela);
        const bool decimal =
            def.tipo == TipoCampo::BCD || def.tipo == TipoCampo::FMTBcd || def.tipo == TipoCampo::Currency;
        // The size argument is digits for a decimal and characters for a text. A decimal of
        // precision 18 and scale 2 passes 18 and 2; a text, or a decimal whose precision is 0,
        // passes scale -1 to keep the type's own.
        auto& f = ds.AddField(campo.nome, def.tipo, decimal ? def.precisao : def.tamanho,
                              decimal && def.precisao > 0 ? def.escala : -1);
        if (!def.caption.empty()) f.SetDisplayLabel(def.caption);
        if (!def.displayFormat.empty()) f.SetDisplayFormat(def.displayFormat);
        // Must follow the dictionary's format, so that the declared one replaces it.
        if (!campo.formato.empty()) f.SetDisplayFormat(campo.formato);
        f.SetCampoNatureza(campo.campoNatureza.empty() ? def.campoNatureza : campo.campoNatureza);
    }
    ds.CreateDataSet();
    // Checking here makes a misspelt card field fail when the dataset is created, not when a card
    // is first used.
    if (resultado.cartoesFiltro && !ds.FindField(resultado.cartoesFiltro->campo))
        throw ENError(fmt::format("{}: os cartões filtram pelo campo {}, que o resultado não tem",
                                  resultado.nome, resultado.cartoesFiltro->campo));
}

} // namespace fw
