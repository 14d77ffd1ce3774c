// The SPED and FCONT option caches: per company and date, clear answers for a company without options,
// and kept per session until cleared or changed by any session.

#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/accounting/TnUtilFCONT.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TnUtilSPEDContabilTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& registro = RegistroEsquema::Instancia();
        GarantirEsquema(sessao.GetConexao(),
                        {*registro.Achar("OPCAOSPEDCTB"), *registro.Achar("OPCAOFCONT")});
        // Company 1 keeps SPED books from 2015 (a new option in 2020) and opted for FCONT in 2016 and 2018;
        // company 2 from mid-2021, without FCONT.
        for (const auto& [empresa, data] :
             {std::pair{1, Data(2015, 1, 1)}, {1, Data(2020, 1, 1)}, {2, Data(2021, 7, 1)}})
            Inserir("OPCAOSPEDCTB", empresa, data);
        for (const auto& data : {Data(2016, 1, 1), Data(2018, 3, 1)})
            Inserir("OPCAOFCONT", 1, data);
    }
    void Inserir(const std::string& tabela, int empresa, Data data) {
        ExecutarSQLDireto(sessao.GetConexao(),
                          tabela == "OPCAOFCONT"
                              ? "INSERT INTO OPCAOFCONT (CODIGOEMPRESA, DATAOPCAO) VALUES (:pE, :pD)"
                              : "INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (:pE, :pD)",
                          {empresa, data});
    }
    static bool Sped(Sessao& s, int empresa, Data data) {
        auto& sped = ControleSPEDContabil(s);
        sped.SetCodigoEmpresa(empresa);
        sped.SetDataFinal(data);
        return sped.GetEhOpSPEDCtb();
    }
    static bool Fcont(Sessao& s, int empresa, Data data) {
        auto& fcont = UtilFCONT(s);
        fcont.SetCodigoEmpresa(empresa);
        return fcont.ProcurarOpcao(data);
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

TEST_F(TnUtilSPEDContabilTest, OpcaoSpedNaData) {
    struct Caso {
        int empresa;
        Data data;
        bool optante;
        Data desde;
    };
    for (const auto& c : {
             Caso{1, Data(2014, 12, 31), false, Data()}, Caso{1, Data(2015, 1, 1), true, Data(2015, 1, 1)},
             Caso{1, Data(2024, 6, 30), true, Data(2015, 1, 1)}, Caso{2, Data(2021, 6, 30), false, Data()},
             Caso{2, Data(2021, 7, 31), true, Data(2021, 7, 1)},
             Caso{3, Data(2024, 6, 30), false, Data()}, // no options at all
             Caso{1, Data(), false, Data()},            // no reference date
         }) {
        SCOPED_TRACE(testing::Message() << c.empresa << " " << c.data.ToString());
        auto& sped = ControleSPEDContabil();
        sped.SetCodigoEmpresa(c.empresa);
        sped.SetDataFinal(c.data);
        EXPECT_EQ(sped.GetEhOpSPEDCtb(), c.optante);
        EXPECT_EQ(sped.GetDataOpcao(), c.desde);
    }
    EXPECT_EQ(&ControleSPEDContabil(), &sessao.Servico<TnUtilSPEDContabil>());
}

TEST_F(TnUtilSPEDContabilTest, OpcaoFcontNoAnoDaData) {
    struct Caso {
        int empresa;
        Data data;
        Data opcao;
    };
    for (const auto& c : {
             Caso{1, Data(2016, 12, 31), Data(2016, 1, 1)},
             Caso{1, Data(2017, 1, 1), Data()}, // no option that year
             Caso{1, Data(2018, 1, 15), Data(2018, 3, 1)},
             Caso{2, Data(2016, 5, 1), Data()},
             Caso{1, Data(), Data()},
         }) {
        SCOPED_TRACE(testing::Message() << c.empresa << " " << c.data.ToString());
        auto& fcont = UtilFCONT();
        fcont.SetCodigoEmpresa(c.empresa);
        EXPECT_EQ(fcont.ProcurarOpcao(c.data), !c.opcao.IsNull());
        EXPECT_EQ(fcont.GetDataOpcao(), c.opcao);
    }
    // The option found belongs to its company: another company answers nothing until it looks up its own.
    auto& fcont = UtilFCONT();
    fcont.SetCodigoEmpresa(1);
    ASSERT_TRUE(fcont.ProcurarOpcao(Data(2016, 2, 1)));
    fcont.SetCodigoEmpresa(2);
    EXPECT_TRUE(fcont.GetDataOpcao().IsNull());
    fcont.SetCodigoEmpresa(1);
    ASSERT_TRUE(fcont.ProcurarOpcao(Data(2016, 2, 1)));
    fcont.LimparOlds();
    EXPECT_TRUE(fcont.GetDataOpcao().IsNull());
}

// Each company is read once per session, until its cache is cleared or another session announces a change.
TEST_F(TnUtilSPEDContabilTest, GuardaPorSessaoAteLimparOuAvisar) {
    Sessao outra{banco.Conectar(), ModoExecucao::Web};
    const Data data(2024, 1, 31);
    EXPECT_FALSE(Sped(sessao, 3, data));
    EXPECT_FALSE(Sped(outra, 3, data));
    EXPECT_FALSE(Fcont(sessao, 3, data));
    EXPECT_FALSE(Fcont(outra, 3, data));
    Inserir("OPCAOSPEDCTB", 3, Data(2023, 1, 1));
    Inserir("OPCAOFCONT", 3, Data(2024, 1, 1));
    EXPECT_FALSE(Sped(sessao, 3, data));
    EXPECT_FALSE(Fcont(sessao, 3, data));

    ControleSPEDContabil(sessao).LimparChave(3);
    UtilFCONT(sessao).LimparOlds();
    EXPECT_TRUE(Sped(sessao, 3, data));
    EXPECT_TRUE(Fcont(sessao, 3, data));
    EXPECT_FALSE(Sped(outra, 3, data));
    EXPECT_FALSE(Fcont(outra, 3, data));

    TnUtilSPEDContabil::NotificarAlteracao(3);
    TnUtilFCONT::NotificarAlteracao(3);
    EXPECT_TRUE(Sped(outra, 3, data));
    EXPECT_TRUE(Fcont(outra, 3, data));
}

} // namespace
} // namespace fw
