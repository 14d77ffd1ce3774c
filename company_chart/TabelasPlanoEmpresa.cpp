// Tables that hang on the company chart and that no screen declares: the account-to-DRE links saved per DRE
// plan.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

// The DRE line each account had under a DRE plan, kept to be restored when the company returns to it.
fw::TabelaDef PlanoEspecPlanoDre() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "PLANOESPECPLANODRE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        ColunaTabela("CONTADRE", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGODRE"}};
}

} // namespace

static const fw::RegistrarTabela registroPlanoEspecPlanoDre{PlanoEspecPlanoDre()};

} // namespace vorn
