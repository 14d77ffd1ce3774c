// The demonstration business group: companies 1 and 2 in one group whose chart is the demonstration
// standard chart imported whole, each analytic standard account related to the group account of the same
// code, the equity group defined and one elimination between the two companies.

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <ostream>

namespace vorn::demo {
namespace {

constexpr int kPlanoGrupoDemo = 1;
constexpr int kGrupoEmpresarialDemo = 1;

void PreencherPlanoGrupoDemo(fw::Conexao& con) {
    fw::Merge(con, "PLANOGRUPOEMPRESACFG", {"CODIGOPLANOGRUPOEMP"},
              {{"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"DESCRPLANOGRUPOEMP", "Plano Consolidado Grupo Exatta"},
               {"MASCCLASSIFPLANO", fw::demo::kMascaraDemo},
               {"NATUREZAGRUPO3", 1},
               {"NATUREZAGRUPO4", -1},
               {"NATUREZAGRUPO5", 1},
               {"NATUREZAGRUPO6", -1},
               {"NATUREZAGRUPO7", 1},
               {"NATUREZAGRUPO8", -1},
               {"NATUREZAGRUPO9", 1}});
    if (fw::ExecutarSQL(con,
                        "SELECT COUNT(*) FROM PLANOGRUPOEMPRESACONTAS WHERE CODIGOPLANOGRUPOEMP = :pPlano",
                        {fw::Variant(kPlanoGrupoDemo)})
            ->Valor(0, 0)
            .AsInt64() > 0)
        return;
    // The import the users run from the accounts screen.
    fw::Sessao sessao{con, fw::ModoExecucao::Lote};
    fw::EscopoSessao escopo{sessao};
    fw::TnControleMensagem mensagens;
    ServicoImportacaoPlanoGrupoEmpresa(static_cast<int>(TipoImportacaoPlanoGrupoEmpresa::PlanoPadrao), sessao,
                                       mensagens)
        ->Importar(kPlanoGrupoDemo, fw::demo::kPlanoPadraoDemo);
    if (mensagens.TemErro()) throw fw::ENError(mensagens.ParaTexto());
}

void PreencherRelacoesPadraoDemo(fw::Conexao& con) {
    con.ExecuteDirect(
        "INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) SELECT P.CODIGOPADRAO, P.CONTACTB, G.CODIGOPLANOGRUPOEMP, "
        "G.CODIGOCONTAGRUPOEMP FROM PLANOPADRAO P JOIN PLANOGRUPOEMPRESACONTAS G ON "
        "G.CODIGOPLANOGRUPOEMP = :pPlano AND G.CODIGOCONTAGRUPOEMP = P.CONTACTB WHERE "
        "P.CODIGOPADRAO = :pPadrao AND P.TIPOCONTA = 2 AND NOT EXISTS (SELECT 1 FROM "
        "PLANOGRUPOEMPRELACPADRAO R WHERE R.CODIGOPADRAO = P.CODIGOPADRAO AND R.CONTACTBPADRAO = "
        "P.CONTACTB AND R.CODIGOPLANOGRUPOEMP = :pPlano)",
        {fw::Variant(kPlanoGrupoDemo), fw::Variant(fw::demo::kPlanoPadraoDemo)});
}

void PreencherGrupoEmpresarialDemo(fw::Conexao& con) {
    fw::Merge(con, "RELACAOEMPCONSOLIDADAS", {"CODIGORELACAOEMP"},
              {{"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
               {"NOMEEMPRESARIAL", "Grupo Exatta Participações"},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo}});
    struct MembroDemo {
        int empresa;
        int tipo;
        int percentual;
    };
    for (const auto& m : {MembroDemo{1, 0, 100}, MembroDemo{2, 1, 80}})
        fw::Merge(con, "RELACAOEMPCONSOLIDADASDET", {"CODIGORELACAOEMP", "CODIGOEMPRESA", "DATAINICIAL"},
                  {{"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
                   {"CODIGOEMPRESA", m.empresa},
                   {"DATAINICIAL", fw::Data(2020, 1, 1)},
                   {"TIPOEMPRESA", m.tipo},
                   {"CONTADORRESPONSAVEL", "Marina Duarte"},
                   {"PERCENTPARTICIPACAO", fw::Variant(fw::Decimal(m.percentual))},
                   {"PERCENTCONSOLIDACAO", fw::Variant(fw::Decimal(m.percentual))}});
}

void PreencherDefinicoesGrupoDemo(fw::Conexao& con) {
    const auto pl = fw::ExecutarSQL(con,
                                    "SELECT CODIGOCONTAGRUPOEMP FROM PLANOGRUPOEMPRESACONTAS WHERE "
                                    "CODIGOPLANOGRUPOEMP = :pPlano AND DESCRCONTA = 'PATRIMÔNIO LÍQUIDO'",
                                    {fw::Variant(kPlanoGrupoDemo)});
    if (pl->RecordCount() == 0) return;
    fw::Merge(con, "DEFPLANOGRUPOEMP", {"CODIGOPLANOGRUPOEMP", "CODIGOCONTAGRUPOEMP"},
              {{"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"CODIGOCONTAGRUPOEMP", pl->Valor(0, 0)},
               {"NATUREZACONTA", 3}});
}

// Company 1 holds a receivable from company 2, which owes it: both sides are eliminated in January 2025.
void PreencherEliminacaoDemo(fw::Conexao& con) {
    const auto conta = [&](const char* grupo) {
        return fw::ExecutarSQL(
                   con,
                   "SELECT MIN(CODIGOCONTAGRUPOEMP) FROM PLANOGRUPOEMPRESACONTAS WHERE "
                   "CODIGOPLANOGRUPOEMP = :pPlano AND TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pGrupo",
                   {fw::Variant(kPlanoGrupoDemo), fw::Variant(grupo)})
            ->Valor(0, 0);
    };
    const auto ativo = conta("1.%");
    const auto passivo = conta("2.%");
    if (ativo.IsNull() || passivo.IsNull()) return;
    fw::Merge(con, "VALORELIMINADOEMPDETENTORA", {"SEQUENCIA"},
              {{"SEQUENCIA", 1},
               {"COMPETENCIA", fw::Data(2025, 1, 1)},
               {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
               {"EMPRESADETENTORA", 1},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"CONTADETENTORA", ativo}});
    fw::Merge(con, "VALORELIMINADOEMPCONTRAPARTE",
              {"SEQUENCIA", "CODIGOPLANOGRUPOEMP", "EMPRESACONTRAPARTE", "CONTACONTRAPARTE"},
              {{"SEQUENCIA", 1},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"EMPRESACONTRAPARTE", 2},
               {"CONTACONTRAPARTE", passivo},
               {"VALORELIMINADO", fw::Variant(fw::Decimal(45000))}});
}

void PreencherDemoGrupoEmpresaHolding(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherPlanoGrupoDemo(con);
    PreencherRelacoesPadraoDemo(con);
    PreencherGrupoEmpresarialDemo(con);
    PreencherDefinicoesGrupoDemo(con);
    PreencherEliminacaoDemo(con);
    saida << "Grupo empresarial " << kGrupoEmpresarialDemo << " com as empresas 1 e 2 e plano do grupo "
          << kPlanoGrupoDemo << " importado do plano padrão\n";
}

} // namespace

static const fw::RegistrarDemo demoGrupoEmpresaHolding{"Grupo de empresas (holding)", 110,
                                                       &PreencherDemoGrupoEmpresaHolding};

} // namespace vorn::demo
