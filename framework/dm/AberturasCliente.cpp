/*
 * Keeps a per-thread chain of collectors, linked through anterior_, and appends each request to
 * the innermost one.
 */
#include "framework/dm/AberturasCliente.h"

#include <utility>

namespace fw {
namespace {

thread_local ColetorAberturas* tColetorAberturas = nullptr;

} // namespace

ColetorAberturas::ColetorAberturas() : anterior_(tColetorAberturas) {
    tColetorAberturas = this;
}

ColetorAberturas::~ColetorAberturas() {
    // Collectors must end in reverse order of creation, on their own thread, or the chain points
    // at a dead one.
    tColetorAberturas = anterior_;
}

std::vector<PedidoAbertura> ColetorAberturas::Retirar() {
    return std::exchange(pedidos_, {});
}

bool PedirAberturaNoCliente(PedidoAbertura pedido) {
    if (!tColetorAberturas) return false;
    tColetorAberturas->pedidos_.push_back(std::move(pedido));
    return true;
}

} // namespace fw
