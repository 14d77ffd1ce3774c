// The custom queries saved as menu entries: each its user's, with the caption the menu shows and the
// definition the query runs, as the query builder checked it when it was saved.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef ConsultaPersonalizadaMenu() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "CONSULTAPERSONALIZADAMENU",
            .colunas = {Obrigatoria("CODIGOCONSULTA", fw::TipoColuna::Integer),
                        Obrigatoria("CODIGOUSUARIO", fw::TipoColuna::Integer),
                        Obrigatoria("CAPTION", fw::TipoColuna::Texto, 60),
                        Obrigatoria("DEFINICAO", fw::TipoColuna::Memo),
                        ColunaTabela("DATAHORAALTERACAO", fw::TipoColuna::DateTime)},
            .chavePrimaria = {"CODIGOCONSULTA"}};
}

} // namespace

static const fw::RegistrarTabela registroConsultaPersonalizadaMenu{ConsultaPersonalizadaMenu()};

} // namespace vorn
