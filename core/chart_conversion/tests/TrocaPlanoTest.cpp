// The chart swap of a company: the descriptors against the schema, the conversion of the tables (split of
// entry lines, merges, collisions, chains) and the whole run with its rollback. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/TrocaPlano.h"
#include "core/chart_conversion/ConversaoTrocaPlano.h"
#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;
using Linhas = std::vector<std::string>;

class TrocaPlanoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Ltda')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz'), (1, 2, "
             "'Filial')");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL, MASCGRUPO1) VALUES (5, "
             "'Padrão', "
             "99999, '9.9.99.999')");
        for (auto [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{100, 1, "1", "ATIVO"},
                                                                         {101, 1, "1.1", "CIRCULANTE"},
                                                                         {110, 2, "1.1.01", "CAIXA"},
                                                                         {120, 2, "1.1.02", "BANCOS"},
                                                                         {130, 1, "1.1.03", "CLIENTES"}})
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (5, "
                 ":c, :t, :k, :d)",
                 {conta, tipo, classif, descr});
        for (auto [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "ATIVO"},
                                                                         {11, 2, "1.01", "CAIXA GERAL"},
                                                                         {12, 2, "1.02", "BANCO A"},
                                                                         {13, 2, "1.03", "BANCO B"},
                                                                         {14, 2, "1.04", "CLIENTE X"},
                                                                         {15, 2, "1.05", "SEM USO"}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (1, "
                 ":c, :t, :k, :d)",
                 {conta, tipo, classif, descr});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con->ExecuteDirect(sql, v); }

    // Keys typed here as the entry module takes them: the sequence is ahead of them.
    void AvancarSequencia() { con->AtualizarSequence(NomeSequenciaLctoCtb(1), 1000); }

    void Lcto(int chave, int estab, int deb, int cred, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, :a, :b, :d, :e, :f, 'LN', :v)",
             {chave, estab, fw::Data{2024, 3, 5}, deb ? Variant(deb) : Variant(),
              cred ? Variant(cred) : Variant(), Decimal::Parse(valor)});
    }

    Linhas Consulta(const std::string& sql) {
        auto rs = con->ExecuteQuery(sql);
        Linhas r;
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Movement per establishment and account, debit minus credit.
    std::map<std::pair<int, std::int64_t>, Decimal> Movimento() {
        std::map<std::pair<int, std::int64_t>, Decimal> r;
        auto rs =
            con->ExecuteQuery("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB");
        for (const auto& l : rs->Linhas()) {
            const int e = static_cast<int>(l[0].AsInt64());
            if (!l[1].IsNull()) r[{e, l[1].AsInt64()}] += l[3].AsDecimal();
            if (!l[2].IsNull()) r[{e, l[2].AsInt64()}] -= l[3].AsDecimal();
        }
        return r;
    }

    std::vector<LinhaRelacaoTP> Relacao() {
        return {{.ContaCtb = 1, .TipoConta = 1, .NovaContaCtb = 100, .TemRegistro = false},
                {.ContaCtb = 11, .NovaContaCtb = 110, .CodigoEstab = 2, .TemRegistro = true},
                {.ContaCtb = 12, .NovaContaCtb = 120, .TemRegistro = true},
                {.ContaCtb = 13, .NovaContaCtb = 120, .TemRegistro = true},
                {.ContaCtb = 14, .NovaContaCtb = 130, .TemRegistro = true}};
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

// Every descriptor of a declared table names columns the table has; a declared table with an account
// column and no descriptor is listed for whoever adds one.
TEST(DescritoresTrocaPlanoTest, ConferemComOEsquema) {
    const auto& reg = fw::RegistroEsquema::Instancia();
    std::set<std::string> descritas;
    for (const auto& d : DescritoresTrocaPlano()) {
        const auto t = TabelaDescritor(d);
        descritas.insert(t);
        if (!reg.Achar(t)) continue;
        EXPECT_TRUE(DescritorPresente(d)) << t << " declara colunas que a tabela não tem";
    }
    EXPECT_EQ(DescritoresTrocaPlano().size(), 60u);
    EXPECT_EQ(TabelaDescritor(DescritoresTrocaPlano()[kPrimeiroDescritorConversao]), "LCTOCTB");
    std::string semDescritor;
    for (const auto& t : reg.Tabelas())
        for (const auto& c : t.colunas)
            if ((c.nome == "CONTACTB" || c.nome == "CONTACTBDEB") && !descritas.count(t.nome) &&
                std::any_of(t.colunas.begin(), t.colunas.end(),
                            [](const auto& k) { return k.nome == "CODIGOEMPRESA"; }))
                semDescritor += " " + t.nome;
    RecordProperty("TabelasComContaSemDescritor", semDescritor);
}

// The office's tables take no part for a company without an office; nulls never counted; the cache is read
// once until cleared.
TEST_F(TrocaPlanoTest, FiltroDoEscritorioESumarios) {
    const auto& lista = DescritoresTrocaPlano();
    const auto fin =
        std::find_if(lista.begin(), lista.end(), [](const auto& d) { return d.Tabela == "TabelaCtbFin"; });
    EXPECT_EQ(FiltroDoDescritor(*con, *fin, 1).condicao, "0 = 1");
    Lcto(1, 1, 11, 0, "10");
    SumariosTrocaPlano s(*con, 1);
    const auto& cred = s.PegarSumario(kPrimeiroDescritorConversao, 0);
    EXPECT_TRUE(cred.empty());
    EXPECT_EQ(s.PegarSumario(kPrimeiroDescritorConversao, 1), (std::set<std::int64_t>{11}));
    const int consultas = s.Consultas();
    s.PegarSumario(kPrimeiroDescritorConversao, 1);
    EXPECT_EQ(s.Consultas(), consultas);
    EXPECT_TRUE(s.TemRegistro(11));
    EXPECT_FALSE(s.TemRegistro(12));
    s.Limpar();
    s.PegarSumario(kPrimeiroDescritorConversao, 1);
    EXPECT_GT(s.Consultas(), consultas);
}

// The whole swap: standard accounts in, an analytic account under a synthetic standard account, lines split
// where their sides end in different establishments (the credit side's managerial line following its copy),
// opening balances of two old accounts merged per type, the old accounts gone; the movement per
// establishment is the old one regrouped by the pairs and the stored balances equal their rebuild.
TEST_F(TrocaPlanoTest, TrocaCompletaPreservaMovimentoESaldos) {
    Lcto(1, 1, 11, 12, "100");
    Lcto(2, 1, 13, 11, "30");
    Lcto(3, 1, 14, 12, "50");
    Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
         "DATALCTOCTB, VALORLCTOGER) VALUES (1, 1, 1, 7, 11, :d, 100), (1, 1, -1, 7, 12, :d, 100)",
         {fw::Data{2024, 3, 5}});
    Exec(
        "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
        "DATASALDO, "
        "NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 12, :d, 1, 100), (1, 1, 0, 'LN', 13, :d, -1, 30), "
        "(1, 1, 0, 'LF', 13, :d, -1, 5)",
        {fw::Data{2024, 1, 1}});
    Exec("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
         "CONTACTBANTERIOR) "
         "VALUES (1, 1, 1, 1, 901), (1, 1, 12, 1, 912), (1, 1, 13, 1, 913), (1, 1, 14, 1, 914), (1, 2, 13, "
         "1, 923)");
    // The movement before, regrouped by the pairs (the new codes and establishments).
    const std::map<std::int64_t, std::pair<std::int64_t, int>> destino{
        {11, {110, 2}}, {12, {120, 0}}, {13, {120, 0}}, {14, {100000, 0}}};
    std::map<std::pair<int, std::int64_t>, Decimal> esperado;
    for (const auto& [k, v] : Movimento()) {
        const auto [nova, estab] = destino.at(k.second);
        esperado[{estab ? estab : k.first, nova}] += v;
    }

    AvancarSequencia();
    const auto r = ExecutarTrocaPlano(*con, 1, 5, Relacao());
    ASSERT_TRUE(r.Concluida());
    EXPECT_EQ(r.criadas, (std::vector<std::pair<std::int64_t, std::int64_t>>{{14, 100000}}));
    EXPECT_EQ(r.linhasSeparadas, 2);

    EXPECT_EQ(
        Consulta(
            "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 "
            "ORDER BY CONTACTB"),
        (Linhas{"100 1 1 ATIVO", "101 1 1.1 CIRCULANTE", "110 2 1.1.01 CAIXA", "120 2 1.1.02 BANCOS",
                "130 1 1.1.03 CLIENTES", "100000 2 1.1.03.001 CLIENTE X"}));
    EXPECT_EQ(Movimento(), esperado);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LCTOCTB"), Linhas{"5"});
    // Entry 1: the debit line moved to establishment 2, its credit copy stayed in 1 with its managerial line.
    EXPECT_EQ(
        Consulta(
            "SELECT L.CODIGOESTAB, L.CONTACTBDEB, L.CONTACTBCRED, G.NATURLCTOCTB, G.CONTACTB FROM LCTOGER "
            "G JOIN LCTOCTB L ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = G.CHAVELCTOCTB "
            "ORDER BY G.NATURLCTOCTB"),
        (Linhas{"1 - 120 -1 120", "2 110 - 1 110"}));
    EXPECT_EQ(
        Consulta("SELECT CODIGOESTAB, TIPOLANCAMENTO, CONTACTB, NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB "
                 "ORDER BY TIPOLANCAMENTO"),
        (Linhas{"1 LF 120 -1 5.00", "1 LN 120 1 70.00"}));
    EXPECT_EQ(Consulta("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Linhas{"5"});
    // Previous-chart links follow analytic accounts, numbered per establishment; the synthetic one's go.
    EXPECT_EQ(
        Consulta("SELECT CODIGOESTAB, CONTACTB, SEQUENCIA, CONTACTBANTERIOR FROM PLANOESPECPLANOANTERIOR "
                 "ORDER BY 1, 2, 3"),
        (Linhas{"1 120 1 912", "1 120 2 913", "1 100000 1 914", "2 120 1 923"}));
    // The opening balances' stored rows followed the merge; without them the rest equals the rebuild.
    EXPECT_EQ(Consulta("SELECT TIPOLANCAMENTO, CONTACTB, VALORDEB, VALORCRED FROM SALDOCTB WHERE DATASALDO = "
                       "'2024-01-01' ORDER BY 1"),
              (Linhas{"LF 120 0.00 5.00", "LN 120 70.00 0.00"}));
    Exec("DELETE FROM IMPLSALDOCTB");
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(*con);
}

// A row still without a new account stops the swap before anything is written.
TEST_F(TrocaPlanoTest, ContaSemRelacionamentoNaoGravaNada) {
    auto rel = Relacao();
    rel[2].NovaContaCtb.reset();
    const auto r = ExecutarTrocaPlano(*con, 1, 5, rel);
    EXPECT_EQ(r.semRelacionamento, std::vector<std::int64_t>{12});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"6"});
}

// A collision of a table that may hold one row per account is listed once per pair and undoes everything.
TEST_F(TrocaPlanoTest, InconsistenciaDesfazTudo) {
    Lcto(1, 1, 11, 12, "100");
    Exec("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 12), (1, 13)");
    const auto antes =
        Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3");
    AvancarSequencia();
    const auto r = ExecutarTrocaPlano(*con, 1, 5, Relacao());
    ASSERT_EQ(r.inconsistencias.size(), 1u);
    EXPECT_EQ(
        r.inconsistencias[0],
        "Tabela: \"PLESPECCENCUS\"                | Conta anterior:       \"13\" | Conta nova:      \"120\" "
        "| "
        "Ocorreram problemas de registros duplicados! Para esta tabela não podem existir vários registros "
        "com a mesma Nova Conta... Verifique o relacionamento do Plano Específico para Padrão.");
    EXPECT_EQ(Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
              (Linhas{"1", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3"), antes);
    EXPECT_EQ(Consulta("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Linhas{"-"});
}

// A failure in the middle of the conversion (a collision no handler resolves) leaves the database as it was.
TEST_F(TrocaPlanoTest, FalhaNoMeioDesfazTudo) {
    Lcto(1, 1, 11, 12, "100");
    Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, 12, 1, "
         "'A'), "
         "(1, 13, 1, 'B')");
    const auto antes =
        Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3");
    AvancarSequencia();
    EXPECT_THROW(ExecutarTrocaPlano(*con, 1, 5, Relacao()), fw::ENError);
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3"), antes);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"6"});
}

// The conversion alone: a chain A to B, B to C in a keyed table; an old code without a pair stays; a line
// whose two sides move to the same establishment is not split; untouched tables are not written.
TEST_F(TrocaPlanoTest, CadeiaSemParENaoSeparados) {
    Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, 11, 1, "
         "'A'), "
         "(1, 12, 1, 'B'), (1, 15, 1, 'C')");
    Lcto(1, 1, 11, 12, "10");
    fw::Transacao t(*con);
    ConversaoTrocaPlano c(*con, 1);
    c.Executar({{11, 12, 2}, {12, 13, 2}});
    EXPECT_EQ(c.LinhasSeparadas(), 0);
    EXPECT_EQ(Consulta("SELECT CONTACTB, DESCRCONTA FROM PLANOESPECIDIOMA ORDER BY 1"),
              (Linhas{"12 A", "13 B", "15 C"}));
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"2 12 13"});
    EXPECT_EQ(c.TabelasAlteradas(), (std::vector<std::string>{"LCTOCTB", "PLANOESPECIDIOMA"}));
    t.Confirmar();
}

// Lines split only where their two sides end in different establishments, each copied once, the copy keyed
// by the entry sequence; a line whose sides go to one establishment moves whole.
TEST_F(TrocaPlanoTest, SeparacaoPorFilial) {
    Lcto(1, 1, 11, 12, "10"); // one side moves
    Lcto(2, 1, 11, 13, "20"); // both to establishment 2
    Lcto(3, 1, 11, 14, "30"); // to 2 and to 3
    AvancarSequencia();
    fw::Transacao t(*con);
    ConversaoTrocaPlano c(*con, 1);
    c.Executar({{11, 110, 2}, {12, 120, std::nullopt}, {13, 130, 2}, {14, 140, 3}});
    EXPECT_EQ(c.LinhasSeparadas(), 2);
    EXPECT_EQ(
        Consulta("SELECT CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB FROM LCTOCTB "
                 "ORDER BY CHAVELCTOCTB"),
        (Linhas{"1 2 110 - 10.00", "2 2 110 130 20.00", "3 2 110 - 30.00", "1001 1 - 120 10.00",
                "1002 3 - 140 30.00"}));
    t.Confirmar();
    // As every reader of the monthly balances does first.
    GarantirSaldosCtb(*con, 1);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(*con);
}

// Rows of a split line that cannot be told apart by side (its Q100 record) make the swap refuse the pair.
TEST_F(TrocaPlanoTest, SeparacaoRecusadaComRegistrosVinculados) {
    Lcto(1, 1, 11, 12, "10");
    Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, TIPODOCUMENTO, "
         "TIPOLANCAMENTO, CODIGOPESSOA) VALUES (1, 1, 10, '000', 1, 1, 1)");
    AvancarSequencia();
    try {
        ExecutarTrocaPlano(*con, 1, 5, Relacao());
        FAIL();
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("LCTOCTBQ100"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"1 11 12"});
}

// An old client account related to a synthetic standard account takes the person's registered client
// account (its code lies outside the client range, the person groups off); the standard chart's new codes
// are never taken.
TEST_F(TrocaPlanoTest, ContaDeClienteDaPessoa) {
    Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE) VALUES (1, '1.04')");
    Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '0')");
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (5, 'CLIENTE X')");
    Exec("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 5, 777)");
    Lcto(1, 1, 14, 12, "10");
    AvancarSequencia();
    const auto r = ExecutarTrocaPlano(*con, 1, 5, Relacao());
    ASSERT_TRUE(r.Concluida());
    EXPECT_EQ(r.criadas, (std::vector<std::pair<std::int64_t, std::int64_t>>{{14, 777}}));
    EXPECT_EQ(
        Consulta(
            "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND TIPOCONTA = 2 ORDER "
            "BY 1"),
        (Linhas{"110 1.1.01", "120 1.1.02", "777 1.1.03.001"}));
    EXPECT_EQ(Consulta("SELECT CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"777 120"});
}

TEST(ProximaClassificacaoTPTest, LarguraDoNivel) {
    const std::array<std::string, 9> m{"9.9.99.999", "", "", "", "", "", "", "", ""};
    EXPECT_EQ(ProximaClassificacaoTP("1.1.03", m), "1.1.03.001");
    EXPECT_EQ(ProximaClassificacaoTP("1.1", m), "1.1.01");
    EXPECT_EQ(ProximaClassificacaoTP("1.1.03.001", m), "1.1.03.001.01");
    EXPECT_EQ(ProximaClassificacaoTP("2.1", m), "2.1.01");
}

} // namespace
} // namespace vorn
