// Demonstration data: the industrial company (3), a corporation, adopts IFRS from the start of the current
// fiscal year, with the full adoption model for this year and the next.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

namespace vorn::demo {
namespace {

constexpr int kEmpresaIFRS = 3;
constexpr int kModeloCompleto = 1;

bool TemLinha(fw::Conexao& con, const char* tabela) {
    return fw::TnDMSQLDataSet(con).PegarTemRegistro(tabela, "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                                    {kEmpresaIFRS});
}

// A company that already has an option or models keeps them as they are.
void PreencherDemoOpcoesEmpresa(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream&) {
    const int ano = fw::Data::Hoje().Ano();
    // The company's fiscal year opens on this date (its open period comes with the company configuration).
    const fw::Data adocao(ano, 1, 1);
    if (!TemLinha(con, "OPCAOIFRS"))
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, QTDMESSICLOOPER, CTRLAATIVIDADE, "
            "CTRLAATIVBIOLOGICO) VALUES (:pEmpresa, :pData, 12, '0', '0')",
            {kEmpresaIFRS, adocao});
    if (TemLinha(con, "OPCAOIFRSMODELO")) return;
    for (int i = 0; i < 2; ++i)
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
            "VALUES (:pEmpresa, :pInicio, :pFim, :pModelo)",
            {kEmpresaIFRS, fw::Data(ano + i, 1, 1), fw::Data(ano + i, 12, 31), kModeloCompleto});
}

} // namespace

// After the company configuration, which opens each company's fiscal year.
static const fw::RegistrarDemo demoOpcoesEmpresa{"Opção IFRS das empresas", 125, &PreencherDemoOpcoesEmpresa};

} // namespace vorn::demo
