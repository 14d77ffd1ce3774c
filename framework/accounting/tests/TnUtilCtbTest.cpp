/*
 * Checks the per-session accounting service: the configuration of each company, its chart accounts
 * and the globals derived from them. Rows are read from the tables once and then served from the
 * session's cache, so the tests change tables by direct SQL and check when the new values show up.
 * They appear after the company or the whole cache is cleared, or after NotificarAlteracao, which
 * also reaches other sessions. The last test covers the check that a configuration is usable and
 * the copying of its flags into the session globals.
 */
#include "framework/accounting/TnUtilCtb.h"

#include "framework/accounting/ConfiguracaoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Each test starts with a fresh database and a session with an empty cache. The scope makes that
// session the one ControleCTB() works on.
class TnUtilCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registro = RegistroEsquema::Instancia();
        GarantirEsquema(con(), {*registro.Achar("CFGEMPRESACTB"), *registro.Achar("PLANOESPEC"),
                                *registro.Achar("CFGPLANOESPEC")});
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, DATAINICIALLCTOUSU, DATAFINALLCTOUSU) "
            "VALUES (1, '2025-01-01', '2025-12-31', '1', '0', NULL, '2025-03-01', '2025-03-31')");
        // Company 2 leaves UTILLOTE out and is the opposite of company 1 in both flags, so mixing
        // up the two companies shows.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
            "INICIOUTILCENTROCUSTO) VALUES (2, '2025-07-01', '2026-06-30', '1', '2025-08-01')");
        // Maps the chart's top-level groups: accounts classified under 1 get group 1 and those
        // under 3 get group 3.
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, TIPOGRUPO1, TIPOGRUPO3) VALUES (1, 1, 3)");
        Conta(1, 1, 1, "1", "ATIVO", 1, 1);
        Conta(1, 2, 1, "1.1", "ATIVO CIRCULANTE", 1, 1);
        Conta(1, 10, 2, "1.1.01", "CAIXA", 1, 3);
        Conta(1, 30, 2, "3.1.01", "RECEITAS", -1, 2);
        // Reuses account code 10 with another type and nature, so a lookup that ignored the
        // company would give wrong answers.
        Conta(2, 10, 1, "1.1", "SINTÉTICA DA OUTRA EMPRESA", -1, 1);
    }
    Conexao& con() { return sessao.GetConexao(); }
    void Sql(const std::string& texto) { ExecutarSQLDireto(con(), texto); }
    void Conta(int empresa, std::int64_t conta, int tipo, const std::string& classif,
               const std::string& descr, int natureza, int cotacao) {
        ExecutarSQLDireto(
            con(),
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "NATURSALDO, TIPOCOTACAO) VALUES (:pE, :pC, :pT, :pCl, :pD, :pN, :pQ)",
            {empresa, conta, tipo, classif, descr, natureza, cotacao});
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(TnUtilCtbTest, ConfiguracaoPorEmpresa) {
    auto& ctb = ControleCTB();
    ctb.SetCodigoEmpresa(1);
    const auto um = ctb.GetCFGEmpresaCtb();
    ASSERT_TRUE(um);
    EXPECT_EQ(um->DataInicialExerc, Data(2025, 1, 1));
    EXPECT_EQ(um->DataFinalExerc, Data(2025, 12, 31));
    EXPECT_TRUE(um->UsaLote());
    EXPECT_FALSE(um->UsaCentroCusto());
    EXPECT_FALSE(um->InicioUtilCentroCusto);
    EXPECT_TRUE(um->TemJanelaUsuario());
    // Defaults of the table for columns the row did not name.
    EXPECT_EQ(um->UtilDiferencaLctoCtb, "1");
    EXPECT_EQ(um->ExibeDescTitDebCred, "1");
    EXPECT_EQ(um->NumeroDcto, "0");

    ctb.SetCodigoEmpresa(2);
    const auto dois = ctb.GetCFGEmpresaCtb();
    ASSERT_TRUE(dois);
    EXPECT_TRUE(dois->UsaCentroCusto());
    EXPECT_EQ(dois->InicioUtilCentroCusto, Data(2025, 8, 1));
    EXPECT_FALSE(dois->TemJanelaUsuario());
    // Asking for a company by argument leaves the active one alone, which is why GetCodigoEmpresa
    // still gives 2.
    EXPECT_EQ(ctb.GetCFGEmpresaCtb(1)->DataInicialExerc, Data(2025, 1, 1));
    EXPECT_EQ(ctb.GetCodigoEmpresa(), 2);

    ctb.SetCodigoEmpresa(3);
    // A company without a row gives an empty result, not an exception.
    EXPECT_FALSE(ctb.GetCFGEmpresaCtb());
}

TEST_F(TnUtilCtbTest, CacheAteLimparOuAlteracaoDeOutraSessao) {
    auto& ctb = ControleCTB();
    ctb.SetCodigoEmpresa(1);
    ASSERT_TRUE(ctb.GetCFGEmpresaCtb()->UsaLote());
    ASSERT_FALSE(ctb.GetCFGEmpresaCtb(2)->UsaLote());
    // Switches the lot flag off for both companies and then on for company 2, so both rows now
    // contradict what was cached.
    Sql("UPDATE CFGEMPRESACTB SET UTILLOTE = '0'");
    Sql("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = 2");
    // Kept until something says the row changed.
    EXPECT_TRUE(ctb.GetCFGEmpresaCtb()->UsaLote());
    EXPECT_FALSE(ctb.GetCFGEmpresaCtb(2)->UsaLote());

    // Only the company cleared is read again.
    ctb.LimparEmpresa(1);
    // Company 1 shows the new value while company 2 keeps its outdated one, which proves that the
    // clearing was limited to one company.
    EXPECT_FALSE(ctb.GetCFGEmpresaCtb()->UsaLote());
    EXPECT_FALSE(ctb.GetCFGEmpresaCtb(2)->UsaLote());

    // Another session's save reaches this session's cache of that company.
    {
        // Inside this block ControleCTB() means the other session's service, while ctb still
        // refers to the first one. The block ends before the next check, so the first session is
        // active again.
        Sessao outra{banco.Conectar()};
        EscopoSessao escopoOutra{outra};
        // A session of its own reads the table, not this one's cache.
        EXPECT_TRUE(ControleCTB().GetCFGEmpresaCtb(2)->UsaLote());
        TnUtilCtb::NotificarAlteracao(2);
    }
    EXPECT_TRUE(ctb.GetCFGEmpresaCtb(2)->UsaLote());

    Sql("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = 1");
    // Without a company the whole cache is dropped, so no notification is needed here.
    ctb.LimparChaveOld();
    EXPECT_TRUE(ctb.GetCFGEmpresaCtb()->UsaLote());

    // Each session has its own cache.
    Sessao outra{banco.Conectar()};
    EXPECT_NE(&outra.Servico<TnUtilCtb>(), &ctb);
}

// Covers account lookup by company and code, the search for the parent account and how long
// accounts stay cached.
TEST_F(TnUtilCtbTest, ContasDaEmpresa) {
    auto& ctb = ControleCTB();
    struct Caso {
        int empresa;
        std::int64_t conta;
        bool valida;
        int natureza;
    };
    // An account is valid only if it exists and has type 2. The nature is given even for a
    // synthetic account, such as 2 in company 1, and is 0 only where the account is not found.
    for (const auto& c : {Caso{1, 10, true, 1}, Caso{1, 30, true, -1}, Caso{1, 2, false, 1},
                          Caso{1, 99, false, 0}, Caso{2, 10, false, -1}, Caso{3, 10, false, 0}}) {
        ctb.SetCodigoEmpresa(c.empresa);
        ctb.SetConta(c.conta);
        EXPECT_EQ(ctb.GetContaValida(), c.valida) << c.empresa << "/" << c.conta;
        EXPECT_EQ(ctb.GetNatureza(), c.natureza) << c.empresa << "/" << c.conta;
    }

    ctb.SetCodigoEmpresa(1);
    const auto caixa = ctb.DadosConta(10);
    ASSERT_TRUE(caixa);
    EXPECT_EQ(caixa->ClassifConta, "1.1.01");
    // Follows the stored TIPOCOTACAO: 3 gives Venda, 2 gives Compra and 1 gives NaoSeAplica.
    EXPECT_EQ(caixa->TipoCotacao, TTipoCotacaoConta::Venda);
    EXPECT_EQ(caixa->TipoGrupo, 1);
    EXPECT_EQ(ctb.DadosConta(30)->TipoGrupo, 3);
    EXPECT_EQ(ctb.DadosConta(30)->TipoCotacao, TTipoCotacaoConta::Compra);
    EXPECT_EQ(ctb.DadosConta(1)->TipoCotacao, TTipoCotacaoConta::NaoSeAplica);

    // Parent (title) accounts: by the chart's classification, or by the one the screen shows.
    ctb.SetContaDeb(10);
    ctb.SetContaCred(2, "1.1");
    EXPECT_EQ(ctb.GetContaDebPai(), 2);
    EXPECT_EQ(ctb.GetDescrDebPai(), "ATIVO CIRCULANTE");
    EXPECT_EQ(ctb.GetContaCredPai(), 1);
    EXPECT_EQ(ctb.GetDescrCredPai(), "ATIVO");
    ctb.SetContaDeb(1);   // top level
    ctb.SetContaCred(30); // no synthetic "3.1"
    // Without a parent the code is 0 and the description empty, both for a top-level account and
    // for one whose upper level is not in the chart.
    EXPECT_EQ(ctb.GetContaDebPai(), 0);
    EXPECT_EQ(ctb.GetDescrDebPai(), "");
    EXPECT_EQ(ctb.GetContaCredPai(), 0);

    // Accounts stay through LimparChaveOld(true); the configuration does not.
    Sql("UPDATE PLANOESPEC SET DESCRCONTA = 'CAIXA GERAL' WHERE CONTACTB = 10");
    // The argument true keeps the accounts, so the old description is still served; only the call
    // without it makes the next lookup read the table.
    ctb.LimparChaveOld(true);
    EXPECT_EQ(ctb.DadosConta(10)->DescrConta, "CAIXA");
    ctb.LimparChaveOld();
    EXPECT_EQ(ctb.DadosConta(10)->DescrConta, "CAIXA GERAL");
}

// A configuration is usable only with both exercise dates in order: company 4 has no final date
// and company 5 ends before it begins. Company 3 has no row, and 0, -1 and 70000 are refused
// without an exception.
TEST_F(TnUtilCtbTest, ChecarEAtualizarConfiguracao) {
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC) VALUES (4, '2025-01-01')");
    Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
        "VALUES (5, '2025-12-31', '2025-01-01')");
    struct Caso {
        std::int64_t empresa;
        bool usavel;
    };
    for (const auto& c : {Caso{1, true}, Caso{2, true}, Caso{3, false}, Caso{4, false}, Caso{5, false},
                          Caso{0, false}, Caso{-1, false}, Caso{70000, false}})
        EXPECT_EQ(ChecarConfiguracaoCtb(sessao, c.empresa), c.usavel) << c.empresa;

    auto& globais = sessao.GetGlobais();
    struct Globais {
        const char* empresa;
        bool usavel;
        const char* lote;
        const char* centroCusto;
    };
    // The order of the cases matters: company 2 leaves the cost centre flag at "1", so the refused
    // company 3 passes only if a refusal resets both flags to "0".
    for (const auto& g : {Globais{"1", true, "1", "0"}, Globais{"2", true, "0", "1"},
                          Globais{"3", false, "0", "0"}, Globais{"x", false, "0", "0"}}) {
        globais.Gravar("gCodigoEmpresaAtiva", g.empresa);
        EXPECT_EQ(AtualizarConfiguracaoCtb(sessao), g.usavel) << g.empresa;
        EXPECT_EQ(globais.Ler("gUTILLOTE"), g.lote) << g.empresa;
        EXPECT_EQ(globais.Ler("gUTILCENTROCUSTO"), g.centroCusto) << g.empresa;
    }

    // The active company is read again, whatever this session had cached.
    globais.Gravar("gCodigoEmpresaAtiva", "2");
    // Company 2 was already read in the loop and no notification follows this UPDATE, so "1" can
    // only come from a new read of the table.
    Sql("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = 2");
    AtualizarConfiguracaoCtb(sessao);
    EXPECT_EQ(globais.Ler("gUTILLOTE"), "1");
}

} // namespace
} // namespace fw
