// Rural properties.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef Imovel() {
    return {.nome = "IMOVEL",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer), Texto("NOMEIMOVEL", 100),
                        ColunaTabela("TIPOIMOVEL", TipoColuna::Smallint), Texto("CEP", 10),
                        Texto("ENDERECO", 60), ColunaTabela("NUM", TipoColuna::Integer), Texto("COMPL", 50),
                        Texto("BAIRRO", 40), ColunaTabela("CODIGOMUNIC", TipoColuna::Smallint),
                        Texto("SIGLAESTADO", 2),
                        // ITR registration number
                        ColunaTabela("CADITR", TipoColuna::Integer), Texto("INSCRESTADUAL", 25),
                        ColunaTabela("CADPREVID", TipoColuna::Bigint), Texto("CODIGOPAISISO", 3),
                        ColunaTabela("CODIGOMOEDA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOIMOVEL"}};
}

} // namespace

static const RegistrarTabela registroImovel{Imovel()};

} // namespace fw
