/*
 * Resolves typed account text by trying three readings in order: federal registration, whole
 * number, then nickname, storing the first that fits. The other function writes text with the
 * field's OnSetText hook detached, so that hook cannot run again during the write.
 */
#include "entries/journal/VornLctoCtbDigitacao_U.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/ProcuraConta.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <charconv>
#include <cstdint>

namespace vorn {

void DigitarContaLctoCtb(fw::Sessao& sessao, fw::TnField& campo, const std::string& texto, int empresa) {
    if (texto.empty() || texto == "0") {
        campo.Clear();
        return;
    }
    auto& con = sessao.GetConexao();
    // Tried before the numeric reading, so an all-digit CNPJ/CPF that matches an account is not
    // stored as a reduced code.
    if (const auto conta = fw::VerificarContaCtbInscrFederal(con, empresa, texto)) {
        campo.SetValue(fw::Variant(static_cast<long long>(*conta)));
        return;
    }
    const auto limpo = fw::Trim(texto);
    if (limpo.empty()) throw fw::EnField(campo.Nome(), kApelidoInexistenteLctoCtb);
    std::int64_t numero = 0;
    const auto [fim, erro] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), numero);
    // The number must use up the whole trimmed text: "12a" stops at the "a" and a value beyond 64
    // bits sets erro, so both go to the nickname search.
    if (erro != std::errc() || fim != limpo.data() + limpo.size()) {
        const auto conta =
            fw::ProcurarApelido(con, empresa, fw::PegarDadosCfgPlanoEspec(con, empresa).MascGrupos, limpo);
        if (!conta) throw fw::EnField(campo.Nome(), kApelidoInexistenteLctoCtb);
        campo.SetValue(fw::Variant(static_cast<long long>(*conta)));
        return;
    }
    // Texts such as "00" or " 0 " pass the exact "0" test above and are cleared here.
    if (numero == 0)
        campo.Clear();
    else
        campo.SetValue(fw::Variant(static_cast<long long>(numero)));
}

void GravarTextoLctoCtb(fw::TnField& campo, const std::string& texto) {
    // Setting the hook hands back the previous one, which must be restored on the exception path
    // too or the field would lose it.
    auto gancho = campo.SetOnSetText(nullptr);
    try {
        campo.SetText(texto);
    } catch (...) {
        campo.SetOnSetText(std::move(gancho));
        throw;
    }
    campo.SetOnSetText(std::move(gancho));
}

} // namespace vorn
