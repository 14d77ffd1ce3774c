// The least of the bank-reconciliation tables of the registers library that the duplication of relations
// reads and writes; that library owns and completes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef RelacaoExtratoLctoMinima() {
    return {.nome = "RELACAOEXTRATOLCTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint),
                        Obrigatoria("DESCRICAOBANCARIA", TipoColuna::Texto, 300), Texto("DIGEXIBEINFO", 12),
                        Obrigatoria("AVALIARDESCR", TipoColuna::Smallint),
                        Obrigatoria("CONTACTBCPART", TipoColuna::Bigint),
                        ColunaTabela("CATEGORIALCTOCTB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "DESCRICAOBANCARIA"},
            .dono = false};
}

fw::TabelaDef ContaCtbInvestimentoMinima() {
    return {
        .nome = "CONTACTBINVESTIMENTO",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CONTACTB", TipoColuna::Bigint),
                    Obrigatoria("TIPOINVESTIMENTO", TipoColuna::Smallint),
                    Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint), Texto("COMPLHIST", 300),
                    Obrigatoria("CONTACTBCPART", TipoColuna::Bigint)},
        .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "TIPOINVESTIMENTO", "CODIGOHISTCTB", "CONTACTBCPART"},
        .dono = false};
}

fw::TabelaDef BancoContaMinima() {
    return {.nome = "BANCOCONTA",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Bigint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCARTAO", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOCONTABANCARIA", "CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroRelacaoExtratoLctoMinima{RelacaoExtratoLctoMinima()};
static const fw::RegistrarTabela registroContaCtbInvestimentoMinima{ContaCtbInvestimentoMinima()};
static const fw::RegistrarTabela registroBancoContaMinima{BancoContaMinima()};

} // namespace vorn
