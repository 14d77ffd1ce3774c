#pragma once
// What a user types where an account is asked for, turned into the account of the company chart
// (PLANOESPEC): a nickname (or a classification), a client's or supplier's CNPJ/CPF, or a client's or
// supplier's name. Callers get the reduced account code, or nothing when the text names no account; every
// typed text reaches the database as a bound parameter.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class Conexao;

// The account whose nickname (APELIDOCONTA, kept in upper case) is the trimmed text in upper case; when no
// account has it and the text is a classification ("1.1.1.1"), the account with that classification laid
// out by its group's mask ("1.1.1.01"), or as typed when the group has no usable mask. Among accounts that
// share a nickname, analytic accounts come first, then the lowest code. Nothing for a blank text.
std::optional<std::int64_t> ProcurarApelido(Conexao& con, int empresa,
                                            const std::optional<std::array<std::string, 9>>& mascGrupos,
                                            std::string_view apelido);

// When the text is a valid CNPJ or CPF (digits, with or without its punctuation) of a registered person,
// that person's client account, or else its supplier account, as the company reserves them (its person
// group or its own PESSOACONTACTB), provided the account is in the company chart. Nothing for any other
// text, so that the caller goes on reading it as a code or a nickname.
std::optional<std::int64_t> VerificarContaCtbInscrFederal(Conexao& con, int empresa, std::string_view texto);

// The account of the person whose name holds the text, ignoring case and accents: persons whose whole name
// is the text come first, then the others by name. The first of them with a client or supplier account in
// the company chart gives it (client first), as VerificarContaCtbInscrFederal does.
std::optional<std::int64_t> VerificarContaCtbRazaoSocial(Conexao& con, int empresa, std::string_view nome);

} // namespace fw
