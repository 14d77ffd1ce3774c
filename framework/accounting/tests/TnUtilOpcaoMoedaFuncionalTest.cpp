/*
 * Checks which functional currency an establishment uses on a date, with its symbol and quotation,
 * and whether some establishment of a company has a given currency option within a period. Callers
 * point the session's service at a company, establishment and date, then ask. The options read
 * stay with the session until the key is cleared or a change to the company is announced, and the
 * tests insert rows in between to make that visible.
 */
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The fixture's rows leave a gap from July to August 2024, which the cache tests later fill with a
// new option.
class TnUtilOpcaoMoedaFuncionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& registro = RegistroEsquema::Instancia();
        GarantirEsquema(sessao.GetConexao(), {*registro.Achar("OPCAOMOEDAFUNCIONAL"),
                                              *registro.Achar("MOEDA"), *registro.Achar("COTACAO")});
        // Establishment 1: dollar from March to June, then euro with no end; 2: a row without a currency.
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, "
            "CODIGOMOEDA) "
            "VALUES (1, 1, '2024-03-01', '2024-06-30', 2)");
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) "
            "VALUES (1, 1, '2024-09-01', 3)");
        Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL) VALUES (1, 2, "
            "'2024-01-01')");
        // The dollar is quoted by the day, the euro by the previous month's end; the euro has no symbol.
        Sql("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO, SIMBOLOMOEDA) VALUES (2, 'Dólar', 1, "
            "'US$')");
        Sql("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (3, 'Euro', 2)");
        // Each row has a buying and a selling value that differ, so picking the wrong column gives
        // a different number.
        Sql("INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO, VALORCOTACAOVENDA) VALUES "
            "(2, '2024-03-01', 5.1, 5.2), (2, '2024-03-04', 5.3, 5.4), (3, '2024-09-30', 6.1, 6.2), "
            "(3, '2024-10-15', 6.5, 6.6)");
    }
    // Sets all three parts of the lookup on the session's shared service and returns that same
    // object. A later call moves it to another establishment or date, so read the answers before
    // calling again.
    TnUtilOpcaoMoedaFuncional& Apontar(int empresa, int estab, Data data) {
        auto& controle = ControleOpcaoMoedaFuncional();
        controle.SetCodigoEmpresa(empresa);
        controle.SetCodigoEstab(estab);
        controle.SetData(data);
        return controle;
    }
    void Sql(const char* texto) { ExecutarSQLDireto(sessao.GetConexao(), texto); }
    bool Utiliza(int empresa, int estab, Data data) {
        return Apontar(empresa, estab, data).GetUtilizaMoedaFunc();
    }

    // The database must outlive the session, and the session its scope; the declaration order
    // gives that on destruction.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
};

// Both ends of an option are inclusive: 2024-03-01 and 2024-06-30 count, while the days just
// outside do not. A row without a currency and a null date both answer false.
TEST_F(TnUtilOpcaoMoedaFuncionalTest, OpcaoComMoedaValidaNaData) {
    struct Caso {
        int empresa;
        int estab;
        Data data;
        bool utiliza;
    };
    for (const auto& c : {
             Caso{1, 1, Data(2024, 2, 29), false},
             Caso{1, 1, Data(2024, 3, 1), true},
             Caso{1, 1, Data(2024, 6, 30), true},
             Caso{1, 1, Data(2024, 7, 1), false},
             Caso{1, 1, Data(2030, 1, 1), true},  // open end
             Caso{1, 2, Data(2024, 5, 1), false}, // no currency
             Caso{2, 1, Data(2024, 5, 1), false},
             Caso{1, 1, Data(), false},
         })
        EXPECT_EQ(Utiliza(c.empresa, c.estab, c.data), c.utiliza)
            << c.empresa << "/" << c.estab << " " << c.data.ToString();
}

TEST_F(TnUtilOpcaoMoedaFuncionalTest, GuardaAsOpcoesAteLimparAChave) {
    // This read makes the session keep the options of the establishment. The row inserted next
    // covers the same date, yet the answer stays false until LimparChave.
    EXPECT_FALSE(Utiliza(1, 1, Data(2024, 8, 1)));
    Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOMOEDA) "
        "VALUES (1, 1, '2024-07-01', '2024-08-31', 2)");
    EXPECT_FALSE(Utiliza(1, 1, Data(2024, 8, 1)));
    ControleOpcaoMoedaFuncional().LimparChave();
    EXPECT_TRUE(Utiliza(1, 1, Data(2024, 8, 1)));
    EXPECT_EQ(&ControleOpcaoMoedaFuncional(), &sessao.Servico<TnUtilOpcaoMoedaFuncional>());
}

// Another session keeps what it read until the company's options are announced as changed.
TEST_F(TnUtilOpcaoMoedaFuncionalTest, OutraSessaoLeDeNovoDepoisDoAviso) {
    Sessao outra{banco.Conectar(), ModoExecucao::Web};
    // The other session is passed explicitly, because the call without arguments reaches the
    // fixture's own session.
    auto& controle = ControleOpcaoMoedaFuncional(outra);
    controle.SetCodigoEmpresa(1);
    controle.SetCodigoEstab(1);
    controle.SetData(Data(2024, 8, 1));
    EXPECT_FALSE(controle.GetUtilizaMoedaFunc());
    Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOMOEDA) "
        "VALUES (1, 1, '2024-07-01', '2024-08-31', 2)");
    EXPECT_FALSE(controle.GetUtilizaMoedaFunc());
    // The service keeps its company, establishment and date through the announcement; only the
    // options are read again, so no setter is needed before the next answer.
    TnUtilOpcaoMoedaFuncional::NotificarAlteracao(1);
    EXPECT_TRUE(controle.GetUtilizaMoedaFunc());
}

// The option on the date gives the currency, and the currency's quotation type decides which day
// is looked up. On 2024-10-20 the euro uses 6.1 from September 30, not the 6.5 of October 15. A
// kind of NaoSeAplica, or no earlier quotation, gives zero.
TEST_F(TnUtilOpcaoMoedaFuncionalTest, MoedaSimboloECotacaoDaOpcaoNaData) {
    struct Caso {
        Data data;
        int moeda;
        const char* simbolo;
        TTipoCotacaoConta tipo;
        const char* cotacao;
    };
    using enum TTipoCotacaoConta;
    for (const auto& c : {
             Caso{Data(2024, 3, 2), 2, "US$", Compra, "5.1"}, // Saturday: Friday's quotation
             Caso{Data(2024, 3, 4), 2, "US$", Venda, "5.4"},
             Caso{Data(2024, 3, 4), 2, "US$", NaoSeAplica, "0"},
             Caso{Data(2024, 2, 29), 0, "", Compra, "0"},        // before the option
             Caso{Data(2024, 10, 20), 3, "Euro", Compra, "6.1"}, // previous month's end
             Caso{Data(2024, 9, 10), 3, "Euro", Venda, "0"},     // no quotation by August's end
         }) {
        SCOPED_TRACE(c.data.ToString());
        auto& controle = Apontar(1, 1, c.data);
        EXPECT_EQ(controle.GetCodigoMoeda(), c.moeda);
        // A currency without a symbol answers with its name, hence "Euro" beside "US$".
        EXPECT_EQ(controle.GetCifraOuSimbolo(), c.simbolo);
        EXPECT_EQ(controle.GetCotacao().GetUltimaCotacaoValida(c.tipo), Decimal::Parse(c.cotacao));
    }
}

// An option counts when its range and the period share at least one day. The dollar option ends on
// 2024-06-30, so a period starting that day matches and one starting on July 1 does not. A null
// start leaves the period open towards the past.
TEST_F(TnUtilOpcaoMoedaFuncionalTest, FilialComOpcaoValidaNoPeriodo) {
    struct Caso {
        int empresa;
        int moeda;
        const char* filiais;
        Data inicio;
        Data fim;
        bool valida;
    };
    // The only euro option belongs to establishment 1, so the range "1..3" finds it and the list
    // "2;4" does not.
    for (const auto& c : {
             Caso{1, 2, "", Data(2024, 6, 30), Data(2024, 7, 31), true}, // last day of the dollar option
             Caso{1, 2, "", Data(2024, 7, 1), Data(2024, 8, 31), false},
             Caso{1, 3, "", Data(2024, 7, 1), Data(2024, 9, 1), true},
             Caso{1, 3, "1..3", Data(2030, 1, 1), Data(2030, 1, 31), true}, // open end
             Caso{1, 3, "2;4", Data(2030, 1, 1), Data(2030, 1, 31), false},
             Caso{1, 2, "", Data(), Data(2024, 3, 1), true},
             Caso{1, 3, "", Data(), Data(2024, 8, 31), false},
             Caso{2, 2, "", Data(2024, 1, 1), Data(2024, 12, 31), false},
         }) {
        SCOPED_TRACE(std::string(c.filiais) + " " + c.inicio.ToString() + " " + c.fim.ToString());
        EXPECT_EQ(ControleOpcaoMoedaFuncional().TemFilialComOpcaoValida(c.empresa, c.moeda, c.filiais,
                                                                        c.inicio, c.fim),
                  c.valida);
    }
}

} // namespace
} // namespace fw
