#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TnUtilOpcaoMoedaFuncionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(sessao.GetConexao(), {*RegistroEsquema::Instancia().Achar("OPCAOMOEDAFUNCIONAL")});
        // Establishment 1: dollar from March to June, then euro with no end; 2: a row without a currency.
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
            "CODIGOMOEDA) "
            "VALUES (1, 1, '2024-03-01', '2024-06-30', 2)");
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
            "VALUES (1, 1, '2024-09-01', 3)");
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL) VALUES (1, 2, "
            "'2024-01-01')");
    }
    void Sql(const char* texto) { ExecutarSQLDireto(sessao.GetConexao(), texto); }
    bool Utiliza(int empresa, int estab, Data data) {
        auto& controle = ControleOpcaoMoedaFuncional();
        controle.SetCodigoEmpresa(empresa);
        controle.SetCodigoEstab(estab);
        controle.SetData(data);
        return controle.GetUtilizaMoedaFunc();
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(TnUtilOpcaoMoedaFuncionalTest, OpcaoComMoedaValidaNaData) {
    struct Caso {
        int empresa;
        int estab;
        Data data;
        bool utiliza;
    };
    for (const auto& c : {
             Caso{1, 1, Data(2024, 2, 29), false},
             Caso{1, 1, Data(2024, 3, 1), true},
             Caso{1, 1, Data(2024, 6, 30), true},
             Caso{1, 1, Data(2024, 7, 1), false},
             Caso{1, 1, Data(2030, 1, 1), true},  // open end
             Caso{1, 2, Data(2024, 5, 1), false}, // no currency
             Caso{2, 1, Data(2024, 5, 1), false},
             Caso{1, 1, Data(), false},
         })
        EXPECT_EQ(Utiliza(c.empresa, c.estab, c.data), c.utiliza)
            << c.empresa << "/" << c.estab << " " << c.data.ToString();
}

TEST_F(TnUtilOpcaoMoedaFuncionalTest, GuardaAsOpcoesAteLimparAChave) {
    EXPECT_FALSE(Utiliza(1, 1, Data(2024, 8, 1)));
    Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOMOEDA) "
        "VALUES (1, 1, '2024-07-01', '2024-08-31', 2)");
    EXPECT_FALSE(Utiliza(1, 1, Data(2024, 8, 1)));
    ControleOpcaoMoedaFuncional().LimparChave();
    EXPECT_TRUE(Utiliza(1, 1, Data(2024, 8, 1)));
    EXPECT_EQ(&ControleOpcaoMoedaFuncional(), &sessao.Servico<TnUtilOpcaoMoedaFuncional>());
}

} // namespace
} // namespace fw
