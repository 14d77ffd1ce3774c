// The deleted-entry consultation: its right checked before any query and on each action, its filters,
// restoring under a new key with the cost-centre lines (each entry all or nothing, posted under the rules of
// a typed entry), removing selected or all matching log entries, and the stored balances afterwards. SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/GradeEditavelWeb.h"
#include "result_screens/VornDPConsultaLctoExcluido_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Linhas = std::vector<std::string>;

// Company 1 (cost centres, fiscal year 2024) and company 2 (no cost centres). Each test logs the entries it
// needs through the log service and removes them from the books, as a deletion does.
class ConsultaLctoExcluidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ'), (2, 1, 'Matriz', 'BTA')",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
              "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '1', "
              "'2024-01-01', "
              "'2024-12-31'), (2, '2024-01-01', '2024-12-31', '0', '2024-01-01', '2024-12-31')",
              "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 100, "
              "'Vendas'), (1, 101, 'Fábrica')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES "
              "(1, "
              "10, '1.1.01', 'Caixa', 2), (1, 20, '2.1.01', 'Fornecedores', 2), (1, 30, '3.1.01', 'Receita', "
              "2)"})
            con.ExecuteDirect(sql);
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7, "contador");
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Conceder("DireitoControlaLancamentoExcluido");
    }

    // Posts an entry, logs it and deletes it; answers its log id.
    std::int64_t Excluido(int empresa, std::int64_t chave, const char* data, std::int64_t deb,
                          std::int64_t cred, const char* valor, const char* compl_, bool gerencial = false) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, COMPLHIST, CODIGOUSUARIO, TIPOLANCAMENTO) VALUES (:pEmp, "
            ":pChave, 1, :pData, :pDeb, :pCred, :pValor, :pCompl, 7, 'LN')",
            {Variant(empresa), Variant(chave), Variant(Data::Parse(data)), Variant(deb), Variant(cred),
             Variant(Decimal::Parse(valor)), Variant(std::string(compl_))});
        if (gerencial)
            for (const auto& [natureza, centro, conta] : {std::tuple{1, 100, deb}, std::tuple{-1, 101, cred}})
                con.ExecuteDirect(
                    "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, "
                    "CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (:pEmp, "
                    ":pChave, :pNat, :pCentro, :pConta, :pData, :pValor, 2)",
                    {Variant(empresa), Variant(chave), Variant(natureza), Variant(centro), Variant(conta),
                     Variant(Data::Parse(data)), Variant(Decimal::Parse(valor))});
        TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(empresa);
        const auto id = servico.InserirLctoCtbExclIndividual(chave);
        for (const char* tabela : {"LCTOGER", "LCTOCTB"})
            con.ExecuteDirect(
                fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmp AND CHAVELCTOCTB = :pChave", tabela),
                {Variant(empresa), Variant(chave)});
        return id;
    }

    fw::PtrDM Consulta(std::vector<std::pair<std::string, std::string>> textos) {
        auto dm = fw::CriarDMNovo("TVornDPConsultaLctoExcluido");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        return dm;
    }

    static Linhas Chaves(fw::TnClientDataSet& ds) {
        Linhas r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CHAVELCTOCTB").AsString());
        return r;
    }

    static void Selecionar(fw::TnClientDataSet& ds, const std::set<std::string>& chaves) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (chaves.contains(ds.FieldByName("CHAVELCTOCTB").AsString())) {
                ds.Edit();
                ds.FieldByName("SELECIONADO").SetValue(Variant(1));
                ds.Post();
            }
    }

    std::int64_t Contar(const std::string& tabela, const std::string& condicao = "1 = 1") {
        return sessao.SQL().PegarQtdRegistro(tabela, condicao, {});
    }

    static Linhas Erros(fw::TnDMPowerParam& p) {
        Linhas r;
        for (const int no : p.ControleMensagem().Filhos())
            if (p.ControleMensagem().GetNo(no).tipo == fw::TipoMensagem::Erro)
                r.push_back(p.ControleMensagem().GetNo(no).texto);
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Without the right nothing is read, and each action is refused too, even on a grid read before.
TEST_F(ConsultaLctoExcluidoTest, WithoutTheRightEverythingIsRefused) {
    Excluido(1, 1, "2024-03-01", 10, 30, "100", "venda");
    auto dm = Consulta({{"pCodigoEmpresa", "1"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    Selecionar(p.Resultado("nClientDataSetMem"), {"1"});
    sessao.Direitos().Revogar("DireitoControlaLancamentoExcluido");
    auto dmOutra = Consulta({{"pCodigoEmpresa", "1"}});
    auto& outra = dynamic_cast<fw::TnDMPowerParam&>(*dmOutra);
    EXPECT_THROW(outra.Executar(), fw::ENError);
    EXPECT_TRUE(outra.Resultado("nClientDataSetMem").IsEmpty());
    for (const char* acao : {"nActRestaurarLctoExcl", "nActExcluirLctoExcl", "nActExcluirTodosLctoExcl"}) {
        SCOPED_TRACE(acao);
        EXPECT_THROW(p.ExecutarAction(acao), fw::ENError);
        EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
        EXPECT_EQ(Contar("LCTOCTB"), 0);
    }
    auto& consulta = dynamic_cast<TVornDPConsultaLctoExcluido&>(p);
    EXPECT_TRUE(consulta.ExcluirTodosCloud(R"({"pCodigoEmpresa": "1"})").contains("JErro"));
    // The same through the method the web client calls by name.
    EXPECT_TRUE(p.ChamarMetodo("ExcluirTodosCloud", R"({"pCodigoEmpresa": "1"})").contains("JErro"));
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
}

// The filters, every value bound: what each selects of the company's log.
TEST_F(ConsultaLctoExcluidoTest, Filters) {
    Excluido(1, 1, "2024-03-01", 10, 30, "100", "venda 50% à vista");
    Excluido(1, 2, "2024-04-01", 10, 20, "250", "venda 500 a prazo");
    Excluido(1, 3, "2024-05-01", 20, 30, "75.5", "O'Brien");
    Excluido(2, 4, "2024-03-01", 10, 30, "100", "outra empresa");
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> textos;
        Linhas chaves;
    };
    const std::vector<Caso> casos{
        {"the company alone", {}, {"1", "2", "3"}},
        {"a date range", {{"pDataInicial", "15/03/2024"}, {"pDataFinal", "30/04/2024"}}, {"2"}},
        {"values", {{"pValorMin", "80"}, {"pValorMax", "200"}}, {"1"}},
        {"a complement taken literally", {{"pComplementoHist", "50%"}}, {"1"}},
        {"a quote in the complement", {{"pComplementoHist", "o'bri"}}, {"3"}},
        {"an account on either side", {{"pContaCtb", "20"}}, {"2", "3"}},
        {"an account by code", {{"pContaCtb", "30"}}, {"1", "3"}},
        {"keys", {{"pChaveInicial", "2"}, {"pChaveFinal", "2"}}, {"2"}},
        {"entry types", {{"pTipoLancamento", "LS;LF"}}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto textos = caso.textos;
        textos.emplace_back("pCodigoEmpresa", "1");
        auto dm = Consulta(textos);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Executar();
        EXPECT_EQ(Chaves(p.Resultado("nClientDataSetMem")), caso.chaves);
    }
    // An account selection that covers no account stops the run instead of listing everything.
    auto dm = Consulta({{"pCodigoEmpresa", "1"}, {"pContaCtb", "999"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    try {
        p.Executar();
        ADD_FAILURE() << "no refusal";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pContaCtb");
        EXPECT_STREQ(e.what(), "Nenhuma conta contábil foi encontrada!");
    }
}

// Restoring: a fresh key from the company's sequence (a taken one skipped), the cost-centre lines back under
// it, the log emptied; an entry the posting rules refuse stays in the log and selected in the grid while the
// others come back; the stored balances equal their rebuild.
TEST_F(ConsultaLctoExcluidoTest, RestoresUnderANewKeyWithItsLines) {
    Excluido(1, 101, "2024-03-01", 10, 30, "100", "venda", true);
    Excluido(1, 102, "2024-04-01", 10, 20, "250", "compra");
    // Logged before the fiscal year was moved on: 2023 is closed to posting now.
    Excluido(1, 103, "2024-05-01", 20, 30, "75.5", "fora do exercício");
    con.ExecuteDirect("UPDATE LCTOCTBEXCLUIDO SET DATALCTOCTB = '2023-05-01' WHERE CHAVELCTOCTB = 103");
    const auto proxima = ProximaChaveLctoCtb(con, 1);
    // Another session took the next key meanwhile.
    con.ExecuteDirect(
        fmt::format("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, {}, 1, "
                    "'2024-06-01', 10, 30, 1, 'LN')",
                    proxima + 1));

    auto dm = Consulta({{"pCodigoEmpresa", "1"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    auto& mestre = p.Resultado("nClientDataSetMem");
    std::map<std::string, std::string> gerencial;
    for (mestre.First(); !mestre.Eof(); mestre.Next())
        gerencial[mestre.FieldByName("CHAVELCTOCTB").AsString()] =
            mestre.FieldByName("DETLCTOGER").AsString();
    EXPECT_EQ(gerencial,
              (std::map<std::string, std::string>{{"101", "Sim"}, {"102", "Não"}, {"103", "Não"}}));
    EXPECT_TRUE(mestre.FieldByName("DETLCTOGER").Visible());
    EXPECT_EQ(p.Resultado("nClientDataSetMemDet").RecordCount(), 2);
    Selecionar(mestre, {"101", "102", "103"});
    ASSERT_TRUE(p.ExecutarAction("nActRestaurarLctoExcl"));

    EXPECT_EQ(Chaves(mestre), (Linhas{"103"}));
    // The restored entry's cost-centre lines leave the lines grid with it.
    EXPECT_EQ(p.Resultado("nClientDataSetMemDet").RecordCount(), 0);
    EXPECT_EQ(mestre.FieldByName("SELECIONADO").AsInt64(), 1);
    const auto erros = Erros(p);
    ASSERT_EQ(erros.size(), 1U) << erros[0] << " / " << erros[1];
    EXPECT_TRUE(erros[0].starts_with("Problema ao restaurar o lançamento \"103\". Mensagem original: "))
        << erros[0];
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
    EXPECT_EQ(Contar("LCTOCTB", "COMPLHIST = 'venda' AND CHAVELCTOCTB <> 101"), 1);
    EXPECT_EQ(Contar("LCTOCTB", "COMPLHIST = 'compra' AND CHAVELCTOCTB <> 102"), 1);
    EXPECT_EQ(Contar("LCTOCTB", fmt::format("CHAVELCTOCTB = {}", proxima + 1)), 1);
    EXPECT_EQ(Contar("LCTOGER G",
                     "EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = G.CODIGOEMPRESA AND "
                     "L.CHAVELCTOCTB = G.CHAVELCTOCTB AND L.COMPLHIST = 'venda')"),
              2);
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 0);
    GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);

    // A new consultation no longer lists them.
    p.Executar();
    EXPECT_EQ(Chaves(mestre), (Linhas{"103"}));
}

// Restoring 1,050 entries, five hundred at a time: of the first five hundred one is refused by the posting
// rules before anything is written and the others come back together; of the next, an entry in the middle
// and the last are refused after their entry rows and cost-centre lines were written (the activity line
// fails). Each refused entry is reported and stays in the log with all of its lines, selected in the grid.
// Every other entry comes back with its own lines, under keys that follow one another from the sequence (a
// refused entry leaves its key to the next, also in the next five hundred), and leaves the log.
TEST_F(ConsultaLctoExcluidoTest, AnEntryFailingAmongHundredsIsReportedAndTheOthersRestored) {
    constexpr int kLogados = 1050;
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, COMPLHIST, CODIGOUSUARIO, TIPOLANCAMENTO) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL "
        "SELECT I + 1 FROM N WHERE I < {}) SELECT 1, N.I, 1, {}, 10, 30, N.I, 'lote ' || CAST(N.I AS "
        "VARCHAR(10)), 7, 'LN' FROM N",
        kLogados, banco.EhPostgres() ? "DATE '2024-03-01'" : "'2024-03-01'"));
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
        "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, 1, "
        "100, CONTACTBDEB, DATALCTOCTB, VALORLCTOCTB, 2 FROM LCTOCTB UNION ALL SELECT CODIGOEMPRESA, "
        "CHAVELCTOCTB, -1, 101, CONTACTBCRED, DATALCTOCTB, VALORLCTOCTB, 2 FROM LCTOCTB");
    con.ExecuteDirect(
        "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
        "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) SELECT CODIGOEMPRESA, CHAVELCTOCTB, "
        "CONTACTBDEB, CASE WHEN CHAVELCTOCTB IN (550, 1000) THEN 99 ELSE 7 END, 1, DATALCTOCTB, "
        "VALORLCTOCTB, 2 FROM LCTOCTB WHERE CHAVELCTOCTB % 10 = 5 OR CHAVELCTOCTB IN (550, 1000)");
    {
        TnServicoLctoCtbExcluido servico(sessao);
        servico.SetCodigoEmpresa(1);
        ASSERT_EQ(servico.InserirLctoCtbExclColetivo({}), kLogados);
    }
    for (const char* tabela : {"LCTOATIVDIFERENC", "LCTOGER", "LCTOCTB"})
        con.ExecuteDirect(fmt::format("DELETE FROM {}", tabela));
    // Logged before the fiscal year was moved on: the posting rules refuse it before anything is written.
    con.ExecuteDirect("UPDATE LCTOCTBEXCLUIDO SET DATALCTOCTB = '2023-03-01' WHERE CHAVELCTOCTB = 250");
    con.AtualizarSequence(NomeSequenciaLctoCtb(1), 5000);
    if (banco.EhPostgres()) {
        con.ExecuteDirect(
            "CREATE FUNCTION FALHA_ATIVIDADE_TESTE() RETURNS trigger AS $$ BEGIN IF "
            "NEW.CODIGOATIVDIF = 99 THEN RAISE EXCEPTION 'falha forçada'; END IF; RETURN NEW; END "
            "$$ LANGUAGE plpgsql");
        con.ExecuteDirect(
            "CREATE TRIGGER TG_FALHA_ATIVIDADE_TESTE BEFORE INSERT ON LCTOATIVDIFERENC FOR EACH ROW "
            "EXECUTE FUNCTION FALHA_ATIVIDADE_TESTE()");
    } else {
        con.ExecuteDirect("CREATE TRIGGER TG_FALHA_ATIVIDADE_TESTE BEFORE INSERT ON LCTOATIVDIFERENC WHEN "
                          "NEW.CODIGOATIVDIF = 99 BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }

    auto dm = Consulta({{"pCodigoEmpresa", "1"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    auto& mestre = p.Resultado("nClientDataSetMem");
    ASSERT_EQ(mestre.RecordCount(), kLogados);
    for (mestre.First(); !mestre.Eof(); mestre.Next()) {
        mestre.Edit();
        mestre.FieldByName("SELECIONADO").SetValue(Variant(1));
        mestre.Post();
    }
    ASSERT_TRUE(p.ExecutarAction("nActRestaurarLctoExcl"));

    EXPECT_EQ(Chaves(mestre), (Linhas{"250", "550", "1000"}));
    for (mestre.First(); !mestre.Eof(); mestre.Next())
        EXPECT_EQ(mestre.FieldByName("SELECIONADO").AsInt64(), 1);
    const auto erros = Erros(p);
    const Linhas recusados{"250", "550", "1000"};
    ASSERT_EQ(erros.size(), recusados.size());
    for (std::size_t i = 0; i < erros.size(); ++i)
        EXPECT_TRUE(erros[i].starts_with(
            fmt::format("Problema ao restaurar o lançamento \"{}\". Mensagem original: ", recusados[i])))
            << erros[i];
    // The refused entries' log rows, all of their lines included, and nothing else.
    const char* dosRecusados = "CHAVELCTOCTB IN (250, 550, 1000)";
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 3);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO", dosRecusados), 3);
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 6);
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO", dosRecusados), 6);
    EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), 2);
    EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL", dosRecusados), 2);
    // The others back, each with its own lines (the values tell the entries apart), none of the refused.
    const auto restaurados = kLogados - static_cast<std::int64_t>(recusados.size());
    EXPECT_EQ(Contar("LCTOCTB"), restaurados);
    EXPECT_EQ(Contar("LCTOCTB", "COMPLHIST IN ('lote 250', 'lote 550', 'lote 1000')"), 0);
    EXPECT_EQ(Contar("LCTOGER"), 2 * restaurados);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC"), kLogados / 10);
    EXPECT_EQ(Contar("LCTOGER G",
                     "NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = G.CODIGOEMPRESA "
                     "AND L.CHAVELCTOCTB = G.CHAVELCTOCTB AND L.VALORLCTOCTB = G.VALORLCTOGER)"),
              0);
    EXPECT_EQ(Contar("LCTOATIVDIFERENC A",
                     "NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = A.CODIGOEMPRESA AND "
                     "L.CHAVELCTOCTB = A.CHAVELCTOCTB AND L.VALORLCTOCTB = A.VALORLCTOATIV)"),
              0);
    const auto chaves = con.ExecuteQuery(
        "SELECT MIN(CHAVELCTOCTB), MAX(CHAVELCTOCTB), COUNT(DISTINCT CHAVELCTOCTB) FROM LCTOCTB");
    EXPECT_EQ(chaves->Valor(0, 0).AsInt64(), 5001);
    EXPECT_EQ(chaves->Valor(0, 1).AsInt64(), 5000 + restaurados);
    EXPECT_EQ(chaves->Valor(0, 2).AsInt64(), restaurados);
    GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

// Five entries logged with two cost-centre lines and an activity line each (values 1 to 5 tell them apart),
// the one of value 2 failing as its entry, its cost-centre lines or its activity line is written: it is
// reported and stays in the log with all its lines, nothing of it is left in the books, and the others come
// back with their own lines under keys that follow one another (the failed entry's key goes to the next).
TEST_F(ConsultaLctoExcluidoTest, AnEntryFailingAtEachOfItsTablesLeavesNothingOfItself) {
    struct Caso {
        const char* tabela;
        const char* valor;
    };
    for (const auto& [tabela, valor] : std::vector<Caso>{{"LCTOCTB", "VALORLCTOCTB"},
                                                         {"LCTOGER", "VALORLCTOGER"},
                                                         {"LCTOATIVDIFERENC", "VALORLCTOATIV"}}) {
        SCOPED_TRACE(tabela);
        for (const char* t : {"LCTOATIVDIFERENC", "LCTOGER", "LCTOCTB", "LCTOCTBEXCLUIDO", "LCTOGEREXCLUIDO",
                              "LCTOATIVDIFERENCEXCL"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        for (int i = 1; i <= 5; ++i) {
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, COMPLHIST, CODIGOUSUARIO, TIPOLANCAMENTO) VALUES (1, :pChave, "
                "1, "
                ":pData, 10, 30, :pValor, 'falha', 7, 'LN')",
                {Variant(i), Variant(Data(2024, 3, 1)), Variant(i)});
            for (const auto& [natureza, centro, conta] : {std::tuple{1, 100, 10}, std::tuple{-1, 101, 30}})
                con.ExecuteDirect(
                    "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                    "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :pChave, :pNat, :pCentro, "
                    ":pConta, :pData, :pValor, 2)",
                    {Variant(i), Variant(natureza), Variant(centro), Variant(conta),
                     Variant(Data(2024, 3, 1)), Variant(i)});
            con.ExecuteDirect(
                "INSERT INTO LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, "
                "NATURLCTOCTB, DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) VALUES (1, :pChave, 10, 7, 1, :pData, "
                ":pValor, 2)",
                {Variant(i), Variant(Data(2024, 3, 1)), Variant(i)});
        }
        {
            TnServicoLctoCtbExcluido servico(sessao);
            servico.SetCodigoEmpresa(1);
            ASSERT_EQ(servico.InserirLctoCtbExclColetivo({}), 5);
        }
        for (const char* t : {"LCTOATIVDIFERENC", "LCTOGER", "LCTOCTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.AtualizarSequence(NomeSequenciaLctoCtb(1), 5000);
        if (banco.EhPostgres()) {
            con.ExecuteDirect(fmt::format(
                "CREATE FUNCTION FALHA_RESTAURACAO_TESTE() RETURNS trigger AS $$ BEGIN IF NEW.{} = 2 THEN "
                "RAISE EXCEPTION 'falha forçada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
                valor));
            con.ExecuteDirect(fmt::format("CREATE TRIGGER TG_FALHA_RESTAURACAO_TESTE BEFORE INSERT ON {} FOR "
                                          "EACH ROW EXECUTE FUNCTION FALHA_RESTAURACAO_TESTE()",
                                          tabela));
        } else {
            con.ExecuteDirect(
                fmt::format("CREATE TRIGGER TG_FALHA_RESTAURACAO_TESTE BEFORE INSERT ON {} WHEN "
                            "NEW.{} = 2 BEGIN SELECT RAISE(ABORT, 'falha forçada'); END",
                            tabela, valor));
        }

        auto dm = Consulta({{"pCodigoEmpresa", "1"}});
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Executar();
        auto& mestre = p.Resultado("nClientDataSetMem");
        Selecionar(mestre, {"1", "2", "3", "4", "5"});
        ASSERT_TRUE(p.ExecutarAction("nActRestaurarLctoExcl"));

        EXPECT_EQ(Chaves(mestre), (Linhas{"2"}));
        const auto erros = Erros(p);
        ASSERT_EQ(erros.size(), 1U);
        EXPECT_TRUE(erros[0].starts_with("Problema ao restaurar o lançamento \"2\". Mensagem original: "))
            << erros[0];
        EXPECT_EQ(Contar("LCTOCTBEXCLUIDO", "CHAVELCTOCTB = 2"), 1);
        EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
        EXPECT_EQ(Contar("LCTOGEREXCLUIDO", "CHAVELCTOCTB = 2"), 2);
        EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 2);
        EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL", "CHAVELCTOCTB = 2"), 1);
        EXPECT_EQ(Contar("LCTOATIVDIFERENCEXCL"), 1);
        EXPECT_EQ(Contar("LCTOCTB", "VALORLCTOCTB = 2"), 0);
        EXPECT_EQ(Contar("LCTOGER", "VALORLCTOGER = 2"), 0);
        EXPECT_EQ(Contar("LCTOATIVDIFERENC", "VALORLCTOATIV = 2"), 0);
        Linhas chaves;
        const auto rs = con.ExecuteQuery("SELECT CHAVELCTOCTB FROM LCTOCTB ORDER BY VALORLCTOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            chaves.push_back(rs->Valor(i, 0).AsString());
        EXPECT_EQ(chaves, (Linhas{"5001", "5002", "5003", "5004"}));
        EXPECT_EQ(Contar("LCTOGER G",
                         "EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = G.CODIGOEMPRESA AND "
                         "L.CHAVELCTOCTB = G.CHAVELCTOCTB AND L.VALORLCTOCTB = G.VALORLCTOGER)"),
                  8);
        EXPECT_EQ(Contar("LCTOATIVDIFERENC A",
                         "EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = A.CODIGOEMPRESA AND "
                         "L.CHAVELCTOCTB = A.CHAVELCTOCTB AND L.VALORLCTOCTB = A.VALORLCTOATIV)"),
                  4);
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);

        con.ExecuteDirect(fmt::format("DROP TRIGGER TG_FALHA_RESTAURACAO_TESTE{}",
                                      banco.EhPostgres() ? fmt::format(" ON {}", tabela) : ""));
        if (banco.EhPostgres()) con.ExecuteDirect("DROP FUNCTION FALHA_RESTAURACAO_TESTE()");
    }
}

// The browser's road: the rows come with "Selecionado" the only cell to type; the rows ticked are restored
// by the action run over the grid as sent.
TEST_F(ConsultaLctoExcluidoTest, TheBrowserTicksRowsAndRestoresThem) {
    Excluido(1, 101, "2024-03-01", 10, 30, "100", "venda", true);
    Excluido(1, 102, "2024-04-01", 10, 20, "250", "compra");
    auto dm = Consulta({{"pCodigoEmpresa", "1"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    auto& mestre = p.Resultado("nClientDataSetMem");
    nlohmann::json pagina = nlohmann::json::object();
    fw::web::AcrescentarEdicaoResultado(p, "nClientDataSetMem", mestre, pagina);
    ASSERT_TRUE(pagina.contains("edicao")) << pagina.dump();
    EXPECT_EQ(pagina["edicao"]["editaveis"], nlohmann::json::array({"SELECIONADO"}));
    std::set<std::string> acoes;
    for (const auto& a : pagina["edicao"]["acoes"])
        acoes.insert(a["nome"].get<std::string>());
    EXPECT_EQ(acoes, (std::set<std::string>{"nActRestaurarLctoExcl", "nActExcluirLctoExcl",
                                            "nActExcluirTodosLctoExcl"}));

    // A column the run wrote is not the user's to change.
    const auto recusada = fw::web::SalvarGradeResultado(
        sessao, p, "nClientDataSetMem",
        {{"acao", "nActRestaurarLctoExcl"},
         {"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}, {"VALORLCTOCTB", "1"}}}}}}});
    EXPECT_EQ(recusada.status, 422) << recusada.json.dump();
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 2);

    const auto restaurada = fw::web::SalvarGradeResultado(
        sessao, p, "nClientDataSetMem",
        {{"acao", "nActRestaurarLctoExcl"}, {"linhas", {{{"linha", 0}, {"valores", {{"SELECIONADO", 1}}}}}}});
    ASSERT_EQ(restaurada.status, 200) << restaurada.json.dump();
    EXPECT_EQ(Chaves(mestre), (Linhas{"102"}));
    EXPECT_EQ(restaurada.json["pagina"]["total"], 1);
    EXPECT_EQ(Contar("LCTOCTB", "COMPLHIST = 'venda'"), 1);
    EXPECT_EQ(Contar("LCTOGER"), 2);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
}

// A company the user may not see is refused, for the consultation and for a restore through the service.
TEST_F(ConsultaLctoExcluidoTest, AnotherCompanysLogIsRefused) {
    const auto id = Excluido(2, 4, "2024-03-01", 10, 30, "100", "outra empresa");
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    auto dm = Consulta({{"pCodigoEmpresa", "2"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    EXPECT_ANY_THROW(p.Executar());
    TnServicoLctoCtbExcluido servico(sessao);
    servico.SetCodigoEmpresa(1);
    // Another company's log id is not found under this company.
    EXPECT_THROW(servico.RestaurarLctoCtbExclIndividual(id, 900, true, true), fw::ENError);
    servico.SetCodigoEmpresa(2);
    EXPECT_ANY_THROW(servico.RestaurarLctoCtbExclIndividual(id, 900, true, true));
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO"), 1);
    EXPECT_EQ(Contar("LCTOCTB"), 0);
}

// Removing selected log entries and every one the filters select: only those leave, with their lines; a
// company without cost centres shows no "Gerencial" column.
TEST_F(ConsultaLctoExcluidoTest, RemovesSelectedAndAllMatching) {
    Excluido(1, 1, "2024-03-01", 10, 30, "100", "a", true);
    Excluido(1, 2, "2024-04-01", 10, 20, "250", "b");
    Excluido(1, 3, "2024-05-01", 20, 30, "75.5", "c");
    Excluido(1, 5, "2024-06-01", 20, 30, "10", "d");
    Excluido(2, 4, "2024-03-01", 10, 30, "100", "e");
    auto dm = Consulta({{"pCodigoEmpresa", "1"}});
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Executar();
    auto& mestre = p.Resultado("nClientDataSetMem");
    Selecionar(mestre, {"1"});
    ASSERT_TRUE(p.ExecutarAction("nActExcluirLctoExcl"));
    EXPECT_EQ(Chaves(mestre), (Linhas{"2", "3", "5"}));
    EXPECT_EQ(Contar("LCTOGEREXCLUIDO"), 0);

    auto& consulta = dynamic_cast<TVornDPConsultaLctoExcluido&>(p);
    const auto resposta = consulta.ExcluirTodosCloud(
        R"({"pCodigoEmpresa": "1", "pDataInicial": "01/04/2024", "pDataFinal": "31/05/2024"})");
    EXPECT_EQ(resposta.value("JSucesso", ""), "true") << resposta.dump();
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO", "CODIGOEMPRESA = 1"), 1);
    EXPECT_EQ(Contar("LCTOCTBEXCLUIDO", "CODIGOEMPRESA = 2"), 1);
    // The grid runs again on the same filters: nothing of them is left.
    EXPECT_TRUE(mestre.IsEmpty());

    auto outra = Consulta({{"pCodigoEmpresa", "2"}});
    auto& p2 = dynamic_cast<fw::TnDMPowerParam&>(*outra);
    p2.Executar();
    EXPECT_FALSE(p2.Resultado("nClientDataSetMem").FieldByName("DETLCTOGER").Visible());
    EXPECT_EQ(Chaves(p2.Resultado("nClientDataSetMem")), (Linhas{"4"}));
    GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

} // namespace
} // namespace vorn
