// Copying a company chart into other companies: inclusion and update choices, titles, the copies of
// descriptions, languages and referential links, the targets skipped. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Linhas = std::vector<std::string>;

// The four companies play fixed parts: 1 is the origin, 2 already holds part of the chart, 3 is
// empty and 4 has no accounting setup. Tests start the copy through Rodar and then compare the
// tables and the message tree as lists of text.
class DuplicarPlanoEspecTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int e : {1, 2, 3, 4}) {
            Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                 {e, "Empresa " + std::to_string(e)});
            // Company 4 gets no accounting row, which is what must keep it from being a target
            // even when the range includes it.
            if (e != 4) Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (:e)", {e});
        }
        // Account 1 is the title and the others hang on classifications below it. Account 4 is
        // outside the default range 1..3, so it must not turn up in any target.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(1, 1, 1, '1', 'ATIVO'), (1, 2, 2, '1.01', 'CAIXA'), (1, 3, 2, '1.02', 'BANCOS'), "
             "(1, 4, 2, '2.01', 'FORNECEDORES')");
        Exec("INSERT INTO PLANOESPECDESCR (CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA) VALUES (1, 2, 'Caixa "
             "geral')");
        Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, 2, "
             "1, "
             "'CASH')");
        // Company 2 already has the same link as the origin, so copying it meets an existing row.
        Exec("INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
             "VALUES "
             "(1, 2, 1, 100), (2, 2, 1, 100)");
        // Company 2 already has the title and a different CAIXA.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(2, 1, 1, '1', 'ATIVO'), (2, 2, 2, '1.01', 'CAIXA ANTIGO')");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Turns each row into one line of values parted by spaces, with "-" for null. The separator
    // depends on the text gathered so far, so an empty first value leaves no leading space.
    Linhas Consulta(const std::string& sql) {
        auto rs = con.ExecuteQuery(sql);
        Linhas r;
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // Runs the copy with the defaults below, changed by the pairs in extra. Any reference returned
    // by an earlier call is dead afterwards, and an exception from the run passes through to the
    // caller.
    fw::TnDMPowerParam& Rodar(std::vector<std::pair<std::string, std::string>> extra) {
        // The instance name is reused on each run, so the previous one has to go before a new one
        // is created.
        fw::DestruirDM("TVornDPDuplicarPlanoEspec", "Teste");
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPDuplicarPlanoEspec", nullptr, "Teste");
        p.AplicarTextos({{"pCodigoEmpresaOrigem", "1"},
                         {"pContaCtb", "1..3"},
                         {"pCodigoEmpresaDestino", "1..4"},
                         {"pDupDescrComplConta", "0"},
                         {"pDupOutrosIdiomas", "0"},
                         {"pDupContasRefer", "0"}});
        // Applied after the defaults so that they win: a target of "2" replaces "1..4".
        p.AplicarTextos(extra);
        // The run asks for confirmation, so the answer must be waiting before Executar starts.
        dialogos->Responder("DuplicarPlanoEspecConfirma", 0);
        p.Executar();
        return p;
    }

    // Flattens two levels of the message tree: companies at the root, their counts indented by two
    // spaces.
    static Linhas Mensagens(fw::TnDMPowerParam& p) {
        Linhas r;
        const auto& m = p.ControleMensagem();
        for (int no : m.Filhos(fw::TnControleMensagem::Raiz)) {
            // Messages that start with "Operação" are skipped together with their children, so the
            // expected lists hold only the results per company.
            if (m.GetNo(no).texto.rfind("Operação", 0) == 0) continue;
            r.push_back(m.GetNo(no).texto);
            for (int f : m.Filhos(no))
                r.push_back("  " + m.GetNo(f).texto);
        }
        return r;
    }

    Linhas Plano(int e) {
        return Consulta("SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = " +
                        std::to_string(e) + " ORDER BY 1");
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    // Built after the database and before the scope and the connection reference, which both
    // depend on it.
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// The four combinations of inclusion and update; the origin and the company without accounting are never
// targets.
TEST_F(DuplicarPlanoEspecTest, IncluirEAlterar) {
    struct Caso {
        const char* incluir;
        const char* alterar;
        Linhas empresa2;
        Linhas empresa3;
        Linhas mensagens;
    };
    // "1" means yes and "2" means no. With both on, company 2 gets account 3 inserted and accounts
    // 1 and 2 updated, and the unchanged ATIVO counts as updated too. With inclusion off, company
    // 3 has no title to build on, so all three accounts are counted as lacking one.
    const std::vector<Caso> casos{
        {"1",
         "1",
         {"1 1 ATIVO", "2 1.01 CAIXA", "3 1.02 BANCOS"},
         {"1 1 ATIVO", "2 1.01 CAIXA", "3 1.02 BANCOS"},
         {"2 - Empresa 2", "  Registros Inseridos: 1", "  Registros Alterados: 2", "3 - Empresa 3",
          "  Registros Inseridos: 3"}},
        {"1",
         "2",
         {"1 1 ATIVO", "2 1.01 CAIXA ANTIGO", "3 1.02 BANCOS"},
         {"1 1 ATIVO", "2 1.01 CAIXA", "3 1.02 BANCOS"},
         {"2 - Empresa 2", "  Registros Inseridos: 1", "3 - Empresa 3", "  Registros Inseridos: 3"}},
        {"2",
         "1",
         {"1 1 ATIVO", "2 1.01 CAIXA"},
         {},
         {"2 - Empresa 2", "  Registros Alterados: 2", "3 - Empresa 3", "  Registros sem Conta Título: 3"}},
        {"2",
         "2",
         {"1 1 ATIVO", "2 1.01 CAIXA ANTIGO"},
         {},
         {"2 - Empresa 2", "  Não houve nenhuma alteração.", "3 - Empresa 3",
          "  Registros sem Conta Título: 3"}},
    };
    for (const auto& c : casos) {
        // Names the failing case by its two choices, for example "12" for inclusion without
        // update.
        SCOPED_TRACE(std::string(c.incluir) + c.alterar);
        // The cases share one database, so the targets are put back to their starting state:
        // company 3 empty, company 2 with its two accounts.
        Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA IN (2, 3)");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(2, 1, 1, '1', 'ATIVO'), (2, 2, 2, '1.01', 'CAIXA ANTIGO')");
        auto& p = Rodar({{"pIncluir", c.incluir}, {"pAlterar", c.alterar}});
        EXPECT_EQ(Plano(2), c.empresa2);
        EXPECT_EQ(Plano(3), c.empresa3);
        // Company 4 is inside the range 1..4 and still must receive nothing.
        EXPECT_TRUE(Plano(4).empty());
        // The exact list also proves that companies 1 and 4 are not reported as targets.
        EXPECT_EQ(Mensagens(p), c.mensagens);
    }
}

// Descriptions, languages and referential links follow the copied accounts; an existing link is kept once.
TEST_F(DuplicarPlanoEspecTest, CopiasDaConta) {
    Rodar({{"pIncluir", "1"},
           {"pAlterar", "1"},
           {"pCodigoEmpresaDestino", "2"},
           {"pDupDescrComplConta", "1"},
           {"pDupOutrosIdiomas", "1"},
           {"pDupContasRefer", "1"}});
    // Only account 2 has a description in the origin, so one extra row is expected, under company
    // 2.
    EXPECT_EQ(Consulta("SELECT CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA FROM PLANOESPECDESCR ORDER BY 1"),
              (Linhas{"1 2 Caixa geral", "2 2 Caixa geral"}));
    EXPECT_EQ(Consulta("SELECT CODIGOEMPRESA, DESCRCONTA FROM PLANOESPECIDIOMA ORDER BY 1"),
              (Linhas{"1 CASH", "2 CASH"}));
    // Still two rows: the link company 2 had before the run is neither doubled nor lost.
    EXPECT_EQ(Consulta("SELECT CODIGOEMPRESA, CONTACTB, CODIGOCONTA FROM PLANOESPECPLANOREFER ORDER BY 1"),
              (Linhas{"1 2 100", "2 2 100"}));
}

// No target (only the origin and a company without accounting) and no origin account are refused.
TEST_F(DuplicarPlanoEspecTest, SemDestinoOuSemOrigem) {
    // Returns the exception's text, or an empty string if the run went through, so a missing
    // refusal shows up as a plain mismatch in the comparison.
    const auto erro = [&](std::vector<std::pair<std::string, std::string>> extra) {
        try {
            Rodar(std::move(extra));
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(erro({{"pCodigoEmpresaDestino", "1;4"}}),
              "Não foram encontradas empresas de destino. Processo cancelado.");
    // The targets are valid here, but the origin has only accounts 1 to 4, so the range 50..60
    // finds none.
    EXPECT_EQ(erro({{"pContaCtb", "50..60"}}),
              "Não foram encontradas contas contábeis na empresa de origem. Processo cancelado.");
    // Company 3 was a valid target in the second call, so its empty chart shows that the refusal
    // came before anything was written.
    EXPECT_EQ(Plano(3), Linhas{});
}

} // namespace
} // namespace vorn
