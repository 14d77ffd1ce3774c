// The card platform's codes as dictionary entries: fields named so look their values up in the platform's
// registers (brands, acquirers, payment forms).

#include "framework/data/Dicionario.h"

namespace vorn {
namespace {

void RegistrarCodigoEquals(const char* nome, const char* caption, const char* hint) {
    // The library may be opened again in one process.
    if (fw::AcharDefinicao(nome)) return;
    fw::RegistrarDefinicao(nome, {.caption = caption,
                                  .hint = hint,
                                  .tipo = fw::TipoCampo::Smallint,
                                  .tamanho = 4,
                                  .camposLigacao = nome});
}

const bool registroDicionarioEquals = [] {
    RegistrarCodigoEquals("CODIGOOPERADORA", "Operadora", "Informe a operadora");
    RegistrarCodigoEquals("CODIGOBANDEIRA", "Bandeira", "Informe a bandeira");
    RegistrarCodigoEquals("CODIGOPAGAMENTO", "Forma Pagamento", "Informe a forma de pagamento");
    return true;
}();

} // namespace
} // namespace vorn
