#pragma once
// The sales order that credentials an establishment on the card platform, and its one serialiser: every
// member written, empty texts included, keys in the platform's order and spelling ("cellPhoneNumer").

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TAddress {
    std::string address;
    std::string CEP;
    std::string city;
    std::string complement;
    int countryId = 1;
    std::string neighborhood;
    std::string number;
    std::string state;
};

struct TFranchise {
    std::string documentNumber;
    int franchiseType = 0;
    std::string ownerEmail;
    std::string tradeName;
};

struct TContacts {
    std::string cellPhoneNumer;
    std::string email;
    bool main = true;
    std::string name;
    std::string phoneNumber;
    int type = 1;
};

struct TEstablishments {
    std::string companyName;
    std::string documentNumber;
    std::string tradeName;
};

struct TRequirements {
    int requirementId = 0;
    std::string value;
};

struct TServices {
    int amountOfRetroactiveDays = 0;
    bool includeRetroactive = false;
    int productId = 0;
    std::vector<TRequirements> requirements;
};

struct TModules {
    int maximumNumberOfProducts = 0;
    int moduleId = 1;
    int pinpadsQuantity = 0;
    int salesAutomationId = 0;
    std::vector<TServices> services;
};

struct TVornJsonCredenciamento {
    TAddress address;
    bool allowEditEstablishments = false;
    std::string cnae;
    std::string companyName;
    std::vector<TContacts> contacts;
    std::string documentNumber;
    std::vector<TEstablishments> establishments;
    std::string externalIdentifier;
    TFranchise franchise;
    int maximumNumberOfEstablishments = 1;
    std::vector<TModules> modules;
    std::int64_t partnerId = 0;
    std::int64_t salesChannelId = 0;
    std::int64_t salesOfferId = 0;
    int salesOrderCategoryId = 1;
    std::string sellerMail;
    std::string sellerName;
    std::string tradeName;
};

nlohmann::ordered_json JsonCredenciamento(const TVornJsonCredenciamento& documento);
// The document as sent; a text that is not valid UTF-8 goes with its bad bytes replaced.
std::string ObjetoParaJson(const TVornJsonCredenciamento& documento);

// The name sent as the company's: the trade name (else the legal name) cut so that " - " and the owner's
// CNPJ digits follow within 50 characters; without room, the digits alone cut to 50.
std::string MontarRazaoSocial(std::string_view nomeFantasia, std::string_view nomeEstab,
                              std::string_view cnpjDono);
// Letters and digits only (activity code, postal code).
std::string SomenteLetrasDigitos(std::string_view texto);

} // namespace vorn
