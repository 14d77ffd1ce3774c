// The transaction lookup over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): one row per
// transaction and date of the selected company, its debit and credit totals and the unsigned difference.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

struct LctoTransacaoLctoCtbTest {
    int empresa;
    std::int64_t trans;
    int dia;
    bool deb, cred;
    const char* valor;
};

// "transaction day debit credit difference", an empty value as "-".
std::string LinhaTransacaoLctoCtbTest(fw::TnClientDataSet& ds) {
    const auto texto = [&ds](const char* nome) {
        const auto& campo = ds.FieldByName(nome);
        return campo.IsNull() ? std::string("-") : campo.AsDecimal().ToStringBR(2, false);
    };
    return fmt::format("{} {} {} {} {}", ds.FieldByName("TRANSCTB").AsInt64(),
                       ds.FieldByName("DATALCTOCTB").AsData().Dia(), texto("VALORLCTOCTBDEB"),
                       texto("VALORLCTOCTBCRED"), texto("DIFERENCA"));
}

TEST(TransacaoLctoCtbTest, OneRowPerTransactionAndDateWithItsDifference) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    auto& con = sessao.GetConexao();
    fw::PreencherDemoIrmaos(con);
    const std::vector<LctoTransacaoLctoCtbTest> lctos{
        // 100.00 of debits against 99.99 of credits, and the reverse.
        {1, 1, 10, true, false, "100.00"},
        {1, 1, 10, false, true, "99.99"},
        {1, 2, 10, true, false, "99.99"},
        {1, 2, 10, false, true, "100.00"},
        // One entry with both accounts balances itself.
        {1, 3, 10, true, true, "50.00"},
        // Debits only.
        {1, 4, 10, true, false, "30.00"},
        {1, 4, 10, true, false, "0.50"},
        // One number on two dates.
        {1, 5, 10, true, true, "10.00"},
        {1, 5, 11, true, false, "5.00"},
        // Another company's transaction is not listed.
        {2, 6, 10, true, false, "1.00"},
    };
    std::int64_t chave = 0;
    for (const auto& l : lctos)
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TRANSCTB, TIPOLANCAMENTO) VALUES (:e, :k, "
            "1, :d, :deb, :cred, :v, :t, 'LN')",
            {l.empresa, static_cast<long long>(++chave), Data(2024, 3, l.dia),
             l.deb ? Variant(10) : Variant(), l.cred ? Variant(20) : Variant(), Decimal::Parse(l.valor),
             static_cast<long long>(l.trans)});
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto dm = fw::CriarDMNovo("TVornDCLctoCtbTrans");
    auto& consulta = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    EXPECT_EQ(consulta.PegarTipoObjeto(), 2);
    consulta.Abrir();
    auto& ds = consulta.CDS();
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(LinhaTransacaoLctoCtbTest(ds));
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "1 10 100,00 99,99 0,01",
                          "2 10 99,99 100,00 0,01",
                          "3 10 50,00 50,00 -",
                          "4 10 30,50 - 30,50",
                          "5 10 10,00 10,00 -",
                          "5 11 5,00 - 5,00",
                      }));
    EXPECT_EQ(ds.FieldByName("DIFERENCA").DisplayLabel(), "Diferença");
}

} // namespace
} // namespace vorn
