#pragma once
// Where a value of a dictionary type is used: every table that names an account, a cost centre, a history
// ... registers its columns here, by the type, from the unit that owns the table. A delete of the value asks
// this service first: a use that must not vanish refuses the delete naming itself; rows that belong to the
// value (its definitions, its relations) go with it, in the deleting transaction.
//
//   static const fw::RegistrarUso usoLctoDeb{{.tipo = "CONTACTB", .tabela = "LCTOCTB",
//                                             .colunas = "CODIGOEMPRESA;CONTACTBDEB",
//                                             .descricao = "lançamentos contábeis"}};

#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"
#include "framework/messages/Excecoes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class AcaoUso {
    Recusar, // the value may not be deleted while a row names it
    Excluir, // the rows belong to the value and are deleted with it
};

struct UsoReferencia {
    // The dictionary type whose values the rows name ("CONTACTB").
    std::string tipo;
    std::string tabela;
    // The table's columns that hold the value, in the order of the type's lookup key
    // ("CODIGOEMPRESA;CONTACTBDEB" for the company account "CODIGOEMPRESA;CONTACTB").
    std::string colunas;
    AcaoUso acao = AcaoUso::Recusar;
    // What the rows are, for the refusal ("lançamentos contábeis").
    std::string descricao;
    // The refusal's own text; empty: one built from the description.
    std::string mensagem;
    // Whether the use also has every field of the type checked against the type's lookup when a screen saves
    // it (the usual case). Off for a use that only guards the delete: the type's other fields keep the checks
    // they had.
    bool checarCampos = true;
};

// A delete refused because a row still names the value; the text names the use found.
class EReferenciaEmUso : public ENError {
public:
    EReferenciaEmUso(std::string mensagem, std::string tabela);
    const std::string& Tabela() const { return tabela_; }

private:
    std::string tabela_;
};

// Registers a use while this object lives (the owning library stays loaded). Raises ENError for a table or
// column that is not a plain identifier, or for no column.
class RegistrarUso {
public:
    explicit RegistrarUso(UsoReferencia uso);
    ~RegistrarUso();
    RegistrarUso(const RegistrarUso&) = delete;
    RegistrarUso& operator=(const RegistrarUso&) = delete;

private:
    std::uint64_t marca_;
};

// The registered uses of a type, in registration order.
std::vector<UsoReferencia> UsosDoTipo(std::string_view tipo);
// The types that have a registered use, upper-case.
std::vector<std::string> TiposComUso();
// The types that have a registered use that checks their fields (checarCampos), upper-case.
std::vector<std::string> TiposComCamposChecados();

// The first use that refuses deleting the value (`chave`: the type's lookup key values, in order), or
// nothing. Tables and columns the database does not hold are skipped: no row there names the value.
std::optional<UsoReferencia> AcharUso(Conexao& con, std::string_view tipo, const std::vector<Variant>& chave);

// Frees the value for a delete: raises EReferenciaEmUso for the first refusing use, then deletes the rows
// that belong to it. Call it inside the deleting transaction.
void LiberarReferencia(Conexao& con, std::string_view tipo, const std::vector<Variant>& chave);

// The refusal's text for a use.
std::string MensagemUso(const UsoReferencia& uso);

} // namespace fw
