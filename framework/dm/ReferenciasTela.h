#pragma once
// What a maintenance screen does about the values its rows name and the values its rows are:
//  - a link field (its dictionary type looks its values up in a register) holds only a value that register
//    has, checked when the row is posted and again when it is saved, in every mode, with the type's own
//    message; a field left out is registered with the reason (RegistrarLigacaoLivre);
//  - a row of a register whose lookup lists a type is a value others name: deleting it asks the
//    "where is it used" service (UsosReferencia), which refuses naming the first use or takes the rows that
//    belong to it along, inside the saving transaction.

#include "framework/data/TnClientDataSet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class TnDMClientDataSet;
struct DeclaracaoTela;

// A link field of a table whose value need not be a row of its lookup, and why (a code its own screen
// checks, a value that stands for none).
struct LigacaoLivreDef {
    std::string tabela;
    std::string campo;
    std::string motivo;
    // The values that stand for none, every other value being checked; empty: the field is not checked.
    std::vector<Variant> nenhum;
};

// Leaves the field out of the link check while this object lives (the owning library stays loaded). Raises
// ENError without a reason.
class RegistrarLigacaoLivre {
public:
    explicit RegistrarLigacaoLivre(LigacaoLivreDef ligacao);
    ~RegistrarLigacaoLivre();
    RegistrarLigacaoLivre(const RegistrarLigacaoLivre&) = delete;
    RegistrarLigacaoLivre& operator=(const RegistrarLigacaoLivre&) = delete;

private:
    std::uint64_t marca_;
};

// What is registered for the table's field; nullopt when every value of it is checked.
std::optional<LigacaoLivreDef> LigacaoLivre(std::string_view tabela, std::string_view campo);

// A value named outside a screen (a process's panel item): true when the register behind the lookup class
// has no row with these key values (column, value) that meets `condicao` (a condition of the lookup written
// by code, never user text; empty: none); false when it has one or there is no register or table to look in.
bool FaltaNaConsulta(Sessao& sessao, const std::string& classe,
                     const std::vector<std::pair<std::string, Variant>>& chaves,
                     std::string_view condicao = {});

// Raises EnField on the first link field of the row being posted whose value its lookup does not have.
// A field the screen's own rules already found in its register during this post is not read again.
void ChecarLigacoesTela(TnDMClientDataSet& tela);

// A stored value of a link field its lookup does not have.
struct LigacaoSemValor {
    std::string campo;
    Variant valor;
};

// The stored rows of a register's table checked as the post checks a row (the same fields, lookups and left
// out values), one query per link field: the values their lookups lack, in order, at most `limite` each.
std::vector<LigacaoSemValor> LigacoesSemValorGravadas(Sessao& sessao, const DeclaracaoTela& declaracao,
                                                      std::size_t limite = 5);

// The same for a new or changed row in the saving transaction, from its saved values; on PostgreSQL the
// rows found stay locked against deletes until the transaction ends.
void ChecarLigacoesGravacaoTela(TnDMClientDataSet& tela, const Alteracao& alteracao, bool inserindo);

// Called by a screen's rules while the row is being posted, right after they read the link field's current
// value in its register and found it: the post's link check leaves that value out.
void LigacaoConferidaNaTela(TnDMClientDataSet& tela, std::string_view campo);

// At the start of each post: forgets what an earlier post of any screen found.
void IniciarConferenciaLigacoesTela(TnDMClientDataSet& tela);

// A bulk writer's module (ModoGravacaoEmLote), between these two: its rows are saved in chunks inside the
// run's one transaction and never undone on screen, so a row's links are checked at its post in that
// transaction, as its save checks them, and what was found there answers the save's check and the next
// rows' by the fields' positions (no lookup by name, no query) while the transaction keeps its reads. Each
// call of the first needs one of the second.
void IniciarLigacoesEmLote(TnDMClientDataSet& tela);
void EncerrarLigacoesEmLote(TnDMClientDataSet& tela);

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
