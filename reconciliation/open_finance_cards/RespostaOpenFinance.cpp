#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"

#include "framework/base/Calendario.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

#include <cmath>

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

const nlohmann::json& ListaMembroOpenFinance(const nlohmann::json& objeto, const char* nome) {
    const auto& lista = MembroOpenFinance(objeto, nome, &nlohmann::json::is_array, "uma lista");
    for (const auto& elemento : lista)
        if (!elemento.is_object())
            throw ERespostaOpenFinance(
                fmt::format("Um elemento de \"{}\" da resposta do serviço não é um objeto", nome));
    return lista;
}

std::string TextoOuNuloOpenFinance(const nlohmann::json& objeto, const char* nome) {
    if (!objeto.is_object()) throw ERespostaOpenFinance("A resposta do serviço não é um objeto JSON");
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null()) return {};
    return TextoOpenFinance(objeto, nome);
}

const nlohmann::json* ObjetoOpcionalOpenFinance(const nlohmann::json& objeto, const char* nome) {
    if (!objeto.is_object()) throw ERespostaOpenFinance("A resposta do serviço não é um objeto JSON");
    const auto it = objeto.find(nome);
    if (it == objeto.end() || it->is_null()) return nullptr;
    return &MembroOpenFinance(objeto, nome, &nlohmann::json::is_object, "um objeto");
}

fw::Decimal ValorOpenFinance(const nlohmann::json& objeto, const char* nome) {
    const auto& valor = MembroOpenFinance(objeto, nome, &nlohmann::json::is_number, "um número");
    if (valor.is_number_float() && !std::isfinite(valor.get<double>()))
        throw ERespostaOpenFinance(
            fmt::format("O campo \"{}\" da resposta do serviço não é um número", nome));
    return fw::JsonParaVariant(valor).AsDecimal();
}

fw::Data DataTransacaoOpenFinance(const nlohmann::json& objeto, const char* nome) {
    const auto texto = TextoOpenFinance(objeto, nome);
    try {
        return fw::LerISO8601(texto, false).GetData();
    } catch (const std::exception&) {
        throw ERespostaOpenFinance(fmt::format("O campo \"{}\" da resposta do serviço não é uma data: {}",
                                               nome, fw::CortarUTF8(texto, 40)));
    }
}

} // namespace vorn
