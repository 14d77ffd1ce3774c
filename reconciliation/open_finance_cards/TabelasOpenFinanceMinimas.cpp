// The least of the bank-reconciliation registers' investment links that the Open Finance statements read;
// the registers library owns and completes it.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef BancoContaInvestimentoMinima() {
    return {.nome = "BANCOCONTAINVESTIMENTO",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Bigint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("TIPOINVESTIMENTO", TipoColuna::Integer), Texto("NUMEROINVESTIMENTO", 20),
                        Texto("DESCRICAO", 50), Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("VALOR", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOCONTABANCARIA", "CODIGOEMPRESA", "TIPOINVESTIMENTO"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroBancoContaInvestimentoMinima{BancoContaInvestimentoMinima()};

} // namespace vorn
