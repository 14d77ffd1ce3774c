// The fiscal-integration configuration register and the F100/F525 rows generated from the entries, over a
// real database. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/integrations/VornIntegraCtbFiscalDemaisDocumentosF100F525_U.h"
#include "core/integrations/VornIntegraCtbFiscalFactory_U.h"
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "core/integrations/tests/BaseIntegracaoERPTeste.h"
#include "framework/base/Erros.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

class CfgIntegraCtbFiscalTest : public teste::BaseIntegracaoERPTeste {};

TEST_F(CfgIntegraCtbFiscalTest, TipoPadraoProdutoObrigatorioEContaUnica) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMCfgIntegraCtbFiscal");
    dm.CDS().Append();
    EXPECT_EQ(dm.CDS().FieldByName("LANCAMENTOCTBFIS").AsInteger(), 1);
    EXPECT_TRUE(dm.CDS().FieldByName("LANCAMENTOCTBFIS").ReadOnly());
    EXPECT_EQ(dm.CDS().FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    dm.CDS().Cancel();

    const std::string semProduto =
        "Quando o lançamento é Demais Documentos (F100/F525), o preenchimento do campo Produto se torna "
        "obrigatório!";
    const struct {
        const char* nome;
        Campos campos;
        std::string esperado;
    } casos[] = {
        {"sem produto", {{"CONTACTB", Variant(300)}}, semProduto},
        {"produto 0", {{"CONTACTB", Variant(300)}, {"CODIGOPRODUTO", Variant(0)}}, semProduto},
        {"produto de outra empresa ou inexistente",
         {{"CONTACTB", Variant(300)}, {"CODIGOPRODUTO", Variant(30)}},
         "Produto 30 não cadastrado nesta empresa."},
        {"conta e produto", {{"CONTACTB", Variant(300)}, {"CODIGOPRODUTO", Variant(10)}}, teste::kAceitoERP},
        {"outra conta, outro produto",
         {{"CONTACTB", Variant(301)}, {"CODIGOPRODUTO", Variant(20)}},
         teste::kAceitoERP},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Gravar(dm, caso.campos), caso.esperado);
    }
    // The same account and kind again meets the key; nothing more is stored.
    const auto repetida = Gravar(dm, {{"CONTACTB", Variant(300)}, {"CODIGOPRODUTO", Variant(20)}});
    EXPECT_NE(repetida, teste::kAceitoERP);
    EXPECT_EQ(repetida.find("CFGINTEGRACTBFISCAL"), std::string::npos) << repetida;
    EXPECT_EQ(repetida.find("constraint"), std::string::npos) << repetida;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CFGINTEGRACTBFISCAL"), 2);
    // Saved again unchanged, a row is accepted.
    ASSERT_TRUE(dm.CDS().Locate("CONTACTB", {Variant(300)}));
    EXPECT_EQ(Gravar(dm, {{"CODIGOPRODUTO", Variant(10)}}, true), teste::kAceitoERP);
    // An account another kind already gives to another product is refused.
    Exec("INSERT INTO CFGINTEGRACTBFISCAL (CODIGOEMPRESA, CONTACTB, LANCAMENTOCTBFIS, CODIGOPRODUTO) VALUES "
         "(1, 100, 2, 20)");
    EXPECT_EQ(Gravar(dm, {{"CONTACTB", Variant(100)}, {"CODIGOPRODUTO", Variant(10)}}),
              "Atenção! Não é permitido informar a mesma Conta Contábil para dois produtos diferentes.");
    EXPECT_EQ(Gravar(dm, {{"CONTACTB", Variant(100)}, {"CODIGOPRODUTO", Variant(20)}}), teste::kAceitoERP);
}

TEST(TiposIntegraCtbFiscalTest, EnumeracaoEFabrica) {
    EXPECT_EQ(TnLancamentosCtbFisEnum::GetArrayNames(),
              std::vector<std::string>{"Demais Documentos (F100/F525)"});
    EXPECT_EQ(TnLancamentosCtbFisEnum::GetArrayValues(), std::vector<int>{1});
    EXPECT_EQ(TnLancamentosCtbFisEnum::ListaValores(), "Demais Documentos (F100/F525)=1");
    EXPECT_THROW(TnLancamentosCtbFisEnum::ValueToEnum(2), fw::EConversao);
    EXPECT_THROW(TnLancamentosCtbFisEnum::NameToEnum("F200"), fw::EConversao);
    const auto fabrica = TVornIntegraCtbFiscalFactory::New();
    EXPECT_NE(fabrica->CriarIntegracao({"1"}), nullptr);
    EXPECT_NE(fabrica->CriarIntegracao({"x", " 1 "}), nullptr);
    EXPECT_EQ(fabrica->CriarIntegracao({"2", "1a", ""}), nullptr);
}

TEST(TiposIntegraCtbFiscalTest, TributoArredondadoMeioAcimaEIndicador) {
    const struct {
        const char* valor;
        const char* aliquota;
        const char* esperado;
    } casos[] = {{"1000.00", "1.65", "16.50"}, {"1000.00", "7.6", "76.00"}, {"10.10", "1.65", "0.17"},
                 {"0.10", "5", "0.01"},        {"0.30", "1.65", "0.00"},    {"123456.78", "0.65", "802.47"}};
    for (const auto& c : casos)
        EXPECT_EQ(TVornIntegraCtbFiscalDemaisDocumentosF100F525::ValorTributo(Decimal::Parse(c.valor),
                                                                              Decimal::Parse(c.aliquota)),
                  Decimal::Parse(c.esperado))
            << c.valor << " x " << c.aliquota;
    using S = TVornIntegraCtbFiscalDemaisDocumentosF100F525;
    EXPECT_EQ(S::IndicadorOperacao(1, 8), 1);
    EXPECT_EQ(S::IndicadorOperacao(2, 8), 2);
    EXPECT_EQ(S::IndicadorOperacao(2, 1), 1);
    EXPECT_EQ(S::IndicadorOperacao(3, std::nullopt), 1);
}

class IntegraCtbFiscalTest : public teste::BaseIntegracaoERPTeste {
protected:
    IntegraCtbFiscalTest() {
        Exec("INSERT INTO CFGINTEGRACTBFISCAL (CODIGOEMPRESA, CONTACTB, LANCAMENTOCTBFIS, CODIGOPRODUTO) "
             "VALUES "
             "(1, 300, 1, 10), (1, 301, 1, 20)");
        // Entries: (key, estab, date, debit, credit, value).
        const std::vector<std::tuple<int, int, Data, int, int, const char*>> lctos{
            {1, 1, Data(2026, 3, 5), 100, 300, "1000.00"}, // configured credit: a row
            {2, 2, Data(2026, 3, 6), 0, 301, "200.00"},    // another establishment: a row of the chosen one
            {3, 1, Data(2026, 3, 7), 300, 0, "50.00"},     // configured account on the debit side only
            {4, 1, Data(2026, 3, 8), 300, 100, "70.00"},   // credit account not configured
            {5, 1, Data(2026, 4, 1), 100, 300, "999.00"},  // outside the period
            {6, 1, Data(2026, 3, 31), 301, 300, "10.10"},  // configured on both sides: one row
        };
        for (const auto& [chave, estab, data, deb, cred, valor] : lctos)
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :k, :e, :d, :deb, :cred, :v, 'LN')",
                 {chave, estab, data, deb ? Variant(deb) : Variant(), cred ? Variant(cred) : Variant(),
                  Decimal::Parse(valor)});
    }

    void Optar(int regime) {
        Exec("DELETE FROM OPCAOEFDCONTRIB");
        Exec("INSERT INTO OPCAOEFDCONTRIB (CODIGOEMPRESA, DATAINICIAL, REGIMEAPURACAO) VALUES (1, "
             "'2026-01-01', "
             ":r)",
             {regime});
    }

    // Runs March 2026 (or the range given) for establishment 1; the error text, or "" when it ran.
    std::string Rodar(const char* inicio = "01/03/2026", const char* fim = "31/03/2026") {
        auto dm = fw::CriarDMNovo("TVornDPIntegraCtbFiscal");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pDataInicial", inicio},
                         {"pDataFinal", fim},
                         {"pLancamentos", "1"}});
        try {
            p.Executar();
        } catch (const std::exception& e) {
            return e.what();
        }
        mensagens = Mensagens(p);
        return {};
    }

    // The rows written: "estab data valor produto indoper cst pis cofins conta origem".
    std::vector<std::string> Linhas() {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery(
            "SELECT CODIGOESTAB, DATALCTOFIS, VALOROPER, CODIGOPRODUTO, INDOPER, CST, VALORPIS, VALORCOFINS, "
            "CONTACTB, ORIGEMDADO FROM EFDF100DEMAISDOC ORDER BY SEQ");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format(
                "{} {} {} {} {} {} {} {} {} {}", rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsData().ToString(),
                rs->Valor(i, 2).AsDecimal().Rescale(2).ToString(), rs->Valor(i, 3).AsInt64(),
                rs->Valor(i, 4).AsInt(), rs->Valor(i, 5).AsInt(),
                rs->Valor(i, 6).AsDecimal().Rescale(2).ToString(),
                rs->Valor(i, 7).AsDecimal().Rescale(2).ToString(), rs->Valor(i, 8).AsString(),
                rs->Valor(i, 9).AsInt()));
        return r;
    }

    std::vector<std::string> mensagens;
};

TEST_F(IntegraCtbFiscalTest, LinhasPorLancamentoRegimeETributos) {
    const struct {
        const char* nome;
        int regime;
        std::vector<std::string> esperado;
    } casos[] = {
        {"regime 1: INDOPER 1 também com CST 8",
         1,
         {"1 05/03/2026 1000.00 10 1 1 16.50 76.00 3.01.001 1",
          "1 06/03/2026 200.00 20 1 8 1.30 6.00 3.02.001 1",
          "1 31/03/2026 10.10 10 1 1 0.17 0.77 3.01.001 1"}},
        {"outro regime: CST 8 dá INDOPER 2",
         2,
         {"1 05/03/2026 1000.00 10 1 1 16.50 76.00 3.01.001 1",
          "1 06/03/2026 200.00 20 2 8 1.30 6.00 3.02.001 1",
          "1 31/03/2026 10.10 10 1 1 0.17 0.77 3.01.001 1"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("DELETE FROM EFDF100DEMAISDOC");
        Optar(caso.regime);
        ASSERT_EQ(Rodar(), "");
        auto linhas = Linhas();
        std::sort(linhas.begin(), linhas.end());
        EXPECT_EQ(linhas, caso.esperado);
        EXPECT_EQ(mensagens, std::vector<std::string>{"Operação concluída! 3 registros integrados"});
    }
    // Fixed columns of the record.
    const auto rs = con.ExecuteQuery(
        "SELECT DISTINCT CONSIDERAPROPORC, COMPENSARETENCAO, COMPENSACRED, ORIGEMCREDITO, DETALHARDIMOB, "
        "DESCRICAO, TIPODEBITO FROM EFDF100DEMAISDOC WHERE CODIGOPRODUTO = 10");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 2).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 3).AsInt(), 0);
    EXPECT_EQ(rs->Valor(0, 4).AsString(), "0");
    EXPECT_EQ(rs->Valor(0, 5).AsString(), "Demais receitas auferidas");
    EXPECT_EQ(rs->Valor(0, 6).AsString(), "01");
}

TEST_F(IntegraCtbFiscalTest, RecusasDoPainel) {
    // Without the EFD-Contribuições option nothing is written.
    EXPECT_EQ(Rodar(), "Não é possível incluir registros sem que haja opção de EFD Contribuições!");
    Optar(2);
    // A closed month anywhere in the range refuses the run, not only the first month.
    Exec("INSERT INTO APURACAOPERIODO (CODIGOEMPRESA, CODIGOESTAB, TIPOAPURACAO, DATAAPURACAO) VALUES "
         "(1, 1, 76, '2026-02-01'), (1, 2, 76, '2026-03-01'), (1, 1, 75, '2026-03-01')");
    const std::string apurado = "Não é possível inserir/alterar registros em períodos já apurados.";
    EXPECT_EQ(Rodar("01/01/2026", "31/03/2026"), apurado);
    EXPECT_EQ(Rodar("15/02/2026", "31/03/2026"), apurado);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC"), 0);
    // Another establishment's or another kind's closing does not hold March.
    EXPECT_EQ(Rodar(), "");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC"), 3);
}

TEST_F(IntegraCtbFiscalTest, SegundaExecucaoSubstituiDepoisDoSim) {
    Optar(2);
    // A row of another origin in the period stays whatever the runs do.
    Exec("INSERT INTO EFDF100DEMAISDOC (CODIGOEMPRESA, CODIGOESTAB, SEQ, DATALCTOFIS, VALOROPER, ORIGEMDADO) "
         "VALUES (1, 1, 1, '2026-03-10', 5, 2)");
    ASSERT_EQ(Rodar(), "");
    const auto primeira = Linhas();
    ASSERT_EQ(primeira.size(), 4u);
    EXPECT_EQ(Contar("SELECT MIN(SEQ) FROM EFDF100DEMAISDOC WHERE ORIGEMDADO = 1"), 2);

    dialogos->Responder("IntegraCtbFiscalSubstituir", 1);
    EXPECT_EQ(Rodar(), "Operação Cancelada");
    EXPECT_EQ(Linhas(), primeira);

    dialogos->Responder("IntegraCtbFiscalSubstituir", 0);
    Exec("UPDATE LCTOCTB SET VALORLCTOCTB = 2000 WHERE CHAVELCTOCTB = 1");
    ASSERT_EQ(Rodar(), "");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC WHERE ORIGEMDADO = 1"), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC WHERE ORIGEMDADO = 2"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC WHERE VALOROPER = 2000 AND VALORPIS = 33"), 1);

    // A period without qualifying entries says so, and still clears the earlier run.
    Exec("DELETE FROM CFGINTEGRACTBFISCAL");
    dialogos->Responder("IntegraCtbFiscalSubstituir", 0);
    ASSERT_EQ(Rodar(), "");
    EXPECT_EQ(mensagens,
              std::vector<std::string>{"Não há dados a serem integrados para o período informado!"});
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC"), 1);
}

TEST_F(IntegraCtbFiscalTest, MuitosLancamentosEmVariosLotes) {
    Optar(2);
    Exec("DELETE FROM LCTOCTB");
    constexpr int kLancamentos = 12001;
    // Many entries share account and date, over several blocks of the read: entry i on day 1 + i % 3,
    // credit account 300 when i is odd, else 301. One statement per day, so the stored balances take each
    // day's entries at once.
    fw::Transacao t(con);
    for (int resto = 0; resto < 3; ++resto)
        Exec(fmt::format("WITH RECURSIVE SEQ(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM SEQ WHERE I < {}) "
                         "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                         "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) SELECT 1, I, 1, "
                         "'2026-03-0{}', 100, CASE WHEN I % 2 = 1 THEN 300 ELSE 301 END, 1, 'LN' FROM SEQ "
                         "WHERE I % 3 = {}",
                         kLancamentos, 1 + resto, resto));
    t.Confirmar();
    ASSERT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CONTACTBCRED = 300 AND DATALCTOCTB = '2026-03-02'"),
              2001);
    ASSERT_EQ(Rodar(), "");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC"), kLancamentos);
    EXPECT_EQ(Contar("SELECT COUNT(DISTINCT SEQ) FROM EFDF100DEMAISDOC"), kLancamentos);
    EXPECT_EQ(Contar("SELECT SUM(VALOROPER) FROM EFDF100DEMAISDOC"), kLancamentos);
    // Numbered in the order credit account (300 has product 10, 301 product 20), date.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM EFDF100DEMAISDOC A JOIN EFDF100DEMAISDOC B ON B.SEQ = A.SEQ + 1 "
                     "WHERE B.CODIGOPRODUTO < A.CODIGOPRODUTO OR (B.CODIGOPRODUTO = A.CODIGOPRODUTO AND "
                     "B.DATALCTOFIS < A.DATALCTOFIS)"),
              0);
    EXPECT_EQ(Contar("SELECT MAX(SEQ) - MIN(SEQ) + 1 FROM EFDF100DEMAISDOC"), kLancamentos);
}

} // namespace
} // namespace vorn
