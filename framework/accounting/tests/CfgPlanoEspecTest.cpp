/*
 * Tests how a company's chart configuration is put together from its own row, the standard chart
 * it points to and the person group that supplies the client and supplier ranges. Each test starts
 * from the same standard chart 1 and groups 3 and 4, adds the rows of one company, and checks what
 * PegarDadosCfgPlanoEspec returns. Together the cases cover a company with no rows, with both
 * rows, with only the link to the standard chart, and with standard code 0.
 */
#include "framework/accounting/CfgPlanoEspec.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fw {
namespace {

class CfgPlanoEspecTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        std::vector<TabelaDef> tabelas;
        // Each name must be known to the schema registry, because the result is dereferenced at
        // once.
        for (const char* nome : {"CFGEMPRESACTB", "CFGPLANOESPEC", "CFGPLANOPADRAO", "GRUPESSOA"})
            tabelas.push_back(*RegistroEsquema::Instancia().Achar(nome));
        GarantirEsquema(*con, tabelas);
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (3, 'Geral', 100000, 199999, 200000, 299999)");
        // Group 4 has no ranges, so a test can tell it from group 3 by its code and by its zero
        // limits.
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (4, 'Própria')");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
            "NATURGRUPO1, TIPOGRUPO1, MASCGRUPO2, NATURGRUPO2, TIPOGRUPO2, CODIGOGRUPESSOA, CLASSIFCLIENTE, "
            "CLASSIFFORNEC) VALUES (1, 'Padrão', 1, 9999, '9.9.9.99', 1, 1, '9.9.99', -1, 2, 3, '1.1.2.01', "
            "'2.1.1.01')");
    }
    void Sql(const char* texto) { ExecutarSQLDireto(*con, texto); }

    // Declared before con so that the connection is destroyed first and the database after it.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

TEST_F(CfgPlanoEspecTest, EmpresaSemConfiguracaoNaoTemGruposNemIntervalos) {
    const auto cfg = PegarDadosCfgPlanoEspec(*con, 7);
    EXPECT_FALSE(cfg.UsaPlanoPadrao);
    EXPECT_EQ(cfg.CodigoPadrao, 0);
    // The optionals stay empty, while the lookups by group still answer with "", -1 or no value,
    // so callers needn't test for a configuration first.
    EXPECT_FALSE(cfg.MascGrupos.has_value());
    EXPECT_FALSE(cfg.NatuGrupos.has_value());
    EXPECT_EQ(cfg.MascaraGrupo(1), "");
    EXPECT_EQ(cfg.TipoGrupoDaClassificacao("1.1"), -1);
    EXPECT_FALSE(cfg.NaturezaGrupo(1).has_value());
    EXPECT_EQ(cfg.IntervaloMaxCli, 0);
}

TEST_F(CfgPlanoEspecTest, EmpresaComPlanoPadraoTomaIntervalosEGrupoDoPadrao) {
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
    // Its own row decides masks and classifications; the group is the standard chart's.
    Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, CODIGOGRUPESSOA, "
        "CLASSIFCLIENTE) VALUES (1, '9.9.99', 1, 1, 4, '1.1.05')");
    const auto cfg = PegarDadosCfgPlanoEspec(*con, 1);
    EXPECT_TRUE(cfg.UsaPlanoPadrao);
    EXPECT_EQ(cfg.CodigoPadrao, 1);
    EXPECT_EQ(cfg.IntervaloMin, 1);
    EXPECT_EQ(cfg.IntervaloMax, 9999);
    // The company's row says group 4, but the standard chart's 3 wins, and the ranges below follow
    // from group 3.
    EXPECT_EQ(cfg.CodigoGruPessoa, 3);
    EXPECT_EQ(cfg.IntervaloMinCli, 100000);
    EXPECT_EQ(cfg.IntervaloMaxFor, 299999);
    EXPECT_EQ(cfg.MascaraDaClassificacao("1.1.01"), "9.9.99");
    EXPECT_EQ(cfg.ClassifCli, "1.1.05");
    // The last account of the range still belongs to it; 200000 is already the supplier range's
    // first.
    EXPECT_TRUE(cfg.NoIntervaloCliente(199999));
    EXPECT_FALSE(cfg.NoIntervaloCliente(200000));
    EXPECT_TRUE(cfg.NoIntervaloFornecedor(200000));
}

// Without a CFGPLANOESPEC row, masks, natures, types and classifications come from the standard
// chart.
TEST_F(CfgPlanoEspecTest, EmpresaDoPadraoSemLinhaPropriaTomaAConfiguracaoDoPadrao) {
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (2, 1)");
    const auto cfg = PegarDadosCfgPlanoEspec(*con, 2);
    ASSERT_TRUE(cfg.MascGrupos.has_value());
    EXPECT_EQ(cfg.MascaraGrupo(1), "9.9.9.99");
    EXPECT_EQ(cfg.NaturezaGrupo(2), -1);
    EXPECT_EQ(cfg.TipoGrupoDaClassificacao("2.1"), 2);
    EXPECT_EQ(cfg.TipoGrupoDaClassificacao("3.1"), -1); // group 3 not configured
    // No group has number 0, so the answer is the same -1 as for an unconfigured group.
    EXPECT_EQ(cfg.TipoGrupoDaClassificacao("0.1"), -1);
    EXPECT_EQ(cfg.ClassifFor, "2.1.1.01");
}

TEST_F(CfgPlanoEspecTest, PlanoPadraoZeroEGrupoSemIntervalos) {
    // Code 0 is stored, not null, and still counts as having no standard chart.
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (3, 0)");
    Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, CODIGOGRUPESSOA) VALUES (3, '9.9', 4)");
    const auto cfg = PegarDadosCfgPlanoEspec(*con, 3);
    EXPECT_FALSE(cfg.UsaPlanoPadrao);
    // With no standard chart to override it, the company's own group is used.
    EXPECT_EQ(cfg.CodigoGruPessoa, 4);
    EXPECT_EQ(cfg.IntervaloMinCli, 0);
    EXPECT_EQ(cfg.IntervaloMaxFor, 0);
    EXPECT_EQ(cfg.MascaraGrupo(1), "9.9");
    // A number beyond the nine groups gives an empty mask.
    EXPECT_EQ(cfg.MascaraGrupo(10), "");
}

} // namespace
} // namespace fw
