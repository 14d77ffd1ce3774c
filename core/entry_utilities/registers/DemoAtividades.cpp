// Demonstration data: the IFRS company (3) controls two activities over its fiscal year, splits its first two
// revenue accounts 70/30 between them, and its entries on those accounts carry the matching activity lines,
// so that the activity ledger has something to show.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <string>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoAtividades = 3;

void PreencherDemoAtividades(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const fw::Variant empresa(kEmpresaDemoAtividades);
    const auto exercicio = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa",
        {empresa});
    if (exercicio->RecordCount() == 0 || exercicio->Valor(0, 0).IsNull() || exercicio->Valor(0, 1).IsNull())
        return;
    // Its IFRS option controls activities from the start of that year, so its entry screens offer them.
    fw::ExecutarSQLDireto(con,
                          "UPDATE OPCAOIFRS SET CTRLAATIVIDADE = '1', DATAINIATIVIDADE = :pInicio WHERE "
                          "CODIGOEMPRESA = :pEmpresa",
                          {exercicio->Valor(0, 0), empresa});
    const std::pair<int, const char*> atividades[] = {{1, "Industrialização"}, {2, "Revenda de mercadorias"}};
    for (const auto& [codigo, descricao] : atividades)
        fw::Merge(con, "ATIVDIFERENC", {"CODIGOEMPRESA", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOATIVDIF", codigo},
                   {"DESCRATIVDIF", descricao},
                   {"DATAINICIAL", exercicio->Valor(0, 0)},
                   {"DATAFINAL", exercicio->Valor(0, 1)}});

    const auto receitas =
        fw::ExecutarSQL(con,
                        "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                        {empresa, fw::Variant("3.1%")});
    const fw::Decimal setenta = fw::Decimal::Parse("70");
    const fw::Decimal cem(100);
    int linhas = 0;
    for (std::size_t r = 0; r < receitas->RecordCount() && r < 2; ++r) {
        const auto conta = receitas->Valor(r, 0);
        fw::Merge(
            con, "ATIVDIFERENCPLESPECRATEIO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
            {{"CODIGOEMPRESA", empresa}, {"CONTACTB", conta}, {"CODIGOATIVDIF", 1}, {"PERCENTUAL", setenta}});
        fw::Merge(con, "ATIVDIFERENCPLESPECRATEIO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CONTACTB", conta},
                   {"CODIGOATIVDIF", 2},
                   {"PERCENTUAL", cem - setenta}});
        // The entries on the account, each side split as the account is.
        const auto lctos = fw::ExecutarSQL(
            con,
            "SELECT CHAVELCTOCTB, DATALCTOCTB, VALORLCTOCTB, CONTACTBDEB FROM LCTOCTB WHERE CODIGOEMPRESA = "
            ":pEmpresa AND (CONTACTBDEB = :pConta OR CONTACTBCRED = :pConta2)",
            {empresa, conta, conta});
        for (std::size_t i = 0; i < lctos->RecordCount(); ++i) {
            const auto valor = lctos->Valor(i, 2).AsDecimal();
            const auto parte = fw::RoundValor(fw::Dividir(valor * setenta, cem));
            const int natureza =
                !lctos->Valor(i, 3).IsNull() && lctos->Valor(i, 3).AsInt64() == conta.AsInt64() ? 1 : -1;
            for (const auto& [atividade, quanto] : {std::pair{1, parte}, std::pair{2, valor - parte}}) {
                fw::Merge(con, "LCTOATIVDIFERENC",
                          {"CODIGOEMPRESA", "CHAVELCTOCTB", "CONTACTB", "NATURLCTOCTB", "CODIGOATIVDIF"},
                          {{"CODIGOEMPRESA", empresa},
                           {"CHAVELCTOCTB", lctos->Valor(i, 0)},
                           {"CONTACTB", conta},
                           {"NATURLCTOCTB", natureza},
                           {"CODIGOATIVDIF", atividade},
                           {"DATALCTOCTB", lctos->Valor(i, 1)},
                           {"VALORLCTOATIV", fw::Variant(quanto)},
                           {"ORIGEMDADO", 1}});
                ++linhas;
            }
        }
    }
    saida << "Atividades da empresa IFRS com rateio e " << linhas << " linhas de atividade\n";
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoAtividades{"Atividades da empresa IFRS", 215, &PreencherDemoAtividades};

} // namespace vorn::demo
