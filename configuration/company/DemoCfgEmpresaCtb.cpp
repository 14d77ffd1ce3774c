// Demonstration data: every company's accounting configuration for the current fiscal year, batches on for
// the accounting office, and each company's open fiscal-year period.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

namespace vorn::demo {
namespace {

// The accounting office batches its entries.
constexpr int kEmpresaComLote = 1;

void ConfigurarEmpresa(fw::Conexao& con, int empresa, fw::Data inicio, fw::Data fim) {
    fw::Merge(con, "CFGEMPRESACTB", {"CODIGOEMPRESA"},
              {{"CODIGOEMPRESA", empresa},
               {"DATAINICIALEXERC", inicio},
               {"DATAFINALEXERC", fim},
               {"FORMAGERACAOPLANOCONTA", 2},
               {"UTILLOTE", empresa == kEmpresaComLote ? "1" : "0"},
               {"NUMERODCTO", "1"},
               {"UTILDIFERENCALCTOCTB", "1"},
               {"EXIBEDESCTITDEBCRED", "1"},
               {"CONTROLAFECHAM", 1}});
}

// A company that already has periods keeps them as they are.
void AbrirExercicio(fw::Conexao& con, int empresa, fw::Data inicio) {
    const auto existe =
        fw::ExecutarSQL(con, "SELECT 1 FROM STATUSEXERCSOCIALCTB WHERE CODIGOEMPRESA = :pEmpresa", {empresa});
    if (!existe->IsEmpty()) return;
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, SITUACAO, CODIGOUSUARIO, "
        "DATAHORALCTO) VALUES (:pEmpresa, :pInicio, 1, 0, :pAgora)",
        {empresa, inicio, fw::DataHora::Agora()});
}

void PreencherDemoCfgEmpresaCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream&) {
    const int ano = fw::Data::Hoje().Ano();
    const fw::Data inicio(ano, 1, 1);
    const fw::Data fim(ano, 12, 31);
    const auto empresas = fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA");
    for (std::size_t i = 0; i < empresas->RecordCount(); ++i) {
        const int empresa = empresas->Valor(i, 0).AsInt();
        ConfigurarEmpresa(con, empresa, inicio, fim);
        AbrirExercicio(con, empresa, inicio);
    }
}

} // namespace

// After the companies' charts (which name each company's standard chart), before the cost centres.
static const fw::RegistrarDemo demoCfgEmpresaCtb{"Configuração contábil das empresas", 115,
                                                 &PreencherDemoCfgEmpresaCtb};

} // namespace vorn::demo
