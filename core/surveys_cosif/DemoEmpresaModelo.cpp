/*
 * Gives a demo company the chart setup of a model company. The bookkeeping options, the chart
 * configuration and the management settings go across as INSERT ... SELECT statements; the
 * accounts are read from the model and saved through the chart module under a demo session. The
 * inserts are plain ones, so the target company must not have these rows yet, and any transaction
 * is the caller's to open.
 */
#include "core/surveys_cosif/DemoEmpresaModelo.h"

#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

#include <string>

namespace vorn::demo {
namespace {

// Every column of `tabela` but the company, for copying the model's rows.
std::string ColunasDemoEmpresaModelo(fw::Conexao& con, const char* tabela) {
    // Each name is preceded by a comma, so the text fits straight after CODIGOEMPRESA or :e, and
    // an empty list still leaves valid SQL.
    std::string colunas;
    for (const auto& c : fw::ColunasNoBanco(con, tabela))
        if (c != "CODIGOEMPRESA") colunas += ", " + c;
    return colunas;
}

} // namespace

void CopiarPlanoDoModeloDemo(fw::Conexao& con, int empresa, int modelo, int ano) {
    // Only CODIGOPADRAO comes from the model; a model without a row here inserts nothing.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, UTILLOTE, INFORMAORIGEMLCTOCTB, "
        "UTILCENTROCUSTO, DATAINICIALEXERC, DATAFINALEXERC) SELECT :e, CODIGOPADRAO, '0', '0', "
        "'0', :i, :f FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :m",
        {empresa, fw::Data(ano, 1, 1), fw::Data(ano, 12, 31), modelo});
    // The same column list serves the INSERT and the SELECT, with :e in the company's place, so
    // the values line up whatever columns the table has.
    for (const char* tabela : {"CFGPLANOESPEC", "CFGEMPRESAGEM"})
        fw::ExecutarSQLDireto(con,
                              fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                                          "CODIGOEMPRESA = :m",
                                          tabela, ColunasDemoEmpresaModelo(con, tabela)),
                              {empresa, modelo});
    // The accounts through the company-chart module, so its checks hold for them.
    SessaoDemo sessao(con);
    // The condition keeps out accounts the model added beyond its standard chart.
    fw::demo::GravarContasDemo(
        *sessao,
        fw::demo::ContasDoModeloDemo(con, {.empresa = empresa,
                                           .modelo = modelo,
                                           .condicao = "CONTACTB IN (SELECT P.CONTACTB FROM PLANOPADRAO P "
                                                       "JOIN CFGEMPRESACTB C ON C.CODIGOPADRAO = "
                                                       "P.CODIGOPADRAO WHERE C.CODIGOEMPRESA = :pModelo)"}));
}

} // namespace vorn::demo
