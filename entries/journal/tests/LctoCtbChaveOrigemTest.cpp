// The text shown beside an entry that another module posted, one row per key layout and its edges.

#include "entries/journal/VornLctoCtbChaveOrigem_U.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

struct CasoChaveOrigem {
    const char* origem;
    const char* chave;
    const char* texto;
};

// A payable key: ten characters of the module's own, the number padded to ten digits, then the suffix.
std::string ChaveContasPagar(const std::string& sufixo) {
    return "0000000001" + std::string("0000004567") + sufixo;
}

TEST(LctoCtbChaveOrigemTest, TextoPorOrigemEChave) {
    const std::string cp24 = ChaveContasPagar("1/3 ");
    const std::string cp23 = ChaveContasPagar("1/3");
    const std::string cr20 = "000001" + std::string("0000000890") + "2/5 ";
    const std::string cr19 = "000001" + std::string("0000000890") + "2/5";
    const CasoChaveOrigem casos[] = {
        // Tax entries: the code is read as a number.
        {"FI", "IMP1", "ICMS"},
        {"FI", "IMP01", "ICMS"},
        {"FI", "IMP2", "ISS"},
        {"FI", "IMP10", "IPI"},
        {"FI", "IMP11", "FunRural"},
        {"FI", "IMP30", "SIMPLES Federal"},
        {"FI", "IMP31", "Lucro Presumido"},
        {"FI", "IMP32", "Lucro Real (PIS e COFINS)"},
        {"FI", "IMP33", "Super SIMPLES"},
        {"FI", "IMP34", "Lucro Real (IRPJ e CSLL)"},
        {"FI", "IMP39", "Lucro Presumido PIS/COFINS"},
        {"FI", "IMP40", "Lucro Presumido IRPJ/CSLL"},
        {"FI", "IMP99", "Retenção"},
        {"FI", "IMP7", ""},
        {"FI", "IMPX", ""},
        // Fiscal documents by kind.
        {"FI", "ME0000000123", "Entrada (Nr. Lcto: 123)"},
        {"FI", "MS0000000045", "Saída (Nr. Lcto: 45)"},
        {"FI", "RE0000000006", "Entrada Ret. (Nr. Lcto: 6)"},
        {"FI", "RS0000000007", "Saída Ret. (Nr. Lcto: 7)"},
        {"FI", "XX0000000007", ""},
        {"FI", "", ""},
        // Payables and receivables: a full-length key keeps a three-character suffix.
        {"CP", cp24.c_str(), "Dup. Paga (4567-1/3)"},
        {"CP", cp23.c_str(), "Dup. Paga (4567-1/)"},
        {"CR", cr20.c_str(), "Dup. Recebida (890-2/5)"},
        {"CR", cr19.c_str(), "Dup. Recebida (890-2/)"},
        // Tax control: credit codes carry two numbers, debit codes one.
        {"CT", "CF0000000012-000003", "Crédito Fed. (Nr. Lcto 12-3)"},
        {"CT", "CE0000000001-000002", "Crédito Est. (Nr. Lcto 1-2)"},
        {"CT", "CM0000000001-000002", "Crédito Mun. (Nr. Lcto 1-2)"},
        {"CT", "CS0000000001-000002", "Crédito Sindical. (Nr. Lcto 1-2)"},
        {"CT", "CG0000000001-000002", "Crédito GPS. (Nr. Lcto 1-2)"},
        {"CT", "CFC0000000031-000004", "Crédito FGTS. (Nr. Lcto 31-4)"},
        {"CT", "DF8", "Débito Fed. (Nr. Lcto 8)"},
        {"CT", "DE8", "Débito Est. (Nr. Lcto 8)"},
        {"CT", "DM8", "Débito Mun. (Nr. Lcto 8)"},
        {"CT", "DS8", "Débito Sindical. (Nr. Lcto 8)"},
        {"CT", "DG8", "Débito GPS. (Nr. Lcto 8)"},
        {"CT", "DFC15", "Débito FGTS. (Nr. Lcto 15)"},
        {"CT", "ZZ15", ""},
        // Payroll.
        {"FP", "FPA00042", "Período Cálculo (42)"},
        {"FP", "FPB00042", ""},
        // Treasury, purchase and sale documents.
        {"WJ", "1_LDS_77", "Tesouraria Saída (77)"},
        {"WJ", "1_LDE_77", "Tesouraria Entrada (77)"},
        {"WJ", "1_TRF_77", "Tesouraria Transferência (77)"},
        {"WJ", "1_ECM_77", "Compras (77)"},
        {"WJ", "1_FVD_77", "Vendas (77)"},
        {"WJ", "1_BCP_77", "Baixas Contas Pagar (77)"},
        {"WJ", "1_BCR_77", "Baixas Contas Receber (77)"},
        {"WJ", "1_ECP_77", "Contas Pagar (77)"},
        {"WJ", "1_ECR_77", "Contas Receber (77)"},
        {"WJ", "1_ABC_77", "Outros (77)"},
        {"WJ", "X_77", "Outros (77)"},
        {"WJ", "1__77", ""},
        {"WJ", "77", ""},
        // Other origins, and codes compared case-sensitively.
        {"fi", "IMP1", ""},
        {"IP", "IMP1", ""},
        {"CB", "1_LDS_77", ""},
        {"", "IMP1", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoChaveOrigem(c.origem, c.chave), c.texto) << c.origem << " / " << c.chave;
}

} // namespace
} // namespace vorn
