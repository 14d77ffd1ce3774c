// The posting engine of the integrations over a real database: the transaction numbering of its input,
// entries and cost-centre lines posted through the entry modules in the caller's transaction, a key taken
// meanwhile drawn again with the lines following it, and every failure counted, reported and raised.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/nDMContabilizaContabil_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// One input row: provisional key, establishment, day of March 2024, debit, credit, value.
struct LinhaContabiliza {
    int chave;
    int estab;
    int dia;
    std::int64_t deb;
    std::int64_t cred;
    const char* valor;
    int empresa = 1;
};

// Company 1 uses cost centres from 2024-01-01. Chart: 10 "1" and 20 "2" synthetic; 11 "1.01", 12 "1.02",
// 21 "2.01" analytic. The distribution is registered on 10, so 11 and 12 take managerial lines and 21 does
// not; account 12 is split automatically 60% to cost centre 101. Cost centres 101 and 102 analytic.
class ContabilizaContabilTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', "
            "'2024-01-01'), (2, '2024-01-01', '2024-12-31', '0', NULL)");
        for (int empresa : {1, 2})
            for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                     {10, 1, "1"}, {11, 2, "1.01"}, {12, 2, "1.02"}, {20, 1, "2"}, {21, 2, "2.01"}})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                    "DESCRCONTA) VALUES (:e, :c, :t, :cl, 'Conta')",
                    {empresa, conta, tipo, classif});
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 10)");
        con.ExecuteDirect(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, 100, 1, '1', 'Sintético'), (1, 101, 2, '1.01', 'Centro 101'), "
            "(1, 102, 2, '1.02', 'Centro 102')");
        con.ExecuteDirect(
            "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) VALUES "
            "(1, 12, 101, 60)");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB IN (1, 90)");
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES "
                          "(1, 'Folha', 0), (90, 'Inativo', 1)");
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));
        motor.SetMsgExibir(true);
        motor.SetMsgTreeLista(&mensagens);
        no = mensagens.MsgTree(fw::TipoMensagem::Titulo, "Integração");
        motor.SetMsgItem(no);
    }

    void Entrada(const LinhaContabiliza& l, std::function<void(fw::TnClientDataSet&)> ajuste = {}) {
        auto& ds = motor.cdsLctoCtb();
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(l.empresa));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(l.chave));
        ds.FieldByName("CodigoEstab").SetValue(Variant(l.estab));
        ds.FieldByName("CodigoLoteCtb").SetValue(Variant(0));
        ds.FieldByName("DataLctoCtb").SetValue(Variant(Data(2024, 3, l.dia)));
        ds.FieldByName("ContaCtbDeb").SetValue(Variant(l.deb));
        ds.FieldByName("ContaCtbCred").SetValue(Variant(l.cred));
        ds.FieldByName("CodigoHistCtb").SetValue(Variant(1));
        ds.FieldByName("ValorLctoCtb").SetValue(Variant(Decimal::Parse(l.valor)));
        if (ajuste) ajuste(ds);
        ds.Post();
    }

    void Gerencial(int chave, int centro, int natureza, std::int64_t conta, const char* valor) {
        auto& ds = motor.cdsLctoGer();
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetValue(Variant(1));
        ds.FieldByName("ChaveLctoCtb").SetValue(Variant(chave));
        ds.FieldByName("CodigoCentroCusto").SetValue(Variant(centro));
        ds.FieldByName("NaturLctoCtb").SetValue(Variant(natureza));
        ds.FieldByName("ContaCtb").SetValue(Variant(conta));
        ds.FieldByName("DataLctoCtb").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("ValorLctoGer").SetValue(Variant(Decimal::Parse(valor)));
        ds.Post();
    }

    // Runs the engine as its callers do: commit when it returns, roll back when it raises. Answers the
    // raised text, empty when it returned.
    std::string Rodar() {
        fw::Transacao t(con);
        try {
            motor.Contabilizar();
        } catch (const std::exception& e) {
            t.Desfazer();
            return e.what();
        }
        t.Confirmar();
        return {};
    }

    // The messages under the engine's node: "kind:text".
    std::vector<std::string> Mensagens() const {
        std::vector<std::string> textos;
        for (int filho : mensagens.Filhos(no)) {
            const auto& m = mensagens.GetNo(filho);
            textos.push_back(fmt::format("{}:{}", static_cast<int>(m.tipo), m.texto));
        }
        return textos;
    }

    std::int64_t Contar(const char* tabela) {
        return fw::ExecutarSQL(con, fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = 1", tabela))
            ->Valor(0, 0)
            .AsInt64();
    }

    // The transaction numbers of the input in key order, as letters by first appearance ("AAB..."), with
    // the company of each number checked against the rows that carry it.
    std::string Grupos() {
        auto& ds = motor.cdsLctoCtb();
        ds.SetIndexFieldNames("CODIGOEMPRESA;CHAVELCTOCTB");
        std::map<std::pair<int, std::int64_t>, char> letras;
        std::string grupos;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto chave =
                std::pair{ds.FieldByName("CodigoEmpresa").AsInteger(), ds.FieldByName("TransCTB").AsInt64()};
            const auto [it, novo] = letras.try_emplace(chave, static_cast<char>('A' + letras.size()));
            grupos += it->second;
        }
        return grupos;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnControleMensagem mensagens;
    int no = 0;
    TnDMContabilizaContabil motor{sessao};
};

TEST_F(ContabilizaContabilTest, NumeracaoDasTransacoes) {
    struct Caso {
        const char* nome;
        std::vector<LinhaContabiliza> linhas;
        const char* grupos;
    };
    const Caso casos[] = {
        {"lados soltos fecham ao equilibrar; partidas dobradas sozinhas",
         {{0, 1, 10, 11, 21, "5.00"},
          {1, 1, 10, 11, 0, "100.00"},
          {2, 1, 10, 0, 21, "60.00"},
          {3, 1, 10, 0, 21, "40.00"},
          {4, 1, 10, 11, 0, "50.00"},
          {5, 1, 10, 0, 21, "50.00"},
          {6, 1, 10, 11, 21, "7.00"}},
         "ABBBCCD"},
        {"só partidas dobradas", {{1, 1, 10, 11, 21, "1.00"}, {2, 1, 10, 11, 21, "2.00"}}, "AB"},
        {"lados que nunca equilibram ficam num número",
         {{1, 1, 10, 11, 0, "1.00"}, {2, 1, 10, 0, 21, "0.50"}, {3, 1, 10, 11, 0, "3.00"}},
         "AAA"},
        {"outra filial abre outra transação", {{1, 1, 10, 11, 0, "1.00"}, {2, 2, 10, 0, 21, "1.00"}}, "AB"},
        {"outro dia abre outra transação", {{1, 1, 10, 11, 0, "1.00"}, {2, 1, 11, 0, 21, "1.00"}}, "AB"},
        {"outra empresa abre outra transação",
         {{1, 1, 10, 11, 0, "1.00"}, {1, 1, 10, 0, 21, "1.00", 2}},
         "AB"},
    };
    for (const auto& c : casos) {
        motor.LimparCDS();
        for (const auto& l : c.linhas)
            Entrada(l);
        motor.ConfigurarTransacao();
        EXPECT_EQ(Grupos(), c.grupos) << c.nome;
    }
}

// Each company draws from its own sequence, past the numbers its entries already carry.
TEST_F(ContabilizaContabilTest, NumerosVemDaSequenciaDeCadaEmpresa) {
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TRANSCTB) VALUES (1, 1, 1, '2024-03-01', 11, 21, 1, 500)");
    Entrada({1, 1, 10, 11, 21, "1.00"});
    Entrada({2, 1, 10, 11, 21, "1.00"});
    Entrada({1, 1, 10, 11, 21, "1.00", 2});
    motor.ConfigurarTransacao();
    auto& ds = motor.cdsLctoCtb();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto trans = ds.FieldByName("TransCTB").AsInt64();
        if (ds.FieldByName("CodigoEmpresa").AsInteger() == 1)
            EXPECT_GT(trans, 500);
        else
            EXPECT_LT(trans, 500);
    }
}

// A caller that numbers its transactions (a file that brings them) keeps its groups: the rows of one number
// stay one transaction whatever their sides, and a row without one is stored without one.
TEST_F(ContabilizaContabilTest, TransacoesInformadasPeloChamador) {
    motor.SetTransacaoInformada(true);
    const auto transacao = [](std::int64_t numero) {
        return [numero](fw::TnClientDataSet& ds) {
            if (numero != 0) ds.FieldByName("TransCTB").SetValue(Variant(numero));
        };
    };
    Entrada({1, 1, 10, 12, 21, "5.00"}, transacao(7));
    Entrada({2, 1, 10, 12, 21, "3.00"}, transacao(7));
    Entrada({3, 1, 11, 12, 21, "2.00"}, transacao(8));
    Entrada({4, 1, 12, 12, 21, "1.00"}, transacao(0));
    ASSERT_EQ(Rodar(), "") << fmt::format("{}", fmt::join(Mensagens(), "\n"));
    const auto rs = fw::ExecutarSQL(con, "SELECT TRANSCTB, VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 "
                                         "ORDER BY VALORLCTOCTB DESC");
    ASSERT_EQ(rs->RecordCount(), 4u);
    EXPECT_FALSE(rs->Valor(0, 0).IsNull());
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), rs->Valor(1, 0).AsInt64())
        << "one transaction of two double entries";
    EXPECT_NE(rs->Valor(2, 0).AsInt64(), rs->Valor(0, 0).AsInt64());
    EXPECT_TRUE(rs->Valor(3, 0).IsNull()) << "an entry of no transaction";
}

TEST_F(ContabilizaContabilTest, LancamentosELinhasGerenciais) {
    const std::string chaveOrigem = "INTEGRACAO-0000000000-025";
    ASSERT_EQ(chaveOrigem.size(), 25U);
    struct Caso {
        const char* nome;
        std::function<void()> montar;
        const char* erro; // raised text; empty: success
        std::vector<std::string> mensagens;
        std::int64_t lctoCtb, lctoGer; // rows stored afterwards
        std::function<void()> conferir;
    };
    const auto linhas = [this](const char* sql) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& linha : rs->Linhas()) {
            std::string texto;
            for (const auto& v : linha)
                texto += (texto.empty() ? "" : "|") + (v.IsNull() ? std::string("null") : v.AsString());
            r.push_back(texto);
        }
        return r;
    };
    const Caso casos[] = {
        {"partida dobrada com linhas do débito distribuído",
         [&] {
             Entrada({1, 1, 10, 11, 21, "100.00"}, [&](fw::TnClientDataSet& ds) {
                 ds.FieldByName("ComplHist").SetValue(Variant("março"));
                 ds.FieldByName("ChaveOrigem").SetValue(Variant(chaveOrigem));
             });
             Gerencial(1, 101, 1, 11, "70.00");
             Gerencial(1, 102, 1, 11, "30.00");
         },
         "",
         {"5:Lançamentos contabilizados com sucesso!"},
         1,
         2,
         [&] {
             EXPECT_EQ(
                 linhas("SELECT CODIGOHISTCTB, COMPLHIST, CHAVEORIGEM FROM LCTOCTB WHERE CODIGOEMPRESA = 1"),
                 std::vector<std::string>{"1|março|" + chaveOrigem});
             EXPECT_EQ(linhas("SELECT G.CODIGOCENTROCUSTO, G.VALORLCTOGER, G.ORIGEMDADO FROM LCTOGER G JOIN "
                              "LCTOCTB L ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB = "
                              "G.CHAVELCTOCTB WHERE G.CODIGOEMPRESA = 1 ORDER BY 1"),
                       (std::vector<std::string>{"101|70.00|3", "102|30.00|3"}));
         }},
        {"linha de lado sem distribuição é avisada e ignorada; lado vazio, em silêncio",
         [&] {
             Entrada({1, 1, 10, 11, 21, "10.00"});
             Entrada({2, 1, 10, 0, 21, "5.00"});
             Entrada({3, 1, 10, 11, 0, "5.00"});
             Gerencial(1, 101, -1, 21, "10.00");
             Gerencial(2, 101, 1, 11, "5.00");
         },
         "",
         {"4:Conta Contábil sem Distribuição Gerencial! Conta Contábil = 21. Lançamento ignorado...",
          "5:Lançamentos contabilizados com sucesso!"},
         3,
         0,
         {}},
        {"complemento sem histórico leva histórico 0; sem nenhum, vazio",
         [&] {
             Entrada({1, 1, 10, 11, 21, "1.00"}, [](fw::TnClientDataSet& ds) {
                 ds.FieldByName("CodigoHistCtb").Clear();
                 ds.FieldByName("ComplHist").SetValue(Variant("só complemento"));
             });
             Entrada({2, 1, 10, 11, 21, "2.00"},
                     [](fw::TnClientDataSet& ds) { ds.FieldByName("CodigoHistCtb").Clear(); });
         },
         "",
         {"5:Lançamentos contabilizados com sucesso!"},
         2,
         0,
         [&] {
             EXPECT_EQ(
                 linhas("SELECT VALORLCTOCTB, CODIGOHISTCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
                 (std::vector<std::string>{"1.00|0", "2.00|null"}));
         }},
        {"linha igual à do rateio automático fica a do rateio",
         [&] {
             Entrada({1, 1, 10, 12, 21, "50.00"});
             Gerencial(1, 101, 1, 12, "1.00");
             Gerencial(1, 102, 1, 12, "20.00");
         },
         "",
         {"5:Lançamentos contabilizados com sucesso!"},
         1,
         2,
         [&] {
             EXPECT_EQ(linhas("SELECT CODIGOCENTROCUSTO, VALORLCTOGER, ORIGEMDADO FROM LCTOGER WHERE "
                              "CODIGOEMPRESA = 1 ORDER BY 1"),
                       (std::vector<std::string>{"101|30.00|1", "102|20.00|3"}));
         }},
        {"sem conciliação automática os lados ficam abertos, também o que falta",
         [&] {
             Entrada({1, 1, 10, 11, 21, "4.00"});
             Entrada({2, 1, 10, 11, 0, "5.00"});
             Entrada({3, 1, 10, 0, 21, "5.00"});
         },
         "",
         {"5:Lançamentos contabilizados com sucesso!"},
         3,
         0,
         [&] {
             EXPECT_EQ(
                 linhas("SELECT LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER "
                        "BY VALORLCTOCTB"),
                 (std::vector<std::string>{"0|0", "0|0", "0|0"}));
         }},
        {"conciliação automática marca os lados dados",
         [&] {
             motor.SetConciliarAuto(true);
             Entrada({1, 1, 10, 11, 0, "3.00"});
             Entrada({2, 1, 10, 0, 21, "3.00"});
         },
         "",
         {"5:Lançamentos contabilizados com sucesso!"},
         2,
         0,
         [&] {
             motor.SetConciliarAuto(false);
             EXPECT_EQ(
                 linhas("SELECT LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER "
                        "BY VALORLCTOCTB, COALESCE(CONTACTBDEB, 0)"),
                 (std::vector<std::string>{"0|1", "1|0"}));
         }},
        {"linha recusada pelo módulo: contada, o resto segue, e a execução falha",
         [&] {
             Entrada({1, 1, 10, 11, 21, "10.00"});
             Entrada({2, 1, 10, 11, 21, "10.00"},
                     [](fw::TnClientDataSet& ds) { ds.FieldByName("CodigoHistCtb").SetValue(Variant(90)); });
             Gerencial(1, 100, 1, 11, "10.00");
             Gerencial(2, 101, 1, 11, "10.00");
         },
         "Problemas encontrados: 2",
         {"0:Lançamento 2 da empresa 1: 90 não existe ou está inativo, verifique.",
          "0:Lançamento 1 da empresa 1: Centro de custo sintético não recebe rateio: informe um centro de "
          "custo analítico! Centro de "
          "Custo = 100"},
         0,
         0,
         {}},
        {"gravação recusada (dia desequilibrado) falha a execução sem mensagem de sucesso",
         [&] {
             Entrada({1, 1, 10, 11, 0, "10.00"});
             Entrada({2, 1, 10, 0, 21, "9.00"});
         },
         "Problemas encontrados: 1",
         {"0:Diferença em: 10/03/2024 débito 10,00 crédito 9,00 diferença: 1,00 empresa: 1 filial: 1"},
         0,
         0,
         {}},
    };
    for (const auto& c : casos) {
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        motor.LimparCDS();
        mensagens.Limpar();
        no = mensagens.MsgTree(fw::TipoMensagem::Titulo, "Integração");
        motor.SetMsgItem(no);
        c.montar();
        EXPECT_EQ(Rodar(), c.erro) << c.nome;
        EXPECT_EQ(Mensagens(), c.mensagens) << c.nome;
        EXPECT_EQ(Contar("LCTOCTB"), c.lctoCtb) << c.nome;
        EXPECT_EQ(Contar("LCTOGER"), c.lctoGer) << c.nome;
        if (c.conferir) c.conferir();
    }
}

// A key another session took meanwhile: the entry is stored under the next key and its lines follow it.
TEST_F(ContabilizaContabilTest, ChaveTomadaEhSorteadaDeNovo) {
    const auto ultima = ProximaChaveLctoCtb(con, 1);
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) VALUES (1, :k, 1, '2024-03-01', 11, 21, 1)",
        {ultima + 1});
    Entrada({1, 1, 10, 11, 21, "80.00"});
    Gerencial(1, 102, 1, 11, "80.00");
    EXPECT_EQ(Rodar(), "");
    const auto nova = fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE VALORLCTOCTB = 80")
                          ->Valor(0, 0)
                          .AsInt64();
    EXPECT_GT(nova, ultima + 1);
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB FROM LCTOGER WHERE CODIGOCENTROCUSTO = 102")
                  ->Valor(0, 0)
                  .AsInt64(),
              nova);
    auto& pk = motor.cdsLctoCtbErroPK();
    ASSERT_EQ(pk.RecordCount(), 1);
    pk.First();
    EXPECT_EQ(pk.FieldByName("ChaveLctoCtb").AsInt64(), ultima + 1);
    EXPECT_EQ(pk.FieldByName("ChaveLctoCtbNovo").AsInt64(), nova);
}

TEST_F(ContabilizaContabilTest, SemLinhasOuSemMensagens) {
    // No entry: nothing happens, even with managerial lines.
    Gerencial(1, 101, 1, 11, "1.00");
    EXPECT_EQ(Rodar(), "");
    EXPECT_TRUE(Mensagens().empty());
    // Messages off: a failure still raises.
    motor.LimparCDS();
    motor.SetMsgExibir(false);
    Entrada({1, 1, 10, 99, 21, "1.00"});
    EXPECT_EQ(Rodar(), "Problemas encontrados: 1");
    EXPECT_TRUE(Mensagens().empty());
    EXPECT_EQ(Contar("LCTOCTB"), 0);
}

// An opening entry is posted on the day before the fiscal year's first month, and only there; any other row
// keeps the fiscal-year rule.
TEST_F(ContabilizaContabilTest, LancamentoDeAberturaNaVesperaDoExercicio) {
    const struct {
        const char* nome;
        Data data;
        int abertura;
        bool aceito;
    } casos[] = {
        {"abertura na véspera do exercício", Data(2023, 12, 31), 1, true},
        {"lançamento comum na véspera", Data(2023, 12, 31), 0, false},
        {"abertura dois dias antes", Data(2023, 12, 30), 1, false},
        {"abertura depois do fim do exercício", Data(2025, 1, 1), 1, false},
        {"abertura dentro do exercício", Data(2024, 3, 10), 1, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        motor.LimparCDS();
        Entrada({1, 1, 10, 11, 21, "5.00"}, [&](fw::TnClientDataSet& ds) {
            ds.FieldByName("DataLctoCtb").SetValue(Variant(caso.data));
            ds.FieldByName("AberturaExercicio").SetValue(Variant(caso.abertura));
        });
        const auto erro = Rodar();
        EXPECT_EQ(erro.empty(), caso.aceito) << erro;
        EXPECT_EQ(Contar("LCTOCTB"), caso.aceito ? 1 : 0);
        if (caso.aceito) {
            EXPECT_EQ(con.ExecuteQuery("SELECT DATALCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
                          ->Valor(0, 0)
                          .AsData(),
                      caso.data);
        }
    }
}

} // namespace
} // namespace vorn
