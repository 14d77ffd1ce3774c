// Demonstration data: the IFRS company (3) controls two activities over its fiscal year, splits its first two
// revenue accounts 70/30 between them, and its entries on those accounts carry the matching activity lines,
// so that the activity ledger has something to show.

#include "entries/journal/LancamentosDemo.h"
#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <string>
#include <vector>

namespace vorn::demo {
namespace {

// The company code used for every row written directly here and for the entries handed to the
// activity service.
constexpr int kEmpresaDemoAtividades = 3;

// Works in steps that build on each other: the fiscal year gives the dates, the option and the
// activities use them, the accounts get their percentages, and only then are the activity lines
// generated for the entries.
void PreencherDemoAtividades(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDemoAtividades);
    const auto exercicio = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
        {empresa});
    // Both dates are needed, because they become the start of the activity control and the
    // validity of each activity. Without a configuration row, or with either date null, nothing is
    // written.
    if (exercicio->RecordCount() == 0 || exercicio->Valor(0, 0).IsNull() || exercicio->Valor(0, 1).IsNull())
        return;
    // Its IFRS option controls activities from the start of that year, so its entry screens offer them.
    fw::ExecutarSQLDireto(con,
                          "UPDATE OPCAOIFRS SET CTRLAATIVIDADE = '1', DATAINIATIVIDADE = :pInicio WHERE "
                          "CODIGOEMPRESA = :pEmpresa",
                          {exercicio->Valor(0, 0), empresa});
    // Codes 1 and 2 are used again by the percentages below, so a code changed here must be
    // changed there too.
    const std::pair<int, const char*> atividades[] = {{1, "Industrialização"}, {2, "Revenda de mercadorias"}};
    for (const auto& [codigo, descricao] : atividades)
        fw::Merge(con, "ATIVDIFERENC", {"CODIGOEMPRESA", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOATIVDIF", codigo},
                   {"DESCRATIVDIF", descricao},
                   {"DATAINICIAL", exercicio->Valor(0, 0)},
                   {"DATAFINAL", exercicio->Valor(0, 1)}});

    // Revenue accounts are picked by a classification starting with 3.1. The ordering decides
    // which are the first two, and the same result serves both loops, so the percentages and the
    // entries concern the same accounts.
    const auto receitas =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                        {empresa, fw::Variant("3.1%")});
    const fw::Decimal setenta = fw::Decimal::Parse("70");
    const fw::Decimal cem(100);
    // Takes fewer than two accounts when the chart has fewer, and none when no classification
    // matches.
    for (std::size_t r = 0; r < receitas->RecordCount() && r < 2; ++r) {
        const auto conta = receitas->Valor(r, 0);
        fw::Merge(
            con, "ATIVDIFERENCPLESPECRATEIO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
            {{"CODIGOEMPRESA", empresa}, {"CONTACTB", conta}, {"CODIGOATIVDIF", 1}, {"PERCENTUAL", setenta}});
        // Activity 2 gets what is left of one hundred, 100 - 70 = 30, so the two shares still add
        // up to 100 if the first one is changed.
        fw::Merge(con, "ATIVDIFERENCPLESPECRATEIO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CONTACTB", conta},
                   {"CODIGOATIVDIF", 2},
                   {"PERCENTUAL", cem - setenta}});
    }
    // The entries on the accounts, each side split as its account is, by the activity service the entry
    // screens use.
    SessaoDemo sessao(con);
    TServicoAtividade::LimparDados(*sessao);
    // A second pass, so that the percentages of both accounts are stored before the first entry
    // reaches the service.
    for (std::size_t r = 0; r < receitas->RecordCount() && r < 2; ++r) {
        const auto conta = receitas->Valor(r, 0).AsInt64();
        // Finds the account on either side of the entry. An entry that debits one of the two
        // accounts and credits the other is read in both passes, once for each side.
        const auto lctos = fw::ExecutarSQL(
            con,
            "SELECT L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, L.CONTACTBDEB, P.CLASSIFCONTA FROM "
            "LCTOCTB L "
            "JOIN PLANOESPEC P ON P.CODIGOEMPRESA = L.CODIGOEMPRESA AND P.CONTACTB = :pConta WHERE "
            "L.CODIGOEMPRESA = :pEmpresa AND (L.CONTACTBDEB = :pConta OR L.CONTACTBCRED = :pConta) ORDER BY "
            "L.CHAVELCTOCTB",
            {fw::Variant(conta), empresa});
        for (const auto& l : lctos->Linhas()) {
            // Describes one side of the entry, as seen from the account: 1 when the account is the
            // debited one, -1 otherwise. The null test comes first because an entry may have no
            // debit account; such an entry was found by its credit and gives -1.
            const TInfoLctoCtb lado{.CodigoEmpresa = kEmpresaDemoAtividades,
                                    .ChaveLctoCtb = l[0].AsInt64(),
                                    .DataLctoCtb = l[1].AsData(),
                                    .ContaCtb = conta,
                                    .ClassifConta = l[4].AsString(),
                                    .NaturezaLctoCtb = !l[3].IsNull() && l[3].AsInt64() == conta ? 1 : -1,
                                    .ValorLcto = l[2].AsDecimal()};
            // The automatic lines of this side are removed before they are generated again, so
            // running the filler twice does not double them. Both calls take the same lado and
            // must stay in this order.
            TServicoAtividade::ExcluirLancamentosAutomaticos(*sessao, lado);
            TServicoAtividade::GerarLancamentosAutomaticos(*sessao, lado);
        }
    }
    // Counts every activity line the company has in the table, not just those generated in this
    // run.
    const auto linhas =
        fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOATIVDIFERENC WHERE CODIGOEMPRESA = :pEmpresa",
                        {empresa})
            ->Valor(0, 0)
            .AsInt64();
    saida << "Atividades da empresa IFRS com rateio e " << linhas << " linhas de atividade\n";
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoAtividades{"Atividades da empresa IFRS", 215, &PreencherDemoAtividades};

} // namespace vorn::demo
