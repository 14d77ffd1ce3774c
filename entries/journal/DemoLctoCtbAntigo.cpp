// Demonstration data: one company keeps its entries on the older entry module. The installation's setting
// names it (unless the installation already chose its companies) and a few entries are typed through that
// module, as a user would, on a session over the filler's own connection and transaction.

#include "entries/journal/VornDMLctoCtbAntigo_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/IniFile.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <string>

namespace vorn::demo {
namespace {

constexpr const char* kComplementoLctoCtbAntigo = "Digitado no módulo antigo";

struct EntradaLctoCtbAntigo {
    int mes;
    int dia;
    const char* valor;
};

// The last company whose chart has the cash and bank accounts (5 and 9); 0 when none has.
int EmpresaLctoCtbAntigo(fw::Conexao& con) {
    const auto empresas = con.ExecuteQuery("SELECT CODIGOEMPRESA FROM PLANOESPEC WHERE CONTACTB IN (5, 9) "
                                           "GROUP BY CODIGOEMPRESA HAVING COUNT(*) = 2 "
                                           "ORDER BY CODIGOEMPRESA DESC");
    return empresas->IsEmpty() ? 0 : empresas->Valor(0, 0).AsInt();
}

// The installation's choice of companies stays as it is when it made one.
void ConfigurarEmpresaLctoCtbAntigo(const fw::OpcoesDemo& opcoes, int empresa, std::ostream& saida) {
    fw::IniFile ini(opcoes.pastaDados / "vorn.ini");
    if (ini.ExisteChave("Vorn", "EmpresasLctoCtbAntigo")) return;
    ini.GravarString("Vorn", "EmpresasLctoCtbAntigo", std::to_string(empresa));
    ini.Salvar();
    saida << fmt::format("  empresa {} no módulo antigo de lançamentos ([Vorn] EmpresasLctoCtbAntigo)\n",
                         empresa);
}

void DigitarLctoCtbAntigo(fw::Conexao& con, int empresa, int ano) {
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    auto& selecao = sessao.Selecao();
    selecao.SetParam("CodigoEmpresa", fw::Variant(empresa));
    selecao.SetParam("DataLctoCtb_MAIORIGUAL", fw::Variant(fw::Data(ano, 1, 1)));
    selecao.SetParam("DataLctoCtb_MENORIGUAL", fw::Variant(fw::Data(ano, 12, 31)));
    auto modulo = fw::CriarDMNovo("TVornDMLctoCtbAntigo");
    auto& dm = dynamic_cast<TVornDMLctoCtbAntigo&>(*modulo);
    dm.Abrir();
    auto& ds = dm.CDS();
    for (const auto& e : {EntradaLctoCtbAntigo{3, 5, "420.00"}, EntradaLctoCtbAntigo{3, 18, "1275.40"},
                          EntradaLctoCtbAntigo{4, 2, "89.90"}}) {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(empresa));
        ds.FieldByName("CODIGOESTAB").SetValue(fw::Variant(1));
        ds.FieldByName("DATALCTOCTB").SetValue(fw::Variant(fw::Data(ano, e.mes, e.dia)));
        ds.FieldByName("CONTACTBDEB").SetValue(fw::Variant(5));
        ds.FieldByName("CONTACTBCRED").SetValue(fw::Variant(9));
        ds.FieldByName("CODIGOHISTCTB").SetValue(fw::Variant(1));
        ds.FieldByName("COMPLHIST").SetValue(fw::Variant(kComplementoLctoCtbAntigo));
        ds.FieldByName("VALORLCTOCTB").SetValue(fw::Variant(fw::Decimal::Parse(e.valor)));
        ds.Post();
    }
    dm.Salvar();
}

void PreencherDemoLctoCtbAntigo(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const int empresa = EmpresaLctoCtbAntigo(con);
    if (empresa == 0) return;
    ConfigurarEmpresaLctoCtbAntigo(opcoes, empresa, saida);
    if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTB", "CODIGOEMPRESA",
                                                 "CODIGOEMPRESA = :pEmpresa AND COMPLHIST = :pCompl",
                                                 {empresa, kComplementoLctoCtbAntigo}))
        return;
    DigitarLctoCtbAntigo(con, empresa, fw::Data::Hoje().Ano());
    saida << fmt::format("  3 lançamentos da empresa {} digitados no módulo antigo\n", empresa);
}

} // namespace

// After the journal entries and the fiscal module's.
static const fw::RegistrarDemo demoLctoCtbAntigo{"Lançamentos no módulo antigo", 230,
                                                 &PreencherDemoLctoCtbAntigo};

} // namespace vorn::demo
