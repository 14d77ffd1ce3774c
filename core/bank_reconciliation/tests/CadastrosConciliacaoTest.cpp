// The description rules, the bank-account links with their opening balance, and the investment registers:
// each register's rules as a table of cases on the real database.

#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "core/bank_reconciliation/VornDMConcBancDefCompl_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/Dicionario.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnActionList.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

class CadastrosConciliacaoTest : public teste::BaseConciliacaoTeste {};

TEST(ColchetesComplemento, VariaveisEntreColchetes) {
    struct Caso {
        const char* texto;
        bool valido;
    };
    for (const auto& c : {Caso{"", true}, Caso{"Doc [NUMDOC] - [DESBAN]", true}, Caso{"sem variáveis", true},
                          Caso{"Doc [NUMDOC", false}, Caso{"Doc NUMDOC]", false}, Caso{"[NUM[DOC]]", false},
                          Caso{"[NUMDOC]]", false}, Caso{"[]", true}})
        EXPECT_EQ(ColchetesComplementoValidos(c.texto), c.valido) << c.texto;
}

TEST_F(CadastrosConciliacaoTest, DescricoesBancarias) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancDefCompl");
    const auto regra = [](int historico, const char* descricao) {
        return Campos{{"CODIGOEMPRESA", fw::Variant(1)},
                      {"CONTACTB", fw::Variant(10)},
                      {"CODIGOHISTCTB", fw::Variant(historico)},
                      {"DESCRBANCO", fw::Variant(descricao)}};
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    auto comCampo = [&](Campos c, const char* nome, fw::Variant v) {
        c.emplace_back(nome, std::move(v));
        return c;
    };
    const std::vector<Caso> casos{
        {"variáveis fechadas",
         comCampo(regra(1, "TARIFA"), "CFGCOMPLHISTCTB", fw::Variant("[NUMDOC] [DESBAN]")), "",
         teste::kAceito},
        {"mesma descrição noutro histórico", regra(2, "TARIFA"), "", teste::kAceito},
        {"colchete aberto no fim", comCampo(regra(1, "JUROS"), "CFGCOMPLHISTCTB", fw::Variant("Doc [NUMDOC")),
         "", std::string(msg::VornSColchetesComplemento)},
        {"contrapartida sintética", comCampo(regra(1, "JUROS"), "CONTACTBCPARTCRED", fw::Variant(1)),
         "CONTACTBCPARTCRED", std::string(msg::VornSContaContrapartidaSintetica)},
        {"contrapartida débito sintética", comCampo(regra(1, "JUROS"), "CONTACTBCPARTDEB", fw::Variant(1)),
         "CONTACTBCPARTDEB", std::string(msg::VornSContaContrapartidaSintetica)},
        {"conta sintética", comCampo(regra(1, "JUROS"), "CONTACTB", fw::Variant(1)), "CONTACTB",
         std::string(msg::VornSTipoContaInvalidaConcBanc)},
        {"contrapartida analítica", comCampo(regra(1, "JUROS"), "CONTACTBCPARTDEB", fw::Variant(21)), "",
         teste::kAceito},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(dm, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCDEFCOMPL"), 3);
}

TEST_F(CadastrosConciliacaoTest, ContaBancariaDeUmaSoEmpresa) {
    Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (100, 3, "
         "1, 10)");
    Selecionar(5);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMBANCOCONTA");
    const auto vinculo = [](int empresa, int contaBancaria, int conta) {
        return Campos{{"CODIGOCONTABANCARIA", fw::Variant(contaBancaria)},
                      {"CODIGOEMPRESA", fw::Variant(empresa)},
                      {"CODIGOESTAB", fw::Variant(1)},
                      {"CONTACTB", fw::Variant(conta)}};
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    const std::vector<Caso> casos{
        {"vinculada à empresa 3", vinculo(5, 100, 10), "CODIGOCONTABANCARIA",
         "Esta conta bancária já está vinculada com a empresa 3!"},
        {"conta sintética", vinculo(5, 101, 1), "CONTACTB", std::string(msg::VornSContaBancoSintetica)},
        {"conta bancária inexistente", vinculo(5, 999, 10), "CODIGOCONTABANCARIA",
         "Conta bancária não cadastrada: 999"},
        {"vínculo novo", vinculo(5, 101, 10), "", teste::kAceito},
        {"mesma conta contábil", vinculo(5, 102, 10), "CONTACTB",
         "Já existe um registro com a mesma Conta Contábil: conta bancária 101 da empresa 5."},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(dm, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    // Company 3's row is untouched, and saved again in company 3 it passes.
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM BANCOCONTA WHERE CODIGOCONTABANCARIA = 100 AND CODIGOEMPRESA = 3 AND "
               "CONTACTB = 10"),
        1);
    Selecionar(3);
    fw::PtrDM dono3;
    auto& dm3 = Abrir(dono3, "TVornDMBANCOCONTA");
    dm3.CDS().First();
    EXPECT_EQ(Gravar(dm3, {{"CONTACTBCARTAO", fw::Variant(11)}}, true).second, teste::kAceito);
}

// One opening balance per bank account: the insert action is on only while there is none.
TEST_F(CadastrosConciliacaoTest, UmSaldoInicialPorConta) {
    Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (100, 1, "
         "1, 10)");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMBANCOCONTASALDO");
    const auto inserir = [&] { return dm.Acoes().Action("actDataSetInsert").Enabled(); };
    EXPECT_TRUE(inserir());
    const Campos saldo{{"CODIGOCONTABANCARIA", fw::Variant(100)},
                       {"DATASALDO", fw::Variant(fw::Data(2026, 1, 1))},
                       {"VALOR", fw::Variant(fw::Decimal::Parse("1500.00"))}};
    EXPECT_EQ(Gravar(dm, saldo).second, teste::kAceito);
    EXPECT_FALSE(inserir());
    EXPECT_EQ(Gravar(dm, saldo), (std::pair<std::string, std::string>{
                                     "CODIGOCONTABANCARIA", std::string(msg::VornSSaldoBancoUnico)}));
    dm.CDS().First();
    dialogos->Responder("TVornDMBANCOCONTASALDO.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    EXPECT_TRUE(inserir());
    EXPECT_EQ(Gravar(dm, saldo).second, teste::kAceito);
}

TEST_F(CadastrosConciliacaoTest, Investimentos) {
    Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (100, 1, "
         "1, 10)");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMBancoContaInvestimento");
    const auto investimento = [](int empresa, int tipo) {
        return Campos{{"CODIGOCONTABANCARIA", fw::Variant(100)},
                      {"CODIGOEMPRESA", fw::Variant(empresa)},
                      {"TIPOINVESTIMENTO", fw::Variant(tipo)},
                      {"CONTACTB", fw::Variant(30)},
                      {"DATASALDO", fw::Variant(fw::Data(2026, 1, 1))},
                      {"VALOR", fw::Variant(fw::Decimal::Parse("10"))}};
    };
    EXPECT_EQ(Gravar(dm, investimento(1, 0)).second, teste::kAceito);
    EXPECT_EQ(Gravar(dm, investimento(1, 7)).second, teste::kAceito);
    Selecionar(3);
    fw::PtrDM dono3;
    auto& dm3 = Abrir(dono3, "TVornDMBancoContaInvestimento");
    EXPECT_EQ(Gravar(dm3, investimento(3, 7)),
              (std::pair<std::string, std::string>{"TIPOINVESTIMENTO",
                                                   std::string(msg::VornSInvestimentoVinculado)}));

    Selecionar(1);
    fw::PtrDM donoCfg;
    auto& cfg = Abrir(donoCfg, "TVornDMContaCtbInvestimento");
    const auto configuracao = [](int tipo, int historico, int contrapartida) {
        return Campos{{"CODIGOEMPRESA", fw::Variant(1)},
                      {"CONTACTB", fw::Variant(30)},
                      {"TIPOINVESTIMENTO", fw::Variant(tipo)},
                      {"CODIGOHISTCTB", fw::Variant(historico)},
                      {"CONTACTBCPART", fw::Variant(contrapartida)}};
    };
    EXPECT_EQ(Gravar(cfg, configuracao(0, 1, 10)).second, teste::kAceito);
    EXPECT_EQ(
        Gravar(cfg, configuracao(0, 2, 11)),
        (std::pair<std::string, std::string>{"CONTACTB", std::string(msg::VornSCfgInvestimentoRepetida)}));
    EXPECT_EQ(Gravar(cfg, configuracao(3, 2, 11)).second, teste::kAceito);
    cfg.CDS().First();
    EXPECT_EQ(Gravar(cfg, {{"COMPLHIST", fw::Variant("Aplicação automática")}}, true).second, teste::kAceito);
}

TEST_F(CadastrosConciliacaoTest, InvestmentTypesAreTheCodesOfTheOpenFinanceLines) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMBancoContaInvestimento");
    const auto& campos = dm.Declaracao().campos;
    const auto tipo = std::find_if(campos.begin(), campos.end(),
                                   [](const fw::CampoTela& c) { return c.nome == "TIPOINVESTIMENTO"; });
    ASSERT_NE(tipo, campos.end());
    ASSERT_TRUE(tipo->definicao);
    // One list: the statements join the register and the Open Finance lines on these codes.
    EXPECT_EQ(tipo->definicao->listaValores, fw::GetDefinicao("TIPOINVESTIMENTO").listaValores);
    const auto valores = fw::PegarNomeValores("TIPOINVESTIMENTO");
    const std::pair<std::string, std::string> esperados[] = {{"Dívida Corporativa", "7"},
                                                             {"Certificado de Depósito", "8"},
                                                             {"Previdência Privada", "11"},
                                                             {"Fundos Negociados em Bolsa", "24"},
                                                             {"Outros", "0"}};
    for (const auto& esperado : esperados)
        EXPECT_NE(std::find(valores.begin(), valores.end(), esperado), valores.end()) << esperado.first;
}

} // namespace
} // namespace vorn
