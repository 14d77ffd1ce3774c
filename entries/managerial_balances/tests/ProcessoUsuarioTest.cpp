// A user process file run as a process over a real database: its parameters on the panel, its entries posted
// with the parameters' values, and the files that cannot be run refused with the reason.

#include "entries/managerial_balances/VornDPProcessoUsuario_U.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Runs a user process, described by an INI-like text, against a test database and checks both its
// result and its refusals. The fixture gives company 1 a fiscal year, two accounts and a history,
// and opens a session scope in which the process objects are created. In the accepted case the
// text reaches the process through its Arquivo property, the missing date is filled in on the
// panel, and Executar posts the entries, which are read back from LCTOCTB. In the refused cases
// CarregarArquivo must throw with an exact message, and the table must stay empty.
constexpr const char* kArquivoProcessoUsuarioTeste = R"([Acao]
Nome=actProvisaoFerias
Caption=Provisão de férias
Ordem=10

[Parametros]
pValor=Valor da provisão|Valor|1.500,00
pData=Data do lançamento|Data

; the credit side first, to show the order comes from the numbers
[Lancamento2]
Filial=1
Data=pData
Historico=1
Credito=21
Valor=pValor

[Lancamento1]
Filial=1
Data=pData
Historico=1
Complemento=Provisão de férias
Debito=11
Valor=pValor
)";

class ProcessoUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is emptied first, so the 2024 year inserted next is the only fiscal year that
        // a posting can find.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        // Accounts 11 and 21 are the ones that the Debito and Credito keys of the process text
        // name.
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')");
        // History 1 is removed before it is inserted, so the insert works whether or not the
        // prepared database already has it.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Folha', 0)");
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& selecao = sessao.Selecao();
        // The selection covers company 1 and the whole of 2024, which includes 31/03/2024, the
        // date the test types into pData.
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
    }

    // Returns a reference, so the caller does not delete the module. Each call in these tests
    // passes a different tag to ask for an instance of its own.
    TVornDPProcessoUsuario& Processo(const char* tag) {
        return fw::CriarDMComo<TVornDPProcessoUsuario>("TVornDPProcessoUsuario", nullptr, tag);
    }

    // The order of these members matters: the session takes its connection from the database, the
    // scope needs the session, and con refers to the connection the session holds. Destruction
    // runs the other way round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::teste::PastaTemporaria pasta;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ProcessoUsuarioTest, LancamentosDoArquivoComOsValoresDoPainel) {
    auto& p = Processo("ferias");
    // Setting the property is enough to load the file: the caption and the parameters are read
    // right after it with no other call.
    p.SetRttiProperty("Arquivo", Variant(pasta.Criar("ferias.ndl", kArquivoProcessoUsuarioTeste).string()));
    EXPECT_EQ(p.Painel().Caption(), "Provisão de férias");
    // The third part of the pValor line is its default. The panel keeps it as typed, 1.500,00, and
    // it becomes 1500.00 only in the posted entries.
    EXPECT_EQ(p.Param("pValor").GetAsString(), "1.500,00");
    // The pData line has no third part, hence no default, and the parameter is required.
    EXPECT_TRUE(p.Param("pData").Requerido());
    p.Param("pData").SetValue("31/03/2024");
    p.Executar();
    ASSERT_EQ(p.ControleMensagem().Filhos().size(), 1U);
    EXPECT_EQ(p.ControleMensagem().GetNo(p.ControleMensagem().Filhos().front()).texto,
              "Operação finalizada.");
    std::vector<std::string> linhas;
    // Sorting by the entry key shows the order of posting, which the expected list depends on.
    const auto rs =
        fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, DATALCTOCTB, "
                             "COMPLHIST FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
    for (const auto& l : rs->Linhas())
        linhas.push_back((l[1].IsNull() ? "-" : l[1].AsString()) + "|" +
                         (l[2].IsNull() ? "-" : l[2].AsString()) + "|" + l[3].AsString() + "|" +
                         l[4].AsData().ToString() + "|" + (l[5].IsNull() ? "-" : l[5].AsString()));
    // Lancamento1, the debit, comes first although the text lists it after Lancamento2. The credit
    // has no Complemento key, so its complement is null and shows as "-".
    EXPECT_EQ(linhas, (std::vector<std::string>{"11|-|1500.00|31/03/2024|Provisão de férias",
                                                "-|21|1500.00|31/03/2024|-"}));
}

TEST_F(ProcessoUsuarioTest, ArquivosRecusados) {
    struct Caso {
        const char* nome;
        const char* conteudo;
        const char* erro;
    };
    const Caso casos[] = {
        {"tipo de parâmetro desconhecido",
         "[Parametros]\npValor=Valor|Moeda\n[Lancamento1]\nData=01/03/2024\n",
         "Arquivo de processo x.ndl: tipo inválido do parâmetro pValor"},
        {"parâmetro sem legenda", "[Parametros]\npValor=\n[Lancamento1]\nData=01/03/2024\n",
         "Arquivo de processo x.ndl: parâmetro pValor sem legenda"},
        {"parâmetro que troca a empresa", "[Parametros]\npCodigoEmpresa=Empresa|Inteiro\n",
         "Arquivo de processo x.ndl: parâmetro inválido \"pCodigoEmpresa\""},
        {"chave desconhecida", "[Lancamento1]\nData=01/03/2024\nConta=11\n",
         "Arquivo de processo x.ndl: chave desconhecida Conta em Lancamento1"},
        {"lançamento sem data", "[Lancamento1]\nDebito=11\n",
         "Arquivo de processo x.ndl: Lancamento1 sem Data"},
        {"nenhum lançamento", "[Acao]\nNome=actX\nCaption=X\n",
         "Arquivo de processo x.ndl: nenhum lançamento"},
    };
    int n = 0;
    for (const auto& c : casos) {
        auto& p = Processo(std::to_string(++n).c_str());
        // Each case has a numbered folder, but the file is called x.ndl in all of them, so the
        // expected messages can share one name: case 3 is written to 3/x.ndl and reported as
        // x.ndl.
        const auto arquivo = pasta.Criar(std::to_string(n) + "/x.ndl", c.conteudo);
        try {
            p.CarregarArquivo(arquivo);
            ADD_FAILURE() << c.nome;
        } catch (const fw::ENError& e) {
            EXPECT_EQ(std::string(e.what()), c.erro) << c.nome;
        }
        // Only the first two files declare pValor. For them this shows that a refused load leaves
        // no half-read parameter behind.
        EXPECT_FALSE(p.TemParam("pValor")) << c.nome;
    }
    // Without a file the run refuses and writes nothing.
    auto& p = Processo("vazio");
    try {
        p.Executar();
        ADD_FAILURE() << "sem arquivo";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "Nenhum arquivo de processo foi aberto.");
    }
    // The count has no company condition, so it covers the refused loads as well as the run
    // without a file.
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB")->Valor(0, 0).AsInt64(), 0);
}

} // namespace
} // namespace vorn
