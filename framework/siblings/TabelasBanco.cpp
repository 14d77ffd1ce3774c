// Banks, their agencies, bank accounts and the companies that hold them.

#include "framework/siblings/DefinicaoColunas.h"
#include "framework/siblings/TitularesContaBancaria.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// CODIGOBANCO is Smallint here, in CONTABANCARIA and in AGENCIA; keep the three alike, as they
// hold the same code and no foreign key is declared between them.
TabelaDef Banco() {
    return {.nome = "BANCO",
            .colunas = {Obrigatoria("CODIGOBANCO", TipoColuna::Smallint), Texto("NOMEBANCO", 50)},
            .chavePrimaria = {"CODIGOBANCO"}};
}

// An account is identified by its own code, not by bank, agency and number. Only the bank is
// declared mandatory beside that code.
TabelaDef ContaBancaria() {
    return {.nome = "CONTABANCARIA",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Integer),
                        Obrigatoria("CODIGOBANCO", TipoColuna::Smallint),
                        ColunaTabela("NUMEROAGENCIA", TipoColuna::Integer),
                        ColunaTabela("NUMEROCONTA", TipoColuna::Bigint), Texto("DIGITOCONTA", 2)},
            .chavePrimaria = {"CODIGOCONTABANCARIA"}};
}

// Agencies of a bank; the statement import creates the ones a file names.
TabelaDef Agencia() {
    // Agency numbers repeat between banks, so the key needs both columns: agency 100 of bank 1 and
    // agency 100 of bank 2 are two rows.
    return {.nome = "AGENCIA",
            .colunas = {Obrigatoria("CODIGOBANCO", TipoColuna::Smallint),
                        Obrigatoria("NUMEROAGENCIA", TipoColuna::Integer), Texto("DIGITOAGENCIA", 2),
                        Texto("NOMEAGENCIA", 50), ColunaTabela("CODIGOAGENCIABANC", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOBANCO", "NUMEROAGENCIA"}};
}

// The companies that hold a bank account.
TabelaDef ContaBancariaEmpresa() {
    // One row per holder: account 7 held by companies 1 and 2 takes two rows. As the key is SEQ
    // alone, the index, led by the account, serves the search for an account's holders.
    return {.nome = "CONTABANCARIAEMPRESA",
            .colunas = {Obrigatoria("SEQ", TipoColuna::Integer),
                        Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Integer),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint)},
            .chavePrimaria = {"SEQ"},
            .indices = {{.nome = "IX_CONTABANCARIAEMPRESA_CONTA",
                         .colunas = {"CODIGOCONTABANCARIA", "CODIGOEMPRESA"}}}};
}

} // namespace

static const RegistrarTabela registroAgencia{Agencia()};
static const RegistrarTabela registroContaBancariaEmpresa{ContaBancariaEmpresa()};
// Names the table by text, which must stay equal to the .nome given in ContaBancariaEmpresa().
static const RegistrarTitularesContaBancaria titularesContaBancariaEmpresa{"CONTABANCARIAEMPRESA"};
static const RegistrarTabela registroBanco{Banco()};
static const RegistrarTabela registroContaBancaria{ContaBancaria()};

} // namespace fw
