// `vorn demo` and the standard chart the company update pushes: languages, referential and group-chart links,
// sub-accounts, programmed entries and audit rules, each on accounts of the chart; a second run adds nothing.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ApoioDemo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Per register, the rows of standard chart 1 that name accounts the chart has.
const std::vector<std::pair<std::string, std::string>>& ConsultasDemoPlanoPadrao() {
    static const std::vector<std::pair<std::string, std::string>> consultas = {
        {"idiomas", "SELECT COUNT(*) FROM PLANOPADRAOIDIOMA I JOIN PLANOPADRAO P ON P.CODIGOPADRAO = "
                    "I.CODIGOPADRAO AND P.CONTACTB = I.CONTACTB WHERE I.CODIGOPADRAO = :p"},
        {"plano referencial",
         "SELECT COUNT(*) FROM PLANOPADRAOPLANOREFER L JOIN PLANOPADRAO P ON P.CODIGOPADRAO = L.CODIGOPADRAO "
         "AND P.CONTACTB = L.CONTACTB AND P.TIPOCONTA = 2 JOIN PLANOREFERCONTAS R ON R.CODIGOPLANOREFER = "
         "L.CODIGOPLANOREFER AND R.CODIGOCONTA = L.CODIGOCONTA AND R.TIPOCONTA = 2 WHERE L.CODIGOPADRAO = "
         ":p"},
        {"plano do grupo de empresas",
         "SELECT COUNT(*) FROM PLANOGRUPOEMPRELACPADRAO G JOIN PLANOPADRAO P ON P.CODIGOPADRAO = "
         "G.CODIGOPADRAO AND P.CONTACTB = G.CONTACTBPADRAO WHERE G.CODIGOPADRAO = :p"},
        {"subcontas",
         "SELECT COUNT(*) FROM PLANOPADRAOSUBCONTA S JOIN PLANOPADRAO P ON P.CODIGOPADRAO = "
         "S.CODIGOPADRAO AND P.CONTACTB = S.CONTACTB JOIN PLANOPADRAO D ON D.CODIGOPADRAO = "
         "S.CODIGOPADRAO AND D.CONTACTB = S.CONTACTBSUB JOIN PLANOSUBCONTANATUR N ON N.NATUREZA = "
         "S.NATUREZA WHERE S.CODIGOPADRAO = :p"},
        {"lançamentos programados", "SELECT COUNT(*) FROM TABLCTOCTBPROGPADRAO WHERE CODIGOPADRAO = :p"},
        {"linhas de lançamentos programados",
         "SELECT COUNT(*) FROM TABLCTOCTBPROGPADRAODET L JOIN PLANOPADRAO P ON P.CODIGOPADRAO = "
         "L.CODIGOPADRAO AND P.CONTACTB = COALESCE(L.CONTACTBDEB, L.CONTACTBCRED) WHERE L.CODIGOPADRAO = :p"},
        {"regras de auditoria", "SELECT COUNT(*) FROM PLPADREGRAAUDCTB WHERE CODIGOPADRAO = :p"},
        {"linhas de regras de auditoria",
         "SELECT COUNT(*) FROM PLPADREGRAAUDCTBSEQ L JOIN PLANOPADRAO P ON P.CODIGOPADRAO = L.CODIGOPADRAO "
         "AND P.CONTACTB = L.CONTACTB WHERE L.CODIGOPADRAO = :p"},
    };
    return consultas;
}

std::map<std::string, std::int64_t> ContarDemoPlanoPadrao(fw::Conexao& con) {
    std::map<std::string, std::int64_t> r;
    for (const auto& [registro, sql] : ConsultasDemoPlanoPadrao())
        r[registro] = con.ExecuteQuery(sql, {fw::demo::kPlanoPadraoDemo})->Valor(0, 0).AsInt64();
    return r;
}

TEST(DemoPlanoPadraoTest, PlanoPadraoTemOsRegistrosDaAtualizacaoEDeNovoSemDuplicar) {
    teste::InstalacaoDemo inst;
    try {
        teste::PrepararDemo(inst);
    } catch (const std::exception& e) {
        FAIL() << "instalação de demonstração: " << e.what();
    }
    auto con = inst.banco.Conectar();
    const auto primeira = ContarDemoPlanoPadrao(*con);
    for (const auto& [registro, quantidade] : primeira)
        EXPECT_GT(quantidade, 0) << registro;
    EXPECT_EQ(primeira.at("subcontas"), 3);
    EXPECT_EQ(primeira.at("lançamentos programados"), 3);

    std::ostringstream saida;
    ASSERT_EQ(PreencherDemo(inst.banco.Url(), {.lancamentos = 200}, saida), 0) << saida.str();
    EXPECT_EQ(ContarDemoPlanoPadrao(*con), primeira);
}

} // namespace
} // namespace vorn
