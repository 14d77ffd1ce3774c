#pragma once
// What a user may type in the debit and credit account of an entry: the account's reduced code, its
// nickname, or a client's or supplier's CNPJ/CPF. Both entry screens (desktop and web) read it the same way.

#include <string>

namespace fw {
class Sessao;
class TnField;
} // namespace fw

namespace vorn {

inline constexpr const char* kApelidoInexistenteLctoCtb = "Não existe conta contábil com este apelido!";

// "0" or nothing clears the account; an unknown nickname or a blank text raises EnField on the field and
// leaves it as it was.
void DigitarContaLctoCtb(fw::Sessao& sessao, fw::TnField& campo, const std::string& texto, int empresa);

// Stores the text as the field's own conversion does, past any OnSetText hook.
void GravarTextoLctoCtb(fw::TnField& campo, const std::string& texto);

} // namespace vorn
