#pragma once
// The companies a session may work on, and reading the companies a parameter, argument or request names.
// A user who is neither administrator nor exempt sees only the companies listed for it (Usuario::empresas);
// a session without such a list (administrators, exempt users, system and batch runs without a user) sees
// every company.

#include "framework/base/Erros.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;

// A company the session's user may not see: "Sem acesso à empresa N".
class ESemAcessoEmpresa : public ENError {
public:
    explicit ESemAcessoEmpresa(std::int64_t empresa);
    std::int64_t Empresa() const { return empresa_; }

private:
    std::int64_t empresa_;
};

// Codes from `de` to `ate`, both included; a single code has de == ate.
struct FaixaEmpresas {
    std::int64_t de = 0;
    std::int64_t ate = 0;
    friend bool operator==(const FaixaEmpresas&, const FaixaEmpresas&) = default;
};

// Whether a parameter, argument or query name names companies: "empresa", "empresas", "CodigoEmpresa",
// "CodigosEmpresas", "CodigoEmpresaAtiva", with an optional one-letter prefix ("pCodigoEmpresa",
// "ACodigoEmpresa", the global "gCodigoEmpresaAtiva"), any case.
bool NomeDeEmpresas(std::string_view nome);

// The companies a text names: "3", " 3 ", "3.0", "3;4", "3,4", "1..3" and mixes of them; blank items are
// skipped. Raises ENError on any other text.
std::vector<FaixaEmpresas> LerEmpresas(std::string_view texto);
// The same for a JSON value: a whole number, a number with no fraction (3.0), a text as above, null (none)
// or a list of these. Raises ENError on anything else.
std::vector<FaixaEmpresas> LerEmpresasJson(const nlohmann::json& valor);

// Raises ESemAcessoEmpresa for the first company the session's user may not see; a range must lie wholly
// inside the user's companies. Nothing for a session that sees every company.
void ExigirEmpresas(const Sessao& sessao, const std::vector<FaixaEmpresas>& faixas);
// ExigirEmpresas for every member of the JSON value, at any depth, whose name names companies. Nothing is
// read for a session that sees every company.
void ExigirEmpresasNoJson(const Sessao& sessao, const nlohmann::json& valor);

} // namespace fw
