// Client and supplier account descriptions follow the persons' names: through the person group or the
// company's own codes, two lines per person under the company (client first), and an account that fails is
// reported under its company while the others go on. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;

// Companies 1 and 2 use person group 5, company 3 keeps its own codes, company 4 has no setting.
class AjustarDescrPlanoEspecTest : public ::testing::Test {
protected:
    // Each chart starts with every description as 'Antiga', so an account the process touches
    // stands out from one it left alone.
    void SetUp() override {
        struct Empresa {
            int codigo;
            const char* usaGrupo;
        };
        for (const auto& e : {Empresa{1, "1"}, Empresa{2, "1"}, Empresa{3, "0"}, Empresa{4, nullptr}}) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:c, :n)",
                {e.codigo, "Empresa " + std::to_string(e.codigo)});
            // The row exists for company 4 too, but with a null setting, which differs from
            // company 3's explicit "0".
            Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (:c, :u)",
                {e.codigo, e.usaGrupo ? fw::Variant(e.usaGrupo) : fw::Variant()});
            // Group 5 is stored even for companies 3 and 4, so the results depend on
            // USAGRUPESSOAPADRAO and not on whether a group is present.
            Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (:c, 5)", {e.codigo});
            // All companies get the accounts of both sources. If company 3 were wrongly read
            // through the group, 101 and 501 would exist there and show the change.
            for (int conta : {101, 102, 501, 502, 701})
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES "
                    "(:e, :c, 2, :k, 'Antiga')",
                    {e.codigo, conta, "1." + std::to_string(conta)});
        }
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (1, 'Ana Comércio')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (2, 'Bruno Serviços')");
        // Person 3 appears in neither account table, so selecting that person alone gives a run
        // with nothing to alter.
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (3, 'Sem Contas')");
        Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
            "(5, 1, 101, 501)");
        // The null supplier account leaves person 2 with a single line, account 102, in each
        // company of the group.
        Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
            "(5, 2, 102, NULL)");
        // The client code is higher than the supplier code, so the expected 701 before 502 proves
        // client first rather than account order.
        Sql("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (3, "
            "1, 701, "
            "502)");
    }
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // The tree as indented "kind|text" lines.
    static Textos Arvore(const fw::TnControleMensagem& tree, int no = fw::TnControleMensagem::Raiz,
                         const std::string& recuo = {}) {
        Textos linhas;
        // Depth first: a node's line comes before its children, which are indented two more
        // spaces. An account under a company under "Empresas" therefore starts with four spaces.
        // The starting node itself is not listed.
        for (int filho : tree.Filhos(no)) {
            const auto& n = tree.GetNo(filho);
            linhas.push_back(recuo + std::to_string(static_cast<int>(n.tipo)) + "|" + n.texto);
            for (auto& l : Arvore(tree, filho, recuo + "  "))
                linhas.push_back(std::move(l));
        }
        return linhas;
    }
    Textos Executar(const std::string& pessoas) {
        auto dono = fw::CriarDMNovo("TVornDPAjustarDescrPlanoEspec");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pPessoas").SetValue(pessoas);
        p.Executar();
        // The tree is turned into plain strings while dono is still in scope, so the caller keeps
        // nothing that refers to the process.
        return Arvore(p.ControleMensagem());
    }
    Textos Descricoes(int empresa) {
        Textos r;
        // Read from the table rather than from the messages, and sorted by account, so the
        // expected lists don't depend on the order of the updates.
        auto rs =
            con.ExecuteQuery("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e ORDER BY "
                             "CONTACTB",
                             {empresa});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString() + " " + rs->Valor(i, 1).AsString());
        return r;
    }

    // Declaration order matters: the session is built on a connection from banco, escopo and con
    // refer to the session, and destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(AjustarDescrPlanoEspecTest, DescricoesPeloGrupoOuPelaEmpresa) {
    // Lines follow the persons within a company: 101 and 501 for person 1, then 102 for person 2.
    // Company 3 has codes for person 1 only, and company 4 has no node at all.
    EXPECT_EQ(
        Executar("1..3"),
        (Textos{"5|Empresas", "  5|1 - Empresa 1", "    5|Conta 101: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 501: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 102: Descrição alterada para 'Bruno Serviços'", "  5|2 - Empresa 2",
                "    5|Conta 101: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 501: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 102: Descrição alterada para 'Bruno Serviços'", "  5|3 - Empresa 3",
                "    5|Conta 701: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 502: Descrição alterada para 'Ana Comércio'", "5|Concluído"}));
    EXPECT_EQ(Descricoes(4), (Textos{"101 Antiga", "102 Antiga", "501 Antiga", "502 Antiga", "701 Antiga"}));
    // Account 501 keeps its old text here although group 5 assigns it to person 1.
    EXPECT_EQ(Descricoes(3),
              (Textos{"101 Antiga", "102 Antiga", "501 Antiga", "502 Ana Comércio", "701 Ana Comércio"}));
    EXPECT_EQ(Executar("3"), (Textos{"1|Nenhum Registro foi Alterado com as Pessoas Selecionadas"}));
}

// A name longer than the description holds is cut at its 50 characters, on both databases alike.
TEST_F(AjustarDescrPlanoEspecTest, NomeLongoCortadoNaDescricao) {
    // The cut falls right after "Cafés", the 50th character. In UTF-8 that prefix takes 51 bytes
    // because of the "é", so a cut counted in bytes would lose the final "s".
    const std::string nome = "Cooperativa Agroindustrial dos Produtores de Cafés do Sul de Minas Ltda";
    Sql("UPDATE PESSOA SET NOMEPESSOA = :n WHERE CODIGOPESSOA = 2", {fw::Variant(nome)});
    // Person 2 would also change company 2, so limiting the user to company 1 keeps the expected
    // tree to one company.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    const std::string cortado = "Cooperativa Agroindustrial dos Produtores de Cafés";
    EXPECT_EQ(Executar("2"),
              (Textos{"5|Empresas", "  5|1 - Empresa 1",
                      "    5|Conta 102: Descrição alterada para '" + cortado + "'", "5|Concluído"}));
    EXPECT_EQ(Descricoes(1),
              (Textos{"101 Antiga", "102 " + cortado, "501 Antiga", "502 Antiga", "701 Antiga"}));
}

TEST_F(AjustarDescrPlanoEspecTest, UsuarioLimitadoAjustaSoSuasEmpresas) {
    // Person 1 has accounts in companies 1, 2 and 3, so only the user's limit can keep the first
    // two out.
    sessao.GetUsuario().empresas = std::set<std::int64_t>{3};
    EXPECT_EQ(
        Executar("1"),
        (Textos{"5|Empresas", "  5|3 - Empresa 3", "    5|Conta 701: Descrição alterada para 'Ana Comércio'",
                "    5|Conta 502: Descrição alterada para 'Ana Comércio'", "5|Concluído"}));
    for (int outra : {1, 2})
        EXPECT_EQ(Descricoes(outra),
                  (Textos{"101 Antiga", "102 Antiga", "501 Antiga", "502 Antiga", "701 Antiga"}));
}

TEST_F(AjustarDescrPlanoEspecTest, ErroDeUmaContaFicaSobSuaEmpresa) {
    // The database refuses account 501: that account fails in each company, the others are changed.
    if (con.PegarTipoCon() == 3) {
        // RETURN NEW lets the other accounts through; a BEFORE row trigger that returned null
        // would silently skip their updates.
        Sql("CREATE FUNCTION FN_TESTE_DESCR() RETURNS trigger AS $$ BEGIN IF NEW.CONTACTB = 501 THEN RAISE "
            "EXCEPTION 'descricao recusada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Sql("CREATE TRIGGER TG_TESTE_DESCR BEFORE UPDATE ON PLANOESPEC FOR EACH ROW EXECUTE FUNCTION "
            "FN_TESTE_DESCR()");
    } else {
        // ABORT undoes only the failing statement and leaves earlier changes of the same
        // transaction in place.
        Sql("CREATE TRIGGER TG_TESTE_DESCR BEFORE UPDATE ON PLANOESPEC WHEN NEW.CONTACTB = 501 BEGIN SELECT "
            "RAISE(ABORT, 'descricao recusada'); END");
    }
    const auto arvore = Executar("1;2");
    // Stops the test here on an empty tree, since back() below needs at least one line.
    ASSERT_FALSE(arvore.empty());
    // rfind with position 0 is a prefix test, so whatever follows the fixed text is not compared.
    EXPECT_EQ(arvore.back().rfind("0|Processo finalizado com erros", 0), 0u) << arvore.back();
    bool concluido = false;
    int errosSobEmpresa = 0;
    for (const auto& l : arvore) {
        concluido = concluido || l == "5|Concluído";
        // The four spaces require the error to sit at account level under a company; the same text
        // at another depth would not count.
        if (l.rfind("    0|Conta 501:", 0) == 0) ++errosSobEmpresa;
    }
    EXPECT_FALSE(concluido);
    EXPECT_EQ(errosSobEmpresa, 2); // companies 1 and 2
    // Account 102 is handled after the refused 501, so its new name shows that the run went on,
    // and 101 shows that the earlier change was kept.
    EXPECT_EQ(Descricoes(1),
              (Textos{"101 Ana Comércio", "102 Bruno Serviços", "501 Antiga", "502 Antiga", "701 Antiga"}));
    // Company 3 has no refused account, because its supplier code for person 1 is 502.
    EXPECT_EQ(Descricoes(3),
              (Textos{"101 Antiga", "102 Antiga", "501 Antiga", "502 Ana Comércio", "701 Ana Comércio"}));
}

} // namespace
} // namespace vorn
