// The demonstration's company on the older entry module: the installation's setting names it (an earlier
// choice is kept) and its entries are typed through that module inside the filler's transaction; running the
// demonstration again adds none. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/IniFile.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorn {
namespace {

class DemoLctoCtbAntigoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int ano = fw::Data::Hoje().Ano();
        // Company 3 has the cash (5) and bank (9) accounts; company 4 only the cash one.
        fw::ExecutarSQLDireto(*con,
                              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                              "VALUES (3, :i, :f)",
                              {fw::Data(ano, 1, 1), fw::Data(ano, 12, 31)});
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, CLASSIFCONTA, "
            "DESCRCONTA) VALUES (3, 5, 2, 1, '1.01', 'Caixa Geral'), (3, 9, 2, 1, '1.02', "
            "'Banco'), (4, 5, 2, 1, '1.01', 'Caixa')");
    }

    void Preencher() {
        for (const auto& demo : fw::DemosRegistradas()) {
            if (demo.nome != "Lançamentos no módulo antigo") continue;
            std::ostringstream saida;
            fw::Transacao transacao(*con);
            demo.preencher(*con, fw::OpcoesDemo{.pastaDados = pasta.Caminho()}, saida);
            transacao.Confirmar();
            return;
        }
        FAIL() << "filler not registered";
    }

    std::int64_t Digitados() {
        return fw::ExecutarSQL(*con,
                               "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 3 AND COMPLHIST = :c AND "
                               "CONTACTBDEB = 5 AND CONTACTBCRED = 9",
                               {"Digitado no módulo antigo"})
            ->Valor(0, 0)
            .AsInt64();
    }

    std::string Empresas() {
        return fw::IniFile(pasta.Caminho() / "vorn.ini").LerString("Vorn", "EmpresasLctoCtbAntigo", "-");
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    fw::teste::PastaTemporaria pasta;
};

TEST_F(DemoLctoCtbAntigoTest, EmpresaNoModuloAntigoComLancamentosDigitados) {
    Preencher();
    EXPECT_EQ(Empresas(), "3");
    EXPECT_EQ(Digitados(), 3);
    // Typed as a user types: the module's numbering and the saving user.
    EXPECT_EQ(fw::ExecutarSQL(
                  *con, "SELECT MIN(CODIGOUSUARIO), MIN(ORIGEMDADO) FROM LCTOCTB WHERE CODIGOEMPRESA = 3")
                  ->Valor(0, 0)
                  .AsInt(),
              1);
    Preencher();
    EXPECT_EQ(Digitados(), 3);
}

TEST_F(DemoLctoCtbAntigoTest, EscolhaDaInstalacaoFica) {
    fw::IniFile ini(pasta.Caminho() / "vorn.ini");
    ini.GravarString("Vorn", "EmpresasLctoCtbAntigo", "2;5");
    ini.Salvar();
    Preencher();
    EXPECT_EQ(Empresas(), "2;5");
    EXPECT_EQ(Digitados(), 3);
}

} // namespace
} // namespace vorn
