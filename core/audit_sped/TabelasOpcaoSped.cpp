// The SPED option tables were first created from the least definitions their readers declared, keyed by
// company and date (and establishment); their owner keys them by the bookkeeping type too. The upgrade
// changes a key by itself, but the key's columns must hold a value first: an option or detail row without a
// bookkeeping type takes its option's, else 1 (centralized, the default), before the tables are brought up
// to date. The tables of the ECF and general modules that the options' defaults read are declared here as far
// as they are read.

#include "framework/db/Conexao.h"
#include "framework/db/MigracoesTabela.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

void PreencherTipoOpcaoSped(fw::Conexao& con, const fw::LogEsquema& log) {
    if (!fw::ColunaExisteNoBanco(con, "OPCAOSPEDCTB", "TIPOESCRITURACAO")) return;
    const auto linhas =
        con.ExecuteDirect("UPDATE OPCAOSPEDCTB SET TIPOESCRITURACAO = 1 WHERE TIPOESCRITURACAO IS NULL");
    if (linhas > 0 && log)
        log("OPCAOSPEDCTB: " + std::to_string(linhas) + " opção(ões) sem tipo de escrituração: centralizada");
}

void PreencherTipoOpcaoSpedDet(fw::Conexao& con, const fw::LogEsquema& log) {
    if (!fw::ColunaExisteNoBanco(con, "OPCAOSPEDCTBDET", "TIPOESCRITURACAO")) return;
    if (fw::ColunaExisteNoBanco(con, "OPCAOSPEDCTB", "TIPOESCRITURACAO"))
        con.ExecuteDirect("UPDATE OPCAOSPEDCTBDET SET TIPOESCRITURACAO = (SELECT MIN(O.TIPOESCRITURACAO) "
                          "FROM OPCAOSPEDCTB O "
                          "WHERE O.CODIGOEMPRESA = OPCAOSPEDCTBDET.CODIGOEMPRESA AND O.DATAOPCAO = "
                          "OPCAOSPEDCTBDET.DATAOPCAO) "
                          "WHERE TIPOESCRITURACAO IS NULL");
    const auto linhas =
        con.ExecuteDirect("UPDATE OPCAOSPEDCTBDET SET TIPOESCRITURACAO = 1 WHERE TIPOESCRITURACAO IS NULL");
    if (linhas > 0 && log)
        log("OPCAOSPEDCTBDET: " + std::to_string(linhas) +
            " filial(is) sem opção: escrituração centralizada");
}

// The ECF configuration of a company by year: whether its books use cost centres.
fw::TabelaDef EcfConfiguracaoLida() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "ECFCONFIGURACAO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("DATACONFIGURACAO", fw::TipoColuna::Date),
                        ColunaTabela("UTILIZACENTCUSTO", fw::TipoColuna::Texto, 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATACONFIGURACAO"},
            .dono = false};
}

// The ECF options of an establishment: its taxation form from each date on.
fw::TabelaDef OpcaoEcfLida() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "OPCAOECF",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", fw::TipoColuna::Smallint),
                        Obrigatoria("DATAECF", fw::TipoColuna::Date),
                        ColunaTabela("FORMATRIBUTLUCRO", fw::TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAECF"},
            .dono = false};
}

// The accountant the general configuration names as the company's responsible.
fw::TabelaDef CfgEmpresaGemContadorLida() {
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "CFGEMPRESAGEM",
            .colunas = {Obrigatoria("CODIGOEMPRESA", fw::TipoColuna::Smallint),
                        ColunaTabela("CONTADORRESPCNPJ", fw::TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

static const fw::RegistrarMigracaoTabela migracaoOpcaoSpedCtb{
    {.tabela = "OPCAOSPEDCTB", .antes = PreencherTipoOpcaoSped}};
static const fw::RegistrarMigracaoTabela migracaoOpcaoSpedCtbDet{
    {.tabela = "OPCAOSPEDCTBDET", .antes = PreencherTipoOpcaoSpedDet}};
static const fw::RegistrarTabela registroEcfConfiguracaoLida{EcfConfiguracaoLida()};
static const fw::RegistrarTabela registroOpcaoEcfLida{OpcaoEcfLida()};
static const fw::RegistrarTabela registroCfgEmpresaGemContadorLida{CfgEmpresaGemContadorLida()};

} // namespace vorn
