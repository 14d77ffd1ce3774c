// Copying the national-currency opening balances into another currency and deleting them there: the rate
// of the first balance's date, the rounding of each value, the balance type kept, the rows the database
// refuses, and the runs that stop with a message. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "core/entry_utilities/balances/VornDPDuplicarImpSaldoCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kConfirmar = "TVornDPDuplicarImpSaldoCtb.Confirmar";
const fw::Data kDataSaldo{2025, 12, 31};

// Company 1, establishment 1; the dollar (1) quoted on the day of the balances, the euro (2) never.
class DuplicarImpSaldoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (0, 'Real', 0), "
                 "(1, 'Dólar', 1), (2, 'Euro', 1)");
        for (std::int64_t conta : {10, 11, 12, 13})
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (1, :pConta, 2, :pClassif, :pDescr)",
                     {Variant(conta), fmt::format("1.1.{}", conta), fmt::format("Conta {}", conta)});
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().codigo = 5;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Cotar(int moeda, const char* taxa, fw::Data data = kDataSaldo) {
        Executar(
            "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (:pMoeda, :pData, :pTaxa)",
            {moeda, Variant(data), Variant(fw::Decimal::Parse(taxa))});
    }
    void Saldo(int moeda, const char* tipo, std::int64_t conta, const char* valor, int natureza = 1,
               fw::Data data = kDataSaldo, int estab = 1) {
        Executar(
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
            "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, :pEstab, :pMoeda, :pTipo, :pConta, "
            ":pData, :pNatureza, :pValor, 2)",
            {estab, moeda, tipo, Variant(conta), Variant(data), natureza,
             Variant(fw::Decimal::Parse(valor))});
    }

    // Runs the process answering the confirmation; the run's messages.
    std::vector<std::string> Rodar(const char* tipo, const char* moeda, int resposta = 0) {
        auto dm = fw::CriarDMNovo("TVornDPDuplicarImpSaldoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pTipoProcesso", tipo}, {"pMoedaDestino", moeda}});
        dialogos->Responder(kConfirmar, resposta);
        std::vector<std::string> textos;
        try {
            p.Executar();
        } catch (const fw::EnParam&) {
            throw;
        } catch (const fw::ENError& e) {
            textos.push_back(std::string("erro: ") + e.what());
        }
        std::vector<std::string> r;
        const auto& arvore = p.ControleMensagem();
        for (const int no : arvore.Filhos()) {
            const auto& m = arvore.GetNo(no);
            r.push_back(fmt::format("{}: {}", static_cast<int>(m.tipo), m.texto));
        }
        r.insert(r.end(), textos.begin(), textos.end());
        return r;
    }

    // "moeda/tipo/conta=valor natureza" of every row, in key order.
    std::vector<std::string> Linhas() {
        auto rs =
            con.ExecuteQuery("SELECT CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, VALORSALDO, NATUREZASALDO, "
                             "DATASALDO, CODIGOUSUARIO FROM IMPLSALDOCTB ORDER BY CODIGOMOEDA, CONTACTB, "
                             "TIPOLANCAMENTO");
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{}/{}/{}={} {}", rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsInt64(), rs->Valor(i, 3).AsDecimal().ToString(),
                                    rs->Valor(i, 4).AsInt()));
        return r;
    }
    std::vector<std::string> LinhasDaMoeda(int moeda) {
        std::vector<std::string> r;
        for (auto& l : Linhas())
            if (l.starts_with(std::to_string(moeda) + "/")) r.push_back(l);
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Each value divided by the rate and rounded half away from zero to cents; every balance type is copied
// with its own type.
TEST_F(DuplicarImpSaldoCtbTest, DuplicaArredondandoEMantendoOTipo) {
    struct Caso {
        const char* taxa;
        const char* valor;
        const char* esperado;
    };
    const Caso casos[] = {
        {"3.0", "100.00", "33.33"},       {"3.0", "200.00", "66.67"}, {"5.0", "1000.00", "200.00"},
        {"3.0", "0.01", "0.00"},          {"3.0", "0.00", "0.00"},    {"5.2741", "12345.67", "2340.81"},
        {"0.5", "99999.99", "199999.98"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} / {}", c.valor, c.taxa));
        Executar("DELETE FROM IMPLSALDOCTB");
        Executar("DELETE FROM COTACAO");
        Cotar(1, c.taxa);
        Saldo(0, "LN", 10, c.valor, 1);
        Saldo(0, "LS", 10, c.valor, -1);
        Saldo(0, "LF", 11, c.valor, 1);
        const auto msgs = Rodar("0", "1");
        ASSERT_EQ(msgs.size(), 1u) << msgs[0];
        EXPECT_TRUE(msgs[0].starts_with("1: Operação concluída! Tempo decorrido: ")) << msgs[0];
        EXPECT_EQ(LinhasDaMoeda(1), (std::vector<std::string>{fmt::format("1/LN/10={} 1", c.esperado),
                                                              fmt::format("1/LS/10={} -1", c.esperado),
                                                              fmt::format("1/LF/11={} 1", c.esperado)}));
    }
    // The copies are the user's, dated as their sources.
    auto rs = con.ExecuteQuery(
        "SELECT DATASALDO, CODIGOUSUARIO, ORIGEMDADO FROM IMPLSALDOCTB WHERE CODIGOMOEDA = 1");
    EXPECT_EQ(rs->Valor(0, 0).AsData(), kDataSaldo);
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 5);
    EXPECT_EQ(rs->Valor(0, 2).AsInt(), 2);
}

// One rate for the run: the quotation of the first balance's date, under the currency's rule (the day or
// the last quoted day before it).
TEST_F(DuplicarImpSaldoCtbTest, CotacaoDaDataDoPrimeiroSaldo) {
    Cotar(1, "2.0", fw::Data(2025, 12, 30));
    Cotar(1, "4.0", fw::Data(2026, 1, 5));
    Saldo(0, "LN", 10, "100.00", 1, fw::Data(2025, 12, 31));
    Saldo(0, "LN", 11, "100.00", 1, fw::Data(2026, 1, 5));
    Rodar("0", "1");
    EXPECT_EQ(LinhasDaMoeda(1), (std::vector<std::string>{"1/LN/10=50.00 1", "1/LN/11=50.00 1"}));
}

TEST_F(DuplicarImpSaldoCtbTest, RunsQueParamComMensagem) {
    // Nothing in reais for this establishment (the other one has balances).
    Saldo(0, "LN", 10, "100.00", 1, kDataSaldo, 2);
    Cotar(1, "3.0");
    EXPECT_EQ(Rodar("0", "1"),
              (std::vector<std::string>{fmt::format("0: {}", msg::VornSDuplicarImpSaldoEmpNaoPossui)}));
    // No quotation of the euro.
    Saldo(0, "LN", 10, "100.00");
    EXPECT_EQ(Rodar("0", "2"), (std::vector<std::string>{fmt::format(
                                   "0: {}", fmt::format(fmt::runtime(msg::VornSDuplicarImpSaldoSemCotacao),
                                                        kDataSaldo.ToString()))}));
    // Nothing kept in the currency to delete.
    EXPECT_EQ(Rodar("1", "1"),
              (std::vector<std::string>{fmt::format("0: {}", msg::VornSDuplicarImpSaldoMoedaNaoPossui)}));
    // "Não" to the confirmation.
    EXPECT_TRUE(Rodar("0", "1", 1).empty());
    EXPECT_EQ(Linhas().size(), 2u);
}

TEST_F(DuplicarImpSaldoCtbTest, MoedaRealRecusadaNoParametro) {
    for (const char* tipo : {"0", "1"}) {
        SCOPED_TRACE(tipo);
        try {
            Rodar(tipo, "0");
            ADD_FAILURE() << "aceitou";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pMoedaDestino");
            EXPECT_EQ(std::string(e.what()), fmt::format(fmt::runtime(msg::VornSDuplicarImpSaldoMoedaReal),
                                                         std::string(tipo) == "0" ? "Duplicar" : "Excluir"));
        }
    }
}

// A balance the currency already has is reported and kept; the others are copied, and the run ends in
// error so that nobody takes it for complete.
TEST_F(DuplicarImpSaldoCtbTest, SaldosJaExistentesSaoInformados) {
    Cotar(1, "2.0");
    Saldo(0, "LN", 10, "100.00");
    Saldo(0, "LN", 11, "100.00");
    Saldo(0, "LS", 11, "300.00");
    Saldo(1, "LN", 11, "7.00");
    const auto msgs = Rodar("0", "1");
    EXPECT_EQ(msgs, (std::vector<std::string>{
                        fmt::format("0: {}", fmt::format(fmt::runtime(msg::VornSNotDuplicarImpSaldo),
                                                         "Duplicar", "11", "Conta 11")),
                        fmt::format("erro: {}", msg::VornSImplSaldoNaoProcessados)}));
    EXPECT_EQ(LinhasDaMoeda(1),
              (std::vector<std::string>{"1/LN/10=50.00 1", "1/LN/11=7.00 1", "1/LS/11=150.00 1"}));
}

TEST_F(DuplicarImpSaldoCtbTest, ExcluiSoAMoedaDaEmpresaEFilial) {
    Saldo(0, "LN", 10, "100.00");
    Saldo(1, "LN", 10, "50.00");
    Saldo(1, "LS", 12, "50.00");
    Saldo(2, "LN", 10, "20.00");
    Saldo(1, "LN", 13, "50.00", 1, kDataSaldo, 2);
    const auto msgs = Rodar("1", "1");
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].starts_with("1: Operação concluída!"));
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"0/LN/10=100.00 1", "1/LN/13=50.00 1", "2/LN/10=20.00 1"}));
}

} // namespace
} // namespace vorn
