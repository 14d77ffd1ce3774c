// The resource origin each account of a company's chart stands for in the rural cash book; written only by
// the relation process (TVornDPRelacionamentoContasLCDPR). One relation per account of a company.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef RelacContaLCDPR() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "RELACCONTALCDPR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", fw::TipoColuna::Bigint),
                        Obrigatoria("ORIGEMRECURSO", fw::TipoColuna::Integer),
                        ColunaTabela("CODIGOCONTABANCARIA", fw::TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"}};
}

} // namespace

static const fw::RegistrarTabela registroRelacContaLCDPR{RelacContaLCDPR()};

} // namespace vorn
