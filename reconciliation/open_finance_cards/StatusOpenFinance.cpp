#include "reconciliation/open_finance_cards/StatusOpenFinance.h"

#include "framework/data/Dicionario.h"

namespace vorn {
namespace {

// An establishment is never written 4; its inactive connection (3) is sent again like an expired consent.
constexpr const char* kListaStatusCadastroEmpresa =
    "Não Cadastrada=0;Aguardando Consentimento=1;Cadastrada=2;Consentimento expirado (reenviar)=3;"
    "Cancelado Usuário=5";
constexpr const char* kListaStatusContaOpenFinance =
    "Aguardando Consentimento=1;Cadastrada=2;Consentimento expirado (reenviar)=3;Cancelado/Inativado=4";

void RegistrarStatusOpenFinance(const char* nome, const char* lista) {
    // The library may be opened again in one process.
    if (fw::AcharDefinicao(nome)) return;
    fw::RegistrarDefinicao(nome,
                           {.caption = "Status", .tipo = fw::TipoCampo::Smallint, .listaValores = lista});
}

const bool registroStatusOpenFinance = [] {
    RegistrarStatusOpenFinance(kDicStatusCadastroEmpresa, kListaStatusCadastroEmpresa);
    RegistrarStatusOpenFinance(kDicStatusContaOpenFinance, kListaStatusContaOpenFinance);
    return true;
}();

} // namespace
} // namespace vorn
