// The fiscal-year periods of each company and their situations.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

// The key is the company and the first day, so a company cannot have two periods that start on the
// same date.
TabelaDef StatusExercSocialCtb() {
    // Written out in full because it carries a default: a row inserted without SITUACAO gets 1.
    const ColunaDef situacao{.nome = "SITUACAO", .tipo = TipoColuna::Integer, .notNull = true, .padrao = "1"};
    return {.nome = "STATUSEXERCSOCIALCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date), situacao,
                        Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("DATAHORALCTO", TipoColuna::DateTime)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAINICIAL"}};
}

} // namespace

// Registered during static initialisation, without any call.
static const RegistrarTabela registroStatusExercSocialCtb{StatusExercSocialCtb()};

} // namespace fw
