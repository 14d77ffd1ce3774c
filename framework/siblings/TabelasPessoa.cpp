// Persons (clients and suppliers), their accounts per company and the SPED participants.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// INSCRFEDERAL is kept formatted, as the accounting lookups compare it.
TabelaDef Pessoa() {
    return {.nome = "PESSOA",
            .colunas = {Obrigatoria("CODIGOPESSOA", TipoColuna::Integer),
                        Obrigatoria("NOMEPESSOA", TipoColuna::Texto, 100),
                        // 1 CPF (natural person), 2 CNPJ (legal entity)
                        ColunaTabela("TIPOINSCR", TipoColuna::Smallint), Texto("INSCRFEDERAL", 18),
                        Texto("LOGRADPESSOA", 20), Texto("ENDERECOPESSOA", 60),
                        ColunaTabela("NUMENDERPESSOA", TipoColuna::Integer), Texto("COMPLENDERPESSOA", 50),
                        Texto("BAIRROENDERPESSOA", 40), Texto("CEPENDERPESSOA", 10), Texto("SIGLAESTADO", 2),
                        ColunaTabela("CODIGOMUNIC", TipoColuna::Smallint),
                        ColunaTabela("DDDFONE", TipoColuna::Smallint),
                        ColunaTabela("NUMEROFONE", TipoColuna::Integer), Texto("INSCRESTAD", 25),
                        Texto("INSCRMUNIC", 20), Texto("CODIGOATIVFEDERAL", 10), Texto("EMAIL", 100),
                        Texto("PAGINAINTERNET", 100), Texto("SUFRAMA", 9),
                        ColunaTabela("SEQUENCIA", TipoColuna::Integer), Texto("PRODUTRURAL", 1),
                        Texto("INSCRPROD", 20), ColunaTabela("FORMADUPLICATAPARCELA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPESSOA"},
            .indices = {{.nome = "IX_PESSOA_INSCRFEDERAL", .colunas = {"INSCRFEDERAL"}}}};
}

// Client and supplier accounts of a person in a company that does not use the standard person groups.
TabelaDef PessoaContaCtb() {
    return {.nome = "PESSOACONTACTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPESSOA", TipoColuna::Integer),
                        ColunaTabela("CONTACTBCLI", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBFOR", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPESSOA"}};
}

TabelaDef Participante() {
    return {.nome = "PARTICIPANTE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPART", TipoColuna::Smallint), Texto("NOME", 100),
                        ColunaTabela("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPART"}};
}

} // namespace

static const RegistrarTabela registroPessoa{Pessoa()};
static const RegistrarTabela registroPessoaContaCtb{PessoaContaCtb()};
static const RegistrarTabela registroParticipante{Participante()};

} // namespace fw
