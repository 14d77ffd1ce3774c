// The general client and supplier account maintenance: existing relations over the whole person group,
// proposals by the whole name and by the phonetic key, the consult and configure views, the grid's refusals.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/VornDPManutencaoContaCtbGeral_U.h"
#include "framework/base/ChaveFonetica.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

class ManutencaoContaCtbGeralTest : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        Exec(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CODIGOGRUPESSOA) VALUES (3, 'Padrão', 7)");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC, DATAFINALEXERC) "
             "VALUES (1, 3, '2024-01-01', '2024-12-31')");
        Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
             "VALUES (1, "
             "'1.1.03.001', '2.1.01.001', 7)");
        Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (7, 'Grupo')");
        for (const auto& [p, nome, inscr, conta] :
             std::vector<std::tuple<int, const char*, const char*, int>>{
                 {1, "COMERCIO DE PECAS LTDA", "01", 501},
                 {2, "KOMERSIO PESSAS SA", "02", 0},
                 {3, "COMERCIO DE PECAS E SERVICOS", "03", 504},
                 {4, "PECAS BRASIL", "04", 503}}) {
            Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, TIPOINSCR) VALUES (:p, :n, :i, "
                 "2)",
                 {p, nome, inscr});
            Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
                 "VALUES (7, :p, "
                 ":k, :c)",
                 {p, 100 + p, conta ? Variant(conta) : Variant()});
        }
        for (const auto& [c, t, k, d] : std::vector<std::tuple<int, int, const char*, const char*>>{
                 {500, 1, "2.1.01", "FORNECEDORES"},
                 {501, 2, "2.1.01.001", "COMERCIO DE PECAS LTDA"},
                 {502, 2, "2.1.01.001", "XYZ"},
                 {503, 2, "2.1.01.001", "PECAS BRASIL"},
                 {504, 2, "2.1.01.001", "ALFA DISTRIBUIDORA"},
                 {505, 2, "2.1.01.001", "Pecas Brasil"},
                 {600, 2, "2.1.01.001", "COMERCIO DE PECAS LTDA"},
                 {700, 2, "2.1.010.001", "FORA DO GRUPO"}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (1, "
                 ":c, :t, :k, :d)",
                 {c, t, k, d});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    TVornDPManutencaoContaCtbGeral& Rodar(const char* pesquisa, const char* operacao) {
        fw::DestruirDM("TVornDPManutencaoContaCtbGeral", "Teste");
        auto& p = fw::CriarDMComo<TVornDPManutencaoContaCtbGeral>("TVornDPManutencaoContaCtbGeral", nullptr,
                                                                  "Teste");
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pTipoConta", "1"},
                         {"pTipoPesquisa", pesquisa},
                         {"pTipoOperacao", operacao}});
        p.Executar();
        return p;
    }

    // "account person style" of the visible rows.
    static Linhas Grade(TVornDPManutencaoContaCtbGeral& p) {
        Linhas r;
        auto& ds = p.Resultado("nClientDataSet");
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("ContaCtb").AsString() + " " +
                        (ds.FieldByName("CodigoPessoa").IsNull()
                             ? std::string("-")
                             : ds.FieldByName("CodigoPessoa").AsString()) +
                        " " + ds.FieldByName("ControlaStyle").AsString());
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Partial search: COMERCIO DE PECAS LTDA filters on KMRS alone (PK and D too short), scores 7 for persons 1
// and 3 (4 for KOMERSIO PESSAS), the earlier in tax-number order wins. Accounts already held in the group
// are grey and locked with their person, also when the search of their description finds nobody (504).
TEST_F(ManutencaoContaCtbGeralTest, PesquisaParcialERelacoesExistentes) {
    EXPECT_EQ(fw::ChaveNome("COMERCIO DE PECAS LTDA"), ".KMRS.D.PK");
    EXPECT_EQ(fw::ChaveNome("KOMERSIO PESSAS SA"), ".KMRS.PZ.S");
    EXPECT_EQ(Grade(Rodar("2", "1")), (Linhas{"501 1 0", "503 4 0", "504 3 0"}));
    EXPECT_EQ(Grade(Rodar("2", "2")), (Linhas{"502 - 2", "505 4 1", "600 1 1"}));
}

// Full-name search needs the description to equal the person's name.
TEST_F(ManutencaoContaCtbGeralTest, PesquisaPelaRazaoSocialCompleta) {
    EXPECT_EQ(Grade(Rodar("1", "2")), (Linhas{"502 - 2", "505 - 2", "600 1 1"}));
}

// Consult mode shows only the locked rows, read-only; configure mode only the others, where a new person is
// a change; inserting is refused.
TEST_F(ManutencaoContaCtbGeralTest, ConsultarConfigurarEGrade) {
    auto& consulta = Rodar("2", "1");
    EXPECT_EQ(Grade(consulta), (Linhas{"501 1 0", "503 4 0", "504 3 0"}));
    auto& p = Rodar("2", "2");
    EXPECT_EQ(Grade(p), (Linhas{"502 - 2", "505 4 1", "600 1 1"}));
    auto& ds = p.Resultado("nClientDataSet");
    EXPECT_THROW(ds.Append(), std::exception);
    ds.First();
    ds.Edit();
    ds.FieldByName("CodigoPessoa").SetValue(Variant(2));
    ds.Post();
    EXPECT_EQ(Grade(p).front(), "502 2 1");
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "1");
    auto& bloqueadas = Rodar("2", "1");
    auto& grade = bloqueadas.Resultado("nClientDataSet");
    grade.First();
    EXPECT_THROW(
        {
            grade.Edit();
            grade.FieldByName("CodigoPessoa").SetValue(Variant(2));
        },
        std::exception);
    grade.Cancel();
    EXPECT_EQ(Grade(bloqueadas).front(), "501 1 0");
}

// Saving in configure mode corrects each proposed or changed row through the single-account correction: the
// entries move to the person's reserved account and the wrong account leaves the chart; a row without a
// person is left alone.
TEST_F(ManutencaoContaCtbGeralTest, SalvarCorrigeLinhasPropostas) {
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "TIPOLANCAMENTO, "
         "VALORLCTOCTB) VALUES (1, 1, 1, :d, 600, 'LN', 10)",
         {fw::Data{2024, 2, 1}});
    auto& p = Rodar("2", "2");
    p.ExecutarAction("ActSalvarProcesso");
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    const auto rs =
        con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (502, "
                         "505, 600) ORDER BY 1");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 502);
    EXPECT_EQ(con.ExecuteQuery("SELECT CONTACTBDEB FROM LCTOCTB")->Valor(0, 0).AsInt64(), 501);
    EXPECT_EQ(p.Param("pTeveAlteracao").GetAsString(), "0");
}

// A save with no row proposed or changed writes nothing and says so.
TEST_F(ManutencaoContaCtbGeralTest, SalvarSemLinhasADizer) {
    auto& p = Rodar("2", "2");
    auto& ds = p.Resultado("nClientDataSet");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("CodigoPessoa").SetValue(Variant());
        ds.Post();
    }
    const auto antes = con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC")->Valor(0, 0).AsInt64();
    p.ExecutarAction("ActSalvarProcesso");
    EXPECT_NE(
        p.GetMsgTreeLista().ParaTexto().find("Nenhuma conta com pessoa proposta ou alterada para salvar."),
        std::string::npos)
        << p.GetMsgTreeLista().ParaTexto();
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC")->Valor(0, 0).AsInt64(), antes);
}

// A company without person groups, or without the supplier classification, is refused.
TEST_F(ManutencaoContaCtbGeralTest, Recusas) {
    Exec("UPDATE CFGPLANOESPEC SET CLASSIFFORNEC = NULL");
    EXPECT_THROW(Rodar("2", "2"), fw::EnParam);
    Exec("UPDATE CFGEMPRESAGEM SET USAGRUPESSOAPADRAO = '0'");
    try {
        Rodar("2", "2");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Esta empresa não usa grupo de clientes/fornecedores!");
    }
}

} // namespace
} // namespace vorn
