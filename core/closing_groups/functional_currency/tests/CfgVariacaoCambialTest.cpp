// The exchange-variation configuration over a real database: its registers, the copy from a standard chart
// into a company and the copy between companies.
//
// Standard chart 7 and companies 1 (origin), 2 and 3: accounts 10 and 11 analytic, 1 synthetic; account 20
// (gain) and 21 (loss) analytic. Company 3 lacks account 21. Histories 5 and 6.

#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"
#include "framework/base/Variant.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

class CfgVariacaoCambialTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetUsuario().administrador = true;
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (5, 'Variação passiva'), (6, "
             "'Variação ativa')");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (7, 'Padrão')");
        const std::vector<std::tuple<int, const char*, int>> contas{
            {1, "1", 1}, {10, "1.01", 2}, {11, "1.02", 2}, {20, "3.01", 2}, {21, "3.02", 2}};
        for (const auto& [conta, classif, tipo] : contas)
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                 "VALUES "
                 "(7, :c, :k, :t, 'Conta')",
                 {conta, classif, tipo});
        for (int e : {1, 2, 3, 4}) {
            Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                 {e, fmt::format("E{}", e)});
            if (e != 4) Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, 7)", {e});
            for (const auto& [conta, classif, tipo] : contas)
                if (e != 3 || conta != 21)
                    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                         "DESCRCONTA, "
                         "TIPOCONTROLECONTABIL) VALUES (:e, :c, :k, :t, 'Conta', 'LN')",
                         {e, conta, classif, tipo});
        }
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    void Cfg(const char* tabela, int plano, int conta, int deb, int hdeb, int cred, int hcred) {
        Exec(fmt::format("INSERT INTO {} ({}, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, CONTACTBCRED, "
                         "CODIGOHISTCRED) VALUES (:p, :c, :d, :hd, :r, :hr)",
                         tabela,
                         std::string_view(tabela) == "CFGVARIACAOCAMBIALPADRAO" ? "CODIGOPADRAO"
                                                                                : "CODIGOEMPRESA"),
             {plano, conta, deb, hdeb, cred, hcred});
    }

    // "company/account: debit/history credit/history", in key order.
    Linhas Espec() {
        const auto rs =
            fw::ExecutarSQL(con, "select CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
                                 "CONTACTBCRED, CODIGOHISTCRED from CFGVARIACAOCAMBIALESPEC order "
                                 "by CODIGOEMPRESA, CONTACTB");
        Linhas r;
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{}: {}/{} {}/{}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                    l[3].AsInt64(), l[4].AsInt64(), l[5].AsInt64()));
        return r;
    }

    Linhas Duplicar(const std::string& destinos, const std::string& alterar) {
        auto dm = fw::CriarDMNovo("TVornDPDuplicarCfgVariacaoCambialEspec");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pCodigoEmpresaDestino", destinos}, {"pAtualizarDestino", alterar}});
        p.Executar();
        Linhas r;
        for (const int no : p.ControleMensagem().Filhos()) {
            r.push_back(p.ControleMensagem().GetNo(no).texto);
            for (const int filho : p.ControleMensagem().Filhos(no))
                r.push_back("  " + p.ControleMensagem().GetNo(filho).texto);
        }
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(CfgVariacaoCambialTest, CopiaDoPlanoPadraoSubstituiAsContasDoPlano) {
    Cfg("CFGVARIACAOCAMBIALPADRAO", 7, 10, 21, 5, 20, 6);
    Cfg("CFGVARIACAOCAMBIALPADRAO", 7, 11, 21, 5, 20, 6);
    Cfg("CFGVARIACAOCAMBIALESPEC", 2, 10, 20, 6, 21, 5); // replaced
    // Company 2 deactivated account 11: its standard row is skipped; company 3 lacks the loss account.
    Exec("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (2, 7, 11)");
    fw::Transacao t(con);
    EXPECT_EQ(CopiarCfgVariacaoCambialPadrao(con, 2, 7), 1);
    EXPECT_EQ(CopiarCfgVariacaoCambialPadrao(con, 3, 7), 0);
    t.Confirmar();
    EXPECT_EQ(Espec(), Linhas{"2/10: 21/5 20/6"});
}

TEST_F(CfgVariacaoCambialTest, DuplicarComESemAlterarExistentes) {
    Cfg("CFGVARIACAOCAMBIALESPEC", 1, 10, 21, 5, 20, 6);
    Cfg("CFGVARIACAOCAMBIALESPEC", 1, 11, 21, 5, 20, 6);
    Cfg("CFGVARIACAOCAMBIALESPEC", 2, 10, 20, 6, 21, 5);
    const struct {
        const char* alterar;
        Linhas empresa2;
    } casos[] = {{"0", {"2/10: 20/6 21/5", "2/11: 21/5 20/6"}},
                 {"1", {"2/10: 21/5 20/6", "2/11: 21/5 20/6"}}};
    for (const auto& c : casos) {
        Exec("DELETE FROM CFGVARIACAOCAMBIALESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 11");
        Exec("UPDATE CFGVARIACAOCAMBIALESPEC SET CONTACTBDEB = 20, CODIGOHISTDEB = 6, CONTACTBCRED = 21, "
             "CODIGOHISTCRED = 5 WHERE CODIGOEMPRESA = 2");
        // Company 4 has no accounting configuration: no destination, no message.
        EXPECT_EQ(
            Duplicar("1..4", c.alterar),
            (Linhas{"Empresa: 0001 - E1", "  Configuração sincronizada com sucesso... ", "Empresa: 0002 - E2",
                    "  Configuração sincronizada com sucesso... ", "Empresa: 0003 - E3",
                    "  Conta débito 21 da empresa origem não encontrada na empresa destino! Cadastre a "
                    "mesma para integrar..."}))
            << c.alterar;
        Linhas esperado{"1/10: 21/5 20/6", "1/11: 21/5 20/6"};
        esperado.insert(esperado.end(), c.empresa2.begin(), c.empresa2.end());
        EXPECT_EQ(Espec(), esperado) << c.alterar;
    }
}

// A copy writes only what the register itself would accept in the destination.
TEST_F(CfgVariacaoCambialTest, CopiasAplicamARegraDoCadastro) {
    // Account 20 is synthetic in company 2's chart: the register refuses it there.
    Exec("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 2 AND CONTACTB = 20");
    Cfg("CFGVARIACAOCAMBIALPADRAO", 7, 10, 21, 5, 20, 6);
    Cfg("CFGVARIACAOCAMBIALPADRAO", 7, 11, 21, 5, 11, 6);
    Cfg("CFGVARIACAOCAMBIALESPEC", 1, 10, 21, 5, 20, 6);
    {
        fw::Transacao t(con);
        EXPECT_EQ(CopiarCfgVariacaoCambialPadrao(con, 2, 7), 1);
        t.Confirmar();
    }
    EXPECT_EQ(Espec(), (Linhas{"1/10: 21/5 20/6", "2/11: 21/5 11/6"}));
    EXPECT_EQ(
        Duplicar("2", "1"),
        (Linhas{"Empresa: 0002 - E2", "  Conta crédito 20 da empresa origem recusado(a) na empresa destino: "
                                      "É permitido informar apenas contas do tipo analítica!"}));
    EXPECT_EQ(Espec(), (Linhas{"1/10: 21/5 20/6", "2/11: 21/5 11/6"}));
}

TEST_F(CfgVariacaoCambialTest, CadastroAceitaSoContasAnaliticasEHistoricosExistentes) {
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto dm = fw::CriarDMNovo("TVornDMCfgVariacaoCambialEspec");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    tela.Abrir();
    auto& ds = tela.CDS();
    const struct {
        int conta, deb, hdeb, cred, hcred;
        const char* campo;
    } casos[] = {{1, 21, 5, 20, 6, "CONTACTB"},        {10, 1, 5, 20, 6, "CONTACTBDEB"},
                 {10, 21, 5, 99, 6, "CONTACTBCRED"},   {10, 21, 8, 20, 6, "CODIGOHISTDEB"},
                 {10, 21, 5, 20, 8, "CODIGOHISTCRED"}, {10, 21, 5, 20, 6, nullptr}};
    for (const auto& c : casos) {
        ds.Insert();
        ds.FieldByName("CONTACTB").SetValue(Variant(c.conta));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(c.deb));
        ds.FieldByName("CODIGOHISTDEB").SetValue(Variant(c.hdeb));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(c.cred));
        ds.FieldByName("CODIGOHISTCRED").SetValue(Variant(c.hcred));
        if (!c.campo) {
            ds.Post();
            tela.Salvar();
            continue;
        }
        try {
            ds.Post();
            ADD_FAILURE() << c.campo;
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), c.campo);
        }
        ds.Cancel();
    }
    EXPECT_EQ(Espec(), Linhas{"1/10: 21/5 20/6"});
}

// A standard account the standard configuration posts against cannot be deleted while it does; the
// configured account itself leaves with its configuration.
TEST_F(CfgVariacaoCambialTest, ContaPadraoDaConfiguracaoSoSaiSemUso) {
    Cfg("CFGVARIACAOCAMBIALPADRAO", 7, 10, 21, 5, 20, 6);
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    auto& respostas = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    const auto padrao = [this] {
        const auto rs = fw::ExecutarSQL(con, "select CONTACTB from CFGVARIACAOCAMBIALPADRAO order by 1");
        Linhas r;
        for (const auto& l : rs->Linhas())
            r.push_back(std::to_string(l[0].AsInt64()));
        return r;
    };
    for (const int conta : {21, 20}) {
        SCOPED_TRACE(conta);
        respostas.Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
        auto dm = fw::CriarDMNovo("TVornDMPlanoPadrao");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        ASSERT_TRUE(tela.CDS().Locate("CODIGOPADRAO;CONTACTB", {Variant(7), Variant(conta)}));
        try {
            tela.CDS().Delete();
            ADD_FAILURE() << "excluiu";
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), "CONTACTB");
            EXPECT_NE(std::string(e.what()).find("configuração da variação cambial"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(padrao(), Linhas{"10"});

    respostas.Responder("TVornDMPlanoPadrao.ConfirmarExclusao", 0);
    auto dm = fw::CriarDMNovo("TVornDMPlanoPadrao");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    tela.Abrir();
    ASSERT_TRUE(tela.CDS().Locate("CODIGOPADRAO;CONTACTB", {Variant(7), Variant(10)}));
    tela.CDS().Delete();
    tela.Salvar();
    EXPECT_EQ(padrao(), Linhas{});
    EXPECT_EQ(
        fw::ExecutarSQL(con, "select count(*) from PLANOPADRAO where CODIGOPADRAO = 7 and CONTACTB = 10")
            ->Valor(0, 0)
            .AsInt64(),
        0);
}

} // namespace
} // namespace vorn
