// Custom queries: the statement each pairing of catalogue tables gets, refusals of anything outside the
// catalogue, and a run kept to its company. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "result_screens/VornConstrutorConsultaPersonalizada_U.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using Linhas = std::vector<std::string>;

TEST(ConsultaPersonalizadaTest, EachPairingGetsItsConditions) {
    struct Caso {
        const char* definicao;
        const char* sql;
    };
    const std::vector<Caso> casos{
        {R"({"tabelas": ["LctoCtbDeb"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB"}]})",
         "select T1.VALORLCTOCTB C1 from LCTOCTB T1 where T1.CODIGOEMPRESA = :pEmpresa and T1.CONTACTBDEB is "
         "not "
         "null"},
        {R"({"tabelas": ["LctoCtbCred", "LctoGerCred"], "colunas": [{"tabela": "LctoGerCred", "coluna":
            "VALORLCTOGER"}]})",
         "select T2.VALORLCTOGER C1 from LCTOCTB T1 join LCTOGER T2 on T2.CODIGOEMPRESA = T1.CODIGOEMPRESA "
         "and "
         "T2.CHAVELCTOCTB = T1.CHAVELCTOCTB where T1.CODIGOEMPRESA = :pEmpresa and T2.CODIGOEMPRESA = "
         ":pEmpresa "
         "and T1.CONTACTBCRED is not null and T2.CONTACTB = T1.CONTACTBCRED"},
        {R"({"tabelas": ["LctoGerDeb"], "colunas": [{"tabela": "LctoGerDeb", "coluna": "CONTACTB"}]})",
         "select T1.CONTACTB C1 from LCTOGER T1 where T1.CODIGOEMPRESA = :pEmpresa"},
        // Debit and credit mixed: each side keeps its own account column.
        {R"({"tabelas": ["LctoCtbDeb", "PlanoEspec", "LctoGerCred"], "colunas": [{"tabela": "PlanoEspec",
            "coluna": "DESCRCONTA"}]})",
         "select T2.DESCRCONTA C1 from LCTOCTB T1 join PLANOESPEC T2 on T2.CODIGOEMPRESA = T1.CODIGOEMPRESA "
         "and "
         "T2.CONTACTB = T1.CONTACTBDEB join LCTOGER T3 on T3.CODIGOEMPRESA = T1.CODIGOEMPRESA and "
         "T3.CHAVELCTOCTB "
         "= T1.CHAVELCTOCTB where T1.CODIGOEMPRESA = :pEmpresa and T2.CODIGOEMPRESA = :pEmpresa and "
         "T3.CODIGOEMPRESA = :pEmpresa and T1.CONTACTBDEB is not null"},
        {R"({"tabelas": ["PlanoEspec"], "colunas": [{"tabela": "PlanoEspec", "coluna": "classifconta"}],
            "condicoes": [{"tabela": "PlanoEspec", "coluna": "DESCRCONTA", "operador": "contém", "valor": "50%"}]})",
         "select T1.CLASSIFCONTA C1 from PLANOESPEC T1 where T1.CODIGOEMPRESA = :pEmpresa and "
         "UPPER(T1.DESCRCONTA) "
         "LIKE :pV1 ESCAPE '\\'"},
        {R"({"tabelas": ["HistoricoCtb"], "colunas": [{"tabela": "HistoricoCtb", "coluna": "DESCRHISTCTB"}]})",
         "select T1.DESCRHISTCTB C1 from HISTORICOCTB T1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.definicao);
        const auto comando =
            TVornConstrutorConsultaPersonalizada::Construir(nlohmann::json::parse(caso.definicao), 1);
        EXPECT_EQ(comando.sql, caso.sql);
    }
}

TEST(ConsultaPersonalizadaTest, AnythingOutsideTheCatalogueIsRefused) {
    const std::vector<const char*> casos{
        R"({"tabelas": ["USUARIO"], "colunas": [{"tabela": "USUARIO", "coluna": "SENHA"}]})",
        R"({"tabelas": ["LctoCtbDeb"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "CODIGOEMPRESA"}]})",
        R"({"tabelas": ["LctoCtbDeb"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "1; DROP TABLE LCTOCTB"}]})",
        R"({"tabelas": ["LctoCtbDeb"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB"}],
            "condicoes": [{"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB", "operador": "or 1=1 or", "valor": "1"}]})",
        R"({"tabelas": ["LctoCtbDeb"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB"}],
            "condicoes": [{"tabela": "LctoCtbDeb", "coluna": "CHAVELCTOCTB", "operador": "=", "valor": "1 or 1=1"}]})",
        R"({"tabelas": ["HistoricoCtb", "CentroCusto"], "colunas": [{"tabela": "CentroCusto", "coluna":
            "DESCRCENTROCUSTO"}]})",
        R"({"tabelas": ["PlanoEspec"], "colunas": [{"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB"}]})",
        R"({"tabelas": []})",
    };
    for (const auto* caso : casos) {
        SCOPED_TRACE(caso);
        try {
            TVornConstrutorConsultaPersonalizada::Construir(nlohmann::json::parse(caso), 1);
            ADD_FAILURE() << "no refusal";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pDefinicao");
        }
    }
}

// A run reads its company's rows only, with the captions of the catalogue.
TEST(ConsultaPersonalizadaTest, RunsOverTheCompanyOnly) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    auto& con = sessao.GetConexao();
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, "
          "'Gama')",
          "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
          "TIPOCONTA) VALUES (1, 10, "
          "'1.1.01', 'Caixa', 2), (2, 10, '1.1.01', 'Caixa da outra', 2)",
          "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
          "CONTACTBDEB, VALORLCTOCTB, "
          "TIPOLANCAMENTO) VALUES (1, 1, 1, '2024-03-01', 10, 100, 'LN'), (2, 1, 1, "
          "'2024-03-01', 10, 999, 'LN'), "
          "(1, 2, 1, '2024-04-01', 10, 50, 'LN')"})
        con.ExecuteDirect(sql);
    const std::string definicao =
        R"({"tabelas": ["LctoCtbDeb", "PlanoEspec"], "colunas": [{"tabela": "PlanoEspec", "coluna": "DESCRCONTA"},
            {"tabela": "LctoCtbDeb", "coluna": "VALORLCTOCTB"}], "condicoes": [{"tabela": "LctoCtbDeb", "coluna":
            "DATALCTOCTB", "operador": "<=", "valor": "31/03/2024"}]})";
    for (const auto& [empresa, esperado] :
         std::vector<std::pair<std::string, Linhas>>{{"1", {"Caixa|100"}}, {"3", {}}}) {
        SCOPED_TRACE(empresa);
        auto dm = fw::CriarDMNovo("TVornDPConsultaPersonalizada");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", empresa}, {"pDefinicao", definicao}});
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        Linhas linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(ds.Fields()[0].AsString() + "|" +
                             ds.Fields()[1].AsDecimal().Normalized().ToString());
        EXPECT_EQ(linhas, esperado);
        EXPECT_EQ(ds.Fields()[0].DisplayLabel(), "Descrição Conta");
    }
    // A company the user may not see is refused.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    auto dm = fw::CriarDMNovo("TVornDPConsultaPersonalizada");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "2"}, {"pDefinicao", definicao}});
    EXPECT_ANY_THROW(p.Executar());
}

} // namespace
} // namespace vorn
