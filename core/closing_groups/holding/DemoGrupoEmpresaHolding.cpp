// The demonstration business group: companies 1, 2 and 3 (3 from March 2025 to June of the current year) in
// one group whose chart is the demonstration standard chart imported whole, each analytic standard account
// related to the group account of the same code (company accounts outside the standard chart by
// classification), the equity group defined, eliminations between the members in January 2025 and in two
// months of the current year, the acquisition of company 2 and adjustment entries; once the statement plans
// exist, the group chart's DRE and direct cash-flow lines.

#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresaFactory_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kPlanoGrupoDemo = 1;
constexpr int kGrupoEmpresarialDemo = 1;
constexpr int kSocioResponsavelDemo = 1;
constexpr int kContadorResponsavelDemo = 1;
constexpr int kEmpresaRelacaoInvertidaDemo = 2;

void PreencherPlanoGrupoDemo(fw::Conexao& con) {
    fw::CamposValores campos{{"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
                             {"DESCRPLANOGRUPOEMP", "Plano Consolidado Grupo Exatta"},
                             {"MASCCLASSIFPLANO", fw::demo::kMascaraDemo}};
    // The natures of the charts the group chart is imported from.
    for (int g = 3; g <= 9; ++g)
        campos.emplace_back("NATUREZAGRUPO" + std::to_string(g), fw::demo::NaturezaGrupoDemo(g));
    fw::Merge(con, "PLANOGRUPOEMPRESACFG", {"CODIGOPLANOGRUPOEMP"}, campos);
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

// Company 1 controls the group; company 2 is controlled and company 3 was, from March 2025 until the end of
// June of the current year. Only the controlling row names the responsible partner and accountant, as the
// member register asks: codes of company 1's partners and of the accountants.
void PreencherGrupoEmpresarialDemo(fw::Conexao& con) {
    fw::Merge(
        con, "SOCIO", {"CODIGOEMPRESA", "CODIGOSOCIO"},
        {{"CODIGOEMPRESA", 1}, {"CODIGOSOCIO", kSocioResponsavelDemo}, {"NOMESOCIO", "Ricardo Exatta"}});
    fw::Merge(con, "CONTADOR", {"CODIGOCONT"},
              {{"CODIGOCONT", kContadorResponsavelDemo}, {"NOMECONT", "Marina Duarte"}});
    fw::Merge(con, "RELACAOEMPCONSOLIDADAS", {"CODIGORELACAOEMP"},
              {{"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
               {"NOMEEMPRESARIAL", "Grupo Exatta Participações"},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo}});
    struct MembroDemo {
        int empresa;
        int tipo;
        int percentual;
        fw::Data dataInicial;
        fw::Variant dataFinal;
    };
    const fw::Data inicio(2020, 1, 1);
    const MembroDemo membros[] = {{1, 0, 100, inicio, fw::Variant()},
                                  {2, 1, 80, inicio, fw::Variant()},
                                  {3, 1, 60, fw::Data(2025, 3, 1),
                                   fw::Variant(fw::Data(std::max(fw::Data::Hoje().Ano(), 2025), 6, 30))}};
    for (const auto& m : membros) {
        const bool controladora = m.tipo == 0;
        fw::Merge(
            con, "RELACAOEMPCONSOLIDADASDET", {"CODIGORELACAOEMP", "CODIGOEMPRESA", "DATAINICIAL"},
            {{"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
             {"CODIGOEMPRESA", m.empresa},
             {"DATAINICIAL", m.dataInicial},
             {"DATAFINAL", m.dataFinal},
             {"TIPOEMPRESA", m.tipo},
             {"SOCIORESPONSAVEL", controladora ? fw::Variant(kSocioResponsavelDemo) : fw::Variant()},
             {"CONTADORRESPONSAVEL", controladora ? fw::Variant(kContadorResponsavelDemo) : fw::Variant()},
             {"PERCENTPARTICIPACAO", fw::Variant(fw::Decimal(m.percentual))},
             {"PERCENTCONSOLIDACAO", fw::Variant(fw::Decimal(m.percentual))}});
    }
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

void MergeEliminacaoDemo(fw::Conexao& con, int sequencia, fw::Data competencia, const fw::Variant& detentora,
                         int contraparte, const fw::Variant& contaContraparte, int valor) {
    fw::Merge(con, "VALORELIMINADOEMPDETENTORA", {"SEQUENCIA"},
              {{"SEQUENCIA", sequencia},
               {"COMPETENCIA", competencia},
               {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
               {"EMPRESADETENTORA", 1},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"CONTADETENTORA", detentora}});
    fw::Merge(con, "VALORELIMINADOEMPCONTRAPARTE",
              {"SEQUENCIA", "CODIGOPLANOGRUPOEMP", "EMPRESACONTRAPARTE", "CONTACONTRAPARTE"},
              {{"SEQUENCIA", sequencia},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"EMPRESACONTRAPARTE", contraparte},
               {"CONTACONTRAPARTE", contaContraparte},
               {"VALORELIMINADO", fw::Variant(fw::Decimal(valor))}});
}

// Company 1 holds a receivable from company 2, which owes it: both sides are eliminated in January 2025, and
// in January and March of the current year (the March one against company 3, still a member then).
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
    const int ano = fw::Data::Hoje().Ano();
    MergeEliminacaoDemo(con, 1, fw::Data(2025, 1, 1), ativo, 2, passivo, 45000);
    MergeEliminacaoDemo(con, 10, fw::Data(ano, 1, 1), ativo, 2, passivo, 18000);
    MergeEliminacaoDemo(con, 11, fw::Data(ano, 3, 1), ativo, 3, passivo, 7500);
}

// The group shows the ICMS of its members net: company 2's ICMS payable (a credit-nature account) goes to the
// group's ICMS recoverable (a debit-nature one), so the consolidation takes that member's balance with the
// group account's sign (the inversion of a nature that differs from the group's).
void PreencherRelacaoInvertidaDemo(fw::Conexao& con) {
    const auto contas = fw::ExecutarSQL(
        con,
        "SELECT E.CONTACTB, G.CODIGOCONTAGRUPOEMP FROM PLANOESPEC E JOIN PLANOGRUPOEMPRESACONTAS G ON "
        "G.CODIGOPLANOGRUPOEMP = :pPlano AND G.CLASSIFCONTA = :pGrupo AND G.TIPOCONTA = 2 WHERE "
        "E.CODIGOEMPRESA = :pEmpresa AND E.CLASSIFCONTA = :pConta AND E.TIPOCONTA = 2",
        {fw::Variant(kPlanoGrupoDemo), fw::Variant("1.1.2.03.001"), fw::Variant(kEmpresaRelacaoInvertidaDemo),
         fw::Variant("2.1.3.01.001")});
    if (contas->RecordCount() == 0) return;
    fw::Merge(con, "PLANOGRUPOEMPRELACESPEC", {"CODIGOEMPRESA", "CONTACTB", "CODIGOPLANOGRUPOEMP"},
              {{"CODIGOEMPRESA", kEmpresaRelacaoInvertidaDemo},
               {"CONTACTB", contas->Valor(0, 0)},
               {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
               {"CODIGOCONTAGRUPOEMP", contas->Valor(0, 1)}});
}

// The company accounts that the standard chart does not have, related to the analytic group account of the
// same classification.
void PreencherRelacoesEspecificasDemo(fw::Conexao& con) {
    PreencherRelacaoInvertidaDemo(con);
    con.ExecuteDirect(
        "INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) SELECT E.CODIGOEMPRESA, E.CONTACTB, :pPlano, MIN(G.CODIGOCONTAGRUPOEMP) FROM "
        "PLANOESPEC E JOIN CFGEMPRESACTB C ON C.CODIGOEMPRESA = E.CODIGOEMPRESA JOIN PLANOGRUPOEMPRESACONTAS "
        "G "
        "ON G.CODIGOPLANOGRUPOEMP = :pPlano AND G.CLASSIFCONTA = E.CLASSIFCONTA AND G.TIPOCONTA = 2 WHERE "
        "E.CODIGOEMPRESA IN (1, 2, 3) AND E.TIPOCONTA = 2 AND NOT EXISTS (SELECT 1 FROM PLANOPADRAO P WHERE "
        "P.CODIGOPADRAO = C.CODIGOPADRAO AND P.CONTACTB = E.CONTACTB) AND NOT EXISTS (SELECT 1 FROM "
        "PLANOGRUPOEMPRELACESPEC R WHERE R.CODIGOEMPRESA = E.CODIGOEMPRESA AND R.CONTACTB = E.CONTACTB AND "
        "R.CODIGOPLANOGRUPOEMP = :pPlano) GROUP BY E.CODIGOEMPRESA, E.CONTACTB",
        {fw::Variant(kPlanoGrupoDemo)});
    // The standard chart's relations, as the company update copies them to the companies that follow it.
    con.ExecuteDirect(
        "INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
        "CODIGOCONTAGRUPOEMP) SELECT E.CODIGOEMPRESA, E.CONTACTB, S.CODIGOPLANOGRUPOEMP, "
        "S.CODIGOCONTAGRUPOEMP "
        "FROM PLANOESPEC E JOIN CFGEMPRESACTB C ON C.CODIGOEMPRESA = E.CODIGOEMPRESA JOIN "
        "PLANOGRUPOEMPRELACPADRAO S ON S.CODIGOPADRAO = C.CODIGOPADRAO AND S.CONTACTBPADRAO = E.CONTACTB AND "
        "S.CODIGOPLANOGRUPOEMP = :pPlano WHERE E.CODIGOEMPRESA IN (1, 2, 3) AND NOT EXISTS (SELECT 1 FROM "
        "PLANOGRUPOEMPRELACESPEC R WHERE R.CODIGOEMPRESA = E.CODIGOEMPRESA AND R.CONTACTB = E.CONTACTB AND "
        "R.CODIGOPLANOGRUPOEMP = :pPlano)",
        {fw::Variant(kPlanoGrupoDemo)});
}

fw::Variant ContaGrupoDemo(fw::Conexao& con, const char* classificacao) {
    return fw::ExecutarSQL(con,
                           "SELECT MIN(CODIGOCONTAGRUPOEMP) FROM PLANOGRUPOEMPRESACONTAS WHERE "
                           "CODIGOPLANOGRUPOEMP = :pPlano AND TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pGrupo",
                           {fw::Variant(kPlanoGrupoDemo), fw::Variant(classificacao)})
        ->Valor(0, 0);
}

// Company 1 bought 80% of company 2 when the group was formed.
void PreencherEventoDemo(fw::Conexao& con) {
    const fw::Data data(2020, 1, 1);
    fw::Merge(con, "EVENTOSSOCIETARIOS", {"DATAEVENTO", "CODIGORELACAOEMP", "CODIGOEMPRESA"},
              {{"DATAEVENTO", data},
               {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
               {"CODIGOEMPRESA", 1},
               {"EVENTOSOCIETARIO", 1}});
    struct ParticipanteDemo {
        int empresa;
        int condicao;
        int percentual;
    };
    for (const auto& p : {ParticipanteDemo{1, 2, 80}, ParticipanteDemo{2, 3, 80}})
        fw::Merge(con, "EVENTOSSOCIETARIOSEMPPART",
                  {"DATAEVENTO", "CODIGORELACAOEMP", "CODIGOEMPRESA", "CODIGOEMPRESAPART"},
                  {{"DATAEVENTO", data},
                   {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
                   {"CODIGOEMPRESA", 1},
                   {"CODIGOEMPRESAPART", p.empresa},
                   {"CONDICAOEMPRESA", p.condicao},
                   {"PERCENTEMPPARTENVOPE", fw::Variant(fw::Decimal(p.percentual))}});
}

// An intragroup provision the members booked apart, adjusted in January 2025 and in February of the current
// year.
void PreencherAjusteDemo(fw::Conexao& con) {
    const auto despesa = ContaGrupoDemo(con, "5.%");
    const auto passivo = ContaGrupoDemo(con, "2.%");
    if (despesa.IsNull() || passivo.IsNull()) return;
    struct AjusteDemo {
        fw::Data competencia;
        int valor;
    };
    for (const auto& a : {AjusteDemo{fw::Data(2025, 1, 1), 12500},
                          AjusteDemo{fw::Data(fw::Data::Hoje().Ano(), 2, 1), 9800}}) {
        fw::Merge(con, "LCTOAJUSTEHOLDING", {"COMPETENCIA", "CODIGORELACAOEMP", "CODIGOPLANOGRUPOEMP"},
                  {{"COMPETENCIA", a.competencia},
                   {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
                   {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo}});
        fw::Merge(con, "LCTOAJUSTEHOLDINGDET",
                  {"COMPETENCIA", "CODIGORELACAOEMP", "CODIGOPLANOGRUPOEMP", "SEQ"},
                  {{"COMPETENCIA", a.competencia},
                   {"CODIGORELACAOEMP", kGrupoEmpresarialDemo},
                   {"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo},
                   {"SEQ", 1},
                   {"CODIGOCONTAGRUPOEMPDEB", despesa},
                   {"CODIGOCONTAGRUPOEMPCRE", passivo},
                   {"DESCRICAO", "Provisão intragrupo de serviços administrativos"},
                   {"VALOR", fw::Variant(fw::Decimal(a.valor))}});
    }
}

void PreencherDemoGrupoEmpresaHolding(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherPlanoGrupoDemo(con);
    PreencherRelacoesPadraoDemo(con);
    PreencherGrupoEmpresarialDemo(con);
    PreencherDefinicoesGrupoDemo(con);
    PreencherEliminacaoDemo(con);
    PreencherEventoDemo(con);
    PreencherAjusteDemo(con);
    saida << "Grupo empresarial " << kGrupoEmpresarialDemo << " com as empresas 1, 2 e 3 e plano do grupo "
          << kPlanoGrupoDemo << " importado do plano padrão\n";
}

// The group chart's DRE (plan 1) and direct cash-flow plan (plan 3) of the statements demonstration, with
// the analytic group accounts on the lines their classification feeds there.
void PreencherDemonstracoesGrupoDemo(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    struct PlanoGrupoDemo {
        int plano;
        const char* coluna;
        std::vector<std::pair<const char*, long long>> linhas;
    };
    const PlanoGrupoDemo planos[] = {
        {1, "CODIGODRE", {{"3.1%", 10}, {"3.2%", 20}, {"4%", 40}, {"5%", 60}, {"6%", 60}}},
        {3, "CODIGODFCD", {{"3%", 10}, {"4%", 20}, {"5%", 20}}},
    };
    for (const auto& p : planos) {
        if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM CFGDRE WHERE CODIGODRE = :pPlano",
                            {fw::Variant(p.plano)})
                ->Valor(0, 0)
                .AsInt64() == 0)
            continue;
        fw::Merge(con, "PLANOGRUPOEMPRESACFG", {"CODIGOPLANOGRUPOEMP"},
                  {{"CODIGOPLANOGRUPOEMP", kPlanoGrupoDemo}, {p.coluna, p.plano}});
        for (const auto& [prefixo, linha] : p.linhas)
            con.ExecuteDirect(
                "INSERT INTO GRUPOEMPCFGDEMONSTRACOES (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                "CODIGODEMONSTRACAO, CONTADEMONSTRACAO) SELECT G.CODIGOPLANOGRUPOEMP, G.CODIGOCONTAGRUPOEMP, "
                ":pDemonstracao, :pLinha FROM PLANOGRUPOEMPRESACONTAS G WHERE G.CODIGOPLANOGRUPOEMP = "
                ":pPlano "
                "AND G.TIPOCONTA = 2 AND G.CLASSIFCONTA LIKE :pPrefixo AND NOT EXISTS (SELECT 1 FROM "
                "GRUPOEMPCFGDEMONSTRACOES D WHERE D.CODIGOPLANOGRUPOEMP = G.CODIGOPLANOGRUPOEMP AND "
                "D.CODIGOCONTAGRUPOEMP = G.CODIGOCONTAGRUPOEMP AND D.CODIGODEMONSTRACAO = :pDemonstracao)",
                {fw::Variant(p.plano), fw::Variant(linha), fw::Variant(kPlanoGrupoDemo),
                 fw::Variant(prefixo)});
    }
    saida << "Linhas de DRE e DFC do plano do grupo " << kPlanoGrupoDemo << "\n";
}

// Once the companies' charts exist: their accounts related to the group chart.
void PreencherRelacoesEmpresasGrupoDemo(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherRelacoesEspecificasDemo(con);
    saida << "Contas das empresas do grupo " << kGrupoEmpresarialDemo << " relacionadas ao plano do grupo\n";
}

} // namespace

static const fw::RegistrarDemo demoRelacoesEmpresasGrupo{"Relações das empresas com o plano do grupo", 140,
                                                         &PreencherRelacoesEmpresasGrupoDemo};
static const fw::RegistrarDemo demoGrupoEmpresaHolding{"Grupo de empresas (holding)", 110,
                                                       &PreencherDemoGrupoEmpresaHolding};
static const fw::RegistrarDemo demoDemonstracoesGrupoEmpresaHolding{
    "Demonstrações do grupo de empresas (holding)", 160, &PreencherDemonstracoesGrupoDemo};

} // namespace vorn::demo
