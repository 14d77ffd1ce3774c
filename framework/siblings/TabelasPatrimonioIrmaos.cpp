// The least of the fixed-asset module's tables that hold a company's accounts: the columns the chart swap
// reads and changes (accounts, keys, establishment). Their owner completes them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

ColunaDef EmpresaPat() {
    return Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint);
}
ColunaDef ContaPat(std::string nome = "CONTACTB") {
    return ColunaTabela(std::move(nome), TipoColuna::Bigint);
}

TabelaDef MenorPat(std::string nome, std::vector<ColunaDef> colunas, std::vector<std::string> chave) {
    return {.nome = std::move(nome),
            .colunas = std::move(colunas),
            .chavePrimaria = std::move(chave),
            .dono = false};
}

// The accounts of the asset groups, per establishment.
TabelaDef TabelaCtbPat() {
    return MenorPat("TABELACTBPAT",
                    {EmpresaPat(), Obrigatoria("CONTACTB", TipoColuna::Bigint),
                     Obrigatoria("CODIGOESTAB", TipoColuna::Smallint)},
                    {"CODIGOEMPRESA", "CONTACTB", "CODIGOESTAB"});
}

// An asset's charge accounts from a date, and their split by cost centre and by physical place.
TabelaDef PatrimonioEncCtb() {
    return MenorPat("PATRIMONIOENCCTB",
                    {EmpresaPat(), Obrigatoria("CODIGOPATRIMONIOOBJCTB", TipoColuna::Integer),
                     Obrigatoria("CONTACTB", TipoColuna::Bigint),
                     Obrigatoria("DATAINICIAL", TipoColuna::Date)},
                    {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CONTACTB", "DATAINICIAL"});
}

TabelaDef PatrimonioEncCCusto() {
    return MenorPat("PATRIMONIOENCCCUSTO",
                    {EmpresaPat(), Obrigatoria("CODIGOPATRIMONIOOBJCTB", TipoColuna::Integer),
                     Obrigatoria("DATAINICIAL", TipoColuna::Date),
                     Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint), ContaPat()},
                    {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "DATAINICIAL", "CODIGOCENTROCUSTO"});
}

TabelaDef PatrimonioEncLFisico() {
    return MenorPat("PATRIMONIOENCLFISICO",
                    {EmpresaPat(), Obrigatoria("CODIGOPATRIMONIOOBJCTB", TipoColuna::Integer),
                     Obrigatoria("CODIGOLOCALFISICO", TipoColuna::Integer),
                     Obrigatoria("DATAINICIAL", TipoColuna::Date), ContaPat()},
                    {"CODIGOEMPRESA", "CODIGOPATRIMONIOOBJCTB", "CODIGOLOCALFISICO", "DATAINICIAL"});
}

// The asset module's own postings.
TabelaDef LctoBem() {
    return MenorPat("LCTOBEM",
                    {EmpresaPat(), Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                     Obrigatoria("CHAVELCTOBEM", TipoColuna::Bigint), ContaPat()},
                    {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOBEM"});
}

TabelaDef PatCfgBem() {
    return MenorPat(
        "PATCFGBEM",
        {Obrigatoria("CODIGOCFGBEM", TipoColuna::Integer), EmpresaPat(), ContaPat("CONTACTBENCARGO")},
        {"CODIGOCFGBEM"});
}

TabelaDef PatBemContaContabil() {
    return MenorPat("PATBEMCONTACONTABIL",
                    {Obrigatoria("CODIGOBEMCONTACONTABIL", TipoColuna::Integer), EmpresaPat(),
                     ColunaTabela("CODIGOESTAB", TipoColuna::Smallint), ContaPat()},
                    {"CODIGOBEMCONTACONTABIL"});
}

// An account's posting table for its assets (one per account) and its lines: CONTACTB names the table the
// line belongs to, CONTACTBLCTO the account the line posts to.
TabelaDef PatTabelaCtb() {
    return MenorPat("PATTABELACTB", {EmpresaPat(), Obrigatoria("CONTACTB", TipoColuna::Bigint)},
                    {"CODIGOEMPRESA", "CONTACTB"});
}

TabelaDef PatTabelaCtbLcto() {
    return MenorPat("PATTABELACTBLCTO",
                    {EmpresaPat(), Obrigatoria("CONTACTB", TipoColuna::Bigint),
                     Obrigatoria("SEQ", TipoColuna::Smallint),
                     ColunaTabela("CODIGOESTAB", TipoColuna::Smallint), ContaPat("CONTACTBLCTO")},
                    {"CODIGOEMPRESA", "CONTACTB", "SEQ"});
}

TabelaDef PatEncContaContabil() {
    return MenorPat("PATENCCONTACONTABIL",
                    {Obrigatoria("CODIGOENCCONTACONTABIL", TipoColuna::Integer), EmpresaPat(), ContaPat()},
                    {"CODIGOENCCONTACONTABIL"});
}

TabelaDef PatTransfBemContaContabil() {
    return MenorPat(
        "PATTRANSFBEMCONTACONTABIL",
        {Obrigatoria("CODIGOTRANSFBEMCONTACONTABIL", TipoColuna::Integer), EmpresaPat(), ContaPat()},
        {"CODIGOTRANSFBEMCONTACONTABIL"});
}

} // namespace

static const RegistrarTabela registroTabelaCtbPat{TabelaCtbPat()};
static const RegistrarTabela registroPatrimonioEncCtb{PatrimonioEncCtb()};
static const RegistrarTabela registroPatrimonioEncCCusto{PatrimonioEncCCusto()};
static const RegistrarTabela registroPatrimonioEncLFisico{PatrimonioEncLFisico()};
static const RegistrarTabela registroLctoBem{LctoBem()};
static const RegistrarTabela registroPatCfgBem{PatCfgBem()};
static const RegistrarTabela registroPatBemContaContabil{PatBemContaContabil()};
static const RegistrarTabela registroPatTabelaCtb{PatTabelaCtb()};
static const RegistrarTabela registroPatTabelaCtbLcto{PatTabelaCtbLcto()};
static const RegistrarTabela registroPatEncContaContabil{PatEncContaContabil()};
static const RegistrarTabela registroPatTransfBemContaContabil{PatTransfBemContaContabil()};

} // namespace fw
