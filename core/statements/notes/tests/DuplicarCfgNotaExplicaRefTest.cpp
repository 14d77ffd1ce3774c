// The copy of note references to other companies: kept or replaced, only lines the source still offers,
// the warnings of destinations without a chart, DMPL columns or the source's DRE plan, and a failure in
// one destination undoing the whole run.

#include "core/statements/notes/VornDPDuplicarCfgNotaExplicaRef_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Source 1. Destinations: 2 (same DRE plan, chart, DMPL; already has a reference of account 10), 3 (another
// DRE plan, no chart, no DMPL), 4 (same plan, chart, no DMPL), 5 (not configured for accounting).
class DuplicarCfgNotaExplicaRefTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture, so no test sees the rows another one copied. Besides
    // the rows to copy, the source gets one DRE, one balance sheet and one DMPL reference that
    // must reach no destination.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'E1'), (2, 'E2'), (3, 'E3'), (4, "
            "'E4'), (5, 'E5')");
        // Company 5 is left out here only. It has a DRE plan and a chart below, so this missing
        // row is what keeps it from being a destination.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1), (2), (3), (4)");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE) VALUES (1, 1), (2, 1), (3, 2), (4, 1), (5, "
            "1)");
        // Company 3 gets no accounts, and nobody gets account 30, not even the source, although
        // the source has a reference for it.
        for (const int empresa : {1, 2, 4, 5})
            for (const int conta : {10, 20})
                con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (:pEmpresa, :pConta, 1, :pClassif, 'Conta')",
                                  {empresa, conta, std::to_string(conta)});
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, "
            "1, 10, 1, 1), (2, 1, 10, 1, 1)");
        Sql("INSERT INTO NOTAEXPLICAREFDRE (CODIGOEMPRESA, CODIGODRE, CONTADRE, NOTAEXPLICAREF) VALUES (1, "
            "1, "
            "10, 'D10'), (1, 2, 99, 'Outro plano')");
        // 'Mantida' sits on account 10, which the source references too. It is the one row where
        // keeping and replacing give different results.
        Sql("INSERT INTO NOTAEXPLICAREFBALPAT (CODIGOEMPRESA, CONTACTB, NOTAEXPLICAREF) VALUES (1, 10, "
            "'B10'), "
            "(1, 20, 'B20'), (1, 30, 'Sem conta'), (2, 10, 'Mantida')");
        // Column 4/18 is not in the source's CFGDMPL, so only 'M10' can be copied.
        Sql("INSERT INTO NOTAEXPLICAREFDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, "
            "NOTAEXPLICAREF) "
            "VALUES (1, 1, 10, 'M10'), (1, 4, 18, 'Sem coluna')");
        Sql("INSERT INTO NOTAEXPLICAREFDLPA (CODIGOEMPRESA, CONTACTB, NOTAEXPLICAREF) VALUES (1, 20, 'L20')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // "empresa:chave=referência" of a table, the companies other than the source.
    std::string Linhas(const char* tabela, const char* chave) {
        std::string r;
        // Table and column names cannot be bound as SQL parameters, so they are formatted into the
        // text; the callers pass literals. An empty result means that no destination has a row.
        const auto rs = fw::ExecutarSQL(
            con,
            fmt::format("SELECT CODIGOEMPRESA, {1}, NOTAEXPLICAREF FROM {0} WHERE CODIGOEMPRESA <> 1 ORDER "
                        "BY CODIGOEMPRESA, {1}",
                        tabela, chave));
        for (const auto& l : rs->Linhas())
            r += fmt::format("{}{}:{}={}", r.empty() ? "" : ",", l[0].AsString(), l[1].AsString(),
                             l[2].AsString());
        return r;
    }
    // Ticks all four statements and runs the copy. Failures of the copy are read from the message
    // list of the returned process.
    TVornDPDuplicarCfgNotaExplicaRef& Executar(const char* destinos, const char* alterar) {
        auto& p = fw::CriarDMComo<TVornDPDuplicarCfgNotaExplicaRef>("TVornDPDuplicarCfgNotaExplicaRef",
                                                                    nullptr, alterar);
        p.AplicarTextos({{"pCodigoEmpresaOrigem", "1"},
                         {"pCodigoEmpresaDestino", destinos},
                         {"pTipoDemonstracao", "0;1;2;3"},
                         {"pAtualizarDadosDestino", alterar}});
        p.Executar();
        return p;
    }

    // The order of these members matters: the session connects through banco, the scope and con
    // refer to the session, and destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DuplicarCfgNotaExplicaRefTest, ComESemAlterarDadosDeDestino) {
    struct Caso {
        const char* alterar;
        const char* balanco;
    };
    // Both runs share one database, so "0" has to come first: after a run with "1", 'Mantida'
    // would be gone. The first run keeps 2:10 and fills the missing 2:20 with B20; the second
    // changes 2:10 to B10 and leaves the rest equal.
    for (const auto& c : {Caso{"0", "2:10=Mantida,2:20=B20,4:10=B10,4:20=B20"},
                          Caso{"1", "2:10=B10,2:20=B20,4:10=B10,4:20=B20"}}) {
        SCOPED_TRACE(c.alterar);
        // The range takes in companies 2, 3, 4 and 5, so the run itself has to drop company 5.
        auto& p = Executar("2..5", c.alterar);
        const auto texto = p.GetMsgTreeLista().ParaTexto();
        EXPECT_NE(texto.find("Operação Concluída!"), std::string::npos) << texto;
        EXPECT_EQ(Linhas("NOTAEXPLICAREFBALPAT", "CONTACTB"), c.balanco);
        EXPECT_EQ(Linhas("NOTAEXPLICAREFDRE", "CONTADRE"), "2:10=D10,4:10=D10") << "só o plano da origem";
        // Company 4 has no DMPL columns, so only company 2 can receive the reference of column 10.
        EXPECT_EQ(Linhas("NOTAEXPLICAREFDMPL", "CODIGOITEMCONTA"), "2:10=M10");
        EXPECT_EQ(Linhas("NOTAEXPLICAREFDLPA", "CONTACTB"), "2:20=L20,4:20=L20");
        // A refused statement does not stop the others: company 4 gets its DMPL warning and still
        // receives the DRE, balance sheet and DLPA references checked above.
        for (const char* aviso : {"Empresa 3: Configuração da DRE não pode ser duplicada. Empresa destino "
                                  "utiliza outro plano de DRE.",
                                  "Empresa 3: Configuração do Balanço Patrimonial não pode ser duplicada.",
                                  "Empresa 3: Configuração da DMPL não pode ser duplicada.",
                                  "Empresa 3: Configuração da DLPA não pode ser duplicada.",
                                  "Empresa 4: Configuração da DMPL não pode ser duplicada."})
            EXPECT_NE(texto.find(aviso), std::string::npos) << aviso;
        // Company 2 accepts all four statements and must not be mentioned in a warning. For
        // company 5 the colon is left out of the search, so a mention in any form fails.
        EXPECT_EQ(texto.find("Empresa 2:"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Empresa 5"), std::string::npos) << "sem configuração contábil não é destino";
    }
}

// The partial index spans companies 1 and 4. The source's 'B10' already occupies the value there,
// so copying it to company 4 violates the index, while company 2 lies outside it and could take
// its rows.
TEST_F(DuplicarCfgNotaExplicaRefTest, FalhaNaTerceiraDesfazTodas) {
    // The third destination (4) cannot hold the source's account 10 reference.
    Sql("CREATE UNIQUE INDEX UX_TESTE_DUPLICAR ON NOTAEXPLICAREFBALPAT (NOTAEXPLICAREF) WHERE CODIGOEMPRESA "
        "IN "
        "(1, 4)");
    auto& p = Executar("2;3;4", "1");
    const auto texto = p.GetMsgTreeLista().ParaTexto();
    // The failure comes back as a message and an error flag; Executar itself does not throw.
    EXPECT_NE(texto.find("Ocorreu um erro ao duplicar as informações. Duplicação Cancelada!"),
              std::string::npos)
        << texto;
    EXPECT_TRUE(p.GetMsgTreeLista().TemErro());
    // With replacing on, company 2 would have had B10 and B20. Getting 'Mantida' back and no
    // account 20 shows that both the replacement and the insert were undone.
    EXPECT_EQ(Linhas("NOTAEXPLICAREFBALPAT", "CONTACTB"), "2:10=Mantida");
    EXPECT_EQ(Linhas("NOTAEXPLICAREFDRE", "CONTADRE"), "");
    EXPECT_EQ(Linhas("NOTAEXPLICAREFDMPL", "CODIGOITEMCONTA"), "");
}

// Company 1 is source and listed destination at once, and only statement 3, the DLPA, is ticked.
TEST_F(DuplicarCfgNotaExplicaRefTest, OrigemNaListaNaoMudaESoDemonstracoesMarcadas) {
    auto& p = fw::CriarDMComo<TVornDPDuplicarCfgNotaExplicaRef>("TVornDPDuplicarCfgNotaExplicaRef");
    p.AplicarTextos({{"pCodigoEmpresaOrigem", "1"},
                     {"pCodigoEmpresaDestino", "1;2"},
                     {"pTipoDemonstracao", "3"},
                     {"pAtualizarDadosDestino", "1"}});
    p.Executar();
    EXPECT_EQ(Linhas("NOTAEXPLICAREFDLPA", "CONTACTB"), "2:20=L20");
    // Replacing is on, yet this row stays because the balance sheet was not ticked.
    EXPECT_EQ(Linhas("NOTAEXPLICAREFBALPAT", "CONTACTB"), "2:10=Mantida");
    // Linhas leaves company 1 out, so the source is counted by a query of its own: B10, B20 and
    // 'Sem conta' make 3.
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM NOTAEXPLICAREFBALPAT WHERE CODIGOEMPRESA = 1")
                  ->Valor(0, 0)
                  .AsInt(),
              3);
    // A malformed list is refused when the parameters are applied, before a copy could start.
    EXPECT_THROW(p.AplicarTextos({{"pCodigoEmpresaDestino", "2;x"}}), fw::ENError) << "seleção malformada";
}

} // namespace
} // namespace vorn
