/*
 * Builds the exceptions that carry, beside the message kept by ENError, what the screen needs to
 * react: a field, a parameter, or a link to other records.
 */
#include "framework/messages/Excecoes.h"

namespace fw {

EnField::EnField(std::string campo, std::string mensagem) : ENError(mensagem), campo_(std::move(campo)) {}

// The list is read three times, so it is copied, not moved. at(0) runs first and raises
// std::out_of_range on an empty list, before front() or begin() + 1 could touch it.
EnField::EnField(std::vector<FalhaCampo> falhas)
    : ENError(falhas.at(0).mensagem), campo_(falhas.front().campo),
      outras_(falhas.begin() + 1, falhas.end()) {}

std::vector<FalhaCampo> EnField::Falhas() const {
    std::vector<FalhaCampo> falhas{{campo_, what()}};
    falhas.insert(falhas.end(), outras_.begin(), outras_.end());
    return falhas;
}

EnParam::EnParam(std::string item, std::string mensagem) : ENError(mensagem), item_(std::move(item)) {}

EnLinkDM::EnLinkDM(std::string mensagem, std::string classe, ModoLink modo, std::string filtro)
    : ENError(mensagem), classe_(std::move(classe)), modo_(modo), filtro_(std::move(filtro)) {}

EnLinkDP::EnLinkDP(std::string mensagem, std::string classe,
                   std::vector<std::pair<std::string, std::string>> pares)
    : ENError(mensagem), classe_(std::move(classe)), pares_(std::move(pares)) {}

EnOperacaoCancelada::EnOperacaoCancelada(std::string mensagem) : ENError(mensagem) {}

void Abort() {
    throw EAbort();
}

} // namespace fw
