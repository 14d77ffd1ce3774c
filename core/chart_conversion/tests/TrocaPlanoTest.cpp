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
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
             "'2024-01-01', '2024-12-31')");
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
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao* con = &sessao.GetConexao();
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
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, Relacao());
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

// A value for a column of a row built for any declared table: the company's codes, the same small value per
// type for every other column that needs one, so that a row and the row its foreign key names agree; dates,
// amounts and flags always (the entry triggers read them), other columns only where required.
Variant ValorLinhaTP(const fw::ColunaDef& c, bool chave) {
    const auto n = fw::MaiusculaBR(c.nome);
    if (n == "CODIGOEMPRESA" || n == "CODIGOESTAB" || n == "CODIGOESCRIT") return Variant(1);
    if (n == "TIPOLANCAMENTO") return Variant("LN");
    using fw::TipoColuna;
    switch (c.tipo) {
    case TipoColuna::Date:
        return Variant(fw::Data{2024, 3, 5});
    case TipoColuna::DateTime:
        return Variant(fw::DataHora(fw::Data{2024, 3, 5}));
    case TipoColuna::Decimal:
        return Variant(Decimal::Parse("1"));
    case TipoColuna::Boolean:
        return Variant(false);
    case TipoColuna::Blob:
        return Variant();
    default:
        break;
    }
    if (!chave && !c.notNull) return Variant();
    if (c.tipo == TipoColuna::Texto || c.tipo == TipoColuna::Memo) return Variant("A");
    return Variant(1);
}

// Inserts one row of `t` with the values given and ValorLinhaTP's for the rest, after the rows its foreign
// keys name (when missing).
void InserirLinhaTP(fw::Conexao& con, const fw::TabelaDef& t, const std::map<std::string, Variant>& dados,
                    int nivel = 0) {
    ASSERT_LT(nivel, 6) << t.nome;
    std::map<std::string, Variant> linha;
    for (const auto& c : t.colunas) {
        const auto n = fw::MaiusculaBR(c.nome);
        const bool chave =
            std::find(t.chavePrimaria.begin(), t.chavePrimaria.end(), c.nome) != t.chavePrimaria.end();
        const auto it = dados.find(n);
        linha[n] = it != dados.end() ? it->second : ValorLinhaTP(c, chave);
    }
    for (const auto& fk : t.chavesEstrangeiras) {
        const auto* pai = fw::RegistroEsquema::Instancia().Achar(fk.tabelaRef);
        if (!pai) continue;
        const auto& colunasPai = fk.colunasRef.empty() ? pai->chavePrimaria : fk.colunasRef;
        std::map<std::string, Variant> chavePai;
        std::string onde;
        std::vector<Variant> valores;
        for (std::size_t i = 0; i < fk.colunas.size() && i < colunasPai.size(); ++i) {
            const auto& v = linha[fw::MaiusculaBR(fk.colunas[i])];
            if (v.IsNull()) break;
            chavePai[fw::MaiusculaBR(colunasPai[i])] = v;
            onde += fmt::format("{}{} = :p{}", onde.empty() ? "" : " AND ", colunasPai[i], i);
            valores.push_back(v);
        }
        if (chavePai.size() != fk.colunas.size()) continue;
        if (con.ExecuteQuery(fmt::format("SELECT 1 FROM {} WHERE {}", pai->nome, onde), valores)->IsEmpty())
            InserirLinhaTP(con, *pai, chavePai, nivel + 1);
    }
    std::string colunas, marcas;
    std::vector<Variant> valores;
    for (const auto& [n, v] : linha) {
        colunas += (colunas.empty() ? "" : ", ") + n;
        marcas += fmt::format("{}:v{}", marcas.empty() ? "" : ", ", valores.size());
        valores.push_back(v);
    }
    con.ExecuteDirect(fmt::format("INSERT INTO {} ({}) VALUES ({})", t.nome, colunas, marcas), valores);
}

// A row of the company naming old accounts in every account column of every descriptor table (the stored
// balances come from its entry); after the swap no descriptor table, nor any other table of the company,
// holds an old code, and each converted column holds the new ones.
TEST_F(TrocaPlanoTest, NenhumaTabelaGuardaCodigoAntigo) {
    const auto& reg = fw::RegistroEsquema::Instancia();
    InserirLinhaTP(*con, *reg.Achar("ESCRITORIO"),
                   {{"CODIGOESCRIT", Variant(1)}, {"CODIGOEMPRESA", Variant(1)}});
    const auto& lista = DescritoresTrocaPlano();
    std::vector<const TnDadoTP*> preenchidos;
    for (std::size_t i = kPrimeiroDescritorConversao; i < lista.size(); ++i) {
        const auto& d = lista[i];
        if (!DescritorPresente(d)) continue;
        SCOPED_TRACE(d.Tabela);
        // The first account column names 11, the others 12.
        std::map<std::string, Variant> contas;
        for (std::size_t c = 0; c < d.Campos.size(); ++c)
            contas[fw::MaiusculaBR(d.Campos[c])] = Variant(c == 0 ? 11 : 12);
        InserirLinhaTP(*con, *reg.Achar(TabelaDescritor(d)), contas);
        preenchidos.push_back(&d);
    }
    ASSERT_FALSE(preenchidos.empty());
    AvancarSequencia();
    auto rel = Relacao();
    rel[1].CodigoEstab.reset();
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, rel);
    ASSERT_TRUE(r.Concluida()) << (r.inconsistencias.empty() ? "" : r.inconsistencias.front());
    GarantirSaldosCtb(*con, 1);
    for (const auto& d : lista) {
        if (!DescritorPresente(d)) continue;
        const auto f = FiltroDoDescritor(*con, d, 1);
        for (std::size_t c = 0; c < d.Campos.size(); ++c) {
            const auto coluna = fw::MaiusculaBR(d.Campos[c]);
            SCOPED_TRACE(TabelaDescritor(d) + "." + coluna);
            std::set<std::int64_t> valores;
            const auto rs =
                ConsultarTP(*con,
                            fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {2} AND {0} IS NOT NULL", coluna,
                                        TabelaDescritor(d), f.condicao),
                            f.valores);
            for (const auto& l : rs->Linhas())
                valores.insert(l[0].AsInt64());
            const bool preenchido =
                std::find(preenchidos.begin(), preenchidos.end(), &d) != preenchidos.end();
            if (preenchido)
                EXPECT_EQ(valores, (std::set<std::int64_t>{c == 0 ? 110 : 120}));
            else
                EXPECT_TRUE(!valores.count(11) && !valores.count(12));
        }
    }
    for (const std::int64_t velha : {11, 12})
        EXPECT_EQ(TabelasQueUsamContaTP(*con, 1, velha), std::vector<std::string>{}) << velha;
    // The rebuild reads the entries only: the opening balance's stored rows are left out of it.
    Exec("DELETE FROM IMPLSALDOCTB");
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(*con);
}

// A row still without a new account stops the swap before anything is written.
TEST_F(TrocaPlanoTest, ContaSemRelacionamentoNaoGravaNada) {
    auto rel = Relacao();
    rel[2].NovaContaCtb.reset();
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, rel);
    EXPECT_EQ(r.semRelacionamento, std::vector<std::int64_t>{12});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"6"});
}

// A collision of a table that may hold one row per account is listed once per pair, however often the pair
// collides (the definitions of two account types), and undoes everything.
TEST_F(TrocaPlanoTest, InconsistenciaDesfazTudo) {
    const auto linha = [](const char* tabela) {
        return fmt::format(
            "Tabela: {:<30} | Conta anterior:       \"13\" | Conta nova:      \"120\" | Ocorreram problemas "
            "de "
            "registros duplicados! Para esta tabela não podem existir vários registros com a mesma Nova "
            "Conta... Verifique o relacionamento do Plano Específico para Padrão.",
            fmt::format("\"{}\"", tabela));
    };
    const std::vector<std::pair<const char*, const char*>> casos{
        {"PLESPECCENCUS", "INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 12), (1, 13)"},
        {"DEFPLANOESPEC", "INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 12, 1), "
                          "(1, 12, 2), (1, 13, 1), (1, 13, 2)"}};
    Lcto(1, 1, 11, 12, "100");
    AvancarSequencia();
    const auto antes =
        Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3");
    for (const auto& [tabela, linhas] : casos) {
        SCOPED_TRACE(tabela);
        Exec("DELETE FROM PLESPECCENCUS");
        Exec("DELETE FROM DEFPLANOESPEC");
        Exec(linhas);
        const auto r = ExecutarTrocaPlano(sessao, 1, 5, Relacao());
        EXPECT_EQ(r.inconsistencias, std::vector<std::string>{linha(tabela)});
        EXPECT_EQ(Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
                  (Linhas{"1", "11", "12", "13", "14", "15"}));
        EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3"),
                  antes);
        EXPECT_EQ(Consulta(fmt::format("SELECT DISTINCT CONTACTB FROM {} ORDER BY 1", tabela)),
                  (Linhas{"12", "13"}));
        EXPECT_EQ(Consulta("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Linhas{"-"});
    }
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
    EXPECT_THROW(ExecutarTrocaPlano(sessao, 1, 5, Relacao()), fw::ENError);
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1, 2, 3"), antes);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), Linhas{"6"});
}

// An old account that would still be used once the swap ends is never deleted: the swap fails naming it
// and its table, and nothing stays written.
TEST_F(TrocaPlanoTest, ContaAindaUsadaRecusaAExclusao) {
    struct Caso {
        const char* nome;
        std::function<void(std::vector<LinhaRelacaoTP>&)> preparar;
        const char* citada;
    };
    const std::vector<Caso> casos{
        {"a title with records left without relation",
         [this](std::vector<LinhaRelacaoTP>& rel) {
             Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES "
                  "(1, 1, 1, 'ASSETS')");
             rel[0].NovaContaCtb.reset();
             rel[0].TemRegistro = true;
         },
         "1 (PLANOESPECIDIOMA)"},
        {"an account posted to after the grid was read",
         [this](std::vector<LinhaRelacaoTP>&) { Lcto(2, 1, 15, 12, "7"); }, "15 (LCTOCTB)"},
        {"an account related to no account (code 0)",
         [this](std::vector<LinhaRelacaoTP>& rel) {
             Lcto(2, 1, 13, 12, "7");
             rel[3].NovaContaCtb = 0;
         },
         "13 (LCTOCTB)"},
    };
    AvancarSequencia();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("DELETE FROM PLANOESPECIDIOMA");
        Exec("DELETE FROM LCTOCTB");
        Lcto(1, 1, 11, 12, "100");
        auto rel = Relacao();
        caso.preparar(rel);
        const auto antes =
            Consulta("SELECT CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB "
                     "ORDER BY 1");
        try {
            ExecutarTrocaPlano(sessao, 1, 5, rel);
            ADD_FAILURE() << "the swap went through";
        } catch (const fw::ENError& e) {
            const std::string texto = e.what();
            EXPECT_EQ(texto.rfind("Deletando contas desnecessárias.\r\n", 0), 0u) << texto;
            EXPECT_NE(texto.find(caso.citada), std::string::npos) << texto;
        }
        EXPECT_FALSE(con->InTransaction());
        EXPECT_EQ(
            Consulta("SELECT CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB ORDER BY 1"),
            antes);
        EXPECT_EQ(Consulta("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
                  (Linhas{"1", "11", "12", "13", "14", "15"}));
        EXPECT_EQ(Consulta("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Linhas{"-"});
    }
}

// The conversion alone: a chain A to B, B to C in a keyed table; an old code without a pair stays; a line
// whose two sides move to the same establishment is not split; untouched tables are not written.
TEST_F(TrocaPlanoTest, CadeiaSemParENaoSeparados) {
    Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, 11, 1, "
         "'A'), "
         "(1, 12, 1, 'B'), (1, 15, 1, 'C')");
    Lcto(1, 1, 11, 12, "10");
    fw::Transacao t(*con);
    ConversaoTrocaPlano c(sessao, 1, OperacaoLctoCtb::TrocaPlano);
    c.Executar({{11, 12, 2}, {12, 13, 2}});
    EXPECT_EQ(c.LinhasSeparadas(), 0);
    EXPECT_EQ(Consulta("SELECT CONTACTB, DESCRCONTA FROM PLANOESPECIDIOMA ORDER BY 1"),
              (Linhas{"12 A", "13 B", "15 C"}));
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"2 12 13"});
    EXPECT_EQ(c.TabelasAlteradas(), (std::vector<std::string>{"LCTOCTB", "PLANOESPECIDIOMA"}));
    t.Confirmar();
}

// Key collisions of account 13 moving onto 12, which holds rows already, per table's handler: opening
// balances merged by signed amount (the larger side's nature), a referential link both hold kept once, the
// old account's rows of a calculation or cost-centre relation the new one has deleted; the rest moves.
TEST_F(TrocaPlanoTest, ColisoesResolvidasPelaTabela) {
    struct Caso {
        const char* nome;
        std::string inserir;
        std::string consultar;
        Linhas depois;
    };
    const std::string saldos =
        "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
        "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO) VALUES ";
    const std::string lerSaldos = "SELECT CONTACTB, NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB";
    const std::vector<Caso> casos{
        {"opposite natures",
         saldos + "(1, 1, 0, 'LN', 12, '2024-01-01', 1, 100), (1, 1, 0, 'LN', 13, "
                  "'2024-01-01', -1, 30)",
         lerSaldos,
         {"12 1 70.00"}},
        {"the moving side larger",
         saldos + "(1, 1, 0, 'LN', 12, '2024-01-01', 1, 30), (1, 1, 0, 'LN', 13, "
                  "'2024-01-01', -1, 100)",
         lerSaldos,
         {"12 -1 70.00"}},
        {"equal natures",
         saldos + "(1, 1, 0, 'LN', 12, '2024-01-01', 1, 100), (1, 1, 0, 'LN', 13, "
                  "'2024-01-01', 1, 30)",
         lerSaldos,
         {"12 1 130.00"}},
        {"referential links",
         "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, "
         "CODIGOCONTA) VALUES (1, 12, 1, 900), (1, 13, 1, 900), (1, 13, 1, 901)",
         "SELECT CONTACTB, CODIGOPLANOREFER, CODIGOCONTA FROM PLANOESPECPLANOREFER ORDER BY 3",
         {"12 1 900", "12 1 901"}},
        {"calculated accounts",
         "INSERT INTO CALCPLANOESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBCALC, OPERACAO) "
         "VALUES (1, 12, 5, 1), (1, 13, 5, 2), (1, 13, 6, 2)",
         "SELECT CONTACTB, CONTACTBCALC, OPERACAO FROM CALCPLANOESPEC ORDER BY 2",
         {"12 5 1", "12 6 2"}},
        {"cost-centre relations",
         "INSERT INTO PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) "
         "VALUES (1, 12, 7), (1, 13, 7), (1, 13, 8)",
         "SELECT CONTACTB, CODIGOCENTROCUSTO FROM PLESPECCENCUSRELAC ORDER BY 2",
         {"12 7", "12 8"}},
        {"asset group accounts",
         "INSERT INTO TABELACTBPAT (CODIGOEMPRESA, CONTACTB, CODIGOESTAB) VALUES (1, 12, 1), (1, 13, 1), "
         "(1, 13, 2)",
         "SELECT CONTACTB, CODIGOESTAB FROM TABELACTBPAT ORDER BY 2",
         {"12 1", "12 2"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fw::Transacao t(*con);
        Exec(caso.inserir);
        ConversaoTrocaPlano c(sessao, 1, OperacaoLctoCtb::TrocaPlano);
        c.Executar({{13, 12, std::nullopt}});
        EXPECT_TRUE(c.Inconsistencias().empty());
        EXPECT_EQ(Consulta(caso.consultar), caso.depois);
        t.Desfazer();
    }
}

// An account's asset posting table and its lines follow the account, a chain (A to B, B to C) included;
// where two old accounts meet under one new code the first table stays whole and the other goes with its
// lines: no line is left under an account the swap deletes.
TEST_F(TrocaPlanoTest, TabelaPatrimonioSegueAConta) {
    const std::string linhas =
        "SELECT CONTACTB, SEQ, CODIGOESTAB, CONTACTBLCTO FROM PATTABELACTBLCTO ORDER BY 1, 2";
    Exec("INSERT INTO PATTABELACTB (CODIGOEMPRESA, CONTACTB) VALUES (1, 11), (1, 12)");
    Exec("INSERT INTO PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, CONTACTBLCTO) VALUES "
         "(1, 11, 1, 1, 14), (1, 12, 1, 1, 15)");
    {
        fw::Transacao t(*con);
        ConversaoTrocaPlano c(sessao, 1, OperacaoLctoCtb::TrocaPlano);
        c.Executar({{11, 12, std::nullopt}, {12, 13, std::nullopt}});
        EXPECT_EQ(Consulta("SELECT CONTACTB FROM PATTABELACTB ORDER BY 1"), (Linhas{"12", "13"}));
        EXPECT_EQ(Consulta(linhas), (Linhas{"12 1 1 14", "13 1 1 15"}));
        EXPECT_EQ(c.TabelasAlteradas(), (std::vector<std::string>{"PATTABELACTB", "PATTABELACTBLCTO"}));
        t.Desfazer();
    }
    // 12 and 13 both go to 120; 11 to 110 in establishment 2.
    Exec("DELETE FROM PATTABELACTBLCTO");
    Exec("INSERT INTO PATTABELACTB (CODIGOEMPRESA, CONTACTB) VALUES (1, 13)");
    Exec("INSERT INTO PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, CONTACTBLCTO) VALUES "
         "(1, 11, 1, 1, 12), (1, 12, 1, 1, 11), (1, 12, 2, 1, 14), (1, 13, 1, 1, 13), (1, 13, 2, 1, 12)");
    AvancarSequencia();
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, Relacao());
    ASSERT_TRUE(r.Concluida()) << (r.inconsistencias.empty() ? "" : r.inconsistencias.front());
    EXPECT_EQ(Consulta("SELECT CONTACTB FROM PATTABELACTB ORDER BY 1"), (Linhas{"110", "120"}));
    EXPECT_EQ(Consulta(linhas), (Linhas{"110 1 1 120", "120 1 2 110", "120 2 1 100000"}));
    EXPECT_EQ(
        Consulta("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN (11, 12, 13)"),
        Linhas{"0"});
}

// Lines split only where their two sides end in different establishments, each copied once, the copy keyed
// by the entry sequence; a line whose sides go to one establishment moves whole.
TEST_F(TrocaPlanoTest, SeparacaoPorFilial) {
    Lcto(1, 1, 11, 12, "10"); // one side moves
    Lcto(2, 1, 11, 13, "20"); // both to establishment 2
    Lcto(3, 1, 11, 14, "30"); // to 2 and to 3
    // The new accounts and establishment, as the swap has them before it converts the entries.
    Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 3, 'Filial 3')");
    Exec(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
        "110, 2, '1.10', 'A'), (1, 120, 2, '1.12', 'B'), (1, 130, 2, '1.13', 'C'), (1, 140, 2, '1.14', 'D')");
    AvancarSequencia();
    fw::Transacao t(*con);
    ConversaoTrocaPlano c(sessao, 1, OperacaoLctoCtb::TrocaPlano);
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
        ExecutarTrocaPlano(sessao, 1, 5, Relacao());
        FAIL();
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("LCTOCTBQ100"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Consulta("SELECT CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"1 11 12"});
}

// The corporate balances belong to a sibling module: declared here as it declares them, so that their
// descriptors take part.
fw::TabelaDef SaldoSocietarioTP(std::string nome) {
    using fw::TipoColuna;
    return {.nome = std::move(nome),
            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CODIGOESTAB", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CONTACTB", .tipo = TipoColuna::Bigint, .notNull = true},
                        {.nome = "DATASALDO", .tipo = TipoColuna::Date, .notNull = true},
                        {.nome = "VALORDEB", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2},
                        {.nome = "VALORCRED", .tipo = TipoColuna::Decimal, .tamanho = 18, .escala = 2}},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATASALDO"}};
}

// Registered before the fixture's database is made.
struct TabelasSocietariasTP {
    fw::RegistrarTabela saldo{SaldoSocietarioTP("SALDOCTBSOCIETARIO")};
    fw::RegistrarTabela mensal{SaldoSocietarioTP("SALDOCTBSOCIETARIOMENSAL")};
};

class TrocaPlanoSocietarioTest : private TabelasSocietariasTP, public TrocaPlanoTest {};

// Corporate balances of two old accounts meeting under N: a row of the same establishment and date adds its
// debits and credits to N's and goes; the others move to N (to the target establishment when the pair names
// one, merging there). No row is left under an old code.
TEST_F(TrocaPlanoSocietarioTest, SaldosSocietariosSomadosSobANova) {
    struct Caso {
        const char* nome;
        std::vector<ParTrocaPlano> pares;
        Linhas depois;
    };
    // 11 and 13 go to 12, which stays.
    const std::vector<Caso> casos{
        {"same establishment",
         {{11, 12, std::nullopt}, {13, 12, std::nullopt}},
         {"1 12 5 151.00 32.00", "1 12 6 5.00 0.00", "2 12 5 7.00 0.00"}},
        {"to establishment 2",
         {{11, 12, 2}},
         {"1 13 5 1.00 2.00", "2 12 5 157.00 30.00", "2 12 6 5.00 0.00"}},
    };
    for (const char* tabela : {"SALDOCTBSOCIETARIO", "SALDOCTBSOCIETARIOMENSAL"})
        for (const auto& caso : casos) {
            SCOPED_TRACE(fmt::format("{}: {}", tabela, caso.nome));
            Exec(fmt::format("DELETE FROM {}", tabela));
            for (auto [estab, conta, dia, deb, cred] :
                 std::vector<std::tuple<int, int, int, const char*, const char*>>{{1, 11, 5, "100", "10"},
                                                                                  {1, 11, 6, "5", "0"},
                                                                                  {2, 11, 5, "7", "0"},
                                                                                  {1, 13, 5, "1", "2"},
                                                                                  {1, 12, 5, "50", "20"},
                                                                                  {2, 12, 5, "50", "20"}}) {
                // N's row of establishment 2 only where the case moves A there.
                if (estab == 2 && conta == 12 && !caso.pares.front().CodigoEstab) continue;
                if (estab == 1 && conta == 12 && caso.pares.front().CodigoEstab) continue;
                Exec(fmt::format("INSERT INTO {} (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, VALORDEB, "
                                 "VALORCRED) VALUES (1, :e, :c, :d, :v, :w)",
                                 tabela),
                     {estab, conta, fw::Data{2024, 3, dia}, Decimal::Parse(deb), Decimal::Parse(cred)});
            }
            fw::Transacao t(*con);
            ConversaoTrocaPlano c(sessao, 1, OperacaoLctoCtb::TrocaPlano);
            c.Executar(caso.pares);
            t.Confirmar();
            Linhas r;
            auto rs = con->ExecuteQuery(fmt::format(
                "SELECT CODIGOESTAB, CONTACTB, DATASALDO, VALORDEB, VALORCRED FROM {} ORDER BY 1, 2, 3",
                tabela));
            for (const auto& l : rs->Linhas())
                r.push_back(fmt::format("{} {} {} {} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsData().Dia(),
                                        l[3].AsString(), l[4].AsString()));
            EXPECT_EQ(r, caso.depois);
        }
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
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, Relacao());
    ASSERT_TRUE(r.Concluida());
    EXPECT_EQ(r.criadas, (std::vector<std::pair<std::int64_t, std::int64_t>>{{14, 777}}));
    EXPECT_EQ(
        Consulta(
            "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND TIPOCONTA = 2 ORDER "
            "BY 1"),
        (Linhas{"110 1.1.01", "120 1.1.02", "777 1.1.03.001"}));
    EXPECT_EQ(Consulta("SELECT CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"777 120"});
}

// Runs `durante` once the swap holds the company (its first step inside the transaction).
class ProgressoComTrocaAbertaTP : public fw::ProgressoMemoria {
public:
    explicit ProgressoComTrocaAbertaTP(std::function<void()> durante) : durante_(std::move(durante)) {}
    void Texto(std::string texto) override {
        if (texto == "Buscando configurações da empresa..." && durante_) std::exchange(durante_, {})();
        fw::ProgressoMemoria::Texto(std::move(texto));
    }

private:
    std::function<void()> durante_;
};

// Two sessions on one company: while the swap runs, another session's swap of the company or change of its
// configuration waits for it (here it gives up after a short lock wait: the whole database on SQLite, the
// company's configuration row on PostgreSQL) and writes nothing; afterwards it sees what the swap saved.
// A swap that finds the company held by another session gives up the same way and leaves nothing written.
TEST_F(TrocaPlanoTest, EmpresaTravadaContraOutraSessao) {
    Lcto(1, 1, 11, 12, "100");
    AvancarSequencia();
    auto relacao = Relacao();
    relacao[1].CodigoEstab.reset();
    fw::Sessao outraSessao{banco.Conectar()};
    auto* outra = &outraSessao.GetConexao();
    outra->DefinirEsperaBloqueio(100);
    const auto naOutra = [&](const std::function<void()>& operacao) -> std::string {
        try {
            operacao();
        } catch (const fw::EBancoDados& e) {
            return e.Tipo() == fw::TipoErroBanco::Bloqueio ? "esperou e desistiu" : e.what();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return "aceita";
    };
    const auto outraTroca = [&] { ExecutarTrocaPlano(outraSessao, 1, 5, relacao); };
    const auto outraConfiguracao = [&] {
        outra->ExecuteDirect("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = NULL WHERE CODIGOEMPRESA = 1");
    };
    const auto contasAntigas = [&] {
        return Consulta(
            "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB < 100 ORDER BY 1");
    };

    // The other session holds the company: this swap gives up and leaves the chart as it was.
    {
        fw::Transacao aberta(*outra);
        outraConfiguracao();
        con->DefinirEsperaBloqueio(100);
        EXPECT_EQ(naOutra([&] { ExecutarTrocaPlano(sessao, 1, 5, relacao); }), "esperou e desistiu");
        EXPECT_FALSE(con->InTransaction());
        aberta.Confirmar();
    }
    EXPECT_EQ(contasAntigas(), (Linhas{"1", "11", "12", "13", "14", "15"}));

    std::string troca, configuracao;
    ProgressoComTrocaAbertaTP progresso([&] {
        troca = naOutra(outraTroca);
        configuracao = naOutra(outraConfiguracao);
    });
    const auto r = ExecutarTrocaPlano(sessao, 1, 5, relacao, &progresso);
    ASSERT_TRUE(r.Concluida());
    EXPECT_EQ(troca, "esperou e desistiu");
    EXPECT_EQ(configuracao, "esperou e desistiu");
    EXPECT_FALSE(outra->InTransaction());
    EXPECT_EQ(contasAntigas(), Linhas{});
    EXPECT_EQ(Consulta("SELECT CONTACTBDEB, CONTACTBCRED FROM LCTOCTB"), Linhas{"110 120"});
    EXPECT_EQ(Consulta("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"), Linhas{"5"});
    // Once the swap ended, the other session's change goes through.
    EXPECT_EQ(naOutra(outraConfiguracao), "aceita");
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
