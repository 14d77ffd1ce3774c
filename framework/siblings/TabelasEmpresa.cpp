// Companies, their establishments, the accounting offices and the company tax regime by date.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef Empresa() {
    return {.nome = "EMPRESA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("NOMEEMPRESA", TipoColuna::Texto, 100)},
            .chavePrimaria = {"CODIGOEMPRESA"}};
}

// INSCRFEDERAL is kept formatted ("99.999.999/9999-99"): lookups compare it with the formatted text and take
// its first 10 characters as the company root.
TabelaDef EstabTabelasEmpresa() {
    return {.nome = "ESTAB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint), Texto("NOMEESTAB", 100),
                        Texto("NOMEESTABCOMPLETO", 150), Texto("NOMEFANTASIA", 60), Texto("APELIDOESTAB", 10),
                        // 1 CPF, 2 CNPJ, 3 CNO (the number is then in CPFRESPCNO)
                        ColunaTabela("TIPOINSCR", TipoColuna::Smallint), Texto("INSCRFEDERAL", 18),
                        Texto("CPFRESPCNO", 18),
                        // 2 marks a rural producer
                        ColunaTabela("CAEPF", TipoColuna::Smallint), Texto("INSCRESTAD", 25),
                        Texto("INSCRMUNIC", 20), ColunaTabela("CODIGOTIPOLOGRAD", TipoColuna::Smallint),
                        Texto("ENDERECOESTAB", 40), ColunaTabela("NUMENDERESTAB", TipoColuna::Integer),
                        Texto("COMPLENDERESTAB", 50), Texto("BAIRROENDERESTAB", 30),
                        ColunaTabela("CODIGOMUNIC", TipoColuna::Smallint), Texto("SIGLAESTADO", 2),
                        Texto("CEPENDERESTAB", 10), ColunaTabela("DDDFONE", TipoColuna::Smallint),
                        ColunaTabela("NUMEROFONE", TipoColuna::Integer), Texto("EMAIL", 100),
                        Texto("PAGINAINTERNET", 100), Texto("CODIGOATIVFEDERAL", 10),
                        ColunaTabela("CODIGOTABFERIADO", TipoColuna::Smallint),
                        ColunaTabela("DATAENCERATIV", TipoColuna::Date),
                        Texto("SOCIEDADECONTAPARTICIPACAO", 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB"},
            .indices = {{.nome = "IX_ESTAB_INSCRFEDERAL", .colunas = {"INSCRFEDERAL"}}},
            // A company with establishments cannot be deleted.
            .chavesEstrangeiras = {
                {.nome = "FKESTABEMPRESA", .colunas = {"CODIGOEMPRESA"}, .tabelaRef = "EMPRESA"}}};
}

// The companies registered as accounting offices.
TabelaDef Escritorio() {
    return {.nome = "ESCRITORIO",
            .colunas = {Obrigatoria("CODIGOESCRIT", TipoColuna::Smallint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOESCRIT"}};
}

// A regime holds from DATAINICIAL until the next row of the company: 1 Simples Nacional, 2 Lucro Presumido,
// 3 Lucro Real.
TabelaDef RegimeTributarioEmpresa() {
    return {.nome = "REGIMETRIBUTARIOEMPRESA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date),
                        Obrigatoria("REGIMETRIBUTARIO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAINICIAL"}};
}

// The general module's settings of a company; the accounting reads whether it uses the standard charts'
// client and supplier groups ("1").
TabelaDef CfgEmpresaGem() {
    return {.nome = "CFGEMPRESAGEM",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint), Texto("USAGRUPESSOAPADRAO", 1)},
            .chavePrimaria = {"CODIGOEMPRESA"}};
}

// Objects of the fixed-asset module; the accounting reads which accounts they post to.
TabelaDef PatrimonioObjCtb() {
    return {.nome = "PATRIMONIOOBJCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPATRIMONIOOBJCTB", TipoColuna::Integer),
                        ColunaTabela("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB"}};
}

} // namespace

static const RegistrarTabela registroCfgEmpresaGem{CfgEmpresaGem()};
static const RegistrarTabela registroPatrimonioObjCtb{PatrimonioObjCtb()};
static const RegistrarTabela registroEmpresa{Empresa()};
static const RegistrarTabela registroEstab{EstabTabelasEmpresa()};
static const RegistrarTabela registroEscritorio{Escritorio()};
static const RegistrarTabela registroRegime{RegimeTributarioEmpresa()};

} // namespace fw
