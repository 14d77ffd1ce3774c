// The transfer of entries over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the sides moved
// with their cost-centre and activity lines, the counterpart and complement filters, a side refused because
// the other side holds the new account or it is reconciled, the establishment move, counts of entries and
// lines apart, and refusals before anything is written. The stored balances equal a rebuild after each run.

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using TextosTransferirTest = std::vector<std::pair<std::string, std::string>>;

class TransferirLctoCtbContaCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of 2024: the entries' rules read the company's fiscal year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        for (int estab : {1, 2})
            con.ExecuteDirect(
                "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, :e, "
                "'Estab', 'E')",
                {estab});
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 1, '1', 'Ativo'), (1, 10, 2, '1.01', 'Caixa'), (1, 20, 2, '2.01', 'Forn'), "
            "(1, 30, 2, '1.02', 'Bancos'), (1, 40, 2, '1.03', 'Nova')");
        // 1: 10 -> 20; 2: 20 -> 10 "Aluguel"; 3: 10 -> 40 (the new account on the credit side); 4: 10 -> 30
        // with the debit reconciled; 5: 10 -> 20 in April.
        for (const auto& [chave, data, deb, cred, complemento, conc] :
             std::vector<std::tuple<int, const char*, int, int, const char*, const char*>>{
                 {1, "2024-03-05", 10, 20, "Luz", "0"},
                 {2, "2024-03-06", 20, 10, "Aluguel", "0"},
                 {3, "2024-03-07", 10, 40, "Luz", "0"},
                 {4, "2024-03-08", 10, 30, "Luz", "2"},
                 {5, "2024-04-05", 10, 20, "Luz", "0"}}) {
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, COMPLHIST, LCTOCONCILDEB, LCTOCONCILCRED) "
                "VALUES (1, :k, 1, :d, :deb, :cred, 10, 'LN', :h, :c, '0')",
                {chave, fw::Data::Parse(data), deb, cred, complemento, conc});
            for (const auto& [natureza, conta] : std::vector<std::pair<int, int>>{{1, deb}, {-1, cred}})
                for (const int centro : {101, 102}) {
                    con.ExecuteDirect(
                        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                        "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :k, :n, :c, :a, :d, 5, "
                        "2)",
                        {chave, natureza, centro, conta, fw::Data::Parse(data)});
                }
            con.ExecuteDirect(
                "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
                "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :k, :a, 5, 1, :d, 10, 1)",
                {chave, deb, fw::Data::Parse(data)});
        }
    }
    std::vector<std::string> Rodar(TextosTransferirTest extras) {
        TextosTransferirTest textos{{"pTransferir", "1"},       {"pTipo", "1"},
                                    {"pContaAtual", "10"},      {"pContaNova", "40"},
                                    {"pDataIni", "01/03/2024"}, {"pDataFim", "31/03/2024"}};
        for (auto& [alias, valor] : extras) {
            bool trocado = false;
            for (auto& t : textos)
                if (t.first == alias) t.second = valor, trocado = true;
            if (!trocado) textos.emplace_back(alias, valor);
        }
        auto dm = fw::CriarDMNovo("TVornDPTransferirLctoCtbContaCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            r.push_back(e.Item() + ": " + e.what());
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        for (const int no : p.ControleMensagem().Filhos()) {
            const auto& m = p.ControleMensagem().GetNo(no);
            if (m.texto.starts_with("Operação concluída!")) continue;
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto.substr(0, 70)));
        }
        return r;
    }
    // "key deb/cred estab" of each entry, then its lines "key nature account".
    std::vector<std::string> Estado() {
        std::vector<std::string> r;
        const auto l = fw::ExecutarSQL(
            con, "SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOESTAB FROM LCTOCTB ORDER BY 1");
        for (const auto& x : l->Linhas())
            r.push_back(
                fmt::format("{} {}/{} {}", x[0].AsInt64(), x[1].AsInt64(), x[2].AsInt64(), x[3].AsInt64()));
        const auto g = fw::ExecutarSQL(
            con, "SELECT DISTINCT CHAVELCTOCTB, NATURLCTOCTB, CONTACTB FROM LCTOGER ORDER BY 1, 2");
        for (const auto& x : g->Linhas())
            r.push_back(fmt::format("G {} {} {}", x[0].AsInt64(), x[1].AsInt64(), x[2].AsInt64()));
        const auto a = fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB, CONTACTB FROM LCTOATIVDIFERENC ORDER BY 1");
        for (const auto& x : a->Linhas())
            r.push_back(fmt::format("A {} {}", x[0].AsInt64(), x[1].AsInt64()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// The kind-2 line, as Rodar cuts it.
const std::string kRecusaTransferirTest =
    "2: " +
    std::string("Não é permitido lançamento a débito e crédito simultaneamente para uma mesma").substr(0, 70);

TEST_F(TransferirLctoCtbContaCtbTest, BothSidesMoveWithTheirLines) {
    dialogos_->Responder("TransferirLctoCtbConfirmar", 0);
    EXPECT_EQ(Rodar({}), (std::vector<std::string>{kRecusaTransferirTest, kRecusaTransferirTest,
                                                   "4: Lançamentos atualizados: 2",
                                                   "4: Lançamentos gerenciais atualizados: 4"}));
    EXPECT_EQ(Estado(),
              (std::vector<std::string>{"1 40/20 1", "2 20/40 1", "3 10/40 1", "4 10/30 1", "5 10/20 1",
                                        "G 1 -1 20", "G 1 1 40",  "G 2 -1 40", "G 2 1 20",  "G 3 -1 40",
                                        "G 3 1 10",  "G 4 -1 30", "G 4 1 10",  "G 5 -1 20", "G 5 1 10",
                                        "A 1 40",    "A 2 20",    "A 3 10",    "A 4 10",    "A 5 10"}));
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(TransferirLctoCtbContaCtbTest, FiltersAndTheEstablishmentMove) {
    struct Caso {
        const char* nome;
        TextosTransferirTest textos;
        std::vector<std::string> entradas;
    };
    const std::vector<Caso> casos{
        {"credit side only",
         {{"pTipo", "3"}},
         {"1 10/20 1", "2 20/40 1", "3 10/40 1", "4 10/30 1", "5 10/20 1"}},
        {"debit side with a counterpart",
         {{"pTipo", "2"}, {"pContaContrapartida", "20"}},
         {"1 40/20 1", "2 20/10 1", "3 10/40 1", "4 10/30 1", "5 10/20 1"}},
        {"a complement",
         {{"pComplementoHist", "alug"}},
         {"1 10/20 1", "2 20/40 1", "3 10/40 1", "4 10/30 1", "5 10/20 1"}},
        {"establishment only",
         {{"pTransferir", "2"}, {"pEstabAtual", "1"}, {"pEstabDestino", "2"}},
         {"1 10/20 2", "2 20/10 2", "3 10/40 2", "4 10/30 2", "5 10/20 1"}},
        {"account and establishment: only moved sides take it",
         {{"pTransferir", "3"}, {"pEstabAtual", "1"}, {"pEstabDestino", "2"}},
         {"1 40/20 2", "2 20/40 2", "3 10/40 1", "4 10/30 1", "5 10/20 1"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        dialogos_->Responder("TransferirLctoCtbConfirmar", 0);
        const auto mensagens = Rodar(caso.textos);
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().rfind("4: Lançamentos gerenciais atualizados: ", 0), 0u)
            << mensagens.front();
        auto estado = Estado();
        estado.resize(5);
        EXPECT_EQ(estado, caso.entradas);
        vorn::GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        con.RollBack();
    }
}

TEST_F(TransferirLctoCtbContaCtbTest, RefusalsChangeNothing) {
    const auto antes = Estado();
    EXPECT_EQ(Rodar({{"pContaNova", "1"}}),
              std::vector<std::string>{
                  "pContaNova: A nova conta contábil é sintética! Informe uma conta analítica."});
    EXPECT_EQ(Rodar({{"pContaNova", "99"}}),
              std::vector<std::string>{"pContaNova: A nova conta contábil não foi encontrada!"});
    EXPECT_EQ(
        Rodar({{"pTransferir", "2"}, {"pEstabAtual", "1"}, {"pEstabDestino", "9"}}),
        std::vector<std::string>{"pEstabDestino: Filial Nova: 9 não existe ou está inativo, verifique."});
    dialogos_->Responder("TransferirLctoCtbConfirmar", 1);
    EXPECT_EQ(Rodar({}), std::vector<std::string>{"1: Operação cancelada pelo Usuário."});
    EXPECT_EQ(Estado(), antes);
}

} // namespace
} // namespace vorn
