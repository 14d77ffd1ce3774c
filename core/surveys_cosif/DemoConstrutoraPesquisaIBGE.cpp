// The demonstration's construction company, which answers the annual survey of the construction industry
// (PAIC): a small builder of residential buildings in Curitiba, taxed on presumed profit, following the
// standard chart as the metalworks does (its configuration and the standard's accounts copied from it), with
// a year of entries. Its survey answers are given with the other companies' ones.

#include "core/surveys_cosif/DemoEmpresaModelo.h"
#include "entries/journal/DemoLancamentos.h"
#include "framework/base/Data.h"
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
    CopiarPlanoDoModeloDemo(con, e, kModeloDemoConstrutora, 2026);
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
