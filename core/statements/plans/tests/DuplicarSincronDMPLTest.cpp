// Copying the DMPL configuration of one company to others, by the options ticked.

#include "core/statements/plans/VornDMCFGDMPL_U.h"
#include "core/statements/plans/VornDPDuplicarSincronCfgContasEspecifDMPL_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 (the origin) has two columns and accounts 10 and 20; company 2 has one column of its own;
// company 3 has none and only account 10 in its chart; company 4 has no accounting configuration.
class DuplicarSincronDMPLTest : public ::testing::Test {
protected:
    // Each test starts from this same set-up. The rows differ per company so that one run shows
    // every outcome: copied in full, copied in part, replaced or skipped.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Matriz Ltda'), (2, 'Filial Norte "
            "Ltda'), "
            "(3, 'Filial Sul Ltda'), (4, 'Nova Ltda')");
        // Company 4 is left out on purpose, which is why it ends at 0/0 under every option.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1), (2), (3)");
        // Company 2's only column, type 9 item 9, does not exist in the origin, so a
        // synchronisation has to remove it and not merely add to it.
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, 1, 1, 1, 1), (1, 1, 2, 8, 2), (2, 9, 9, 1, 1)");
        Sql("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, CONTACTB, "
            "DETALHARHISTORICO) VALUES (1, 1, 1, 10, '1'), (1, 1, 2, 20, '0'), (2, 9, 9, 99, '0')");
        // Gives five chart rows: accounts 10 and 20 for companies 1 and 2, and 10 alone for
        // company 3. The missing account 20 is what limits a copy to company 3 to one account.
        for (int empresa : {1, 2, 3})
            for (int conta : {10, 20})
                if (empresa != 3 || conta == 10)
                    Sql(fmt::format(
                        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, "
                        "DESCRCONTA) VALUES ({}, {}, '2.{}', 2, 'Conta')",
                        empresa, conta, conta));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // "columns/accounts" of a company, as saved.
    std::string Config(int empresa) {
        // Counts a table's rows for the company. The table name is formatted into the text because
        // a name cannot be bound as a parameter.
        const auto n = [&](const char* tabela) {
            return fw::ExecutarSQL(
                       con, fmt::format("SELECT COUNT(1) FROM {} WHERE CODIGOEMPRESA = {}", tabela, empresa))
                ->Valor(0, 0)
                .AsInt();
        };
        return fmt::format("{}/{}", n("CFGDMPL"), n("CFGDMPLCONTA"));
    }

    // Runs the copy with company 1 as origin. Destinations and options are texts: "1..4" is a
    // range and "0;1" ticks both options. The process is returned so that the caller can read its
    // messages. An exception from a parameter or from the run goes through to the test.
    TVornDPDuplicarSincronCfgContasEspecifDMPL& Rodar(const std::string& destino, const std::string& opcoes) {
        auto& p = fw::CriarDMComo<TVornDPDuplicarSincronCfgContasEspecifDMPL>(
            "TVornDPDuplicarSincronCfgContasEspecifDMPL");
        p.Param("pCodigoEmpresaOrigem").SetValue("1");
        p.Param("pCodigoEmpresaDestino").SetValue(destino);
        p.Param("pTipoProcesso").SetValue(opcoes);
        p.Executar();
        return p;
    }

    // The order of these members matters: the session needs the database's connection, and the
    // scope and con need the session. Destruction runs the other way, so the database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DuplicarSincronDMPLTest, OpcoesEscolhemOsDestinos) {
    struct Caso {
        const char* opcoes;
        const char* empresa2;
        const char* empresa3;
    };
    // Option 0 fills companies that have no columns yet, and option 1 replaces the columns of
    // those that have some. Company 2 therefore goes from 1/1 to 2/2 under option 1, not to 3/3,
    // because its own column goes. Company 3 gets both columns but one account, 2/1.
    for (const auto& c : {Caso{"0", "1/1", "2/1"}, Caso{"1", "2/2", "0/0"}, Caso{"0;1", "2/2", "2/1"}}) {
        SCOPED_TRACE(c.opcoes);
        fw::Transacao transacao(con);
        // The range takes in the origin itself, which must come out unchanged, and company 4,
        // which must be passed over without an error.
        auto& p = Rodar("1..4", c.opcoes);
        EXPECT_EQ(p.ControleMensagem().Quantidade(fw::TipoMensagem::Sucesso), 1U);
        EXPECT_EQ(Config(1), "2/2") << "a origem fica como está";
        EXPECT_EQ(Config(2), c.empresa2);
        EXPECT_EQ(Config(3), c.empresa3) << "só as contas do plano da empresa";
        EXPECT_EQ(Config(4), "0/0") << "sem configuração contábil";
        // Puts the seeded rows back for the next case. Without it the copy made by option 0 would
        // leave company 3 at 2/1, and the case of option 1 would no longer find it empty.
        transacao.Desfazer();
    }
}

TEST_F(DuplicarSincronDMPLTest, SemDestinoEAvisoEOpcaoVaziaRecusada) {
    // Option 1 alone concerns companies that already have columns. Company 3 has none, so no
    // destination is left and the run ends with one warning, neither a success nor an error.
    auto& p = Rodar("3", "1");
    EXPECT_EQ(Config(3), "0/0");
    EXPECT_EQ(p.ControleMensagem().QuantidadeAvisos(), 1U);
    EXPECT_EQ(p.ControleMensagem().Quantidade(fw::TipoMensagem::Sucesso), 0U) << "sem destino não é sucesso";
    EXPECT_FALSE(p.ControleMensagem().TemErro());
    // An empty option text is refused by exception instead of being taken as "nothing to do", and
    // company 2 keeps its 1/1.
    EXPECT_THROW(Rodar("2", ""), fw::EnParam);
    EXPECT_EQ(Config(2), "1/1");
}

// Synchronising would delete a destination's own columns: where a note reference points at one, nothing is
// changed and the companies and columns are named; references to columns the origin has too do not hold it.
TEST_F(DuplicarSincronDMPLTest, SincronizarNaoApagaColunaComReferenciaDeNota) {
    // A null erro marks a case where the synchronisation must go through. The values in
    // referencias are company, type, item and note text.
    const struct {
        const char* caso;
        const char* referencias;
        const char* erro;
    } casos[] = {
        {"coluna só do destino", "(2, 9, 9, 'Nota 3')",
         "A sincronização excluiria colunas do DMPL que as referências às notas explicativas do DMPL usam "
         "(empresa 2: tipo 9 item 9). Limpe essas referências ou inclua as colunas na empresa de origem; "
         "nenhuma empresa foi alterada."},
        {"coluna que a origem também tem", "(2, 1, 1, 'Nota 1')", nullptr},
        {"referência a uma coluna que o destino não tem", "(2, 5, 5, 'Nota 5')", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        fw::Transacao transacao(con);
        // The case's name is the switch here, so renaming the case means changing this comparison
        // too. The insert gives company 2 column 1/1 besides 9/9. The referenced column then
        // survives the synchronisation, and 9/9, which no note uses, may go.
        if (std::string(c.caso) == "coluna que a origem também tem")
            Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) "
                "VALUES "
                "(2, 1, 1, 1, 2)");
        Sql(std::string("INSERT INTO NOTAEXPLICAREFDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, "
                        "NOTAEXPLICAREF) VALUES ") +
            c.referencias);
        const auto antes = Config(2);
        // Both options are ticked so that company 3 would be filled if the run went on. Its 0/0 in
        // the refused case shows that one blocked company stops the whole run.
        auto& p = Rodar("2..3", "0;1");
        const auto mensagens = p.ControleMensagem().ParaTexto();
        if (c.erro) {
            EXPECT_NE(mensagens.find(c.erro), std::string::npos) << mensagens;
            EXPECT_EQ(Config(2), antes);
            EXPECT_EQ(Config(3), "0/0") << "nem as outras empresas";
        } else {
            EXPECT_FALSE(p.ControleMensagem().TemErro()) << mensagens;
            EXPECT_EQ(Config(2), "2/2");
        }
        // Removes the note reference and any copied columns, since a leftover reference to 9/9
        // would block the cases that must succeed.
        transacao.Desfazer();
    }
}

// The configuration screen: a column takes its accounts along when deleted, and the copy is one action away.
TEST_F(DuplicarSincronDMPLTest, TelaDaConfiguracaoExcluiColunaComSuasContas) {
    // The session takes ownership of the scripted dialogs. The plain pointer is kept to queue
    // answers later and is good only while the session holds them.
    auto d = std::make_unique<fw::DialogosRoteirizados>();
    auto* dialogos = d.get();
    sessao.SetDialogos(std::move(d));
    // The company must be selected before the screen opens, as the screen works on the selected
    // company.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto& dm = fw::CriarDMComo<TVornDMCFGDMPL>("TVornDMCFGDMPL");
    dm.Abrir();
    auto* acao = dm.Acoes().FindAction("actDuplicarSincronizar");
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Caption(), "Duplicar / Sincronizar");
    EXPECT_EQ(acao->Atalho(), "F6");

    auto& contas = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMCFGDMPLCONTA");
    contas.Abrir();
    auto& dc = contas.CDS();
    EXPECT_TRUE(dc.FieldByName("DETALHARHISTORICO").Visible()) << "the account's fifth field shows";
    // Adds account 10 to column 2, which already has account 20. The company then has three
    // accounts, and deleting the column must remove two of them.
    dc.Insert();
    dc.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
    dc.FieldByName("CODIGOTIPOCONTA").SetValue(Variant(1));
    dc.FieldByName("CODIGOITEMCONTA").SetValue(Variant(2));
    dc.FieldByName("CONTACTB").SetValue(Variant(10));
    dc.Post();
    contas.Salvar();
    EXPECT_EQ(Config(1), "2/3");

    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOTIPOCONTA;CODIGOITEMCONTA", {Variant(1), Variant(2)}));
    // The answer is queued before the deletion that asks for it; answer 0 lets the deletion go
    // ahead.
    dialogos->Responder("TVornDMCFGDMPL.ConfirmarExclusao", 0);
    ds.Delete();
    dm.Salvar();
    EXPECT_EQ(Config(1), "1/1") << "a coluna 2 leva as suas duas contas";
    // Company 2 is checked too, so that a deletion not limited to the selected company would show.
    EXPECT_EQ(Config(2), "1/1");
}

} // namespace
} // namespace vorn
