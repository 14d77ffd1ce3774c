#pragma once
// What a maintenance screen does about the values its rows name and the values its rows are:
//  - a link field (its dictionary type looks its values up in a register) of a type that others name through
//    the "where is it used" service (accounts, cost centres, histories) holds only a value that register
//    has, checked when the row is posted and again when it is saved, in every mode, with the type's own
//    message;
//  - a row of a register whose lookup lists a type is a value others name: deleting it asks the
//    "where is it used" service (UsosReferencia), which refuses naming the first use or takes the rows that
//    belong to it along, inside the saving transaction.

#include "framework/data/TnClientDataSet.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class TnDMClientDataSet;

// A value named outside a screen (a process's panel item): nullopt when the register behind the lookup class
// has a row with these key values (column, value), or when there is no register or table to look in; else
// the message that register gives for its last key field (possibly empty).
std::optional<std::string> FaltaNaConsulta(Sessao& sessao, const std::string& classe,
                                           const std::vector<std::pair<std::string, Variant>>& chaves);

// Raises EnField on the first link field of the row being posted whose value its lookup does not have.
// A field the screen's own rules already found in its register during this post is not read again.
void ChecarLigacoesTela(TnDMClientDataSet& tela);

// The same for a new or changed row in the saving transaction, from its saved values; on PostgreSQL the
// rows found stay locked against deletes until the transaction ends.
void ChecarLigacoesGravacaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao, bool inserindo);

// Called by a screen's rules while the row is being posted, right after they read the link field's current
// value in its register and found it: the post's link check leaves that value out.
void LigacaoConferidaNaTela(TnDMClientDataSet& tela, std::string_view campo);

// At the start of each post: forgets what an earlier post of any screen found.
void IniciarConferenciaLigacoesTela(TnDMClientDataSet& tela);

// Before the current row leaves the screen: raises EnField on its last key field when a use refuses it.
void ChecarUsosExclusaoTela(TnDMClientDataSet& tela);

// In the saving transaction, before the row's DELETE: refuses (EnField) or deletes the rows that belong to
// it.
void LiberarUsosExclusaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao);

// The same two for a use type the register's lookup does not list (a register whose lookup is another
// library's, or whose key is no dictionary type): `campos` are the row's fields in the order of the type's
// key ("CODIGODRE;CONTADRE").
void ChecarUsoExclusaoTela(TnDMClientDataSet& tela, std::string_view tipo, std::string_view campos);
void LiberarUsoExclusaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao, std::string_view tipo,
                            std::string_view campos);

} // namespace fw
