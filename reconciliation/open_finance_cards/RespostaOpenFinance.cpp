#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"

#include <fmt/format.h>

namespace vorn {

const nlohmann::json& MembroOpenFinance(const nlohmann::json& objeto, const char* nome,
                                        bool (nlohmann::json::*tipo)() const, const char* tipoEsperado) {
    if (!objeto.is_object()) throw ERespostaOpenFinance("A resposta do serviço não é um objeto JSON");
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        throw ERespostaOpenFinance(fmt::format("A resposta do serviço não traz o campo \"{}\"", nome));
    if (!((*it).*tipo)())
        throw ERespostaOpenFinance(
            fmt::format("O campo \"{}\" da resposta do serviço não é {}", nome, tipoEsperado));
    return *it;
}

std::string TextoOpenFinance(const nlohmann::json& objeto, const char* nome) {
    return MembroOpenFinance(objeto, nome, &nlohmann::json::is_string, "um texto").get<std::string>();
}

std::int64_t InteiroOpenFinance(const nlohmann::json& objeto, const char* nome) {
    return MembroOpenFinance(objeto, nome, &nlohmann::json::is_number_integer, "um número inteiro")
        .get<std::int64_t>();
}

bool LogicoOpenFinance(const nlohmann::json& objeto, const char* nome) {
    return MembroOpenFinance(objeto, nome, &nlohmann::json::is_boolean, "lógico").get<bool>();
}

const nlohmann::json& ListaOpenFinance(const nlohmann::json& dados) {
    if (!dados.is_array())
        throw ERespostaOpenFinance("O campo \"data\" da resposta do serviço não é uma lista");
    for (const auto& elemento : dados)
        if (!elemento.is_object())
            throw ERespostaOpenFinance("Um elemento de \"data\" da resposta do serviço não é um objeto");
    return dados;
}

} // namespace vorn
