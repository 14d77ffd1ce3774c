// Every register of the accounts opens by its class name on its own query, and the special-accounts panel
// shows only the field of the kind chosen. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Creates data modules by class name and checks what they report. The first test opens a table of
// registers one after another on a database with the schema and compares object type and primary
// key, then reads one account back through a lookup. The second drives a parameter panel without
// opening a query: setting the choice parameter must switch which of three others is visible. Both
// put the session and its scope in place before the first module is created.
TEST(RegistrosContasTelas, AbremPeloNomeDaClasse) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    sessao.GetConexao().ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, "
                                      "CLASSIFCONTA, DESCRCONTA) VALUES (2, 7, 2, "
                                      "'1.1.01', 'Caixa')");
    // Company 2 is the one of the account inserted above; the selection is set before any register
    // opens, and the lookup at the end must find that one record.
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    sessao.Selecao().SetParam("CodigoEstab", 1);
    struct Caso {
        const char* classe;
        int tipoObjeto;
        // Compared as one string, so the order of the key fields counts as well as their names.
        std::string chave;
    };
    for (const auto& c : std::vector<Caso>{
             {"TVornDMDefPlanoPadrao", 1, "CODIGOPADRAO;CONTACTB;TIPOCONTA"},
             {"TVornDCDefPlanoPadrao", 2, "CODIGOPADRAO;CONTACTB;TIPOCONTA"},
             {"TVornDMDefPlanoEspec", 1, "CODIGOEMPRESA;CONTACTB;TIPOCONTA"},
             {"TVornDCDefPlanoEspec", 2, "CODIGOEMPRESA;CONTACTB;TIPOCONTA"},
             {"TVornDMPlPadGrHistCtb", 1, "CODIGOPADRAO;CONTACTB;CODIGOGRUPOHISTCTB"},
             {"TVornDCPlPadGrHistCtb", 2, "CODIGOPADRAO;CONTACTB;CODIGOGRUPOHISTCTB"},
             {"TVornDMPlEspGrHistCtb", 1, "CODIGOGRUPOHISTCTB;CODIGOEMPRESA;CONTACTB"},
             {"TVornDCPlEspGrHistCtb", 2, "CODIGOGRUPOHISTCTB;CODIGOEMPRESA;CONTACTB"},
             {"TVornDMGruPessoa", 1, "CODIGOGRUPESSOA"},
             {"TVornDMGruPessoaContaCtb", 1, "CODIGOGRUPESSOA;CODIGOPESSOA"},
             {"TVornDCGruPessoaContaCtb", 2, "CODIGOGRUPESSOA;CODIGOPESSOA"},
             {"TVornDMCfgPlanoEspecPessoa", 1, "CODIGOEMPRESA;TIPOPESSOA;FORMAPESSOA;CLASSIFCONTA"},
             {"TVornDCCfgPlanoEspecPessoa", 2, "CODIGOEMPRESA;TIPOPESSOA;FORMAPESSOA;CLASSIFCONTA"},
             {"TVornDMPlEspecCenCusRelac", 1, "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO"},
             {"TVornDCPlEspecCenCusRelac", 2, "CODIGOEMPRESA;CONTACTB;CODIGOCENTROCUSTO"},
             {"TVornDMRelacContaEscrResumida", 1, "CODIGOEMPRESA;CODIGOESTAB;SEQ"},
             {"TVornDCRelacContaEscrResumida", 2, "CODIGOEMPRESA;CODIGOESTAB;SEQ"},
             {"TVornDMRelacContaEscrResumidaDet", 1, "CODIGOEMPRESA;CODIGOESTAB;SEQ;CONTACTB"},
             {"TVornDCRelacContaEscrResumidaDet", 2, "CODIGOEMPRESA;CODIGOESTAB;SEQ;CONTACTB"},
             {"TVornDCPlanoEspecCorvu", 2, "CODIGOEMPRESA;CONTACTB"},
         }) {
        SCOPED_TRACE(c.classe);
        // The owner returned by CriarDMNovo keeps the module alive for this pass only; the
        // reference cast throws when a class name yields another kind of module.
        auto dono = fw::CriarDMNovo(c.classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        tela.Abrir();
        EXPECT_EQ(tela.PegarTipoObjeto(), c.tipoObjeto);
        EXPECT_EQ(tela.ChavePrimaria(), c.chave);
    }
    // The online sibling's lookup shows the account with its classification and type marker.
    auto dono = fw::CriarDMNovo("TVornDCPlanoEspecCorvu");
    auto& corvu = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    corvu.Abrir();
    // Stops here on an empty lookup, because the next line reads the current record.
    ASSERT_EQ(corvu.CDS().RecordCount(), 1);
    // The stored description is just Caixa; the lookup puts 1.1.01 and a dot in front, with two
    // spaces on either side of the dot.
    EXPECT_EQ(corvu.CDS().FieldByName("DESCRCONTA").AsString(), "1.1.01  .  Caixa");
}

TEST(RegistrosContasTelas, PainelContasEspeciaisMostraOCampoDoTipo) {
    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    auto dono = fw::CriarDMNovo("TVornDPContasEspeciaisCloud");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
    struct Caso {
        const char* escolha;
        bool cpf, cnpj, grupo;
    };
    // Checked before any SetValue, so this is the panel's own default.
    EXPECT_EQ(p.Param("pContasEspeciais").GetAsString(), "1");
    // Choice 1 comes last because it is the starting value: only after 3 does setting it change
    // anything, and the group field has to reappear.
    for (const auto& c :
         {Caso{"2", false, true, false}, Caso{"3", true, false, false}, Caso{"1", false, false, true}}) {
        SCOPED_TRACE(c.escolha);
        p.Param("pContasEspeciais").SetValue(c.escolha);
        EXPECT_EQ(p.Param("pNumCPF").Visivel(), c.cpf);
        EXPECT_EQ(p.Param("pNumCNPJ").Visivel(), c.cnpj);
        EXPECT_EQ(p.Param("pOpcoesGrupo").Visivel(), c.grupo);
    }
}

} // namespace
} // namespace vorn
