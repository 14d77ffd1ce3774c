// The least of the managerial closings that the managerial balance generator reads, in the national and in
// the functional currency: per establishment, day, cost centre and account, the closing's nature (1 debit,
// -1 credit) and value. The closing process completes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef ZeramentoGerMinima(const char* nome) {
    return {.nome = nome,
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATAZERAGER", TipoColuna::Date),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("NATURLCTOGER", TipoColuna::Smallint),
                        ColunaTabela("VALORZERAGER", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAZERAGER", "CODIGOCENTROCUSTO", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroZeramentoGerMinima{ZeramentoGerMinima("ZERAMENTOGER")};
static const RegistrarTabela registroZeramentoGerMoedaMinima{ZeramentoGerMinima("ZERAMENTOGERMOEDA")};

} // namespace fw
