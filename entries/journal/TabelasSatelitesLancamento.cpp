// The least of the tables around an entry whose registers live elsewhere: the origins (company chart), the
// late-entry dates (the entry screens) and the company of a bank account (the banks' register).

#include "framework/db/LinhasPadrao.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef OrigemLctoCtb() {
    return {
        .nome = "ORIGEMLCTOCTB",
        .colunas = {Obrigatoria("CODIGOORIGLCTOCTB", TipoColuna::Texto, 2), Texto("DESCRORIGLCTOCTB", 100)},
        .chavePrimaria = {"CODIGOORIGLCTOCTB"},
        .dono = false};
}

fw::TabelaDef LctoCtbExtemp() {
    return {.nome = "LCTOCTBEXTEMP",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        ColunaTabela("DATAEXTEMP", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .dono = false};
}

// An account of no company serves every company.
fw::TabelaDef ContaBancariaEmpresa() {
    return {.nome = "CONTABANCARIA",
            .colunas = {ColunaTabela("CODIGOEMPRESA", TipoColuna::Smallint)},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroOrigemLctoCtbSatelites{OrigemLctoCtb()};
// The letter origins this module and the suite's other modules stamp on their entries: every database has
// them, so an entry's origin always names a row of the register.
static const fw::RegistrarLinhasPadrao linhasOrigemLctoCtbSatelites{
    {.tabela = "ORIGEMLCTOCTB",
     .colunas = {"CODIGOORIGLCTOCTB", "DESCRORIGLCTOCTB"},
     .linhas = {{"AA", "Período reelaborado"},
                {"AI", "Adoção IFRS"},
                {"CB", "Contabilidade"},
                {"CC", "Conciliação de Cartão"},
                {"CE", "Outro módulo"},
                {"CP", "Fiscal"},
                {"CR", "Fiscal"},
                {"CT", "Controle de Tributos"},
                {"FI", "Fiscal"},
                {"FP", "Folha de Pagamento"},
                {"IM", "Controle Patrimonial"},
                {"IP", "Importação"},
                {"WJ", "Morvane Empresarial"},
                {"WK", "Kaf"},
                {"WL", "Lumo"},
                {"ZZ", "Zeramento"}}}};
static const fw::RegistrarTabela registroLctoCtbExtempSatelites{LctoCtbExtemp()};
static const fw::RegistrarTabela registroContaBancariaSatelites{ContaBancariaEmpresa()};

} // namespace vorn
