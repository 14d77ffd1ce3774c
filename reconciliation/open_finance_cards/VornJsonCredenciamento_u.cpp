/*
 * Turns a filled sales order into compact JSON text and prepares some of the texts that go into
 * it. ObjetoParaJson serialises the tree that JsonCredenciamento builds; that tree nests one
 * helper per member type, down to modules, their services and their requirements.
 * MontarRazaoSocial and SomenteLetrasDigitos stand apart: neither serialiser calls them, so names
 * and codes must be prepared before the document is built. Nothing here keeps state.
 */
#include "reconciliation/open_finance_cards/VornJsonCredenciamento_u.h"

#include "framework/base/Texto.h"

#include <cctype>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoRazaoSocialEquals = 50;

// A braced list of pairs that each start with a string becomes a JSON object. ordered_json keeps
// the pairs as listed, where plain json would sort the keys, so moving a line here changes the
// text sent.
nlohmann::ordered_json JsonEndereco(const TAddress& a) {
    return {{"address", a.address},     {"CEP", a.CEP},
            {"city", a.city},           {"complement", a.complement},
            {"countryId", a.countryId}, {"neighborhood", a.neighborhood},
            {"number", a.number},       {"state", a.state}};
}

nlohmann::ordered_json JsonFranquia(const TFranchise& f) {
    return {{"documentNumber", f.documentNumber},
            {"franchiseType", f.franchiseType},
            {"ownerEmail", f.ownerEmail},
            {"tradeName", f.tradeName}};
}

nlohmann::ordered_json JsonContato(const TContacts& c) {
    return {{"cellPhoneNumer", c.cellPhoneNumer}, {"email", c.email}, {"main", c.main}, {"name", c.name},
            {"phoneNumber", c.phoneNumber},       {"type", c.type}};
}

nlohmann::ordered_json JsonEstabelecimento(const TEstablishments& e) {
    return {{"companyName", e.companyName}, {"documentNumber", e.documentNumber}, {"tradeName", e.tradeName}};
}

nlohmann::ordered_json JsonServico(const TServices& s) {
    // Starting from array() makes a service without requirements give [] instead of null.
    auto requisitos = nlohmann::ordered_json::array();
    for (const auto& r : s.requirements)
        requisitos.push_back({{"requirementId", r.requirementId}, {"value", r.value}});
    return {{"amountOfRetroactiveDays", s.amountOfRetroactiveDays},
            {"includeRetroactive", s.includeRetroactive},
            {"productId", s.productId},
            {"requirements", requisitos}};
}

nlohmann::ordered_json JsonModulo(const TModules& m) {
    auto servicos = nlohmann::ordered_json::array();
    for (const auto& s : m.services)
        servicos.push_back(JsonServico(s));
    return {{"maximumNumberOfProducts", m.maximumNumberOfProducts},
            {"moduleId", m.moduleId},
            {"pinpadsQuantity", m.pinpadsQuantity},
            {"salesAutomationId", m.salesAutomationId},
            {"services", servicos}};
}

// Applies f to each item in order; an empty vector gives [], not null.
template <class T, class F> nlohmann::ordered_json ListaJsonCredenciamento(const std::vector<T>& itens, F f) {
    auto lista = nlohmann::ordered_json::array();
    for (const auto& item : itens)
        lista.push_back(f(item));
    return lista;
}

} // namespace

nlohmann::ordered_json JsonCredenciamento(const TVornJsonCredenciamento& d) {
    return {{"address", JsonEndereco(d.address)},
            {"allowEditEstablishments", d.allowEditEstablishments},
            {"cnae", d.cnae},
            {"companyName", d.companyName},
            {"contacts", ListaJsonCredenciamento(d.contacts, JsonContato)},
            {"documentNumber", d.documentNumber},
            {"establishments", ListaJsonCredenciamento(d.establishments, JsonEstabelecimento)},
            {"externalIdentifier", d.externalIdentifier},
            {"franchise", JsonFranquia(d.franchise)},
            {"maximumNumberOfEstablishments", d.maximumNumberOfEstablishments},
            {"modules", ListaJsonCredenciamento(d.modules, JsonModulo)},
            {"partnerId", d.partnerId},
            {"salesChannelId", d.salesChannelId},
            {"salesOfferId", d.salesOfferId},
            {"salesOrderCategoryId", d.salesOrderCategoryId},
            {"sellerMail", d.sellerMail},
            {"sellerName", d.sellerName},
            {"tradeName", d.tradeName}};
}

std::string ObjetoParaJson(const TVornJsonCredenciamento& documento) {
    return JsonCredenciamento(documento).dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
}

std::string MontarRazaoSocial(std::string_view nomeFantasia, std::string_view nomeEstab,
                              std::string_view cnpjDono) {
    // A trade name of blanks only counts as missing, but a used one keeps its own outer blanks.
    const auto base = fw::Trim(nomeFantasia).empty() ? std::string(nomeEstab) : std::string(nomeFantasia);
    // A 14-digit CNPJ makes a 17-character suffix, which leaves 33 for the name. An owner without
    // digits still adds the bare " - ", leaving 47.
    const auto sufixo = " - " + fw::LimparStrToInteger(cnpjDono);
    if (sufixo.size() < kTamanhoRazaoSocialEquals)
        return fw::CortarUTF8(base, kTamanhoRazaoSocialEquals - sufixo.size()) + sufixo;
    // Reached only from 47 digits on; substr(3) drops the " - ".
    return fw::CortarUTF8(sufixo.substr(3), kTamanhoRazaoSocialEquals);
}

std::string SomenteLetrasDigitos(std::string_view texto) {
    std::string r;
    // The unsigned char matters: isalnum is undefined for negative values, which bytes of accented
    // letters can be as plain char. "6201-5/01" gives "6201501".
    for (const unsigned char c : texto)
        if (std::isalnum(c)) r += static_cast<char>(c);
    return r;
}

} // namespace vorn
