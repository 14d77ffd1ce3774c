// Counterparties of exploitation contracts known only by CPF/CNPJ and name, written from outside and worked
// off by the counterparty maintenance; and the least definition of the fiscal module's DIMOB detail entries,
// which the merge of duplicate properties only reads.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

fw::TabelaDef AuditoriaContraparteLCDPR() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    using fw::irmaos::Texto;
    return {.nome = "AUDITORIACONTRAPARTELCDPR",
            .colunas = {Obrigatoria("SEQ", fw::TipoColuna::Integer),
                        ColunaTabela("CODIGOIMOVEL", fw::TipoColuna::Integer),
                        ColunaTabela("SEQCONTRATOEXPLORACAO", fw::TipoColuna::Integer),
                        Texto("CPFCNPJCONTRAPARTE", 14), Texto("NOMECONTRAPARTE", 100),
                        ColunaTabela("PERCCONTRAPARTE", fw::TipoColuna::Decimal, 18, 5)},
            .chavePrimaria = {"SEQ"}};
}

fw::TabelaDef LctoDimobAuditoriaLCDPR() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "LCTODIMOB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("SEQLCTODIMOB", fw::TipoColuna::Integer),
                        ColunaTabela("CODIGOIMOVEL", fw::TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "SEQLCTODIMOB"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroAuditoriaContraparteLCDPR{AuditoriaContraparteLCDPR()};
static const fw::RegistrarTabela registroLctoDimobAuditoriaLCDPR{LctoDimobAuditoriaLCDPR()};

} // namespace vorn
