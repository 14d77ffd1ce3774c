// The demonstration's rural cash book and entry-import files, filled into a small installation: the cash
// book shows the farm's lines with a consistent balance, the import files import through the import process,
// and a second run adds nothing. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// The sibling data, and small charts of companies 1 and 2 in the demo's classification.
class DemoArquivosLivroCaixaTest : public ::testing::Test {
protected:
    // Prepares what the demonstrations need before they run: a bookkeeping year covering today and
    // a chart of accounts for both companies. The year comes from the current date, and the tests
    // compute it the same way for their own periods.
    void SetUp() override {
        const auto ano = fw::Data::Hoje().Ano();
        // Clearing the table first leaves exactly one bookkeeping year per company after the loop.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        // The farm's entries go through the entry rules: company 2 keeps its books this year too.
        for (const int empresa : {1, 2})
            con.ExecuteDirect(
                "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
                "(:pEmpresa, :pInicio, :pFim)",
                {Variant(empresa), Variant(fw::Data(ano, 1, 1)), Variant(fw::Data(ano, 12, 31))});
        for (const int empresa : {1, 2})
            for (const auto& [conta, tipo, classif] :
                 std::vector<std::tuple<int, int, const char*>>{{1, 1, "1.1.1.01"},
                                                                {2, 2, "1.1.1.01.001"},
                                                                {3, 1, "1.1.1.02"},
                                                                {4, 2, "1.1.1.02.001"},
                                                                {5, 1, "3.1.1.01"},
                                                                {6, 2, "3.1.1.01.001"},
                                                                {7, 1, "4.1.1.01"},
                                                                {8, 2, "4.1.1.01.001"},
                                                                {9, 1, "5.1.2.01"},
                                                                {10, 2, "5.1.2.01.001"},
                                                                {11, 2, "5.1.2.01.002"},
                                                                {12, 2, "5.1.2.01.003"}})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                    "DESCRCONTA) VALUES (:e, :c, :t, :cl, :d)",
                    {Variant(empresa), Variant(conta), Variant(tipo), classif,
                     std::string("Conta ") + classif});
    }

    // Runs the demonstration registered under exactly this name and returns what it wrote to its
    // output. An unknown name records a failure and returns an empty text, but does not stop the
    // calling test.
    std::string Preencher(const std::string& nome) {
        fw::OpcoesDemo opcoes;
        // Files the demonstration creates go below the test database's own folder, where the
        // import test then finds them.
        opcoes.pastaDados = banco.Pasta();
        std::ostringstream saida;
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == nome) {
                // The fill is confirmed as a whole; if it throws, Confirmar is not reached.
                fw::Transacao t(con);
                demo.preencher(con, opcoes, saida);
                t.Confirmar();
                return saida.str();
            }
        ADD_FAILURE() << "sem demonstração " << nome;
        return {};
    }

    // Reads the first column of the first row, so the query must return a row; the COUNT queries
    // used here do so even when nothing matches.
    std::int64_t Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt64(); }

    // The database is created with the schema and the sibling data before the session connects;
    // the other members depend on it and are destroyed before it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DemoArquivosLivroCaixaTest, LivroCaixaRural) {
    Preencher("Livro caixa da atividade rural");
    const auto q100 = Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOEMPRESA = 2");
    // Without at least one row, the comparison after the second run would hold trivially as 0 = 0.
    EXPECT_GE(q100, 1);
    Preencher("Livro caixa da atividade rural");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTBQ100 WHERE CODIGOEMPRESA = 2"), q100);

    const auto ano = fw::Data::Hoje().Ano();
    // The pointer holds the new module and p refers into it, so dm has to stay alive for as long
    // as p and its results are used.
    auto dm = fw::CriarDMNovo("TVornDPLivroCaixaAtividadeRural");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pDataInicial", fw::Data(ano, 1, 1).ToString()},
                     {"pDataFinal", fw::Data(ano, 12, 31).ToString()},
                     {"pCodigoEmpresa", "2"},
                     {"pCodigoEstab", "3"}});
    // The parameters must be applied before this call, and the result sets below are read after
    // it.
    p.Executar();
    auto& cabecalho = p.Resultado("nCdsDadosEmpresa");
    ASSERT_EQ(cabecalho.RecordCount(), 1);
    EXPECT_EQ(cabecalho.FieldByName("CPFRESPCNO").AsString(), "529.982.247-25");
    EXPECT_EQ(cabecalho.FieldByName("NOMEMOEDA").AsString(), "Real");
    // Every entry is one line (none share a day and account) and the last balance is their sum.
    auto& movimento = p.Resultado("nCdsDadosMovimento");
    // The running balance only matches when rows are added up in date order.
    movimento.SetIndexFieldNames("DATALCTOCTB");
    fw::Decimal soma;
    int linhas = 0;
    for (movimento.First(); !movimento.Eof(); movimento.Next()) {
        // Both columns are added, so an outgoing amount enters the sum with the sign it is stored
        // with. The sum is then compared with the balance on each line.
        const auto valor = movimento.FieldByName("VALORSAIDA").AsDecimal() +
                           movimento.FieldByName("VALORENTRADA").AsDecimal();
        // Lines without an amount are neither counted nor compared, so the count can match the
        // number of entries.
        if (valor.IsZero()) continue;
        soma = soma + valor;
        ++linhas;
        EXPECT_EQ(movimento.FieldByName("Saldo").AsDecimal(), soma);
    }
    EXPECT_EQ(linhas, q100);
    // The period asked for is the whole year, and twelve rows are expected for it.
    EXPECT_EQ(p.Resultado("nCdsPeriodo").RecordCount(), 12);
}

TEST_F(DemoArquivosLivroCaixaTest, ArquivosDeImportacao) {
    Preencher("Arquivos de importação de lançamentos");
    const auto leiaute = banco.Pasta() / "Importacao" / "lancamentos.nli";
    const auto arquivo = banco.Pasta() / "Importacao" / "lancamentos.txt";
    // Existence is asserted first because file_size throws on a missing file.
    ASSERT_TRUE(std::filesystem::exists(leiaute));
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    const auto tamanho = std::filesystem::file_size(arquivo);
    // A file already there is kept.
    Preencher("Arquivos de importação de lançamentos");
    EXPECT_EQ(std::filesystem::file_size(arquivo), tamanho);

    const auto ano = fw::Data::Hoje().Ano();
    // The import works on the selected company and period, set here to company 1 and the current
    // year before the module is created.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(ano, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(ano, 12, 31)));
    auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pLeiauteLcto", leiaute.string()},
                     {"pArquivo", arquivo.string()},
                     {"pGerarGerencial", "0"},
                     {"pPermitirErros", "0"}});
    p.Executar();
    // The two counts work together: six entries of company 1 credit account 4, and the table holds
    // six in total, so the import wrote nothing else and the two demonstration runs left no
    // entries of their own.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND CONTACTBCRED = 4"), 6);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB"), 6);
}

} // namespace
} // namespace vorn
