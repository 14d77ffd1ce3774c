// Rural properties.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef Imovel() {
    return {.nome = "IMOVEL",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer), Texto("NOMEIMOVEL", 100),
                        Coluna("TIPOIMOVEL", TipoColuna::Smallint), Texto("CEP", 10), Texto("ENDERECO", 60),
                        Coluna("NUM", TipoColuna::Integer), Texto("COMPL", 50), Texto("BAIRRO", 40),
                        Coluna("CODIGOMUNIC", TipoColuna::Smallint), Texto("SIGLAESTADO", 2),
                        // ITR registration number
                        Coluna("CADITR", TipoColuna::Integer), Texto("INSCRESTADUAL", 25),
                        Coluna("CADPREVID", TipoColuna::Bigint), Texto("CODIGOPAISISO", 3),
                        Coluna("CODIGOMOEDA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOIMOVEL"}};
}

} // namespace

static const RegistrarTabela registroImovel{Imovel()};

} // namespace fw
