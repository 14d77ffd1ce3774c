/*
 * Checks the per-company IFRS option that a session reads from OPCAOIFRS and then keeps. A caller
 * sets the company on the session's service and then reads its answers, which come from the kept
 * copy until that company's key is cleared, all keys are cleared or a change is announced. The
 * tests edit the table behind the service's back to tell kept answers from fresh ones.
 */
#include "framework/accounting/TnUtilOpcaoIFRS.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TnUtilOpcaoIFRSTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("OPCAOIFRS")});
        // Company 1 controls activities from March; company 2 does not, though it kept an old date.
        Sql("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, CTRLAATIVIDADE, DATAINIATIVIDADE) "
            "VALUES (1, '2024-01-01', '1', '2024-03-01')");
        Sql("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, CTRLAATIVIDADE, DATAINIATIVIDADE) "
            "VALUES (2, '2023-07-01', '0', '2023-08-01')");
    }
    void Sql(const char* texto) { ExecutarSQLDireto(sessao.GetConexao(), texto); }

    // Members are built in this order and destroyed in reverse: the session needs the database,
    // and the scope needs the session. The scope lets ControleOpcaoIFRS() without arguments find
    // this session.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

// A date is only reported while its flag is on: company 2 has 2023-08-01 stored, but its activity
// control is '0', so the start comes back null. Company 3 has no row and answers false and null
// throughout.
TEST_F(TnUtilOpcaoIFRSTest, OpcaoDaEmpresa) {
    struct Caso {
        int empresa;
        bool optante;
        Data opcao;
        bool atividade;
        Data inicioAtividade;
    };
    for (const auto& c : {
             Caso{1, true, Data(2024, 1, 1), true, Data(2024, 3, 1)},
             Caso{2, true, Data(2023, 7, 1), false, Data()},
             Caso{3, false, Data(), false, Data()},
         }) {
        SCOPED_TRACE(c.empresa);
        auto& opcao = ControleOpcaoIFRS();
        opcao.SetCodigoEmpresa(c.empresa);
        EXPECT_EQ(opcao.GetEhOptanteIFRS(), c.optante);
        EXPECT_EQ(opcao.GetDATAOPCAO(), c.opcao);
        EXPECT_EQ(opcao.GetCTRLAATIVIDADE(), c.atividade);
        EXPECT_EQ(opcao.GetDATAINIATIVIDADE(), c.inicioAtividade);
    }
    EXPECT_EQ(&ControleOpcaoIFRS(), &sessao.Servico<TnUtilOpcaoIFRS>());
}

// Each company is read once per session, until its key is cleared or another session announces a change.
TEST_F(TnUtilOpcaoIFRSTest, GuardaPorEmpresaAteLimparOuAvisar) {
    // A second session on the same database holds its own copy, so clearing one must not refresh
    // the other.
    Sessao outra{banco.Conectar(), ModoExecucao::Web};
    const auto optante = [](Sessao& s, int empresa) {
        auto& opcao = ControleOpcaoIFRS(s);
        opcao.SetCodigoEmpresa(empresa);
        return opcao.GetEhOptanteIFRS();
    };
    // These first reads fill the copies; the INSERT and DELETE below must stay invisible until
    // something drops them.
    EXPECT_FALSE(optante(sessao, 3));
    EXPECT_FALSE(optante(outra, 3));
    EXPECT_TRUE(optante(sessao, 2));
    Sql("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (3, '2024-01-01')");
    Sql("DELETE FROM OPCAOIFRS WHERE CODIGOEMPRESA = 2");
    EXPECT_FALSE(optante(sessao, 3));

    ControleOpcaoIFRS(sessao).LimparChave(3);
    EXPECT_TRUE(optante(sessao, 3));
    EXPECT_TRUE(optante(sessao, 2)); // only company 3 was cleared
    EXPECT_FALSE(optante(outra, 3));

    // The announcement is static and tied to no session, yet it makes the other session read
    // company 3 again.
    TnUtilOpcaoIFRS::NotificarAlteracao(3);
    EXPECT_TRUE(optante(outra, 3));
    // Without a key every company is dropped, so the deleted row of company 2 finally shows.
    ControleOpcaoIFRS(sessao).LimparChave();
    EXPECT_FALSE(optante(sessao, 2));
}

} // namespace
} // namespace fw
