// The least of the business-group registers that the field rules read: the group charts (mask), their
// accounts and the business groups (the chart each one uses), with the columns their lookups show. Their
// registers complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef PlanoGrupoEmpresaCfg() {
    return {.nome = "PLANOGRUPOEMPRESACFG",
            .colunas = {Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Texto("DESCRPLANOGRUPOEMP", 50), Texto("MASCCLASSIFPLANO", 30)},
            .chavePrimaria = {"CODIGOPLANOGRUPOEMP"},
            .dono = false};
}

TabelaDef PlanoGrupoEmpresaContas() {
    return {.nome = "PLANOGRUPOEMPRESACONTAS",
            .colunas = {Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCONTAGRUPOEMP", TipoColuna::Bigint), Texto("CLASSIFCONTA", 30),
                        Texto("DESCRCONTA", 50), ColunaTabela("TIPOCONTA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPLANOGRUPOEMP", "CODIGOCONTAGRUPOEMP"},
            .dono = false};
}

TabelaDef RelacaoEmpConsolidadas() {
    return {.nome = "RELACAOEMPCONSOLIDADAS",
            .colunas = {Obrigatoria("CODIGORELACAOEMP", TipoColuna::Smallint),
                        ColunaTabela("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGORELACAOEMP"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlanoGrupoEmpresaCfg{PlanoGrupoEmpresaCfg()};
static const RegistrarTabela registroPlanoGrupoEmpresaContas{PlanoGrupoEmpresaContas()};
static const RegistrarTabela registroRelacaoEmpConsolidadas{RelacaoEmpConsolidadas()};

} // namespace fw
