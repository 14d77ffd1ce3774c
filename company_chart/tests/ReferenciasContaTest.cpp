// The registers that name a company account hold only accounts of the company's chart. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "company_chart/VornDMPlanoEspec_U.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>

namespace vorn {
namespace {

using fw::Variant;

// The registers are created by class name and fed rows that name an account, to check which
// accounts a post accepts. SetUp stores accounts for two companies and selects company 2, the test
// appends one row for each register and account, and ErroContaReferenciasConta turns the outcome
// of the post into an optional text. The selection has to stand before a register is opened,
// because the rows themselves never state a company.
class ReferenciasContaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(fw::AcharClasse("TVornDMPlanoEspec"), nullptr) << typeid(TVornDMPlanoEspec).name();
        // Accounts 7 and 8 share classification 1.01 and type 2, so the company is what separates
        // the accepted one from the refused one.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(2, 1, 1, '1', 'Ativo'), (2, 7, 2, '1.01', 'Caixa'), (3, 8, 2, '1.01', 'Caixa da outra')");
        Exec("INSERT INTO RELACCONTAESCRRESUMIDA (CODIGOEMPRESA, CODIGOESTAB, SEQ, DATAINICIAL, DATAFINAL, "
             "NUMORDLIVASSOC, NATURLIVASSOC, TIPOESCRITLIVASSOC) VALUES (2, 1, 1, :i, :f, 1, 'Livro', 0)",
             {Variant(fw::Data(2026, 1, 1)), Variant(fw::Data(2026, 12, 31))});
        Exec("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO) VALUES (2, 1, "
             "'1')");
        sessao.Selecao().SetParam("CodigoEmpresa", 2);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    void Exec(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Declaration order matters: the session takes its connection from banco, escopo and con refer
    // to the session, and destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The text of the EnField on CONTACTB that posting raised; nothing when it passed.
std::optional<std::string> ErroContaReferenciasConta(const std::function<void()>& postar) {
    // Another exception type is not caught and fails the test. The field check is non-fatal, so
    // the text is still returned for comparison.
    try {
        postar();
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "CONTACTB") << e.what();
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST_F(ReferenciasContaTest, RegistrosSoAceitamContaDoPlanoDaEmpresa) {
    struct Caso {
        const char* classe;
        std::map<std::string, Variant> outros;
    };
    const Caso casos[] = {
        {"TVornDMPlEspecCenCusRelac", {{"CODIGOCENTROCUSTO", Variant(1)}}},
        {"TVornDMPlEspGrHistCtb", {{"CODIGOGRUPOHISTCTB", Variant(1)}}},
        {"TVornDMRelacContaEscrResumidaDet", {{"SEQ", Variant(1)}}},
    };
    struct Conta {
        std::int64_t conta;
        std::optional<std::string> erro;
    };
    const Conta contas[] = {
        {999999, "Conta contábil inválida!"},
        {8, "Conta contábil inválida!"}, // an account of another company
        {7, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        // dono must outlive tela and ds, which are plain references into the module.
        auto dono = fw::CriarDMNovo(c.classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        tela.Abrir();
        auto& ds = tela.CDS();
        for (const auto& conta : contas) {
            SCOPED_TRACE(conta.conta);
            ds.Append();
            for (const auto& [campo, valor] : c.outros)
                ds.FieldByName(campo).SetValue(valor);
            ds.FieldByName("CONTACTB").SetValue(Variant(conta.conta));
            EXPECT_EQ(ErroContaReferenciasConta([&] { ds.Post(); }), conta.erro);
            // A refused post leaves the row in edit state; cancelling it lets the next account
            // start from a new Append. After an accepted post there is nothing to cancel.
            if (ds.EmEdicao()) ds.Cancel();
        }
    }
}

} // namespace
} // namespace vorn
