// The least of the standard chart's group-chart relation (a standard account to a group chart's account):
// the company update copies it into each company's relation. Its register completes it.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

TabelaDef PlanoGrupoEmpRelacPadrao() {
    return {.nome = "PLANOGRUPOEMPRELACPADRAO",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTBPADRAO", TipoColuna::Bigint),
                        Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCONTAGRUPOEMP", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOPADRAO", "CONTACTBPADRAO", "CODIGOPLANOGRUPOEMP"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlanoGrupoEmpRelacPadrao{PlanoGrupoEmpRelacPadrao()};

} // namespace fw
