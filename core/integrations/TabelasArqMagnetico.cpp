// The least of the suite's accountant register and of the company's general configuration that the MANAD
// file reads: the accountant named responsible for the company.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;

// CODIGOCONT is the key and the one column declared through Obrigatoria; a reader of the other
// columns has to cope with a value that is not there.
fw::TabelaDef ContadorArqMagnetico() {
    // Fixes the type to Texto, so the text entries below give only a name and a length.
    auto texto = [](const char* nome, int tamanho) { return ColunaTabela(nome, TipoColuna::Texto, tamanho); };
    return {.nome = "CONTADOR",
            .colunas = {Obrigatoria("CODIGOCONT", TipoColuna::Integer), texto("NOMECONT", 60),
                        ColunaTabela("TIPOINSCR", TipoColuna::Smallint), texto("INSCRFEDERAL", 18),
                        texto("NUMEROREG", 20), texto("CEPENDERCONT", 10), texto("ENDERECOCONT", 40),
                        ColunaTabela("NUMENDERCONT", TipoColuna::Integer), texto("COMPLENDERCONT", 50),
                        texto("BAIRROENDERCONT", 30), ColunaTabela("DDDFONE", TipoColuna::Smallint),
                        ColunaTabela("NUMEROFONE", TipoColuna::Integer),
                        ColunaTabela("DDDFAX", TipoColuna::Smallint),
                        ColunaTabela("NUMEROFAX", TipoColuna::Integer), texto("EMAIL", 100)},
            .chavePrimaria = {"CODIGOCONT"},
            .dono = false};
}

fw::TabelaDef CfgEmpresaGemArqMagnetico() {
    // One row per company, since CODIGOEMPRESA alone is the primary key. CONTADORRESPCNPJ has the
    // same Integer type as CODIGOCONT.
    return {.nome = "CFGEMPRESAGEM",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        ColunaTabela("CONTADORRESPCNPJ", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

// Registration happens in the constructors of these static objects, during program start-up. No
// other source file can name them, so the object file has to be linked in for the tables to be
// registered.
static const fw::RegistrarTabela registroContadorArqMagnetico{ContadorArqMagnetico()};
static const fw::RegistrarTabela registroCfgEmpresaGemArqMagnetico{CfgEmpresaGemArqMagnetico()};

} // namespace vorn
