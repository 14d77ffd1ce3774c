// Banks and bank accounts.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef Banco() {
    return {.nome = "BANCO",
            .colunas = {Obrigatoria("CODIGOBANCO", TipoColuna::Smallint), Texto("NOMEBANCO", 50)},
            .chavePrimaria = {"CODIGOBANCO"}};
}

TabelaDef ContaBancaria() {
    return {.nome = "CONTABANCARIA",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Integer),
                        Obrigatoria("CODIGOBANCO", TipoColuna::Smallint),
                        ColunaTabela("NUMEROAGENCIA", TipoColuna::Integer),
                        ColunaTabela("NUMEROCONTA", TipoColuna::Bigint), Texto("DIGITOCONTA", 2)},
            .chavePrimaria = {"CODIGOCONTABANCARIA"}};
}

} // namespace

static const RegistrarTabela registroBanco{Banco()};
static const RegistrarTabela registroContaBancaria{ContaBancaria()};

} // namespace fw
