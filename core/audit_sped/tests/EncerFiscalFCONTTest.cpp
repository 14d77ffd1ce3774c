// The FCONT fiscal closing and its cancellation over a real database. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 1, fiscal year 2024; group 3 is the result group. Accounts 31 "3.1.01" and 32 "3.1.02" (result),
// 11 "1.1.01" (assets).
class EncerFiscalFCONTTest : public ::testing::Test {
protected:
    // Gives every test the same company, fiscal year, group configuration and chart of accounts
    // before any entry exists. The tests add only entries and, where needed, another group
    // configuration.
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        // This row sets the bounds the runs check their base date against: 31/12/2024 is the last
        // day still accepted, while 31/12/2025 falls outside.
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
                 "(1, '2024-01-01', '2024-12-31')");
        Configurar(3, 1);
        for (const auto& [conta, classif] :
             std::vector<std::pair<int, const char*>>{{11, "1.1.01"}, {31, "3.1.01"}, {32, "3.1.02"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (1, :c, 2, :cl, 'Conta')",
                {Variant(conta), Variant(classif)});
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        // The session takes ownership of the dialogs, so the raw pointer has to be taken before
        // the move; afterwards the unique_ptr is empty.
        sessao.SetDialogos(std::move(d));
    }

    void Executar(std::string_view sql) { con.ExecuteDirect(sql); }

    // The chart's group configuration: group 3 of the type and nature given, the others balance groups.
    void Configurar(int tipoGrupo3, int naturezaGrupo3) {
        // Removing the old row first lets a test call this again to replace the configuration
        // SetUp wrote, so one row is left to read.
        Executar("DELETE FROM CFGPLANOESPEC");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        // Column names and values grow in the same pass, so each pair stays aligned in the INSERT.
        // With (3, -1), group 3 gets "3, -1" and the other eight get "1, 1".
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", TIPOGRUPO{0}, NATURGRUPO{0}", n);
            valores += n == 3 ? fmt::format(", {}, {}", tipoGrupo3, naturezaGrupo3) : ", 1, 1";
        }
        Executar(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
    }

    // Writes one entry of company 1. An account of 0 is stored as NULL, which makes the entry
    // one-sided: (31, 0) is a debit only and (0, 32) a credit only. The value comes as text and is
    // parsed to a decimal, so no binary rounding enters the amounts.
    void Lancar(int chave, const char* data, int deb, int cred, const char* valor, const char* tipo,
                int estab = 1) {
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO) VALUES (1, :pChave, "
            ":pEstab, :pData, :pDeb, :pCred, :pValor, 'LC', :pTipo)",
            {Variant(chave), Variant(estab), Variant(fw::Data::Parse(data)), deb ? Variant(deb) : Variant(),
             cred ? Variant(cred) : Variant(), Variant(fw::Decimal::Parse(valor)), Variant(tipo)});
    }

    // Runs a process by class name and returns its messages as a flat list, each parent before its
    // children. Exceptions from the run are not caught here, which lets a test expect a refusal
    // with EXPECT_THROW.
    std::vector<std::string> Rodar(const char* classe, const char* dataBase = "31/12/2024") {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pDataBase", dataBase}});
        // The answer must be in place before Executar, which is where the confirmation is asked.
        // The cancellation runs through here too, with the same scripted answer.
        dialogos->Responder("EncerFiscalFCONTConfirma", 0);
        p.Executar();
        std::vector<std::string> linhas;
        const auto& m = p.ControleMensagem();
        // The lambda calls itself for the children, so it needs a named std::function type; with
        // auto it could not refer to itself inside its own initializer.
        const std::function<void(int)> visitar = [&](int no) {
            for (int filho : m.Filhos(no)) {
                const auto& texto = m.GetNo(filho).texto;
                // The closing message is reduced to its fixed beginning, so whatever follows it
                // does not enter the comparisons.
                linhas.push_back(texto.starts_with("Operação concluída!") ? "Operação concluída!" : texto);
                visitar(filho);
            }
        };
        visitar(fw::TnControleMensagem::Raiz);
        return linhas;
    }

    // Each record becomes one line: establishment, account, nature, value and date. The ORDER BY
    // makes the list comparable as a whole, and rescaling to two places gives 300 and 300.00 the
    // same text whatever scale the database returns.
    std::vector<std::string> Registros() {
        std::vector<std::string> r;
        const auto rs =
            con.ExecuteQuery("SELECT CODIGOESTAB, CONTACTB, NATUREZAENCER, VALORENCER, DATAENCER FROM "
                             "ENCERFISCALFCONT ORDER BY DATAENCER, CONTACTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {} {} {}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsString(),
                                    rs->Valor(i, 3).AsDecimal().Rescale(2).ToString(),
                                    rs->Valor(i, 4).AsData().ToString()));
        return r;
    }

    // Not owned: it points into the dialogs held by sessao and is valid only while the session
    // keeps them.
    fw::DialogosRoteirizados* dialogos = nullptr;
    // Declaration order matters from here on: the session connects through banco, the scope needs
    // the session, and con refers to the session's connection. Destruction runs in reverse, so the
    // database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// 3.1.01: corporate debits 1,000 and credits 200, fiscal debits 500: a difference of 300, on the group's
// nature side; a fiscal credit without debit account counts on its account (a fiscal balance above the
// corporate one: the other side); other dates and balance groups do not.
TEST_F(EncerFiscalFCONTTest, DiferencasDaDataBase) {
    // Account 31 ends with 1000 - 200 = 800 on the LS side and 500 on the LF side, hence the
    // 300.00 expected below.
    Lancar(1, "31/12/2024", 31, 0, "1000.00", "LS");
    Lancar(2, "31/12/2024", 0, 31, "200.00", "LS");
    Lancar(3, "31/12/2024", 31, 0, "500.00", "LF");
    // Account 32 has no LS entry, so its difference is 0 against 40 on the credit side and the
    // record carries the sign opposite to account 31.
    Lancar(4, "31/12/2024", 0, 32, "40.00", "LF");
    // One day before the base date: if it counted, account 31 would show 1299.00 instead of
    // 300.00.
    Lancar(5, "30/12/2024", 31, 0, "999.00", "LS");
    Lancar(6, "31/12/2024", 11, 0, "70.00", "LS");
    // The same entries run under both natures. Values stay the same and only the signs swap: with
    // 1, account 31 gets 1 and account 32 gets -1; with -1, the reverse.
    for (const auto& [natureza, esperado] : std::vector<std::pair<int, std::vector<std::string>>>{
             {1, {"1 31 1 300.00 31/12/2024", "1 32 -1 40.00 31/12/2024"}},
             {-1, {"1 31 -1 300.00 31/12/2024", "1 32 1 40.00 31/12/2024"}}}) {
        SCOPED_TRACE(natureza);
        // The second pass uses the same base date, so records left by the first would make the run
        // refuse.
        Executar("DELETE FROM ENCERFISCALFCONT");
        Configurar(3, natureza);
        EXPECT_EQ(Rodar("TVornDPEncerFiscalFCONT"),
                  (std::vector<std::string>{
                      "Empresa: 0001 - Alfa",
                      "Encerramento Fiscal efetuado com sucesso! Os registros foram gravados no "
                      "banco de dados.",
                      "Operação concluída!"}));
        EXPECT_EQ(Registros(), esperado);
    }
    // A second run for the same date is refused; after a cancellation from an earlier date it runs again.
    EXPECT_EQ(
        Rodar("TVornDPEncerFiscalFCONT")[1],
        "Já existe um Encerramento Fiscal para esta Empresa, Filial e Data Base! Faça o cancelamento do "
        "Encerramento Fiscal anterior para refazê-lo.");
    // The date given is a starting point, not an exact match: 01/06/2024 removes both records
    // dated 31/12/2024. This run reports no company line, so the count comes first.
    EXPECT_EQ(Rodar("TVornDPCancelarEncerFiscalFCONT", "01/06/2024"),
              (std::vector<std::string>{"Foram excluídos 2 registros.", "Operação concluída!"}));
    EXPECT_TRUE(Registros().empty());
    // Three messages are the shape of a successful run: company, result, completion.
    EXPECT_EQ(Rodar("TVornDPEncerFiscalFCONT").size(), 3u);
    EXPECT_EQ(Registros().size(), 2u);
}

TEST_F(EncerFiscalFCONTTest, EmpresasQueNaoEncerram) {
    // Without a result group: told, nothing written, no statement built on an empty condition.
    Configurar(1, 1);
    // An entry on account 31 is present, so the outcome comes from the missing type 3 group and
    // not from an empty period.
    Lancar(1, "31/12/2024", 31, 0, "10.00", "LS");
    EXPECT_EQ(
        Rodar("TVornDPEncerFiscalFCONT")[1],
        "O plano de contas da empresa não tem grupo de resultado (tipo 3): o Encerramento Fiscal não foi "
        "gerado.");
    // No difference.
    Configurar(3, 1);
    // This LF debit equals the LS debit of 10.00 already there, so account 31 has a difference of
    // zero and yields no record.
    Lancar(2, "31/12/2024", 31, 0, "10.00", "LF");
    EXPECT_EQ(Rodar("TVornDPEncerFiscalFCONT")[1], "Não foi encontrado diferenças entre o Saldo Societário e "
                                                   "Fiscal! Os registros de Encerramento Fiscal "
                                                   "não serão gerados.");
    // Outside the fiscal year: the closing tells it per company, the cancellation refuses.
    EXPECT_EQ(
        Rodar("TVornDPEncerFiscalFCONT", "31/12/2025")[1],
        "A Data Base informada não compreende entre o intervalo informado para o Execício Social da Empresa! "
        "Verifique...");
    EXPECT_THROW(Rodar("TVornDPCancelarEncerFiscalFCONT", "31/12/2025"), fw::ENError);
    // Nothing is deleted between the runs above, so one check at the end covers them all.
    EXPECT_TRUE(Registros().empty());
}

} // namespace
} // namespace vorn
