// The demonstration's construction company, which answers the annual survey of the construction industry
// (PAIC): a small builder of residential buildings in Curitiba, taxed on presumed profit, following the
// standard chart as the metalworks does (its configuration and the standard's accounts copied from it), with
// a year of entries. Its survey answers are given with the other companies' ones.

#include "entries/journal/DemoLancamentos.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoConstrutora = 11;
// The company whose configuration and standard accounts it copies.
constexpr int kModeloDemoConstrutora = 3;
constexpr int kLucroPresumidoDemoConstrutora = 2;

// Every column of `tabela` but the company, for copying the model's rows.
std::string ColunasDemoConstrutora(fw::Conexao& con, const char* tabela) {
    std::string colunas;
    for (const auto& c : fw::ColunasNoBanco(con, tabela))
        if (c != "CODIGOEMPRESA") colunas += ", " + c;
    return colunas;
}

void CriarEmpresaDemoConstrutora(fw::Conexao& con) {
    const int e = kEmpresaDemoConstrutora;
    fw::Merge(con, "EMPRESA", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", e}, {"NOMEEMPRESA", "Alicerce Construções e Empreendimentos Ltda"}});
    fw::Merge(con, "REGIMETRIBUTARIOEMPRESA", {"CODIGOEMPRESA", "DATAINICIAL"},
              {{"CODIGOEMPRESA", e},
               {"DATAINICIAL", fw::Data(2021, 1, 1)},
               {"REGIMETRIBUTARIO", kLucroPresumidoDemoConstrutora}});
    fw::Merge(con, "ESTAB", {"CODIGOEMPRESA", "CODIGOESTAB"},
              {{"CODIGOEMPRESA", e},
               {"CODIGOESTAB", 1},
               {"NOMEESTAB", "Alicerce Construções - Matriz"},
               {"NOMEESTABCOMPLETO", "Alicerce Construções e Empreendimentos Ltda"},
               {"NOMEFANTASIA", "Alicerce Construções"},
               {"APELIDOESTAB", "MATRIZ"},
               {"TIPOINSCR", 2},
               {"INSCRFEDERAL", "35.614.208/0001-85"},
               {"ENDERECOESTAB", "Rua Mateus Leme"},
               {"NUMENDERESTAB", 2210},
               {"BAIRROENDERESTAB", "Centro Cívico"},
               {"CODIGOMUNIC", 690},
               {"SIGLAESTADO", "PR"},
               {"CEPENDERESTAB", "80530-010"},
               {"DDDFONE", 41},
               {"NUMEROFONE", 33524180},
               {"CODIGOATIVFEDERAL", "4120-4/00"},
               {"CODIGOTABFERIADO", 1}});
    // Its own bookkeeping options, the standard chart of the model.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, UTILLOTE, INFORMAORIGEMLCTOCTB, "
        "UTILCENTROCUSTO, DATAINICIALEXERC, DATAFINALEXERC) SELECT :e, CODIGOPADRAO, '0', '0', "
        "'0', :i, :f FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :m",
        {e, fw::Data(2026, 1, 1), fw::Data(2026, 12, 31), kModeloDemoConstrutora});
    for (const char* tabela : {"CFGPLANOESPEC", "CFGEMPRESAGEM"})
        fw::ExecutarSQLDireto(con,
                              fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                                          "CODIGOEMPRESA = :m",
                                          tabela, ColunasDemoConstrutora(con, tabela)),
                              {e, kModeloDemoConstrutora});
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA{0}) SELECT :e{0} FROM PLANOESPEC WHERE "
                    "CODIGOEMPRESA = :m AND CONTACTB IN (SELECT P.CONTACTB FROM PLANOPADRAO P "
                    "JOIN CFGEMPRESACTB C ON C.CODIGOPADRAO = P.CODIGOPADRAO WHERE "
                    "C.CODIGOEMPRESA = :m)",
                    ColunasDemoConstrutora(con, "PLANOESPEC")),
        {e, kModeloDemoConstrutora});
}

void PreencherDemoConstrutora(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoConstrutora;
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})->IsEmpty()) return;
    if (fw::ExecutarSQL(con,
                        "SELECT 1 FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :m AND CODIGOPADRAO IS NOT NULL",
                        {kModeloDemoConstrutora})
            ->IsEmpty())
        return;
    fw::Transacao transacao(con);
    CriarEmpresaDemoConstrutora(con);
    const auto analiticas = fw::ExecutarSQL(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 ORDER BY CONTACTB",
        {e});
    std::vector<std::int64_t> contas;
    for (const auto& l : analiticas->Linhas())
        contas.push_back(l[0].AsInt64());
    std::int64_t lancamentos = 0;
    if (!contas.empty())
        lancamentos = GerarLancamentos(con, {.codigoEmpresa = e,
                                             .quantidade = 180,
                                             .ano = 2026,
                                             .contas = contas,
                                             .estabs = {1},
                                             .semente = 11});
    transacao.Confirmar();
    saida << fmt::format("  empresa {} (construtora): {} contas, {} lançamentos\n", e, contas.size(),
                         lancamentos);
}

} // namespace

// Before the surveys, which give it its answers.
static const fw::RegistrarDemo demoConstrutora{"Construtora", 899, &PreencherDemoConstrutora};

} // namespace vorn::demo
