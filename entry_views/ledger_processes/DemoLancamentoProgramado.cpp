// Demonstration data: each company keeps two programmed entries, the office rent split in a debit and a
// credit line, and the monthly bank fee in one line.

#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

// A company that already has programmed entries, or whose chart has no asset and no other analytic
// account, keeps what it has.
void PreencherDemoLancamentoProgramado(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM ESTAB ORDER BY 1");
    const auto historico = fw::TnDMSQLDataSet(con).PegarValorCampo("HISTORICOCTB", "MIN(CODIGOHISTCTB)");
    int gravados = 0;
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const auto empresa = empresas->Valor(e, 0);
        fw::TnDMSQLDataSet sql(con);
        if (sql.PegarTemRegistro("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                 {empresa}))
            continue;
        // The first analytic asset account pays; the last analytic account of the chart is the expense.
        const auto ativo =
            fw::ExecutarSQL(con,
                            "SELECT MIN(CONTACTB) FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa "
                            "AND TIPOCONTA = 2 AND CLASSIFCONTA LIKE '1%'",
                            {empresa});
        const auto despesa =
            fw::ExecutarSQL(con,
                            "SELECT MAX(CONTACTB) FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa "
                            "AND TIPOCONTA = 2 AND CLASSIFCONTA NOT LIKE '1%'",
                            {empresa});
        if (ativo->Linhas().empty() || despesa->Linhas().empty() || ativo->Linhas()[0][0].IsNull() ||
            despesa->Linhas()[0][0].IsNull())
            continue;
        const auto contaAtivo = ativo->Linhas()[0][0];
        const auto contaDespesa = despesa->Linhas()[0][0];
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES "
            "(:pEmpresa, 1, 'Aluguel do escritório'), (:pEmpresa2, 2, 'Tarifa bancária mensal')",
            {empresa, empresa});
        struct Linha {
            int codigo;
            int sequencia;
            fw::Variant deb;
            fw::Variant cred;
            const char* complemento;
            const char* valor;
        };
        const Linha linhas[] = {{1, 1, contaDespesa, fw::Variant(), "Aluguel do mês", "3500.00"},
                                {1, 2, fw::Variant(), contaAtivo, "Aluguel do mês", "3500.00"},
                                {2, 1, contaDespesa, contaAtivo, "Tarifa de manutenção da conta", "89.90"}};
        for (const auto& l : linhas)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, "
                "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES "
                "(:pEmpresa, :pCodigo, :pSequencia, :pDeb, :pCred, :pHist, :pCompl, :pValor)",
                {empresa, l.codigo, l.sequencia, l.deb, l.cred, historico, l.complemento,
                 fw::Decimal::Parse(l.valor)});
        gravados += 2;
    }
    saida << fmt::format("  {} lançamentos programados\n", gravados);
}

} // namespace

static const fw::RegistrarDemo demoLancamentoProgramado{"Lançamentos programados", 215,
                                                        &PreencherDemoLancamentoProgramado};

} // namespace vorn::demo
